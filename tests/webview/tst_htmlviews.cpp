/*
 * Tests the HTML views end to end: dialog, panel and desktop pages load real documents from a
 * local HTTP server into the web engine. Each page has its own title, so a test waits for
 * GetLocationName to match before it clicks, compares or navigates again. A fake main frame stands
 * in for the program's window, and derived versions record the messages that views send it, such
 * as links to open, icon requests and message boxes. Handlers and choosers installed in shared
 * objects capture local variables, so tests take them out before those locals go.
 */
#include "core/messages/CommandIds.h"
#include "core/messages/CommandIds.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/MessageIds.h"
#include "core/messages/PostErrorMsg.h"
#include "core/program/CRegistry.h"
#include "core/records/ObjectEx.h"
#include "core/storage/CDatabaseManager.h"
#include "core/threads/SiteIcon.h"
#include "core/windows/CControlReg.h"
#include "core/windows/TargetWindows.h"
#include "gui/CTalMenu.h"
#include "platform/MessageReceiver.h"
#include "platform/Messenger.h"
#include "tests/common/LocalHttpServer.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"
#include "tests/webview/FakeMainFrame.h"
#include "tests/webview/RightClick.h"
#include "tests/webview/WebEngineTestMain.h"
#include "webview/CBrowserWnd.h"
#include "webview/CDesktopProperties.h"
#include "webview/CWebPopupMenu.h"
#include "webview/CTalDesktop.h"
#include "webview/CTalWebPage.h"
#include "webview/CWebDesktopView.h"
#include "webview/CWebDlgView.h"
#include "webview/CWebPanelView.h"
#include "webview/CWebViewDlg.h"
#include "webview/CWebViewPanel.h"
#include "webview/LoadProgress.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

namespace {

// Longer than the five seconds QTRY macros wait by default, because loading a page goes through
// the web engine's own processes. Plain QTRY checks are kept for what follows soon after a load.
constexpr int ViewWaitMs = 15000;

// Title and body go in unescaped, so callers can pass markup as the body but must pass a title
// that is valid inside HTML.
QByteArray pageWithTitle(const QByteArray &title, const QByteArray &body = {})
{
    return "<html><head><title>" + title + "</title></head><body>" + body + "</body></html>";
}

// Looks a key up by filling in nothing but the id of a blank handle. What the query may write into
// the handle is dropped; the return value alone answers the question.
bool isRegistered(quint32 key)
{
    CWebHandle handle;
    handle.SetId(key);
    return CRegistry::QueryWebHandle(handle);
}

} // namespace

// Qt Test runs initTestCase first and then the slots in the order declared. A slot ending in _data
// supplies the rows for the slot of the same name, which runs once per row.
class HtmlViewsTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void dialogShowsPageAndClosesWithOwner();
    void dialogClosesAndGoes();
    void dialogAsksForItsSiteIcon();
    void dialogHiddenByCancelStaysForNextPage();
    void desktopPageShowsBehindWindows();
    void desktopTakesNewWindow();
    void desktopPageMenuHandsPropertiesToTheDesktop();
    void panelShowsPageAndReportsTitle();
    void tabText_data();
    void tabText();
    void loadErrorGoesToErrorList();
    void panelReportsHttpErrors_data();
    void panelReportsHttpErrors();
    void panelSendsMainLinksToTheBrowser();
    void desktopLinkOpensInANewWebWindow();
    void loadingShowsInTheTitleAndAStuckPageIsGivenUp();
    void loadProgressRules();
    void dialogPageHasThePageMenu();

private:
    // Shared by the tests, so a path added by one test stays available to those after it. A test
    // that needs a server that has gone makes its own instead of stopping this one.
    LocalHttpServer m_server;
    std::unique_ptr<TestHome> m_home;
};

// Runs in a fixed order: the test home exists before the registry paths are loaded, and the paths
// are loaded before the databases open.
void HtmlViewsTest::initTestCase()
{
    m_home = std::make_unique<TestHome>();
    // The error list gets the words of the language database.
    CRegistry::LoadPaths();
    QVERIFY(Databases().InitDatabases());
    QVERIFY(m_server.start());
    m_server.setResponse("/dialog", 200, pageWithTitle("Dialog page"));
    m_server.setResponse("/second", 200, pageWithTitle("Second page"));
    m_server.setResponse("/desktop", 200, pageWithTitle("Desktop page", "<p>desktop</p>"));
    m_server.setResponse("/panel", 200, pageWithTitle("Panel page"));
    // The error pages carry titles too, so a test can tell the server's own error page from the
    // empty page a view puts in its place.
    m_server.setResponse("/missing", 404, pageWithTitle("Missing page"));
    m_server.setResponse("/broken", 500, pageWithTitle("Broken page"));
    m_server.setResponse("/desktop-links", 200,
                         pageWithTitle("Desktop links", "<a id=\"link\" href=\"/second\">second</a>"));
    // The two links differ in their target: the first names "_main", the second none. Their ids
    // let a test click them from JavaScript without knowing where they are drawn.
    m_server.setResponse("/main-links", 200,
                         pageWithTitle("Links page", "<a id=\"main\" href=\"/panel\" target=\"_main\">main</a>"
                                                     "<a id=\"here\" href=\"/second\">here</a>"));
}

