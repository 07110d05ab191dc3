/*
 * Sends messages through three kinds of mailbox to fake windows and checks which window gets them
 * and what the caller gets back. A target code picks the window, and a mode picks whether the
 * mailbox sends, posts or sends with a time limit; -1 means that nothing was delivered. The
 * view-bound mailbox also holds a handle naming a frame, a view and a file view, and asks the main
 * frame for a fresh one when a window of a complete handle is gone. Posted records change owner,
 * so the tests count destructions to see that a record is released once, whether or not a receiver
 * exists.
 */
#include "core/messages/BarMessages.h"
#include "core/messages/CMsg.h"
#include "core/messages/CTalMsg.h"
#include "core/messages/CWinMsg.h"
#include "core/messages/MessageIds.h"
#include "core/records/TalUrl.h"
#include "core/windows/CWebHandle.h"
#include "core/messages/SubCode.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"
#include "tests/core/FakeWindow.h"

#include <QtTest>

#include <memory>

using namespace WinMsgCom;
using Platform::Hwnd;
using Platform::LParam;
using Platform::LResult;
using Platform::WParam;

namespace {

// A main frame that keeps a view registry and answers 2073-2075 as the
// application does: 1 for a handle with wParam 10, windows copied on lookup.
struct FakeMainFrame : FakeWindow
{
    FakeMainFrame() : FakeWindow(TargetMainFrame)
    {
        // The answer is chosen by message number. Anything outside the three registry messages
        // gets 5, so a test that sees 5 knows its message reached the main frame without being
        // taken for a registry call.
        answer = [this](quint32 msg, WParam wParam, LParam lParam) -> LResult {
            auto *handle = reinterpret_cast<CWebHandle *>(lParam);
            if (msg < Message::MainFrame::RegisterWebHandle || msg > Message::MainFrame::QueryWebHandle)
                return 5;
            if (wParam != 10 || !handle)
                return 0;
            // The registry stores the handle by value, so an entry stays usable after the caller's
            // handle changes or goes away. Registering an id a second time replaces its entry.
            if (msg == Message::MainFrame::RegisterWebHandle)
                registry.insert(handle->GetId(), *handle);
            else if (msg == Message::MainFrame::UnregisterWebHandle)
                registry.remove(handle->GetId());
            else if (registry.contains(handle->GetId()))
                handle->Copy(&registry[handle->GetId()], true);
            // The same answer goes back for all three registry messages and does not depend on
            // whether an id was found. With queryAnswer at 0 the registry is still changed or
            // copied from, yet the caller sees a refusal.
            return queryAnswer;
        };
    }
    QHash<quintptr, CWebHandle> registry;
    LResult queryAnswer = 1;
};

// A URL record that counts its own destruction.
struct CountedUrl : TalUrl
{
    // The counter belongs to the test and is reached through a plain pointer, so it must outlive
    // the record, which may be destroyed later by a receiver.
    explicit CountedUrl(int *destroyed) : TalUrl(true), destroyed(destroyed) {}
    ~CountedUrl() override { ++*destroyed; }
    int *destroyed;
};

} // namespace

class CoreMessagingTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void singletonTargetsInEveryMode_data();
    void singletonTargetsInEveryMode();
    void refusedTargets_data();
    void refusedTargets();
    void unknownModeSendsNothing();
    void workerTargetElevenIsTheSetWindow();
    void completeHandleIsLookedUpAgainOnlyWhenItsWindowIsGone();
    void missingMainFrameStopsEverySend();
    void handleRegistrationAndSendToView();
    void addressBarUrl_data();
    void addressBarUrl();
    void postedRecordWithoutReceiverIsReleased();
    void commandStateReachesMenuBarAndToolbar();
    void statusReportsGoToTheFrame();
    void webHandleFields();
};

