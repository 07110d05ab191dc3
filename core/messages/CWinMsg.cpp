/*
 * Resolves the frame target to the window last set and leaves other targets to CMsg.
 */
#include "core/messages/CWinMsg.h"

namespace WinMsgCom {

bool CWinMsg::ResolveTarget(int target, Platform::Hwnd *hwnd)
{
    if (target != TargetFrame)
        return CMsg::ResolveTarget(target, hwnd);
    *hwnd = m_window;
    return Platform::Messenger::isWindow(m_window);
}

} // namespace WinMsgCom
