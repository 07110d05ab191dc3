#pragma once

#include "platform/MessageTypes.h"

#include <memory>

namespace Platform {

class ThreadState;

// One send waiting in the queue of the receiver's thread. Its state is
// guarded by the sender's thread state, which the sender waits on.
class SendRequest
{
public:
    SendRequest(Hwnd target, quint32 msg, WParam wParam, LParam lParam,
                std::shared_ptr<ThreadState> sender, std::shared_ptr<void> reply);

    Hwnd target() const { return m_target; }
    quint32 message() const { return m_msg; }
    WParam wParam() const { return m_wParam; }
    LParam lParam() const { return m_lParam; }

    // Called by the receiver's thread: false when the sender gave up before
    // delivery began, so a late message never reaches the receiver.
    bool begin();
    // Hands the answer back and wakes the sender, unless it gave up.
    void finish(LResult result, bool delivered);

    // Called by the sender's thread with its state locked.
    bool isDone() const { return m_done; }
    bool wasDelivered() const { return m_delivered; }
    LResult result() const { return m_result; }
    void abandon() { m_abandoned = true; }

private:
    const Hwnd m_target;
    const quint32 m_msg;
    const WParam m_wParam;
    const LParam m_lParam;
    const std::shared_ptr<ThreadState> m_sender;
    // Keeps the receiver's copy of a reply record alive until both sides are done.
    const std::shared_ptr<void> m_reply;
    bool m_abandoned = false;
    bool m_done = false;
    bool m_delivered = false;
    LResult m_result = 0;
};

} // namespace Platform
