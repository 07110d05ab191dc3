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

MessageEvent::MessageEvent(quint32 msg, WParam wParam, LParam lParam)
    : QEvent(postedType()), m_msg(msg), m_wParam(wParam), m_lParam(lParam)
{
}

MessageEvent::MessageEvent() : QEvent(wakeType()) {}

} // namespace Platform
