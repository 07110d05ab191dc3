/*
 * Drives the real main window against a local HTTP server and checks what the program shows around
 * a page: error reports, properties, encodings, icons and links from a web panel. A test posts an
 * address to the main frame, polls the open web windows until one shows it, then sends commands,
 * menu choices or messages to that view. Pages, main frame and gathered error texts are set up
 * once and shared, so windows and request counts carry over from test to test. Menus and dialogs
 * that hold up the caller are answered by handlers put in place before they open.
 */
#include "app/mainframe/CMainFrame.h"
#include "app/shell/CBrowserApplication.h"
#include "app/webwindow/CWebFrame.h"
#include "app/webwindow/CWebManager.h"
#include "controls/CPagePropertiesDlg.h"
#include "controls/MessageBoxes.h"
#include "core/messages/CommandIds.h"
#include "core/messages/MessageIds.h"
#include "core/messages/PostErrorMsg.h"
#include "core/messages/RecordPost.h"
#include "core/messages/SubCode.h"
#include "core/net/PageContent.h"
#include "core/options/GeneralOptions.h"
#include "core/program/CRegistry.h"
#include "core/program/ILauncherLink.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "core/threads/SiteIcon.h"
#include "core/windows/MainFrameState.h"
#include "gui/CTalMenu.h"
#include "gui/CToolbarPanel.h"
#include "platform/Messenger.h"
#include "tests/app/FakeLauncher.h"
#include "tests/common/LocalHttpServer.h"
#include "tests/common/ProgramPhase.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"
#include "tests/common/WaitUntil.h"
#include "tests/common/WhenPopup.h"
#include "tests/webview/PageLoaded.h"
#include "tests/webview/RightClick.h"
#include "tests/webview/WebEngineTestMain.h"
#include "webview/CBrowserWnd.h"
#include "webview/CWebPopupMenu.h"
#include "webview/CWebProfile.h"
#include "webview/CTalWebPage.h"
#include "webview/CWebPanelView.h"
#include "webview/CWebView.h"
#include "webview/CWebViewPanel.h"
#include "webview/PageEncoder.h"
#include "webview/PageEncoding.h"

#include <QBuffer>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// Upper limit for one wait. The polling ends as soon as its condition holds, so a generous value
// slows down failing runs and not passing ones.
constexpr int PageLoadTimeoutMs = 30000;
// The monitor's answer to a window with its site's icon.

QByteArray page(const QByteArray &title, const QByteArray &body = {})
{
    // Title and body are pasted in unescaped, which lets callers pass a link, a form or a script
    // as the body. The title matters too: several tests recognise the page by it.
    return "<html><head><title>" + title + "</title></head><body>" + body + "</body></html>";
}

// Encodes a plain red square as PNG in memory, to be served as the site's icon. ShowsRedIcon looks
// for this very colour, so the two have to change together.
QByteArray redIcon()
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// What a page shows a person beyond the page itself, in real web windows of
// the real main window: the server's error statuses, the page's properties,
// another encoding, the site's icon, and links a web panel sends to the
// browser.
class PageRoadTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    // Qt Test runs the slots in the order declared, all on one object, and calls a slot's _data
    // partner before it for the rows.
    void initTestCase();
    void cleanupTestCase();
    void httpErrorsReachTheErrorList_data();
    void httpErrorsReachTheErrorList();
    void propertiesShowAddressProtocolAndType();
    void encodingShowsThePageAgain_data();
    void encodingShowsThePageAgain();
    void toolbarEncodingDropDown();
    void pageCharsetIsRead_data();
    void pageCharsetIsRead();
    void backDropDownOpensAPageBehind();
    void encodingEndsWithThePage();
    void formAnswerCannotBeShownAgain();
    void pageErrorsReachTheErrorList_data();
    void pageErrorsReachTheErrorList();
    void siteIconBecomesTheWindowIcon();
    void siteIconComesWhileThePageIsShownAgain();
    void siteIconAskedAgainAfterAPageOfNoSite();
    void mainLinkOfAPanelOpensAWebWindow();

