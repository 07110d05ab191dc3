/*
 * The tests drive real CWebView windows against small HTTP servers on this machine and compare
 * what the views report and ask for with what is expected. Two message receivers stand in for the
 * rest of the program: FakeFrame records what a view tells its own frame, and WindowMakingFrame
 * answers as the main frame, handing out web handles, opening popup windows and keeping downloads,
 * boxes and visits. For each test, init makes a fresh view and frame and cleanup destroys them,
 * while the servers' pages, the profile and the main frame live on. Most work ends asynchronously,
 * so a step usually starts a load, waits with a QTRY macro or loadAndWait, and then reads the
 * recorded reports.
 */
#include "app/mainframe/FileDownload.h"
#include "core/messages/CommandIds.h"
#include "core/messages/CWebStatusOption.h"
#include "core/messages/HistoryMessages.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/MessageIds.h"
#include "core/messages/RecordPost.h"
#include "core/net/CDocType.h"
#include "core/options/PopupControlOptions.h"
#include "core/stores/history/CHistoryManager.h"
#include "core/records/TalUrl.h"
#include "core/windows/TargetWindows.h"
#include "core/options/URLFilteringOptions.h"
#include "core/records/C2StringObj.h"
#include "core/storage/CDatabaseManager.h"
#include "core/windows/CControlReg.h"
#include "gui/CTalMenu.h"
#include "platform/MessageReceiver.h"
#include "tests/common/LocalHttpServer.h"
#include "tests/common/StandInWebWindows.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestPages.h"
#include "tests/common/TestProgram.h"
#include "tests/common/WhenPopup.h"
#include "tests/webview/HoverLink.h"
#include "tests/webview/WebEngineTestMain.h"
#include "webview/CBrowserWnd.h"
#include "webview/CCustomControlSite.h"
#include "webview/CTalWebPage.h"
#include "webview/CWebProfile.h"
#include "webview/CWebView.h"

#include <QDir>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>

#include <map>
#include <memory>
#include <utility>

// QFETCH and addColumn carry values as QVariant, so the enum needs a metatype before
// translateUrl_data can use it as a column.
Q_DECLARE_METATYPE(CCustomControlSite::Action)

using Platform::LParam;
using Platform::LResult;
using Platform::WParam;

namespace {

// One message as a frame received it, with the status option or command state behind lParam
// already taken apart, so a test can look at it long after the message was handled.
struct Report
{
    quint32 msg;
    WParam wParam;
    // Stays -1 for a message that carries neither a status option nor a command. Command numbers
    // and status kinds share this field, so compare it together with msg.
    int kind;
    QString text;
    QString tip;
    int value;
    bool state;
};

// Stands in for a web frame: keeps what its view reports.
class FakeFrame : public Platform::MessageReceiver
{
public:
    QList<Report> reports;

    // Records every message in order of arrival and answers 1 to each, whatever it is.
    LResult messageProc(quint32 msg, WParam wParam, LParam lParam) override
    {
        Report report{msg, wParam, -1, {}, {}, 0, false};
        // The ViewType form is kept out because its lParam is not read as a status option; such a
        // report, like one with a null lParam, keeps kind -1 and empty texts.
        if (msg == Message::Status && wParam != Message::WParamOf(Message::StatusKind::ViewType) && lParam) {
            const auto *option = reinterpret_cast<const WinMsgCom::CWebStatusOption *>(lParam);
            report = {msg, wParam, option->GetKind(), option->GetText(), option->GetTip(), option->GetValue(),
                      option->GetState()};
        } else if (msg == Message::CommandState) {
            // For a command state wParam is the command number and any nonzero lParam means
            // enabled.
            report.kind = int(wParam);
            report.state = lParam != 0;
        }
        reports.append(report);
        return 1;
    }

    // The reports of one kind sent with the given 2031 form.
    QList<Report> status(WParam form, int kind) const
    {
        // The matches keep their order of arrival, so last() is the newest report. QList::last()
        // needs a list that is not empty, which is why tests first wait for a report to be there.
        QList<Report> found;
        for (const Report &report : reports) {
            if (report.msg == Message::Status && report.wParam == form && report.kind == kind)
                found.append(report);
        }
        return found;
    }

    // With the default kind of -1 any report of the message matches and state is ignored:
    // has(Message::Activated) asks whether it came at all. With a kind given, both kind and state
    // must match, and an old report counts as much as the newest.
    bool has(quint32 msg, int kind = -1, bool state = true) const
    {
        for (const Report &report : reports) {
            if (report.msg == msg && (kind < 0 || (report.kind == kind && report.state == state)))
                return true;
        }
        return false;
    }

    // The state last reported for a command: 1 on, 0 off, -1 never reported.
    // A step's state is known once its load has ended; an earlier report of
    // the same state says nothing of the step.
    int lastState(int kind) const
    {
        // Runs from the newest report backwards, so the first match is the current state. After
        // the reports on, off for Back it gives 0, where has() would still find the on.
        for (auto report = reports.crbegin(); report != reports.crend(); ++report) {
            if (report->msg == Message::CommandState && report->kind == kind)
                return report->state ? 1 : 0;
        }
        return -1;
    }
};

// Stands in for the main frame: knows the web handles, makes new web
// windows on NewWindow and keeps the downloads and boxes it is handed.
class WindowMakingFrame : public Platform::MessageReceiver
{
public:
    // The answers to QueryWebHandle, keyed by web window id; add fills it and cleanup empties it.
    std::map<quintptr, CWebHandle> handles;
    // Owns the test's view as well as the popups. The test's own view is the first entry, so a
    // size of 1 means that no popup window was opened and 2 means one was.
    std::vector<std::unique_ptr<CWebView>> made;
    // The frames of popup windows. The views hold the handles of these frames, so a frame has to
    // live longer than its view.
    std::vector<std::unique_ptr<FakeFrame>> madeFrames;
    // Each entry pairs the message's wParam with the record's two strings, the first of which is
    // the download's address.
    QList<QPair<WParam, XmlObj::C2StringObj>> downloads;
    QStringList boxes;
    // The addresses of the visits sent to history (the History message's Add request).
    QStringList visits;
    // Popup ids start at 500 and the tests' own views count up from 101, so the two do not meet
    // within a run of this size.
    quint32 nextId = 500;
    int windowsAsked = 0;
    bool refuse = false;

    // Makes a view with the given id that reports to the given frame, and registers its handle.
    // The returned pointer does not own the view; it holds until made is cleared. Null means that
    // the view could not be created, and then nothing is registered.
    CWebView *add(quint32 id, FakeFrame &frame)
    {
        auto view = std::make_unique<CWebView>();
        if (!view->Create(nullptr, id))
            return nullptr;
        view->resize(640, 480);
        const CWebHandle handle(id, frame.createHandle(), view->handle(), frame.handle());
        handles[id] = handle;
        // The view gets the same handle as the map, so what it knows of itself and what others
        // learn through QueryWebHandle agree.
        view->GetWebHandle()->Assign(handle);
        // The move empties the local pointer, so the result has to be taken from the vector.
        made.push_back(std::move(view));
        return made.back().get();
    }

