/*
 * Runs HttpClient against a local server and checks three sides of each transfer: the result the
 * caller gets, what is left on disk and what the server was asked. initTestCase() starts the
 * server and sets the shared answers once, and tests with special needs add paths of their own.
 * Tests that write files share one temporary folder, emptied after each test row, so a listing of
 * it shows the finished file and any leftover alike. The HTTPS test makes its own certificate and
 * starts a second server with it.
 */
#include "platform/HttpClient.h"
#include "tests/common/FileBytes.h"
#include "tests/common/FileSizeLimit.h"
#include "tests/common/LocalHttpServer.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestPages.h"
#include "tests/common/TestProgram.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>

using Platform::HttpClient;
using Platform::HttpRequest;
using Platform::HttpResult;

class HttpClientTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void download_data();
    void download();
    void failureKeepsExistingFile();
    void progressGrowsInPieces();
    void getIntoMemory();
    void cancelStopsAndRemovesFile();
    void refusedWriteFailsTheDownload_data();
    void refusedWriteFailsTheDownload();
    void resume_data();
    void resume();
    void credentialsStayWithTheirHost_data();
    void credentialsStayWithTheirHost();
    void refusesUnsafeRequests_data();
    void refusesUnsafeRequests();
    void httpsVerifiesCertificates();

private:
    // Hidden files are listed too, so a partial file under a name that starts with a dot also
    // counts as a leftover.
    QStringList folderEntries() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden); }
    HttpRequest request(const QString &path) const
    {
        HttpRequest r;
        r.url = m_server.url(path);
        return r;
    }

    LocalHttpServer m_server;
    QTemporaryDir m_dir;
    // Several tests have numbers worked out from these 10000 bytes: the limits of 10000 and 9999,
    // the 6000 left after resuming at 4000, and the five progress reports. Change them together.
    QByteArray m_body = SampleBody(10000);
};

void HttpClientTest::initTestCase()
{
    QVERIFY(m_server.start());
    m_server.setResponse("/file", 200, m_body);
    m_server.setResponse("/missing", 404, "nothing here");
    m_server.setResponse("/login", 401, "who are you");
    m_server.setResponse("/proxy-login", 407, "who are you");
    m_server.setResponse("/moved", Redirect("/file"));
}

// Qt Test calls this after each data row, not just after each function. Without it, the out.bin of
// a download() row that worked would still be there when a failing row expects an empty folder.
void HttpClientTest::cleanup()
{
    for (const QString &name : folderEntries())
        QFile::remove(m_dir.filePath(name));
}

void HttpClientTest::download_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<qint64>("sizeLimit");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("status");
    // A size limit of 0 means no limit, as the whole 10000-byte body has to arrive.
    QTest::newRow("200") << "/file" << qint64(0) << int(HttpResult::None) << 200;
    QTest::newRow("redirect followed") << "/moved" << qint64(0) << int(HttpResult::None) << 200;
    QTest::newRow("limit equal to size") << "/file" << qint64(10000) << int(HttpResult::None) << 200;
    // The status stays 200 because the server answered well; it is the client that gives up, on a
    // body of 10000 bytes against a limit of 9999.
    QTest::newRow("limit one byte short") << "/file" << qint64(9999) << int(HttpResult::SizeLimit) << 200;
    QTest::newRow("404") << "/missing" << qint64(0) << int(HttpResult::Status) << 404;
    // 401 and 407 have an error of their own, so a caller can tell a wanted login from a plain
    // failure such as 404.
    QTest::newRow("401") << "/login" << qint64(0) << int(HttpResult::AuthRequired) << 401;
    QTest::newRow("407") << "/proxy-login" << qint64(0) << int(HttpResult::AuthRequired) << 407;
}

