/*
 * Tests how a CTalFrame moves between its normal, maximised, minimised and parked states inside a
 * real desktop widget. Orders reach the frame as messages to its handle, and two recorders
 * registered as the task panel and the main frame collect what it reports back. A subclass of the
 * frame counts the operations that a web frame would fill in, so no web page is needed. Some
 * reports are posted rather than sent, so the tests let events run before they look at the
 * recorders or clear them.
 */
#include "app/webwindow/CTalFrame.h"
#include "core/messages/PanelMessages.h"
#include "core/windows/TargetWindows.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/RecordPost.h"
#include "core/messages/WebWindowMessages.h"
#include "gui/CTalMenu.h"
#include "platform/MessageReceiver.h"
#include "platform/Messenger.h"
#include "taskbar/CTaskPanel.h"
#include "tests/common/MessageRecorder.h"
#include "tests/common/StandInWebWindows.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"
#include "webview/CTalDesktop.h"

#include <QAction>
#include <QtTest>

#include <memory>

namespace {

// Stands in for the task panel or the main frame; frees the status records it is handed.
struct Recorder : MessageRecorder
{
    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override
    {
        // The status record is handed over with the message, so the receiver releases it. The base
        // class still records the message afterwards, but its lParam must then not be followed as
        // a pointer.
        if (msg == Message::TaskPanel::WindowStatus)
            reinterpret_cast<MessageCode::StatusMsg *>(lParam)->Release();
        return MessageRecorder::messageProc(msg, wParam, lParam);
    }
};

// Counts the operations a web frame fills in.
class TestFrame : public CTalFrame
{
public:
    void Close() override
    {
        // Unlike the other overrides this one goes on to the base class, so a close order runs the
        // frame's real closing as well as being counted.
        ++closed;
        CTalFrame::Close();
    }
    void Refresh() override { ++refreshed; }
    void PopOut() override { ++poppedOut; }
    void ShowView() override { ++viewsShown; }
    void HideViews() override { ++viewsHidden; }

    int closed = 0;
    int refreshed = 0;
    int poppedOut = 0;
    int viewsShown = 0;
    int viewsHidden = 0;
};

// A record that tells when the frame releases it.
class TrackedStatus : public CTalFrame::WinStatus
{
public:
    // The first base argument marks the record as one made to be released, which is the case where
    // a frame might wrongly delete it. The flag that gone points to has to outlive the record, as
    // the destructor writes to it.
    TrackedStatus(bool set, int state, bool *gone) : WinStatus(true, set, state), m_gone(gone) {}
    ~TrackedStatus() override { *m_gone = true; }

private:
    bool *m_gone;
};

// The place each frame starts from. It differs from the desktop's area, so a restored window can
// be told from one that fills the desktop.
const QRect FramePlace(40, 30, 300, 200);

} // namespace

// Each test gets a new desktop with one visible frame in its normal state, at FramePlace and
// registered as the active web window.
class TalFrameTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void commands_data();
    void commands();
    void queryLeavesRecordWithCaller();
    void keepOpen_data();
    void keepOpen();
    void platformMaximiseBecomesOwn();
    void maximisedFollowsTheDesktop_data();
    void maximisedFollowsTheDesktop();
    void minimiseFromMaximise_data();
    void minimiseFromMaximise();
    void maximizeAllKeepsFramesMaximised();
    void minimiseReportsAndHandsOnActivation();
    void activationRequest_data();
    void activationRequest();
    void parkAndUnpark();
    void snapToDesktopEdges_data();
    void snapToDesktopEdges();

private:
    StandInWebWindows m_windows;
    int Command(int state);
    void Prepare(int initial);
    // The viewport's area and not the desktop widget's own, because a sub-window's geometry is in
    // the coordinates of the viewport it lies in.
    QRect DesktopArea() const { return m_desktop->viewport()->rect(); }

    std::unique_ptr<Recorder> m_taskPanel;
    std::unique_ptr<Recorder> m_mainFrame;
    std::unique_ptr<CTalDesktop> m_desktop;
    // The desktop owns the frame, so no test deletes it; the pointer turns null when the frame
    // goes.
    QPointer<TestFrame> m_frame;
};