    // Plays the main frame's part for the messages the tests need; 0 stands for not found, refused
    // or not handled.
    LResult messageProc(quint32 msg, WParam wParam, LParam lParam) override
    {
        switch (msg) {
        case Message::MainFrame::QueryWebHandle: {
            CWebHandle *handle = WinMsgCom::AskedOf(Message::MainFrame::QueryWebHandle.With<Message::MainFrame::ViewRecord::WebView>(), lParam);
            // The asker puts the id into the handle it passes in. A known id has its handle copied
            // over that one; for an unknown id the asker's handle is left as it was.
            const auto found = handles.find(handle->GetId());
            if (found == handles.end())
                return 0;
            handle->Copy(&found->second, false);
            return 1;
        }
        case Message::NewWindow: {
            // Counted before the refusal, so a test can tell a view that asked and was refused
            // from one that never asked.
            ++windowsAsked;
            if (refuse)
                return 0;
            // The frame comes first because add needs its handle to tie the new view to it.
            madeFrames.push_back(std::make_unique<FakeFrame>());
            CWebView *view = add(nextId, *madeFrames.back());
            // add has used nextId already, so the id answered is the new view's and the counter
            // moves on afterwards: the first popup is 500, the next 501. A failed creation answers
            // 0, the same as a refusal.
            return view ? nextId++ : 0;
        }
        case Message::MainFrame::DownloadToFolder: {
            const WinMsgCom::TakenRecord record(Message::MainFrame::DownloadToFolder, lParam);
            // The record is copied into the list because the local one ends with this case.
            downloads.append({wParam, *record});
            return 1;
        }
        case Message::MainFrame::MessageBox: {
            auto *text = reinterpret_cast<ObjectWrapperEx::CStringEx *>(lParam);
            boxes.append(text->GetString());
            // The text is copied out before the release, since the receiver gives up its hold on
            // the string here and must not touch it afterwards.
            text->Release();
            return 1;
        }
        case Message::MainFrame::History: {
            using Message::MainFrame::HistoryRequest;
            const WinMsgCom::TakenRecord visit(Message::MainFrame::History.With<HistoryRequest::Add>(), lParam);
            // Only an Add request with a record counts as a visit. Other history requests are
            // answered with 1 as well, but leave no trace.
            if (Message::CodeOf<HistoryRequest>(wParam) == HistoryRequest::Add && visit)
                visits.append(visit->GetHref());
            return 1;
        }
        default:
            return 0;
        }
    }
};

// Answers a page at once and holds every request for /held until it is
// released; it notes a held request whose connection the engine drops.
class HoldingServer
{
public:
    // Takes the page to send for every path other than /held. The connection is set up here, yet
    // nothing arrives until start() has succeeded.
    explicit HoldingServer(const QByteArray &page) : m_page(page)
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            // Several connections may be waiting when the slot runs, so it takes them until none
            // is left. Each socket is its own context object, which ends the connection to take()
            // along with the socket.
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { take(socket); });
        });
    }

    // No port is given, so the system picks a free one; url() is therefore meaningful only after a
    // successful start.
    bool start() { return m_server.listen(QHostAddress::LocalHost); }
    QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }
    // Counts each request for /held, those answered at once after the release included.
    int heldRequests() const { return m_heldRequests; }
    bool dropped() const { return m_dropped; }

    // Answers the held requests and every later one at once.
    void release()
    {
        m_released = true;
        // The list is emptied before the answers go out. answer() closes the socket, and the
        // disconnected handler looks for it in m_held: finding nothing there, it does not mistake
        // our own close for a drop by the engine. It also keeps the handler from changing the list
        // being walked.
        for (QTcpSocket *socket : std::exchange(m_held, {}))
            answer(socket, "held");
    }

private:
    // Decides from the request line alone what to do with a request; the headers are not looked
    // at.
    void take(QTcpSocket *socket)
    {
        // A request may arrive in pieces. Without a whole line yet, the next readyRead brings us
        // back here.
        if (!socket->canReadLine())
            return;
        // The request line "GET /held HTTP/1.1" splits at the spaces into three parts, of which
        // the second is the path. A malformed line gives an empty path and so gets the page.
        const QByteArray path = socket->readLine().split(' ').value(1);
        if (path != "/held") {
            answer(socket, m_page);
            return;
        }
        // Counted before the check for the release, so a repeated request shows in the number even
        // when it is answered at once.
        ++m_heldRequests;
        if (m_released) {
            answer(socket, "held");
            return;
        }
        m_held.append(socket);
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
            // removeOne is true only while the socket is still waiting for its answer, so a
            // disconnect after release() does not set the flag. Once set, the flag stays set.
            m_dropped = m_dropped || m_held.removeOne(socket);
        });
    }

    static void answer(QTcpSocket *socket, const QByteArray &body)
    {
        // Content-Length tells the engine where the body ends, so it can finish the load without
        // relying on the close that follows.
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: "
                      + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        // Closes only after the bytes still waiting have been written, so the answer is not cut
        // off.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QByteArray m_page;
    QList<QTcpSocket *> m_held;
    int m_heldRequests = 0;
    bool m_dropped = false;
    bool m_released = false;
};

} // namespace

// Every test, and every row of a test with data, runs between init and cleanup with a view of its
// own. The HTTP server, the main frame and the web profile are shared by the whole run, so a test
// that changes options or hooks depends on cleanup to put them back, and page answers set by one
// test stay for the later ones.
class WebViewTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void navigationReportsTitleAddressProgressAndStatus();
    void siteNameComesBackAfterAPageWithoutOne();
    void backAndForwardCommands();
    void backListGoesToTheChosenEntry();
    void backAndForwardFollowTheWindowsOwnLists();
    void lateEndOfTheLeftPageKeepsTheLists();
    void quickBacksLandOnTheLastStepsPage_data();
    void quickBacksLandOnTheLastStepsPage();
    void clearingBrowsingDataDropsCookies();
    void loadUnderWayAsTheCacheIsClearedEnds_data();
    void loadUnderWayAsTheCacheIsClearedEnds();
    void filteredAddressIsBlockedAndReported();
    void popups_data();
    void popups();
    void refusedNewWindowLeavesThePageAlone();
    void refusedConnectionShowsOurErrorPage();
    void lateEndOfTheErrorPageIsNoVisit();
    void failedSecurePageShowsNoSecurity();
    void downloadReachesHandOff();
    void textSize_data();
    void textSize();
    void pageSourceKeepsLastLineAndEncoding();
    void stuckPageIsGivenUp();
    void suspendedViewRunsNoCommands();
    void discardedPageIsAskedNoScripts();
    void resetRemakesTheEngineView();
    void reduceDomain_data();
    void reduceDomain();
    void addressForTitle_data();
    void addressForTitle();
    void translateUrl_data();
    void translateUrl();

private:
    StandInWebWindows m_windows;
    bool loadAndWait(const QUrl &url, int timeoutMs = 20000);
    void clickAt(const QPoint &point);

    LocalHttpServer m_server;
    WindowMakingFrame m_mainFrame;
    // The frame of the test's own view. It must not go before the view, which is why cleanup drops
    // it last.
    std::unique_ptr<FakeFrame> m_frame;
    // Not owned here: the view belongs to m_mainFrame.made and is gone once that is cleared.
    CWebView *m_view = nullptr;
    // Raised before each view is made and not set back, so a state kept by window id, such as the
    // inactive mark in CControlReg, does not reach a later test's view.
    quint32 m_nextId = 100;
};

// Sets up what the whole run shares. If a check fails here, QtTest runs none of the tests.
void WebViewTest::initTestCase()
{
    QVERIFY(InitDatabases());
    QVERIFY(m_server.start());
    // Page A links to page B with a big link, which navigationReportsTitleAddressProgressAndStatus
    // clicks. Both pages are in place for every test.
    m_server.setResponse("/a.html", 200, PageWithTitle("Page A", BigLink("/b.html")));
    m_server.setResponse("/b.html", 200, PageWithTitle("Page B"));
    // Done before the first view exists, so that what views send to the main frame ends up in
    // m_mainFrame.
    WinMsgCom::TargetWindows::Set(WinMsgCom::TargetMainFrame, m_mainFrame.createHandle());
    ConnectWebHandOffs(CWebProfile::Instance());
}

