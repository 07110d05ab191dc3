/*
 * Runs a monitor on its own thread, posts it records and ticks, and checks what comes back to fake
 * windows. Windows put on its watch list get ticks, and site icon requests are fetched, cached and
 * answered with a status message to the owner window. The monitor's thread runs the fake fetchers
 * while the test thread runs the event loop that receives the answers, so what both touch is
 * locked or atomic. Cases about fetching switch the timer off and post any ticks they need, which
 * makes the tick count exact.
 */
#include "core/messages/MessageIds.h"
#include "core/threads/CTalMonitor.h"
#include "core/messages/MonitorMessages.h"
#include "core/messages/RecordPost.h"
#include "core/messages/SubCode.h"
#include "platform/Messenger.h"
#include "tests/common/LocalHttpServer.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"
#include "tests/core/FakeWindow.h"

#include <QBuffer>
#include <QEventLoop>
#include <QMutex>
#include <QSemaphore>
#include <QTcpServer>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>
#include <utility>

using IconObjectEx::SiteIcon;
using Platform::LParam;
using Platform::LResult;
using Platform::Messenger;
using Platform::WParam;

namespace {

// What the fake fetchers saw, shared with the test thread.
struct FetchLog
{
    // Returns a copy made under the lock, so a comparison never reads the list while the monitor's
    // thread appends to it.
    QStringList fetched() const
    {
        QMutexLocker lock(&mutex);
        return urls;
    }

    mutable QMutex mutex;
    QStringList urls;
    // Must be set before a request is posted, since the fetcher reads it as soon as a fetch
    // begins.
    std::atomic_bool hang = false;
    std::atomic_bool waiting = false;
    std::atomic_int cancels = 0;
};

// Loads a red icon at once, or with `hang` waits on the monitor's thread until cancelled.
class FakeFetcher : public CTalMonitor::IconFetcher
{
public:
    explicit FakeFetcher(FetchLog *log) : m_log(log) {}

    int Fetch(SiteIcon &request, int) override
    {
        {
            // The lock ends with this inner block. Held during the wait below, it would block a
            // test thread that calls fetched().
            QMutexLocker lock(&m_log->mutex);
            m_log->urls.append(request.GetUrl());
        }
        if (m_log->hang) {
            QEventLoop wait;
            // Set before `waiting` is raised, so a test that has seen the flag knows that a cancel
            // will find the loop.
            m_wait = &wait;
            m_log->waiting = true;
            wait.exec();
            // The loop lives on the stack of this call, so the pointer is cleared before it goes
            // away and a later Cancel finds nothing to quit.
            m_wait = nullptr;
            return 1;
        }
        QImage icon(16, 16, QImage::Format_ARGB32);
        icon.fill(Qt::red);
        request.SetIcon(icon);
        request.SetLoaded(true);
        return 0;
    }

