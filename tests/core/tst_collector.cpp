/*
 * Runs a real collector thread against fake windows that log each message they get and answer
 * through a scripted function. The usual path is to start the collector, post it entries, post
 * Stop, and wait until the fake main frame has heard Stop. Because that message comes last, the
 * other windows' logs are complete by then and can be compared whole. The pass interval is shared
 * by all collectors, so a test that changes it must put it back.
 */
#include "core/messages/CollectorMessages.h"
#include "core/messages/MessageIds.h"
#include "core/messages/RecordPost.h"
#include "core/threads/CTalGC.h"
#include "platform/Messenger.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"
#include "tests/core/FakeWindow.h"

#include <QSemaphore>
#include <QtTest>

#include <memory>
#include <thread>

using Platform::LParam;
using Platform::LResult;
using Platform::Messenger;
using Platform::WParam;

namespace {

// A hidden web frame as the collector sees it: the poll gets `answer`, with
// `status` written into the reply record.
FakeWindow::Answer Frame(LResult answer, int status)
{
    // The status goes into the caller's record through lParam, and only when the answer is 1. With
    // an answer of 0 the record stays as the collector prepared it. Other messages, such as Stop
    // and InUse, just get 1.
    return [answer, status](quint32 msg, WParam, LParam lParam) -> LResult {
        if (msg != Message::QueryState)
            return 1;
        if (answer == 1)
            reinterpret_cast<CTalGC::ObjStatus *>(lParam)->SetStatus(status);
        return answer;
    };
}

std::unique_ptr<CTalGC> StartCollector()
{
    // Auto-delete must be off before the thread starts, since the unique_ptr owns the object and a
    // thread that also deleted itself would free it twice.
    auto collector = std::make_unique<CTalGC>();
    collector->SetAutoDelete(false);
    collector->CreateThread();
    return collector;
}

void HandOver(const CTalGC &collector, quintptr id, Platform::Hwnd window)
{
    // The pointer travels in the posted message and the test does not touch or delete the entry
    // afterwards. QVERIFY contains a plain return, so this helper has to return void.
    auto *entry = new CTalGC::Object(true);
    entry->SetId(id);
    entry->SetWindow(window);
    QVERIFY(WinMsgCom::PostRecordToThread(collector.threadId(), Message::Collector::AddItem, 0, entry));
}

void Stop(const CTalGC &collector)
{
    QVERIFY(Messenger::postThreadMessage(collector.threadId(), Message::Stop, 0, 0));
}

// For polls = 2 this gives QueryState, InUse, QueryState, InUse, Stop: each poll that finds the
// window in use is followed by InUse, and Stop ends the list.
QList<quint32> InUseThenClosed(int polls)
{
    QList<quint32> messages;
    for (int i = 0; i < polls; ++i)
        messages << Message::QueryState << Message::InUse;
    return messages << Message::Stop;
}

} // namespace

class CollectorTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void initTestCase();
    void collects_data();
    void collects();
    void handedOverListKeepsEveryEntry();
    void closesAtOnceInOrder();
    void newEntryLeavesInUseWindowToItsInterval();
    void hungWindowDoesNotHoldUpTheEnd();
    void copyIds();
};

void CollectorTest::initTestCase()
{
    CTalGC::SetInterval(10);
}

void CollectorTest::collects_data()
{
    QTest::addColumn<LResult>("answer");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("gone");
    QTest::addColumn<QList<quint32>>("heard");

    const QList<quint32> pollThenClose{Message::QueryState, Message::Stop};
    QTest::newRow("empty view closes in the same pass") << LResult(1) << 11 << false << pollThenClose;
    QTest::newRow("unhandled poll closes") << LResult(0) << 0 << false << pollThenClose;
    // The 31 polls make 2 * 31 + 1 = 63 expected messages. Status 10 stands for a view in use here
    // and 11 for an empty one.
    QTest::newRow("in use: 31 answers, then closed") << LResult(1) << 10 << false << InUseThenClosed(31);
    QTest::newRow("window gone: dropped unheard") << LResult(1) << 11 << true << QList<quint32>{};
}

