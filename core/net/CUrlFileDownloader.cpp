/*
 * Downloads one HTTP or HTTPS file to a local path. Download stores the job in members and checks
 * the address; Run builds the request from those members, waits for the client and records the
 * status and error. Progress goes to a window as a message and to a callback, when they are set.
 */
#include "core/net/CUrlFileDownloader.h"

#include "core/program/CRegistry.h"
#include "core/threads/CReentryGuard.h"
#include "platform/Messenger.h"

namespace {

const QString kHttp = QStringLiteral("http://");

QUrl crack(const QString &text)
{
    const QUrl url(text);
    const QString scheme = url.scheme().toLower();
    // The empty QUrl returned here is invalid, which is what Download tests for.
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return url;
}

} // namespace

CUrlFileDownloader::~CUrlFileDownloader()
{
    CloseHandles();
}

QUrl CUrlFileDownloader::ParseUrl(const QString &url)
{
    if (url.isEmpty())
        return {};
    QString text = url;
    if (!text.startsWith(kHttp, Qt::CaseInsensitive) && !text.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive))
        text.prepend(kHttp);
    // No second try with another "http://" in front: it would only ever make
    // a server named "http" out of a broken address and send the login there.
    return crack(text);
}

int CUrlFileDownloader::Download(const QString &url, const QString &localPath, const QString &userName,
                                 const QString &password, Platform::Hwnd window)
{
    m_busy = true;
    CReentryGuard guard(&m_busy, true);
    m_localPath = localPath;
    m_userName = userName;
    m_password = password;
    m_window = window;
    // Cleared now, so an address refused below does not show the status of the download before.
    m_lastStatus = 0;
    m_url = ParseUrl(url);
    if (!m_url.isValid()) {
        SetError(Platform::HttpResult::BadUrl, QStringLiteral("Not an HTTP address: %1").arg(url));
        return Failed;
    }
    if (m_httpsOnly && m_url.scheme().toLower() != QLatin1String("https")) {
        SetError(Platform::HttpResult::BadUrl, QStringLiteral("Not an HTTPS address: %1").arg(url));
        return Failed;
    }
    return Run() ? Succeeded : Failed;
}

bool CUrlFileDownloader::Run()
{
    Platform::HttpRequest request;
    request.url = m_url;
    request.userAgent = CRegistry::GetUserAgent();
    request.userName = m_userName;
    request.password = m_password;
    request.sizeLimit = m_sizeLimit;
    request.caFile = m_caFile;
    request.pieceSize = 2048;
    const Platform::Hwnd window = m_window;
    m_client.setProgress([window, progress = m_progress](qint64 bytes, qint64) {
        // Asked at every report, since the window may close while the download runs.
        if (window && Platform::Messenger::isWindow(window))
            Platform::Messenger::postMessage(window, Message::Link::DownloadProgress, 0, Platform::LParam(bytes));
        if (progress)
            progress(bytes);
    });
    // The last run ended with cancel(), so the client is reset before it is used again. This comes
    // before the stop flag is read, so that a cancel made for the flag is not undone.
    m_client.resetCancel();
    if (m_stop && *m_stop) {
        m_client.cancel();
        SetError(Platform::HttpResult::Cancelled, QStringLiteral("The download was stopped"));
        return false;
    }
    const Platform::HttpResult result = m_client.download(request, m_localPath);
    m_client.cancel();
    m_lastStatus = result.status;
    // Recorded on success too, so an earlier error does not remain.
    SetError(result.error, result.errorText);
    return result.ok();
}

void CUrlFileDownloader::SetError(int error, const QString &text)
{
    m_lastError = error;
    m_lastErrorText = text;
}
