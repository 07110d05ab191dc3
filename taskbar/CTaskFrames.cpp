/*
 * Asks and orders web frames by window id: state questions and orders travel in one reused status
 * record through AskState, plain messages through Send or Post. Each state call overwrites that
 * record, so results are read out of it before the next one.
 */
#include "taskbar/CTaskFrames.h"

#include "core/messages/MessageIds.h"
#include "core/messages/WebWindowMessages.h"

using Platform::LParam;
using Platform::LResult;
using Platform::WParam;

int CTaskFrames::QueryState(quint32 id, bool *keepOpen)
{
    m_status.Reset();
    m_status.SetSet(false);
    // Any answer but 1 counts as no state, and keepOpen is then left as the caller set it.
    if (AskState(id) != 1)
        return 0;
    if (keepOpen)
        *keepOpen = m_status.GetFlag();
    return m_status.GetState();
}

LResult CTaskFrames::SendCommand(quint32 id, int state, bool *keepOpen)
{
    m_status.Reset();
    m_status.SetSet(true);
    m_status.SetState(state);
    const LResult answer = AskState(id);
    // Read even when the send failed, so the caller has to look at the answer first.
    if (keepOpen)
        *keepOpen = m_status.GetFlag();
    return answer;
}

LResult CTaskFrames::Activate(quint32 id, bool restore)
{
    return Send(id, Message::Activated, 0, restore ? 1 : 0);
}

bool CTaskFrames::Post(quint32 id, quint32 msg, WParam wParam, LParam lParam)
{
    return m_link.SendToView(id, msg, wParam, lParam, WinMsgCom::ModePost, 0) == 1;
}

LResult CTaskFrames::SystemMenu(quint32 id)
{
    return Send(id, Message::WebFrame::SystemMenu, 0, 0);
}

LResult CTaskFrames::AskState(quint32 id)
{
    if (!id)
        return -1;
    return m_link.AskView(id, Message::WebFrame::WindowState, 0, m_status, WinMsgCom::ModeSend,
                          WinMsgCom::DefaultTimeoutMs);
}

LResult CTaskFrames::Send(quint32 id, quint32 msg, WParam wParam, LParam lParam)
{
    if (!id)
        return -1;
    return m_link.SendToView(id, msg, wParam, lParam, WinMsgCom::ModeSend, WinMsgCom::DefaultTimeoutMs);
}
