/*
 * Drives one real main window through a Qt Test class: each test opens web windows on pages from
 * the fixture's local server, acts by key, click or posted command, then checks geometry, menu and
 * button states, titles, address text or saved files. The fixture and its main window are built
 * once and shared by all tests, so init() resets the shared options and mode, and cleanup() closes
 * the windows a test has left. Helpers open windows, load pages and look up commands. Most work
 * finishes in the event loop, so results are polled with QTRY macros or WaitUntil, while modal
 * dialogs and menus are answered by handlers set up before the action that opens them.
 */
#include "app/lock/CLockAppDlg.h"
#include "app/lock/CLockController.h"
#include "app/lock/CUnLockAppDlg.h"
#include "app/mainframe/CMainFrame.h"
#include "app/shell/CBrowserApplication.h"
#include "app/webwindow/CTalFrame.h"
#include "app/webwindow/CWebFrame.h"
#include "app/webwindow/CWebManager.h"
#include "app/webwindow/CWebThread.h"
#include "app/webwindow/FramePlacement.h"
#include "content/search/CSearchPanel.h"
#include "core/messages/CommandIds.h"
#include "core/messages/CommandIds.h"
#include "core/messages/MainFrameMessages.h"
#include "core/options/GeneralOptions.h"
#include "core/options/WindowsOptions.h"
#include "core/records/ListEx.h"
#include "core/windows/MainFrameState.h"
#include "core/windows/TargetWindows.h"
#include "core/windows/MaximizeAllMode.h"
#include "gui/CAddressBar.h"
#include "gui/CTalMenu.h"
#include "gui/CTalMenuBar2.h"
#include "gui/CTalToolbar.h"
#include "gui/CToolBarButton.h"
#include "gui/CToolbarPanel.h"
#include "options/CTalOptionsDlg.h"
#include "panels/CSessionFile.h"
#include "panels/CTalPanel.h"
#include "platform/Messenger.h"
#include "tests/common/ChooseFile.h"
#include "tests/common/MainFrameFixture.h"
#include "tests/common/MessageRecorder.h"
#include "tests/common/ProgramPhase.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"
#include "tests/common/WaitUntil.h"
#include "tests/common/WhenModal.h"
#include "tests/webview/PageLoaded.h"
#include "tests/webview/WebEngineTestMain.h"
#include "transfer/CFileTransferPanel.h"
#include "webview/CBrowserWnd.h"
#include "webview/CCascadeRing.h"
#include "webview/DesktopGeometry.h"
#include "webview/CFindKeywordDlg.h"
#include "webview/CWebView.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPushButton>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStyle>
#include <QTemporaryDir>
#include <QWebEngineView>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using Platform::LParam;
using Platform::Messenger;
using Platform::WParam;

namespace {

// Used wherever a page load, a new window or a written file is awaited. Other waits use the QTRY
// macros' own default of five seconds.
constexpr int WorkspaceLoadTimeoutMs = 30000;

// Answers a password prompt from inside its modal loop. The dialog must hold a line edit, as the
// first one found is used without a check.
void TypeAndConfirm(QDialog *dialog, const QString &password)
{
    QLineEdit *edit = dialog->findChild<QLineEdit *>();
    edit->setText(password);
    // setText() clears the edit's modified flag, so it is set again to leave the field as typing
    // would.
    edit->setModified(true);
    dialog->accept();
}

} // namespace

// The web desktop in a person's hands: the real main window with real web
// windows, driven by keys, clicks and the commands its menus post.
class WorkspaceTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    // Qt Test calls the private slots in the order they are declared here: this one once before
    // all tests, cleanupTestCase() once after them, init() and cleanup() around each test and each
    // data row. A slot ending in _data fills the rows for the test of the same name.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void maximiseAllThenNewWindows_data();
    void maximiseAllThenNewWindows();
    void optionsKeepThePageTitle_data();
    void optionsKeepThePageTitle();
    void arrange_data();
    void arrange();
    void openListCascadesItsWindows();
    void newWindowsTakeOneCascadeStepEach_data();
    void newWindowsTakeOneCascadeStepEach();
    void closedWindowsLeaveTheRingWhereItIs();
    void arrangeMenuOpensAtItsButton();
    void commandStatesFollowTheActiveWindow();
    void commandStatesAfterLockAndUnlock();
    void pageStateChangeTellsItsCommandAlone();
    void pageKeys();
    void textSizeKeys_data();
    void textSizeKeys();
    void pageFileCommands_data();
    void pageFileCommands();
    void saveAsBeforeThePageHasCome();
    void sessionKeysSaveWindows_data();
    void sessionKeysSaveWindows();
    void addressBarShowsTheActiveWindow();
    void addressBarAfterActivationsInARow();
    void barsAutoHideOnEitherSide_data();
    void barsAutoHideOnEitherSide();
    void barClosedBesideAnotherLeavesItsWidth();

private:
    QList<CWebFrame *> Frames() const { return m_fixture.frames(); }
    // The window the manager counts as active, or null when no open frame has that id.
    CWebFrame *Active() const;
    // Null when no window was added in time, so callers check the result before using it.
    CWebFrame *NewWindowByKey();
    // Opens a new window on a server path and returns it once loaded, or null if any step failed.
    CWebFrame *OpenWindow(const char *path);
    // Loads into the active window, so the frame passed in must be the active one.
    void Load(CWebFrame *frame, const char *path);
    bool MenuEnabled(int command) const;
    bool ButtonEnabled(int command) const;
    // The widget that receives keys typed into the page, or null while the frame has no thread,
    // view or browser yet.
    QWidget *PageWidget(CWebFrame *frame) const;
    // True when no window activation happens while the queue is served again
    // and again: frames that post each other work would go on activating.
    bool ActivationSettles() const;
    QRect DesktopArea() const { return m_frame->GetMdiClient()->viewport()->rect(); }
    QString Url(const char *path) const { return m_fixture.url(path); }

    MainFrameFixture m_fixture;
    // Borrowed from the fixture in initTestCase(). The fixture builds and ends the frame, so
    // nothing here deletes it.
    CMainFrame *m_frame = nullptr;
};

void WorkspaceTest::initTestCase()
{
    QVERIFY(m_fixture.loadData());
    SetTearingDown(false);
    // Set before the frame is built, so the choice is in place when it starts. Tests that count
    // windows from zero rely on none being open beforehand.
    GetGeneralOptions().SetStartupOption(GeneralOptions::NoOpen);
    QVERIFY(m_fixture.buildFrame());
    m_frame = m_fixture.frame();
}

// The program's own closing road, to the end of the frame.
void WorkspaceTest::cleanupTestCase()
{
    QVERIFY(m_fixture.endFrame(10000));
}

// Brings the shared main window back to a known start before each row: no maximise-all mode,
// default window options and the window activated, since keys go to the widget that has the focus.
void WorkspaceTest::init()
{
    TaliroTestCase::init();
    SetMaximizeAllMode(false);
    // Undoes what an earlier row changed, such as the caption option that arrange() sets.
    GetWindowsOptions().Reset();
    m_frame->activateWindow();
}

// Leaves the next row an empty desktop. This runs after a failed test too, so it can't assume the
// test got to its end.
void WorkspaceTest::cleanup()
{
    // The mode is switched with the same command that turned it on, and before the windows are
    // closed, while there are still windows for it to act on.
    if (IsMaximizeAllMode())
        m_frame->OnCommand(Command::MaximizeAll);
    QVERIFY(m_fixture.closeAllFrames());
}

CWebFrame *WorkspaceTest::Active() const
{
    // Matched by window id and not by the desktop's active subwindow, so the tests see the
    // manager's own view of which window is in front. Null entries in the list are passed over.
    for (CWebFrame *frame : Frames()) {
        if (frame && frame->GetWindowId() == CWebManager::Instance().activeWindow())
            return frame;
    }
    return nullptr;
}

