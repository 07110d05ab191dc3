/*
 * Checks that the options for page content reach the web engine: scripts, pictures, video, sound,
 * the offline state, minimised popups and the user agent. One profile and one QWebEngineView serve
 * the whole run, and each test gets a fresh CTalWebPage in that view; tests that need the
 * program's own window build a CWebView on a RecordingFrame instead. A test sets a program-wide
 * option, loads a page from the local server and judges the outcome by the page's title, the
 * server's list of requests or the messages its frame received. cleanup() then turns the content
 * options on again and goes back online.
 */
#include "controls/CGoOnlineDlg.h"
#include "controls/DialogTemplate.h"
#include "core/messages/CWebStatusOption.h"
#include "core/messages/MessageIds.h"
#include "core/messages/WebWindowMessages.h"
#include "core/net/InternetState.h"
#include "core/net/PageContent.h"
#include "core/options/PopupControlOptions.h"
#include "core/options/UserAgentOptions.h"
#include "core/program/CRegistry.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "core/windows/CWebHandle.h"
#include "platform/MessageReceiver.h"
#include "tests/common/LocalHttpServer.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"
#include "tests/webview/FakeMainFrame.h"
#include "tests/webview/WebEngineTestMain.h"
#include "webview/CRequestInterceptor.h"
#include "webview/CTalWebPage.h"
#include "webview/CWebProfile.h"
#include "webview/CWebView.h"

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <memory>

using Platform::LParam;
using Platform::LResult;

// Declared beside its record, out of sight of the core's message table.
static_assert(quint32(Message::WebView::ErrorPage) == 2036u);
using Platform::WParam;
using ResourceType = QWebEngineUrlRequestInfo::ResourceType;

// Lets the switches travel through a QTest data column and QFETCH. The macro has to stand outside
// any namespace.
Q_DECLARE_METATYPE(CRequestInterceptor::Switches)

namespace {

// A page whose script, when it runs, renames it and adds a marker element.
const QByteArray kScriptPage = "<!DOCTYPE html><html><head><title>Plain</title></head><body>"
                               "<script>document.title = 'Scripted';</script></body></html>";

// Returned by value, so a test can replace the addresses in its copy and get a page whose requests
// cannot be mistaken for those of an earlier load. Autoplay and preload make the engine ask for
// the media without any user input.
QByteArray mediaPage()
{
    return "<!DOCTYPE html><html><head><title>Media</title></head><body>"
           "<img src=\"/pic.png\" width=\"20\" height=\"20\">"
           "<video src=\"/clip.webm\" preload=\"auto\" autoplay muted></video>"
           "<audio src=\"/sound.mp3\" preload=\"auto\" autoplay></audio>"
           "</body></html>";
}

// Stands in for a web frame: keeps the messages its view sends.
struct RecordingFrame : Platform::MessageReceiver
{
    QList<quint32> messages;
    QStringList pageTexts;

    LResult messageProc(quint32 msg, WParam wParam, LParam lParam) override
    {
        // Messages of any kind are noted here, so a test can look for one, such as Minimize, after
        // the fact.
        messages.append(msg);
        // Only title texts are kept. lParam is then the address of a status record, which is read
        // during the call and not held on to.
        if (msg == Message::Status && wParam == Message::WParamOf(Message::StatusKind::Title) && lParam)
            pageTexts.append(reinterpret_cast<const WinMsgCom::CWebStatusOption *>(lParam)->GetText());
        return 1;
    }
};

// Answers the go-online question once it shows: its text goes to `asked`.
void answerGoOnline(bool goOnline, QString *asked)
{
    // On the heap because the function returns before the dialog shows; the timer removes itself
    // once it has answered. The string behind `asked` has to live until then.
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, goOnline, asked] {
        auto *dialog = qobject_cast<CGoOnlineDlg *>(QApplication::activeModalWidget());
        // No modal dialog yet, or one of another kind: look again at the next tick.
        if (!dialog)
            return;
        // Stopped before the click, so no further tick can answer a second time. deleteLater is
        // needed because this code runs inside the timer's own signal.
        poll->stop();
        poll->deleteLater();
        if (auto *text = qobject_cast<QPlainTextEdit *>(DialogTemplate::item(dialog, CGoOnlineDlg::IDC_TEXT)))
            *asked = text->toPlainText();
        // Item 1 is clicked to go online, item 2 to stay offline.
        qobject_cast<QAbstractButton *>(DialogTemplate::item(dialog, goOnline ? 1 : 2))->click();
    });
    poll->start(20);
}

} // namespace

class PageContentTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void refuses_data();
    void refuses();
    void ownPagesAreLeftAlone();
    void scriptsOffRunNoScript();
    void programReadsPagesWithScriptsOff();
    void picturesAndMediaOffAreNeverFetched();
    void switchesReachAnOpenPageAtItsReload();
    void offlineRefusesNetworkRequestsOfOpenPages();
    void offlineNavigationAsksToGoOnline();
    void newWindowsMinimiseByThePopupOptions_data();
    void newWindowsMinimiseByThePopupOptions();
    void pagesSendTheProgramsAgent();

private:
    bool loadAndWait(const QUrl &url);
    CWebView *makeView(RecordingFrame &frame);

    LocalHttpServer m_server;
    // Pages are built on this profile, so it has to outlive them; the view with its page is
    // released first.
    std::unique_ptr<CWebProfile> m_profile;
    std::unique_ptr<QWebEngineView> m_view;
    // Made in init() and deleted in cleanup(), so it is valid only while a test runs.
    CTalWebPage *m_page = nullptr;
    // Raised before use, so the first view gets 301 and no two views of a run share an id.
    quint32 m_nextId = 300;
};

void PageContentTest::initTestCase()
{
    QVERIFY(InitDatabases());
    // Set before the profile is made below, because the agent test expects to find this string on
    // the profile without applying anything itself.
    CRegistry::SetUserAgent(QStringLiteral("Taliro-Test/1.0"));
    QVERIFY(m_server.start());
    m_server.setResponse("/script.html", 200, kScriptPage);
    m_server.setResponse("/media.html", 200, mediaPage());
    // Only the eight bytes that open a PNG file, with no picture behind them. The length is given
    // outright. What counts here is whether the file is asked for, not whether it can be drawn.
    m_server.setResponse("/pic.png", 200, QByteArray("\x89PNG\r\n\x1a\n", 8));
    m_server.setResponse("/clip.webm", 200, QByteArray(64, '\0'));
    m_server.setResponse("/sound.mp3", 200, QByteArray(64, '\0'));
    m_server.setResponse("/a.html", 200, "<!DOCTYPE html><title>Page A</title>");
    // Each test that counts requests has pages of its own.
    for (const char *path : {"/script2.html", "/script3.html", "/script4.html"})
        m_server.setResponse(path, 200, kScriptPage);
    m_server.setResponse("/agent.html", 200, "<!DOCTYPE html><title>Agent</title>");
    m_server.setResponse("/agent2.html", 200, "<!DOCTYPE html><title>Agent</title>");
    m_server.setResponse("/agent3.html", 200, "<!DOCTYPE html><title>Agent</title>");
    m_profile = std::make_unique<CWebProfile>();
    m_view = std::make_unique<QWebEngineView>();
    m_view->resize(640, 480);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
}

void PageContentTest::init()
{
    // This init() hides the one of the base class, so it has to call it.
    TaliroTestCase::init();
    m_page = new CTalWebPage(m_profile->profile(), m_view.get());
    m_view->setPage(m_page);
}

void PageContentTest::cleanup()
{
    // A test may leave early through a failed check, so the switches are put back here and not at
    // the end of each test.
    SetPageScriptsOption(true);
    SetPageImagesOption(true);
    SetPageVideoOption(true);
    SetPageBgSoundOption(true);
    InternetState::SetOffline(false);
    GetPopupControlOptions().Reset();
    // The view lets go of the page before the page is deleted.
    m_view->setPage(nullptr);
    delete m_page;
    m_page = nullptr;
}

void PageContentTest::cleanupTestCase()
{
    // The view goes first, as a profile must not be destroyed while pages still use it.
    m_view.reset();
    m_profile.reset();
}

// True only if a load ended successfully and the page now stands at the wanted address. The
// address check keeps a late finish of some earlier load from counting. The spy is set up before
// the load so that it cannot miss the signal, and a failed load gives false after 20 seconds.
bool PageContentTest::loadAndWait(const QUrl &url)
{
    QSignalSpy finished(m_page, &QWebEnginePage::loadFinished);
    m_page->load(url);
    return QTest::qWaitFor([&] { return finished.contains({true}) && m_page->url() == url; }, 20000);
}