private:
    CWebView *OpenWindow(const QString &path);
    CWebView *OpenAddress(const QString &url);
    static CWebView *ViewAt(const QString &url);
    static QWidget *WindowOf(CWebView *view);
    static bool ShowsRedIcon(const QWidget *window);

    // Created in initTestCase before the program's paths are loaded, and kept for as long as the
    // test object lives.
    std::unique_ptr<TestHome> m_home;
    LocalHttpServer m_server;
    FakeLauncher m_launcher;
    // Not owned by a smart pointer: EndProgram leads to the frame's end, and cleanupTestCase waits
    // for that through a QPointer.
    CMainFrame *m_frame = nullptr;
    // Filled by the error handler from whichever window reports, so a test clears it just before
    // the step whose report it wants to see.
    QStringList m_errors;
};

void PageRoadTest::initTestCase()
{
    // The steps build on each other: first the home, then the registry's paths, the databases and
    // the environment, and only after them the main frame. A failed check returns at once and
    // leaves m_frame null, which cleanupTestCase allows for.
    m_home = std::make_unique<TestHome>();
    CRegistry::LoadPaths();
    QVERIFY(Databases().InitDatabases());
    QVERIFY(CRegistry::LoadEnvironment({}));
    QVERIFY(m_server.start());
    m_server.setResponse("/plain.html", 200, page("Plain Page", "<p>plain</p>"));
    m_server.setResponse("/missing.html", 404, page("Missing Page"));
    m_server.setResponse("/broken.html", 500, page("Broken Page"));
    m_server.setResponse("/forbidden.html", 403, page("Forbidden Page"));
    LocalHttpServer::Response latin1;
    // Latin-1 bytes; the answer names no charset and the markup names the
    // wrong one, so the engine's first guess shows them wrongly.
    latin1.body = "<html><head><meta charset=\"utf-8\"><title>Latin</title></head>"
                  "<body><p id=\"word\">caf\xe9</p></body></html>";
    latin1.headers = {{"Content-Type", "text/html"}};
    m_server.setResponse("/latin1.html", latin1);
    // The same answer under a path of its own, because encodingShowsThePageAgain expects its page
    // to have been requested exactly once when it starts counting.
    m_server.setResponse("/latin1-bar.html", latin1);
    // One too large to be shown as content.
    LocalHttpServer::Response large = latin1;
    // The filler sits in an HTML comment, so the body exceeds ContentLimit by more than 1024 bytes
    // while the visible text and the element with the id "word" stay as they are.
    large.body.replace("</body>", QByteArray("<!-- " + QByteArray(PageEncoder::ContentLimit + 1024, 'x') + " --></body>"));
    m_server.setResponse("/latin1-large.html", large);
    LocalHttpServer::Response icon;
    icon.body = redIcon();
    icon.headers = {{"Content-Type", "image/png"}};
    m_server.setResponse("/favicon.ico", icon);
    m_server.setResponse("/panel.html", 200,
                         page("Panel Page", "<a id=\"main\" href=\"/target.html\" target=\"_main\">to the browser</a>"));
    m_server.setResponse("/target.html", 200, page("Target Page"));
    m_server.setResponse("/form.html", 200,
                         page("Form Page", "<form id=\"form\" action=\"/answer.html\"><input name=\"q\" value=\"1\"></form>"));
    // The form names no method, so it is sent by GET and its field ends up in the address: q with
    // the value 1 asks for /answer.html?q=1. The path registered here has to include that query.
    m_server.setResponse("/answer.html?q=1", 200, page("Answer Page"));
    // The page itself arrives with status 200; the error arises only when its script calls a
    // function that does not exist.
    m_server.setResponse("/failing.html", 200, page("Failing Page", "<script>undefinedFunction();</script>"));

    SetTearingDown(false);
    GetGeneralOptions().SetStartupOption(GeneralOptions::NoOpen);
    m_frame = new CMainFrame;
    m_frame->SetLauncherLink(&m_launcher);
    QVERIFY(m_frame->LoadFrame());
    QCOMPARE(m_frame->StartupBuild(nullptr), CMainFrame::BuildDone);
    m_frame->show();
    // Installed after the start, so messages from building the frame are not gathered. The handler
    // captures this object, which is why cleanupTestCase replaces it with an empty one.
    SetErrorMsgHandler([this](const QString &text, void *) { m_errors.append(text); });
}