void TalFrameTest::init()
{
    TaliroTestCase::init();
    m_taskPanel = std::make_unique<Recorder>();
    m_mainFrame = std::make_unique<Recorder>();
    // The recorders are registered before the frame exists, so whatever it reports from its
    // creation on finds a receiver.
    WinMsgCom::TargetWindows::Set(WinMsgCom::TargetTaskPanel, m_taskPanel->handle());
    WinMsgCom::TargetWindows::Set(WinMsgCom::TargetMainFrame, m_mainFrame->handle());
    // The mode is shared by all frames and would carry over from one test to the next.
    SetMaximizeAllMode(false);
    m_desktop = std::make_unique<CTalDesktop>();
    m_desktop->resize(800, 600);
    m_desktop->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_desktop.get()));
    m_frame = new TestFrame;
    QVERIFY(m_frame->Create(m_desktop.get(), QStringLiteral("page"), FramePlace, true));
    QVERIFY(m_frame->GetWindowId() != 0);
    QCOMPARE(m_frame->GetState(), int(CTalFrame::StateNormal));
    // The window has its id only after Create. Being the active one is what makes the frame ask
    // for a successor when it is minimised.
    m_windows.setActiveWindow(quint32(m_frame->GetWindowId()));
}

void TalFrameTest::cleanup()
{
    SetMaximizeAllMode(false);
    m_windows.setActiveWindow(0);
    // The desktop goes first and takes the frame with it, while the recorders can still receive
    // what the frame sends as it is destroyed. The targets are then cleared before the recorders
    // are deleted, so no registered handle outlives its receiver.
    m_desktop.reset();
    WinMsgCom::TargetWindows::Set(WinMsgCom::TargetTaskPanel, 0);
    WinMsgCom::TargetWindows::Set(WinMsgCom::TargetMainFrame, 0);
    m_mainFrame.reset();
    m_taskPanel.reset();
}

// Sends the frame one order and returns its answer: 1 when it takes the order, 0 when it refuses,
// as a parked frame does. The record lives on the stack, which works because the message is
// answered before the call returns and the frame leaves the record with its sender.
int TalFrameTest::Command(int state)
{
    CTalFrame::WinStatus status(false, true, state);
    return int(WinMsgCom::Ask(m_frame->handle(), Message::WebFrame::WindowState, 0, status));
}

// Brings the frame into a starting state and forgets what the task panel heard.
void TalFrameTest::Prepare(int initial)
{
    // The frame must still be in its normal state here: a maximise order sent to a maximised frame
    // would toggle it back.
    if (initial == CTalFrame::StateMaximized)
        QCOMPARE(Command(CTalFrame::StateMaximized), 1);
    if (initial == CTalFrame::StateMinimized)
        QCOMPARE(Command(CTalFrame::StateMinimized), 1);
    QCOMPARE(m_frame->GetState(), initial);
    // Reports still queued from the change of state are delivered first, so that clearing the list
    // removes them too and the test sees only what its own order causes.
    QCoreApplication::processEvents();
    m_taskPanel->received.clear();
}

void TalFrameTest::commands_data()
{
    QTest::addColumn<int>("initial");
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("coversDesktop");
    // Zero stands for no report at all; the task panel's list must then stay empty.
    QTest::addColumn<int>("taskMessage");
    const int minimizedReport = Message::TaskPanel::WindowMinimized;
    const int restoredReport = Message::TaskPanel::WindowRestored;
    const int maximizedReport = Message::TaskPanel::WindowMaximized;
    const int normal = CTalFrame::StateNormal;
    const int maximized = CTalFrame::StateMaximized;
    const int minimized = CTalFrame::StateMinimized;
    QTest::newRow("normal, minimise") << normal << minimized << minimized << false << false << minimizedReport;
    QTest::newRow("normal, restore") << normal << normal << normal << true << false << 0;
    QTest::newRow("normal, maximise") << normal << maximized << maximized << true << true << maximizedReport;
    QTest::newRow("normal, native maximised is no command") << normal << int(CTalFrame::StateNativeMaximized) << normal << true << false << 0;
    // A second maximise works as a restore: the state goes from maximised to normal, the place
    // returns to FramePlace, and the panel hears of a restore and not of a maximise.
    QTest::newRow("maximised, maximise toggles back") << maximized << maximized << normal << true << false << restoredReport;
    QTest::newRow("maximised, restore") << maximized << normal << normal << true << false << restoredReport;
    // Minimising only hides the window. Its geometry stays that of the maximised window, so it
    // still covers the desktop while invisible.
    QTest::newRow("maximised, minimise") << maximized << minimized << minimized << false << true << minimizedReport;
    QTest::newRow("minimised, restore") << minimized << normal << normal << true << false << restoredReport;
    QTest::newRow("minimised, maximise") << minimized << maximized << maximized << true << true << maximizedReport;
    // Minimising again changes nothing on the frame, yet the task panel is told once more.
    QTest::newRow("minimised, minimise") << minimized << minimized << minimized << false << false << minimizedReport;
}

