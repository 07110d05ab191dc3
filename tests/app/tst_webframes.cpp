/*
 * Exercises the web windows inside a real main frame: where they are placed, how they are opened,
 * limited, cascaded, closed, refreshed and popped out. One main frame serves the whole run, while
 * init and cleanup close and tear down the web windows around each test. Tests talk to a window
 * mostly through Messenger: sendMessage has acted when it returns, whereas page loads, posted
 * messages and the deletion of windows need a QTRY wait. Closing has two stages, hidden and
 * unregistered first and deleted later, so tests hold windows in QPointers. Time is simulated by
 * sending Tick messages by hand.
 */
#include "app/mainframe/CMainFrame.h"
#include "app/webwindow/CWebFrame.h"
#include "app/webwindow/CWebManager.h"
#include "app/webwindow/CWebThread.h"
#include "app/webwindow/FramePlacement.h"
#include "controls/CMessageBox.h"
#include "controls/MessageBoxes.h"
#include "core/messages/CWebStatusOption.h"
#include "core/storage/CDatabaseManager.h"
#include "core/program/CRegistry.h"
#include "core/threads/CTalGC.h"
#include "core/threads/CTalMonitor.h"
#include "core/messages/CommandIds.h"
#include "core/windows/MainFrameState.h"
#include "core/options/PopupControlOptions.h"
#include "core/windows/TargetWindows.h"
#include "core/messages/MainFrameMessages.h"
#include "core/options/WindowsOptions.h"
#include "controls/RepaintHold.h"
#include "gui/CWebStatus.h"
#include "tests/common/EventCount.h"
#include "platform/Messenger.h"
#include "tests/common/MainFrameFixture.h"
#include "tests/common/ProgramPhase.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"
#include "tests/webview/WebEngineTestMain.h"
#include "webview/CCascadeRing.h"
#include "webview/CTalDesktop.h"
#include "webview/CWebDlgView.h"
#include "webview/CWebView.h"
#include "webview/CWebViewDlg.h"

#include <QMdiArea>
#include <QPainter>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <memory>

using Platform::LParam;
using Platform::Messenger;
using Platform::WParam;

namespace {

// The monitor's own ticks stay out of the way; the tests send theirs.
constexpr int TestTickMs = 60000;

// Feeds one settings line through the options' own parser, wrapped in the element it expects, so
// tests set options in their stored form. A failed check leaves this helper alone: the test is
// marked as failed, but its caller runs on.
void LoadWindowsOptions(const QString &line)
{
    XmlObj::Lines document;
    document.Insert(QStringLiteral("<options_window>"), -1);
    document.Insert(line, -1);
    document.Insert(QStringLiteral("</options_window>"), -1);
    QVERIFY(GetWindowsOptions().LoadFrom(document));
}

} // namespace

class WebFramesTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void placeForPage_data();
    void placeForPage();
    void placeFullHeight_data();
    void placeFullHeight();
    void open_data();
    void open();
    void windowLimit_data();
    void windowLimit();
    void closeAllButOne();
    void closeAllDropsWindowsThatAreGone();
    void cascade_data();
    void cascade();
    void twoStageClose_data();
    void twoStageClose();
    void windowStates_data();
    void windowStates();
    void statusPanes_data();
    void statusPanes();
    void statusChangesLayOutNothingAboveTheBar();
    void changesAreDrawnRightAfterASlowDrawing();
    void autoRefreshReloads();
    void idleWindowCloses_data();
    void idleWindowCloses();
    void popOut();
    void popOutOfBlankPage();
    void automaticPopupStartsMinimised_data();
    void automaticPopupStartsMinimised();

private:
    // Opens a window and notes it in m_made for cleanup. The result can be null and callers check
    // it.
    CWebFrame *Open(const QString &address);
    QList<CWebFrame *> Frames() const { return m_fixture.frames(); }
    QString Url(const char *path) const { return m_fixture.url(path); }
    static void Settle();

    MainFrameFixture m_fixture;
    CMainFrame *m_frame = nullptr;
    // Windows that cleanup has to end. They are deleted behind the test's back, and a QPointer
    // turns null when that happens.
    QList<QPointer<CWebFrame>> m_made;
    // Texts of the message boxes shown since init, collected by the answer hook.
    QStringList m_boxes;
};

// The tick period and the answer hook are set before the main frame is built, so that neither a
// monitor tick nor a message box at start-up can get in the way. The collector's interval is made
// short because tests wait for it to delete closed windows.
void WebFramesTest::initTestCase()
{
    QVERIFY(m_fixture.loadData());
    CTalMonitor::SetTickPeriod(TestTickMs);
    CTalGC::SetInterval(20);
    CMessageBox::SetAnswerHook([this](const QString &text, int) {
        m_boxes.append(text);
        return IDOK;
    });
    QVERIFY(m_fixture.buildFrame());
    m_frame = m_fixture.frame();
}

// The hook refers to this test object and must not outlive it.
void WebFramesTest::cleanupTestCase()
{
    CMessageBox::SetAnswerHook(nullptr);
}

void WebFramesTest::init()
{
    TaliroTestCase::init();
    SetTearingDown(false);
    GetWindowsOptions().Reset();
    m_boxes.clear();
    // Whatever the start-up opened goes first.
    CTalGC::ObjectList closed;
    // CloseAllFrames only carries out the first stage and hands back the closed windows. Whoever
    // calls it has to send each of them Teardown, or they stay in memory hidden.
    CWebManager::Instance().CloseAllFrames(&closed, 0);
    for (const CTalGC::Object &entry : closed.GetList())
        Messenger::sendMessage(entry.GetWindow(), Message::WebFrame::Teardown, 0, 0);
    Settle();
}