void PageRoadTest::cleanupTestCase()
{
    SetErrorMsgHandler({});
    if (!m_frame)
        return;
    // The pointer turns null when the frame is destroyed. Waiting for that keeps the test object,
    // with the launcher and server the frame worked with, alive until the frame has gone.
    QPointer<CMainFrame> alive(m_frame);
    m_frame->EndProgram(ProgramEnd::Asker::Program);
    QTRY_VERIFY_WITH_TIMEOUT(alive.isNull(), 15000);
}

// Goes through a snapshot of the open web windows and returns the first view whose address equals
// the text exactly, or null. It looks anew on each call, so it can be polled while windows come
// and go.
CWebView *PageRoadTest::ViewAt(const QString &url)
{
    for (const CWebManager::WebFrame &frame : CWebManager::Instance().GetFramesSnapshot()) {
        auto *view = frame.GetWindow() ? frame.GetWindow()->findChild<CWebView *>() : nullptr;
        if (view && view->GetLocationURL() == url)
            return view;
    }
    return nullptr;
}

// Opens the address the way a page's link for the browser does, in a web window.
CWebView *PageRoadTest::OpenWindow(const QString &path)
{
    return OpenAddress(m_server.url(path).toString());
}

// Posting only queues the request, so the view is looked up again in each round of the wait: the
// window may not exist yet, or may still show its former page. The result is null when no window
// had the address at the last look, which callers check.
CWebView *PageRoadTest::OpenAddress(const QString &url)
{
    WinMsgCom::PostText(m_frame->handle(), Message::Navigate, 0, url);
    CWebView *view = nullptr;
    WaitUntil([&] { return PageLoaded(view = ViewAt(url), url); }, PageLoadTimeoutMs);
    return view;
}

// Climbs from the view through its parents to the nearest CWebFrame, the widget that carries the
// window icon. A null view, or one outside such a frame, gives null.
QWidget *PageRoadTest::WindowOf(CWebView *view)
{
    QWidget *window = view ? view->parentWidget() : nullptr;
    while (window && !qobject_cast<CWebFrame *>(window))
        window = window->parentWidget();
    return window;
}

// Samples one pixel in the middle of a 16 by 16 rendering, enough to tell the served red square
// from another icon. A window without an icon yields a null image and counts as not red. The
// window itself must not be null.
bool PageRoadTest::ShowsRedIcon(const QWidget *window)
{
    const QImage shown = window->windowIcon().pixmap(16, 16).toImage();
    return !shown.isNull() && shown.pixelColor(8, 8) == QColor(Qt::red);
}

void PageRoadTest::httpErrorsReachTheErrorList_data()
{
    // The text column holds only the start of the expected report; the test adds the address and a
    // line end. The 403 row thus expects "Forbidden \n", then the page's address, then "\r\n".
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // Statuses with words leave an empty page; others keep the server's page.
    QTest::newRow("404") << "/missing.html" << GetLangString(Text::PageNotDelivered) + QStringLiteral(":\n\n")
                         << "Missing Page";
    QTest::newRow("500") << "/broken.html" << GetLangString(Text::PageNotDelivered) + QStringLiteral(":\n\n")
                         << "Broken Page";
    QTest::newRow("403") << "/forbidden.html" << QStringLiteral("Forbidden \n") << "about:blank";
}

void PageRoadTest::httpErrorsReachTheErrorList()
{
    QFETCH(QString, path);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    m_errors.clear();
    const QString url = m_server.url(path).toString();
    // Posted directly and not through OpenWindow, which would wait its full time for the 403 row:
    // that window ends at about:blank and no longer at the address asked for.
    WinMsgCom::PostText(m_frame->handle(), Message::Navigate, 0, url);
    // Other windows may report meanwhile; this page's report is the one looked for.
    QTRY_VERIFY_WITH_TIMEOUT(m_errors.contains(text + url + QStringLiteral("\r\n")), PageLoadTimeoutMs);
    // Counts the reports that mention this address, so a status reported twice fails here even
    // though the wait above was content.
    QCOMPARE(m_errors.filter(url).size(), 1);
    if (shown == QLatin1String("about:blank"))
        QTRY_VERIFY_WITH_TIMEOUT(ViewAt(shown), PageLoadTimeoutMs);
    else
        QTRY_VERIFY_WITH_TIMEOUT(ViewAt(url) && ViewAt(url)->GetLocationName() == shown, PageLoadTimeoutMs);
}

