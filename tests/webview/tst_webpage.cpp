/*
 * Tests the web page class in a running engine, covering navigation, blocking, popups, error
 * pages, script dialogs and downloads. One profile and one visible view serve all tests, while
 * init puts a new page into the view before each test and cleanup resets the filter and popup
 * options a test may have changed. Pages come from a local server whose answers the tests set up
 * themselves. Most tests follow one path: attach signal spies, load through loadAndWait or click a
 * link through clickAt, then check signals, page state or what runScript reads from the document.
 */
#include "core/net/LoadErrorText.h"
#include "core/options/PopupControlOptions.h"
#include "core/options/URLFilteringOptions.h"
#include "core/storage/CDatabaseManager.h"
#include "tests/common/LocalHttpServer.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestPages.h"
#include "tests/common/TestProgram.h"
#include "tests/webview/HoverLink.h"
#include "tests/webview/WebEngineTestMain.h"
#include "webview/CTalWebPage.h"
#include "webview/CWebProfile.h"

#include <QTcpServer>
#include <QWebEngineHistory>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <memory>

namespace {

// Answers script dialogs itself and remembers what they showed.
class ScriptedPage : public CTalWebPage
{
public:
    using CTalWebPage::CTalWebPage;

    // One dialog as the page asked for it, in the order the dialogs came.
    struct Shown
    {
        ScriptDialog kind;
        QString caption;
        QString text;
    };
    QList<Shown> shown;
    // The user's choice to play: true stands for OK, false for Cancel.
    bool accept = true;
    // Text given to a prompt, used while accept is true.
    QString answer;

protected:
    // Takes the place of a dialog that would wait for a user. The answer is written only if there
    // is a value to fill and the dialog is accepted; with accept false the value stays untouched
    // and the script sees a cancel.
    bool showScriptDialog(ScriptDialog kind, const QString &caption, const QString &text, QString *value) override
    {
        shown.append({kind, caption, text});
        if (value && accept)
            *value = answer;
        return accept;
    }
};

} // namespace

class WebPageTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void navigationReportsTitleAddressProgressAndStatus();
    void backAndForward();
    void filteredAddressesAreBlocked();
    void ftpAddressesAreHandedOver();
    void popups_data();
    void popups();
    void refusedConnectionShowsOurErrorPage();
    void failedLoadsSayWhyAndTryAgain_data();
    void failedLoadsSayWhyAndTryAgain();
    void scriptDialogsShowAsThePage();
    void downloadReachesHandOff();
    void safeFileName_data();
    void safeFileName();

private:
    CTalWebPage *newPage();
    bool loadAndWait(CTalWebPage *page, const QUrl &url);
    void clickAt(const QPoint &point);
    QVariant runScript(const QString &script);

    LocalHttpServer m_server;
    // Declared before the view, so that even without cleanupTestCase the view and its pages are
    // destroyed first.
    std::unique_ptr<CWebProfile> m_profile;
    std::unique_ptr<QWebEngineView> m_view;
    // Page of the running test, replaced by init. The view is its parent and owns it, so it is not
    // deleted here.
    CTalWebPage *m_page = nullptr;
};

void WebPageTest::initTestCase()
{
    // Comes before the profile and the pages are made, so that the databases are ready when they
    // start.
    QVERIFY(InitDatabases());
    QVERIFY(m_server.start());
    // The link to b.html is what the hover and click at 30, 30 hit in the navigation test.
    m_server.setResponse("/a.html", 200, PageWithTitle("Page A", BigLink("/b.html")));
    m_server.setResponse("/b.html", 200, PageWithTitle("Page B"));
    m_profile = std::make_unique<CWebProfile>();
    m_view = std::make_unique<QWebEngineView>();
    m_view->resize(640, 480);
    m_view->show();
    // Mouse events and painting need a window that is really on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
}

void WebPageTest::init()
{
    // This init hides the one of the base class, and Qt Test calls just this one, so the base has
    // to be called by hand.
    TaliroTestCase::init();
    m_page = newPage();
}

// Qt Test runs this after a failed test too, so a filter or an allowed site left by one test
// cannot change the outcome of the next.
void WebPageTest::cleanup()
{
    GetURLFilterOptions().Reset();
    GetPopupControlOptions().Reset();
}

