/*
 * Drives a real CLauncherDlg through its command interface and checks three things: the reply, the
 * commands left waiting, and what it did to the world outside. A host and an updater that only
 * write down their calls take the place of the browser process and the update task, while
 * DatabaseFiles works on real files in a temporary home. Both write to one list, so a test can
 * compare the order of calls across the two. A test sets the flags of the two fakes first, then
 * dispatches, and then moves delayed work on by calling replay() or watchBrowser(), or by letting
 * the event loop turn.
 */
#include "core/program/LastRunReport.h"
#include "core/program/RegistryValues.h"
#include "core/security/CCryptoInterface.h"
#include "core/program/LauncherLink.h"
#include "launcher/CLauncherDlg.h"
#include "launcher/CUpdater.h"
#include "launcher/DatabaseFiles.h"
#include "launcher/IUpdater.h"
#include "launcher/LauncherHost.h"
#include "tests/common/FileBytes.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"

#include <QtTest>

#include <csignal>

using namespace Qt::StringLiterals;

namespace {

// The tests that play a next launcher build a second DatabaseFiles with this same key; with
// another key it could not read back what the first one enciphered.
const QString kDispatcherKey = QStringLiteral("{0123ABCD-4567-89AB-CDE-0123-4567-89ABCDEF0123}");

// Records what the dispatcher did outside itself, in order.
class FakeHost : public LauncherHost
{
public:
    // One flag answers both this and isBrowserListening(), so a browser that runs but does not
    // listen cannot be set up here.
    bool isBrowserRunning() const override { return browserRunning; }
    bool isBrowserListening() const override { return browserRunning; }
    // The end is handed out once: the exchange leaves nullopt behind, so a second watchBrowser()
    // gets no end from the host and has to work from what the dialog kept of the first.
    std::optional<BrowserEnd> takeBrowserEnd() override { return std::exchange(browserEnd, std::nullopt); }
    QString lastWords() const override { return browserSaid; }
    int postToBrowser(int command, int argument) override
    {
        // The call is logged before the reply is chosen, so an attempt shows in the log even when
        // no browser is there to take it.
        log << QStringLiteral("post %1 %2").arg(command).arg(argument);
        return browserRunning ? 1 : 6;
    }
    bool sendToBrowser(int command, int argument) override
    {
        log << QStringLiteral("send %1 %2").arg(command).arg(argument);
        // With browserCloses set, a running browser refuses what is sent to it. That is the state
        // between its decision to close and its end, when a start can neither be passed on nor
        // made.
        return browserRunning && !browserCloses;
    }
    bool startBrowser(const QStringList &switches, const QString &url) override
    {
        log << QStringLiteral("start [%1] %2").arg(switches.join(QLatin1Char(' ')), url).trimmed();
        // A start changes the state the dialog sees next: from here on it finds a running browser,
        // and a further start request takes the path of sending instead of starting.
        browserRunning = true;
        return true;
    }
    bool endBrowser() override
    {
        log << QStringLiteral("end browser");
        // The browser is not gone after this call. The flag stays set until the test clears it,
        // which leaves room to check what the launcher does while it waits.
        return browserRunning;
    }
    void leaveBrowserRunning() override { log << QStringLiteral("leave browser"); }
    bool runRepair() override
    {
        log << QStringLiteral("repair");
        return repairSet;
    }
    void registerAssociations() override { log << QStringLiteral("register"); }
    // The two fixed answers show up in the dispatch table as replies: false here comes back as 2,
    // and the true of isAutostartEnabled() as 1.
    bool isDefaultBrowser() const override { return false; }
    bool isAutostartEnabled() const override { return true; }
    // The bool is written as 1 or 0, so the log shows what the launcher made of the command's
    // argument and not the argument itself: 7 arrives here as "autostart 0".
    void setAutostart(bool on) override { log << QStringLiteral("autostart %1").arg(on); }
    LaunchArguments readHandOver() override
    {
        // Reading empties the text, as a second read must not yield the same address again. A test
        // can also tell from handOverText whether the launcher has read it.
        return LaunchArguments::fromHandOverText(std::exchange(handOverText, QString()));
    }

    // Set by the tests and by startBrowser(); nothing in this class clears it, so a browser's end
    // has to be played by the test.
    bool browserRunning = false;
    bool browserCloses = false;
    // Waits here until watchBrowser() has the host hand it out. It is independent of
    // browserRunning, so an end can be reported while another browser still runs.
    std::optional<BrowserEnd> browserEnd;
    QString browserSaid;
    bool repairSet = false;
    QString handOverText;
    QStringList log;
};

class FakeUpdater : public IUpdater
{
public:
    // Running a task does not set the flag; a test that wants a busy updater sets it by hand,
    // before the dispatch.
    bool IsBusy() const override { return busy; }
    int RunUpdateTask(int request) override
    {
        log << QStringLiteral("update %1").arg(request);
        return 1;
    }
    int CancelTask() override
    {
        log << QStringLiteral("cancel");
        return 1;
    }
    bool busy = false;
    // Refers to the host's list, so that calls to the updater and to the host stand in one order.
    // The host has to outlive this object.
    QStringList &log;
    explicit FakeUpdater(QStringList &sharedLog) : log(sharedLog) {}
};

using Queue = QList<CLauncherDlg::QueuedCommand>;

} // namespace

// The macro specialises a Qt template, which has to happen at global scope, so it stands after the
// end of the unnamed namespace.
Q_DECLARE_METATYPE(Queue)

class DispatcherTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    // Qt Test calls init() and cleanup() around each test and each data row, so no row sees files,
    // queue or log of another.
    void init();
    void cleanup();
    void dispatches_data();
    void dispatches();
    void browserNamesTheCommandsAsTheLauncher_data();
    void browserNamesTheCommandsAsTheLauncher();
    void restoreOfAllStartsTheBrowser();
    void waitingExitRotatesThenEnds();
    void queuedCommandsReplayFromTheTimer();
    void handOverStartsBrowserWithUrlAsData_data();
    void handOverStartsBrowserWithUrlAsData();
    void startsOneBrowserWhateverComesFirst();
    void startBesideBrowserOfDeadLauncherHandsItTheAddress();
    void startWhileBrowserClosesIsHonoured_data();
    void startWhileBrowserClosesIsHonoured();
    void startWhileTheStartEndsIsNotMade_data();
    void startWhileTheStartEndsIsNotMade();
    void abnormalEndIsLoggedAndRecorded();
    void whatADeadBrowserLeftPlainGoesAtRest_data();
    void whatADeadBrowserLeftPlainGoesAtRest();
    void browserEndedWithoutItsExit_data();
    void browserEndedWithoutItsExit();
    void requestToEndWaitsForTheBrowser_data();
    void requestToEndWaitsForTheBrowser();
    void historyFollowsTheRestBeforeAnyOtherCommand();
    void addressesFollowTheRestThenTheHistory();