void TalFrameTest::commands()
{
    QFETCH(int, initial);
    QFETCH(int, command);
    QFETCH(int, state);
    QFETCH(bool, visible);
    QFETCH(bool, coversDesktop);
    QFETCH(int, taskMessage);
    Prepare(initial);
    QCOMPARE(Command(command), 1);
    QCOMPARE(m_frame->GetState(), state);
    QCOMPARE(m_frame->isVisible(), visible);
    QCOMPARE(m_frame->geometry() == DesktopArea(), coversDesktop);
    // A window that ends in the normal state must also be back at its exact old place, not merely
    // smaller than the desktop.
    if (!coversDesktop && state == CTalFrame::StateNormal)
        QCOMPARE(m_frame->geometry(), FramePlace);
    // The frame maximises by setting its own geometry. Qt's maximised flag must stay off, even
    // when GetState reports the maximised state.
    QVERIFY(!m_frame->isMaximized());
    QCoreApplication::processEvents();
    if (taskMessage)
        QVERIFY(m_taskPanel->has(quint32(taskMessage), Platform::LParam(m_frame->GetWindowId())));
    else
        QVERIFY(m_taskPanel->received.isEmpty());
}

// Covers who owns a status record: the frame fills in a query and obeys an order, but deletes
// neither, so the sender can still read the record and has to free it. A message without a record
// is answered with 0.
void TalFrameTest::queryLeavesRecordWithCaller()
{
    bool gone = false;
    // With the second argument false the record asks for the state instead of setting it.
    auto *query = new TrackedStatus(false, 0, &gone);
    QCOMPARE(Platform::Messenger::sendMessage(m_frame->handle(), Message::WindowState, 0,
                                              reinterpret_cast<Platform::LParam>(query)),
             Platform::LResult(1));
    // Checked before the record is read, since reading one the frame had deleted would be invalid.
    QVERIFY(!gone);
    QCOMPARE(query->GetState(), int(CTalFrame::StateNormal));
    QVERIFY(!query->GetFlag());
    delete query;

    // An order's record stays its sender's too, even one made to be released.
    gone = false;
    auto *command = new TrackedStatus(true, CTalFrame::CommandRefresh, &gone);
    QCOMPARE(Platform::Messenger::sendMessage(m_frame->handle(), Message::WindowState, 0,
                                              reinterpret_cast<Platform::LParam>(command)),
             Platform::LResult(1));
    QVERIFY(!gone);
    QCOMPARE(m_frame->refreshed, 1);
    delete command;
    QCOMPARE(Platform::Messenger::sendMessage(m_frame->handle(), Message::WindowState, 0, 0),
             Platform::LResult(0));
}

void TalFrameTest::keepOpen_data()
{
    // Each row sends its orders in sequence to one frame that starts without Keep Open. With 19
    // sent twice the choice goes from off to on and back to off, so the row ends with false.
    QTest::addColumn<QList<int>>("commands");
    QTest::addColumn<bool>("keepOpen");
    QTest::addColumn<int>("closed");
    QTest::addColumn<int>("poppedOut");
    QTest::newRow("on") << QList<int>{17} << true << 0 << 0;
    QTest::newRow("on, off") << QList<int>{17, 18} << false << 0 << 0;
    QTest::newRow("toggle") << QList<int>{19} << true << 0 << 0;
    QTest::newRow("toggle twice") << QList<int>{19, 19} << false << 0 << 0;
    QTest::newRow("close") << QList<int>{14} << false << 1 << 0;
    QTest::newRow("pop out") << QList<int>{16} << false << 0 << 1;
}

