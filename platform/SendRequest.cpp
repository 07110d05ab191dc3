#include "platform/SendRequest.h"

#include "platform/ThreadState.h"

namespace Platform {

SendRequest::SendRequest(Hwnd target, quint32 msg, WParam wParam, LParam lParam,
                         std::shared_ptr<ThreadState> sender, std::shared_ptr<void> reply)
    : m_target(target), m_msg(msg), m_wParam(wParam), m_lParam(lParam), m_sender(std::move(sender)),
      m_reply(std::move(reply))
{
}

bool SendRequest::begin()
{
    std::lock_guard lock(m_sender->m_mutex);
    return !m_abandoned;
}

void SendRequest::finish(LResult result, bool delivered)
{
    std::lock_guard lock(m_sender->m_mutex);
    if (m_abandoned)
        return;
    m_result = result;
    m_delivered = delivered;
    m_done = true;
    m_sender->m_cond.notify_all();
}

} // namespace Platform
