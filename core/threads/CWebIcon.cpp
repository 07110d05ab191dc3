#include "core/threads/CWebIcon.h"

#include "core/net/InternetState.h"

#include "core/net/CUrlFileDownloader.h"
#include "core/net/InternetState.h"
#include "core/program/CRegistry.h"
#include "core/threads/CReentryGuard.h"
#include "core/threads/SiteIcon.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>

namespace {

const QString kIconSuffix = QStringLiteral(".ico");
constexpr int kIconSide = 16;
constexpr int kMaxIconImages = 64;

// The favicon address for a URL or domain text ("http://" goes in front of a
// domain); invalid when it cannot be parsed.
QUrl faviconUrl(const QString &key)
{
    QString text = key;
    if (!text.endsWith(QLatin1Char('/')))
        text += QLatin1Char('/');
    return CUrlFileDownloader::ParseUrl(text + QStringLiteral("favicon.ico"));
}

} // namespace

CWebIcon::~CWebIcon()
{
    Abort();
}


QString CWebIcon::CacheFileName(const QString &key)
{
    static const QRegularExpression plain(QStringLiteral("^[a-z0-9][a-z0-9.-]{0,199}$"));
    static const QRegularExpression unsafe(QStringLiteral("[^a-z0-9.-]"));
    const QString lower = key.toLower();
    if (plain.match(lower).hasMatch())
        return lower + kIconSuffix;
    // The underscore keeps hashed names apart from every plain one.
    QString readable = QString(lower).remove(unsafe);
    while (readable.startsWith(QLatin1Char('.')))
        readable.remove(0, 1);
    const QByteArray hash = QCryptographicHash::hash(lower.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return readable.left(64) + QLatin1Char('_') + QString::fromLatin1(hash) + kIconSuffix;
}

QString CWebIcon::CachePath(const QString &key)
{
    return CRegistry::GetSiteIconFolder() + QLatin1Char('/') + CacheFileName(key);
}

QImage CWebIcon::LoadIconFile(const QString &path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const int count = qBound(1, reader.imageCount(), kMaxIconImages);
    QImage first;
    for (int i = 0; i < count; ++i) {
        if (i > 0 && !reader.jumpToImage(i))
            break;
        const QImage image = reader.read();
        if (image.isNull())
            break;
        if (image.width() == kIconSide && image.height() == kIconSide)
            return image;
        if (first.isNull())
            first = image;
    }
    if (first.isNull())
        return {};
    return first.scaled(kIconSide, kIconSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

int CWebIcon::Fetch(IconObjectEx::SiteIcon *icon, int maxBytes, int)
{
    if (!icon)
        return NothingToFetch;
    m_busy = true;
    CReentryGuard guard(&m_busy, true);
    m_sizeLimit = qMax(0, maxBytes);
    const int byUrl = Attempt(icon, icon->GetUrl());
    icon->SetKeyByDomain(false);
    if (icon->IsLoaded())
        return byUrl;
    icon->SetKeyByDomain(true);
    return Attempt(icon, icon->GetDomain());
}

int CWebIcon::Attempt(IconObjectEx::SiteIcon *icon, const QString &key)
{
    // The request's loaded flag starts out set; an attempt that loads nothing clears it.
    icon->SetLoaded(false);
    if (key.isEmpty())
        return NothingToFetch;
    const QUrl url = faviconUrl(key);
    if (!url.isValid())
        return NothingToFetch;
    m_address = url.toString();
    m_cachePath = CachePath(key);

    // Working offline, the icon comes from its cache file and never from the network.
    const bool cacheOnly = icon->IsCacheOnly() || InternetState::IsOffline();
    const bool haveFile = cacheOnly ? QFileInfo(m_cachePath).isFile() : Download(url);
    if (!haveFile)
        return NotLoaded;
    const QImage image = LoadIconFile(m_cachePath);
    if (image.isNull())
        return NotLoaded;
    if (!cacheOnly)
        KeepForHost(key);
    icon->SetIcon(image);
    icon->SetLoaded(true);
    return Loaded;
}

bool CWebIcon::Download(const QUrl &url)
{
    QDir().mkpath(CRegistry::GetSiteIconFolder());
    Platform::HttpRequest request;
    request.url = url;
    request.userAgent = CRegistry::GetUserAgent();
    request.sizeLimit = m_sizeLimit;
    request.pieceSize = 1024;
    return m_client.download(request, m_cachePath).ok();
}

QString CWebIcon::OriginHost(const QString &key)
{
    const QUrl url(key, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || url.hasQuery() || url.hasFragment() || !url.userInfo().isEmpty())
        return {};
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        return {};
    if (!url.path().isEmpty() && url.path() != QLatin1String("/"))
        return {};
    return url.host();
}

// The favourites, the feeds and the search providers ask the cache for a
// site's icon by its host alone: an icon fetched for a site's scheme and
// port is kept under the host too.
void CWebIcon::KeepForHost(const QString &key) const
{
    const QString host = OriginHost(key);
    if (host.isEmpty())
        return;
    const QString path = CachePath(host);
    if (path == m_cachePath)
        return;
    QFile::remove(path);
    QFile::copy(m_cachePath, path);
}

QImage LoadCachedSiteIcon(const QString &name)
{
    const QString path = CWebIcon::CachePath(name);
    return QFileInfo(path).isFile() ? CWebIcon::LoadIconFile(path) : QImage();
}