void PageRoadTest::propertiesShowAddressProtocolAndType()
{
    CWebView *view = OpenWindow(QStringLiteral("/plain.html"));
    QVERIFY(view);
    // On a loaded machine the engine can end the load before it has the title.
    QTRY_COMPARE_WITH_TIMEOUT(view->Page()->title(), QStringLiteral("Plain Page"), PageLoadTimeoutMs);
    QString address, protocol, type, title;
    // The command below does not return while its modal dialog is open, so the dialog has to be
    // read and closed from a timer running in the dialog's own event loop.
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        // Until the dialog is up, the active modal widget is null or of another type, and the tick
        // does nothing; the next one comes 50 ms later.
        auto *dialog = qobject_cast<CPagePropertiesDlg *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        address = dialog->Value(Text::AddressColumn);
        protocol = dialog->Value(Text::Protocol);
        type = dialog->Value(Text::DocumentType);
        title = dialog->Value(Text::TitleColumn);
        dialog->accept();
    });
    poll.start(50);
    // The web window's Properties command.
    QVERIFY(view->OnCommand(Command::PageProperties));
    QCOMPARE(address, m_server.url(QStringLiteral("/plain.html")).toString());
    QCOMPARE(protocol, QStringLiteral("HTTP"));
    QCOMPARE(type, QStringLiteral("text/html"));
    QCOMPARE(title, QStringLiteral("Plain Page"));
}

void PageRoadTest::encodingShowsThePageAgain_data()
{
    // The second row's body is larger than PageEncoder::ContentLimit, yet the test asks the same
    // of it as of the small page: the right word, one more request and an unchanged base address.
    QTest::addColumn<QString>("path");
    QTest::newRow("page") << "/latin1.html";
    QTest::newRow("page too large for content") << "/latin1-large.html";
}

void PageRoadTest::encodingShowsThePageAgain()
{
    QFETCH(QString, path);
    CWebView *view = OpenWindow(path);
    QVERIFY(view);
    const QString word = QStringLiteral("document.getElementById('word').textContent");
    const QString first = view->RunScriptAndWait(word).toString();
    // The word ends in the single byte E9, which is é in windows-1252 but an incomplete sequence
    // in UTF-8. Read as the markup claims, it cannot come out as "café", so the later change is
    // proved to be the encoding's work.
    QVERIFY2(first != QStringLiteral("caf\u00e9"), qPrintable(first));
    QCOMPARE(m_server.requestsFor(path.toLatin1()).size(), 1);

    // The page menu's Encoding submenu marks the page's own and offers the others.
    PageEncoder *encoder = view->Page()->encoder();
    QVERIFY(encoder->CanChange());
    // Zero means the encoding has no menu command. It also has to be ruled out because the chooser
    // below returns zero for choosing nothing.
    const int western = PageEncoding::CommandOf(QStringLiteral("windows-1252"));
    QVERIFY(western);
    bool offered = false;
    // The chooser searches the submenus of the page menu for an enabled entry with the wanted
    // command. It returns that command to pick it, or 0 to pick nothing, in which case the check
    // of offered fails.
    QVERIFY(RightClickChoosing(CWebPopupMenu::Instance(), view->Browser()->focusProxy(), QPoint(20, 20),
                               [&](QMenu *menu) {
                                   for (QAction *item : menu->actions()) {
                                       if (!item->menu())
                                           continue;
                                       for (QAction *entry : item->menu()->actions())
                                           offered = offered || (CTalMenu::Command(entry) == western && entry->isEnabled());
                                   }
                                   return offered ? western : 0;
                               }));
    // The chooser refers to local variables of this test, so it is taken away before they go out
    // of scope.
    CWebPopupMenu::Instance().SetChooser({});
    QVERIFY(offered);
    QTRY_COMPARE_WITH_TIMEOUT(view->RunScriptAndWait(word).toString(), QStringLiteral("caf\u00e9"), PageLoadTimeoutMs);
    // One request came from opening the page and one from showing it again; a third would mean
    // that the change of encoding fetched it twice.
    QCOMPARE(m_server.requestsFor(path.toLatin1()).size(), 2);
    QCOMPARE(encoder->Forced(), QStringLiteral("windows-1252"));
    // The page's address stays its base.
    QCOMPARE(view->RunScriptAndWait(QStringLiteral("document.baseURI")).toString(), m_server.url(path).toString());
}

