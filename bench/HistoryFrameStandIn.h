/*
 * Registers its own handle as the main frame target while it lives, so history requests sent there
 * go straight to CHistoryManager; other messages get 0.
 */
#pragma once

#include "core/messages/HistoryMessages.h"
#include "core/messages/MainFrameMessages.h"
#include "core/stores/history/CHistoryManager.h"
#include "core/windows/TargetWindows.h"
#include "platform/MessageReceiver.h"

// Answers the history tree's requests as the main frame does.
class HistoryFrameStandIn : public Platform::MessageReceiver
{
public:
    HistoryFrameStandIn()
    {
        createHandle();
        WinMsgCom::TargetWindows::Set(WinMsgCom::TargetMainFrame, handle());
    }
    ~HistoryFrameStandIn() override
    {
        // Cleared before the handle is destroyed, so the target never names a dead handle.
        WinMsgCom::TargetWindows::Clear(WinMsgCom::TargetMainFrame, handle());
        destroyHandle();
    }

    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override
    {
        return msg == Message::MainFrame::History ? CHistoryManager::Instance().HandleRequest(wParam, lParam) : 0;
    }
};
