#include "core/messages/PostErrorMsg.h"
#include "core/options/DownloadsOptions.h"
#include "core/records/TalLogin.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "tests/common/FileBytes.h"
#include "tests/common/LocalFtpServer.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"
#include "transfer/CFtpDownload.h"
#include "transfer/CFtpLoginDlgManager.h"
#include "transfer/CFtpUpload.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;
using WinMsgCom::TalProperties::FtpLogin;
using WinMsgCom::TalProperties::TalLogin;

namespace {

void plant(const QString &path, const QByteArray &bytes)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QVERIFY(WriteFileBytes(path, bytes));
}

void plant(const QString &path, const QString &text)
{
    plant(path, text.toUtf8());
}

QString textOf(const QString &path)
{
    return QString::fromUtf8(ReadFileBytes(path));
}

QByteArray randomBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &c : bytes)
        c = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

// A tree with a nested folder, an empty one, a name with blanks and files
// both under and over a block.
void plantTree(const QString &root)
{
    plant(root + u"/a.txt"_s, u"alpha\n"_s);
    plant(root + u"/with space.txt"_s, u"blank in the name"_s);
    plant(root + u"/big.bin"_s, randomBytes(300 * 1024 + 17));
    plant(root + u"/.hidden"_s, u"dot file"_s);
    plant(root + u"/sub/c.txt"_s, QByteArray());
    plant(root + u"/sub/deeper/d.bin"_s, randomBytes(1023));
    QDir().mkpath(root + u"/empty"_s);
}

// u"diff -r"_s: the two trees hold the same names and bytes.
bool sameTree(const QString &left, const QString &right)
{
    QProcess diff;
    diff.start(u"diff"_s, {u"-r"_s, left, right});
    if (!diff.waitForFinished(30000))
        return false;
    if (diff.exitCode() != 0)
        qWarning("%s", diff.readAllStandardOutput().data());
    return diff.exitCode() == 0;
}

} // namespace

class FtpTransferTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void downloadTree_data();
    void downloadTree();
    void uploadTree();
    void overwriteAnswers_data();
    void overwriteAnswers();
    void uploadCancelEndsRun();
    void stopDeletesPartialFile();
    void failedEntryReportedRunGoesOn();
    void wrongPasswordFails();
    void tlsLogin_data();
    void tlsLogin();
    void proxySwitch_data();
    void proxySwitch();
    void folderNotMadeAsks_data();
    void folderNotMadeAsks();

private:
    FtpLogin login(int type = TalLogin::Ftp, quint16 port = 0) const;
    bool runToEnd(CFtpOperation &operation);

    LocalFtpServer m_server;
    std::unique_ptr<QTemporaryDir> m_serverRoot;
    std::unique_ptr<QTemporaryDir> m_local;
    QStringList m_asked;
    QStringList m_errors;
};

void FtpTransferTest::initTestCase()
{
    m_serverRoot = std::make_unique<QTemporaryDir>();
    QVERIFY2(m_server.start(m_serverRoot->path()), qPrintable(m_server.errorText()));
}

void FtpTransferTest::init()
{
    TaliroTestCase::init();
    m_local = std::make_unique<QTemporaryDir>();
    m_asked.clear();
    m_errors.clear();
    SetErrorMsgHandler([this](const QString &text, void *) { m_errors << text; });
}

void FtpTransferTest::cleanup()
{
    SetErrorMsgHandler(nullptr);
    QDir(m_serverRoot->path()).removeRecursively();
    QDir().mkpath(m_serverRoot->path());
}

FtpLogin FtpTransferTest::login(int type, quint16 port) const
{
    FtpLogin result;
    result.SetType(type);
    result.SetHost(TalLogin::SchemeText(type) + u"//127.0.0.1"_s);
    result.SetPort(port ? port : m_server.port());
    result.SetAnonymous(false);
    result.SetUsername(LocalFtpServer::userName());
    result.SetPassword(LocalFtpServer::password());
    return result;
}

