/*
 * Polls handed-over windows in passes and closes those that are done with. Add messages only
 * append to the list and set flags; Loop, called by InitInstance, does the rest: Collect polls,
 * asks expired entries to close and then erases, and WaitForWork sleeps in a local event loop
 * until Wake or the deadline ends it. Handlers run inside the pumps, so the list can grow in the
 * middle of a round, but entries are erased only in Drop, after both rounds.
 */
#include "core/threads/CTalGC.h"

#include "core/messages/CollectorMessages.h"
#include "core/messages/MessageIds.h"
#include "core/messages/RecordPost.h"
#include "core/program/ErrorLog.h"
#include "core/windows/TargetWindows.h"
#include "platform/Messenger.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <utility>

using Platform::LParam;
using Platform::LResult;
using Platform::WParam;
using namespace WinMsgCom;

namespace {

std::atomic_int passInterval = 1000;

} // namespace

CTalGC::Object::Object(bool autoDelete) : Item(autoDelete)
{
    Object::Reset();
}

CTalGC::Object::Object(const Object &other) : Item(false)
{
    Object::Copy(other);
}

CTalGC::Object &CTalGC::Object::operator=(const Object &other)
{
    Copy(other);
    return *this;
}

void CTalGC::Object::Reset()
{
    Item::Reset();
    m_window = 0;
    m_expired = false;
    m_misses = 0;
}

void CTalGC::Object::Copy(const Object &other)
{
    // Reset would otherwise wipe the source of a self-assignment before it is read.
    if (&other == this)
        return;
    Reset();
    Item::Copy(other);
    m_window = other.m_window;
    m_expired = other.m_expired;
}

CTalGC::ObjStatus &CTalGC::ObjStatus::operator=(const ObjStatus &other)
{
    Copy(other);
    return *this;
}

bool CTalGC::ObjectList::CopyIds(STLContainerEx::ListEx<unsigned long> *ids)
{
    if (!ids || GetCount() == 0)
        return false;
    for (const Object &entry : std::as_const(*this).GetList())
        ids->Insert(static_cast<unsigned long>(entry.GetId()), -1);
    return true;
}

CTalGC::CTalGC() = default;

CTalGC::~CTalGC()
{
    // The thread uses the list, so it ends before the list goes.
    requestQuit();
    wait();
}

int CTalGC::GetInterval()
{
    return passInterval.load();
}

void CTalGC::SetInterval(int ms)
{
    // A negative interval counts as 0, which makes the following pass due at once; a deadline
    // already running keeps its length.
    passInterval = qMax(0, ms);
}

bool CTalGC::InitInstance()
{
    if (!CreateDummyWindow(u"Taliro Pro GC"_qs))
        return false;
    try {
        Loop();
    } catch (...) {
        // The main frame waits for the end of the collector, so it is told.
        WriteErrorLog(std::current_exception(), false, QString());
    }
    CloseDummyWindow();
    Send(TargetMainFrame, Message::Stop, 0, 0, ModePost, DefaultTimeoutMs);
    return false;
}

void CTalGC::OnThreadMessage(quint32 msg, WParam, LParam lParam)
{
    if (msg == Message::Collector::AddItem)
        OnAddObject(lParam);
    else if (msg == Message::Collector::AddItems)
        OnAddObjects(lParam);
}

void CTalGC::OnAddObject(LParam lParam)
{
    ThreadLockingObj::CSemlock::Scoped lock(&m_lock);
    if (const WinMsgCom::TakenRecord entry(Message::Collector::AddItem, lParam); entry)
        AddEntry(*entry);
}

void CTalGC::OnAddObjects(LParam lParam)
{
    ThreadLockingObj::CSemlock::Scoped lock(&m_lock);
    const WinMsgCom::TakenRecord entries(Message::Collector::AddItems, lParam);
    if (!entries)
        return;
    for (const Object &entry : std::as_const(*entries).GetList())
        AddEntry(entry);
}

void CTalGC::AddEntry(const Object &entry)
{
    // m_listChanged cuts a running round short, while m_added keeps WaitForWork from sleeping.
    // Wake tests m_added, so it has to come last.
    m_listChanged = true;
    m_added = true;
    m_list.push_back(entry);
    Wake();
}

void CTalGC::OnStop()
{
    Wake();
}

bool CTalGC::HasWork() const
{
    // A stop with entries still listed is not work: they wait for their next pass, and the loop
    // ends once the list is empty.
    return m_added || (IsStopRequested() && m_list.empty());
}

void CTalGC::Wake()
{
    if (m_waiting && HasWork())
        m_waiting->quit();
}