void CoreMessagingTest::singletonTargetsInEveryMode_data()
{
    QTest::addColumn<int>("target");
    // Both ends are included, and each number between them becomes a row, so the codes have to
    // stay contiguous for this loop to hold.
    for (int target = TargetMainFrame; target <= TargetFavoritesPanel; ++target)
        QTest::addRow("target %d", target) << target;
}

void CoreMessagingTest::singletonTargetsInEveryMode()
{
    QFETCH(int, target);
    // The reply depends on wParam to show which mode passes it on. ModeSend with wParam 1 returns
    // the window's own 101, while the timed send with wParam 2 returns 1 and not 102, as its
    // result only tells that delivery worked.
    FakeWindow window(target, [](quint32, WParam wParam, LParam) { return LResult(wParam + 100); });
    CMsg mailbox;
    QCOMPARE(mailbox.Send(target, Message::First, 1, 0, ModeSend, DefaultTimeoutMs), LResult(101));
    QCOMPARE(mailbox.Send(target, Message::PrepareToClose, 2, 0, ModeSendTimeout, DefaultTimeoutMs), LResult(1));
    QCOMPARE(mailbox.Send(target, Message::NewWindow, 3, 0, ModePost, DefaultTimeoutMs), LResult(1));
    // The posted message arrives when the event loop runs, so the list is polled. The order must
    // match the order of the calls.
    QTRY_COMPARE(window.messages(), (QList<quint32>{Message::First, Message::PrepareToClose, Message::NewWindow}));
}

void CoreMessagingTest::refusedTargets_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<bool>("published");
    // For the rows marked true the window is created with the refused code itself, so that for 14
    // and 11 the refusal comes from the mailbox and not from a window nobody made. The last row
    // uses a valid code with no window behind it.
    QTest::newRow("code 0") << 0 << true;
    QTest::newRow("code 14") << 14 << true;
    QTest::newRow("code 11 of a plain mailbox") << 11 << true;
    QTest::newRow("main frame not created") << int(TargetMainFrame) << false;
}

void CoreMessagingTest::refusedTargets()
{
    QFETCH(int, target);
    QFETCH(bool, published);
    FakeWindow window(published ? target : 0);
    CMsg mailbox;
    for (const int mode : {ModeSend, ModePost, ModeSendTimeout})
        QCOMPARE(mailbox.Send(target, Message::First, 0, 0, mode, DefaultTimeoutMs), LResult(-1));
    // A post that was wrongly queued would not show in the window yet. Running the loop first
    // makes the empty call list mean something.
    QCoreApplication::processEvents();
    QVERIFY(window.calls.isEmpty());
}

void CoreMessagingTest::unknownModeSendsNothing()
{
    FakeWindow window(TargetTaskPanel);
    CMsg mailbox;
    // The target is valid and its window exists, which leaves the mode 13 as the reason for -1.
    QCOMPARE(mailbox.Send(TargetTaskPanel, Message::First, 0, 0, 13, DefaultTimeoutMs), LResult(-1));
    QCOMPARE(mailbox.Dispatch(Message::First, 0, 0, 13, DefaultTimeoutMs), LResult(-1));
    QCoreApplication::processEvents();
    QVERIFY(window.calls.isEmpty());
}

