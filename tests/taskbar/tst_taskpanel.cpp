/*
 * Drives the task panel as its senders do, by passing messages that carry a record or a number,
 * and checks the answers, the window list, the tabs and what the panel tells other bars. init()
 * gives each test an empty panel; the tests for the bars and the background put a further one into
 * a main window. Ownership runs through it all: a record sent with AddItem from the stack stays
 * the sender's, while the heap records sent with WindowStatus, and the lists of ids, are the
 * panel's to release.
 */
#include "core/messages/BarMessages.h"
#include "core/messages/PanelMessages.h"
#include "core/messages/RecordPost.h"
#include "core/messages/StatusMsg.h"
#include "core/records/ListEx.h"
#include "core/records/TalUrl.h"
#include "core/threads/SiteIcon.h"
#include "core/windows/MaximizeAllMode.h"
#include "core/windows/TargetWindows.h"
#include "core/messages/WebWindowMessages.h"
#include "gui/CAddressBar.h"
#include "platform/Messenger.h"
#include "taskbar/CTaskPanel.h"
#include "taskbar/CWindowDomainDlg.h"
#include "tests/common/MessageRecorder.h"
#include "tests/common/StandInWebWindows.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"

#include <QMainWindow>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <vector>

namespace {

// Records that count their own end, to see who releases them.
int released = 0;

class CountedStatus : public MessageCode::StatusMsg
{
public:
    // Built with true and created with new, unlike the stack record in add(): this is the kind the
    // panel has to release.
    explicit CountedStatus(quintptr id) : StatusMsg(true) { SetId(id); }
    ~CountedStatus() override { ++released; }
};

class CountedIcon : public IconObjectEx::SiteIcon
{
public:
    CountedIcon() : SiteIcon(true) {}
    ~CountedIcon() override { ++released; }
};

} // namespace

class TaskPanelTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void init();
    void windowsListedInTheOrderTheyCame();
    void statusRecordsAreReleased_data();
    void statusRecordsAreReleased();
    void routing_data();
    void routing();
    void newWindowText_data();
    void newWindowText();
    void activeWindowTellsTheBars_data();
    void activeWindowTellsTheBars();
    void toolbarBackgroundShowsBehindTheBar();

private:
    // Declared before m_panel and therefore destroyed after it, so it outlives the panel.
    StandInWebWindows m_windows;
    void add(quint32 id);
    void report(quint32 id, const QString &text, const QString &site, Platform::WParam kind = 0);
    std::vector<quint32> ids() const { return m_panel->WindowIds(); }

    std::unique_ptr<CTaskPanel> m_panel;
};

// Qt calls this before each test function and each data row. It hides the base class's init(),
// which therefore has to be called by name. Assigning the new panel destroys the previous one, so
// the counter is cleared after that and a late release cannot count toward the next test.
void TaskPanelTest::init()
{
    TaliroTestCase::init();
    m_panel = std::make_unique<CTaskPanel>();
    released = 0;
    m_windows.resetActiveWindow(0);
}

void TaskPanelTest::add(quint32 id)
{
    // A frame sends its own record, which stays the frame's.
    MessageCode::StatusMsg record;
    // The record is gone when add() returns, so the panel must take what it needs during the call.
    record.SetId(id);
    QCOMPARE(m_panel->messageProc(Message::TaskPanel::AddItem, 0, reinterpret_cast<Platform::LParam>(&record)), 1);
}

