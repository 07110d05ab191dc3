#pragma once

#include "core/messages/Carrying.h"
#include "core/messages/CommandIds.h"
#include "core/messages/MessageIds.h"
#include "core/messages/SubCode.h"
#include "core/records/C2StringObj.h"
#include "core/records/ListEx.h"
#include "core/records/ObjectEx.h"

#include <QPoint>
#include <QString>

class CSessionObj;
class CWebHandle;
namespace IconObjectEx {
class SiteIcon;
class SiteIconList;
}
namespace WinMsgCom {
class TalUrl;
namespace TalProperties {
class FtpLogin;
}
} // namespace WinMsgCom

// What the main frame reads its own way. It also takes the shared Message
// names: NewWindow, Placement, CommandState, Activated, ShowFrame and
// Shortcut.
namespace Message::MainFrame {

enum : quint32 {
    // Command ids the frame also takes as messages.
    Exit = 2008,
    CloseAll = 2018,
    ActivateVisible = 2038,
    CollectorEnded = 2039,
    BarCommand = 2061,
    UpdateState = 2064,
    MaximizeAllFrame = 2067,
    Cascade = 2068,
    TileVertical = 2069,
    TileHorizontal = 2070,
    BandValue = 2087,
    AdjustPopup = 2089,
    ClientMenu = 2095,
    ThreadPriority = 2104,
    FilesDownload = 2106,
    TrayAdd = 2109,
    TrayRestore = 2110,
    TrayCallback = 2111,
    TrayMenu = 2112,
    ShowBar = 2115,
    TrayToggle = 2120,
    FillWindowList = 2125,
    OptionsPage = 2135,
    Relayout = 2140,
    FavoritesStartup = 2141,
    Lock = 2142,
    LayoutBands = 2148,
    AutoExit = 2149,
    FrameCaptions = 2155,
    IdleSave = 2156,
    TextSize = 2161,
    Refresh = 3005,
    RefreshAll = 3006,
    StopPage = 3009,
    StopAll = 3010,
};

// The messages that hand the frame a record, with the record's type.
// lParam an address (a text record, an AddressRecord when its kind is
// known) for the active window; Shift held as it arrives opens a new one.
inline constexpr Carrying<ObjectWrapperEx::CStringEx> Navigate{2029};
// wParam the box's style (BoxStyle or the classic style bits), lParam its text.
inline constexpr Carrying<ObjectWrapperEx::CStringEx> MessageBox{2105};
// lParam where the frame moves to.
inline constexpr Carrying<ObjectWrapperEx::TypeEx<QPoint>> SnapMove{2128};
// lParam the caption's text (empty: the program's name alone; with wParam 1
// the active web window's title).
inline constexpr Carrying<ObjectWrapperEx::CStringEx> Caption{2031};
// lParam the addresses to open, each in a window of its own.
inline constexpr Carrying<STLContainerEx::ListEx<QString>> OpenList{2045};
// lParam the address and its folder; wParam 1 saves the file, 0 opens it once it is there.
inline constexpr Carrying<XmlObj::C2StringObj> DownloadToFolder{2129};
// A window closed: lParam its handle, lent by the sender.
inline constexpr Asking<CWebHandle> WindowClosed{2017};

// The commands RunCommand (wParam the command's id) hands a record with;
// with any other command lParam is a number.
enum class RunWithRecord : quintptr {
    // lParam the windows to save as a session (none: the open ones).
    SaveSession = Command::SaveSession,
};

inline constexpr CarryingBy<RunWithRecord,
                            When<RunWithRecord::SaveSession, STLContainerEx::ListEx<WinMsgCom::TalUrl>>>
    RunCommand{2091};

} // namespace Message::MainFrame