private:
    QString path(const QString &name) const { return m_home->dataFolder() + QLatin1Char('/') + name; }

    std::unique_ptr<TestHome> m_home;
    // Held by value, so it stays through all rows, while the objects below it are made anew.
    // DatabaseFiles is built on it, which is why Init() comes first in init().
    CCryptoInterface m_crypto;
    std::unique_ptr<DatabaseFiles> m_files;
    std::unique_ptr<FakeHost> m_host;
    std::unique_ptr<FakeUpdater> m_updater;
    std::unique_ptr<CLauncherDlg> m_dialog;
};

void DispatcherTest::init()
{
    // This slot takes the place of the base class's init() of the same name, which therefore has
    // to be called by hand.
    TaliroTestCase::init();
    m_home = std::make_unique<TestHome>();
    QVERIFY(m_crypto.Init(CCryptoInterface::libraryPath()));
    m_files = std::make_unique<DatabaseFiles>(m_home->dataFolder(), m_crypto, kDispatcherKey);
    m_host = std::make_unique<FakeHost>();
    // Takes a reference to the host's log, so the host has to be made first.
    m_updater = std::make_unique<FakeUpdater>(m_host->log);
    m_dialog = std::make_unique<CLauncherDlg>(*m_host, *m_files, m_updater.get());
    // With both delays at zero a delayed browser start runs at the next turn of the event loop.
    // One processEvents() or a QTRY macro then reaches it without real waiting.
    m_dialog->setDelays(0, 0);
}

void DispatcherTest::cleanup()
{
    // The reverse of the order in init(): the dialog was given the other three, the updater refers
    // to the host's log, and the files lie in the temporary home, which goes last.
    m_dialog.reset();
    m_updater.reset();
    m_host.reset();
    m_files.reset();
    m_home.reset();
}

void DispatcherTest::dispatches_data()
{
    // Each row gives a command with its argument, the state it meets (updater busy, browser
    // running), and then what must come of it: the reply, whether it waits in the queue, and the
    // exact log. The column types have to match the QFETCH lines in dispatches().
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("argument");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<bool>("browser");
    QTest::addColumn<int>("reply");
    QTest::addColumn<bool>("queued");
    QTest::addColumn<QStringList>("ran");

    const QStringList nothing;
    QTest::newRow("presence") << int(CLauncherDlg::PresenceTest) << 0 << false << true << 1 << false << nothing;
    QTest::newRow("browser's own code") << int(CLauncherDlg::SecondStart) << 0 << false << true << 5 << false
        << nothing;
    // A number no command has gets the same reply, 5, as a code that belongs to the browser's side
    // of the link.
    QTest::newRow("unlisted code") << 1102 << 0 << false << false << 5 << false << nothing;
    // A plain start goes straight to the browser, while StartBrowserCommand below runs the
    // BeforeBrowserStart update first.
    QTest::newRow("start") << int(CLauncherDlg::Start) << 0 << false << false << 1 << false
        << QStringList{u"start []"_s};
    // Reply 1 says the command was accepted, not that it is done: here it comes back although the
    // backup only waits in the queue.
    QTest::newRow("backup, busy") << int(CLauncherDlg::Backup) << int(DatabaseFiles::AllDatabases) << true << true << 1
        << true << nothing;
    // The log shows just the update that precedes a backup. The backup itself is made by the real
    // DatabaseFiles and leaves no line.
    QTest::newRow("backup, browser runs") << int(CLauncherDlg::Backup) << int(DatabaseFiles::AllDatabases) << false
        << true << 1 << false << QStringList{u"update %1"_s.arg(CUpdater::BeforeBackup)};
    // AllButHistory is an id that Decipher takes but Backup does not. It is turned down with 3
    // before the update would run, so the log stays empty.
    QTest::newRow("backup, unknown id") << int(CLauncherDlg::Backup) << int(DatabaseFiles::AllButHistory) << false
        << true << 3 << false << nothing;
    // A database the browser read after the start-up backup: the update's
    // files were installed before that one.
    QTest::newRow("backup of one database") << int(CLauncherDlg::Backup) << int(DatabaseFiles::HistoryDatabase)
        << false << true << 1 << false << nothing;
    QTest::newRow("restore, busy") << int(CLauncherDlg::Restore) << 1230 << true << false << 1 << true << nothing;
    // The fresh home has no backup folder, hence 2. restoreOfAllStartsTheBrowser() makes the
    // folder and gets 1.
    QTest::newRow("restore, no backup") << int(CLauncherDlg::Restore) << 1230 << false << false << 2 << false
        << nothing;
    QTest::newRow("encipher, busy") << int(CLauncherDlg::Encipher) << int(DatabaseFiles::AllDatabases) << true << true
        << 1 << true << nothing;
    QTest::newRow("encipher") << int(CLauncherDlg::Encipher) << int(DatabaseFiles::AllDatabases) << false << true << 1
        << false << nothing;
    QTest::newRow("decipher, busy") << int(CLauncherDlg::Decipher) << int(DatabaseFiles::AllDatabases) << true << false
        << 1 << true << nothing;
    QTest::newRow("decipher") << int(CLauncherDlg::Decipher) << int(DatabaseFiles::AllDatabases) << false << false << 1
        << false << nothing;
    // An exit waits for either of two reasons, and the reply tells them apart: 2 while the browser
    // runs, 1 while only the updater is busy.
    QTest::newRow("exit, browser runs") << int(CLauncherDlg::Exit) << 0 << false << true << 2 << true << nothing;
    QTest::newRow("exit, busy") << int(CLauncherDlg::Exit) << 0 << true << false << 1 << true << nothing;
    // The order matters: the BeforeExit update is asked for first, and only then does the dialog
    // emit ended().
    QTest::newRow("exit") << int(CLauncherDlg::Exit) << 0 << false << false << 1 << false
        << QStringList{u"update %1"_s.arg(CUpdater::BeforeExit), u"ended"_s};
    // With argument 0 the start is held until the running browser has gone. With
    // SecondStartArgument, below, the running browser is told of it at once and nothing waits.
    QTest::newRow("start browser, browser runs") << int(CLauncherDlg::StartBrowserCommand) << 0 << false << true << 2
        << true << nothing;
    // A busy updater does not hold a start back. Only the update before it is left out.
    QTest::newRow("start browser, busy") << int(CLauncherDlg::StartBrowserCommand) << 0 << true << false << 1 << false
        << QStringList{u"start []"_s};
    QTest::newRow("start browser") << int(CLauncherDlg::StartBrowserCommand) << 0 << false << false << 1 << false
        << QStringList{u"update %1"_s.arg(CUpdater::BeforeBrowserStart), u"start []"_s};
    QTest::newRow("second start, browser runs") << int(CLauncherDlg::StartBrowserCommand)
        << int(CLauncherDlg::SecondStartArgument) << false << true << 1 << false
        << QStringList{u"send %1 0"_s.arg(CLauncherDlg::SecondStart)};
    QTest::newRow("second start, no browser") << int(CLauncherDlg::StartBrowserCommand) << int(CLauncherDlg::SecondStartArgument) << false << false << 1 << false
                                              << QStringList{u"update %1"_s.arg(CUpdater::BeforeBrowserStart), u"start []"_s};
    // An update asked for while one runs is refused and not queued. Besides reply 2, the browser
    // gets UpdateRefused posted to it.
    QTest::newRow("update, busy") << int(CLauncherDlg::Update) << int(CUpdater::ReportingCheck) << true << true << 2
        << false << QStringList{u"post %1 0"_s.arg(CLauncherDlg::UpdateRefused)};
    QTest::newRow("update") << int(CLauncherDlg::Update) << int(CUpdater::ReportingCheck) << false << true << 1 << false
        << QStringList{u"update %1"_s.arg(CUpdater::ReportingCheck)};
    // The kind is checked ahead of everything else: 2 is refused, while kind 1 in the next row is
    // accepted under the same busy updater and does not wait.
    QTest::newRow("delete, bad kind") << int(CLauncherDlg::DeleteFiles) << 2 << true << true << 2 << false << nothing;
    QTest::newRow("delete, busy") << int(CLauncherDlg::DeleteFiles) << 1 << true << true << 1 << false << nothing;
    QTest::newRow("register") << int(CLauncherDlg::RegisterAssociationsCommand) << 0 << false << true << 1 << false
        << QStringList{u"register"_s};
    QTest::newRow("default browser") << int(CLauncherDlg::IsDefaultBrowserCommand) << 0 << false << true << 2 << false
        << nothing;
    // The launcher leaves the address where it is and only tells the browser to fetch it, even
    // while the updater is busy.
    QTest::newRow("open url, browser runs") << int(CLauncherDlg::OpenHandOverUrl) << 0 << true << true << 1 << false
        << QStringList{u"send %1 0"_s.arg(CLauncherDlg::OpenHandOverUrl)};
    // An empty hand-over is no error, but it starts no browser either.
    QTest::newRow("open url, no url") << int(CLauncherDlg::OpenHandOverUrl) << 0 << false << false << 1 << false
        << nothing;
    // The host's repairSet is false, so runRepair() returns false, and the launcher goes on into
    // an ordinary exit with its update and ended().
    QTest::newRow("repair unset") << int(CLauncherDlg::Repair) << 0 << false << false << 1 << false
        << QStringList{u"repair"_s, u"update %1"_s.arg(CUpdater::BeforeExit), u"ended"_s};
    QTest::newRow("repair unset, browser runs") << int(CLauncherDlg::Repair) << 0 << false << true << 2 << true
        << QStringList{u"repair"_s};
    QTest::newRow("autostart on?") << int(CLauncherDlg::IsAutostartCommand) << 0 << false << true << 1 << false
        << nothing;
    QTest::newRow("autostart on") << int(CLauncherDlg::SetAutostartCommand) << 1 << false << true << 1 << false
        << QStringList{u"autostart 1"_s};
    // Only 1 is shown to switch autostart on; 7 switches it off, so the argument is not read as
    // "anything but zero".
    QTest::newRow("autostart off") << int(CLauncherDlg::SetAutostartCommand) << 7 << false << true << 1 << false
        << QStringList{u"autostart 0"_s};
    QTest::newRow("cancel") << int(CLauncherDlg::CancelUpdate) << 0 << true << true << 1 << false
        << QStringList{u"cancel"_s};
}

