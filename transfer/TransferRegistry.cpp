/*
 * Owns the running and waiting transfers by serial. Add either starts a transfer through StartNow
 * or puts its serial in the waiting list; Ended releases it and starts the next one waiting for
 * the same host. Each waiting serial must also be in the map, since Ended uses the looked-up
 * transfer without a null check. Released transfers are silenced at once but deleted later,
 * because the call may come from inside the transfer itself.
 */
#include "transfer/TransferRegistry.h"

#include "transfer/CTalOperation.h"

#include <algorithm>
#include <vector>

namespace {

// Nothing hears a transfer once it is let go.
void silence(CTalOperation *operation)
{
    operation->SetListener(nullptr);
    QObject::disconnect(operation, nullptr, nullptr, nullptr);
}

} // namespace

// The transfers let go in one turn of the event loop, deleted together
// once control is back in it: a deferred delete of each posted an event
// and woke the loop for it, a cost of every finished row.
class TransferRegistry::Released : public QObject
{
public:
    ~Released() override { qDeleteAll(m_transfers); }
    void Take(CTalOperation *operation) { m_transfers.push_back(operation); }

private:
    std::vector<CTalOperation *> m_transfers;
};

TransferRegistry::TransferRegistry() = default;

TransferRegistry::~TransferRegistry()
{
    StopAll();
}

// Ownership passes here, even when the result is NotStarted. The entry is stored before the host
// check, which is why HostInUse has to leave this serial out.
TransferRegistry::Added TransferRegistry::Add(CTalOperation *operation)
{
    if (!operation)
        return NotStarted;
    const quint32 serial = operation->GetSerial();
    m_transfers.emplace(serial, Entry{std::unique_ptr<CTalOperation>(operation)});
    const bool ftp = operation->GetKind() == CTalOperation::FtpKind;
    // The question is put only when the host is in use; with no question set, the transfer waits.
    if (ftp && HostInUse(operation->GetHost(), serial) && !(m_sameHost && m_sameHost(operation->GetHost()))) {
        m_waiting.append(serial);
        return Queued;
    }
    return StartNow(serial) ? Started : NotStarted;
}

bool TransferRegistry::StartNow(quint32 serial)
{
    CTalOperation *operation = Find(serial);
    if (!operation)
        return false;
    // The hook comes before Start, so its listeners also hear a transfer that fails at once.
    if (m_startHook)
        m_startHook(operation);
    if (operation->Start() && !operation->IsEnded())
        return true;
    // Ended may call StartNow again for the next in line, so a row of failing transfers runs on
    // until one starts or none waits for that host.
    Ended(serial);
    return false;
}

bool TransferRegistry::HostInUse(const QString &host, quint32 except) const
{
    for (const auto &[serial, entry] : m_transfers) {
        const CTalOperation *other = entry.operation.get();
        if (serial != except && other->GetKind() == CTalOperation::FtpKind && other->IsActive()
            && other->GetHost() == host)
            return true;
    }
    return false;
}

void TransferRegistry::Ended(quint32 serial)
{
    CTalOperation *operation = Find(serial);
    if (!operation)
        return;
    const bool ftp = operation->GetKind() == CTalOperation::FtpKind;
    // Read before Release, which takes the transfer out of the map.
    const QString host = operation->GetHost();
    Release(serial);
    if (!ftp)
        return;
    // Only one waiting transfer takes the host over.
    const auto next = std::find_if(m_waiting.cbegin(), m_waiting.cend(),
                                   [&](quint32 waiting) { return Find(waiting)->GetHost() == host; });
    if (next == m_waiting.cend())
        return;
    // Copied out because removeOne makes the iterator invalid.
    const quint32 waiting = *next;
    m_waiting.removeOne(waiting);
    StartNow(waiting);
}

// A transfer may end inside its own signal, so it goes once control is back
// in the event loop.
void TransferRegistry::Release(quint32 serial)
{
    m_waiting.removeOne(serial);
    const auto found = m_transfers.find(serial);
    if (found == m_transfers.end())
        return;
    // Taken out of the unique_ptr first, or erasing the entry would delete the transfer right
    // here.
    CTalOperation *operation = found->second.operation.release();
    m_transfers.erase(found);
    silence(operation);
    // The pointer turns null when the holder is deleted, so the next release makes a new one.
    if (!m_released) {
        m_released = new Released;
        m_released->deleteLater();
    }
    m_released->Take(operation);
}

bool TransferRegistry::Cancel(quint32 serial)
{
    CTalOperation *operation = Find(serial);
    if (!operation)
        return false;
    // A waiting transfer never held the host, so dropping it must not start another one.
    if (IsWaiting(serial)) {
        Release(serial);
        return true;
    }
    if (!operation->IsEnded())
        operation->Stop();
    // If stopping has already led a listener to call Ended, the serial is unknown by now and this
    // does nothing.
    Ended(serial);
    return true;
}

int TransferRegistry::UnfinishedCount() const
{
    return int(std::count_if(m_transfers.cbegin(), m_transfers.cend(),
                             [](const auto &entry) { return !entry.second.operation->IsEnded(); }));
}

void TransferRegistry::StopAll()
{
    m_waiting.clear();
    // The map is emptied before the first Stop, so a call back into the registry finds no transfer
    // and starts none.
    auto transfers = std::move(m_transfers);
    m_transfers.clear();
    // Stopped in the order they came.
    std::vector<quint32> serials;
    serials.reserve(transfers.size());
    for (const auto &[serial, entry] : transfers)
        serials.push_back(serial);
    // The hash map has no order of its own; ascending serials supply it.
    std::sort(serials.begin(), serials.end());
    for (const quint32 serial : serials) {
        CTalOperation *operation = transfers[serial].operation.release();
        // Silenced before Stop, so listeners hear nothing of this stop.
        silence(operation);
        if (!operation->IsEnded())
            operation->Stop();
        delete operation;
    }
}

CTalOperation *TransferRegistry::Find(quint32 serial) const
{
    const auto found = m_transfers.find(serial);
    return found == m_transfers.end() ? nullptr : found->second.operation.get();
}

bool TransferRegistry::IsWaiting(quint32 serial) const
{
    return m_waiting.contains(serial);
}
