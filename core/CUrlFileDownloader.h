#pragma once

#include "core/messages/LinkMessages.h"
#include "platform/HttpClient.h"
#include "platform/MessageTypes.h"

#include <QString>
#include <QUrl>

// Fetches one URL with an HTTP GET into a local file, posting progress to a
// window (Message::Link::DownloadProgress, wParam 0, lParam the bytes written
// so far). The file appears only when complete; a failed download leaves none
// (and leaves an earlier file of the same name as it was).
class CUrlFileDownloader
{
public:
    static constexpr int Succeeded = 0;
    static constexpr int Failed = 2;

    CUrlFileDownloader() = default;
    ~CUrlFileDownloader();

    // 0 when the file was fetched, 2 otherwise. A URL without "http://" or
    // "https://" is fetched over http. The user name and password go only to
    // the URL's own server.
    int Download(const QString &url, const QString &localPath, const QString &userName, const QString &password,
                 Platform::Hwnd window);

    // 0: no limit; a response larger than the limit is given up.
    void SetSizeLimit(quint32 bytes) { m_sizeLimit = bytes; }
    quint32 GetSizeLimit() const { return m_sizeLimit; }

    // Stops a running download; may be called from another thread.
    void CloseHandles() { m_client.cancel(); }

    bool IsBusy() const { return m_busy; }
    // The failure of the last download: an HttpResult error code, its text and the HTTP status.
    int GetLastError() const { return m_lastError; }
    QString GetLastErrorText() const { return m_lastErrorText; }
    int GetLastStatus() const { return m_lastStatus; }

    // The address Download fetches for a URL text; invalid when it cannot be parsed.
    static QUrl ParseUrl(const QString &url);

private:
    bool Run();
    void SetError(int error, const QString &text);

    Platform::Hwnd m_window = 0;
    bool m_busy = false;
    int m_lastError = 0;
    int m_lastStatus = 0;
    QString m_lastErrorText;
    QUrl m_url;
    QString m_localPath;
    QString m_userName;
    QString m_password;
    quint32 m_sizeLimit = 0;
    Platform::HttpClient m_client;
};