// Works from m_made rather than from the returned list, since a test may have closed or
// unregistered a window itself, and such a window is no longer in the registry to be listed.
void WebFramesTest::cleanup()
{
    CTalGC::ObjectList closed;
    CWebManager::Instance().CloseAllFrames(&closed, 0);
    for (const QPointer<CWebFrame> &frame : std::as_const(m_made)) {
        if (frame)
            Messenger::sendMessage(frame->handle(), Message::WebFrame::Teardown, 0, 0);
    }
    // Waits until the windows are really deleted, so that the next test does not start among
    // leftovers.
    for (const QPointer<CWebFrame> &frame : std::as_const(m_made))
        QTRY_VERIFY(!frame);
    m_made.clear();
    GetWindowsOptions().Reset();
    // No window counts as active for the next test; idleWindowCloses sets this by hand.
    CWebManager::Instance().setActiveWindow(0);
}

// The second round takes up events that were posted while the first was being handled.
void WebFramesTest::Settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

CWebFrame *WebFramesTest::Open(const QString &address)
{
    CWebFrame *frame = m_fixture.openWindow(address);
    m_made.append(frame);
    return frame;
}

// The rows fix both the choice between maximising and placing, and the arithmetic. The frame
// changes by the difference between the wanted and the current view, and 4 pixels stay free at the
// right and bottom edges when it is cut to the desktop.
void WebFramesTest::placeForPage_data()
{
    QTest::addColumn<QSize>("desktop");
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<int>("cascadeX");
    QTest::addColumn<QSize>("viewNow");
    QTest::addColumn<QSize>("viewWanted");
    QTest::addColumn<bool>("newWindow");
    QTest::addColumn<QPoint>("manualPlace");
    QTest::addColumn<QPoint>("manualPopup");
    QTest::addColumn<bool>("maximize");
    QTest::addColumn<QRect>("placed");
    // A negative x stands for no manual place; the test turns it into the matching option flag.
    const QPoint none(-1, -1);
    QTest::newRow("narrow page on a small desktop maximises")
        << QSize(1000, 700) << QRect(10, 20, 600, 400) << 30 << QSize(590, 360) << QSize(490, 300) << false << none
        << none << true << QRect();
    // The page wants 100 x 60 less than the view has, so the 600 x 400 frame becomes 500 x 340.
    // Its x comes from the cascade, 30, and not from the old position.
    QTest::newRow("the same page in a new window is placed")
        << QSize(1000, 700) << QRect(10, 20, 600, 400) << 30 << QSize(590, 360) << QSize(490, 300) << true << none
        << none << false << QRect(30, 0, 500, 340);
    // The view already has its size, so an existing window gets the default width of 1024 and the
    // height 900 - 4 = 896.
    QTest::newRow("wide desktop: default width, full height")
        << QSize(1600, 900) << QRect(0, 50, 800, 600) << 40 << QSize(790, 560) << QSize(790, 560) << false << none
        << none << false << QRect(40, 0, 1024, 896);
    // From x = 300 there are 1200 - 300 - 4 = 896 pixels left, less than the default 1024.
    QTest::newRow("default width cut at the right edge")
        << QSize(1200, 900) << QRect(0, 50, 800, 600) << 300 << QSize(790, 560) << QSize(790, 560) << false << none
        << none << false << QRect(300, 0, 896, 896);
    // The page wants 600 x 400 more, which would make 1500 x 1000. The cut leaves 1000 - 20 - 4 =
    // 976 by 700 - 4 = 696.
    QTest::newRow("too big for the desktop is cut to it")
        << QSize(1000, 700) << QRect(0, 0, 900, 600) << 20 << QSize(890, 560) << QSize(1490, 960) << false << none
        << none << false << QRect(20, 0, 976, 696);
    // The popup place overrides the cascade's 40, and the frame keeps its own 500 x 400 instead of
    // taking the full height.
    QTest::newRow("manual popup place for a new window")
        << QSize(1600, 900) << QRect(0, 0, 500, 400) << 40 << QSize(490, 360) << QSize(490, 360) << true << none
        << QPoint(100, 80) << false << QRect(100, 80, 500, 400);
    // Starting at y = 60 the full height shrinks to 900 - 60 - 4 = 836.
    QTest::newRow("manual window place")
        << QSize(1600, 900) << QRect(0, 0, 500, 400) << 40 << QSize(490, 360) << QSize(490, 360) << false
        << QPoint(50, 60) << none << false << QRect(50, 60, 1024, 836);
    // At 980 just 16 pixels would be left once the edge gap is taken off, so x goes back to 0. The
    // width of 500 is kept and the height becomes 700 - 4 = 696.
    QTest::newRow("cascade at the right edge starts again at 0")
        << QSize(1000, 700) << QRect(0, 0, 500, 400) << 980 << QSize(490, 360) << QSize(490, 360) << true << none
        << none << false << QRect(0, 0, 500, 696);
}