void WebViewTest::init()
{
    TaliroTestCase::init();
    // Cleared here and not in cleanup, so a visit that is still sent while the last test's view is
    // being taken down does not count for the next test.
    m_mainFrame.visits.clear();
    m_frame = std::make_unique<FakeFrame>();
    m_view = m_mainFrame.add(++m_nextId, *m_frame);
    QVERIFY(m_view);
    m_windows.setActiveWindow(m_view->GetWindowId());
    m_view->show();
    // Mouse clicks and painting need a window that is really on the screen, so no test begins
    // before that.
    QVERIFY(QTest::qWaitForWindowExposed(m_view));
}

// QtTest calls this after a failed test too, so state shared between tests is put back here and
// not at the end of each test.
void WebViewTest::cleanup()
{
    GetURLFilterOptions().Reset();
    GetPopupControlOptions().Reset();
    // The question set by downloadReachesHandOff refers to a local list of that test, so it must
    // not outlive it.
    SetDownloadQuestion(nullptr);
    // An address handed over twice in a row is not asked about again, so the last one has to be
    // forgotten between tests.
    ForgetLastDownload();
    m_mainFrame.refuse = false;
    m_mainFrame.windowsAsked = 0;
    m_mainFrame.boxes.clear();
    m_mainFrame.downloads.clear();
    // The views go before the frames whose handles they carry: first made, then madeFrames, and
    // m_frame at the end.
    m_mainFrame.made.clear();
    m_mainFrame.madeFrames.clear();
    m_mainFrame.handles.clear();
    m_view = nullptr;
    m_frame.reset();
}

void WebViewTest::cleanupTestCase()
{
    WinMsgCom::TargetWindows::Clear(WinMsgCom::TargetMainFrame, m_mainFrame.handle());
}

// Loads the address and waits until a load has ended well and the page shows exactly that address.
// Both are needed, as a late end of the page before would satisfy the first alone. Gives false on
// timeout, and an address that redirects elsewhere times out too.
bool WebViewTest::loadAndWait(const QUrl &url, int timeoutMs)
{
    // The spy is in place before Navigate, so even a very quick end is caught.
    QSignalSpy finished(m_view->Page(), &QWebEnginePage::loadFinished);
    m_view->Navigate(url.toString());
    return QTest::qWaitFor([&] { return finished.contains({true}) && m_view->Page()->url() == url; }, timeoutMs);
}

// Clicks at a point given in the coordinates of the engine's input widget. The QVERIFY macros in
// here leave only this helper when they fail: the test is marked failed, but its caller runs on.
void WebViewTest::clickAt(const QPoint &point)
{
    QWidget *input = m_view->Browser()->focusProxy();
    // The engine takes input in the view's focus proxy, which may not be there yet just after a
    // load, so it is asked for until it is.
    QTRY_VERIFY(input = m_view->Browser()->focusProxy());
    QVERIFY(HoverLink(input, point, m_view->Page()));
    QTest::mouseClick(input, Qt::LeftButton, {}, point);
}

void WebViewTest::navigationReportsTitleAddressProgressAndStatus()
{
    const QUrl a = m_server.url(QStringLiteral("/a.html"));
    QVERIFY(loadAndWait(a));
    QCOMPARE(m_view->GetLocationURL(), a.toString());
    QCOMPARE(m_view->GetLocationName(), QStringLiteral("Page A"));

    // Title as page status, progress up to 100, the domain and security.
    QTRY_VERIFY(!m_frame->status(10, CWebView::PageStatusKind).isEmpty());
    // The tests name the report forms by number: the title comes with form 10, progress with form
    // 12, and the site's name, security and status text with form 11.
    QCOMPARE(m_frame->status(10, CWebView::PageStatusKind).last().text, QStringLiteral("Page A"));
    QTRY_COMPARE(m_frame->status(12, CWebView::ProgressKind).last().value, 100);
    QCOMPARE(m_view->GetProgress(), 100);
    QVERIFY(!m_frame->status(11, 6).isEmpty());
    QCOMPARE(m_frame->status(11, 6).last().text, QStringLiteral("127.0.0.1"));
    QCOMPARE(m_frame->status(11, CWebView::SecurityKind).last().state, false);

    // The address and title as other windows ask for them.
    QString answer;
    // The asker passes its own string in lParam and the view fills it in; the result 1 tells that
    // it did.
    QCOMPARE(m_view->messageProc(Message::UrlQuery, 0, reinterpret_cast<LParam>(&answer)), 1);
    QCOMPARE(answer, a.toString());
    QCOMPARE(m_view->messageProc(Message::TitleQuery, 0, reinterpret_cast<LParam>(&answer)), 1);
    QCOMPARE(answer, QStringLiteral("Page A"));
    // The expected answer is 11 and not the usual 1, so a caller can tell it from a plain
    // "handled".
    QCOMPARE(m_view->messageProc(Message::WebView::KeepAlive, 0, 0), 11);

    // The link under the mouse is the status text.
    clickAt(QPoint(30, 30));
    const QString linkText = m_server.url(QStringLiteral("/b.html")).toString();
    QTRY_VERIFY(!m_frame->status(11, CWebView::StatusTextKind).isEmpty());
    // The first report is compared, not the last, because the click leads to another page and
    // further status texts may follow.
    QCOMPARE(m_frame->status(11, CWebView::StatusTextKind).first().text, linkText);
    QTRY_COMPARE(m_view->GetLocationName(), QStringLiteral("Page B"));
    QTRY_COMPARE(m_frame->status(10, CWebView::PageStatusKind).last().text, QStringLiteral("Page B"));
}

// A page without a site (a blank page, a local file) is named after the
// computer; the site's next page is named after its own address again.
void WebViewTest::siteNameComesBackAfterAPageWithoutOne()
{
    const QUrl a = m_server.url(QStringLiteral("/a.html"));
    QVERIFY(loadAndWait(a));
    QTRY_VERIFY(!m_frame->status(11, 6).isEmpty());
    QCOMPARE(m_frame->status(11, 6).last().text, QStringLiteral("127.0.0.1"));
    QVERIFY(loadAndWait(QUrl(QStringLiteral("about:blank"))));
    WinMsgCom::TalUrl blank;
    QCOMPARE(m_view->messageProc(Message::QueryPage, 0, reinterpret_cast<LParam>(&blank)), 1);
    QCOMPARE(blank.GetDomainType(), int(CWebView::LocalDomainKind));

    // Drops the reports of the two earlier pages; otherwise the name reported for page A would
    // pass for that of page B.
    m_frame->reports.clear();
    QVERIFY(loadAndWait(m_server.url(QStringLiteral("/b.html"))));
    QTRY_VERIFY(!m_frame->status(11, 6).isEmpty());
    QCOMPARE(m_frame->status(11, 6).last().text, QStringLiteral("127.0.0.1"));
    WinMsgCom::TalUrl page;
    QCOMPARE(m_view->messageProc(Message::QueryPage, 0, reinterpret_cast<LParam>(&page)), 1);
    QCOMPARE(page.GetDomain(), QStringLiteral("127.0.0.1"));
}