void WebPageTest::cleanupTestCase()
{
    // Pages go before their profile.
    m_view.reset();
    m_profile.reset();
}

CTalWebPage *WebPageTest::newPage()
{
    // Made as a ScriptedPage although the return type is the base class;
    // scriptDialogsShowAsThePage casts it back.
    auto *page = new ScriptedPage(m_profile->profile(), m_view.get());
    page->setActiveWebWindow(true);
    m_view->setPage(page);
    return page;
}

bool WebPageTest::loadAndWait(CTalWebPage *page, const QUrl &url)
{
    // A refused navigation before may still report its failure: wait for
    // this load's success.
    QSignalSpy finished(page, &QWebEnginePage::loadFinished);
    page->load(url);
    // Looks for a finished signal with true among all that came, so a late false from a blocked
    // load is passed over. The address has to match as well, which keeps the success of an earlier
    // load from counting. Gives false after 20 seconds.
    return QTest::qWaitFor([&] { return finished.contains({true}) && page->url() == url; }, 20000);
}

// The focus proxy is the engine's own widget and may appear only after a while, so it is waited
// for. The click is sent once HoverLink has confirmed the link under the point. A failed check
// here marks the test as failed but returns only from this helper, and the caller goes on.
void WebPageTest::clickAt(const QPoint &point)
{
    QTRY_VERIFY(m_view->focusProxy());
    QVERIFY(HoverLink(m_view->focusProxy(), point, m_page));
    QTest::mouseClick(m_view->focusProxy(), Qt::LeftButton, {}, point);
}

// Turns the asynchronous script call into a plain one by running the event loop until the callback
// has come. A script that gives no answer within 10 seconds leaves a warning and an invalid
// QVariant, which callers then see as an empty string, 0 or false.
QVariant WebPageTest::runScript(const QString &script)
{
    QVariant result;
    bool done = false;
    m_page->runJavaScript(script, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 10000))
        qWarning("script did not answer: %s", qPrintable(script));
    return result;
}

void WebPageTest::navigationReportsTitleAddressProgressAndStatus()
{
    // Attached before the load, as progress signals sent earlier would be lost.
    QSignalSpy progress(m_page, &CTalWebPage::progressChanged);
    const QUrl a = m_server.url(QStringLiteral("/a.html"));
    QVERIFY(loadAndWait(m_page, a));
    QCOMPARE(m_page->title(), QStringLiteral("Page A"));
    QCOMPARE(m_page->url(), a);
    QCOMPARE(m_page->progress(), 100);
    QVERIFY(!progress.isEmpty());

    QSignalSpy status(m_page, &CTalWebPage::statusTextChanged);
    QTRY_VERIFY(m_view->focusProxy());
    QTest::mouseMove(m_view->focusProxy(), QPoint(30, 30));
    // Hovering a link shows its full address, although the page names it only as /b.html.
    QTRY_COMPARE(m_page->statusText(), m_server.url(QStringLiteral("/b.html")).toString());
    QVERIFY(!status.isEmpty());

    // Created after the first load and before the click, so the signal it waits for belongs to the
    // followed link.
    QSignalSpy finished(m_page, &QWebEnginePage::loadFinished);
    clickAt(QPoint(30, 30));
    QVERIFY(finished.wait(20000));
    QCOMPARE(m_page->title(), QStringLiteral("Page B"));
}

void WebPageTest::backAndForward()
{
    const QUrl a = m_server.url(QStringLiteral("/a.html"));
    const QUrl b = m_server.url(QStringLiteral("/b.html"));
    QVERIFY(loadAndWait(m_page, a));
    QVERIFY(loadAndWait(m_page, b));
    QVERIFY(m_page->history()->canGoBack());
    QVERIFY(!m_page->history()->canGoForward());

    // Going back and forward happens in the engine's own time, so address and title are polled,
    // each by itself, as they need not change together.
    m_page->triggerAction(QWebEnginePage::Back);
    QTRY_COMPARE(m_page->url(), a);
    QTRY_COMPARE(m_page->title(), QStringLiteral("Page A"));
    QVERIFY(m_page->history()->canGoForward());

    m_page->triggerAction(QWebEnginePage::Forward);
    QTRY_COMPARE(m_page->url(), b);
    QTRY_COMPARE(m_page->title(), QStringLiteral("Page B"));
}