QWidget *WorkspaceTest::PageWidget(CWebFrame *frame) const
{
    CWebView *view = frame && frame->Thread() ? frame->Thread()->WebView() : nullptr;
    if (!view || !view->Browser())
        return nullptr;
    QWidget *browser = view->Browser();
    // A web view hands its focus to an inner widget that takes the input, and keys sent to the
    // outer widget would miss it. Without such a proxy the view itself is used.
    return browser->focusProxy() ? browser->focusProxy() : browser;
}

// Ctrl+N typed where the focus is, as a person would.
CWebFrame *WorkspaceTest::NewWindowByKey()
{
    // Counted before the key is sent, so success means one window more than before, whatever
    // number was open.
    const int before = CWebManager::Instance().GetFrameCount();
    // With no focus widget the key goes to the main window, where the shortcut is expected to work
    // as well.
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : m_frame;
    QTest::keyClick(target, Qt::Key_N, Qt::ControlModifier);
    if (!WaitUntil([&] { return CWebManager::Instance().GetFrameCount() == before + 1; }, WorkspaceLoadTimeoutMs))
        return nullptr;
    // Relies on a new window becoming the active one.
    return Active();
}

CWebFrame *WorkspaceTest::OpenWindow(const char *path)
{
    CWebManager &manager = CWebManager::Instance();
    const int before = manager.GetFrameCount();
    // The count is checked straight after the call, without waiting: a window opened by address
    // has to exist when OpenPath() returns. Only the page load is waited for, further down.
    if (!manager.OpenPath(Url(path), true) || manager.GetFrameCount() != before + 1)
        return nullptr;
    CWebFrame *frame = Active();
    // Loaded whole: a page left before its load ends never joins Back's list.
    if (!frame || !WaitUntil([&] { return PageLoaded(frame->Thread()->WebView(), Url(path)); }, WorkspaceLoadTimeoutMs))
        return nullptr;
    return frame;
}

// Navigates the active window, unlike OpenWindow(), which adds one. The macros return from this
// function alone, so a failure here is recorded and the calling test goes on to its next line.
void WorkspaceTest::Load(CWebFrame *frame, const char *path)
{
    QVERIFY(CWebManager::Instance().OpenPath(Url(path), false));
    QTRY_VERIFY_WITH_TIMEOUT(PageLoaded(frame->Thread()->WebView(), Url(path)), WorkspaceLoadTimeoutMs);
}

// Looks through the six main menus in turn and answers from the first one that holds the command.
bool WorkspaceTest::MenuEnabled(int command) const
{
    CTalMenuBar2 *menuBar = m_frame->GetToolbarPanel()->GetMenuBar();
    for (const int menu : {Command::FileMenu, Command::EditMenu, Command::ViewMenu, Command::GoMenu, Command::WindowMenu,
                           Command::HelpMenu}) {
        if (CTalMenu *popup = menuBar->MenuById(menu)) {
            if (QAction *action = popup->FindCommand(command))
                return action->isEnabled();
        }
    }
    // A missing item gives false just as a disabled one does. The warning in the log tells the two
    // apart.
    qWarning("no menu item %d", command);
    return false;
}

// False for a button that isn't on the toolbar as well as for one that is disabled.
bool WorkspaceTest::ButtonEnabled(int command) const
{
    CToolBarButton *button = m_frame->GetToolbarPanel()->GetToolbar()->ButtonOf(command);
    return button && button->isEnabled();
}

bool WorkspaceTest::ActivationSettles() const
{
    // The first 20 rounds let activations already under way finish, and the spy is then cleared.
    // One activation in the 50 rounds after that makes the result false, as a settled desktop has
    // no reason to change its active window.
    QSignalSpy activated(m_frame->GetMdiClient(), &QMdiArea::subWindowActivated);
    for (int round = 0; round < 20; ++round)
        QCoreApplication::processEvents();
    activated.clear();
    for (int round = 0; round < 50; ++round)
        QCoreApplication::processEvents();
    return activated.isEmpty();
}

void WorkspaceTest::maximiseAllThenNewWindows_data()
{
    // The way the first window is maximised. The test also derives from it whether maximise-all
    // mode is expected: yes for "toolbar" and "menu", no for "own".
    QTest::addColumn<QString>("how");
    QTest::newRow("maximise all from the toolbar") << "toolbar";
    QTest::newRow("maximise all from the menu") << "menu";
    QTest::newRow("a window's own maximise button") << "own";
}

// Maximise, then new windows and Restore All, three times over: the
// workspace keeps every window, shows the new ones and restores them.
void WorkspaceTest::maximiseAllThenNewWindows()
{
    QFETCH(QString, how);
    CWebFrame *first = OpenWindow("/a");
    QVERIFY(first);
    if (how == QLatin1String("toolbar")) {
        CToolBarButton *button = m_frame->GetToolbarPanel()->GetToolbar()->ButtonOf(Command::MaximizeAllButton);
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    } else if (how == QLatin1String("menu")) {
        // Posted, not sent, so the command is handled from the event loop as a menu's command is.
        // The QTRY checks below serve that queue.
        QVERIFY(Messenger::postMessage(m_frame->handle(), Platform::CommandMessage, Command::MaximizeAll, 0));
    } else {
        // A double click on the caption maximises the window the platform way.
        const QPoint caption(first->width() / 2, first->style()->pixelMetric(QStyle::PM_TitleBarHeight) / 2);
        QTest::mouseMove(first, caption);
        QTest::mouseDClick(first, Qt::LeftButton, Qt::NoModifier, caption);
    }
    QTRY_COMPARE(first->GetState(), int(CTalFrame::StateMaximized));
    QTRY_COMPARE(first->geometry(), DesktopArea());
    // Maximising a single window by its own caption must not switch the mode on for the others.
    QCOMPARE(IsMaximizeAllMode(), how != QLatin1String("own"));

    // Each round adds one window to the first, so rounds 1, 2 and 3 end with 2, 3 and 4 windows
    // open.
    for (int round = 1; round <= 3; ++round) {
        CWebFrame *added = NewWindowByKey();
        QVERIFY2(added, qPrintable(QStringLiteral("round %1").arg(round)));
        // Checked before the active window is read, since a late activation could still put
        // another window in front.
        QVERIFY(ActivationSettles());
        QCOMPARE(Active(), added);
        QVERIFY(added->isVisible());
        QVERIFY(PageWidget(added) && PageWidget(added)->isVisible());
        // A visible view may still have no area, which would show an empty window.
        QVERIFY(!added->Thread()->WebView()->geometry().isEmpty());
        // Only maximise-all mode promises that a new window fills the desktop. In the "own" row
        // its geometry is left open.
        if (IsMaximizeAllMode())
            QTRY_COMPARE(added->geometry(), DesktopArea());
        QCOMPARE(CWebManager::Instance().GetFrameCount(), round + 1);
        // Nothing that was open went away.
        for (CWebFrame *frame : Frames()) {
            QVERIFY(frame && !frame->IsClosed());
            QVERIFY(frame->isVisible());
        }
        // An address typed into the bar still opens in the active window.
        Load(added, "/b");
        QVERIFY(ActivationSettles());

        // Restore All has to bring back every window, whichever way it was maximised, and end the
        // mode along with it.
        QVERIFY(Messenger::postMessage(m_frame->handle(), Platform::CommandMessage, Command::RestoreAll, 0));
        for (CWebFrame *frame : Frames())
            QTRY_COMPARE(frame->GetState(), int(CTalFrame::StateNormal));
        QVERIFY(ActivationSettles());
        QVERIFY(!IsMaximizeAllMode());
        // The toolbar button shows the mode, so it must come up when the mode ends by another
        // command.
        QVERIFY(!m_frame->GetToolbarPanel()->GetToolbar()->ButtonOf(Command::MaximizeAllButton)->isChecked());
        for (CWebFrame *frame : Frames()) {
            QVERIFY(frame->isVisible());
            QVERIFY(!frame->IsCaptionHidden());
            QTRY_VERIFY(!frame->windowTitle().trimmed().isEmpty());
            // A window in the normal state could still have kept its maximised rectangle, so the
            // geometry is checked apart from the state. The message gives the window's index, the
            // number of windows and whether it is the first one.
            QVERIFY2(frame->geometry() != DesktopArea(), qPrintable(QStringLiteral("%1 of %2, first %3")
                                                                        .arg(Frames().indexOf(frame))
                                                                        .arg(Frames().size())
                                                                        .arg(frame == first)));
        }
        // Maximised again for the next round, the same way.
        if (how == QLatin1String("own")) {
            // Sent to the newest window itself, so only that one is maximised and maximise-all
            // mode stays off, as the double click did for the first window.
            QVERIFY(Messenger::sendMessage(added->handle(), Platform::SysCommandMessage, CTalFrame::SysMaximize, 0));
            QTRY_COMPARE(added->geometry(), DesktopArea());
        } else {
            QVERIFY(Messenger::postMessage(m_frame->handle(), Platform::CommandMessage, Command::MaximizeAll, 0));
            QTRY_VERIFY(IsMaximizeAllMode());
            QTRY_COMPARE(Active()->geometry(), DesktopArea());
        }
        QVERIFY(ActivationSettles());
    }
}

