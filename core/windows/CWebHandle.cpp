/*
 * Copies and clears the id and windows that name a web window; the type is set apart from them and
 * does not travel with Assign or the two-argument Copy.
 */
#include "core/windows/CWebHandle.h"

CWebHandle::CWebHandle() : ObjectTypeEx(false)
{
    CWebHandle::Reset();
}

CWebHandle::CWebHandle(quintptr id, Platform::Hwnd frame, Platform::Hwnd view, Platform::Hwnd fileView)
    : ObjectTypeEx(false), m_frame(frame), m_view(view), m_fileView(fileView)
{
    SetId(id);
    SetType(0);
}

// A copy has type 0 whatever the source's type, unlike a default-made handle, which gets
// WebViewType.
CWebHandle::CWebHandle(const CWebHandle &other) : ObjectTypeEx(false)
{
    SetType(0);
    Assign(other);
}

CWebHandle &CWebHandle::Assign(const CWebHandle &other)
{
    SetId(other.GetId());
    m_frame = other.m_frame;
    m_view = other.m_view;
    m_fileView = other.m_fileView;
    return *this;
}

bool CWebHandle::Copy(const CWebHandle *other, bool withId)
{
    if (!other)
        return false;
    m_frame = other->m_frame;
    m_view = other->m_view;
    m_fileView = other->m_fileView;
    if (withId)
        SetId(other->GetId());
    // False here still means the windows were taken.
    return withId;
}

void CWebHandle::Reset()
{
    SetId(0);
    SetType(WebViewType);
    m_frame = 0;
    m_view = 0;
    m_fileView = 0;
}
