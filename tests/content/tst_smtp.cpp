/*
 * Tests the mail client in two ways: its encoding functions against tables of exact bytes, and
 * whole sessions against local SMTP servers that record the commands and mails they get. A session
 * runs through prepare(), Connect(), the recipients and body, and then Send(); encryption is set
 * up in Connect() and the login follows in Send(). One STARTTLS server serves most tests and keeps
 * its records between them, so tests compare with a count taken beforehand or look at the last
 * mail. Tests that need another kind of server start their own.
 */
#include "content/mail/CSmtpClient.h"
#include "tests/common/LocalSmtpServer.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestCertificates.h"
#include "tests/common/TestProgram.h"

#include <QTcpServer>
#include <QtTest>

namespace {

// Day, hour, minute and second have one digit each, so the expected Date header also shows that
// they are padded with a zero.
const QDateTime FixedDate(QDate(2026, 3, 7), QTime(9, 5, 2), Qt::UTC);

} // namespace

class SmtpTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void base64Encodes_data();
    void base64Encodes();
    void bodyIsPrepared_data();
    void bodyIsPrepared();
    void headerTextIsEncoded_data();
    void headerTextIsEncoded();
    void headerRefusesLineBreaks();
    void messageArrivesByteExact();
    void longLoginIsOneLine();
    void implicitTlsSends();
    void rejectedLoginFails();
    void withoutRecipientsNothingIsSent();
    void untrustedServerGetsNoLogin();
    void serverWithoutEncryptionGetsNoLogin();
    void repliesInjectedBeforeHandshakeAreRefused();
    void silentServerTimesOut();

private:
    void prepare(CSmtpClient &client, const QByteArray &userName = "relay-user") const;

    TestCertificates m_certificates;
    LocalSmtpServer m_server;
};

void SmtpTest::initTestCase()
{
    // The certificates come first, as the server is started with the files they are written to.
    QVERIFY2(m_certificates.make(), qPrintable(m_certificates.errorText()));
    QVERIFY2(m_server.start(LocalSmtpServer::StartTls, m_certificates.certificateFile(), m_certificates.keyFile()),
             qPrintable(m_server.errorText()));
}

// Gives the client all it needs for a session except recipients, subject and body. Tests that need
// another password, CA or kind of encryption set it after this call, which would overwrite the
// first two. Security is left at the client's default, which is STARTTLS.
void SmtpTest::prepare(CSmtpClient &client, const QByteArray &userName) const
{
    // The server's certificate is signed by the test's own CA, so without this file the client
    // would refuse the connection.
    client.SetCaFile(m_certificates.caFile());
    client.SetUserName(userName);
    client.SetPassword(LocalSmtpServer::password());
    client.SetSender("sender@relay.example");
    client.SetFrom("relay-user");
    client.SetMailer("Moravel Taliro Pro");
    client.SetDate(FixedDate);
}

void SmtpTest::base64Encodes_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("one byte pads twice") << QByteArray("f") << QByteArray("Zg==");
    QTest::newRow("two bytes pad once") << QByteArray("fo") << QByteArray("Zm8=");
    QTest::newRow("three bytes") << QByteArray("foo") << QByteArray("Zm9v");
    QTest::newRow("six bytes") << QByteArray("foobar") << QByteArray("Zm9vYmFy");
    // The three bytes split into the 6-bit values 62, 63, 62 and 63, the two that Base64 writes as
    // + and /.
    QTest::newRow("high bytes use + and /") << QByteArray("\xfb\xff\xbf") << QByteArray("+/+/");
    // 57 bytes are 19 groups of three and give 19 * 4 = 76 characters, a full line. The break
    // follows every full 57 bytes, even at the end of the data. 56 bytes also give 76 characters,
    // with padding, but get no break.
    const QByteArray line57(57, 'a');
    const QByteArray encoded57 = QByteArray("YWFh").repeated(19);
    QTest::newRow("56 bytes stay on one line") << QByteArray(56, 'a') << QByteArray("YWFh").repeated(18) + "YWE=";
    QTest::newRow("57 bytes fill a line and break") << line57 << encoded57 + "\r\n";
    QTest::newRow("58 bytes go on") << line57 + "a" << encoded57 + "\r\nYQ==";
    QTest::newRow("114 bytes end with a break") << line57 + line57 << encoded57 + "\r\n" + encoded57 + "\r\n";
}

void SmtpTest::base64Encodes()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    QCOMPARE(Base64Encode(input), expected);
}

