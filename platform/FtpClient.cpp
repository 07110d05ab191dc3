/*
 * Runs FTP and FTPS requests over one libcurl handle, kept for the life of the object so that a
 * live connection can serve the next request. A request resets the options with setCommon(), adds
 * its own, sets m_url and calls perform(), which leaves the outcome in m_replyCode,
 * m_lostConnection, m_offsetRefused and m_errorText. The callbacks work on a Transfer on the
 * request's stack: they move the data, watch m_cancelled and note why they stopped. The request
 * then puts that reason in place of libcurl's general words. The shared handle and result fields
 * allow one request at a time.
 */
#include "platform/FtpClient.h"

#include "platform/CurlLibrary.h"
#include "platform/HttpClient.h"
#include "platform/TestSwitches.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace Platform {
namespace {

// What one request shares with its callbacks. The request sets one of sink, reader and buffer: a
// download, an upload or a listing. The pointers are borrowed and must stay valid until perform()
// returns.
struct Transfer
{
    const std::function<bool(const char *, qint64)> *sink = nullptr;
    const std::function<bool(char *, qint64, qint64 &)> *reader = nullptr;
    QByteArray *buffer = nullptr;
    const FtpClient::Progress *progress = nullptr;
    const std::atomic<bool> *cancelled = nullptr;
    // A resumed download starts this at its offset, so progress counts from the beginning of the
    // file.
    qint64 bytes = 0;
    // Set when the caller's sink or reader refused, which libcurl's code alone cannot tell from
    // other stops.
    bool failedLocally = false;
    // Bytes of the buffer's last line so far, and the limit the buffer went over.
    qsizetype lineLength = 0;
    // Also takes the message of a stall or an overrun of time. list() reads any text here as the
    // sign that a limit ended the listing.
    QString overLimit;
    // A listing's wait for its next ListingStallBytes, from the bytes it had
    // when the wait began; 0: no wait is watched.
    int stallWaitMs = 0;
    QElapsedTimer stallClock;
    qint64 stallMark = 0;
    // The most a whole listing may take, from its first request; 0: no limit.
    int timeLimitMs = 0;
    QElapsedTimer listingClock;
};

// How long a wait was, in words: "5 minutes", "30 seconds", "1.5 seconds".
QString waitText(int ms)
{
    // Only whole minutes are told in minutes: 120000 gives "2 minutes", while 90000 goes on to "90
    // seconds".
    if (ms % 60000 == 0)
        return ms == 60000 ? QStringLiteral("1 minute") : QStringLiteral("%1 minutes").arg(ms / 60000);
    if (ms == 1000)
        return QStringLiteral("1 second");
    return ms % 1000 == 0 ? QStringLiteral("%1 seconds").arg(ms / 1000)
                          : QStringLiteral("%1 seconds").arg(double(ms) / 1000.0, 0, 'f', 1);
}

// A listing that comes too slowly to ever end is given up; the wait counts
// from the request, so a server that never begins to send is caught too.
bool listingStalled(Transfer &transfer)
{
    if (transfer.stallWaitMs <= 0)
        return false;
    // Enough bytes since the mark begin a new wait from here, so the measure is the speed of the
    // latest stretch and not the average of the whole listing.
    if (transfer.bytes - transfer.stallMark >= FtpClient::ListingStallBytes) {
        transfer.stallMark = transfer.bytes;
        transfer.stallClock.restart();
        return false;
    }
    if (transfer.stallClock.elapsed() < transfer.stallWaitMs)
        return false;
    transfer.overLimit = QStringLiteral("The server sent less than %1 KB of the folder's listing in %2: the "
                                        "listing was given up.")
                             .arg(FtpClient::ListingStallBytes / 1024)
                             .arg(waitText(transfer.stallWaitMs));
    return true;
}

// A listing that comes just fast enough never stalls, and may never end.
bool listingOverTime(Transfer &transfer)
{
    // Unlike the stall clock, this one is not restarted by bytes that arrive.
    if (transfer.timeLimitMs <= 0 || transfer.listingClock.elapsed() < transfer.timeLimitMs)
        return false;
    transfer.overLimit = QStringLiteral("The server took longer than %1 to send the folder's listing: the listing "
                                        "was given up.")
                             .arg(waitText(transfer.timeLimitMs));
    return true;
}

// A listing stops at its limits rather than fill the memory for a server
// that never ends it.
bool fitsListing(Transfer &transfer, const char *data, qsizetype length)
{
    // Checked before the bytes are appended, so the buffer does not grow past the limit.
    if (transfer.buffer->size() + length > FtpClient::ListingLimit) {
        transfer.overLimit = QStringLiteral("The folder's listing is larger than its limit of %1 MB (%2 bytes).")
                                 .arg(FtpClient::ListingLimit / (1024 * 1024))
                                 .arg(FtpClient::ListingLimit);
        return false;
    }
    for (qsizetype at = 0; at < length;) {
        // A line can be spread over several calls, so its length is carried over. With 4 bytes
        // held from before, "abc\nde" first makes 4 + 3 = 7 and resets at the newline, then leaves
        // 2 for the next call.
        const auto *end = static_cast<const char *>(memchr(data + at, '\n', size_t(length - at)));
        const qsizetype piece = end ? end - (data + at) : length - at;
        if (transfer.lineLength + piece > FtpClient::ListingLineLimit) {
            transfer.overLimit = QStringLiteral("A line of the folder's listing is longer than its limit of %1 KB "
                                                "(%2 bytes).")
                                     .arg(FtpClient::ListingLineLimit / 1024)
                                     .arg(FtpClient::ListingLineLimit);
            return false;
        }
        transfer.lineLength = end ? 0 : transfer.lineLength + piece;
        // The extra one steps over the newline; without a newline it goes past the end and stops
        // the loop.
        at += piece + 1;
    }
    return true;
}

// libcurl's receiver for listings and downloads. Any return other than the length offered makes
// libcurl break off the transfer, so 0 is the way to stop for a cancel, a limit or a refused local
// write.
size_t onWrite(char *data, size_t size, size_t count, void *user)
{
    auto *transfer = static_cast<Transfer *>(user);
    const qint64 length = qint64(size * count);
    if (transfer->cancelled->load())
        return 0;
    if (transfer->buffer) {
        if (!fitsListing(*transfer, data, length))
            return 0;
        transfer->buffer->append(data, length);
    } else if (transfer->sink && !(*transfer->sink)(data, length)) {
        transfer->failedLocally = true;
        return 0;
    }
    // Counted only once the bytes were taken, so neither progress nor the stall check sees bytes
    // that were refused.
    transfer->bytes += length;
    if (transfer->progress && *transfer->progress)
        (*transfer->progress)(transfer->bytes);
    return size_t(length);
}

// libcurl's source of bytes for an upload. The reader puts at most size * count bytes into data
// and sets got; true with got at 0 tells libcurl that the file has ended, while a cancel or a
// failed read aborts, so a part is not passed off as the whole.
size_t onRead(char *data, size_t size, size_t count, void *user)
{
    auto *transfer = static_cast<Transfer *>(user);
    if (transfer->cancelled->load())
        return CURL_READFUNC_ABORT;
    qint64 got = 0;
    if (!(*transfer->reader)(data, qint64(size * count), got)) {
        transfer->failedLocally = true;
        return CURL_READFUNC_ABORT;
    }
    transfer->bytes += got;
    if (transfer->progress && *transfer->progress)
        (*transfer->progress)(transfer->bytes);
    return size_t(got);
}

// libcurl calls this while no data moves too, which is how a silent server is noticed. A cancel is
// tested first, so a stopped listing gets no message about a limit; a result of 1 aborts the
// transfer.
int onProgress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto *transfer = static_cast<Transfer *>(user);
    return transfer->cancelled->load() || listingStalled(*transfer) || listingOverTime(*transfer) ? 1 : 0;
}

