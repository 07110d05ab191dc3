#pragma once

#include "platform/MessageTypes.h"

#include <atomic>
#include <exception>

namespace Platform {

class MessageDelivery;

// Mix-in of a message context that takes thread messages. A worker thread is
// one; a window's context on the GUI thread is another: each has its own id
// and its handler runs on the thread that registered it.
class ThreadMessageHandler
{
public:
    ThreadMessageHandler() = default;
    ThreadMessageHandler(const ThreadMessageHandler &) = delete;
    ThreadMessageHandler &operator=(const ThreadMessageHandler &) = delete;
    virtual ~ThreadMessageHandler();

    // Registers on the calling thread; returns the existing id when registered.
    ThreadId createThreadId();
    void destroyThreadId();
    // Readable from any thread; 0 before registration and after it ends.
    ThreadId threadId() const { return m_threadId.load(); }

    virtual void threadMessageProc(quint32 msg, WParam wParam, LParam lParam) = 0;

    // An exception escaped threadMessageProc; by default it goes to
    // Messenger's exception handler, as a window procedure's does.
    virtual void threadMessageException(std::exception_ptr error, quint32 msg);

private:
    std::atomic<ThreadId> m_threadId = 0;
    MessageDelivery *m_delivery = nullptr;
};

} // namespace Platform