void WebFramesTest::placeForPage()
{
    QFETCH(QSize, desktop);
    QFETCH(QRect, frame);
    QFETCH(int, cascadeX);
    QFETCH(QSize, viewNow);
    QFETCH(QSize, viewWanted);
    QFETCH(bool, newWindow);
    QFETCH(QPoint, manualPlace);
    QFETCH(QPoint, manualPopup);
    QFETCH(bool, maximize);
    QFETCH(QRect, placed);
    FramePlacement::Options options;
    options.manualPlace = manualPlace.x() >= 0;
    options.place = manualPlace;
    options.manualPopup = manualPopup.x() >= 0;
    options.popup = manualPopup;
    FramePlacement::PageRequest request;
    // Both rectangles start at the same point, so their sizes are the one thing that differs.
    request.viewCurrent = QRect(QPoint(5, 5), viewNow);
    request.viewWanted = QRect(QPoint(5, 5), viewWanted);
    request.newWindow = newWindow;
    const FramePlacement::Result result = FramePlacement::PlaceForPage(desktop, frame, cascadeX, request, options);
    // A maximised result has no geometry worth checking, which is why the placed rectangle of that
    // row is empty.
    QCOMPARE(result.maximize, maximize);
    if (!maximize)
        QCOMPARE(result.geometry, placed);
}

void WebFramesTest::placeFullHeight_data()
{
    QTest::addColumn<QSize>("desktop");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("width");
    QTest::addColumn<QRect>("placed");
    QTest::newRow("room for the default width") << QSize(1600, 900) << 100 << 1024 << QRect(100, 0, 1024, 896);
    // 1000 - 100 - 4 = 896 pixels are left of the 1024 asked for.
    QTest::newRow("cut at the right edge") << QSize(1000, 700) << 100 << 1024 << QRect(100, 0, 896, 696);
    QTest::newRow("the user's width") << QSize(1600, 900) << 0 << 700 << QRect(0, 0, 700, 896);
    // From 990 there is next to nothing left, so x becomes 0 and the width is cut to 1000 - 4 =
    // 996.
    QTest::newRow("no room left starts at 0") << QSize(1000, 700) << 990 << 1024 << QRect(0, 0, 996, 696);
}

void WebFramesTest::placeFullHeight()
{
    QFETCH(QSize, desktop);
    QFETCH(int, x);
    QFETCH(int, width);
    QFETCH(QRect, placed);
    FramePlacement::Options options;
    options.width = width;
    QCOMPARE(FramePlacement::PlaceFullHeight(desktop, x, options).geometry, placed);
}

void WebFramesTest::open_data()
{
    QTest::addColumn<int>("openFirst");
    QTest::addColumn<bool>("newWindow");
    QTest::addColumn<int>("framesAfter");
    // Asks for no new window and still gets one, as there is none that could navigate.
    QTest::newRow("no window yet: a new one") << 0 << false << 1;
    QTest::newRow("new window asked") << 1 << true << 2;
    QTest::newRow("the active window navigates") << 1 << false << 1;
}

void WebFramesTest::open()
{
    QFETCH(int, openFirst);
    QFETCH(bool, newWindow);
    QFETCH(int, framesAfter);
    for (int i = 0; i < openFirst; ++i)
        QVERIFY(Open(Url("/a")));
    CWebManager &manager = CWebManager::Instance();
    QVERIFY(manager.OpenPath(Url("/b"), newWindow));
    QCOMPARE(manager.GetFrameCount(), framesAfter);
    const QList<CWebFrame *> frames = Frames();
    for (CWebFrame *frame : frames) {
        // OpenPath gives back no window, so those it made are noted here. One from Open is then
        // listed twice, which does no harm: both entries turn null together.
        m_made.append(frame);
        QVERIFY(frame);
        QCOMPARE(frame->mdiArea(), m_frame->GetMdiClient());
        QVERIFY(frame->isVisible());
        // A handle that carries just the id is enough for the query, which fills in the rest from
        // the registry. It must lead back to this very frame and be complete.
        CWebHandle handle;
        handle.SetId(frame->GetWindowId());
        QVERIFY(CRegistry::QueryWebHandle(handle));
        QCOMPARE(handle.GetFrameHwnd(), frame->handle());
        QVERIFY(!handle.IsIncomplete());
    }
    // The newest window shows the address, in its web view.
    CWebFrame *newest = frames.last();
    QCOMPARE(newest->GetViewKind(), int(CWebThread::KindWeb));
    // Navigation runs on after OpenPath has returned, so the address needs a wait.
    QTRY_COMPARE(newest->Thread()->WebView()->GetLocationURL(), Url("/b"));
}

// The opened column counts windows that must all succeed; refused says whether one more is then
// tried and turned down.
void WebFramesTest::windowLimit_data()
{
    QTest::addColumn<bool>("limitOn");
    QTest::addColumn<int>("maxWindows");
    QTest::addColumn<int>("opened");
    QTest::addColumn<bool>("refused");
    QTest::newRow("off") << false << 2 << 3 << false;
    QTest::newRow("exactly the limit may open") << true << 2 << 2 << false;
    QTest::newRow("one more is refused") << true << 2 << 2 << true;
    QTest::newRow("a limit of one") << true << 1 << 1 << true;
}

