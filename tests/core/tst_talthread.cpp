/*
 * Exercises worker threads with message loops, the error log they write to, and the folder watch
 * built on such a thread. The test thread posts or sends messages to a worker, then waits with the
 * QTRY macros until atomics, a window's recorded messages or a thread state show the effect. An
 * exception thrown in a handler should end up as a line in the log file and as a message to the
 * main frame, with the thread still running. The log's lines outlive a single test, so tests count
 * from the size they found at their start.
 */
#include "core/messages/MainFrameMessages.h"
#include "core/messages/MessageIds.h"
#include "core/program/ErrorLog.h"
#include "core/threads/CFileChangeNotify.h"
#include "core/threads/CSemlock.h"
#include "core/threads/CTalThread.h"
#include "platform/Messenger.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"
#include "tests/core/FakeWindow.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <stdexcept>

using Platform::LParam;
using Platform::LResult;
using Platform::Messenger;
using Platform::WParam;
using namespace Qt::StringLiterals;

namespace {

// A thread that runs its message loop; message 1 to its hidden window throws.
class LoopThread : public CTalThread
{
public:
    // Atomic because the worker changes the counters while the test thread reads them.
    std::atomic_int stops = 0;
    std::atomic_int threadMessages = 0;

protected:
    bool InitInstance() override { return CreateDummyWindow(u"Taliro Test"_qs); }
    LResult WindowProc(quint32 msg, WParam wParam, LParam) override
    {
        if (msg == 1)
            throw std::runtime_error("boom");
        // The answer depends on wParam, so a real reply (41 gives 42) cannot be mistaken for the 0
        // a sender gets when the handler throws.
        return LResult(wParam + 1);
    }
    void OnThreadMessage(quint32 msg, WParam, LParam) override
    {
        // Counted before the throw, so a failing message is included in the total.
        ++threadMessages;
        if (msg == 2)
            throw std::runtime_error("thread message failure");
    }
    void OnStop() override { ++stops; }
};

// A service: its whole life is InitInstance, pumping until stop is requested.
struct ServiceResults
{
    // The two flags start as the opposite of what the test expects, so a pump that was not reached
    // makes it fail.
    std::atomic_bool firstPump = false;
    std::atomic_bool pumpAfterQuit = true;
    std::atomic_int seenBeforeQuit = 0;
};

class ServiceThread : public CTalThread
{
public:
    explicit ServiceThread(ServiceResults *results) : results(results) {}
    // Owned by the test, not by the thread: the thread object deletes itself at its end, and the
    // results are read after that.
    ServiceResults *results;

protected:
    bool InitInstance() override
    {
        if (!CreateDummyWindow(u"Taliro Service"_qs))
            return false;
        results->firstPump = PumpPending();
        // Pumping in short slices lets the posted stop message be handled, which is what ends this
        // loop.
        while (!IsStopRequested())
            pumpFor(20);
        // Message 3 must be queued before the quit request. The pump that follows then has to
        // deliver it and still return false because of the quit.
        Platform::Messenger::postThreadMessage(threadId(), 3, 0, 0);
        requestQuit();
        results->pumpAfterQuit = PumpPending();
        return false;
    }
    void OnThreadMessage(quint32 msg, WParam, LParam) override
    {
        if (msg == 3)
            ++results->seenBeforeQuit;
    }
};

QStringList ReadLog(const QString &folder)
{
    QFile file(folder + u"/errorlog.txt"_qs);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // The file holds UTF-16, so two bytes make one character unit and the length is halved.
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
    QStringList lines = text.split(u"\r\n"_qs);
    // Each line ends with a line break, so splitting leaves an empty entry at the end: two lines
    // give three parts. Without removing it the counts would be one too high.
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

class TalThreadTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void windowExceptionIsLoggedAndThreadGoesOn();
    void stopRequestAndAutoDelete();
    void threadMessageExceptionIsLoggedAndThreadGoesOn();
    void logLineFormat_data();
    void logLineFormat();
    void logKeepsTheRunAndStopsWhenClosing();
    void itemKeysAndLock();
    void folderWatchReportsOnlyFailures_data();
    void folderWatchReportsOnlyFailures();
    void folderWatchStopsAndEndsWhileItWaits();
};

void TalThreadTest::windowExceptionIsLoggedAndThreadGoesOn()
{
    TestHome home;
    QStringList shown;
    FakeWindow mainFrame(WinMsgCom::TargetMainFrame, [&](quint32 msg, WParam, LParam lParam) {
        if (msg == Message::MainFrame::MessageBox) {
            auto *text = reinterpret_cast<ObjectWrapperEx::CStringEx *>(lParam);
            shown.append(text->GetString());
            // The text is copied into the list first, as the object may be gone once it is
            // released.
            text->Release();
        }
        return LResult(1);
    });
    const int before = ErrorLog::Lines().size();

    auto *thread = new LoopThread;
    // The test still uses the pointer after the thread has ended and deletes it itself.
    thread->SetAutoDelete(false);
    thread->CreateThread();
    // The window is created on the new thread, so it may not exist yet when CreateThread returns.
    QTRY_VERIFY(Messenger::isWindow(thread->GetMainWnd()));
    LResult result = -1;
    QVERIFY(Messenger::sendMessageTimeout(thread->GetMainWnd(), 1, 0, 0, 5000, &result));
    // The send succeeds although the handler threw. Starting from -1 shows that the 0 was really
    // delivered.
    QCOMPARE(result, LResult(0));
    QTRY_COMPARE(shown, QStringList{u"boom"_qs});
    QCOMPARE(mainFrame.messages(), (QList<quint32>{Message::ShowFrame, Message::MainFrame::MessageBox}));

    // The thread still answers, and a second error rewrites the file with both lines.
    QCOMPARE(Messenger::sendMessage(thread->GetMainWnd(), 7, 41, 0), LResult(42));
    QVERIFY(Messenger::postMessage(thread->GetMainWnd(), 1, 0, 0));
    QTRY_COMPARE(shown.size(), 2);
    // Read without waiting, so the line has to be in the file before the main frame is told.
    const QStringList lines = ReadLog(home.dataFolder());
    QCOMPARE(lines.size(), before + 2);
    // An empty context leaves two spaces between the arrow and the colon.
    QVERIFY(lines.last().endsWith(u" =>  : boom"_qs));
    QCOMPARE(lines, ErrorLog::Lines());

    thread->requestQuit();
    // The thread must have ended before the object is deleted below.
    QVERIFY(thread->wait(5000));
    QVERIFY(!Messenger::isWindow(thread->GetMainWnd()));
    delete thread;
}

void TalThreadTest::stopRequestAndAutoDelete()
{
    ServiceResults results;
    // The QPointer turns null when the object is deleted, which is how the automatic deletion is
    // seen. After the stop message the thread must not be used through it without that check.
    QPointer<ServiceThread> thread = new ServiceThread(&results);
    thread->CreateThread();
    QVERIFY(!thread->IsStopRequested());
    QVERIFY(Messenger::postThreadMessage(thread->threadId(), Message::Stop, 0, 0));
    QTRY_VERIFY(thread.isNull());
    QVERIFY(results.firstPump.load());
    // With a quit waiting, the pump still dispatches what came before it and says so.
    QCOMPARE(results.seenBeforeQuit.load(), 1);
    QVERIFY(!results.pumpAfterQuit.load());
}

void TalThreadTest::threadMessageExceptionIsLoggedAndThreadGoesOn()
{
    TestHome home;
    const int before = ErrorLog::Lines().size();
    // Lives on the stack, so automatic deletion has to be switched off before the thread starts.
    LoopThread thread;
    thread.SetAutoDelete(false);
    thread.CreateThread();
    // Posted right after CreateThread with no wait, so the queue must already accept messages.
    // They are handled in order: 2 throws, 4 shows that the loop went on, and the stop comes last.
    // Once the stop is seen, the counter must therefore be 2.
    QVERIFY(Messenger::postThreadMessage(thread.threadId(), 2, 0, 0));
    QVERIFY(Messenger::postThreadMessage(thread.threadId(), 4, 0, 0));
    QVERIFY(Messenger::postThreadMessage(thread.threadId(), Message::Stop, 0, 0));
    QTRY_VERIFY(thread.IsStopRequested());
    QCOMPARE(thread.threadMessages.load(), 2);
    QCOMPARE(thread.stops.load(), 1);
    const QStringList lines = ReadLog(home.dataFolder());
    QCOMPARE(lines.size(), before + 1);
    QVERIFY(lines.last().endsWith(u" =>  : thread message failure"_qs));
}

void TalThreadTest::logLineFormat_data()
{
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("line");
    // The hour is on a 12-hour clock without a leading zero, so 15:04:09 becomes 3:04:09 PM and,
    // in the next row, midnight becomes 12:00:00 AM.
    QTest::newRow("afternoon, no context") << QDateTime(QDate(2024, 3, 5), QTime(15, 4, 9)) << QString()
                                           << u"boom"_qs << u"3:04:09 PM, Tue 05-Mar-2024 =>  : boom"_qs;
    QTest::newRow("midnight with context") << QDateTime(QDate(2023, 12, 31), QTime(0, 0, 0)) << u"CIconView::Create"_qs
                                           << u"x"_qs << u"12:00:00 AM, Sun 31-Dec-2023 => CIconView::Create : x"_qs;
    // The limit applies to the message text alone; time and arrow come on top of the 255
    // characters.
    QTest::newRow("long text cut to 255")
        << QDateTime(QDate(2024, 1, 1), QTime(10, 30, 0)) << QString() << QString(300, u'a')
        << u"10:30:00 AM, Mon 01-Jan-2024 =>  : "_qs + QString(255, u'a');
}

void TalThreadTest::logLineFormat()
{
    QFETCH(QDateTime, time);
    QFETCH(QString, context);
    QFETCH(QString, text);
    QFETCH(QString, line);
    QCOMPARE(ErrorLog::FormatLine(time, context, text), line);
}

void TalThreadTest::logKeepsTheRunAndStopsWhenClosing()
{
    TestHome home;
    QStringList shown;
    FakeWindow mainFrame(WinMsgCom::TargetMainFrame, [&](quint32 msg, WParam, LParam lParam) {
        if (msg == Message::MainFrame::MessageBox)
            shown.append(reinterpret_cast<ObjectWrapperEx::CStringEx *>(lParam)->GetString());
        return LResult(1);
    });
    const int before = ErrorLog::Lines().size();
    WriteErrorLog(std::runtime_error("first"), false, u"Context"_qs);
    // Compared without waiting: on this thread the main frame must have received the text before
    // WriteErrorLog returns. The box puts a blank line between context and message.
    QCOMPARE(shown, QStringList{u"Context\n\nfirst"_qs});
    QCOMPARE(ReadLog(home.dataFolder()).size(), before + 1);

    // While the check returns true, an error is neither shown nor added to the log, so both counts
    // below stay where they were.
    ErrorLog::SetClosingCheck([] { return true; });
    WriteErrorLog(std::runtime_error("late"), false, QString());
    // The check is shared by the whole program and would silence the errors of later tests if it
    // stayed set.
    ErrorLog::SetClosingCheck({});
    QCOMPARE(shown.size(), 1);
    QCOMPARE(ErrorLog::Lines().size(), before + 1);
}

void TalThreadTest::itemKeysAndLock()
{
    CTalThread::Item item(true);
    item.SetId(42);
    const CTalThread::Item copy(item);
    QVERIFY(copy.SameId(item));
    QVERIFY(!copy.IsAutoDelete());
    // Clears the id of this item alone. The copy keeps its 42, so the two no longer match.
    item.Reset();
    QVERIFY(!copy.SameId(item));

    ThreadLockingObj::CSemlock lock;
    ThreadLockingObj::CSemlock::Scoped outer(&lock);
    // The same thread takes the lock a second time, which would hang if the lock were not
    // recursive. The try_lock below is a third hold and needs its own unlock.
    ThreadLockingObj::CSemlock::Scoped inner(&lock);
    QVERIFY(lock.try_lock());
    lock.unlock();
}

namespace {

// The callers hand the new request straight to PostWatch and do not free it or use it again.
CFileChangeNotify::WatchRequest *NewWatch(Platform::Hwnd window, const QString &folder, bool subtree)
{
    auto *request = new CFileChangeNotify::WatchRequest(true);
    request->window = window;
    request->folder = folder;
    request->subtree = subtree;
    return request;
}

} // namespace

void TalThreadTest::folderWatchReportsOnlyFailures_data()
{
    QTest::addColumn<QString>("watched"); // relative to a fresh folder
    QTest::addColumn<bool>("subtree");
    QTest::addColumn<bool>("starts");
    QTest::newRow("folder") << u"watched"_s << false << true;
    QTest::newRow("folder and those under it") << u"watched"_s << true << true;
    QTest::newRow("missing folder") << u"missing"_s << false << false;
    QTest::newRow("a file, not a folder") << u"file"_s << false << false;
}

// Changes in the folder tell nobody; a watch that cannot start says WatchNotStarted,
// one whose folder goes says WatchFailed and ends.
void TalThreadTest::folderWatchReportsOnlyFailures()
{
    QFETCH(QString, watched);
    QFETCH(bool, subtree);
    QFETCH(bool, starts);
    QTemporaryDir root;
    QDir(root.path()).mkpath(u"watched/inner"_s);
    QFile file(root.filePath(u"file"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    FakeWindow window;
    CFileChangeNotify notify;
    // Success here means no more than that the request was posted. A missing folder also gets
    // true, and its failure arrives later as a message to the window.
    QVERIFY(notify.PostWatch(NewWatch(window.handle(), root.filePath(watched), subtree)));
    if (!starts) {
        QTRY_COMPARE(window.messages(), QList<quint32>{Message::WatchNotStarted});
        QVERIFY(!notify.IsWatching());
        return;
    }
    // The changes below must not happen before the watch runs, or they would prove nothing about
    // it.
    QTRY_VERIFY(notify.IsWatching());
    QFile changed(root.filePath(u"watched/inner/changed.txt"_s));
    QVERIFY(changed.open(QIODevice::WriteOnly));
    QVERIFY(changed.write("change") == 6);
    changed.close();
    QVERIFY(QDir(root.filePath(u"watched/new"_s)).mkpath(u"."_s));
    QVERIFY(QDir(root.filePath(watched)).removeRecursively());
    // The whole list is compared, so a message sent for the new file or the new folder would make
    // this fail. WatchFailed has to be the single entry.
    QTRY_COMPARE(window.messages(), QList<quint32>{Message::WatchFailed});
    // Checked as soon as the message is in, so the watch must be marked as ended before the window
    // hears of it.
    QVERIFY(!notify.IsWatching());
}

// The stop message ends a waiting watch (its folder's end then tells
// nobody); the end message and the object's end end the thread at once.
void TalThreadTest::folderWatchStopsAndEndsWhileItWaits()
{
    QTemporaryDir root;
    FakeWindow window;
    auto notify = std::make_unique<CFileChangeNotify>();
    QVERIFY(notify->PostWatch(NewWatch(window.handle(), root.path(), true)));
    QTRY_VERIFY(notify->IsWatching());
    QVERIFY(Messenger::postThreadMessage(notify->threadId(), Message::WatchStop, 0, 0));
    QTRY_VERIFY(!notify->IsWatching());
    // The folder goes only after the watch has ended; earlier it would be reported as WatchFailed.
    QVERIFY(root.remove());
    // Gives a message that is already posted the chance to arrive, so that the empty list means
    // something.
    QCoreApplication::processEvents();
    QVERIFY(window.calls.isEmpty());

    QTemporaryDir second;
    // The same object takes a new watch after WatchStop, whereas Message::Stop below ends its
    // thread.
    QVERIFY(notify->PostWatch(NewWatch(window.handle(), second.path(), false)));
    QTRY_VERIFY(notify->IsWatching());
    QVERIFY(Messenger::postThreadMessage(notify->threadId(), Message::Stop, 0, 0));
    QVERIFY(notify->wait(5000));
    QVERIFY(!notify->IsWatching());
    // Ending the object while a watch waits returns.
    notify = std::make_unique<CFileChangeNotify>();
    QVERIFY(notify->PostWatch(NewWatch(window.handle(), second.path(), false)));
    QTRY_VERIFY(notify->IsWatching());
    // The destructor has to wake the waiting thread and let it finish; otherwise this call would
    // hang.
    notify.reset();
    QVERIFY(window.calls.isEmpty());
}

TALIRO_TEST_GUILESS_MAIN(TalThreadTest)
#include "tst_talthread.moc"
