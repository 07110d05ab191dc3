/*
 * Runs CHttpDownload against local HTTP servers and checks both the bytes it saves and what it
 * leaves on disk. The server and its stock answers are set up once, while each test, and each data
 * row, gets a fresh temporary directory. Tests build a transfer aimed at the subfolder "inside",
 * drive it through its finished signal, then compare its state, its local file and the folder
 * listing. The listing matters as much as the content: leftover partial files, error pages or
 * escaped names show up there.
 */
#include "core/options/DownloadsOptions.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "tests/common/FileBytes.h"
#include "tests/common/LocalHttpServer.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestPages.h"
#include "tests/common/TestProgram.h"
#include "transfer/CHttpDownload.h"

#include <QCryptographicHash>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

QByteArray sha256(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// A body sent slowly enough that a pause or a stop lands in the middle.
LocalHttpServer::Response slowBody(const QByteArray &body)
{
    LocalHttpServer::Response response;
    response.body = body;
    // With ranges on, a resumed transfer can ask for the remaining bytes instead of starting over.
    response.ranges = true;
    response.pace = 4096;
    return response;
}

} // namespace

// Slots run in declaration order, and a slot ending in _data supplies the rows for the test of the
// same name. State that outlives a single test is limited to the server and the sample body, apart
// from options, which a test must reset itself.
class HttpDownloadTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void byteExact();
    void pauseThenResume();
    void stopDeletesPartialFile();
    void loginAskedAndRetried();
    void loginRefused();
    void notFound();
    void hostileNames_data();
    void hostileNames();
    void existingFile_data();
    void existingFile();
    void folderWithTrailingSlash();
    void proxyFromOptions();

private:
    // Returns null when Init refuses the address, so callers verify the pointer before using it.
    std::unique_ptr<CHttpDownload> download(const QByteArray &path, const QString &name = QString());
    bool runToEnd(CHttpDownload &operation);
    QStringList folderEntries() const;

    LocalHttpServer m_server;
    std::unique_ptr<QTemporaryDir> m_dir;
    QByteArray m_body = SampleBody(300000);
};

void HttpDownloadTest::initTestCase()
{
    QVERIFY(m_server.start());
    m_server.setResponse("/file.bin", 200, m_body);
    // One mebibyte, the same size that pauseThenResume rebuilds for its comparison; change both
    // together.
    m_server.setResponse("/slow.bin", slowBody(SampleBody(1 << 20)));
    m_server.setResponse("/missing.zip", 404, "none");
    LocalHttpServer::Response guarded;
    guarded.body = m_body;
    // Basic authorization is the word Basic followed by the base64 form of name, colon and
    // password. The prompt in loginAskedAndRetried has to supply the same pair.
    guarded.authorization = "Basic " + QByteArray("reader:s3cret").toBase64();
    m_server.setResponse("/guarded.bin", guarded);
}

void HttpDownloadTest::init()
{
    // This init stands in place of the base class one, so the base setup has to be called
    // explicitly.
    TaliroTestCase::init();
    // Replacing the pointer destroys the previous QTemporaryDir, which removes the last test's
    // files.
    m_dir = std::make_unique<QTemporaryDir>();
    // Downloads go one level below the temporary root, so a name that climbs out by one level
    // lands where hostileNames can see it.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("inside")));
}

std::unique_ptr<CHttpDownload> HttpDownloadTest::download(const QByteArray &path, const QString &name)
{
    auto operation = std::make_unique<CHttpDownload>();
    const QString folder = m_dir->filePath(QStringLiteral("inside"));
    if (!operation->Init(m_server.url(QString::fromLatin1(path)).toString(), folder, name))
        return nullptr;
    return operation;
}

bool HttpDownloadTest::runToEnd(CHttpDownload &operation)
{
    // The spy is connected before Start so that no signal is missed. wait succeeds only for a
    // signal that arrives while it is waiting, and the size check then rejects a transfer that
    // reported its end twice.
    QSignalSpy finished(&operation, &CTalOperation::finished);
    if (!operation.Start())
        return false;
    return finished.wait(20000) && finished.size() == 1;
}

