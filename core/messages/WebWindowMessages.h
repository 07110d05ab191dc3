#pragma once

#include "core/messages/Carrying.h"
#include "core/messages/MessageIds.h"
#include "core/messages/SubCode.h"

namespace IconObjectEx {
class SiteIcon;
}
namespace MessageCode {
class WinStatus;
}
namespace ObjectWrapperEx {
class CRectEx;
class CStringEx;
}
namespace WinMsgCom {
class CWebStatusOption;
class TalUrl;
}
namespace WinMsgCom::TalProperties {
class FtpLogin;
}

// What a web window's frame reads its own way. It also takes the shared
// Message names: CloseWindow, Placement, CommandState, Activated,
// QueryState, Tick, ShowFrame and QueryPage.
namespace Message::WebFrame {

enum : quint32 {
    Park = 2037,
    Unpark = 2038,
    // wParam a TeardownKind.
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

// The code a WindowState record carries between a frame and the task bar:
// the state the frame is in or takes, or a command on the window.
enum class StateCode : int {
    Minimized = 10,
    Normal = 11,
    Maximized = 12,
    NativeMaximized = 13,
    Close = 14,
    Refresh = 15,
    PopOut = 16,
    KeepOpenOn = 17,
    KeepOpenOff = 18,
    KeepOpenToggle = 19,
};

// wParam of Navigate to the frame: what lParam holds.
enum class NavigateKind : quintptr {
    // An address record.
    Address = 10,
    // An FTP login to open.
    FtpLogin = 13,
};

inline constexpr CarryingBy<NavigateKind, When<NavigateKind::Address, ObjectWrapperEx::CStringEx>,
                            When<NavigateKind::FtpLogin, WinMsgCom::TalProperties::FtpLogin>>
    Navigate{2029};

// lParam where the frame moves to.
inline constexpr Carrying<ObjectWrapperEx::CRectEx> SnapMove{2128};

// lParam the window's state record, lent by the sender: a question (not set)
// is answered in it; an order (set) is applied, and a keep-open order gets
// the window's choice written back.
inline constexpr Asking<MessageCode::WinStatus> WindowState{2057};

// The view's reports (the view's own records, sent) and the monitor's site
// icon, lent as to every asker (IconAsker::Status); with ViewType lParam is
// the view's kind.
inline constexpr CarryingBy<StatusKind, When<StatusKind::Title, WinMsgCom::CWebStatusOption>,
                            When<StatusKind::StatusOption, WinMsgCom::CWebStatusOption>,
                            When<StatusKind::Progress, WinMsgCom::CWebStatusOption>,
                            When<StatusKind::SiteIcon, Lent<IconObjectEx::SiteIcon>>,
                            When<StatusKind::ViewType, NoRecord>>
    Status{2031};

// lParam of CloseWindow.
enum class CloseKind : qintptr {
    Normal = 0,
    // The window does not report its closing back.
    Silently = 1,
};

// wParam of Teardown.
enum class TeardownKind : quintptr {
    Normal = 0,
    // After a failed window procedure: the teardown runs in its other order.
    AfterFailure = 666,
};

// wParam of CommandState besides the command ids (the main frame's
// FrameCaptions passes it on to every frame).
enum class FrameState : quintptr {
    // lParam 1 shows the caption, 0 hides it.
    Caption = 0xC00000,
};

// wParam of TextSize.
enum class TextSizeKind : quintptr {
    // lParam the size (1 to 5).
    Size = 0,
    // lParam the key pressed: '1' to '5' or Qt::Key_1 to Qt::Key_5.
    Key = 10,
};

} // namespace Message::WebFrame

// The thread messages of a web window's thread. It also takes Tick. Navigate
// (WebFrame::NavigateKind) goes to the frame, which calls the thread directly.
namespace Message::WebThread {

enum : quint32 {
    KeepOpen = 21,
    Duplicate = 2009,
    SaveAs = 2010,
    Find = 2024,
    Park = 2037,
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

// wParam of Show: what the thread shows.
enum class ShowKind : quintptr {
    Web = 0,
    // lParam a page (TalUrl) the web view opens.
    Page = 1,
    // lParam an FTP login to open.
    FtpLogin = 2,
    WebAgain = 3,
};

inline constexpr CarryingBy<ShowKind, When<ShowKind::Web, NoRecord>, When<ShowKind::Page, WinMsgCom::TalUrl>,
                            When<ShowKind::FtpLogin, WinMsgCom::TalProperties::FtpLogin>,
                            When<ShowKind::WebAgain, NoRecord>>
    Show{2038};

} // namespace Message::WebThread
