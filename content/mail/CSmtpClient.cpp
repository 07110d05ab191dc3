/*
 * Delivers one HTML message to an SMTP server over a TLS socket, blocking the calling thread while
 * it waits. Connect opens the socket, reads the greeting and, unless TLS began with the first
 * byte, upgrades by STARTTLS; Send then prepares body and header, logs in when a user name is set
 * and walks through the envelope and DATA. Command writes one line and takes its answer through
 * ReadReply into m_reply. Failing steps return false and leave the reason in m_lastError through
 * Fail. Security, CA file and time limits must be set before Connect, the message fields before
 * Send.
 */
#include "content/mail/CSmtpClient.h"

#include "platform/HttpClient.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QHostInfo>
#include <QLocale>
#include <QSslConfiguration>
#include <QSslSocket>

#include <netdb.h>

namespace {

// 76 characters are 19 groups of four, so a full line carries 57 bytes of input.
constexpr int Base64LineLength = 76;
// Longest line of a message, without its CRLF.
constexpr int MessageLineLimit = 998;
// Bytes of one reply taken at most, all its lines together.
constexpr int ReplyLimit = 65536;
// Bytes of text in one encoded word, so that the word stays within 75 characters.
constexpr int EncodedWordBytes = 45;

// Guards values that go into a command or header: a CR or LF inside one would end its line early,
// and the server would take the rest as a line of its own.
bool HasLineBreak(const QByteArray &value)
{
    return value.contains('\r') || value.contains('\n');
}

// Tab is the one character below 0x20 that passes. CR and LF fail too, so text of several lines
// must have its breaks taken out first.
bool IsPlainAscii(const QByteArray &text)
{
    for (const char c : text) {
        const auto byte = uchar(c);
        if (byte >= 0x80 || (byte < 0x20 && c != '\t'))
            return false;
    }
    return true;
}

// The address between angle brackets, or the whole entry.
QByteArray AddressOf(const QByteArray &entry)
{
    // For "name<a@b>" open is 4 and close is 8, so mid(5, 3) gives "a@b".
    const qsizetype open = entry.indexOf('<');
    const qsizetype close = entry.indexOf('>', open + 1);
    if (open < 0 || close < 0)
        return entry;
    return entry.mid(open + 1, close - open - 1);
}

// A recipient or sender entry with its display name encoded when needed.
QByteArray EncodeEntry(const QByteArray &entry)
{
    const qsizetype open = entry.indexOf('<');
    if (open < 0)
        return CSmtpClient::EncodeHeaderText(entry);
    // The part from '<' on stays as it is, since an address inside an encoded word would no longer
    // be read as an address.
    return CSmtpClient::EncodeHeaderText(entry.left(open)) + entry.mid(open);
}

// Splits UTF-8 text into pieces of at most `limit` bytes, never inside a character.
QList<QByteArray> Utf8Pieces(const QByteArray &text, int limit)
{
    QList<QByteArray> pieces;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = qMin(start + limit, text.size());
        // Steps back while the byte after the cut is a UTF-8 continuation byte (10xxxxxx), so the
        // cut lands before a whole character. With a limit of 45 and a two-byte character at bytes
        // 44 and 45, the piece ends at 44. Stopping at start + 1 keeps the outer loop moving even
        // on malformed text.
        while (end < text.size() && end > start + 1 && (uchar(text.at(end)) & 0xC0) == 0x80)
            --end;
        pieces.append(text.mid(start, end - start));
        start = end;
    }
    return pieces;
}

QByteArray NormaliseLineEnds(const QByteArray &body)
{
    QByteArray text = body;
    // CRLF must be folded before the lone CR, or each CRLF would become two line ends. "a\r\nb\rc"
    // goes to "a\nb\nc\n" and comes out with three CRLFs; empty text stays empty.
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    if (!text.isEmpty() && !text.endsWith('\n'))
        text.append('\n');
    return text.replace("\n", "\r\n");
}

bool HasLongLine(const QByteArray &text)
{
    for (const QByteArray &line : text.split('\n')) {
        // Splitting at '\n' leaves the '\r' on each line, hence the one extra byte: 998 characters
        // plus CR pass, 999 plus CR do not.
        if (line.size() > MessageLineLimit + 1)
            return true;
    }
    return false;
}

