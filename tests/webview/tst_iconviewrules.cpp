/*
 * Tests which new windows and script dialogs web pages may bring up, with a real web engine
 * loading pages from a local HTTP server. openDialog() shows a page in a web dialog; a test then
 * clicks its link with mouse input or runs a script in it. NewWindowFrame plays the main frame and
 * records the windows that come of it, while the page's popupBlocked signal tells of a refusal.
 * The popup options are shared by the whole program, so a test that depends on them sets them
 * before it opens its dialog, and cleanup() resets them.
 */
#include "core/messages/MessageIds.h"
#include "core/options/PopupControlOptions.h"
#include "tests/common/LocalHttpServer.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"
#include "tests/webview/FakeMainFrame.h"
#include "tests/webview/HoverLink.h"
#include "tests/webview/WebEngineTestMain.h"
#include "webview/CBrowserWnd.h"
#include "webview/CTalWebPage.h"
#include "webview/CWebDlgView.h"
#include "webview/CWebPanelView.h"
#include "webview/CWebView.h"
#include "webview/CWebViewDlg.h"
#include "webview/CWebViewPanel.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace {

// An upper limit, not a delay: the waits end as soon as their condition holds, so only a failing
// test takes the full 20 seconds.
constexpr int IconWaitMs = 20000;
// Inside the link of /links, which covers 0 to 300 across and 0 to 100 down.
constexpr QPoint LinkPoint(40, 40);

// The main frame as far as new windows go: each request gets a new web view,
// registered under the id it answers, as the frame registry does.
struct NewWindowFrame : FakeMainFrame
{
    // Answers 0 for other messages and for a view that could not be created. Ids count up from
    // 7000 by the windows already opened: the first request gets 7000, the second 7001.
    Platform::LResult OtherMessage(quint32 msg, Platform::WParam wParam, Platform::LParam) override
    {
        if (msg != Message::NewWindow)
            return 0;
        const quint32 id = 7000 + quint32(opened.size());
        auto *view = new CWebView(&host);
        if (!view->Create(&host, id)) {
            delete view;
            return 0;
        }
        // Both lists grow together and only after a successful Create, so entry i of userActions
        // belongs to window i.
        opened.append(view);
        userActions.append(wParam);
        return id;
    }

    QWidget host;
    // The pointers turn null when a view is destroyed, which lets a test tell a window that still
    // exists from one that closed itself.
    QList<QPointer<CWebView>> opened;
    QList<Platform::WParam> userActions;
};

// Skips hidden boxes, so one that was answered but not yet destroyed is not clicked again. Gives
// null when no box shows.
QMessageBox *shownMessageBox()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
            return box;
    }
    return nullptr;
}

} // namespace

class IconViewRulesTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void clickedLinkOpensOneWindow();
    void scriptWindowFollowsRule_data();
    void scriptWindowFollowsRule();
    void confirmFollowsDialogOption_data();
    void confirmFollowsDialogOption();
    void panelKeepsItsSilenceWhenHidden();

private:
    // A web dialog showing path, loaded and ready for input.
    CWebDlgView *openDialog(const char *path, bool dialogStyle);
    QVariant runScript(const QString &script);
    void clickLink();

    LocalHttpServer m_server;
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<QWidget> m_owner;
    // The dialog is made with m_owner as its parent; the pointer turns null should it be destroyed
    // before cleanup().
    QPointer<CWebViewDlg> m_dialog;
};

void IconViewRulesTest::initTestCase()
{
    m_home = std::make_unique<TestHome>();
    QVERIFY(m_server.start());
    // The zero margin and the fixed block size put the link in the same place whatever the font,
    // which LinkPoint relies on.
    m_server.setResponse("/links", 200,
                         "<html><head><title>Links</title></head><body style='margin:0'>"
                         "<a href='/target' target='_blank' style='display:block;width:300px;height:100px'>"
                         "open</a></body></html>");
    m_server.setResponse("/target", 200, "<html><head><title>Target</title></head><body>target</body></html>");
}

void IconViewRulesTest::cleanup()
{
    // The dialog goes before its owner. For a test that opened none the pointer is null and the
    // delete does nothing.
    delete m_dialog;
    m_owner.reset();
    GetPopupControlOptions().Reset();
}