void TaskPanelTest::windowsListedInTheOrderTheyCame()
{
    // 10 comes twice; the second time it is neither listed again nor moved.
    for (const quint32 id : {30u, 10u, 20u, 10u, 40u, 50u})
        add(id);
    QCOMPARE(ids(), (std::vector<quint32>{30, 10, 20, 40, 50}));

    // One window closes (RemoveItem); the main frame closes some (RemoveItems with a list).
    m_windows.setActiveWindow(20);
    QCOMPARE(m_panel->messageProc(Message::TaskPanel::RemoveItem, Platform::WParam(Message::WebFrame::StateCode::Close), 10), 1);
    // An id of 0 names no window and is answered with 0.
    QCOMPARE(m_panel->messageProc(Message::TaskPanel::RemoveItem, 0, 0), 0);
    // 30 is open and 99 is not; the unknown id is passed over and the answer is still 1.
    auto *closed = new STLContainerEx::ListEx<unsigned long>(true);
    closed->Insert(30, -1);
    closed->Insert(99, -1);
    QCOMPARE(m_panel->messageProc(Message::TaskPanel::RemoveItems, Message::WParamOf(Message::TaskPanel::RemoveKind::Listed),
                                  reinterpret_cast<Platform::LParam>(closed)),
             1);
    // 10 went by RemoveItem and 30 by the list. The active window 20 was not among them, so it
    // stays active.
    QCOMPARE(ids(), (std::vector<quint32>{20, 40, 50}));
    QCOMPARE(m_windows.activeWindow(), 20u);

    // All but one, then all; with none left there is no active window.
    QCOMPARE(
        m_panel->messageProc(Message::TaskPanel::RemoveItems, Message::WParamOf(Message::TaskPanel::RemoveKind::AllButOne), 40), 1);
    // With AllButOne, lParam names the window to keep, not one to remove.
    QCOMPARE(ids(), (std::vector<quint32>{40}));
    QCOMPARE(m_panel->messageProc(Message::TaskPanel::RemoveItem, 0, 40), 1);
    QVERIFY(ids().empty());
    QCOMPARE(m_windows.activeWindow(), 0u);
    add(60);
    QCOMPARE(m_panel->messageProc(Message::TaskPanel::RemoveItems, 0, 0), 1);
    QVERIFY(ids().empty());

    // Without a main frame no window answers, and the list stays empty.
    add(70);
    // This list stays the caller's, on the stack; a message without a list is answered with 0.
    WinMsgCom::TalUrlList windows;
    QCOMPARE(m_panel->messageProc(Message::TaskPanel::FillWindowList, 0, reinterpret_cast<Platform::LParam>(&windows)), 1);
    QCOMPARE(windows.GetCount(), 0);
    QCOMPARE(m_panel->messageProc(Message::TaskPanel::FillWindowList, 0, 0), 0);
}

void TaskPanelTest::statusRecordsAreReleased_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("window update") << 0;
    QTest::newRow("site icon") << 1;
    QTest::newRow("title") << 2;
}

void TaskPanelTest::statusRecordsAreReleased()
{
    QFETCH(int, kind);
    // The conditional needs one type for both branches, so the icon is cast to the base class that
    // the records share. Kind 2 sends a CountedStatus like kind 0.
    ObjectWrapperEx::ObjectEx *record = kind == 1 ? static_cast<ObjectWrapperEx::ObjectEx *>(new CountedIcon)
                                                  : new CountedStatus(5);
    QCOMPARE(m_panel->messageProc(Message::TaskPanel::WindowStatus, Platform::WParam(kind), reinterpret_cast<Platform::LParam>(record)), 1);
    // The count is read right after the call, so the release has to happen before messageProc
    // returns.
    QCOMPARE(released, 1);
    // The kinds that carry no record.
    QCOMPARE(m_panel->messageProc(Message::TaskPanel::WindowStatus,
                                   Message::WParamOf(Message::TaskPanel::Report::MenuButtonPressed), 1),
             1);
    QCOMPARE(m_panel->messageProc(Message::TaskPanel::WindowStatus,
                                   Message::WParamOf(Message::TaskPanel::Report::ClockOptionsChanged), 0),
             1);
    // The 1 and 0 sent as lParam above are plain numbers, not pointers, and the counter must not
    // move on them.
    QCOMPARE(released, 1);
}

// Sends a window update (kind 0) or a title (kind 2). The panel releases the record, as
// statusRecordsAreReleased() checks, so it is neither deleted nor used here after the call.
void TaskPanelTest::report(quint32 id, const QString &text, const QString &site, Platform::WParam kind)
{
    auto *record = new MessageCode::StatusMsg(true);
    record->SetId(id);
    record->SetMsg(text);
    record->SetDocType(site);
    record->SetIcon(1);
    QCOMPARE(m_panel->messageProc(Message::TaskPanel::WindowStatus, kind, reinterpret_cast<Platform::LParam>(record)), 1);
}

