/*
 * Drives the real main window's task bar with pages served locally under two host names, and
 * checks grouping by site, the group menu, maximised windows and saving when idle. Most tests
 * start from OpenTwoSites, which empties the bar, opens two windows of one site and one of the
 * other, and hands back pointers to them. ChooseFromGroupMenu then clicks the group's tab and a
 * command in its menu, and the test waits for the windows to reach the expected state. The main
 * frame is built once and shared by all tests, so what one test leaves behind is there for the
 * next.
 */
#include "app/mainframe/CMainFrame.h"
#include "app/shell/CBrowserApplication.h"
#include "app/webwindow/CWebFrame.h"
#include "app/webwindow/CWebManager.h"
#include "app/webwindow/CWebThread.h"
#include "core/messages/CommandIds.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/MessageIds.h"
#include "core/messages/PanelMessages.h"
#include "core/options/GeneralOptions.h"
#include "core/options/TaskbarOptions.h"
#include "core/storage/CDatabaseManager.h"
#include "core/windows/IWebWindows.h"
#include "core/windows/MainFrameState.h"
#include "gui/CTalMenu.h"
#include "panels/CTalPanel.h"
#include "platform/Messenger.h"
#include "taskbar/CTaskPanel.h"
#include "tests/common/FileBytes.h"
#include "tests/common/MainFrameFixture.h"
#include "tests/common/ProgramPhase.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"
#include "tests/common/WaitUntil.h"
#include "tests/common/WhenPopup.h"
#include "tests/webview/WebEngineTestMain.h"
#include "webview/CWebView.h"

#include <QApplication>
#include <QBuffer>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStringDecoder>
#include <QtTest>

namespace {

constexpr int LoadTimeoutMs = 30000;

// The picture is one solid colour, so SiteIconsShown can recognise it from a single pixel in its
// middle.
QByteArray Png(Qt::GlobalColor colour)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// The task bar of the real main window over real web windows on two sites
// (127.0.0.1 and localhost, one local server).
class TaskBarWindowsTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    // Qt Test runs the slots in the order declared here, between initTestCase and cleanupTestCase.
    // The grouping test opens its windows without closing others first, so it relies on coming
    // before the tests that leave windows open.
    void initTestCase();
    void cleanupTestCase();
    void groupsBySiteAndSwitchesKind();
    void groupMenuCommandsTakeTheWholeGroup_data();
    void groupMenuCommandsTakeTheWholeGroup();
    void maximizedGroupFollowsTheDesktop();
    void idleWatchSaves();

private:
    // The windows of the two sites: two of 127.0.0.1 in one group, one of localhost.
    struct Sites
    {
        // QPointer turns null when its window is deleted, which lets the close rows look at a
        // window after it has gone.
        QPointer<CWebFrame> first;
        QPointer<CWebFrame> second;
        QPointer<CWebFrame> other;
    };

    // Looked up on each call, as is the bar below, so the tests keep no bar pointer across a
    // change of kind.
    CTaskPanel *Panel() const { return m_fixture.frame()->GetTaskPanel(); }
    CTaskCtrl *Bar() const { return Panel()->TaskBar(); }
    // The viewport's own rectangle starts at 0,0, the coordinates in which the geometry of a
    // window filling the desktop is compared.
    QRect DesktopArea() const { return m_fixture.frame()->GetMdiClient()->viewport()->rect(); }
    bool Open(const QString &url);
    // Closes every window, then opens the two sites' windows.
    bool OpenTwoSites(Sites &sites);
    // Clicks the group's tab and the command in the menu it opens; false
    // when the menu has no such command.
    bool ChooseFromGroupMenu(int command);
    QStringList Tabs() const;
    // The web window showing the address, or null.
    CWebFrame *FrameAt(const QString &url) const;
    // Whether every tab shows a site icon rather than a kind picture.
    bool SiteIconsShown() const;

    MainFrameFixture m_fixture;
    // Where the side bar's probe sees the pointer.
    bool m_pointerOnSides = true;
};