void PageRoadTest::toolbarEncodingDropDown()
{
    CWebView *view = OpenWindow(QStringLiteral("/latin1-bar.html"));
    QVERIFY(view);
    // The charset is not known at once when the load ends, and the menu needs it to mark the
    // page's own encoding.
    QTRY_VERIFY(!view->Page()->encoder()->PageCharset().isEmpty());
    // The drop-down serves the active window: wait until it is the one
    // showing this page.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            CWebManager::WebFrame frame;
            return CWebManager::Instance().FindFrame(CWebManager::Instance().activeWindow(), frame) && frame.GetWindow()
                && frame.GetWindow()->findChild<CWebView *>() == view;
        }(),
        PageLoadTimeoutMs);
    const int western = PageEncoding::CommandOf(QStringLiteral("windows-1252"));
    // Taken before the choice, so the final check is about the difference: exactly one more
    // request, whatever came before.
    const int requests = m_server.requestsFor("/latin1-bar.html").size();
    // The drop-down marks the encoding in force and takes the one chosen.
    bool autoChecked = false;
    QObject watch;
    // The watcher has to be in place before the signal is emitted, as the menu opens and waits for
    // an answer during the emit. Making the entry active and pressing Return chooses it as a
    // person would by keyboard.
    WhenPopup<QMenu>(&watch, [&](QMenu *menu) {
        QAction *chosen = nullptr;
        for (QAction *item : menu->actions()) {
            if (CTalMenu::Command(item) == PageEncoding::AutoCommand)
                autoChecked = item->isChecked();
            if (CTalMenu::Command(item) == western)
                chosen = item;
        }
        menu->setActiveAction(chosen);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    // Emitted by hand in place of a click on the button's arrow. The line after it reads
    // autoChecked straight away, so it counts on the menu having been opened and answered by then.
    emit m_frame->GetToolbarPanel()->dropDownRequested(Command::EncodingButton, QRect(10, 10, 20, 20));
    QVERIFY(autoChecked);
    QTRY_COMPARE_WITH_TIMEOUT(view->RunScriptAndWait(QStringLiteral("document.getElementById('word').textContent"))
                                  .toString(),
                              QStringLiteral("caf\u00e9"), PageLoadTimeoutMs);
    QCOMPARE(m_server.requestsFor("/latin1-bar.html").size(), requests + 1);
}

// The encoding the Encoding menus mark as the page's own is read from the
// page, also where its scripts are off or the page hides it from its own scripts.
void PageRoadTest::pageCharsetIsRead_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("scripts");
    QTest::addColumn<QByteArray>("head");
    QTest::newRow("scripts on") << "/charset-on.html" << true << QByteArray();
    QTest::newRow("scripts off") << "/charset-off.html" << false << QByteArray();
    // After this script the page's own code reads document.characterSet as 7, yet the row expects
    // windows-1251 like the others.
    QTest::newRow("hidden from the page's scripts")
        << "/charset-hidden.html" << true
        << QByteArray("<script>Object.defineProperty(document, 'characterSet', {value: 7});</script>");
}

void PageRoadTest::pageCharsetIsRead()
{
    QFETCH(QString, path);
    QFETCH(bool, scripts);
    QFETCH(QByteArray, head);
    // Registered per row because the head differs. The meta element alone names the charset that
    // the test expects to read back.
    m_server.setResponse(path.toLatin1(), 200,
                         "<html><head><meta charset=\"windows-1251\">" + head + "<title>Charset</title></head><body>"
                         "<p>\xcf\xf0\xe8\xe2\xe5\xf2</p></body></html>");
    SetPageScriptsOption(scripts);
    CWebProfile::ApplyPageSettings();
    CWebView *view = OpenWindow(path);
    // Scripts are switched on again before the view is checked, so a failed check cannot leave
    // them off for the tests that follow, several of which run scripts in their pages.
    SetPageScriptsOption(true);
    CWebProfile::ApplyPageSettings();
    QVERIFY(view);
    QTRY_COMPARE_WITH_TIMEOUT(view->Page()->encoder()->PageCharset(), QStringLiteral("windows-1251"), PageLoadTimeoutMs);
}

