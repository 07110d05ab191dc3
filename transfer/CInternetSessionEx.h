#pragma once

#include "platform/HttpClient.h"

#include <QString>

// The program's Internet session: the user agent and the proxy choice its
// maker makes, given to every request made through it. A transfer opens
// one for each run.
class CInternetSessionEx
{
public:
    // How the session reaches the network: the system's settings, or the
    // named proxy.
    enum AccessType { Preconfigured = 0, NamedProxy = 3 };

    // proxyText is a proxy of the form "http=http://10.0.0.1:8080" (or a
    // plain address); bypass the hosts reached without it.
    CInternetSessionEx(const QString &userAgent, quint32 context, int accessType = Preconfigured,
                       const QString &proxyText = QString(), const QString &bypass = QString());

    // The session of an HTTP download of the URL: while the downloads options
    // use a proxy, that of the URL's protocol (when enabled and valid); else
    // the system's settings. The program's user agent.
    static CInternetSessionEx ForHttpDownload(const QString &url, quint32 context);

    // A request for the URL or host text (a text without a scheme is read
    // as http) with the session's agent and proxy; false, with the error
    // text set, when the text is no address.
    bool PrepareRequest(const QString &urlOrHost, Platform::HttpRequest &request);

    QString GetErrorText() const { return m_errorText; }
    quint32 GetContext() const { return m_context; }
    int GetAccessType() const { return m_accessType; }
    // The proxy address the client is given; empty for the system's settings.
    QString GetProxyUrl() const { return m_proxyUrl; }

private:
    QString m_userAgent;
    quint32 m_context;
    int m_accessType;
    QString m_proxyUrl;
    QString m_bypass;
    QString m_errorText;
};