// Follows a dialog from creation through a repeated ShowPage and a navigation to its end with the
// owner widget. The QPointer turns null when the dialog is deleted, which makes the deletion
// visible.
void HtmlViewsTest::dialogShowsPageAndClosesWithOwner()
{
    // Declared first so that it is destroyed last: the dialog and its view still have a main frame
    // while they are torn down.
    FakeMainFrame mainFrame;
    auto owner = std::make_unique<QWidget>();
    QPointer<CWebViewDlg> dialog = new CWebViewDlg(false, owner.get());
    const QRect rect(20, 20, 400, 318);
    QVERIFY(dialog->ShowPage(m_server.url(QStringLiteral("/dialog")).toString(), &rect, true, false));
    QVERIFY(dialog->IsCreated());
    QVERIFY(dialog->isVisible());
    // The rectangle is 400 by 318 and the widget comes out 400 by 300: 18 are taken from the
    // height and none from the width.
    QCOMPARE(dialog->size(), QSize(400, 300));
    // The key is copied now because the dialog can no longer be asked for it once the owner has
    // deleted it.
    const quint32 key = dialog->GetKey();
    QVERIFY(isRegistered(key));

    CWebDlgView *view = dialog->View();
    QVERIFY(view);
    QCOMPARE(view->parentWidget(), dialog.data());
    QTRY_COMPARE_WITH_TIMEOUT(view->GetLocationName(), QStringLiteral("Dialog page"), ViewWaitMs);
    // The dialog puts the page title first and its own text after " - ", so the start of the
    // window title is compared and the rest left open.
    QTRY_VERIFY(dialog->windowTitle().startsWith(QStringLiteral("Dialog page - ")));
    QTRY_COMPARE(view->geometry(), dialog->rect());

    // A second ShowPage only shows the dialog again.
    dialog->hide();
    QVERIFY(dialog->ShowPage(m_server.url(QStringLiteral("/second")).toString(), nullptr, true, false));
    QVERIFY(dialog->isVisible());
    // The same view pointer shows that the page was not built anew. Loading the other address
    // takes the explicit Navigate that follows.
    QCOMPARE(dialog->View(), view);

    QVERIFY(dialog->Navigate(m_server.url(QStringLiteral("/second")).toString(), true));
    QTRY_COMPARE_WITH_TIMEOUT(view->GetLocationName(), QStringLiteral("Second page"), ViewWaitMs);

    // Deleting the owner deletes the dialog as its Qt child, and the key must leave the registry
    // in the same step, since no event loop runs between here and the checks.
    owner.reset();
    QVERIFY(dialog.isNull());
    QVERIFY(!isRegistered(key));
}

void HtmlViewsTest::dialogClosesAndGoes()
{
    FakeMainFrame mainFrame;
    // Created on the heap with no parent and the auto-delete flag set, so nothing here deletes it.
    // The QPointers to dialog and view show when both have gone.
    QPointer<CWebViewDlg> dialog = new CWebViewDlg(true);
    QVERIFY(dialog->ShowPage(m_server.url(QStringLiteral("/dialog")).toString(), nullptr, true, false));
    const quint32 key = dialog->GetKey();
    QPointer<CWebDlgView> view = dialog->View();
    QTRY_COMPARE_WITH_TIMEOUT(view->GetLocationName(), QStringLiteral("Dialog page"), ViewWaitMs);
    // Without the main frame's disposal an auto-delete dialog goes with its view.
    QVERIFY(Platform::Messenger::postMessage(dialog->handle(), Message::CloseWindow, 0, 0));
    QTRY_VERIFY(dialog.isNull());
    QVERIFY(view.isNull());
    QVERIFY(!isRegistered(key));
}

