#pragma once

#include "platform/MessageTypes.h"

#include <QHash>
#include <QMutex>

#include <memory>

namespace Platform {

class MessageDelivery;
class MessageEvent;
class MessageReceiver;
class SendRequest;
class ThreadState;

// The process-wide table of window handles and thread-message ids. Every
// lookup and every post happens under its lock, so a delivery object is never
// posted to after its receiver has left the table.
class MessageTable
{
public:
    enum class Route { Missing, Local, Queued };

    static MessageTable &instance();

    Hwnd addWindow(MessageReceiver *receiver, MessageDelivery *delivery);
    // Removes the window and fails the sends still queued for it.
    void removeWindow(Hwnd hwnd);
    bool containsWindow(Hwnd hwnd) const;
    // The delivery object of a window of the calling thread, else null.
    MessageDelivery *localDelivery(Hwnd hwnd) const;

    // Takes ownership of the event.
    bool post(Hwnd hwnd, MessageEvent *event);
    // Local: the receiver lives on this thread and is returned for a direct
    // call. Queued: the request waits in the receiver thread's queue.
    Route route(const std::shared_ptr<SendRequest> &request, MessageReceiver **local);
    // The receiver of a window of the calling thread, else null.
    MessageReceiver *localReceiver(Hwnd hwnd) const;

    ThreadId addThread(MessageDelivery *delivery);
    void removeThread(ThreadId id);
    bool containsThread(ThreadId id) const;
    bool postThread(ThreadId id, MessageEvent *event);

private:
    struct Window
    {
        MessageReceiver *receiver = nullptr;
        MessageDelivery *delivery = nullptr;
        std::shared_ptr<ThreadState> thread;
    };

    mutable QMutex m_mutex;
    QHash<Hwnd, Window> m_windows;
    QHash<ThreadId, MessageDelivery *> m_threads;
    quintptr m_lastId = 0x10000;
};

} // namespace Platform
