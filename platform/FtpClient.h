#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

namespace Platform {

// Where an FTP session goes and how it logs in.
struct FtpEndpoint
{
    // Plain FTP; implicit TLS from the first byte (ftps, port 990); explicit
    // TLS asked for with AUTH TLS on the plain port.
    enum Security { Plain, Implicit, Explicit };

    QString host;
    quint16 port = 21;
    QString userName;
    QString password;
    // Without a user name the login is anonymous.
    bool passive = true;
    Security security = Plain;
    // Certificates to trust for TLS instead of the system's; empty:
    // HttpClient::caFileSetting().
    QString caFile;
    // An HTTP proxy the session tunnels through ("http://10.0.0.1:8080");
    // empty: none (the environment's proxy variables are not used).
    QString proxy;
    int connectTimeoutMs = 30000;
};

// A blocking FTP session on libcurl: one control connection, kept between
// the calls, used from one thread at a time. Paths are absolute ("/a/b").
// Every reply of the server is checked; a call that fails leaves the reason
// in errorText() and the last reply code in replyCode(). cancel() may be
// called from any thread and ends the running call.
class FtpClient
{
public:
    explicit FtpClient(const FtpEndpoint &endpoint);
    ~FtpClient();
    FtpClient(const FtpClient &) = delete;
    FtpClient &operator=(const FtpClient &) = delete;

    // Logs in (and enters the root folder).
    bool connect();
    // The most a folder's listing may hold, all lines together, and one line of it.
    static constexpr qsizetype ListingLimit = 32 * 1024 * 1024;
    static constexpr qsizetype ListingLineLimit = 64 * 1024;
    // The most the server's replies to one request may hold.
    static constexpr qsizetype ReplyLimit = 64 * 1024;
    // A listing fails when this much of it takes longer than the wait below
    // to come (a server that sends it a byte a second): it would keep the
    // folder "Listing..." for hours.
    static constexpr qint64 ListingStallBytes = 1024;
    static constexpr int ListingStallWaitMs = 30000;
    // The wait, which the tests' switch TALIRO_FTP_LISTING_WAIT_MS may shorten.
    static int ListingStallWait();
    // A listing also fails when all of it takes longer than this: a server
    // that sends a line a second without end stays above the rate above.
    static constexpr int ListingTimeLimitMs = 5 * 60 * 1000;
    // The limit, which the tests' switch TALIRO_FTP_LISTING_TIME_MS may shorten.
    static int ListingTimeLimit();

    // The folder's listing: MLSD lines when the server has the command
    // (machineReadable set), else the lines of LIST. A listing over one of
    // its limits (its size, a line's, the wait for its bytes, its whole
    // time) fails, with the limit in errorText().
    bool list(const QString &folder, QByteArray &lines, bool &machineReadable);
    // The file's bytes go to the sink; false from the sink ends the call.
    // From an offset above 0 the server is asked (REST) to begin there.
    bool download(const QString &path, const std::function<bool(const char *, qint64)> &sink, qint64 offset = 0);
    // The bytes of the reader (false on a read failure; 0 bytes at the end)
    // become the file, replacing it.
    bool upload(const QString &path, const std::function<bool(char *, qint64, qint64 &)> &reader);
    bool fileExists(const QString &path);
    bool folderExists(const QString &path);
    bool makeFolder(const QString &path);
    bool removeFile(const QString &path);
    bool removeFolder(const QString &path);
    bool rename(const QString &from, const QString &to);
    // Enters the folder on the server and asks where the server says it is
    // now (its reply to PWD, in serverFolder).
    bool changeFolder(const QString &path, QString &serverFolder);
    // A command that only proves the connection still answers.
    bool noop();

    // Bytes moved so far in the running call.
    using Progress = std::function<void(qint64 bytes)>;
    void setProgress(Progress progress) { m_progress = std::move(progress); }

    // Stops the running call and every later one until resetCancel().
    void cancel() { m_cancelled = true; }
    void resetCancel() { m_cancelled = false; }
    bool isCancelled() const { return m_cancelled; }

    QString errorText() const { return m_errorText; }
    int replyCode() const { return m_replyCode; }
    // After a failed call: true when the connection itself failed (it could
    // not be made, or sending or receiving broke off), false when the
    // server refused the request with a reply of its own.
    bool lostConnection() const { return m_lostConnection; }
    // After a failed listing: it went over one of its limits.
    bool listingOverLimit() const { return m_listingOverLimit; }
    // After a failed download from an offset: the server cannot begin there
    // (it refused REST, or the file is shorter now).
    bool offsetRefused() const { return m_offsetRefused; }

    // A path made of '/'-separated names, as the URL of the session.
    QByteArray urlFor(const QString &path, bool folder) const;

private:
    void setCommon();
    bool perform();
    bool command(const QString &verb, const QString &path);
    // Sends the lines in order, each of which must succeed; the server's
    // replies go to replies.
    bool commands(const QStringList &lines, QByteArray *replies = nullptr);

    FtpEndpoint m_endpoint;
    void *m_curl = nullptr;
    Progress m_progress;
    std::atomic<bool> m_cancelled{false};
    QString m_errorText;
    int m_replyCode = 0;
    bool m_lostConnection = false;
    bool m_offsetRefused = false;
    bool m_listingOverLimit = false;
    QByteArray m_url;
    QByteArray m_user;
    QByteArray m_password;
    QByteArray m_caFile;
    QByteArray m_proxy;
    char m_errorBuffer[256] = {};
};

} // namespace Platform