void HtmlViewsTest::dialogHiddenByCancelStaysForNextPage()
{
    FakeMainFrame mainFrame;
    // Lives on the stack, so the auto-delete flag must be false; a dialog that deleted itself here
    // would be destroyed a second time at the end of the scope.
    CWebViewDlg dialog(false);
    QVERIFY(dialog.ShowPage(m_server.url(QStringLiteral("/dialog")).toString(), nullptr, false, false));
    CWebDlgView *view = dialog.View();
    QVERIFY(view);
    QTRY_COMPARE_WITH_TIMEOUT(view->GetLocationName(), QStringLiteral("Dialog page"), ViewWaitMs);

    // ShowPage was given false as its third argument, so cancel hides the dialog and keeps it
    // created. The view moves on to about:blank, which stops the old page from running on unseen.
    dialog.reject();
    QVERIFY(!dialog.isVisible());
    QVERIFY(dialog.IsCreated());
    QTRY_COMPARE_WITH_TIMEOUT(view->GetLocationURL(), QStringLiteral("about:blank"), ViewWaitMs);

    // With close-through-thread the cancel closes: nothing navigates afterwards.
    QVERIFY(dialog.ShowPage(QString(), nullptr, true, false));
    dialog.reject();
    QVERIFY(dialog.IsClosing());
    QVERIFY(!dialog.IsCreated());
    // A closing dialog must refuse a new address: Navigate returns false although the server could
    // deliver the page.
    QVERIFY(!dialog.Navigate(m_server.url(QStringLiteral("/second")).toString(), false));
}

void HtmlViewsTest::desktopPageShowsBehindWindows()
{
    FakeMainFrame mainFrame;
    // Installed before the desktop is used, because the desktop's thread takes its page from here
    // when the first web page is set.
    CWebDesktopView::InstallAsDesktopPage();
    CTalDesktop desktop;
    desktop.resize(400, 300);
    desktop.show();
    QVERIFY(desktop.Create());
    // Resized after Create, so the later geometry check proves that the page takes the viewport's
    // present size and not the one at creation.
    desktop.resize(420, 320);
    // The page is made with the first web page to show.
    QVERIFY(!desktop.Thread().Page());

    QMdiSubWindow *child = desktop.addSubWindow(new QWidget);
    child->resize(120, 80);
    child->show();
    desktop.SetWebpage(m_server.url(QStringLiteral("/desktop")).toString());
    QTRY_VERIFY(desktop.Thread().Page());
    // The thread hands out its page under a more general type. The cast checks that the installed
    // CWebDesktopView was made and gives access to its own methods.
    auto *page = dynamic_cast<CWebDesktopView *>(desktop.Thread().Page());
    QVERIFY(page);
    QCOMPARE(page->parentWidget(), desktop.viewport());
    QTRY_COMPARE_WITH_TIMEOUT(page->GetLocationName(), QStringLiteral("Desktop page"), ViewWaitMs);
    QVERIFY(page->isVisible());
    QTRY_COMPARE(page->geometry(), desktop.viewport()->rect());

    // Below every MDI window: earlier in the viewport's stacking order.
    const QObjectList order = desktop.viewport()->children();
    QVERIFY(order.indexOf(page) < order.indexOf(child));
    // childAt returns the innermost widget at a point, so the hit may be the child window itself
    // or something inside it.
    QWidget *atChild = desktop.viewport()->childAt(child->geometry().center());
    QVERIFY(atChild == child || child->isAncestorOf(atChild));
    // The point (390, 290) lies near the lower right corner of the 420 by 320 desktop, clear of
    // the 120 by 80 child window, so the page must be what is hit there.
    QWidget *atPage = desktop.viewport()->childAt(QPoint(390, 290));
    QVERIFY(atPage == page || page->isAncestorOf(atPage));

    // The page's text is really in the document.
    bool ok = false;
    // The ok flag separates a script that returned an empty text from one that gave no answer in
    // time, so it is checked before the text.
    const QVariant text = page->RunScriptAndWait(QStringLiteral("document.body.innerText"), ViewWaitMs, &ok);
    QVERIFY(ok);
    QCOMPARE(text.toString().trimmed(), QStringLiteral("desktop"));

    // A click on the page clears the task panel's choice of window tab.
    struct TaskPanel : Platform::MessageReceiver
    {
        TaskPanel()
        {
            createHandle();
            WinMsgCom::TargetWindows::Set(WinMsgCom::TargetTaskPanel, handle());
        }
        ~TaskPanel() override { WinMsgCom::TargetWindows::Clear(WinMsgCom::TargetTaskPanel, handle()); }
        Platform::LResult messageProc(quint32 msg, Platform::WParam, Platform::LParam) override
        {
            received.append(msg);
            return 1;
        }
        QList<quint32> received;
    } taskPanel;
    // A web engine view receives mouse input through its focus proxy. A click sent to the view
    // widget itself would not reach the page.
    QWidget *input = page->Browser()->focusProxy();
    QVERIFY(input);
    QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(300, 250));
    QTRY_VERIFY(taskPanel.received.contains(3443u));

    // Choosing a background colour takes the web page off the desktop: the page is hidden, and the
    // object is still there to be asked.
    desktop.SetBackgroundColor(Qt::darkCyan);
    QTRY_VERIFY(!page->isVisible());
    // The thread is stopped before the factory is emptied. The factory belongs to the class and
    // not to this desktop, so it would otherwise stay set for later tests.
    desktop.Thread().Stop();
    CDesktopThread::SetPageFactory({});
}