// Stop is asked at once: the collector still finishes its list, and only then
// tells the main frame.
void CollectorTest::collects()
{
    QFETCH(LResult, answer);
    QFETCH(int, status);
    QFETCH(bool, gone);
    QFETCH(QList<quint32>, heard);

    FakeWindow mainFrame(WinMsgCom::TargetMainFrame, [](quint32, WParam, LParam) { return LResult(1); });
    FakeWindow frame(0, Frame(answer, status));
    // Read before the window is destroyed, so that in the "gone" row the collector is handed the
    // handle of a window that no longer exists.
    const Platform::Hwnd window = frame.handle();
    if (gone)
        frame.destroyHandle();

    auto collector = StartCollector();
    HandOver(*collector, 7, window);
    Stop(*collector);
    // The wait runs this thread's event loop between its checks, which lets the fake windows
    // living here answer the collector. The time allowed is above the default because one row
    // takes 31 passes.
    QTRY_COMPARE_WITH_TIMEOUT(mainFrame.messages(), QList<quint32>{Message::Stop}, 20000);
    QCOMPARE(frame.messages(), heard);
    QVERIFY(collector->wait(5000));
}

void CollectorTest::handedOverListKeepsEveryEntry()
{
    FakeWindow mainFrame(WinMsgCom::TargetMainFrame, [](quint32, WParam, LParam) { return LResult(1); });
    FakeWindow first(0, Frame(1, 11));
    FakeWindow second(0, Frame(1, 11));

    // The same window twice stays two entries, each polled and closed.
    auto *entries = new CTalGC::ObjectList(true);
    for (FakeWindow *window : {&first, &first, &second}) {
        CTalGC::Object entry;
        entry.SetId(window->handle());
        entry.SetWindow(window->handle());
        entries->Insert(entry, -1);
    }
    auto collector = StartCollector();
    QVERIFY(WinMsgCom::PostRecordToThread(collector->threadId(), Message::Collector::AddItems, 0, entries));
    Stop(*collector);
    QTRY_COMPARE(mainFrame.messages(), QList<quint32>{Message::Stop});
    // One post delivers all three entries together, so both polls of the first window come before
    // either of its closes. Entries posted one by one, as in closesAtOnceInOrder, may interleave.
    const QList<quint32> twice{Message::QueryState, Message::QueryState, Message::Stop,
                               Message::Stop};
    QCOMPARE(first.messages(), twice);
    QCOMPARE(second.messages(), (QList<quint32>{Message::QueryState, Message::Stop}));
}

// With a pass interval far longer than any test, the windows are still
// polled, closed in the order they came, and the main frame told last.
void CollectorTest::closesAtOnceInOrder()
{
    CTalGC::SetInterval(24 * 3600 * 1000);
    const auto restore = qScopeGuard([] { CTalGC::SetInterval(10); });
    QList<QPair<QString, quint32>> heard;
    // Wraps an answer so that all three windows write into one list, which is what makes their
    // order comparable. The list is held by reference and must be declared before the windows, so
    // that it outlives them.
    const auto logged = [&heard](const QString &name, FakeWindow::Answer answer) {
        return [&heard, name, answer](quint32 msg, WParam wParam, LParam lParam) {
            heard.append({name, msg});
            return answer(msg, wParam, lParam);
        };
    };
    FakeWindow mainFrame(WinMsgCom::TargetMainFrame, logged(u"main"_qs, [](quint32, WParam, LParam) { return 1; }));
    FakeWindow first(0, logged(u"first"_qs, Frame(1, 11)));
    FakeWindow second(0, logged(u"second"_qs, Frame(1, 11)));

    auto collector = StartCollector();
    HandOver(*collector, 1, first.handle());
    HandOver(*collector, 2, second.handle());
    Stop(*collector);
    QTRY_COMPARE(mainFrame.messages(), QList<quint32>{Message::Stop});
    // The second window may come while the first is polled, and the first
    // then closes before the second is polled: the order of the closes and
    // each poll before its close are what holds.
    const QList<quint32> pollThenClose{Message::QueryState, Message::Stop};
    QCOMPARE(first.messages(), pollThenClose);
    QCOMPARE(second.messages(), pollThenClose);
    QList<QString> closed;
    for (const auto &[name, msg] : std::as_const(heard)) {
        if (msg == Message::Stop)
            closed << name;
    }
    QCOMPARE(closed, (QList<QString>{u"first"_qs, u"second"_qs, u"main"_qs}));
    QVERIFY(collector->wait(5000));
}