// The caller's text for the control connection's replies, and whether they were cut off at the
// limit.
struct Replies
{
    QByteArray *text = nullptr;
    bool overLimit = false;
};

size_t onReply(char *data, size_t size, size_t count, void *user)
{
    auto *replies = static_cast<Replies *>(user);
    const qsizetype length = qsizetype(size * count);
    // Returning 0 breaks off the request; commands() then finds overLimit set and words the error
    // itself.
    if (replies->text->size() + length > FtpClient::ReplyLimit) {
        replies->overLimit = true;
        return 0;
    }
    replies->text->append(data, length);
    return size * count;
}

// The control connection as far as it went, so that a time-out can say what
// the server answered and what it left unanswered.
struct ControlTrace
{
    // Counts finished replies, so a reply of several lines counts as one.
    int replies = 0;
    QByteArray lastReply;
    // The command awaiting its reply; empty while the greeting is awaited
    // or nothing is.
    QByteArray pending;
    // True from the start because an FTP server speaks first, with its greeting.
    bool awaiting = true;
    QElapsedTimer waiting;
};

// "230 Login successful." ends a reply; "230-Welcome" is a line within one.
bool endsReply(const QByteArray &line)
{
    // A bare "230" ends a reply too; a line inside a reply that does not begin with three digits
    // does not.
    return line.size() >= 3 && std::isdigit(uchar(line[0])) && std::isdigit(uchar(line[1]))
           && std::isdigit(uchar(line[2])) && (line.size() == 3 || line[3] == ' ');
}