void DispatcherTest::dispatches()
{
    QFETCH(int, command);
    QFETCH(int, argument);
    QFETCH(bool, busy);
    QFETCH(bool, browser);
    QFETCH(int, reply);
    QFETCH(bool, queued);
    QFETCH(QStringList, ran);
    // The dialog asks the fakes for their state when a command arrives, so both flags have to be
    // set ahead of dispatch().
    m_updater->busy = busy;
    m_host->browserRunning = browser;
    // The signal goes into the same log, which lets a row demand that the end comes after the
    // update and not before it.
    connect(m_dialog.get(), &CLauncherDlg::ended, this, [this] { m_host->log << QStringLiteral("ended"); });

    QCOMPARE(m_dialog->dispatch(command, argument), reply);
    QCoreApplication::processEvents(); // delayed browser starts
    // A repair waits as an exit, so the repair itself runs once.
    const int waitsAs = command == CLauncherDlg::Repair ? CLauncherDlg::Exit : command;
    // The whole queue is compared, argument included, so a command that waits twice or loses its
    // argument fails as well. The dialog was not opened and replay() not called, so a waiting
    // command is still there.
    QCOMPARE(m_dialog->queue(), queued ? Queue({{waitsAs, argument}}) : Queue());
    QCOMPARE(m_host->log, ran);
}

// The two programs name the commands of the link each for itself; the
// numbers that travel are the same.
void DispatcherTest::browserNamesTheCommandsAsTheLauncher_data()
{
    // The names come from different enumerations on each side, so they are cast to int and
    // compared as the bare numbers that go over the link.
    QTest::addColumn<int>("browser");
    QTest::addColumn<int>("launcher");
    QTest::newRow("update") << int(LauncherCommand::Update) << int(CLauncherDlg::Update);
    QTest::newRow("backup") << int(LauncherCommand::Backup) << int(CLauncherDlg::Backup);
    QTest::newRow("restore") << int(ILauncherLink::RestoreDatabases) << int(CLauncherDlg::Restore);
    QTest::newRow("exit") << int(LauncherCommand::Exit) << int(CLauncherDlg::Exit);
    QTest::newRow("start browser") << int(LauncherCommand::StartBrowser) << int(CLauncherDlg::StartBrowserCommand);
    QTest::newRow("encipher") << int(LauncherCommand::Encipher) << int(CLauncherDlg::Encipher);
    QTest::newRow("decipher") << int(ILauncherLink::DecipherDatabases) << int(CLauncherDlg::Decipher);
    QTest::newRow("delete files") << int(ILauncherLink::DeleteDatabaseFiles) << int(CLauncherDlg::DeleteFiles);
    QTest::newRow("register default") << int(LauncherCommand::RegisterDefault)
                                      << int(CLauncherDlg::RegisterAssociationsCommand);
    QTest::newRow("is default") << int(LauncherCommand::IsDefaultBrowser) << int(CLauncherDlg::IsDefaultBrowserCommand);
    QTest::newRow("repair") << int(LauncherCommand::Repair) << int(CLauncherDlg::Repair);
    QTest::newRow("is autostart") << int(LauncherCommand::IsAutostart) << int(CLauncherDlg::IsAutostartCommand);
    QTest::newRow("set autostart") << int(LauncherCommand::SetAutostart) << int(CLauncherDlg::SetAutostartCommand);
    QTest::newRow("cancel update") << int(LauncherCommand::CancelUpdate) << int(CLauncherDlg::CancelUpdate);
    // The last three rows are arguments and not commands. They travel next to a command and have
    // to agree just the same.
    QTest::newRow("all databases") << int(LauncherCommand::AllDatabases) << int(DatabaseFiles::AllDatabases);
    QTest::newRow("reporting check") << int(LauncherCommand::ReportingCheck) << int(CUpdater::ReportingCheck);
    QTest::newRow("download newer") << int(LauncherCommand::DownloadNewer) << int(CUpdater::DownloadNewer);
}

