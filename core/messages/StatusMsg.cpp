#include "core/messages/StatusMsg.h"

namespace MessageCode {

StatusMsg::StatusMsg(bool autoDelete) : ObjectEx(autoDelete)
{
    StatusMsg::Reset();
}

void StatusMsg::Reset()
{
    m_id = 0;
    m_isSet = true;
    m_state = 0;
    // A blank, not empty: the bars treat an empty text as "leave as it is".
    m_msg = QStringLiteral(" ");
    m_docType = QStringLiteral(" ");
    m_progress = 0;
    m_icon = 0;
}

QString StatusMsg::Dump() const
{
    return QLatin1String("ID = ") + QString::number(m_id) + QLatin1String("\nisSet = ")
        + QLatin1String(m_isSet ? "true" : "false") + QLatin1String("\nState = ") + QString::number(m_state)
        + QLatin1String("\nMsg = ") + m_msg + QLatin1String("\nDocType = ") + m_docType
        + QLatin1String("\nProgress = ") + QString::number(m_progress) + QLatin1String("\nIcon = ")
        + QString::number(m_icon) + QLatin1Char('\n');
}

} // namespace MessageCode