// Each set of switches differs from the default in one field, so a row shows the effect of that
// field alone. The addresses are only judged, not loaded.
void PageContentTest::refuses_data()
{
    QTest::addColumn<CRequestInterceptor::Switches>("switches");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("refused");
    using S = CRequestInterceptor::Switches;
    // The default: online, with scripts, pictures, videos and sounds allowed.
    const S all;
    S offline;
    offline.offline = true;
    S noScripts;
    noScripts.scripts = false;
    S noPictures;
    noPictures.pictures = false;
    S noVideos;
    noVideos.videos = false;
    S noSounds;
    noSounds.sounds = false;
    const int page = QWebEngineUrlRequestInfo::ResourceTypeMainFrame;
    const int script = QWebEngineUrlRequestInfo::ResourceTypeScript;
    const int image = QWebEngineUrlRequestInfo::ResourceTypeImage;
    // Video and sound share this one resource type, so only the address can tell them apart: with
    // videos off, v.webm is refused and s.mp3 is let through.
    const int media = QWebEngineUrlRequestInfo::ResourceTypeMedia;
    QTest::newRow("all on") << all << image << "http://a.test/p.png" << false;
    QTest::newRow("offline page") << offline << page << "http://a.test/" << true;
    QTest::newRow("offline https") << offline << image << "https://a.test/p.png" << true;
    // Being offline refuses only what needs the network: file: and data: addresses still load.
    QTest::newRow("offline local file") << offline << page << "file:///tmp/a.html" << false;
    QTest::newRow("offline data") << offline << image << "data:image/png;base64,AA==" << false;
    QTest::newRow("scripts off: script") << noScripts << script << "http://a.test/a.js" << true;
    QTest::newRow("scripts off: worker") << noScripts << int(QWebEngineUrlRequestInfo::ResourceTypeWorker)
                                         << "http://a.test/w.js" << true;
    // The page itself still loads with scripts off; only script and worker requests are refused.
    QTest::newRow("scripts off: page") << noScripts << page << "http://a.test/" << false;
    QTest::newRow("pictures off: image") << noPictures << image << "http://a.test/p.png" << true;
    // A favicon has a resource type of its own and does not count as a picture of the page.
    QTest::newRow("pictures off: favicon") << noPictures << int(QWebEngineUrlRequestInfo::ResourceTypeFavicon)
                                           << "http://a.test/favicon.ico" << false;
    QTest::newRow("videos off: video") << noVideos << media << "http://a.test/v.webm" << true;
    QTest::newRow("videos off: sound") << noVideos << media << "http://a.test/s.mp3" << false;
    // The capital letters check that the extension is compared without regard to case.
    QTest::newRow("sounds off: sound") << noSounds << media << "http://a.test/s.MP3" << true;
    QTest::newRow("sounds off: video") << noSounds << media << "http://a.test/v.mp4" << false;
    // The request type comes first: this is an image, so the ".wav" inside its name must not make
    // it a sound.
    QTest::newRow("sounds off: image") << noSounds << image << "http://a.test/s.wav.png" << false;
}

void PageContentTest::refuses()
{
    QFETCH(CRequestInterceptor::Switches, switches);
    QFETCH(int, type);
    QFETCH(QString, url);
    QFETCH(bool, refused);
    QCOMPARE(CRequestInterceptor::Refuses(switches, ResourceType(type), QUrl(url)), refused);
}

void PageContentTest::ownPagesAreLeftAlone()
{
    // Loads the program's paths before the application folder is asked for.
    CRegistry::LoadPaths();
    const QString data = CRegistry::GetAppFolder();
    QVERIFY(CRequestInterceptor::IsOwnPage(QUrl(QStringLiteral("qrc:/talicon/talicon.html"))));
    QVERIFY(CRequestInterceptor::IsOwnPage(QUrl::fromLocalFile(data + QStringLiteral("/res/talicon/talicon_s.html"))));
    // This path begins with the application folder but leads out of it through "..", so comparing
    // the beginnings of the paths alone would wrongly accept it.
    QVERIFY(!CRequestInterceptor::IsOwnPage(QUrl::fromLocalFile(data + QStringLiteral("/../elsewhere.html"))));
    QVERIFY(!CRequestInterceptor::IsOwnPage(QUrl::fromLocalFile(QStringLiteral("/tmp/page.html"))));
    QVERIFY(!CRequestInterceptor::IsOwnPage(m_server.url(QStringLiteral("/a.html"))));
}

