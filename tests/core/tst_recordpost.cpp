/*
 * Checks, first at compile time and then at run time, who owns a record that travels in a
 * message's lParam. The static assertions pin which record type goes with which message or
 * sub-code, and whether it is handed over or lent, so a wrong change to a message's declaration
 * stops the build. The test slots then send to FakeWindow receivers, count destructor runs through
 * CountedText, and expect one release whether the record arrives, finds nobody, is left in a queue
 * or meets a receiver that throws. Receivers take ownership by wrapping lParam in TakenRecord, and
 * reach a lent record through the pointer AskedOf gives.
 */
#include "core/messages/BarMessages.h"
#include "core/messages/CMsg.h"
#include "core/messages/FeedMessages.h"
#include "core/messages/HistoryMessages.h"
#include "core/messages/HtmlViewMessages.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/MessageIds.h"
#include "core/messages/MonitorMessages.h"
#include "core/messages/PanelMessages.h"
#include "core/messages/RecordPost.h"
#include "core/messages/WebViewMessages.h"
#include "core/messages/WebWindowMessages.h"
#include "core/records/SearchOption.h"
#include "core/records/TalUrl.h"
#include "core/stores/history/CHistoryManager.h"
#include "core/threads/CTalMonitor.h"
#include "core/threads/SiteIconList.h"
#include "core/windows/AutoRefreshInfo.h"
#include "core/windows/CWebHandle.h"
#include "platform/ThreadMessageHandler.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"
#include "tests/core/FakeWindow.h"

#include <QRect>
#include <QtTest>

#include <memory>
#include <stdexcept>
#include <type_traits>

using namespace WinMsgCom;
using Platform::LParam;
using Platform::LResult;
using Platform::WParam;

