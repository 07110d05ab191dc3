#include "app/mainframe/CMainFrame.h"
#include "app/shell/CBrowserApplication.h"
#include "app/webwindow/CWebFrame.h"
#include "app/webwindow/CWebManager.h"
#include "app/webwindow/CWebThread.h"
#include "controls/CMessageBox.h"
#include "controls/DialogTemplate.h"
#include "core/options/GeneralOptions.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "core/windows/MainFrameState.h"
#include "tests/common/MainFrameFixture.h"
#include "tests/common/ProgramPhase.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"
#include "tests/common/WhenModal.h"
#include "tests/webview/PageLoaded.h"
#include "tests/webview/WebEngineTestMain.h"
#include "webview/CAutoRefreshTimerDlg.h"
#include "webview/CBrowserWnd.h"
#include "webview/CWebView.h"

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;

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
    void refreshAsksBeforeSendingAFormAgain_data();
    void refreshAsksBeforeSendingAFormAgain();

private:
    MainFrameFixture m_fixture;
};

void PageRefreshTest::initTestCase()
{
    QVERIFY(m_fixture.loadData());
    SetTearingDown(false);
    GetGeneralOptions().SetStartupOption(GeneralOptions::NoOpen);
    QVERIFY(m_fixture.buildFrame());
}

void PageRefreshTest::cleanupTestCase()
{
    QVERIFY(m_fixture.closeAllFrames());
    QVERIFY(m_fixture.endFrame(10000));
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

// F5 on the answer to a form sent with POST would send the form again: the
// person is asked first, and Return or Escape keeps the page as it is. A
// form's answer by GET is only a page, fetched again without a question.
void PageRefreshTest::refreshAsksBeforeSendingAFormAgain_data()
{
    QTest::addColumn<QString>("method");
    // The key that answers the question; 0 where none may come.
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("sentAgain");
    QTest::newRow("POST, Return keeps the page") << u"post"_s << int(Qt::Key_Return) << false;
    QTest::newRow("POST, Escape keeps the page") << u"post"_s << int(Qt::Key_Escape) << false;
    QTest::newRow("POST, Y sends the form again") << u"post"_s << int(Qt::Key_Y) << true;
    QTest::newRow("GET, fetched again unasked") << u"get"_s << 0 << true;
}

void PageRefreshTest::refreshAsksBeforeSendingAFormAgain()
{
    QFETCH(QString, method);
    QFETCH(int, key);
    QFETCH(bool, sentAgain);
    static int round = 0;
    const QByteArray name = QByteArray::number(++round);
    const QByteArray form = "/form" + name;
    const QByteArray answer = "/answer" + name + (method == u"get"_s ? "?q=1" : "");
    m_fixture.server().setResponse(form, 200,
                                   "<html><head><title>Form</title></head><body><form id=\"form\" method=\""
                                       + method.toLatin1() + "\" action=\"/answer" + name
                                       + "\"><input name=\"q\" value=\"1\"></form></body></html>");
    m_fixture.server().setResponse(answer, 200, "<html><head><title>Answer</title></head><body>Thanks</body></html>");
    CWebFrame *window = m_fixture.openWindow(m_fixture.url(form.constData()));
    QVERIFY(window);
    CWebView *view = window->Thread()->WebView();
    QTRY_VERIFY_WITH_TIMEOUT(PageLoaded(view, m_fixture.url(form.constData())), RefreshLoadTimeoutMs);
    view->Page()->runJavaScript(u"document.getElementById('form').submit();"_s);
    QTRY_COMPARE_WITH_TIMEOUT(view->GetLocationName(), u"Answer"_s, RefreshLoadTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!view->GetBusy(), RefreshLoadTimeoutMs);
    QCOMPARE(m_fixture.server().requestsFor(answer).size(), 1);

    QString asked;
    if (key) {
        WhenModal<CMessageBox>(this, [&asked, key](CMessageBox *box) {
            asked = box->findChild<QPlainTextEdit *>()->toPlainText();
            QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key(key));
        });
    }
    QWidget *browser = view->Browser();
    QTest::keyClick(browser->focusProxy() ? browser->focusProxy() : browser, Qt::Key_F5);
    if (key)
        QTRY_COMPARE_WITH_TIMEOUT(asked, GetLangString(Text::ResendFormQuestion), RefreshLoadTimeoutMs);
    if (sentAgain)
        QTRY_COMPARE_WITH_TIMEOUT(m_fixture.server().requestsFor(answer).size(), 2, RefreshLoadTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!view->GetBusy(), RefreshLoadTimeoutMs);
    QCOMPARE(m_fixture.server().requestsFor(answer).size(), sentAgain ? 2 : 1);
    QCOMPARE(view->GetLocationName(), u"Answer"_s);
    const LocalHttpServer::Request last = m_fixture.server().requestsFor(answer).last();
    QCOMPARE(last.method, method.toUpper().toLatin1());
    if (method == u"post"_s)
        QCOMPARE(last.body, QByteArray("q=1"));
    // A reload of any kind started behind the answer reaches the server
    // before the page the person goes to next.
    view->Navigate(m_fixture.url("/a"));
    QTRY_VERIFY_WITH_TIMEOUT(PageLoaded(view, m_fixture.url("/a")), RefreshLoadTimeoutMs);
    QCOMPARE(m_fixture.server().requestsFor(answer).size(), sentAgain ? 2 : 1);
    QVERIFY(m_fixture.closeAllFrames());
}

TALIRO_WEBENGINE_TEST_MAIN_WITH(CBrowserApplication, PageRefreshTest)

#include "tst_pagerefresh.moc"
