/*
 * Sends menu and program commands through MainFrameCommands to a frame that only writes down what
 * it was asked to do, and compares that log line by line. Each test makes its own FakeSurface and
 * a MainFrameCommands on top of it, so no log carries over. Message boxes do not open: a hook
 * answers them and keeps their texts in m_boxes. Flags for tearing down, immediate destruction and
 * maximizing belong to the whole process, so init sets them to known values before each test and
 * row.
 */
#include "app/mainframe/IFrameSurface.h"
#include "app/mainframe/MainFrameCommands.h"
#include "app/webwindow/CWebManager.h"
#include "controls/CMessageBox.h"
#include "controls/MessageBoxes.h"
#include "core/net/InternetState.h"
#include "core/program/CRegistry.h"
#include "core/storage/CDatabaseManager.h"
#include "core/windows/IWebWindows.h"
#include "core/windows/MainFrameState.h"
#include "core/windows/MaximizeAllMode.h"
#include "core/messages/CommandIds.h"
#include "core/program/LauncherLink.h"
#include "core/program/LauncherSettings.h"
#include "core/text/TextIds.h"
#include "panels/CHistoryMenu.h"
#include "tests/common/ProgramPhase.h"
#include "tests/common/StandInWebWindows.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"

#include <QWidget>
#include <QtTest>

#include <memory>

using Platform::LParam;
using namespace Qt::StringLiterals;

namespace {

// What the fake frame writes down for a refresh of the command states.
QString StatesLine(Message::MainFrame::UiState kind)
{
    // The expected lists and the fake frame both build the line here, so they agree whatever
    // number the kind has.
    return QStringLiteral("states %1").arg(int(kind));
}

// Turns the asker into words for the log. Who asks matters in the restart rows, where the steps
// are the same and just this name differs.
QString AskerName(ProgramEnd::Asker who)
{
    switch (who) {
    case ProgramEnd::Asker::Person:
        return QStringLiteral("the person");
    case ProgramEnd::Asker::Program:
        return QStringLiteral("the program");
    case ProgramEnd::Asker::Launcher:
        return QStringLiteral("the launcher");
    default:
        return QStringLiteral("another");
    }
}

// A frame without bars or panels, and the web windows' owner, that keeps
// what the handlers asked of it.
class FakeSurface : public IFrameSurface, public StandInWebWindows
{
public:
    QWidget *Window() override { return &window; }
    Platform::Hwnd FrameHandle() const override { return 0; }
    // Read by the handlers before they act. Once it is true, OnCommand takes nothing, as
    // nothingRunsWhileClosing shows.
    bool IsClosing() const override { return closing; }
    // No bars and no panels exist here, so a handler has to cope with null from these calls.
    // noShortcutWithoutBars relies on it.
    CToolbarPanel *Bars() const override { return nullptr; }
    QWidget *SidePanels() const override { return nullptr; }
    QWidget *TransferPanel() override { return nullptr; }
    CTaskPanel *TaskPanel() const override { return nullptr; }
    CSearchPanel *SearchPanel() const override { return nullptr; }
    bool IsFullScreen() const override { return fullScreen; }
    // Really flips the state as well as logging it, so IsFullScreen gives the new value
    // afterwards.
    void ToggleFullScreen() override
    {
        fullScreen = !fullScreen;
        log << QStringLiteral("full screen");
    }
    void Relayout() override { log << QStringLiteral("relayout"); }
    // Left out of the log on purpose of the comparisons: a call to it does not change what a test
    // expects.
    void SyncSystemMenu() override {}
    void UpdateUIState(Message::MainFrame::UiState kind) override { log << StatesLine(kind); }
    void UpdateButtonChecks() override { log << QStringLiteral("button checks"); }
    bool PumpPendingMessages() override { return true; }
    void OpenOptionsPage(int page) override { log << QStringLiteral("options page %1").arg(page); }
    void ShowDesktopProperties() override { log << QStringLiteral("desktop properties"); }
    // Reports success without making a window. The log keeps only the address text of the request.
    bool open(const OpenAddressRequest &request) override
    {
        log << QStringLiteral("open ") + request.text;
        return true;
    }
    // There is no web window to be found, which is why a page command such as Refresh is not
    // taken.
    bool lookUp(CWebHandle &) const override { return false; }
    bool windowLimitReached() override { return false; }
    void CloseAllWindows() override { log << QStringLiteral("close all"); }
    void AskToClose() override { log << QStringLiteral("exit question"); }
    void EndProgram(ProgramEnd::Asker who) override { log << QStringLiteral("end asked by ") + AskerName(who); }
    // Agrees without a question, so running transfers do not stop a command that ends the program.
    bool MayEndTransfers() override { return true; }
    void SetRestartRequested(bool on) override { log << QStringLiteral("restart %1").arg(int(on)); }
    void SetRepairRequested(bool on) override { log << QStringLiteral("repair %1").arg(int(on)); }
    // Logs "command/argument" and returns the preset answer. A test sets launcherAnswer to 0 to
    // play a launcher that is not there.
    int AskLauncher(int command, int argument) override
    {
        log << QStringLiteral("launcher %1/%2").arg(command).arg(argument);
        return launcherAnswer;
    }

