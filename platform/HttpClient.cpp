/*
 * Fetches an HTTP, HTTPS or FTP URL through libcurl, blocking, and streams the body into a sink: a
 * byte array or the temporary of an atomic file write. Both get() and download() end in run(),
 * which makes one curl transfer per redirect hop with a fresh state struct; the curl callbacks
 * fill that struct and feed the sink, and run() turns it into the result. A body is judged at its
 * first byte, so those of redirects and errors do not reach the sink. The cancel flag is read
 * before a hop and during it, and run() does not clear it.
 */
#include "platform/HttpClient.h"

#include "platform/AtomicFile.h"
#include "platform/CurlLibrary.h"
#include "platform/Registry.h"
#include "platform/TestSwitches.h"
#include "platform/WriteRefusal.h"

#include <QFile>

#include <cerrno>
#include <memory>
#include <unistd.h>

namespace Platform {

namespace {

// Collects the body in the caller's array, which is held by reference and must outlive the sink.
// It is emptied at construction, so a request that fails early leaves no old content; one that
// breaks off midway leaves the part that had come.
class MemorySink : public HttpClient::Sink
{
public:
    explicit MemorySink(QByteArray &body) : m_body(body) { m_body.clear(); }
    bool write(const char *data, qint64 size) override
    {
        m_body.append(data, size);
        return true;
    }
    bool restart() override
    {
        m_body.clear();
        return true;
    }

private:
    QByteArray &m_body;
};

// Writes into the temporary of an atomic write, so the file takes its name
// only once the transfer and every write of it succeeded.
class FileSink : public HttpClient::Sink
{
public:
    FileSink(int fd, const QString &path) : m_fd(fd), m_path(path) {}