void WebFramesTest::windowLimit()
{
    QFETCH(bool, limitOn);
    QFETCH(int, maxWindows);
    QFETCH(int, opened);
    QFETCH(bool, refused);
    LoadWindowsOptions(QStringLiteral("<property id=\"limit_open_window\" enable=\"%1\" max_win=\"%2\"/>")
                           .arg(limitOn ? QStringLiteral("true") : QStringLiteral("false"))
                           .arg(maxWindows));
    for (int i = 0; i < opened; ++i)
        QVERIFY(Open(Url("/a")));
    // Rows without a refusal are done once every window has opened.
    if (!refused)
        return;
    WinMsgCom::TalUrl url;
    url.SetHref(Url("/b"));
    // A refused window leaves the count as it was and shows one message box, and the caller learns
    // of it by the false result.
    QVERIFY(!CWebManager::Instance().OpenUrl(&url, true));
    QCOMPARE(CWebManager::Instance().GetFrameCount(), opened);
    QTRY_COMPARE(m_boxes, QStringList{GetLangString(10308)});
}

void WebFramesTest::closeAllButOne()
{
    QVERIFY(Open(Url("/a")));
    // The kept window is opened between two others, so closing has to skip it in the middle of the
    // list.
    CWebFrame *kept = Open(Url("/b"));
    QVERIFY(kept);
    QVERIFY(Open(Url("/c")));
    Messenger::sendMessage(GetMainFrameHwnd(), Message::MainFrame::CloseAll,
                           Message::WParamOf(Message::MainFrame::CloseAllKind::AllButOne), LParam(kept->GetWindowId()));
    QCOMPARE(CWebManager::Instance().GetFrameCount(), 1);
    QCOMPARE(Frames(), QList<CWebFrame *>{kept});
    for (const QPointer<CWebFrame> &frame : std::as_const(m_made)) {
        // The others may be at either stage: already deleted, or closed and hidden while they wait
        // for the collector.
        if (frame != kept)
            QTRY_VERIFY(!frame || (frame->IsClosed() && !frame->isVisible()));
    }
    QVERIFY(kept->isVisible());
    QVERIFY(!kept->IsClosed());
}

void WebFramesTest::closeAllDropsWindowsThatAreGone()
{
    CWebFrame *frame = Open(Url("/a"));
    QVERIFY(frame);
    CWebHandle handle;
    frame->CopyWebHandle(handle);
    // Takes the window out of the registry without closing it, so the manager still counts a
    // window that the registry no longer knows.
    QVERIFY(CRegistry::UnregisterWebHandle(handle));
    CTalGC::ObjectList closed;
    // The call still succeeds. The unknown window is dropped from the count but not put on the
    // list of closed ones.
    QVERIFY(CWebManager::Instance().CloseAllFrames(&closed, 0));
    QCOMPARE(closed.GetCount(), 0);
    QCOMPARE(CWebManager::Instance().GetFrameCount(), 0);
    // The window is on no list, so nobody else would be told to end it; the test does so itself.
    Messenger::sendMessage(frame->handle(), Message::WebFrame::Teardown, 0, 0);
}

// A request for own placement counts in either parameter. Hidden captions lead to it as well, even
// when both parameters ask for an overlapping cascade.
void WebFramesTest::cascade_data()
{
    using Message::MainFrame::CascadeKind;
    QTest::addColumn<qint64>("wParam");
    QTest::addColumn<qint64>("lParam");
    QTest::addColumn<bool>("captionsHidden");
    QTest::addColumn<bool>("ownPlaces");
    const auto own = qint64(Message::LParamOf(CascadeKind::OwnPlacement));
    const auto overlapping = qint64(Message::LParamOf(CascadeKind::Overlapping));
    QTest::newRow("own placement in lParam, as posted") << overlapping << own << false << true;
    QTest::newRow("own placement in wParam") << own << overlapping << false << true;
    QTest::newRow("captions hidden") << overlapping << overlapping << true << true;
    QTest::newRow("captions shown: the desktop's cascade") << overlapping << overlapping << false << false;
}

void WebFramesTest::cascade()
{
    QFETCH(qint64, wParam);
    QFETCH(qint64, lParam);
    QFETCH(bool, captionsHidden);
    QFETCH(bool, ownPlaces);
    // The value goes in as it stands: true is the case in which the captions are hidden.
    GetWindowsOptions().SetCaptionEnabled(captionsHidden);
    for (const char *path : {"/a", "/b", "/c"})
        QVERIFY(Open(Url(path)));
    // Away from where they opened, so that no place is right by chance.
    for (int i = 0; i < Frames().size(); ++i)
        Frames().at(i)->setGeometry(QRect(150 - 40 * i, 30 + 20 * i, 300, 200));
    QVERIFY(Messenger::postMessage(GetMainFrameHwnd(), Message::MainFrame::Cascade, WParam(wParam), LParam(lParam)));
    // The expected order is worked out here, before the event loop has handled the posted message:
    // the order of the list with the active window moved to the end.
    QList<CWebFrame *> order = Frames();
    const auto active = std::find_if(order.begin(), order.end(), [](const CWebFrame *frame) {
        return frame->GetWindowId() == CWebManager::Instance().activeWindow();
    });
    QVERIFY(active != order.end());
    order.move(int(active - order.begin()), order.size() - 1);
    if (!ownPlaces) {
        // Each window steps down by a caption, the active one last.
        for (int i = 1; i < order.size(); ++i)
            QTRY_VERIFY(order.at(i)->geometry().top() > order.at(i - 1)->geometry().top());
        return;
    }
    // The ring starts again and its first place goes by: each window takes
    // the next place at the top, the active one last, down to the desktop's foot.
    const int desktopHeight = m_frame->GetMdiClient()->viewport()->height();
    for (int i = 0; i < order.size(); ++i) {
        // With three windows the places are one, two and three steps from the left, all at the
        // top. The first is one step in, and not at 0, because the ring's first place was passed
        // over.
        QTRY_COMPARE(order.at(i)->geometry().topLeft(), QPoint(CCascadeRing::Step * (i + 1), 0));
        QTRY_COMPARE(order.at(i)->geometry().height(), desktopHeight - FramePlacement::EdgeGap);
    }
}