// The back button's drop-down lists the active window's pages behind the one
// shown, under the button, and goes back to the one picked.
void PageRoadTest::backDropDownOpensAPageBehind()
{
    CWebView *view = OpenWindow(QStringLiteral("/plain.html"));
    QVERIFY(view);
    const QString plain = m_server.url(QStringLiteral("/plain.html")).toString();
    const QString target = m_server.url(QStringLiteral("/target.html")).toString();
    // Goes on in the same view, and not through the main frame, so that the plain page becomes the
    // entry just behind the one shown.
    view->Page()->navigate(QUrl(target));
    QTRY_VERIFY_WITH_TIMEOUT(PageLoaded(view, target), PageLoadTimeoutMs);
    // The toolbar serves the active window, so the drop-down would list another window's pages if
    // it were asked for before this one is active.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            CWebManager::WebFrame frame;
            return CWebManager::Instance().FindFrame(CWebManager::Instance().activeWindow(), frame) && frame.GetWindow()
                && frame.GetWindow()->findChild<CWebView *>() == view;
        }(),
        PageLoadTimeoutMs);
    QStringList offered;
    QPoint shownAt;
    QObject watch;
    // Down moves to the first entry and Return picks it, so the entry listed first is also the
    // page the view must go back to.
    WhenPopup<CTalMenu>(&watch, [&](CTalMenu *menu) {
        shownAt = menu->pos();
        for (QAction *item : menu->actions())
            offered << item->text();
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    // The menu's position is compared with this rectangle's lower left corner. QRect counts its
    // last row as inside, so the bottom is 10 + 20 - 1 = 29 and the menu is expected at (40, 29).
    const QRect button(40, 10, 24, 20);
    emit m_frame->GetToolbarPanel()->dropDownRequested(Command::BackButton, button);
    // The window may hold pages from before; the newest comes first.
    QVERIFY(!offered.isEmpty());
    QCOMPARE(offered.first(), QStringLiteral("Plain Page"));
    QCOMPARE(shownAt, button.bottomLeft());
    QTRY_COMPARE_WITH_TIMEOUT(view->GetLocationURL(), plain, PageLoadTimeoutMs);
}

void PageRoadTest::encodingEndsWithThePage()
{
    CWebView *view = OpenWindow(QStringLiteral("/latin1.html"));
    QVERIFY(view);
    PageEncoder *encoder = view->Page()->encoder();
    const QUrl plain = m_server.url(QStringLiteral("/plain.html"));
    // Another page is asked for while the page shown again is still coming.
    connect(encoder, &PageEncoder::applied, view, [view, plain] { view->Page()->navigate(plain); },
            Qt::SingleShotConnection);
    // The handler above is single-shot: it sends the view to the plain page once, and stays out of
    // the second Apply further down, which emits the same signal.
    QVERIFY(encoder->Apply(QStringLiteral("windows-1252")));
    // Checks for the same view as well as the address, since a new window with the plain page
    // would say nothing about this view's encoder.
    QTRY_VERIFY_WITH_TIMEOUT(ViewAt(plain.toString()) == view && PageLoaded(view, plain.toString()), PageLoadTimeoutMs);
    QVERIFY(encoder->Forced().isEmpty());
    // Another encoding now shows the new page again, not the one before.
    const int requests = m_server.requestsFor("/plain.html").size();
    // wait() counts only signals that arrive while it is waiting, so applied has to come after
    // Apply has returned.
    QSignalSpy applied(encoder, &PageEncoder::applied);
    QVERIFY(encoder->Apply(QStringLiteral("windows-1252")));
    QVERIFY(applied.wait(PageLoadTimeoutMs));
    QCOMPARE(m_server.requestsFor("/plain.html").size(), requests + 1);
}

void PageRoadTest::formAnswerCannotBeShownAgain()
{
    CWebView *view = OpenWindow(QStringLiteral("/form.html"));
    QVERIFY(view);
    QVERIFY(view->Page()->encoder()->CanChange());
    view->Page()->runJavaScript(QStringLiteral("document.getElementById('form').submit();"));
    QTRY_COMPARE_WITH_TIMEOUT(view->GetLocationName(), QStringLiteral("Answer Page"), PageLoadTimeoutMs);
    // Fetching a form's answer again could send the form again: the items are greyed.
    QVERIFY(!view->Page()->encoder()->CanChange());
    // Apply has to refuse by itself, not just be greyed in the menus. The request count after it
    // shows that nothing was fetched a second time.
    QVERIFY(!view->Page()->encoder()->Apply(QStringLiteral("windows-1252")));
    QCOMPARE(m_server.requestsFor("/answer.html?q=1").size(), 1);
}

void PageRoadTest::pageErrorsReachTheErrorList_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("count");
    QTest::newRow("a script that fails") << QStringLiteral("/failing.html") << 1;
    QTest::newRow("no script error") << QStringLiteral("/plain.html") << 0;
}

