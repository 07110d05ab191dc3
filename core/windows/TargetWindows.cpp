/*
 * Keeps one atomic window handle per singleton target code, so that a thread other than the GUI
 * thread can read it without a lock, and beside it one maker function per code. Set and Clear
 * change the handle. Get reads it and, on the GUI thread, runs the maker for an empty slot and
 * reads again. The global functions at the end are Get with a fixed code.
 */
#include "core/windows/TargetWindows.h"

#include <QCoreApplication>
#include <QThread>

#include <array>
#include <atomic>

namespace WinMsgCom {

namespace {

// Codes 1 to 10 index the arrays directly, so slot 0 stays unused. A handle of 0 means no window.
std::array<std::atomic<Platform::Hwnd>, 11> windows{};
// Read and written on the GUI thread only.
std::array<std::function<void()>, 11> makers{};

bool OnGuiThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && app->thread() == QThread::currentThread();
}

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
    // When a new window has published itself before the old one clears, the stored handle differs
    // from hwnd and stays.
    if (IsSingleton(target))
        windows[target].compare_exchange_strong(hwnd, 0);
}

Platform::Hwnd TargetWindows::Get(int target)
{
    if (!IsSingleton(target))
        return 0;
    const Platform::Hwnd published = windows[target].load();
    if (published || !OnGuiThread() || !makers[target])
        return published;
    // The maker returns nothing, so it must publish its window through Set. Asking for the same
    // code before that would run it again.
    makers[target]();
    return windows[target].load();
}

void TargetWindows::SetMaker(int target, std::function<void()> maker)
{
    if (IsSingleton(target) && OnGuiThread())
        makers[target] = std::move(maker);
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