// Follows the control connection through libcurl's debug callback. Of what libcurl reports, only
// header lines matter here: HEADER_OUT is a command sent, HEADER_IN a line of a reply.
int onControlLine(CURL *, curl_infotype type, char *data, size_t size, void *user)
{
    auto *trace = static_cast<ControlTrace *>(user);
    if (type != CURLINFO_HEADER_IN && type != CURLINFO_HEADER_OUT)
        return 0;
    // The data has no closing zero, so the size must be given.
    const QByteArray line = QByteArray(data, qsizetype(size)).trimmed();
    if (type == CURLINFO_HEADER_OUT) {
        // The password never goes into a message.
        trace->pending = line.startsWith("PASS ") ? QByteArray("PASS") : line;
        trace->awaiting = true;
        trace->waiting.restart();
        return 0;
    }
    // A line within a longer reply leaves the wait running: the server has not finished its
    // answer.
    if (!endsReply(line))
        return 0;
    ++trace->replies;
    trace->lastReply = line;
    trace->awaiting = false;
    return 0;
}

// The server's words in a message: one line of printable text, not too long.
QString shownText(const QByteArray &text)
{
    QString shown = QString::fromUtf8(text.left(120));
    // Control characters become blanks, so a server's reply cannot break the message into lines.
    for (QChar &c : shown) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u' ';
    }
    return shown;
}

// A time-out on a connection the server took: what it answered and which
// reply it failed to send in how long; empty when the control connection
// was not waiting for the server.
QString controlTimeout(const ControlTrace &trace)
{
    // Here the wait was for something else, such as a data connection, and perform() keeps
    // libcurl's text.
    if (!trace.awaiting)
        return {};
    // Rounded to tenths of a second: 60030 ms becomes 60000 and reads "1 minute", 1234 becomes
    // 1200 and reads "1.2 seconds".
    const QString waited = waitText(int((trace.waiting.elapsed() + 50) / 100 * 100));
    if (trace.pending.isEmpty())
        return QStringLiteral("The server took the connection but sent no greeting in %1.").arg(waited);
    const QString unanswered =
        QStringLiteral("The server did not answer the command \"%1\" in %2").arg(shownText(trace.pending), waited);
    if (trace.replies == 0)
        return unanswered + QStringLiteral(" (it had sent no reply).");
    const QString replies =
        trace.replies == 1 ? QStringLiteral("1 reply") : QStringLiteral("%1 replies").arg(trace.replies);
    return unanswered + QStringLiteral(" (it had sent %1, the last \"%2\").").arg(replies, shownText(trace.lastReply));
}