void TaskPanelTest::routing_data()
{
    QTest::addColumn<quint32>("msg");
    QTest::addColumn<int>("wParam");
    // A number, or "list:" and the ids of a list the panel releases.
    QTest::addColumn<QString>("lParam");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QList<quint32>>("windows");
    QTest::addColumn<QStringList>("tabs");
    const QStringList flat{QStringLiteral("one   "), QStringLiteral("two   "), QStringLiteral("three   ")};
    const QList<quint32> all{1, 2, 3};
    namespace Panel = Message::TaskPanel;
    const quint32 removeOne = Message::TaskPanel::RemoveItem;
    const quint32 removeSome = Message::TaskPanel::RemoveItems;
    const int allButOne = int(Message::WParamOf(Panel::RemoveKind::AllButOne));
    const int setKind = int(Message::WParamOf(Panel::Choice::Set));
    // Three blanks after the label and two before the arrows give the five in the first text.
    const QStringList grouped{QStringLiteral("(2) a.example     >>"), QStringLiteral("b.example   ")};
    QTest::newRow("RemoveItem closes a window")
        << removeOne << 0 << "2" << 1 << QList<quint32>{1, 3} << QStringList{flat[0], flat[2]};
    QTest::newRow("RemoveItem without an id") << removeOne << 0 << "0" << 0 << all << flat;
    QTest::newRow("RemoveItems all but one")
        << removeSome << allButOne << "3" << 1 << QList<quint32>{3} << QStringList{flat[2]};
    // wParam is 0 in this row and the next; lParam alone decides between the listed windows and
    // all of them.
    QTest::newRow("RemoveItems with a list")
        << removeSome << 0 << "list:1,3" << 1 << QList<quint32>{2} << QStringList{flat[1]};
    QTest::newRow("RemoveItems with nothing: all gone")
        << removeSome << 0 << "0" << 1 << QList<quint32>{} << QStringList{};
    QTest::newRow("WindowCount counts the windows") << quint32(Panel::WindowCount) << 0 << "0" << 3 << all << flat;
    // Without Set the kind is toggled. The ids then come group by group, a with 1 and 3 before b
    // with 2.
    QTest::newRow("SwitchKind groups by site")
        << quint32(Panel::SwitchKind) << 0 << "0" << 1 << QList<quint32>{1, 3, 2} << grouped;
    // With Set, lParam names the kind wanted: 0 is the flat one the panel starts with, 1 the
    // grouped one.
    QTest::newRow("SwitchKind with the kind in use changes nothing")
        << quint32(Panel::SwitchKind) << setKind << "0" << 1 << all << flat;
    QTest::newRow("SwitchKind with the other kind")
        << quint32(Panel::SwitchKind) << setKind << "1" << 1 << QList<quint32>{1, 3, 2} << grouped;
    QTest::newRow("ButtonBand without a picture answers") << quint32(Panel::ButtonBand) << 0 << "0" << 1 << all << flat;
    QTest::newRow("ButtonBand with another kind does not") << quint32(Panel::ButtonBand) << 5 << "0" << 0 << all << flat;
    QTest::newRow("ToggleGradient toggles the look")
        << quint32(Panel::ToggleGradient) << 0 << "0" << 1 << all << flat;
    QTest::newRow("LockBands locks the bands") << quint32(Panel::LockBands) << 0 << "1" << 1 << all << flat;
    QTest::newRow("an unknown message") << 2999u << 0 << "0" << 0 << all << flat;
}

// Three windows (one, two, three) of the sites a, b and a again, then one message.
void TaskPanelTest::routing()
{
    QFETCH(quint32, msg);
    QFETCH(int, wParam);
    QFETCH(QString, lParam);
    QFETCH(int, answer);
    QFETCH(QList<quint32>, windows);
    QFETCH(QStringList, tabs);
    const QStringList titles{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")};
    const QStringList sites{QStringLiteral("a.example"), QStringLiteral("b.example"), QStringLiteral("a.example")};
    for (quint32 id = 1; id <= 3; ++id) {
        add(id);
        report(id, titles[int(id) - 1] + QStringLiteral("\nhttp://") + sites[int(id) - 1] + u'/', sites[int(id) - 1]);
    }
    // A text starting with "list:" is no number, so this gives 0 until the pointer replaces it
    // below.
    Platform::LParam value = lParam.toLongLong();
    if (lParam.startsWith(QLatin1String("list:"))) {
        auto *ids = new STLContainerEx::ListEx<unsigned long>(true);
        // mid(5) skips the five characters of "list:", and "1,3" then gives the ids 1 and 3.
        for (const QString &id : lParam.mid(5).split(u','))
            ids->Insert(id.toULong(), -1);
        value = reinterpret_cast<Platform::LParam>(ids);
    }
    QCOMPARE(int(m_panel->messageProc(msg, Platform::WParam(wParam), value)), answer);
    const std::vector<quint32> left = ids();
    QCOMPARE(QList<quint32>(left.begin(), left.end()), windows);
    QStringList shown;
    // The bar's own tabs are read as well as the ids, so a window list and a bar that drift apart
    // are caught.
    for (int tab = 0; tab < m_panel->TaskBar()->count(); ++tab)
        shown << m_panel->TaskBar()->tabText(tab);
    QCOMPARE(shown, tabs);
}

void TaskPanelTest::newWindowText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("tip");
    // The blank page gets a title of one blank, so the tab shows that and the three trailing ones.
    // The tip is title, line break and address, and here the address is left empty.
    QTest::newRow("a blank page") << "about:blank" << "    " << " \n";
    QTest::newRow("a title and an address with %20") << "Title\nhttp://x.example/a%20b" << "Title   "
                                                     << "Title\nhttp://x.example/a b";
    // The blank page is recognised whatever its case.
    QTest::newRow("an address that is the blank page") << "T\nABOUT:BLANK" << "T   " << "T\n";
    QTest::newRow("the blank page's anchors go") << "T\nabout:blank#top" << "T   " << "T\ntop";
}

