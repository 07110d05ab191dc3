/*
 * Tests message delivery between windows and threads: direct calls on one thread, sends that wait
 * for another thread's answer, timeouts, timers and exceptions. Probe turns a window procedure
 * into a function object, and ProbeThread runs such a window on a worker thread and publishes its
 * handle through an atomic. Tests that use a worker's window start the thread, poll until
 * isWindow() accepts the handle, then send and compare answers. Objects a handler captures by
 * reference are declared before its Probe or ProbeThread, so they are destroyed after it.
 */
#include "platform/MessageReceiver.h"
#include "platform/MessageThread.h"
#include "platform/Messenger.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <QtTest>

#include <atomic>
#include <functional>
#include <stdexcept>

using namespace Platform;

namespace {

// A window whose procedure is a function, so each test says what it answers.
class Probe : public MessageReceiver
{
public:
    using Proc = std::function<LResult(quint32, WParam, LParam)>;
    // The function is stored before createHandle(), so a message that arrives during creation
    // already finds something to call.
    explicit Probe(Proc proc) : m_proc(std::move(proc)) { createHandle(); }
    LResult messageProc(quint32 msg, WParam wParam, LParam lParam) override { return m_proc(msg, wParam, lParam); }

private:
    Proc m_proc;
};

// A worker thread that owns one Probe window for the whole of its life.
class ProbeThread : public MessageThread
{
public:
    explicit ProbeThread(Probe::Proc proc) : m_proc(std::move(proc)) {}
    // Quits and joins here, while this class's members still exist. The running thread uses the
    // probe, the mutex and the message list, and they would be gone if the waiting were left to
    // the base class.
    ~ProbeThread() override
    {
        requestQuit();
        wait();
    }
    // Zero until initInstance() has made the window. isWindow(0) is false, so a test can poll
    // isWindow(hwnd()) without a separate ready flag.
    Hwnd hwnd() const { return m_hwnd.load(); }
    QList<quint32> threadMessages() const
    {
        QMutexLocker locker(&m_mutex);
        return m_threadMessages;
    }
    std::atomic_int exceptions = 0;

protected:
    // The window is made here and not in the constructor, which runs on the test's thread, because
    // it must belong to the worker. The handle is stored last, so a reader that sees it non-zero
    // sees a finished window.
    bool initInstance() override
    {
        m_probe = std::make_unique<Probe>(m_proc);
        m_hwnd = m_probe->handle();
        return true;
    }
    // Destroys the window on the thread that made it; left to the destructor, that would happen on
    // the test's thread.
    int exitInstance() override
    {
        m_probe.reset();
        return 0;
    }
    void threadMessageProc(quint32 msg, WParam, LParam) override
    {
        QMutexLocker locker(&m_mutex);
        m_threadMessages.append(msg);
    }
    void processWindowException(std::exception_ptr, quint32) override { ++exceptions; }

private:
    Probe::Proc m_proc;
    std::unique_ptr<Probe> m_probe;
    std::atomic<Hwnd> m_hwnd = 0;
    // Guards the list, which the worker appends to while the test copies it. It is mutable so that
    // the const threadMessages() can lock it.
    mutable QMutex m_mutex;
    QList<quint32> m_threadMessages;
};

// A handler reaches this record through lParam. It starts at 1 and the handler writes 99, so the
// value tells whether the receiver's record was copied back.
struct Reply
{
    int value = 1;
};

} // namespace

class MessagingTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void sameThreadSendCallsDirectlyAndPostQueues();
    void goneWindowRefusesEverything();
    void crossThreadSendRunsOnReceiverThread();
    void sendersThatSendBackDoNotDeadlock();
    void twoThreadsSendingToEachOtherFinish();
    void timedOutSendLeavesSenderUntouched();
    void threadMessagesReachOnlyLiveThreads();
    void timersDeliverTheirId();
    void exceptionsReachTheThreadAndItGoesOn();
};

