/*
 * Fills, copies and clears the record of a menu command's state.
 */
#include "core/messages/CTalMenuBarItemState.h"

CTalMenuBarItemState::CTalMenuBarItemState(bool autoDelete) : ObjectEx(autoDelete)
{
    CTalMenuBarItemState::Reset();
}

// A copy is made with autoDelete false, whatever the source was made with.
CTalMenuBarItemState::CTalMenuBarItemState(const CTalMenuBarItemState &other) : ObjectEx(false)
{
    CTalMenuBarItemState::Copy(other);
}

CTalMenuBarItemState &CTalMenuBarItemState::operator=(const CTalMenuBarItemState &other)
{
    // Unqualified, so assignment runs a derived class's Copy, unlike the constructors.
    Copy(other);
    return *this;
}

void CTalMenuBarItemState::Copy(const CTalMenuBarItemState &other)
{
    m_id = other.m_id;
    m_state = other.m_state;
    m_first = other.m_first;
    m_last = other.m_last;
}

void CTalMenuBarItemState::Reset()
{
    m_id = 0;
    m_state = false;
    m_first = 0;
    m_last = 0;
}
