#pragma once

#include "platform/MessageTypes.h"

#include <QEvent>

namespace Platform {

// A posted message, or a wake-up that makes the receiving thread serve its
// queued sends.
class MessageEvent : public QEvent
{
public:
    static QEvent::Type postedType();
    static QEvent::Type wakeType();

    MessageEvent(quint32 msg, WParam wParam, LParam lParam);
    MessageEvent();

    quint32 message() const { return m_msg; }
    WParam wParam() const { return m_wParam; }
    LParam lParam() const { return m_lParam; }

private:
    quint32 m_msg = 0;
    WParam m_wParam = 0;
    LParam m_lParam = 0;
};

} // namespace Platform
