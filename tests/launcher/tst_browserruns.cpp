#include "core/program/LauncherLink.h"
#include "core/security/CCryptoInterface.h"
#include "core/security/DatabaseKey.h"
#include "core/storage/CDatabaseManager.h"
#include "platform/Link.h"
#include "tests/common/FileBytes.h"
#include "tests/common/LocalFtpServer.h"
#include "tests/common/LocalHttpServer.h"
#include "tests/common/RealPrograms.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"
#include "tests/launcher/RefusingEnvironment.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QRegularExpression>
#include <QtTest>

#include <csignal>
#include <functional>
#include <sys/types.h>

using namespace Qt::StringLiterals;

// The two real programs under bad luck: launchers started at once, a start
// right after closing, a browser killed, an address with a password. The
// launcher starts a wrapper that records each browser start and becomes the
// browser; browsers are found by their program and this test's data folder.
class BrowserRunTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void launchersStartedAtOnceRunOneBrowser();
    void startRightAfterClosingStartsAgain_data();
    void startRightAfterClosingStartsAgain();
    void killedBrowserIsNoticedAndReported();
    void bothKilledAreToldAtTheNextStart();
    void endedLauncherLeavesEverythingAtRest_data();
    void endedLauncherLeavesEverythingAtRest();
    void closeOnARefusingDiskKeepsTheSavedStateAndTells_data();
    void closeOnARefusingDiskKeepsTheSavedStateAndTells();
    void browserLeftAloneTellsWhatStayedPlain();
    void browserLeftAlonePutsItsVisitAtRest();
    void passwordStaysOffCommandLines();
    void passwordNeverRestsOnTheDisk_data();
    void passwordNeverRestsOnTheDisk();
    void ftpLoginOutlivesAKilledBrowser();
    void relativeDataFolderIsTheSameForBoth();
    void startThatCannotGoOnEndsBoth_data();
    void startThatCannotGoOnEndsBoth();
    void browserEndingAtItsStartIsTold();
    void autoExitEndsBothPrograms();
    void startEndedAtAReadErrorStartsNothingMore();

private:
    QString data(const QString &name) const { return m_programs->dataFile(name); }
    QProcess *startLauncher(const QStringList &arguments = {}, const QString &taliroHome = {},
                            const QString &workingFolder = {})
    {
        return m_programs->startLauncher(arguments, taliroHome, workingFolder);
    }
    QString browserLog() const { return m_programs->browserLog(); }
    int browserStarts() const { return int(m_programs->browserStarts().size()); }
    QList<qint64> browsers() const { return m_programs->liveBrowsers(); }
    bool waitForBuilds(int count) { return m_programs->waitForBuilds(count); }
    void closeBrowserAndLaunchers();
    // A first run that leaves the databases and their backups at rest.
    void runOnceToRest();
    // The browser of the start after the first (by default the second), the
    // only one, has shown the visited page (for the visits-th time) and its
    // visit has reached the history.
    void waitForVisit(const LocalHttpServer &server, int visits = 1);
    // A start visits the page, and its launcher is killed; once it is gone
    // and `meanwhile` is done (true), its browser is asked to end (SIGTERM)
    // and has ended alone.
    void visitThenLeaveBrowserAlone(const LocalHttpServer &server, const std::function<bool()> &meanwhile = {});
    void checkNothingLostOrLeftPlain();
    QHash<QString, QByteArray> atRestDigests() const;
    QStringList plainDatabases() const;
    // The text of a database's enciphered file; empty when it does not decipher.
    QString atRestText(int type) const;
    // Neither the launcher's nor the browser's command line holds the
    // password of the address the launcher was started with.
    void checkPasswordOffCommandLines(qint64 launcher, qint64 browser) const;
    // No file of the test's home, the data folder with all below it, holds
    // that password.
    void checkNoFileHoldsThePassword() const;

    std::unique_ptr<RealPrograms> m_programs;
};

namespace {

// A page whose visit the history keeps, with a picture that is not there.
bool ServeVisitedPage(LocalHttpServer &server)
{
    server.setResponse("/visited", 200,
                       "<html><head><title>Visited page</title></head><body><img src=\"/visited.png\"></body></html>");
    server.setResponse("/visited.png", 404);
    return server.start();
}

QByteArray readProcFile(qint64 pid, const char *name)
{
    return ReadFileBytes(u"/proc/%1/%2"_s.arg(pid).arg(QLatin1String(name)));
}

QString utf16Text(const QByteArray &bytes)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
}

const QString kPassword = u"s3cretpw"_s;

// The server's page, at an address with a login and its password.
QUrl ServeLoginPage(LocalHttpServer &server)
{
    server.setResponse("/", 200, "<html><title>login page</title></html>");
    if (!server.start())
        return {};
    QUrl address = server.url(u"/"_s);
    address.setUserName(u"ann"_s);
    address.setPassword(kPassword);
    return address;
}

