#pragma once

#include "core/records/ListEx.h"
#include "core/threads/CSemlock.h"
#include "core/threads/CTalThread.h"

#include <QDeadlineTimer>

#include <atomic>
#include <list>
#include <vector>

// The collector: closed web windows are hidden and handed over here; it polls
// a new entry as soon as it arrives, then each about once per interval, and
// closes it for good once its view answers that it holds nothing (11), or
// after more than 30 in-use answers. A window that is gone or does not answer
// in time is closed and dropped. Asked to stop, it finishes its list, then
// posts 2039 to the main frame. Between passes it sleeps until work arrives
// or the interval is over, never for a fixed time.
class QEventLoop;

class CTalGC : public CTalThread
{
public:
    // One handed-over window; the id is its view id.
    class Object : public CTalThread::Item
    {
    public:
        explicit Object(bool autoDelete = false);
        Object(const Object &other);
        Object &operator=(const Object &other);

        using Item::Copy;
        void Reset() override;
        // Takes id, window and expired; the count of in-use answers starts again.
        virtual void Copy(const Object &other);

        void SetWindow(Platform::Hwnd hwnd) { m_window = hwnd; }
        Platform::Hwnd GetWindow() const { return m_window; }
        void SetExpired(bool expired) { m_expired = expired; }
        bool IsExpired() const { return m_expired; }
        void AddMiss() { ++m_misses; }
        int GetMisses() const { return m_misses; }

    private:
        Platform::Hwnd m_window = 0;
        bool m_expired = false;
        int m_misses = 0;
    };

    // The reply record of the poll (2071): the polled window writes its status.
    class ObjStatus : public ObjectWrapperEx::ObjectEx
    {
    public:
        explicit ObjStatus(bool autoDelete = false) : ObjectEx(autoDelete) {}
        ObjStatus(const ObjStatus &other) : ObjectEx(false), m_status(other.m_status) {}
        ObjStatus &operator=(const ObjStatus &other);

        virtual void Copy(const ObjStatus &other) { m_status = other.m_status; }
        virtual void Reset() { m_status = 0; }

        void SetStatus(int status) { m_status = status; }
        int GetStatus() const { return m_status; }

    private:
        int m_status = 0;
    };

    // Entries of the same view id are equal.
    struct SameItem
    {
        bool operator()(const Object &a, const Object &b) const { return a.SameId(b); }
    };

    // Several windows handed over at once (2054).
    class ObjectList : public STLContainerEx::ListEx<Object, SameItem>
    {
    public:
        using ListEx::ListEx;
        // Appends every entry's id to ids; false when ids is missing or this list is empty.
        virtual bool CopyIds(STLContainerEx::ListEx<unsigned long> *ids);
    };

    // The poll status of a window whose view holds nothing worth keeping.
    static constexpr int StatusEmpty = 11;
    // In-use answers after which a window is closed all the same.
    static constexpr int MaxMisses = 30;

    CTalGC();
    ~CTalGC() override;

    // The process-wide interval between passes, 1000 ms at start.
    static int GetInterval();
    static void SetInterval(int ms);

protected:
    bool InitInstance() override;
    void OnThreadMessage(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override;

    virtual void Loop();
    virtual void Collect();
    void OnStop() override;

private:
    void OnAddObject(Platform::LParam lParam);
    void OnAddObjects(Platform::LParam lParam);
    void AddEntry(const Object &entry);
    // One round of polls; in-use windows hear 2046, gone ones are put on drop.
    void PollRound(std::vector<quintptr> &drop);
    // One round of close requests to the expired entries.
    void CloseRound(std::vector<quintptr> &drop);
    // The poll's answer: 1 with the status written, -1 when gone or not answered in time.
    Platform::LResult Poll(const Object &entry);
    void Drop(const std::vector<quintptr> &drop);
    bool Ending() const { return isQuitRequested(); }
    // New entries, or a stop with nothing left to close.
    bool HasWork() const;
    void Wake();
    void WaitForWork();

    ThreadLockingObj::CSemlock m_lock;
    std::list<Object> m_list;
    std::atomic_bool m_listChanged = false;
    ObjStatus m_status;
    // Set by the add handlers until the next pass.
    bool m_added = false;
    bool m_fullPass = true;
    QDeadlineTimer m_nextPass{0};
    QEventLoop *m_waiting = nullptr;
};