void CoreMessagingTest::workerTargetElevenIsTheSetWindow()
{
    CWinMsg mailbox;
    // For this mailbox TargetFrame means the window given to SetWindow. None has been given yet,
    // so the send fails.
    QCOMPARE(mailbox.Send(TargetFrame, Message::QueryState, 0, 0, ModeSend, DefaultTimeoutMs), LResult(-1));

    // Held by pointer so that the window can be destroyed in the middle of the test while the
    // mailbox still keeps its handle.
    auto polled = std::make_unique<FakeWindow>(0, [](quint32, WParam, LParam) { return LResult(1); });
    FakeWindow search(TargetSearchPanel, [](quint32, WParam, LParam) { return LResult(3); });
    mailbox.SetWindow(polled->handle());
    QCOMPARE(mailbox.Send(TargetFrame, Message::QueryState, 0, 0, ModeSend, DefaultTimeoutMs), LResult(1));
    // Another target leaves the set window as it was.
    QCOMPARE(mailbox.Send(TargetSearchPanel, Message::First, 0, 0, ModeSendTimeout, DefaultTimeoutMs), LResult(1));
    QCOMPARE(mailbox.GetWindow(), polled->handle());
    // The answer 1 shows that the message went to the set window again; the search panel used in
    // between would have answered 3.
    QCOMPARE(mailbox.Send(TargetFrame, Message::InUse, 0, 0, ModeSend, DefaultTimeoutMs), LResult(1));

    // The mailbox is not told that the window is gone. The next post must find this out itself and
    // report -1 at the call, not queue a message for a dead window.
    polled.reset();
    QCOMPARE(mailbox.Send(TargetFrame, Message::Stop, 0, 0, ModePost, DefaultTimeoutMs), LResult(-1));
}

void CoreMessagingTest::completeHandleIsLookedUpAgainOnlyWhenItsWindowIsGone()
{
    FakeMainFrame mainFrame;
    FakeWindow frame, newView;
    auto oldView = std::make_unique<FakeWindow>();
    auto fileView = std::make_unique<FakeWindow>();
    // The entry for id 7 names newView, while the mailbox will first be given oldView. The two
    // differ so that a lookup shows in which view gets the message.
    mainFrame.registry.insert(7, CWebHandle(7, frame.handle(), newView.handle(), fileView->handle()));

    CTalMsg mailbox;
    // Not tied to a view: straight through, no lookup.
    QCOMPARE(mailbox.Send(TargetMainFrame, Message::First, 0, 0, ModeSend, DefaultTimeoutMs), LResult(5));
    QCOMPARE(mainFrame.messages(), QList<quint32>{Message::First});

    // Frame and view only: still incomplete, sent without a lookup.
    CWebHandle *handle = mailbox.GetWebHandle();
    // The id is what the main frame finds the entry by, so it must be set before a lookup can
    // help. The pointer leads to the mailbox's own handle, and changes made through it affect the
    // next send.
    handle->SetId(7);
    handle->SetFrameHwnd(frame.handle());
    handle->SetViewHwnd(oldView->handle());
    QCOMPARE(mailbox.Send(TargetView, Message::Status, 0, 0, ModeSend, DefaultTimeoutMs), LResult(0));
    QCOMPARE(oldView->messages(), QList<quint32>{Message::Status});
    // The count is still 1 from the first message, which proves that no lookup took place.
    QCOMPARE(mainFrame.calls.size(), 1);

    // Complete, and its windows live: they are used as they are.
    handle->SetFileViewHwnd(fileView->handle());
    QCOMPARE(mailbox.Send(TargetView, Message::Navigate, 0, 0, ModeSend, DefaultTimeoutMs), LResult(0));
    QCOMPARE(oldView->messages(), (QList<quint32>{Message::Status, Message::Navigate}));
    QCOMPARE(mainFrame.calls.size(), 1);

    // The view is gone: the main frame is asked once, and the message
    // reaches the view the registry names, as do the next ones.
    oldView.reset();
    QCOMPARE(mailbox.Send(TargetView, Message::Navigate, 0, 0, ModeSend, DefaultTimeoutMs), LResult(0));
    QCOMPARE(mainFrame.messages(), (QList<quint32>{Message::First, Message::MainFrame::QueryWebHandle}));
    // The lookup writes its result into the mailbox's own handle. That is why the following send
    // goes straight to newView and the main frame's count stays at 2.
    QCOMPARE(handle->GetViewHwnd(), newView.handle());
    QCOMPARE(mailbox.Send(TargetView, Message::Status, 0, 0, ModeSend, DefaultTimeoutMs), LResult(0));
    QCOMPARE(newView.messages(), (QList<quint32>{Message::Navigate, Message::Status}));
    QCOMPARE(mainFrame.calls.size(), 2);

    // A window gone and a refused lookup: nothing is sent.
    fileView.reset();
    // The fake still copies its entry into the handle, but the answer 0 decides: the post is given
    // up with -1 after one query, which brings the count from 2 to 3.
    mainFrame.queryAnswer = 0;
    QCOMPARE(mailbox.Send(TargetFileView, Message::Navigate, 0, 0, ModePost, DefaultTimeoutMs), LResult(-1));
    QCOMPARE(mainFrame.calls.size(), 3);
}

