#include "controls/CTalProgressCtrl.h"
#include "controls/CXInfoTip.h"
#include "core/messages/CommandIds.h"
#include "core/windows/MaximizeAllMode.h"
#include "core/options/PopupControlOptions.h"
#include "core/windows/TargetWindows.h"
#include "core/messages/BarMessages.h"
#include "core/messages/MainFrameMessages.h"
#include "core/options/URLFilteringOptions.h"
#include "gui/CWebStatus.h"
#include "platform/MessageReceiver.h"
#include "tests/common/MessageRecorder.h"
#include "tests/common/StandInWebWindows.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"

#include <QtTest>

#include <memory>

using WinMsgCom::CWebStatus;

namespace {

using Recorder = MessageRecorder;

// Any id would do; tests put the bar in the background by making StatusWindowId + 1 the active
// window.
constexpr quint32 StatusWindowId = 4711;

} // namespace

// Qt Test calls init() before and cleanup() after each test method and each of its data rows, so
// no bar, notice or recorded message carries over to the next.
class WebStatusTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void texts_data();
    void texts();
    void notices_data();
    void notices();
    void domainReplacesDomain();
    void infoTipPopsForNewNotices();
    void blockedNoticeFollowsOptions_data();
    void blockedNoticeFollowsOptions();
    void secureStateReachesAddressBar();
    void progress();
    void doubleClicks_data();
    void doubleClicks();
    void clickOnBackgroundWindowActivates();
    void resetEmptiesPanes();
    void tipText_data();
    void tipText();
    void dragMovesFrame_data();
    void dragMovesFrame();

private:
    // Lives as long as the test object, unlike the windows below, so init() has to set the active
    // window again.
    StandInWebWindows m_windows;
    void Report(int kind, bool state, const QString &text = QString(), const QString &tip = QString(), int value = 0);

    // Receives what the bar sends to its own web window, as its handle is passed to Create(). The
    // other two recorders are reached through TargetWindows.
    std::unique_ptr<Recorder> m_frameWindow;
    std::unique_ptr<Recorder> m_mainFrame;
    std::unique_ptr<Recorder> m_toolbar;
    // Owns m_frame, and through it m_bar, by Qt parentage. Both raw pointers are dead once this is
    // reset.
    std::unique_ptr<QWidget> m_desktop;
    QWidget *m_frame = nullptr;
    CWebStatus *m_bar = nullptr;
    // Has no parent and is deleted by cleanup(); the bar class only knows it through SetInfoTip().
    CXInfoTip *m_tip = nullptr;
};

void WebStatusTest::init()
{
    // This init() hides the one of the base class, which Qt Test would otherwise have called, so
    // it is called by hand.
    TaliroTestCase::init();
    m_frameWindow = std::make_unique<Recorder>();
    m_mainFrame = std::make_unique<Recorder>();
    m_toolbar = std::make_unique<Recorder>();
    WinMsgCom::TargetWindows::Set(WinMsgCom::TargetMainFrame, m_mainFrame->handle());
    WinMsgCom::TargetWindows::Set(WinMsgCom::TargetToolbarPanel, m_toolbar->handle());
    // The bar starts out as that of the active window; in the background it would pop up no tips
    // and send no secure state.
    m_windows.setActiveWindow(StatusWindowId);
    SetMaximizeAllMode(false);
    // Both options start on the side that lets a blocked notice pop up, whatever an earlier row
    // left behind.
    GetURLFilterOptions().SetBlockedNotify(true);
    GetPopupControlOptions().SetNoPopupNotify(false);

    // The web window is a child of a desktop, as in the browser.
    m_desktop = std::make_unique<QWidget>();
    m_desktop->resize(900, 500);
    m_frame = new QWidget(m_desktop.get());
    m_frame->setGeometry(100, 100, 640, 200);
    m_bar = new CWebStatus(m_frame);
    QVERIFY(m_bar->Create(StatusWindowId, m_frame, m_frameWindow->handle()));
    m_bar->setGeometry(0, 170, 640, 30);
    m_desktop->show();
    // The window has to be really shown: isVisible() on the progress control is true only if its
    // parents are visible too.
    QVERIFY(QTest::qWaitForWindowExposed(m_desktop.get()));
    m_tip = new CXInfoTip;
    // A fixed cursor position keeps the tip independent of where the real mouse happens to be.
    m_tip->SetCursorSource([] { return QPoint(0, 0); });
    CWebStatus::SetInfoTip(m_tip);
}