    QWidget window;
    QStringList log;
    bool closing = false;
    bool fullScreen = false;
    int launcherAnswer = 1;
};

} // namespace

class CommandHandlersTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void commands_data();
    void commands();
    void runCommands_data();
    void runCommands();
    void repairNeedsARepairProgram_data();
    void repairNeedsARepairProgram();
    void nothingRunsWhileClosing();
    void workOfflineToggles();
    void checkForUpdatesWithoutLauncher();
    void noShortcutWithoutBars();
    void recentAddressesOpenWhatTheMenuShows();

private:
    std::unique_ptr<TestHome> m_home;
    // Texts of the message boxes since init, in the order they came up.
    QStringList m_boxes;
};

// Paths are loaded before the databases are set up. Both are needed by all tests, so they are made
// once for the run.
void CommandHandlersTest::initTestCase()
{
    m_home = std::make_unique<TestHome>();
    CRegistry::LoadPaths();
    QVERIFY(Databases().InitDatabases());
    // Answers each box with OK, so no test stops to wait for a person. The hook holds this object,
    // which is why cleanupTestCase takes it away again.
    CMessageBox::SetAnswerHook([this](const QString &text, int) {
        m_boxes.append(text);
        return IDOK;
    });
}

void CommandHandlersTest::cleanupTestCase()
{
    CMessageBox::SetAnswerHook(nullptr);
}

void CommandHandlersTest::init()
{
    TaliroTestCase::init();
    m_boxes.clear();
    SetTearingDown(false);
    // Starts as true so that runCommands can tell that a restart has turned it off. Starting from
    // false, its check would pass without the handler doing anything.
    SetImmediateDestruction(true);
    SetMaximizeAllMode(false);
}

