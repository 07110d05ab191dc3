#include "platform/MessageTable.h"

#include "platform/MessageDelivery.h"
#include "platform/MessageEvent.h"
#include "platform/SendRequest.h"
#include "platform/ThreadState.h"

#include <QCoreApplication>

namespace Platform {

MessageTable &MessageTable::instance()
{
    // Never destroyed: receivers and threads may outlive static destruction order.
    static auto *table = new MessageTable;
    return *table;
}

Hwnd MessageTable::addWindow(MessageReceiver *receiver, MessageDelivery *delivery)
{
    QMutexLocker locker(&m_mutex);
    const Hwnd hwnd = ++m_lastId;
    m_windows.insert(hwnd, Window{receiver, delivery, ThreadState::current()});
    return hwnd;
}

void MessageTable::removeWindow(Hwnd hwnd)
{
    std::shared_ptr<ThreadState> thread;
    {
        QMutexLocker locker(&m_mutex);
        const auto it = m_windows.constFind(hwnd);
        if (it == m_windows.constEnd())
            return;
        thread = it->thread;
        m_windows.erase(it);
    }
    for (const auto &request : thread->takeFor(hwnd))
        request->finish(0, false);
}

bool MessageTable::containsWindow(Hwnd hwnd) const
{
    QMutexLocker locker(&m_mutex);
    return m_windows.contains(hwnd);
}

MessageDelivery *MessageTable::localDelivery(Hwnd hwnd) const
{
    QMutexLocker locker(&m_mutex);
    const auto it = m_windows.constFind(hwnd);
    if (it == m_windows.constEnd() || it->thread != ThreadState::current())
        return nullptr;
    return it->delivery;
}

MessageReceiver *MessageTable::localReceiver(Hwnd hwnd) const
{
    QMutexLocker locker(&m_mutex);
    const auto it = m_windows.constFind(hwnd);
    if (it == m_windows.constEnd() || it->thread != ThreadState::current())
        return nullptr;
    return it->receiver;
}

bool MessageTable::post(Hwnd hwnd, MessageEvent *event)
{
    QMutexLocker locker(&m_mutex);
    const auto it = m_windows.constFind(hwnd);
    if (it == m_windows.constEnd()) {
        // Deleting drops what the event carries, which may post again.
        locker.unlock();
        delete event;
        return false;
    }
    QCoreApplication::postEvent(it->delivery, event);
    return true;
}

MessageTable::Route MessageTable::route(const std::shared_ptr<SendRequest> &request, MessageReceiver **local)
{
    QMutexLocker locker(&m_mutex);
    const auto it = m_windows.constFind(request->target());
    if (it == m_windows.constEnd())
        return Route::Missing;
    if (it->thread == ThreadState::current()) {
        *local = it->receiver;
        return Route::Local;
    }
    it->thread->enqueue(request);
    QCoreApplication::postEvent(it->delivery, new MessageEvent);
    return Route::Queued;
}

ThreadId MessageTable::addThread(MessageDelivery *delivery)
{
    QMutexLocker locker(&m_mutex);
    const ThreadId id = ++m_lastId;
    m_threads.insert(id, delivery);
    return id;
}

void MessageTable::removeThread(ThreadId id)
{
    QMutexLocker locker(&m_mutex);
    m_threads.remove(id);
}

bool MessageTable::containsThread(ThreadId id) const
{
    QMutexLocker locker(&m_mutex);
    return m_threads.contains(id);
}

bool MessageTable::postThread(ThreadId id, MessageEvent *event)
{
    QMutexLocker locker(&m_mutex);
    MessageDelivery *delivery = m_threads.value(id);
    if (!delivery) {
        locker.unlock();
        delete event;
        return false;
    }
    QCoreApplication::postEvent(delivery, event);
    return true;
}

} // namespace Platform
