#pragma once

#include "core/messages/Carrying.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/MessageIds.h"
#include "core/messages/StatusMsg.h"
#include "core/messages/SubCode.h"
#include "core/records/CTalProperties.h"
#include "core/records/ListEx.h"

class PanelInfo;
namespace ObjectWrapperEx {
class CStringEx;
}

// The task panel.
namespace Message::TaskPanel {

enum : quint32 {
    // lParam a window id, wParam the state it closed in.
    RemoveItem = 2055,
    // lParam a window id: its tab becomes current.
    ActivateWindow = 2038,
    // lParam a window id: the frame was minimized, restored, maximized.
    WindowMinimized = 2065,
    WindowRestored = 2066,
    WindowMaximized = 2067,
    WindowList = 2093,
    FillWindowList = 2125,
    // lParam 1 locks the bands, 0 unlocks them.
    LockBands = 2127,
    // wParam 1: the lock state is applied again.
    ReapplyLock = 2136,
    WindowCount = 2137,
    // Commands on all windows.
    MinimizeAll = 3443,
    RestoreAll = 3445,
    CloseAll = 3446,
    // lParam the cascade's kind.
    Cascade = 3447,
    // As the menus name them: vertically is side by side, horizontally one above the other.
    TileVertically = 3449,
    TileHorizontally = 3450,
    MaximizeAll = 3591,
    // wParam 0 the other kind, 1 the kind in lParam.
    SwitchKind = 3868,
    FlatButtons = 3869,
    StandardButtons = 3870,
    // wParam 0 toggles, 1 sets the look in lParam.
    ToggleGradient = 4647,
};

// lParam a task record of the caller's, or none: CtrlTab brings the next tab
// forward and writes its window id there, ClearRecord writes 0.
inline constexpr Asking<MessageCode::StatusMsg> CtrlTab{2059};
inline constexpr Asking<MessageCode::StatusMsg> ClearRecord{2060};

// lParam a window's task record: its tab is added.
inline constexpr Carrying<MessageCode::StatusMsg> AddItem{2053};
// lParam a window's task record (WindowState) or the bar's (AllWindowsState):
// a question (not set) stays its sender's and is answered in it; an order
// (set) is the panel's once delivered.
inline constexpr Carrying<MessageCode::StatusMsg> WindowState{2057};
inline constexpr Carrying<MessageCode::StatusMsg> AllWindowsState{2058};

// What a WindowStatus report carries (its wParam).
enum class Report : quintptr {
    // lParam a window's task record.
    WindowUpdate = 0,
    // lParam a window's site icon (SiteIcon).
    SiteIcon = 1,
    // lParam a window's title (StatusMsg).
    Title = 2,
    ClockOptionsChanged = 3,
    // lParam 1 pressed, 0 released.
    MenuButtonPressed = 4,
};

inline constexpr CarryingBy<Report, When<Report::WindowUpdate, MessageCode::StatusMsg>,
                            When<Report::SiteIcon, IconObjectEx::SiteIcon>, When<Report::Title, MessageCode::StatusMsg>,
                            When<Report::ClockOptionsChanged, NoRecord>, When<Report::MenuButtonPressed, NoRecord>>
    WindowStatus{2064};

// wParam of RemoveItems.
enum class RemoveKind : quintptr {
    // lParam a list of window ids (none: every window).
    Listed = 0,
    // Every window but the one whose id is lParam.
    AllButOne = 1,
};

inline constexpr CarryingBy<RemoveKind, When<RemoveKind::Listed, STLContainerEx::ListEx<unsigned long>>,
                            When<RemoveKind::AllButOne, NoRecord>>
    RemoveItems{2056};

// wParam of SwitchKind and of ToggleGradient.
enum class Choice : quintptr {
    // The other one.
    Toggle = 0,
    // The one lParam names.
    Set = 1,
};

// wParam of ReapplyLock.
enum class LockChoice : quintptr {
    Keep = 0,
    Reapply = 1,
};

// wParam of ButtonBand.
enum class Background : quintptr {
    None = 0,
    // lParam a text record with the picture's file.
    Picture = 1,
};

// The toolbar's background picture, which the task bar shares.
inline constexpr CarryingBy<Background, When<Background::None, NoRecord>,
                            When<Background::Picture, ObjectWrapperEx::CStringEx>>
    ButtonBand{2042};

// lParam of Cascade.
enum class CascadeKind : qintptr {
    Overlapping = 0,
    // The windows keep their own placement, side by side.
    OwnPlacement = 1,
};

} // namespace Message::TaskPanel