void MessagingTest::sameThreadSendCallsDirectlyAndPostQueues()
{
    QList<quint32> seen;
    Probe probe([&](quint32 msg, WParam wParam, LParam lParam) {
        seen.append(msg);
        return LResult(wParam + lParam);
    });
    QVERIFY(Messenger::isWindow(probe.handle()));

    bool delivered = false;
    QCOMPARE(Messenger::sendMessage(probe.handle(), 2024, 40, 2, &delivered), LResult(42));
    QVERIFY(delivered);
    QCOMPARE(seen, QList<quint32>{2024});

    QVERIFY(Messenger::postMessage(probe.handle(), 2025, 0, 0));
    // The post has only queued 2025, as nothing has run the event loop since. QTRY_COMPARE runs it
    // while waiting, which lets the message in.
    QCOMPARE(seen.size(), 1);
    QTRY_COMPARE(seen, (QList<quint32>{2024, 2025}));
}

void MessagingTest::goneWindowRefusesEverything()
{
    int calls = 0;
    auto probe = std::make_unique<Probe>([&](quint32, WParam, LParam) { return LResult(++calls); });
    const Hwnd hwnd = probe->handle();
    // Accepted while the window lives and still queued when it goes. If it survived,
    // processEvents() below would deliver it and calls would be 1.
    QVERIFY(Messenger::postMessage(hwnd, 2024, 0, 0));
    probe.reset();

    QVERIFY(!Messenger::isWindow(hwnd));
    QVERIFY(!Messenger::isWindow(0));
    QVERIFY(!Messenger::postMessage(hwnd, 2024, 0, 0));
    // Starts as true, so the false checked below must have been written by the refused send.
    bool delivered = true;
    QCOMPARE(Messenger::sendMessage(hwnd, 2024, 0, 0, &delivered), LResult(0));
    QVERIFY(!delivered);
    QVERIFY(!Messenger::sendMessageTimeout(hwnd, 2024, 0, 0, 100));
    QCoreApplication::processEvents();
    QCOMPARE(calls, 0);
}

void MessagingTest::crossThreadSendRunsOnReceiverThread()
{
    std::atomic<QThread *> handledOn = nullptr;
    ProbeThread worker([&](quint32, WParam wParam, LParam) {
        handledOn = QThread::currentThread();
        return LResult(wParam * 2);
    });
    worker.startThread();
    QTRY_VERIFY(Messenger::isWindow(worker.hwnd()));

    QCOMPARE(Messenger::sendMessage(worker.hwnd(), 2024, 21, 0), LResult(42));
    QCOMPARE(handledOn.load(), &worker);

    LResult result = 0;
    QVERIFY(Messenger::sendMessageTimeout(worker.hwnd(), 2024, 5, 0, 2000, &result));
    QCOMPARE(result, LResult(10));
}

void MessagingTest::sendersThatSendBackDoNotDeadlock()
{
    // The worker answers by first sending to a window of the waiting thread.
    Probe local([](quint32, WParam wParam, LParam) { return LResult(wParam + 1); });
    const Hwnd localHwnd = local.handle();
    ProbeThread worker([localHwnd](quint32, WParam wParam, LParam) {
        return Messenger::sendMessage(localHwnd, 2024, wParam, 0) * 10;
    });
    worker.startThread();
    QTRY_VERIFY(Messenger::isWindow(worker.hwnd()));

    LResult result = 0;
    // The worker sends 4 back to local, which answers 5, and 5 * 10 gives 50. This thread must
    // serve that inner send while it waits; the time limit turns a deadlock into a failure.
    QVERIFY(Messenger::sendMessageTimeout(worker.hwnd(), 2024, 4, 0, 5000, &result));
    QCOMPARE(result, LResult(50));
}