// Whether the connection to the server (or its proxy) was made.
bool connected(CURL *c)
{
    // Stays 0 when no connection was made, so a time-out while connecting keeps libcurl's own
    // words.
    curl_off_t micros = 0;
    return CurlLibrary::easyGetinfo(c, CURLINFO_CONNECT_TIME_T, &micros) == CURLE_OK && micros > 0;
}

// The codes of a connection that failed or broke off; every other failure is
// the server's own answer to a request.
bool isConnectionFailure(CURLcode code)
{
    // perform() turns these codes into m_lostConnection. The codes of a stop by one of the
    // callbacks here are not among them.
    switch (code) {
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_FTP_WEIRD_SERVER_REPLY:
    case CURLE_FTP_CANT_GET_HOST:
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_ACCEPT_TIMEOUT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_SSL_CONNECT_ERROR:
        return true;
    default:
        return false;
    }
}

// Names with line breaks or other control characters would become commands
// of their own on the control connection.
bool hasControls(const QString &text)
{
    for (const QChar c : text) {
        // Tabs count as well. A carriage return and line feed within a name would end the command
        // and begin another.
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    }
    return false;
}

// Lets a cancel stop the transfer between data callbacks too.
void watchProgress(CURL *c, Transfer &transfer)
{
    // libcurl leaves the progress callback uncalled until this option is set to 0.
    CurlLibrary::easySetopt(c, CURLOPT_NOPROGRESS, 0L);
    CurlLibrary::easySetopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
    CurlLibrary::easySetopt(c, CURLOPT_XFERINFODATA, &transfer);
}

void receiveInto(CURL *c, Transfer &transfer)
{
    CurlLibrary::easySetopt(c, CURLOPT_WRITEFUNCTION, onWrite);
    CurlLibrary::easySetopt(c, CURLOPT_WRITEDATA, &transfer);
    watchProgress(c, transfer);
}

} // namespace

// The switch can only shorten the wait: a larger value is cut to ListingStallWaitMs, and zero, a
// negative value or text that is no number gives the full wait.
int FtpClient::ListingStallWait()
{
    const int shortened = testSwitch("TALIRO_FTP_LISTING_WAIT_MS").toInt();
    return shortened > 0 ? std::min(shortened, ListingStallWaitMs) : ListingStallWaitMs;
}

int FtpClient::ListingTimeLimit()
{
    const int shortened = testSwitch("TALIRO_FTP_LISTING_TIME_MS").toInt();
    // Capped in the same way as the stall wait.
    return shortened > 0 ? std::min(shortened, ListingTimeLimitMs) : ListingTimeLimitMs;
}

FtpClient::FtpClient(const FtpEndpoint &endpoint) : m_endpoint(endpoint)
{
    // Null when libcurl cannot be loaded or gives no handle; connect() tests for it and reports
    // it.
    m_curl = CurlLibrary::easyInit();
    m_user = endpoint.userName.isEmpty() ? QByteArray("anonymous") : endpoint.userName.toUtf8();
    // Goes by the user name and not by the password: a password given without a name is not sent.
    m_password = endpoint.userName.isEmpty() ? QByteArray("taliro@") : endpoint.password.toUtf8();
    // The endpoint's own certificate file goes before the setting shared with HTTP.
    const QString caFile = endpoint.caFile.isEmpty() ? HttpClient::caFileSetting() : endpoint.caFile;
    m_caFile = QFile::encodeName(caFile);
    m_proxy = endpoint.proxy.toUtf8();
}