QByteArray LocalHostName()
{
    const QByteArray name = QHostInfo::localHostName().toLatin1();
    // A line break in the name would make Command refuse the EHLO, so such a name is replaced just
    // like an empty one.
    return name.isEmpty() || HasLineBreak(name) ? QByteArrayLiteral("localhost") : name;
}

quint16 DefaultPort(CSmtpClient::Security security)
{
    if (security == CSmtpClient::ImplicitTls)
        return 465;
    const servent *service = getservbyname("smtp", "tcp");
    // s_port is in network byte order and must be swapped; 25 stands in when the system's service
    // table has no "smtp" entry.
    return service ? quint16(ntohs(quint16(service->s_port))) : 25;
}

} // namespace

QByteArray Base64Encode(const QByteArray &data)
{
    const QByteArray plain = data.toBase64();
    QByteArray wrapped;
    wrapped.reserve(plain.size() + plain.size() / Base64LineLength * 2);
    // A break follows every 19 whole groups of three bytes; the padded last
    // group is never followed by one.
    const bool padded = data.size() % 3 != 0;
    // 57 bytes fill one line of 76 characters and get a break; 56 bytes also give 76 characters,
    // but padded, and get none. 58 bytes give 80: a full line, a break, then four characters
    // without one.
    for (qsizetype i = 0; i < plain.size(); i += Base64LineLength) {
        const QByteArray line = plain.mid(i, Base64LineLength);
        wrapped += line;
        const bool last = i + Base64LineLength >= plain.size();
        if (line.size() == Base64LineLength && !(last && padded))
            wrapped += "\r\n";
    }
    return wrapped;
}

CSmtpClient::CSmtpClient() = default;

CSmtpClient::~CSmtpClient()
{
    // Only a session that was fully greeted gets a QUIT, and waiting for its answer can hold up
    // the destructor for as long as the reply time limit.
    if (m_connected)
        Disconnect();
    Close();
}

// The connect limit applies separately to reaching the server and to a STARTTLS handshake. The
// reply limit applies to each line of a reply and to each wait while writing.
void CSmtpClient::SetTimeouts(int connectMs, int replyMs)
{
    m_connectTimeoutMs = connectMs;
    m_replyTimeoutMs = replyMs;
}

bool CSmtpClient::AddTo(const QByteArray &address, const QByteArray &name, bool useName)
{
    if (address.isEmpty())
        return false;
    // This form goes into the To header as it stands; Send takes the bare address out again for
    // RCPT TO. The list is not emptied by Send, so later messages go to the same recipients as
    // well.
    m_recipients.append(useName ? name + '<' + address + '>' : address);
    return true;
}

// Returns false so that a caller can record the reason and leave in one statement.
bool CSmtpClient::Fail(const QString &error)
{
    m_lastError = error;
    return false;
}

bool CSmtpClient::Connect(const QByteArray &server, quint16 port)
{
    m_lastError.clear();
    if (m_connected)
        Disconnect();
    m_connected = false;
    Close();
    if (server.isEmpty() || HasLineBreak(server))
        return Fail(QStringLiteral("No mail server name"));
    // The port default depends on m_security. A failure in either step drops the socket at once,
    // without QUIT, and the error text set by that step stays for the caller.
    if (!Open(server, port ? port : DefaultPort(m_security)) || !Greet()) {
        Close();
        return false;
    }
    m_connected = true;
    return true;
}

bool CSmtpClient::Open(const QByteArray &server, quint16 port)
{
    m_socket = std::make_unique<QSslSocket>();
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // The client's own CA file wins over the network setting. A file that yields no certificate is
    // an error rather than a silent return to the system's list.
    const QString caFile = m_caFile.isEmpty() ? Platform::HttpClient::caFileSetting() : m_caFile;
    if (!caFile.isEmpty()) {
        const QList<QSslCertificate> trusted = QSslCertificate::fromPath(caFile);
        if (trusted.isEmpty())
            return Fail(QStringLiteral("The certificate file could not be read: ") + caFile);
        configuration.setCaCertificates(trusted);
    }
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    m_socket->setSslConfiguration(configuration);
    // The certificate is checked against the name the caller asked for.
    m_socket->setPeerVerifyName(QString::fromLatin1(server));

    const QString host = QString::fromLatin1(server);
    if (m_security == ImplicitTls) {
        m_socket->connectToHostEncrypted(host, port);
        if (!m_socket->waitForEncrypted(m_connectTimeoutMs))
            return Fail(QStringLiteral("No secure connection to the mail server: ") + TlsErrors());
        return true;
    }
    m_socket->connectToHost(host, port);
    if (!m_socket->waitForConnected(m_connectTimeoutMs))
        return Fail(QStringLiteral("The mail server could not be reached: ") + m_socket->errorString());
    return true;
}