// The "taken" column is the return value of OnCommand. Taken with an empty log means that the code
// is accepted but nothing is asked of the frame, as for the claimed and feedback commands. Only
// the page command is left untaken, because there is no window for it.
void CommandHandlersTest::commands_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QStringList>("log");
    // No window comes of it here, yet the command is taken and the command states are still
    // refreshed.
    QTest::newRow("new window, nothing to make it") << int(Command::NewWindow) << true << QStringList{StatesLine(Message::MainFrame::UiState::Enables)};
    QTest::newRow("exit asks") << int(Command::Exit) << true << QStringList{u"exit question"_s};
    QTest::newRow("full screen") << int(Command::FullScreen) << true << QStringList{u"full screen"_s};
    QTest::newRow("button: full screen") << int(Command::FullScreenButton) << true << QStringList{u"full screen"_s};
    QTest::newRow("options") << int(Command::Options) << true << QStringList{u"options page 0"_s};
    QTest::newRow("update options") << int(Command::UpdateOptions) << true << QStringList{u"options page 1"_s};
    QTest::newRow("desktop properties") << int(Command::DesktopProperties) << true << QStringList{u"desktop properties"_s};
    // The restart request is set before the program is told to end. The log keeps that order, so
    // swapping the two steps fails the row.
    QTest::newRow("restart") << int(Command::Restart) << true << QStringList{u"restart 1"_s, u"end asked by the person"_s};
    QTest::newRow("check for updates") << int(Command::CheckForUpdates) << true << QStringList{u"launcher %1/%2"_s.arg(LauncherCommand::Update).arg(LauncherCommand::ReportingCheck)};
    QTest::newRow("maximize all") << int(Command::MaximizeAll) << true << QStringList{u"button checks"_s};
    QTest::newRow("claimed") << int(Command::FirstClaimed) + 1 << true << QStringList{};
    QTest::newRow("feedback") << int(Command::SendFeedback) << true << QStringList{};
    QTest::newRow("page command without a window") << int(Command::Refresh) << false << QStringList{};
}

// Each command reaches its handler, which acts on the frame as the log shows.
void CommandHandlersTest::commands()
{
    QFETCH(int, command);
    QFETCH(bool, taken);
    QFETCH(QStringList, log);
    FakeSurface frame;
    MainFrameCommands commands(frame);
    QCOMPARE(commands.OnCommand(command), taken);
    QCOMPARE(frame.log, log);
}

// The same numbers take another road when they arrive as a run command. Exit ends the program
// without the question that the menu asks, and the argument now has a meaning: for a restart it
// tells who wanted it, for PopupOptions it is the page.
void CommandHandlersTest::runCommands_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("argument");
    QTest::addColumn<QStringList>("log");
    QTest::newRow("exit ends at once") << int(Command::Exit) << 0 << QStringList{u"end asked by the program"_s};
    // Argument 0 is what the link window posts for the launcher's own restart, and 1 what it posts
    // after the person said yes to the restart question.
    QTest::newRow("restart, over the link") << int(Command::Restart) << 0 << QStringList{u"restart 1"_s, u"end asked by the launcher"_s};
    QTest::newRow("restart the person agreed to") << int(Command::Restart) << 1 << QStringList{u"restart 1"_s, u"end asked by the person"_s};
    QTest::newRow("options page of the argument") << int(Command::PopupOptions) << 7 << QStringList{u"options page 7"_s};
    // A command without special treatment here gives the same log as it does through OnCommand.
    QTest::newRow("another command runs as one") << int(Command::Options) << 0 << QStringList{u"options page 0"_s};
}

void CommandHandlersTest::runCommands()
{
    QFETCH(int, command);
    QFETCH(int, argument);
    QFETCH(QStringList, log);
    FakeSurface frame;
    MainFrameCommands commands(frame);
    // The answer is 1 for each row, whatever the command did.
    QCOMPARE(commands.OnRunCommand(command, LParam(argument)), Platform::LResult(1));
    QCOMPARE(frame.log, log);
    // A restart waits for the collector rather than ending at once.
    if (command == Command::Restart)
        QVERIFY(!IsImmediateDestruction());
}

// With no repair program set, the person gets one message and the log stays empty, so neither the
// repair flag nor the end is asked for. With one set, the flag comes first and then the same
// ending as for a restart from the menu.
void CommandHandlersTest::repairNeedsARepairProgram_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<bool>("told");
    QTest::newRow("no repair program: told, nothing ends") << QString() << QStringList{} << true;
    QTest::newRow("repair program: the close road")
        << u"/usr/bin/true"_s << QStringList{u"repair 1"_s, u"end asked by the person"_s} << false;
}

