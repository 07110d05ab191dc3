#pragma once

#include "core/messages/Carrying.h"
#include "core/records/ObjectEx.h"
#include "platform/Messenger.h"

#include <QString>

#include <type_traits>
#include <utility>

// Handing a record (made with autoDelete) to another window or thread. A
// record that arrives belongs to the receiver, whatever it answers and also
// when its handler throws; one that does not arrive is released here. Either
// way it is released exactly once, and the caller never touches it again.
// The pointer travels as the record's own type, which receivers cast back to.
// A message that declares its record (Message::Carrying) names the type for
// both sides: the record must be of it, and TakenRecord takes it as that type.
namespace WinMsgCom {

// A message given by its number, as opposed to one that declares its record.
template<typename M>
concept MessageNumber = std::is_integral_v<M> || std::is_enum_v<M>;

// Releases the record of a message that was never delivered.
template<typename R>
void DropRecord(Platform::LParam lParam)
{
    if (R *record = reinterpret_cast<R *>(lParam))
        record->Release();
}

// The same for a message that declares its record.
template<typename R>
void DropRecord(Message::Carrying<R>, Platform::LParam lParam)
{
    DropRecord<R>(lParam);
}

template<typename R>
void DropRecord(Message::CodedCarrying<R>, Platform::LParam lParam)
{
    DropRecord<R>(lParam);
}

// Queues the record; false (and released) when the window is gone. A record
// still queued when its window goes is released then.
template<typename R, MessageNumber M>
bool PostRecord(Platform::Hwnd to, M msg, Platform::WParam wParam, R *record)
{
    return Platform::Messenger::postMessage(to, quint32(msg), wParam, reinterpret_cast<Platform::LParam>(record),
                                            &DropRecord<R>);
}

template<typename R, MessageNumber M>
bool PostRecordToThread(Platform::ThreadId to, M msg, Platform::WParam wParam, R *record)
{
    return Platform::Messenger::postThreadMessage(to, quint32(msg), wParam, reinterpret_cast<Platform::LParam>(record),
                                                  &DropRecord<R>);
}

// Sends without a time limit (a timed send could not tell whether the record
// arrived) and answers the receiver's result, 0 when it did not arrive.
template<typename R, MessageNumber M>
Platform::LResult SendRecord(Platform::Hwnd to, M msg, Platform::WParam wParam, R *record, bool *delivered = nullptr)
{
    bool arrived = false;
    const Platform::LResult result =
        Platform::Messenger::sendMessage(to, quint32(msg), wParam, reinterpret_cast<Platform::LParam>(record), &arrived);
    if (!arrived && record)
        record->Release();
    if (delivered)
        *delivered = arrived;
    return result;
}

template<typename R>
bool PostRecord(Platform::Hwnd to, Message::Carrying<R> msg, Platform::WParam wParam, std::type_identity_t<R> *record)
{
    return PostRecord<R>(to, msg.id, wParam, record);
}

template<typename R>
bool PostRecordToThread(Platform::ThreadId to, Message::Carrying<R> msg, Platform::WParam wParam,
                        std::type_identity_t<R> *record)
{
    return PostRecordToThread<R>(to, msg.id, wParam, record);
}

template<typename R>
Platform::LResult SendRecord(Platform::Hwnd to, Message::Carrying<R> msg, Platform::WParam wParam,
                             std::type_identity_t<R> *record, bool *delivered = nullptr)
{
    return SendRecord<R>(to, msg.id, wParam, record, delivered);
}

// A message with its sub-code: the sub-code travels as wParam.
template<typename R>
bool PostRecord(Platform::Hwnd to, Message::CodedCarrying<R> msg, std::type_identity_t<R> *record)
{
    return PostRecord<R>(to, msg.id, msg.wParam, record);
}

template<typename R>
bool PostRecordToThread(Platform::ThreadId to, Message::CodedCarrying<R> msg, std::type_identity_t<R> *record)
{
    return PostRecordToThread<R>(to, msg.id, msg.wParam, record);
}

template<typename R>
Platform::LResult SendRecord(Platform::Hwnd to, Message::CodedCarrying<R> msg, std::type_identity_t<R> *record,
                             bool *delivered = nullptr)
{
    return SendRecord<R>(to, msg.id, msg.wParam, record, delivered);
}

// A message that lends the sender's record (Message::Asking): the receiver
// reads or fills it during the send and it stays the caller's. Answers the
// receiver's result, 0 when it did not arrive.
template<typename R>
Platform::LResult Ask(Platform::Hwnd to, Message::Asking<R> msg, Platform::WParam wParam,
                      std::type_identity_t<R> &asked, bool *delivered = nullptr)
{
    return Platform::Messenger::sendMessage(to, msg.id, wParam, reinterpret_cast<Platform::LParam>(&asked), delivered);
}

template<typename R>
Platform::LResult Ask(Platform::Hwnd to, Message::CodedAsking<R> msg, std::type_identity_t<R> &asked,
                      bool *delivered = nullptr)
{
    return Platform::Messenger::sendMessage(to, msg.id, msg.wParam, reinterpret_cast<Platform::LParam>(&asked),
                                            delivered);
}

// The same with a time limit: the receiver fills a copy, copied back only
// when it answers in time, so a late answer never writes into the caller's.
template<typename R>
bool AskInTime(Platform::Hwnd to, Message::Asking<R> msg, Platform::WParam wParam, std::type_identity_t<R> &asked,
               int timeoutMs, Platform::LResult *result = nullptr)
{
    return Platform::Messenger::sendReply<R>(to, msg.id, wParam, asked, timeoutMs, result);
}

template<typename R>
bool AskInTime(Platform::Hwnd to, Message::CodedAsking<R> msg, std::type_identity_t<R> &asked, int timeoutMs,
               Platform::LResult *result = nullptr)
{
    return Platform::Messenger::sendReply<R>(to, msg.id, msg.wParam, asked, timeoutMs, result);
}

// The receiver's side of such a message: the sender's record, null when it
// sent none. It is never released here.
template<typename R>
R *AskedOf(Message::Asking<R>, Platform::LParam lParam)
{
    return reinterpret_cast<R *>(lParam);
}

template<typename R>
R *AskedOf(Message::CodedAsking<R>, Platform::LParam lParam)
{
    return reinterpret_cast<R *>(lParam);
}

// A CStringEx made for handing over, holding the text.
ObjectWrapperEx::CStringEx *NewTextRecord(const QString &text);
// Post the text in such a record.
bool PostText(Platform::Hwnd to, quint32 msg, Platform::WParam wParam, const QString &text);
bool PostTextToThread(Platform::ThreadId to, quint32 msg, Platform::WParam wParam, const QString &text);

// A message that declares a record other than a text takes no text: its
// receiver would read the text as that record.
template<typename M>
concept RefusesText =
    !MessageNumber<M> && !std::is_same_v<M, Message::Carrying<ObjectWrapperEx::CStringEx>>;

template<typename M>
    requires RefusesText<M>
bool PostText(Platform::Hwnd, M, Platform::WParam, const QString &) = delete;
template<typename M>
    requires RefusesText<M>
bool PostTextToThread(Platform::ThreadId, M, Platform::WParam, const QString &) = delete;

// A message whose sub-code hands over a text.
inline bool PostText(Platform::Hwnd to, Message::CodedCarrying<ObjectWrapperEx::CStringEx> msg, const QString &text)
{
    return PostRecord(to, msg, NewTextRecord(text));
}
inline bool PostTextToThread(Platform::ThreadId to, Message::CodedCarrying<ObjectWrapperEx::CStringEx> msg,
                             const QString &text)
{
    return PostRecordToThread(to, msg, NewTextRecord(text));
}

// The receiver's side: takes the record of a delivered message and releases
// it when the handler leaves, also on an early return or a throw.
template<typename R>
class TakenRecord
{
public:
    explicit TakenRecord(Platform::LParam lParam) : m_record(reinterpret_cast<R *>(lParam)) {}
    // The record of a message that declares it.
    TakenRecord(Message::Carrying<R>, Platform::LParam lParam) : TakenRecord(lParam) {}
    // The record of a message with the sub-code it arrived with.
    TakenRecord(Message::CodedCarrying<R>, Platform::LParam lParam) : TakenRecord(lParam) {}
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
    // Hands the record on (to another receiver, say); it is no longer released here.
    R *release() { return std::exchange(m_record, nullptr); }

private:
    R *m_record;
};

template<typename R>
TakenRecord(Message::Carrying<R>, Platform::LParam) -> TakenRecord<R>;
template<typename R>
TakenRecord(Message::CodedCarrying<R>, Platform::LParam) -> TakenRecord<R>;

} // namespace WinMsgCom
