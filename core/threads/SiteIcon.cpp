/*
 * Carries a site icon request from one holder to another by value: construction and assignment end
 * in Reset or Copy, so a new field has to be handled in both.
 */
#include "core/threads/SiteIcon.h"

namespace IconObjectEx {

SiteIcon::SiteIcon(bool autoDelete) : ObjectEx(autoDelete)
{
    SiteIcon::Reset();
}

// The copy starts with auto-delete off, whatever the source was made with.
SiteIcon::SiteIcon(const SiteIcon &other) : ObjectEx(false)
{
    SiteIcon::Copy(other);
}

SiteIcon &SiteIcon::operator=(const SiteIcon &other)
{
    Copy(other);
    return *this;
}

void SiteIcon::Reset()
{
    m_item = 0;
    m_ownerWnd = 0;
    m_keyByDomain = false;
    m_cacheOnly = false;
    m_loaded = true;
    m_noCache = false;
    m_url.clear();
    m_domain.clear();
    m_icon = QImage();
    m_done = false;
}

void SiteIcon::Copy(const SiteIcon &other)
{
    if (&other == this)
        return;
    Reset();
    m_item = other.m_item;
    m_ownerWnd = other.m_ownerWnd;
    // A deep copy, so the two records share no pixel data.
    m_icon = other.m_icon.copy();
    m_url = other.m_url;
    m_domain = other.m_domain;
    m_done = other.m_done;
    m_keyByDomain = other.m_keyByDomain;
    m_cacheOnly = other.m_cacheOnly;
    m_loaded = other.m_loaded;
    m_noCache = other.m_noCache;
}

bool SiteIcon::IsSameUrl(const SiteIcon &other) const
{
    return m_url.compare(other.m_url, Qt::CaseInsensitive) == 0;
}

} // namespace IconObjectEx