// The how column is the case number in the test's switch. Reported means that the window tells the
// collector of its closing, so that nobody has to send it Teardown.
void WebFramesTest::twoStageClose_data()
{
    QTest::addColumn<int>("how");
    QTest::addColumn<bool>("reported");
    QTest::newRow("close button") << 0 << true;
    QTest::newRow("close command") << 1 << true;
    QTest::newRow("close message") << 2 << true;
    QTest::newRow("close all: not reported, the registry lets go itself") << 3 << false;
}

void WebFramesTest::twoStageClose()
{
    QFETCH(int, how);
    QFETCH(bool, reported);
    QPointer<CWebFrame> frame = Open(Url("/a"));
    QVERIFY(frame);
    // Id, handle and thread are taken now, because the frame is gone when they are checked at the
    // end.
    const quintptr id = frame->GetWindowId();
    const Platform::Hwnd hwnd = frame->handle();
    QPointer<CWebThread> thread = frame->Thread();
    CTalGC::ObjectList closedAll;
    switch (how) {
    case 0:
        frame->close();
        break;
    case 1:
        Messenger::sendMessage(hwnd, Platform::CommandMessage, Command::CloseWindow, 0);
        break;
    case 2:
        Messenger::sendMessage(hwnd, Message::CloseWindow, 0, 0);
        break;
    default:
        // Close-all returns the window on a list and leaves the second stage to the caller.
        QVERIFY(CWebManager::Instance().CloseAllFrames(&closedAll, 0));
        QCOMPARE(closedAll.GetCount(), 1);
        break;
    }
    // First stage: hidden and out of the registry; the window still exists.
    QVERIFY(frame);
    QVERIFY(frame->IsClosed());
    QVERIFY(!frame->isVisible());
    QCOMPARE(CWebManager::Instance().GetFrameCount(), 0);
    // A second close changes nothing.
    Messenger::sendMessage(hwnd, Message::CloseWindow, 0, 0);
    // The window had already left the registry, so the repeated close must neither fail nor count
    // it a second time.
    QCOMPARE(CWebManager::Instance().GetFrameCount(), 0);
    // Second stage: the collector ends a reported window; close-all's caller hands its list over.
    if (!reported)
        Messenger::sendMessage(hwnd, Message::WebFrame::Teardown, 0, 0);
    QTRY_VERIFY_WITH_TIMEOUT(!frame, 30000);
    // By the time the frame has been deleted its thread object is gone too, so this needs no wait.
    QVERIFY(!thread);
    QVERIFY(!Messenger::isWindow(hwnd));
    CWebHandle handle;
    handle.SetId(id);
    QVERIFY(!CRegistry::QueryWebHandle(handle));
}

// Commands and states share their numbers: 10 minimised, 11 normal, 12 maximised. 15 refreshes, 17
// and 18 switch keep-open on and off, and 19 toggles it. The last three columns check that a
// command leaves the other properties alone.
void WebFramesTest::windowStates_data()
{
    QTest::addColumn<QList<int>>("commands");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("keepOpen");
    QTest::addColumn<int>("refreshes");
    QTest::newRow("minimise") << QList<int>{10} << 10 << false << false << 0;
    QTest::newRow("minimise, restore") << QList<int>{10, 11} << 11 << true << false << 0;
    QTest::newRow("maximise") << QList<int>{12} << 12 << true << false << 0;
    // A second maximise acts as a restore, so the state is 11 and not 12.
    QTest::newRow("maximise twice restores") << QList<int>{12, 12} << 11 << true << false << 0;
    // Restoring a minimised window brings back the state it had before, here maximised.
    QTest::newRow("minimise a maximised window, restore") << QList<int>{12, 10, 11} << 12 << true << false << 0;
    QTest::newRow("refresh") << QList<int>{15} << 11 << true << false << 1;
    QTest::newRow("keep open on") << QList<int>{17} << 11 << true << true << 0;
    QTest::newRow("keep open on, off") << QList<int>{17, 18} << 11 << true << false << 0;
    QTest::newRow("keep open toggled once") << QList<int>{19} << 11 << true << true << 0;
    QTest::newRow("keep open toggled twice") << QList<int>{19, 19} << 11 << true << false << 0;
}

void WebFramesTest::windowStates()
{
    QFETCH(QList<int>, commands);
    QFETCH(int, state);
    QFETCH(bool, visible);
    QFETCH(bool, keepOpen);
    QFETCH(int, refreshes);
    CWebFrame *frame = Open(Url("/a"));
    QVERIFY(frame);
    QSignalSpy refreshed(frame->Thread(), &CWebThread::refreshRequested);
    for (const int command : commands) {
        // The message carries a pointer to this local object, which works because sendMessage
        // returns after it has been handled.
        CTalFrame::WinStatus status(false, true, command);
        QCOMPARE(Messenger::sendMessage(frame->handle(), Message::WindowState, 0, LParam(&status)), 1);
        Settle();
    }
    // A status built without arguments is a question: the window fills in its state and, as the
    // flag, whether it is kept open.
    CTalFrame::WinStatus query;
    QCOMPARE(Messenger::sendMessage(frame->handle(), Message::WindowState, 0, LParam(&query)), 1);
    QCOMPARE(query.GetState(), state);
    QCOMPARE(query.GetFlag(), keepOpen);
    QCOMPARE(frame->isVisible(), visible);
    if (state == CTalFrame::StateMaximized)
        QCOMPARE(frame->geometry(), m_frame->GetMdiClient()->viewport()->rect());
    // The frame has answered already, but the thread object may learn of the setting later, hence
    // the wait.
    QTRY_COMPARE(frame->Thread()->IsKeepOpen(), keepOpen);
    QTRY_COMPARE(refreshed.count(), refreshes);
}