namespace {

// Counts releases that free it, so a test sees a record freed exactly once.
class CountedText : public ObjectWrapperEx::CStringEx
{
public:
    explicit CountedText(int *destroyed) : CStringEx(true), m_destroyed(destroyed) {}
    // The override makes the base destructor virtual, so a receiver that holds this record as a
    // plain CStringEx still raises the count when it frees it.
    ~CountedText() override { ++*m_destroyed; }

private:
    // Borrowed from the test, not owned: the int has to outlive the record, even one still waiting
    // in a queue. The tests therefore declare it before the window or context that may release the
    // record.
    int *m_destroyed;
};

// A receiver that takes the record, reads it and then fails.
LResult TakeAndThrow(quint32, WParam, LParam lParam)
{
    // Ownership sits in a local object, so unwinding from the throw below releases the record. The
    // exception keeps its own copy of the text, which stays readable after the record is gone.
    const TakenRecord<CountedText> text(lParam);
    throw std::runtime_error(text->GetString().toStdString());
}

// A message that declares its record takes that record or one derived from
// it, and nothing else.
template<typename Msg, typename R>
concept Posts = requires(Msg msg, R *record) { PostRecord(Platform::Hwnd(0), msg, 0, record); };
using CaptionMessage = decltype(Message::MainFrame::Caption);
static_assert(Posts<CaptionMessage, ObjectWrapperEx::CStringEx>);
static_assert(Posts<CaptionMessage, CountedText>);
// The refusal has to show in PostRecord's declaration, as a constraint on its parameters. A
// static_assert inside its body would not make the concept false.
static_assert(!Posts<CaptionMessage, ObjectWrapperEx::CRectEx>);
static_assert(!Posts<decltype(Message::WebView::HistoryMenu), ObjectWrapperEx::TypeEx<QPoint>>);

// A message whose record depends on its sub-code takes, with each code, the
// record its map names for that code, and nothing else.
template<typename Coded, typename R>
concept PostsCoded = requires(Coded msg, R *record) { PostRecord(Platform::Hwnd(0), msg, record); };
// Names the type of a message already joined to one sub-code. It is used in decltype alone, so no
// message object is built.
template<auto Code, typename Msg>
using Coded = decltype(std::declval<Msg>().template With<Code>());
using MonitorAdd = decltype(Message::Monitor::AddItem);
using MonitorAddList = decltype(Message::Monitor::AddItems);
using Message::Monitor::Item;
static_assert(PostsCoded<Coded<Item::Window, MonitorAdd>, CTalMonitor::Object>);
static_assert(!PostsCoded<Coded<Item::Window, MonitorAdd>, IconObjectEx::SiteIcon>);
static_assert(PostsCoded<Coded<Item::SiteIcon, MonitorAdd>, IconObjectEx::SiteIcon>);
// The map belongs to the message and not to the code: under Item::SiteIcon, AddItem takes a single
// SiteIcon, while AddItems refuses that and takes a SiteIconList.
static_assert(!PostsCoded<Coded<Item::SiteIcon, MonitorAddList>, IconObjectEx::SiteIcon>);
static_assert(PostsCoded<Coded<Item::SiteIcon, MonitorAddList>, IconObjectEx::SiteIconList>);
using RegisterView = decltype(Message::MainFrame::RegisterWebHandle);
using Message::MainFrame::ViewRecord;
static_assert(PostsCoded<Coded<ViewRecord::WebView, RegisterView>, CWebHandle>);
static_assert(!PostsCoded<Coded<ViewRecord::WebView, RegisterView>, IconObjectEx::SiteIcon>);
static_assert(!PostsCoded<Coded<ViewRecord::FavouriteIcons, RegisterView>, IconObjectEx::SiteIcon>);
// The sub-code travels as wParam.
static_assert(Message::MainFrame::RegisterWebHandle.With<ViewRecord::FavouriteIcons>().wParam == 203);
// Joining a code leaves the message's own id in place; the code goes into wParam, so receivers can
// still compare msg with the plain message.
static_assert(Message::Monitor::AddItems.With<Item::SiteIcon>().id == 2054);

using Message::MainFrame::FavouritesKind;
using Message::MainFrame::OpenUrlKind;
static_assert(!PostsCoded<Coded<OpenUrlKind::Page, decltype(Message::MainFrame::OpenUrl)>, ObjectWrapperEx::CStringEx>);
static_assert(PostsCoded<Coded<OpenUrlKind::Text, decltype(Message::MainFrame::OpenUrl)>, ObjectWrapperEx::CStringEx>);
// A PageList code wants the whole list: a single TalUrl is refused even though the list type is
// accepted for the same code.
static_assert(!PostsCoded<Coded<FavouritesKind::PageList, decltype(Message::Panels::AddFavorite)>, TalUrl>);
static_assert(PostsCoded<Coded<FavouritesKind::PageList, decltype(Message::Panels::AddFavorite)>, TalUrlList>);

// A code that hands over no record takes none.
using Message::Bars::BandReport;
static_assert(PostsCoded<Coded<BandReport::SiteIcon, decltype(Message::Bars::BandState)>, IconObjectEx::SiteIcon>);
static_assert(!PostsCoded<Coded<BandReport::Security, decltype(Message::Bars::BandState)>, IconObjectEx::SiteIcon>);
using Message::TaskPanel::Report;
static_assert(!PostsCoded<Coded<Report::ClockOptionsChanged, decltype(Message::TaskPanel::WindowStatus)>,
                          MessageCode::StatusMsg>);
static_assert(!PostsCoded<Coded<Report::SiteIcon, decltype(Message::TaskPanel::WindowStatus)>, MessageCode::StatusMsg>);

// A code its message's map leaves out has no form at all.
template<typename Msg, auto Code>
concept HasCode = requires(Msg msg) { msg.template With<Code>(); };
// Both messages draw their codes from ViewRecord, yet each map lists its own: SiteIcon can be
// registered but has no form under UnregisterWebHandle. Adding a code to the enum therefore does
// not add it to a message.
static_assert(HasCode<RegisterView, ViewRecord::SiteIcon>);
static_assert(!HasCode<decltype(Message::MainFrame::UnregisterWebHandle), ViewRecord::SiteIcon>);

// A text goes with a message given by its number or one that declares a
// text; a message that declares another record refuses it, by window, by
// thread and by target, and one whose record depends on its code takes a
// text only with a code that hands one over.
template<typename Msg>
concept PostsText = requires(Msg msg, CMsg mailbox) {
    // All three calls have to compile for the concept to hold, so one positive assertion covers
    // the window, thread and mailbox roads together.
    PostText(Platform::Hwnd(0), msg, 0, QString());
    PostTextToThread(Platform::ThreadId(0), msg, 0, QString());
    mailbox.PostText(TargetToolbarPanel, msg, 0, QString());
};
// Coded is the template parameter here and hides the alias of the same name above; it stands for a
// message that already carries its code, which is why no wParam is passed.
template<typename Coded>
concept PostsCodedText = requires(Coded msg) { PostText(Platform::Hwnd(0), msg, QString()); };
// A bare number declares no record type, so there is nothing for the compiler to check the text
// against.
static_assert(PostsText<quint32>);
static_assert(PostsText<CaptionMessage>);
static_assert(!PostsText<decltype(Message::WebView::HistoryMenu)>);
static_assert(!PostsText<decltype(Message::MainFrame::SnapMove)>);
static_assert(!PostsText<decltype(Message::Bars::AddUrl)>);
static_assert(!PostsText<decltype(Message::MainFrame::OpenUrl)>);
static_assert(PostsCodedText<Coded<OpenUrlKind::Text, decltype(Message::MainFrame::OpenUrl)>>);
static_assert(!PostsCodedText<Coded<OpenUrlKind::Page, decltype(Message::MainFrame::OpenUrl)>>);

// A message that lends the sender's record takes that record by reference,
// and nothing else; a message that hands its record over is never lent one,
// nor the other way round.
template<typename Msg, typename R>
concept Asks = requires(Msg msg, R &asked) { Ask(Platform::Hwnd(0), msg, 0, asked); };
template<typename Coded, typename R>
concept AsksCoded = requires(Coded msg, R &asked) { Ask(Platform::Hwnd(0), msg, asked); };
static_assert(Asks<decltype(Message::TitleQuery), QString>);
static_assert(!Asks<decltype(Message::TitleQuery), QRect>);
static_assert(Asks<decltype(Message::QueryPage), TalUrl>);
static_assert(!Asks<decltype(Message::QueryPage), ObjectWrapperEx::CStringEx>);
static_assert(Asks<decltype(Message::Desktop::DesktopRect), QRect>);
// Posting and asking exclude each other: Caption hands its text over and cannot be asked, while
// TitleQuery lends a QString and can be neither posted nor given a text.
static_assert(!Asks<CaptionMessage, ObjectWrapperEx::CStringEx>);
static_assert(!Posts<decltype(Message::TitleQuery), QString>);
static_assert(!PostsText<decltype(Message::TitleQuery)>);

// A command's state for the menu bar stays the mailbox's: it is lent, so an
// owned record is neither posted nor taken under those messages.
using MenuEnableMessage = decltype(Message::MenuEnable);
static_assert(Asks<MenuEnableMessage, CTalMenuBarItemState>);
static_assert(!Posts<MenuEnableMessage, CTalMenuBarItemState>);
// The receiving side is pinned as well. A TakenRecord frees what it holds when its scope ends, so
// building one here would destroy a state that its sender still owns.
static_assert(!std::is_constructible_v<TakenRecord<CTalMenuBarItemState>, MenuEnableMessage, LParam>);
// What the receiver gets is a plain pointer, which it may fill but must not delete.
static_assert(std::is_same_v<decltype(AskedOf(Message::MenuRadio, 0)), CTalMenuBarItemState *>);

// A closed window's handle stays the window's: it is lent to the main frame.
using WindowClosedMessage = decltype(Message::MainFrame::WindowClosed);
static_assert(Asks<WindowClosedMessage, CWebHandle>);
static_assert(!Posts<WindowClosedMessage, CWebHandle>);
static_assert(!std::is_constructible_v<TakenRecord<CWebHandle>, WindowClosedMessage, LParam>);

// The task bar's question or order to a web frame is lent too: the frame
// answers in the record, and the sender reads it when the send returns.
using FrameStateMessage = decltype(Message::WebFrame::WindowState);
static_assert(Asks<FrameStateMessage, MessageCode::WinStatus>);
static_assert(!Posts<FrameStateMessage, MessageCode::WinStatus>);
static_assert(!std::is_constructible_v<TakenRecord<MessageCode::WinStatus>, FrameStateMessage, LParam>);

// One map may hand a record over with one code and lend a container with
// another: each code takes only its own form and type.
using Message::MainFrame::HistoryRequest;
using HistoryMessage = decltype(Message::MainFrame::History);
static_assert(PostsCoded<Coded<HistoryRequest::Add, HistoryMessage>, TalUrl>);
// Add hands its TalUrl over, so lending one under the same code is refused; ByDate below is lent
// and takes a DateList but not a HistoryMap.
static_assert(!AsksCoded<Coded<HistoryRequest::Add, HistoryMessage>, TalUrl>);
static_assert(AsksCoded<Coded<HistoryRequest::ByDate, HistoryMessage>, CHistoryManager::DateList>);
static_assert(!AsksCoded<Coded<HistoryRequest::ByDate, HistoryMessage>, CHistoryManager::HistoryMap>);
static_assert(!PostsCoded<Coded<HistoryRequest::Map, HistoryMessage>, CHistoryManager::HistoryMap>);
static_assert(AsksCoded<Coded<HistoryRequest::Search, HistoryMessage>, CHistoryManager::SearchRequest>);
static_assert(!AsksCoded<Coded<HistoryRequest::Clear, HistoryMessage>, CHistoryManager::SearchRequest>);
static_assert(Message::MainFrame::History.With<HistoryRequest::VisitedSince>().wParam == 10);

// A feed's result lends a channel, a subscription its refresh record; the
// monitor lends its site icon to every asker, and the web frame's own map
// lends it too while it takes its other reports.
using Message::FeedResultKind;
using FeedMessage = decltype(Message::FeedResult);
static_assert(AsksCoded<Coded<FeedResultKind::Parsed, FeedMessage>, CRSSObject::CChannel>);
static_assert(!AsksCoded<Coded<FeedResultKind::Parsed, FeedMessage>, AutoRefreshInfo>);
static_assert(AsksCoded<Coded<FeedResultKind::NewSubscription, FeedMessage>, AutoRefreshInfo>);
static_assert(!PostsCoded<Coded<FeedResultKind::Failed, FeedMessage>, CRSSObject::CChannel>);
using Message::StatusKind;
static_assert(AsksCoded<Coded<StatusKind::SiteIcon, decltype(Message::IconAsker::Status)>, IconObjectEx::SiteIcon>);
// These Status messages share StatusKind but not their maps. Title has no form for an icon asker,
// hands over a CStringEx to an icon view host, and takes no posted CStringEx for a web frame, so a
// receiver has to read lParam by the map of its own message.
static_assert(!HasCode<decltype(Message::IconAsker::Status), StatusKind::Title>);
static_assert(AsksCoded<Coded<StatusKind::SiteIcon, decltype(Message::WebFrame::Status)>, IconObjectEx::SiteIcon>);
static_assert(!PostsCoded<Coded<StatusKind::SiteIcon, decltype(Message::WebFrame::Status)>, IconObjectEx::SiteIcon>);
static_assert(PostsCoded<Coded<StatusKind::Title, decltype(Message::IconViewHost::Status)>, ObjectWrapperEx::CStringEx>);
static_assert(!PostsCoded<Coded<StatusKind::Title, decltype(Message::WebFrame::Status)>, ObjectWrapperEx::CStringEx>);

// A find lends the finder's search record; a clear lends nothing.
using Message::WebView::FindKind;
using FindMessage = decltype(Message::WebView::Find);
static_assert(AsksCoded<Coded<FindKind::Search, FindMessage>, SearchOption>);
static_assert(!AsksCoded<Coded<FindKind::Clear, FindMessage>, SearchOption>);

// The receiver's side names no type: the message gives it.
static_assert(std::is_same_v<decltype(AskedOf(Message::Desktop::DesktopRect, 0)), QRect *>);
// The zero lParam is never read, because decltype looks only at the type that the message and its
// code select.
static_assert(std::is_same_v<decltype(AskedOf(Message::MainFrame::History.With<HistoryRequest::MostVisited>(), 0)),
                             CHistoryManager::FirstRows *>);

// A message context on this thread that never gets to read its queue.
class QueueContext : public Platform::ThreadMessageHandler
{
public:
    void threadMessageProc(quint32, WParam, LParam) override { ++received; }
    int received = 0;
};

} // namespace

