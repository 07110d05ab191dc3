/*
 * Takes the main frame from its making to its destruction and checks its placement, the start-up
 * build with its lock and question, the timers, the idle save and what closing leaves behind.
 * BuiltFrame runs the start and CloseCleanly the ordinary end, while a recording launcher stands
 * in for the real link so that posted commands can be compared. Options, databases and the exit
 * flags belong to the process, so init resets them before each test. A test that closes a frame
 * cleanly and then starts another must clear the tearing-down flag and load the databases again in
 * between.
 */
#include "app/mainframe/CMainFrame.h"
#include "app/mainframe/WindowPlacement.h"
#include "app/shell/AutoExitCount.h"
#include "app/shell/CLogoDlg.h"
#include "app/webwindow/CWebFrame.h"
#include "app/webwindow/CWebManager.h"
#include "app/webwindow/CWebThread.h"
#include "core/messages/CommandIds.h"
#include "core/messages/MainFrameMessages.h"
#include "core/text/TextIds.h"
#include "core/program/ILauncherLink.h"
#include "core/program/LauncherLink.h"
#include "core/windows/MainFrameState.h"
#include "core/windows/TargetWindows.h"
#include "core/options/BrowserLockOptions.h"
#include "core/options/COptionsModel.h"
#include "core/options/GeneralOptions.h"
#include "core/options/HistoryOptions.h"
#include "core/program/CRegistry.h"
#include "core/records/TalUrl.h"
#include "core/storage/CDatabaseManager.h"
#include "gui/CToolbarPanel.h"
#include "platform/Messenger.h"
#include "options/CHistoryOptionsPage.h"
#include "panels/CSessionFile.h"
#include "panels/CStartupPromptDlg.h"
#include "panels/CTalPanel.h"
#include "tests/common/ProgramPhase.h"
#include "transfer/CFileTransferPanel.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"
#include "tests/common/WhenModal.h"
#include "tests/webview/WebEngineTestMain.h"
#include "webview/CDesktopProperties.h"

#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSizeGrip>
#include <QMdiArea>
#include <QPointer>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <optional>

using Commands = QList<QPair<int, int>>;

namespace {

// The main frame's rectangle when its window is made.
class FrameMakingWatch : public QObject
{
public:
    // Empty until a frame's window is made, so a test can tell that no window was seen from a
    // window at a wrong place.
    std::optional<QRect> made;

protected:
    // Installed on the application, so it sees the events of all objects and has to pick out the
    // frame itself.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *frame = qobject_cast<CMainFrame *>(watched);
        // WinIdChange comes when the widget gets its native window. Just the first is kept, so a
        // later move or a new native window does not overwrite the rectangle.
        if (frame && event->type() == QEvent::WinIdChange && !made)
            made = frame->geometry();
        // Hands back the base's answer, which filters nothing out: the watch looks on and the
        // events still reach their receivers.
        return QObject::eventFilter(watched, event);
    }
};

// Records what the frame posts to the launcher.
class RecordingLauncher : public ILauncherLink
{
public:
    // Keeps command and argument in the order of posting, which the tests compare. The third
    // argument is not recorded, so no test here can rely on it.
    int SendCommand(int command, int argument, bool) override
    {
        commands.append({command, argument});
        return 1;
    }
    Commands commands;
};

using Lock = BrowserLockOptions;

// "Ask me each time" with a last session to offer, so the next start asks.
bool AskAtStartWithAPreviousSession()
{
    GetGeneralOptions().SetStartupOption(GeneralOptions::PromptOpen);
    // Stored and read back, so a setting that does not survive shows up here and not later as a
    // question that fails to come.
    if (!GetOptionsModel().Commit(GetGeneralOptions()) || !GetGeneralOptions().Load())
        return false;
    CSessionFile previous;
    WinMsgCom::TalUrl page;
    // The page just has to be there for the session to be worth offering; the tests answer the
    // question with another choice, so it is not opened.
    page.SetHref(QStringLiteral("http://127.0.0.1:9/"));
    previous.AddUrl(page);
    return previous.Save(CSessionFile::GetDefaultSessionPath());
}

} // namespace

class MainFrameTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void placementIsClamped_data();
    void placementIsClamped();
    void placementFitsTheWorkArea_data();
    void placementFitsTheWorkArea();
    void restoredFrameLiesInTheWorkArea();
    void frameIsMadeAtItsStoredPlace();
    void maximisedFrameKeepsItsRestoredRectangle();
    void launcherCommandsAtDestruction_data();
    void launcherCommandsAtDestruction();
    void startupBuild();
    void startupLock_data();
    void startupLock();
    void startupQuestionIsNotUnderTheSplash();
    void pageButtonsAreOffBehindTheStartupQuestion();
    void startupQuestionHasNoStrayGrip();
    void startWithoutAHomePageShowsAWindow_data();
    void startWithoutAHomePageShowsAWindow();
    void firstWindowFitsBesideATransferPanelLeftShown();
    void exitEndsInDestruction();
    void autoExitEndsOnTheTickAfterTheCount();
    void autoExitCount_data();
    void autoExitCount();
    void mainTimerSleepsAfterTheStartupNotice();
    void popupWatchSeesANewDialog();
    void idleSave_data();
    void idleSave();
    void idleSaveIsOffWithoutSaveOnExit();
    void exitWithoutHistoryForgetsTheLastSession_data();
    void exitWithoutHistoryForgetsTheLastSession();
    void sidePanelWidthSurvivesARestart_data();
    void sidePanelWidthSurvivesARestart();

private:
    // A frame through LoadFrame and the start-up build.
    std::unique_ptr<CMainFrame> BuiltFrame(CLogoDlg *splash = nullptr);
    // The program's own closing road, to the end of the frame.
    static bool CloseCleanly(std::unique_ptr<CMainFrame> built);

    std::unique_ptr<TestHome> m_home;
    // One recorder serves the frames of all tests and so has to outlive them, since a frame posts
    // its closing commands while it is being destroyed.
    RecordingLauncher m_launcher;
};