void TalFrameTest::keepOpen()
{
    QFETCH(QList<int>, commands);
    QFETCH(bool, keepOpen);
    QFETCH(int, closed);
    QFETCH(int, poppedOut);
    for (int command : commands) {
        // The frame writes the window's choice back into the lent order.
        CTalFrame::WinStatus status(false, true, command);
        QCOMPARE(Platform::Messenger::sendMessage(m_frame->handle(), Message::WindowState, 0,
                                                  reinterpret_cast<Platform::LParam>(&status)),
                 Platform::LResult(1));
        // In this table the orders from 17 up concern Keep Open, and only for these is the flag in
        // the record compared with the frame's choice.
        if (command >= 17)
            QCOMPARE(status.GetFlag(), m_frame->IsKeepOpen());
    }
    QCOMPARE(m_frame->IsKeepOpen(), keepOpen);
    QAction *item = m_frame->MenuAction(CTalFrame::ItemKeepOpen);
    QVERIFY(item);
    // The menu item has to follow the choice, although the orders came as messages and not through
    // the menu.
    QCOMPARE(item->isChecked(), keepOpen);
    // The window menu is the program's own: Keep Open shows its check mark.
    auto *menu = qobject_cast<CTalMenu *>(m_frame->systemMenu());
    QVERIFY(menu);
    QCOMPARE(menu->CheckKindOf(item), CTalMenu::CheckMark);
    QCOMPARE(m_frame->closed, closed);
    // Closing hides the frame's views exactly once; the other orders leave them shown.
    QCOMPARE(m_frame->viewsHidden, closed);
    QCOMPARE(m_frame->poppedOut, poppedOut);
}

// A maximise asked of Qt itself is turned into the frame's own: the state stays maximised while
// Qt's flag is dropped. This takes a few events, hence the waiting comparisons.
void TalFrameTest::platformMaximiseBecomesOwn()
{
    m_frame->showMaximized();
    QTRY_COMPARE(m_frame->GetState(), int(CTalFrame::StateMaximized));
    QTRY_VERIFY(!m_frame->isMaximized());
    QCOMPARE(m_frame->geometry(), DesktopArea());
    QVERIFY(m_frame->isVisible());
    // The own maximise toggles back to where the window was.
    QVERIFY(m_frame->SysCommand(CTalFrame::SysMaximize));
    QCOMPARE(m_frame->GetState(), int(CTalFrame::StateNormal));
    QCOMPARE(m_frame->geometry(), FramePlace);
}

void TalFrameTest::maximisedFollowsTheDesktop_data()
{
    QTest::addColumn<QSize>("desktop");
    QTest::addColumn<QPoint>("movedTo");
    QTest::newRow("the desktop grows") << QSize(1000, 700) << QPoint();
    QTest::newRow("the desktop shrinks") << QSize(700, 500) << QPoint();
    QTest::newRow("moved by hand, then the desktop shrinks") << QSize(700, 500) << QPoint(10, 10);
}

// A maximised window goes on filling the desktop as it changes size, and its
// second maximise brings back the place it had before the first. One moved
// by hand since stays where it was put; its next maximise fills the desktop
// as it is now.
void TalFrameTest::maximisedFollowsTheDesktop()
{
    QFETCH(QSize, desktop);
    QFETCH(QPoint, movedTo);
    // A null point means that the row does not move the window, so a row cannot use (0, 0) as its
    // target.
    const bool moved = !movedTo.isNull();
    QCOMPARE(Command(CTalFrame::StateMaximized), 1);
    if (moved)
        m_frame->move(movedTo);
    // Taken after the move. In the moved row it is the point (10, 10) with the size of the desktop
    // before it shrinks.
    const QRect place = m_frame->geometry();
    const QRect before = DesktopArea();
    m_desktop->resize(desktop);
    // The viewport may get its new size only once events have run; comparing earlier could check
    // the frame against the old area.
    QTRY_VERIFY(DesktopArea() != before);
    QCOMPARE(m_frame->GetState(), int(CTalFrame::StateMaximized));
    if (moved) {
        QCOMPARE(m_frame->geometry(), place);
        // The window no longer fills the desktop, so this maximise fits it again instead of
        // toggling, and the state stays maximised.
        QCOMPARE(Command(CTalFrame::StateMaximized), 1);
        QCOMPARE(m_frame->GetState(), int(CTalFrame::StateMaximized));
    }
    QTRY_COMPARE(m_frame->geometry(), DesktopArea());
    QCOMPARE(m_frame->OwnMaximizeRect(), DesktopArea());
    QCOMPARE(Command(CTalFrame::StateMaximized), 1);
    QCOMPARE(m_frame->GetState(), int(CTalFrame::StateNormal));
    // Refitting stored the place the window was moved to, so the toggle returns there. Without a
    // move the place is still the one from before the first maximise.
    QCOMPARE(m_frame->geometry(), moved ? place : FramePlace);
}