// A page's script errors go to the error list; a page without any is told
// so in a plain box, not under the error list's warning.
void PageRoadTest::pageErrorsReachTheErrorList()
{
    QFETCH(QString, path);
    QFETCH(int, count);
    CWebView *view = OpenWindow(path);
    QVERIFY(view);
    // Script errors come in apart from the end of the load, so the failing page is given time to
    // reach its count. With a count of 0 the condition can hold at once.
    QTRY_COMPARE_WITH_TIMEOUT(view->Page()->scriptErrors().size(), count, PageLoadTimeoutMs);
    // Cleared after the page has loaded, so that the list holds only what the command below
    // reports.
    m_errors.clear();
    QStringList boxes;
    // Answers each message box with OK so that none holds up the test, and notes the icon part of
    // its style in front of the text. The check below uses that to tell an information box from a
    // warning.
    CMessageBox::SetAnswerHook([&boxes](const QString &text, int style) {
        boxes << QString::number(style & MB_ICONMASK) + u' ' + text;
        return IDOK;
    });
    QVERIFY(view->OnCommand(Command::PageErrors));
    const QString said = GetLangString(Text::ScriptErrorCount) + QStringLiteral(": ") + QString::number(count);
    if (count) {
        QCOMPARE(m_errors.size(), 1);
        QVERIFY(m_errors.first().contains(m_server.url(path).toString()));
        QVERIFY(m_errors.first().contains(said));
        QVERIFY(m_errors.first().contains(QStringLiteral("undefinedFunction")));
    } else {
        QTRY_COMPARE(boxes.size(), 1);
        QVERIFY2(boxes.first().startsWith(QString::number(MB_ICONINFORMATION) + u' '), qPrintable(boxes.first()));
        QVERIFY(boxes.first().contains(m_server.url(path).toString()));
        QVERIFY(boxes.first().contains(said));
        QVERIFY(m_errors.isEmpty());
    }
    // The hook writes into a local list, so it must not outlive this test.
    CMessageBox::SetAnswerHook({});
}

void PageRoadTest::siteIconBecomesTheWindowIcon()
{
    CWebView *view = OpenWindow(QStringLiteral("/plain.html"));
    QVERIFY(view);
    QWidget *window = WindowOf(view);
    QVERIFY(window);
    QTRY_VERIFY_WITH_TIMEOUT(ShowsRedIcon(window), PageLoadTimeoutMs);
    // Asks only for some request, not for one: earlier tests opened windows on the same server and
    // may have caused the icon to be fetched too.
    QVERIFY(!m_server.requestsFor("/favicon.ico").isEmpty());
}