// The process's state letter (R, S, T stopped, Z ended and not reaped...);
// 0 when it is gone.
char processState(qint64 pid)
{
    const QByteArray stat = readProcFile(pid, "stat");
    const qsizetype end = stat.lastIndexOf(')');
    return end < 0 || end + 2 >= stat.size() ? 0 : stat.at(end + 2);
}

} // namespace

void BrowserRunTest::init()
{
    TaliroTestCase::init();
    m_programs = std::make_unique<RealPrograms>();
    QVERIFY(m_programs->prepare());
}

void BrowserRunTest::cleanup()
{
    m_programs.reset();
}

void BrowserRunTest::runOnceToRest()
{
    startLauncher();
    QVERIFY2(waitForBuilds(1), qPrintable(browserLog()));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(data(u"db-bk"_s)).isDir(), 30000);
    closeBrowserAndLaunchers();
    m_programs->forgetLaunchers();
}

void BrowserRunTest::waitForVisit(const LocalHttpServer &server, int visits)
{
    QVERIFY2(waitForBuilds(visits + 1), qPrintable(browserLog()));
    QTRY_VERIFY_WITH_TIMEOUT(server.requestsFor("/visited.png").size() >= visits, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(plainDatabases(), QStringList(), 30000);
    // The visit reaches the history once the page has loaded.
    QTest::qWait(1000);
    QCOMPARE(browsers().size(), 1);
}

void BrowserRunTest::visitThenLeaveBrowserAlone(const LocalHttpServer &server, const std::function<bool()> &meanwhile)
{
    QProcess *launcher = startLauncher({server.url(u"/visited"_s).toString()});
    waitForVisit(server);
    if (QTest::currentTestFailed())
        return;
    const QList<qint64> running = browsers();
    launcher->kill();
    QVERIFY(launcher->waitForFinished());
    if (meanwhile)
        QVERIFY(meanwhile());
    QCOMPARE(::kill(pid_t(running.first()), SIGTERM), 0);
    QTRY_VERIFY2_WITH_TIMEOUT(browsers().isEmpty(), qPrintable(browserLog()), 60000);
}

void BrowserRunTest::closeBrowserAndLaunchers()
{
    const QList<qint64> running = browsers();
    QCOMPARE(running.size(), 1);
    QCOMPARE(::kill(pid_t(running.first()), SIGTERM), 0);
    for (const auto &launcher : m_programs->launchers())
        QVERIFY(launcher->state() == QProcess::NotRunning || launcher->waitForFinished(60000));
    QTRY_VERIFY_WITH_TIMEOUT(browsers().isEmpty(), 30000);
    for (const auto &launcher : m_programs->launchers()) {
        QCOMPARE(launcher->exitStatus(), QProcess::NormalExit);
        QCOMPARE(launcher->exitCode(), 0);
    }
}

// Every database is enciphered at rest, none was set aside as damaged, and
// no plain copy, hand-over or temporary file stays behind.
void BrowserRunTest::checkNothingLostOrLeftPlain()
{
    QStringList missing;
    for (int type = 1; type <= CDatabaseManager::Count; ++type) {
        if (!QFileInfo::exists(data(CDatabaseManager::GetName(type))))
            missing << CDatabaseManager::GetName(type);
    }
    QCOMPARE(missing, QStringList());
    const QStringList leftovers = QDir(m_programs->home().dataFolder())
                                      .entryList({u"*.taldb"_s, u"*.damaged"_s, u".ossaril-*"_s, u"temp.url"_s,
                                                  u"start.url"_s},
                                                 QDir::Files | QDir::Hidden);
    // The data folder goes with the test: which files stayed, and what the
    // browsers did before, are told now.
    QVERIFY2(leftovers.isEmpty(),
             qPrintable(u"left behind: %1\nthe browsers' log:\n%2"_s.arg(leftovers.join(u", "_s), browserLog())));
}

QHash<QString, QByteArray> BrowserRunTest::atRestDigests() const
{
    QHash<QString, QByteArray> digests;
    for (int type = 1; type <= CDatabaseManager::Count; ++type) {
        QFile file(data(CDatabaseManager::GetName(type)));
        if (file.open(QIODevice::ReadOnly))
            digests.insert(file.fileName(), QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256));
    }
    return digests;
}

QStringList BrowserRunTest::plainDatabases() const
{
    return QDir(m_programs->home().dataFolder()).entryList({u"*.taldb"_s}, QDir::Files);
}

QString BrowserRunTest::atRestText(int type) const
{
    CCryptoInterface crypto;
    QTemporaryDir plainFolder;
    const QString plain = plainFolder.filePath(u"plain"_s);
    if (!crypto.Init(CCryptoInterface::libraryPath())
        || !crypto.CryptFile(data(CDatabaseManager::GetName(type)), plain, DatabaseKey::load(true).key,
                             CCryptoInterface::Decipher))
        return {};
    return utf16Text(ReadFileBytes(plain));
}