void WebViewTest::backAndForwardCommands()
{
    const QUrl a = m_server.url(QStringLiteral("/a.html"));
    const QUrl b = m_server.url(QStringLiteral("/b.html"));
    QVERIFY(loadAndWait(a));
    // With a single page opened there is nothing to go back to, and the command says so by
    // returning false.
    QVERIFY(!m_view->OnCommand(Command::Back));
    QVERIFY(loadAndWait(b));
    QTRY_VERIFY(m_frame->has(Message::CommandState, Command::Back, true));

    QVERIFY(m_view->OnCommand(Command::Back));
    QTRY_COMPARE(m_view->GetLocationURL(), a.toString());
    // The address changes before the load has ended, so the command states are waited for
    // separately.
    QTRY_COMPARE(m_frame->lastState(Command::Forward), 1);
    QTRY_COMPARE(m_frame->lastState(Command::Back), 0);

    QVERIFY(m_view->OnCommand(Command::Forward));
    QTRY_COMPARE(m_view->GetLocationURL(), b.toString());
    QTRY_COMPARE(m_view->GetLocationName(), QStringLiteral("Page B"));
    QTRY_COMPARE(m_frame->lastState(Command::Forward), 0);
}

void WebViewTest::backListGoesToTheChosenEntry()
{
    const QUrl a = m_server.url(QStringLiteral("/a.html"));
    const QUrl b = m_server.url(QStringLiteral("/b.html"));
    QVERIFY(loadAndWait(a));
    QVERIFY(loadAndWait(b));
    // Page A is opened a second time so that the back list has two entries, B and A, while A is
    // also the page shown.
    QVERIFY(loadAndWait(a));
    QTRY_VERIFY(m_frame->has(Message::CommandState, Command::Back, true));

    // The newest entry comes first; the second one back is the first page.
    QStringList offered;
    bool tracking = false;
    QObject watch;
    // Has to be set up before the menu is asked for: the message below runs the menu and returns
    // only when it has closed, so the keys must come from this callback.
    WhenPopup<CTalMenu>(&watch, [&](CTalMenu *menu) {
        tracking = CTalMenu::IsTracking();
        for (QAction *item : menu->actions())
            offered << item->text();
        // No item is selected when the menu opens: the first Down selects "Page B", the second
        // "Page A", and Return picks it.
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    auto *at = new ObjectWrapperEx::CRectEx(true);
    at->left = 20;
    at->top = 20;
    // wParam 1 gets the menu of back entries. The checks after it need no waiting, since the menu
    // is over when the call returns.
    QCOMPARE(m_view->messageProc(Message::WebView::HistoryMenu, 1, reinterpret_cast<Platform::LParam>(at)),
             Platform::LResult(1));
    QVERIFY(tracking);
    QCOMPARE(offered, (QStringList{QStringLiteral("Page B"), QStringLiteral("Page A")}));
    QTRY_COMPARE(m_view->GetLocationURL(), a.toString());
    // Each page is recorded as its document completes, the last one too; the
    // page picked from the list is the one shown, so it is not again.
    QTRY_COMPARE(m_mainFrame.visits, (QStringList{a.toString(), b.toString(), a.toString()}));
}

// The engine's history holds the blank first page and every page opened
// from the lists; Back and Forward, and their states, go by the lists.
void WebViewTest::backAndForwardFollowTheWindowsOwnLists()
{
    const QUrl a = m_server.url(QStringLiteral("/a.html"));
    const QUrl b = m_server.url(QStringLiteral("/b.html"));
    const QUrl c = m_server.url(QStringLiteral("/c.html"));
    m_server.setResponse("/c.html", 200, PageWithTitle("Page C"));
    // Puts a blank page at the start of the engine's history on purpose. Going by that history,
    // Back would be possible on page A.
    QVERIFY(loadAndWait(QUrl(QStringLiteral("about:blank"))));
    QVERIFY(loadAndWait(a));
    // Delivers reports still in the queue, so that the check for a missing one does not pass
    // merely because it ran too early.
    QCoreApplication::sendPostedEvents();
    QVERIFY(!m_frame->has(Message::CommandState, Command::Back, true));
    QVERIFY(!m_view->OnCommand(Command::Back));

    QVERIFY(loadAndWait(b));
    QVERIFY(loadAndWait(c));
    // The second entry back is A: B, stepped over, and C go to the forward
    // list, B the nearer; nothing is left behind A.
    QVERIFY(m_view->OnCommand(Command::FirstListEntry + 1));
    QTRY_COMPARE(m_view->GetLocationURL(), a.toString());
    QTRY_VERIFY(m_frame->has(Message::CommandState, Command::Forward, true));
    QTRY_COMPARE(m_frame->lastState(Command::Back), 0);

    // Retraces the lists one step at a time. From A with B and C ahead, Forward shows B, then C,
    // and the forward list is empty; two Backs then lead over B to A, where the back list is empty
    // again.
    QVERIFY(m_view->OnCommand(Command::Forward));
    QTRY_COMPARE(m_view->GetLocationURL(), b.toString());
    QVERIFY(m_view->OnCommand(Command::Forward));
    QTRY_COMPARE(m_view->GetLocationURL(), c.toString());
    QTRY_COMPARE(m_frame->lastState(Command::Forward), 0);
    QVERIFY(m_view->OnCommand(Command::Back));
    QTRY_COMPARE(m_view->GetLocationURL(), b.toString());
    QVERIFY(m_view->OnCommand(Command::Back));
    QTRY_COMPARE(m_view->GetLocationURL(), a.toString());
    QTRY_COMPARE(m_frame->lastState(Command::Back), 0);
    QVERIFY(!m_view->OnCommand(Command::Back));
}

// The engine tells of a load's end a moment after it ends: on a busy
// machine a step through the lists can come between. The end of the page
// the step left must not put the step's page into the back list.
void WebViewTest::lateEndOfTheLeftPageKeepsTheLists()
{
    const QUrl a = m_server.url(QStringLiteral("/a.html"));
    const QUrl b = m_server.url(QStringLiteral("/b.html"));
    const QUrl c = m_server.url(QStringLiteral("/c.html"));
    m_server.setResponse("/c.html", 200, PageWithTitle("Page C"));
    QVERIFY(loadAndWait(QUrl(QStringLiteral("about:blank"))));
    QVERIFY(loadAndWait(a));
    QVERIFY(loadAndWait(b));
    QVERIFY(loadAndWait(c));
    QSignalSpy finished(m_view->Page(), &QWebEnginePage::loadFinished);
    QVERIFY(m_view->OnCommand(Command::FirstListEntry + 1));
    // Waits for the real end of A, so the signal sent by hand below is an extra one and does not
    // get mixed up with it.
    QTRY_VERIFY_WITH_TIMEOUT(finished.contains({true}) && m_view->Page()->url() == a, 20000);

    QVERIFY(m_view->OnCommand(Command::Forward));
    // The end of A told only now, before the step's own load has started.
    emit m_view->Page()->loadFinished(true);
    QTRY_COMPARE(m_view->GetLocationURL(), b.toString());
    // Shows whether the lists held: with B wrongly put into the back list, this Back would go to B
    // instead of A.
    QVERIFY(m_view->OnCommand(Command::Back));
    QTRY_COMPARE(m_view->GetLocationURL(), a.toString());
    QVERIFY(m_view->OnCommand(Command::Forward));
    QTRY_COMPARE(m_view->GetLocationURL(), b.toString());
    QVERIFY(m_view->OnCommand(Command::Forward));
    QTRY_COMPARE(m_view->GetLocationURL(), c.toString());
}

// Both rows expect the same outcome; they differ only in the order in which the view hears of the
// loads.
void WebViewTest::quickBacksLandOnTheLastStepsPage_data()
{
    QTest::addColumn<bool>("lateEnd");
    QTest::newRow("as the engine tells them") << false;
    // As a busy machine showed it: the start of the first step's load told,
    // then the end of the page that step left.
    QTest::newRow("the left page's end after the step's start") << true;
}

// Two Backs in a row, the second before the first's page has come: the
// second goes two pages back and the lists stay the window's, so Forward
// retraces both steps.
void WebViewTest::quickBacksLandOnTheLastStepsPage()
{
    QFETCH(bool, lateEnd);
    const QUrl a = m_server.url(QStringLiteral("/a.html"));
    const QUrl b = m_server.url(QStringLiteral("/b.html"));
    const QUrl c = m_server.url(QStringLiteral("/c.html"));
    m_server.setResponse("/c.html", 200, PageWithTitle("Page C"));
    QVERIFY(loadAndWait(QUrl(QStringLiteral("about:blank"))));
    QVERIFY(loadAndWait(a));
    QVERIFY(loadAndWait(b));
    QVERIFY(loadAndWait(c));
    QWebEnginePage *page = m_view->Page();
    QStringList ended;
    // Notes the address of every load that ends, well or not, since the first step's load may be
    // cut short by the second.
    connect(page, &QWebEnginePage::loadFinished, m_view, [&] { ended.append(page->url().toString()); });

    QVERIFY(m_view->OnCommand(Command::Back));
    if (lateEnd) {
        // Sent between the two Backs, so the view takes the end of C for something that came after
        // the first step had begun.
        emit page->loadStarted();
        emit page->loadFinished(true);
    }
    QVERIFY(m_view->OnCommand(Command::Back));
    // Waits for the end of the load of A itself; the address alone could match before the page has
    // come.
    QTRY_VERIFY_WITH_TIMEOUT(ended.contains(a.toString()), 20000);
    QCOMPARE(m_view->GetLocationURL(), a.toString());
    QTRY_COMPARE(m_frame->lastState(Command::Back), 0);
    // From C with B and A behind it, two steps leave nothing in the back list and B and C in the
    // forward list, which the two Forwards below then use up.
    QTRY_COMPARE(m_frame->lastState(Command::Forward), 1);

    QVERIFY(m_view->OnCommand(Command::Forward));
    QTRY_COMPARE_WITH_TIMEOUT(m_view->GetLocationURL(), b.toString(), 20000);
    QVERIFY(m_view->OnCommand(Command::Forward));
    QTRY_COMPARE_WITH_TIMEOUT(m_view->GetLocationURL(), c.toString(), 20000);
    QTRY_COMPARE(m_frame->lastState(Command::Forward), 0);
    QTRY_COMPARE(m_frame->lastState(Command::Back), 1);
}

void WebViewTest::clearingBrowsingDataDropsCookies()
{
    LocalHttpServer::Response setter;
    setter.body = PageWithTitle("Cookie");
    // Path=/ makes the engine send the cookie with every page of the server, so a request for
    // another page can show whether it is stored.
    setter.headers = {{"Set-Cookie", "visit=1; Max-Age=3600; Path=/"}};
    m_server.setResponse("/cookie.html", setter);
    QVERIFY(loadAndWait(m_server.url(QStringLiteral("/cookie.html"))));
    QVERIFY(loadAndWait(m_server.url(QStringLiteral("/b.html"))));
    // The server is shared by the tests and may have been asked for this page before, so the
    // newest request is the one to look at.
    QCOMPARE(m_server.requestsFor("/b.html").last().headers.value("cookie"), QByteArray("visit=1"));

    // Clearing runs on in the background, so the page is asked for again only after the engine has
    // told of a removed cookie. The spy is made first so as not to miss that.
    QSignalSpy removed(CWebProfile::Instance()->profile()->cookieStore(), &QWebEngineCookieStore::cookieRemoved);
    CWebProfile::ClearBrowsingData();
    QTRY_VERIFY(!removed.isEmpty());
    QVERIFY(loadAndWait(m_server.url(QStringLiteral("/a.html"))));
    QVERIFY(!m_server.requestsFor("/a.html").last().headers.contains("cookie"));
}

// The held request is once the page itself and once a picture in a page that came at once. In the
// first row the server's own page is not used, hence the empty body.
void WebViewTest::loadUnderWayAsTheCacheIsClearedEnds_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("page");
    QTest::newRow("the page") << QStringLiteral("/held") << QByteArray();
    QTest::newRow("a picture of the page") << QStringLiteral("/shown")
                                           << PageWithTitle("Shown", "<img src=\"/held\" width=\"20\" height=\"20\">");
}

// The engine ends a cache clear by replacing its network side, which drops
// the requests under way: the page asks again and its load ends.
void WebViewTest::loadUnderWayAsTheCacheIsClearedEnds()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, page);
    HoldingServer server(page);
    QVERIFY(server.start());
    const QUrl address = server.url(path);
    QSignalSpy finished(m_view->Page(), &QWebEnginePage::loadFinished);
    m_view->Navigate(address.toString());
    // Makes sure that the request is under way before the clear; a request made afterwards would
    // not be dropped.
    QTRY_COMPARE_WITH_TIMEOUT(server.heldRequests(), 1, 20000);

    CWebProfile::ClearBrowsingData();
    QTRY_VERIFY_WITH_TIMEOUT(server.dropped(), 20000);
    // Must come after the drop. An earlier release would answer the first request, and nothing
    // would have to be asked again.
    server.release();
    QTRY_VERIFY_WITH_TIMEOUT(finished.contains({true}), 20000);
    QCOMPARE(m_view->Page()->url(), address);
    // Exactly two: the dropped request and its repeat.
    QCOMPARE(server.heldRequests(), 2);
}