// Qt Test pairs each slot with the _data slot of the same name and calls init and cleanup around
// each data row, so errors gathered in one row do not reach the next.
class RecordPostTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void undeliveredRecordIsReleasedOnce_data();
    void undeliveredRecordIsReleasedOnce();
    void postedRecordIsReleasedByReceiverOnce();
    void recordQueuedForAClosingWindowIsReleasedOnce_data();
    void recordQueuedForAClosingWindowIsReleasedOnce();
    void sentRecordIsReleasedOnceWhenReceiverThrows();
    void textReachesReceiver();
    void declaredRecordIsReleasedOnce_data();
    void declaredRecordIsReleasedOnce();
    void askedRecordIsFilledForItsSender_data();
    void askedRecordIsFilledForItsSender();

private:
    // Texts of exceptions that escaped a receiver, in the order they were reported; filled by the
    // handler that init installs.
    QStringList m_errors;
};

void RecordPostTest::init()
{
    TaliroTestCase::init();
    m_errors.clear();
    // The handler receives the exception as a pointer, and rethrowing it is how its text is read.
    // The lambda captures this, so it must not stay installed after the test object is gone.
    Platform::Messenger::setExceptionHandler([this](std::exception_ptr error, quint32) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception &e) {
            m_errors.append(QString::fromUtf8(e.what()));
        }
    });
}

