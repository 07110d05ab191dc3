#pragma once

#include "platform/MessageTypes.h"

#include <exception>

namespace Platform {

class MessageDelivery;

// Mix-in of every object that takes window messages: a widget of ours or a
// worker's hidden window. It gets a handle when it registers and lives on the
// thread that registered it; messages are delivered through that thread's
// event queue. Handle creation, destruction and timers belong to that thread.
class MessageReceiver
{
public:
    MessageReceiver() = default;
    MessageReceiver(const MessageReceiver &) = delete;
    MessageReceiver &operator=(const MessageReceiver &) = delete;
    virtual ~MessageReceiver();

    // Registers on the calling thread; returns the existing handle when registered.
    Hwnd createHandle();
    // Unregisters: later messages fail, queued ones are dropped, waiting senders get failure.
    void destroyHandle();
    Hwnd handle() const { return m_handle; }

    virtual LResult messageProc(quint32 msg, WParam wParam, LParam lParam) = 0;

    // An exception escaped messageProc. By default it goes to the worker
    // thread's handler, or to Messenger's fallback on other threads.
    virtual void messageException(std::exception_ptr error, quint32 msg);

private:
    friend class Messenger;

    Hwnd m_handle = 0;
    MessageDelivery *m_delivery = nullptr;
};

} // namespace Platform
