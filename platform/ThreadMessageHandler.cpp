#include "platform/ThreadMessageHandler.h"

#include "platform/MessageDelivery.h"
#include "platform/MessageTable.h"
#include "platform/Messenger.h"

namespace Platform {

ThreadMessageHandler::~ThreadMessageHandler()
{
    destroyThreadId();
}

ThreadId ThreadMessageHandler::createThreadId()
{
    if (const ThreadId id = m_threadId.load())
        return id;
    m_delivery = new MessageDelivery(this);
    m_threadId = MessageTable::instance().addThread(m_delivery);
    return m_threadId.load();
}

void ThreadMessageHandler::destroyThreadId()
{
    const ThreadId id = m_threadId.exchange(0);
    if (!id)
        return;
    MessageTable::instance().removeThread(id);
    m_delivery->dispose();
    m_delivery = nullptr;
}

void ThreadMessageHandler::threadMessageException(std::exception_ptr error, quint32 msg)
{
    Messenger::reportException(error, msg);
}

} // namespace Platform
