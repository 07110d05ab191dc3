#include "platform/MessageDelivery.h"

#include "platform/MessageEvent.h"
#include "platform/MessageReceiver.h"
#include "platform/ThreadMessageHandler.h"
#include "platform/ThreadState.h"

#include <QTimerEvent>

namespace Platform {

MessageDelivery::MessageDelivery(MessageReceiver *receiver) : m_receiver(receiver) {}

MessageDelivery::MessageDelivery(ThreadMessageHandler *handler) : m_handler(handler) {}

void MessageDelivery::dispose()
{
    m_receiver = nullptr;
    m_handler = nullptr;
    for (const Timer &timer : std::as_const(m_timers))
        QObject::killTimer(timer.qtId);
    m_timers.clear();
    if (m_busy > 0)
        deleteLater();
    else
        delete this;
}

bool MessageDelivery::setTimer(quintptr id, int intervalMs)
{
    if (!m_receiver || intervalMs < 0)
        return false;
    killTimer(id);
    const int timerId = startTimer(intervalMs);
    if (timerId == 0)
        return false;
    m_timers.insert(id, Timer{timerId, intervalMs});
    return true;
}

bool MessageDelivery::killTimer(quintptr id)
{
    const auto it = m_timers.constFind(id);
    if (it == m_timers.constEnd())
        return false;
    QObject::killTimer(it->qtId);
    m_timers.erase(it);
    return true;
}

LResult MessageDelivery::invoke(MessageReceiver *receiver, quint32 msg, WParam wParam, LParam lParam)
{
    try {
        return receiver->messageProc(msg, wParam, lParam);
    } catch (...) {
        receiver->messageException(std::current_exception(), msg);
    }
    return 0;
}

bool MessageDelivery::event(QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != MessageEvent::postedType() && type != MessageEvent::wakeType())
        return QObject::event(event);
    ++m_busy;
    if (type == MessageEvent::wakeType()) {
        ThreadState::current()->serveAll();
    } else {
        auto *message = static_cast<MessageEvent *>(event);
        if (m_receiver) {
            message->setDelivered();
            invoke(m_receiver, message->message(), message->wParam(), message->lParam());
        } else if (m_handler) {
            message->setDelivered();
            deliverThreadMessage(message->message(), message->wParam(), message->lParam());
        }
    }
    --m_busy;
    return true;
}

void MessageDelivery::timerEvent(QTimerEvent *event)
{
    for (auto it = m_timers.constBegin(); it != m_timers.constEnd(); ++it) {
        if (it->qtId != event->timerId())
            continue;
        if (!m_receiver)
            return;
        ++m_busy;
        invoke(m_receiver, TimerMessage, it.key(), 0);
        --m_busy;
        return;
    }
}

void MessageDelivery::deliverThreadMessage(quint32 msg, WParam wParam, LParam lParam)
{
    try {
        m_handler->threadMessageProc(msg, wParam, lParam);
    } catch (...) {
        m_handler->threadMessageException(std::current_exception(), msg);
    }
}

} // namespace Platform