void WorkspaceTest::optionsKeepThePageTitle_data()
{
    QTest::addColumn<bool>("maximiseAll");
    // Run both ways because the main window's title may be put together differently once a child
    // window is maximised.
    QTest::newRow("windows as they are") << false;
    QTest::newRow("every window maximised") << true;
}

// Options, the Windows page looked at, OK: the main window's title still
// names the page in front.
void WorkspaceTest::optionsKeepThePageTitle()
{
    QFETCH(bool, maximiseAll);
    QVERIFY(OpenWindow("/a"));
    if (maximiseAll)
        QVERIFY(Messenger::postMessage(m_frame->handle(), Platform::CommandMessage, Command::MaximizeAll, 0));
    // The expected title is the page's own title, a dash and the program's caption. It is compared
    // before the options dialog opens as well, so a difference afterwards comes from the dialog.
    const QString title = u"a - "_s + GetProgramCaption();
    QTRY_COMPARE(m_frame->windowTitle(), title);
    // In the second row this also waits until the posted command has taken effect before the
    // dialog is opened.
    QTRY_COMPARE(IsMaximizeAllMode(), maximiseAll);

    QVERIFY(Messenger::postMessage(m_frame->handle(), Platform::CommandMessage, Command::Options, 0));
    // The pointer may be null until the posted command is handled, so it is tested before IsOpen()
    // is called on it.
    QTRY_VERIFY(m_frame->GetOptionsDlg() && m_frame->GetOptionsDlg()->IsOpen());
    CTalOptionsDlg *sheet = m_frame->GetOptionsDlg();
    // The page is only shown and nothing on it is changed, so OK confirms the values as they
    // stood.
    sheet->SelectPage(CTalOptionsDlg::WindowsPage);
    QTest::mouseClick(sheet->Buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    QTRY_VERIFY(!sheet->IsOpen());
    // What the sheet posted to the frame is served before the title is read.
    for (int round = 0; round < 20; ++round)
        QCoreApplication::processEvents();
    QCOMPARE(m_frame->windowTitle(), title);
}

void WorkspaceTest::arrange_data()
{
    // Holds either a command number written as text, which arrange() turns back with toInt() and
    // posts, or one of the two "ctrl+w" words, which it types as a key.
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("captionsHidden");
    // Names the check to apply: "columns" and "rows" for the tiles, "cascade" for windows stepping
    // down and right, "own" for places from the program's cascade ring.
    QTest::addColumn<QString>("layout");
    const QString cascade = QString::number(Command::Cascade);
    QTest::newRow("tile vertically from the menu: side by side")
        << QString::number(Command::TileVertically) << false << "columns";
    QTest::newRow("tile horizontally from the menu: one above the other")
        << QString::number(Command::TileHorizontally) << false << "rows";
    QTest::newRow("cascade from the menu: each caption in reach") << cascade << false << "cascade";
    QTest::newRow("cascade from the menu, captions hidden: own places") << cascade << true << "own";
    QTest::newRow("vertical cascade from the menu: own places")
        << QString::number(Command::CascadeVertically) << false << "own";
    QTest::newRow("Ctrl+W on the page: own places") << "ctrl+w page" << false << "own";
    QTest::newRow("Ctrl+W on the main window: own places") << "ctrl+w frame" << false << "own";
}

// Scatters three windows, arranges them by command or key, and waits until their rectangles match
// the expected layout. Where the layout overlaps, the window that was active must still be active
// and on top.
void WorkspaceTest::arrange()
{
    QFETCH(QString, how);
    QFETCH(bool, captionsHidden);
    QFETCH(QString, layout);
    // Set before the windows open. init() resets it for the next row.
    GetWindowsOptions().SetCaptionEnabled(captionsHidden);
    for (const char *path : {"/a", "/b", "/c"})
        QVERIFY(OpenWindow(path));
    // The first window is made the active one, so that it is not last by chance;
    // every window leaves the place it opened at.
    CWebFrame *first = Frames().constFirst();
    m_frame->GetMdiClient()->setActiveSubWindow(first);
    QTRY_COMPARE(Active(), first);
    // Puts the windows at (150, 30), (110, 50) and (70, 70), each 300 by 200. They step down and
    // to the left, which fits none of the layouts, so an arrange command that did nothing can't
    // pass.
    for (int i = 0; i < Frames().size(); ++i)
        Frames().at(i)->setGeometry(QRect(150 - 40 * i, 30 + 20 * i, 300, 200));
    // The shortcut has to work both with the page holding the keys and with the main window
    // holding them, so each has a row of its own.
    if (how == QLatin1String("ctrl+w page"))
        QTest::keyClick(PageWidget(Active()), Qt::Key_W, Qt::ControlModifier);
    else if (how == QLatin1String("ctrl+w frame"))
        QTest::keyClick(m_frame, Qt::Key_W, Qt::ControlModifier);
    else
        QVERIFY(Messenger::postMessage(m_frame->handle(), Platform::CommandMessage, WParam(how.toInt()), 0));

    const QRect area = DesktopArea();
    // The lambda below captures this list by reference and refills it on each try. After the wait
    // it holds the last rectangles seen, for the failure message and for the cascade check.
    QList<QRect> places;
    for (CWebFrame *frame : Frames())
        places.append(frame->geometry());
    // Reads all geometry afresh on each call, as the windows may be moved one after another, and
    // returns true once the whole layout fits.
    const auto arranged = [&] {
        places.clear();
        for (CWebFrame *frame : Frames())
            places.append(frame->geometry());
        if (layout == QLatin1String("own")) {
            // Restarted, the cascade ring's first place goes by; each window
            // then takes the next one at the top, the active one last, and
            // reaches down to the desktop's foot.
            QList<CWebFrame *> order = Frames();
            // With windows a, b and c open and a active, the order becomes b, c, a. They are then
            // expected at one, two and three steps from the left, all at the top edge.
            order.move(order.indexOf(Active()), order.size() - 1);
            for (int i = 0; i < order.size(); ++i) {
                const QRect place = order.at(i)->geometry();
                if (place.topLeft() != QPoint(CCascadeRing::Step * (i + 1), 0)
                    || place.height() != area.height() - FramePlacement::EdgeGap)
                    return false;
            }
            return true;
        }
        // Sorting by left plus top puts columns, rows and cascades alike in reading order, so the
        // checks below don't depend on which window got which place.
        std::sort(places.begin(), places.end(),
                  [](const QRect &a, const QRect &b) { return a.left() + a.top() < b.left() + b.top(); });
        // The last column takes what the division leaves over. In an area 1000 wide the first two
        // are 333 wide, at 0 and 333, and the third runs from 666 to the right edge, which makes
        // it 334.
        if (layout == QLatin1String("columns"))
            return places.at(0) == QRect(0, 0, area.width() / 3, area.height())
                && places.at(1) == QRect(area.width() / 3, 0, area.width() / 3, area.height())
                && places.at(2).left() == 2 * (area.width() / 3) && places.at(2).right() == area.right();
        // The same rule downwards: an area 500 high gives rows of 166, 166 and 168.
        if (layout == QLatin1String("rows"))
            return places.at(0) == QRect(0, 0, area.width(), area.height() / 3)
                && places.at(1) == QRect(0, area.height() / 3, area.width(), area.height() / 3)
                && places.at(2).top() == 2 * (area.height() / 3) && places.at(2).bottom() == area.bottom();
        // A cascade steps each window down and right, each big enough to read.
        for (int i = 0; i < places.size(); ++i) {
            // Each window must lie wholly inside the desktop and measure at least half of it both
            // ways.
            if (!area.contains(places.at(i)) || places.at(i).width() < area.width() / 2
                || places.at(i).height() < area.height() / 2)
                return false;
            // Strictly further right and further down than the one before, so no window covers
            // another's caption completely.
            if (i > 0 && (places.at(i).left() <= places.at(i - 1).left() || places.at(i).top() <= places.at(i - 1).top()))
                return false;
        }
        return true;
    };
    QTRY_VERIFY2(arranged(), qPrintable(QDebug::toString(places)));
    // The active window ends on top of a cascade.
    if (layout == QLatin1String("cascade"))
        QCOMPARE(Active()->geometry(), places.last());
    // Tiles don't overlap, so the order of the windows is left unchecked for them. In the other
    // layouts the last entry of the stacking order is the topmost window.
    if (layout != QLatin1String("columns") && layout != QLatin1String("rows")) {
        QCOMPARE(Active(), first);
        QCOMPARE(m_frame->GetMdiClient()->subWindowList(QMdiArea::StackingOrder).constLast(),
                 static_cast<QMdiSubWindow *>(first));
    }
    for (CWebFrame *frame : Frames())
        QCOMPARE(frame->GetState(), int(CTalFrame::StateNormal));
}

// A list of more than two addresses opens each in a window and cascades
// them at the program's own places, the last one in front.
void WorkspaceTest::openListCascadesItsWindows()
{
    // Passed to OpenUrlList() by pointer, and kept in this scope to the end of the test.
    STLContainerEx::ListEx<QString> addresses;
    for (const char *path : {"/a", "/b", "/c"})
        addresses.Insert(Url(path), -1);
    QVERIFY(CWebManager::Instance().OpenUrlList(&addresses));
    QTRY_COMPARE(Frames().size(), 3);
    const QList<CWebFrame *> frames = Frames();
    // The last window has to be the active one as soon as all three exist, before their positions
    // have been waited for.
    QCOMPARE(Active(), frames.last());
    const QRect area = DesktopArea();
    for (int i = 0; i < frames.size(); ++i) {
        QTRY_COMPARE(frames.at(i)->GetState(), int(CTalFrame::StateNormal));
        // The three windows stand at one, two and three steps from the left and touch the top
        // edge, the places the "own" layout in arrange() expects too.
        QTRY_COMPARE(frames.at(i)->geometry().topLeft(), QPoint(CCascadeRing::Step * (i + 1), 0));
        // Height follows the desktop less the gap at its foot, while the width is left unchecked.
        QTRY_COMPARE(frames.at(i)->geometry().height(), area.height() - FramePlacement::EdgeGap);
    }
    QVERIFY(ActivationSettles());
    QCOMPARE(m_frame->GetMdiClient()->subWindowList(QMdiArea::StackingOrder).constLast(),
             static_cast<QMdiSubWindow *>(frames.last()));
}

void WorkspaceTest::newWindowsTakeOneCascadeStepEach_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("addresses") << false;
    QTest::newRow("Ctrl+N") << true;
}