void BrowserRunTest::checkPasswordOffCommandLines(qint64 launcher, qint64 browser) const
{
    const QByteArray launcherLine = readProcFile(launcher, "cmdline");
    const QByteArray browserLine = readProcFile(browser, "cmdline");
    QVERIFY(launcherLine.contains("ann:"));
    QVERIFY2(!launcherLine.contains(kPassword.toUtf8()), launcherLine.constData());
    QVERIFY(!browserLine.isEmpty());
    QVERIFY2(!browserLine.contains(kPassword.toUtf8()), browserLine.constData());
}

// In the encodings the programs write text in: UTF-8, and UTF-16 as the
// databases and the error log hold it.
void BrowserRunTest::checkNoFileHoldsThePassword() const
{
    const QByteArray utf8 = kPassword.toUtf8();
    const QByteArray utf16(reinterpret_cast<const char *>(kPassword.utf16()), kPassword.size() * 2);
    const QDir home(m_programs->home().path());
    QStringList holding;
    QDirIterator files(home.path(), QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QByteArray bytes = ReadFileBytes(path);
        if (bytes.contains(utf8) || bytes.contains(utf16))
            holding << home.relativeFilePath(path);
    }
    QVERIFY2(holding.isEmpty(), qPrintable(u"the password stands in "_s + holding.join(u", "_s)));
}

void BrowserRunTest::launchersStartedAtOnceRunOneBrowser()
{
    QList<QProcess *> started;
    for (int i = 0; i < 5; ++i)
        started.append(startLauncher());
    for (QProcess *launcher : std::as_const(started))
        QVERIFY(launcher->waitForStarted());

    QVERIFY2(waitForBuilds(1), qPrintable(browserLog()));
    // Four hand their start over and end; one stays with its browser.
    QTRY_COMPARE_WITH_TIMEOUT(std::count_if(started.cbegin(), started.cend(),
                                            [](QProcess *p) { return p->state() == QProcess::NotRunning; }),
                              4, 30000);
    QCOMPARE(browsers().size(), 1);

    // A browser started by hand beside it ends at once.
    QProcess second;
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(RealPrograms::binary(u"taliroweb"_s), {});
    QVERIFY(second.waitForFinished(30000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 1);
    QCOMPARE(browsers().size(), 1);

    closeBrowserAndLaunchers();
    QCOMPARE(browserStarts(), 1);
    QCOMPARE(browserLog().count(u"main frame built"_s), 1);
    checkNothingLostOrLeftPlain();
}

void BrowserRunTest::startRightAfterClosingStartsAgain_data()
{
    QTest::addColumn<QString>("moment");
    QTest::newRow("while the browser closes") << u"signal"_s;
    QTest::newRow("once its link is gone") << u"link"_s;
    QTest::newRow("once its process is gone") << u"process"_s;
}

// The next start comes while the browser closes or the launcher is about
// to end: a browser starts again all the same.
void BrowserRunTest::startRightAfterClosingStartsAgain()
{
    QFETCH(QString, moment);
    startLauncher();
    QVERIFY2(waitForBuilds(1), qPrintable(browserLog()));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(data(u"db-bk"_s)).isDir(), 30000);
    const QList<qint64> first = browsers();
    QCOMPARE(first.size(), 1);

    QCOMPARE(::kill(pid_t(first.first()), SIGTERM), 0);
    if (moment == u"link"_s)
        QTRY_VERIFY_WITH_TIMEOUT(!Platform::Link::exists(BrowserWindowTitle), 60000);
    if (moment == u"process"_s)
        QTRY_VERIFY_WITH_TIMEOUT(!browsers().contains(first.first()), 60000);
    QProcess *next = startLauncher();
    QVERIFY(next->waitForStarted());

    QVERIFY2(waitForBuilds(2), qPrintable(browserLog()));
    QCOMPARE(browserStarts(), 2);
    closeBrowserAndLaunchers();
    checkNothingLostOrLeftPlain();
}

void BrowserRunTest::killedBrowserIsNoticedAndReported()
{
    // A first run leaves the databases enciphered at rest.
    startLauncher();
    QVERIFY2(waitForBuilds(1), qPrintable(browserLog()));
    closeBrowserAndLaunchers();
    m_programs->forgetLaunchers();

    QProcess *launcher = startLauncher();
    QVERIFY2(waitForBuilds(2), qPrintable(browserLog()));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(data(u"db-bk"_s)).isDir(), 30000);
    const QList<qint64> running = browsers();
    QCOMPARE(running.size(), 1);
    const QHash<QString, QByteArray> before = atRestDigests();
    QCOMPARE(before.size(), CDatabaseManager::Count);

    QCOMPARE(::kill(pid_t(running.first()), SIGKILL), 0);
    // The launcher, the browser's parent, sees it go, logs it and ends.
    QVERIFY(launcher->waitForFinished(15000));
    QCOMPARE(launcher->exitStatus(), QProcess::NormalExit);
    QFile log(data(u"errorlog.txt"_s));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString logged = utf16Text(log.readAll());
    QVERIFY2(logged.contains(u"talirolaunch : The browser (pid %1) ended abnormally"_s.arg(running.first())),
             qPrintable(logged));
    QVERIFY(logged.contains(u"signal 9"_s));
    QCOMPARE(atRestDigests(), before);

    // The next start says so, and works from the databases as they were.
    startLauncher();
    QVERIFY2(waitForBuilds(3), qPrintable(browserLog()));
    QVERIFY2(browserLog().contains(u"The last run of Taliro Pro ended abnormally"_s), qPrintable(browserLog()));
    QVERIFY(!QFileInfo::exists(data(u"lastrun.txt"_s)));
    closeBrowserAndLaunchers();
    checkNothingLostOrLeftPlain();
}

