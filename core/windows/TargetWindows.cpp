#include "core/windows/TargetWindows.h"

#include <array>
#include <atomic>

namespace WinMsgCom {

namespace {

std::array<std::atomic<Platform::Hwnd>, 11> windows{};

bool IsSingleton(int target)
{
    return target >= TargetMainFrame && target <= TargetFavoritesPanel;
}

} // namespace

void TargetWindows::Set(int target, Platform::Hwnd hwnd)
{
    if (IsSingleton(target))
        windows[target] = hwnd;
}

void TargetWindows::Clear(int target, Platform::Hwnd hwnd)
{
    if (IsSingleton(target))
        windows[target].compare_exchange_strong(hwnd, 0);
}

Platform::Hwnd TargetWindows::Get(int target)
{
    return IsSingleton(target) ? windows[target].load() : 0;
}

} // namespace WinMsgCom

using WinMsgCom::TargetWindows;

Platform::Hwnd GetMainFrameHwnd() { return TargetWindows::Get(WinMsgCom::TargetMainFrame); }
Platform::Hwnd GetDesktopHwnd() { return TargetWindows::Get(WinMsgCom::TargetDesktop); }
Platform::Hwnd GetMenuBarHwnd() { return TargetWindows::Get(WinMsgCom::TargetMenuBar); }
Platform::Hwnd GetTaskPanelHwnd() { return TargetWindows::Get(WinMsgCom::TargetTaskPanel); }
Platform::Hwnd GetToolbarPanelHwnd() { return TargetWindows::Get(WinMsgCom::TargetToolbarPanel); }
Platform::Hwnd GetFileTransferPanelHwnd() { return TargetWindows::Get(WinMsgCom::TargetFileTransferPanel); }
Platform::Hwnd GetTalPanelHwnd() { return TargetWindows::Get(WinMsgCom::TargetTalPanel); }
Platform::Hwnd GetSearchPanelHwnd() { return TargetWindows::Get(WinMsgCom::TargetSearchPanel); }
Platform::Hwnd GetMMAPanelHwnd() { return TargetWindows::Get(WinMsgCom::TargetMMAPanel); }
Platform::Hwnd GetFavoritesPanelHwnd() { return TargetWindows::Get(WinMsgCom::TargetFavoritesPanel); }