FtpClient::~FtpClient()
{
    if (m_curl)
        CurlLibrary::easyCleanup(static_cast<CURL *>(m_curl));
}

QByteArray FtpClient::urlFor(const QString &path, bool folder) const
{
    QByteArray url = m_endpoint.security == FtpEndpoint::Implicit ? "ftps://" : "ftp://";
    url += QUrl::toAce(m_endpoint.host);
    // toAce() gives nothing for a host it cannot convert, which leaves the address ending in
    // "://"; the host then goes in as it was given.
    if (url.endsWith("://"))
        url += m_endpoint.host.toUtf8();
    url += ':' + QByteArray::number(m_endpoint.port) + '/';
    // An encoded first slash makes the path absolute rather than below the login folder.
    const QStringList names = path.split(u'/', Qt::SkipEmptyParts);
    url += "%2F";
    // Encoded name by name, so that a "?", "#" or ";" in a name is not read as a part of the
    // address.
    for (const QString &name : names)
        url += '/' + QUrl::toPercentEncoding(name);
    // The closing slash tells libcurl that the path is a folder to enter and not a file to fetch.
    if (folder)
        url += '/';
    return url;
}

void FtpClient::setCommon()
{
    CURL *c = static_cast<CURL *>(m_curl);
    // Clears the last request's options but keeps the open connections. A request's own options
    // must therefore be set after setCommon().
    CurlLibrary::easyReset(c);
    // libcurl may fail without writing here, and perform() takes a first byte of 0 to mean that
    // there is no detailed text.
    m_errorBuffer[0] = 0;
    CurlLibrary::easySetopt(c, CURLOPT_ERRORBUFFER, m_errorBuffer);
    // Keeps libcurl from using signals for its time-outs, which would disturb a program with
    // several threads.
    CurlLibrary::easySetopt(c, CURLOPT_NOSIGNAL, 1L);
    CurlLibrary::easySetopt(c, CURLOPT_PROTOCOLS_STR, "ftp,ftps");
    CurlLibrary::easySetopt(c, CURLOPT_USERNAME, m_user.constData());
    CurlLibrary::easySetopt(c, CURLOPT_PASSWORD, m_password.constData());
    CurlLibrary::easySetopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(m_endpoint.connectTimeoutMs));
    // In seconds, for the server's answer to a command; the connect time-out above is in
    // milliseconds.
    CurlLibrary::easySetopt(c, CURLOPT_FTP_RESPONSE_TIMEOUT, 60L);
    // Set even when empty: an empty text makes libcurl ignore proxies named in the environment.
    CurlLibrary::easySetopt(c, CURLOPT_PROXY, m_proxy.constData());
    // Without the tunnel libcurl would ask an HTTP proxy to fetch the address over HTTP, and FTP
    // commands would not reach the server.
    if (!m_proxy.isEmpty())
        CurlLibrary::easySetopt(c, CURLOPT_HTTPPROXYTUNNEL, 1L);
    // Active mode: the server connects back to the address of the control
    // connection, which a tunnel through a proxy does not have.
    if (!m_endpoint.passive && m_proxy.isEmpty())
        CurlLibrary::easySetopt(c, CURLOPT_FTPPORT, "-");
    if (m_endpoint.security != FtpEndpoint::Plain) {
        // Control and data connections must both be encrypted; the request fails if the server
        // declines, with no fall back to plain FTP.
        CurlLibrary::easySetopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        CurlLibrary::easySetopt(c, CURLOPT_FTPSSLAUTH, long(CURLFTPAUTH_TLS));
        CurlLibrary::easySetopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
        // The value 2 requires the certificate to name the host connected to.
        CurlLibrary::easySetopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!m_caFile.isEmpty())
            CurlLibrary::easySetopt(c, CURLOPT_CAINFO, m_caFile.constData());
    }
}

