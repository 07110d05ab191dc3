/*
 * Turns error codes and exceptions into text, giving an empty string when the code is unknown or
 * the exception pointer is null.
 */
#include "core/text/CErrorMsg.h"

#include <cstring>

QString CErrorMsg::GetText() const
{
    return FormatSystemMessage(m_code);
}

QString FormatSystemMessage(int code)
{
    // strerrordesc_np, unlike strerror, tells an unknown code apart.
    const char *text = strerrordesc_np(code);
    return text ? QString::fromLocal8Bit(text) : QString();
}

QString FormatException(const std::exception *e)
{
    return e ? QString::fromLocal8Bit(e->what()).left(255) : QString();
}