void WebFramesTest::statusPanes_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("pane");
    QTest::addColumn<bool>("closedFirst");
    QTest::newRow("auto-refresh") << int(WinMsgCom::CWebStatus::KindAutoRefresh)
                                  << int(WinMsgCom::CWebStatus::PaneAutoRefresh) << false;
    QTest::newRow("notice") << int(WinMsgCom::CWebStatus::KindNotice) << int(WinMsgCom::CWebStatus::PaneNotice)
                            << false;
    QTest::newRow("secure") << int(WinMsgCom::CWebStatus::KindSecure) << int(WinMsgCom::CWebStatus::PaneSecure)
                            << false;
    // A closed window still exists until its second stage, so it can be sent a status; it accepts
    // the message and shows nothing.
    QTest::newRow("dropped once closed") << int(WinMsgCom::CWebStatus::KindNotice)
                                         << int(WinMsgCom::CWebStatus::PaneNotice) << true;
}

void WebFramesTest::statusPanes()
{
    QFETCH(int, kind);
    QFETCH(int, pane);
    QFETCH(bool, closedFirst);
    CWebFrame *frame = Open(Url("/a"));
    QVERIFY(frame);
    WinMsgCom::CWebStatus *bar = frame->StatusBar();
    QVERIFY(bar);
    QCOMPARE(bar->height(), CWebFrame::StatusBarHeight);
    // The bar carries the id of the window it belongs to.
    QCOMPARE(bar->WindowId(), quint32(frame->GetWindowId()));
    if (closedFirst)
        Messenger::sendMessage(frame->handle(), Message::CloseWindow, 0,
                               Message::LParamOf(Message::WebFrame::CloseKind::Silently));
    WinMsgCom::CWebStatusOption option;
    option.SetKind(kind);
    option.SetState(true);
    option.SetTip(QStringLiteral("pane tip"));
    // The reply is 1 for a closed window as well, so whether the status was shown has to be read
    // from the bar.
    QCOMPARE(Messenger::sendMessage(frame->handle(), Message::Status,
                                    Message::WParamOf(Message::StatusKind::StatusOption), LParam(&option)),
             1);
    QCOMPARE(bar->IsShown(kind), !closedFirst);
    QCOMPARE(bar->GetPaneTip(pane), closedFirst ? QString() : QStringLiteral("pane tip"));
    // The view fills the window above the bar.
    if (!closedFirst)
        QTRY_COMPARE(frame->Thread()->WebView()->geometry().bottom() + 1, frame->ViewArea()->height());
}

// Each text and picture of the status bar is placed within the bar: the
// window, and the area that holds the windows, are not laid out again.
void WebFramesTest::statusChangesLayOutNothingAboveTheBar()
{
    CWebFrame *frame = Open(Url("/a"));
    QVERIFY(frame);
    WinMsgCom::CWebStatus *bar = frame->StatusBar();
    QWidget *client = frame->widget();
    // The web view must be there and the opening's own layout requests over before counting
    // starts, or they would be counted as the bar's.
    QTRY_VERIFY(frame->Thread()->WebView());
    Settle();
    // Worked out anew at each call, since the window is resized further down.
    const auto foot = [client] {
        return QRect(0, client->height() - CWebFrame::StatusBarHeight, client->width(), CWebFrame::StatusBarHeight);
    };
    QCOMPARE(bar->geometry(), foot());
    QCOMPARE(frame->ViewArea()->geometry(), QRect(0, 0, client->width(), foot().top()));
    // It asks for the room of a column of the two: the bar's width, the bar's height.
    QCOMPARE(client->sizeHint(), QSize(bar->sizeHint().width(), CWebFrame::StatusBarHeight));
    QCOMPARE(client->minimumSizeHint(), QSize(bar->minimumSizeHint().width(), CWebFrame::StatusBarHeight));

    // A layout request reaches a widget when something inside it has changed its size needs. Both
    // the frame and the area around the web windows are watched, so a request that climbs past the
    // frame is counted too.
    EventCount layouts(QEvent::LayoutRequest);
    layouts.Watch(frame);
    layouts.Watch(m_frame->GetMdiClient()->viewport());
    bar->SetPaneText(0, QStringLiteral("Opening a page with a long address on a slow site..."));
    WinMsgCom::CWebStatusOption option;
    option.SetKind(WinMsgCom::CWebStatus::KindNotice);
    option.SetState(true);
    QCOMPARE(Messenger::sendMessage(frame->handle(), Message::Status,
                                    Message::WParamOf(Message::StatusKind::StatusOption), LParam(&option)),
             1);
    bar->SetPaneText(0, QString());
    // Layout requests are posted, not sent, so they have to be given the chance to arrive before
    // the count means anything.
    Settle();
    QCOMPARE(layouts.count, 0);
    // Makes sure the status did take effect, so that a count of 0 is not the result of nothing
    // having happened.
    QVERIFY(bar->IsShown(WinMsgCom::CWebStatus::KindNotice));

    // A new size places both again: the bar at the foot, the views above it.
    frame->resize(frame->width() - 40, frame->height() - 30);
    Settle();
    QCOMPARE(bar->geometry(), foot());
    QTRY_COMPARE(frame->Thread()->WebView()->geometry(), frame->ViewArea()->rect());
    QCOMPARE(frame->ViewArea()->height(), foot().top());
}

