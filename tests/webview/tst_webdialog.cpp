#include "core/CDatabaseManager.h"
#include "core/ObjectEx.h"
#include "gui/CTalMenu.h"
#include "tests/common/LocalHttpServer.h"
#include "tests/common/TestHome.h"
#include "tests/webview/FakeMainFrame.h"
#include "tests/webview/WebEngineTestMain.h"
#include "webview/CWebDlgView.h"
#include "webview/CWebViewDlg.h"

#include <QAction>
#include <QScreen>
#include <QtTest>

#include <optional>

namespace {

constexpr int PageWaitMs = 15000;
constexpr quint32 MainFrameNavigateMessage = 2029;
constexpr quint32 ShowMainWindowMessage = 2120;

// Notes what the dialog asks of the main frame.
struct NotingMainFrame : FakeMainFrame
{
    Platform::LResult OtherMessage(quint32 msg, Platform::WParam, Platform::LParam lParam) override
    {
        messages.append(msg);
        if (msg == MainFrameNavigateMessage && lParam) {
            auto *text = reinterpret_cast<ObjectWrapperEx::CStringEx *>(lParam);
            navigated = text->String();
            text->Release();
        }
        return 0;
    }

    QList<quint32> messages;
    QString navigated;
};

QAction *itemOf(CTalMenu *menu, int command)
{
    QAction *action = menu->FindCommand(command);
    if (!action)
        qFatal("menu item %d missing", command);
    return action;
}

} // namespace

class WebDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void windowMenuOpensOnKeyAndFollowsState();
    void openInBrowserHandsPageToMainFrameAndCloses();
    void snapPosition_data();
    void snapPosition();
    void movedDialogSnapsToWorkArea();

private:
    LocalHttpServer m_server;
    std::unique_ptr<TestHome> m_home;
};

void WebDialogTest::initTestCase()
{
    m_home = std::make_unique<TestHome>();
    QVERIFY(m_server.start());
    m_server.setResponse("/dialog", 200, "<html><head><title>Dialog page</title></head><body></body></html>");
}

void WebDialogTest::windowMenuOpensOnKeyAndFollowsState()
{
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
    QCOMPARE(dialog.WindowMenu(), menu);
    menu->hide();

    QList<int> commands;
    for (const QAction *action : menu->actions())
        commands.append(action->isSeparator() ? 0 : CTalMenu::Command(action));
    const QList<int> expected{CWebViewDlg::CmdOpenInBrowser, CWebViewDlg::CmdTopmost, CWebViewDlg::CmdCaption,
                              CWebViewDlg::CmdFixScroll, 0, CWebViewDlg::CmdShowMainWindow};
    QCOMPARE(commands, expected);
    QCOMPARE(itemOf(menu, CWebViewDlg::CmdTopmost)->text(), GetLangString(10173));
    QCOMPARE(itemOf(menu, CWebViewDlg::CmdCaption)->text(), GetLangString(10878));
    for (const int toggle : {CWebViewDlg::CmdTopmost, CWebViewDlg::CmdCaption, CWebViewDlg::CmdFixScroll})
        QVERIFY(!itemOf(menu, toggle)->isChecked());

    itemOf(menu, CWebViewDlg::CmdTopmost)->trigger();
    QVERIFY(dialog.IsTopmost());
    QVERIFY(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(dialog.isVisible());

    itemOf(menu, CWebViewDlg::CmdCaption)->trigger();
    QVERIFY(!dialog.IsCaptionShown());
    QVERIFY(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(dialog.isVisible());

    itemOf(menu, CWebViewDlg::CmdFixScroll)->trigger();
    QVERIFY(dialog.IsScrollFixed());

    // The checks follow the state, also when the state changed without the menu.
    dialog.OnSysCommand(CWebViewDlg::CmdTopmost);
    QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    dialog.WindowMenu();
    QVERIFY(!itemOf(menu, CWebViewDlg::CmdTopmost)->isChecked());
    QVERIFY(itemOf(menu, CWebViewDlg::CmdCaption)->isChecked());
    QVERIFY(itemOf(menu, CWebViewDlg::CmdFixScroll)->isChecked());

    itemOf(menu, CWebViewDlg::CmdCaption)->trigger();
    QVERIFY(dialog.IsCaptionShown());
    QVERIFY(!dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(!itemOf(menu, CWebViewDlg::CmdCaption)->isChecked());

    itemOf(menu, CWebViewDlg::CmdShowMainWindow)->trigger();
    QVERIFY(mainFrame.messages.contains(ShowMainWindowMessage));
    QVERIFY(!dialog.IsClosing());
}

void WebDialogTest::openInBrowserHandsPageToMainFrameAndCloses()
{
    NotingMainFrame mainFrame;
    QPointer<CWebViewDlg> dialog = new CWebViewDlg(true);
    const QString url = m_server.url(QStringLiteral("/dialog")).toString();
    QVERIFY(dialog->ShowPage(url, nullptr, true, false));
    QTRY_COMPARE_WITH_TIMEOUT(dialog->View()->GetLocationName(), QStringLiteral("Dialog page"), PageWaitMs);

    itemOf(dialog->WindowMenu(), CWebViewDlg::CmdOpenInBrowser)->trigger();
    QTRY_COMPARE(mainFrame.navigated, url);
    QTRY_VERIFY(dialog.isNull());
}

void WebDialogTest::snapPosition_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<std::optional<QPoint>>("snapped");

    // A 300 x 200 frame in the work area 100, 50 - 1100, 850.
    QTest::newRow("near left") << QPoint(110, 300) << std::optional<QPoint>(QPoint(100, 300));
    QTest::newRow("near top") << QPoint(400, 64) << std::optional<QPoint>(QPoint(400, 50));
    QTest::newRow("near right") << QPoint(790, 300) << std::optional<QPoint>(QPoint(800, 300));
    QTest::newRow("near bottom") << QPoint(400, 640) << std::optional<QPoint>(QPoint(400, 650));
    QTest::newRow("near a corner") << QPoint(112, 645) << std::optional<QPoint>(QPoint(100, 650));
    QTest::newRow("one pixel beyond the distance") << QPoint(115, 300) << std::optional<QPoint>();
    QTest::newRow("far from every edge") << QPoint(400, 300) << std::optional<QPoint>();
    QTest::newRow("already flush") << QPoint(100, 650) << std::optional<QPoint>();
    QTest::newRow("partly outside") << QPoint(90, 300) << std::optional<QPoint>();
}

void WebDialogTest::snapPosition()
{
    QFETCH(QPoint, at);
    QFETCH(std::optional<QPoint>, snapped);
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

    dialog.move(workArea.left() + 9, workArea.top() + 100);
    QTRY_COMPARE(dialog.pos(), QPoint(workArea.left(), workArea.top() + 100));
}

TALIRO_WEBENGINE_TEST_MAIN(WebDialogTest)
#include "tst_webdialog.moc"