// The side panels (the tal panel and the panels it holds).
namespace Message::Panels {

enum : quint32 {
    // wParam the panel command (below); lParam the panel's name.
    PanelCommand = 2038,
    // wParam what the record reports about a panel's page.
    TabStatus = 2064,
    // An auto-hiding bar that floats docks again.
    Redock = 2134,
    // The file transfer panel: pause and resume take a transfer's serial in lParam.
    PauseTransfer = 2132,
    ResumeTransfer = 2133,

    // The panel commands of PanelCommand: any panel's tab brought forward,
    // then what the favorites panel does.
    SelectTab = 1097,
    ShowPanel = 4653,
    AddCurrentPage = 674,
    Organize = 1136,
    Search = 1138,
    OpenAll = 2258,
    AddOpenWindows = 4646,
};

// wParam of TabStatus to a side-panel container.
enum class TabKind : quintptr {
    // lParam a status record: a page reports its picture and text.
    Report = 0,
    // lParam a panel-list entry to apply.
    UpdateEntry = 1,
    // lParam a status record: a page's new title only.
    Title = 2,
    // The bar is painted again at once.
    Redraw = 10,
};

// wParam of Transfer: how the link is fetched.
enum class TransferKind : quintptr {
    Ftp = 10,
    Http = 11,
};

// The favourites panel: one page or a list of them become favourites, as
// the main frame's FavoritesPanel passes them on.
inline constexpr CarryingBy<MainFrame::FavouritesKind,
                            When<MainFrame::FavouritesKind::OnePage, WinMsgCom::TalUrl>,
                            When<MainFrame::FavouritesKind::PageList, STLContainerEx::ListEx<WinMsgCom::TalUrl>>>
    AddFavorite{4632};

// To the side panels' container, from the customise dialog: lParam the
// entry to add or to remove (the dialog's, sent); the container answers the
// id it keeps for the entry, PanelInfo::NoPanel for none.
inline constexpr Carrying<PanelInfo> AddPanel{2053};
inline constexpr Carrying<PanelInfo> RemovePanel{2055};

// The file transfer panel: lParam a link target to download, wParam a TransferKind.
inline constexpr Carrying<WinMsgCom::TalProperties::CTalProperties> Transfer{2114};

} // namespace Message::Panels

// The sessions panel.
namespace Message::SessionsPanel {

enum : quint32 {
    Reload = 2136,
};

// lParam the path of a session file just saved.
inline constexpr Carrying<ObjectWrapperEx::CStringEx> AddItem{2053};

} // namespace Message::SessionsPanel

// The window list dialog posts itself FillTree once it is shown; it asks
// the task panel for the number of windows with WindowCount.
namespace Message::WindowList {

enum : quint32 {
    FillTree = 2054,
    WindowCount = 2137,
};

} // namespace Message::WindowList

// A history view registered with the history store, which tells it of
// each visit and of a cleared history.
namespace Message::HistoryView {

// wParam of History.
enum class Notice : quintptr {
    // lParam the visited entry.
    EntryChanged = 0,
    Cleared = 1,
};

inline constexpr CarryingBy<Notice, When<Notice::EntryChanged, WinMsgCom::TalUrl>, When<Notice::Cleared, NoRecord>>
    History{2139};

} // namespace Message::HistoryView