void RecordPostTest::cleanup()
{
    // Drops the lambda from init together with its captured pointer to this object.
    Platform::Messenger::setExceptionHandler({});
}

void RecordPostTest::undeliveredRecordIsReleasedOnce_data()
{
    // The text picks the call in the test's if chain. The last row has no comparison of its own
    // and falls into the final else, so a new row needs its own branch above that one.
    QTest::addColumn<QString>("road");
    QTest::newRow("post to a closed window") << "post";
    QTest::newRow("post to no thread") << "thread";
    QTest::newRow("send to a closed window") << "send";
    QTest::newRow("mailbox post to a missing target") << "mailbox post";
    QTest::newRow("mailbox send to a missing target") << "mailbox send";
}

// Offers a record to a receiver that does not exist, by five roads, and expects each call to
// report failure and to have released the record already when it returns.
void RecordPostTest::undeliveredRecordIsReleasedOnce()
{
    QFETCH(QString, road);
    // The handle is copied out while the window lives; after the inner block it names a window
    // that has been destroyed.
    Platform::Hwnd closed = 0;
    {
        FakeWindow window;
        closed = window.handle();
    }
    int destroyed = 0;
    // Ownership passes to the call below even when it fails, so the test must not delete the
    // record itself; doing so would release it twice.
    auto *record = new CountedText(&destroyed);
    // This test builds no window for TargetToolbarPanel, so the mailbox finds nobody under that
    // target.
    CMsg mailbox;
    bool delivered = false;
    if (road == u"post")
        delivered = PostRecord(closed, Message::Navigate, 0, record);
    else if (road == u"thread")
        delivered = PostRecordToThread(0, Message::Navigate, 0, record);
    else if (road == u"send")
        QCOMPARE(SendRecord(closed, Message::Navigate, 0, record, &delivered), LResult(0));
    else if (road == u"mailbox post")
        delivered = mailbox.PostRecord(TargetToolbarPanel, Message::Navigate, 0, record);
    else
        QCOMPARE(mailbox.SendRecord(TargetToolbarPanel, Message::Navigate, 0, record, &delivered), LResult(0));
    // A send's result of 0 cannot tell a missing window from a receiver that answered 0, so
    // delivery is reported through a separate flag.
    QVERIFY(!delivered);
    QCOMPARE(destroyed, 1);
}

