#pragma once

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <unordered_map>

class CTalOperation;

// The transfers the panel runs, apart from the panel's widgets. It owns
// every transfer handed to it, starts it, queues a second FTP transfer to a
// host that one is already using (when the user says so), and releases a
// transfer once it has ended, starting the next one that waited for its host.
class TransferRegistry
{
public:
    // Asked when an FTP transfer would share its host with a running one:
    // true starts it at once, false lets it wait for the host.
    using SameHostQuestion = std::function<bool(const QString &host)>;
    enum Added { Started, Queued, NotStarted };

    TransferRegistry();
    ~TransferRegistry();
    TransferRegistry(const TransferRegistry &) = delete;
    TransferRegistry &operator=(const TransferRegistry &) = delete;

    void SetSameHostQuestion(SameHostQuestion question) { m_sameHost = std::move(question); }
    // Called for every transfer the registry starts, also one that waited,
    // before its start; the panel listens to it from there.
    void SetStartHook(std::function<void(CTalOperation *)> hook) { m_startHook = std::move(hook); }

    // Takes the transfer. NotStarted: it could not begin and is released
    // already (its error text was read by the hook's listeners).
    Added Add(CTalOperation *operation);
    // The transfer has ended (or was stopped): releases it and starts the
    // first transfer that waited for its host. Unknown serials do nothing.
    void Ended(quint32 serial);
    // Ends a transfer: a waiting one is dropped, a running one stopped.
    // False for an unknown serial.
    bool Cancel(quint32 serial);
    // Stops every transfer that has not ended, deleting the partial files of
    // its downloads, and frees them all.
    void StopAll();

    CTalOperation *Find(quint32 serial) const;
    bool IsWaiting(quint32 serial) const;
    int Count() const { return int(m_transfers.size()); }
    int WaitingCount() const { return int(m_waiting.size()); }
    // Those that have not ended: running, paused or waiting.
    int UnfinishedCount() const;

private:
    struct Entry
    {
        std::unique_ptr<CTalOperation> operation;
    };
    bool HostInUse(const QString &host, quint32 except) const;
    bool StartNow(quint32 serial);
    void Release(quint32 serial);

    class Released;
    // Hashed by serial: each report and each end looks its transfer up.
    std::unordered_map<quint32, Entry> m_transfers;
    // Those let go since control was last in the event loop.
    QPointer<Released> m_released;
    // FTP transfers waiting for their host, oldest first.
    QList<quint32> m_waiting;
    SameHostQuestion m_sameHost;
    std::function<void(CTalOperation *)> m_startHook;
};
