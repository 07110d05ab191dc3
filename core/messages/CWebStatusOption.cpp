/*
 * Fills, copies and clears a status report, so that one record can serve many sends.
 */
#include "core/messages/CWebStatusOption.h"

namespace WinMsgCom {

CWebStatusOption::CWebStatusOption(bool autoDelete) : ObjectEx(autoDelete)
{
    CWebStatusOption::Reset();
}

// The copy is made with autoDelete false, whatever the source had.
CWebStatusOption::CWebStatusOption(const CWebStatusOption &other) : ObjectEx(false)
{
    CWebStatusOption::Copy(other);
}

CWebStatusOption &CWebStatusOption::operator=(const CWebStatusOption &other)
{
    Copy(other);
    return *this;
}

void CWebStatusOption::Copy(const CWebStatusOption &other)
{
    m_kind = other.m_kind;
    m_state = other.m_state;
    m_text = other.m_text;
    m_tip = other.m_tip;
    m_value = other.m_value;
    // Only the pointer is copied: both reports then name the same handle, which must outlive them.
    m_handle = other.m_handle;
}

void CWebStatusOption::Reset()
{
    m_kind = 0;
    m_state = false;
    m_text.clear();
    m_tip.clear();
    m_value = 0;
    m_handle = nullptr;
}

} // namespace WinMsgCom
