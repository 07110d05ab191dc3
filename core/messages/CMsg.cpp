/*
 * Turns a target code into a live window and delivers a message to it by mode. Send resolves the
 * code into m_target and then calls Dispatch, which reads that member, so Dispatch depends on the
 * lookup before it. The command methods fill one shared m_itemState and lend it to the menu bar
 * for the length of a send.
 */
#include "core/messages/CMsg.h"

#include "core/messages/MessageIds.h"

namespace WinMsgCom {

using Platform::LParam;
using Platform::LResult;
using Platform::Messenger;
using Platform::WParam;

CMsg::CMsg() = default;

CMsg::~CMsg() = default;

LResult CMsg::Send(int target, quint32 msg, WParam wParam, LParam lParam, int mode, int timeoutMs)
{
    if (!Resolve(target))
        return -1;
    return Dispatch(msg, wParam, lParam, mode, timeoutMs);
}

LResult CMsg::Dispatch(quint32 msg, WParam wParam, LParam lParam, int mode, int timeoutMs)
{
    switch (mode) {
    case ModeSend: {
        // A receiver may answer 0 itself, so this flag, not the result, tells whether the message
        // arrived.
        bool delivered = false;
        const LResult result = Messenger::sendMessage(m_target, msg, wParam, lParam, &delivered);
        return delivered ? result : -1;
    }
    case ModePost:
        return Messenger::postMessage(m_target, msg, wParam, lParam) ? 1 : 0;
    case ModeSendTimeout:
        return Messenger::sendMessageTimeout(m_target, msg, wParam, lParam, timeoutMs) ? 1 : 0;
    default:
        return -1;
    }
}

bool CMsg::PostText(int target, quint32 msg, WParam wParam, const QString &text)
{
    return PostRecord(target, msg, wParam, NewTextRecord(text));
}

bool CMsg::ResolveTarget(int target, Platform::Hwnd *hwnd)
{
    *hwnd = TargetWindows::Get(target);
    return Messenger::isWindow(*hwnd);
}

bool CMsg::Resolve(int target)
{
    // Cleared first, so that a failed lookup leaves 0 here and not the previous receiver.
    m_target = 0;
    Platform::Hwnd hwnd = 0;
    if (!ResolveTarget(target, &hwnd))
        return false;
    m_target = hwnd;
    return true;
}

LResult CMsg::EnableCommand(int id, bool enable)
{
    // Clears the range that an earlier CheckRadioCommand left in the shared record.
    m_itemState.Reset();
    m_itemState.SetId(id);
    m_itemState.SetState(enable);
    Ask(TargetMenuBar, Message::MenuEnable, 0, m_itemState, ModeSend, DefaultTimeoutMs);
    return Send(TargetToolbarPanel, Message::CommandState, WParam(id), enable ? 1 : 0, ModeSend,
                DefaultTimeoutMs);
}

LResult CMsg::CheckCommand(int id, bool check)
{
    m_itemState.Reset();
    m_itemState.SetId(id);
    m_itemState.SetState(check);
    return Ask(TargetMenuBar, Message::MenuCheck, 0, m_itemState, ModeSend, DefaultTimeoutMs);
}

LResult CMsg::CheckRadioCommand(int firstId, int lastId, int id)
{
    // The state stays false here: with (10, 14, 12) the record carries id 12 and the range 10 to
    // 14.
    m_itemState.Reset();
    m_itemState.SetId(id);
    m_itemState.SetFirst(firstId);
    m_itemState.SetLast(lastId);
    return Ask(TargetMenuBar, Message::MenuRadio, 0, m_itemState, ModeSend, DefaultTimeoutMs);
}

} // namespace WinMsgCom