void MessagingTest::twoThreadsSendingToEachOtherFinish()
{
    // Message 1 makes each worker send message 2 to the other at the same
    // moment; both must get their answers.
    QSemaphore bothReady;
    std::atomic<Hwnd> peerOfA = 0;
    std::atomic<Hwnd> peerOfB = 0;
    // Builds the handler for one worker. It keeps a reference to the peer's atomic and not its
    // value, because the handles are known only after both threads have started.
    auto proc = [&bothReady](std::atomic<Hwnd> &peer) {
        return [&bothReady, &peer](quint32 msg, WParam, LParam) -> LResult {
            if (msg == 2)
                return 7;
            bothReady.release();
            // A meeting point: two permits exist only once both handlers have released one. The
            // first to take both puts them back, so the second gets through as well.
            bothReady.acquire(2);
            bothReady.release(2);
            LResult answer = 0;
            return Messenger::sendMessageTimeout(peer.load(), 2, 0, 0, 5000, &answer) ? answer : -1;
        };
    };
    ProbeThread a(proc(peerOfA));
    ProbeThread b(proc(peerOfB));
    a.startThread();
    b.startThread();
    QTRY_VERIFY(Messenger::isWindow(a.hwnd()) && Messenger::isWindow(b.hwnd()));
    peerOfA = b.hwnd();
    peerOfB = a.hwnd();

    Probe results([](quint32, WParam, LParam) { return LResult(0); });
    QList<LResult> answers;
    std::mutex answersMutex;
    auto ask = [&](Hwnd hwnd) {
        // Each question has a thread of its own, so both handlers can be running at once. Asked in
        // turn from here, the first would wait at the semaphore for a message not yet sent.
        QThread *asker = QThread::create([&, hwnd] {
            // An answer of -2 means the outer send failed, -1 that the inner one did, and 7 is the
            // peer's reply. The limits nest, 5000 within 10000 within 15000, so an inner failure
            // can show before the outer wait ends.
            LResult answer = -2;
            Messenger::sendMessageTimeout(hwnd, 1, 0, 0, 10000, &answer);
            std::lock_guard lock(answersMutex);
            answers.append(answer);
        });
        asker->start();
        return asker;
    };
    std::unique_ptr<QThread> askA(ask(a.hwnd()));
    std::unique_ptr<QThread> askB(ask(b.hwnd()));
    QVERIFY(askA->wait(15000));
    QVERIFY(askB->wait(15000));
    QCOMPARE(answers, (QList<LResult>{7, 7}));
}

void MessagingTest::timedOutSendLeavesSenderUntouched()
{
    QSemaphore release;
    std::atomic_int handled = 0;
    std::atomic_bool wroteLate = false;
    ProbeThread worker([&](quint32 msg, WParam, LParam lParam) -> LResult {
        ++handled;
        if (msg != 1)
            return 0;
        release.acquire();
        reinterpret_cast<Reply *>(lParam)->value = 99;
        wroteLate = true;
        return 5;
    });
    worker.startThread();
    QTRY_VERIFY(Messenger::isWindow(worker.hwnd()));

    Reply reply;
    LResult result = -7;
    QElapsedTimer clock;
    clock.start();
    // The worker is stuck in release.acquire(), so the send gives up after 200 ms. The lower bound
    // below leaves 10 ms for timer rounding.
    QVERIFY(!Messenger::sendReply(worker.hwnd(), 1, 0, reply, 200, &result));
    QVERIFY(clock.elapsed() >= 190);
    QVERIFY(clock.elapsed() < 2000);
    // Queued behind the hung one: it times out too and is never delivered.
    QVERIFY(!Messenger::sendMessageTimeout(worker.hwnd(), 2, 0, 0, 50, &result));

    release.release();
    QTRY_VERIFY(wroteLate.load());
    // This send waits its turn behind anything still queued. So handled is 2, for messages 1 and
    // 3, and message 2 was dropped with its sender's timeout. The late 99 must not have reached
    // reply, nor the late 5 result.
    QVERIFY(Messenger::sendMessageTimeout(worker.hwnd(), 3, 0, 0, 2000));
    QCOMPARE(handled.load(), 2);
    QCOMPARE(reply.value, 1);
    QCOMPARE(result, LResult(-7));

    // Answered in time, the receiver's record is copied back.
    release.release();
    QVERIFY(Messenger::sendReply(worker.hwnd(), 1, 0, reply, 2000, &result));
    QCOMPARE(reply.value, 99);
    QCOMPARE(result, LResult(5));
}