bool CSmtpClient::Greet()
{
    int code = 0;
    if (!ReadReply(&code))
        return false;
    if (code != 220)
        return Fail(QStringLiteral("The mail server refused the connection: ") + QString::fromUtf8(m_reply.trimmed()));
    const QByteArray hello = "EHLO " + LocalHostName() + "\r\n";
    if (!Command(hello, 250, QStringLiteral("EHLO")))
        return false;
    m_capabilities = m_reply;
    if (m_security == ImplicitTls)
        return true;
    // The server forgets the first EHLO once TLS starts, so the greeting is sent again.
    // m_capabilities keeps the answer from before encryption and serves only the STARTTLS check.
    return StartEncryption() && Command(hello, 250, QStringLiteral("EHLO"));
}

bool CSmtpClient::StartEncryption()
{
    // Without the offer the connection fails here instead of going on unencrypted, so LogIn is
    // never reached in clear.
    if (!m_capabilities.toUpper().contains("STARTTLS"))
        return Fail(QStringLiteral("The mail server offers no encryption (STARTTLS)"));
    if (!Command("STARTTLS\r\n", 220, QStringLiteral("STARTTLS")))
        return false;
    // Bytes after the "220" came in the clear, from the server or from anyone
    // on the path; read inside the secure connection they would pass for the
    // server's replies.
    if (m_socket->bytesAvailable() > 0) {
        m_socket->readAll();
        return Fail(QStringLiteral("The mail server sent data after its answer to STARTTLS, before the secure "
                                   "connection began; the connection was refused"));
    }
    m_socket->startClientEncryption();
    if (!m_socket->waitForEncrypted(m_connectTimeoutMs))
        return Fail(QStringLiteral("No secure connection to the mail server: ") + TlsErrors());
    return true;
}

QString CSmtpClient::TlsErrors() const
{
    // Certificate problems are all listed; a timeout or dropped connection leaves that list empty,
    // and the socket's own error is used instead.
    QStringList texts;
    for (const QSslError &error : m_socket->sslHandshakeErrors())
        texts.append(error.errorString());
    if (texts.isEmpty())
        texts.append(m_socket->errorString());
    return texts.join(QStringLiteral("; "));
}

bool CSmtpClient::Disconnect()
{
    if (!m_connected)
        return true;
    // Cleared first, so the object counts as disconnected whatever becomes of the QUIT. The result
    // says only that some readable reply came; its code is not looked at.
    m_connected = false;
    int code = 0;
    const bool sent = Write("QUIT\r\n") && ReadReply(&code);
    Close();
    return sent;
}

void CSmtpClient::Close()
{
    if (!m_socket)
        return;
    // abort drops unsent bytes, so anything that must reach the server has to go through Write
    // beforehand.
    m_socket->abort();
    m_socket.reset();
}

