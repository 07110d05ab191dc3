/*
 * Runs CUrlFileDownloader against a plain and a TLS server on this machine and checks the result
 * code, the file left on disk and the requests that were sent. A download returns 0 with the whole
 * body in the target file, or 2 with no file there. The servers, the directory and the sample body
 * are set up once and shared by the tests, so a test removes its target first or afterwards and
 * counts requests from where the log stood when it began. Ports are known only at run time, so the
 * data tables carry placeholders that are replaced just before use.
 */
#include "core/net/CUrlFileDownloader.h"
#include "core/program/CRegistry.h"
#include "core/threads/CReentryGuard.h"
#include "tests/common/FileBytes.h"
#include "tests/common/LocalHttpServer.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestCertificates.h"
#include "tests/common/TestPages.h"
#include "tests/common/TestProgram.h"
#include "tests/core/FakeWindow.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString AgentText = QStringLiteral("Taliro Test Agent/2.5");

} // namespace

class UrlFileDownloaderTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void download_data();
    void download();
    void progressMessages();
    void httpsAndTrust_data();
    void httpsAndTrust();
    void setStopFlagPreventsStart();
    void parseUrl_data();
    void parseUrl();
    void reentryGuard();

private:
    // Works on its own copy of the text, so the fetched row stays as it was. Text without the
    // placeholder, such as the empty URL, comes back unchanged.
    QString withPort(QString text) const { return text.replace(QStringLiteral("PORT"), QString::number(m_server.port())); }

    LocalHttpServer m_server;
    // Over TLS, with a certificate only the test authority vouches for.
    LocalHttpServer m_secure;
    TestCertificates m_certificates;
    // Stays false when the certificates cannot be made or the TLS server does not start; the rows
    // that need TLS are then skipped instead of failing.
    bool m_hasTls = false;
    QTemporaryDir m_dir;
    // The 7000 bytes matter to the size limit rows and to the progress test, where steps of at
    // most 2048 bytes need at least four reports.
    QByteArray m_body = SampleBody(7000);
};

void UrlFileDownloaderTest::initTestCase()
{
    QVERIFY(m_server.start());
    // Downloads identify themselves as the browser does.
    CRegistry::SetUserAgent(AgentText);
    m_server.setResponse("/file", 200, m_body);
    m_server.setResponse("/missing", 404, "none");
    m_server.setResponse("/login", 401, "login first");
    m_server.setResponse("/away", Redirect(m_server.url(QStringLiteral("/file"), QStringLiteral("localhost")).toEncoded()));
    // The order matters: the server is started only once make has succeeded and there is a
    // certificate and key to give it.
    m_hasTls = m_certificates.make() && m_secure.startTls(m_certificates.certificate(), m_certificates.key());
    if (m_hasTls)
        m_secure.setResponse("/file", 200, m_body);
}

void UrlFileDownloaderTest::download_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("user");
    QTest::addColumn<quint32>("sizeLimit");
    QTest::addColumn<int>("result");
    QTest::newRow("no scheme") << "127.0.0.1:PORT/file" << "" << 0u << 0;
    QTest::newRow("http") << "http://127.0.0.1:PORT/file" << "" << 0u << 0;
    // The limit is inclusive: 7000 lets the 7000-byte body through and 6999 refuses it. The rows
    // with 0 show that zero sets no limit.
    QTest::newRow("limit equal to size") << "http://127.0.0.1:PORT/file" << "" << 7000u << 0;
    QTest::newRow("limit smaller than size") << "http://127.0.0.1:PORT/file" << "" << 6999u << 2;
    QTest::newRow("404") << "http://127.0.0.1:PORT/missing" << "" << 0u << 2;
    QTest::newRow("401 without credentials") << "http://127.0.0.1:PORT/login" << "" << 0u << 2;
    // The server answers 401 whether or not a login is sent, so the download still fails; the row
    // is there for the authorization header that download checks.
    QTest::newRow("401 with credentials") << "http://127.0.0.1:PORT/login" << "updater" << 0u << 2;
    QTest::newRow("credentials, redirect elsewhere") << "http://127.0.0.1:PORT/away" << "updater" << 0u << 0;
    QTest::newRow("empty url") << "" << "" << 0u << 2;
    QTest::newRow("unparsable") << "http://" << "" << 0u << 2;
}

