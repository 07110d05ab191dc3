#include "core/threads/CTalMonitor.h"

#include "core/messages/MessageIds.h"
#include "core/messages/MonitorMessages.h"
#include "core/messages/RecordPost.h"
#include "core/program/ErrorLog.h"
#include "core/threads/CTalMonitorWebFetcher.h"
#include "core/windows/TargetWindows.h"
#include "platform/Messenger.h"

#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>
#include <chrono>
#include <system_error>
#include <type_traits>
#include <utility>

using IconObjectEx::SiteIcon;
using Platform::LParam;
using Platform::LResult;
using Platform::Messenger;
using Platform::WParam;
using namespace WinMsgCom;

namespace {

std::atomic_int tickPeriod = 1500;
// Spreads the fetches: one request at a time, a short pause after each.
constexpr int StepPauseMs = 100;

} // namespace

const QString CTalMonitor::FallbackDomain = u"_WebView"_qs;

CTalMonitor::Object::Object(bool autoDelete) : Item(autoDelete)
{
    Object::Reset();
}

CTalMonitor::Object::Object(const Object &other) : Item(false)
{
    Object::Copy(other);
}

CTalMonitor::Object &CTalMonitor::Object::operator=(const Object &other)
{
    Copy(other);
    return *this;
}

void CTalMonitor::Object::Reset()
{
    Item::Reset();
    m_window = 0;
    m_type = 0;
}

void CTalMonitor::Object::Copy(const Object &other)
{
    Item::Copy(other);
    m_window = other.m_window;
    m_type = other.m_type;
}

CTalMonitor::CTalMonitor()
    : m_fetcherFactory([]() -> std::unique_ptr<IconFetcher> { return std::make_unique<CTalMonitorWebFetcher>(); })
{
}

CTalMonitor::~CTalMonitor()
{
    // The thread uses the members below, so it ends before they go.
    requestQuit();
    wait();
    StopTimer();
}

int CTalMonitor::GetTickPeriod()
{
    return tickPeriod.load();
}

void CTalMonitor::SetTickPeriod(int ms)
{
    tickPeriod = qMax(1, ms);
}