// Both programs killed at once, as at a power cut: nobody is left to see
// the end, and the next start tells it from the browser's mark, once; a
// clean close leaves no mark to tell of.
void BrowserRunTest::bothKilledAreToldAtTheNextStart()
{
    runOnceToRest();
    QProcess *launcher = startLauncher();
    QVERIFY2(waitForBuilds(2), qPrintable(browserLog()));
    const QList<qint64> running = browsers();
    QCOMPARE(running.size(), 1);
    launcher->kill();
    QCOMPARE(::kill(pid_t(running.first()), SIGKILL), 0);
    QVERIFY(launcher->waitForFinished(15000));
    QTRY_VERIFY_WITH_TIMEOUT(browsers().isEmpty(), 15000);
    m_programs->forgetLaunchers();
    QVERIFY(!QFileInfo::exists(data(u"lastrun.txt"_s)));

    startLauncher();
    QVERIFY2(waitForBuilds(3), qPrintable(browserLog()));
    const QString told = u"The last run of Taliro Pro stopped together with its launcher"_s;
    QVERIFY2(browserLog().count(told) == 1, qPrintable(browserLog()));
    closeBrowserAndLaunchers();
    QVERIFY(!QFileInfo::exists(data(u"running"_s)));
    checkNothingLostOrLeftPlain();
}

void BrowserRunTest::endedLauncherLeavesEverythingAtRest_data()
{
    QTest::addColumn<bool>("browserToo");
    QTest::newRow("the launcher is asked to end") << false;
    QTest::newRow("both are, as at a logout") << true;
}

// SIGTERM to the launcher, or to both programs at once: the browser closes
// as a person would close it, its visit goes into the history's journal,
// which the launcher appends at rest, and once both have ended no database
// is left plain.
void BrowserRunTest::endedLauncherLeavesEverythingAtRest()
{
    QFETCH(bool, browserToo);
    LocalHttpServer server;
    QVERIFY(ServeVisitedPage(server));
    const QString visited = server.url(u"/visited"_s).toString();
    // A first run leaves the databases at rest: the visit's close then adds
    // only a journal to the history there.
    runOnceToRest();
    if (QTest::currentTestFailed())
        return;

    QProcess *launcher = startLauncher({visited});
    waitForVisit(server);
    if (QTest::currentTestFailed())
        return;
    const QList<qint64> running = browsers();

    QCOMPARE(::kill(pid_t(launcher->processId()), SIGTERM), 0);
    if (browserToo)
        QCOMPARE(::kill(pid_t(running.first()), SIGTERM), 0);
    QVERIFY(launcher->waitForFinished(60000));
    QTRY_VERIFY2_WITH_TIMEOUT(browsers().isEmpty(), qPrintable(browserLog()), 30000);
    checkNothingLostOrLeftPlain();
    QCOMPARE(launcher->exitStatus(), QProcess::NormalExit);
    QCOMPARE(launcher->exitCode(), 0);
    QVERIFY2(browserLog().contains(u"main frame closed"_s), qPrintable(browserLog()));
    QVERIFY(atRestText(CDatabaseManager::History).contains(visited));
}

void BrowserRunTest::closeOnARefusingDiskKeepsTheSavedStateAndTells_data()
{
    QTest::addColumn<QString>("error");
    // Only bytes are refused: a disk without a free block still makes names.
    QTest::addColumn<bool>("bytesOnly");
    QTest::addColumn<QString>("told");
    QTest::newRow("not a block free") << u"ENOSPC"_s << true << u"was full"_s;
    QTest::newRow("read-only folder") << u"EROFS"_s << false << u"was read-only"_s;
}