    bool write(const char *data, qint64 size) override
    {
        // The bytes are wrapped without a copy, which holds because the write is over before the
        // caller reuses its buffer.
        m_writeError = AtomicFile::writeAll(m_fd, QByteArray::fromRawData(data, size));
        return m_writeError == 0;
    }
    bool restart() override
    {
        // Both steps are needed, as truncating does not move the file position. After a copied
        // prefix of 1000 bytes, a truncate alone would let the next write begin at 1000 and leave
        // a gap of zeros before it.
        if (::ftruncate(m_fd, 0) == 0 && ::lseek(m_fd, 0, SEEK_SET) == 0)
            return true;
        m_writeError = errno;
        return false;
    }
    // The first bytes of a resumed download, from the part already there.
    bool copyPrefix(qint64 bytes)
    {
        QFile partial(m_path);
        // A partial file longer than the offset passes; only its first bytes are taken.
        if (!partial.open(QIODevice::ReadOnly) || partial.size() < bytes) {
            m_problem = QStringLiteral("The partly downloaded file is missing or shorter than the resume offset");
            return false;
        }
        while (bytes > 0) {
            // Blocks of at most 1 MiB bound the memory: a prefix of 2.5 MiB goes as 1, 1 and 0.5.
            // An empty block means a read error or a file that shrank since the size check, and
            // without the test below the loop would not end.
            const QByteArray block = partial.read(qMin<qint64>(bytes, 1 << 20));
            if (block.isEmpty()) {
                m_problem = QStringLiteral("Cannot copy the partly downloaded file");
                return false;
            }
            // A refused write leaves problem() empty; download() makes its text from writeError()
            // instead.
            if (!write(block.constData(), block.size()))
                return false;
            bytes -= block.size();
        }
        return true;
    }
    // The error number of the write the disk refused; 0 when none was.
    int writeError() const { return m_writeError; }
    QString problem() const { return m_problem; }

private:
    int m_fd;
    QString m_path;
    int m_writeError = 0;
    QString m_problem;
};

bool isHttp(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool isFetchable(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
           && (isHttp(url) || scheme == QLatin1String("ftp") || scheme == QLatin1String("ftps"));
}

// Stands in for a port the URL leaves out, so that an https URL without a port and one that names
// 443 count as the same origin.
int defaultPort(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return 443;
    if (scheme == QLatin1String("ftp"))
        return 21;
    if (scheme == QLatin1String("ftps"))
        return 990;
    return 80;
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
           && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(defaultPort(a)) == b.port(defaultPort(b));
}

// A break inside a header would end it early and turn the rest into a line of its own in the
// request.
bool hasLineBreak(const QByteArray &text)
{
    return text.contains('\r') || text.contains('\n');
}

struct CurlDeleter
{
    void operator()(CURL *curl) const { CurlLibrary::easyCleanup(curl); }
};
struct ListDeleter
{
    void operator()(curl_slist *list) const { CurlLibrary::slistFreeAll(list); }
};
using CurlPtr = std::unique_ptr<CURL, CurlDeleter>;
using ListPtr = std::unique_ptr<curl_slist, ListDeleter>;

// The state of one request (one hop of a redirect chain).
struct Hop
{
    CURL *curl = nullptr;
    const HttpRequest *request = nullptr;
    HttpClient::Sink *sink = nullptr;
    const HttpClient::Progress *progress = nullptr;
    const std::atomic<bool> *cancelled = nullptr;
    bool http = true;
    // Set at the first body byte, so it stays false for an empty body, which run() has to handle
    // itself.
    bool started = false;
    // The body belongs to an answer that was not asked for, such as a redirect or a 404. It is
    // still read to its end, so that the transfer finishes normally and run() can judge the
    // status.
    bool discard = false;
    // Where this body begins within the whole file. received counts only the bytes of this hop,
    // and total is the size of the whole file, or -1 when the server names no length.
    qint64 offset = 0;
    qint64 received = 0;
    qint64 total = -1;
    QByteArray reason;
    QByteArray disposition;
    // Why a callback stopped the transfer. Curl itself reports only a general error then, so run()
    // looks here first.
    HttpResult::Error failure = HttpResult::None;

    long status() const
    {
        long code = 0;
        CurlLibrary::easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &code);
        return code;
    }

    bool accepted(long code) const
    {
        // A 206 counts only when a part was asked for. FTP has no such codes, so there curl's own
        // result decides.
        return !http || code == 200 || (code == 206 && request->resumeFrom > 0);
    }

    // Decides, at the first body byte, whether this body is the one asked for.
    bool begin()
    {
        started = true;
        const long code = status();
        if (!accepted(code)) {
            discard = true;
            return true;
        }
        // A 200 to a resumed request is the whole file from byte 0, so the prefix already in the
        // sink must go before the first write. A 206, or FTP, continues at the offset.
        offset = http && code == 200 ? 0 : request->resumeFrom;
        if (http && code == 200 && request->resumeFrom > 0 && !sink->restart()) {
            failure = HttpResult::File;
            return false;
        }
        curl_off_t length = -1;
        CurlLibrary::easyGetinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        // Resuming at 1000 with an announced length of 500 gives a total of 1500, since the length
        // covers only the part being sent.
        total = length >= 0 ? offset + length : -1;
        // An announced length over the limit fails before anything is written. An unknown length
        // of -1 passes here and is caught in take() as the bytes come.
        if (request->sizeLimit > 0 && length > request->sizeLimit) {
            failure = HttpResult::SizeLimit;
            return false;
        }
        return true;
    }

    bool take(const char *data, qint64 size)
    {
        // At least 1, because a piece size of 0 would keep the loop below from advancing. Smaller
        // pieces mean more frequent progress reports and cancel checks within one buffer of curl.
        const qint64 piece = qMax(1, request->pieceSize);
        for (qint64 pos = 0; pos < size; pos += piece) {
            const qint64 chunk = qMin(piece, size - pos);
            // Tested before the write, so the sink does not go over the limit. With a limit of
            // 10000 and pieces of 4096, two pieces are written and the third, which would make
            // 12288, is refused.
            if (request->sizeLimit > 0 && received + chunk > request->sizeLimit) {
                failure = HttpResult::SizeLimit;
                return false;
            }
            if (!sink->write(data + pos, chunk)) {
                failure = HttpResult::File;
                return false;
            }
            received += chunk;
            if (*progress)
                (*progress)(offset + received, total);
            if (*cancelled) {
                failure = HttpResult::Cancelled;
                return false;
            }
        }
        return true;
    }
};

// Curl takes any return other than the offered length as an error and ends the transfer, so 0 is
// the way to stop it here; the reason is left in failure.
size_t onHopBody(char *data, size_t size, size_t count, void *user)
{
    auto *t = static_cast<Hop *>(user);
    const size_t length = size * count;
    if (*t->cancelled) {
        t->failure = HttpResult::Cancelled;
        return 0;
    }
    if (!t->started && !t->begin())
        return 0;
    if (t->discard)
        return length;
    return t->take(data, qint64(length)) ? length : 0;
}

// A server's reason phrase as text that is safe to show: printable
// characters only, and short.
QString printableReason(const QByteArray &reason)
{
    QString text;
    for (const char c : reason) {
        if (c >= 0x20 && c < 0x7f)
            text.append(QLatin1Char(c));
    }
    return text.left(80).trimmed();
}

// Keeps the reason phrase of the last status line ("HTTP/1.1 404 Not Found")
// and the answer's Content-Disposition.
size_t onHopHeader(char *data, size_t size, size_t count, void *user)
{
    auto *t = static_cast<Hop *>(user);
    const size_t length = size * count;
    // Curl's header data has no terminating zero, so the length must be given.
    const QByteArray line = QByteArray(data, qsizetype(length)).trimmed();
    static const QByteArray disposition("content-disposition:");
    if (line.startsWith("HTTP/")) {
        const QList<QByteArray> parts = line.split(' ');
        // For "HTTP/1.1 404 Not Found" the text begins after 8 + 3 + 2 = 13 characters. HTTP/2
        // sends no phrase, which leaves two parts and an empty reason.
        t->reason = parts.size() > 2 ? line.mid(parts[0].size() + parts[1].size() + 2).trimmed() : QByteArray();
        // One transfer can bring several header blocks, such as an interim 100 before the final
        // answer; a new status line drops what the earlier block set.
        t->disposition.clear();
    } else if (line.size() > disposition.size() && line.left(disposition.size()).toLower() == disposition) {
        t->disposition = line.mid(disposition.size()).trimmed();
    }
    return length;
}

// Curl calls this also while no data arrives, so a cancel works against a silent server. A nonzero
// return aborts the transfer but leaves failure unset, which is why run() checks the flag again
// after an error.
int onHopProgress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return *static_cast<Hop *>(user)->cancelled ? 1 : 0;
}

QString failureText(HttpResult::Error error, long status, qint64 sizeLimit = 0)
{
    switch (error) {
    case HttpResult::SizeLimit:
        return QStringLiteral("The response is larger than its limit of %1 bytes").arg(sizeLimit);
    case HttpResult::Cancelled:
        return QStringLiteral("The transfer was cancelled");
    case HttpResult::File:
        return QStringLiteral("Cannot write the downloaded data");
    case HttpResult::AuthRequired:
        return QStringLiteral("The server asks for a login (HTTP %1)").arg(status);
    case HttpResult::Status:
        return QStringLiteral("The server answered HTTP %1").arg(status);
    default:
        return {};
    }
}

} // namespace

