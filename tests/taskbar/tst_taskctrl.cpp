/*
 * Tests the flat and the grouping task bar, the menus they build, the window list dialog and the
 * idle watch, with no real web windows behind them. A bar talks to a FakeFrames, which logs the
 * call and answers from a map of window states; a test fills the map, clears the log, acts, and
 * compares the joined log with the expected text. Menu tests let the bar fill a CTalMenu and look
 * at the commands, pictures and enabled state of its items. Arranging commands are caught by a
 * MessageRecorder registered as the main frame. The frames and the active window are shared by the
 * tests, so init puts both back before a test runs.
 */
#include "controls/CEnTabCtrl.h"
#include "core/messages/CommandIds.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "core/messages/MainFrameMessages.h"
#include "core/windows/TargetWindows.h"
#include "core/threads/SiteIcon.h"
#include "core/messages/WebWindowMessages.h"
#include "gui/CTalMenu.h"
#include "taskbar/CIdleWatch.h"
#include "taskbar/CTaskBar.h"
#include "taskbar/CTaskBarEx.h"
#include "taskbar/CWindowDomainDlg.h"
#include "tests/common/EventCount.h"
#include "tests/common/MessageRecorder.h"
#include "tests/common/StandInWebWindows.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMap>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QtTest>

#include <algorithm>
#include <map>
#include <memory>

namespace {

using Platform::LParam;
using Platform::LResult;
using Platform::WParam;

// Frames that answer as the program's do and write down what they were asked:
// "q1" a state query, "c1:10" a command, "a1:0" an activation (restore flag),
// "p1:<message>" a post, "s1" the system menu.
class FakeFrames : public ITaskFrames
{
public:
    // Window id to the state its frame reports; the toggle rows use 10 for minimized, 11 for shown
    // and 12 for maximized. A missing id stands for a frame that does not answer.
    std::map<quint32, int> states;
    // The calls in the order they came. Tests join them with spaces, so both a wrong call and a
    // wrong order show up in one text comparison.
    QStringList log;

    // Answers from the map, and 0 for an id that is not in it. The bool pointer is not written, so
    // the caller keeps whatever it put there.
    int QueryState(quint32 id, bool *) override
    {
        log << QStringLiteral("q%1").arg(id);
        const auto found = states.find(id);
        return found == states.end() ? 0 : found->second;
    }
    LResult SendCommand(quint32 id, int state, bool *) override
    {
        log << QStringLiteral("c%1:%2").arg(id).arg(state);
        // The call is logged before this check, so a command to a frame that does not answer still
        // appears in the log, with -1 as its result.
        if (!states.count(id))
            return -1;
        // Only these three codes are kept as the window's state, so a later query sees the effect
        // of a minimize or restore. Any other code is answered with 1 and leaves the map as it
        // was.
        if (state >= 10 && state <= 12)
            states[id] = state;
        return 1;
    }
    LResult Activate(quint32 id, bool restore) override
    {
        log << QStringLiteral("a%1:%2").arg(id).arg(restore ? 1 : 0);
        return states.count(id) ? 1 : 0;
    }
    // Only the message number is logged, not its two parameters. The stored state stays the same,
    // as a post carries out nothing here.
    bool Post(quint32 id, quint32 msg, WParam, LParam) override
    {
        log << QStringLiteral("p%1:%2").arg(id).arg(msg);
        return states.count(id) != 0;
    }
    // Answers 1 for any id, whether or not the map holds it.
    LResult SystemMenu(quint32 id) override
    {
        log << QStringLiteral("s%1").arg(id);
        return 1;
    }
};

// The type is what the grouping bar sorts windows by: windows built with the same type land on one
// tab. The label differs per id, as in "page 2", and the icon is the plain web page image until a
// site icon arrives.
CTaskCtrl::Window MakeWindow(quint32 id, const QString &type)
{
    CTaskCtrl::Window window;
    window.id = id;
    window.type = type;
    window.label = QStringLiteral("page %1").arg(id);
    window.icon = CTaskTabModel::WebViewImage;
    return window;
}

// One colour fills the whole picture, so a single pixel is enough to tell which icon a tab shows.
// With the key taken from the domain, two windows of one site share one image in the bar instead
// of adding two.
IconObjectEx::SiteIcon MakeIcon(quint32 id, const QString &domain, Qt::GlobalColor colour)
{
    IconObjectEx::SiteIcon icon;
    icon.SetItem(id);
    icon.SetDomain(domain);
    icon.SetKeyByDomain(true);
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(colour);
    icon.SetIcon(image);
    return icon;
}

// Collects the commands from FirstWindow up to and including WindowList, in menu order, and leaves
// out the rest. WindowList can therefore turn up in the result, once per item that carries it, and
// callers that count windows have to take it out first.
QList<int> WindowCommands(const CTalMenu &menu)
{
    QList<int> commands;
    for (QAction *item : menu.AllItems()) {
        const int command = CTalMenu::Command(item);
        if (command >= int(Command::TaskTabs::FirstWindow) && command <= int(Command::TaskTabs::WindowList))
            commands << command;
    }
    return commands;
}

} // namespace