// A window still in use is polled once an interval, not again each time
// another window is handed over.
void CollectorTest::newEntryLeavesInUseWindowToItsInterval()
{
    CTalGC::SetInterval(24 * 3600 * 1000);
    const auto restore = qScopeGuard([] { CTalGC::SetInterval(10); });
    FakeWindow inUse(0, Frame(1, 10));
    FakeWindow empty(0, Frame(1, 11));
    auto collector = StartCollector();
    HandOver(*collector, 1, inUse.handle());
    QTRY_COMPARE(inUse.messages(), (QList<quint32>{Message::QueryState, Message::InUse}));
    HandOver(*collector, 2, empty.handle());
    QTRY_COMPARE(empty.messages(), (QList<quint32>{Message::QueryState, Message::Stop}));
    // Had the hand-over started a full pass, this window would have been polled again and its log
    // would hold more than these two messages.
    QCOMPARE(inUse.messages(), (QList<quint32>{Message::QueryState, Message::InUse}));
    // Stop would make the collector finish its list first, and the window in use would hold that
    // up until the next pass a day later. A quit request ends the thread with the entry still
    // listed.
    collector->requestQuit();
    QVERIFY(collector->wait(5000));
}

// A window whose thread never answers is closed after the poll's time-out,
// so stopping still ends.
void CollectorTest::hungWindowDoesNotHoldUpTheEnd()
{
    FakeWindow mainFrame(WinMsgCom::TargetMainFrame, [](quint32, WParam, LParam) { return LResult(1); });
    QSemaphore created;
    QSemaphore release;
    std::atomic<Platform::Hwnd> hung = 0;
    std::thread blocked([&] {
        FakeWindow window(0, Frame(1, 10));
        // Stored before the semaphore is released, so the test thread reads a valid handle once
        // its acquire returns. After that this thread sits in acquire without an event loop, which
        // is why its window answers nothing.
        hung = window.handle();
        created.release();
        release.acquire();
    });
    created.acquire();

    auto collector = StartCollector();
    HandOver(*collector, 9, hung.load());
    Stop(*collector);
    QTRY_COMPARE_WITH_TIMEOUT(mainFrame.messages(), QList<quint32>{Message::Stop}, 15000);
    QVERIFY(collector->wait(5000));
    // Must come before the join, which would otherwise wait for a thread that is still blocked.
    release.release();
    blocked.join();
}

void CollectorTest::copyIds()
{
    CTalGC::ObjectList list;
    STLContainerEx::ListEx<unsigned long> ids;
    QVERIFY(!list.CopyIds(&ids));
    // An id already in the target shows that CopyIds appends: 1 stays in front and 5 and 3 follow
    // in list order. The call on the empty list just before reports failure.
    ids.Insert(1, -1);
    for (const quintptr id : {5, 3}) {
        CTalGC::Object entry;
        entry.SetId(id);
        list.Insert(entry, -1);
    }
    QVERIFY(!list.CopyIds(nullptr));
    QVERIFY(list.CopyIds(&ids));
    QCOMPARE(std::as_const(ids).GetList(), (std::list<unsigned long>{1, 5, 3}));
}

TALIRO_TEST_GUILESS_MAIN(CollectorTest)
#include "tst_collector.moc"