void HttpClientTest::download()
{
    QFETCH(QString, path);
    QFETCH(qint64, sizeLimit);
    QFETCH(int, error);
    QFETCH(int, status);
    const QString target = m_dir.filePath(QStringLiteral("out.bin"));

    HttpRequest r = request(path);
    r.sizeLimit = sizeLimit;
    HttpClient client;
    const HttpResult result = client.download(r, target);

    QCOMPARE(int(result.error), error);
    QCOMPARE(result.status, status);
    if (result.ok()) {
        QCOMPARE(ReadFileBytes(target), m_body);
        // The target must be the only entry, which shows that no working file stays behind beside
        // it.
        QCOMPARE(folderEntries(), QStringList{QStringLiteral("out.bin")});
    } else {
        QVERIFY(!result.errorText.isEmpty());
        QVERIFY2(folderEntries().isEmpty(), qPrintable(folderEntries().join(u',')));
    }
}

void HttpClientTest::failureKeepsExistingFile()
{
    const QString target = m_dir.filePath(QStringLiteral("keep.bin"));
    QVERIFY(WriteFileBytes(target, "good data"));
    HttpRequest r = request(QStringLiteral("/file"));
    // The first download fails on its size and the second on its status. After both, the target
    // must hold its old bytes, so a download may not empty or overwrite it before it has
    // succeeded.
    r.sizeLimit = 100;
    QCOMPARE(HttpClient().download(r, target).error, HttpResult::SizeLimit);
    QCOMPARE(HttpClient().download(request(QStringLiteral("/missing")), target).error, HttpResult::Status);
    QCOMPARE(ReadFileBytes(target), QByteArray("good data"));
    QCOMPARE(folderEntries(), QStringList{QStringLiteral("keep.bin")});
}

void HttpClientTest::progressGrowsInPieces()
{
    QList<QPair<qint64, qint64>> reports;
    HttpClient client;
    client.setProgress([&reports](qint64 bytes, qint64 total) { reports.append({bytes, total}); });
    HttpRequest r = request(QStringLiteral("/file"));
    r.pieceSize = 2048;
    QByteArray body;
    QVERIFY(client.get(r, &body).ok());

    QCOMPARE(body, m_body);
    // 10000 bytes in pieces of at most 2048 need five reports or more: four pieces make 8192 and
    // leave 1808.
    QVERIFY(reports.size() >= 5);
    qint64 last = 0;
    for (const auto &[bytes, total] : reports) {
        // Counts are running totals that must grow each time, so a repeated or empty report fails,
        // as does a step larger than one piece.
        QVERIFY(bytes > last && bytes - last <= 2048);
        QCOMPARE(total, qint64(m_body.size()));
        last = bytes;
    }
    QCOMPARE(last, qint64(m_body.size()));
}

void HttpClientTest::getIntoMemory()
{
    HttpClient client;
    // Starts filled to show that a failed get() empties the buffer, leaving neither the old bytes
    // nor the text of the 404 page.
    QByteArray body = "stale";
    const HttpResult result = client.get(request(QStringLiteral("/missing")), &body);
    QCOMPARE(result.error, HttpResult::Status);
    QVERIFY(body.isEmpty());

    QVERIFY(client.get(request(QStringLiteral("/moved")), &body).ok());
    QCOMPARE(body, m_body);
}

void HttpClientTest::cancelStopsAndRemovesFile()
{
    HttpClient client;
    // Cancels from inside the progress callback, so the transfer is already under way. With pieces
    // of 1024 bytes, the first report comes long before the 10000 bytes are in.
    client.setProgress([&client](qint64, qint64) { client.cancel(); });
    HttpRequest r = request(QStringLiteral("/file"));
    r.pieceSize = 1024;
    const QString target = m_dir.filePath(QStringLiteral("cancelled.bin"));
    QCOMPARE(client.download(r, target).error, HttpResult::Cancelled);
    QVERIFY(folderEntries().isEmpty());

    // A cancel stays in force until it is reset.
    client.setProgress({});
    // The callback is gone by now, so this result can come only from the cancel made during the
    // first download.
    QCOMPARE(client.download(r, target).error, HttpResult::Cancelled);
    client.resetCancel();
    QVERIFY(client.download(r, target).ok());
}

void HttpClientTest::refusedWriteFailsTheDownload_data()
{
    QTest::addColumn<QByteArray>("earlier");
    // An empty value stands for no file at all; the test then writes nothing before the download.
    QTest::newRow("new file") << QByteArray();
    QTest::newRow("file already there") << QByteArray("earlier bytes");
}