    void Cancel() override
    {
        // Counted even when no fetch is waiting, so a surplus cancel would show up in the tests.
        ++m_log->cancels;
        if (m_wait)
            m_wait->quit();
    }

private:
    FetchLog *m_log;
    QEventLoop *m_wait = nullptr;
};

// A window that asked for icons: keeps a copy of each answer, as receivers must.
struct Owner
{
    QList<SiteIcon> icons;
    // Declared after `icons`, which its handler appends to: the window is destroyed first and
    // cannot deliver into a list that is gone.
    FakeWindow window{0, [this](quint32 msg, WParam wParam, LParam lParam) -> LResult {
                          if (msg == Message::Status && wParam == Message::WParamOf(Message::StatusKind::SiteIcon))
                              icons.append(*reinterpret_cast<const SiteIcon *>(lParam));
                          return 1;
                      }};
};

// The settings are made before the thread is created, so it starts with them. The factory keeps
// the log pointer, so the log must outlive the monitor; tests declare it first for that reason.
std::unique_ptr<CTalMonitor> StartMonitor(FetchLog *log, bool timer = false)
{
    auto monitor = std::make_unique<CTalMonitor>();
    // The returned pointer owns the monitor, so the monitor must not also delete itself when its
    // thread ends.
    monitor->SetAutoDelete(false);
    monitor->SetTimerEnabled(timer);
    monitor->SetFetcherFactory([log]() -> std::unique_ptr<CTalMonitor::IconFetcher> {
        // With no log the factory hands out no fetcher, which leaves the monitor to answer without
        // any download.
        if (!log)
            return nullptr;
        return std::make_unique<FakeFetcher>(log);
    });
    monitor->CreateThread();
    return monitor;
}

SiteIcon Request(quintptr item, const QString &url, Platform::Hwnd owner)
{
    SiteIcon request;
    request.SetItem(item);
    request.SetUrl(url);
    request.SetOwnerWnd(owner);
    return request;
}

QString SiteUrl(int n)
{
    return u"http://site%1.test/"_qs.arg(n);
}

// Used for ticks and the stop message, which carry no record. A failed QVERIFY leaves just this
// helper, but the test is still marked as failed.
void Post(const CTalMonitor &monitor, quint32 msg, WParam wParam, ObjectWrapperEx::ObjectEx *record)
{
    QVERIFY(Messenger::postThreadMessage(monitor.threadId(), msg, wParam, LParam(record)));
}

// The record type is deduced from the message alone, since type_identity_t keeps the second
// argument out of the deduction. A record that does not fit the message therefore fails to
// compile.
template<typename R>
void Post(const CTalMonitor &monitor, Message::CodedCarrying<R> msg, std::type_identity_t<R> *record)
{
    QVERIFY(WinMsgCom::PostRecordToThread(monitor.threadId(), msg, record));
}

void Ask(const CTalMonitor &monitor, const SiteIcon &request)
{
    // The monitor reads the record later on its own thread, so it gets a heap copy and the
    // caller's request can be a temporary.
    auto *record = new SiteIcon(true);
    record->Copy(request);
    Post(monitor, Message::Monitor::AddItem.With<Message::Monitor::Item::SiteIcon>(), record);
}

// Removal passes 0 for window and type, as the id alone picks the watched entry.
CTalMonitor::Object Watched(quintptr id, Platform::Hwnd window, int type)
{
    CTalMonitor::Object object;
    object.SetId(id);
    object.SetWindow(window);
    object.SetType(type);
    return object;
}

// The record the main frame posts: made to be released by the monitor.
CTalMonitor::Object *Posted(const CTalMonitor::Object &object)
{
    auto *record = new CTalMonitor::Object(true);
    record->Copy(object);
    return record;
}

// A window on a thread of its own that takes no message until let go, as a
// window whose thread is busy past the monitor's time for an answer.
class BusyOwner
{
public:
    BusyOwner()
        : m_thread(QThread::create([this] {
              // Created inside the thread function so that the window belongs to this thread and
              // its messages wait for this thread's loop.
              FakeWindow window{0, [this](quint32 msg, WParam wParam, LParam lParam) -> LResult {
                                    // Counts answers that hold an icon; one without an icon would
                                    // not be mistaken for a late success.
                                    if (msg == Message::Status && wParam == Message::WParamOf(Message::StatusKind::SiteIcon)
                                        && reinterpret_cast<const SiteIcon *>(lParam)->HasIcon())
                                        ++m_icons;
                                    return 1;
                                }};
              m_window = window.handle();
              // Blocks without running an event loop, so a message sent to the window goes
              // unanswered. After the release the loop below serves whatever arrives.
              m_letGo.acquire();
              QEventLoop loop;
              loop.exec();
          }))
    {
        // Started in the body, when the atomics and the semaphore used by the thread have been
        // constructed.
        m_thread->start();
    }
    ~BusyOwner()
    {
        // Has to come first: a thread still blocked on the semaphore would never end, and wait()
        // would hang.
        letGo();
        m_thread->quit();
        m_thread->wait();
    }

    Platform::Hwnd window() const { return m_window; }
    int icons() const { return m_icons; }
    void letGo()
    {
        // The test and the destructor both call this, and the exchange lets the semaphore be
        // released once. The flag is a plain bool because the test thread alone uses it.
        if (!std::exchange(m_released, true))
            m_letGo.release();
    }

private:
    std::atomic<Platform::Hwnd> m_window = 0;
    std::atomic_int m_icons = 0;
    QSemaphore m_letGo;
    bool m_released = false;
    std::unique_ptr<QThread> m_thread;
};

int Count(const FakeWindow &window, quint32 msg)
{
    return int(window.messages().count(msg));
}

} // namespace

class MonitorTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void initTestCase();
    void tickReachesEveryWebFrame();
    void timerThreadEndsWithMonitor();
    void sameItemIsQueuedOnce();
    void cache_data();
    void cache();
    void fetchIsCancelledAfterTenTicks();
    void requestOfAGoneOwnerIsDropped();
    void answerMissedByABusyOwnerComesAgain();
    void withoutFetcherTheStockIconAnswers();
    void siteIconIsDownloaded();
    void stalledDownloadIsCancelledAfterTenTicks();
};

void MonitorTest::initTestCase()
{
    // The period is set on the class, not on one monitor, so it is done once before the first
    // monitor starts.
    CTalMonitor::SetTickPeriod(20);
}

void MonitorTest::tickReachesEveryWebFrame()
{
    FakeWindow first;
    FakeWindow second;
    FakeWindow fileManager;
    auto monitor = StartMonitor(nullptr, true);
    auto *windows = new CTalMonitor::ObjectList(true);
    windows->Insert(Watched(1, first.handle(), CTalMonitor::WebFrameType), -1);
    windows->Insert(Watched(2, second.handle(), CTalMonitor::WebFrameType), -1);
    windows->Insert(Watched(3, fileManager.handle(), 13), -1);
    Post(*monitor, Message::Monitor::AddItems.With<Message::Monitor::Item::Window>(), windows);

    QTRY_VERIFY(Count(first, Message::Tick) >= 2 && Count(second, Message::Tick) >= 2);
    // Checked after the web frames have each had two ticks, so a tick for type 13 would have had
    // its chance to arrive.
    QCOMPARE(Count(fileManager, Message::Tick), 0);

    // A frame no longer watched hears no further tick.
    Post(*monitor, Message::Monitor::RemoveItem.With<Message::Monitor::Item::Window>(), Posted(Watched(1, 0, 0)));
    // The first frame may still get a tick before the removal is handled, so the counts are
    // compared with each other. If the first stops at 2, the second has to reach 5.
    QTRY_VERIFY(Count(second, Message::Tick) >= Count(first, Message::Tick) + 3);
}

void MonitorTest::timerThreadEndsWithMonitor()
{
    auto monitor = StartMonitor(nullptr, true);
    // Without this wait the last check would also pass for a timer that never started.
    QTRY_VERIFY(monitor->IsTimerRunning());
    Post(*monitor, Message::Stop, 0, nullptr);
    QTRY_VERIFY(monitor->isFinished());
    // Not polled: once the monitor's thread has finished, the timer must already have ended.
    QVERIFY(!monitor->IsTimerRunning());
}

void MonitorTest::sameItemIsQueuedOnce()
{
    FetchLog log;
    Owner owner;
    auto monitor = StartMonitor(&log);
    // Item 1 comes twice. The later request takes over the place of the earlier one, so the
    // fetches are site 3 and then site 2, and site 1 is never asked for.
    auto *requests = new IconObjectEx::SiteIconList(true);
    requests->Insert(Request(1, SiteUrl(1), owner.window.handle()), -1);
    requests->Insert(Request(2, SiteUrl(2), owner.window.handle()), -1);
    requests->Insert(Request(1, SiteUrl(3), owner.window.handle()), -1);
    Post(*monitor, Message::Monitor::AddItems.With<Message::Monitor::Item::SiteIcon>(), requests);
    QTRY_COMPARE(owner.icons.size(), 2);

    // A later request shows that the answered ones are kept but not answered again.
    Ask(*monitor, Request(4, SiteUrl(4), owner.window.handle()));
    // If the two kept requests were answered again, the list would grow past 3.
    QTRY_COMPARE(owner.icons.size(), 3);
    QCOMPARE(log.fetched(), (QStringList{SiteUrl(3), SiteUrl(2), SiteUrl(4)}));
    QCOMPARE(owner.icons.at(0).GetItem(), quintptr(1));
    QVERIFY(owner.icons.at(0).HasIcon());
}

void MonitorTest::cache_data()
{
    QTest::addColumn<int>("sites");
    QTest::addColumn<QString>("again");
    QTest::addColumn<bool>("unwatch");
    // Counts fetches over the whole case, including the repeated request. Eleven sites and a
    // repeat from the cache make 11. With twelve, storing the last one empties the cache first, so
    // site 1 is fetched again: 12 + 1 = 13.
    QTest::addColumn<int>("fetches");
    QTest::newRow("eleventh success kept beside ten") << 11 << SiteUrl(1) << false << 11;
    QTest::newRow("twelfth success empties it first") << 12 << SiteUrl(1) << false << 13;
    QTest::newRow("a URL matches only in the same case") << 1 << u"http://SITE1.test/"_qs << false << 2;
    QTest::newRow("last watched view gone empties it") << 1 << SiteUrl(1) << true << 2;
}

