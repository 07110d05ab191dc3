#include "platform/MessageEvent.h"

namespace Platform {

QEvent::Type MessageEvent::postedType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

QEvent::Type MessageEvent::wakeType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

MessageEvent::MessageEvent(quint32 msg, WParam wParam, LParam lParam, DropFunction drop)
    : QEvent(postedType()), m_msg(msg), m_wParam(wParam), m_lParam(lParam), m_drop(drop)
{
}

MessageEvent::MessageEvent() : QEvent(wakeType()) {}

MessageEvent::~MessageEvent()
{
    if (m_drop)
        m_drop(m_lParam);
}

} // namespace Platform