void HttpClientTest::refusedWriteFailsTheDownload()
{
    QFETCH(QByteArray, earlier);
    const QString target = m_dir.filePath(QStringLiteral("refused.bin"));
    if (!earlier.isEmpty())
        QVERIFY(WriteFileBytes(target, earlier));

    // Declared before the block because the limit ends with it: the checks and their own file
    // access run with normal writing again.
    HttpResult result;
    {
        // The disk takes part of the body, then no more.
        const FileSizeLimit limit(4000);
        result = HttpClient().download(request(QStringLiteral("/file")), target);
    }

    QCOMPARE(result.error, HttpResult::File);
    // EFBIG is what the system reports for a write past the file size limit, here after 4000 of
    // 10000 bytes. Its text has to reach the caller, not just a general failure.
    QVERIFY2(result.errorText.contains(QString::fromLocal8Bit(std::strerror(EFBIG))), qPrintable(result.errorText));
    QCOMPARE(folderEntries(), earlier.isEmpty() ? QStringList() : QStringList{QStringLiteral("refused.bin")});
    // For the new-file row this counts on ReadFileBytes() giving an empty array when the file is
    // missing.
    QCOMPARE(ReadFileBytes(target), earlier);
}

void HttpClientTest::resume_data()
{
    QTest::addColumn<bool>("serverResumes");
    QTest::newRow("server sends the rest") << true;
    QTest::newRow("server sends everything") << false;
}

void HttpClientTest::resume()
{
    QFETCH(bool, serverResumes);
    LocalHttpServer::Response response;
    response.body = m_body;
    response.ranges = serverResumes;
    m_server.setResponse("/ranged", response);
    const QString target = m_dir.filePath(QStringLiteral("part.bin"));
    // The file holds the true first 4000 bytes, and resumeFrom below must match that length, or
    // the joined result would have a gap or an overlap.
    QVERIFY(WriteFileBytes(target, m_body.left(4000)));

    HttpRequest r = request(QStringLiteral("/ranged"));
    r.resumeFrom = 4000;
    const HttpResult result = HttpClient().download(r, target);

    QVERIFY2(result.ok(), qPrintable(result.errorText));
    // A server that resumes answers 206 and sends 10000 - 4000 = 6000 bytes to append. One that
    // ignores the range answers 200 with the whole body, which must replace the partial file;
    // appending it would give 14000 bytes.
    QCOMPARE(result.status, serverResumes ? 206 : 200);
    QCOMPARE(result.received, qint64(serverResumes ? 6000 : 10000));
    QCOMPARE(ReadFileBytes(target), m_body);
    QCOMPARE(m_server.requestsFor("/ranged").last().headers.value("range"), QByteArray("bytes=4000-"));
}

void HttpClientTest::credentialsStayWithTheirHost_data()
{
    QTest::addColumn<QString>("targetHost");
    QTest::addColumn<bool>("sentToTarget");
    // Both names reach the same server, so the rows differ only in the host name, and that alone
    // must decide whether the login is sent on.
    QTest::newRow("same host") << "127.0.0.1" << true;
    QTest::newRow("other host") << "localhost" << false;
}

void HttpClientTest::credentialsStayWithTheirHost()
{
    QFETCH(QString, targetHost);
    QFETCH(bool, sentToTarget);
    // Each row has its own path, so the count of one request at the target is not mixed with the
    // other row's.
    const QByteArray targetPath = "/target-" + targetHost.toLatin1();
    m_server.setResponse(targetPath, 200, "secret page");
    m_server.setResponse("/to-" + targetHost.toLatin1(),
                         Redirect(m_server.url(QString::fromLatin1(targetPath), targetHost).toEncoded()));

    HttpRequest r = request(QStringLiteral("/to-") + targetHost);
    r.userName = QStringLiteral("user");
    // The colon is deliberate: Basic login splits at the first colon, so user:pa:ss still gives
    // the password pa:ss and the client must pass it on unchanged.
    r.password = QStringLiteral("pa:ss");
    QByteArray body;
    const HttpResult result = HttpClient().get(r, &body);

    QVERIFY2(result.ok(), qPrintable(result.errorText));
    QCOMPARE(body, QByteArray("secret page"));
    const QByteArray expected = "Basic " + QByteArray("user:pa:ss").toBase64();
    QCOMPARE(m_server.requestsFor("/to-" + targetHost.toLatin1()).last().headers.value("authorization"), expected);
    const auto atTarget = m_server.requestsFor(targetPath);
    QCOMPARE(atTarget.size(), 1);
    QCOMPARE(atTarget.first().headers.contains("authorization"), sentToTarget);
}