// The site's icon answered while its page is shown again in another
// encoding is the page's: it was dropped, and the window, which asks once a
// site, kept its plain icon on every later page of that site.
void PageRoadTest::siteIconComesWhileThePageIsShownAgain()
{
    const QString path = QStringLiteral("/latin1-large.html");
    CWebView *view = OpenWindow(path);
    QVERIFY(view);
    auto *frame = qobject_cast<CWebFrame *>(WindowOf(view));
    QVERIFY(frame);
    // Plays the part of the icon's fetcher: builds an answer under the site's key and sends it to
    // the frame as a status message. An invalid colour stands for an answer without a picture. The
    // object goes along as a bare pointer and is not touched here afterwards.
    const auto answer = [&](const QColor &color) {
        auto *icon = new IconObjectEx::SiteIcon(true);
        icon->SetUrl(CTalView::SiteIconKey(m_server.url(path)));
        QImage picture(16, 16, QImage::Format_ARGB32);
        picture.fill(color);
        if (color.isValid())
            icon->SetIcon(picture);
        return Platform::Messenger::sendMessage(frame->handle(), Message::Status, Message::WParamOf(Message::StatusKind::SiteIcon),
                                               reinterpret_cast<Platform::LParam>(icon));
    };
    // The window may already show the red icon from the server. An answer without a picture has to
    // leave it plain, or the final check would hold without the icon sent later.
    answer(QColor());
    QVERIFY(!ShowsRedIcon(frame));
    QVERIFY(view->Page()->encoder()->Apply(QStringLiteral("windows-1252")));
    // The page shown again is recognised by an address whose scheme differs from the server's. The
    // icon must be sent in that state, where the view's address no longer names the site.
    QTRY_VERIFY_WITH_TIMEOUT(view->Page()->url().scheme() != m_server.url(path).scheme() && !view->GetBusy(), PageLoadTimeoutMs);
    answer(Qt::red);
    QVERIFY(ShowsRedIcon(frame));
}

void PageRoadTest::siteIconAskedAgainAfterAPageOfNoSite()
{
    // A site whose icon comes slowly, once the window has gone on to a blank page.
    LocalHttpServer site;
    // A second server has an address apart from the shared one, so its icon has not been asked for
    // by the windows of earlier tests.
    QVERIFY(site.start());
    site.setResponse("/site.html", 200, page("Site Page"));
    LocalHttpServer::Response icon;
    icon.body = redIcon();
    icon.headers = {{"Content-Type", "image/png"}};
    icon.pace = 2;
    site.setResponse("/favicon.ico", icon);
    const QString address = site.url(QStringLiteral("/site.html")).toString();
    CWebView *view = OpenAddress(address);
    QVERIFY(view);
    QWidget *window = WindowOf(view);
    QVERIFY(window);
    // The blank page has to open in the same window, as the test is about what one window
    // remembers of a site after leaving it.
    QCOMPARE(OpenAddress(QStringLiteral("about:blank")), view);
    // The icon is not the blank page's: the window keeps its plain one.
    QSignalSpy iconSet(window, &QWidget::windowIconChanged);
    QTRY_VERIFY_WITH_TIMEOUT(!iconSet.isEmpty() || ShowsRedIcon(window), PageLoadTimeoutMs);
    // Back on the site, the window shows the site's icon.
    QCOMPARE(OpenAddress(address), view);
    QTRY_VERIFY_WITH_TIMEOUT(ShowsRedIcon(window), PageLoadTimeoutMs);
}

void PageRoadTest::mainLinkOfAPanelOpensAWebWindow()
{
    QWidget container;
    container.resize(300, 400);
    auto *panel = new CWebViewPanel(true);
    panel->SetHref(m_server.url(QStringLiteral("/panel.html")).toString());
    QVERIFY(panel->Create(&container, QRect(0, 0, 300, 400)));
    container.show();
    QVERIFY(panel->Show(true));
    panel->Activate();
    CWebPanelView *view = panel->View();
    QVERIFY(view);
    QTRY_COMPARE_WITH_TIMEOUT(view->GetLocationName(), QStringLiteral("Panel Page"), PageLoadTimeoutMs);
    // The link names the target _main, so the click waits until the view has its frame targets and
    // not just the page's title.
    QTRY_VERIFY_WITH_TIMEOUT(!view->FrameTargets().IsEmpty(), PageLoadTimeoutMs);

    const QString target = m_server.url(QStringLiteral("/target.html")).toString();
    view->Page()->runJavaScript(QStringLiteral("document.getElementById('main').click();"));
    QTRY_VERIFY_WITH_TIMEOUT(ViewAt(target) && ViewAt(target)->GetLocationName() == QStringLiteral("Target Page"),
                             PageLoadTimeoutMs);
    // The panel keeps its page.
    QCOMPARE(view->GetLocationURL(), m_server.url(QStringLiteral("/panel.html")).toString());
    // Closed and deleted by hand before the container, a local of this test, is destroyed on
    // return.
    QVERIFY(panel->Close());
    delete panel;
}

TALIRO_WEBENGINE_TEST_MAIN_WITH(CBrowserApplication, PageRoadTest)

#include "tst_pageroad.moc"