// A line holding only a dot ends the mail in SMTP, so each line that starts with a dot gets one
// more, which the server takes off again. LF, CR and CRLF each become one CRLF, and a last line
// without an end gets one; only the empty body stays empty.
void SmtpTest::bodyIsPrepared_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("lone dot line is stuffed") << QByteArray("one\r\n.\r\ntwo") << QByteArray("7bit")
                                              << QByteArray("one\r\n..\r\ntwo\r\n");
    QTest::newRow("leading dots are doubled") << QByteArray(".first\n..second\n") << QByteArray("7bit")
                                              << QByteArray("..first\r\n...second\r\n");
    QTest::newRow("bare line ends become CRLF") << QByteArray("a\nb\rc\r\n") << QByteArray("7bit")
                                                << QByteArray("a\r\nb\r\nc\r\n");
    QTest::newRow("empty body") << QByteArray() << QByteArray("7bit") << QByteArray();
    QTest::newRow("UTF-8 goes as Base64") << QByteArray("caf\xc3\xa9") << QByteArray("base64")
                                          << QByteArray("Y2Fmw6k=\r\n");
    // SMTP allows 998 characters in a line before its CRLF, so 1000 cannot go as they are. 1000
    // bytes are 17 full lines of 57 and 31 bytes more, so the encoded text has no break at its end
    // and the expected one is added.
    const QByteArray longLine(1000, 'x');
    QTest::newRow("an over-long line goes as Base64")
        << longLine << QByteArray("base64") << Base64Encode(longLine) + "\r\n";
}

void SmtpTest::bodyIsPrepared()
{
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, encoding);
    QFETCH(QByteArray, expected);
    // Filled by PrepareBody() along with the body; it has to match what was done to the body,
    // since the receiver decodes by it.
    QByteArray transferEncoding;
    QCOMPARE(CSmtpClient::PrepareBody(body, &transferEncoding), expected);
    QCOMPARE(transferEncoding, encoding);
}

// An encoded word may have 75 characters, 12 of them for its frame. The 46 bytes of the long row
// would need 64 + 12 = 76. A cut after 45 bytes would split the two-byte letter, so the first word
// takes 44 bytes, or 60 + 12 = 72 characters, and the letter goes into a second word on a folded
// line.
void SmtpTest::headerTextIsEncoded_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("ASCII as it is") << QByteArray("<feedback subj=\"bugs_report\"/>")
                                    << QByteArray("<feedback subj=\"bugs_report\"/>");
    QTest::newRow("UTF-8 as an encoded word") << QByteArray("Gr\xc3\xbc\xc3\x9f") << QByteArray("=?UTF-8?B?R3LDvMOf?=");
    // 44 ASCII bytes and a two-byte letter: the letter is not split across words.
    QTest::newRow("long text folds between characters")
        << QByteArray(44, 'a') + "\xc3\xa9"
        << "=?UTF-8?B?" + QByteArray(44, 'a').toBase64() + "?=\r\n =?UTF-8?B?w6k=?=";
}

void SmtpTest::headerTextIsEncoded()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);
    QCOMPARE(CSmtpClient::EncodeHeaderText(text), expected);
}

void SmtpTest::headerRefusesLineBreaks()
{
    // A line break in the subject would end that header and let the rest pass for another, here a
    // Bcc. CRLF, a lone LF and a CR at the very end are all refused.
    for (const QByteArray &injected : {QByteArray("hi\r\nBcc: x@y"), QByteArray("hi\nBcc: x@y"), QByteArray("hi\r")}) {
        CSmtpClient client;
        // The recipient is there so that the header does not fail for want of one instead of for
        // the subject.
        client.AddTo("to@relay.example");
        client.SetSubject(injected);
        QString error;
        QVERIFY(client.BuildHeader("7bit", &error).isEmpty());
        QVERIFY(error.contains(QLatin1String("line break")));
    }
}