void DispatcherTest::browserNamesTheCommandsAsTheLauncher()
{
    QFETCH(int, browser);
    QFETCH(int, launcher);
    QCOMPARE(browser, launcher);
}

void DispatcherTest::restoreOfAllStartsTheBrowser()
{
    // An empty backup folder is enough for a restore of all databases to be accepted; without the
    // folder the reply is 2.
    QVERIFY(QDir().mkpath(m_files->backupFolder()));
    QCOMPARE(m_dialog->dispatch(CLauncherDlg::Restore, DatabaseFiles::AllDatabases), 1);
    // The start is a delayed one, so the log is polled while the event loop runs. No
    // BeforeBrowserStart update precedes it.
    QTRY_COMPARE(m_host->log, QStringList{QStringLiteral("start []")});
}

void DispatcherTest::waitingExitRotatesThenEnds()
{
    // Each replay() takes the command at the head of the queue and, if it still cannot run, puts
    // it at the end. That way a waiting exit does not block the commands behind it.
    QSignalSpy ended(m_dialog.get(), &CLauncherDlg::ended);
    m_host->browserRunning = true;
    QCOMPARE(m_dialog->dispatch(CLauncherDlg::Exit, 0), 2);
    // The updater is idle here, so the encipher runs at once although an exit waits already. It
    // therefore appears in none of the queues below.
    QCOMPARE(m_dialog->dispatch(CLauncherDlg::Encipher, 1228), 1);
    m_updater->busy = true;
    // Now the queue holds the exit followed by the decipher.
    QCOMPARE(m_dialog->dispatch(CLauncherDlg::Decipher, 1228), 1);

    m_dialog->replay(); // the exit waits again, at the end
    QCOMPARE(m_dialog->queue(), (Queue{{CLauncherDlg::Decipher, 1228}, {CLauncherDlg::Exit, 0}}));
    m_dialog->replay(); // still busy: the decipher waits again
    QCOMPARE(m_dialog->queue(), (Queue{{CLauncherDlg::Exit, 0}, {CLauncherDlg::Decipher, 1228}}));

    m_host->browserRunning = false;
    m_dialog->replay(); // busy: the exit waits, now replying 1
    m_updater->busy = false;
    // The queue is decipher, exit by now. With the updater idle, this call runs the decipher and
    // the next one runs the exit, which ends the launcher.
    m_dialog->replay();
    m_dialog->replay();
    QCOMPARE(m_dialog->queue(), Queue{});
    QCOMPARE(ended.size(), 1);
    // After its end the launcher answers the presence test with 2; while it lives the reply is 1.
    QCOMPARE(m_dialog->dispatch(CLauncherDlg::PresenceTest, 0), 2);
}

void DispatcherTest::queuedCommandsReplayFromTheTimer()
{
    QFile working(path(QStringLiteral("gui-dbu.taldb")));
    QVERIFY(working.open(QIODevice::WriteOnly));
    working.write("plain");
    working.close();
    // Opening the window matters here: nothing below calls replay(), so the queue has to be
    // emptied by the dialog's own timer.
    QVERIFY(m_dialog->open());
    m_updater->busy = true;
    QCOMPARE(m_dialog->dispatch(CLauncherDlg::Encipher, DatabaseFiles::AllDatabases), 1);
    QCOMPARE(m_dialog->queue(), (Queue{{CLauncherDlg::Encipher, DatabaseFiles::AllDatabases}}));
    // While the command waits, the plain file must be untouched. Otherwise the check after the
    // replay would prove nothing.
    QVERIFY(QFile::exists(working.fileName()));

    m_updater->busy = false;
    // Polls with the event loop running until the timer has replayed the encipher. Then the plain
    // .taldb file is gone and the file without that ending stands in its place.
    QTRY_COMPARE(m_dialog->queue(), Queue{});
    QVERIFY(!QFile::exists(working.fileName()));
    QVERIFY(QFile::exists(path(QStringLiteral("gui-dbu"))));
    // The start command the window posts to itself ran first.
    QCOMPARE(m_host->log.value(0), QStringLiteral("start []"));
}

void DispatcherTest::handOverStartsBrowserWithUrlAsData_data()
{
    // The hand-over text has the address on its first line and one switch on each line after it. A
    // text that begins with a line end thus has switches but no address.
    QTest::addColumn<QString>("handOver");
    QTest::addColumn<QString>("started");
    // Place decides and not looks: "-lockapp" on the first line is an address, so it ends up
    // behind the empty brackets and not inside them.
    QTest::newRow("an address that looks like a switch") << u"-lockapp"_s << u"start [] -lockapp"_s;
    QTest::newRow("an address and switches, line ends of either kind")
        << u"http://example.org/\r\n-tray\n-autoexit\n<x autoexit=\"2\"/>"_s
        << u"start [-tray -autoexit <x autoexit=\"2\"/>] http://example.org/"_s;
    QTest::newRow("only switches") << u"\n-lockapp"_s << u"start [-lockapp]"_s;
    // The line after the unknown switch, its value, is dropped too; of the three lines only
    // "-tray" gets through.
    QTest::newRow("an unknown switch stays out")
        << u"\n-platformpluginpath\n/tmp/plugins\n-tray"_s << u"start [-tray]"_s;
}

void DispatcherTest::handOverStartsBrowserWithUrlAsData()
{
    QFETCH(QString, handOver);
    QFETCH(QString, started);
    m_host->handOverText = handOver;
    // The expected warning has to be announced before the dispatch that causes it. Qt Test fails
    // the row if it does not come, so it is announced only for the row with the unknown switch.
    if (handOver.contains(u"-platformpluginpath"_s))
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"unknown switch -platformpluginpath was ignored"_s));
    QCOMPARE(m_dialog->dispatch(CLauncherDlg::OpenHandOverUrl, 0), 1);
    // Compared without a turn of the event loop: this start is made within the dispatch itself,
    // and no update goes ahead of it.
    QCOMPARE(m_host->log, QStringList{started});
    // The address travels in the start file, never on the command line.
    QCOMPARE(LauncherHost::browserArguments({QStringLiteral("-tray")}, true),
             (QStringList{QStringLiteral("-tray"), QStringLiteral("-starturl")}));
    // Without an address the -starturl switch stays away, so the browser does not look for a start
    // file.
    QCOMPARE(LauncherHost::browserArguments({QStringLiteral("-tray")}, false), QStringList{QStringLiteral("-tray")});
}