// The data folder's disk refuses every write when the browser is asked to
// end: no save leaves an empty or short file in place of what was saved,
// and the next start uses the databases as they were saved, sets nothing
// aside and says how the disk refused when the program last ended, and
// which databases kept their last saved state.
void BrowserRunTest::closeOnARefusingDiskKeepsTheSavedStateAndTells()
{
    QFETCH(QString, error);
    QFETCH(bool, bytesOnly);
    QFETCH(QString, told);
    LocalHttpServer server;
    for (const QByteArray name : {"saved", "unsaved"}) {
        server.setResponse("/" + name, 200,
                           "<html><head><title>" + name + "</title></head><body><img src=\"/" + name
                               + ".png\"></body></html>");
        server.setResponse("/" + name + ".png", 404);
    }
    QVERIFY(server.start());
    const QString saved = server.url(u"/saved"_s).toString();
    startLauncher({saved});
    QVERIFY2(waitForBuilds(1), qPrintable(browserLog()));
    QTRY_VERIFY_WITH_TIMEOUT(!server.requestsFor("/saved.png").isEmpty(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(data(u"db-bk"_s)).isDir(), 30000);
    QTest::qWait(1000);
    closeBrowserAndLaunchers();
    m_programs->forgetLaunchers();
    QVERIFY(atRestText(CDatabaseManager::History).contains(saved));

    const QString full = m_programs->home().path() + u"/disk-full"_s;
    m_programs->setEnvironment(
        RefusingEnvironment({m_programs->home().dataFolder() + u'/', error, 1, full, bytesOnly}, QProcessEnvironment()));
    startLauncher({server.url(u"/unsaved"_s).toString()});
    QVERIFY2(waitForBuilds(2), qPrintable(browserLog()));
    QTRY_VERIFY_WITH_TIMEOUT(!server.requestsFor("/unsaved.png").isEmpty(), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(plainDatabases(), QStringList(), 30000);
    QTest::qWait(1000);
    const QHash<QString, QByteArray> before = atRestDigests();
    QVERIFY(WriteFileBytes(full, "full"));
    closeBrowserAndLaunchers();
    m_programs->forgetLaunchers();
    QCOMPARE(atRestDigests(), before);
    for (const QString &plain : plainDatabases())
        QVERIFY2(QFileInfo(data(plain)).size() > 0, qPrintable(plain + u" was left empty"_s));

    QVERIFY(QFile::remove(full));
    m_programs->setEnvironment({});
    startLauncher();
    QVERIFY2(waitForBuilds(3), qPrintable(browserLog()));
    const QString log = browserLog();
    QVERIFY2(log.contains(u"When Taliro Pro last ended, "_s) && log.contains(told)
                 && log.contains(u"could not save that session's changes to the history"_s)
                 && !log.contains(u"-dbu"_s),
             qPrintable(log));
    QVERIFY2(!log.contains(u"could not be read"_s), qPrintable(log));
    closeBrowserAndLaunchers();
    checkNothingLostOrLeftPlain();
    QVERIFY(atRestText(CDatabaseManager::History).contains(saved));
}

// The launcher is gone (killed) and the disk then refuses the cipher
// library's files: the browser cannot put its files at rest at its close.
// The next start tells so, and puts them at rest: nothing is lost.
void BrowserRunTest::browserLeftAloneTellsWhatStayedPlain()
{
    LocalHttpServer server;
    QVERIFY(ServeVisitedPage(server));
    const QString visited = server.url(u"/visited"_s).toString();
    runOnceToRest();
    if (QTest::currentTestFailed())
        return;

    const QString full = m_programs->home().path() + u"/disk-full"_s;
    m_programs->setEnvironment(RefusingEnvironment({u"/.ossaril-"_s, u"ENOSPC"_s, 1, full}, QProcessEnvironment()));
    visitThenLeaveBrowserAlone(server, [&full] { return WriteFileBytes(full, "full"); });
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!plainDatabases().isEmpty());

    QVERIFY(QFile::remove(full));
    m_programs->setEnvironment({});
    m_programs->forgetLaunchers();
    startLauncher();
    QVERIFY2(waitForBuilds(3), qPrintable(browserLog()));
    // Told in words: what stayed plain, and why.
    const QString log = browserLog();
    const qsizetype at = log.indexOf(u"its launcher had ended first"_s);
    QVERIFY2(at >= 0, qPrintable(log));
    const QString told = log.mid(at, log.indexOf(u'\n', at) - at);
    QVERIFY2(told.contains(u"the latest changes to the history (the disk that holds the folder"_s)
                 && told.contains(u"is full"_s) && !told.contains(u"taldb"_s) && !told.contains(u"next start"_s),
             qPrintable(told));
    closeBrowserAndLaunchers();
    checkNothingLostOrLeftPlain();
    QVERIFY(atRestText(CDatabaseManager::History).contains(visited));
}

// The launcher is killed while its browser runs: the browser's close adds
// its visit's journal to the history at rest itself, as the launcher would,
// and leaves nothing plain and nothing to tell. The next start reads the
// visit back: visited again, the page counts two visits.
void BrowserRunTest::browserLeftAlonePutsItsVisitAtRest()
{
    LocalHttpServer server;
    QVERIFY(ServeVisitedPage(server));
    const QString visited = server.url(u"/visited"_s).toString();
    runOnceToRest();
    if (QTest::currentTestFailed())
        return;
    const QByteArray restedHistory = ReadFileBytes(data(CDatabaseManager::GetName(CDatabaseManager::History)));

    visitThenLeaveBrowserAlone(server);
    if (QTest::currentTestFailed())
        return;
    checkNothingLostOrLeftPlain();
    QVERIFY(!QFileInfo::exists(data(u"lastrun.txt"_s)));
    // Added after the document, not written over it.
    QVERIFY(ReadFileBytes(data(CDatabaseManager::GetName(CDatabaseManager::History))).startsWith(restedHistory));
    QVERIFY(atRestText(CDatabaseManager::History).contains(visited));

    m_programs->forgetLaunchers();
    startLauncher({visited});
    waitForVisit(server, 2);
    if (QTest::currentTestFailed())
        return;
    closeBrowserAndLaunchers();
    checkNothingLostOrLeftPlain();
    QVERIFY2(!browserLog().contains(u"its launcher had ended first"_s), qPrintable(browserLog()));
    const QString history = atRestText(CDatabaseManager::History);
    const qsizetype line = history.lastIndexOf(u"href=\"%1\""_s.arg(visited));
    QVERIFY2(line >= 0, qPrintable(history));
    const QString entry = history.mid(line, history.indexOf(u'\n', line) - line);
    QVERIFY2(entry.contains(u"hit=\"2\""_s), qPrintable(entry));
}

void BrowserRunTest::passwordStaysOffCommandLines()
{
    LocalHttpServer server;
    const QUrl address = ServeLoginPage(server);
    QVERIFY(address.isValid());
    QProcess *launcher = startLauncher({address.toString()});
    QVERIFY2(waitForBuilds(1), qPrintable(browserLog()));
    const QList<qint64> running = browsers();
    QCOMPARE(running.size(), 1);

    checkPasswordOffCommandLines(launcher->processId(), running.first());
    if (QTest::currentTestFailed())
        return;
    // The browser took its address from the launcher, and no file holds it.
    QTRY_VERIFY_WITH_TIMEOUT(!server.requestsFor("/").isEmpty(), 30000);
    checkNoFileHoldsThePassword();

    closeBrowserAndLaunchers();
    checkNothingLostOrLeftPlain();
}

void BrowserRunTest::passwordNeverRestsOnTheDisk_data()
{
    QTest::addColumn<bool>("opened");
    QTest::newRow("both killed before the browser reads its address") << false;
    QTest::newRow("both killed once the browser has opened it") << true;
}

// An address with a password, given to the first start: at no moment does a
// file hold the password, not even once both programs were killed (a power
// cut, kill -9) before the browser read it, when nobody is left to remove
// what was written for it. The browser stops as it starts, before it reads
// anything.
void BrowserRunTest::passwordNeverRestsOnTheDisk()
{
    QFETCH(bool, opened);
    LocalHttpServer server;
    const QUrl address = ServeLoginPage(server);
    QVERIFY(address.isValid());
    QVERIFY(m_programs->prepare(RealPrograms::ErrorOutput::ToLog, {}, RealPrograms::AtStart::Stop));
    QProcess *launcher = startLauncher({address.toString()});
    QTRY_VERIFY_WITH_TIMEOUT(m_programs->browserStarts().size() == 1
                                 && processState(m_programs->browserStarts().first()) == 'T',
                             30000);
    const qint64 browser = m_programs->browserStarts().first();
    checkPasswordOffCommandLines(launcher->processId(), browser);
    if (QTest::currentTestFailed())
        return;
    checkNoFileHoldsThePassword();

    if (opened) {
        QCOMPARE(::kill(pid_t(browser), SIGCONT), 0);
        QVERIFY2(waitForBuilds(1), qPrintable(browserLog()));
        QTRY_VERIFY_WITH_TIMEOUT(!server.requestsFor("/").isEmpty(), 30000);
        checkPasswordOffCommandLines(launcher->processId(), browser);
        if (QTest::currentTestFailed())
            return;
        checkNoFileHoldsThePassword();
    }
    launcher->kill();
    QCOMPARE(::kill(pid_t(browser), SIGKILL), 0);
    QVERIFY(launcher->waitForFinished());
    QTRY_VERIFY_WITH_TIMEOUT(processState(browser) == 0 || processState(browser) == 'Z', 30000);
    checkNoFileHoldsThePassword();
}

// The password of an FTP login the server took is kept, enciphered, as
// soon as the login works: a browser killed afterwards loses nothing, and
// the next start's window logs in with it without asking.
void BrowserRunTest::ftpLoginOutlivesAKilledBrowser()
{
    QTemporaryDir served;
    QVERIFY(QDir().mkpath(served.filePath(u"pub"_s)));
    LocalFtpServer server;
    QVERIFY2(server.start(served.path()), qPrintable(server.errorText()));
    const QString user = LocalFtpServer::userName();
    const QString site = u"127.0.0.1:%1/"_s.arg(server.port());
    QProcess *launcher = startLauncher({u"ftp://%1:%2@"_s.arg(user, LocalFtpServer::password()) + site});
    QVERIFY2(waitForBuilds(1), qPrintable(browserLog()));
    const QRegularExpression kept(u"<tal_login [^>]*username=\"%1\" password=\"[^\"]+\""_s.arg(user));
    QTRY_VERIFY_WITH_TIMEOUT(atRestText(CDatabaseManager::Address).contains(kept), 30000);
    QVERIFY(!atRestText(CDatabaseManager::Address).contains(LocalFtpServer::password()));
    // The kept login and the server's word of the browser's login come in
    // either order: the kill waits for both.
    const QString loggedIn = u"USER '%1' logged in"_s.arg(user);
    QTRY_COMPARE_WITH_TIMEOUT(server.log().count(loggedIn), 1, 30000);

    const QList<qint64> running = browsers();
    QCOMPARE(running.size(), 1);
    QCOMPARE(::kill(pid_t(running.first()), SIGKILL), 0);
    QVERIFY(launcher->waitForFinished(15000));

    // The address without its password, as a session keeps it.
    startLauncher({u"ftp://%1@"_s.arg(user) + site});
    QVERIFY2(waitForBuilds(2), qPrintable(browserLog()));
    QTRY_COMPARE_WITH_TIMEOUT(server.log().count(loggedIn), 2, 30000);
    QVERIFY2(!server.log().contains(u"failed login"_s), qPrintable(server.log()));
    closeBrowserAndLaunchers();
    checkNothingLostOrLeftPlain();
}

// TALIRO_HOME=data from a shell: the launcher and the browser it starts in
// its own folder both use that folder below the shell's working folder.
void BrowserRunTest::relativeDataFolderIsTheSameForBoth()
{
    const QFileInfo folder(m_programs->home().dataFolder());
    startLauncher({}, folder.fileName(), folder.absolutePath());
    QVERIFY2(waitForBuilds(1), qPrintable(browserLog()));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(data(u"db-bk"_s)).isDir(), 30000);
    QCOMPARE(browsers().size(), 1);
    closeBrowserAndLaunchers();
    checkNothingLostOrLeftPlain();
    // Nothing went into a folder of that name below the browser's own.
    QVERIFY(!QFileInfo::exists(data(folder.fileName())));
}