void HtmlViewsTest::desktopTakesNewWindow()
{
    FakeMainFrame mainFrame;
    QWidget host;
    // Held by a unique_ptr declared after the host, so the page is destroyed first. In the other
    // order a parent widget would delete its child and the pointer would delete it again.
    std::unique_ptr<CWebDesktopView> page = CWebDesktopView::CreateDesktopView(&host, QRect(0, 0, 200, 100));
    QVERIFY(page);
    // The answer to NewWindow is an id and not a pointer. GetDispatch turns that id back into the
    // object, which must be the desktop view's own page.
    const Platform::LResult id = Platform::Messenger::sendMessage(page->handle(), Message::NewWindow, 1, 0);
    QCOMPARE(quint32(id), CWebDesktopView::DesktopWindowId());
    // The same id every time, and the desktop's own page waits under it.
    QCOMPARE(Platform::Messenger::sendMessage(page->handle(), Message::NewWindow, 0, 0), id);
    QObject *object = nullptr;
    QCOMPARE(CControlReg::Instance().GetDispatch(int(id), &object), 1);
    QCOMPARE(object, static_cast<QObject *>(page->Page()));
}

// Walks a panel through its states: created but not navigated, activated with a page, deactivated
// to an empty page, closed without a view and finally deleted.
void HtmlViewsTest::panelShowsPageAndReportsTitle()
{
    FakeMainFrame mainFrame;
    QWidget container;
    container.resize(300, 400);
    CWebViewPanel *panel = new CWebViewPanel(true);
    // Set before Create, because the view made there is checked to have this address as its home.
    // Nothing loads until Activate.
    panel->SetHref(m_server.url(QStringLiteral("/panel")).toString());
    QVERIFY(panel->Create(&container, QRect(0, 0, 300, 400)));
    QVERIFY(isRegistered(panel->GetKey()));
    CWebPanelView *view = panel->View();
    QVERIFY(view);
    QCOMPARE(view->Home(), panel->GetHref());
    QCOMPARE(view->geometry(), panel->rect());

    // Deactivating a panel that was never activated does nothing.
    panel->Deactivate();
    QVERIFY(!panel->IsNavigated());

    // The spy is connected before Show and Activate, so no title change is missed.
    QSignalSpy tabs(panel, &CWebViewPanel::tabTextChanged);
    container.show();
    QVERIFY(panel->Show(true));
    panel->Activate();
    QVERIFY(panel->IsNavigated());
    QTRY_COMPARE_WITH_TIMEOUT(view->GetLocationName(), QStringLiteral("Panel page"), ViewWaitMs);
    // Looks for the title among all the signals received and does not count them, since a loading
    // page may report other texts before its final title.
    QTRY_VERIFY(tabs.contains(QVariantList{QStringLiteral("Panel page")}));
    QCOMPARE(panel->GetLabel(true), QStringLiteral("Panel page"));

    panel->Move(QRect(0, 0, 250, 300));
    QCOMPARE(view->size(), QSize(250, 300));

    // Deactivating a navigated panel hides the view and sends it to about:blank. The view itself
    // survives until Close.
    panel->Deactivate();
    QVERIFY(!panel->IsNavigated());
    QTRY_COMPARE_WITH_TIMEOUT(view->GetLocationURL(), QStringLiteral("about:blank"), ViewWaitMs);
    QVERIFY(!view->isVisible());

    const quint32 key = panel->GetKey();
    // Close drops the view but not the panel, so the delete is still needed. The registry is asked
    // after both.
    QVERIFY(panel->Close());
    QVERIFY(!panel->View());
    delete panel;
    QVERIFY(!isRegistered(key));
}

void HtmlViewsTest::tabText_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("page title") << "News" << "News";
    QTest::newRow("blank page") << "about:blank" << "";
    QTest::newRow("start page") << "file:///x/{90D0004D-FFC9-4092-96AC-9ADAF8826C79}.html" << "";
}

// Checks which titles are fit for a tab: an ordinary one such as "News" passes unchanged, while
// the blank page and the start page give an empty text.
void HtmlViewsTest::tabText()
{
    QFETCH(QString, title);
    QFETCH(QString, text);
    QCOMPARE(CWebViewPanel::TabText(title), text);
}