void TalFrameTest::minimiseFromMaximise_data()
{
    QTest::addColumn<bool>("platform");
    QTest::newRow("platform maximise") << true;
    QTest::newRow("own maximise") << false;
}

// A window minimised while maximised has to come back maximised when restored, whether Qt or the
// frame itself maximised it. The normal place must survive the detour, which the last toggle
// shows.
void TalFrameTest::minimiseFromMaximise()
{
    QFETCH(bool, platform);
    if (platform)
        m_frame->MaximizeNative();
    else
        QCOMPARE(Command(CTalFrame::StateMaximized), 1);
    // Sent straight after the maximise, without waiting for a platform maximise to be turned into
    // the frame's own.
    QCOMPARE(Command(CTalFrame::StateMinimized), 1);
    QCOMPARE(m_frame->GetState(), int(CTalFrame::StateMinimized));
    QVERIFY(!m_frame->isVisible());
    QCOMPARE(Command(CTalFrame::StateNormal), 1);
    QTRY_COMPARE(m_frame->GetState(), int(CTalFrame::StateMaximized));
    QCOMPARE(m_frame->geometry(), DesktopArea());
    QVERIFY(m_frame->isVisible());
    // Toggling the maximise then gives the window its first place.
    QCOMPARE(Command(CTalFrame::StateMaximized), 1);
    QCOMPARE(m_frame->geometry(), FramePlace);
}