// The main window draws each change at the next turn of the event loop,
// however long its last drawing took: a page's first frame does not wait
// behind the drawing of the status or the progress that came just before it.
void WebFramesTest::changesAreDrawnRightAfterASlowDrawing()
{
    // Records the value it last painted and makes each painting last at least 20 ms. The -1 tells
    // a part not yet painted from one that painted its first value, 0.
    struct SlowPart : QWidget {
        int value = 0;
        int drawn = -1;
        using QWidget::QWidget;
        void paintEvent(QPaintEvent *) override
        {
            QPainter(this).drawText(rect(), QString::number(value));
            drawn = value;
            QThread::msleep(20);
        }
    };
    CWebFrame *frame = Open(Url("/a"));
    QVERIFY(frame);
    // While a repaint hold is on the main window, its drawing is put off on purpose and would
    // spoil the test.
    QTRY_VERIFY(!RepaintHold::IsHeld(m_frame));
    auto *part = new SlowPart(m_frame);
    part->setGeometry(0, 0, 40, 20);
    part->show();
    QTRY_COMPARE(part->drawn, 0);
    for (int value = 1; value <= 3; ++value) {
        part->value = value;
        part->update();
        // Delivers posted events and nothing else. A drawing delayed by a timer would not happen
        // here, and the comparison below would fail.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(part->drawn, value);
    }
    // The part is a child of the shared main frame and must not stay there for later tests.
    delete part;
}

void WebFramesTest::autoRefreshReloads()
{
    m_fixture.server().setResponse("/refresh", 200, MainFrameFixture::page("refresh"));
    CWebFrame *frame = Open(Url("/refresh"));
    QVERIFY(frame);
    // The first load counts as one request, so later counts are one higher than the number of
    // reloads.
    QTRY_COMPARE(m_fixture.server().requestsFor("/refresh").size(), 1);
    CWebThread *thread = frame->Thread();
    // Every 120 s, with a tick each minute: a reload on every second tick.
    CAutoRefreshTimerDlg::Info &info = thread->AutoRefreshInfo();
    info.SetInterval(CAutoRefreshTimerDlg::Info::Custom);
    info.SetTime(0, 2, 0);
    info.SetActive(true);
    QSignalSpy refreshed(thread, &CWebThread::refreshRequested);
    // Five ticks give reloads at the second and the fourth. The fifth shows that the count starts
    // again after a reload, as it must not bring a third.
    for (int tick = 0; tick < 5; ++tick) {
        Messenger::sendMessage(frame->handle(), Message::Tick, 0, 0);
        Settle();
        // Each reload reaches the server before the next tick may start another.
        QTRY_COMPARE(m_fixture.server().requestsFor("/refresh").size(), 1 + refreshed.count());
    }
    QCOMPARE(refreshed.count(), 2);
}

// The first row closes at the third tick and the second stops one short of it. Each of the others
// changes a single condition and runs to five ticks, well past the time at which the window would
// close.
void WebFramesTest::idleWindowCloses_data()
{
    QTest::addColumn<bool>("recycling");
    QTest::addColumn<bool>("active");
    QTest::addColumn<bool>("keepOpen");
    QTest::addColumn<bool>("autoRefresh");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<bool>("closed");
    // Two minutes of idle time at a tick a minute: the third tick closes.
    QTest::newRow("idle window closes when its time is up") << true << false << false << false << 3 << true;
    QTest::newRow("not a tick earlier") << true << false << false << false << 2 << false;
    QTest::newRow("the active window stays") << true << true << false << false << 5 << false;
    QTest::newRow("a window kept open stays") << true << false << true << false << 5 << false;
    QTest::newRow("a refreshing window stays") << true << false << false << true << 5 << false;
    QTest::newRow("recycling off") << false << false << false << false << 5 << false;
}

void WebFramesTest::idleWindowCloses()
{
    QFETCH(bool, recycling);
    QFETCH(bool, active);
    QFETCH(bool, keepOpen);
    QFETCH(bool, autoRefresh);
    QFETCH(int, ticks);
    QFETCH(bool, closed);
    LoadWindowsOptions(QStringLiteral("<property id=\"auto_win_recycling\" enable=\"%1\" auto_close_time=\"120\"/>")
                           .arg(recycling ? QStringLiteral("true") : QStringLiteral("false")));
    CWebFrame *frame = Open(Url("/a"));
    QVERIFY(frame);
    CWebThread *thread = frame->Thread();
    // The keep-open switch goes to the frame, but the thread's copy is what this waits for before
    // the ticks begin.
    if (keepOpen) {
        CTalFrame::WinStatus status(false, true, CTalFrame::CommandKeepOpenOn);
        Messenger::sendMessage(frame->handle(), Message::WindowState, 0, LParam(&status));
        QTRY_VERIFY(thread->IsKeepOpen());
    }
    thread->AutoRefreshInfo().SetActive(autoRefresh);
    // The active window is set by hand, because opening a window may itself have made it the
    // active one. 0 names none.
    CWebManager::Instance().setActiveWindow(active ? quint32(frame->GetWindowId()) : 0);
    for (int tick = 0; tick < ticks; ++tick) {
        Messenger::sendMessage(frame->handle(), Message::Tick, 0, 0);
        Settle();
    }
    if (closed) {
        QTRY_VERIFY(frame->IsClosed());
        return;
    }
    // Lets a close that is still under way come through before the window is declared open.
    Settle();
    QVERIFY(!frame->IsClosed());
}