void WebStatusTest::cleanup()
{
    // Withdrawn before the delete, so that the bar, which still exists here, is not left with a
    // dangling tip.
    CWebStatus::SetInfoTip(nullptr);
    delete m_tip;
    // The bar goes before the recorders, as it holds or looks up their handles.
    m_desktop.reset();
    // The handles are taken back while the recorders still exist, so that no target names a
    // destroyed window.
    WinMsgCom::TargetWindows::Set(WinMsgCom::TargetMainFrame, 0);
    WinMsgCom::TargetWindows::Set(WinMsgCom::TargetToolbarPanel, 0);
    m_toolbar.reset();
    m_mainFrame.reset();
    m_frameWindow.reset();
}

// Fills in all five fields, also those that a kind makes no use of. The option lives on the stack,
// so the pointer is good for the length of the call only.
void WebStatusTest::Report(int kind, bool state, const QString &text, const QString &tip, int value)
{
    CWebStatus::Option option;
    option.SetKind(kind);
    option.SetState(state);
    option.SetText(text);
    option.SetTip(tip);
    option.SetValue(value);
    m_bar->ShowOption(&option);
}

// Kind 0 and kinds above 10 write to pane 0, kind 3 to pane 2 and kind 7 to pane 5. A state of
// false empties the pane even though the report still brings a text.
void WebStatusTest::texts_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("state");
    QTest::addColumn<int>("pane");
    QTest::addColumn<QString>("shown");
    QTest::newRow("status text") << 0 << true << 0 << "Loading example.com";
    QTest::newRow("status text off") << 0 << false << 0 << "";
    QTest::newRow("kind above 10 is status text") << 42 << true << 0 << "Loading example.com";
    QTest::newRow("pane-2 text") << 3 << true << 2 << "Loading example.com";
    QTest::newRow("domain text") << 7 << true << 5 << "Loading example.com";
    QTest::newRow("domain off") << 7 << false << 5 << "";
}

void WebStatusTest::texts()
{
    QFETCH(int, kind);
    QFETCH(bool, state);
    QFETCH(int, pane);
    QFETCH(QString, shown);
    // Filled beforehand, so that an empty pane afterwards shows that the report cleared it, and
    // not that nothing was ever written.
    m_bar->SetPaneText(pane, QStringLiteral("before"));
    Report(kind, state, QStringLiteral("Loading example.com"));
    QCOMPARE(m_bar->PaneText(pane), shown);
}

// Panes are shared: kinds 4, 9 and 10 use pane 3, and kinds 6, 7 and 8 use pane 5. Which kind
// holds such a pane matters in domainReplacesDomain().
void WebStatusTest::notices_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("pane");
    QTest::newRow("auto-refresh") << 1 << 1;
    QTest::newRow("page notice") << 4 << 3;
    QTest::newRow("secure connection") << 5 << 4;
    QTest::newRow("domain of kind 0") << 6 << 5;
    QTest::newRow("domain of kind 1") << 7 << 5;
    QTest::newRow("domain of kind 2") << 8 << 5;
    QTest::newRow("popup blocked") << 9 << 3;
    QTest::newRow("address blocked") << 10 << 3;
}

void WebStatusTest::notices()
{
    QFETCH(int, kind);
    QFETCH(int, pane);
    const QString tip = QStringLiteral("Notice of kind %1").arg(kind);
    Report(kind, true, QString(), tip);
    QVERIFY(m_bar->IsShown(kind));
    // Icons are compared by cache key, which is equal when both share the same image data.
    QCOMPARE(m_bar->PaneIcon(pane).cacheKey(), CWebStatus::KindIcon(kind).cacheKey());
    QCOMPARE(m_bar->GetPaneTip(pane), tip);
    QCOMPARE(m_bar->Pane(pane)->toolTip(), tip);

    // Switching off has to undo all of it: the shown state, the icon, the stored tip and the
    // widget's tooltip.
    Report(kind, false);
    QVERIFY(!m_bar->IsShown(kind));
    QVERIFY(m_bar->PaneIcon(pane).isNull());
    QVERIFY(m_bar->GetPaneTip(pane).isEmpty());
    QVERIFY(m_bar->Pane(pane)->toolTip().isEmpty());
}

