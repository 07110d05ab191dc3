#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>

class QSslSocket;

// Base64 of MIME: "\r\n" after every 76 characters of output, also at the
// very end when whole groups fill the last line (so up to 56 bytes encode on
// one line without a break). Empty input gives empty text.
QByteArray Base64Encode(const QByteArray &data);

// Sends one message through an SMTP server and logs in with AUTH LOGIN. The
// connection is always encrypted, by STARTTLS or TLS from the first byte,
// and the server's certificate is checked before anything else is said, so
// the login never travels in clear. Every reply is read whole and checked,
// and every wait has a time limit. Texts are UTF-8 byte strings. It blocks
// the calling thread: use it on a worker thread only.
class CSmtpClient
{
public:
    enum Security { StartTls, ImplicitTls };

    // The longest command line and header, as the buffers of the protocol allow.
    static constexpr int CommandLimit = 4096;
    static constexpr int HeaderLimit = 16384;

    CSmtpClient();
    ~CSmtpClient();
    CSmtpClient(const CSmtpClient &) = delete;
    CSmtpClient &operator=(const CSmtpClient &) = delete;

    // Port 0: 465 for TLS from the first byte, else the "smtp" service's port (25).
    bool Connect(const QByteArray &server, quint16 port = 0);
    bool Disconnect();
    bool Send();

    // False for an empty address. With useName the entry reads name<address>.
    bool AddTo(const QByteArray &address, const QByteArray &name = {}, bool useName = false);

    void SetSender(const QByteArray &sender) { m_sender = sender; }
    void SetFrom(const QByteArray &from) { m_from = from; }
    void SetSubject(const QByteArray &subject) { m_subject = subject; }
    void SetBody(const QByteArray &body) { m_body = body; }
    void SetMailer(const QByteArray &mailer) { m_mailer = mailer; }
    void SetUserName(const QByteArray &userName) { m_userName = userName; }
    void SetPassword(const QByteArray &password) { m_password = password; }

    void SetSecurity(Security security) { m_security = security; }
    // Certificates to trust instead of the system's; empty: the network CA setting.
    void SetCaFile(const QString &caFile) { m_caFile = caFile; }
    void SetTimeouts(int connectMs, int replyMs);
    // The header's date; an invalid one means the time of sending.
    void SetDate(const QDateTime &date) { m_date = date; }

    bool IsConnected() const { return m_connected; }
    QString GetLastError() const { return m_lastError; }
    // The last reply read, all its lines.
    QByteArray GetLastReply() const { return m_reply; }

    // The header Send writes for a body in the given transfer encoding;
    // empty, with the reason, when it cannot be built.
    QByteArray BuildHeader(const QByteArray &transferEncoding, QString *error) const;
    // The body as it goes after DATA: CRLF line ends, ending in CRLF, 7-bit
    // lines dot-stuffed, or Base64 when it is not short-lined ASCII.
    static QByteArray PrepareBody(const QByteArray &body, QByteArray *transferEncoding);
    // A header value in RFC 2047 encoded words when it is not plain ASCII.
    static QByteArray EncodeHeaderText(const QByteArray &text);

private:
    bool Fail(const QString &error);
    bool Open(const QByteArray &server, quint16 port);
    bool Greet();
    bool StartEncryption();
    bool LogIn();
    bool Command(const QByteArray &line, int expected, const QString &what, int alsoExpected = 0);
    bool Write(const QByteArray &bytes);
    bool ReadReply(int *code);
    bool WaitForLine();
    QString TlsErrors() const;
    void Close();

    bool m_connected = false;
    QByteArray m_sender;
    QByteArray m_from;
    QByteArray m_subject;
    QByteArray m_body;
    QByteArray m_mailer;
    QByteArray m_userName;
    QByteArray m_password;
    QList<QByteArray> m_recipients;
    QByteArray m_reply;
    QByteArray m_capabilities;
    QString m_lastError;
    Security m_security = StartTls;
    QString m_caFile;
    QDateTime m_date;
    int m_connectTimeoutMs = 30000;
    int m_replyTimeoutMs = 60000;
    std::unique_ptr<QSslSocket> m_socket;
};