void TalFrameTest::maximizeAllKeepsFramesMaximised()
{
    SetMaximizeAllMode(true);
    QCOMPARE(Command(CTalFrame::StateMaximized), 1);
    QCOMPARE(m_frame->GetState(), int(CTalFrame::StateMaximized));
    // In this mode a maximised frame also gives up its caption and border, but has to remain
    // shown.
    QVERIFY(m_frame->IsCaptionHidden());
    QVERIFY(m_frame->windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(m_frame->isVisible());

    // The restore order is accepted and answered with 1, but the frame ends up maximised again, as
    // the mode lets no visible frame stay at its normal size.
    QCOMPARE(Command(CTalFrame::StateNormal), 1);
    QTRY_COMPARE(m_frame->GetState(), int(CTalFrame::StateMaximized));
    QCOMPARE(m_frame->geometry(), DesktopArea());

    // A minimised frame stays minimised by a forced maximise.
    QCOMPARE(Command(CTalFrame::StateMinimized), 1);
    QVERIFY(Platform::Messenger::sendMessage(m_frame->handle(), Message::WebFrame::Maximize, 0, 1));
    QCOMPARE(m_frame->GetState(), int(CTalFrame::StateMinimized));
}

void TalFrameTest::minimiseReportsAndHandsOnActivation()
{
    QVERIFY(Platform::Messenger::sendMessage(m_frame->handle(), Message::WebFrame::Minimize, 0, 0));
    QVERIFY(!m_frame->isVisible());
    QTRY_VERIFY(m_taskPanel->has(Message::TaskPanel::WindowMinimized, Platform::LParam(m_frame->GetWindowId())));
    // The active window going away asks the main frame for the next one.
    QTRY_VERIFY(m_mainFrame->has(Message::MainFrame::ActivateVisible, 0));

    m_mainFrame->received.clear();
    // Now another window counts as the active one, so minimising this frame must not make the main
    // frame activate anything.
    m_windows.setActiveWindow(1);
    // The frame is still minimised from the first half, so it is brought back to make the second
    // minimise a real change.
    QVERIFY(Platform::Messenger::sendMessage(m_frame->handle(), Message::WebFrame::Restore, 0, 0));
    QVERIFY(Platform::Messenger::sendMessage(m_frame->handle(), Message::WebFrame::Minimize, 0, 0));
    QCoreApplication::processEvents();
    QVERIFY(m_mainFrame->received.isEmpty());
}

void TalFrameTest::activationRequest_data()
{
    QTest::addColumn<bool>("minimized");
    // Sent as the message's lParam: nonzero lets the request bring back a minimised window, zero
    // leaves it minimised and the request is answered with 0.
    QTest::addColumn<int>("fromMinimized");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("visible");
    QTest::newRow("normal") << false << 0 << 1 << true;
    QTest::newRow("minimised, left alone") << true << 0 << 0 << false;
    QTest::newRow("minimised, restored") << true << 1 << 1 << true;
}

void TalFrameTest::activationRequest()
{
    QFETCH(bool, minimized);
    QFETCH(int, fromMinimized);
    QFETCH(int, answer);
    QFETCH(bool, visible);
    // The second window is created last and takes the activation. Otherwise the first frame would
    // be active already and the check at the end would prove nothing.
    auto *other = new TestFrame;
    QVERIFY(other->Create(m_desktop.get(), QStringLiteral("other"), QRect(300, 200, 200, 150), true));
    QCOMPARE(m_desktop->activeSubWindow(), other);
    if (minimized)
        QCOMPARE(Command(CTalFrame::StateMinimized), 1);
    QCOMPARE(Platform::Messenger::sendMessage(m_frame->handle(), Message::Activated, 0, fromMinimized),
             Platform::LResult(answer));
    QCOMPARE(m_frame->isVisible(), visible);
    // The frame becomes the active one in exactly the rows where it ends up visible, so one column
    // serves both checks.
    QCOMPARE(m_desktop->activeSubWindow() == m_frame, visible);
}

// Parking hides a frame and takes it off the task bar without destroying it; until it is unparked
// it counts as closing. Unparking reverses each of these steps and makes the frame the active one.
void TalFrameTest::parkAndUnpark()
{
    QVERIFY(Platform::Messenger::sendMessage(m_frame->handle(), Message::WebFrame::Park, 0, 0));
    QVERIFY(m_frame->IsClosing());
    QVERIFY(!m_frame->isVisible());
    QCOMPARE(m_frame->viewsHidden, 1);
    QTRY_VERIFY(m_taskPanel->has(Message::TaskPanel::RemoveItem, Platform::LParam(m_frame->GetWindowId())));
    // A parked frame takes no state commands and no activation; a command's
    // record stays its sender's all the same.
    QCOMPARE(Command(CTalFrame::StateMaximized), 0);
    bool gone = false;
    // A refused order is the other path on which a releasable record might be deleted, so it is
    // tracked here as well.
    auto *refused = new TrackedStatus(true, CTalFrame::StateMaximized, &gone);
    QCOMPARE(Platform::Messenger::sendMessage(m_frame->handle(), Message::WindowState, 0,
                                              reinterpret_cast<Platform::LParam>(refused)),
             Platform::LResult(0));
    QVERIFY(!gone);
    delete refused;
    QCOMPARE(Platform::Messenger::sendMessage(m_frame->handle(), Message::Activated, 0, 0),
             Platform::LResult(0));
    // Parking a parked frame does nothing: its views are not hidden a second time.
    Platform::Messenger::sendMessage(m_frame->handle(), Message::WebFrame::Park, 0, 0);
    QCOMPARE(m_frame->viewsHidden, 1);

    // Clears the removal report from parking, so that the first message found below comes from
    // unparking.
    m_taskPanel->received.clear();
    QVERIFY(Platform::Messenger::sendMessage(m_frame->handle(), Message::WebFrame::Unpark, 0, 0));
    QVERIFY(!m_frame->IsClosing());
    QVERIFY(m_frame->isVisible());
    QCOMPARE(m_frame->viewsShown, 1);
    QCOMPARE(m_desktop->activeSubWindow(), m_frame);
    // The task bar gets the window back through a sent task-info record.
    QVERIFY(!m_taskPanel->received.isEmpty());
    QCOMPARE(m_taskPanel->received.first().msg, quint32(Message::TaskPanel::AddItem));
}

void TalFrameTest::snapToDesktopEdges_data()
{
    // Each edge is judged by itself: (10, 8) is near both the left and the top and becomes (0, 0),
    // while (14, 100) only loses its distance from the left. At (100, 100) the 300 by 200 window
    // is also far from the right and bottom edges.
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::newRow("near the top left") << QPoint(10, 8) << QPoint(0, 0);
    QTest::newRow("near the left only") << QPoint(14, 100) << QPoint(0, 100);
    QTest::newRow("far from every edge") << QPoint(100, 100) << QPoint(100, 100);
}

void TalFrameTest::snapToDesktopEdges()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    m_frame->move(from);
    m_frame->SnapToDesktop();
    QTRY_COMPARE(m_frame->pos(), to);
    // Compared again after the remaining events have run, so that a late move away from the
    // snapped place is noticed.
    QCoreApplication::processEvents();
    QCOMPARE(m_frame->pos(), to);
    // Snapping moves the window and must not stretch it to the edge.
    QCOMPARE(m_frame->size(), FramePlace.size());
}

TALIRO_TEST_MAIN(TalFrameTest)
#include "tst_talframe.moc"