void PageContentTest::scriptsOffRunNoScript()
{
    const QUrl url = m_server.url(QStringLiteral("/script.html"));
    // The load with scripts on shows that the page does rename itself; without it, finding "Plain"
    // below would prove nothing.
    QVERIFY(loadAndWait(url));
    // The new title can reach the program a little after the load has finished, hence the repeated
    // check.
    QTRY_COMPARE(m_page->title(), QStringLiteral("Scripted"));

    SetPageScriptsOption(false);
    QVERIFY(loadAndWait(m_server.url(QStringLiteral("/script2.html"))));
    QCOMPARE(m_page->title(), QStringLiteral("Plain"));
}

// The program reads a page's document whatever the page's own scripts may do.
void PageContentTest::programReadsPagesWithScriptsOff()
{
    FakeMainFrame mainFrame;
    RecordingFrame frame;
    std::unique_ptr<CWebView> view(makeView(frame));
    QVERIFY(view);
    SetPageScriptsOption(false);
    QSignalSpy finished(view->Page(), &QWebEnginePage::loadFinished);
    view->Navigate(m_server.url(QStringLiteral("/script.html")).toString());
    QVERIFY(finished.wait(20000));
    bool ok = false;
    // One check for two things: the program's script got an answer, and the answer "Plain" shows
    // that the page's own script did not run. `ok` tells a real answer from a failed one.
    QCOMPARE(view->RunScriptAndWait(QStringLiteral("document.title"), 5000, &ok).toString(), QStringLiteral("Plain"));
    QVERIFY(ok);
}

void PageContentTest::picturesAndMediaOffAreNeverFetched()
{
    // With everything on, the page asks for all three.
    QVERIFY(loadAndWait(m_server.url(QStringLiteral("/media.html"))));
    QTRY_VERIFY(!m_server.requestsFor("/pic.png").isEmpty());
    QTRY_VERIFY(!m_server.requestsFor("/clip.webm").isEmpty());
    QTRY_VERIFY(!m_server.requestsFor("/sound.mp3").isEmpty());

    // Off, never; the sound goes on while only videos are off.
    SetPageImagesOption(false);
    SetPageVideoOption(false);
    // New names for the three files, so that neither the requests above nor the engine's cache can
    // blur the result. Only the sound gets a response, as the other two must not be asked for.
    m_server.setResponse("/media2.html", 200, mediaPage().replace("/pic.png", "/pic2.png")
                                                  .replace("/clip.webm", "/clip2.webm")
                                                  .replace("/sound.mp3", "/sound2.mp3"));
    m_server.setResponse("/sound2.mp3", 200, QByteArray(64, '\0'));
    QVERIFY(loadAndWait(m_server.url(QStringLiteral("/media2.html"))));
    // The sound stands last in the page, so waiting for its request gives the picture and the
    // video their chance to be asked for before the next lines say they were not.
    QTRY_VERIFY(!m_server.requestsFor("/sound2.mp3").isEmpty());
    QVERIFY(m_server.requestsFor("/pic2.png").isEmpty());
    QVERIFY(m_server.requestsFor("/clip2.webm").isEmpty());

    SetPageBgSoundOption(false);
    // Pictures and videos are still off here, so only the sound needs a new name.
    m_server.setResponse("/media3.html", 200, mediaPage().replace("/sound.mp3", "/sound3.mp3"));
    QVERIFY(loadAndWait(m_server.url(QStringLiteral("/media3.html"))));
    // The page's own load is over; a refused sound never reaches the server.
    QVERIFY(m_server.requestsFor("/sound3.mp3").isEmpty());
}