// Launchers started at once hand their starts over before this one's own
// start has run, or while its browser is still coming up.
void DispatcherTest::startsOneBrowserWhateverComesFirst()
{
    m_dialog->setStartArguments({QStringLiteral("-tray")}, QStringLiteral("http://example.com/"));
    // Opening posts the launcher's own start, which runs only once the event loop turns. The four
    // requests below therefore arrive ahead of it.
    QVERIFY(m_dialog->open());
    for (int i = 0; i < 4; ++i)
        QCOMPARE(m_dialog->dispatch(CLauncherDlg::StartBrowserCommand, CLauncherDlg::SecondStartArgument), 1);
    // Five requests, one line: the launcher's own start and the four handed over end in a single
    // browser, which gets the switches and the address of the launcher's own start.
    QTRY_COMPARE(m_host->log, QStringList{QStringLiteral("start [-tray] http://example.com/")});
    // Started, not yet listening: still the one browser.
    m_host->browserRunning = true;
    QCOMPARE(m_dialog->dispatch(CLauncherDlg::StartBrowserCommand, CLauncherDlg::SecondStartArgument), 1);
    // Even the launcher's own start makes no second browser now. It is passed on as SecondStart,
    // like the request before it, which gives the two "send" lines below.
    QCOMPARE(m_dialog->dispatch(CLauncherDlg::Start, 0), 1);
    QCoreApplication::processEvents();
    QCOMPARE(m_host->log, (QStringList{QStringLiteral("start [-tray] http://example.com/"), QStringLiteral("send %1 0").arg(CLauncherDlg::SecondStart),
                                       QStringLiteral("send %1 0").arg(CLauncherDlg::SecondStart)}));
    QCOMPARE(m_dialog->queue(), Queue{});
}

// The launcher before died; its browser still runs and listens.
void DispatcherTest::startBesideBrowserOfDeadLauncherHandsItTheAddress()
{
    // This dialog has started nothing itself; it learns of the browser from the host alone.
    m_host->browserRunning = true;
    m_dialog->setStartArguments({}, QStringLiteral("http://example.com/x"));
    QCOMPARE(m_dialog->dispatch(CLauncherDlg::Start, 0), 1);
    // The command carries no address, only argument 0. The address goes by way of the file read in
    // the next line, so that file has to be written before the browser is told.
    QCOMPARE(m_host->log, QStringList{QStringLiteral("send %1 0").arg(CLauncherDlg::OpenHandOverUrl)});
    QCOMPARE(ReadTempUrlFile(), QStringLiteral("http://example.com/x"));
}

void DispatcherTest::startWhileBrowserClosesIsHonoured_data()
{
    // The request comes either after the closing browser's exit or before it, where the browser
    // refuses it. Either way the same start has to come out.
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("argument");
    QTest::addColumn<bool>("beforeExit");
    QTest::addColumn<QString>("started");
    const int second = CLauncherDlg::SecondStartArgument;
    // All rows run with an address in the hand-over text, but a plain start does not read it,
    // hence "start []"; only the OpenHandOverUrl rows show the address.
    QTest::newRow("start, after the exit") << int(CLauncherDlg::StartBrowserCommand) << second << false
        << u"start []"_s;
    QTest::newRow("start, refused before the exit") << int(CLauncherDlg::StartBrowserCommand) << second << true
        << u"start []"_s;
    QTest::newRow("address, after the exit") << int(CLauncherDlg::OpenHandOverUrl) << 0 << false
        << u"start [] http://example.org/"_s;
    QTest::newRow("address, refused before the exit") << int(CLauncherDlg::OpenHandOverUrl) << 0 << true
        << u"start [] http://example.org/"_s;
}

void DispatcherTest::startWhileBrowserClosesIsHonoured()
{
    QFETCH(int, command);
    QFETCH(int, argument);
    QFETCH(bool, beforeExit);
    QFETCH(QString, started);
    QSignalSpy ended(m_dialog.get(), &CLauncherDlg::ended);
    m_host->handOverText = QStringLiteral("http://example.org/");
    m_host->browserRunning = true;
    // Running and yet refusing: the request can be neither sent to this browser nor answered with
    // a new one, so it has to wait.
    m_host->browserCloses = true;
    if (beforeExit) {
        m_dialog->dispatch(command, argument);
        QCOMPARE(m_dialog->dispatch(CLauncherDlg::Exit, 0), 2);
        // The queue keeps the order of arrival, here the request and then the exit; in the other
        // branch it is the other way round.
        QCOMPARE(m_dialog->queue(), (Queue{{command, argument}, {CLauncherDlg::Exit, 0}}));
    } else {
        QCOMPARE(m_dialog->dispatch(CLauncherDlg::Exit, 0), 2);
        m_dialog->dispatch(command, argument);
        QCOMPARE(m_dialog->queue(), (Queue{{CLauncherDlg::Exit, 0}, {command, argument}}));
    }
    // As long as the old browser is there, no second one may start beside it.
    QVERIFY(std::none_of(m_host->log.cbegin(), m_host->log.cend(),
                         [](const QString &line) { return line.startsWith(QLatin1String("start")); }));

    // The closing browser asks for its own restart as well.
    QCOMPARE(m_dialog->dispatch(CLauncherDlg::StartBrowserCommand, 0), 2);

    // Once the browser is gone, the exit gives way to the start, which
    // serves every start request: one browser starts.
    m_host->browserRunning = false;
    // One call handles one waiting command. Two calls get past the first two in line, whichever of
    // exit and start came first.
    m_dialog->replay();
    m_dialog->replay();
    QTRY_VERIFY(m_host->log.contains(started));
    // The exit must not have ended the launcher, and the presence test confirms it with 1, where
    // an ended launcher would reply 2.
    QCOMPARE(ended.size(), 0);
    QCOMPARE(m_dialog->dispatch(CLauncherDlg::PresenceTest, 0), 1);
    // Further ticks give a leftover request the chance to run. If one had survived the start, it
    // would show up as a second "start" line in the count below.
    for (int tick = 0; tick < 4; ++tick)
        m_dialog->replay();
    QCoreApplication::processEvents();
    QCOMPARE(std::count_if(m_host->log.cbegin(), m_host->log.cend(),
                           [](const QString &line) { return line.startsWith(QLatin1String("start")); }),
             1);
    // The closing browser's own request counts as served by the start that was made. Left in the
    // queue, it would start another browser after this one's exit.
    QVERIFY(!m_dialog->queue().contains(CLauncherDlg::QueuedCommand{CLauncherDlg::StartBrowserCommand, 0}));
}

void DispatcherTest::startWhileTheStartEndsIsNotMade_data()
{
    // The same four cases serve here. The column with the expected start is not fetched, as no
    // start may follow.
    startWhileBrowserClosesIsHonoured_data();
}