// Runs the request prepared on the handle; setCommon(), the request's own options and m_url must
// be set before. On failure m_errorText takes the most exact reason at hand: a cancel, then
// libcurl's detailed text, then its general text for the code.
bool FtpClient::perform()
{
    CURL *c = static_cast<CURL *>(m_curl);
    CurlLibrary::easySetopt(c, CURLOPT_URL, m_url.constData());
    ControlTrace trace;
    // libcurl calls the debug function only in verbose mode; with the function set, nothing goes
    // to the standard error output.
    CurlLibrary::easySetopt(c, CURLOPT_VERBOSE, 1L);
    CurlLibrary::easySetopt(c, CURLOPT_DEBUGFUNCTION, onControlLine);
    CurlLibrary::easySetopt(c, CURLOPT_DEBUGDATA, &trace);
    // Started before the request, so the wait for the greeting has a beginning even when no
    // command is sent.
    trace.waiting.start();
    const CURLcode code = CurlLibrary::easyPerform(c);
    long reply = 0;
    CurlLibrary::easyGetinfo(c, CURLINFO_RESPONSE_CODE, &reply);
    m_replyCode = int(reply);
    // A cancel breaks the connection off as well but is not reported as lost, so a caller can tell
    // it from a failure.
    m_lostConnection = code != CURLE_OK && !m_cancelled && isConnectionFailure(code);
    // The server took no restart at the offset asked for, which says nothing against a download
    // from the start.
    m_offsetRefused = code == CURLE_FTP_COULDNT_USE_REST || code == CURLE_BAD_DOWNLOAD_RESUME;
    if (code == CURLE_OK)
        return true;
    m_errorText = m_cancelled ? QStringLiteral("The transfer was stopped.")
                  : m_errorBuffer[0] ? QString::fromUtf8(m_errorBuffer)
                                     : QString::fromUtf8(CurlLibrary::easyStrerror(code));
    if (code == CURLE_OPERATION_TIMEDOUT && !m_cancelled && connected(c)) {
        const QString told = controlTimeout(trace);
        if (!told.isEmpty())
            m_errorText = told;
    }
    return false;
}

bool FtpClient::connect()
{
    if (!m_curl) {
        m_errorText = QStringLiteral("The FTP library could not be started.");
        return false;
    }
    if (m_endpoint.host.isEmpty() || m_endpoint.port == 0) {
        m_errorText = QStringLiteral("The FTP address has no host or no valid port.");
        return false;
    }
    setCommon();
    // No listing is fetched: the request logs in and enters the root folder, which is enough to
    // prove the address and the login.
    CurlLibrary::easySetopt(static_cast<CURL *>(m_curl), CURLOPT_NOBODY, 1L);
    m_url = urlFor(QString(), true);
    return perform();
}

bool FtpClient::list(const QString &folder, QByteArray &lines, bool &machineReadable)
{
    if (hasControls(folder)) {
        m_errorText = QStringLiteral("The folder name holds control characters.");
        return false;
    }
    m_listingOverLimit = false;
    Transfer transfer;
    transfer.cancelled = &m_cancelled;
    // The older listing after a refused MLSD counts in the same time.
    transfer.timeLimitMs = ListingTimeLimit();
    // Started once for both attempts, while the stall clock starts anew with each.
    transfer.listingClock.start();
    // MLSD is tried first, as its format is fixed. Only a reply of 500, 501, 502 or 504 leads on
    // to LIST; a 550 for a folder that is not there ends the call, since LIST would meet the same
    // refusal.
    for (const bool mlsd : {true, false}) {
        // Drops what a refused first attempt may have left, so two formats do not mix.
        lines.clear();
        transfer.buffer = &lines;
        transfer.lineLength = 0;
        transfer.bytes = 0;
        transfer.stallWaitMs = ListingStallWait();
        transfer.stallMark = 0;
        transfer.stallClock.start();
        setCommon();
        CURL *c = static_cast<CURL *>(m_curl);
        receiveInto(c, transfer);
        if (mlsd)
            CurlLibrary::easySetopt(c, CURLOPT_CUSTOMREQUEST, "MLSD");
        m_url = urlFor(folder, true);
        if (perform()) {
            machineReadable = mlsd;
            return true;
        }
        // The partial listing is thrown away, so that a caller does not take it for the whole
        // folder.
        if (!transfer.overLimit.isEmpty()) {
            lines.clear();
            m_errorText = transfer.overLimit;
            m_lostConnection = false;
            m_listingOverLimit = true;
            return false;
        }
        // Only a server without the command gets the older listing.
        if (!mlsd || m_cancelled || (m_replyCode != 500 && m_replyCode != 501 && m_replyCode != 502 && m_replyCode != 504))
            return false;
    }
    return false;
}

