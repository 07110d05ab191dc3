/*
 * Builds, copies and resets a window state record; copy construction and assignment share Copy,
 * which moves the three fields together, and assignment leaves the ObjectEx base as it was.
 */
#include "core/messages/WinStatus.h"

namespace MessageCode {

WinStatus::WinStatus(bool autoDelete, bool set, int state) : ObjectEx(autoDelete), m_set(set), m_state(state)
{
}

WinStatus::WinStatus(const WinStatus &other) : ObjectEx(other)
{
    Copy(other);
}

WinStatus &WinStatus::operator=(const WinStatus &other)
{
    Copy(other);
    return *this;
}

void WinStatus::Copy(const WinStatus &other)
{
    m_set = other.m_set;
    m_flag = other.m_flag;
    m_state = other.m_state;
}

void WinStatus::Reset()
{
    m_set = false;
    m_flag = false;
    m_state = 0;
}

} // namespace MessageCode
