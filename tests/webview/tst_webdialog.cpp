/*
 * Tests the web dialog: its window menu, handing its page to the main frame, snapping to the edges
 * of the work area and dragging the window by its page. The dialog tests show real windows next to
 * a NotingMainFrame that collects what reaches the main frame, and most load a page from the local
 * server started once in initTestCase. The rules for snapping and dragging are also checked on
 * their own from data tables, without a window. The last test sends mouse events to the engine's
 * widget and reads the outcome from the shared PageDrag object.
 */
#include "core/messages/CommandIds.h"
#include "core/messages/MainFrameMessages.h"
#include "core/records/ObjectEx.h"
#include "core/storage/CDatabaseManager.h"
#include "gui/CTalMenu.h"
#include "tests/common/LocalHttpServer.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"
#include "tests/webview/FakeMainFrame.h"
#include "tests/webview/WebEngineTestMain.h"
#include "webview/CWebDlgView.h"
#include "webview/CWebViewDlg.h"
#include "webview/PageDrag.h"

#include <QAction>
#include <QScreen>
#include <QWebEngineView>
#include <QtTest>

#include <optional>

namespace {

// Limit for a page load to show its title. Starting the engine can take longer than the default
// wait of the QTRY macros.
constexpr int DialogWaitMs = 15000;

// Notes what the dialog asks of the main frame.
struct NotingMainFrame : FakeMainFrame
{
    // Records every message, also a Navigate without text. For a Navigate with text, lParam is a
    // pointer to a string object: the text is copied out first and the object then released, after
    // which it must not be touched here. Each message is answered with 0.
    Platform::LResult OtherMessage(quint32 msg, Platform::WParam, Platform::LParam lParam) override
    {
        messages.append(msg);
        if (msg == Message::Navigate && lParam) {
            auto *text = reinterpret_cast<ObjectWrapperEx::CStringEx *>(lParam);
            navigated = text->String();
            text->Release();
        }
        return 0;
    }

    QList<quint32> messages;
    // Address from the latest Navigate message that carried text; empty until one arrives.
    QString navigated;
};

// Looks up a menu item by its command number. A missing item ends the whole test program through
// qFatal, so callers can use the result without checking for null.
QAction *itemOf(CTalMenu *menu, int command)
{
    QAction *action = menu->FindCommand(command);
    if (!action)
        qFatal("menu item %d missing", command);
    return action;
}

} // namespace

class WebDialogTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void windowMenuOpensOnKeyAndFollowsState();
    void openInBrowserHandsPageToMainFrameAndCloses();
    void snapPosition_data();
    void snapPosition();
    void movedDialogSnapsToWorkArea();
    void pageDrag_data();
    void pageDrag();
    void captionlessDialogWatchesItsPageForADrag();

private:
    LocalHttpServer m_server;
    std::unique_ptr<TestHome> m_home;
};

void WebDialogTest::initTestCase()
{
    m_home = std::make_unique<TestHome>();
    QVERIFY(m_server.start());
    // The title matters: tests compare it with GetLocationName to know that the page has loaded.
    m_server.setResponse("/dialog", 200, "<html><head><title>Dialog page</title></head><body></body></html>");
}