// Passes the file to the sink piece by piece, from the offset on; the sink must add to what it
// already holds, as no earlier bytes are sent again.
bool FtpClient::download(const QString &path, const std::function<bool(const char *, qint64)> &sink, qint64 offset)
{
    if (hasControls(path)) {
        m_errorText = QStringLiteral("The file name holds control characters.");
        return false;
    }
    Transfer transfer;
    transfer.cancelled = &m_cancelled;
    transfer.sink = &sink;
    transfer.progress = &m_progress;
    setCommon();
    receiveInto(static_cast<CURL *>(m_curl), transfer);
    if (offset > 0)
        CurlLibrary::easySetopt(static_cast<CURL *>(m_curl), CURLOPT_RESUME_FROM_LARGE, curl_off_t(offset));
    // Resumed at 1000, the first 500 bytes are reported as 1500.
    transfer.bytes = offset;
    m_url = urlFor(path, false);
    const bool ok = perform();
    // A sink that refuses shows in libcurl only as a failed write, so the local cause is named
    // here.
    if (transfer.failedLocally)
        m_errorText = QStringLiteral("The local file could not be written.");
    return ok;
}

// The size is not announced: the upload ends when the reader gives no more bytes.
bool FtpClient::upload(const QString &path, const std::function<bool(char *, qint64, qint64 &)> &reader)
{
    if (hasControls(path)) {
        m_errorText = QStringLiteral("The file name holds control characters.");
        return false;
    }
    Transfer transfer;
    transfer.cancelled = &m_cancelled;
    transfer.reader = &reader;
    transfer.progress = &m_progress;
    setCommon();
    CURL *c = static_cast<CURL *>(m_curl);
    CurlLibrary::easySetopt(c, CURLOPT_UPLOAD, 1L);
    CurlLibrary::easySetopt(c, CURLOPT_READFUNCTION, onRead);
    CurlLibrary::easySetopt(c, CURLOPT_READDATA, &transfer);
    watchProgress(c, transfer);
    m_url = urlFor(path, false);
    const bool ok = perform();
    if (transfer.failedLocally)
        m_errorText = QStringLiteral("The local file could not be read.");
    return ok;
}

bool FtpClient::command(const QString &verb, const QString &path)
{
    // SIZE depends on the transfer type, and many servers refuse it in text mode, so binary is set
    // first on the same connection.
    return commands({QStringLiteral("TYPE I"), verb + u' ' + path});
}