void PageContentTest::switchesReachAnOpenPageAtItsReload()
{
    const QUrl url = m_server.url(QStringLiteral("/script.html"));
    QVERIFY(loadAndWait(url));
    QTRY_COMPARE(m_page->title(), QStringLiteral("Scripted"));

    // Switched off while the page is open: its next load runs no script.
    SetPageScriptsOption(false);
    // Made after the first load, so the wait below can only be met by the reload.
    QSignalSpy finished(m_page, &QWebEnginePage::loadFinished);
    m_page->triggerAction(QWebEnginePage::Reload);
    QVERIFY(finished.wait(20000));
    // The reload reads the document afresh, which brings back its written title unless the script
    // runs again.
    QCOMPARE(m_page->title(), QStringLiteral("Plain"));

    SetPageScriptsOption(true);
    m_page->triggerAction(QWebEnginePage::Reload);
    QTRY_COMPARE(m_page->title(), QStringLiteral("Scripted"));
}

void PageContentTest::offlineRefusesNetworkRequestsOfOpenPages()
{
    QVERIFY(loadAndWait(m_server.url(QStringLiteral("/a.html"))));
    // Only now that the page is open: going offline earlier would have refused the page itself.
    InternetState::SetOffline(true);
    // A script of the open page asks for a picture: the server never sees it.
    m_server.setResponse("/late.png", 200, QByteArray("\x89PNG\r\n\x1a\n", 8));
    m_page->runJavaScript(QStringLiteral("var i = new Image(); i.onerror = function() { document.title = 'refused'; };"
                                         "i.onload = function() { document.title = 'loaded'; }; i.src = '/late.png';"));
    QTRY_COMPARE(m_page->title(), QStringLiteral("refused"));
    // The title says only that the picture failed; the empty list of requests says that the server
    // was not asked.
    QVERIFY(m_server.requestsFor("/late.png").isEmpty());

    // A navigation of the page itself is refused before it starts.
    QSignalSpy refused(m_page, &CTalWebPage::offlineRefused);
    m_page->load(m_server.url(QStringLiteral("/script3.html")));
    QTRY_COMPARE(refused.size(), 1);
    QVERIFY(m_server.requestsFor("/script3.html").isEmpty());
    // A refused navigation leaves the open page where it was.
    QCOMPARE(m_page->url(), m_server.url(QStringLiteral("/a.html")));
}

// Builds a view joined to the given frame, or returns null when Create fails. The caller owns the
// view and should declare it after the frame, so that the view is destroyed first.
CWebView *PageContentTest::makeView(RecordingFrame &frame)
{
    auto *view = new CWebView;
    const quint32 id = ++m_nextId;
    frame.createHandle();
    // The view has no handle before Create, so 0 holds its place in the registered record until
    // Assign fills it in below. The frame's own handle has to exist by now.
    CRegistry::RegisterWebHandle(CWebHandle(id, frame.handle(), 0, frame.handle()));
    if (!view->Create(nullptr, id)) {
        delete view;
        return nullptr;
    }
    view->GetWebHandle()->Assign(CWebHandle(id, frame.handle(), view->handle(), frame.handle()));
    view->resize(640, 480);
    return view;
}

void PageContentTest::offlineNavigationAsksToGoOnline()
{
    FakeMainFrame mainFrame;
    RecordingFrame frame;
    std::unique_ptr<CWebView> view(makeView(frame));
    QVERIFY(view);
    const QUrl url = m_server.url(QStringLiteral("/script4.html"));

    // Offline: refused with the page text, and the question; staying offline loads nothing.
    CWebView::GoOffline();
    QString asked;
    // Set going before Navigate, because the question is a modal dialog that waits for an answer.
    answerGoOnline(false, &asked);
    view->Navigate(url.toString());
    QTRY_VERIFY(!asked.isEmpty());
    QVERIFY(asked.contains(GetLangString(Text::GoOnlineQuestion)));
    QVERIFY(asked.contains(url.toString()));
    QVERIFY(frame.pageTexts.contains(GetLangString(Text::NotAvailableOffline)));
    // Answering no leaves the program offline, and the page was not asked for behind the
    // question's back.
    QVERIFY(CWebView::IsOfflineMode());
    QVERIFY(m_server.requestsFor("/script4.html").isEmpty());

    // Going online loads it.
    asked.clear();
    answerGoOnline(true, &asked);
    view->Navigate(url.toString());
    QTRY_VERIFY(!asked.isEmpty());
    // The page's load, which may take as long as any.
    QTRY_COMPARE_WITH_TIMEOUT(view->Page()->url(), url, 20000);
    QVERIFY(!CWebView::IsOfflineMode());
    // Exactly one request over both attempts: the refused one was not sent later on top of the
    // accepted one.
    QTRY_COMPARE(m_server.requestsFor("/script4.html").size(), 1);
}