void WebDialogTest::windowMenuOpensOnKeyAndFollowsState()
{
    // Declared before the dialog, so it is destroyed after it and can still take messages while
    // the dialog goes away.
    NotingMainFrame mainFrame;
    CWebViewDlg dialog(false);
    const QRect rect(200, 150, 300, 218);
    QVERIFY(dialog.ShowPage(m_server.url(QStringLiteral("/dialog")).toString(), &rect, true, false));
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));

    QTest::keyClick(&dialog, Qt::Key_Space, Qt::AltModifier);
    CTalMenu *menu = dialog.findChild<CTalMenu *>();
    QVERIFY(menu);
    QTRY_VERIFY(menu->isVisible());
    // WindowMenu has to return the menu the key opened, not a second one. The rest of the test
    // relies on this, as it keeps using the same pointer.
    QCOMPARE(dialog.WindowMenu(), menu);
    menu->hide();

    // Separators are noted as 0, so the comparison below covers the order and the grouping of the
    // items as well as their commands.
    QList<int> commands;
    for (const QAction *action : menu->actions())
        commands.append(action->isSeparator() ? 0 : CTalMenu::Command(action));
    const QList<int> expected{CWebViewDlg::OpenInBrowser, Command::AlwaysOnTop, CWebViewDlg::HideCaption,
                              CWebViewDlg::FixScroll, 0, CWebViewDlg::ShowMainWindow};
    QCOMPARE(commands, expected);
    QCOMPARE(itemOf(menu, Command::AlwaysOnTop)->text(), GetLangString(10173));
    QCOMPARE(itemOf(menu, CWebViewDlg::HideCaption)->text(), GetLangString(10878));
    for (const int toggle : {int(Command::AlwaysOnTop), int(CWebViewDlg::HideCaption), int(CWebViewDlg::FixScroll)})
        QVERIFY(!itemOf(menu, toggle)->isChecked());

    itemOf(menu, Command::AlwaysOnTop)->trigger();
    QVERIFY(dialog.IsTopmost());
    QVERIFY(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Qt hides a widget when its window flags change. The dialog therefore has to show itself
    // again after this switch, and the same holds for the caption below.
    QVERIFY(dialog.isVisible());

    itemOf(menu, CWebViewDlg::HideCaption)->trigger();
    QVERIFY(!dialog.IsCaptionShown());
    QVERIFY(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(dialog.isVisible());

    itemOf(menu, CWebViewDlg::FixScroll)->trigger();
    QVERIFY(dialog.IsScrollFixed());

    // The checks follow the state, also when the state changed without the menu.
    dialog.OnSysCommand(Command::AlwaysOnTop);
    QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The topmost state was just changed by OnSysCommand, not by triggering the item. The menu is
    // asked for again before its checks are read, as the test requires them to be right after that
    // call.
    dialog.WindowMenu();
    QVERIFY(!itemOf(menu, Command::AlwaysOnTop)->isChecked());
    QVERIFY(itemOf(menu, CWebViewDlg::HideCaption)->isChecked());
    QVERIFY(itemOf(menu, CWebViewDlg::FixScroll)->isChecked());

    itemOf(menu, CWebViewDlg::HideCaption)->trigger();
    QVERIFY(dialog.IsCaptionShown());
    QVERIFY(!dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
    // Read without asking for the menu again: the item was checked before, and triggering a
    // checkable item flips its check.
    QVERIFY(!itemOf(menu, CWebViewDlg::HideCaption)->isChecked());

    itemOf(menu, CWebViewDlg::ShowMainWindow)->trigger();
    QVERIFY(mainFrame.messages.contains(Message::MainFrame::TrayToggle));
    // Showing the main window is only a message to the main frame; unlike OpenInBrowser it must
    // not close the dialog.
    QVERIFY(!dialog.IsClosing());
}

void WebDialogTest::openInBrowserHandsPageToMainFrameAndCloses()
{
    NotingMainFrame mainFrame;
    // Created on the heap because the dialog is expected to delete itself when it closes. The
    // QPointer turns null at that moment, which the last check waits for.
    QPointer<CWebViewDlg> dialog = new CWebViewDlg(true);
    const QString url = m_server.url(QStringLiteral("/dialog")).toString();
    QVERIFY(dialog->ShowPage(url, nullptr, true, false));
    QTRY_COMPARE_WITH_TIMEOUT(dialog->View()->GetLocationName(), QStringLiteral("Dialog page"), DialogWaitMs);

    itemOf(dialog->WindowMenu(), CWebViewDlg::OpenInBrowser)->trigger();
    // Polled, since the message need not arrive before trigger returns. The text must be the same
    // address that was given to ShowPage.
    QTRY_COMPARE(mainFrame.navigated, url);
    QTRY_VERIFY(dialog.isNull());
}

void WebDialogTest::snapPosition_data()
{
    QTest::addColumn<QPoint>("at");
    // An empty optional means that the dialog stays where it is.
    QTest::addColumn<std::optional<QPoint>>("snapped");

    // A 300 x 200 frame in the work area 100, 50 - 1100, 850.
    QTest::newRow("near left") << QPoint(110, 300) << std::optional<QPoint>(QPoint(100, 300));
    // The gap to the top is 64 - 50 = 14 pixels, the widest in this table that still snaps. The
    // row with x = 115 leaves 15 pixels on the left and stays.
    QTest::newRow("near top") << QPoint(400, 64) << std::optional<QPoint>(QPoint(400, 50));
    // The far edges count from the other side of the frame: 790 + 300 = 1090 is 10 short of 1100,
    // so x becomes 1100 - 300 = 800. Likewise at the bottom, 640 + 200 = 840 is 10 short of 850
    // and y becomes 650.
    QTest::newRow("near right") << QPoint(790, 300) << std::optional<QPoint>(QPoint(800, 300));
    QTest::newRow("near bottom") << QPoint(400, 640) << std::optional<QPoint>(QPoint(400, 650));
    // Both axes snap in one step: 12 pixels from the left and 850 - 845 = 5 from the bottom.
    QTest::newRow("near a corner") << QPoint(112, 645) << std::optional<QPoint>(QPoint(100, 650));
    QTest::newRow("one pixel beyond the distance") << QPoint(115, 300) << std::optional<QPoint>();
    QTest::newRow("far from every edge") << QPoint(400, 300) << std::optional<QPoint>();
    // Touching an edge gives no new position, so a dialog that has just snapped is not moved
    // again.
    QTest::newRow("already flush") << QPoint(100, 650) << std::optional<QPoint>();
    // Sticking out by 10 pixels is left alone, although the same distance inside the edge would
    // snap.
    QTest::newRow("partly outside") << QPoint(90, 300) << std::optional<QPoint>();
}

void WebDialogTest::snapPosition()
{
    QFETCH(QPoint, at);
    QFETCH(std::optional<QPoint>, snapped);
    // QRect takes a width and a height here, so the edges lie at 100 + 1000 = 1100 and 50 + 800 =
    // 850.
    const QRect workArea(100, 50, 1000, 800);
    QCOMPARE(CWebViewDlg::SnapPosition(QRect(at, QSize(300, 200)), workArea), snapped);
}

void WebDialogTest::movedDialogSnapsToWorkArea()
{
    NotingMainFrame mainFrame;
    CWebViewDlg dialog(false);
    const QRect rect(200, 150, 300, 218);
    QVERIFY(dialog.ShowPage(QString(), &rect, true, false));
    const QRect workArea = dialog.screen()->availableGeometry();

    // Nine pixels from the left is close enough to snap, 100 from the top is not, so x alone
    // should change. The position is polled because move events can arrive later.
    dialog.move(workArea.left() + 9, workArea.top() + 100);
    QTRY_COMPARE(dialog.pos(), QPoint(workArea.left(), workArea.top() + 100));
}

void WebDialogTest::pageDrag_data()
{
    // p press, c press with Ctrl, s press with the caption shown, d press on a
    // dialog-style view, m move, r release, x double click.
    QTest::addColumn<QString>("events");
    // Step returned by the last m of the row, as an int. A later r does not change it, which is
    // why "pmr" still expects StartMove.
    QTest::addColumn<int>("lastMove");
    QTest::addColumn<bool>("armed");
    QTest::addColumn<bool>("dragging");
    QTest::addColumn<bool>("pinned");

    using Step = PageDrag::Step;
    QTest::newRow("press and move start the move") << "pm" << int(Step::StartMove) << true << true << false;
    // The first move starts the window move and the second one ends it, which also disarms the
    // drag without any release.
    QTest::newRow("the next move ends it") << "pmm" << int(Step::EndMove) << false << false << false;
    QTest::newRow("release ends it") << "pmr" << int(Step::StartMove) << false << false << false;
    QTest::newRow("move without a press") << "m" << int(Step::Nothing) << false << false << false;
    QTest::newRow("ctrl leaves the page the press") << "cm" << int(Step::Nothing) << false << false << false;
    QTest::newRow("caption shown") << "sm" << int(Step::Nothing) << false << false << false;
    QTest::newRow("dialog-style view") << "dm" << int(Step::Nothing) << false << false << false;
    // While pinned, a press still arms but a move starts nothing, and the release in the next row
    // does not disarm. A second double click brings the normal behaviour back.
    QTest::newRow("double click pins") << "xpm" << int(Step::Nothing) << true << false << true;
    QTest::newRow("pinned keeps its state on release") << "xpr" << int(Step::Nothing) << true << false << true;
    QTest::newRow("second double click unpins") << "xxpm" << int(Step::StartMove) << true << true << false;
}

void WebDialogTest::pageDrag()
{
    QFETCH(QString, events);
    QFETCH(int, lastMove);
    QFETCH(bool, armed);
    QFETCH(bool, dragging);
    QFETCH(bool, pinned);

    // A fresh object for each row, so that a pin or an armed press does not carry over to the
    // next.
    PageDrag drag;
    // Stays Nothing for a row without a move, such as "xpr".
    PageDrag::Step moved = PageDrag::Step::Nothing;
    for (const QChar event : events) {
        switch (event.toLatin1()) {
        case 'p':
            drag.Press(false, false, false);
            break;
        case 'c':
            // Going by the letters of the table, the arguments are Ctrl held, dialog-style view
            // and caption shown. Any one of them being true keeps the press from arming.
            drag.Press(true, false, false);
            break;
        case 's':
            drag.Press(false, false, true);
            break;
        case 'd':
            drag.Press(false, true, false);
            break;
        case 'm':
            moved = drag.MouseMove();
            break;
        case 'r':
            drag.Release();
            break;
        case 'x':
            drag.DoubleClick();
            break;
        }
    }
    QCOMPARE(int(moved), lastMove);
    QCOMPARE(drag.IsArmed(), armed);
    QCOMPARE(drag.IsDragging(), dragging);
    QCOMPARE(drag.IsPinned(), pinned);
}

void WebDialogTest::captionlessDialogWatchesItsPageForADrag()
{
    NotingMainFrame mainFrame;
    CWebViewDlg dialog(false);
    const QRect rect(200, 150, 300, 218);
    QVERIFY(dialog.ShowPage(m_server.url(QStringLiteral("/dialog")).toString(), &rect, true, false));
    QTRY_COMPARE_WITH_TIMEOUT(dialog.View()->GetLocationName(), QStringLiteral("Dialog page"), DialogWaitMs);
    const auto *browser = dialog.View()->findChild<QWebEngineView *>();
    QVERIFY(browser);
    // The engine's drawing surface takes the mouse.
    QWidget *page = browser->focusProxy();
    QVERIFY(page);
    const QPoint at(50, 50);
    // The same object for the whole process, so each press below is paired with a release before
    // the next step.
    PageDrag &drag = PageDrag::Shared();

    // With the caption shown the page keeps the mouse.
    QTest::mousePress(page, Qt::LeftButton, {}, at);
    QVERIFY(!drag.IsArmed());
    QTest::mouseRelease(page, Qt::LeftButton, {}, at);

    // Changes the window flags while the page widget found above stays in use, so that widget has
    // to survive the change.
    QVERIFY(dialog.OnSysCommand(CWebViewDlg::HideCaption));
    QTest::mousePress(page, Qt::LeftButton, Qt::ControlModifier, at);
    QVERIFY(!drag.IsArmed());
    QTest::mouseRelease(page, Qt::LeftButton, Qt::ControlModifier, at);

    QTest::mousePress(page, Qt::LeftButton, {}, at);
    QVERIFY(drag.IsArmed());
    // One move after an armed press is enough to start dragging, like the row "pm" in the table.
    QTest::mouseMove(page, at + QPoint(20, 10));
    QVERIFY(drag.IsDragging());
    QTest::mouseRelease(page, Qt::LeftButton, {}, at + QPoint(20, 10));
    QVERIFY(!drag.IsArmed());
    QVERIFY(!drag.IsDragging());
}

// The test class is declared in a source file, so its moc output has to be included below for the
// code behind Q_OBJECT to be built.
TALIRO_WEBENGINE_TEST_MAIN(WebDialogTest)
#include "tst_webdialog.moc"