void MainFrameTest::initTestCase()
{
    // The order matters: the test home stands before the paths are loaded, the paths before the
    // databases, and the databases before the environment is read.
    m_home = std::make_unique<TestHome>();
    CRegistry::LoadPaths();
    QVERIFY(Databases().InitDatabases());
    QVERIFY(CRegistry::LoadEnvironment({}));
}

void MainFrameTest::init()
{
    // This slot hides the base class's init, so the base's part has to be called by name.
    TaliroTestCase::init();
    // A frame closed in an earlier test leaves the process marked as ending, and a new frame must
    // not start under that mark.
    SetTearingDown(false);
    SetImmediateDestruction(false);
    m_launcher.commands.clear();
    Lock &lock = GetBrowserLockOptions();
    lock.Reset();
    // An empty prompt drops the answer that a start-up lock test has put in place.
    lock.SetPasswordPrompt({});
    // Comes before the start-up option is set, as a reset afterwards would undo it.
    GetGeneralOptions().Reset();
    // A frame here opens no window at its start unless its test asks for one.
    GetGeneralOptions().SetStartupOption(GeneralOptions::NoOpen);
    GetHistoryOptions().Reset();
    QFile::remove(CSessionFile::GetDefaultSessionPath());
    // The session is kept under two names, the working file with the extension and the copy at
    // rest without it. Cutting the extension's length off the first gives the second, and both
    // must go or a later start would find a last session to offer.
    QFile::remove(CSessionFile::GetDefaultSessionPath().chopped(CSessionFile::Extension().size()));
}

void MainFrameTest::cleanup()
{
    SetTearingDown(false);
}

// Gives back a frame that is fully built, or null when loading or building fails, so callers check
// it before use. The launcher link is set before LoadFrame, so commands from the start on go to
// the recorder.
std::unique_ptr<CMainFrame> MainFrameTest::BuiltFrame(CLogoDlg *splash)
{
    auto frame = std::make_unique<CMainFrame>();
    frame->SetLauncherLink(&m_launcher);
    if (!frame->LoadFrame() || frame->StartupBuild(splash) != CMainFrame::BuildDone)
        return nullptr;
    return frame;
}

void MainFrameTest::placementIsClamped_data()
{
    QTest::addColumn<QRect>("stored");
    QTest::addColumn<QRect>("placed");
    // The screen is 1000 x 800; QRect(x, y, width, height).
    QTest::newRow("inside stays") << QRect(10, 20, 500, 400) << QRect(10, 20, 500, 400);
    // The left edge moves to 0 and the right edge stays at -50 + 500 = 450, so the width shrinks
    // to 450 instead of the window sliding over.
    QTest::newRow("left of the screen") << QRect(-50, 20, 500, 400) << QRect(0, 20, 450, 400);
    // A left edge past 1000 goes to 0, while the right edge at 1101 is cut to 1000, which leaves
    // the full width.
    QTest::newRow("left edge beyond the width") << QRect(1001, 20, 100, 400) << QRect(0, 20, 1000, 400);
    // As at the left side: the bottom edge stays at -5 + 400 = 395, which becomes the height.
    QTest::newRow("top above the screen") << QRect(10, -5, 500, 400) << QRect(10, 0, 500, 395);
    // A top at 800 goes to 0. The bottom edge at 900 is off the screen and is set to 800 - 30 =
    // 770.
    QTest::newRow("top at the height") << QRect(10, 800, 500, 100) << QRect(10, 0, 500, 770);
    // The right edge at 1300 is cut to 1000, so the width is 1000 - 100 = 900.
    QTest::newRow("right edge off the screen") << QRect(100, 20, 1200, 400) << QRect(100, 20, 900, 400);
    // The bottom edge at 920 goes to 770, not to 800, so the height is 770 - 20 = 750.
    QTest::newRow("bottom off the screen") << QRect(10, 20, 500, 900) << QRect(10, 20, 500, 750);
    // The bottom edge is at 20 + 779 = 799, still on the screen. The 30 are taken off just when
    // the bottom is out of bounds, so this one may lie lower than 770.
    QTest::newRow("bottom on the last row stays") << QRect(10, 20, 500, 779) << QRect(10, 20, 500, 779);
    // An empty rectangle counts as nothing stored and becomes the whole width, with the same 30
    // left free at the bottom.
    QTest::newRow("nothing stored fills the screen") << QRect(0, 0, 0, 0) << QRect(0, 0, 1000, 770);
}

void MainFrameTest::placementIsClamped()
{
    QFETCH(QRect, stored);
    QFETCH(QRect, placed);
    const WindowPlacement placement = WindowPlacement::FromRect(stored, WindowPlacement::ShowRestore);
    QCOMPARE(placement.Clamped(1000, 800).ToRect(), placed);
    // With no screen size to go by, the placement comes back unchanged.
    QCOMPARE(placement.Clamped(0, 0), placement);
}

// The expected numbers work out as two steps: the stored rectangle is clamped as in the table
// above, but relative to the work area, and then moved or narrowed to leave room for the window's
// frame.
void MainFrameTest::placementFitsTheWorkArea_data()
{
    QTest::addColumn<QRect>("stored");
    QTest::addColumn<QRect>("placed");
    // The screen is 1000 x 800 with a bar of 30 at its top; the window's
    // frame is 4 at the sides and the bottom and 24 at the caption.
    QTest::newRow("inside stays") << QRect(100, 100, 500, 400) << QRect(100, 100, 500, 400);
    // The top goes from 0 to 30, which leaves 770, and the clamp's 30 at the bottom leave 740. The
    // caption then moves the top to 30 + 24 = 54, and the sides take 4 each from the width, 1000 -
    // 8 = 992.
    QTest::newRow("the whole screen") << QRect(0, 0, 1000, 800) << QRect(4, 54, 992, 740);
    // The top goes to 30 while the bottom edge stays at 310, which gives 280. Making room for the
    // caption then moves the window down to 54 and keeps that height.
    QTest::newRow("caption under the bar") << QRect(200, 10, 400, 300) << QRect(200, 54, 400, 280);
    // The right edge is cut to 1000, which leaves a width of 200. Room for the right border then
    // shifts the window 4 to the left, to 796, and the width stays.
    QTest::newRow("right edge off the screen") << QRect(800, 100, 500, 300) << QRect(796, 100, 200, 300);
    // Cut to the full 1000 first, then narrowed by both borders, as there is no room left to
    // shift: 4 + 992 + 4 = 1000.
    QTest::newRow("wider than the work area") << QRect(-20, 100, 3000, 300) << QRect(4, 100, 992, 300);
}