bool FtpTransferTest::runToEnd(CFtpOperation &operation)
{
    QSignalSpy finished(&operation, &CTalOperation::finished);
    if (!operation.Start())
        return false;
    return operation.IsEnded() || finished.wait(60000);
}

void FtpTransferTest::downloadTree_data()
{
    QTest::addColumn<bool>("passive");
    QTest::newRow("passive") << true;
    QTest::newRow("active") << false;
}

void FtpTransferTest::downloadTree()
{
    QFETCH(bool, passive);
    plantTree(m_serverRoot->path() + u"/tree"_s);
    plant(m_serverRoot->path() + u"/top.txt"_s, u"top"_s);

    CFtpDownload download;
    FtpLogin account = login();
    account.SetPassive(passive);
    // The file inside the chosen folder comes once, with the folder.
    download.Init(account, m_local->path(),
                  {FtpItem{u"/"_s, u"tree"_s, true}, FtpItem{u"/tree"_s, u"a.txt"_s, false}, FtpItem{u"/"_s, u"top.txt"_s, false}},
                  true);
    QVERIFY(runToEnd(download));
    QCOMPARE(download.GetState(), CTalOperation::Complete);
    QCOMPARE(m_errors, QStringList());
    QVERIFY(sameTree(m_serverRoot->path() + u"/tree"_s, m_local->filePath(u"tree"_s)));
    QCOMPARE(textOf(m_local->filePath(u"top.txt"_s)), u"top"_s);
    QCOMPARE(m_asked.size(), 0);
    QVERIFY(QDir(m_local->path()).entryList({u"*.part"_s}, QDir::Files | QDir::Hidden).isEmpty());
}

void FtpTransferTest::uploadTree()
{
    plantTree(m_local->filePath(u"tree"_s));
    plant(m_local->filePath(u"single.txt"_s), u"single"_s);
    QDir().mkpath(m_serverRoot->path() + u"/up"_s);

    CFtpUpload upload;
    upload.Init(login(), u"/up"_s, {CFtpUpload::ItemForPath(m_local->filePath(u"tree"_s)),
                                 CFtpUpload::ItemForPath(m_local->filePath(u"single.txt"_s))}, true);
    QVERIFY(runToEnd(upload));
    QCOMPARE(upload.GetState(), CTalOperation::Complete);
    QVERIFY(sameTree(m_local->filePath(u"tree"_s), m_serverRoot->path() + u"/up/tree"_s));
    QCOMPARE(textOf(m_serverRoot->path() + u"/up/single.txt"_s), u"single"_s);
}

void FtpTransferTest::overwriteAnswers_data()
{
    QTest::addColumn<bool>("download");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("questions");
    QTest::addColumn<int>("replaced");
    QTest::addColumn<int>("state");

    for (const bool download : {true, false}) {
        const QByteArray way = download ? "download, " : "upload, ";
        QTest::newRow(QByteArray(way + "yes to all").constData()) << download << 0 << 1 << 3 << int(CTalOperation::Complete);
        QTest::newRow(QByteArray(way + "yes").constData()) << download << 1 << 3 << 3 << int(CTalOperation::Complete);
        QTest::newRow(QByteArray(way + "no").constData()) << download << 2 << 3 << 0 << int(CTalOperation::Complete);
        QTest::newRow(QByteArray(way + "no to all").constData()) << download << 3 << 1 << 0 << int(CTalOperation::Complete);
        QTest::newRow(QByteArray(way + "cancel").constData()) << download << 4 << 1 << 0 << int(CTalOperation::Stopped);
    }
}