namespace {

// Must match the tab's label exactly, inner spaces included, since Tabs trims only the ends and
// ChooseFromGroupMenu finds the tab by this text.
const QString GroupTab = QStringLiteral("(2) 127.0.0.1     >>");

} // namespace

void TaskBarWindowsTest::initTestCase()
{
    QVERIFY(m_fixture.loadData());
    // Set before any window opens, so that the first request for the icon already gets the red
    // picture.
    m_fixture.server().setResponse("/favicon.ico", 200, Png(Qt::red));
    SetTearingDown(false);
    GetGeneralOptions().SetStartupOption(GeneralOptions::NoOpen);
    // The options are put in place before the frame is built: no window opens by itself, and the
    // bar starts in the default kind, which the first test expects to be the grouping one.
    GetTaskbarOptions().Reset();
    QVERIFY(m_fixture.buildFrame());
}

void TaskBarWindowsTest::cleanupTestCase()
{
    // The windows go first, while the main frame that holds them still exists.
    QVERIFY(m_fixture.closeAllFrames());
    QVERIFY(m_fixture.endFrame(10000));
}

bool TaskBarWindowsTest::Open(const QString &url)
{
    CWebManager &manager = CWebManager::Instance();
    const int before = manager.GetFrameCount();
    // The count must grow by exactly one; a path shown in a window that was already open counts as
    // a failure.
    if (!manager.OpenPath(url, true) || manager.GetFrameCount() != before + 1)
        return false;
    const QList<CWebFrame *> frames = m_fixture.frames();
    // Relies on the fixture listing the newest window last.
    CWebFrame *frame = frames.isEmpty() ? nullptr : frames.back();
    // The flat bar shows each window's title: the load has ended once the
    // page's title (its name, as the server gives it) has come.
    const QString title = QUrl(url).fileName();
    // Both are needed: the address alone may be set before the title has arrived.
    return frame && WaitUntil([&] {
        return frame->Thread()->WebView()->GetLocationURL() == url && frame->GetTitle() == title;
    }, LoadTimeoutMs);
}

QStringList TaskBarWindowsTest::Tabs() const
{
    QStringList tabs;
    for (int tab = 0; tab < Bar()->count(); ++tab)
        tabs << Bar()->tabText(tab).trimmed();
    return tabs;
}

CWebFrame *TaskBarWindowsTest::FrameAt(const QString &url) const
{
    for (CWebFrame *frame : m_fixture.frames()) {
        if (frame->Thread()->WebView()->GetLocationURL() == url)
            return frame;
    }
    return nullptr;
}

// Compares the middle pixel of each 16 by 16 icon with the served red. A bar without tabs gives
// false, so a wait on this cannot end before there is something to look at.
bool TaskBarWindowsTest::SiteIconsShown() const
{
    const QRgb red = QColor(Qt::red).rgb();
    for (int tab = 0; tab < Bar()->count(); ++tab) {
        if (Bar()->tabIcon(tab).pixmap(16, 16).toImage().pixel(8, 8) != red)
            return false;
    }
    return Bar()->count() > 0;
}