QStringList HttpDownloadTest::folderEntries() const
{
    // Hidden files are included so that a leftover with a leading dot would be noticed too.
    // Entries come back sorted by name, which the expected lists rely on.
    return QDir(m_dir->filePath(QStringLiteral("inside"))).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

void HttpDownloadTest::byteExact()
{
    auto operation = download("/file.bin");
    QVERIFY(operation);
    QVERIFY(runToEnd(*operation));
    QCOMPARE(operation->GetState(), CTalOperation::Complete);
    QCOMPARE(operation->GetName(), QStringLiteral("file.bin"));
    QCOMPARE(ReadFileBytes(operation->GetLocalPath()), m_body);
    // The finished file stands alone, so the partial file is gone once the transfer completes.
    QCOMPARE(folderEntries(), QStringList{QStringLiteral("file.bin")});
    const CTalOperation::Progress progress = operation->GetProgress();
    QCOMPARE(progress.doneBytes, m_body.size());
    QCOMPARE(progress.totalBytes, m_body.size());
    QCOMPARE(progress.Percent(), 100);
    QCOMPARE(progress.secondsLeft, 0);
}

void HttpDownloadTest::pauseThenResume()
{
    const QByteArray body = SampleBody(1 << 20);
    auto operation = download("/slow.bin");
    QVERIFY(operation);
    QSignalSpy finished(operation.get(), &CTalOperation::finished);
    QVERIFY(operation->Start());
    // Waits until about a tenth of the 1048576 bytes has arrived, which leaves plenty still to
    // come when Pause is called.
    QTRY_VERIFY_WITH_TIMEOUT(operation->GetProgress().doneBytes > 100000, 20000);
    QVERIFY(operation->Pause());
    // Pause only requests the change; the state is polled until the transfer has really settled.
    QTRY_COMPARE_WITH_TIMEOUT(operation->GetState(), CTalOperation::Paused, 10000);
    const qint64 kept = QFileInfo(operation->GetPartialPath()).size();
    QVERIFY(kept > 0 && kept < body.size());
    // The reported progress must equal the size on disk, because the resumed request starts at
    // that offset.
    QCOMPARE(operation->GetProgress().doneBytes, kept);

    QVERIFY(operation->Resume());
    QVERIFY(finished.wait(30000));
    QCOMPARE(operation->GetState(), CTalOperation::Complete);
    // Equal digests show that the kept part and the resumed part join without a gap or an overlap.
    QCOMPARE(sha256(ReadFileBytes(operation->GetLocalPath())), sha256(body));
    // The second request asked only for the rest.
    const QList<LocalHttpServer::Request> requests = m_server.requestsFor("/slow.bin");
    // An open-ended range: with 120000 bytes kept, the header reads "bytes=120000-".
    QCOMPARE(requests.last().headers.value("range"), "bytes=" + QByteArray::number(kept) + '-');
    QCOMPARE(folderEntries(), QStringList{QStringLiteral("slow.bin")});
}

void HttpDownloadTest::stopDeletesPartialFile()
{
    auto operation = download("/slow.bin");
    QVERIFY(operation);
    QSignalSpy finished(operation.get(), &CTalOperation::finished);
    QVERIFY(operation->Start());
    QTRY_VERIFY_WITH_TIMEOUT(operation->GetProgress().doneBytes > 0, 20000);
    // Taken before Stop, since the path is needed afterwards to prove that the file has gone.
    const QString partial = operation->GetPartialPath();
    QVERIFY(QFileInfo::exists(partial));
    QVERIFY(operation->Stop());
    QVERIFY(finished.wait(10000));
    // The second argument of finished carries the result, which tells an abort apart from a
    // failure.
    QCOMPARE(finished.at(0).at(1).value<CTalOperation::Result>(), CTalOperation::ResultAborted);
    QCOMPARE(operation->GetState(), CTalOperation::Stopped);
    QVERIFY(!QFileInfo::exists(partial));
    QCOMPARE(folderEntries(), QStringList());
    // A stopped transfer never runs again.
    QVERIFY(!operation->Resume());
}

void HttpDownloadTest::loginAskedAndRetried()
{
    int asked = 0;
    auto operation = download("/guarded.bin");
    QVERIFY(operation);
    // The lambda writes to a local counter, so asked is declared before the operation and outlives
    // it. Returning true submits the login; a question coming from a proxy would be declined.
    operation->SetLoginPrompt([&asked](CHttpDownload::LoginQuestion &question) {
        ++asked;
        question.userName = QStringLiteral("reader");
        question.password = QStringLiteral("s3cret");
        return !question.proxy;
    });
    QVERIFY(runToEnd(*operation));
    QCOMPARE(asked, 1);
    QCOMPARE(operation->GetState(), CTalOperation::Complete);
    QCOMPARE(ReadFileBytes(operation->GetLocalPath()), m_body);
    // One request without a login that is turned away, then one repeat that carries it.
    QCOMPARE(m_server.requestsFor("/guarded.bin").size(), 2);
}

void HttpDownloadTest::loginRefused()
{
    auto operation = download("/guarded.bin");
    QVERIFY(operation);
    // Returning false declines the question, so the server's 401 becomes the final outcome.
    operation->SetLoginPrompt([](CHttpDownload::LoginQuestion &) { return false; });
    // A name given before: an empty one ticked in later keeps nothing of it.
    operation->SetLogin(QStringLiteral("old"), QStringLiteral("pw"));
    operation->SetLogin(QString(), QStringLiteral("pw"));
    QCOMPARE(operation->GetUserName(), QString());
    QVERIFY(runToEnd(*operation));
    QCOMPARE(operation->GetState(), CTalOperation::Failed);
    QVERIFY(operation->GetErrorText().contains(QStringLiteral("401 Unauthorized")));
    // The body of the error answer must not be saved as if it were the file.
    QCOMPARE(folderEntries(), QStringList());
}

void HttpDownloadTest::notFound()
{
    auto operation = download("/missing.zip");
    QVERIFY(operation);
    QVERIFY(runToEnd(*operation));
    QCOMPARE(operation->GetState(), CTalOperation::Failed);
    // The first half comes from the language table, so the comparison holds whatever language is
    // active.
    QCOMPARE(operation->GetErrorText(), GetLangString(Text::ServerAnsweredError) + QStringLiteral(" 404 Not Found"));
    QCOMPARE(folderEntries(), QStringList());
}

void HttpDownloadTest::hostileNames_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QString>("name");
    // The path decodes to "../../x". Slashes become underscores, leading dots go and a double dot
    // shrinks to one, giving "_._x".
    QTest::newRow("climbs out") << QByteArray("/..%2F..%2Fx") << "_._x";
    QTest::newRow("encoded slash") << QByteArray("/a%2Fb") << "a_b";
    QTest::newRow("hidden file") << QByteArray("/.bashrc") << "bashrc";
    // File systems take 255 bytes; a longer name is cut to 200, before its extension.
    QTest::newRow("300 bytes of two-byte letters keep the extension")
        << QByteArray("/" + QByteArray("%C3%A9").repeated(150) + ".pdf") << QString(QString(u'\u00e9').repeated(98) + u".pdf");
    // 66 letters fill 198 bytes; a 67th would reach 201, so the cut falls back to a whole letter.
    QTest::newRow("300 bytes of three-byte letters") << QByteArray("/" + QByteArray("%E6%96%87").repeated(100))
                                                     << QString(u'\u6587').repeated(66);
    QTest::newRow("four-byte letters are never halved")
        << QByteArray("/" + QByteArray("%F0%9F%98%80").repeated(70)) << QStringLiteral("\U0001F600").repeated(50);
    // Only ".gz" counts as the extension: 197 letters and 3 bytes make 200, and ".tar" is lost in
    // the cut.
    QTest::newRow("long plain name keeps the last extension")
        << QByteArray("/" + QByteArray("a").repeated(300) + ".tar.gz") << QString(QString(u'a').repeated(197) + u".gz");
    // Before ".txt" there is room for 196 bytes, which is the 195 letters and the dot. That dot is
    // dropped, so the result has 199 bytes.
    QTest::newRow("a cut before a dot leaves no double dot")
        << QByteArray("/" + QByteArray("a").repeated(195) + "." + QByteArray("b").repeated(100) + ".txt")
        << QString(QString(u'a').repeated(195) + u".txt");
}