// The browser's start ended before its window opened (it told the person
// why, or was asked to end): a start asked for meanwhile, before its exit
// or after, would meet the same end. None is made, an address handed over
// is not kept, and the launcher ends once the browser is gone.
void DispatcherTest::startWhileTheStartEndsIsNotMade()
{
    QFETCH(int, command);
    QFETCH(int, argument);
    QFETCH(bool, beforeExit);
    QSignalSpy ended(m_dialog.get(), &CLauncherDlg::ended);
    m_host->handOverText = QStringLiteral("http://example.org/");
    m_host->browserRunning = true;
    m_host->browserCloses = true;
    // Each row expects this warning, whether the request came before the exit or after it.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(u"^A start of Taliro Pro asked for while the browser's start ended was not "
                                            u"made"_s));
    if (beforeExit)
        m_dialog->dispatch(command, argument);
    // The argument makes the difference from the test before: it says that the start itself ended,
    // so the launcher drops the requests it holds and takes no new ones.
    QCOMPARE(m_dialog->dispatch(CLauncherDlg::Exit, CLauncherDlg::StartEndedArgument), 2);
    if (!beforeExit)
        m_dialog->dispatch(command, argument);
    // Only the exit remains: a request made earlier has been removed from the queue, and one made
    // later was not put there.
    QCOMPARE(m_dialog->queue(), (Queue{{CLauncherDlg::Exit, CLauncherDlg::StartEndedArgument}}));

    m_host->browserRunning = false;
    m_dialog->replay();
    QCoreApplication::processEvents();
    QCOMPARE(ended.size(), 1);
    QVERIFY2(std::none_of(m_host->log.cbegin(), m_host->log.cend(),
                          [](const QString &line) { return line.startsWith(QLatin1String("start")); }),
             qPrintable(m_host->log.join(u'\n')));
    // The dropped address is read from the hand-over all the same, so it cannot turn up at a later
    // start. In the rows with a plain start nobody reads it and the text is still there.
    QCOMPARE(m_host->handOverText.isEmpty(), command == CLauncherDlg::OpenHandOverUrl);
}

void DispatcherTest::abnormalEndIsLoggedAndRecorded()
{
    QSignalSpy ended(m_dialog.get(), &CLauncherDlg::ended);
    // The fields are the process id, whether the end was abnormal, the exit code or signal, and
    // the run time in milliseconds.
    m_host->browserEnd = LauncherHost::BrowserEnd{4242, false, 0, 1000};
    m_dialog->watchBrowser(); // an orderly end: its exit command does the rest
    QCOMPARE(ended.size(), 0);

    m_host->browserEnd = LauncherHost::BrowserEnd{4242, true, SIGKILL, 65000};
    // An abnormal end is acted upon at the first look, since a killed browser sends no exit
    // command worth waiting for.
    m_dialog->watchBrowser();
    QCOMPARE(ended.size(), 1);
    QFile log(path(QStringLiteral("errorlog.txt")));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray bytes = log.readAll();
    // The log file is read as UTF-16. The length is given in 16-bit units, so the byte count is
    // halved.
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
    // The values come from the end set above: 65000 ms are written as 65 s, and SIGKILL as signal
    // 9.
    QVERIFY2(text.contains(QLatin1String("talirolaunch : The browser (pid 4242) ended abnormally after 65 s: signal 9")),
             qPrintable(text));
    const QString report = LastRunReport::Take();
    QVERIFY2(report.startsWith(QLatin1String("The last run of Taliro Pro ended abnormally")), qPrintable(report));
    QVERIFY(report.contains(QLatin1String("signal 9")));
    // Take() hands the report out once, so the same crash is not reported at a second start.
    QCOMPARE(LastRunReport::Take(), QString());
}

void DispatcherTest::whatADeadBrowserLeftPlainGoesAtRest_data()
{
    QTest::addColumn<bool>("otherBrowser");
    QTest::newRow("the launcher ends") << false;
    QTest::newRow("an earlier launcher's browser still runs on them") << true;
}

// The browser died with its session and a database plain; the launcher,
// ending without it, puts them at rest, and the next start gets them back.
// A browser that still runs keeps them plain.
void DispatcherTest::whatADeadBrowserLeftPlainGoesAtRest()
{
    QFETCH(bool, otherBrowser);
    // The plain files are written after the decipher, so they stand for what the browser itself
    // left behind and not for something the launcher laid out.
    QCOMPARE(m_dialog->dispatch(CLauncherDlg::Decipher, DatabaseFiles::AllDatabases), 1);
    QVERIFY(WriteFileBytes(path(QStringLiteral("default.tal")), "session of the dead browser"));
    QVERIFY(WriteFileBytes(path(QStringLiteral("gui-dbu.taldb")), "gui of the dead browser"));
    // In the second row a browser still runs although the end of process 4242 is reported, so the
    // launcher may not conclude from that end that nobody uses the files.
    m_host->browserRunning = otherBrowser;
    m_host->browserEnd = LauncherHost::BrowserEnd{4242, true, SIGKILL, 65000};
    m_dialog->watchBrowser();
    // entryList() sorts by name unless told otherwise, which is why the expected list can name
    // default.tal ahead of gui-dbu.taldb.
    const QStringList plain = QDir(m_home->dataFolder()).entryList({QStringLiteral("*.tal"), QStringLiteral("*.taldb")});
    if (otherBrowser) {
        QCOMPARE(plain, (QStringList{QStringLiteral("default.tal"), QStringLiteral("gui-dbu.taldb")}));
        return;
    }
    QVERIFY2(plain.isEmpty(), qPrintable(plain.join(QLatin1Char(' '))));
    // Plays the next launcher: a fresh object on the same folder and key, which knows nothing of
    // the first except what lies on disk.
    DatabaseFiles next(m_home->dataFolder(), m_crypto, kDispatcherKey);
    QCOMPARE(next.CryptDatabases(DatabaseFiles::AllDatabases, DatabaseFiles::Decipher), 1);
    // The bytes are compared as well, because a session that was deleted instead of enciphered
    // would also have passed the check for plain files.
    QCOMPARE(ReadFileBytes(path(QStringLiteral("default.tal"))), QByteArray("session of the dead browser"));
    QCOMPARE(ReadFileBytes(path(QStringLiteral("gui-dbu.taldb"))), QByteArray("gui of the dead browser"));
}

void DispatcherTest::browserEndedWithoutItsExit_data()
{
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("cameUp");
    QTest::addColumn<bool>("exitFollows");
    QTest::addColumn<bool>("ends");
    QTest::addColumn<bool>("told");
    // The launcher ends in each row with an exit code other than 0. The person is told only where
    // the browser neither came up nor sent its exit. Code 0 without an exit neither ends the
    // launcher nor leaves a message.
    QTest::newRow("an error at its start") << 1 << false << false << true << true;
    QTest::newRow("an error after its start") << 2 << true << false << true << false;
    QTest::newRow("an error at its start, its exit in the link") << 1 << false << true << true << false;
    QTest::newRow("no error at its start") << 0 << false << false << false << false;
}