// Three windows on two sites give one group tab of two and one plain tab;
// switching to the flat bar and back keeps the windows, their order and icons.
void TaskBarWindowsTest::groupsBySiteAndSwitchesKind()
{
    QCOMPARE(Panel()->GetKind(), int(CTaskCtrl::GroupingKind));
    const QString a = m_fixture.server().url(QStringLiteral("/a")).toString();
    const QString b = m_fixture.server().url(QStringLiteral("/b")).toString();
    const QString c = m_fixture.server().url(QStringLiteral("/c"), QStringLiteral("localhost")).toString();
    // The localhost window is opened between the other two, so the grouping has to bring a and b
    // together across it.
    QVERIFY(Open(a));
    QVERIFY(Open(c));
    QVERIFY(Open(b));
    QVERIFY2(WaitUntil([&] { return Tabs() == QStringList{QStringLiteral("(2) 127.0.0.1     >>"), QStringLiteral("localhost")}; },
                       LoadTimeoutMs),
             qPrintable(Tabs().join(u'|')));
    QVERIFY(WaitUntil([&] { return SiteIconsShown(); }, LoadTimeoutMs));
    // The ids are taken in the grouped bar and compared after each switch, which shows that the
    // same windows stay in the same order.
    const std::vector<quint32> grouped = Panel()->WindowIds();
    QCOMPARE(grouped.size(), size_t(3));

    const Platform::Hwnd panel = Panel()->handle();
    QCOMPARE(Platform::Messenger::sendMessage(panel, Message::TaskPanel::SwitchKind,
                                              Message::WParamOf(Message::TaskPanel::Choice::Toggle), 0),
             1);
    QCOMPARE(Panel()->GetKind(), int(CTaskCtrl::FlatKind));
    // The flat order is a, b, c although the windows were opened as a, c, b: windows of one site
    // stay next to each other.
    QCOMPARE(Tabs(), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    QCOMPARE(Panel()->WindowIds(), grouped);
    QVERIFY(SiteIconsShown());

    QCOMPARE(Platform::Messenger::sendMessage(panel, Message::TaskPanel::SwitchKind,
                                              Message::WParamOf(Message::TaskPanel::Choice::Toggle), 0),
             1);
    QCOMPARE(Tabs(), (QStringList{QStringLiteral("(2) 127.0.0.1     >>"), QStringLiteral("localhost")}));
    QCOMPARE(Panel()->WindowIds(), grouped);
    QVERIFY(SiteIconsShown());
    // The active window's tab is the current one.
    QCOMPARE(Bar()->currentIndex(), 0);
}

void TaskBarWindowsTest::groupMenuCommandsTakeTheWholeGroup_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("groupActive");
    // An int, because the values come from two enumerations: frame states and the web frame's
    // Close code, which the test uses to pick its branch.
    QTest::addColumn<int>("state");
    const int minimized = CTalFrame::StateMinimized;
    const int maximized = CTalFrame::StateMaximized;
    const int closed = int(Message::WebFrame::StateCode::Close);
    using namespace Command::TaskTabs;
    QTest::newRow("minimize, another site's window active") << int(SysMinimize) << false << minimized;
    QTest::newRow("minimize, a window of the group active") << int(SysMinimize) << true << minimized;
    QTest::newRow("maximize, another site's window active") << int(SysMaximize) << false << maximized;
    QTest::newRow("close, another site's window active") << int(SysClose) << false << closed;
    QTest::newRow("close, a window of the group active") << int(SysClose) << true << closed;
}

// A group's menu, opened by a click on its tab: its Minimize, Maximize and
// Close take every window of the group and leave the other site's window be.
void TaskBarWindowsTest::groupMenuCommandsTakeTheWholeGroup()
{
    QFETCH(int, command);
    QFETCH(bool, groupActive);
    QFETCH(int, state);
    Sites sites;
    QVERIFY(OpenTwoSites(sites));
    const QPointer<CWebFrame> &first = sites.first;
    const QPointer<CWebFrame> &second = sites.second;
    const QPointer<CWebFrame> &other = sites.other;
    // Decides whether the group's tab is the active one when it is clicked; the menu must act on
    // the whole group in both cases.
    CWebFrame *active = groupActive ? first.data() : other.data();
    QCOMPARE(Platform::Messenger::sendMessage(active->handle(), Message::Activated, 0, 1), Platform::LResult(1));
    // The activation has to show before the menu opens, or the row could run with the wrong window
    // active.
    QTRY_COMPARE(quintptr(IWebWindows::active()), active->GetWindowId());
    QVERIFY(ChooseFromGroupMenu(command));

    if (state == int(Message::WebFrame::StateCode::Close)) {
        // A closed window may be deleted already or only be out of the fixture's list. The null
        // test comes first, and either outcome counts as closed.
        QTRY_VERIFY(first.isNull() || !m_fixture.frames().contains(first.data()));
        QTRY_VERIFY(second.isNull() || !m_fixture.frames().contains(second.data()));
        QTRY_COMPARE(Tabs(), QStringList{QStringLiteral("localhost")});
    } else {
        // Both windows are checked, since a command that reached only one of them would otherwise
        // pass.
        QTRY_COMPARE(first->GetState(), state);
        QTRY_COMPARE(second->GetState(), state);
    }
    QVERIFY(other && m_fixture.frames().contains(other.data()));
    QCOMPARE(other->GetState(), int(CTalFrame::StateNormal));
}