void RecordPostTest::postedRecordIsReleasedByReceiverOnce()
{
    int destroyed = 0;
    QStringList received;
    // The TakenRecord lives until the lambda returns, so the text is copied into the list first
    // and the record is released on the way out.
    FakeWindow window(0, [&](quint32, WParam, LParam lParam) {
        const TakenRecord<CountedText> text(lParam);
        received.append(text->GetString());
        return LResult(1);
    });
    auto *record = new CountedText(&destroyed);
    record->SetString(QStringLiteral("http://example.com/"));
    QVERIFY(PostRecord(window.handle(), Message::Navigate, 0, record));
    // Posting only queues the message. No events have been processed since, so the receiver has
    // not run and the record must still be alive.
    QCOMPARE(destroyed, 0);
    // Runs the event loop until the receiver has been called; by the time the comparison holds,
    // the lambda has returned and the count below can be checked directly.
    QTRY_COMPARE(received, QStringList{QStringLiteral("http://example.com/")});
    QCOMPARE(destroyed, 1);
}

void RecordPostTest::recordQueuedForAClosingWindowIsReleasedOnce_data()
{
    QTest::addColumn<bool>("threadMessage");
    QTest::newRow("window") << false;
    QTest::newRow("thread") << true;
}

// Leaves a record in the queue of a window, or of a thread's message context, and destroys that
// receiver before it can read it. The queue's side then has to release the record.
void RecordPostTest::recordQueuedForAClosingWindowIsReleasedOnce()
{
    QFETCH(bool, threadMessage);
    int destroyed = 0;
    int received = 0;
    {
        FakeWindow window(0, [&](quint32, WParam, LParam) { return LResult(++received); });
        // Declared inside the block so that it goes away with the message still queued, just as
        // the window does in the other row.
        QueueContext context;
        auto *record = new CountedText(&destroyed);
        if (threadMessage)
            QVERIFY(PostRecordToThread(context.createThreadId(), Message::Navigate, 0, record));
        else
            QVERIFY(PostRecord(window.handle(), Message::Navigate, 0, record));
        // Still queued and not yet released, which shows that any later release comes from closing
        // the receiver and not from the post.
        QCOMPARE(destroyed, 0);
    }
    // The release may come with a later pass of the event loop, so the check waits for it instead
    // of expecting it as the block ends.
    QTRY_COMPARE(destroyed, 1);
    // One more pass gives a leftover message the chance to free the record again or to reach the
    // receiver; the count must stay at 1.
    QCoreApplication::processEvents();
    QCOMPARE(destroyed, 1);
    QCOMPARE(received, 0);
}