// Each window opened takes the next place of the cascade ring, one step
// right of the window opened before it.
void WorkspaceTest::newWindowsTakeOneCascadeStepEach()
{
    QFETCH(bool, byKey);
    // Restarts the ring and uses up its first place, so the first window opened is expected one
    // step in and not at zero.
    GetNextCascadePos(true);
    const char *paths[] = {"/a", "/b", "/c"};
    for (int i = 0; i < 3; ++i) {
        // Both ways of opening must draw from the same ring. The paths matter for the address row
        // only.
        CWebFrame *frame = byKey ? NewWindowByKey() : OpenWindow(paths[i]);
        QVERIFY(frame);
        QTRY_COMPARE(frame->geometry().topLeft(), QPoint(CCascadeRing::Step * (i + 1), 0));
    }
}

// The cascade ring is the desktop's: a window closed does not give its step
// back, so the next window opens a step right of the last one opened; once
// the last window is closed, the ring starts again.
void WorkspaceTest::closedWindowsLeaveTheRingWhereItIs()
{
    // The close-all key is typed with no window open, as cleanup() has closed them. The first
    // window is then expected one step in, so the ring has to start afresh here.
    QTest::keyClick(m_frame, Qt::Key_X, Qt::AltModifier);
    CWebFrame *first = NewWindowByKey();
    QVERIFY(first);
    QTRY_COMPARE(first->geometry().topLeft(), QPoint(CCascadeRing::Step, 0));
    CWebFrame *second = NewWindowByKey();
    QVERIFY(second);
    QTRY_COMPARE(second->geometry().topLeft(), QPoint(2 * CCascadeRing::Step, 0));
    second->close();
    // The close is waited for, so the third window opens with one window left and the ring still
    // running.
    QTRY_COMPARE(CWebManager::Instance().GetFrameCount(), 1);
    CWebFrame *third = NewWindowByKey();
    QVERIFY(third);
    // Three steps and not two: the place the second window gave up isn't filled again.
    QTRY_COMPARE(third->geometry().topLeft(), QPoint(3 * CCascadeRing::Step, 0));

    first->close();
    third->close();
    // The count must reach zero before the next window opens, since the ring starts again when the
    // desktop is empty.
    QTRY_COMPARE(CWebManager::Instance().GetFrameCount(), 0);
    CWebFrame *again = NewWindowByKey();
    QVERIFY(again);
    QTRY_COMPARE(again->geometry().topLeft(), QPoint(CCascadeRing::Step, 0));
}

// The toolbar's window menus open under their button, not a menu's width away.
void WorkspaceTest::arrangeMenuOpensAtItsButton()
{
    QVERIFY(OpenWindow("/a"));
    CToolBarButton *button = m_frame->GetToolbarPanel()->GetToolbar()->ButtonOf(Command::ArrangeButton);
    QVERIFY(button);
    // Held weakly, so the timer's handler can tell if the menu has been deleted.
    QPointer<CTalMenu> menu = m_frame->GetToolbarPanel()->GetMenuBar()->MenuById(Command::ArrangeMenu);
    QVERIFY(menu);
    // The menu runs its own loop: its place is taken, and it is closed, from inside.
    auto seen = std::make_shared<QRect>();
    auto *watch = new QTimer(this);
    // Polls every 5 ms, also from within the menu's loop. Its first sight of the visible menu
    // records the place, ends the polling and closes the menu, which lets the click below return.
    connect(watch, &QTimer::timeout, this, [menu, seen, watch] {
        if (!menu || !menu->isVisible())
            return;
        *seen = menu->geometry();
        watch->stop();
        menu->close();
    });
    // Started before the click, because mouseClick() may not return until the menu has closed.
    watch->start(5);
    // The pointer is on the button, as a person's is when clicking it.
    QCursor::setPos(button->mapToGlobal(button->rect().center()));
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_VERIFY(!seen->isNull());
    watch->deleteLater();
    const QRect buttonRect(button->mapToGlobal(QPoint(0, 0)), button->size());
    // The two only have to overlap horizontally, so a menu moved sideways to stay on the screen
    // still passes.
    QVERIFY2(seen->left() <= buttonRect.right() && seen->right() >= buttonRect.left(),
             qPrintable(QDebug::toString(*seen) + QDebug::toString(buttonRect)));
    // bottom() is the last row inside the button: one at 10 with height 24 ends at 33, and a menu
    // right below it starts at 34, a difference of 1.
    QVERIFY(qAbs(seen->top() - buttonRect.bottom()) <= 2);
}