void HttpDownloadTest::hostileNames()
{
    QFETCH(QByteArray, path);
    QFETCH(QString, name);
    m_server.setResponse(path, 200, "hostile");
    auto operation = download(path);
    QVERIFY(operation);
    // The name is already settled by Init, before any request is sent.
    QCOMPARE(operation->GetName(), name);
    QVERIFY(runToEnd(*operation));
    QCOMPARE(operation->GetState(), CTalOperation::Complete);
    QCOMPARE(folderEntries(), QStringList{name});
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("inside")});
}

void HttpDownloadTest::existingFile_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<bool>("replaced");
    // The answer travels as an int and is cast back to ExistsAnswer in the test.
    QTest::newRow("replace") << int(CTalOperation::Replace) << QStringList{QStringLiteral("file.bin")} << true;
    QTest::newRow("keep both") << int(CTalOperation::KeepBoth)
                               << QStringList{QStringLiteral("file (2).bin"), QStringLiteral("file.bin")} << false;
    QTest::newRow("cancel") << int(CTalOperation::Cancel) << QStringList{QStringLiteral("file.bin")} << false;
}

void HttpDownloadTest::existingFile()
{
    QFETCH(int, answer);
    QFETCH(QStringList, entries);
    QFETCH(bool, replaced);
    const QString target = m_dir->filePath(QStringLiteral("inside/file.bin"));
    QVERIFY(WriteFileBytes(target, "mine"));
    QString askedAbout;
    auto operation = download("/file.bin");
    QVERIFY(operation);
    operation->SetExistsQuestion([&](const QString &path) {
        askedAbout = path;
        return CTalOperation::ExistsAnswer(answer);
    });
    // The question is asked within Start, so a cancel makes Start itself return false and there is
    // no finished signal to wait for.
    if (answer == CTalOperation::Cancel) {
        QVERIFY(!operation->Start());
        QCOMPARE(operation->GetState(), CTalOperation::Stopped);
    } else {
        QVERIFY(runToEnd(*operation));
        // With "keep both" the local path is the numbered file, while the target still holds the
        // old content.
        QCOMPARE(ReadFileBytes(operation->GetLocalPath()), m_body);
    }
    QCOMPARE(askedAbout, target);
    QCOMPARE(folderEntries(), entries);
    QCOMPARE(ReadFileBytes(target) == m_body, replaced);
}