// Qt Test runs each slot between init and cleanup, and a slot with a _data partner once per row of
// that table. A slot and its table must agree on column names and types, since QFETCH looks a
// column up by name.
class TaskCtrlTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void toggleWindow_data();
    void toggleWindow();
    void switchingKeepsWindowsOrderAndIcons();
    void groupCommands_data();
    void groupCommands();
    void windowsMenu_data();
    void windowsMenu();
    void groupMenuPutsFurtherWindowsOnTop();
    void arrangeCommandsAskTheMainFrame_data();
    void arrangeCommandsAskTheMainFrame();
    void arrangingGreyedWithoutCaptions_data();
    void arrangingGreyedWithoutCaptions();
    void windowCommandsShowPictures_data();
    void windowCommandsShowPictures();
    void windowListButtonsShowTheirWholeCaptions();
    void closingTheLastWindowResetsTheImages();
    void kindPicturesAreDecodedOnceForEveryBar();
    void gradientLookDrawsTheTabs();
    void unchangedTabsLeaveTheLayoutAlone();
    void idleWatch_data();
    void idleWatch();

private:
    // The flat or the grouping task bar over the test's frames, with the standard buttons.
    std::unique_ptr<CTaskCtrl> makeBar(bool grouping);

    // Holds the id of the active web window. Toggling depends on it: picking the active window
    // from a menu minimizes it, while picking another shown one activates it.
    StandInWebWindows m_windows;
    // Bars are handed the address of this member, so it has to outlive them; they are locals of
    // the tests, which it does.
    FakeFrames m_frames;
};

// Gives the bar its frames before initializing it, as the tests that build their own bar do. The
// caller owns the bar, and group functions need a cast to CTaskBarEx, which is valid only for a
// bar made with grouping set.
std::unique_ptr<CTaskCtrl> TaskCtrlTest::makeBar(bool grouping)
{
    std::unique_ptr<CTaskCtrl> bar;
    if (grouping)
        bar = std::make_unique<CTaskBarEx>();
    else
        bar = std::make_unique<CTaskBar>();
    bar->SetFrames(&m_frames);
    bar->Initialize(CTaskCtrl::StandardButtons, 30);
    return bar;
}

void TaskCtrlTest::init()
{
    TaliroTestCase::init();
    // Assigned in place, which empties the states and the log left by the test before while the
    // address given to bars stays the same.
    m_frames = FakeFrames();
    m_windows.resetActiveWindow(0);
}

// Qt Test calls this after a failed test too, so an active window set halfway through a test does
// not reach the next one.
void TaskCtrlTest::cleanup()
{
    m_windows.resetActiveWindow(0);
}

void TaskCtrlTest::toggleWindow_data()
{
    // An index of -1 means the window was picked from a menu and not by its tab. The state is what
    // the window's frame reports before the toggle, and the result is the state the toggle
    // returns: the new one after a minimize or restore, otherwise the one that was queried.
    QTest::addColumn<int>("index");
    QTest::addColumn<quint32>("id");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("log");
    QTest::addColumn<int>("result");
    // Windows 1, 2 and 3 on tabs 0, 1 and 2; window 1 is active and its tab current.
    QTest::newRow("current tab, shown: minimized, the next comes forward") << 0 << 1u << 11 << "q1 c1:10 a2:0" << 10;
    QTest::newRow("current tab, minimized: restored") << 0 << 1u << 10 << "q1 c1:11" << 11;
    QTest::newRow("other tab, minimized: restored and activated") << 1 << 2u << 10 << "q2 c2:11 a2:0" << 11;
    QTest::newRow("other tab, maximized: activated") << 1 << 2u << 12 << "q2 a2:0" << 12;
    QTest::newRow("menu pick, minimized: restored and activated") << -1 << 3u << 10 << "q3 c3:11 a3:0" << 11;
    QTest::newRow("menu pick, the active window: minimized") << -1 << 1u << 11 << "q1 c1:10 a2:0" << 10;
    QTest::newRow("menu pick, another shown window: activated") << -1 << 3u << 11 << "q3 a3:0" << 11;
    QTest::newRow("a frame that does not answer: nothing") << 0 << 1u << 0 << "q1" << 0;
}

// Runs one toggle on three windows with window 1 active. For the row with tab 1, window 2 and
// state 10, the bar queries window 2 and gets 10, sends it 11, activates it without the restore
// flag and returns 11, so the log reads "q2 c2:11 a2:0".
void TaskCtrlTest::toggleWindow()
{
    QFETCH(int, index);
    QFETCH(quint32, id);
    QFETCH(int, state);
    QFETCH(QString, log);
    QFETCH(int, result);
    CTaskBar bar;
    bar.SetFrames(&m_frames);
    bar.Initialize(CTaskCtrl::StandardButtons, 30);
    for (const quint32 window : {1u, 2u, 3u}) {
        QVERIFY(bar.AddWindow(MakeWindow(window, QStringLiteral("site"))));
        m_frames.states[window] = CTaskTabModel::Normal;
    }
    m_windows.resetActiveWindow(1);
    bar.ActivateWindow(1);
    // The row's state replaces the normal one set above. A 0 takes the window out of the map,
    // which makes its frame one that does not answer, so the toggle must stop after the query.
    if (state)
        m_frames.states[id] = state;
    else
        m_frames.states.erase(id);
    // Adding and activating windows may have called the frames as well; from here on the log holds
    // the toggle's calls alone.
    m_frames.log.clear();
    QCOMPARE(bar.ToggleWindow(index, id), result);
    QCOMPARE(m_frames.log.join(u' '), log);
}