// A browser gone with an error code and no exit command: the launcher puts
// what it left plain at rest and ends; one that never came up is told to the
// person, with the browser's last words. The command may still be in the
// link: the first look waits for the next.
void DispatcherTest::browserEndedWithoutItsExit()
{
    QFETCH(int, exitCode);
    QFETCH(bool, cameUp);
    QFETCH(bool, exitFollows);
    QFETCH(bool, ends);
    QFETCH(bool, told);
    QSignalSpy ended(m_dialog.get(), &CLauncherDlg::ended);
    m_host->browserRunning = true;
    QCOMPARE(m_dialog->dispatch(CLauncherDlg::Decipher, DatabaseFiles::AllDatabases), 1);
    QVERIFY(WriteFileBytes(path(u"gui-dbu.taldb"_s), "gui the browser left"));
    // This backup request is all that sets the rows with cameUp apart: a browser that asks for its
    // start-up backup counts as having come up.
    if (cameUp)
        QCOMPARE(m_dialog->dispatch(CLauncherDlg::Backup, DatabaseFiles::AllDatabases), 1);
    m_host->browserRunning = false;
    // Not an abnormal end but an orderly one with an exit code, so the launcher cannot act on it
    // as it does after a crash.
    m_host->browserEnd = LauncherHost::BrowserEnd{4242, false, exitCode, 500};
    m_host->browserSaid = u"the engine would not run"_s;
    m_dialog->watchBrowser();
    // The first look only takes note of the end. Acting on it now would run ahead of an exit
    // command still on its way.
    QCOMPARE(ended.size(), 0);
    if (exitFollows)
        QCOMPARE(m_dialog->dispatch(CLauncherDlg::Exit, 0), 1);
    // The host has no end to give any more, so this look relies on the one the dialog remembered.
    // Where the exit came in between, ended() must not be emitted a second time.
    m_dialog->watchBrowser();
    QCOMPARE(ended.size(), ends ? 1 : 0);
    // The message has to contain the browser's last words if the person is told, and has to be
    // empty if not.
    QCOMPARE(m_dialog->endMessage().contains(u"the engine would not run"_s), told);
    QCOMPARE(m_dialog->endMessage().isEmpty(), !told);
    if (!exitFollows && ends)
        QCOMPARE(QDir(m_home->dataFolder()).entryList({u"*.taldb"_s, u"*.tal"_s}), QStringList());
}

void DispatcherTest::requestToEndWaitsForTheBrowser_data()
{
    // Says what follows the first request: an empty text means that no browser runs, and the
    // others name how the wait for a running one is brought to its end.
    QTest::addColumn<QString>("then");
    QTest::addColumn<bool>("atRest");
    QTest::addColumn<QStringList>("ran");
    const QString end = u"end browser"_s;
    const QString leave = u"leave browser"_s;
    // The host is asked to end the browser even when there is none. No BeforeExit update runs
    // here, only in the row where the browser sends its own exit.
    QTest::newRow("no browser runs") << QString() << true << QStringList{end};
    QTest::newRow("the browser closes") << u"close"_s << true
        << QStringList{end, u"update %1"_s.arg(CUpdater::BeforeExit)};
    QTest::newRow("a second request") << u"again"_s << false << QStringList{end, leave};
    QTest::newRow("the browser outlasts the wait") << u"wait"_s << false << QStringList{end, leave};
}

// Asked to end from outside, the launcher has its browser close, serves it
// until it has gone and puts what is plain at rest; no start it held back
// brings a browser again. A browser still there after a second request or
// the wait keeps its plain files as they are, and is left running.
void DispatcherTest::requestToEndWaitsForTheBrowser()
{
    QFETCH(QString, then);
    QFETCH(bool, atRest);
    QFETCH(QStringList, ran);
    QSignalSpy ended(m_dialog.get(), &CLauncherDlg::ended);
    QCOMPARE(m_dialog->dispatch(CLauncherDlg::Decipher, DatabaseFiles::AllDatabases), 1);
    QVERIFY(WriteFileBytes(path(u"gui-dbu.taldb"_s), "gui of the browser"));
    m_host->browserRunning = !then.isEmpty();
    // A wait of 0 runs out without further help. The other rows get a long one, so that it is the
    // exit or the second request that ends the launcher and not the time.
    m_dialog->setEndWait(then == u"wait"_s ? 0 : 60000);
    // Leaves a start waiting for the browser's end. None of the expected logs has a "start" line,
    // so the request to end has to discard it.
    if (m_host->browserRunning)
        QCOMPARE(m_dialog->dispatch(CLauncherDlg::StartBrowserCommand, 0), 2);

    m_dialog->requestEnd();
    if (then == u"close"_s) {
        QCOMPARE(ended.size(), 0);
        // The browser is still served while the launcher waits for it: its exit gets the usual 2
        // and is carried out once the flag below is cleared.
        QCOMPARE(m_dialog->dispatch(CLauncherDlg::Exit, 0), 2);
        m_host->browserRunning = false;
        m_dialog->replay();
    } else if (then == u"again"_s) {
        QCOMPARE(ended.size(), 0);
        m_dialog->requestEnd();
    }
    QTRY_COMPARE(ended.size(), 1);
    // One more turn of the event loop, so that a delayed start would still reach the log before it
    // is compared.
    QCoreApplication::processEvents();
    QCOMPARE(m_host->log, ran);
    const QStringList plain = QDir(m_home->dataFolder()).entryList({u"*.taldb"_s});
    // A browser left running may still be writing to its database, so the file has to stay in
    // place with its bytes unchanged.
    if (!atRest) {
        QCOMPARE(plain, QStringList{u"gui-dbu.taldb"_s});
        QCOMPARE(ReadFileBytes(path(u"gui-dbu.taldb"_s)), QByteArray("gui of the browser"));
        return;
    }
    QCOMPARE(plain, QStringList());
    DatabaseFiles next(m_home->dataFolder(), m_crypto, kDispatcherKey);
    QCOMPARE(next.CryptDatabases(DatabaseFiles::AllDatabases, DatabaseFiles::Decipher), 1);
    QCOMPARE(ReadFileBytes(path(u"gui-dbu.taldb"_s)), QByteArray("gui of the browser"));
}

