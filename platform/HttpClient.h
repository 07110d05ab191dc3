#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <atomic>
#include <functional>

namespace Platform {

// What to fetch and how. Credentials go only to the origin (scheme, host and
// port) of `url`, never to the target of a redirect elsewhere.
struct HttpRequest
{
    QUrl url;
    QString userAgent;
    QList<QPair<QByteArray, QByteArray>> headers;
    QString userName;
    QString password;
    // Bytes of body accepted at most; 0 for no limit. Exactly the limit passes.
    qint64 sizeLimit = 0;
    // Ask the server for the body from this offset on (HTTP range, FTP resume).
    qint64 resumeFrom = 0;
    // Progress is reported after every piece of at most this many bytes.
    int pieceSize = 16384;
    // The receive buffer, in bytes; 0 for the library's default.
    int bufferSize = 0;
    int connectTimeoutMs = 30000;
    // The whole transfer; 0 for none.
    int timeoutMs = 0;
    // Give up when less than one byte a second arrives for this long; 0 never.
    int stallSeconds = 60;
    int maxRedirects = 10;
    // Certificates to trust for HTTPS instead of the system's; empty: caFileSetting().
    QString caFile;
    // A proxy URL; empty: the environment's proxy settings.
    QString proxy;
    // Hosts reached without that proxy (comma-separated).
    QString noProxy;
    // The login the proxy asks for (407); none when the user name is empty.
    QString proxyUserName;
    QString proxyPassword;
};

struct HttpResult
{
    enum Error { None, BadUrl, Network, Status, AuthRequired, SizeLimit, Cancelled, File };

    bool ok() const { return error == None; }

    Error error = None;
    // The last HTTP status (or FTP reply code); 0 when none arrived.
    int status = 0;
    // The reason phrase of the last HTTP status line, as the server sent it.
    QString reason;
    QString errorText;
    // Body bytes received by this transfer, without the resume offset.
    qint64 received = 0;
    QUrl finalUrl;
    // The "Content-Disposition" header of the last answer, as it came.
    QByteArray contentDisposition;
};

// A small blocking HTTP(S) and FTP client. One object serves one transfer at
// a time on the calling thread; cancel() may be called from any thread.
// Only status 200 (206 for a resumed request) counts as success; 401 and 407
// are failures. HTTPS certificates are always verified.
class HttpClient
{
public:
    // bytes so far (with the resume offset) and the expected total, -1 when unknown.
    using Progress = std::function<void(qint64 bytes, qint64 total)>;

    void setProgress(Progress progress) { m_progress = std::move(progress); }

    // Stops a running transfer and every later one until resetCancel().
    void cancel() { m_cancelled = true; }
    void resetCancel() { m_cancelled = false; }
    bool isCancelled() const { return m_cancelled; }

    // The body into memory.
    HttpResult get(const HttpRequest &request, QByteArray *body);

    // The body into a temporary file beside `path`, renamed over it only when
    // complete; any failure removes the temporary file and leaves `path` as it
    // was. With a resume offset the first bytes are taken from the existing
    // file at `path`.
    HttpResult download(const HttpRequest &request, const QString &path);

    // The CA file setting: in a test build $TALIRO_CA_FILE, else the registry value "CAFile"
    // under caFileKey(); empty for the system's certificates.
    static QString caFileSetting();
    static QString caFileKey();

    // Where a body goes. restart() forgets what was written, for a server
    // that answers a range request with the whole body.
    class Sink
    {
    public:
        virtual ~Sink() = default;
        virtual bool write(const char *data, qint64 size) = 0;
        virtual bool restart() = 0;
    };

    // The body into a sink of the caller's.
    HttpResult receive(const HttpRequest &request, Sink &sink) { return run(request, sink); }

private:
    HttpResult run(const HttpRequest &request, Sink &sink);

    Progress m_progress;
    std::atomic<bool> m_cancelled{false};
};

} // namespace Platform
