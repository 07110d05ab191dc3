#pragma once

#include "core/records/ObjectEx.h"
#include "platform/Messenger.h"

#include <QString>

// Handing a record (made with autoDelete) to another window or thread. A
// record that arrives belongs to the receiver, whatever it answers and also
// when its handler throws; one that does not arrive is released here. Either
// way it is released exactly once, and the caller never touches it again.
// The pointer travels as the record's own type, which receivers cast back to.
namespace WinMsgCom {

// Releases the record of a message that was never delivered.
template<typename R>
void DropRecord(Platform::LParam lParam)
{
    if (R *record = reinterpret_cast<R *>(lParam))
        record->Release();
}

// Queues the record; false (and released) when the window is gone. A record
// still queued when its window goes is released then.
template<typename R>
bool PostRecord(Platform::Hwnd to, quint32 msg, Platform::WParam wParam, R *record)
{
    return Platform::Messenger::postMessage(to, msg, wParam, reinterpret_cast<Platform::LParam>(record),
                                            &DropRecord<R>);
}

template<typename R>
bool PostRecordToThread(Platform::ThreadId to, quint32 msg, Platform::WParam wParam, R *record)
{
    return Platform::Messenger::postThreadMessage(to, msg, wParam, reinterpret_cast<Platform::LParam>(record),
                                                  &DropRecord<R>);
}

// Sends without a time limit (a timed send could not tell whether the record
// arrived) and answers the receiver's result, 0 when it did not arrive.
template<typename R>
Platform::LResult SendRecord(Platform::Hwnd to, quint32 msg, Platform::WParam wParam, R *record,
                             bool *delivered = nullptr)
{
    bool arrived = false;
    const Platform::LResult result =
        Platform::Messenger::sendMessage(to, msg, wParam, reinterpret_cast<Platform::LParam>(record), &arrived);
    if (!arrived && record)
        record->Release();
    if (delivered)
        *delivered = arrived;
    return result;
}

// A CStringEx made for handing over, holding the text.
ObjectWrapperEx::CStringEx *NewTextRecord(const QString &text);
// Post the text in such a record.
bool PostText(Platform::Hwnd to, quint32 msg, Platform::WParam wParam, const QString &text);
bool PostTextToThread(Platform::ThreadId to, quint32 msg, Platform::WParam wParam, const QString &text);

// The receiver's side: takes the record of a delivered message and releases
// it when the handler leaves, also on an early return or a throw.
template<typename R>
class TakenRecord
{
public:
    explicit TakenRecord(Platform::LParam lParam) : m_record(reinterpret_cast<R *>(lParam)) {}
    ~TakenRecord()
    {
        if (m_record)
            m_record->Release();
    }
    TakenRecord(const TakenRecord &) = delete;
    TakenRecord &operator=(const TakenRecord &) = delete;

    R *get() const { return m_record; }
    R *operator->() const { return m_record; }
    R &operator*() const { return *m_record; }
    explicit operator bool() const { return m_record != nullptr; }

private:
    R *m_record;
};

} // namespace WinMsgCom