// Site icons, windows, their order and the order of activation survive a
// switch of the bar's kind, both ways.
void TaskCtrlTest::switchingKeepsWindowsOrderAndIcons()
{
    CTaskBar flat;
    flat.SetFrames(&m_frames);
    flat.Initialize(CTaskCtrl::StandardButtons, 30);
    const QString a = QStringLiteral("a.example");
    const QString b = QStringLiteral("b.example");
    // Site a.example gets windows 1 and 3 with window 2 of the other site between them, so that
    // grouping has to bring the two together.
    for (const auto &[id, site] : std::vector<std::pair<quint32, QString>>{{1, a}, {2, b}, {3, a}})
        QVERIFY(flat.AddWindow(MakeWindow(id, site)));
    QVERIFY(flat.SetSiteIcon(MakeIcon(1, a, Qt::red)));
    QVERIFY(flat.SetSiteIcon(MakeIcon(2, b, Qt::blue)));
    QVERIFY(flat.SetSiteIcon(MakeIcon(3, a, Qt::red)));
    flat.ActivateWindow(2);
    // Six pictures of the window kinds plus one for each of the two sites: the second red icon has
    // the same domain key as the first and adds none.
    QCOMPARE(flat.ImageCount(), 8);
    // Reads the middle pixel of the tab's picture, which has the icon's fill colour.
    const auto iconOf = [](const CTaskCtrl &bar, int tab) { return bar.tabIcon(tab).pixmap(16, 16).toImage().pixel(8, 8); };
    const QRgb red = QColor(Qt::red).rgb();
    const QRgb blue = QColor(Qt::blue).rgb();
    QCOMPARE(iconOf(flat, 0), red);
    QCOMPARE(iconOf(flat, 1), blue);

    CTaskBarEx grouped;
    grouped.SetFrames(&m_frames);
    grouped.Initialize(CTaskCtrl::StandardButtons, 30);
    // The exported windows are all the second bar gets: no icon is set on it again, so the colours
    // checked below must have come over with the export.
    grouped.ImportWindows(flat.ExportWindows());
    QCOMPARE(grouped.count(), 2);
    QCOMPARE(grouped.tabText(0), QStringLiteral("(2) a.example     >>"));
    QCOMPARE(grouped.tabText(1), QStringLiteral("b.example   "));
    QCOMPARE(iconOf(grouped, 0), red);
    QCOMPARE(iconOf(grouped, 1), blue);
    // Grouping changes the tabs but must not disturb the order of activation.
    QCOMPARE(grouped.Model().Recent(), flat.Model().Recent());

    CTaskBar back;
    back.SetFrames(&m_frames);
    back.Initialize(CTaskCtrl::StandardButtons, 30);
    back.ImportWindows(grouped.ExportWindows());
    // Windows come back in group order, not in the order they were first added: 1 and 3 of the
    // first site, then 2. The move to the grouping bar is what changed it.
    QCOMPARE(back.Model().WindowIds(), (std::vector<quint32>{1, 3, 2}));
    QCOMPARE(back.ImageCount(), 8);
    // Window 2 is now third, so the blue icon has to be on tab 2.
    QCOMPARE(iconOf(back, 2), blue);
    QCOMPARE(back.GetCount(true), 3);
}

void TaskCtrlTest::groupCommands_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("log");
    QTest::addColumn<int>("tabs");
    // Windows 1 and 2 of a.example (the menu's group), 3 of b.example.
    using Message::WebFrame::StateCode;
    // Both windows of the group take the state and are activated without a restore.
    const auto commanded = [](StateCode code) { return u"c1:%1 a1:0 c2:%1 a2:0"_s.arg(int(code)); };
    QTest::newRow("maximize the group") << int(Command::TaskTabs::MaximizeGroup) << commanded(StateCode::Maximized)
        << 2;
    QTest::newRow("restore the group") << int(Command::TaskTabs::RestoreGroup) << commanded(StateCode::Normal) << 2;
    QTest::newRow("minimize the group") << int(Command::TaskTabs::MinimizeGroup)
                                        << u"p1:%1 p2:%1"_s.arg(Message::WebFrame::Minimize) << 2;
    QTest::newRow("close the group") << int(Command::TaskTabs::CloseGroup)
        << u"c1:%1 c2:%1"_s.arg(int(StateCode::Close)) << 1;
    QTest::newRow("refresh the group") << int(Command::TaskTabs::RefreshGroup)
        << u"c1:%1 c2:%1"_s.arg(int(StateCode::Refresh)) << 2;
    QTest::newRow("keep the group open") << int(Command::TaskTabs::KeepGroupOpen)
        << u"c1:%1 c2:%1"_s.arg(int(StateCode::KeepOpenOn)) << 2;
    QTest::newRow("cascade: the other groups go down first")
        << int(Command::TaskTabs::CascadeGroup) << u"c3:%1 a1:1 a2:1"_s.arg(int(StateCode::Minimized)) << 2;
}