// Tools > Repair and Restart ends the program only where the launcher has a
// repair to run; elsewhere it says why in words.
void CommandHandlersTest::repairNeedsARepairProgram()
{
    QFETCH(QString, program);
    QFETCH(QStringList, log);
    QFETCH(bool, told);
    LauncherSettings::setRepairCommand(program);
    // The repair command is a program-wide setting. The guard empties it on leaving the function,
    // also when a failing check returns early, so the next row or test does not inherit it.
    const auto forget = qScopeGuard([] { LauncherSettings::setRepairCommand(QString()); });
    FakeSurface frame;
    MainFrameCommands commands(frame);
    QVERIFY(commands.OnCommand(Command::RepairAndRestart));
    QCOMPARE(frame.log, log);
    QCOMPARE(m_boxes, told ? QStringList{GetLangString(Text::NoRepairProgram)} : QStringList{});
}

// File > Work Offline turns the program-wide state over each time.
void CommandHandlersTest::workOfflineToggles()
{
    FakeSurface frame;
    MainFrameCommands commands(frame);
    // The state belongs to the whole program and a toggle depends on where it starts, so it is set
    // to online first.
    InternetState::SetOffline(false);
    QVERIFY(commands.OnCommand(Command::WorkOffline));
    QVERIFY(InternetState::IsOffline());
    // The web manager must report the same state as InternetState; the two are read separately
    // here.
    QVERIFY(CWebManager::IsOffline());
    QVERIFY(commands.OnCommand(Command::WorkOffline));
    QVERIFY(!InternetState::IsOffline());
    const QString enables = StatesLine(Message::MainFrame::UiState::Enables);
    // One refresh of the command states for each toggle. The extra parentheses are needed because
    // the preprocessor would take the comma inside the braces as another macro argument.
    QCOMPARE(frame.log, (QStringList{enables, enables}));
}

void CommandHandlersTest::nothingRunsWhileClosing()
{
    FakeSurface frame;
    frame.closing = true;
    MainFrameCommands commands(frame);
    // Even Exit is refused while the frame closes, so a second request cannot bring up the exit
    // question again.
    for (const int command : {Command::Exit, Command::FullScreen, Command::Options, Command::Restart})
        QVERIFY(!commands.OnCommand(command));
    QCOMPARE(frame.log, QStringList{});
}

void CommandHandlersTest::checkForUpdatesWithoutLauncher()
{
    FakeSurface frame;
    // An answer of 0 from the launcher makes the handler tell the person with one message box. The
    // command still counts as taken.
    frame.launcherAnswer = 0;
    MainFrameCommands commands(frame);
    QVERIFY(commands.OnCommand(Command::CheckForUpdates));
    QCOMPARE(m_boxes, QStringList{GetLangString(10644)});
}

// Shortcuts count only while the menu band shows, so a frame without bars takes none.
void CommandHandlersTest::noShortcutWithoutBars()
{
    FakeSurface frame;
    MainFrameCommands commands(frame);
    // A result of 0 says that the shortcut was not used, and the empty log that no command came of
    // it.
    QCOMPARE(commands.OnShortcut(18, 'X'), Platform::LResult(0));
    QCOMPARE(frame.log, QStringList{});
}

// The History button's drop-down: a command opens the page its item showed.
void CommandHandlersTest::recentAddressesOpenWhatTheMenuShows()
{
    QList<WinMsgCom::TalUrl> pages(2);
    pages[0].SetHref(u"https://first.example/"_s);
    pages[1].SetHref(u"https://second.example/"_s);
    // The menu has to be built before the commands are sent, because they name an entry by its
    // place in the menu built last and carry no address.
    QVERIFY(CHistoryMenu::Shared().Build(pages, 40));
    FakeSurface frame;
    MainFrameCommands commands(frame);
    QVERIFY(commands.OnCommand(Command::FirstRecentUrl + 1));
    QVERIFY(commands.OnCommand(Command::FirstRecentUrl + 2));
    QCOMPARE(frame.log, QStringList{u"open https://second.example/"_s});
}

// As with any Q_OBJECT class in a .cpp file, the moc file included below supplies the meta-object
// through which Qt Test calls the slots.
TALIRO_TEST_MAIN(CommandHandlersTest)
#include "tst_commandhandlers.moc"