// Follows one window through its history, /a to /b, back and forward again, with a second window
// opened in between. Menu items and toolbar buttons must agree at every stage.
void WorkspaceTest::commandStatesFollowTheActiveWindow()
{
    CWebFrame *first = OpenWindow("/a");
    QVERIFY(first);
    // The page in front sets the states once loaded: nothing behind or ahead.
    QTRY_VERIFY(MenuEnabled(Command::Refresh));
    for (const int command : {Command::HomePage, Command::Refresh, Command::Print, Command::SaveAs, Command::PageSetup,
                              Command::PrintPreview, Command::FindInPage})
        QVERIFY2(MenuEnabled(command), qPrintable(QString::number(command)));
    // Stop goes off when the load ends, which may come after the page counts as loaded, so it is
    // waited for. The checks after it need no wait.
    QTRY_VERIFY(!MenuEnabled(Command::Stop));
    QVERIFY(!MenuEnabled(Command::Back));
    QVERIFY(!MenuEnabled(Command::Forward));
    for (const int button : {Command::PrintPageButton, Command::HomeButton, Command::RefreshButton})
        QVERIFY2(ButtonEnabled(button), qPrintable(QString::number(button)));
    QVERIFY(!ButtonEnabled(Command::BackButton));
    QVERIFY(!ButtonEnabled(Command::ForwardButton));
    QVERIFY(!ButtonEnabled(Command::StopButton));

    // A second page in the same window gives Back somewhere to go.
    Load(first, "/b");
    QTRY_VERIFY(MenuEnabled(Command::Back));
    QTRY_VERIFY(ButtonEnabled(Command::BackButton));
    QVERIFY(!MenuEnabled(Command::Forward));
    QVERIFY(!ButtonEnabled(Command::ForwardButton));
    QTRY_VERIFY(!MenuEnabled(Command::Stop));

    // Back from the page, with its key.
    QTest::keyClick(PageWidget(first), Qt::Key_Left, Qt::AltModifier);
    QTRY_COMPARE_WITH_TIMEOUT(first->Thread()->WebView()->GetLocationURL(), Url("/a"), WorkspaceLoadTimeoutMs);
    QTRY_VERIFY(MenuEnabled(Command::Forward));
    QTRY_VERIFY(!MenuEnabled(Command::Back));
    QVERIFY(ButtonEnabled(Command::ForwardButton));
    QVERIFY(!ButtonEnabled(Command::BackButton));

    // A new window has nothing behind or ahead; the first one keeps its own.
    CWebFrame *second = NewWindowByKey();
    QVERIFY(second);
    // Forward was enabled for the first window, so its going off shows that the bars now follow
    // the new one. The checks that should already have been true come after that wait.
    QTRY_VERIFY(!MenuEnabled(Command::Forward));
    QVERIFY(!MenuEnabled(Command::Back));
    QTRY_VERIFY(!MenuEnabled(Command::Stop));
    QVERIFY(!ButtonEnabled(Command::ForwardButton));
    QVERIFY(!ButtonEnabled(Command::StopButton));
    m_frame->GetMdiClient()->setActiveSubWindow(first);
    QTRY_COMPARE(Active(), first);
    // The first window still stands on /a with /b ahead of it, so Forward has to come back with
    // the activation.
    QTRY_VERIFY(MenuEnabled(Command::Forward));
    QVERIFY(!MenuEnabled(Command::Back));
    QVERIFY(ButtonEnabled(Command::ForwardButton));

    // Forward, and a refresh of the bars changes nothing.
    QVERIFY(Messenger::postMessage(m_frame->handle(), Platform::CommandMessage, Command::Forward, 0));
    QTRY_COMPARE_WITH_TIMEOUT(first->Thread()->WebView()->GetLocationURL(), Url("/b"), WorkspaceLoadTimeoutMs);
    QTRY_VERIFY(MenuEnabled(Command::Back));
    QTRY_VERIFY(!MenuEnabled(Command::Forward));
    // Asks for every state to be worked out again. The result is read at once, so a refresh that
    // reset the states to some default would be caught.
    m_frame->UpdateUIState(Message::MainFrame::UiState::All);
    QVERIFY(MenuEnabled(Command::Back));
    QVERIFY(!MenuEnabled(Command::Forward));
    QTRY_VERIFY(!MenuEnabled(Command::Stop));
}

// Locking and unlocking refreshes every bar: the states stay the page's.
// Back, Forward and Stop change several times a navigation: each change
// tells the bars its own command, not every page command again.
void WorkspaceTest::pageStateChangeTellsItsCommandAlone()
{
    CWebFrame *frame = OpenWindow("/a");
    QVERIFY(frame);
    // The load has to be over first. A state change from the page itself would otherwise reach the
    // recorder and upset its counts.
    QTRY_VERIFY(MenuEnabled(Command::Refresh));
    QTRY_VERIFY(!MenuEnabled(Command::Stop));
    // Declared outside the block, so it outlives the guard that puts the real toolbar panel back
    // as the target.
    MessageRecorder bars;
    const Platform::Hwnd panel = WinMsgCom::TargetWindows::Get(WinMsgCom::TargetToolbarPanel);
    {
        WinMsgCom::TargetWindows::Set(WinMsgCom::TargetToolbarPanel, bars.handle());
        // Restores the target when the block is left, also when a check inside it fails and
        // returns. Later tests share the same main window and need its real panel.
        const auto restore = qScopeGuard([panel] { WinMsgCom::TargetWindows::Set(WinMsgCom::TargetToolbarPanel, panel); });
        for (const int command : {Command::Back, Command::Forward, Command::Stop}) {
            bars.received.clear();
            // A sent message is handled before the call returns, so the recorder can be read on
            // the next line without waiting.
            Messenger::sendMessage(frame->handle(), Message::CommandState, command, 1);
            QCOMPARE(bars.count(Message::CommandState), 1);
            QCOMPARE(int(bars.received.first().wParam), command);
            QCOMPARE(bars.received.first().lParam, Platform::LParam(1));
        }
    }
    // With the real panel back, all three states are switched off. This also takes back the ones
    // set in the loop, which went to the recorder and not to the bars.
    for (const int command : {Command::Back, Command::Forward, Command::Stop})
        Messenger::sendMessage(frame->handle(), Message::CommandState, command, 0);
    QVERIFY(!MenuEnabled(Command::Back));
    QVERIFY(!ButtonEnabled(Command::StopButton));
    // Switching off three commands must leave the other page commands as they were.
    QVERIFY(MenuEnabled(Command::Refresh));
}