void MainFrameTest::placementFitsTheWorkArea()
{
    QFETCH(QRect, stored);
    QFETCH(QRect, placed);
    const WindowPlacement placement = WindowPlacement::FromRect(stored, WindowPlacement::ShowMaximized);
    // The work area runs from 30 to 800; the margins are left, top, right and bottom of the
    // window's frame.
    const WindowPlacement fitted = placement.Fitted(QRect(0, 30, 1000, 770), QMargins(4, 24, 4, 4));
    QCOMPARE(fitted.ToRect(), placed);
    // Fitting changes the rectangle alone; a placement stored as maximised must still come back
    // maximised.
    QCOMPARE(fitted.showCode, WindowPlacement::ShowMaximized);
    // An empty work area gives nothing to fit into, so the placement is left as it is.
    QCOMPARE(placement.Fitted(QRect(), QMargins(4, 24, 4, 4)), placement);
}

// A stored rectangle as large as the screen comes back with the whole
// window, frame and caption, inside the work area.
bool MainFrameTest::CloseCleanly(std::unique_ptr<CMainFrame> built)
{
    // Ownership is given up because the frame deletes itself at the end of the closing; the
    // QPointer turns null when that happens.
    QPointer<CMainFrame> frame = built.release();
    // Set up before the program is told to end, so the signal cannot be missed.
    QSignalSpy destroyed(frame.data(), &CMainFrame::windowDestroyed);
    frame->EndProgram(ProgramEnd::Asker::Program);
    if (!destroyed.wait(10000))
        return false;
    // The signal comes while the object still exists, so its deletion is waited for separately.
    return QTest::qWaitFor([&frame] { return frame.isNull(); });
}

void MainFrameTest::restoredFrameLiesInTheWorkArea()
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    CDesktopProperties::WinPos stored;
    // Hangs over the left and right sides of the screen and is as high as the screen, so no side
    // can stay where it was stored.
    stored.x1 = screen.left() - 40;
    stored.y1 = screen.top();
    stored.x2 = screen.right() + 200;
    // QRect::bottom is the last row inside, so one more gives the edge just past it, which is how
    // the stored position counts. On a screen 1080 high that is 1079 + 1.
    stored.y2 = screen.bottom() + 1;
    stored.showCmd = WindowPlacement::ShowRestore;
    CDesktopProperties::SetMainWindowPos(stored);
    auto frame = BuiltFrame();
    QVERIFY(frame);
    // The frame's borders are known once the window system has shown the window, and frameGeometry
    // below depends on them.
    QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QTRY_VERIFY2(area.contains(frame->frameGeometry()),
                 qPrintable(QStringLiteral("%1 in %2").arg(QVariant(frame->frameGeometry()).toString(),
                                                             QVariant(area).toString())));
}

// The window is made where the last run left it: made at another size and
// placed afterwards, it kept drawing at its first size on some graphics
// stacks (part of it black) while the start-up question was open.
void MainFrameTest::frameIsMadeAtItsStoredPlace()
{
    const QRect place(120, 60, 600, 400);
    CDesktopProperties::WinPos stored;
    stored.x1 = place.left();
    stored.y1 = place.top();
    // right() is 120 + 600 - 1 = 719, so the stored edge is 720; the bottom edge is 460 in the
    // same way.
    stored.x2 = place.right() + 1;
    stored.y2 = place.bottom() + 1;
    stored.showCmd = WindowPlacement::ShowRestore;
    {
        // Plays the last run: its properties are loaded, the place is set and the whole is saved,
        // so that just one value differs from what was stored.
        CDesktopProperties lastRun;
        QVERIFY(lastRun.Load());
        CDesktopProperties::SetMainWindowPos(stored);
        QVERIFY(lastRun.Save());
    }
    // Empties the place kept in memory, so the frame can find the right one by reading what was
    // saved and in no other way.
    CDesktopProperties::SetMainWindowPos(CDesktopProperties::WinPos());

    FrameMakingWatch making;
    qApp->installEventFilter(&making);
    auto frame = BuiltFrame();
    // Removed before the first check, because a failed check returns and would leave a filter
    // behind that points to a local object.
    qApp->removeEventFilter(&making);
    QVERIFY(frame);
    QVERIFY(making.made);
    // The rectangle at the moment the window was made; the later geometry check alone would also
    // pass for a frame that was moved afterwards.
    QCOMPARE(*making.made, place);
    QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
    QCOMPARE(frame->geometry(), place);
}

// A maximised frame saves the rectangle it is restored to, and after a
// restart comes back maximised and restores to that rectangle.
void MainFrameTest::maximisedFrameKeepsItsRestoredRectangle()
{
    const QRect normal(100, 120, 500, 400);
    {
        auto frame = BuiltFrame();
        QVERIFY(frame);
        frame->showNormal();
        frame->setGeometry(normal);
        QTRY_COMPARE(frame->geometry(), normal);
        frame->showMaximized();
        QTRY_VERIFY(frame->isMaximized());
        // Waits until the new size has really arrived. While the geometry is still the normal one,
        // a save of the wrong rectangle would look right.
        QTRY_VERIFY(frame->geometry() != normal);
        frame->SyncPlacement(true);
    }
    const CDesktopProperties::WinPos stored = CDesktopProperties::GetMainWindowPos();
    // The stored right and bottom edges lie just outside, while this QRect constructor takes the
    // last point inside, hence the - 1.
    QCOMPARE(QRect(QPoint(stored.x1, stored.y1), QPoint(stored.x2 - 1, stored.y2 - 1)), normal);
    QCOMPARE(stored.showCmd, WindowPlacement::ShowMaximized);

    auto again = BuiltFrame();
    QVERIFY(again);
    QTRY_VERIFY(again->isMaximized());
    // Going back to normal shows that the restored rectangle itself survived, which the maximised
    // size cannot tell.
    again->showNormal();
    QTRY_COMPARE(again->geometry(), normal);
}

