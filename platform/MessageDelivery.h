#pragma once

#include "platform/MessageTypes.h"

#include <QHash>
#include <QObject>

namespace Platform {

class MessageReceiver;
class ThreadMessageHandler;

// The QObject through which messages reach one receiver or thread-message
// handler: it lives on the receiver's thread, takes posted messages and
// wake-ups from that thread's event queue and runs the receiver's timers.
class MessageDelivery : public QObject
{
public:
    explicit MessageDelivery(MessageReceiver *receiver);
    explicit MessageDelivery(ThreadMessageHandler *handler);

    // Stops all delivery and frees the object, later when one of its own
    // deliveries is still on the stack.
    void dispose();

    bool setTimer(quintptr id, int intervalMs);
    bool killTimer(quintptr id);
    bool hasTimer(quintptr id) const { return m_timers.contains(id); }
    // The running timer's interval; -1 when none runs under the id.
    int timerInterval(quintptr id) const { return m_timers.value(id, Timer{0, -1}).intervalMs; }

    // Calls the receiver's procedure; an escaping exception goes to the
    // receiver's exception hook and the answer is 0.
    static LResult invoke(MessageReceiver *receiver, quint32 msg, WParam wParam, LParam lParam);

protected:
    bool event(QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    void deliverThreadMessage(quint32 msg, WParam wParam, LParam lParam);

    MessageReceiver *m_receiver = nullptr;
    ThreadMessageHandler *m_handler = nullptr;
    // A running timer: Qt's id for it and its interval.
    struct Timer
    {
        int qtId;
        int intervalMs;
    };
    QHash<quintptr, Timer> m_timers;
    int m_busy = 0;
};

} // namespace Platform