// The text of a new window's report (2053) and of a title report (2064, 2).
void TaskPanelTest::newWindowText()
{
    QFETCH(QString, text);
    QFETCH(QString, tab);
    QFETCH(QString, tip);
    MessageCode::StatusMsg record;
    record.SetId(7);
    record.SetMsg(text);
    QCOMPARE(m_panel->messageProc(Message::TaskPanel::AddItem, 0, reinterpret_cast<Platform::LParam>(&record)), 1);
    QCOMPARE(m_panel->TaskBar()->tabText(0), tab);
    QCOMPARE(m_panel->TaskBar()->TabTip(0), tip);
    // Kind 2 retitles the window already listed, so tab 0 is still the one to look at. Here too
    // the blank page's address becomes a blank title.
    report(7, QStringLiteral("about:blank"), QString(), 2);
    QCOMPARE(m_panel->TaskBar()->tabText(0), QStringLiteral("    "));
    report(7, QStringLiteral("Later"), QString(), 2);
    QCOMPARE(m_panel->TaskBar()->tabText(0), QStringLiteral("Later   "));
}

using Received = QList<QPair<quint32, QPair<qint64, qint64>>>;

void TaskPanelTest::activeWindowTellsTheBars_data()
{
    QTest::addColumn<bool>("maximizeAll");
    QTest::addColumn<bool>("noCaptions");
    QTest::addColumn<quint32>("active");
    QTest::addColumn<Received>("buttons");
    QTest::addColumn<Received>("toolbar");
    const Received none;
    // An entry is the message, then wParam and lParam; lParam 1 enables the buttons and 0 disables
    // them.
    const Received enabled{{Message::CommandState, {0, 1}}};
    const Received disabled{{Message::CommandState, {0, 0}}};
    const Received noWindow{
        {Message::Bars::BandState,
         {qint64(Message::WParamOf(Message::Bars::BandReport::Security)), qint64(CAddressBar::NoWebWindow)}}};
    // With captions and without maximize-all the buttons hear nothing, although window 7 is
    // active.
    QTest::newRow("window, captions") << false << false << 7u << none << none;
    QTest::newRow("window, maximize-all") << true << false << 7u << enabled << none;
    QTest::newRow("window, no captions") << false << true << 7u << enabled << none;
    // The address bar's message depends on the active window alone: it is expected in the three
    // rows with 0 and in none with 7.
    QTest::newRow("none, captions") << false << false << 0u << none << noWindow;
    QTest::newRow("none, maximize-all") << true << false << 0u << disabled << noWindow;
    QTest::newRow("none, no captions") << false << true << 0u << disabled << noWindow;
}