QImage CTalMonitor::StockPageIcon()
{
    // A plain page with a folded corner.
    QImage icon(16, 16, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    const QPolygon page({QPoint(2, 0), QPoint(10, 0), QPoint(14, 4), QPoint(14, 15), QPoint(2, 15)});
    painter.setPen(QColor(96, 96, 96));
    painter.setBrush(Qt::white);
    painter.drawPolygon(page);
    painter.drawPolyline(QPolygon({QPoint(10, 0), QPoint(10, 4), QPoint(14, 4)}));
    painter.end();
    return icon;
}

bool CTalMonitor::InitInstance()
{
    const int number = int(QRandomGenerator::global()->bounded(10000));
    if (!CreateDummyWindow(u"Taliro Monitor:"_qs + QString::number(number)))
        return false;
    if (m_timerEnabled && !StartTimer()) {
        CloseDummyWindow();
        return false;
    }
    try {
        Loop();
    } catch (...) {
        WriteErrorLog(std::current_exception(), false, QString());
    }
    // The timer thread ends with the monitor, so no tick outlives it.
    StopTimer();
    CloseDummyWindow();
    return false;
}

namespace {

// Takes the record of an add or remove message, one entry or a list of
// them, and hands each entry to the action; the record is released when
// done, also on a throw.
template<typename R, typename Action>
void ForEachEntry(Message::CodedCarrying<R> msg, LParam lParam, Action action)
{
    const WinMsgCom::TakenRecord record(msg, lParam);
    if (!record)
        return;
    if constexpr (requires { record->GetList(); }) {
        for (const auto &entry : std::as_const(*record).GetList())
            action(entry);
    } else {
        action(*record);
    }
}

// Hands each entry of the message's record to the action that takes its kind.
template<typename M, typename OnWindow, typename OnIcon>
void ForEachOfKind(M msg, WParam wParam, LParam lParam, OnWindow onWindow, OnIcon onIcon)
{
    using Message::Monitor::Item;
    switch (Message::CodeOf<Item>(wParam)) {
    case Item::Window:
        ForEachEntry(msg.template With<Item::Window>(), lParam, onWindow);
        break;
    case Item::SiteIcon:
        ForEachEntry(msg.template With<Item::SiteIcon>(), lParam, onIcon);
        break;
    }
}

} // namespace

void CTalMonitor::OnThreadMessage(quint32 msg, WParam wParam, LParam lParam)
{
    switch (msg) {
    case Message::Monitor::AddItem:
        OnAdd(Message::Monitor::AddItem, wParam, lParam);
        break;
    case Message::Monitor::AddItems:
        OnAdd(Message::Monitor::AddItems, wParam, lParam);
        break;
    case Message::Monitor::RemoveItem:
        OnRemove(Message::Monitor::RemoveItem, wParam, lParam);
        break;
    case Message::Monitor::RemoveItems:
        OnRemove(Message::Monitor::RemoveItems, wParam, lParam);
        break;
    case Message::Tick:
        OnTick();
        break;
    default:
        break;
    }
}

void CTalMonitor::OnStop()
{
    // A fetch in progress would otherwise hold the end of the thread up.
    CancelIconFetch();
}

template<typename M>
void CTalMonitor::OnAdd(M msg, WParam wParam, LParam lParam)
{
    ThreadLockingObj::CSemlock::Scoped lock(&m_lock);
    m_listChanged = true;
    ForEachOfKind(
        msg, wParam, lParam, [this](const Object &window) { Watch(window); },
        [this](const SiteIcon &request) { AddRequest(request); });
}

template<typename M>
void CTalMonitor::OnRemove(M msg, WParam wParam, LParam lParam)
{
    ThreadLockingObj::CSemlock::Scoped lock(&m_lock);
    m_listChanged = true;
    if (!lParam)
        return;
    ForEachOfKind(
        msg, wParam, lParam, [this](const Object &window) { Unwatch(window); },
        [this](const SiteIcon &request) { RemoveRequest(request.GetItem()); });
    EmptyCacheWhenUnwatched();
}

void CTalMonitor::OnTick()
{
    if (IsStopRequested())
        return;
    if (m_fetching) {
        if (m_fetchTicks > MaxFetchTicks)
            CancelIconFetch();
        else
            ++m_fetchTicks;
    }
    // Posts never wait, so the walk runs without pumping and no handler can
    // change the map under it.
    for (const auto &[id, window] : m_watched) {
        if (window.GetType() != WebFrameType)
            continue;
        SetWindow(window.GetWindow());
        Send(TargetFrame, Message::Tick, 0, 0, ModePost, DefaultTimeoutMs);
    }
}

void CTalMonitor::AddRequest(const SiteIcon &request)
{
    m_unanswered.erase(request.GetItem());
    const auto it = FindRequest(request.GetItem());
    if (it != m_queue.end())
        *it = request;
    else
        m_queue.push_back(request);
}

void CTalMonitor::RemoveRequest(quintptr item)
{
    m_unanswered.erase(item);
    const auto it = FindRequest(item);
    if (it != m_queue.end())
        m_queue.erase(it);
}

void CTalMonitor::Watch(const Object &window)
{
    m_watched[window.GetId()] = window;
}

void CTalMonitor::Unwatch(const Object &window)
{
    m_watched.erase(window.GetId());
}

void CTalMonitor::EmptyCacheWhenUnwatched()
{
    if (m_watched.empty())
        m_cache.clear();
}

CTalMonitor::Queue::iterator CTalMonitor::FindRequest(quintptr item)
{
    return std::find_if(m_queue.begin(), m_queue.end(), [item](const SiteIcon &r) { return r.GetItem() == item; });
}

void CTalMonitor::Loop()
{
    for (;;) {
        try {
            for (;;) {
                if (!m_queue.empty()) {
                    m_listChanged = false;
                    FetchIcons();
                }
                if (Ending())
                    return;
                PumpPending();
                pumpFor(GetTickPeriod());
                if (Ending())
                    return;
                PumpPending();
            }
        } catch (...) {
            // One bad request must not end the monitor: the error is kept and the loop goes on.
            WriteErrorLog(std::current_exception(), false, QString());
            if (Ending())
                return;
        }
    }
}

void CTalMonitor::FetchIcons()
{
    // Handlers run in every pump and may erase requests: after each one the
    // round ends when they did, before the iterator is touched again.
    for (auto it = m_queue.begin(); it != m_queue.end() && !Ending();) {
        if (it->IsDone()) {
            if (!Messenger::isWindow(it->GetOwnerWnd())) {
                m_queue.erase(it);
                break;
            }
            ++it;
            continue;
        }
        if (!Serve(it) || Ending())
            break;
        PumpPending();
        pumpFor(StepPauseMs);
        if (m_listChanged)
            break;
        ++it;
        PumpPending();
        if (m_listChanged)
            break;
    }
    PumpPending();
}

bool CTalMonitor::Serve(Queue::iterator it)
{
    SiteIcon copy(*it);
    try {
        FetchIcon(&copy, MaxIconBytes);
        copy.SetDone(true);
        StoreFetched(it, copy);
        if (!Messenger::isWindow(copy.GetOwnerWnd())) {
            RemoveRequest(copy.GetItem());
            return false;
        }
        // An ending monitor answers nobody: its owner may be waiting for it to end.
        if (Ending())
            return false;
        // The record lives only during the send; the owner keeps its own copy
        // of the icon. Timed, so a hung owner cannot hold the monitor up.
        SetWindow(copy.GetOwnerWnd());
        const auto answer = Message::IconAsker::Status.With<Message::StatusKind::SiteIcon>();
        static_assert(std::is_same_v<decltype(answer)::Asked, decltype(copy)>);
        if (SendReply(TargetFrame, answer, answer.wParam, copy, ModeSendTimeout, DefaultTimeoutMs) == 1)
            m_unanswered.erase(copy.GetItem());
        else
            AnswerAgainLater(copy);
    } catch (...) {
        // The request goes, so it is not tried again and again.
        WriteErrorLog(std::current_exception(), false, QString());
        RemoveRequest(copy.GetItem());
        return false;
    }
    return !m_listChanged;
}

void CTalMonitor::StoreFetched(Queue::iterator it, const SiteIcon &fetched)
{
    if (!m_listChanged) {
        *it = fetched;
        return;
    }
    // The queue changed during the fetch: a request that was replaced or
    // removed meanwhile is left as it is now.
    const auto now = FindRequest(fetched.GetItem());
    if (now != m_queue.end() && !now->IsDone() && now->GetUrl() == fetched.GetUrl())
        *now = fetched;
}

// An owner busy past the answer's time never saw it: the request is
// answered again on a later round (a fetched icon comes from the cache), so a
// window on a loaded machine still gets its icon; a hung one is given up.
void CTalMonitor::AnswerAgainLater(const SiteIcon &answer)
{
    if (++m_unanswered[answer.GetItem()] >= MaxAnswerAttempts) {
        m_unanswered.erase(answer.GetItem());
        return;
    }
    const auto now = FindRequest(answer.GetItem());
    if (now != m_queue.end() && now->GetUrl() == answer.GetUrl())
        now->SetDone(false);
}

bool CTalMonitor::FetchIcon(SiteIcon *request, int maxBytes)
{
    if (!request || IsStopRequested())
        return false;
    m_fetching = true;
    m_fetchTicks = 0;
    bool found = false;
    try {
        const auto cached = m_cache.find(request->GetUrl());
        if (cached != m_cache.end()) {
            request->SetIcon(cached->second.GetIcon());
            request->SetLoaded(true);
            found = true;
        } else if (!IsStopRequested()) {
            std::unique_ptr<IconFetcher> fetcher = m_fetcherFactory ? m_fetcherFactory() : nullptr;
            if (fetcher)
                found = FetchWith(*fetcher, request, maxBytes);
            else
                UseFallback(request);
        }
    } catch (...) {
        // The owner still gets an icon: the stock page.
        WriteErrorLog(std::current_exception(), false, QString());
        m_fetcher = nullptr;
        request->SetIcon(StockPageIcon());
        found = false;
    }
    m_fetching = false;
    m_fetchTicks = 0;
    return found;
}

bool CTalMonitor::FetchWith(IconFetcher &fetcher, SiteIcon *request, int maxBytes)
{
    m_fetcher = &fetcher;
    const int result = fetcher.Fetch(*request, maxBytes);
    m_fetcher = nullptr;
    if (result != 0)
        return false;
    Cache(*request);
    return true;
}

void CTalMonitor::UseFallback(SiteIcon *request)
{
    request->SetDomain(FallbackDomain);
    request->SetIcon(StockPageIcon());
    if (!request->IsNoCache())
        Cache(*request);
}

void CTalMonitor::Cache(const SiteIcon &request)
{
    if (int(m_cache.size()) > MaxCachedIcons)
        m_cache.clear();
    m_cache.insert_or_assign(request.GetUrl(), request);
}

void CTalMonitor::CancelIconFetch()
{
    if (m_fetcher)
        m_fetcher->Cancel();
    m_fetching = false;
    m_fetchTicks = 0;
}

bool CTalMonitor::StartTimer()
{
    m_timerStop = false;
    try {
        m_timer = std::thread(&CTalMonitor::TimerProc, this, threadId());
    } catch (const std::system_error &error) {
        // Without its timer thread the monitor does not start.
        WriteErrorLog(error, false, QString());
        return false;
    }
    return true;
}

void CTalMonitor::StopTimer()
{
    {
        std::lock_guard lock(m_timerMutex);
        m_timerStop = true;
    }
    m_timerWake.notify_all();
    if (m_timer.joinable())
        m_timer.join();
}

void CTalMonitor::TimerProc(Platform::ThreadId monitor)
{
    m_timerRunning = true;
    std::unique_lock lock(m_timerMutex);
    const auto stopped = [this] { return m_timerStop; };
    while (!m_timerWake.wait_for(lock, std::chrono::milliseconds(GetTickPeriod()), stopped))
        Messenger::postThreadMessage(monitor, Message::Tick, 0, 0);
    m_timerRunning = false;
}