// Gives null as soon as one step fails: showing the page, getting the view, the window appearing
// or the load ending in time.
CWebDlgView *IconViewRulesTest::openDialog(const char *path, bool dialogStyle)
{
    m_owner = std::make_unique<QWidget>();
    m_dialog = new CWebViewDlg(false, m_owner.get());
    const QRect rect(20, 20, 400, 318);
    if (!m_dialog->ShowPage(m_server.url(QString::fromLatin1(path)).toString(), &rect, true, dialogStyle))
        return nullptr;
    CWebDlgView *view = m_dialog->View();
    if (!view || !QTest::qWaitForWindowExposed(m_dialog.data()))
        return nullptr;
    const QUrl wanted = m_server.url(QString::fromLatin1(path));
    // Both conditions are needed: a page that has not begun to load is not loading either, and the
    // address can already match while the load is still running.
    if (!QTest::qWaitFor([&] { return view->Page()->url() == wanted && !view->Page()->isLoading(); }, IconWaitMs))
        return nullptr;
    return view;
}

// Waits in an event loop until the engine hands back the script's value. After a timeout it warns
// and returns an invalid QVariant, which reads as false through toBool().
QVariant IconViewRulesTest::runScript(const QString &script)
{
    QVariant result;
    bool done = false;
    // A script dialog runs its own event loop: a timer answers it with OK.
    QTimer answer;
    connect(&answer, &QTimer::timeout, this, [] {
        if (QMessageBox *box = shownMessageBox())
            box->button(QMessageBox::Ok)->click();
    });
    // The box appears only once the engine has reached the script, so the timer looks for it every
    // 50 ms; a tick that finds none does nothing.
    answer.start(50);
    m_dialog->View()->Page()->runJavaScript(script, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, IconWaitMs))
        qWarning("script did not answer: %s", qPrintable(script));
    return result;
}

// A QVERIFY that fails here leaves only this helper. The calling test goes on and fails at its own
// wait for the window.
void IconViewRulesTest::clickLink()
{
    CWebDlgView *view = m_dialog->View();
    // The engine takes its mouse input through the focus proxy, so events sent to the browser
    // widget itself would not reach the page.
    QWidget *input = view->Browser()->focusProxy();
    QVERIFY(input);
    QVERIFY(HoverLink(input, LinkPoint, view->Page()));
    QTest::mouseClick(input, Qt::LeftButton, {}, LinkPoint);
}

void IconViewRulesTest::clickedLinkOpensOneWindow()
{
    GetPopupControlOptions().SetMode(PopupControlOptions::BlockUnrequested);
    NewWindowFrame mainFrame;
    CWebDlgView *view = openDialog("/links", false);
    QVERIFY(view);
    clickLink();
    QTRY_COMPARE_WITH_TIMEOUT(mainFrame.opened.size(), 1, IconWaitMs);
    QVERIFY(mainFrame.opened.first());
    QTRY_COMPARE_WITH_TIMEOUT(mainFrame.opened.first()->Page()->url(), m_server.url(QStringLiteral("/target")),
                              IconWaitMs);
    // The main frame learns that the user asked for it.
    QCOMPARE(mainFrame.userActions.first(), Platform::WParam(1));

    // The click is used up: a later script window stays shut.
    QSignalSpy blocked(view->Page(), &CTalWebPage::popupBlocked);
    // The closing "1" gives the script a plain number as its result instead of the window object
    // that window.open returns.
    runScript(QStringLiteral("window.open('/target', '_blank'); 1"));
    // Waiting for the refusal first gives the count below its meaning; read at once, it would
    // still be 1 even if a second window were on its way.
    QTRY_COMPARE_WITH_TIMEOUT(blocked.count(), 1, IconWaitMs);
    QCOMPARE(mainFrame.opened.size(), 1);
    qDeleteAll(mainFrame.opened);
}