bool CSmtpClient::Send()
{
    m_lastError.clear();
    if (m_sender.isEmpty())
        return Fail(QStringLiteral("Please specify a sender e-mail address"));
    QByteArray transferEncoding;
    // Body and header are built before the first command, so a message that cannot be built costs
    // the server nothing. The body comes first because the header names its transfer encoding.
    const QByteArray body = PrepareBody(m_body, &transferEncoding);
    QString headerError;
    const QByteArray header = BuildHeader(transferEncoding, &headerError);
    if (header.isEmpty())
        return Fail(headerError);
    if (!m_connected || !m_socket)
        return Fail(QStringLiteral("Not connected to a mail server"));
    if (!m_userName.isEmpty() && !LogIn())
        return false;
    if (!Command("MAIL FROM:<" + m_sender + ">\r\n", 250, QStringLiteral("MAIL FROM")))
        return false;
    // 251 means the server will forward the mail and counts as accepted. One refused recipient
    // stops the whole message before DATA.
    for (const QByteArray &recipient : std::as_const(m_recipients)) {
        if (!Command("RCPT TO:<" + AddressOf(recipient) + ">\r\n", 250, QStringLiteral("RCPT TO"), 251))
            return false;
    }
    if (!Command("DATA\r\n", 354, QStringLiteral("DATA")))
        return false;
    if (!Write(header) || !Write(body))
        return false;
    // The dot must stand alone on its line. That holds because a body ends in CRLF, and an empty
    // one leaves the header's blank line just before it.
    return Command(".\r\n", 250, QStringLiteral("the end of the message"));
}

bool CSmtpClient::LogIn()
{
    // AUTH LOGIN takes each value as one Base64 line, never wrapped.
    if (!Command("AUTH LOGIN\r\n", 334, QStringLiteral("AUTH LOGIN"))
        || !Command(m_userName.toBase64() + "\r\n", 334, QStringLiteral("the user name")))
        return false;
    // 334 asks for the next value and 235 accepts the login.
    if (Command(m_password.toBase64() + "\r\n", 235, QStringLiteral("the password")))
        return true;
    m_lastError = QStringLiteral("The mail server refused the login: ") + QString::fromUtf8(m_reply.trimmed());
    return false;
}

// Takes a line complete with its CRLF. Both checks come before writing, so a rejected line sends
// nothing. Messages name the step by `what` and not by the line, which may carry the password.
bool CSmtpClient::Command(const QByteArray &line, int expected, const QString &what, int alsoExpected)
{
    if (line.size() > CommandLimit)
        return Fail(what + QStringLiteral(": the command is too long"));
    if (HasLineBreak(line.chopped(2)))
        return Fail(what + QStringLiteral(": a value holds a line break"));
    int code = 0;
    if (!Write(line) || !ReadReply(&code))
        return false;
    if (code == expected || (alsoExpected && code == alsoExpected))
        return true;
    return Fail(QStringLiteral("The mail server refused %1: %2").arg(what, QString::fromUtf8(m_reply.trimmed())));
}

bool CSmtpClient::Write(const QByteArray &bytes)
{
    if (m_socket->write(bytes) != bytes.size())
        return Fail(QStringLiteral("Socket send error: ") + m_socket->errorString());
    // The limit covers each wait, not the whole transfer, so a long body may take longer as long
    // as bytes keep leaving.
    while (m_socket->bytesToWrite() > 0) {
        if (!m_socket->waitForBytesWritten(m_replyTimeoutMs))
            return Fail(QStringLiteral("Socket send error: ") + m_socket->errorString());
    }
    return true;
}

bool CSmtpClient::WaitForLine()
{
    // One deadline covers the whole line, so a server that sends single bytes cannot stretch the
    // wait. The size check stops a line that never ends from filling memory.
    const QDeadlineTimer deadline(m_replyTimeoutMs);
    while (!m_socket->canReadLine()) {
        if (m_socket->bytesAvailable() > ReplyLimit)
            return Fail(QStringLiteral("The mail server's reply is too long"));
        if (deadline.hasExpired() || !m_socket->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())))) {
            if (m_socket->error() == QAbstractSocket::SocketTimeoutError || deadline.hasExpired())
                return Fail(QStringLiteral("The mail server did not answer in time"));
            return Fail(QStringLiteral("The mail server closed the connection: ") + m_socket->errorString());
        }
    }
    return true;
}