void WebViewTest::filteredAddressIsBlockedAndReported()
{
    // The filter entry is a part of the address: "/blocked" is found in "/blocked.html", while
    // "/b.html" does not contain it and loads.
    GetURLFilterOptions().GetUrls() << QStringLiteral("/blocked");
    m_server.setResponse("/blocked.html", 200, PageWithTitle("Blocked"));
    const QUrl b = m_server.url(QStringLiteral("/b.html"));
    const QUrl blocked = m_server.url(QStringLiteral("/blocked.html"));
    QVERIFY(loadAndWait(b));

    // A second attempt at the same address has to be reported and counted again, not swallowed as
    // already known.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        m_view->Navigate(blocked.toString());
        QTRY_COMPARE(m_frame->status(11, CWebView::UrlBlockedKind).size(), attempt);
    }
    const Report notice = m_frame->status(11, CWebView::UrlBlockedKind).last();
    QVERIFY(notice.state);
    // The notice holds the program's text, a line break and the address; more may follow, so only
    // its beginning is compared.
    QVERIFY(notice.tip.startsWith(GetLangString(10898) + u'\n' + blocked.toString()));
    QCOMPARE(m_view->GetBlockedUrl(), blocked.toString());
    QCOMPARE(m_view->GetBlockedCount(), 2);
    QVERIFY(m_server.requestsFor("/blocked.html").isEmpty());
    // A blocked navigation leaves the page that was there before, in what the view shows as in
    // what it reports.
    QCOMPARE(m_view->GetLocationURL(), b.toString());
}

// A popup opens when the user clicked or when the site is allowed; with neither it is blocked.
void WebViewTest::popups_data()
{
    QTest::addColumn<bool>("click");
    QTest::addColumn<QString>("allowedSite");
    QTest::addColumn<bool>("opens");
    QTest::newRow("unrequested") << false << QString() << false;
    QTest::newRow("clicked") << true << QString() << true;
    QTest::newRow("unrequested from an allowed site") << false << QStringLiteral("127.0.0.1") << true;
}

