#include "platform/MessageReceiver.h"

#include "platform/MessageDelivery.h"
#include "platform/MessageTable.h"
#include "platform/MessageThread.h"
#include "platform/Messenger.h"

namespace Platform {

MessageReceiver::~MessageReceiver()
{
    destroyHandle();
}

Hwnd MessageReceiver::createHandle()
{
    if (m_handle)
        return m_handle;
    m_delivery = new MessageDelivery(this);
    m_handle = MessageTable::instance().addWindow(this, m_delivery);
    return m_handle;
}

void MessageReceiver::destroyHandle()
{
    if (!m_handle)
        return;
    MessageTable::instance().removeWindow(m_handle);
    m_handle = 0;
    m_delivery->dispose();
    m_delivery = nullptr;
}

void MessageReceiver::messageException(std::exception_ptr error, quint32 msg)
{
    if (MessageThread *thread = MessageThread::current()) {
        thread->processWindowException(error, msg);
        return;
    }
    Messenger::reportException(error, msg);
}

} // namespace Platform
