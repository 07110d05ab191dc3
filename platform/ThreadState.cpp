#include "platform/ThreadState.h"

#include "platform/MessageDelivery.h"
#include "platform/MessageTable.h"
#include "platform/SendRequest.h"

namespace Platform {

std::shared_ptr<ThreadState> ThreadState::current()
{
    thread_local const auto state = std::make_shared<ThreadState>();
    return state;
}

void ThreadState::enqueue(const std::shared_ptr<SendRequest> &request)
{
    std::lock_guard lock(m_mutex);
    m_inbound.push_back(request);
    m_cond.notify_all();
}

std::shared_ptr<SendRequest> ThreadState::takeNext()
{
    std::lock_guard lock(m_mutex);
    if (m_inbound.empty())
        return {};
    auto request = m_inbound.front();
    m_inbound.pop_front();
    return request;
}

void ThreadState::serveAll()
{
    while (const auto request = takeNext())
        serve(request);
}

void ThreadState::serve(const std::shared_ptr<SendRequest> &request)
{
    if (!request->begin())
        return;
    MessageReceiver *receiver = MessageTable::instance().localReceiver(request->target());
    if (!receiver) {
        request->finish(0, false);
        return;
    }
    const LResult result =
        MessageDelivery::invoke(receiver, request->message(), request->wParam(), request->lParam());
    request->finish(result, true);
}

bool ThreadState::wait(const std::shared_ptr<SendRequest> &request, QDeadlineTimer deadline)
{
    std::unique_lock lock(m_mutex);
    while (!request->isDone()) {
        if (!m_inbound.empty()) {
            auto incoming = m_inbound.front();
            m_inbound.pop_front();
            lock.unlock();
            serve(incoming);
            lock.lock();
            continue;
        }
        if (deadline.isForever()) {
            m_cond.wait(lock);
            continue;
        }
        if (deadline.hasExpired()) {
            request->abandon();
            return false;
        }
        m_cond.wait_for(lock, std::chrono::milliseconds(deadline.remainingTime()));
    }
    return true;
}

std::vector<std::shared_ptr<SendRequest>> ThreadState::takeFor(Hwnd target)
{
    std::vector<std::shared_ptr<SendRequest>> taken;
    std::lock_guard lock(m_mutex);
    for (auto it = m_inbound.begin(); it != m_inbound.end();) {
        if ((*it)->target() == target) {
            taken.push_back(*it);
            it = m_inbound.erase(it);
        } else {
            ++it;
        }
    }
    return taken;
}

} // namespace Platform