// Enciphering is posted when saving is on, and it comes first. A wanted repair follows and takes
// the place of both exit and restart. With neither saving nor repair nothing is posted, not even
// for a restart.
void MainFrameTest::launcherCommandsAtDestruction_data()
{
    QTest::addColumn<bool>("repair");
    QTest::addColumn<bool>("save");
    QTest::addColumn<bool>("restart");
    QTest::addColumn<Commands>("posted");
    const QPair<int, int> encipher{LauncherCommand::Encipher, LauncherCommand::AllDatabases};
    const QPair<int, int> repair{LauncherCommand::Repair, 0};
    QTest::newRow("repair, save") << true << true << false << Commands{encipher, repair};
    QTest::newRow("repair, save, restart") << true << true << true << Commands{encipher, repair};
    QTest::newRow("repair only") << true << false << false << Commands{repair};
    QTest::newRow("repair, restart, no save") << true << false << true << Commands{repair};
    QTest::newRow("save: exit") << false << true << false << Commands{encipher, {LauncherCommand::Exit, 0}};
    QTest::newRow("save, restart") << false << true << true << Commands{encipher, {LauncherCommand::StartBrowser, 0}};
    QTest::newRow("no save") << false << false << false << Commands{};
    QTest::newRow("no save, restart") << false << false << true << Commands{};
}

void MainFrameTest::launcherCommandsAtDestruction()
{
    QFETCH(bool, repair);
    QFETCH(bool, save);
    QFETCH(bool, restart);
    QFETCH(Commands, posted);
    // The frame is not loaded or built, as the commands depend on the three flags and on the
    // destruction alone.
    auto frame = std::make_unique<CMainFrame>();
    frame->SetLauncherLink(&m_launcher);
    frame->SetRepairRequested(repair);
    frame->SetSaveOnExit(save);
    frame->SetRestartRequested(restart);
    // Destroys the frame here, which is what posts the commands.
    frame.reset();
    QCOMPARE(m_launcher.commands, posted);
}

// Checks what the rest of the program relies on after a start: the frame is registered as the main
// window, the start-up mark is gone, and the panels can be reached as message targets.
void MainFrameTest::startupBuild()
{
    auto frame = BuiltFrame();
    QVERIFY(frame);
    QCOMPARE(GetMainFrameHwnd(), frame->handle());
    QVERIFY(!IsStartupInProgress());
    QVERIFY(frame->isVisible());
    QCOMPARE(frame->centralWidget(), frame->GetMdiClient());
    QVERIFY(frame->GetCollector());
    QVERIFY(frame->GetMonitor(0));
    // A target of 0 means that no window is registered for it, so messages sent to that panel
    // would have nowhere to go.
    for (int target : {WinMsgCom::TargetTaskPanel, WinMsgCom::TargetToolbarPanel, WinMsgCom::TargetTalPanel,
                       WinMsgCom::TargetSearchPanel, WinMsgCom::TargetFileTransferPanel})
        QVERIFY2(WinMsgCom::TargetWindows::Get(target) != 0, qPrintable(QString::number(target)));
    QVERIFY(frame->IsSaveOnExit());
    // Nothing asked for an update check at start, so nothing went to the launcher.
    QCOMPARE(m_launcher.commands, Commands{});
}

void MainFrameTest::startupLock_data()
{
    QTest::addColumn<bool>("locked");
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::addColumn<int>("result");
    // The access password is set in this row too, but the start-up item is not locked, so no
    // answer is needed.
    QTest::newRow("not locked") << false << std::optional<QString>() << int(CMainFrame::BuildDone);
    QTest::newRow("right password") << true << std::optional<QString>(QStringLiteral("secret"))
                                    << int(CMainFrame::BuildDone);
    QTest::newRow("wrong password") << true << std::optional<QString>(QStringLiteral("guess"))
                                    << int(CMainFrame::BuildRefused);
    // An empty answer stands for a cancelled prompt and is refused just as a wrong password is.
    QTest::newRow("cancelled") << true << std::optional<QString>() << int(CMainFrame::BuildRefused);
}

void MainFrameTest::startupLock()
{
    QFETCH(bool, locked);
    QFETCH(std::optional<QString>, answer);
    QFETCH(int, result);
    Lock &lock = GetBrowserLockOptions();
    lock.SetAccessPassword(QStringLiteral("secret"));
    lock.SetItemLocked(Lock::StartupItem, locked);
    lock.SetPasswordPrompt([answer] { return answer; });
    // Built by hand and not through BuiltFrame, which would turn the refusal checked here into a
    // null pointer.
    CMainFrame frame;
    frame.SetLauncherLink(&m_launcher);
    QVERIFY(frame.LoadFrame());
    QCOMPARE(frame.StartupBuild(nullptr), result);
    // Holds for the refused rows as well: a start that is turned away must not leave the process
    // marked as starting.
    QVERIFY(!IsStartupInProgress());
}

// The collector ends last and its CollectorEnded destroys the frame, which then posts
// the closing commands.
// "Ask me each time" asks while the start-up builds the frame; the splash,
// which stays on top, is gone by the time the question shows.
void MainFrameTest::startupQuestionIsNotUnderTheSplash()
{
    const QByteArray quiet = qgetenv("TALIRO_NO_STARTUP_PROMPT");
    qunsetenv("TALIRO_NO_STARTUP_PROMPT");
    // Puts the variable back on each way out of the test, a failed check among them, so the other
    // tests still start without the question.
    const auto restore = qScopeGuard([quiet] { qputenv("TALIRO_NO_STARTUP_PROMPT", quiet); });
    QVERIFY(AskAtStartWithAPreviousSession());

    CLogoDlg splash;
    splash.ShowSplash(172800, Text::StartingProgram);
    // The splash has to be on the screen first, or finding it gone at the question would prove
    // nothing.
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    // Stays empty if the question does not come, which the checks below tell apart from a splash
    // that was still shown.
    std::optional<bool> splashShownAtQuestion;
    WhenModal<CStartupPromptDlg>(this, [&](CStartupPromptDlg *prompt) {
        splashShownAtQuestion = splash.IsShown();
        // Opening nothing lets the build finish without a web window.
        prompt->Choice(GeneralOptions::NoOpen)->setChecked(true);
        prompt->accept();
    });
    auto frame = BuiltFrame(&splash);
    QVERIFY(frame);
    QVERIFY(splashShownAtQuestion);
    QVERIFY(!*splashShownAtQuestion);
    QVERIFY(!splash.IsShown());
}