void BrowserRunTest::startThatCannotGoOnEndsBoth_data()
{
    QTest::addColumn<QString>("then");
    // The launcher's write the disk refuses first: 1 a disk full from the start.
    QTest::addColumn<int>("from");
    QTest::newRow("the box is answered") << u"answer"_s << 1;
    QTest::newRow("SIGTERM to the browser at the box") << u"signal"_s << 1;
    QTest::newRow("the disk fills during the start, SIGTERM at the box") << u"signal"_s << 6;
}

// The disk full at a start: the launcher cannot write the plain copies (or
// only the first), the browser says so in a box and ends. After the box, or
// a request to end the browser while it shows, the launcher ends too,
// nothing is left plain and no file at rest has changed.
void BrowserRunTest::startThatCannotGoOnEndsBoth()
{
    QFETCH(QString, then);
    QFETCH(int, from);
    runOnceToRest();
    if (QTest::currentTestFailed())
        return;
    const QHash<QString, QByteArray> before = atRestDigests();

    QProcessEnvironment refusing = RefusingEnvironment({u"/.ossaril-"_s, u"ENOSPC"_s, from, QString()}, QProcessEnvironment());
    if (then == u"answer"_s)
        refusing.insert(u"TALIRO_MESSAGE_BOX_ANSWER"_s, u"default"_s);
    m_programs->setEnvironment(refusing);
    QProcess *launcher = startLauncher();
    QTRY_VERIFY2_WITH_TIMEOUT(browserLog().contains(u"databases not loaded"_s), qPrintable(browserLog()), 60000);
    QVERIFY2(browserLog().contains(u"is full"_s), qPrintable(browserLog()));
    const QList<qint64> starts = m_programs->browserStarts();
    QCOMPARE(starts.size(), 2);
    if (then == u"signal"_s) {
        QTRY_VERIFY2_WITH_TIMEOUT(browserLog().contains(u"a modal CMessageBox opens"_s), qPrintable(browserLog()),
                                  30000);
        // What the disk took before it filled is plain while the box shows.
        QCOMPARE(plainDatabases().isEmpty(), from == 1);
        QCOMPARE(::kill(pid_t(starts.last()), SIGTERM), 0);
    }
    // The launcher waits up to its end's limit for the browser to go, which
    // a loaded two-core machine's engine can take most of.
    QVERIFY2(launcher->waitForFinished(120000), qPrintable(browserLog()));
    QCOMPARE(launcher->exitStatus(), QProcess::NormalExit);
    QCOMPARE(launcher->exitCode(), 0);
    QVERIFY(browsers().isEmpty());
    QCOMPARE(plainDatabases(), QStringList());
    QVERIFY(!QFileInfo::exists(data(u"default.tal"_s)));
    QCOMPARE(atRestDigests(), before);
    // The browser told why; the launcher adds nothing of its own.
    QVERIFY(!utf16Text(ReadFileBytes(data(u"errorlog.txt"_s))).contains(u"ended as it started"_s));
}