// The automatic option minimises only windows the user did not ask for, while the other one
// minimises asked-for windows as well. With neither set, even an automatic popup stays as it is.
void PageContentTest::newWindowsMinimiseByThePopupOptions_data()
{
    QTest::addColumn<bool>("minimizeAll");
    QTest::addColumn<bool>("minimizeAuto");
    QTest::addColumn<bool>("userInitiated");
    QTest::addColumn<bool>("minimised");
    QTest::newRow("automatic popup") << false << true << false << true;
    QTest::newRow("asked-for popup") << false << true << true << false;
    QTest::newRow("every popup") << true << false << true << true;
    QTest::newRow("neither option") << false << false << false << false;
}

void PageContentTest::newWindowsMinimiseByThePopupOptions()
{
    QFETCH(bool, minimizeAll);
    QFETCH(bool, minimizeAuto);
    QFETCH(bool, userInitiated);
    QFETCH(bool, minimised);
    GetPopupControlOptions().SetMinimizeAllPopup(minimizeAll);
    GetPopupControlOptions().SetMinimizeAutoPopup(minimizeAuto);
    FakeMainFrame mainFrame;
    RecordingFrame frame;
    std::unique_ptr<CWebView> view(makeView(frame));
    QVERIFY(view);
    // A view made for a page's new window; the opener then loads its page.
    view->InitView(QString(), true, userInitiated, false);
    // Made after InitView, so the wait is for the load that follows.
    QSignalSpy finished(view->Page(), &QWebEnginePage::loadFinished);
    view->Page()->load(m_server.url(QStringLiteral("/a.html")));
    QVERIFY(finished.wait(20000));
    // The frame has noted its messages since the view was made, so it does not matter when during
    // the load the request to minimise came.
    QCOMPARE(frame.messages.contains(Message::WebFrame::Minimize), minimised);
}

void PageContentTest::pagesSendTheProgramsAgent()
{
    QCOMPARE(m_profile->profile()->httpUserAgent(), QStringLiteral("Taliro-Test/1.0"));
    QVERIFY(loadAndWait(m_server.url(QStringLiteral("/agent.html"))));
    const auto requests = m_server.requestsFor("/agent.html");
    QVERIFY(!requests.isEmpty());
    // The string is checked twice, on the profile and in the header that arrived at the server,
    // because only the header shows what was really sent.
    QCOMPARE(requests.last().headers.value("user-agent"), QByteArray("Taliro-Test/1.0"));

    // A new agent from the options reaches the engine at once.
    CRegistry::SetUserAgent(QStringLiteral("Taliro-Test/2.0"));
    // Changing the registry value is not enough for the engine; this call carries it over to the
    // profile.
    CWebProfile::ApplyPageSettings();
    QVERIFY(loadAndWait(m_server.url(QStringLiteral("/agent2.html"))));
    const auto changed = m_server.requestsFor("/agent2.html");
    QVERIFY(!changed.isEmpty());
    QCOMPARE(changed.last().headers.value("user-agent"), QByteArray("Taliro-Test/2.0"));

    // "Do not send Browser ID": the page is asked for without the identification.
    GetUserAgentOptions().SetSendId(false);
    // cleanup() does not touch the agent, so the guard puts it back, also when a check below fails
    // and leaves the test early.
    const auto restore = qScopeGuard([] {
        GetUserAgentOptions().SetSendId(true);
        CRegistry::SetUserAgent(QStringLiteral("Taliro-Test/1.0"));
        CWebProfile::ApplyPageSettings();
    });
    // The option only changes what EffectiveUserAgent() yields; the result still has to be stored
    // and applied like any other agent.
    CRegistry::SetUserAgent(GetUserAgentOptions().EffectiveUserAgent());
    CWebProfile::ApplyPageSettings();
    QVERIFY(loadAndWait(m_server.url(QStringLiteral("/agent3.html"))));
    const auto withheld = m_server.requestsFor("/agent3.html");
    QVERIFY(!withheld.isEmpty());
    // An empty value is expected here, not the engine's own default agent.
    QCOMPARE(withheld.last().headers.value("user-agent"), QByteArray());
}

TALIRO_WEBENGINE_TEST_MAIN(PageContentTest)

#include "tst_pagecontent.moc"