// No window is open while the start-up question waits, so the page
// buttons in view behind it are off.
void MainFrameTest::pageButtonsAreOffBehindTheStartupQuestion()
{
    const QByteArray quiet = qgetenv("TALIRO_NO_STARTUP_PROMPT");
    qunsetenv("TALIRO_NO_STARTUP_PROMPT");
    const auto restore = qScopeGuard([quiet] { qputenv("TALIRO_NO_STARTUP_PROMPT", quiet); });
    QVERIFY(AskAtStartWithAPreviousSession());

    const QList<int> pageButtons{Command::BackButton, Command::ForwardButton, Command::RefreshButton,
                                 Command::StopButton, Command::HomeButton, Command::SavePageButton};
    // The -1 stands until the question has been seen. If it does not come, the final comparison
    // with an empty list fails instead of passing unnoticed.
    QList<int> enabledAtQuestion{-1};
    WhenModal<CStartupPromptDlg>(this, [&](CStartupPromptDlg *prompt) {
        enabledAtQuestion.clear();
        // BuiltFrame has not returned while the question is open, so the frame is reached as the
        // parent of the dialog.
        const auto *frame = qobject_cast<CMainFrame *>(prompt->parentWidget());
        const CToolbarPanel *bars = frame ? frame->GetToolbarPanel() : nullptr;
        for (const int id : pageButtons) {
            // Without a toolbar each button is listed as enabled, so a missing toolbar fails the
            // test too.
            if (!bars || bars->IsCommandEnabled(id))
                enabledAtQuestion.append(id);
        }
        prompt->Choice(GeneralOptions::NoOpen)->setChecked(true);
        prompt->accept();
    });
    auto frame = BuiltFrame();
    QVERIFY(frame);
    QCOMPARE(enabledAtQuestion, QList<int>{});
}

// The start-up question is not resized: no size grip shows on it, the one
// that sat in its top left corner among them.
void MainFrameTest::startupQuestionHasNoStrayGrip()
{
    const QByteArray quiet = qgetenv("TALIRO_NO_STARTUP_PROMPT");
    qunsetenv("TALIRO_NO_STARTUP_PROMPT");
    const auto restore = qScopeGuard([quiet] { qputenv("TALIRO_NO_STARTUP_PROMPT", quiet); });
    QVERIFY(AskAtStartWithAPreviousSession());

    // A list that is not empty to begin with, so the test cannot pass if the question did not
    // appear.
    QStringList grips{QStringLiteral("not asked")};
    WhenModal<CStartupPromptDlg>(this, [&grips](CStartupPromptDlg *prompt) {
        grips.clear();
        for (const QSizeGrip *grip : prompt->findChildren<QSizeGrip *>()) {
            if (grip->isVisible())
                grips << QVariant(grip->geometry()).toString();
        }
        prompt->Choice(GeneralOptions::NoOpen)->setChecked(true);
        prompt->accept();
    });
    auto frame = BuiltFrame();
    QVERIFY(frame);
    QCOMPARE(grips, QStringList());
}

void MainFrameTest::startWithoutAHomePageShowsAWindow_data()
{
    QTest::addColumn<bool>("asked");
    QTest::newRow("the start-up question answered with Return") << true;
    QTest::newRow("a new data folder, not asked") << false;
}

// No home page is set (none by default, none after "Use Default"), and the
// start opens the home page, chosen at the start-up question, where it is
// preselected, or without a question: a blank web window comes, and with it
// the page buttons.
void MainFrameTest::startWithoutAHomePageShowsAWindow()
{
    QFETCH(bool, asked);
    const QByteArray quiet = qgetenv("TALIRO_NO_STARTUP_PROMPT");
    qunsetenv("TALIRO_NO_STARTUP_PROMPT");
    const auto restore = qScopeGuard([quiet] { qputenv("TALIRO_NO_STARTUP_PROMPT", quiet); });
    // What a new data folder starts with: no home page, and ask at start.
    GetGeneralOptions().Reset();
    QCOMPARE(GetGeneralOptions().GetHomePage(), QString());
    QCOMPARE(CRegistry::GetHomePage(), QString());
    // In the other row no previous session exists, as init removed both its files, so there is
    // nothing to ask about even though the start option is to ask.
    if (asked)
        QVERIFY(AskAtStartWithAPreviousSession());

    // Ties the wait for the question to this test. In the row without a question it is not used
    // up, and bound to the test object it would still be there for a later test's dialog.
    QObject thisStart;
    std::optional<bool> homePreselected;
    WhenModal<CStartupPromptDlg>(&thisStart, [&homePreselected](CStartupPromptDlg *prompt) {
        homePreselected = prompt->Choice(GeneralOptions::OpenHome)->isChecked();
        // No choice is made before Return, so the preselected one is what counts.
        QTest::keyClick(prompt, Qt::Key_Return);
    });
    auto frame = BuiltFrame();
    QVERIFY(frame);
    // The answer was recorded exactly when the question came, so this checks both rows: asked, and
    // not asked.
    QCOMPARE(homePreselected.has_value(), asked);
    if (asked)
        QVERIFY(*homePreselected);
    QTRY_COMPARE(frame->findChildren<CWebFrame *>().size(), 1);
    CWebFrame *window = frame->findChildren<CWebFrame *>().first();
    QVERIFY(window->Thread());
    QCOMPARE(window->Thread()->GetViewKind(), int(CWebThread::KindWeb));
    QTRY_VERIFY(frame->GetToolbarPanel()->IsCommandEnabled(Command::HomeButton));
    QVERIFY(CloseCleanly(std::move(frame)));
    // Closing the frame has to take its web window out of the manager as well, since the manager
    // outlives the frame.
    QCOMPARE(CWebManager::Instance().GetFrameCount(), 0);
}

