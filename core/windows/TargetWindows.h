#pragma once

#include "platform/MessageTypes.h"

#include <functional>

// The singleton windows that mailboxes address by target code. Each window
// publishes its handle when it is created and clears it when it goes; the
// mailboxes only read them.
namespace WinMsgCom {

enum Target : int {
    TargetMainFrame = 1,
    TargetDesktop = 2,
    TargetMenuBar = 3,
    TargetTaskPanel = 4,
    TargetToolbarPanel = 5,
    TargetFileTransferPanel = 6,
    TargetTalPanel = 7,
    TargetSearchPanel = 8,
    TargetMMAPanel = 9,
    TargetFavoritesPanel = 10,
    // The windows of a mailbox's own web handle (or a worker's set window).
    TargetFrame = 11,
    TargetView = 12,
    TargetFileView = 13,
};

enum Mode : int {
    ModeSend = 10,
    ModePost = 11,
    ModeSendTimeout = 12,
};

// The time-out every caller passes; only a timed send uses it.
inline constexpr int DefaultTimeoutMs = 2000;

class TargetWindows
{
public:
    // Publishes a singleton window (1-10); 0 clears it. Other codes are ignored.
    static void Set(int target, Platform::Hwnd hwnd);
    // Clears the entry only while it still names this window.
    static void Clear(int target, Platform::Hwnd hwnd);
    // The published window of a code 1-10, else 0. A window made at its
    // first use is made here when asked for on the GUI thread.
    static Platform::Hwnd Get(int target);
    // What makes a singleton window at its first use (GUI thread only); an
    // empty one removes it.
    static void SetMaker(int target, std::function<void()> maker);
};

} // namespace WinMsgCom

Platform::Hwnd GetMainFrameHwnd();
Platform::Hwnd GetDesktopHwnd();
Platform::Hwnd GetMenuBarHwnd();
Platform::Hwnd GetTaskPanelHwnd();
Platform::Hwnd GetToolbarPanelHwnd();
Platform::Hwnd GetFileTransferPanelHwnd();
Platform::Hwnd GetTalPanelHwnd();
Platform::Hwnd GetSearchPanelHwnd();
Platform::Hwnd GetMMAPanelHwnd();
Platform::Hwnd GetFavoritesPanelHwnd();
