#pragma once

#include "platform/MessageTypes.h"

#include <QDeadlineTimer>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace Platform {

class SendRequest;

// Per-thread queue of sends addressed to receivers of that thread. A thread
// waiting for its own send keeps serving this queue, so two threads that send
// to each other never deadlock.
class ThreadState
{
public:
    // The state of the calling thread, made on first use.
    static std::shared_ptr<ThreadState> current();

    void enqueue(const std::shared_ptr<SendRequest> &request);
    // Serves every queued send; called from the thread's event loop.
    void serveAll();
    // Waits until the request is answered or the deadline passes, serving
    // incoming sends meanwhile. On time-out the request is abandoned.
    bool wait(const std::shared_ptr<SendRequest> &request, QDeadlineTimer deadline);
    // Takes the queued sends to one window out of the queue.
    std::vector<std::shared_ptr<SendRequest>> takeFor(Hwnd target);

private:
    friend class SendRequest;

    std::shared_ptr<SendRequest> takeNext();
    static void serve(const std::shared_ptr<SendRequest> &request);

    std::mutex m_mutex;
    std::condition_variable m_cond;
    std::deque<std::shared_ptr<SendRequest>> m_inbound;
};

} // namespace Platform