void WebPageTest::filteredAddressesAreBlocked()
{
    // One entry matches part of an address, so it covers both /blocked.html and
    // /blockedframe.html, but not /frames.html.
    GetURLFilterOptions().GetUrls() << QStringLiteral("/blocked");
    m_server.setResponse("/blocked.html", 200, PageWithTitle("Blocked"));
    m_server.setResponse("/blockedframe.html", 200, PageWithTitle("Blocked frame"));
    m_server.setResponse("/frames.html", 200, PageWithTitle("Frames", "<iframe src=\"/blockedframe.html\"></iframe>"));
    QVERIFY(loadAndWait(m_page, m_server.url(QStringLiteral("/b.html"))));

    QSignalSpy blocked(m_page, &CTalWebPage::navigationBlocked);
    m_page->load(m_server.url(QStringLiteral("/blocked.html")));
    QTRY_COMPARE(blocked.size(), 1);
    QCOMPARE(blocked.at(0).at(0).toUrl(), m_server.url(QStringLiteral("/blocked.html")));

    // A blocked frame does not fail the page around it: the load still has to finish with success.
    QVERIFY(loadAndWait(m_page, m_server.url(QStringLiteral("/frames.html"))));
    // The spy counts on from the first part of the test: signal 0 was for the page, signal 1 is
    // for the frame.
    QTRY_COMPARE(blocked.size(), 2);
    QCOMPARE(blocked.at(1).at(0).toUrl(), m_server.url(QStringLiteral("/blockedframe.html")));
    // Checks at the server that blocking comes before the request, not after the answer.
    QVERIFY(m_server.requestsFor("/blocked.html").isEmpty());
    QVERIFY(m_server.requestsFor("/blockedframe.html").isEmpty());
    QCOMPARE(m_page->title(), QStringLiteral("Frames"));
}

void WebPageTest::ftpAddressesAreHandedOver()
{
    m_server.setResponse("/ftplink.html", 200, PageWithTitle("FTP link", BigLink("ftp://127.0.0.1/pub/")));
    QVERIFY(loadAndWait(m_page, m_server.url(QStringLiteral("/ftplink.html"))));

    // No FTP server is needed, since the page reports the address instead of loading it. A clicked
    // link and a call to navigate must both end in this signal.
    QSignalSpy ftp(m_page, &CTalWebPage::ftpRequested);
    clickAt(QPoint(30, 30));
    QTRY_COMPARE(ftp.size(), 1);
    QCOMPARE(ftp.at(0).at(0).toUrl(), QUrl(QStringLiteral("ftp://127.0.0.1/pub/")));

    m_page->navigate(QUrl(QStringLiteral("ftp://127.0.0.1/file.zip")));
    QTRY_COMPARE(ftp.size(), 2);
    QCOMPARE(ftp.at(1).at(0).toUrl(), QUrl(QStringLiteral("ftp://127.0.0.1/file.zip")));
    // Handing the address over leaves the shown page in place.
    QCOMPARE(m_page->url(), m_server.url(QStringLiteral("/ftplink.html")));
}

void WebPageTest::popups_data()
{
    QTest::addColumn<bool>("click");
    QTest::addColumn<QString>("allowedSite");
    QTest::addColumn<bool>("opens");
    QTest::newRow("unrequested") << false << QString() << false;
    QTest::newRow("clicked") << true << QString() << true;
    // The host name the local server's pages come from, so the opener itself is the allowed site.
    QTest::newRow("unrequested from an allowed site") << false << QStringLiteral("127.0.0.1") << true;
}