void WebViewTest::popups()
{
    QFETCH(bool, click);
    QFETCH(QString, allowedSite);
    QFETCH(bool, opens);
    if (!allowedSite.isEmpty())
        GetPopupControlOptions().GetAllowedSites() << allowedSite;
    m_server.setResponse("/popup.html", 200, PageWithTitle("Popup"));
    // Returning false stops the click from following the link's "#", so the opener's address stays
    // as it was for the comparison at the end.
    const QByteArray open = "window.open('/popup.html'); return false;";
    const QByteArray body = click ? BigLink("#", open) : "<script>window.open('/popup.html');</script>";
    m_server.setResponse("/opener.html", 200, PageWithTitle("Opener", body));
    const QUrl opener = m_server.url(QStringLiteral("/opener.html"));

    QVERIFY(loadAndWait(opener));
    if (click)
        clickAt(QPoint(30, 30));

    if (!opens) {
        QTRY_COMPARE(m_frame->status(11, CWebView::PopupBlockedKind).size(), 1);
        const Report notice = m_frame->status(11, CWebView::PopupBlockedKind).last();
        // The tip starts with the number of blocked popups, followed by the program's text and, on
        // the next line, the address of the page that tried.
        QVERIFY(notice.tip.startsWith(QStringLiteral("1 ") + GetLangString(10710) + u'\n' + opener.toString()));
        QVERIFY(m_mainFrame.made.size() == 1);
        // Each further popup of the same page counts.
        m_view->Page()->runJavaScript(QStringLiteral("window.open('/popup.html');"));
        QTRY_COMPARE(m_view->GetBlockedCount(), 2);
        QVERIFY(m_frame->status(11, CWebView::PopupBlockedKind).last().tip.startsWith(QStringLiteral("2 ")));
        return;
    }
    // The new web window's view took the popup's page.
    QTRY_COMPARE(m_mainFrame.made.size(), size_t(2));
    CWebView *popup = m_mainFrame.made.back().get();
    QTRY_COMPARE(popup->GetLocationName(), QStringLiteral("Popup"));
    QCOMPARE(popup->GetLocationURL(), m_server.url(QStringLiteral("/popup.html")).toString());
    QCOMPARE(m_view->GetLocationURL(), opener.toString());
    // Either no popup notice was sent at all, or the last one sent has its state off.
    QVERIFY(m_frame->status(11, CWebView::PopupBlockedKind).isEmpty()
            || !m_frame->status(11, CWebView::PopupBlockedKind).last().state);
}

void WebViewTest::refusedNewWindowLeavesThePageAlone()
{
    // The site is allowed, so a script's popup gets past the popup control without a click, and
    // what stops it is the main frame.
    GetPopupControlOptions().GetAllowedSites() << QStringLiteral("127.0.0.1");
    m_server.setResponse("/refused.html", 200, PageWithTitle("Refused"));
    const QUrl b = m_server.url(QStringLiteral("/b.html"));
    QVERIFY(loadAndWait(b));

    // The main frame refuses (window limit): no window and no notice.
    m_mainFrame.refuse = true;
    m_view->Page()->runJavaScript(QStringLiteral("window.open('/refused.html');"));
    // The request is counted even though it is refused, which proves that the view did ask.
    QTRY_COMPARE(m_mainFrame.windowsAsked, 1);
    m_mainFrame.refuse = false;
    // A refusal by the main frame is not a blocked popup and must not raise the count.
    QCOMPARE(m_view->GetBlockedCount(), 0);
    // A view marked inactive asks nobody and reports the popup as blocked.
    CControlReg::Instance().SetActive(int(m_view->GetWindowId()), false);
    m_view->Page()->runJavaScript(QStringLiteral("window.open('/refused.html');"));
    QTRY_COMPARE(m_view->GetBlockedCount(), 1);
    // Still one: the inactive view blocked the second popup by itself, without asking the main
    // frame.
    QCOMPARE(m_mainFrame.windowsAsked, 1);
    QCOMPARE(m_mainFrame.made.size(), size_t(1));
    QVERIFY(m_server.requestsFor("/refused.html").isEmpty());
    QCOMPARE(m_view->GetLocationURL(), b.toString());
}

void WebViewTest::refusedConnectionShowsOurErrorPage()
{
    // Listening and closing again gives a port on which nobody answers, so the connection is
    // refused at once and no long timeout has to be waited out.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const QUrl failed(QStringLiteral("http://127.0.0.1:%1/missing").arg(closed.serverPort()));
    closed.close();

    m_view->Navigate(failed.toString());
    QTRY_COMPARE_WITH_TIMEOUT(m_view->GetLocationName(), GetLangString(12402), 20000);
    QCOMPARE(m_view->Page()->failedUrl(), failed);
    // Reads the address out of the error page itself, in the form meant for display, while
    // failedUrl() keeps the address as it was asked for.
    QCOMPARE(m_view->RunScriptAndWait(QStringLiteral("document.getElementById('address').textContent")).toString(),
             failed.toDisplayString());
}

// As a busy machine showed it: the end of our error page told after the
// next address has started. What ended is still our error page, no visit;
// the page stays marked as ours until the next one shows.
void WebViewTest::lateEndOfTheErrorPageIsNoVisit()
{
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const QUrl failed(QStringLiteral("http://127.0.0.1:%1/refused").arg(closed.serverPort()));
    closed.close();
    m_view->Navigate(failed.toString());
    QTRY_COMPARE_WITH_TIMEOUT(m_view->GetLocationName(), GetLangString(12402), 20000);
    // The error page's real end has to be over, so that the signal sent by hand below is a late,
    // additional one.
    QTRY_VERIFY_WITH_TIMEOUT(!m_view->GetBusy(), 20000);

    // The next address is on its way and stays there: its server answers nothing.
    QTcpServer held;
    QVERIFY(held.listen(QHostAddress::LocalHost));
    QSignalSpy asked(&held, &QTcpServer::newConnection);
    m_view->Navigate(QStringLiteral("http://127.0.0.1:%1/next").arg(held.serverPort()));
    QTRY_VERIFY_WITH_TIMEOUT(!asked.isEmpty(), 20000);
    // Another load has begun, but the page shown is still the error page, so the failed address is
    // still held.
    QCOMPARE(m_view->Page()->failedUrl(), failed);
    emit m_view->Page()->loadFinished(true);

    const QUrl a = m_server.url(QStringLiteral("/a.html"));
    QVERIFY(loadAndWait(a));
    QVERIFY(m_view->Page()->failedUrl().isEmpty());
    // Visits arrive in order. Once A's visit is there, a wrong one for the failed address would be
    // there too, and the check below can rely on its absence.
    QTRY_VERIFY(m_mainFrame.visits.contains(a.toString()));
    QVERIFY2(!m_mainFrame.visits.contains(failed.toString()), qPrintable(m_mainFrame.visits.join(u' ')));
}

void WebViewTest::failedSecurePageShowsNoSecurity()
{
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    // The scheme alone is secure here: no connection comes about, so the last security report has
    // to be off.
    const QUrl failed(QStringLiteral("https://127.0.0.1:%1/").arg(closed.serverPort()));
    closed.close();

    m_frame->reports.clear();
    m_view->Navigate(failed.toString());
    QTRY_COMPARE_WITH_TIMEOUT(m_view->GetLocationName(), GetLangString(12402), 20000);
    QTRY_COMPARE(m_view->GetProgress(), 100);
    const QList<Report> security = m_frame->status(11, CWebView::SecurityKind);
    QVERIFY(!security.isEmpty());
    QCOMPARE(security.last().state, false);
}

