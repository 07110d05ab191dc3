#pragma once

#include "core/messages/CTalMenuBarItemState.h"
#include "core/messages/RecordPost.h"
#include "core/windows/TargetWindows.h"
#include "platform/Messenger.h"

namespace WinMsgCom {

// The mailbox mixed into windows and threads: names a receiver by target
// code and delivers by mode (10 send, 11 post, 12 send with time-out). A
// missing receiver, an unknown code or an unknown mode answers -1. One
// mailbox is used by one thread at a time.
class CMsg
{
public:
    CMsg();
    virtual ~CMsg();

    virtual Platform::LResult Send(int target, quint32 msg, Platform::WParam wParam, Platform::LParam lParam,
                                   int mode, int timeoutMs);
    // Delivers to the window resolved by the last Send.
    virtual Platform::LResult Dispatch(quint32 msg, Platform::WParam wParam, Platform::LParam lParam, int mode,
                                       int timeoutMs);

    // A send whose lParam is a record the receiver fills: it gets a copy,
    // copied back unless a timed send ran out of time, so a late answer never
    // writes into the caller's record. Mode 10 answers the receiver's result,
    // mode 12 nonzero when answered in time; a post is refused with -1.
    template<typename T>
    Platform::LResult SendReply(int target, quint32 msg, Platform::WParam wParam, T &reply, int mode, int timeoutMs)
    {
        if (mode != ModeSend && mode != ModeSendTimeout)
            return -1;
        if (!Resolve(target))
            return -1;
        const int wait = mode == ModeSend ? Platform::NoTimeout : timeoutMs;
        Platform::LResult result = 0;
        const bool answered = Platform::Messenger::sendReply(m_target, msg, wParam, reply, wait, &result);
        if (mode == ModeSend)
            return answered ? result : -1;
        return answered ? 1 : 0;
    }

    // Hands a record to a target as core/RecordPost.h does: a record that
    // finds no receiver is released here.
    template<typename R, MessageNumber M>
    bool PostRecord(int target, M msg, Platform::WParam wParam, R *record)
    {
        if (Resolve(target))
            return WinMsgCom::PostRecord(m_target, msg, wParam, record);
        DropRecord<R>(reinterpret_cast<Platform::LParam>(record));
        return false;
    }
    template<typename R, MessageNumber M>
    Platform::LResult SendRecord(int target, M msg, Platform::WParam wParam, R *record, bool *delivered = nullptr)
    {
        if (Resolve(target))
            return WinMsgCom::SendRecord(m_target, msg, wParam, record, delivered);
        DropRecord<R>(reinterpret_cast<Platform::LParam>(record));
        if (delivered)
            *delivered = false;
        return 0;
    }
    // The same for a message that declares its record.
    template<typename R>
    bool PostRecord(int target, Message::Carrying<R> msg, Platform::WParam wParam, std::type_identity_t<R> *record)
    {
        return PostRecord<R>(target, msg.id, wParam, record);
    }
    template<typename R>
    Platform::LResult SendRecord(int target, Message::Carrying<R> msg, Platform::WParam wParam,
                                 std::type_identity_t<R> *record, bool *delivered = nullptr)
    {
        return SendRecord<R>(target, msg.id, wParam, record, delivered);
    }
    // The same for a message with its sub-code.
    template<typename R>
    bool PostRecord(int target, Message::CodedCarrying<R> msg, std::type_identity_t<R> *record)
    {
        return PostRecord<R>(target, msg.id, msg.wParam, record);
    }
    template<typename R>
    Platform::LResult SendRecord(int target, Message::CodedCarrying<R> msg, std::type_identity_t<R> *record,
                                 bool *delivered = nullptr)
    {
        return SendRecord<R>(target, msg.id, msg.wParam, record, delivered);
    }
    // A send that lends the caller's record to the target's receiver
    // (Message::Asking), by mode as Send.
    template<typename R>
    Platform::LResult Ask(int target, Message::Asking<R> msg, Platform::WParam wParam,
                          std::type_identity_t<R> &asked, int mode, int timeoutMs)
    {
        return Send(target, msg.id, wParam, reinterpret_cast<Platform::LParam>(&asked), mode, timeoutMs);
    }
    template<typename R>
    Platform::LResult Ask(int target, Message::CodedAsking<R> msg, std::type_identity_t<R> &asked, int mode,
                          int timeoutMs)
    {
        return Send(target, msg.id, msg.wParam, reinterpret_cast<Platform::LParam>(&asked), mode, timeoutMs);
    }
    // Posts the text in a CStringEx; a message that declares another record refuses it.
    bool PostText(int target, quint32 msg, Platform::WParam wParam, const QString &text);
    template<typename M>
        requires RefusesText<M>
    bool PostText(int target, M msg, Platform::WParam wParam, const QString &text) = delete;

    // Updates the menu bar (2100) and the toolbar panel (2042); answers the toolbar panel's result.
    Platform::LResult EnableCommand(int id, bool enable);
    Platform::LResult CheckCommand(int id, bool check);
    Platform::LResult CheckRadioCommand(int firstId, int lastId, int id);

protected:
    // Finds the live window of a target code; false when there is none.
    virtual bool ResolveTarget(int target, Platform::Hwnd *hwnd);

    Platform::Hwnd m_target = 0;
    CTalMenuBarItemState m_itemState;

private:
    bool Resolve(int target);
};

} // namespace WinMsgCom