// A browser that ends as it starts, without a word to the person (here it
// looks for its launcher's link where there is none): the launcher tells,
// with what the browser wrote to its error output, and ends; nothing is left
// plain.
void BrowserRunTest::browserEndingAtItsStartIsTold()
{
    QTemporaryDir elsewhere;
    QVERIFY(m_programs->prepare(RealPrograms::ErrorOutput::ToLauncher,
                                "XDG_RUNTIME_DIR=" + QFile::encodeName(elsewhere.path())));
    QProcessEnvironment preset;
    preset.insert(u"TALIRO_MESSAGE_BOX_ANSWER"_s, u"default"_s);
    m_programs->setEnvironment(preset);
    QProcess *launcher = startLauncher();
    QVERIFY(launcher->waitForFinished(60000));
    QCOMPARE(launcher->exitStatus(), QProcess::NormalExit);
    QCOMPARE(launcher->exitCode(), 1);
    QCOMPARE(browserStarts(), 1);
    QVERIFY(browsers().isEmpty());
    const QString logged = utf16Text(ReadFileBytes(data(u"errorlog.txt"_s)));
    QVERIFY2(logged.contains(u"talirolaunch : Taliro Pro could not start: its browser ended as it started"_s),
             qPrintable(logged));
    QVERIFY2(logged.contains(u"the launcher is not running: the browser ends"_s), qPrintable(logged));
    QCOMPARE(plainDatabases(), QStringList());
}

