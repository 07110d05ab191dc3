#include "core/storage/CDatabaseManager.h"
#include "tests/common/FileBytes.h"
#include "tests/common/LocalHttpServer.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestPages.h"
#include "tests/common/TestProgram.h"
#include "tests/common/WaitUntil.h"
#include "tests/webview/WebEngineTestMain.h"
#include "transfer/CWebDownload.h"
#include "webview/CWebProfile.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEnginePage>

#include <memory>

// Downloads the engine starts run through the engine, with the page's
// cookies and form data.
class WebDownloadTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void sessionCookieGoesAlong();
    void formResultDownloads();
    void pauseThenResume();
    void stopDeletesPartialFile();

private:
    bool load(const QByteArray &path);
    // The download the page's next request offers, run to its end.
    CWebDownload *awaitDownload();

    LocalHttpServer m_server;
    std::unique_ptr<CWebProfile> m_profile;
    std::unique_ptr<QWebEnginePage> m_page;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<CWebDownload> m_download;
    QByteArray m_secret = SampleBody(200000);
    QByteArray m_report = SampleBody(50000).toHex();
};

void WebDownloadTest::initTestCase()
{
    QVERIFY(InitDatabases());
    QVERIFY(m_server.start());
    LocalHttpServer::Response login;
    login.body = PageWithTitle("Signed in");
    login.headers = {{"Content-Type", "text/html"}, {"Set-Cookie", "session=s3cr3t; Path=/"}};
    m_server.setResponse("/login.html", login);
    LocalHttpServer::Response secret = Attachment(m_secret, "secret.bin");
    secret.cookie = "session=s3cr3t";
    m_server.setResponse("/secret.bin", secret);
    m_server.setResponse("/form.html", 200,
                         PageWithTitle("Form", "<form method=\"post\" action=\"/report\"><input name=\"q\" value=\"42\"></form>"));
    m_server.setResponse("/report", Attachment(m_report, "report.csv"));
    LocalHttpServer::Response slow = Attachment(SampleBody(1 << 20), "slow.bin");
    slow.pace = 4096;
    m_server.setResponse("/slow.bin", slow);

    m_profile = std::make_unique<CWebProfile>();
    connect(m_profile.get(), &CWebProfile::downloadOffered, this, [this](QWebEngineDownloadRequest *request, const QString &name) {
        m_download = std::make_unique<CWebDownload>(request);
        QVERIFY(m_download->Init(m_dir->path(), name));
        QVERIFY(m_download->Start());
    });
    m_page = std::make_unique<QWebEnginePage>(m_profile->profile());
}

void WebDownloadTest::init()
{
    TaliroTestCase::init();
    m_download.reset();
    m_dir = std::make_unique<QTemporaryDir>();
}

void WebDownloadTest::cleanupTestCase()
{
    m_download.reset();
    m_page.reset();
    m_profile.reset();
}

bool WebDownloadTest::load(const QByteArray &path)
{
    QSignalSpy finished(m_page.get(), &QWebEnginePage::loadFinished);
    m_page->load(m_server.url(QString::fromLatin1(path)));
    return finished.wait(20000) && finished.at(0).at(0).toBool();
}

CWebDownload *WebDownloadTest::awaitDownload()
{
    if (!WaitUntil([this] { return m_download != nullptr; }, 20000))
        return nullptr;
    WaitUntil([this] { return m_download->IsEnded(); }, 20000);
    return m_download.get();
}

void WebDownloadTest::sessionCookieGoesAlong()
{
    QVERIFY(load("/login.html"));
    m_page->load(m_server.url(QStringLiteral("/secret.bin")));
    CWebDownload *download = awaitDownload();
    QVERIFY(download);
    QCOMPARE(download->GetState(), CTalOperation::Complete);
    QCOMPARE(download->GetName(), QStringLiteral("secret.bin"));
    QCOMPARE(ReadFileBytes(m_dir->filePath(QStringLiteral("secret.bin"))), m_secret);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("secret.bin")});
    QVERIFY(m_server.requestsFor("/secret.bin").last().headers.value("cookie").contains("session=s3cr3t"));
}

void WebDownloadTest::formResultDownloads()
{
    QVERIFY(load("/form.html"));
    m_page->runJavaScript(QStringLiteral("document.forms[0].submit()"));
    CWebDownload *download = awaitDownload();
    QVERIFY(download);
    QCOMPARE(download->GetState(), CTalOperation::Complete);
    QCOMPARE(ReadFileBytes(m_dir->filePath(QStringLiteral("report.csv"))), m_report);
    const LocalHttpServer::Request posted = m_server.requestsFor("/report").last();
    QCOMPARE(posted.method, QByteArray("POST"));
    QCOMPARE(posted.body, QByteArray("q=42"));
}

void WebDownloadTest::pauseThenResume()
{
    m_page->load(m_server.url(QStringLiteral("/slow.bin")));
    QVERIFY(WaitUntil([this] { return m_download && m_download->GetRequest()->receivedBytes() > 0; }, 20000));
    QVERIFY(m_download->Pause());
    QVERIFY(WaitUntil([this] { return m_download->GetState() == CTalOperation::Paused; }, 10000));
    QVERIFY(m_download->Resume());
    QVERIFY(WaitUntil([this] { return m_download->IsEnded(); }, 30000));
    QCOMPARE(m_download->GetState(), CTalOperation::Complete);
    QCOMPARE(ReadFileBytes(m_dir->filePath(QStringLiteral("slow.bin"))), SampleBody(1 << 20));
}

void WebDownloadTest::stopDeletesPartialFile()
{
    m_page->load(m_server.url(QStringLiteral("/slow.bin")));
    QVERIFY(WaitUntil([this] { return m_download && m_download->GetRequest()->receivedBytes() > 0; }, 20000));
    QVERIFY(m_download->Stop());
    QCOMPARE(m_download->GetState(), CTalOperation::Stopped);
    QVERIFY(WaitUntil([this] { return QDir(m_dir->path()).isEmpty(); }, 10000));
}

TALIRO_WEBENGINE_TEST_MAIN(WebDownloadTest)

#include "tst_webdownload.moc"