void WebViewTest::downloadReachesHandOff()
{
    // The link leads to an answer marked as an attachment, so the engine makes a download of it
    // and the page with the link stays.
    m_server.setResponse("/get?id=7", Attachment("report contents", "report.pdf"));
    m_server.setResponse("/downloads.html", 200, PageWithTitle("Downloads", BigLink("/get?id=7")));
    const QUrl downloads = m_server.url(QStringLiteral("/downloads.html"));
    const QUrl target = m_server.url(QStringLiteral("/get?id=7"));
    QVERIFY(loadAndWait(downloads));

    QList<QPair<QString, QString>> asked;
    // A save into the default download folder needs the folder to be there.
    QVERIFY(QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)));
    // Replaces the question to the user: it notes what was asked and answers with Save. Every call
    // adds to the list, so its size tells how often the user would have been asked.
    SetDownloadQuestion([&](const QString &url, const QString &name) {
        asked.append({url, name});
        return DownloadChoice{DownloadChoice::Save, true};
    });
    clickAt(QPoint(30, 30));
    QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 1, 20000);
    QCOMPARE(asked.at(0).first, target.toString());
    QCOMPARE(asked.at(0).second, QStringLiteral("report.pdf"));
    QCOMPARE(m_view->GetLocationURL(), downloads.toString());

    // An address handed over goes to the main frame's download routine.
    QVERIFY(HandleFileDownload(target.toString(), false, QStringLiteral("report.pdf")));
    QCOMPARE(asked.size(), 2);
    QTRY_COMPARE(m_mainFrame.downloads.size(), 1);
    QCOMPARE(m_mainFrame.downloads.at(0).first, WParam(1));
    QCOMPARE(m_mainFrame.downloads.at(0).second.first, target.toString());
    QVERIFY(!m_mainFrame.downloads.at(0).second.second.isEmpty());

    // The same address handed over again in a row is not asked about twice.
    QVERIFY(HandleFileDownload(target.toString(), false));
    // The repeat comes without a file name, so the address is enough to recognise it. It is
    // reported as handled, yet no second download reaches the main frame.
    QCOMPARE(asked.size(), 2);
    QCOMPARE(m_mainFrame.downloads.size(), 1);
}

void WebViewTest::textSize_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("applied");
    QTest::newRow("smallest") << 1 << 1;
    QTest::newRow("medium") << 3 << 3;
    QTest::newRow("largest") << 5 << 5;
    // Sizes run from 1 to 5. A size outside them is not moved to the nearer end: 9 has to give 3,
    // not 5.
    QTest::newRow("below the range") << 0 << 3;
    QTest::newRow("above the range") << 9 << 3;
}

void WebViewTest::textSize()
{
    QFETCH(int, size);
    QFETCH(int, applied);
    QVERIFY(loadAndWait(m_server.url(QStringLiteral("/a.html"))));
    // Starts from a different size where the row has a valid one, so the call being tested has
    // something to change: 1 before medium, medium before the others.
    m_view->TextSize(size == 3 ? 1 : 3);
    m_view->TextSize(size);
    QCOMPARE(m_view->GetTextSize(), applied);
    // The size is also kept for all views together, so it outlives this view; each row therefore
    // sets its own starting size.
    QCOMPARE(CTalView::GetGlobalTextSize(), applied);
    QCOMPARE(m_view->Page()->zoomFactor(), CTalView::ZoomForTextSize(applied));
    QVERIFY(CTalView::ZoomForTextSize(1) < CTalView::ZoomForTextSize(3));
    QVERIFY(CTalView::ZoomForTextSize(3) < CTalView::ZoomForTextSize(5));

    // The command form and the steps stop at the ends.
    QVERIFY(m_view->OnCommand(Command::TextSmallest + applied - 1));
    QCOMPARE(m_view->GetTextSize(), applied);
    m_view->TextSize(5);
    m_view->StepTextSize(true);
    QCOMPARE(m_view->GetTextSize(), 5);
    m_view->TextSize(1);
    m_view->StepTextSize(false);
    QCOMPARE(m_view->GetTextSize(), 1);
    m_view->StepTextSize(true);
    QCOMPARE(m_view->GetTextSize(), 2);
}

void WebViewTest::pageSourceKeepsLastLineAndEncoding()
{
    LocalHttpServer::Response latin;
    latin.headers = {{"Content-Type", "text/html; charset=windows-1252"}};
    // The bytes e9 and ef are é and ï in windows-1252 but not valid UTF-8 by themselves, so a
    // source read in the wrong encoding would lose them. The text ends without a line break or
    // closing tags, which makes its last line easy to drop. A hex escape ends at the first
    // character that is no hex digit, here "<" and "v".
    latin.body = "<html><head><title>Caf\xe9</title></head><body>\n<p>first line</p>\n<p>na\xefve last line</p>";
    m_server.setResponse("/latin.html", latin);
    QVERIFY(loadAndWait(m_server.url(QStringLiteral("/latin.html"))));

    QString source;
    QVERIFY(m_view->GetPageSource(source));
    QVERIFY2(source.contains(QStringLiteral("<title>Caf\u00e9</title>")), qPrintable(source));
    QVERIFY2(source.contains(QStringLiteral("na\u00efve last line")), qPrintable(source));
    QVERIFY(source.contains(QStringLiteral("first line")));
}

void WebViewTest::stuckPageIsGivenUp()
{
    // A picture from a server that takes the connection and never answers
    // keeps the page loading.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    // The sockets are kept so that the connection stays open without an answer; closing one would
    // let the picture fail and the page finish.
    QList<QTcpSocket *> held;
    connect(&silent, &QTcpServer::newConnection, this, [&] { held.append(silent.nextPendingConnection()); });
    const QByteArray image = QStringLiteral("<img src=\"http://127.0.0.1:%1/slow.png\">").arg(silent.serverPort()).toUtf8();
    m_server.setResponse("/stuck.html", 200, PageWithTitle("Stuck", image));
    const QUrl stuck = m_server.url(QStringLiteral("/stuck.html"));
    m_view->Navigate(stuck.toString());
    // Ticks are sent only once the picture has been asked for, so the page is sure to be loading
    // while they count.
    QTRY_VERIFY_WITH_TIMEOUT(!held.isEmpty(), 20000);
    QVERIFY(m_view->Page()->isLoading());

    // This many ticks are still put up with; the one sent after the loop is the one that gives the
    // page up.
    for (int tick = 0; tick < CWebView::StuckTicks; ++tick)
        QCOMPARE(m_view->messageProc(Message::Tick, 0, 0), 0);
    // Lets a queued message arrive, so that its absence in the next line means something.
    QCoreApplication::processEvents();
    QVERIFY(!m_frame->has(Message::Activated));
    QCOMPARE(m_view->messageProc(Message::Tick, 0, 0), 0);
    QTRY_VERIFY(m_frame->has(Message::Activated));
    QTRY_COMPARE(m_mainFrame.boxes.size(), 1);
    // The box ends with an empty line and the address of the page that was given up.
    QVERIFY(m_mainFrame.boxes.at(0).endsWith(QStringLiteral("\n\n") + stuck.toString()));
    QTRY_VERIFY(!m_view->Page()->isLoading());
    qDeleteAll(held);
}