// A group maximised from its menu fills the desktop and goes on filling it
// as the side bar beside it folds to its strip and comes out again.
void TaskBarWindowsTest::maximizedGroupFollowsTheDesktop()
{
    Sites sites;
    QVERIFY(OpenTwoSites(sites));
    CTalPanel *sides = m_fixture.frame()->GetTalPanel();
    // The bar folds when the pointer leaves it and comes out when it comes back.
    m_pointerOnSides = true;
    // Fixed answers replace the real pointer, foreground, menu and focus, so the bar folds and
    // unfolds by m_pointerOnSides alone, whatever happens on the machine's desktop.
    CAutoHidePanel::Probe probe;
    probe.pointerInside = [this] { return m_pointerOnSides; };
    probe.foreground = [] { return true; };
    probe.menuTracking = [] { return false; };
    probe.focusWidget = [] { return nullptr; };
    sides->SetProbe(probe);
    // A failing check returns from the test at once; the guard still removes the probe and hides
    // the bar, so later tests do not inherit them.
    const auto putAway = qScopeGuard([sides] {
        sides->SetProbe({});
        sides->hide();
    });
    // ClickPin toggles, so it is called only when the bar does not hide by itself yet.
    if (!sides->IsAutoHide())
        sides->ClickPin();
    sides->show();
    QTRY_VERIFY(sides->isVisible() && !sides->IsCollapsed() && sides->width() > CAutoHidePanel::MinDockedExtent);
    // The desktop must already be laid out beside the bar, or the width stored next would be too
    // large and the later comparisons would mean nothing.
    QTRY_VERIFY(m_fixture.frame()->GetMdiClient()->geometry().intersected(sides->geometry()).isEmpty());
    const int besideTheBar = DesktopArea().width();

    QVERIFY(ChooseFromGroupMenu(Command::TaskTabs::SysMaximize));
    // Waits until both windows are maximised and their geometry equals the desktop's. DesktopArea
    // is read anew on each try, so the same check serves before, during and after the folding.
    const auto groupFills = [&] {
        return WaitUntil([&] {
            for (const CWebFrame *frame : {sites.first.data(), sites.second.data()}) {
                if (frame->GetState() != CTalFrame::StateMaximized || frame->geometry() != DesktopArea())
                    return false;
            }
            return true;
        }, 10000);
    };
    const auto places = [&] {
        QString text;
        // The temporary QDebug writes into text and is finished at the end of this statement,
        // before text is returned.
        QDebug(&text) << "desktop" << DesktopArea() << "windows" << sites.first->geometry() << sites.second->geometry();
        return text;
    };
    QVERIFY2(groupFills(), qPrintable(places()));

    m_pointerOnSides = false;
    QTRY_VERIFY(sides->IsCollapsed());
    // The desktop has to grow first; otherwise the windows could still match the old area and pass
    // without having followed anything.
    QTRY_VERIFY(DesktopArea().width() > besideTheBar);
    QVERIFY2(groupFills(), qPrintable(places()));

    m_pointerOnSides = true;
    QTRY_VERIFY(!sides->IsCollapsed());
    // Back to exactly the first width, so the fold and return leave no pixels lost.
    QTRY_COMPARE(DesktopArea().width(), besideTheBar);
    QVERIFY2(groupFills(), qPrintable(places()));
    QCOMPARE(sites.other->GetState(), int(CTalFrame::StateNormal));
}