void MonitorTest::cache()
{
    QFETCH(int, sites);
    QFETCH(QString, again);
    QFETCH(bool, unwatch);
    QFETCH(int, fetches);

    FetchLog log;
    Owner owner;
    auto monitor = StartMonitor(&log);
    Post(*monitor, Message::Monitor::AddItem.With<Message::Monitor::Item::Window>(),
         Posted(Watched(7, owner.window.handle(), CTalMonitor::WebFrameType)));
    auto *requests = new IconObjectEx::SiteIconList(true);
    for (int n = 1; n <= sites; ++n)
        requests->Insert(Request(n, SiteUrl(n), owner.window.handle()), -1);
    Post(*monitor, Message::Monitor::AddItems.With<Message::Monitor::Item::SiteIcon>(), requests);
    // The repeat is sent after each first answer has come, so it meets a settled cache and not a
    // fetch still under way.
    QTRY_COMPARE(owner.icons.size(), sites);

    if (unwatch)
        Post(*monitor, Message::Monitor::RemoveItem.With<Message::Monitor::Item::Window>(),
             Posted(Watched(7, 0, 0)));
    // Item 100 is new to the queue, so whether it causes a fetch depends on its URL and not on an
    // item already known.
    Ask(*monitor, Request(100, again, owner.window.handle()));
    QTRY_COMPARE(owner.icons.size(), sites + 1);
    QCOMPARE(log.fetched().size(), fetches);
    QVERIFY(owner.icons.last().HasIcon());
}

void MonitorTest::fetchIsCancelledAfterTenTicks()
{
    FetchLog log;
    log.hang = true;
    Owner owner;
    auto monitor = StartMonitor(&log);
    Ask(*monitor, Request(1, SiteUrl(1), owner.window.handle()));
    // Ticks posted before the fetch is waiting might not count against it, which would blur the
    // limit tested below.
    QTRY_VERIFY(log.waiting.load());

    for (int tick = 0; tick < 10; ++tick)
        Post(*monitor, Message::Tick, 0, nullptr);
    // A send to the monitor's window is served after the ticks posted before it.
    bool delivered = false;
    Messenger::sendMessage(monitor->GetMainWnd(), 0, 0, 0, &delivered);
    QVERIFY(delivered);
    // Ten ticks are still allowed; the one posted next is the eleventh and must cancel the fetch.
    QCOMPARE(log.cancels.load(), 0);

    Post(*monitor, Message::Tick, 0, nullptr);
    QTRY_COMPARE(log.cancels.load(), 1);
    // A failed fetch is answered all the same, without an icon.
    QTRY_COMPARE(owner.icons.size(), 1);
    QVERIFY(!owner.icons.first().HasIcon());
}

void MonitorTest::requestOfAGoneOwnerIsDropped()
{
    FetchLog log;
    Owner owner;
    Platform::Hwnd gone = 0;
    {
        // The window dies with this block, which leaves a handle value that no longer names a
        // window.
        FakeWindow closed;
        gone = closed.handle();
    }
    auto monitor = StartMonitor(&log);
    auto *requests = new IconObjectEx::SiteIconList(true);
    requests->Insert(Request(1, SiteUrl(1), gone), -1);
    requests->Insert(Request(2, SiteUrl(2), owner.window.handle()), -1);
    Post(*monitor, Message::Monitor::AddItems.With<Message::Monitor::Item::SiteIcon>(), requests);
    QTRY_COMPARE(owner.icons.size(), 1);
    QCOMPARE(owner.icons.first().GetItem(), quintptr(2));
    // The dead owner's icon was fetched all the same. The request is dropped when its answer
    // cannot be delivered, and the next one is then served.
    QCOMPARE(log.fetched(), (QStringList{SiteUrl(1), SiteUrl(2)}));
}

