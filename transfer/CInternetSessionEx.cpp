/*
 * Builds the user agent and proxy settings for a transfer and copies them into requests.
 * ForHttpDownload picks the proxy from the options, the constructor reduces it to a plain address,
 * and PrepareRequest fills in the request.
 */
#include "transfer/CInternetSessionEx.h"

#include "core/options/DownloadsOptions.h"
#include "core/program/CRegistry.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"

namespace {

// "http=http://10.0.0.1:8080" gives "http://10.0.0.1:8080".
QString proxyUrlOf(const QString &text)
{
    const qsizetype equals = text.indexOf(u'=');
    const qsizetype scheme = text.indexOf(QStringLiteral("://"));
    return equals >= 0 && (scheme < 0 || equals < scheme) ? text.mid(equals + 1) : text;
}

} // namespace

CInternetSessionEx::CInternetSessionEx(const QString &userAgent, quint32 context, int accessType,
                                       const QString &proxyText, const QString &bypass)
    : m_userAgent(userAgent), m_context(context), m_accessType(accessType), m_bypass(bypass)
{
    if (accessType == NamedProxy)
        m_proxyUrl = proxyUrlOf(proxyText.trimmed());
}

CInternetSessionEx CInternetSessionEx::ForHttpDownload(const QString &url, quint32 context)
{
    const QString proxy = GetDownloadsOptions().HttpProxyFor(url);
    return CInternetSessionEx(CRegistry::GetUserAgent(), context, proxy.isEmpty() ? Preconfigured : NamedProxy, proxy);
}

bool CInternetSessionEx::PrepareRequest(const QString &urlOrHost, Platform::HttpRequest &request)
{
    m_errorText.clear();
    const QString text = urlOrHost.trimmed();
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        url = QUrl(QStringLiteral("http://") + text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) {
        m_errorText = GetLangString(Text::InvalidAddress);
        return false;
    }
    request.url = url;
    request.userAgent = m_userAgent;
    request.proxy = m_proxyUrl;
    request.noProxy = m_bypass;
    return true;
}