// A reply is one or more lines "NNN-text" ending with "NNN text"; all of it is read.
bool CSmtpClient::ReadReply(int *code)
{
    m_reply.clear();
    for (;;) {
        if (!WaitForLine())
            return false;
        const QByteArray line = m_socket->readLine(ReplyLimit);
        m_reply += line;
        bool numeric = false;
        const int lineCode = line.left(3).toInt(&numeric);
        if (!numeric || line.size() < 3 || (line.size() > 3 && line.at(3) != '-' && line.at(3) != ' '
                                            && line.at(3) != '\r' && line.at(3) != '\n'))
            return Fail(QStringLiteral("The mail server's reply cannot be read: ") + QString::fromUtf8(line.trimmed()));
        if (m_reply.size() > ReplyLimit)
            return Fail(QStringLiteral("The mail server's reply is too long"));
        // "250-SIZE" asks for another line, while "250 OK" or a bare "250" ends the reply. The
        // code handed back is that of the last line, and *code is untouched on failure.
        if (line.size() > 3 && line.at(3) == '-')
            continue;
        *code = lineCode;
        return true;
    }
}

QByteArray CSmtpClient::EncodeHeaderText(const QByteArray &text)
{
    if (IsPlainAscii(text))
        return text;
    QList<QByteArray> words;
    // 45 bytes become 60 Base64 characters, 72 with the 12 of the wrapper. Readers drop the folded
    // space between neighbouring words, so the pieces join without a gap.
    for (const QByteArray &piece : Utf8Pieces(text, EncodedWordBytes))
        words.append("=?UTF-8?B?" + piece.toBase64() + "?=");
    return words.join("\r\n ");
}

QByteArray CSmtpClient::BuildHeader(const QByteArray &transferEncoding, QString *error) const
{
    if (m_recipients.isEmpty()) {
        *error = QStringLiteral("Failed to format message header: no recipient");
        return {};
    }
    // Checked on the raw values, before folding adds line breaks of its own.
    for (const QByteArray &value : {m_from, m_subject, m_mailer, m_recipients.join(',')}) {
        if (HasLineBreak(value)) {
            *error = QStringLiteral("Failed to format message header: a value holds a line break");
            return {};
        }
    }
    const QDateTime date = (m_date.isValid() ? m_date : QDateTime::currentDateTimeUtc()).toUTC();
    // The C locale keeps day and month names English on every system, and the fixed "+0000" is
    // right only because the date was turned into UTC.
    QByteArray header = "Date: " + QLocale::c().toString(date, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")).toLatin1()
                        + " +0000\r\n";
    if (!m_from.isEmpty())
        header += "From: " + EncodeEntry(m_from) + "\r\n";
    QList<QByteArray> to;
    for (const QByteArray &recipient : m_recipients)
        to.append(EncodeEntry(recipient));
    header += "To: " + to.join(',') + "\r\n";
    if (!m_subject.isEmpty())
        header += "Subject: " + EncodeHeaderText(m_subject) + "\r\n";
    if (!m_mailer.isEmpty())
        header += "X-Mailer: " + EncodeHeaderText(m_mailer) + "\r\n";
    header += "MIME-Version: 1.0\r\nContent-Type: text/html; charset=\"UTF-8\"\r\n"
              "Content-Transfer-Encoding: " + transferEncoding + "\r\n\r\n";
    // Plain ASCII values are not folded: a subject of 989 characters still fits its line after
    // "Subject: ", one of 990 fails. A long recipient list meets the same limit, as it is one To
    // line.
    if (header.size() > HeaderLimit || HasLongLine(header)) {
        *error = QStringLiteral("Failed to format message header: it is too long");
        return {};
    }
    return header;
}

QByteArray CSmtpClient::PrepareBody(const QByteArray &body, QByteArray *transferEncoding)
{
    const QByteArray text = NormaliseLineEnds(body);
    if (!IsPlainAscii(QByteArray(text).replace("\r\n", "")) || HasLongLine(text)) {
        *transferEncoding = "base64";
        // Encodes the body as given, not the normalised text, so its own line ends survive. Base64
        // has no dots, so nothing needs stuffing here.
        QByteArray encoded = Base64Encode(body);
        if (!encoded.isEmpty() && !encoded.endsWith("\r\n"))
            encoded += "\r\n";
        return encoded;
    }
    *transferEncoding = "7bit";
    // A line that starts with a dot gets one more, so a lone "." never ends the message.
    QByteArray stuffed = text.startsWith('.') ? "." + text : text;
    // The first line has no CRLF before it and is handled above; this covers the others. ".\r\n.a"
    // goes out as "..\r\n..a\r\n", and the server takes the extra dots off.
    return stuffed.replace("\r\n.", "\r\n..");
}