void HttpClientTest::refusesUnsafeRequests_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<QByteArray>("headerValue");
    QTest::newRow("local file") << QUrl(QStringLiteral("file:///etc/passwd")) << QByteArray("x");
    QTest::newRow("no host") << QUrl(QStringLiteral("http:///file")) << QByteArray("x");
    // The empty address makes the test keep the good /file one, so the refusal has to come from
    // the header value, whose line break would start a second header.
    QTest::newRow("header with line break") << QUrl() << QByteArray("x\r\nX-Injected: 1");
}

void HttpClientTest::refusesUnsafeRequests()
{
    QFETCH(QUrl, url);
    QFETCH(QByteArray, headerValue);
    // Counted first because earlier tests have left requests in the log. An equal count afterwards
    // shows that the request was refused before it was sent.
    const qsizetype before = m_server.requests().size();
    HttpRequest r = request(QStringLiteral("/file"));
    if (!url.isEmpty())
        r.url = url;
    r.headers = {{"X-Test", headerValue}};
    const QString target = m_dir.filePath(QStringLiteral("refused.bin"));
    QCOMPARE(HttpClient().download(r, target).error, HttpResult::BadUrl);
    QCOMPARE(m_server.requests().size(), before);
    QVERIFY(folderEntries().isEmpty());
}

void HttpClientTest::httpsVerifiesCertificates()
{
    const QString cert = m_dir.filePath(QStringLiteral("cert.pem"));
    const QString key = m_dir.filePath(QStringLiteral("key.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                   QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert, QStringLiteral("-days"),
                   QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost")});
    // This is also false when the tool could not be started, so a machine without openssl skips
    // the test instead of failing it.
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
        QSKIP("the openssl tool cannot make a test certificate");
    const auto certificates = QSslCertificate::fromPath(cert);
    QCOMPARE(certificates.size(), 1);
    QFile keyFile(key);
    QVERIFY(keyFile.open(QIODevice::ReadOnly));
    const QSslKey privateKey(&keyFile, QSsl::Ec);
    QVERIFY(!privateKey.isNull());

    LocalHttpServer secure;
    QVERIFY(secure.startTls(certificates.first(), privateKey));
    secure.setResponse("/secret", 200, "over tls");
    HttpRequest r;
    r.url = secure.url(QStringLiteral("/secret"));

    HttpClient client;
    QByteArray body;
    // Nothing vouches for the certificate yet, so the connection must fail before the page is
    // asked for.
    const HttpResult untrusted = client.get(r, &body);
    QCOMPARE(untrusted.error, HttpResult::Network);
    QVERIFY(body.isEmpty());

    r.caFile = cert;
    QCOMPARE(client.get(r, &body).error, HttpResult::None);
    QCOMPARE(body, QByteArray("over tls"));

    // The setting is what the request falls back on.
    r.caFile.clear();
    qputenv("TALIRO_CA_FILE", QFile::encodeName(cert));
    const HttpResult bySetting = client.get(r, &body);
    // Cleared before the check, because a failed QVERIFY2 returns at once and would leave the
    // setting on for later code.
    qunsetenv("TALIRO_CA_FILE");
    QVERIFY2(bySetting.ok(), qPrintable(bySetting.errorText));
    // Three calls were made but only two requests arrived: the untrusted one ended during the TLS
    // handshake.
    QCOMPARE(secure.requestsFor("/secret").size(), 2);
}

TALIRO_TEST_GUILESS_MAIN(HttpClientTest)
#include "tst_httpclient.moc"
