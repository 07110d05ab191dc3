/*
 * Copies and clears a named list of pages; a member added later has to be handled in both Copy and
 * Reset.
 */
#include "panels/CSessionObj.h"

CSessionObj::CSessionObj(bool autoDelete) : ObjectEx(autoDelete)
{
    CSessionObj::Reset();
}

// The copy starts with auto-delete off, whatever the source had.
CSessionObj::CSessionObj(const CSessionObj &other) : ObjectEx(false)
{
    CSessionObj::Copy(other);
}

CSessionObj &CSessionObj::operator=(const CSessionObj &other)
{
    Copy(other);
    return *this;
}

void CSessionObj::Copy(const CSessionObj &other)
{
    if (&other == this)
        return;
    m_name = other.m_name;
    m_pages = other.m_pages;
}

void CSessionObj::Reset()
{
    m_name.clear();
    m_pages.RemoveAll();
}