void WebStatusTest::domainReplacesDomain()
{
    Report(6, true, QStringLiteral("example.com"), QStringLiteral("Internet"));
    // No report switches kind 6 off; the arrival of kind 7 in the same pane has to do that.
    Report(7, true, QStringLiteral("intranet"), QStringLiteral("Local intranet"));
    QVERIFY(!m_bar->IsShown(6));
    QVERIFY(m_bar->IsShown(7));
    QCOMPARE(m_bar->PaneIcon(5).cacheKey(), CWebStatus::KindIcon(7).cacheKey());
    QCOMPARE(m_bar->GetPaneTip(5), QStringLiteral("Local intranet"));
    // Domains never pop up the info tip.
    QVERIFY(!m_tip->IsShowing());

    // A blocked notice takes the notice pane; switching it off leaves the page notice alone.
    Report(4, true, QString(), QStringLiteral("Page notice"));
    Report(9, true, QString(), QStringLiteral("Popup blocked"));
    QVERIFY(!m_bar->IsShown(4));
    // Kind 4 lost the pane to kind 9 already, so this late report must not clear icon and tip of
    // the present holder.
    Report(4, false);
    QVERIFY(m_bar->IsShown(9));
    QCOMPARE(m_bar->GetPaneTip(3), QStringLiteral("Popup blocked"));
}

void WebStatusTest::infoTipPopsForNewNotices()
{
    Report(5, true, QString(), QStringLiteral("Secure connection"));
    QVERIFY(m_tip->IsShowing());
    QCOMPARE(m_tip->Text(), QStringLiteral("Secure connection"));
    QVERIFY(m_tip->IsImmediate());
    m_tip->Hide();

    // The notice is already on, so repeating it stays quiet. Only the change from off to on pops
    // up the tip, as the next two reports show.
    Report(5, true, QString(), QStringLiteral("Secure connection"));
    QVERIFY(!m_tip->IsShowing());
    Report(5, false);
    Report(5, true, QString(), QStringLiteral("Secure again"));
    QVERIFY(m_tip->IsShowing());
    QCOMPARE(m_tip->Text(), QStringLiteral("Secure again"));
    m_tip->Hide();

    // A window in the background keeps quiet.
    m_windows.setActiveWindow(StatusWindowId + 1);
    Report(1, true, QString(), QStringLiteral("Refreshes every minute"));
    QVERIFY(m_bar->IsShown(1));
    QVERIFY(!m_tip->IsShowing());
}

// The two options point opposite ways: the one for popups silences kind 9 when on, the one for
// addresses silences kind 10 when off.
void WebStatusTest::blockedNoticeFollowsOptions_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("optionOn");
    QTest::addColumn<bool>("pops");
    QTest::newRow("popup, notify") << 9 << false << true;
    QTest::newRow("popup, no-popup-notify on") << 9 << true << false;
    QTest::newRow("address, blocked_notify on") << 10 << true << true;
    QTest::newRow("address, blocked_notify off") << 10 << false << false;
}

void WebStatusTest::blockedNoticeFollowsOptions()
{
    QFETCH(int, kind);
    QFETCH(bool, optionOn);
    QFETCH(bool, pops);
    if (kind == 9)
        GetPopupControlOptions().SetNoPopupNotify(optionOn);
    else
        GetURLFilterOptions().SetBlockedNotify(optionOn);
    Report(kind, true, QString(), QStringLiteral("Blocked"));
    // The option governs the tip alone; the notice appears in its pane either way.
    QVERIFY(m_bar->IsShown(kind));
    QCOMPARE(m_tip->IsShowing(), pops);
}

void WebStatusTest::secureStateReachesAddressBar()
{
    m_windows.setActiveWindow(StatusWindowId + 1);
    Report(5, true, QString(), QStringLiteral("Secure"));
    // Gives a posted message the chance to arrive; without it the empty recorder would prove
    // nothing.
    QCoreApplication::processEvents();
    QVERIFY(m_toolbar->received.isEmpty());

    m_windows.setActiveWindow(StatusWindowId);
    // Makes up for the report that came while the window was in the background: the bar kept the
    // state and passes it on now that it is active.
    m_bar->RefreshSecureState();
    QTRY_COMPARE(m_toolbar->received.size(), 1);
    QCOMPARE(m_toolbar->received.at(0).msg, quint32(Message::Bars::BandState));
    QCOMPARE(m_toolbar->received.at(0).wParam, Message::WParamOf(Message::Bars::BandReport::Security));
    QCOMPARE(m_toolbar->received.at(0).lParam, Platform::LParam(1));

    // While active the report itself tells the address bar at once.
    Report(5, false);
    // Checked without processing events, so the message has to be delivered directly; a posted one
    // would still be waiting. An lParam of 1 means secure, 0 not secure.
    QCOMPARE(m_toolbar->received.size(), 2);
    QCOMPARE(m_toolbar->received.at(1).lParam, Platform::LParam(0));
}