// The start's first window is laid out once the transfer panel the last
// run left shown has taken its room: its bottom, with its status bar, is in
// sight, not under the panel.
void MainFrameTest::firstWindowFitsBesideATransferPanelLeftShown()
{
    {
        // The run before: the transfer panel is opened by its command and left shown, and the
        // clean close stores that.
        auto frame = BuiltFrame();
        QVERIFY(frame);
        QVERIFY(frame->OnCommand(Command::FileTransfers));
        QTRY_VERIFY(frame->GetFileTransferPanel()->isVisible());
        QVERIFY(CloseCleanly(std::move(frame)));
    }
    // The close above marked the process as tearing down. Clearing the mark and loading the
    // databases again makes the next frame start from what was saved.
    SetTearingDown(false);
    QVERIFY(Databases().InitDatabases());
    GetGeneralOptions().SetStartupOption(GeneralOptions::OpenHome);

    auto frame = BuiltFrame();
    QVERIFY(frame);
    const QList<CFileTransferPanel *> panels = frame->findChildren<CFileTransferPanel *>();
    // One panel in all, so the visible one checked next is the panel the start itself brought
    // back.
    QCOMPARE(panels.size(), 1);
    QTRY_VERIFY(panels.first()->isVisible());
    QTRY_COMPARE(frame->findChildren<CWebFrame *>().size(), 1);
    const CWebFrame *window = frame->findChildren<CWebFrame *>().first();
    // The viewport is the part of the desktop in sight, smaller once the panel has taken its room.
    const QWidget *desktop = frame->GetMdiClient()->viewport();
    QTRY_VERIFY2(desktop->rect().contains(window->geometry()),
                 qPrintable(QStringLiteral("bottom %1 below %2").arg(window->geometry().bottom()).arg(desktop->height())));
    QVERIFY(CloseCleanly(std::move(frame)));
}

void MainFrameTest::exitEndsInDestruction()
{
    auto built = BuiltFrame();
    QVERIFY(built);
    QPointer<CMainFrame> frame = built.release();
    QSignalSpy destroyed(frame.data(), &CMainFrame::windowDestroyed);
    frame->EndProgram(ProgramEnd::Asker::Program);
    // The program counts as exiting and the frame is out of sight at once, while the destruction
    // itself is still to come.
    QVERIFY(IsAppExiting());
    QVERIFY(!frame->isVisible());
    QVERIFY(destroyed.wait(10000));
    QTRY_VERIFY(frame.isNull());
    // Saving is on by default, so enciphering goes out before the exit, as in the "save: exit" row
    // of the destruction table.
    QCOMPARE(m_launcher.commands, (Commands{{LauncherCommand::Encipher, LauncherCommand::AllDatabases}, {LauncherCommand::Exit, 0}}));
}

void MainFrameTest::autoExitEndsOnTheTickAfterTheCount()
{
    QPointer<CMainFrame> frame = new CMainFrame;
    // A count that fails to end the frame leaves none behind.
    const auto endFrame = qScopeGuard([&frame] { delete frame.data(); });
    frame->SetLauncherLink(&m_launcher);
    QSignalSpy destroyed(frame.data(), &CMainFrame::windowDestroyed);
    frame->SetAutoExit(5);
    // Five ticks use up the count without ending anything; the sixth tick, sent below, ends the
    // program.
    for (int tick = 1; tick <= 5; ++tick)
        frame->OnMainTimer();
    QVERIFY(!IsAppExiting());
    frame->OnMainTimer();
    QVERIFY(IsAppExiting());
    // No collector runs here, so the frame ends at once.
    QCOMPARE(destroyed.count(), 1);
    // The signal was immediate, but the object itself goes later, so this is waited for.
    QTRY_VERIFY(frame.isNull());
}

// The end falls on the tick after the count, and the count then begins again, so the period is one
// more than the number set.
void MainFrameTest::autoExitCount_data()
{
    QTest::addColumn<int>("ticks");
    QTest::addColumn<int>("run");
    QTest::addColumn<QList<int>>("endsOn");
    QTest::newRow("off") << 0 << 10 << QList<int>{};
    // A count below zero is taken as 0, which the test also reads back through Ticks.
    QTest::newRow("below zero is off") << -3 << 10 << QList<int>{};
    // A count of 1 passes one tick and ends on the next, so the ends are 2 apart.
    QTest::newRow("one") << 1 << 6 << QList<int>{2, 4, 6};
    QTest::newRow("five, then again") << 5 << 12 << QList<int>{6, 12};
}

void MainFrameTest::autoExitCount()
{
    QFETCH(int, ticks);
    QFETCH(int, run);
    QFETCH(QList<int>, endsOn);
    AutoExitCount count;
    count.SetTicks(ticks);
    QCOMPARE(count.Ticks(), qMax(0, ticks));
    // A fresh count of 5 has 6 ticks left, the ending one included; a count that is off has 0.
    QCOMPARE(count.TicksLeft(), endsOn.isEmpty() ? 0 : endsOn.first());
    QList<int> ended;
    for (int tick = 1; tick <= run; ++tick) {
        if (count.Tick())
            ended.append(tick);
    }
    QCOMPARE(ended, endsOn);
    // A new count starts from nothing.
    if (ticks > 0) {
        // One tick is used up first, so a count that merely went on would end one tick early in
        // the loop below.
        count.Tick();
        count.SetTicks(ticks);
        for (int tick = 1; tick <= ticks; ++tick)
            QVERIFY(!count.Tick());
        QVERIFY(count.Tick());
    }
}