void UrlFileDownloaderTest::download()
{
    QFETCH(QString, url);
    QFETCH(QString, user);
    QFETCH(quint32, sizeLimit);
    QFETCH(int, result);
    const QString target = m_dir.filePath(QStringLiteral("update.bin"));
    QFile::remove(target);
    // The request log runs on across rows, so only the entries after this position belong to this
    // download.
    const qsizetype before = m_server.requests().size();

    CUrlFileDownloader downloader;
    downloader.SetSizeLimit(sizeLimit);
    QCOMPARE(downloader.GetSizeLimit(), qint64(sizeLimit));
    QCOMPARE(downloader.Download(withPort(url), target, user, QStringLiteral("secret"), 0), result);
    QVERIFY(!downloader.IsBusy());

    // Counts every file in the directory, hidden ones too, so a partial file left under another
    // name fails the row as well as a wrong target. This needs m_dir to hold no files of other
    // tests.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), result == 0 ? 1 : 0);
    if (result == 0) {
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), m_body);
    } else {
        QVERIFY(!downloader.GetLastErrorText().isEmpty());
    }
    // The login goes to the URL's own server and nowhere else.
    const auto requests = m_server.requests().mid(before);
    for (const LocalHttpServer::Request &request : requests) {
        const bool ownServer = request.headers.value("host").startsWith("127.0.0.1");
        QCOMPARE(request.headers.contains("authorization"), !user.isEmpty() && ownServer);
        QCOMPARE(request.headers.value("user-agent"), AgentText.toUtf8());
    }
}

void UrlFileDownloaderTest::progressMessages()
{
    FakeWindow window;
    CUrlFileDownloader downloader;
    // A handler hears the same totals, on the downloading thread.
    QList<qint64> handled;
    // A failed QCOMPARE returns only from this lambda, not from the test. The total is then not
    // appended, and the comparison of the two lists below fails too.
    downloader.SetProgressHandler([&handled](qint64 bytes) {
        QCOMPARE(QThread::currentThread(), QCoreApplication::instance()->thread());
        handled.append(bytes);
    });
    const QString target = m_dir.filePath(QStringLiteral("progress.bin"));
    QCOMPARE(downloader.Download(withPort(QStringLiteral("127.0.0.1:PORT/file")), target, {}, {}, window.handle()), 0);

    // Waiting this way keeps the event loop running, so messages still queued after Download has
    // returned can reach the window. The last one must report the full body size.
    QTRY_VERIFY(!window.calls.isEmpty() && window.calls.last().lParam == m_body.size());
    Platform::LParam last = 0;
    QList<qint64> posted;
    for (const FakeWindow::Call &call : window.calls) {
        QCOMPARE(call.msg, Message::Link::DownloadProgress);
        QCOMPARE(call.wParam, Platform::WParam(0));
        // The values are running totals, not chunk sizes: each must be larger than the one before,
        // by 2048 at most. Since last starts at 0, the first report is held to the same bound.
        QVERIFY(call.lParam > last && call.lParam - last <= 2048);
        last = call.lParam;
        posted.append(call.lParam);
    }
    QCOMPARE(handled, posted);
    QFile::remove(target);
}

void UrlFileDownloaderTest::httpsAndTrust_data()
{
    QTest::addColumn<QString>("url"); // SECURE: the TLS server's port, PORT the plain one's
    QTest::addColumn<bool>("httpsOnly");
    QTest::addColumn<QString>("trust"); // "file": the CA file is set, "switch": the test switch names it
    QTest::addColumn<int>("result");
    QTest::newRow("http") << "http://127.0.0.1:PORT/file" << false << "" << 0;
    QTest::newRow("http, https only") << "http://127.0.0.1:PORT/file" << true << "" << 2;
    // A URL without a scheme is taken as http, so it is refused here just like the explicit one
    // above.
    QTest::newRow("no scheme, https only") << "127.0.0.1:PORT/file" << true << "" << 2;
    QTest::newRow("https, https only, CA file") << "https://127.0.0.1:SECURE/file" << true << "file" << 0;
    QTest::newRow("https, CA by the test switch") << "https://127.0.0.1:SECURE/file" << true << "switch" << 0;
    // The same server and file as in the rows above, but with neither way of naming the authority:
    // the certificate must then be rejected.
    QTest::newRow("https, unknown authority") << "https://127.0.0.1:SECURE/file" << true << "" << 2;
}