// Serves messages until an entry arrives, a stop finds the list empty, or
// the next pass is due; with nothing listed only work ends the wait.
void CTalGC::WaitForWork()
{
    // An entry may have come in the pump just before, when m_waiting was null and Wake did
    // nothing; without this test it would wait for the deadline.
    if (HasWork() || Ending())
        return;
    QEventLoop loop;
    QTimer due;
    due.setSingleShot(true);
    QObject::connect(&due, &QTimer::timeout, &loop, &QEventLoop::quit);
    if (!m_list.empty())
        due.start(int(qMax<qint64>(0, m_nextPass.remainingTime())));
    m_waiting = &loop;
    loop.exec();
    m_waiting = nullptr;
}

void CTalGC::Loop()
{
    for (;;) {
        try {
            for (;;) {
                if (!m_list.empty())
                    Collect();
                if (Ending() || (m_list.empty() && IsStopRequested()))
                    return;
                PumpPending();
                WaitForWork();
                PumpPending();
            }
        } catch (...) {
            // One bad entry must not end the collector: the error is kept and the rounds go on.
            WriteErrorLog(std::current_exception(), false, QString());
            if (Ending() || IsStopRequested())
                return;
        }
    }
}

// A pass that comes before the interval is over was woken by new entries:
// it polls only them, so windows still in use keep one poll an interval.
void CTalGC::Collect()
{
    std::vector<quintptr> drop;
    // Cleared before the polls, so an entry that arrives during the pass sets it again and gets
    // the next pass without a wait.
    m_added = false;
    m_fullPass = m_nextPass.hasExpired();
    // Only a full pass moves the deadline: with an interval of 1000 ms, an entry arriving at 400
    // is polled then, and the full pass still falls due at 1000.
    if (m_fullPass)
        m_nextPass.setRemainingTime(GetInterval());
    m_listChanged = false;
    PollRound(drop);
    // An arrival that cut the polls short must not cut the closing short too.
    m_listChanged = false;
    CloseRound(drop);
    Drop(drop);
    PumpPending();
}

void CTalGC::PollRound(std::vector<quintptr> &drop)
{
    // Handlers only append, so the iterator stays valid across the pumps.
    for (auto it = m_list.begin(); it != m_list.end() && !Ending();) {
        if (!m_fullPass && (it->GetMisses() > 0 || it->IsExpired())) {
            ++it;
            continue;
        }
        const LResult answer = Poll(*it);
        if (answer != 1) {
            it->SetExpired(true);
        } else if (m_status.GetStatus() == StatusEmpty) {
            it->SetExpired(true);
        } else {
            it->SetExpired(false);
            it->AddMiss();
            // The 30th in-use answer still passes, since 30 > 30 is false; the 31st expires the
            // entry.
            if (it->GetMisses() > MaxMisses)
                it->SetExpired(true);
            if (Send(TargetFrame, Message::InUse, 0, 0, ModeSendTimeout, DefaultTimeoutMs) == -1)
                drop.push_back(it->GetId());
        }
        PumpPending();
        if (m_listChanged)
            return;
        ++it;
        PumpPending();
    }
}

void CTalGC::CloseRound(std::vector<quintptr> &drop)
{
    for (auto it = m_list.begin(); it != m_list.end() && !Ending();) {
        if (it->IsExpired()) {
            SetWindow(it->GetWindow());
            const LResult posted = Send(TargetFrame, Message::Stop, 0, 0, ModePost, DefaultTimeoutMs);
            // With a result other than -1 or 1 the entry stays listed and loses its mark, so a
            // later pass polls it again.
            if (posted == -1 || posted == 1)
                drop.push_back(it->GetId());
            else
                it->SetExpired(false);
        }
        PumpPending();
        if (m_listChanged)
            return;
        ++it;
    }
}

LResult CTalGC::Poll(const Object &entry)
{
    // A window that answers without writing a status would otherwise seem to have the one left by
    // the window before it.
    m_status.Reset();
    SetWindow(entry.GetWindow());
    if (!Platform::Messenger::isWindow(GetWindow()))
        return -1;
    // Timed, so a hung window can never hold the collector (and the shutdown) up.
    LResult answer = 0;
    if (!WinMsgCom::AskInTime(GetWindow(), Message::Collector::QueryState, 0, m_status, DefaultTimeoutMs, &answer))
        return -1;
    return answer;
}

void CTalGC::Drop(const std::vector<quintptr> &drop)
{
    // Both rounds can list the same id, so one that is no longer found is passed over.
    for (const quintptr id : drop) {
        const auto it = std::find_if(m_list.begin(), m_list.end(), [id](const Object &e) { return e.GetId() == id; });
        if (it != m_list.end())
            m_list.erase(it);
    }
}