void FtpTransferTest::overwriteAnswers()
{
    QFETCH(bool, download);
    QFETCH(int, answer);
    QFETCH(int, questions);
    QFETCH(int, replaced);
    QFETCH(int, state);

    const QString source = (download ? m_serverRoot->path() : m_local->path()) + u"/ow"_s;
    const QString target = (download ? m_local->path() : m_serverRoot->path()) + u"/ow"_s;
    for (const QString &name : {u"f1"_s, u"f2"_s, u"f3"_s}) {
        plant(source + u'/' + name, u"new "_s + name);
        plant(target + u'/' + name, u"old"_s);
    }
    std::unique_ptr<CFtpOperation> operation;
    if (download) {
        operation = std::make_unique<CFtpDownload>();
        operation->Init(login(), m_local->path(), {FtpItem{u"/"_s, u"ow"_s, true}}, true);
    } else {
        operation = std::make_unique<CFtpUpload>();
        operation->Init(login(), u"/"_s, {CFtpUpload::ItemForPath(source)}, true);
    }
    operation->SetOverwriteQuestion([&](const QString &, const QString &path) {
        m_asked << path;
        return answer;
    });
    QVERIFY(runToEnd(*operation));
    QCOMPARE(int(operation->GetState()), state);
    QCOMPARE(m_asked.size(), questions);
    int newFiles = 0;
    for (const QString &name : {u"f1"_s, u"f2"_s, u"f3"_s})
        newFiles += textOf(target + u'/' + name) == u"new "_s + name ? 1 : 0;
    QCOMPARE(newFiles, replaced);
    const auto reports = operation->GetReports();
    const auto skipped = std::count_if(reports.begin(), reports.end(), [](const auto &report) {
        return report.outcome == CFtpOperation::FileReport::Skipped;
    });
    QCOMPARE(int(skipped), answer == 4 ? 1 : 3 - replaced);
}

void FtpTransferTest::uploadCancelEndsRun()
{
    // A cancel inside a folder ends the whole run: the next entry is not sent.
    plant(m_local->filePath(u"first/f1"_s), u"new"_s);
    plant(m_local->filePath(u"second.txt"_s), u"second"_s);
    plant(m_serverRoot->path() + u"/first/f1"_s, u"old"_s);
    CFtpUpload upload;
    upload.SetOverwriteQuestion([](const QString &, const QString &) { return 4; });
    upload.Init(login(), u"/"_s, {CFtpUpload::ItemForPath(m_local->filePath(u"first"_s)),
                               CFtpUpload::ItemForPath(m_local->filePath(u"second.txt"_s))}, true);
    QVERIFY(runToEnd(upload));
    QCOMPARE(upload.GetState(), CTalOperation::Stopped);
    QVERIFY(!QFile::exists(m_serverRoot->path() + u"/second.txt"_s));
    QCOMPARE(textOf(m_serverRoot->path() + u"/first/f1"_s), u"old"_s);
}