// Started with an auto-exit count, the browser ends by itself a few ticks
// after its start, as at its exit command, and the launcher with it.
void BrowserRunTest::autoExitEndsBothPrograms()
{
    QProcess *launcher = startLauncher({u"-autoexit"_s, u"<x autoexit=\"1\"/>"_s});
    QVERIFY2(waitForBuilds(1), qPrintable(browserLog()));
    QVERIFY2(launcher->waitForFinished(60000), qPrintable(browserLog()));
    QCOMPARE(launcher->exitStatus(), QProcess::NormalExit);
    QCOMPARE(launcher->exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(browsers().isEmpty(), 30000);
    QCOMPARE(browserStarts(), 1);
    QVERIFY2(browserLog().contains(u"main frame closed"_s), qPrintable(browserLog()));
    checkNothingLostOrLeftPlain();
}

// The disk cannot read a database the start needs: the browser says so in
// a box. A second start hands over an address meanwhile, and the browser is
// then asked to end (SIGTERM): the launcher makes no start that would meet
// the same box, puts everything at rest and ends with it.
void BrowserRunTest::startEndedAtAReadErrorStartsNothingMore()
{
    runOnceToRest();
    if (QTest::currentTestFailed())
        return;
    const QHash<QString, QByteArray> before = atRestDigests();

    m_programs->setEnvironment(ReadFailingEnvironment(data(u"components-dbu"_s), u"all"_s, QProcessEnvironment()));
    QProcess *launcher = startLauncher();
    QTRY_VERIFY2_WITH_TIMEOUT(browserLog().contains(u"a modal CMessageBox opens"_s), qPrintable(browserLog()), 60000);
    QVERIFY2(browserLog().contains(u"could not be read from the disk"_s), qPrintable(browserLog()));
    const QList<qint64> starts = m_programs->browserStarts();
    QCOMPARE(starts.size(), 2);

    QProcess *second = startLauncher({u"http://127.0.0.1:9/handed-over"_s});
    QVERIFY(second->waitForFinished(60000));
    QCOMPARE(second->exitCode(), 0);
    QCOMPARE(::kill(pid_t(starts.last()), SIGTERM), 0);
    // A start made would show: the launcher stays with the new browser.
    QTRY_VERIFY2_WITH_TIMEOUT(launcher->state() == QProcess::NotRunning || browserStarts() > 2,
                              qPrintable(browserLog()), 120000);
    QCOMPARE(browserStarts(), 2);
    QCOMPARE(launcher->state(), QProcess::NotRunning);
    QCOMPARE(launcher->exitStatus(), QProcess::NormalExit);
    QCOMPARE(launcher->exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(browsers().isEmpty(), 30000);
    checkNothingLostOrLeftPlain();
    QVERIFY(!QFileInfo::exists(data(u"default.tal"_s)));
    QCOMPARE(atRestDigests(), before);
    QVERIFY2(utf16Text(ReadFileBytes(data(u"errorlog.txt"_s))).contains(u"the address handed over was not opened"_s),
             qPrintable(utf16Text(ReadFileBytes(data(u"errorlog.txt"_s)))));
}

TALIRO_TEST_GUILESS_MAIN(BrowserRunTest)
#include "tst_browserruns.moc"