void SmtpTest::messageArrivesByteExact()
{
    const qsizetype before = m_server.mails().size();
    CSmtpClient client;
    prepare(client);
    QVERIFY2(client.Connect("127.0.0.1", m_server.port()), qPrintable(client.GetLastError()));
    QVERIFY(client.IsConnected());
    QVERIFY(client.AddTo("first@relay.example"));
    // The name is empty, yet the address gets angle brackets in the To header below; the first
    // one, added without a name, stays bare.
    QVERIFY(client.AddTo("second@relay.example", QByteArray(), true));
    // An empty address is refused and leaves no trace in the recipients checked below.
    QVERIFY(!client.AddTo(QByteArray()));
    client.SetSubject("Greetings");
    client.SetBody("Line one\r\n.\r\n.dot first\r\nlast");
    QVERIFY2(client.Send(), qPrintable(client.GetLastError()));
    QVERIFY(client.Disconnect());
    QVERIFY(!client.IsConnected());

    const QList<LocalSmtpServer::Mail> mails = m_server.mails();
    QCOMPARE(mails.size(), before + 1);
    const LocalSmtpServer::Mail &mail = mails.last();
    QCOMPARE(mail.login, QByteArray("relay-user"));
    QCOMPARE(mail.sender, QByteArray("sender@relay.example"));
    // The bare address and the one added with an empty name give the same RCPT TO.
    QCOMPARE(mail.recipients, (QList<QByteArray>{"first@relay.example", "second@relay.example"}));
    // From is the text given to SetFrom(), not the sender's address. The dots in the body arrive
    // single, as the server has removed those added for sending, and the last line has gained its
    // CRLF.
    QCOMPARE(mail.content, QByteArray("Date: Sat, 07 Mar 2026 09:05:02 +0000\r\n"
                                      "From: relay-user\r\n"
                                      "To: first@relay.example,<second@relay.example>\r\n"
                                      "Subject: Greetings\r\n"
                                      "X-Mailer: Moravel Taliro Pro\r\n"
                                      "MIME-Version: 1.0\r\n"
                                      "Content-Type: text/html; charset=\"UTF-8\"\r\n"
                                      "Content-Transfer-Encoding: 7bit\r\n"
                                      "\r\n"
                                      "Line one\r\n.\r\n.dot first\r\nlast\r\n"));
}

// A user name of 60 bytes is 80 Base64 characters: wrapped, the server would
// take its second line for the password.
void SmtpTest::longLoginIsOneLine()
{
    // Base64Encode() would break these 60 bytes after 57, leaving the last 4 characters on a line
    // of their own, so the login cannot use its wrapped output as it is.
    const QByteArray userName = QByteArray("long-user-").repeated(6);
    CSmtpClient client;
    prepare(client, userName);
    QVERIFY2(client.Connect("127.0.0.1", m_server.port()), qPrintable(client.GetLastError()));
    client.AddTo("to@relay.example");
    client.SetBody("hello");
    QVERIFY2(client.Send(), qPrintable(client.GetLastError()));
    QCOMPARE(m_server.mails().last().login, userName);
}

void SmtpTest::implicitTlsSends()
{
    // A server of its own, as the shared one expects STARTTLS. Its list starts empty, so the mail
    // can be counted without a number taken before.
    LocalSmtpServer tlsServer;
    QVERIFY2(tlsServer.start(LocalSmtpServer::ImplicitTls, m_certificates.certificateFile(), m_certificates.keyFile()),
             qPrintable(tlsServer.errorText()));
    CSmtpClient client;
    prepare(client);
    // Has to be set before Connect(), which with this kind starts TLS at once instead of asking
    // for it.
    client.SetSecurity(CSmtpClient::ImplicitTls);
    QVERIFY2(client.Connect("127.0.0.1", tlsServer.port()), qPrintable(client.GetLastError()));
    client.AddTo("to@relay.example");
    client.SetBody("over TLS");
    QVERIFY2(client.Send(), qPrintable(client.GetLastError()));
    QCOMPARE(tlsServer.mails().size(), 1);
    QVERIFY(tlsServer.mails().first().content.endsWith("\r\n\r\nover TLS\r\n"));
}

void SmtpTest::rejectedLoginFails()
{
    const qsizetype before = m_server.mails().size();
    CSmtpClient client;
    prepare(client);
    client.SetPassword("wrong");
    QVERIFY2(client.Connect("127.0.0.1", m_server.port()), qPrintable(client.GetLastError()));
    client.AddTo("to@relay.example");
    client.SetBody("never delivered");
    // Connecting works even with a wrong password, because the login is only tried here. The
    // server answers with 535, the SMTP code for refused credentials, and no mail is recorded.
    QVERIFY(!client.Send());
    QVERIFY2(client.GetLastError().contains(QLatin1String("refused the login")), qPrintable(client.GetLastError()));
    QVERIFY(client.GetLastReply().startsWith("535"));
    QCOMPARE(m_server.mails().size(), before);
}