// Group commands reach the frames window by window in the group's order, and window 3 of the other
// site must stay out of the log except for the cascade. Closing leaves one tab of two, as the bar
// drops the group's windows; the other commands keep both.
void TaskCtrlTest::groupCommands()
{
    QFETCH(int, command);
    QFETCH(QString, log);
    QFETCH(int, tabs);
    CTaskBarEx bar;
    bar.SetFrames(&m_frames);
    bar.Initialize(CTaskCtrl::StandardButtons, 30);
    for (const auto &[id, site] : std::vector<std::pair<quint32, const char *>>{{1, "a"}, {3, "b"}, {2, "a"}}) {
        QVERIFY(bar.AddWindow(MakeWindow(id, QString::fromLatin1(site))));
        m_frames.states[id] = CTaskTabModel::Normal;
    }
    // Group commands act on the group named here. Group 0 is that of site "a", whose window 1 was
    // added first; window 2 joins it although window 3 came in between.
    bar.SetMenuGroup(0);
    m_frames.log.clear();
    bar.OnCommand(command);
    QCOMPARE(m_frames.log.join(u' '), log);
    QCOMPARE(bar.count(), tabs);
}

// The grouping column also decides which command set is used: the flat bar gets the general
// commands, the grouping bar those for its menu group. Both end in the same Cascade message and
// differ only in lParam.
void TaskCtrlTest::arrangeCommandsAskTheMainFrame_data()
{
    using Message::MainFrame::CascadeKind;
    QTest::addColumn<bool>("grouping");
    QTest::addColumn<int>("command");
    QTest::addColumn<quint32>("message");
    QTest::addColumn<qint64>("lParam");
    const auto own = qint64(Message::LParamOf(CascadeKind::OwnPlacement));
    const auto overlapping = qint64(Message::LParamOf(CascadeKind::Overlapping));
    const auto cascade = quint32(Message::MainFrame::Cascade);
    QTest::newRow("cascade") << false << int(Command::Cascade) << cascade << overlapping;
    QTest::newRow("vertical cascade: own places") << false << int(Command::CascadeVertically) << cascade << own;
    QTest::newRow("tile vertically") << false << int(Command::TileVertically)
                                     << quint32(Message::MainFrame::TileVertical) << qint64(0);
    QTest::newRow("tile horizontally") << false << int(Command::TileHorizontally)
                                       << quint32(Message::MainFrame::TileHorizontal) << qint64(0);
    QTest::newRow("cascade the group") << true << int(Command::TaskTabs::CascadeGroup) << cascade << overlapping;
    QTest::newRow("cascade the group vertically: own places")
        << true << int(Command::TaskTabs::CascadeGroupVertically) << cascade << own;
}

// The main frame arranges the windows: the bar posts it what to do, the
// own placement flagged in lParam.
void TaskCtrlTest::arrangeCommandsAskTheMainFrame()
{
    QFETCH(bool, grouping);
    QFETCH(int, command);
    QFETCH(quint32, message);
    QFETCH(qint64, lParam);
    MessageRecorder mainFrame;
    WinMsgCom::TargetWindows::Set(WinMsgCom::TargetMainFrame, mainFrame.handle());
    // Takes the recorder out of the target table also when a check below returns early. The guard
    // is declared after the recorder and so runs before it is destroyed, while its handle is still
    // valid.
    const auto unset = qScopeGuard([&] { WinMsgCom::TargetWindows::Clear(WinMsgCom::TargetMainFrame, mainFrame.handle()); });
    const std::unique_ptr<CTaskCtrl> bar = makeBar(grouping);
    for (const quint32 id : {1u, 2u}) {
        QVERIFY(bar->AddWindow(MakeWindow(id, QStringLiteral("a"))));
        m_frames.states[id] = CTaskTabModel::Normal;
    }
    // Only the grouping bar has a menu group to choose; for the flat bar the cast gives null and
    // the step is skipped.
    if (auto *groups = dynamic_cast<CTaskBarEx *>(bar.get()))
        groups->SetMenuGroup(0);
    bar->OnCommand(command);
    // The message is posted, so it arrives only once events are processed; QTRY_COMPARE keeps
    // doing that until the count is 1 or its time runs out.
    QTRY_COMPARE(mainFrame.count(message), 1);
    // The recorder may hold other messages too, so the one asked for is searched by its number.
    // The count checked above makes sure there is one to find.
    const auto arrived = std::find_if(mainFrame.received.cbegin(), mainFrame.received.cend(),
                                      [message](const MessageRecorder::Received &m) { return m.msg == message; });
    QCOMPARE(arrived->wParam, WParam(0));
    QCOMPARE(qint64(arrived->lParam), lParam);
}

void TaskCtrlTest::windowsMenu_data()
{
    QTest::addColumn<bool>("grouping");
    QTest::addColumn<int>("windows");
    QTest::addColumn<int>("listed");
    QTest::addColumn<bool>("more");
    QTest::newRow("flat, 3 windows") << false << 3 << 3 << false;
    QTest::newRow("flat, 30 windows: 27 and More windows") << false << 30 << 27 << true;
    QTest::newRow("grouped, 3 sites") << true << 3 << 3 << false;
    QTest::newRow("grouped, 30 sites: 28 and More windows") << true << 30 << 28 << true;
}

