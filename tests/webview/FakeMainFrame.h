#pragma once

#include "core/messages/MainFrameMessages.h"
#include "core/messages/MessageIds.h"
#include "core/program/CRegistry.h"
#include "core/windows/CWebHandle.h"
#include "core/windows/TargetWindows.h"
#include "platform/MessageReceiver.h"

// Stands in for the main frame as target 1: keeps the web handles the way
// the main frame does. Other messages go to OtherMessage; without an answer
// there (a disposal request, say) views close at once.
struct FakeMainFrame : Platform::MessageReceiver
{
    FakeMainFrame()
    {
        createHandle();
        WinMsgCom::TargetWindows::Set(WinMsgCom::TargetMainFrame, handle());
    }
    ~FakeMainFrame() override { WinMsgCom::TargetWindows::Clear(WinMsgCom::TargetMainFrame, handle()); }

    virtual Platform::LResult OtherMessage(quint32, Platform::WParam, Platform::LParam) { return 0; }

    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override
    {
        // Registering with another form (a site icon's request, say) is not a handle.
        if (msg == Message::MainFrame::RegisterWebHandle && wParam != Message::WParamOf(Message::MainFrame::ViewRecord::WebView))
            return OtherMessage(msg, wParam, lParam);
        auto *webHandle = reinterpret_cast<CWebHandle *>(lParam);
        switch (msg) {
        case Message::MainFrame::RegisterWebHandle:
            return webHandle && CRegistry::RegisterWebHandle(*webHandle) ? 1 : 0;
        case Message::MainFrame::UnregisterWebHandle:
            return webHandle && CRegistry::UnregisterWebHandle(*webHandle) ? 1 : 0;
        case Message::MainFrame::QueryWebHandle:
            return webHandle && CRegistry::QueryWebHandle(*webHandle) ? 1 : 0;
        default:
            return OtherMessage(msg, wParam, lParam);
        }
    }
};
