/*
 * Drives HttpClient against two local FTP servers, one plain and one with implicit TLS, both
 * serving the same temporary folder. initTestCase has to succeed first: it writes the one known
 * file and starts the servers. get runs once for each row of get_data and checks the bytes
 * received in memory. The two download tests work in a folder of their own and check what is left
 * on disk after a resume and after a failure.
 */
#include "platform/HttpClient.h"
#include "tests/common/FileBytes.h"
#include "tests/common/LocalFtpServer.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using Platform::HttpClient;
using Platform::HttpRequest;
using Platform::HttpResult;

// The HTTP client's FTP side (ftp: and implicit-TLS ftps: addresses, as a
// link or a feed may name them) against a local FTP server.
class FtpHttpClientTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void get_data();
    void get();
    void resumedDownloadCompletesFile();
    void failedDownloadKeepsOlderFile();

private:
    QUrl url(const LocalFtpServer &server, const QString &path, const QString &scheme = u"ftp"_s) const;

    // Declared before the servers and so destroyed after them: the folder they serve outlives
    // both.
    QTemporaryDir m_root;
    LocalFtpServer m_plain;
    LocalFtpServer m_implicit;
    QByteArray m_bytes;
};

void FtpHttpClientTest::initTestCase()
{
    // 204805 bytes: not a whole number of kilobytes, so a short last piece has to arrive too.
    m_bytes.resize(200 * 1024 + 5);
    // The pattern repeats only every 251 bytes, so data put at a wrong offset shows up: byte 0 is
    // 0, while byte 70000, where the resume test goes on, is 70000 * 7 % 251 = 48.
    for (int i = 0; i < m_bytes.size(); ++i)
        m_bytes[i] = char(i * 7 % 251);
    QVERIFY(QDir().mkpath(m_root.filePath(u"pub"_s)));
    QVERIFY(WriteFileBytes(m_root.filePath(u"pub/data.bin"_s), m_bytes));
    QVERIFY2(m_plain.start(m_root.path()), qPrintable(m_plain.errorText()));
    QVERIFY2(m_implicit.start(m_root.path(), LocalFtpServer::ImplicitTls), qPrintable(m_implicit.errorText()));
}

QUrl FtpHttpClientTest::url(const LocalFtpServer &server, const QString &path, const QString &scheme) const
{
    QUrl address;
    address.setScheme(scheme);
    address.setHost(u"127.0.0.1"_s);
    // The port comes from the running server, so an address is built only after initTestCase has
    // started it.
    address.setPort(server.port());
    address.setPath(path);
    return address;
}

void FtpHttpClientTest::get_data()
{
    QTest::addColumn<bool>("implicitTls");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("userName");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("trusted");
    // -1: the call succeeds with the file's bytes; else the error it ends with.
    QTest::addColumn<int>("error");
    // The FTP reply code expected in the result's status; 0 leaves the status unchecked.
    QTest::addColumn<int>("reply");

    QTest::newRow("anonymous") << false << u"/pub/data.bin"_s << QString() << QString() << true << -1 << 226;
    QTest::newRow("user and password") << false << u"/pub/data.bin"_s << LocalFtpServer::userName()
                                       << LocalFtpServer::password() << true << -1 << 226;
    // The server's refusals reach the caller as the general Network error; only the reply code
    // tells them apart, 530 for the login and 550 for the file.
    QTest::newRow("wrong password") << false << u"/pub/data.bin"_s << LocalFtpServer::userName() << u"wrong"_s << true
                                    << int(HttpResult::Network) << 530;
    QTest::newRow("missing file") << false << u"/pub/none.bin"_s << QString() << QString() << true
                                  << int(HttpResult::Network) << 550;
    QTest::newRow("implicit TLS, the test CA") << true << u"/pub/data.bin"_s << LocalFtpServer::userName()
                                               << LocalFtpServer::password() << true << -1 << 226;
    // The TLS handshake comes before the server's greeting, so when it fails there is no reply
    // code to compare.
    QTest::newRow("implicit TLS, an unknown CA") << true << u"/pub/data.bin"_s << LocalFtpServer::userName()
                                                 << LocalFtpServer::password() << false << int(HttpResult::Network)
                                                 << 0;
}

void FtpHttpClientTest::get()
{
    QFETCH(bool, implicitTls);
    QFETCH(QString, path);
    QFETCH(QString, userName);
    QFETCH(QString, password);
    QFETCH(bool, trusted);
    QFETCH(int, error);
    QFETCH(int, reply);

    HttpRequest request;
    request.url = implicitTls ? url(m_implicit, path, u"ftps"_s) : url(m_plain, path);
    request.userName = userName;
    request.password = password;
    // Certificates stay checked: the test's own CA, or the system's, which never signed the server's.
    request.caFile = trusted ? m_implicit.caFile() : QString();
    QByteArray body;
    HttpClient client;
    const HttpResult result = client.get(request, &body);
    // Error values are compared as int, which lets -1 stand for success beside the enum's own
    // values.
    if (error < 0) {
        QVERIFY2(result.ok(), qPrintable(result.errorText));
        QCOMPARE(body, m_bytes);
        QCOMPARE(result.received, qint64(m_bytes.size()));
    } else {
        QCOMPARE(int(result.error), error);
        QVERIFY(!result.errorText.isEmpty());
        // A failed call must not hand out a part of the file or the text of an error reply.
        QVERIFY(body.isEmpty());
    }
    if (reply)
        QCOMPARE(result.status, reply);
}

void FtpHttpClientTest::resumedDownloadCompletesFile()
{
    QTemporaryDir local;
    const QString path = local.filePath(u"data.bin"_s);
    const qint64 kept = 70000;
    // The kept part has to be the true start of the file, as resumeFrom only names an offset.
    QVERIFY(WriteFileBytes(path, m_bytes.left(kept)));
    HttpRequest request;
    request.url = url(m_plain, u"/pub/data.bin"_s);
    request.resumeFrom = kept;
    QList<qint64> reported;
    HttpClient client;
    // The callback writes to the list by reference, so the list is declared before the client and
    // outlives it.
    client.setProgress([&](qint64 bytes, qint64) { reported << bytes; });
    const HttpResult result = client.download(request, path);
    QVERIFY2(result.ok(), qPrintable(result.errorText));
    // Only the rest came over the wire; progress counts from the offset.
    QCOMPARE(result.received, qint64(m_bytes.size()) - kept);
    // With 70000 bytes kept, 134805 are received, yet the reports start at 70000 or above and end
    // at 204805.
    QVERIFY(!reported.isEmpty());
    QVERIFY(reported.first() >= kept);
    QCOMPARE(reported.last(), qint64(m_bytes.size()));
    // Comparing the whole file catches a kept part that was overwritten, and a remainder that was
    // written twice or left a gap.
    QCOMPARE(ReadFileBytes(path), m_bytes);
}

void FtpHttpClientTest::failedDownloadKeepsOlderFile()
{
    QTemporaryDir local;
    const QString path = local.filePath(u"data.bin"_s);
    QVERIFY(WriteFileBytes(path, "older"));
    HttpRequest request;
    request.url = url(m_plain, u"/pub/none.bin"_s);
    HttpClient client;
    const HttpResult result = client.download(request, path);
    QVERIFY(!result.ok());
    QCOMPARE(ReadFileBytes(path), "older");
    // Hidden files are listed too, so a temporary file left behind by the failed download would
    // fail the test.
    QCOMPARE(QDir(local.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"data.bin"_s});
}

TALIRO_TEST_MAIN(FtpHttpClientTest)
#include "tst_ftphttpclient.moc"