void TaskCtrlTest::windowsMenu()
{
    QFETCH(bool, grouping);
    QFETCH(int, windows);
    QFETCH(int, listed);
    QFETCH(bool, more);
    const std::unique_ptr<CTaskCtrl> bar = makeBar(grouping);
    // Each window gets a site of its own, so the grouping bar ends up with as many groups as there
    // are windows.
    for (quint32 id = 1; id <= quint32(windows); ++id)
        bar->AddWindow(MakeWindow(id, QStringLiteral("site%1").arg(id)));
    CTalMenu menu;
    menu.Create(QSize(21, 21), QSize(16, 16), QSize(16, 16));
    bar->BuildWindowsMenu(&menu);
    QList<int> commands = WindowCommands(menu);
    // The window list of the Options popup, and More windows when some are left out.
    QCOMPARE(commands.count(int(Command::TaskTabs::WindowList)), more ? 2 : 1);
    // What remains are the window entries alone. For 30 windows on the flat bar the list starts
    // with 29 commands, loses the two for the window list and keeps 27.
    commands.removeAll(int(Command::TaskTabs::WindowList));
    QCOMPARE(commands.size(), listed);
    // The order in the menu is not under test here, only the range: commands are numbered from
    // FirstWindow without regard to the windows left out, so 27 entries end at FirstWindow + 26.
    std::sort(commands.begin(), commands.end());
    QCOMPARE(commands.front(), int(Command::TaskTabs::FirstWindow));
    QCOMPARE(commands.back(), int(Command::TaskTabs::FirstWindow) + listed - 1);
}

// A group of 25 windows: 20 in its menu, the other five in the More windows
// popup at the menu's top, above a separator.
void TaskCtrlTest::groupMenuPutsFurtherWindowsOnTop()
{
    CTaskBarEx bar;
    bar.SetFrames(&m_frames);
    bar.Initialize(CTaskCtrl::StandardButtons, 30);
    for (quint32 id = 1; id <= 25; ++id)
        QVERIFY(bar.AddWindow(MakeWindow(id, QStringLiteral("a"))));
    CTalMenu menu;
    menu.Create(QSize(21, 21), QSize(16, 16), QSize(16, 16));
    bar.BuildGroupMenu(&menu, 0);
    // The top level only, unlike AllItems, because the positions of the entries matter here.
    const QList<QAction *> items = menu.actions();
    // The popup, the separator and twenty windows take items 0 to 21, and the group's commands
    // must follow them. The check also keeps the fixed positions used below inside the list.
    QVERIFY(items.size() > 22);
    QVERIFY(items.at(1)->isSeparator());
    const auto *more = qobject_cast<CTalMenu *>(items.at(0)->menu());
    QVERIFY(more);
    QCOMPARE(WindowCommands(*more).size(), 5);
    // The first window lowest of the twenty at the top level.
    QCOMPARE(CTalMenu::Command(items.at(2)), int(Command::TaskTabs::FirstWindow) + 19);
    // The twenty entries run backwards: item 2 has the number 19 above the first, and item 21 the
    // first itself.
    QCOMPARE(CTalMenu::Command(items.at(21)), int(Command::TaskTabs::FirstWindow));
}

void TaskCtrlTest::arrangingGreyedWithoutCaptions_data()
{
    QTest::addColumn<bool>("grouping");
    QTest::addColumn<bool>("noCaptions");
    QTest::newRow("windows menu, captions") << false << false;
    QTest::newRow("windows menu, no captions") << false << true;
    QTest::newRow("group menu, captions") << true << false;
    QTest::newRow("group menu, no captions") << true << true;
}

// Cascade and Tile in the task bar's own menus are greyed while the web
// windows go without captions, as in the main window's menus; the
// program's own vertical cascade stays.
void TaskCtrlTest::arrangingGreyedWithoutCaptions()
{
    QFETCH(bool, grouping);
    QFETCH(bool, noCaptions);
    // The query is shared by the whole program and not held by the bar, so the guard below has to
    // take it back or later tests would run with this row's answer.
    CWindowDomainDlg::SetCaptionsQuery([noCaptions] { return noCaptions; });
    const auto restore = qScopeGuard([] { CWindowDomainDlg::SetCaptionsQuery({}); });
    // The bar groups in every row; the grouping column picks only which of its two menus is built.
    CTaskBarEx bar;
    bar.SetFrames(&m_frames);
    bar.Initialize(CTaskCtrl::StandardButtons, 30);
    for (quint32 id = 1; id <= 2; ++id)
        QVERIFY(bar.AddWindow(MakeWindow(id, QStringLiteral("a"))));
    CTalMenu menu;
    menu.Create(QSize(21, 21), QSize(16, 16), QSize(16, 16));
    if (grouping)
        bar.BuildGroupMenu(&menu, 0);
    else
        bar.BuildWindowsMenu(&menu);
    namespace Tabs = Command::TaskTabs;
    const QList<int> greyed = grouping ? QList<int>{Tabs::CascadeGroup, Tabs::TileGroupVertically,
                                                    Tabs::TileGroupHorizontally}
                                       : QList<int>{Command::Cascade, Command::TileVertically,
                                                    Command::TileHorizontally};
    const int kept = grouping ? int(Tabs::CascadeGroupVertically) : int(Command::CascadeVertically);
    // Keyed by command, so a later item with the same command replaces the earlier one.
    QMap<int, bool> enabled;
    for (QAction *item : menu.AllItems())
        enabled.insert(CTalMenu::Command(item), item->isEnabled());
    for (const int command : greyed) {
        // Checked apart from the state, because value gives false for a missing command and that
        // would pass for a greyed one when captions are off.
        QVERIFY2(enabled.contains(command), qPrintable(QString::number(command)));
        QCOMPARE(enabled.value(command), !noCaptions);
    }
    // False for a missing command as well, so this asks both that the vertical cascade is in the
    // menu and that it can be chosen.
    QVERIFY(enabled.value(kept));
}