void WebFramesTest::automaticPopupStartsMinimised_data()
{
    QTest::addColumn<bool>("minimizeAuto");
    QTest::addColumn<int>("state");
    QTest::newRow("minimise automatic popups") << true << int(CTalFrame::StateMinimized);
    QTest::newRow("popups as they come") << false << int(CTalFrame::StateNormal);
}

// A page that opens a window by itself: the popup options decide whether
// the new web window starts minimised.
void WebFramesTest::automaticPopupStartsMinimised()
{
    QFETCH(bool, minimizeAuto);
    QFETCH(int, state);
    PopupControlOptions &popups = GetPopupControlOptions();
    popups.Reset();
    // All popups are let through, so that the window opens in both rows, and minimising of every
    // popup is switched off below so that just the option for automatic ones decides.
    popups.SetMode(PopupControlOptions::AllowAll);
    popups.SetMinimizeAutoPopup(minimizeAuto);
    popups.SetMinimizeAllPopup(false);
    // The script opens its window while the page loads, without a click, which makes it an
    // automatic popup.
    m_fixture.server().setResponse("/opener", 200,
                                   "<!DOCTYPE html><title>opener</title><script>window.open('/b');</script>");
    QVERIFY(Open(Url("/opener")));
    QTRY_COMPARE_WITH_TIMEOUT(Frames().size(), 2, 20000);
    CWebFrame *popup = Frames().last();
    // This window was opened by the page and not by Open, so it has to be noted for cleanup here.
    m_made.append(popup);
    QTRY_COMPARE_WITH_TIMEOUT(popup->windowTitle().contains(QLatin1String("b")), true, 20000);
    CTalFrame::WinStatus query;
    // The comma expression sends the question again at each try; a single query before the wait
    // would compare the same old state over and over.
    QTRY_VERIFY((Messenger::sendMessage(popup->handle(), Message::WindowState, 0, LParam(&query)),
                 query.GetState() == state));
    // The resets in init and cleanup cover the windows options, so the popup options are put back
    // here.
    popups.Reset();
}

TALIRO_WEBENGINE_TEST_MAIN(WebFramesTest)
// The floating web dialogs that are open, top-level.
static QList<CWebViewDlg *> WebDialogs()
{
    QList<CWebViewDlg *> dialogs;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        // A dialog that has been closed but not yet deleted can still be among the top-level
        // widgets; IsCreated leaves it out.
        if (auto *dialog = qobject_cast<CWebViewDlg *>(widget); dialog && dialog->IsCreated())
            dialogs.append(dialog);
    }
    return dialogs;
}

void WebFramesTest::popOut()
{
    QPointer<CWebFrame> frame = Open(Url("/a"));
    QVERIFY(frame);
    // The address must have arrived before the pop-out, since a window on a blank page is refused,
    // as popOutOfBlankPage shows.
    QTRY_COMPARE_WITH_TIMEOUT(frame->Thread()->WebView()->GetLocationURL(), Url("/a"), 15000);
    // Measured before the command, because the frame is hidden or gone afterwards. It is in screen
    // coordinates, as the dialog is a top-level window.
    const QRect place(frame->mapToGlobal(QPoint(0, 0)), frame->frameGeometry().size());
    Messenger::sendMessage(frame->handle(), Platform::CommandMessage, Command::PopOut, 0);

    // The page moves to a dialog of its own in the window's place; the window closes.
    QCOMPARE(WebDialogs().size(), 1);
    QPointer<CWebViewDlg> dialog = WebDialogs().first();
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->pos(), place.topLeft());
    QTRY_COMPARE_WITH_TIMEOUT(dialog->View()->GetLocationURL(), Url("/a"), 15000);
    // The frame may have been deleted already, so the null test has to come before the call.
    QTRY_VERIFY(frame.isNull() || frame->IsClosed());
    QCOMPARE(CWebManager::Instance().GetFrameCount(), 0);
    QVERIFY(m_boxes.isEmpty());

    // The dialog deletes itself once closed.
    dialog->close();
    // The QPointer turns null when the dialog is deleted, which happens some time after close
    // returns.
    QTRY_VERIFY_WITH_TIMEOUT(!dialog, 15000);
}

// A blank page has nothing to move: the command shows one message box, opens no dialog and leaves
// the window open and registered. No wait is needed, as the answer hook ends the box within the
// sendMessage call.
void WebFramesTest::popOutOfBlankPage()
{
    QPointer<CWebFrame> frame = Open(QStringLiteral("about:blank"));
    QVERIFY(frame);
    Messenger::sendMessage(frame->handle(), Platform::CommandMessage, Command::PopOut, 0);
    QCOMPARE(m_boxes, QStringList{GetLangString(10072)});
    QVERIFY(WebDialogs().isEmpty());
    QVERIFY(!frame->IsClosed());
    QCOMPARE(CWebManager::Instance().GetFrameCount(), 1);
}

#include "tst_webframes.moc"
