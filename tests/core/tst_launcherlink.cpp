#include "core/program/LauncherLink.h"
#include "core/storage/CDatabaseManager.h"
#include "platform/Link.h"
#include "platform/DataFolder.h"
#include "platform/LinkListener.h"
#include "tests/common/FileBytes.h"
#include "tests/common/JammedLinkWindow.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"

#include <QProcess>
#include <QtTest>

#include <cstdio>
#include <unistd.h>

namespace {

constexpr int kHang = 4321;

// A command as the fake launcher prints it: message, command, argument.
QByteArray LinkLine(int command, int argument)
{
    return QByteArray::number(Message::Link::Command) + ' ' + QByteArray::number(command) + ' '
           + QByteArray::number(argument) + '\n';
}

// Second-process fake launcher: answers 1 to the decipher and restore
// commands and 5 to others, prints every command, and on kHang stops
// answering until its standard input closes.
int runFakeLauncher()
{
    Platform::LinkListener listener(LauncherWindowTitle);
    listener.setHandler([](const Platform::LinkMessage &m) -> qint64 {
        std::printf("%u %llu %lld\n", m.message, static_cast<unsigned long long>(m.wParam),
                    static_cast<long long>(m.lParam));
        std::fflush(stdout);
        if (m.wParam == kHang) {
            char rest[64];
            while (::read(STDIN_FILENO, rest, sizeof rest) > 0) {
            }
        }
        return m.wParam == ILauncherLink::DecipherDatabases || m.wParam == ILauncherLink::RestoreDatabases ? 1 : 5;
    });
    if (!listener.listen())
        return 3;
    std::printf("ready\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}

} // namespace

class LauncherLinkTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void init()
    {
        TaliroTestCase::init();
        m_home.reset(new TestHome);
    }
    void cleanup();

    void missingLauncherAnswersSix_data();
    void missingLauncherAnswersSix();
    void fakeLauncherAnswers();
    void databasesStartThroughTheLink();
    void hangingLauncherTimesOut();
    void postThatCannotLeaveIsLogged();

private:
    bool startFakeLauncher();
    QScopedPointer<TestHome> m_home;
    QScopedPointer<QProcess> m_launcher;
};

void LauncherLinkTest::cleanup()
{
    if (m_launcher) {
        m_launcher->kill();
        m_launcher->waitForFinished();
        m_launcher.reset();
    }
    m_home.reset();
}

bool LauncherLinkTest::startFakeLauncher()
{
    m_launcher.reset(new QProcess);
    m_launcher->start(QCoreApplication::applicationFilePath(),
                      TestProgram::Arguments({QStringLiteral("--fake-launcher")}));
    QSignalSpy output(m_launcher.data(), &QProcess::readyReadStandardOutput);
    while (!m_launcher->canReadLine()) {
        if (!output.wait(10000))
            return false;
    }
    return m_launcher->readLine() == "ready\n";
}

void LauncherLinkTest::missingLauncherAnswersSix_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("argument");
    QTest::addColumn<bool>("wait");
    QTest::newRow("decipher, waited") << int(ILauncherLink::DecipherDatabases) << int(ILauncherLink::AllDatabases) << true;
    QTest::newRow("default-browser test") << int(LauncherCommand::IsDefaultBrowser) << 0 << true;
    QTest::newRow("backup, posted") << int(LauncherCommand::Backup) << int(ILauncherLink::AllDatabases) << false;
    QTest::newRow("exit, posted") << int(LauncherCommand::Exit) << 0 << false;
}

void LauncherLinkTest::missingLauncherAnswersSix()
{
    QFETCH(int, command);
    QFETCH(int, argument);
    QFETCH(bool, wait);
    QVERIFY(!IsLauncherRunning());
    QCOMPARE(SendLauncherCommand(command, argument, wait), LauncherMissing);
}