void WebPageTest::popups()
{
    QFETCH(bool, click);
    QFETCH(QString, allowedSite);
    QFETCH(bool, opens);
    if (!allowedSite.isEmpty())
        GetPopupControlOptions().GetAllowedSites() << allowedSite;
    m_server.setResponse("/popup.html", 200, PageWithTitle("Popup"));
    const QByteArray open = "window.open('/popup.html'); return false;";
    // With a click, the handler opens the window and returns false, so that the link to # is not
    // followed. Without one, the script runs while the page loads and no user action stands behind
    // it.
    const QByteArray body = click ? BigLink("#", open) : "<script>window.open('/popup.html');</script>";
    m_server.setResponse("/opener.html", 200, PageWithTitle("Opener", body));

    std::unique_ptr<QWebEnginePage> popup;
    QSignalSpy blocked(m_page, &CTalWebPage::popupBlocked);
    int wanted = 0;
    // Connected before the load, because the unrequested popup opens during it. The request has to
    // be given a page inside the handler, and that page must live on afterwards, which the
    // unique_ptr outside takes care of.
    connect(m_page, &CTalWebPage::newWindowWanted, this, [&](QWebEngineNewWindowRequest &request) {
        ++wanted;
        popup = std::make_unique<CTalWebPage>(m_profile->profile());
        request.openIn(popup.get());
    });
    QVERIFY(loadAndWait(m_page, m_server.url(QStringLiteral("/opener.html"))));
    if (click)
        clickAt(QPoint(30, 30));

    // A blocked popup is reported with its address, and the request for a new window must not be
    // sent as well. For an opened popup it is the other way round.
    if (!opens) {
        QTRY_COMPARE(blocked.size(), 1);
        QCOMPARE(blocked.at(0).at(0).toUrl(), m_server.url(QStringLiteral("/popup.html")));
        QCOMPARE(wanted, 0);
        return;
    }
    QTRY_COMPARE(wanted, 1);
    QVERIFY(popup);
    QTRY_COMPARE(popup->title(), QStringLiteral("Popup"));
    QCOMPARE(popup->url(), m_server.url(QStringLiteral("/popup.html")));
    QCOMPARE(blocked.size(), 0);
}

void WebPageTest::refusedConnectionShowsOurErrorPage()
{
    // Listening for a moment gets a free port from the system. Once the server is closed nobody
    // answers there, so a connection is refused at once.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    // The address carries a tag on purpose: it shows whether the error page writes the address as
    // text or as markup.
    const QUrl failed(QStringLiteral("http://127.0.0.1:%1/missing?a=<b>").arg(closed.serverPort()));
    closed.close();

    QSignalSpy shown(m_page, &CTalWebPage::errorPageShown);
    m_page->load(failed);
    QVERIFY(shown.wait(20000));
    QCOMPARE(shown.at(0).at(0).toUrl(), failed);
    // Our page is a load of its own, which may take as long as any.
    QTRY_COMPARE_WITH_TIMEOUT(m_page->title(), GetLangString(12402), 20000);
    QCOMPARE(m_page->failedUrl(), failed);
    QCOMPARE(runScript(QStringLiteral("document.getElementById('address').textContent")).toString(),
             failed.toDisplayString());
    // No b element may exist. If the address went into the page unescaped, its <b> would become
    // one.
    QCOMPARE(runScript(QStringLiteral("document.getElementsByTagName('b').length")).toInt(), 0);

    QVERIFY(loadAndWait(m_page, m_server.url(QStringLiteral("/a.html"))));
    // The failed address belongs to the error page, so a later successful load has to clear it.
    QVERIFY(m_page->failedUrl().isEmpty());
}

void WebPageTest::failedLoadsSayWhyAndTryAgain_data()
{
    QTest::addColumn<QString>("kind");
    // The engine's error number. It has to turn up in failedCode and, next to the name, on the
    // error page.
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("codeName");
    QTest::newRow("connection refused") << QStringLiteral("refused") << -102 << QStringLiteral("net::ERR_CONNECTION_REFUSED");
    // Ports of other services the engine never connects to.
    QTest::newRow("refused port") << QStringLiteral("port 9") << -312 << QStringLiteral("net::ERR_UNSAFE_PORT");
    QTest::newRow("missing file") << QStringLiteral("file") << -6 << QStringLiteral("net::ERR_FILE_NOT_FOUND");
}

