#include "app/mainframe/CMainFrame.h"
#include "app/shell/CBrowserApplication.h"
#include "app/webwindow/CWebFrame.h"
#include "app/webwindow/CWebManager.h"
#include "app/webwindow/CWebThread.h"
#include "controls/DialogTemplate.h"
#include "core/options/GeneralOptions.h"
#include "core/windows/MainFrameState.h"
#include "tests/common/MainFrameFixture.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"
#include "tests/common/WhenModal.h"
#include "tests/webview/PageLoaded.h"
#include "tests/webview/WebEngineTestMain.h"
#include "webview/CAutoRefreshTimerDlg.h"
#include "webview/CBrowserWnd.h"
#include "webview/CWebView.h"

#include <QAbstractButton>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

namespace {

constexpr int RefreshLoadTimeoutMs = 30000;

} // namespace

// Auto refresh in a person's hands: F6 on a page of the real main window,
// an interval chosen in its dialog, and the page asked of a local server
// again at that interval.
class PageRefreshTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void chosenIntervalReloadsThePage();

private:
    MainFrameFixture m_fixture;
};

void PageRefreshTest::initTestCase()
{
    QVERIFY(m_fixture.loadData());
    SetAppExiting(false);
    GetGeneralOptions().SetStartupOption(GeneralOptions::NoOpen);
    QVERIFY(m_fixture.buildFrame());
}

void PageRefreshTest::cleanupTestCase()
{
    QVERIFY(m_fixture.closeAllFrames());
    QPointer<CMainFrame> frame(m_fixture.releaseFrame());
    QSignalSpy destroyed(frame.data(), &CMainFrame::windowDestroyed);
    frame->CloseOrHide(true, false, true);
    QTRY_VERIFY_WITH_TIMEOUT(!destroyed.isEmpty(), 10000);
    QTRY_VERIFY(frame.isNull());
}

// "15 seconds", the timer switched on, OK: the page comes again every 15
// seconds, each time from the server.
void PageRefreshTest::chosenIntervalReloadsThePage()
{
    CWebFrame *window = m_fixture.openWindow(m_fixture.url("/a"));
    QVERIFY(window);
    CWebView *view = window->Thread()->WebView();
    QTRY_VERIFY_WITH_TIMEOUT(PageLoaded(view, m_fixture.url("/a")), RefreshLoadTimeoutMs);
    const qsizetype loads = m_fixture.server().requestsFor("/a").size();

    auto chosen = std::make_shared<bool>(false);
    WhenModal<CAutoRefreshTimerDlg>(this, [chosen](CAutoRefreshTimerDlg *dialog) {
        const auto button = [dialog](int id) { return qobject_cast<QAbstractButton *>(DialogTemplate::item(dialog, id)); };
        QTest::mouseClick(button(CAutoRefreshTimerDlg::IDC_FIFTEEN_SECONDS), Qt::LeftButton, {}, QPoint(4, 4));
        QTest::mouseClick(button(CAutoRefreshTimerDlg::IDC_ACTIVE), Qt::LeftButton, {}, QPoint(4, 4));
        *chosen = button(CAutoRefreshTimerDlg::IDC_ACTIVE)->isChecked();
        QTest::mouseClick(button(1), Qt::LeftButton);
    });
    QWidget *browser = view->Browser();
    QTest::keyClick(browser->focusProxy() ? browser->focusProxy() : browser, Qt::Key_F6);
    QTRY_VERIFY(*chosen);

    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.server().requestsFor("/a").size(), loads + 1, 15000 + RefreshLoadTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.server().requestsFor("/a").size(), loads + 2, 15000 + RefreshLoadTimeoutMs);
}

TALIRO_WEBENGINE_TEST_MAIN_WITH(CBrowserApplication, PageRefreshTest)

#include "tst_pagerefresh.moc"
