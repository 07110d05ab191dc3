#pragma once

#include "core/records/ListEx.h"
#include "core/threads/CSemlock.h"
#include "core/threads/CTalThread.h"
#include "core/threads/SiteIcon.h"
#include "core/threads/SiteIconList.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

// A service thread with two jobs: on every tick of its own timer it posts the
// tick (2072) to each watched web frame, and it fetches the queued site icons
// one at a time (or takes them from a small cache) and hands each to the
// window that asked, by a send of 2031 with wParam 13. It makes images only.
class CTalMonitor : public CTalThread
{
public:
    // One watched window; the id is its view id.
    class Object : public CTalThread::Item
    {
    public:
        explicit Object(bool autoDelete = false);
        Object(const Object &other);
        Object &operator=(const Object &other);

        using Item::Copy;
        void Reset() override;
        virtual void Copy(const Object &other);

        void SetWindow(Platform::Hwnd hwnd) { m_window = hwnd; }
        Platform::Hwnd GetWindow() const { return m_window; }
        void SetType(int type) { m_type = type; }
        int GetType() const { return m_type; }

    private:
        Platform::Hwnd m_window = 0;
        int m_type = 0;
    };

    // Entries of the same view id are equal.
    struct SameItem
    {
        bool operator()(const Object &a, const Object &b) const { return a.SameId(b); }
    };

    // Several windows passed at once (2054, 2056).
    class ObjectList : public STLContainerEx::ListEx<Object, SameItem>
    {
    public:
        using ListEx::ListEx;
    };

    // Fetches one site icon on the monitor's thread. Fetch answers 0 once an
    // icon is loaded into the request; Cancel, called on the same thread while
    // Fetch waits, makes a running fetch fail.
    class IconFetcher
    {
    public:
        virtual ~IconFetcher() = default;
        virtual int Fetch(IconObjectEx::SiteIcon &request, int maxBytes) = 0;
        virtual void Cancel() = 0;
    };
    using FetcherFactory = std::function<std::unique_ptr<IconFetcher>()>;

    // Kinds of watched window; only web frames hear the tick.
    static constexpr int WebFrameType = 10;
    // A larger icon file is abandoned.
    static constexpr int MaxIconBytes = 50000;
    // A success that finds more icons than this in the cache empties it first.
    static constexpr int MaxCachedIcons = 10;
    // Ticks a fetch may last before it is cancelled.
    static constexpr int MaxFetchTicks = 9;
    // Times an answer is sent to an owner too busy to take it in time.
    static constexpr int MaxAnswerAttempts = 5;
    // The domain a request gets when no fetcher could be made.
    static const QString FallbackDomain;

    CTalMonitor();
    ~CTalMonitor() override;

    // The process-wide tick period, 1500 ms at start.
    static int GetTickPeriod();
    static void SetTickPeriod(int ms);

    // Before CreateThread: whether the timer thread runs (on by default).
    void SetTimerEnabled(bool enabled) { m_timerEnabled = enabled; }
    // Before CreateThread: how fetchers are made (by default real site-icon
    // downloads); a factory that makes none gives every request the stock page icon.
    void SetFetcherFactory(FetcherFactory factory) { m_fetcherFactory = std::move(factory); }
    bool IsTimerRunning() const { return m_timerRunning.load(); }

    // The icon a request gets when its site's icon cannot be fetched.
    static QImage StockPageIcon();

protected:
    bool InitInstance() override;
    void OnThreadMessage(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override;
    void OnStop() override;

    virtual void Loop();
    // One round over the icon queue.
    virtual void FetchIcons();
    // Fills the request from the cache or a fetcher; true when an icon was found.
    virtual bool FetchIcon(IconObjectEx::SiteIcon *request, int maxBytes);

private:
    using Queue = std::list<IconObjectEx::SiteIcon>;

    // An add or remove message (one entry or a list, as msg declares).
    template<typename M>
    void OnAdd(M msg, Platform::WParam wParam, Platform::LParam lParam);
    template<typename M>
    void OnRemove(M msg, Platform::WParam wParam, Platform::LParam lParam);
    void OnTick();

    void AddRequest(const IconObjectEx::SiteIcon &request);
    void RemoveRequest(quintptr item);
    void Watch(const Object &window);
    void Unwatch(const Object &window);
    void EmptyCacheWhenUnwatched();
    Queue::iterator FindRequest(quintptr item);

    // Fetches and answers the request at it; false when the round must end.
    bool Serve(Queue::iterator it);
    void StoreFetched(Queue::iterator it, const IconObjectEx::SiteIcon &fetched);
    void AnswerAgainLater(const IconObjectEx::SiteIcon &answer);
    bool FetchWith(IconFetcher &fetcher, IconObjectEx::SiteIcon *request, int maxBytes);
    void UseFallback(IconObjectEx::SiteIcon *request);
    void Cache(const IconObjectEx::SiteIcon &request);
    void CancelIconFetch();

    bool StartTimer();
    void StopTimer();
    void TimerProc(Platform::ThreadId monitor);
    bool Ending() const { return IsStopRequested() || isQuitRequested(); }

    ThreadLockingObj::CSemlock m_lock;
    std::map<quintptr, Object> m_watched;
    std::atomic_bool m_listChanged = false;
    IconFetcher *m_fetcher = nullptr;
    int m_fetchTicks = 0;
    bool m_fetching = false;
    bool m_timerEnabled = true;
    Queue m_queue;
    // Per request item: the answers its owner did not take in time.
    std::map<quintptr, int> m_unanswered;
    std::map<QString, IconObjectEx::SiteIcon> m_cache;
    FetcherFactory m_fetcherFactory;

    std::thread m_timer;
    std::mutex m_timerMutex;
    std::condition_variable m_timerWake;
    bool m_timerStop = false;
    std::atomic_bool m_timerRunning = false;
};