void RecordPostTest::sentRecordIsReleasedOnceWhenReceiverThrows()
{
    int destroyed = 0;
    FakeWindow window(0, TakeAndThrow);
    auto *record = new CountedText(&destroyed);
    record->SetString(QStringLiteral("refused"));
    bool delivered = false;
    // The exception does not come out of the send: the sender gets 0, and the text goes to the
    // handler set in init.
    QCOMPARE(SendRecord(window.handle(), Message::Navigate, 0, record, &delivered), LResult(0));
    // The receiver was reached and had taken the record, so this counts as delivered although it
    // failed. The sender must not release the record on seeing the result of 0.
    QVERIFY(delivered);
    QCOMPARE(destroyed, 1);
    QCOMPARE(m_errors, QStringList{QStringLiteral("refused")});
}

void RecordPostTest::textReachesReceiver()
{
    QStringList received;
    // Built under TargetToolbarPanel, so the same window can be reached by its handle and through
    // the mailbox.
    FakeWindow window(TargetToolbarPanel, [&](quint32 msg, WParam wParam, LParam lParam) {
        const TakenRecord<ObjectWrapperEx::CStringEx> text(lParam);
        received.append(QString::number(msg) + u' ' + QString::number(wParam) + u' ' + text->GetString());
        return LResult(1);
    });
    CMsg mailbox;
    QVERIFY(PostText(window.handle(), Message::Navigate, 3, QStringLiteral("direct")));
    QVERIFY(mailbox.PostText(TargetToolbarPanel, Message::Navigate, 4, QStringLiteral("by target")));
    using Message::MainFrame::OpenType;
    // The coded form brings its own wParam, so none is passed: OpenRequest has id 2086 and
    // SessionFile is 3, which gives the line "2086 3 coded".
    QVERIFY(PostText(window.handle(), Message::MainFrame::OpenRequest.With<OpenType::SessionFile>(), QStringLiteral("coded")));
    const QString navigate = QString::number(Message::Navigate);
    // The whole list is compared, so the three posts must also arrive in the order in which they
    // were made.
    QTRY_COMPARE(received, (QStringList{navigate + QStringLiteral(" 3 direct"), navigate + QStringLiteral(" 4 by target"),
                                        QStringLiteral("2086 3 coded")}));
}

