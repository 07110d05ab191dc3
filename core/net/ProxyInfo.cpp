/*
 * Copies, resets and checks proxy addresses and turns them into the texts for transfers.
 * ProxyInfoGroup leaves address and port to its three entries and keeps the switches itself.
 * ProxyUrlFor picks an entry and ToProxyUrl then checks it, so an enabled entry without a valid
 * address still gives an empty text.
 */
#include "core/net/ProxyInfo.h"

#include "core/records/TalUrl.h"

void IPInfo::Copy(const IPInfo &other)
{
    address = other.address;
    port = other.port;
}

void IPInfo::Reset()
{
    address.clear();
    port = 0;
}

bool IPInfo::IsValid() const
{
    return WinMsgCom::IsIpAddress(address) && port >= 1 && port <= 0xFFFF;
}

QString IPInfo::ToProxyText(int kind) const
{
    struct Format
    {
        const char *name;
        int defaultPort;
    };
    // Indexed by Kind, so the order must follow that enum.
    static const Format formats[] = {{"ftp", 21}, {"http", 80}, {"https", 443}, {"sock", 1080}};
    const bool known = kind >= Ftp && kind <= Socks;
    const QString name = QLatin1String(known ? formats[kind].name : "other");
    // Http with port 0 shows 80 and with 8080 shows 8080; an unknown kind with port 0 shows 0.
    const int shown = port == 0 && known ? formats[kind].defaultPort : port;
    return QStringLiteral("%1=%1://%2:%3").arg(name, address).arg(shown);
}

QString IPInfo::ToProxyUrl() const
{
    return IsValid() ? QStringLiteral("http://%1:%2").arg(address).arg(port) : QString();
}

void ProxyInfo::Reset()
{
    IPInfo::Reset();
    enabled = false;
    type = Preconfigured;
}

void ProxyInfo::CopyAll(const ProxyInfo &other)
{
    IPInfo::Copy(other);
    enabled = other.enabled;
    type = other.type;
    bypass = other.bypass;
}

void ProxyInfoGroup::Copy(const ProxyInfoGroup &other)
{
    http.Copy(other.http);
    https.Copy(other.https);
    ftp.Copy(other.ftp);
    httpEnabled = other.httpEnabled;
    httpsEnabled = other.httpsEnabled;
    ftpEnabled = other.ftpEnabled;
    sameForAll = other.sameForAll;
}

void ProxyInfoGroup::Reset()
{
    httpEnabled = httpsEnabled = ftpEnabled = false;
    sameForAll = true;
    http.Reset();
    https.Reset();
    ftp.Reset();
    // The ports come after the entries' own Reset, which sets them to 0.
    http.port = 80;
    https.port = 443;
    ftp.port = 21;
}

QString ProxyInfoGroup::ProxyUrlFor(const QString &url) const
{
    // One server for all: the dialog then offers only the first entry.
    if (sameForAll)
        return http.ToProxyUrl();
    if (url.startsWith(QLatin1String("https:"), Qt::CaseInsensitive))
        return httpsEnabled ? https.ToProxyUrl() : QString();
    return httpEnabled ? http.ToProxyUrl() : QString();
}
