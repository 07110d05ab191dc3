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

    MessageEvent(quint32 msg, WParam wParam, LParam lParam, DropFunction drop = nullptr);
    MessageEvent();
    // An event that never reached its receiver frees what lParam carries.
    ~MessageEvent() override;

    quint32 message() const { return m_msg; }
    WParam wParam() const { return m_wParam; }
    LParam lParam() const { return m_lParam; }
    // From here on lParam belongs to the receiver.
    void setDelivered() { m_drop = nullptr; }

private:
    quint32 m_msg = 0;
    WParam m_wParam = 0;
    LParam m_lParam = 0;
    DropFunction m_drop = nullptr;
};

} // namespace Platform
