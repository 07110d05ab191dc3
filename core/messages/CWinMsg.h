#pragma once

#include "core/messages/CMsg.h"

namespace WinMsgCom {

// The mailbox of worker threads: target 11 is the window last set, which the
// services point at each window they poll in turn.
class CWinMsg : public CMsg
{
public:
    void SetWindow(Platform::Hwnd hwnd) { m_window = hwnd; }
    Platform::Hwnd GetWindow() const { return m_window; }

protected:
    bool ResolveTarget(int target, Platform::Hwnd *hwnd) override;

private:
    Platform::Hwnd m_window = 0;
};

} // namespace WinMsgCom
