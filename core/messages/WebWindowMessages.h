#pragma once

#include "core/MessageIds.h"

// What a web window's frame reads its own way. It also takes the shared
// Message names: CloseWindow, Navigate, Placement, Status, CommandState,
// WindowState, Activated, QueryState, Tick, ShowFrame, QueryPage, SnapMove.
namespace Message::WebFrame {

enum : quint32 {
    Park = 2037,
    Unpark = 2038,
    // wParam TeardownAfterFailure after a failed window procedure.
    Teardown = 2039,
    Minimize = 2065,
    Restore = 2066,
    Maximize = 2067,
    RouteCommand = 2091,
    SystemMenu = 2097,
    OpenAgain = 2143,
    TextSize = 2161,
    Refresh = 3005,
};

} // namespace Message::WebFrame

// The thread messages of a web window's thread. It also takes Tick. Navigate
// (lParam an address record or, with wParam NavigateFtpLogin, an FTP login)
// goes to the frame, which calls the thread directly.
namespace Message::WebThread {

enum : quint32 {
    KeepOpen = 21,
    Duplicate = 2009,
    SaveAs = 2010,
    Find = 2024,
    Park = 2037,
    Show = 2038,
    Suspend = 2046,
    Activate = 2047,
    Priority = 2104,
    StatusUpdate = 2162,
    TextSizeFirst = 2244,
    TextSizeLast = 2248,
    PageErrors = 2249,
    Home = 3002,
    Back = 3003,
    Forward = 3004,
    Refresh = 3005,
    TimerSettings = 3008,
    StopPage = 3009,
};

} // namespace Message::WebThread
