#pragma once

#include "platform/MessageTypes.h"

#include <exception>
#include <functional>
#include <memory>

namespace Platform {

// Posting, sending and timers by window handle, and thread messages by
// thread id. Every function may be called from any thread, except the timer
// functions, which belong to the window's own thread.
class Messenger
{
public:
    using ExceptionHandler = std::function<void(std::exception_ptr error, quint32 msg)>;

    static bool isWindow(Hwnd hwnd);
    static bool isThread(ThreadId id);

    // Queues the message for the receiver's thread; false when the window is gone.
    // With a drop function, lParam belongs to the receiver once delivered; a
    // message that is never delivered (the window is gone now, or goes before
    // the message reaches it) has drop called on its lParam, exactly once.
    static bool postMessage(Hwnd hwnd, quint32 msg, WParam wParam, LParam lParam, DropFunction drop = nullptr);
    static bool postThreadMessage(ThreadId id, quint32 msg, WParam wParam, LParam lParam,
                                  DropFunction drop = nullptr);

    // Calls the receiver directly on its own thread; from another thread it
    // waits for the answer while serving sends to the calling thread. Answers
    // 0 when the window is gone; `delivered` tells the two apart.
    static LResult sendMessage(Hwnd hwnd, quint32 msg, WParam wParam, LParam lParam, bool *delivered = nullptr);

    // As sendMessage, but gives up after timeoutMs: false on time-out or a
    // missing window, and then a later answer changes nothing of the caller's.
    // A message not yet started when the time runs out is never delivered.
    static bool sendMessageTimeout(Hwnd hwnd, quint32 msg, WParam wParam, LParam lParam, int timeoutMs,
                                   LResult *result = nullptr);

    // A send whose lParam is a record for the receiver to fill: the receiver
    // gets a pointer to a copy, which is copied back into `reply` only when
    // the send finishes in time. Use it whenever a send may time out.
    template<typename T>
    static bool sendReply(Hwnd hwnd, quint32 msg, WParam wParam, T &reply, int timeoutMs, LResult *result = nullptr)
    {
        auto copy = std::make_shared<T>(reply);
        const auto lParam = reinterpret_cast<LParam>(copy.get());
        if (!send(hwnd, msg, wParam, lParam, timeoutMs, result, copy))
            return false;
        reply = *copy;
        return true;
    }

    // The receiver gets TimerMessage with wParam id every intervalMs; setting
    // an id again restarts it. Only on the window's own thread.
    static bool setTimer(Hwnd hwnd, quintptr id, int intervalMs);
    static bool killTimer(Hwnd hwnd, quintptr id);
    // Whether the window's timer under the id runs.
    static bool hasTimer(Hwnd hwnd, quintptr id);
    // Its interval; -1 when none runs.
    static int timerInterval(Hwnd hwnd, quintptr id);

    // Receives exceptions that escape message procedures on threads that are
    // not worker threads (the GUI thread); by default they are logged as warnings.
    static void setExceptionHandler(ExceptionHandler handler);
    static void reportException(std::exception_ptr error, quint32 msg);

private:
    static bool send(Hwnd hwnd, quint32 msg, WParam wParam, LParam lParam, int timeoutMs, LResult *result,
                     std::shared_ptr<void> reply);
};

} // namespace Platform