void TaskCtrlTest::windowCommandsShowPictures_data()
{
    namespace Tabs = Command::TaskTabs;
    // Kinds 0 and 1 are the windows menu of the flat and of the grouping bar, 2 is the group menu
    // and 3 the group's right-click menu.
    QTest::addColumn<int>("menuKind");
    QTest::addColumn<QList<int>>("pictured");
    QTest::addColumn<QList<int>>("plain");
    const QList<int> windows = {Command::CascadeVertically, Command::Cascade,      Command::TileVertically,
                                Command::TileHorizontally,  Command::MaximizeAll, Command::MinimizeAll,
                                Command::RestoreAll,        Command::CloseAllWindows};
    const QList<int> windowsPlain = {Tabs::WindowList, Tabs::SwitchKind, Tabs::FlatButtons, Tabs::OptionsPage};
    const QList<int> group = {Tabs::CascadeGroupVertically, Tabs::CascadeGroup,  Tabs::TileGroupVertically,
                              Tabs::TileGroupHorizontally,  Tabs::MaximizeGroup, Tabs::RestoreGroup,
                              Tabs::MinimizeGroup,          Tabs::CloseGroup};
    const QList<int> groupPlain = {Tabs::RefreshGroup, Tabs::KeepGroupOpen, Tabs::WindowList};
    QTest::newRow("windows menu, flat bar") << 0 << windows << windowsPlain;
    QTest::newRow("windows menu, grouping bar") << 1 << windows << windowsPlain;
    QTest::newRow("group menu") << 2 << group << groupPlain;
    QTest::newRow("group's right-click menu") << 3 << group << groupPlain;
}

// Each window command of the task bar's menus shows its picture, and so
// does the Options popup that holds them; the checked switches and the
// commands that open a window show none.
void TaskCtrlTest::windowCommandsShowPictures()
{
    QFETCH(int, menuKind);
    QFETCH(QList<int>, pictured);
    QFETCH(QList<int>, plain);
    const std::unique_ptr<CTaskCtrl> bar = makeBar(menuKind != 0);
    for (quint32 id = 1; id <= 2; ++id)
        QVERIFY(bar->AddWindow(MakeWindow(id, QStringLiteral("a"))));
    CTalMenu menu;
    menu.Create(QSize(21, 21), QSize(16, 16), QSize(16, 16));
    auto *grouping = static_cast<CTaskBarEx *>(bar.get());
    if (menuKind == 2)
        grouping->BuildGroupMenu(&menu, 0);
    else if (menuKind == 3)
        grouping->BuildGroupCommands(&menu, 0);
    else
        bar->BuildWindowsMenu(&menu);
    QMap<int, bool> pictures;
    for (QAction *item : menu.AllItems())
        pictures.insert(CTalMenu::Command(item), CTalMenu::HasIcon(item));
    for (const int command : pictured) {
        QVERIFY2(pictures.contains(command), qPrintable(QString::number(command)));
        QVERIFY2(pictures.value(command), qPrintable(QString::number(command)));
    }
    // The default of true makes a command that is not in the menu fail, so a plain entry has to be
    // present and without a picture.
    for (const int command : plain)
        QVERIFY2(!pictures.value(command, true), qPrintable(QString::number(command)));
    if (menuKind == 3)
        return;
    // The popup is looked up by its caption in the language in use, together with the condition
    // that the item opens a menu.
    const QString options = GetLangString(Text::OptionsMenu);
    const auto popup = std::find_if(menu.actions().cbegin(), menu.actions().cend(),
                                    [&options](const QAction *item) { return item->menu() && item->text() == options; });
    QVERIFY(popup != menu.actions().cend());
    QVERIFY(CTalMenu::HasIcon(*popup));
}

// Each button of the window list shows its caption on one line inside the
// button and inside the dialog: a wrapped caption loses its second line
// under the button's lower edge.
void TaskCtrlTest::windowListButtonsShowTheirWholeCaptions()
{
    const TestHome home;
    QVERIFY(Databases().InitDatabases());
    CWindowDomainDlg dialog;
    const QList<QAbstractButton *> buttons = dialog.findChildren<QAbstractButton *>();
    QVERIFY(!buttons.isEmpty());
    // Shows that the button with the caption in question was among those measured; without it the
    // test would still pass if that button were gone.
    bool sawCascadeVertically = false;
    for (const QAbstractButton *button : buttons) {
        const QString caption = button->text();
        sawCascadeVertically |= caption == GetLangString(Text::CascadeVertically);
        // The width of the caption set on a single line in the button's own font. The button must
        // be wider than that, not just equal.
        const int needed = button->fontMetrics().horizontalAdvance(caption);
        QVERIFY2(button->width() > needed, qPrintable(caption));
        QVERIFY2(dialog.rect().contains(button->geometry()), qPrintable(caption));
    }
    QVERIFY(sawCascadeVertically);
}