// Locks the program by key and unlocks it through its prompt, then expects the command states of a
// freshly loaded page: Refresh on, with Back, Forward and Stop off.
void WorkspaceTest::commandStatesAfterLockAndUnlock()
{
    QVERIFY(OpenWindow("/a"));
    QTRY_VERIFY(MenuEnabled(Command::Refresh));
    QTRY_VERIFY(!MenuEnabled(Command::Stop));
    CLockController *lock = CLockController::Instance();
    QVERIFY(lock);
    auto prompted = std::make_shared<bool>(false);
    // Both answers are set up before the key is typed, because the dialogs run modal loops and
    // nothing after the key would run while one is open. The same password is typed in both, so
    // the second matches the first.
    WhenModal<CLockAppDlg>(this, [](CLockAppDlg *dialog) { TypeAndConfirm(dialog, QStringLiteral("secret")); });
    WhenModal<CUnLockAppDlg>(this, [prompted](CUnLockAppDlg *dialog) {
        *prompted = true;
        TypeAndConfirm(dialog, QStringLiteral("secret"));
    });
    QTest::keyClick(m_frame, Qt::Key_L, Qt::AltModifier);
    // Where the prompt follows the lock at once, it may already be answered and the lock gone by
    // the time this is read. Either sign will do.
    QTRY_VERIFY(lock->IsLocked() || *prompted);
    // Without a notification area the unlock prompt comes by itself.
    if (!*prompted && !lock->UnlockDialog()->isVisible())
        lock->UnlockApp(false);
    QTRY_VERIFY(*prompted);
    QTRY_VERIFY(!lock->IsLocked());
    QTRY_VERIFY(m_frame->isVisible());
    // Updates posted while the window came back are served before the states are read.
    QCoreApplication::processEvents();
    QVERIFY(MenuEnabled(Command::Refresh));
    QVERIFY(!MenuEnabled(Command::Back));
    QVERIFY(!MenuEnabled(Command::Forward));
    QVERIFY(!MenuEnabled(Command::Stop));
    QVERIFY(!ButtonEnabled(Command::ForwardButton));
    QVERIFY(!ButtonEnabled(Command::StopButton));
}

// Keys the menus show, typed into the page.
void WorkspaceTest::pageKeys()
{
    CWebFrame *frame = OpenWindow("/a");
    QVERIFY(frame);
    // Gives the window the history /a, /b, which the Back and Forward keys below need.
    Load(frame, "/b");
    QWidget *page = PageWidget(frame);
    QVERIFY(page);
    page->setFocus();

    // Reloads are counted as the server sees them, starting from the requests that opening the
    // page has made. If that was 1, F5 brings it to 2 and Ctrl+R to 3.
    const qsizetype requests = m_fixture.server().requestsFor("/b").size();
    QTest::keyClick(page, Qt::Key_F5);
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.server().requestsFor("/b").size(), requests + 1, WorkspaceLoadTimeoutMs);
    // The reload has to end before the next key, so that each key starts from a page at rest and
    // the requests can be told apart.
    QTRY_VERIFY_WITH_TIMEOUT(!frame->Thread()->WebView()->GetBusy(), WorkspaceLoadTimeoutMs);

    QTest::keyClick(page, Qt::Key_R, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.server().requestsFor("/b").size(), requests + 2, WorkspaceLoadTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!frame->Thread()->WebView()->GetBusy(), WorkspaceLoadTimeoutMs);

    QTest::keyClick(page, Qt::Key_Left, Qt::AltModifier);
    QTRY_COMPARE_WITH_TIMEOUT(frame->Thread()->WebView()->GetLocationURL(), Url("/a"), WorkspaceLoadTimeoutMs);
    QTest::keyClick(page, Qt::Key_Right, Qt::AltModifier);
    QTRY_COMPARE_WITH_TIMEOUT(frame->Thread()->WebView()->GetLocationURL(), Url("/b"), WorkspaceLoadTimeoutMs);

    // The find dialog may run its own loop: it is seen, and closed, from inside.
    auto found = std::make_shared<bool>(false);
    auto *watch = new QTimer(this);
    // Looks for the dialog by type among the top-level windows, since it may or may not be modal,
    // and takes it only once it is visible.
    connect(watch, &QTimer::timeout, this, [found, watch] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            auto *find = qobject_cast<CFindKeywordDlg *>(window);
            if (!find || !find->isVisible())
                continue;
            *found = true;
            watch->stop();
            find->close();
        }
    });
    watch->start(5);
    QTest::keyClick(PageWidget(frame), Qt::Key_F, Qt::ControlModifier);
    QTRY_VERIFY(*found);
    watch->deleteLater();
}

void WorkspaceTest::textSizeKeys_data()
{
    // Sizes run from 1 to 5. Digit keys choose a size outright, arrow keys move by one, and the
    // last two rows check that the arrows stop at either end.
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("keypad");
    QTest::addColumn<int>("size");
    QTest::newRow("Ctrl+2") << 3 << int(Qt::Key_2) << false << 2;
    QTest::newRow("Ctrl+keypad 4") << 3 << int(Qt::Key_4) << true << 4;
    QTest::newRow("Ctrl+keypad 1") << 3 << int(Qt::Key_1) << true << 1;
    QTest::newRow("Ctrl+Up one larger") << 3 << int(Qt::Key_Up) << false << 4;
    QTest::newRow("Ctrl+Down one smaller") << 3 << int(Qt::Key_Down) << false << 2;
    QTest::newRow("Ctrl+Up at the largest stays") << 5 << int(Qt::Key_Up) << false << 5;
    QTest::newRow("Ctrl+Down at the smallest stays") << 1 << int(Qt::Key_Down) << false << 1;
}

// The text size keys on a page set the page's text size.
void WorkspaceTest::textSizeKeys()
{
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(bool, keypad);
    QFETCH(int, size);
    CWebFrame *frame = OpenWindow("/a");
    QVERIFY(frame);
    CWebView *view = frame->Thread()->WebView();
    // The size commands follow one another in number, so the base plus 3 sets size 3. Each row
    // sets its own start, whatever size was left before.
    QVERIFY(frame->OnCommand(Command::SynchTextSize + start));
    QTRY_COMPARE(view->GetTextSize(), start);
    QWidget *page = PageWidget(frame);
    page->setFocus();
    // Keypad digits share their key codes with the top row and differ by this modifier alone.
    const Qt::KeyboardModifiers held = keypad ? Qt::ControlModifier | Qt::KeypadModifier : Qt::ControlModifier;
    QTest::keyClick(page, Qt::Key(key), held);
    // Where the size should stay, waiting for it would succeed at once and prove nothing. The
    // events are served and the value is compared once more after that.
    if (size != start)
        QTRY_COMPARE(view->GetTextSize(), size);
    QCoreApplication::processEvents();
    QCOMPARE(view->GetTextSize(), size);
    QVERIFY(frame->OnCommand(Command::TextMedium));
}

void WorkspaceTest::pageFileCommands_data()
{
    // Doubles as the expected result: the dialog handler records the same word for the kind of
    // dialog it met.
    QTest::addColumn<QString>("how");
    QTest::newRow("save as, Ctrl+S") << "save";
    QTest::newRow("print to a PDF file, Ctrl+P") << "print";
    QTest::newRow("print preview, from the menu") << "preview";
    QTest::newRow("page setup, from the menu") << "setup";
}