void DispatcherTest::historyFollowsTheRestBeforeAnyOtherCommand()
{
    // Each file contains its own name, so a mix-up between the databases shows when the bytes are
    // read back.
    for (const char *name : {"gui-dbu.taldb", "history-dbu.taldb"}) {
        // Declared inside the loop so that it is closed, and its data written out, before the
        // files are enciphered below.
        QFile working(path(QString::fromLatin1(name)));
        QVERIFY(working.open(QIODevice::WriteOnly));
        working.write(name);
    }
    // Called on the files directly, past the dialog, to reach the state of a fresh start:
    // everything at rest and nothing yet deciphered by a command.
    QCOMPARE(m_files->CryptDatabases(DatabaseFiles::AllDatabases, DatabaseFiles::Encipher), 1);

    // All but the history answers with the history still at rest ...
    QCOMPARE(m_dialog->dispatch(CLauncherDlg::Decipher, DatabaseFiles::AllButHistory), 1);
    QVERIFY(QFile::exists(path(QStringLiteral("gui-dbu.taldb"))));
    QVERIFY(!QFile::exists(path(QStringLiteral("history-dbu.taldb"))));
    // ... and the command after it finds the history deciphered. The
    // start-up backup leaves it for the browser's ask, once it has read it.
    QCOMPARE(m_dialog->dispatch(CLauncherDlg::Backup, DatabaseFiles::AllDatabases), 1);
    QCOMPARE(ReadFileBytes(path(QStringLiteral("history-dbu.taldb"))), QByteArray("history-dbu.taldb"));
    // A backup without the history is intended at this point; the one asked for by HistoryDatabase
    // below adds it.
    QVERIFY(!QFile::exists(m_files->backupFolder() + QStringLiteral("/history-dbu")));
    QVERIFY(QFile::exists(m_files->backupFolder() + QStringLiteral("/gui-dbu")));
    QCOMPARE(m_dialog->dispatch(CLauncherDlg::Backup, DatabaseFiles::HistoryDatabase), 1);
    QVERIFY(QFile::exists(m_files->backupFolder() + QStringLiteral("/history-dbu")));

    // Without a command after it, it follows by itself.
    QVERIFY(QFile::remove(path(QStringLiteral("history-dbu.taldb"))));
    QCOMPARE(m_dialog->dispatch(CLauncherDlg::Decipher, DatabaseFiles::AllButHistory), 1);
    // Checked before the event loop has turned: the reply has gone out, but the rest of the work
    // is only scheduled.
    QVERIFY(!QFile::exists(path(QStringLiteral("history-dbu.taldb"))));
    QTRY_VERIFY(QFile::exists(path(QStringLiteral("history-dbu.taldb"))));
    m_host->log.clear();
}

void DispatcherTest::addressesFollowTheRestThenTheHistory()
{
    // The positions are used below: 0 belongs to the databases deciphered at once, 1 is the
    // addresses, 2 the history.
    const QStringList names{QStringLiteral("gui-dbu.taldb"), QStringLiteral("address-dbu.taldb"),
                            QStringLiteral("history-dbu.taldb")};
    for (const QString &name : names) {
        QFile working(path(name));
        QVERIFY(working.open(QIODevice::WriteOnly));
        working.write(name.toLatin1());
    }
    QCOMPARE(m_files->CryptDatabases(DatabaseFiles::AllDatabases, DatabaseFiles::Encipher), 1);
    // Tells whether a database lies deciphered in the data folder at this moment; it does not let
    // the event loop run.
    const auto plain = [this](const QString &name) { return QFile::exists(path(name)); };

    // All but the two answers with both still at rest ...
    QCOMPARE(m_dialog->dispatch(CLauncherDlg::Decipher, DatabaseFiles::AllButHistoryAndAddresses), 1);
    QVERIFY(plain(names.at(0)));
    QVERIFY(!plain(names.at(1)));
    QVERIFY(!plain(names.at(2)));
    // ... the browser's read of the addresses, asking for them by their id,
    // waits for them alone ...
    QCOMPARE(m_dialog->dispatch(CLauncherDlg::Decipher, DatabaseFiles::AddressDatabase), 1);
    // Checked right after the dispatch, without a turn of the event loop: the addresses have to be
    // in place by the time the reply is given.
    QCOMPARE(ReadFileBytes(path(names.at(1))), names.at(1).toLatin1());
    QVERIFY(!plain(names.at(2)));
    // ... and any other command finds the history deciphered too. The
    // start-up backup leaves both for the browser's ask, once it has read
    // each.
    QCOMPARE(m_dialog->dispatch(CLauncherDlg::Backup, DatabaseFiles::AllDatabases), 1);
    QCOMPARE(ReadFileBytes(path(names.at(2))), names.at(2).toLatin1());
    QVERIFY(QFile::exists(m_files->backupFolder() + QStringLiteral("/gui-dbu")));
    // Each of the two gets its backup only through its own id. The file's name is built from the
    // database's name, so the history gives "history-dbu" in the backup folder.
    for (int id : {DatabaseFiles::AddressDatabase, DatabaseFiles::HistoryDatabase}) {
        const QString backup = m_files->backupFolder() + u'/' + DatabaseFiles::name(id) + QStringLiteral("-dbu");
        QVERIFY(!QFile::exists(backup));
        QCOMPARE(m_dialog->dispatch(CLauncherDlg::Backup, id), 1);
        QVERIFY(QFile::exists(backup));
    }

    // Without a command after it, the addresses follow by themselves; the
    // history waits for the browser's ask for them, so its decipher does not
    // hold that answer back, and follows right after it.
    QVERIFY(QFile::remove(path(names.at(1))));
    QVERIFY(QFile::remove(path(names.at(2))));
    QCOMPARE(m_dialog->dispatch(CLauncherDlg::Decipher, DatabaseFiles::AllButHistoryAndAddresses), 1);
    QVERIFY(!plain(names.at(1)));
    // Polling stops as soon as the addresses are there, and at that moment the history must still
    // be at rest; a decipher of both in one go would fail the next line.
    QTRY_VERIFY(plain(names.at(1)));
    QVERIFY(!plain(names.at(2)));
    // The addresses are plain already, so this request has nothing left to decipher. It still gets
    // 1, and it is what releases the history.
    QCOMPARE(m_dialog->dispatch(CLauncherDlg::Decipher, DatabaseFiles::AddressDatabase), 1);
    QTRY_VERIFY(plain(names.at(2)));

    // Never asked for them, the history still follows.
    QVERIFY(QFile::remove(path(names.at(1))));
    QVERIFY(QFile::remove(path(names.at(2))));
    QCOMPARE(m_dialog->dispatch(CLauncherDlg::Decipher, DatabaseFiles::AllButHistoryAndAddresses), 1);
    // This time no request for the addresses is made, so both have to arrive through the event
    // loop alone. Waiting for the request without limit would leave the history enciphered for
    // good.
    QTRY_VERIFY(plain(names.at(1)) && plain(names.at(2)));
    m_host->log.clear();
}

// The class with Q_OBJECT is defined in this source file and not in a header, so the output of moc
// has to be included after it.
TALIRO_TEST_GUILESS_MAIN(DispatcherTest)
#include "tst_dispatcher.moc"
