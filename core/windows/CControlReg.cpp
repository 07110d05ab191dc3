/*
 * Hands a page object from the view that files it to the view waiting for it, by window id.
 * Register files a record, PollDispatch repeats GetDispatch until the object is taken or found
 * dead, and Remove drops the id. The active flags have a map of their own, so taking an object
 * leaves them alone. One mutex guards both maps and is not held while PollDispatch waits.
 */
#include "core/windows/CControlReg.h"

#include <QEventLoop>
#include <QTimer>

namespace {

// Records made for handing over belong to the registry; others stay their maker's.
std::shared_ptr<CControlReg::IRegPtr> Adopt(CControlReg::IRegPtr *reg)
{
    // The last holder calls Release rather than delete, leaving the record to decide about its own
    // memory.
    return std::shared_ptr<CControlReg::IRegPtr>(reg, [](CControlReg::IRegPtr *r) { r->Release(); });
}

} // namespace

void CControlReg::IRegPtr::Copy(IRegPtr &other)
{
    m_object = other.m_object;
    m_filled = other.m_filled;
    other.m_object.clear();
    other.m_filled = false;
}

void CControlReg::IRegPtr::SetObject(QObject *object)
{
    m_object = object;
    // Kept apart from the pointer, which clears itself when the object dies: filled with a null
    // pointer is how GetDispatch tells a lost object (-1) from nothing filed (0).
    m_filled = object != nullptr;
}

bool CControlReg::IRegPtr::TakeObject(QObject **out)
{
    QObject *object = m_object.data();
    m_object.clear();
    m_filled = false;
    if (out)
        *out = object;
    return object != nullptr;
}

void CControlReg::ActiveObj::Copy(const ActiveObj &other)
{
    id = other.id;
    active = other.active;
}

void CControlReg::ActiveObj::Reset()
{
    id = 0;
    active = false;
}

CControlReg::~CControlReg()
{
    Clear();
}

CControlReg &CControlReg::Instance()
{
    static CControlReg registry;
    return registry;
}

CControlReg::IRegPtr *CControlReg::NewEntry()
{
    return new (std::nothrow) IRegPtr(true);
}

bool CControlReg::Register(int id, IRegPtr *reg)
{
    // Declared before the guard, so it is destroyed after the unlock. try_emplace leaves its
    // argument untouched when the id exists, so a duplicate stays in owned and is released on
    // return.
    std::shared_ptr<IRegPtr> owned = reg ? Adopt(reg) : nullptr;
    std::lock_guard<std::mutex> guard(m_lock);
    if (owned)
        m_entries.try_emplace(id, std::move(owned));
    m_active.try_emplace(id, ActiveObj(id, true));
    return true;
}

bool CControlReg::Remove(int id)
{
    std::shared_ptr<IRegPtr> dropped;
    std::lock_guard<std::mutex> guard(m_lock);
    const auto entry = m_entries.find(id);
    if (entry != m_entries.end()) {
        // Released after the lock, should a holder of FindEntry not keep it.
        dropped = std::move(entry->second);
        m_entries.erase(entry);
    }
    m_active.erase(id);
    return true;
}

std::shared_ptr<CControlReg::IRegPtr> CControlReg::FindEntry(int id)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto entry = m_entries.find(id);
    return entry == m_entries.end() ? nullptr : entry->second;
}

int CControlReg::GetDispatch(int id, QObject **out)
{
    if (out)
        *out = nullptr;
    std::lock_guard<std::mutex> guard(m_lock);
    const auto entry = m_entries.find(id);
    if (entry == m_entries.end() || !entry->second->HasObject())
        return 0;
    return entry->second->TakeObject(out) ? 1 : -1;
}

bool CControlReg::SetActive(int id, bool active)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto entry = m_active.find(id);
    if (entry == m_active.end())
        return false;
    entry->second.active = active;
    return true;
}

bool CControlReg::IsActive(int id)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto entry = m_active.find(id);
    return entry != m_active.end() && entry->second.active;
}

int CControlReg::PollDispatch(int id, QObject **out, int attempts, int intervalMs)
{
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (attempt > 0) {
            // A local event loop serves the thread's events, so other handlers may run before this
            // returns. The first attempt does not wait: 52 attempts 100 ms apart wait 51 times,
            // about 5.1 seconds.
            QEventLoop loop;
            QTimer::singleShot(intervalMs, &loop, &QEventLoop::quit);
            loop.exec();
        }
        const int answer = GetDispatch(id, out);
        if (answer != 0)
            return answer;
    }
    return 0;
}

void CControlReg::Clear()
{
    // Declared before the guard, so the swapped-out records are released after the unlock.
    std::map<int, std::shared_ptr<IRegPtr>> entries;
    std::lock_guard<std::mutex> guard(m_lock);
    entries.swap(m_entries);
    m_active.clear();
}