void CoreMessagingTest::missingMainFrameStopsEverySend()
{
    FakeWindow frame, view, fileView;
    FakeWindow taskPanel(TargetTaskPanel);
    CTalMsg mailbox;
    *mailbox.GetWebHandle() = CWebHandle(3, frame.handle(), view.handle(), fileView.handle());
    QVERIFY(!mailbox.QueryWebHandle(mailbox.GetWebHandle()));
    QCOMPARE(mailbox.Send(TargetMainFrame, Message::First, 0, 0, ModeSend, DefaultTimeoutMs), LResult(-1));
    QCOMPARE(mailbox.Send(TargetTaskPanel, Message::First, 0, 0, ModeSend, DefaultTimeoutMs), LResult(-1));
    // Even a frame the mailbox already knows is not reached without a main frame, and neither is
    // the task panel, which has nothing to do with a view.
    QCOMPARE(mailbox.Send(TargetFrame, Message::First, 0, 0, ModeSend, DefaultTimeoutMs), LResult(-1));
    QVERIFY(frame.calls.isEmpty() && taskPanel.calls.isEmpty());
}

void CoreMessagingTest::handleRegistrationAndSendToView()
{
    FakeMainFrame mainFrame;
    FakeWindow frame, view, fileView;
    CWebHandle handle(9, frame.handle(), view.handle(), fileView.handle());
    CTalMsg mailbox;
    QVERIFY(mailbox.RegisterWebHandle(&handle));
    QVERIFY(mainFrame.registry.contains(9));

    // The result lands in the mailbox's own handle, so the windows are read back from there and
    // not from the local handle that was registered.
    QVERIFY(mailbox.QueryWebHandleById(9));
    QCOMPARE(mailbox.GetWebHandle()->GetFrameHwnd(), frame.handle());
    QCOMPARE(mailbox.GetWebHandle()->GetFileViewHwnd(), fileView.handle());

    // A fresh mailbox has no handle of its own, so the id 9 is all it can use to find the windows.
    CTalMsg other;
    QCOMPARE(other.SendToView(9, Message::Navigate, 4, 0, ModeSend, DefaultTimeoutMs), LResult(0));
    // The message arrives at the frame window of the entry, not at its view window, despite the
    // method's name.
    QCOMPARE(frame.messages(), QList<quint32>{Message::Navigate});

    QVERIFY(mailbox.UnregisterWebHandle(&handle));
    QVERIFY(!mainFrame.registry.contains(9));
    // Registration reports what the main frame answered, so an answer of 0 turns into false.
    mainFrame.queryAnswer = 0;
    QVERIFY(!mailbox.RegisterWebHandle(&handle));
}

void CoreMessagingTest::addressBarUrl_data()
{
    const QString start = CTalMsg::StartPageName;
    QTest::addColumn<QString>("href");
    QTest::addColumn<QString>("shown");
    // An address is shown as empty text when it has the lower-case file scheme and holds the start
    // page name. Each of the other rows lacks one of the two and must come through unchanged.
    QTest::newRow("own start page") << u"file:///opt/taliro/"_qs + start + u".htm"_qs << QString();
    QTest::newRow("scheme in capitals") << u"FILE:///opt/"_qs + start << u"FILE:///opt/"_qs + start;
    QTest::newRow("web address holding the name") << u"http://x/"_qs + start << u"http://x/"_qs + start;
    QTest::newRow("other local file") << u"file:///tmp/a.htm"_qs << u"file:///tmp/a.htm"_qs;
}