void HtmlViewsTest::loadErrorGoesToErrorList()
{
    FakeMainFrame mainFrame;
    QStringList errors;
    // The handler is global and writes to a local list by reference, so it has to be removed at
    // the end of the test, before the list goes.
    SetErrorMsgHandler([&errors](const QString &text, void *) { errors.append(text); });
    CWebViewDlg dialog(false);
    // Shown with an empty address, so the dialog and its view exist before the failing address is
    // tried and the error can come from Navigate alone.
    QVERIFY(dialog.ShowPage(QString(), nullptr, true, false));
    CWebDlgView *view = dialog.View();
    QVERIFY(view);
    // A server that has gone: the connection is refused.
    QString url;
    {
        // The inner block ends the server's life while its address is kept. The port was real a
        // moment ago, and nothing listens on it when the dialog connects.
        LocalHttpServer gone;
        QVERIFY(gone.start());
        url = gone.url(QStringLiteral("/nothing")).toString();
    }
    QVERIFY(dialog.Navigate(url, true));
    QTRY_VERIFY_WITH_TIMEOUT(!errors.isEmpty(), ViewWaitMs);
    QVERIFY(errors.last().contains(url));
    QTRY_COMPARE_WITH_TIMEOUT(view->GetLocationURL(), QStringLiteral("about:blank"), ViewWaitMs);
    SetErrorMsgHandler({});
}

void HtmlViewsTest::panelReportsHttpErrors_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("shown");
    // A status with words goes to the error list and the panel shows an
    // empty page; the server's page for any other stays.
    QTest::newRow("404") << "/missing" << "Not found\n" << "about:blank";
    QTest::newRow("500") << "/broken" << "" << "Broken page";
}

void HtmlViewsTest::panelReportsHttpErrors()
{
    QFETCH(QString, path);
    QFETCH(QString, report);
    QFETCH(QString, shown);
    FakeMainFrame mainFrame;
    QStringList errors;
    SetErrorMsgHandler([&errors](const QString &text, void *) { errors.append(text); });
    QWidget container;
    container.resize(300, 400);
    auto *panel = new CWebViewPanel(true);
    const QString url = m_server.url(path).toString();
    panel->SetHref(url);
    QVERIFY(panel->Create(&container, QRect(0, 0, 300, 400)));
    container.show();
    QVERIFY(panel->Show(true));
    panel->Activate();
    CWebPanelView *view = panel->View();
    QVERIFY(view);
    if (report.isEmpty()) {
        QTRY_COMPARE_WITH_TIMEOUT(view->GetLocationName(), shown, ViewWaitMs);
        // The title can arrive while the load is still going on. Waiting until the view is no
        // longer busy gives a late error entry the chance to show up before the list is checked
        // for being empty.
        QTRY_VERIFY(!view->GetBusy());
        QVERIFY(errors.isEmpty());
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(!errors.isEmpty(), ViewWaitMs);
        QCOMPARE(errors, QStringList{report + url + QStringLiteral("\r\n")});
        QTRY_COMPARE_WITH_TIMEOUT(view->GetLocationURL(), shown, ViewWaitMs);
    }
    SetErrorMsgHandler({});
    QVERIFY(panel->Close());
    delete panel;
}