void LauncherLinkTest::fakeLauncherAnswers()
{
    QVERIFY(startFakeLauncher());
    QVERIFY(IsLauncherRunning());
    QVERIFY(!Platform::Link::exists(BrowserWindowTitle));

    CLauncherLink link;
    QCOMPARE(link.SendCommand(ILauncherLink::DeleteDatabaseFiles, 1, false), 1);
    QCOMPARE(link.SendCommand(ILauncherLink::DeleteDatabaseFiles, 0, false), 1);
    QCOMPARE(link.SendCommand(ILauncherLink::DecipherDatabases, ILauncherLink::AllDatabases, true), 1);
    QCOMPARE(SendLauncherCommand(LauncherCommand::IsDefaultBrowser, 0, true), 5);
    QCOMPARE(SendLauncherCommand(ILauncherLink::RestoreDatabases, -1, true), 1);

    QSignalSpy output(m_launcher.data(), &QProcess::readyReadStandardOutput);
    QByteArray lines;
    while (lines.count('\n') < 5) {
        lines += m_launcher->readAllStandardOutput();
        if (lines.count('\n') < 5)
            QVERIFY(output.wait(10000));
    }
    const QByteArray expected = LinkLine(ILauncherLink::DeleteDatabaseFiles, 1)
                                + LinkLine(ILauncherLink::DeleteDatabaseFiles, 0)
                                + LinkLine(ILauncherLink::DecipherDatabases, ILauncherLink::AllDatabases)
                                + LinkLine(LauncherCommand::IsDefaultBrowser, 0)
                                + LinkLine(ILauncherLink::RestoreDatabases, -1);
    QCOMPARE(lines, expected);
}

// The browser's start-up against a launcher in another process: decipher-all
// is waited for, the ten databases are made from their defaults on a first
// start, then the plain files are handed back for deletion with 1 and 0.
void LauncherLinkTest::databasesStartThroughTheLink()
{
    QVERIFY(startFakeLauncher());
    CDatabaseManager &databases = Databases();
    databases.SetFolder(m_home->dataFolder());
    QVERIFY2(databases.InitDatabases(), qPrintable(databases.LastError()));
    QVERIFY(databases.DamagedDatabases().isEmpty());
    for (int type = CDatabaseManager::Gui; type <= CDatabaseManager::Count; ++type)
        QVERIFY2(QFileInfo::exists(databases.GetPath(type)), qPrintable(databases.GetPath(type)));

    QSignalSpy output(m_launcher.data(), &QProcess::readyReadStandardOutput);
    QByteArray lines;
    const QByteArray lastDelete = LinkLine(ILauncherLink::DeleteDatabaseFiles, 0);
    while (!lines.contains(lastDelete)) {
        lines += m_launcher->readAllStandardOutput();
        if (!lines.contains(lastDelete))
            QVERIFY2(output.wait(10000), lines.constData());
    }
    QVERIFY2(lines.startsWith(LinkLine(ILauncherLink::DecipherDatabases, ILauncherLink::AllDatabases)), lines.constData());
    const QByteArray deletes = LinkLine(ILauncherLink::DeleteDatabaseFiles, 1) + lastDelete;
    QVERIFY2(lines.endsWith(deletes), lines.constData());
}

void LauncherLinkTest::hangingLauncherTimesOut()
{
    QVERIFY(startFakeLauncher());
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(SendLauncherMessage(kHang, 0, true, 300), LauncherTimedOut);
    QVERIFY(clock.elapsed() < 10000);
    m_launcher->closeWriteChannel();
    QCOMPARE(SendLauncherMessage(ILauncherLink::DecipherDatabases, ILauncherLink::AllDatabases, true, 10000), 1);
}

// Nobody waits for a posted command: one that the link could not deliver is
// kept in the error log.
void LauncherLinkTest::postThatCannotLeaveIsLogged()
{
    const JammedLinkWindow launcher(LauncherWindowTitle);
    QVERIFY(launcher.isOpen());
    QCOMPARE(SendLauncherMessage(LauncherCommand::Encipher, LauncherCommand::AllDatabases, false), 0);
    const QByteArray log = ReadFileBytes(Platform::dataPath(QStringLiteral("errorlog.txt")));
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(log.constData()), log.size() / 2);
    QVERIFY2(text.contains(QStringLiteral("taliroweb : The launcher did not get command 1100 (argument 1224)")),
             qPrintable(text));
}

static int launcherLinkMain(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (app.arguments().value(1) == QLatin1String("--fake-launcher"))
        return runFakeLauncher();
    LauncherLinkTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
TALIRO_TEST_REGISTER(launcherLinkMain)

#include "tst_launcherlink.moc"