void TaskCtrlTest::closingTheLastWindowResetsTheImages()
{
    CTaskBarEx bar;
    bar.SetFrames(&m_frames);
    bar.Initialize(CTaskCtrl::StandardButtons, 30);
    QVERIFY(bar.AddWindow(MakeWindow(1, QStringLiteral("a"))));
    QVERIFY(bar.SetSiteIcon(MakeIcon(1, QStringLiteral("a"), Qt::green)));
    // Six pictures of the window kinds and one site icon.
    QCOMPARE(bar.ImageCount(), 7);
    // A window that has no tab leaves the images alone.
    bar.RemoveWindow(9);
    QCOMPARE(bar.ImageCount(), 7);
    // An icon that is not loaded adds nothing and shows the web page image.
    IconObjectEx::SiteIcon unloaded = MakeIcon(1, QStringLiteral("other"), Qt::green);
    // The window now belongs to another domain whose icon has not arrived. The green picture stays
    // in the list, so the count holds at 7 while the window itself goes back to the web page
    // image.
    unloaded.SetLoaded(false);
    QVERIFY(bar.SetSiteIcon(unloaded));
    QCOMPARE(bar.ImageCount(), 7);
    QCOMPARE(bar.Model().FindWindow(1)->icon, int(CTaskTabModel::WebViewImage));
    bar.RemoveWindow(1);
    // With the last window gone the site icon is dropped and the six kind pictures remain.
    QCOMPARE(bar.ImageCount(), 6);
    QCOMPARE(bar.GetCount(false), 0);
}

// The pictures of the window kinds are decoded once: each bar, grouping or
// not, and each reset of a bar whose last window closed shows the same ones.
void TaskCtrlTest::kindPicturesAreDecodedOnceForEveryBar()
{
    CTaskBarEx grouping;
    grouping.SetFrames(&m_frames);
    grouping.Initialize(CTaskCtrl::StandardButtons, 30);
    CTaskBar flat;
    flat.SetFrames(&m_frames);
    flat.Initialize(CTaskCtrl::StandardButtons, 30);
    // Copies of one picture share a cache key while a second decoding gets a new one, so equal
    // keys mean the same picture data and not merely the same look.
    const auto keys = [](const CTaskCtrl &bar) {
        QList<qint64> found;
        for (int kind = 0; kind < 6; ++kind)
            found << bar.Image(kind).cacheKey();
        return found;
    };
    const QList<qint64> first = keys(grouping);
    // Empty pictures would have equal keys too, so one is checked to hold something before the
    // comparison counts.
    QVERIFY(!grouping.Image(CTaskTabModel::WebViewImage).isNull());
    QCOMPARE(keys(flat), first);
    QVERIFY(grouping.AddWindow(MakeWindow(1, QStringLiteral("a"))));
    grouping.RemoveWindow(1);
    QCOMPARE(grouping.GetCount(false), 0);
    QCOMPARE(keys(grouping), first);
}

// A window's report that changes nothing on its tab lays nothing out again:
// each layout of the bar's parent goes up to the main window.
void TaskCtrlTest::unchangedTabsLeaveTheLayoutAlone()
{
    QWidget strip;
    auto *row = new QHBoxLayout(&strip);
    auto *bar = new CTaskBar;
    // The layout makes the bar a child of the strip, which then destroys both; neither is deleted
    // by hand.
    row->addWidget(bar);
    bar->SetFrames(&m_frames);
    bar->Initialize(CTaskCtrl::StandardButtons, 30);
    QVERIFY(bar->AddWindow(MakeWindow(1, QStringLiteral("a"))));
    QVERIFY(bar->SetSiteIcon(MakeIcon(1, QStringLiteral("a"), Qt::green)));
    strip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&strip));
    // Adding the bar and showing the strip cause layout requests of their own. They are used up
    // here, before counting starts.
    QCoreApplication::processEvents();

    EventCount layouts(QEvent::LayoutRequest);
    layouts.Watch(&strip);
    CTaskCtrl::Window same = MakeWindow(1, QStringLiteral("a"));
    // The tab has shown the site icon since SetSiteIcon, while MakeWindow fills in the web page
    // image. Without this line the report would change the icon and no longer be one that changes
    // nothing.
    same.icon = bar->Model().FindWindow(1)->icon;
    QVERIFY(bar->UpdateWindow(same));
    QVERIFY(bar->UpdateLabel(1, same.label));
    QVERIFY(bar->SetSiteIcon(MakeIcon(1, QStringLiteral("a"), Qt::green)));
    // Layout requests are posted, so one caused by the three calls above would be delivered and
    // counted only now.
    QCoreApplication::processEvents();
    QCOMPARE(layouts.count, 0);

    // The counter-check: a longer title changes the tab's width and must be counted, which shows
    // that the 0 above was not due to a watcher that sees nothing.
    QVERIFY(bar->UpdateLabel(1, QStringLiteral("a page with a longer title")));
    QCoreApplication::processEvents();
    QVERIFY(bar->tabText(0).startsWith(QStringLiteral("a page with a longer title")));
    QVERIFY(layouts.count > 0);
}

