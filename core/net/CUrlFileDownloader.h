#pragma once

#include "core/messages/LinkMessages.h"
#include "platform/HttpClient.h"
#include "platform/MessageTypes.h"

#include <QString>
#include <QUrl>

#include <atomic>
#include <functional>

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
    void SetSizeLimit(qint64 bytes) { m_sizeLimit = bytes; }
    qint64 GetSizeLimit() const { return m_sizeLimit; }

    // Certificates to trust for https instead of the system's; empty: the
    // HTTP client's own setting. Certificates are always verified.
    void SetCaFile(const QString &path) { m_caFile = path; }

    // Only https addresses are fetched; one without a scheme is refused too,
    // as it would go over http.
    void SetHttpsOnly(bool httpsOnly) { m_httpsOnly = httpsOnly; }
    bool IsHttpsOnly() const { return m_httpsOnly; }

    // Told the bytes written so far after every piece, on the downloading
    // thread, besides the window's message. Empty: only the window.
    using ProgressHandler = std::function<void(qint64 bytes)>;
    void SetProgressHandler(ProgressHandler handler) { m_progress = std::move(handler); }

    // A caller's stop flag: once it is set no download starts. A stop that
    // sets it and then calls CloseHandles from another thread is never lost,
    // even when it comes just before a download clears the last CloseHandles.
    void SetStopFlag(const std::atomic<bool> *stop) { m_stop = stop; }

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
    qint64 m_sizeLimit = 0;
    QString m_caFile;
    bool m_httpsOnly = false;
    ProgressHandler m_progress;
    const std::atomic<bool> *m_stop = nullptr;
    Platform::HttpClient m_client;
};
