#include "core/CDatabaseManager.h"
#include "core/LauncherLink.h"
#include "platform/Link.h"
#include "platform/Registry.h"
#include "tests/common/LocalHttpServer.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"

#include <QCryptographicHash>
#include <QtTest>

#include <csignal>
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
    void passwordStaysOffCommandLines();

private:
    static QString bin(const QString &program) { return QStringLiteral(TALIRO_BINARY_DIR "/bin/") + program; }
    QString data(const QString &name) const { return m_home->dataFolder() + QLatin1Char('/') + name; }
    QProcess *startLauncher(const QStringList &arguments = {});
    QString browserLog() const;
    int browserStarts() const;
    QList<qint64> browsers() const;
    bool waitForBuilds(int count);
    void closeBrowserAndLaunchers();
    void checkNothingLostOrLeftPlain();
    QHash<QString, QByteArray> atRestDigests() const;

    std::unique_ptr<TestHome> m_home;
    std::vector<std::unique_ptr<QProcess>> m_launchers;
};

namespace {

QByteArray readProcFile(qint64 pid, const char *name)
{
    QFile file(u"/proc/%1/%2"_s.arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString utf16Text(const QByteArray &bytes)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
}

} // namespace

void BrowserRunTest::init()
{
    TaliroTestCase::init();
    m_home = std::make_unique<TestHome>();
    const QString wrapper = data(u"browser.sh"_s);
    QFile file(wrapper);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\necho $$ >> \"$0.pids\"\nexec \"" + QFile::encodeName(bin(u"taliroweb"_s))
               + "\" \"$@\" 2>>\"$0.log\"\n");
    file.close();
    QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(Platform::Registry::setText(u"HKEY_LOCAL_MACHINE\\Software\\Moravel\\Taliro Pro\\Launcher"_s,
                                        u"BrowserProgram"_s, wrapper));
}

void BrowserRunTest::cleanup()
{
    for (const qint64 pid : browsers())
        ::kill(pid_t(pid), SIGKILL);
    for (const auto &launcher : m_launchers) {
        if (launcher->state() != QProcess::NotRunning) {
            launcher->kill();
            launcher->waitForFinished();
        }
    }
    m_launchers.clear();
    m_home.reset();
}

QProcess *BrowserRunTest::startLauncher(const QStringList &arguments)
{
    auto launcher = std::make_unique<QProcess>();
    launcher->setProcessChannelMode(QProcess::ForwardedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_LOGGING_RULES"_s, u"taliro.app*=true"_s);
    launcher->setProcessEnvironment(environment);
    launcher->start(bin(u"talirolaunch"_s), arguments);
    m_launchers.push_back(std::move(launcher));
    return m_launchers.back().get();
}

QString BrowserRunTest::browserLog() const
{
    QFile file(data(u"browser.sh.log"_s));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

int BrowserRunTest::browserStarts() const
{
    QFile file(data(u"browser.sh.pids"_s));
    return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
}

// Live browser processes of this data folder, whoever started them.
QList<qint64> BrowserRunTest::browsers() const
{
    QList<qint64> found;
    if (!m_home)
        return found;
    const QByteArray home = "TALIRO_HOME=" + QFile::encodeName(m_home->dataFolder());
    const QStringList pids = QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : pids) {
        bool number = false;
        const qint64 pid = name.toLongLong(&number);
        if (!number || !QFile::symLinkTarget(u"/proc/%1/exe"_s.arg(pid)).endsWith(u"/taliroweb"_s))
            continue;
        if (readProcFile(pid, "environ").split('\0').contains(home))
            found.append(pid);
    }
    return found;
}

bool BrowserRunTest::waitForBuilds(int count)
{
    return QTest::qWaitFor([&] { return browserLog().count(u"main frame built"_s) >= count; }, 90000);
}

void BrowserRunTest::closeBrowserAndLaunchers()
{
    const QList<qint64> running = browsers();
    QCOMPARE(running.size(), 1);
    QCOMPARE(::kill(pid_t(running.first()), SIGTERM), 0);
    for (const auto &launcher : m_launchers)
        QVERIFY(launcher->state() == QProcess::NotRunning || launcher->waitForFinished(60000));
    QTRY_VERIFY_WITH_TIMEOUT(browsers().isEmpty(), 30000);
    for (const auto &launcher : m_launchers) {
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
    const QStringList leftovers = QDir(m_home->dataFolder())
                                      .entryList({u"*.taldb"_s, u"*.damaged"_s, u".ossaril-*"_s, u"temp.url"_s,
                                                  u"start.url"_s},
                                                 QDir::Files | QDir::Hidden);
    QCOMPARE(leftovers, QStringList());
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
    second.start(bin(u"taliroweb"_s), {});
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
    m_launchers.clear();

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

void BrowserRunTest::passwordStaysOffCommandLines()
{
    LocalHttpServer server;
    QVERIFY(server.start());
    server.setResponse("/", 200, "<html><title>login page</title></html>");
    QUrl address = server.url(u"/"_s);
    address.setUserName(u"ann"_s);
    address.setPassword(u"s3cretpw"_s);
    QProcess *launcher = startLauncher({address.toString()});
    QVERIFY2(waitForBuilds(1), qPrintable(browserLog()));
    const QList<qint64> running = browsers();
    QCOMPARE(running.size(), 1);

    const QByteArray launcherLine = readProcFile(launcher->processId(), "cmdline");
    const QByteArray browserLine = readProcFile(running.first(), "cmdline");
    QVERIFY(launcherLine.contains("ann:"));
    QVERIFY2(!launcherLine.contains("s3cretpw"), launcherLine.constData());
    QVERIFY(!browserLine.isEmpty());
    QVERIFY2(!browserLine.contains("s3cretpw"), browserLine.constData());
    // The browser took its address from the start file, which is gone.
    QTRY_VERIFY_WITH_TIMEOUT(!server.requestsFor("/").isEmpty(), 30000);
    QVERIFY(!QFileInfo::exists(data(u"start.url"_s)));

    closeBrowserAndLaunchers();
    checkNothingLostOrLeftPlain();
}

QTEST_GUILESS_MAIN(BrowserRunTest)
#include "tst_browserruns.moc"