void FtpTransferTest::stopDeletesPartialFile()
{
    LocalFtpServer slow;
    QVERIFY2(slow.start(m_serverRoot->path(), LocalFtpServer::NoTls, 256 * 1024), qPrintable(slow.errorText()));
    plant(m_serverRoot->path() + u"/large.bin"_s, randomBytes(8 * 1024 * 1024));

    CFtpDownload download;
    download.Init(login(TalLogin::Ftp, slow.port()), m_local->path(), {FtpItem{u"/"_s, u"large.bin"_s, false}}, true);
    QVERIFY(download.Start());
    QTRY_VERIFY_WITH_TIMEOUT(download.GetProgress().doneBytes > 0, 30000);
    QVERIFY(download.Stop());
    QCOMPARE(download.GetState(), CTalOperation::Stopped);
    QCOMPARE(QDir(m_local->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

void FtpTransferTest::failedEntryReportedRunGoesOn()
{
    // A missing file fails alone; the next entry still comes.
    plant(m_serverRoot->path() + u"/here.txt"_s, u"here"_s);
    CFtpDownload download;
    download.Init(login(), m_local->path(), {FtpItem{u"/"_s, u"missing.txt"_s, false}, FtpItem{u"/"_s, u"here.txt"_s, false}},
                  true);
    QVERIFY(runToEnd(download));
    QCOMPARE(download.GetState(), CTalOperation::Failed);
    QCOMPARE(textOf(m_local->filePath(u"here.txt"_s)), u"here"_s);
    QVERIFY(!QFile::exists(m_local->filePath(u"missing.txt"_s)));
    const auto reports = download.GetReports();
    QCOMPARE(reports.size(), 2);
    QCOMPARE(reports[0].outcome, CFtpOperation::FileReport::Failed);
    QCOMPARE(reports[1].outcome, CFtpOperation::FileReport::Written);
    QCOMPARE(m_errors.size(), 1);
    QVERIFY(m_errors[0].contains(u"missing.txt"_s));
}

void FtpTransferTest::wrongPasswordFails()
{
    FtpLogin account = login();
    account.SetPassword(u"wrong"_s);
    CFtpDownload download;
    download.Init(account, m_local->path(), {FtpItem{u"/"_s, u"x"_s, false}}, true);
    QVERIFY(runToEnd(download));
    QCOMPARE(download.GetState(), CTalOperation::Failed);
    QVERIFY(!download.GetErrorText().isEmpty());
}

void FtpTransferTest::tlsLogin_data()
{
    QTest::addColumn<int>("tls");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("trusted");
    QTest::newRow("explicit") << int(LocalFtpServer::ExplicitTls) << int(TalLogin::FtpAuthSsl) << true;
    QTest::newRow("implicit") << int(LocalFtpServer::ImplicitTls) << int(TalLogin::Ftps) << true;
    QTest::newRow("explicit, unknown CA") << int(LocalFtpServer::ExplicitTls) << int(TalLogin::FtpAuthSsl) << false;
    QTest::newRow("implicit, unknown CA") << int(LocalFtpServer::ImplicitTls) << int(TalLogin::Ftps) << false;
}

void FtpTransferTest::tlsLogin()
{
    QFETCH(int, tls);
    QFETCH(int, type);
    QFETCH(bool, trusted);

    LocalFtpServer server;
    QVERIFY2(server.start(m_serverRoot->path(), LocalFtpServer::Tls(tls)), qPrintable(server.errorText()));
    plant(m_serverRoot->path() + u"/secret.txt"_s, u"over TLS"_s);
    // The test's own CA is trusted through the CA setting; verification stays on.
    qputenv("TALIRO_CA_FILE", trusted ? server.caFile().toLocal8Bit() : QByteArray());
    CFtpDownload download;
    download.Init(login(type, server.port()), m_local->path(), {FtpItem{u"/"_s, u"secret.txt"_s, false}}, true);
    QVERIFY(runToEnd(download));
    qunsetenv("TALIRO_CA_FILE");
    QCOMPARE(download.GetState(), trusted ? CTalOperation::Complete : CTalOperation::Failed);
    QCOMPARE(QFile::exists(m_local->filePath(u"secret.txt"_s)), trusted);
}

void FtpTransferTest::proxySwitch_data()
{
    QTest::addColumn<bool>("switchOn");
    QTest::addColumn<bool>("proxyValid");
    QTest::newRow("on: the session goes to the proxy") << true << true;
    QTest::newRow("on without a valid proxy: direct") << true << false;
    QTest::newRow("off: direct, whatever the environment says") << false << true;
}

void FtpTransferTest::proxySwitch()
{
    QFETCH(bool, switchOn);
    QFETCH(bool, proxyValid);

    // A proxy that notes the first line of each request and refuses it.
    QTcpServer proxy;
    QVERIFY(proxy.listen(QHostAddress::LocalHost));
    QStringList requests;
    connect(&proxy, &QTcpServer::newConnection, this, [&] {
        while (QTcpSocket *socket = proxy.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, socket, [socket, &requests] {
                if (!socket->canReadLine())
                    return;
                requests << QString::fromLatin1(socket->readLine()).trimmed();
                socket->write("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n");
                socket->disconnectFromHost();
            });
        }
    });
    const QByteArray proxyUrl = "http://127.0.0.1:" + QByteArray::number(proxy.serverPort());
    qputenv("ftp_proxy", proxyUrl);
    qputenv("all_proxy", proxyUrl);
    const ProxyInfoGroup saved = GetDownloadsOptions().GetProxyInfo();
    ProxyInfoGroup group = saved;
    group.ftpEnabled = switchOn;
    group.ftp.address = proxyValid ? u"127.0.0.1"_s : u"not an address"_s;
    group.ftp.port = proxy.serverPort();
    GetDownloadsOptions().SetProxyInfo(group);
    // The switch is read from the downloads options when the logins are.
    CFtpLoginDlgManager::Unload();
    const auto restore = qScopeGuard([&] {
        qunsetenv("ftp_proxy");
        qunsetenv("all_proxy");
        GetDownloadsOptions().SetProxyInfo(saved);
        CFtpLoginDlgManager::Unload();
    });

    plant(m_serverRoot->path() + u"/far.txt"_s, u"far away"_s);
    CFtpDownload download;
    download.Init(login(), m_local->path(), {FtpItem{u"/"_s, u"far.txt"_s, false}}, true);
    QVERIFY(runToEnd(download));
    if (switchOn && proxyValid) {
        QCOMPARE(download.GetState(), CTalOperation::Failed);
        QCOMPARE(requests, QStringList{u"CONNECT 127.0.0.1:%1 HTTP/1.1"_s.arg(m_server.port())});
        QVERIFY(!QFile::exists(m_local->filePath(u"far.txt"_s)));
    } else {
        QCOMPARE(download.GetState(), CTalOperation::Complete);
        QCOMPARE(requests, QStringList());
        QCOMPARE(textOf(m_local->filePath(u"far.txt"_s)), u"far away"_s);
    }
}

void FtpTransferTest::folderNotMadeAsks_data()
{
    QTest::addColumn<bool>("upload");
    QTest::addColumn<bool>("goOn");
    QTest::newRow("download, go on") << false << true;
    QTest::newRow("download, skip the folder") << false << false;
    QTest::newRow("upload, go on") << true << true;
    QTest::newRow("upload, skip the folder") << true << false;
}

void FtpTransferTest::folderNotMadeAsks()
{
    QFETCH(bool, upload);
    QFETCH(bool, goOn);

    // A file stands where the folder "sub" is to be made; "after.txt" comes next.
    const QString source = upload ? m_local->path() : m_serverRoot->path();
    const QString target = upload ? m_serverRoot->path() : m_local->path();
    plant(source + u"/sub/inner.txt"_s, u"inner"_s);
    plant(source + u"/after.txt"_s, u"after"_s);
    plant(target + u"/sub"_s, u"a file, not a folder"_s);
    QStringList asked;
    std::unique_ptr<CFtpOperation> operation;
    if (upload) {
        operation = std::make_unique<CFtpUpload>();
        operation->Init(login(), u"/"_s, {CFtpUpload::ItemForPath(source + u"/sub"_s),
                                          CFtpUpload::ItemForPath(source + u"/after.txt"_s)}, true);
    } else {
        operation = std::make_unique<CFtpDownload>();
        operation->Init(login(), target, {FtpItem{u"/"_s, u"sub"_s, true}, FtpItem{u"/"_s, u"after.txt"_s, false}},
                        true);
    }
    operation->SetFolderQuestion([&](const QString &text) {
        asked << text;
        return goOn;
    });
    QVERIFY(runToEnd(*operation));
    QCOMPARE(asked.size(), 1);
    QVERIFY(asked[0].contains(GetLangString(Text::FtpContinueOtherFiles)));
    // Going on, the folder's file fails on its own; skipping it is no failure.
    QCOMPARE(operation->GetState(), goOn ? CTalOperation::Failed : CTalOperation::Complete);
    QCOMPARE(m_errors.size(), goOn ? 1 : 0);
    QCOMPARE(textOf(target + u"/after.txt"_s), u"after"_s);
    QCOMPARE(textOf(target + u"/sub"_s), u"a file, not a folder"_s);
}

TALIRO_TEST_MAIN(FtpTransferTest)

#include "tst_ftptransfer.moc"