void CoreMessagingTest::addressBarUrl()
{
    QFETCH(QString, href);
    QFETCH(QString, shown);
    QStringList received;
    FakeWindow toolbar(TargetToolbarPanel, [&](quint32 msg, WParam, LParam lParam) {
        if (msg != Message::Bars::AddUrl || !lParam)
            return LResult(0);
        // The holder takes over the record and releases it at the end of the handler, so the
        // address is copied into the list before that.
        const TakenRecord url(Message::Bars::AddUrl, lParam);
        received.append(url->GetHref());
        return LResult(1);
    });
    int destroyed = 0;
    // Allocated without an owner here, because SetAddressBarUrl takes it over. The test must not
    // delete it or touch it after the call.
    auto *url = new CountedUrl(&destroyed);
    url->SetHref(href);
    CTalMsg mailbox;
    QCOMPARE(mailbox.SetAddressBarUrl(url), LResult(1));
    QTRY_COMPARE(received, QStringList{shown});
    // Exactly 1 rules out both a leaked record and a second release by the sender.
    QCOMPARE(destroyed, 1);
}

void CoreMessagingTest::postedRecordWithoutReceiverIsReleased()
{
    int destroyed = 0;
    auto *url = new CountedUrl(&destroyed);
    CTalMsg mailbox;
    // No toolbar panel exists, so the post fails and nobody will receive the record. The sender
    // then has to release it before returning, which is why the count is checked without waiting.
    QCOMPARE(mailbox.SetAddressBarUrl(url), LResult(-1));
    QCOMPARE(destroyed, 1);
    // No record to send gives 0, which callers can tell apart from the -1 of a failed post.
    QCOMPARE(mailbox.SetAddressBarUrl(nullptr), LResult(0));
}

void CoreMessagingTest::commandStateReachesMenuBarAndToolbar()
{
    QList<QList<int>> menuRecords;
    FakeWindow menuBar(TargetMenuBar, [&](quint32, WParam, LParam lParam) {
        // The handler does not look at the message number, so the radio message's record is read
        // in the same way. Its four numbers are copied out during the call.
        const auto *state = AskedOf(Message::MenuEnable, lParam);
        menuRecords.append({state->GetId(), state->GetState(), state->GetFirst(), state->GetLast()});
        return LResult(1);
    });
    CMsg mailbox;
    {
        // The inner block ends this window's life, so that the next command runs without a toolbar
        // panel.
        FakeWindow toolbar(TargetToolbarPanel, [](quint32, WParam, LParam) { return LResult(77); });
        // Both bars are told, but the result is the toolbar's 77 and not the menu bar's 1.
        QCOMPARE(mailbox.EnableCommand(4100, true), LResult(77));
        QCOMPARE(toolbar.calls.size(), 1);
        QCOMPARE(toolbar.calls[0].msg, quint32(Message::CommandState));
        QCOMPARE(toolbar.calls[0].wParam, WParam(4100));
        QCOMPARE(toolbar.calls[0].lParam, LParam(1));
    }
    // Without the toolbar panel the menu bar is still updated.
    QCOMPARE(mailbox.EnableCommand(4101, false), LResult(-1));
    // The toolbar is gone, yet the result is 1, so here the menu bar's answer is what comes back.
    QCOMPARE(mailbox.CheckRadioCommand(10, 20, 15), LResult(1));
    QCOMPARE(menuBar.messages(), (QList<quint32>{Message::MenuEnable, Message::MenuEnable, Message::MenuRadio}));
    // Each record lists id, state, first and last. Enabling fills the first two and leaves the
    // range at 0; the radio call with 10, 20 and 15 puts 15 in the id and 10 to 20 in the range.
    QCOMPARE(menuRecords, (QList<QList<int>>{{4100, 1, 0, 0}, {4101, 0, 0, 0}, {15, 0, 10, 20}}));
}