// Sends the lines in order as one request. libcurl stops at the first one the server refuses, so
// later lines may count on the earlier ones having worked.
bool FtpClient::commands(const QStringList &lines, QByteArray *replies)
{
    // The whole list is checked before anything is sent, so a bad name in the second line does not
    // leave the first carried out.
    for (const QString &line : lines) {
        if (hasControls(line)) {
            m_errorText = QStringLiteral("The name holds control characters.");
            m_lostConnection = false;
            return false;
        }
    }
    setCommon();
    CURL *c = static_cast<CURL *>(m_curl);
    // Without this a folder listing would follow the commands.
    CurlLibrary::easySetopt(c, CURLOPT_NOBODY, 1L);
    Replies taken{replies};
    if (replies) {
        CurlLibrary::easySetopt(c, CURLOPT_HEADERFUNCTION, onReply);
        CurlLibrary::easySetopt(c, CURLOPT_HEADERDATA, &taken);
    }
    QList<QByteArray> encoded;
    curl_slist *list = nullptr;
    for (const QString &line : lines) {
        encoded.append(line.toUtf8());
        list = CurlLibrary::slistAppend(list, encoded.last().constData());
    }
    // libcurl keeps the pointer and not a copy, so the list must outlive perform().
    CurlLibrary::easySetopt(c, CURLOPT_QUOTE, list);
    m_url = urlFor(QString(), true);
    const bool ok = perform();
    if (taken.overLimit) {
        m_errorText = QStringLiteral("The server's replies are longer than their limit of %1 bytes.").arg(ReplyLimit);
        m_lostConnection = false;
    }
    // Taken off the handle before the list is freed, or the handle would point at freed memory.
    CurlLibrary::easySetopt(c, CURLOPT_QUOTE, nullptr);
    CurlLibrary::easySetopt(c, CURLOPT_HEADERFUNCTION, nullptr);
    CurlLibrary::slistFreeAll(list);
    return ok;
}

bool FtpClient::removeFolder(const QString &path)
{
    return commands({QStringLiteral("RMD ") + path});
}

bool FtpClient::rename(const QString &from, const QString &to)
{
    // RNTO is valid only right after an accepted RNFR, so both go in one request; a refused RNFR
    // keeps RNTO from being sent.
    return commands({QStringLiteral("RNFR ") + from, QStringLiteral("RNTO ") + to});
}

bool FtpClient::noop()
{
    return commands({QStringLiteral("NOOP")});
}

bool FtpClient::changeFolder(const QString &path, QString &serverFolder)
{
    QByteArray replies;
    serverFolder.clear();
    // Both commands share one request, because a request on its own enters the folder of its
    // address and PWD would then not tell where CWD led.
    if (!commands({QStringLiteral("CWD ") + path, QStringLiteral("PWD")}, &replies))
        return false;
    // 257 "<folder>" text, with a quote inside the name doubled.
    for (const QByteArray &line : replies.split('\n')) {
        // The text can hold replies to other commands as well, such as those of the login.
        if (!line.startsWith("257 "))
            continue;
        const qsizetype open = line.indexOf('"');
        // The last quote closes the name, as quotes inside it are doubled: 257 "/a ""b""" gives /a
        // "b".
        const qsizetype close = line.lastIndexOf('"');
        if (open < 0 || close <= open)
            break;
        serverFolder = QString::fromUtf8(line.mid(open + 1, close - open - 1)).replace(QStringLiteral("\"\""),
                                                                                       QStringLiteral("\""));
        return true;
    }
    m_errorText = QStringLiteral("The server did not say which folder it is in.");
    // The server answered, so the connection counts as working although the reply was of no use.
    m_lostConnection = false;
    return false;
}

bool FtpClient::fileExists(const QString &path)
{
    // False also comes from a lost connection or a server without SIZE; m_lostConnection and
    // m_replyCode tell these from a missing file.
    return command(QStringLiteral("SIZE"), path);
}

bool FtpClient::folderExists(const QString &path)
{
    if (hasControls(path))
        return false;
    setCommon();
    // The server is only asked to enter the folder, so a folder that exists but may not be entered
    // gives false too.
    CurlLibrary::easySetopt(static_cast<CURL *>(m_curl), CURLOPT_NOBODY, 1L);
    m_url = urlFor(path, true);
    return perform();
}

bool FtpClient::makeFolder(const QString &path)
{
    // A refusal by the server leaves its code in m_replyCode, as with the other commands.
    return command(QStringLiteral("MKD"), path);
}

bool FtpClient::removeFile(const QString &path)
{
    return command(QStringLiteral("DELE"), path);
}

} // namespace Platform