void WebPageTest::failedLoadsSayWhyAndTryAgain()
{
    QFETCH(QString, kind);
    QFETCH(int, code);
    QFETCH(QString, codeName);
    QTemporaryDir folder;
    // Kept for the whole test: the refused case closes it to make the load fail and later listens
    // on the same port again to let the retry through.
    QTcpServer closed;
    QUrl failed;
    if (kind == QLatin1String("refused")) {
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        failed = QUrl(QStringLiteral("http://127.0.0.1:%1/page").arg(closed.serverPort()));
        closed.close();
    } else if (kind == QLatin1String("port 9")) {
        failed = QUrl(QStringLiteral("http://127.0.0.1:9/"));
    } else {
        // The folder is new and empty, so the file is missing until the retry step writes it.
        failed = QUrl::fromLocalFile(folder.filePath(QStringLiteral("missing.html")));
        // Trying again loads the file, not only the part the fragment names.
        failed.setFragment(QStringLiteral("part"));
    }
    // A page shown before must not stay under the new address.
    QVERIFY(loadAndWait(m_page, m_server.url(QStringLiteral("/a.html"))));

    QSignalSpy shown(m_page, &CTalWebPage::errorPageShown);
    m_page->load(failed);
    QVERIFY(shown.wait(20000));
    QCOMPARE(shown.at(0).at(0).toUrl(), failed);
    // Our page is a load of its own, which may take as long as any.
    QTRY_COMPARE_WITH_TIMEOUT(m_page->title(), GetLangString(12402), 20000);
    QCOMPARE(m_page->failedCode(), code);
    const auto text = [this](const char *id) {
        return runScript(QStringLiteral("document.getElementById('%1').textContent").arg(QLatin1String(id))).toString();
    };
    QCOMPARE(text("reason"), LoadErrorText::Reason(code));
    QCOMPARE(text("address"), failed.toDisplayString());
    // Expects the label, the name and the number in one line, for example ending in ":
    // net::ERR_FILE_NOT_FOUND (-6)".
    QCOMPARE(text("code"), GetLangString(12601) + QStringLiteral(": ") + codeName + QStringLiteral(" (%1)").arg(code));
    // The engine's code in small print.
    QVERIFY(runScript(QStringLiteral("(() => { const size = e => parseFloat(getComputedStyle(e).fontSize);"
                                     "return size(document.getElementById('code').firstChild)"
                                     " < size(document.getElementById('reason')); })()"))
                .toBool());

    // Try Again loads the address again: once it works, the page shows.
    if (kind == QLatin1String("file")) {
        QFile page(failed.toLocalFile());
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write(PageWithTitle("Here now"));
    } else if (kind == QLatin1String("refused")) {
        // Has to be the port of the failed address, as the retry goes back to exactly that one.
        QVERIFY(closed.listen(QHostAddress::LocalHost, quint16(failed.port())));
    }
    QCOMPARE(text("retry"), GetLangString(12600));
    QSignalSpy connected(&closed, &QTcpServer::newConnection);
    // The engine may be through with the click before its script answers.
    runScript(QStringLiteral("document.getElementById('retry').click()"));
    if (kind == QLatin1String("file")) {
        QTRY_COMPARE_WITH_TIMEOUT(m_page->title(), QStringLiteral("Here now"), 20000);
        QVERIFY(m_page->failedUrl().isEmpty());
    } else if (kind == QLatin1String("refused")) {
        // The server accepts the connection but sends no page, so the arrival of a connection is
        // the proof that the retry went out; waiting for a title would not end.
        QTRY_VERIFY_WITH_TIMEOUT(!connected.isEmpty(), 20000);
    } else {
        // Counts the first failure too, so 2 means that the retry failed and showed the error page
        // again.
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 2, 20000);
        QCOMPARE(m_page->failedCode(), code);
    }
}