QString HttpClient::caFileKey()
{
    return QStringLiteral("HKEY_CURRENT_USER\\Software\\Moravel\\Taliro Pro\\Network");
}

// The environment switch wins over the registry value. When both are empty, run() sets no CA file
// and libcurl keeps its default certificates.
QString HttpClient::caFileSetting()
{
    const QString fromEnvironment = QFile::decodeName(testSwitch("TALIRO_CA_FILE"));
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return Registry::text(caFileKey(), QStringLiteral("CAFile"));
}

HttpResult HttpClient::get(const HttpRequest &request, QByteArray *body)
{
    // Takes the body when the caller passed null and wants only the result.
    QByteArray ignored;
    MemorySink sink(body ? *body : ignored);
    return run(request, sink);
}

HttpResult HttpClient::download(const HttpRequest &request, const QString &path)
{
    HttpResult result;
    int writeError = 0;
    const int error = AtomicFile::write(path, [&](int fd) {
        // The sink writes to the temporary but reads the resume prefix from path itself, which
        // still holds the partial download at this point.
        FileSink sink(fd, path);
        if (request.resumeFrom > 0 && !sink.copyPrefix(request.resumeFrom)) {
            result.error = HttpResult::File;
            result.errorText = sink.problem();
        } else {
            result = run(request, sink);
        }
        writeError = sink.writeError();
        // A transfer that failed leaves the file as it was.
        return writeError ? writeError : (result.ok() ? 0 : ECANCELED);
    }, AtomicFile::NewFile::Shared);
    // The temporary could not be made, synced or renamed.
    if (!writeError && result.ok())
        writeError = error;
    // A disk error replaces the general text run() gave for a failed write with one that names the
    // cause.
    if (writeError) {
        result.error = HttpResult::File;
        result.errorText = WriteRefusal::describe(path, writeError, QStringLiteral("The download was not saved."));
    }
    return result;
}