// The main timer ticks through the start-up notice; then it wakes only
// when the trim or the auto-exit is due, and each wake runs the ticks it
// stood for.
void MainFrameTest::mainTimerSleepsAfterTheStartupNotice()
{
    auto frame = BuiltFrame();
    QVERIFY(frame);
    const auto interval = [&frame] {
        return Platform::Messenger::timerInterval(frame->handle(), CMainFrame::MainTimerId);
    };
    // Hands the timer message straight to the frame, so the test need not wait for real time to
    // pass.
    const auto wake = [&frame] { frame->messageProc(Platform::TimerMessage, CMainFrame::MainTimerId, 0); };
    for (int tick = 1; tick <= CMainFrame::StartupNoticeTicks; ++tick) {
        QCOMPARE(interval(), CMainFrame::MainTimerMs);
        wake();
    }
    QCOMPARE(interval(), CMainFrame::MainTimerMs);
    wake();
    // Seven ticks gone: the trim comes on the 602nd.
    const int trimIn = CMainFrame::TrimTicks + 2 - (CMainFrame::StartupNoticeTicks + 1);
    // With the counts in the note above, 602 - 7 = 595 ticks remain, and they are set as one long
    // interval.
    QCOMPARE(interval(), trimIn * CMainFrame::MainTimerMs);
    wake();
    // That one wake stood for all the remaining ticks and so ran the trim. The next wait is a full
    // round of 602 ticks.
    QCOMPARE(interval(), (CMainFrame::TrimTicks + 2) * CMainFrame::MainTimerMs);

    frame->SetAutoExit(3);
    // The auto-exit after 3 ticks is due on the 4th, long before the trim, and the sooner of the
    // two sets the interval.
    QCOMPARE(interval(), 4 * CMainFrame::MainTimerMs);
    frame->SetAutoExit(0);
    // With the auto-exit off again the interval goes back to the trim's, which has lost nothing by
    // the change.
    QCOMPARE(interval(), (CMainFrame::TrimTicks + 2) * CMainFrame::MainTimerMs);
    frame->SetAutoExit(2);
    QSignalSpy destroyed(frame.get(), &CMainFrame::windowDestroyed);
    // A count of 2 ends on the third tick. The single wake has to run all three ticks for the exit
    // to begin here.
    wake();
    QVERIFY(IsAppExiting());
    QVERIFY(destroyed.wait(10000));
    // The frame deletes itself at the end of its closing, so the pointer lets go of it and does
    // not delete it a second time.
    frame.release();
}

// A dialog coming to the front is seen without waiting for a tick.
void MainFrameTest::popupWatchSeesANewDialog()
{
    auto frame = BuiltFrame();
    QVERIFY(frame);
    frame->show();
    frame->activateWindow();
    // The frame has to be the active window first, so that the dialog's coming to the front is a
    // real change.
    QVERIFY(QTest::qWaitForWindowActive(frame.get()));
    QCOMPARE(frame->WatchedPopup(), nullptr);
    auto *dialog = new QDialog(frame.get());
    dialog->show();
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    QTRY_COMPARE(frame->WatchedPopup(), dialog);
    delete dialog;
    frame->activateWindow();
    // The watch must let go of a dialog that has been deleted and not keep its address.
    QTRY_COMPARE(frame->WatchedPopup(), nullptr);
    QVERIFY(CloseCleanly(std::move(frame)));
}

// The session file is written when the start may need it, to reopen it or to offer it, and history
// is kept; either way of doing without history prevents it.
void MainFrameTest::idleSave_data()
{
    QTest::addColumn<int>("startup");
    QTest::addColumn<bool>("untracked");
    QTest::addColumn<bool>("cleanUp");
    QTest::addColumn<bool>("written");
    QTest::newRow("previous session") << int(GeneralOptions::OpenPrevious) << false << false << true;
    QTest::newRow("ask at start") << int(GeneralOptions::PromptOpen) << false << false << true;
    QTest::newRow("home page") << int(GeneralOptions::OpenHome) << false << false << false;
    // Without history the file is neither written nor deleted before the end.
    QTest::newRow("history off") << int(GeneralOptions::OpenPrevious) << true << false << false;
    QTest::newRow("clean-up at exit") << int(GeneralOptions::OpenPrevious) << false << true << false;
}

void MainFrameTest::idleSave()
{
    QFETCH(int, startup);
    QFETCH(bool, untracked);
    QFETCH(bool, cleanUp);
    QFETCH(bool, written);
    auto frame = BuiltFrame();
    QVERIFY(frame);
    // Set after the frame is built, so the start itself still ran with the NoOpen that init chose.
    GetGeneralOptions().SetStartupOption(startup);
    GetHistoryOptions().SetTrackingDisabled(untracked);
    GetHistoryOptions().SetAutoCleanup(cleanUp);
    const QString path = CSessionFile::GetDefaultSessionPath();
    const bool historyOff = untracked || cleanUp;
    // Puts an empty file in place as a marker: deleted it would be missing, and written over it
    // would no longer be empty.
    if (historyOff) {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
    }
    // Forgets what the start may have posted, so that just the idle save's own command is
    // compared.
    m_launcher.commands.clear();
    QCOMPARE(frame->messageProc(Message::MainFrame::IdleSave, 0, 0), Platform::LResult(1));
    QCOMPARE(QFile::exists(path), written || historyOff);
    if (written)
        QVERIFY(CSessionFile().Open(path));
    if (historyOff)
        QCOMPARE(QFileInfo(path).size(), 0);
    // The databases are enciphered in each row, whether or not a session file was written.
    QCOMPARE(m_launcher.commands, (Commands{{LauncherCommand::Encipher, LauncherCommand::AllDatabases}}));
    // The start-up options were written into the gui database's lines and file.
    GeneralOptions reread;
    // Read into a separate object from the database, because the shared options would show the
    // value even if it had not been stored.
    QVERIFY(reread.LoadFrom(*GetDatabase(CDatabaseManager::Gui)));
    QCOMPARE(reread.GetStartupOption(), startup);
}

void MainFrameTest::idleSaveIsOffWithoutSaveOnExit()
{
    auto frame = BuiltFrame();
    QVERIFY(frame);
    // With this option the save would write a session file, so its absence below is due to saving
    // being off.
    GetGeneralOptions().SetStartupOption(GeneralOptions::OpenPrevious);
    frame->SetSaveOnExit(false);
    m_launcher.commands.clear();
    // The answer 0 says that nothing was saved, against the 1 of a save that ran.
    QCOMPARE(frame->messageProc(Message::MainFrame::IdleSave, 0, 0), Platform::LResult(0));
    QVERIFY(!QFile::exists(CSessionFile::GetDefaultSessionPath()));
    QCOMPARE(m_launcher.commands, Commands{});
}