void WebPageTest::scriptDialogsShowAsThePage()
{
    auto *page = static_cast<ScriptedPage *>(m_page);
    QVERIFY(loadAndWait(m_page, m_server.url(QStringLiteral("/a.html"))));

    page->accept = true;
    page->answer = QStringLiteral("typed");
    // An alert has no result to compare. It is checked further down by what was shown.
    runScript(QStringLiteral("alert('<b>hello</b>')"));
    QCOMPARE(runScript(QStringLiteral("confirm('sure?')")).toBool(), true);
    QCOMPARE(runScript(QStringLiteral("prompt('name?', 'x')")).toString(), QStringLiteral("typed"));
    page->accept = false;
    QCOMPARE(runScript(QStringLiteral("confirm('sure?')")).toBool(), false);
    // Compared inside the script, where null is clearly different from an empty text.
    QVERIFY(runScript(QStringLiteral("prompt('name?', 'x') === null")).toBool());

    // One alert, then confirm and prompt accepted, then both again cancelled: 1 + 2 + 2 = 5.
    QCOMPARE(page->shown.size(), 5);
    // The text arrives with its tags as written, so whoever displays it has to treat it as plain
    // text.
    QCOMPARE(page->shown.at(0).text, QStringLiteral("<b>hello</b>"));
    QCOMPARE(page->shown.at(1).kind, CTalWebPage::ScriptDialog::Confirm);
    QCOMPARE(page->shown.at(2).kind, CTalWebPage::ScriptDialog::Prompt);
    for (const auto &shown : page->shown)
        QCOMPARE(shown.caption, QStringLiteral("Page A"));
    // Makes the check before it meaningful: were the program's caption the same as the page title,
    // it would prove nothing about where the caption came from.
    QVERIFY(GetProgramCaption() != QStringLiteral("Page A"));
}

void WebPageTest::downloadReachesHandOff()
{
    // The address ends in a query and has no usable file name, so report.pdf can come only from
    // the attachment header.
    m_server.setResponse("/get?id=7", Attachment("report contents", "report.pdf"));
    m_server.setResponse("/downloads.html", 200, PageWithTitle("Downloads", BigLink("/get?id=7")));
    QVERIFY(loadAndWait(m_page, m_server.url(QStringLiteral("/downloads.html"))));

    // Watches the profile, since downloads are announced there and not by the page.
    QSignalSpy wanted(m_profile.get(), &CWebProfile::downloadWanted);
    clickAt(QPoint(30, 30));
    QVERIFY(wanted.wait(20000));
    QCOMPARE(wanted.at(0).at(0).toUrl(), m_server.url(QStringLiteral("/get?id=7")));
    QCOMPARE(wanted.at(0).at(1).toString(), QStringLiteral("report.pdf"));
    // A link that turns into a download must not replace the page it was clicked on.
    QCOMPARE(m_page->url(), m_server.url(QStringLiteral("/downloads.html")));
}

void WebPageTest::safeFileName_data()
{
    QTest::addColumn<QString>("suggested");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "report.pdf" << "http://h/x" << "report.pdf";
    // Each separator becomes an underscore, the inner pair of dots shrinks to one and the leading
    // dots go. The next row shows the same for backslashes, whatever the system's own separator
    // is.
    QTest::newRow("separators") << "../../etc/passwd" << "http://h/x" << "_._etc_passwd";
    QTest::newRow("backslashes") << "..\\..\\boot.ini" << "http://h/x" << "_._boot.ini";
    // Nothing is left of the dots, and the result is the fixed name, not the x from the address:
    // the address is used when there is no suggestion at all.
    QTest::newRow("dots only") << ".." << "http://h/x" << "download";
    // Besides the newline and the tab, U+202E has to go. It reverses the direction of the text
    // after it and could make a name look as if it had another ending.
    QTest::newRow("control characters") << QStringLiteral("a\nb\tc\u202Ed.txt") << "http://h/x" << "abcd.txt";
    // Without a suggestion the last part of the path is taken, with %20 decoded to a space.
    QTest::newRow("from the address") << "" << "http://h/files/x%20y.zip" << "x y.zip";
    QTest::newRow("nothing usable") << "" << "http://h/" << "download";
    // The leading dot is dropped, so a download does not end up as a hidden file on Unix systems.
    QTest::newRow("hidden file") << ".bashrc" << "http://h/x" << "bashrc";
}

void WebPageTest::safeFileName()
{
    QFETCH(QString, suggested);
    QFETCH(QString, url);
    QFETCH(QString, name);
    // Called on the class, so these rows need neither a page nor a download.
    QCOMPARE(CWebProfile::SafeFileName(suggested, QUrl(url)), name);
}

TALIRO_WEBENGINE_TEST_MAIN(WebPageTest)

#include "tst_webpage.moc"
