/*
 * Carries a request for a site's icon and the answer to it in one record. The address, domain and
 * flags describe what is wanted; the icon and the done flag hold the result. Images are
 * deep-copied by SetIcon, Copy and CopyIcon, so two records share no pixels. The list equality at
 * the end goes by address alone.
 */
#pragma once

#include "core/records/ListEx.h"
#include "core/records/ObjectEx.h"
#include "platform/MessageTypes.h"

#include <QImage>
#include <QString>

namespace IconObjectEx {

// An icon taken from an image list; the request copies it and may release it.
class CImageListIcon : public ObjectWrapperEx::ObjectEx
{
public:
    explicit CImageListIcon(const QImage &icon = {}, bool autoDelete = false) : ObjectEx(autoDelete), m_icon(icon) {}
    const QImage &GetIcon() const { return m_icon; }

private:
    QImage m_icon;
};

// One request for a site's icon and its answer. Icons are images, so the
// monitor thread can make them away from the GUI thread.
class SiteIcon : public ObjectWrapperEx::ObjectEx
{
public:
    explicit SiteIcon(bool autoDelete = false);
    SiteIcon(const SiteIcon &other);
    SiteIcon &operator=(const SiteIcon &other);

    virtual void Copy(const SiteIcon &other);
    virtual void Reset();

    quintptr GetItem() const { return m_item; }
    void SetItem(quintptr item) { m_item = item; }
    Platform::Hwnd GetOwnerWnd() const { return m_ownerWnd; }
    void SetOwnerWnd(Platform::Hwnd wnd) { m_ownerWnd = wnd; }
    bool IsKeyByDomain() const { return m_keyByDomain; }
    void SetKeyByDomain(bool on) { m_keyByDomain = on; }
    bool IsCacheOnly() const { return m_cacheOnly; }
    void SetCacheOnly(bool on) { m_cacheOnly = on; }
    bool IsLoaded() const { return m_loaded; }
    void SetLoaded(bool on) { m_loaded = on; }
    bool IsNoCache() const { return m_noCache; }
    void SetNoCache(bool on) { m_noCache = on; }
    bool IsDone() const { return m_done; }
    void SetDone(bool on) { m_done = on; }
    QString GetUrl() const { return m_url; }
    void SetUrl(const QString &url) { m_url = url; }
    QString GetDomain() const { return m_domain; }
    void SetDomain(const QString &domain) { m_domain = domain; }

    void SetIcon(const QImage &icon) { m_icon = icon.copy(); }
    // The reference follows the record: a later SetIcon or Reset changes what it shows, and it
    // must not outlive the record. CopyIcon gives an image of its own.
    const QImage &GetIcon() const { return m_icon; }
    QImage CopyIcon() const { return m_icon.copy(); }
    // A null image means no icon; the done flag is separate, so a finished request can still have
    // none.
    bool HasIcon() const { return !m_icon.isNull(); }

    bool IsSameUrl(const SiteIcon &other) const;

private:
    quintptr m_item = 0;
    Platform::Hwnd m_ownerWnd = 0;
    bool m_keyByDomain = false;
    bool m_cacheOnly = false;
    bool m_loaded = true;
    bool m_noCache = false;
    QString m_url;
    QString m_domain;
    QImage m_icon;
    bool m_done = false;
};

} // namespace IconObjectEx

// Only the address counts, without regard to case: "Site/A" equals "site/a" even when item, window
// or flags differ.
template<>
struct STLContainerEx::ListExEqual<IconObjectEx::SiteIcon>
{
    bool operator()(const IconObjectEx::SiteIcon &a, const IconObjectEx::SiteIcon &b) const
    {
        return a.IsSameUrl(b);
    }
};