// The record's type comes from the message on both sides; the ownership
// rule is the same: released exactly once, delivered or not.
void RecordPostTest::declaredRecordIsReleasedOnce_data()
{
    // The first column picks the call, the second says whether the window is still there. The
    // thread rows are false throughout, since they post to thread id 0 and never use the window.
    QTest::addColumn<QString>("road");
    QTest::addColumn<bool>("open");
    QTest::newRow("post, delivered") << "post" << true;
    QTest::newRow("post, window gone") << "post" << false;
    QTest::newRow("send, delivered") << "send" << true;
    QTest::newRow("send, window gone") << "send" << false;
    QTest::newRow("thread, no thread") << "thread" << false;
    QTest::newRow("with its code, post, delivered") << "coded post" << true;
    QTest::newRow("with its code, post, window gone") << "coded post" << false;
    QTest::newRow("with its code, send, delivered") << "coded send" << true;
    QTest::newRow("with its code, send, window gone") << "coded send" << false;
    QTest::newRow("with its code, thread, no thread") << "coded thread" << false;
}

void RecordPostTest::declaredRecordIsReleasedOnce()
{
    QFETCH(QString, road);
    QFETCH(bool, open);
    int destroyed = 0;
    QStringList received;
    using Message::MainFrame::OpenType;
    const auto sessionFile = Message::MainFrame::OpenRequest.With<OpenType::SessionFile>();
    // Held by pointer so that the window can be closed before the record is sent, while the
    // variables its lambda refers to stay alive.
    auto window = std::make_unique<FakeWindow>(0, [&](quint32 msg, WParam wParam, LParam lParam) {
        // The id alone does not settle the record's type when a message has sub-codes, so wParam
        // is turned back into its code and compared before lParam is taken.
        if (msg == sessionFile && Message::CodeOf<OpenType>(wParam) == OpenType::SessionFile) {
            // The template argument is deduced from the message, and the assertion below fails the
            // build if the deduced record is not a CStringEx.
            const TakenRecord path(sessionFile, lParam);
            static_assert(std::is_same_v<decltype(path), const TakenRecord<ObjectWrapperEx::CStringEx>>);
            received.append(QString::number(msg) + u' ' + QString::number(wParam) + u' ' + path->GetString());
            return LResult(1);
        }
        const TakenRecord text(Message::MainFrame::Caption, lParam);
        static_assert(std::is_same_v<decltype(text), const TakenRecord<ObjectWrapperEx::CStringEx>>);
        received.append(QString::number(msg) + u' ' + text->GetString());
        return LResult(1);
    });
    // Read before the reset below, which destroys the window and leaves this value naming nothing.
    const Platform::Hwnd to = window->handle();
    if (!open)
        window.reset();
    // Sent as a CountedText but taken as the declared CStringEx, so the count also shows that the
    // derived destructor runs through the base type.
    auto *record = new CountedText(&destroyed);
    record->SetString(QStringLiteral("Page"));
    bool delivered = false;
    if (road == u"post")
        delivered = PostRecord(to, Message::MainFrame::Caption, 0, record);
    else if (road == u"send")
        SendRecord(to, Message::MainFrame::Caption, 0, record, &delivered);
    else if (road == u"thread")
        delivered = PostRecordToThread(0, Message::MainFrame::Caption, 0, record);
    else if (road == u"coded post")
        delivered = PostRecord(to, sessionFile, record);
    else if (road == u"coded send")
        SendRecord(to, sessionFile, record, &delivered);
    else
        delivered = PostRecordToThread(0, sessionFile, record);
    // Delivery has to match the row exactly: true with the window open, false once it is gone or
    // when there is no thread.
    QCOMPARE(delivered, open);
    // The two branches of the receiver write different forms: with a code, the id, wParam and
    // text, as in "2086 3 Page"; for Caption, the id and text, as in "2031 Page".
    if (open)
        QTRY_COMPARE(received, QStringList{road.startsWith(u"coded") ? QStringLiteral("2086 3 Page")
                                                                       : QStringLiteral("2031 Page")});
    QTRY_COMPARE(destroyed, 1);
    // Lets anything still queued run, so that a second release would show in the count.
    QCoreApplication::processEvents();
    QCOMPARE(destroyed, 1);
}

