#include "core/net/InternetState.h"

#include <QUrl>

#include <atomic>

namespace {

std::atomic<bool> g_offline{false};

// The longest address the offline query takes.
constexpr qsizetype kMaxOfflineUrl = 260;

} // namespace

namespace InternetState {

bool IsOffline()
{
    return g_offline;
}

void SetOffline(bool offline)
{
    g_offline = offline;
}

bool IsNetworkScheme(const QString &scheme)
{
    static const QStringList network{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("ftp"),
                                     QStringLiteral("ws"), QStringLiteral("wss")};
    return network.contains(scheme.toLower());
}

bool IsAvailableOffline(const QString &url)
{
    if (url.size() > kMaxOfflineUrl)
        return false;
    const QUrl parsed(url);
    // Without a scheme only a file path is local; other text becomes a web address.
    if (parsed.scheme().isEmpty())
        return url.startsWith(QLatin1Char('/'));
    return !IsNetworkScheme(parsed.scheme());
}

} // namespace InternetState
