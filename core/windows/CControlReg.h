#pragma once

#include "core/records/ObjectEx.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <mutex>

// The meeting point where a new view files its page object under its window
// id and the view that opened it takes it up; it also keeps whether each
// view may open windows. One process-wide instance; every operation may be
// called from any thread.
class CControlReg
{
public:
    // A filed page object, handed over once: taking it empties the record.
    class IRegPtr : public ObjectWrapperEx::ObjectEx
    {
    public:
        explicit IRegPtr(bool autoDelete = true) : ObjectEx(autoDelete) {}

        // Takes over the other record's object, which is left empty.
        virtual void Copy(IRegPtr &other);

        void SetObject(QObject *object);
        bool HasObject() const { return m_filled; }
        // Empties the record; false when the object is gone (or was never set).
        bool TakeObject(QObject **out);

    private:
        QPointer<QObject> m_object;
        bool m_filled = false;
    };

    class ActiveObj : public ObjectWrapperEx::ObjectEx
    {
    public:
        ActiveObj() = default;
        ActiveObj(int id, bool active) : id(id), active(active) {}

        virtual void Copy(const ActiveObj &other);
        virtual void Reset();

        int id = 0;
        bool active = false;
    };

    // Look-ups of an opener waiting for its new window, and of the desktop view.
    static constexpr int NewWindowPolls = 52;
    static constexpr int NewWindowPollMs = 100;
    static constexpr int DesktopPolls = 502;
    static constexpr int DesktopPollMs = 10;

    CControlReg() = default;
    ~CControlReg();
    CControlReg(const CControlReg &) = delete;
    CControlReg &operator=(const CControlReg &) = delete;

    static CControlReg &Instance();

    static IRegPtr *NewEntry();
    // Files reg under id unless id has one already, and makes id's active
    // entry (active) unless it has one. The registry takes reg either way: a
    // duplicate is released at once, so the first filing stays in place.
    bool Register(int id, IRegPtr *reg);
    bool Remove(int id);
    // The id's record, kept alive while the caller holds it; null when none.
    std::shared_ptr<IRegPtr> FindEntry(int id);
    // 0 nothing filed (ask again), 1 taken, -1 the object is gone.
    // After 1 or -1 the entry is empty until the view files again.
    int GetDispatch(int id, QObject **out);
    bool SetActive(int id, bool active);
    bool IsActive(int id);

    // Asks up to `attempts` times, `intervalMs` apart, serving the calling
    // thread's events in between. The answer of the last GetDispatch: 0 when
    // the object never came.
    int PollDispatch(int id, QObject **out, int attempts, int intervalMs);

    void Clear();

private:
    // Every operation is a map look-up, so all of them wait for the lock
    // rather than fail while another thread holds it.
    std::mutex m_lock;
    std::map<int, std::shared_ptr<IRegPtr>> m_entries;
    std::map<int, ActiveObj> m_active;
};