void WebStatusTest::progress()
{
    // Put into pane 2 first, to show that the text outlasts the progress shown later: 40 shows the
    // control, 100 hides it with "Done" still there, and 5 brings it back.
    Report(3, true, QStringLiteral("Done"));
    Report(2, true, QString(), QString(), 40);
    QVERIFY(m_bar->Progress());
    QVERIFY(m_bar->Progress()->isVisible());
    QCOMPARE(m_bar->Progress()->Position(), 40);
    Report(2, true, QString(), QString(), 100);
    QVERIFY(!m_bar->Progress()->isVisible());
    QCOMPARE(m_bar->PaneText(2), QStringLiteral("Done"));
    Report(2, true, QString(), QString(), 5);
    QVERIFY(m_bar->Progress()->isVisible());
}

// The command travels differently by receiver. The web window gets it in lParam with a wParam of
// 0; the main frame gets it in wParam, with lParam naming the page to open. A wParam of -1 marks a
// row where no message may go out.
void WebStatusTest::doubleClicks_data()
{
    QTest::addColumn<QList<int>>("kinds");
    QTest::addColumn<int>("pane");
    QTest::addColumn<bool>("toMainFrame");
    QTest::addColumn<int>("wParam");
    QTest::addColumn<int>("lParam");
    QTest::newRow("auto-refresh settings") << QList<int>{1} << 1 << false << 0 << int(Command::AutoRefresh);
    QTest::newRow("page properties") << QList<int>{5} << 4 << false << 0 << int(Command::PageProperties);
    QTest::newRow("popup options") << QList<int>{9} << 3 << true << int(Command::PopupOptions) << 3;
    // Both notices use pane 3 and the later one decides: 10 then 9 gives 3, and 9 then 10 gives 4.
    QTest::newRow("address then popup") << QList<int>{10, 9} << 3 << true << int(Command::PopupOptions) << 3;
    QTest::newRow("popup then address") << QList<int>{9, 10} << 3 << true << int(Command::PopupOptions) << 4;
    // The domain pane answers without any notice, unlike panes 1, 3 and 4, whose rows with a
    // command report a kind first.
    QTest::newRow("internet options") << QList<int>{} << 5 << true << int(Command::InternetOptions) << 1;
    QTest::newRow("no auto-refresh") << QList<int>{} << 1 << false << -1 << -1;
    QTest::newRow("not secure") << QList<int>{} << 4 << false << -1 << -1;
    QTest::newRow("status text") << QList<int>{} << 0 << false << -1 << -1;
}

void WebStatusTest::doubleClicks()
{
    QFETCH(QList<int>, kinds);
    QFETCH(int, pane);
    QFETCH(bool, toMainFrame);
    QFETCH(int, wParam);
    QFETCH(int, lParam);
    for (int kind : kinds)
        Report(kind, true, QString(), QStringLiteral("tip"));
    QWidget *target = m_bar->Pane(pane);
    // A simulated double click also holds plain presses and releases. The check for exactly one
    // message below makes sure that these add none of their own.
    QTest::mouseDClick(target, Qt::LeftButton, {}, target->rect().center());
    QCoreApplication::processEvents();
    const Recorder &expected = toMainFrame ? *m_mainFrame : *m_frameWindow;
    const Recorder &other = toMainFrame ? *m_frameWindow : *m_mainFrame;
    QVERIFY(other.received.isEmpty());
    if (wParam < 0) {
        QVERIFY(expected.received.isEmpty());
        return;
    }
    QCOMPARE(expected.received.size(), 1);
    QCOMPARE(expected.received.at(0).msg, quint32(Message::MainFrame::RunCommand));
    QCOMPARE(expected.received.at(0).wParam, Platform::WParam(wParam));
    QCOMPARE(expected.received.at(0).lParam, Platform::LParam(lParam));
}