// The bar starts in its drawn look: each tab is filled from the top down
// with a gradient, the current one from the lightened button face, the
// others from a darkened one. Toggled off, the style draws the tabs.
void TaskCtrlTest::gradientLookDrawsTheTabs()
{
    CTaskBar bar;
    bar.SetFrames(&m_frames);
    bar.Initialize(CTaskCtrl::StandardButtons, 30);
    for (const quint32 window : {1u, 2u}) {
        QVERIFY(bar.AddWindow(MakeWindow(window, QStringLiteral("site"))));
        m_frames.states[window] = CTaskTabModel::Normal;
    }
    m_windows.resetActiveWindow(1);
    bar.ActivateWindow(1);
    bar.resize(500, 40);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QVERIFY(bar.IsGradient());
    QCOMPARE(bar.DrawMode(), 1);
    const QColor face = bar.palette().color(QPalette::Button);
    const QImage drawn = bar.grab().toImage();
    const int current = bar.currentIndex();
    // There is no current tab at -1, and 1 - current below names the other tab only for 0 and 1.
    QVERIFY(current >= 0);
    const QRect currentTab = bar.tabRect(current);
    const QRect otherTab = bar.tabRect(1 - current);
    // The top rows hold neither the picture nor the text.
    const int x = currentTab.right() - 3;
    QCOMPARE(drawn.pixelColor(x, currentTab.top()), CEnTabCtrl::Lighten(face, 1.4f));
    const QColor top = drawn.pixelColor(x, currentTab.top());
    // Near the lower edge the same column must be darker than at the top, which tells a gradient
    // from a plain fill.
    QVERIFY(drawn.pixelColor(x, currentTab.bottom() - 2).lightness() < top.lightness());
    QCOMPARE(drawn.pixelColor(otherTab.right() - 3, otherTab.top()), CEnTabCtrl::Darken(face, 0.9f));

    // The flag flips the look instead of setting it, so the first call turns the gradient off and
    // the same call again brings it back.
    bar.SetStyle(CTaskCtrl::ToggleGradient, 30);
    QVERIFY(!bar.IsGradient());
    QCOMPARE(bar.DrawMode(), 0);
    QCOMPARE(bar.StyleFlags(), 0u);
    bar.SetStyle(CTaskCtrl::ToggleGradient, 30);
    QVERIFY(bar.IsGradient());
    QCOMPARE(bar.DrawMode(), 1);
}

void TaskCtrlTest::idleWatch_data()
{
    // Steps are separated by spaces: t and a number for that many ticks, m for a mouse move, k+
    // and k- for a key pressed and released.
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("saves");
    QTest::newRow("121 still ticks") << "t121" << 0;
    QTest::newRow("the 122nd still tick") << "t122" << 1;
    QTest::newRow("one tick short of the second") << "t243" << 1;
    QTest::newRow("again 122 ticks later") << "t244" << 2;
    QTest::newRow("a move starts the count again") << "t100 m t122" << 0;
    // The first tick after a move does not count as still, so 122 ticks fall one short here, while
    // the next row gets there with 123.
    QTest::newRow("a move, then ten minutes") << "t100 m t123" << 1;
    QTest::newRow("a held key postpones") << "t121 k+ t5" << 0;
    // The held key only holds the timeout back and leaves the count alone: after 121 ticks and
    // five more with the key down, a single tick after the release is enough.
    QTest::newRow("until the first tick without it") << "t121 k+ t5 k- t1" << 1;
}

// The watch is fed input as the application delivers it, and ticks as its timer would.
void TaskCtrlTest::idleWatch()
{
    QFETCH(QString, script);
    QFETCH(int, saves);
    int timeouts = 0;
    CIdleWatch watch([&timeouts] { ++timeouts; });
    watch.Start();
    QWidget target;
    int x = 0;
    for (const QString &step : script.split(u' ')) {
        if (step.startsWith(u't')) {
            for (int tick = step.mid(1).toInt(); tick > 0; --tick)
                watch.Tick();
        } else if (step == QLatin1String("m")) {
            // A new position for each move, so that it differs from the place before.
            const QPointF place(++x, 5);
            QMouseEvent move(QEvent::MouseMove, place, place, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            // Sent and not posted, so the watch has seen the input before the script's next step
            // ticks.
            QApplication::sendEvent(&target, &move);
        } else {
            // Any step that is not a tick, a move or k+ ends up as a key release.
            QKeyEvent key(step == QLatin1String("k+") ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_Shift,
                          Qt::NoModifier);
            QApplication::sendEvent(&target, &key);
        }
    }
    QCOMPARE(timeouts, saves);
}

TALIRO_TEST_MAIN(TaskCtrlTest)
#include "tst_taskctrl.moc"