// Keeps the site icons the views ask the main frame for.
struct IconMainFrame : FakeMainFrame
{
    // Accepts the request only with the site icon kind and a pointer. The record is copied before
    // Release, after which the pointer must not be used; returning 1 tells the sender the request
    // was taken.
    Platform::LResult OtherMessage(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override
    {
        if (msg != Message::MainFrame::RegisterWebHandle || wParam != Message::WParamOf(Message::MainFrame::ViewRecord::SiteIcon)
            || !lParam)
            return 0;
        auto *icon = reinterpret_cast<IconObjectEx::SiteIcon *>(lParam);
        asked.append(*icon);
        icon->Release();
        return 1;
    }
    QList<IconObjectEx::SiteIcon> asked;
};

void HtmlViewsTest::dialogAsksForItsSiteIcon()
{
    IconMainFrame mainFrame;
    CWebViewDlg dialog(false);
    const QString url = m_server.url(QStringLiteral("/dialog")).toString();
    QVERIFY(dialog.ShowPage(url, nullptr, true, false));
    QTRY_COMPARE_WITH_TIMEOUT(dialog.View()->GetLocationName(), QStringLiteral("Dialog page"), ViewWaitMs);
    QTRY_COMPARE(mainFrame.asked.size(), 1);
    // The monitor answers the dialog, under the site's address with its port.
    const IconObjectEx::SiteIcon asked = mainFrame.asked.first();
    QCOMPARE(asked.GetOwnerWnd(), dialog.handle());
    // RemovePath drops what follows the port, so the expected address ends with the port number
    // and has no closing slash.
    QCOMPARE(asked.GetUrl(), m_server.url(QString()).adjusted(QUrl::RemovePath).toString());

    // Copied from the request, so the answer already names the right owner and site and only lacks
    // the image.
    IconObjectEx::SiteIcon answer(asked);
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    answer.SetIcon(red);
    // Sent and not posted, because the message carries the address of a local object that must
    // still exist when the dialog reads it.
    Platform::Messenger::sendMessage(dialog.handle(), Message::Status, Message::WParamOf(Message::StatusKind::SiteIcon),
                                     Platform::LParam(&answer));
    QCOMPARE(dialog.windowIcon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
    // An icon of another site is not shown.
    answer.SetUrl(QStringLiteral("elsewhere.example"));
    // Should the dialog take this answer by mistake, the empty image would replace the red one and
    // the pixel at the centre would no longer be red.
    answer.SetIcon(QImage());
    Platform::Messenger::sendMessage(dialog.handle(), Message::Status, Message::WParamOf(Message::StatusKind::SiteIcon),
                                     Platform::LParam(&answer));
    QCOMPARE(dialog.windowIcon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
}

// Keeps the main frame's desktop-properties requests.
struct DesktopPropertiesMainFrame : FakeMainFrame
{
    // Records the command and still returns 0, so the request counts as not handled by this frame.
    Platform::LResult OtherMessage(quint32 msg, Platform::WParam wParam, Platform::LParam) override
    {
        if (msg == Message::MainFrame::DesktopProperties)
            asked.append(int(wParam));
        return 0;
    }
    QList<int> asked;
};

void HtmlViewsTest::desktopPageMenuHandsPropertiesToTheDesktop()
{
    DesktopPropertiesMainFrame mainFrame;
    CWebDesktopView::InstallAsDesktopPage();
    CTalDesktop desktop;
    desktop.resize(400, 300);
    desktop.show();
    QVERIFY(desktop.Create());
    desktop.SetWebpage(m_server.url(QStringLiteral("/desktop")).toString());
    QTRY_VERIFY(desktop.Thread().Page());
    auto *page = dynamic_cast<CWebDesktopView *>(desktop.Thread().Page());
    QVERIFY(page);
    QTRY_COMPARE_WITH_TIMEOUT(page->GetLocationName(), QStringLiteral("Desktop page"), ViewWaitMs);

    // The page's own menu comes; its Properties open the desktop's properties.
    bool hasProperties = false;
    // The chooser stands in for the user: it sees the menu that would open and returns the command
    // to pick, here 28.
    QVERIFY(RightClickChoosing(CWebPopupMenu::Instance(), page->Browser()->focusProxy(), QPoint(300, 200),
                               [&hasProperties](QMenu *menu) {
                                   for (QAction *item : menu->actions())
                                       hasProperties = hasProperties || CTalMenu::Command(item) == 28;
                                   return 28;
                               }));
    // The menu object is shared and the chooser refers to a local variable, so the chooser is
    // removed as soon as the menu has been used.
    CWebPopupMenu::Instance().SetChooser({});
    QVERIFY(hasProperties);
    // Compares the whole list, so a second request for the same choice would fail the test as
    // well.
    QTRY_COMPARE(mainFrame.asked, QList<int>{int(Command::DesktopProperties)});
}

// Stands in for the main frame and keeps the addresses it is asked to open.
struct OpeningMainFrame : FakeMainFrame
{
    // Sorts addresses by how they arrive: Navigate goes to opened, and an OpenRequest of the Text
    // type goes to newWindows. Other messages and null pointers get 0. The text is copied into a
    // list before Release.
    Platform::LResult OtherMessage(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override
    {
        const bool newWindow = msg == Message::MainFrame::OpenRequest
            && wParam == Message::WParamOf(Message::MainFrame::OpenType::Text);
        if ((msg != Message::Navigate && !newWindow) || !lParam)
            return 0;
        auto *text = reinterpret_cast<ObjectWrapperEx::CStringEx *>(lParam);
        (newWindow ? newWindows : opened).append(text->String());
        text->Release();
        return 1;
    }
    QStringList opened;
    QStringList newWindows;
};

void HtmlViewsTest::panelSendsMainLinksToTheBrowser()
{
    OpeningMainFrame mainFrame;
    QWidget container;
    container.resize(300, 400);
    auto *panel = new CWebViewPanel(true);
    const QString url = m_server.url(QStringLiteral("/main-links")).toString();
    panel->SetHref(url);
    QVERIFY(panel->Create(&container, QRect(0, 0, 300, 400)));
    container.show();
    QVERIFY(panel->Show(true));
    panel->Activate();
    CWebPanelView *view = panel->View();
    QTRY_COMPARE_WITH_TIMEOUT(view->GetLocationName(), QStringLiteral("Links page"), ViewWaitMs);
    // The title alone does not show that the view knows the link targets yet. Without this wait
    // the click could come before "_main" can be recognised.
    QTRY_VERIFY_WITH_TIMEOUT(!view->FrameTargets().IsEmpty(), ViewWaitMs);

    // A link aimed at "_main" goes to the main frame; the panel keeps its page.
    view->Page()->runJavaScript(QStringLiteral("document.getElementById('main').click();"));
    QTRY_COMPARE_WITH_TIMEOUT(mainFrame.opened, QStringList{m_server.url(QStringLiteral("/panel")).toString()},
                              ViewWaitMs);
    QCOMPARE(view->GetLocationURL(), url);
    // Any other link opens in the panel.
    view->Page()->runJavaScript(QStringLiteral("document.getElementById('here').click();"));
    QTRY_COMPARE_WITH_TIMEOUT(view->GetLocationName(), QStringLiteral("Second page"), ViewWaitMs);
    // Still one address: the second link was followed inside the panel and not reported to the
    // main frame.
    QCOMPARE(mainFrame.opened.size(), 1);
    QVERIFY(panel->Close());
    delete panel;
}

// A link clicked on the web desktop opens in a new web window; the desktop
// keeps the page its properties chose.
void HtmlViewsTest::desktopLinkOpensInANewWebWindow()
{
    OpeningMainFrame mainFrame;
    CWebDesktopView::InstallAsDesktopPage();
    CTalDesktop desktop;
    desktop.resize(400, 300);
    desktop.show();
    QVERIFY(desktop.Create());
    const QString url = m_server.url(QStringLiteral("/desktop-links")).toString();
    desktop.SetWebpage(url);
    QTRY_VERIFY(desktop.Thread().Page());
    auto *page = dynamic_cast<CWebDesktopView *>(desktop.Thread().Page());
    QVERIFY(page);
    QTRY_COMPARE_WITH_TIMEOUT(page->GetLocationName(), QStringLiteral("Desktop links"), ViewWaitMs);
    page->Page()->runJavaScript(QStringLiteral("document.getElementById('link').click();"));
    QTRY_COMPARE_WITH_TIMEOUT(mainFrame.newWindows, QStringList{m_server.url(QStringLiteral("/second")).toString()},
                              ViewWaitMs);
    // The link must come as a request for a new window. A plain Navigate would land in this list
    // and load over what the browser shows.
    QVERIFY(mainFrame.opened.isEmpty());
    QCOMPARE(page->GetLocationURL(), url);
    QCOMPARE(page->GetLocationName(), QStringLiteral("Desktop links"));
    desktop.Thread().Stop();
    CDesktopThread::SetPageFactory({});
}

// Keeps the message boxes the views ask the main frame for.
struct BoxKeepingMainFrame : FakeMainFrame
{
    // Keeps the text of a message box and returns at once, so the test goes on without a dialog
    // waiting for a click.
    Platform::LResult OtherMessage(quint32 msg, Platform::WParam, Platform::LParam lParam) override
    {
        if (msg != Message::MainFrame::MessageBox || !lParam)
            return 0;
        auto *text = reinterpret_cast<ObjectWrapperEx::CStringEx *>(lParam);
        boxes.append(text->String());
        text->Release();
        return 1;
    }
    QStringList boxes;
};

void HtmlViewsTest::loadingShowsInTheTitleAndAStuckPageIsGivenUp()
{
    BoxKeepingMainFrame mainFrame;
    // A picture server that takes the request and never answers keeps the page loading.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    QList<QTcpSocket *> held;
    // Accepted sockets are kept open without an answer. Closing them would end the picture
    // request, and with it the load the test needs to hang.
    connect(&silent, &QTcpServer::newConnection, this, [&] { held.append(silent.nextPendingConnection()); });
    const QByteArray picture = "http://127.0.0.1:" + QByteArray::number(silent.serverPort()) + "/p.png";
    m_server.setResponse("/stuck", 200, pageWithTitle("Stuck", "<img src=\"" + picture + "\">"));

    CWebViewDlg dialog(false);
    const QString url = m_server.url(QStringLiteral("/stuck")).toString();
    QVERIFY(dialog.ShowPage(url, nullptr, true, false));
    CWebDlgView *view = dialog.View();
    QVERIFY(view);
    // A held connection proves that the engine has asked for the picture, so from here on the load
    // cannot finish by itself.
    QTRY_VERIFY_WITH_TIMEOUT(!held.isEmpty(), ViewWaitMs);
    // The comparison stops after the opening bracket because the percentage behind it depends on
    // how far the engine has come.
    QTRY_VERIFY_WITH_TIMEOUT(dialog.windowTitle().startsWith(GetLangString(10077) + QStringLiteral("... (")),
                             ViewWaitMs);
    QVERIFY(view->Page()->isLoading());

    // The same share loaded, still loading, tick after tick: the page is given up.
    for (int tick = 0; tick <= LoadProgress::StuckTicks && mainFrame.boxes.isEmpty(); ++tick) {
        Platform::Messenger::sendMessage(view->handle(), Message::Tick, 0, 0);
        QCoreApplication::processEvents();
    }
    QTRY_COMPARE(mainFrame.boxes.size(), 1);
    QCOMPARE(mainFrame.boxes.first(), GetLangString(10076) + QStringLiteral("\n\n") + url);
    // The sockets are still held and unanswered here, so the load can end only because the view
    // stopped it.
    QTRY_VERIFY_WITH_TIMEOUT(!view->Page()->isLoading(), ViewWaitMs);
    qDeleteAll(held);
}

void HtmlViewsTest::loadProgressRules()
{
    QCOMPARE(LoadProgress::Percent(1, 4), 25);
    // A total of zero gives 0 and must not lead to a division. A share above the total, 150 of
    // 100, also gives 0 and is not cut to 100.
    QCOMPARE(LoadProgress::Percent(5, 0), 0);
    QCOMPARE(LoadProgress::Percent(0, 100), 0);
    QCOMPARE(LoadProgress::Percent(150, 100), 0);
    QCOMPARE(LoadProgress::LoadingText(42, false), QStringLiteral("(42%)"));
    // With the flag set, the language text and three dots precede the same bracketed percentage
    // that stands alone without it.
    QCOMPARE(LoadProgress::LoadingText(42, true), GetLangString(10077) + QStringLiteral("... (42%)"));

    LoadProgress watch;
    watch.SetPercent(40);
    int ticks = 0;
    // Counts the ticks that return false before the first true one. The limit of 1000 keeps a
    // watch that never reports from looping for ever.
    while (!watch.Tick(true, watch.GetPercent()) && ticks < 1000)
        ++ticks;
    // The first tick only notes the share; then StuckTicks more.
    QCOMPARE(ticks, LoadProgress::StuckTicks);
    // Progress, an ended load or a finished page start the count over.
    watch.SetPercent(40);
    // One tick fewer than the count above, so the watch is close to reporting when the share moves
    // to 41. The tick with the new share must then return false.
    for (int i = 0; i < LoadProgress::StuckTicks - 1; ++i)
        QVERIFY(!watch.Tick(true, watch.GetPercent()));
    watch.SetPercent(41);
    QVERIFY(!watch.Tick(true, watch.GetPercent()));
    QVERIFY(!watch.Tick(false, watch.GetPercent()));
    watch.SetPercent(100);
    // StuckTicks + 1 ticks, which would report a page stuck at 40 percent, must stay quiet at 100
    // percent even though the load is still marked as running.
    for (int i = 0; i <= LoadProgress::StuckTicks; ++i)
        QVERIFY(!watch.Tick(true, watch.GetPercent()));
}

// The commands of the page menu a right click brings; empty when none came.
static QList<int> RightClickMenu(CWebDlgView *view)
{
    QList<int> offered;
    RightClickChoosing(CWebPopupMenu::Instance(), view->Browser()->focusProxy(), QPoint(50, 50),
                       [&offered](QMenu *menu) {
                           for (QAction *action : menu->actions())
                               offered << (action->isSeparator() ? 0 : action->data().toInt());
                           return 0;
                       },
                       3);
    CWebPopupMenu::Instance().SetChooser({});
    return offered;
}

void HtmlViewsTest::dialogPageHasThePageMenu()
{
    FakeMainFrame mainFrame;
    // A new dialog is made for each style, so the menu offered to one cannot carry over to the
    // other.
    for (const bool dialogStyle : {false, true}) {
        CWebViewDlg dialog(false);
        const QRect rect(20, 20, 400, 318);
        QVERIFY(dialog.ShowPage(m_server.url(QStringLiteral("/dialog")).toString(), &rect, true, dialogStyle));
        CWebDlgView *view = dialog.View();
        QVERIFY(view);
        QTRY_COMPARE_WITH_TIMEOUT(view->GetLocationName(), QStringLiteral("Dialog page"), ViewWaitMs);
        const QList<int> offered = RightClickMenu(view);
        // The program's own pages (dialog style) have none.
        QCOMPARE(offered.contains(Command::PageMenu::ViewSource), !dialogStyle);
    }
}

TALIRO_WEBENGINE_TEST_MAIN(HtmlViewsTest)
#include "tst_htmlviews.moc"