// The File menu's page commands are there with a page and do their work.
void WorkspaceTest::pageFileCommands()
{
    QFETCH(QString, how);
    CWebFrame *frame = OpenWindow("/a");
    QVERIFY(frame);
    for (const int command : {Command::SaveAs, Command::PageSetup, Command::Print, Command::PrintPreview})
        QTRY_VERIFY2(MenuEnabled(command), qPrintable(QString::number(command)));
    // Removed with its contents when the test ends, so the files written here don't outlast the
    // row.
    QTemporaryDir folder;
    const QString file = folder.filePath(how == QLatin1String("print") ? QStringLiteral("page.pdf")
                                                                        : QStringLiteral("page.html"));
    // The dialogs run their own loops: each is answered from inside.
    auto shown = std::make_shared<QString>();
    auto *watch = new QTimer(this);
    connect(watch, &QTimer::timeout, this, [shown, watch, file] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        // Stopped before the dialog is answered, as the answer may run another event loop in which
        // the timer would fire again.
        watch->stop();
        if (auto *save = qobject_cast<QFileDialog *>(modal)) {
            *shown = QStringLiteral("save");
            ChooseFile(save, file);
            // Accepted as its Save button does.
            QMetaObject::invokeMethod(save, "accept");
        } else if (auto *print = qobject_cast<QPrintDialog *>(modal)) {
            *shown = QStringLiteral("print");
            print->printer()->setOutputFormat(QPrinter::PdfFormat);
            print->printer()->setOutputFileName(file);
            // Past the dialog's reading of its own fields, which would choose a printer.
            print->QDialog::done(QDialog::Accepted);
        } else {
            *shown = qobject_cast<QPrintPreviewDialog *>(modal) ? QStringLiteral("preview")
                : qobject_cast<QPageSetupDialog *>(modal)       ? QStringLiteral("setup")
                                                                : QString::fromLatin1(modal->metaObject()->className());
            // Preview and setup are only shown and then dismissed. Rejecting an unexpected dialog
            // as well keeps the test from hanging in its loop.
            static_cast<QDialog *>(modal)->reject();
        }
    });
    watch->start(5);
    QWidget *page = PageWidget(frame);
    // Without a printer on the machine the page is set up for a PDF printer, which Qt notes.
    if (how == QLatin1String("setup") && QPrinter().outputFormat() != QPrinter::NativeFormat)
        QTest::ignoreMessage(QtWarningMsg, "QPageSetupDialog: Cannot be used on non-native printers");
    if (how == QLatin1String("save"))
        QTest::keyClick(page, Qt::Key_S, Qt::ControlModifier);
    else if (how == QLatin1String("print"))
        QTest::keyClick(page, Qt::Key_P, Qt::ControlModifier);
    else
        QVERIFY(Messenger::postMessage(m_frame->handle(), Platform::CommandMessage, how == QLatin1String("preview") ? Command::PrintPreview : Command::PageSetup, 0));
    QTRY_COMPARE_WITH_TIMEOUT(*shown, how, WorkspaceLoadTimeoutMs);
    watch->deleteLater();
    // Both files are written after the dialog has closed, so they are waited for. A size above
    // zero is enough, and the contents aren't read.
    if (how == QLatin1String("save") || how == QLatin1String("print"))
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(file).size() > 0, WorkspaceLoadTimeoutMs);
}

// Save As chosen in a new window before its page has come saves that page
// once it has, where the engine stopped the load and wrote nothing.
void WorkspaceTest::saveAsBeforeThePageHasCome()
{
    CWebManager &manager = CWebManager::Instance();
    const int before = manager.GetFrameCount();
    // The manager is called directly, since OpenWindow() would wait for the very load that must
    // still be running here.
    QVERIFY(manager.OpenPath(Url("/a"), true));
    QCOMPARE(manager.GetFrameCount(), before + 1);
    CWebFrame *frame = Active();
    QVERIFY(frame);
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("page.html"));
    // Set up before the command, which may not return until the dialog is closed.
    WhenModal<QFileDialog>(this, [file](QFileDialog *save) {
        ChooseFile(save, file);
        QMetaObject::invokeMethod(save, "accept");
    });
    QVERIFY(frame->Thread()->WebView()->OnCommand(Command::SaveAs));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(file).size() > 0, WorkspaceLoadTimeoutMs);
}

void WorkspaceTest::sessionKeysSaveWindows_data()
{
    QTest::addColumn<int>("key");
    // Whether the first window, which is not the active one, belongs in the file.
    QTest::addColumn<bool>("firstSaved");
    QTest::newRow("F7 saves the active window") << int(Qt::Key_F7) << false;
    QTest::newRow("F8 saves every window") << int(Qt::Key_F8) << true;
}

// The session keys on a page ask where to save, and the file holds the
// windows they name.
void WorkspaceTest::sessionKeysSaveWindows()
{
    // With /a and /b open and /b active, F7 must write /b alone and F8 must write /a, then /b. The
    // file is read back through the program's own session class.
    QFETCH(int, key);
    QFETCH(bool, firstSaved);
    QVERIFY(OpenWindow("/a"));
    CWebFrame *second = OpenWindow("/b");
    QVERIFY(second);
    // The load is over before the key is typed, so the session is saved from a page at rest.
    QTRY_VERIFY_WITH_TIMEOUT(!second->Thread()->WebView()->GetBusy(), WorkspaceLoadTimeoutMs);
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("windows.tal"));
    WhenModal<QFileDialog>(this, [file](QFileDialog *save) {
        ChooseFile(save, file);
        QMetaObject::invokeMethod(save, "accept");
    });
    QTest::keyClick(PageWidget(second), Qt::Key(key));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(file).size() > 0, WorkspaceLoadTimeoutMs);
    CSessionFile saved;
    QVERIFY2(saved.Open(file), qPrintable(saved.LastError()));
    STLContainerEx::ListEx<QString> addresses;
    QVERIFY(saved.GetAddressList(addresses));
    const QStringList pages(addresses.GetList().begin(), addresses.GetList().end());
    // Compared as a list, so the order of the addresses counts as well as their number.
    const QStringList expected = firstSaved ? QStringList{Url("/a"), Url("/b")} : QStringList{Url("/b")};
    QCOMPARE(pages, expected);
}

void WorkspaceTest::addressBarShowsTheActiveWindow()
{
    CAddressBar *bar = m_frame->GetToolbarPanel()->GetAddressBar();
    QVERIFY(bar);
    CWebFrame *first = OpenWindow("/a");
    QVERIFY(first);
    QTRY_COMPARE(bar->GetText(), CAddressBar::NormalizeUrl(Url("/a")));
    QVERIFY(NewWindowByKey());
    // A window opened by key has no address yet, so the one before it must not stay in the bar.
    QTRY_COMPARE(bar->GetText(), QString());
    m_frame->GetMdiClient()->setActiveSubWindow(first);
    QTRY_COMPARE(bar->GetText(), CAddressBar::NormalizeUrl(Url("/a")));

    // A long address is shown, though not kept in the bar's history.
    const QString longPath = QStringLiteral("/a?") + QString(3000, QLatin1Char('x'));
    m_fixture.server().setResponse(longPath.toLatin1(), 200, MainFrameFixture::page("long"));
    // Loads into the active window, which is the first one again after the activation above.
    QVERIFY(CWebManager::Instance().OpenPath(Url(longPath.toLatin1().constData()), false));
    QTRY_COMPARE_WITH_TIMEOUT(bar->GetText(), CAddressBar::NormalizeUrl(Url(longPath.toLatin1().constData())),
                              WorkspaceLoadTimeoutMs);

    // Alt+X closes every window: the bar is empty.
    QTest::keyClick(m_frame, Qt::Key_X, Qt::AltModifier);
    QTRY_COMPARE(CWebManager::Instance().GetFrameCount(), 0);
    QTRY_COMPARE(bar->GetText(), QString());
}

void WorkspaceTest::addressBarAfterActivationsInARow()
{
    CAddressBar *bar = m_frame->GetToolbarPanel()->GetAddressBar();
    QList<CWebFrame *> frames;
    for (const char *path : {"/a", "/b", "/c"}) {
        frames.append(OpenWindow(path));
        QVERIFY(frames.constLast());
    }
    // Starts from the first window in front and at rest, so the activations that follow have a
    // known beginning.
    m_frame->GetMdiClient()->setActiveSubWindow(frames.first());
    QTRY_COMPARE(bar->GetText(), CAddressBar::NormalizeUrl(Url("/a")));
    QVERIFY(ActivationSettles());
    // The task bar brings a group forward so, one window after the other:
    // the last one stays in front and the bar shows its address.
    for (CWebFrame *frame : std::as_const(frames))
        QCOMPARE(Messenger::sendMessage(frame->handle(), Message::Activated, 0, 1), Platform::LResult(1));
    QCOMPARE(Active(), frames.last());
    QVERIFY(ActivationSettles());
    QCOMPARE(Active(), frames.last());
    QTRY_COMPARE(bar->GetText(), CAddressBar::NormalizeUrl(Url("/c")));
}