void MainFrameTest::exitWithoutHistoryForgetsTheLastSession_data()
{
    QTest::addColumn<bool>("untracked");
    QTest::addColumn<bool>("cleanUp");
    QTest::newRow("history off") << true << false;
    QTest::newRow("clean-up at exit") << false << true;
    QTest::newRow("history kept") << false << false;
}

// Without history the last session's windows must not come back: its
// enciphered copy, which the next start would decipher, goes at the exit
// as well as its working file.
void MainFrameTest::exitWithoutHistoryForgetsTheLastSession()
{
    QFETCH(bool, untracked);
    QFETCH(bool, cleanUp);
    auto built = BuiltFrame();
    QVERIFY(built);
    GetGeneralOptions().SetStartupOption(GeneralOptions::OpenPrevious);
    GetHistoryOptions().SetTrackingDisabled(untracked);
    GetHistoryOptions().SetAutoCleanup(cleanUp);
    const QString working = CSessionFile::GetDefaultSessionPath();
    const QString atRest = working.chopped(CSessionFile::Extension().size());
    // Both files are made here with a few bytes in them. The recording launcher enciphers nothing,
    // so a copy at rest found afterwards is this one.
    for (const QString &path : {working, atRest}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write("last run's windows") > 0);
    }
    QPointer<CMainFrame> frame = built.release();
    QSignalSpy destroyed(frame.data(), &CMainFrame::windowDestroyed);
    frame->EndProgram(ProgramEnd::Asker::Program);
    QVERIFY(destroyed.wait(10000));
    QTRY_VERIFY(frame.isNull());
    // History is kept when neither setting is on. That row guards against an exit that removes the
    // files in any case.
    const bool kept = !untracked && !cleanUp;
    QCOMPARE(QFile::exists(atRest), kept);
    QCOMPARE(QFile::exists(working), kept);
}

void MainFrameTest::sidePanelWidthSurvivesARestart_data()
{
    QTest::addColumn<Qt::DockWidgetArea>("area");
    QTest::addColumn<bool>("autoHide");
    QTest::addColumn<int>("width");
    QTest::newRow("left, pinned open") << Qt::LeftDockWidgetArea << false << 200;
    QTest::newRow("right, pinned open") << Qt::RightDockWidgetArea << false << 200;
    QTest::newRow("left, hiding itself") << Qt::LeftDockWidgetArea << true << 200;
    QTest::newRow("right, wide, hiding itself") << Qt::RightDockWidgetArea << true << 330;
}

// The side panel left at a width comes back at that width after a clean
// restart, open or hidden to its strip, on either side.
void MainFrameTest::sidePanelWidthSurvivesARestart()
{
    QFETCH(Qt::DockWidgetArea, area);
    QFETCH(bool, autoHide);
    QFETCH(int, width);
    // Replaces what the panel would ask about the real pointer, focus and windows. With the
    // pointer inside and no menu open, an auto-hiding panel does not fold up on its own, so the
    // test decides when it hides.
    CAutoHidePanel::Probe probe;
    probe.pointerInside = [] { return true; };
    probe.foreground = [] { return true; };
    probe.menuTracking = [] { return false; };
    probe.focusWidget = [] { return nullptr; };
    {
        auto frame = BuiltFrame();
        QVERIFY(frame);
        frame->showNormal();
        frame->setGeometry(40, 40, 1100, 800);
        QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
        CTalPanel *panel = frame->GetTalPanel();
        panel->SetProbe(probe);
        frame->addDockWidget(area, panel);
        panel->show();
        // Reaches the wanted state by a click on the pin in each row. If the panel is already
        // there, this click takes it away and the next one brings it back; otherwise the next
        // click alone does it.
        if (panel->IsAutoHide() == autoHide)
            panel->ClickPin();
        panel->ClickPin();
        QCOMPARE(panel->IsAutoHide(), autoHide);
        QTRY_VERIFY(panel->isVisible() && !panel->IsCollapsed());
        // Laid out at its side at the width it had, as a person first sees
        // it: what the layout queued before this point has run.
        QWidget *desktop = frame->GetMdiClient();
        // The dock layout is applied later than the call, so the panel is waited for at its side,
        // clear of the desktop.
        QTRY_VERIFY(area == Qt::LeftDockWidgetArea ? panel->geometry().right() < desktop->geometry().left()
                                                   : panel->geometry().left() > desktop->geometry().right());
        bool queuedRan = false;
        // Queued calls run after what was queued before them, so once the flag is set the earlier
        // layout requests have run. Otherwise one of them could undo the width set below.
        QMetaObject::invokeMethod(panel, [&queuedRan] { queuedRan = true; }, Qt::QueuedConnection);
        QTRY_VERIFY(queuedRan);
        QTRY_COMPARE(panel->width(), panel->VerticalDockedSize().width());
        frame->resizeDocks({panel}, {width}, Qt::Horizontal);
        QTRY_COMPARE(panel->width(), width);
        if (autoHide) {
            // Folds the panel to its strip before the close, so the width stored must be the open
            // one and not that of the strip.
            QVERIFY(panel->AutoHide(true, false, 1));
            QTRY_COMPARE(panel->width(), int(CAutoHidePanel::MinDockedExtent));
        }
        QVERIFY(CloseCleanly(std::move(frame)));
    }
    SetTearingDown(false);
    // What the next start reads is what went to the files.
    QVERIFY(Databases().InitDatabases());

    auto again = BuiltFrame();
    QVERIFY(again);
    CTalPanel *panel = again->GetTalPanel();
    panel->SetProbe(probe);
    QTRY_VERIFY(panel->isVisible());
    QCOMPARE(again->dockWidgetArea(panel), area);
    QCOMPARE(panel->IsAutoHide(), autoHide);
    // A panel that hides itself has to be opened first, as its width can be compared just while it
    // is open.
    if (autoHide)
        QVERIFY(panel->AutoHide(false, false, 1));
    QTRY_COMPARE(panel->width(), width);
    // And that is the width the next close keeps.
    QTRY_COMPARE(panel->State().dWidth, width);
    panel->hide();
    QVERIFY(CloseCleanly(std::move(again)));
}

TALIRO_WEBENGINE_TEST_MAIN(MainFrameTest)
#include "tst_mainframe.moc"
