#pragma once

#include "core/records/ObjectEx.h"
#include "platform/HttpClient.h"

#include <QImage>
#include <QString>
#include <QUrl>

#include <functional>

namespace IconObjectEx {
class SiteIcon;
}

// Fetches a site's "favicon.ico" into the site-icon cache and loads it into
// a request, first keyed by the request's URL text, then by its domain.
// Runs on the monitor thread; icons are images only.
class CWebIcon : public ObjectWrapperEx::ObjectEx
{
public:
    static constexpr int Loaded = 0;
    static constexpr int NothingToFetch = 2;
    static constexpr int NotLoaded = 3;
    // The size limit the monitor gives each fetch.
    static constexpr int MonitorSizeLimit = 50000;

    explicit CWebIcon(bool autoDelete = false) : ObjectEx(autoDelete) {}
    ~CWebIcon() override;

    // 0 loaded, 2 nothing to fetch, 3 not loaded. maxBytes 0: no limit.
    int Fetch(IconObjectEx::SiteIcon *icon, int maxBytes, int reserved = 0);
    // Stops a running fetch and every attempt after it, until ResetAbort;
    // may be called from another thread.
    void Abort() { m_client.cancel(); }
    // Readies the fetcher for a new fetch; the owner calls it before it
    // starts one, never between a fetch's attempts.
    void ResetAbort() { m_client.resetCancel(); }
    bool IsBusy() const { return m_busy; }

    // The cache file for a key (a URL or domain text): always a plain file
    // name inside the cache folder. A key of letters, digits, dots and dashes
    // that starts with a letter or digit keeps its name (lower case);
    // any other gets its letters, digits, dots and dashes and a hash.
    static QString CacheFileName(const QString &key);
    static QString CachePath(const QString &key);
    // Reads an icon file as a 16x16 image; null when it holds none.
    static QImage LoadIconFile(const QString &path);
    // The host of a key that names a site by its scheme and host (and port),
    // as windows key every site but plain http's; empty for any other key.
    static QString OriginHost(const QString &key);

private:
    int Attempt(IconObjectEx::SiteIcon *icon, const QString &key);
    bool Download(const QUrl &url);
    void KeepForHost(const QString &key) const;

    QString m_address;
    QString m_cachePath;
    int m_sizeLimit = 0;
    bool m_busy = false;
    Platform::HttpClient m_client;
};

// The cached icon stored under name, without any network access; null when
// there is none.
QImage LoadCachedSiteIcon(const QString &name);