void MessagingTest::threadMessagesReachOnlyLiveThreads()
{
    auto worker = std::make_unique<ProbeThread>([](quint32, WParam, LParam) { return LResult(0); });
    worker->startThread();
    const ThreadId id = worker->threadId();
    // Checked without polling: the thread must be known and able to take messages as soon as
    // startThread() returns.
    QVERIFY(Messenger::isThread(id));
    QVERIFY(Messenger::postThreadMessage(id, 2053, 0, 0));
    QVERIFY(Messenger::postThreadMessage(id, 2054, 0, 0));
    QTRY_COMPARE(worker->threadMessages(), (QList<quint32>{2053, 2054}));

    worker->requestQuit();
    QVERIFY(worker->wait(5000));
    QVERIFY(!Messenger::isThread(id));
    QVERIFY(!Messenger::postThreadMessage(id, 2053, 0, 0));
    QVERIFY(!Messenger::postThreadMessage(0, 2053, 0, 0));
}

void MessagingTest::timersDeliverTheirId()
{
    QList<WParam> ticks;
    Probe probe([&](quint32 msg, WParam wParam, LParam) {
        if (msg == TimerMessage)
            ticks.append(wParam);
        return LResult(0);
    });
    QVERIFY(Messenger::setTimer(probe.handle(), 77, 10));
    // Two ticks show that the timer repeats. The first killTimer() finds it; the second has
    // nothing left to stop and returns false.
    QTRY_VERIFY(ticks.size() >= 2);
    QVERIFY(Messenger::killTimer(probe.handle(), 77));
    QVERIFY(!Messenger::killTimer(probe.handle(), 77));
    QVERIFY(std::all_of(ticks.begin(), ticks.end(), [](WParam id) { return id == 77; }));

    // Timers belong to the window's own thread.
    ProbeThread worker([](quint32, WParam, LParam) { return LResult(0); });
    worker.startThread();
    QTRY_VERIFY(Messenger::isWindow(worker.hwnd()));
    QVERIFY(!Messenger::setTimer(worker.hwnd(), 1, 10));
    QVERIFY(!Messenger::setTimer(0, 1, 10));
}

void MessagingTest::exceptionsReachTheThreadAndItGoesOn()
{
    ProbeThread worker([](quint32 msg, WParam, LParam) -> LResult {
        if (msg == 1)
            throw std::runtime_error("boom");
        return 3;
    });
    worker.startThread();
    QTRY_VERIFY(Messenger::isWindow(worker.hwnd()));
    LResult result = -1;
    QVERIFY(Messenger::sendMessageTimeout(worker.hwnd(), 1, 0, 0, 2000, &result));
    // A throwing handler still counts as delivered, with 0 as its answer. As result began at -1,
    // this 0 was written by the call.
    QCOMPARE(result, LResult(0));
    QVERIFY(Messenger::postMessage(worker.hwnd(), 1, 0, 0));
    QTRY_COMPARE(worker.exceptions.load(), 2);
    QCOMPARE(Messenger::sendMessage(worker.hwnd(), 2, 0, 0), LResult(3));

    // On a thread that is no worker the installed handler gets it.
    QList<quint32> reported;
    Messenger::setExceptionHandler([&](std::exception_ptr, quint32 msg) { reported.append(msg); });
    Probe local([](quint32, WParam, LParam) -> LResult { throw std::runtime_error("local"); });
    Messenger::sendMessage(local.handle(), 2030, 0, 0);
    // The handler holds a reference to the local list, so it is taken off before this function
    // returns.
    Messenger::setExceptionHandler({});
    QCOMPARE(reported, QList<quint32>{2030});
}

TALIRO_TEST_GUILESS_MAIN(MessagingTest)
#include "tst_messaging.moc"