void WebStatusTest::clickOnBackgroundWindowActivates()
{
    Report(5, true, QString(), QStringLiteral("Secure"));
    m_windows.setActiveWindow(StatusWindowId + 1);
    QWidget *target = m_bar->Pane(4);
    QTest::mouseDClick(target, Qt::LeftButton, {}, target->rect().center());
    QCoreApplication::processEvents();
    QVERIFY(!m_frameWindow->received.isEmpty());
    // The number of messages is left open, as a double click holds more than one press. What
    // counts is that all of them activate the window and none runs the page properties, which the
    // same click gives on an active one.
    for (const MessageRecorder::Received &posted : m_frameWindow->received)
        QCOMPARE(posted.msg, quint32(Message::Activated));
    QVERIFY(m_mainFrame->received.isEmpty());
}

void WebStatusTest::resetEmptiesPanes()
{
    Report(0, true, QStringLiteral("status"));
    Report(5, true, QString(), QStringLiteral("Secure"));
    Report(6, true, QStringLiteral("example.com"), QStringLiteral("Internet"));
    // The three reports belong to panes 0, 4 and 5, so the loop below checks panes that had
    // something to lose.
    m_bar->Reset();
    for (int pane = 0; pane < CWebStatus::NumPanes; ++pane) {
        QVERIFY(m_bar->PaneText(pane).isEmpty());
        QVERIFY(m_bar->Pane(pane)->toolTip().isEmpty());
    }
    // The notices are still known; the next report of the same kind stays quiet.
    QVERIFY(m_bar->IsShown(5));
}

void WebStatusTest::tipText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << "Secure connection" << "Secure connection";
    QTest::newRow("scheme and www") << "https://www.example.com/a" << "example.com/a";
    QTest::newRow("ftp scheme") << "ftp://files.example.org" << "files.example.org";
    QTest::newRow("long") << QString(80, u'x') << QString(57, u'x') + QStringLiteral("...");
    QTest::newRow("exactly 60") << QString(60, u'y') << QString(60, u'y');
}

void WebStatusTest::tipText()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    // FormatTip() alone and the tooltip set through SetPaneTip() must give the same text.
    QCOMPARE(CWebStatus::FormatTip(text), shown);
    m_bar->SetPaneTip(4, text);
    QCOMPARE(m_bar->Pane(4)->toolTip(), shown);
    // Panes outside the bar are ignored.
    m_bar->SetPaneTip(6, text);
    m_bar->SetPaneTip(-1, text);
}

void WebStatusTest::dragMovesFrame_data()
{
    QTest::addColumn<bool>("maximizeAll");
    QTest::addColumn<QPoint>("moved");
    QTest::newRow("normal") << false << QPoint(30, 20);
    QTest::newRow("maximize-all mode") << true << QPoint(0, 0);
}

void WebStatusTest::dragMovesFrame()
{
    QFETCH(bool, maximizeAll);
    QFETCH(QPoint, moved);
    SetMaximizeAllMode(maximizeAll);
    QWidget *target = m_bar->Pane(0);
    const QPoint start = target->rect().center();
    const QPoint before = m_frame->pos();
    QTest::mousePress(target, Qt::LeftButton, {}, start);
    // Built by hand to state exactly what a drag needs: the left button held during the move, and
    // a global position worked out before the frame can shift. The button argument is NoButton
    // because no button causes a move.
    QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(30, 20)),
                     QPointF(target->mapToGlobal(start + QPoint(30, 20))), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target, &move);
    // sendEvent() returns after the bar has handled the move, so the drag state can be read at
    // once. In maximize-all mode no drag may begin.
    QCOMPARE(m_bar->IsDragging(), !maximizeAll);
    QTest::mouseRelease(target, Qt::LeftButton, {}, start + QPoint(30, 20));
    // In the normal row the frame goes from (100, 100) to (130, 120) within the desktop, just as
    // far as the pointer moved.
    QCOMPARE(m_frame->pos() - before, moved);
    QVERIFY(!m_bar->IsDragging());
    // Not reached if a check above fails, but init() switches the mode off for the next test as
    // well.
    SetMaximizeAllMode(false);
}

TALIRO_TEST_MAIN(WebStatusTest)
#include "tst_webstatus.moc"