void HttpDownloadTest::folderWithTrailingSlash()
{
    auto operation = std::make_unique<CHttpDownload>();
    const QString folder = m_dir->filePath(QStringLiteral("inside")) + u'/';
    QVERIFY(operation->Init(m_server.url(QStringLiteral("/file.bin")).toString(), folder));
    // Joining folder and name blindly would give "inside//file.bin". Init alone fixes the path, so
    // nothing is started.
    QCOMPARE(operation->GetLocalPath(), m_dir->filePath(QStringLiteral("inside/file.bin")));
}

void HttpDownloadTest::proxyFromOptions()
{
    // The proxy is a second local server that answers for a host that does not exist.
    LocalHttpServer proxy;
    QVERIFY(proxy.start());
    // A client sends a proxy the full address rather than just the path, so the answer is
    // registered under the whole URL. The .invalid domain is reserved and never resolves, so
    // success proves the proxy was used.
    proxy.setResponse("http://files.invalid/far.bin", 200, m_body);
    ProxyInfoGroup group;
    group.sameForAll = false;
    group.httpEnabled = true;
    group.http.address = QStringLiteral("127.0.0.1");
    group.http.port = proxy.port();
    DownloadsOptions &options = GetDownloadsOptions();
    options.SetProxyInfo(group);
    options.SetUseProxy(true);
    CHttpDownload operation;
    QVERIFY(operation.Init(QStringLiteral("http://files.invalid/far.bin"), m_dir->filePath(QStringLiteral("inside"))));
    // The outcome is held back because a failing QVERIFY returns at once, which would skip Reset
    // and leave the proxy set for whatever runs next.
    const bool ran = runToEnd(operation);
    options.Reset();
    QVERIFY(ran);
    QCOMPARE(operation.GetState(), CTalOperation::Complete);
    QCOMPARE(ReadFileBytes(operation.GetLocalPath()), m_body);
}

TALIRO_TEST_MAIN(HttpDownloadTest)

#include "tst_httpdownload.moc"