bool TaskBarWindowsTest::OpenTwoSites(Sites &sites)
{
    // The order matters: the kind is checked, then all windows are closed, then the bar is awaited
    // empty. Windows left from an earlier test would raise the group's count above 2 and its label
    // would never match GroupTab.
    if (Panel()->GetKind() != int(CTaskCtrl::GroupingKind)
        || Platform::Messenger::sendMessage(m_fixture.frame()->handle(), Message::MainFrame::CloseAll,
                                            Message::WParamOf(Message::MainFrame::CloseAllKind::Every), 0)
               != 1
        || !WaitUntil([&] { return Bar()->count() == 0; }, LoadTimeoutMs))
        return false;
    const QString a = m_fixture.server().url(QStringLiteral("/a")).toString();
    const QString b = m_fixture.server().url(QStringLiteral("/b")).toString();
    const QString c = m_fixture.server().url(QStringLiteral("/c"), QStringLiteral("localhost")).toString();
    // The localhost window comes last and so is the newest when a test begins.
    if (!Open(a) || !Open(b) || !Open(c))
        return false;
    if (!WaitUntil([&] { return Tabs() == QStringList{GroupTab, QStringLiteral("localhost")}; }, LoadTimeoutMs)) {
        qInfo("tabs: %s", qPrintable(Tabs().join(u'|')));
        return false;
    }
    sites = {FrameAt(a), FrameAt(b), FrameAt(c)};
    // FrameAt gives null for an address no window shows, so success means all three pointers are
    // set.
    return sites.first && sites.second && sites.other;
}

bool TaskBarWindowsTest::ChooseFromGroupMenu(int command)
{
    bool chosen = false;
    QObject watch;
    // Registered before the click that opens the menu. The handler uses this function's locals by
    // reference and chosen is read as soon as the click returns, so it has to run within that
    // click.
    WhenPopup<CTalMenu>(&watch, [&](CTalMenu *menu) {
        for (QAction *item : menu->actions()) {
            if (CTalMenu::Command(item) != command)
                continue;
            // Set before the click, and the loop is left right after it, because the chosen
            // command may close the menu whose items are being walked.
            chosen = true;
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
            return;
        }
        // Without the command the menu is closed by hand, so it does not stay open over the
        // following tests, and false is returned.
        menu->close();
    });
    QTest::mouseClick(Bar(), Qt::LeftButton, {}, Bar()->tabRect(Tabs().indexOf(GroupTab)).center());
    return chosen;
}

// Ten still minutes of the idle watch make the main frame save the options.
void TaskBarWindowsTest::idleWatchSaves()
{
    GetTaskbarOptions().SetInsert(TaskbarOptions::Back);
    const QString path = Databases().GetPath(CDatabaseManager::Gui);
    // The database is UTF-16 text.
    const auto saved = [&path] { return QStringDecoder(QStringDecoder::Utf16).decode(ReadFileBytes(path)).operator QString(); };
    const QString insertBack = QStringLiteral("<property id=\"insert\" option=\"back\"/>");
    // Shows that the change is not in the file yet, so finding it later proves that the idle watch
    // caused the save.
    QVERIFY(!saved().contains(insertBack));
    CIdleWatch &watch = Panel()->IdleWatch();
    // Calls Tick directly instead of waiting ten minutes. The bound is the idle time divided by
    // the tick length in whole seconds, and the loop makes two calls more than that, so the limit
    // is surely passed. With 600 seconds and a tick of 10, say, it would be 62 calls.
    for (int tick = 0; tick <= CIdleWatch::IdleSeconds / (CIdleWatch::TickMs / 1000) + 1; ++tick)
        watch.Tick();
    // The file is read again on each try, since the save may come after the last tick.
    QVERIFY(WaitUntil([&] { return saved().contains(insertBack); }, 10000));
    GetTaskbarOptions().Reset();
}

TALIRO_WEBENGINE_TEST_MAIN_WITH(CBrowserApplication, TaskBarWindowsTest)

#include "tst_taskbarwindows.moc"