void SmtpTest::withoutRecipientsNothingIsSent()
{
    const qsizetype before = m_server.commands().size();
    CSmtpClient client;
    prepare(client);
    QVERIFY(client.Connect("127.0.0.1", m_server.port()));
    // Connect() sends commands of its own, so the count to compare with is taken after it. Send()
    // fails while building the header and must not add a single command.
    const qsizetype connected = m_server.commands().size();
    QVERIFY(connected > before);
    client.SetBody("nobody");
    QVERIFY(!client.Send());
    QVERIFY(client.GetLastError().startsWith(QLatin1String("Failed to format message header")));
    QCOMPARE(m_server.commands().size(), connected);

    // This client never connects: the missing sender is reported before the missing connection.
    CSmtpClient noSender;
    noSender.AddTo("to@relay.example");
    QVERIFY(!noSender.Send());
    QVERIFY(noSender.GetLastError().contains(QLatin1String("sender")));
}

void SmtpTest::untrustedServerGetsNoLogin()
{
    // Another CA than the one that signed the server's certificate.
    TestCertificates other;
    QVERIFY2(other.make(), qPrintable(other.errorText()));
    const qsizetype before = m_server.commands().size();
    CSmtpClient client;
    prepare(client);
    // Replaces the CA file set by prepare(), so the server's certificate no longer leads to a CA
    // the client knows.
    client.SetCaFile(other.caFile());
    QVERIFY(!client.Connect("127.0.0.1", m_server.port()));
    QVERIFY(!client.IsConnected());
    QVERIFY2(client.GetLastError().contains(QLatin1String("secure connection")), qPrintable(client.GetLastError()));
    const QList<QByteArray> commands = m_server.commands().mid(before);
    // The handshake fails right after STARTTLS, so the user name and password are never sent.
    QCOMPARE(commands.size(), 2);
    QVERIFY(commands.at(0).startsWith("EHLO "));
    QCOMPARE(commands.at(1), QByteArray("STARTTLS\r\n"));
}

void SmtpTest::serverWithoutEncryptionGetsNoLogin()
{
    LocalSmtpServer plain;
    QVERIFY2(plain.start(LocalSmtpServer::NoTls), qPrintable(plain.errorText()));
    CSmtpClient client;
    prepare(client);
    QVERIFY(!client.Connect("127.0.0.1", plain.port()));
    QVERIFY2(client.GetLastError().contains(QLatin1String("STARTTLS")), qPrintable(client.GetLastError()));
    const QList<QByteArray> commands = plain.commands();
    // The server's answer to EHLO does not offer STARTTLS, and the client stops there instead of
    // going on unencrypted.
    QCOMPARE(commands.size(), 1);
    QVERIFY(commands.first().startsWith("EHLO "));
}

void SmtpTest::repliesInjectedBeforeHandshakeAreRefused()
{
    // This server sends more replies right behind its answer to STARTTLS, still unencrypted. If
    // the client kept them in its buffer, it would read them after the handshake as if they had
    // come over TLS, so it has to give up before that.
    LocalSmtpServer injecting;
    QVERIFY2(injecting.start(LocalSmtpServer::StartTlsInjecting, m_certificates.certificateFile(),
                             m_certificates.keyFile()),
             qPrintable(injecting.errorText()));
    CSmtpClient client;
    prepare(client);
    QVERIFY(!client.Connect("127.0.0.1", injecting.port()));
    QVERIFY(!client.IsConnected());
    QVERIFY2(client.GetLastError().contains(QLatin1String("after its answer to STARTTLS")),
             qPrintable(client.GetLastError()));
    // Nothing went over the connection after STARTTLS: no greeting, no login.
    const QList<QByteArray> commands = injecting.commands();
    QCOMPARE(commands.size(), 2);
    QCOMPARE(commands.at(1), QByteArray("STARTTLS\r\n"));
    QVERIFY(injecting.mails().isEmpty());
}

void SmtpTest::silentServerTimesOut()
{
    // Listening is enough for the connection to be made, as the system accepts it by itself. No
    // greeting ever follows, so it is the wait for a reply that runs out.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    CSmtpClient client;
    prepare(client);
    // Set before Connect(), since the wait for the greeting takes place in there.
    client.SetTimeouts(5000, 300);
    QVERIFY(!client.Connect("127.0.0.1", silent.serverPort()));
    QVERIFY2(client.GetLastError().contains(QLatin1String("in time")), qPrintable(client.GetLastError()));
    QVERIFY(!client.IsConnected());
}

TALIRO_TEST_GUILESS_MAIN(SmtpTest)
#include "tst_smtp.moc"