// An allowed site lifts BlockUnrequested but not BlockAll, while a page shown in dialog style
// opens its window even under BlockAll. The site "127.0.0" is an incomplete address, so these rows
// also expect a partial entry to match the server's host.
void IconViewRulesTest::scriptWindowFollowsRule_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("allowedSite");
    QTest::addColumn<bool>("dialogStyle");
    QTest::addColumn<bool>("opens");
    QTest::newRow("block unrequested") << int(PopupControlOptions::BlockUnrequested) << "" << false << false;
    QTest::newRow("block all") << int(PopupControlOptions::BlockAll) << "" << false << false;
    QTest::newRow("allowed site") << int(PopupControlOptions::BlockUnrequested) << "127.0.0" << false << true;
    QTest::newRow("allowed site, block all") << int(PopupControlOptions::BlockAll) << "127.0.0" << false << false;
    QTest::newRow("allow all") << int(PopupControlOptions::AllowAll) << "" << false << true;
    QTest::newRow("dialog style") << int(PopupControlOptions::BlockAll) << "" << true << true;
}

void IconViewRulesTest::scriptWindowFollowsRule()
{
    QFETCH(int, mode);
    QFETCH(QString, allowedSite);
    QFETCH(bool, dialogStyle);
    QFETCH(bool, opens);
    GetPopupControlOptions().SetMode(mode);
    if (!allowedSite.isEmpty())
        GetPopupControlOptions().GetAllowedSites().append(allowedSite);
    NewWindowFrame mainFrame;
    CWebDlgView *view = openDialog("/links", dialogStyle);
    QVERIFY(view);
    QSignalSpy blocked(view->Page(), &CTalWebPage::popupBlocked);
    runScript(QStringLiteral("window.open('/target', '_blank'); 1"));
    if (opens) {
        QTRY_COMPARE_WITH_TIMEOUT(mainFrame.opened.size(), 1, IconWaitMs);
        // 0 marks a window the page opened by itself, against the 1 of a clicked link.
        QCOMPARE(mainFrame.userActions.first(), Platform::WParam(0));
    } else {
        // The signal shows that the request was made and refused; without this wait a slow page
        // would pass with no window too.
        QTRY_COMPARE_WITH_TIMEOUT(blocked.count(), 1, IconWaitMs);
        QCOMPARE(mainFrame.opened.size(), 0);
    }
    qDeleteAll(mainFrame.opened);
}

void IconViewRulesTest::confirmFollowsDialogOption_data()
{
    QTest::addColumn<bool>("blockWebpageDialog");
    QTest::addColumn<bool>("shown");
    QTest::newRow("dialogs allowed") << false << true;
    QTest::newRow("dialogs blocked") << true << false;
}

// The two columns are opposites: with dialogs blocked the view must become silent and confirm()
// must give false, otherwise it is not silent and the OK from runScript gives true.
void IconViewRulesTest::confirmFollowsDialogOption()
{
    QFETCH(bool, blockWebpageDialog);
    QFETCH(bool, shown);
    GetPopupControlOptions().SetBlockWebpageDialog(blockWebpageDialog);
    FakeMainFrame mainFrame;
    CWebDlgView *view = openDialog("/links", false);
    QVERIFY(view);
    // The page is silent until its load has completed.
    QTRY_COMPARE_WITH_TIMEOUT(view->IsSilent(), !shown, IconWaitMs);
    // runScript answers OK to a box that shows; a silent page answers cancel.
    QCOMPARE(runScript(QStringLiteral("confirm('Go on?')")).toBool(), shown);
}

// Hides and shows the panel's view once with silence off and once with it on. One value alone
// would also pass if showing the view forced that very value.
void IconViewRulesTest::panelKeepsItsSilenceWhenHidden()
{
    FakeMainFrame mainFrame;
    QWidget container;
    auto *panel = new CWebViewPanel(true);
    panel->SetHref(m_server.url(QStringLiteral("/target")).toString());
    QVERIFY(panel->Create(&container, QRect(0, 0, 300, 400)));
    CWebPanelView *view = panel->View();
    QVERIFY(view);
    view->SetSilent(false);
    view->ShowView(false);
    view->ShowView(true);
    QVERIFY(!view->IsSilentSetting());
    view->SetSilent(true);
    view->ShowView(false);
    view->ShowView(true);
    QVERIFY(view->IsSilentSetting());
}

TALIRO_WEBENGINE_TEST_MAIN(IconViewRulesTest)
#include "tst_iconviewrules.moc"