// The maximize-all buttons follow whether a web window is active while they
// are shown; with none active the address bar is told there is no window.
void TaskPanelTest::activeWindowTellsTheBars()
{
    QFETCH(bool, maximizeAll);
    QFETCH(bool, noCaptions);
    QFETCH(quint32, active);
    QFETCH(Received, buttons);
    QFETCH(Received, toolbar);
    // The frame owns the panel it holds.
    QMainWindow frame;
    // A second panel beside the m_panel of init(), which is not put into a window.
    auto *panel = new CTaskPanel;
    QVERIFY(panel->Create(&frame));
    MessageCode::StatusMsg record;
    record.SetId(7);
    QCOMPARE(panel->messageProc(Message::TaskPanel::AddItem, 0, reinterpret_cast<Platform::LParam>(&record)), 1);
    MessageRecorder buttonsWindow;
    MessageRecorder toolbarWindow;
    using WinMsgCom::TargetWindows;
    // The recorders take the places of the two bars, so what is sent to these targets ends up in
    // them.
    TargetWindows::Set(WinMsgCom::TargetMMAPanel, buttonsWindow.handle());
    TargetWindows::Set(WinMsgCom::TargetToolbarPanel, toolbarWindow.handle());
    SetMaximizeAllMode(maximizeAll);
    // Mode and query are global and decide whether the buttons are told, so both must be set
    // before the active window changes.
    CWindowDomainDlg::SetCaptionsQuery([noCaptions] { return noCaptions; });
    // A failing check returns early, so the clean-up is tied to the scope. Declared after the
    // recorders, the guard runs before they are destroyed, while their handles are still valid;
    // without it the targets and global settings would leak into later tests.
    const auto restore = qScopeGuard([&] {
        TargetWindows::Clear(WinMsgCom::TargetMMAPanel, buttonsWindow.handle());
        TargetWindows::Clear(WinMsgCom::TargetToolbarPanel, toolbarWindow.handle());
        SetMaximizeAllMode(false);
        CWindowDomainDlg::SetCaptionsQuery({});
    });

    m_windows.setActiveWindow(active);
    // A marker posted after them arrives after them.
    constexpr quint32 Marker = 9999;
    for (const MessageRecorder *window : {&buttonsWindow, &toolbarWindow})
        Platform::Messenger::postMessage(window->handle(), Marker, 0, 0);
    // Runs the event loop until both markers are in. Without them, a row that expects no message
    // could pass before a late one arrived.
    QTRY_VERIFY(buttonsWindow.count(Marker) == 1 && toolbarWindow.count(Marker) == 1);
    const auto received = [](const MessageRecorder &window) {
        Received list;
        for (const MessageRecorder::Received &message : window.received) {
            if (message.msg != Marker)
                list.append({message.msg, {qint64(message.wParam), qint64(message.lParam)}});
        }
        return list;
    };
    // The lists are compared whole, so a repeated or additional message fails the row too.
    QCOMPARE(received(buttonsWindow), buttons);
    QCOMPARE(received(toolbarWindow), toolbar);
}

// The toolbar's background picture, handed over as the toolbar takes it,
// shows behind the task bar; taken away, the bar is plain again. The
// record is the panel's to release either way.
void TaskPanelTest::toolbarBackgroundShowsBehindTheBar()
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("sky.png"));
    // With one solid colour it does not matter which part of the picture shows, and PNG keeps the
    // value without loss.
    const QColor sky(10, 120, 230);
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(sky);
    QVERIFY(picture.save(file));
    QMainWindow frame;
    auto *panel = new CTaskPanel;
    QVERIFY(panel->Create(&frame));
    frame.resize(600, 200);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    // Renders the panel afresh and looks for a single pixel of exactly this colour, so the check
    // does not depend on where the tabs leave the background free.
    const auto skyShown = [panel, &sky] {
        const QImage shot = panel->grab().toImage();
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                if (shot.pixelColor(x, y) == sky)
                    return true;
            }
        }
        return false;
    };
    // The plain bar must not contain the colour, or finding it later would prove nothing.
    QVERIFY(!skyShown());
    // m_panel exists as well, so this also shows that the global handle belongs to the panel in
    // the frame.
    const Platform::Hwnd hwnd = GetTaskPanelHwnd();
    QCOMPARE(hwnd, panel->handle());

    auto *record = new ObjectWrapperEx::CStringEx(true);
    record->SetString(file);
    QCOMPARE(WinMsgCom::SendRecord(hwnd, Message::TaskPanel::ButtonBand.With<Message::TaskPanel::Background::Picture>(), record),
             1);
    QVERIFY(skyShown());

    QCOMPARE(Platform::Messenger::sendMessage(hwnd, Message::TaskPanel::ButtonBand,
                                              Message::WParamOf(Message::TaskPanel::Background::None), 0),
             1);
    QVERIFY(!skyShown());

    // A file that is no picture leaves the bar plain.
    auto *broken = new ObjectWrapperEx::CStringEx(true);
    broken->SetString(folder.filePath(QStringLiteral("missing.png")));
    // The answer is 1 although there is no file to load: it says that the kind was handled, not
    // that a picture is shown.
    QCOMPARE(WinMsgCom::SendRecord(hwnd, Message::TaskPanel::ButtonBand.With<Message::TaskPanel::Background::Picture>(), broken),
             1);
    QVERIFY(!skyShown());
    // 2 is a kind the panel does not take, so it answers 0, as for 5 in routing_data().
    QCOMPARE(Platform::Messenger::sendMessage(hwnd, Message::TaskPanel::ButtonBand, 2, 0), 0);
}

TALIRO_TEST_MAIN(TaskPanelTest)
#include "tst_taskpanel.moc"