void UrlFileDownloaderTest::httpsAndTrust()
{
    QFETCH(QString, url);
    QFETCH(bool, httpsOnly);
    QFETCH(QString, trust);
    QFETCH(int, result);
    // Only rows that use the TLS server are skipped; the plain ones, including the refusals under
    // https only, run without certificates.
    if (url.contains(QLatin1String("SECURE")) && !m_hasTls)
        QSKIP("the openssl tool cannot make test certificates");
    url = withPort(url).replace(QStringLiteral("SECURE"), QString::number(m_secure.port()));
    const QString target = m_dir.filePath(QStringLiteral("secure.bin"));
    QFile::remove(target);
    const qsizetype plainBefore = m_server.requests().size();

    CUrlFileDownloader downloader;
    downloader.SetHttpsOnly(httpsOnly);
    QCOMPARE(downloader.IsHttpsOnly(), httpsOnly);
    if (trust == QLatin1String("file"))
        downloader.SetCaFile(m_certificates.caFile());
    if (trust == QLatin1String("switch"))
        qputenv("TALIRO_CA_FILE", QFile::encodeName(m_certificates.caFile()));
    // The result is kept and the variable removed before anything is checked. A failing check
    // returns at once, and a variable left set would make later rows accept the test authority.
    const int got = downloader.Download(url, target, {}, {}, 0);
    qunsetenv("TALIRO_CA_FILE");
    QVERIFY2(got == result, qPrintable(downloader.GetLastErrorText()));

    QCOMPARE(QFile::exists(target), result == 0);
    if (result == 0)
        QCOMPARE(ReadFileBytes(target), m_body);
    // A refused scheme is refused before anything is sent.
    if (httpsOnly && !url.startsWith(QLatin1String("https")))
        QCOMPARE(m_server.requests().size(), plainBefore);
}

void UrlFileDownloaderTest::setStopFlagPreventsStart()
{
    const QString target = m_dir.filePath(QStringLiteral("stopped.bin"));
    // The downloader is given the address of the flag, so the flag is declared first and outlives
    // it.
    std::atomic<bool> stop{true};
    CUrlFileDownloader downloader;
    downloader.SetStopFlag(&stop);
    const qsizetype before = m_server.requests().size();

    QCOMPARE(downloader.Download(withPort(QStringLiteral("127.0.0.1:PORT/file")), target, {}, {}, 0), 2);
    QCOMPARE(downloader.GetLastError(), int(Platform::HttpResult::Cancelled));
    // Cancelled before the start means that no request was sent at all, not just that the file was
    // thrown away.
    QCOMPARE(m_server.requests().size(), before);
    QVERIFY(!QFile::exists(target));

    // The same object must work again once the flag is cleared, and the success must replace the
    // earlier Cancelled with None.
    stop = false;
    QCOMPARE(downloader.Download(withPort(QStringLiteral("127.0.0.1:PORT/file")), target, {}, {}, 0), 0);
    QCOMPARE(downloader.GetLastError(), int(Platform::HttpResult::None));
    QFile::remove(target);
}

void UrlFileDownloaderTest::parseUrl_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("url");
    QTest::newRow("server and path") << "example.com/dir/file.xml" << "http://example.com/dir/file.xml";
    QTest::newRow("http kept") << "http://example.com:8080/a?b=c" << "http://example.com:8080/a?b=c";
    QTest::newRow("https kept") << "https://example.com/a" << "https://example.com/a";
    QTest::newRow("empty") << "" << "";
    // Without a server name the result is an empty URL, the same as for empty text, although a
    // path was given.
    QTest::newRow("no server") << "http:///file" << "";
}

void UrlFileDownloaderTest::parseUrl()
{
    QFETCH(QString, text);
    QFETCH(QString, url);
    QCOMPARE(CUrlFileDownloader::ParseUrl(text).toString(), url);
}

void UrlFileDownloaderTest::reentryGuard()
{
    // When the guard goes out of scope it leaves the flag at the opposite of its second argument:
    // true ends as false, and false ends as true.
    bool busy = true;
    {
        CReentryGuard guard(&busy, true);
        QVERIFY(busy);
    }
    QVERIFY(!busy);
    {
        CReentryGuard guard(&busy, false);
    }
    QVERIFY(busy);
    // A null flag is allowed. The guard lives to the end of the function, so its destructor has to
    // cope with null as well as its constructor.
    CReentryGuard nothing(nullptr, true);
}

TALIRO_TEST_GUILESS_MAIN(UrlFileDownloaderTest)
#include "tst_urlfiledownloader.moc"