void WorkspaceTest::barsAutoHideOnEitherSide_data()
{
    QTest::addColumn<QString>("bar");
    QTest::addColumn<Qt::DockWidgetArea>("area");
    // The bar that shares the side and stays open, or an empty string when the bar under test
    // stands alone.
    QTest::addColumn<QString>("neighbour");
    QTest::newRow("side panel alone on the left") << u"side"_s << Qt::LeftDockWidgetArea << QString();
    QTest::newRow("side panel alone on the right") << u"side"_s << Qt::RightDockWidgetArea << QString();
    QTest::newRow("transfers docked right by the side panel")
        << u"transfers"_s << Qt::RightDockWidgetArea << u"side"_s;
    QTest::newRow("search panel shown by the side panel on the right")
        << u"search"_s << Qt::RightDockWidgetArea << u"side"_s;
    QTest::newRow("side panel docked left by the transfers") << u"side"_s << Qt::LeftDockWidgetArea << u"transfers"_s;
}

// A bar docked on either side of the main window shrinks to its strip when
// it hides itself and the desktop takes the room it gave up, also where
// another bar, kept open, shares that side.
void WorkspaceTest::barsAutoHideOnEitherSide()
{
    QFETCH(QString, bar);
    QFETCH(Qt::DockWidgetArea, area);
    QFETCH(QString, neighbour);
    const auto barNamed = [this](const QString &name) -> CAutoHidePanel * {
        if (name == QLatin1String("side"))
            return m_frame->GetTalPanel();
        if (name == QLatin1String("search"))
            return m_frame->GetSearchPanel();
        // Any name other than the two above means the transfer panel.
        return m_frame->GetFileTransferPanel();
    };
    // Fixed answers take the place of the real pointer, focus and menu state, so the panels don't
    // open or close by themselves depending on what happens on the test machine.
    CAutoHidePanel::Probe probe;
    probe.pointerInside = [] { return false; };
    probe.foreground = [] { return true; };
    probe.menuTracking = [] { return false; };
    probe.focusWidget = [] { return nullptr; };
    CAutoHidePanel *other = neighbour.isEmpty() ? nullptr : barNamed(neighbour);
    if (other) {
        other->SetProbe(probe);
        m_frame->addDockWidget(area, other);
        other->show();
        // Makes the start certain: a pinned bar is first set to hide itself, so the click that
        // follows always pins it. A bar already hiding itself needs that one click alone.
        if (!other->IsAutoHide())
            other->ClickPin();
        // Pinned open: it stays as it is while the bar beside it comes and goes.
        other->ClickPin();
        QTRY_VERIFY(other->width() > 100);
    }
    CAutoHidePanel *panel = barNamed(bar);
    panel->SetProbe(probe);
    m_frame->addDockWidget(area, panel);
    panel->show();
    // The bar under test ends the other way round, set to hide itself.
    if (!panel->IsAutoHide())
        panel->ClickPin();
    // False as the first argument opens the bar and true, further down, shrinks it to its strip.
    // The call has to report success both times.
    QVERIFY(panel->AutoHide(false, false, 1));
    QTRY_VERIFY(panel->width() > 100);
    // Beside the other bar, not above or below it in one column.
    if (other)
        QTRY_VERIFY(panel->geometry().right() < other->geometry().left()
                    || other->geometry().right() < panel->geometry().left());
    QWidget *desktop = m_frame->GetMdiClient();
    QTRY_VERIFY(desktop->geometry().intersected(panel->geometry()).isEmpty());
    // Measured with the bar open and the layout at rest, as the base for the comparisons after it
    // has shrunk.
    const int open = panel->width();
    const int desktopWidth = desktop->width();
    const int otherWidth = other ? other->width() : 0;

    QVERIFY(panel->AutoHide(true, false, 1));
    QTRY_COMPARE(panel->width(), int(CAutoHidePanel::MinDockedExtent));
    // The desktop gains exactly what the bar gives up: with a bar of 250 and a strip of 10, it
    // grows by 240.
    QTRY_COMPARE(desktop->width(), desktopWidth + open - int(CAutoHidePanel::MinDockedExtent));
    QCOMPARE(m_frame->dockWidgetArea(panel), area);
    // The freed room must go to the desktop and not to the neighbour, which a dock layout could
    // also choose to widen.
    if (other)
        QCOMPARE(other->width(), otherWidth);

    QVERIFY(panel->AutoHide(false, false, 1));
    // Opened again, the bar has to return to its earlier width and not to some default.
    QTRY_COMPARE(panel->width(), open);
    // Both bars are hidden again, since the next row docks them in the same main window.
    panel->hide();
    if (other)
        other->hide();
}

// The search panel closed beside the side panel pinned open at its side
// gives its room to the page: the side panel keeps the width it was set to.
void WorkspaceTest::barClosedBesideAnotherLeavesItsWidth()
{
    CAutoHidePanel::Probe probe;
    probe.pointerInside = [] { return false; };
    probe.foreground = [] { return true; };
    probe.menuTracking = [] { return false; };
    probe.focusWidget = [] { return nullptr; };
    CAutoHidePanel *side = m_frame->GetTalPanel();
    CAutoHidePanel *search = m_frame->GetSearchPanel();
    side->SetProbe(probe);
    search->SetProbe(probe);
    m_frame->addDockWidget(Qt::RightDockWidgetArea, side);
    side->show();
    // Pins the side panel open. One that is already pinned is left alone, as a click would set it
    // to hide itself.
    if (side->IsAutoHide())
        side->ClickPin();
    m_frame->addDockWidget(Qt::RightDockWidgetArea, search);
    search->SetAutoHide(false);
    // Handed straight to the main window's message procedure, with 1 to show the bar and 0 to
    // close it, and 0 expected back both times.
    QCOMPARE(m_frame->messageProc(Message::MainFrame::ShowBar, Command::SearchPanel, 1), Platform::LResult(0));
    QTRY_VERIFY(search->isVisible() && search->width() > 100);
    QTRY_VERIFY(search->geometry().right() < side->geometry().left()
                || side->geometry().right() < search->geometry().left());
    // Sets known widths, so the check at the end can tell a kept width from one that grew when the
    // neighbour left.
    m_frame->resizeDocks({side, search}, {200, 300}, Qt::Horizontal);
    QTRY_COMPARE(side->width(), 200);
    QWidget *desktop = m_frame->GetMdiClient();
    // Read after the resize, so it already allows for both panels at their set widths.
    const int desktopWidth = desktop->width();
    const int searchWidth = search->width();

    QCOMPARE(m_frame->messageProc(Message::MainFrame::ShowBar, Command::SearchPanel, 0), Platform::LResult(0));
    QTRY_VERIFY(search->isHidden());
    // Its width and the handle beside it.
    QTRY_VERIFY2(desktop->width() >= desktopWidth + searchWidth,
                 qPrintable(QStringLiteral("%1 after %2").arg(desktop->width()).arg(desktopWidth)));
    QCOMPARE(side->width(), 200);
    side->hide();
}

// Supplies main() for the test program, with the application class to create and the test class to
// run. The moc output is included after it because the Q_OBJECT class is declared in a source
// file, not a header.
TALIRO_WEBENGINE_TEST_MAIN_WITH(CBrowserApplication, WorkspaceTest)

#include "tst_workspace.moc"