void CoreMessagingTest::statusReportsGoToTheFrame()
{
    QList<QStringList> reports;
    FakeWindow frame(0, [&](quint32, WParam wParam, LParam lParam) {
        // The kind in wParam must be checked before lParam is used: for a view type it is a plain
        // number, otherwise it points to an option record.
        if (Message::CodeOf<Message::StatusKind>(wParam) == Message::StatusKind::ViewType)
            reports.append({u"kind"_qs, QString::number(lParam)});
        else {
            const auto *option = reinterpret_cast<const CWebStatusOption *>(lParam);
            reports.append({QString::number(wParam), option->GetText(), option->GetTip(),
                            QString::number(option->GetKind()), QString::number(option->GetState()),
                            QString::number(option->GetHandle() ? option->GetHandle()->GetId() : 0)});
        }
        return LResult(1);
    });
    CTalMsg mailbox;
    // The handle has just an id and a frame, and no main frame exists. The reports below arrive
    // all the same, so they do not depend on the checks that stop an ordinary send.
    mailbox.GetWebHandle()->SetId(12);
    mailbox.GetWebHandle()->SetFrameHwnd(frame.handle());
    mailbox.SendPageStatus(u"Done"_qs, u"tip"_qs, 0, true);
    mailbox.SendStatusOption(u"Secure"_qs, QString(), 3, false);
    QCOMPARE(mailbox.SendViewType(CWebHandle::WebViewType), LResult(1));
    const QString title = QString::number(Message::WParamOf(Message::StatusKind::Title));
    const QString option = QString::number(Message::WParamOf(Message::StatusKind::StatusOption));
    // The page status carries the mailbox's handle, hence the 12, while the status option reports
    // 0 in that place. The last flag of each call becomes the state, 1 for true and 0 for false.
    QCOMPARE(reports, (QList<QStringList>{{title, u"Done"_qs, u"tip"_qs, u"0"_qs, u"1"_qs, u"12"_qs},
                                          {option, u"Secure"_qs, QString(), u"3"_qs, u"0"_qs, u"0"_qs},
                                          {u"kind"_qs, QString::number(CWebHandle::WebViewType)}}));
}

void CoreMessagingTest::webHandleFields()
{
    const CWebHandle empty;
    QCOMPARE(empty.GetType(), 10);
    QCOMPARE(empty.GetId(), quintptr(0));
    QVERIFY(empty.IsIncomplete());

    // These numbers are not windows made by the test. A handle counts as complete when its window
    // fields are filled, which says nothing about whether the windows are alive.
    CWebHandle handle(5, 1, 2, 3);
    QCOMPARE(handle.GetType(), 0);
    QVERIFY(!handle.IsIncomplete());
    // Copying from null returns false and leaves the fields as they were.
    QVERIFY(!handle.Copy(nullptr, true));
    QCOMPARE(handle.GetId(), quintptr(5));
    QCOMPARE(handle.GetViewHwnd(), Hwnd(2));

    const CWebHandle other(8, 4, 5, 0);
    // Without the flag the windows are taken over but the id stays 5, and the result is false
    // although something was copied. The missing file view comes along as 0 and makes the handle
    // incomplete.
    QVERIFY(!handle.Copy(&other, false));
    QCOMPARE(handle.GetId(), quintptr(5));
    QCOMPARE(handle.GetFrameHwnd(), Hwnd(4));
    QVERIFY(handle.IsIncomplete());
    QVERIFY(handle.Copy(&other, true));
    QCOMPARE(handle.GetId(), quintptr(8));

    // Assign takes over the id but not the type: other has type 0, and typed keeps its own 10.
    CWebHandle typed;
    typed.Assign(other);
    QCOMPARE(typed.GetType(), 10);
    QCOMPARE(typed.GetId(), quintptr(8));
}

TALIRO_TEST_GUILESS_MAIN(CoreMessagingTest)
#include "tst_messaging.moc"