HttpResult HttpClient::run(const HttpRequest &request, Sink &sink)
{
    HttpResult result;
    result.finalUrl = request.url;
    // Returns the result with what is filled in so far, so a failure after a transfer still
    // carries its status, reason and byte count.
    auto fail = [&result](HttpResult::Error error, const QString &text) {
        result.error = error;
        result.errorText = text;
        return result;
    };
    if (!isFetchable(request.url))
        return fail(HttpResult::BadUrl, QStringLiteral("Not an HTTP, HTTPS or FTP address"));
    for (const auto &header : request.headers) {
        if (hasLineBreak(header.first) || hasLineBreak(header.second) || header.first.contains(':'))
            return fail(HttpResult::BadUrl, QStringLiteral("A request header holds a line break or colon"));
    }

    CurlPtr curl(CurlLibrary::easyInit());
    if (!curl)
        return fail(HttpResult::Network, QStringLiteral("Cannot start a transfer"));
    ListPtr headers;
    for (const auto &header : request.headers) {
        const QByteArray line = header.first + ": " + header.second;
        // Appending returns the head of the list, so ownership is given up for the call and taken
        // back with the result.
        headers.reset(CurlLibrary::slistAppend(headers.release(), line.constData()));
    }

    const QString caFile = request.caFile.isEmpty() ? caFileSetting() : request.caFile;
    const QByteArray caPath = QFile::encodeName(caFile);
    const QByteArray agent = request.userAgent.toUtf8();
    const QByteArray user = request.userName.toUtf8();
    const QByteArray password = request.password.toUtf8();
    const QByteArray proxy = request.proxy.toUtf8();
    const QByteArray noProxy = request.noProxy.toUtf8();
    const QByteArray proxyUser = request.proxyUserName.toUtf8();
    const QByteArray proxyPassword = request.proxyPassword.toUtf8();
    // Curl keeps pointers to this buffer and to the header list rather than copies, so both live
    // outside the loop.
    char errorBuffer[CURL_ERROR_SIZE];

    QUrl url = request.url;
    for (int hop = 0;; ++hop) {
        if (m_cancelled)
            return fail(HttpResult::Cancelled, failureText(HttpResult::Cancelled, 0));
        CURL *c = curl.get();
        // Clears the options of the previous hop, the login among them, but keeps open
        // connections, so a redirect to the same host can reuse one.
        CurlLibrary::easyReset(c);
        Hop t;
        t.curl = c;
        t.request = &request;
        t.sink = &sink;
        t.progress = &m_progress;
        t.cancelled = &m_cancelled;
        t.http = isHttp(url);
        const QByteArray address = url.toEncoded();
        errorBuffer[0] = 0;

        CurlLibrary::easySetopt(c, CURLOPT_URL, address.constData());
        CurlLibrary::easySetopt(c, CURLOPT_NOSIGNAL, 1L);
        CurlLibrary::easySetopt(c, CURLOPT_PROTOCOLS_STR, "http,https,ftp,ftps");
        // Redirects are followed here, so that credentials never leave their origin.
        CurlLibrary::easySetopt(c, CURLOPT_FOLLOWLOCATION, 0L);
        CurlLibrary::easySetopt(c, CURLOPT_UNRESTRICTED_AUTH, 0L);
        CurlLibrary::easySetopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
        CurlLibrary::easySetopt(c, CURLOPT_WRITEFUNCTION, onHopBody);
        CurlLibrary::easySetopt(c, CURLOPT_WRITEDATA, &t);
        CurlLibrary::easySetopt(c, CURLOPT_HEADERFUNCTION, onHopHeader);
        CurlLibrary::easySetopt(c, CURLOPT_HEADERDATA, &t);
        if (request.bufferSize > 0)
            CurlLibrary::easySetopt(c, CURLOPT_BUFFERSIZE, long(request.bufferSize));
        CurlLibrary::easySetopt(c, CURLOPT_XFERINFOFUNCTION, onHopProgress);
        CurlLibrary::easySetopt(c, CURLOPT_XFERINFODATA, &t);
        // Without this curl does not call the progress function, and a cancel would wait for the
        // next data.
        CurlLibrary::easySetopt(c, CURLOPT_NOPROGRESS, 0L);
        CurlLibrary::easySetopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(request.connectTimeoutMs));
        // Both time limits start anew with each hop, so a chain of redirects may take longer in
        // all than timeoutMs.
        CurlLibrary::easySetopt(c, CURLOPT_TIMEOUT_MS, long(request.timeoutMs));
        if (request.stallSeconds > 0) {
            // Ends a transfer that stays below 1 byte a second for stallSeconds, whatever the
            // total time limit is.
            CurlLibrary::easySetopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
            CurlLibrary::easySetopt(c, CURLOPT_LOW_SPEED_TIME, long(request.stallSeconds));
        }
        CurlLibrary::easySetopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
        CurlLibrary::easySetopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!caPath.isEmpty())
            CurlLibrary::easySetopt(c, CURLOPT_CAINFO, caPath.constData());
        if (!proxy.isEmpty())
            CurlLibrary::easySetopt(c, CURLOPT_PROXY, proxy.constData());
        if (!proxy.isEmpty() && !noProxy.isEmpty())
            CurlLibrary::easySetopt(c, CURLOPT_NOPROXY, noProxy.constData());
        if (!proxy.isEmpty() && !proxyUser.isEmpty()) {
            CurlLibrary::easySetopt(c, CURLOPT_PROXYUSERNAME, proxyUser.constData());
            CurlLibrary::easySetopt(c, CURLOPT_PROXYPASSWORD, proxyPassword.constData());
        }
        if (!agent.isEmpty())
            CurlLibrary::easySetopt(c, CURLOPT_USERAGENT, agent.constData());
        if (headers)
            CurlLibrary::easySetopt(c, CURLOPT_HTTPHEADER, headers.get());
        // The login goes only to the scheme, host and port of the first URL. A redirect from http
        // to https on one host already goes without it, while a later hop back to the first origin
        // gets it again.
        if (!user.isEmpty() && sameOrigin(url, request.url)) {
            CurlLibrary::easySetopt(c, CURLOPT_USERNAME, user.constData());
            CurlLibrary::easySetopt(c, CURLOPT_PASSWORD, password.constData());
            CurlLibrary::easySetopt(c, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
        }
        // A plain range for HTTP: a server that ignores it and sends the whole body is taken as it is.
        const QByteArray range = QByteArray::number(request.resumeFrom) + '-';
        // An offset of 1000 gives "1000-", from there to the end. FTP uses curl's resume option
        // instead, which skips to the offset on the server.
        if (request.resumeFrom > 0 && t.http)
            CurlLibrary::easySetopt(c, CURLOPT_RANGE, range.constData());
        else if (request.resumeFrom > 0)
            CurlLibrary::easySetopt(c, CURLOPT_RESUME_FROM_LARGE, curl_off_t(request.resumeFrom));

        const CURLcode code = CurlLibrary::easyPerform(c);
        const long status = t.status();
        result.status = int(status);
        result.reason = printableReason(t.reason);
        result.contentDisposition = t.disposition;
        result.received = t.received;
        result.finalUrl = url;
        // Must come before the check of curl's code, which would report a callback's stop as a
        // network failure.
        if (t.failure != HttpResult::None)
            return fail(t.failure, failureText(t.failure, status, request.sizeLimit));
        if (code != CURLE_OK) {
            if (m_cancelled)
                return fail(HttpResult::Cancelled, failureText(HttpResult::Cancelled, 0));
            // The buffer holds the more detailed message but may be empty; it was cleared before
            // the transfer, so no text of an earlier hop shows up.
            const QString text = QString::fromUtf8(errorBuffer[0] ? errorBuffer : CurlLibrary::easyStrerror(code));
            return fail(HttpResult::Network, text);
        }
        if (!t.http)
            return result;

        char *location = nullptr;
        // With following switched off, curl gives the absolute URL it would have gone to. The
        // string belongs to the handle, so it is copied into url before the next reset.
        CurlLibrary::easyGetinfo(c, CURLINFO_REDIRECT_URL, &location);
        if (status >= 300 && status < 400 && location) {
            // A limit of 5 allows six requests: hops 0 to 4 may redirect, and a redirect from hop
            // 5 fails. A limit of 0 follows none.
            if (hop >= request.maxRedirects)
                return fail(HttpResult::Network, QStringLiteral("Too many redirects"));
            url = QUrl::fromEncoded(QByteArray(location));
            // The new address passes the same test as the first, so a redirect cannot lead to
            // another scheme.
            if (!isFetchable(url))
                return fail(HttpResult::BadUrl, QStringLiteral("Redirected to an address that cannot be fetched"));
            continue;
        }
        if (status == 401 || status == 407)
            return fail(HttpResult::AuthRequired, failureText(HttpResult::AuthRequired, status));
        // Catches what is left, including a 3xx without a target, a 204, and a 206 that was not
        // asked for.
        if (!t.accepted(status))
            return fail(HttpResult::Status, failureText(HttpResult::Status, status));
        // An empty body never reached begin(): a resumed request answered whole starts over.
        if (!t.started && status == 200 && request.resumeFrom > 0 && !sink.restart())
            return fail(HttpResult::File, failureText(HttpResult::File, status));
        return result;
    }
}

} // namespace Platform