// The owner's thread is busy past the time of the answer's send, which is
// dropped: once it is free the owner still gets its icon, fetched once.
void MonitorTest::answerMissedByABusyOwnerComesAgain()
{
    FetchLog log;
    BusyOwner busy;
    // The handle is 0 until the other thread has made its window, and a request with 0 as owner
    // would test something else.
    QTRY_VERIFY(busy.window());
    Owner owner;
    auto monitor = StartMonitor(&log);
    auto *requests = new IconObjectEx::SiteIconList(true);
    // The busy owner comes first in the list, so the answer to the second request proves that the
    // monitor got past the blocked send.
    requests->Insert(Request(1, SiteUrl(1), busy.window()), -1);
    requests->Insert(Request(2, SiteUrl(2), owner.window.handle()), -1);
    Post(*monitor, Message::Monitor::AddItems.With<Message::Monitor::Item::SiteIcon>(), requests);
    // The second request is answered once the send to the busy owner gave up.
    QTRY_COMPARE_WITH_TIMEOUT(owner.icons.size(), 1, 15000);
    QCOMPARE(busy.icons(), 0);

    busy.letGo();
    QTRY_COMPARE_WITH_TIMEOUT(busy.icons(), 1, 15000);
    // Site 1 appears once: the missed answer is sent again with the icon already fetched, without
    // a new download.
    QCOMPARE(log.fetched(), (QStringList{SiteUrl(1), SiteUrl(2)}));
    QCOMPARE(owner.icons.size(), 1);
}

void MonitorTest::withoutFetcherTheStockIconAnswers()
{
    Owner owner;
    auto monitor = StartMonitor(nullptr);
    Ask(*monitor, Request(1, SiteUrl(1), owner.window.handle()));
    QTRY_COMPARE(owner.icons.size(), 1);
    // The fallback domain marks the answer as the stock icon, so a receiver can tell it from an
    // icon of the site.
    QCOMPARE(owner.icons.first().GetDomain(), CTalMonitor::FallbackDomain);
    QCOMPARE(owner.icons.first().GetIcon(), CTalMonitor::StockPageIcon());
}

void MonitorTest::siteIconIsDownloaded()
{
    TestHome home;
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    QVERIFY(buffer.open(QIODevice::WriteOnly) && icon.save(&buffer, "PNG"));
    LocalHttpServer server;
    QVERIFY(server.start());
    // The request below names the page at "/", so the monitor has to work out the icon's address
    // itself.
    server.setResponse("/favicon.ico", 200, png);

    Owner owner;
    // Built without StartMonitor, which would install a fake factory; here the monitor's own
    // downloader is under test.
    auto monitor = std::make_unique<CTalMonitor>();
    monitor->SetAutoDelete(false);
    monitor->SetTimerEnabled(false);
    monitor->CreateThread();
    Ask(*monitor, Request(1, server.url(u"/"_qs).toString(), owner.window.handle()));
    QTRY_COMPARE_WITH_TIMEOUT(owner.icons.size(), 1, 15000);
    QVERIFY(owner.icons.first().IsLoaded());
    // PNG is lossless, so the pixel must match exactly.
    QCOMPARE(owner.icons.first().GetIcon().pixelColor(8, 8), QColor(Qt::blue));
}

// A server that takes the connection and never answers: the download ends
// on the eleventh tick, not at the transfer's own time-out.
void MonitorTest::stalledDownloadIsCancelledAfterTenTicks()
{
    TestHome home;
    QTcpServer stalled;
    QVERIFY(stalled.listen(QHostAddress::LocalHost));
    Owner owner;
    auto monitor = std::make_unique<CTalMonitor>();
    monitor->SetAutoDelete(false);
    monitor->SetTimerEnabled(false);
    monitor->CreateThread();
    const QString url = u"http://127.0.0.1:%1/"_qs.arg(stalled.serverPort());
    Ask(*monitor, Request(1, url, owner.window.handle()));
    // A pending connection shows that the download has begun, so the ticks that follow count
    // against it.
    QTRY_VERIFY(stalled.hasPendingConnections());

    // Both ends are included, which posts two ticks more than the limit. With a limit of 10 that
    // makes 12, one beyond the eleventh that cancels.
    for (int tick = 0; tick <= CTalMonitor::MaxFetchTicks + 1; ++tick)
        Post(*monitor, Message::Tick, 0, nullptr);
    QTRY_COMPARE(owner.icons.size(), 1);
    // The owner is still answered after the cancel, but the request is not marked as loaded.
    QVERIFY(!owner.icons.first().IsLoaded());
}

TALIRO_TEST_GUILESS_MAIN(MonitorTest)
#include "tst_monitor.moc"