// A page that gave up its renderer (as the still busy picture's does) is
// asked nothing: the engine would warn for every script.
void WebViewTest::discardedPageIsAskedNoScripts()
{
    QVERIFY(loadAndWait(m_server.url(QStringLiteral("/a.html"))));
    // The engine does not discard a page that is visible, so the view is hidden first.
    m_view->hide();
    m_view->Page()->setLifecycleState(QWebEnginePage::LifecycleState::Discarded);
    QCOMPARE(m_view->Page()->lifecycleState(), QWebEnginePage::LifecycleState::Discarded);
    m_view->SetScrollMode(0);
    // Starts out true, so that false afterwards can only have come from the call. The invalid
    // result and the flag together tell "not run" from a script that gave nothing.
    bool ok = true;
    QVERIFY(!m_view->RunScriptAndWait(QStringLiteral("1"), 1000, &ok).isValid());
    QVERIFY(!ok);
    // The end of a load that raced the discard.
    emit m_view->Page()->loadFinished(true);
    // Back in the active state the engine loads the discarded page again, so the script below is
    // tried until it gets its answer.
    m_view->Page()->setLifecycleState(QWebEnginePage::LifecycleState::Active);
    m_view->show();
    QTRY_COMPARE(m_view->RunScriptAndWait(QStringLiteral("1 + 1")).toInt(), 2);
}

void WebViewTest::suspendedViewRunsNoCommands()
{
    QVERIFY(loadAndWait(m_server.url(QStringLiteral("/a.html"))));
    // Suspending hides the view and marks it inactive in CControlReg; from then on commands are
    // refused and the page source is not handed out.
    QCOMPARE(m_view->messageProc(Message::WebView::Suspend, 0, 0), 1);
    QVERIFY(m_view->IsSuspended());
    QVERIFY(!m_view->isVisible());
    QVERIFY(!CControlReg::Instance().IsActive(int(m_view->GetWindowId())));
    QVERIFY(!m_view->OnCommand(Command::Print));
    QVERIFY(!m_view->OnCommand(Command::SelectAll));
    QString source;
    QVERIFY(!m_view->GetPageSource(source));
    // A suspended view answers 1 to a tick, whereas a running one answers 0, as in
    // stuckPageIsGivenUp.
    QCOMPARE(m_view->messageProc(Message::Tick, 0, 0), 1);

    QCOMPARE(m_view->messageProc(Message::WebView::Resume, 0, 0), 1);
    QVERIFY(!m_view->IsSuspended());
    QVERIFY(CControlReg::Instance().IsActive(int(m_view->GetWindowId())));
    QVERIFY(m_view->OnCommand(Command::SelectAll));
}

void WebViewTest::resetRemakesTheEngineView()
{
    QVERIFY(loadAndWait(m_server.url(QStringLiteral("/a.html"))));
    // With 1 the reset is refused and the engine view stays as it is, which the query below
    // confirms with 0.
    QVERIFY(!m_view->ResetHtmlDocument(1));
    QCOMPARE(m_view->messageProc(Message::WebView::RecreatedQuery, 0, 0), 0);

    QCOMPARE(m_view->messageProc(Message::WebView::ResetDocument, 0, 0), 1);
    QVERIFY(m_view->Browser());
    // The mark is not used up by asking for it: it stays until a page has loaded into the remade
    // view, after which the answer is 0 again.
    QCOMPARE(m_view->messageProc(Message::WebView::RecreatedQuery, 0, 0), 1);
    // loadAndWait asks the view for its page each time, so its spy is on the page that belongs to
    // the view after the reset.
    QVERIFY(loadAndWait(m_server.url(QStringLiteral("/b.html"))));
    QCOMPARE(m_view->GetLocationName(), QStringLiteral("Page B"));
    QCOMPARE(m_view->messageProc(Message::WebView::RecreatedQuery, 0, 0), 0);
}

// The rows tell how much of a host name is kept: two labels as a rule, three where a two-letter
// top level follows a short second one, and a numeric address whole.
void WebViewTest::reduceDomain_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("reduced");
    // The last three labels stay, since "co.uk" alone would name no site.
    QTest::newRow("four labels, two-letter top level") << "www.news.example.co.uk" << "example.co.uk";
    QTest::newRow("three labels, long top level") << "mail.example.com" << "example.com";
    QTest::newRow("leading www") << "www.example.com" << "example.com";
    QTest::newRow("two labels") << "example.org" << "example.org";
    // Cut like a name, this would become "10.20", which is no address of anything.
    QTest::newRow("IP address") << "192.168.10.20" << "192.168.10.20";
}

void WebViewTest::reduceDomain()
{
    QFETCH(QString, host);
    QFETCH(QString, reduced);
    QCOMPARE(CWebView::ReduceDomain(host), reduced);
}

void WebViewTest::addressForTitle_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("onlyTheAddress");
    QTest::newRow("http without its scheme") << "127.0.0.1:8080/p.html" << "http://127.0.0.1:8080/p.html" << true;
    QTest::newRow("https whole") << "https://example.com/a?b=1" << "https://example.com/a?b=1" << true;
    // The address has a closing slash that the title lacks; for a front page the two still count
    // as the same.
    QTest::newRow("a site's bare name") << "example.com" << "http://example.com/" << true;
    QTest::newRow("a name of its own") << "Page 4" << "http://127.0.0.1:8080/p.html" << false;
    // The same host is not enough: the title names /other, the address /a.
    QTest::newRow("another page of the site") << "example.com/other" << "http://example.com/a" << false;
    QTest::newRow("no title") << "" << "http://example.com/" << false;
    // An empty address, like an empty title, matches nothing.
    QTest::newRow("no address yet") << "example.com" << "" << false;
}

void WebViewTest::addressForTitle()
{
    QFETCH(QString, title);
    QFETCH(QString, address);
    QFETCH(bool, onlyTheAddress);
    QCOMPARE(CWebView::IsAddressForTitle(title, QUrl(address)), onlyTheAddress);
}

void WebViewTest::translateUrl_data()
{
    using Action = CCustomControlSite::Action;
    QTest::addColumn<QString>("url");
    QTest::addColumn<Action>("action");
    const QString folder = QDir::tempPath();
    QTest::newRow("resource") << "res://ieframe.dll/x.htm" << Action::Blank;
    // The closing slash marks a folder to browse; the row below, with a file name at the end, is a
    // file to fetch, and a host without any path is cancelled.
    QTest::newRow("ftp site") << "ftp://127.0.0.1/pub/" << Action::FtpSite;
    QTest::newRow("ftp file") << "ftp://127.0.0.1/file.zip" << Action::FtpFile;
    QTest::newRow("bare ftp") << "ftp://x" << Action::Cancel;
    QTest::newRow("feed") << "http://h/news.rss" << Action::Feed;
    // Feeds are recognised by the ".rss" pattern that translateUrl registers, and upper and lower
    // case count: ".Rss" is followed as a normal page.
    QTest::newRow("feed type is case-sensitive") << "http://h/news.Rss" << Action::Follow;
    QTest::newRow("web page") << "http://h/a.html" << Action::Follow;
    // The folder has to exist on the disk for this answer. The system's temporary folder does, and
    // the missing one in the next row is simply followed.
    QTest::newRow("local folder") << QUrl::fromLocalFile(folder).toString() << Action::Folder;
    QTest::newRow("missing folder") << QUrl::fromLocalFile(folder + QStringLiteral("/none-such")).toString()
                                    << Action::Follow;
}

void WebViewTest::translateUrl()
{
    QFETCH(QString, url);
    QFETCH(CCustomControlSite::Action, action);
    // The pattern has to be known before the address is judged. The registry is shared by the
    // whole program, so it stays registered for the following rows.
    XmlObj::CDocType::Instance().AddPattern(QStringLiteral(".rss"));
    QCOMPARE(CCustomControlSite::TranslateUrl(url), action);
}

// Supplies the program's main function for this test class. The class is declared in a .cpp file
// with Q_OBJECT, so moc's output has to be included below it, where the class is already complete.
TALIRO_WEBENGINE_TEST_MAIN(WebViewTest)

#include "tst_webview.moc"