// A lent record is the sender's own: the receiver fills it during the send,
// by every road, and it is there, filled, when the send returns.
void RecordPostTest::askedRecordIsFilledForItsSender_data()
{
    // Three roads, each tried with a plain message that lends a QString and with a coded one that
    // lends a FirstRows.
    QTest::addColumn<QString>("road");
    QTest::newRow("send") << "send";
    QTest::newRow("send in time") << "in time";
    QTest::newRow("by target") << "target";
    QTest::newRow("with its code, send") << "coded send";
    QTest::newRow("with its code, in time") << "coded in time";
    QTest::newRow("with its code, by target") << "coded target";
}

void RecordPostTest::askedRecordIsFilledForItsSender()
{
    QFETCH(QString, road);
    using Message::MainFrame::History;
    const auto mostVisited = History.With<HistoryRequest::MostVisited>();
    // Answers 1 only after filling the lent record and 0 in all other cases, so the sender can
    // tell that its own record was reached.
    FakeWindow window(TargetMainFrame, [&](quint32 msg, WParam wParam, LParam lParam) {
        if (msg == Message::TitleQuery) {
            QString *title = AskedOf(Message::TitleQuery, lParam);
            // With an lParam of 0 there is no record to fill, so the pointer has to be tested
            // before anything is written through it.
            if (!title)
                return LResult(0);
            *title = QStringLiteral("filled");
            return LResult(1);
        }
        if (msg != History || Message::CodeOf<HistoryRequest>(wParam) != HistoryRequest::MostVisited)
            return LResult(0);
        CHistoryManager::FirstRows *first = AskedOf(mostVisited, lParam);
        if (!first)
            return LResult(0);
        TalUrl row;
        row.SetHref(QStringLiteral("https://a.example/"));
        first->rows.append(row);
        return LResult(1);
    });
    const Platform::Hwnd to = window.handle();
    CMsg mailbox;
    QString title;
    CHistoryManager::FirstRows first;
    // Set by the sender and left alone by the receiver. Finding 5 again afterwards shows that the
    // rows were added to this very object and not to a replacement.
    first.limit = 5;
    LResult answer = 0;
    // Ask returns the receiver's answer itself, while AskInTime returns whether the send succeeded
    // and puts the answer in its last argument.
    if (road == u"send")
        answer = Ask(to, Message::TitleQuery, 0, title);
    else if (road == u"in time")
        QVERIFY(AskInTime(to, Message::TitleQuery, 0, title, DefaultTimeoutMs, &answer));
    else if (road == u"target")
        answer = mailbox.Ask(TargetMainFrame, Message::TitleQuery, 0, title, ModeSend, DefaultTimeoutMs);
    else if (road == u"coded send")
        answer = Ask(to, mostVisited, first);
    else if (road == u"coded in time")
        QVERIFY(AskInTime(to, mostVisited, first, DefaultTimeoutMs, &answer));
    else
        answer = mailbox.Ask(TargetMainFrame, mostVisited, first, ModeSend, DefaultTimeoutMs);

    QCOMPARE(answer, LResult(1));
    if (road.startsWith(u"coded")) {
        QCOMPARE(first.limit, 5);
        QCOMPARE(first.rows.size(), 1);
        QCOMPARE(first.rows.first().GetHref(), QStringLiteral("https://a.example/"));
        // The code has to arrive as wParam, and MostVisited travels as 9. The first call that the
        // window recorded is the one made above.
        QCOMPARE(window.calls.first().wParam, WParam(9));
    } else {
        QCOMPARE(title, QStringLiteral("filled"));
    }
    // A sender may lend nothing: the receiver answers without touching anything.
    QCOMPARE(Platform::Messenger::sendMessage(to, Message::TitleQuery, 0, 0), LResult(0));
    // The code is still passed as wParam. Without it the receiver would answer 0 for not knowing
    // the request, and the test for a null record would not be reached.
    QCOMPARE(Platform::Messenger::sendMessage(to, mostVisited, mostVisited.wParam, 0), LResult(0));
}

// Supplies main for this test class. The include after it is needed because a class with Q_OBJECT
// is defined in a source file, so its generated code has to be compiled here.
TALIRO_TEST_GUILESS_MAIN(RecordPostTest)
#include "tst_recordpost.moc"