namespace Message::MainFrame {

// wParam of OpenRequest: what lParam holds.
enum class OpenType : quintptr {
    // An address text (CStringEx, an AddressRecord when its kind is known).
    Text = 0,
    // An FTP site's login (FtpLogin), opened in a window of its own.
    FtpLogin = 1,
    // An FTP login (FtpLogin) the login dialog opens filled with.
    FtpLoginDialog = 2,
    // A session file's path (CStringEx) whose windows open.
    SessionFile = 3,
};

// wParam of OpenUrl: what lParam holds for the new window.
enum class OpenUrlKind : quintptr {
    // An address text (CStringEx, an AddressRecord when its kind is known).
    Text = 0,
    // A page (TalUrl) with the login it carries.
    Page = 1,
};

// What opens, as wParam says.
inline constexpr CarryingBy<OpenType, When<OpenType::Text, ObjectWrapperEx::CStringEx>,
                            When<OpenType::FtpLogin, WinMsgCom::TalProperties::FtpLogin>,
                            When<OpenType::FtpLoginDialog, WinMsgCom::TalProperties::FtpLogin>,
                            When<OpenType::SessionFile, ObjectWrapperEx::CStringEx>>
    OpenRequest{2086};
// What opens in a new window, as wParam says.
inline constexpr CarryingBy<OpenUrlKind, When<OpenUrlKind::Text, ObjectWrapperEx::CStringEx>,
                            When<OpenUrlKind::Page, WinMsgCom::TalUrl>>
    OpenUrl{2034};

// wParam of History (core/messages/HistoryMessages.h): what is asked of the
// history store.
enum class HistoryRequest : quintptr {
    // lParam the visited page, handed over.
    Add = 0,
    // lParam the page whose entry goes, handed over.
    Remove = 1,
    None = 2,
    // lParam a container of the caller's that the store fills.
    ByDate = 3,
    Map = 4,
    ByHits = 5,
    Today = 6,
    Clear = 7,
    // lParam what to look for and where the results go; answers 0 when found.
    Search = 8,
    MostVisited = 9,
    VisitedSince = 10,
};

// wParam of UpdateState with lParam StateKind::Ui: what is brought up to date.
enum class UiState : quintptr {
    Checks = 1,
    Enables = 2,
    All = 3,
};

// lParam of UpdateState.
enum class StateKind : qintptr {
    Ui = 0,
    // The frame lays itself out again.
    Relayout = 10,
    // wParam 1: the file transfer panel's toolbar button is shown checked.
    TransferCheck = 20,
    // wParam 1: the side panels' toolbar button is shown checked.
    SidePanelsCheck = 21,
};

// wParam of CloseAll.
enum class CloseAllKind : quintptr {
    Every = 0,
    // Every window but the one whose id is lParam.
    AllButOne = 1,
};

// lParam of Cascade.
enum class CascadeKind : qintptr {
    // The desktop's own cascade, unless the windows' captions are hidden.
    Overlapping = 0,
    // The frame places the windows itself, each at the next cascade position.
    OwnPlacement = 1,
};

// wParam of ShowFrame.
enum class ShowKind : quintptr {
    // lParam a ShowCode.
    WithCode = 0,
    // Restore the main window (from the tray too) and raise it.
    Restore = 10,
    // Raise it as it is.
    OnTop = 11,
};

// lParam of ShowFrame with ShowKind::WithCode: the classic show codes.
enum class ShowCode : qintptr {
    Minimize = 6,
    Restore = 9,
};

// wParam of DesktopProperties. Its record is the desktop dialog's own, so
// the message is declared beside it (webview/CDesktopProperties.h).
enum class DesktopChoice : quintptr {
    // lParam the desktop's choice, applied to the desktop.
    Apply = 0,
    // lParam the same record; the options sheet opens at its desktop page.
    OptionsPage = 1,
    // The desktop properties dialog opens (the menu command's id, as any
    // other code); lParam holds nothing.
    Dialog = 3871,
};

// wParam of ErrorMessage: the dialog an entry joins. The records are the
// dialogs' own, so the message is declared beside them (controls/BoxMessages.h).
enum class ErrorKind : quintptr {
    // The error-message dialog.
    Error = 0,
    // The download-message dialog.
    Download = 1,
};

// wParam of MessageBox: the box's style; these are the ones the program's
// own reports use.
enum class BoxStyle : quintptr {
    Stop = 0x10,
    Information = 0x40,
};

// wParam of RegisterWebHandle, UnregisterWebHandle and QueryWebHandle.
enum class ViewRecord : quintptr {
    // lParam a web view's handle (CWebHandle).
    WebView = 10,
    // Site icons asked of the first monitor, as the web views, the feeds and
    // the web-search options ask them: lParam one request or a list of them.
    SiteIcon = 200,
    SiteIcons = 201,
    // The favourites trees' site icons, asked of the second monitor; each
    // icon goes on to the bars with FavouritesChanged.
    FavouriteIcon = 202,
    FavouriteIcons = 203,
};

// The view registry: a view registers or unregisters its handle, and site
// icon requests are passed on to the monitors.
inline constexpr CarryingBy<ViewRecord, When<ViewRecord::WebView, CWebHandle>,
                            When<ViewRecord::SiteIcon, IconObjectEx::SiteIcon>,
                            When<ViewRecord::SiteIcons, IconObjectEx::SiteIconList>,
                            When<ViewRecord::FavouriteIcon, IconObjectEx::SiteIcon>,
                            When<ViewRecord::FavouriteIcons, IconObjectEx::SiteIconList>>
    RegisterWebHandle{2073};
inline constexpr CarryingBy<ViewRecord, When<ViewRecord::WebView, CWebHandle>> UnregisterWebHandle{2074};
// Whether a view is registered: lParam the caller's handle, which the frame
// completes with the view's windows; answers 1 when it knows the view.
inline constexpr AskingBy<ViewRecord, When<ViewRecord::WebView, Lent<CWebHandle>>> QueryWebHandle{2075};

// wParam of FavoritesPanel (2157), passed on as the favourites panel's
// AddFavorite (4632): lParam one page (TalUrl) or a list of pages (TalUrlList).
enum class FavouritesKind : quintptr {
    OnePage = 1,
    PageList = 2,
};

inline constexpr CarryingBy<FavouritesKind, When<FavouritesKind::OnePage, WinMsgCom::TalUrl>,
                            When<FavouritesKind::PageList, STLContainerEx::ListEx<WinMsgCom::TalUrl>>>
    FavoritesPanel{2157};

// wParam of Sessions (2158): lParam a list of windows (TalUrlList) or a
// named session (CSessionObj) whose name the file chooser offers.
enum class SessionKind : quintptr {
    Windows = 0,
    Named = 1,
};

inline constexpr CarryingBy<SessionKind, When<SessionKind::Windows, STLContainerEx::ListEx<WinMsgCom::TalUrl>>,
                            When<SessionKind::Named, CSessionObj>>
    Sessions{2158};

} // namespace Message::MainFrame
