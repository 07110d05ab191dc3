#pragma once

#include "core/messages/Carrying.h"
#include "core/messages/MessageIds.h"
#include "core/messages/SubCode.h"

class CustomizeToolbarParameter;
class GUIStyle;
namespace IconObjectEx {
class SiteIcon;
}
namespace WinMsgCom {
class CFileProperties;
class TalUrl;
}

// The bar container (the toolbar panel) and the bars it forwards to: the
// address bar, the menu bars, the toolbars, the status bar and the Maximize
// All buttons. They also take the shared names CommandState (enable a
// command or button), Activated, MenuEnable, MenuCheck and MenuRadio.
namespace Message::Bars {

enum : quint32 {
    ContextMenu = 2035,
    // wParam a ClearedList.
    ClearLists = 2046,
    UrlList = 2075,
    BandMenu = 2095,
    Busy = 2108,
    QueryBand = 2147,
    ShowBand = 2148,
    ClosedWindow = 2163,
};

// lParam a page's address for the typed addresses.
inline constexpr Carrying<WinMsgCom::TalUrl> AddUrl{2053};
// lParam the menus' look.
inline constexpr Carrying<GUIStyle> MenuStyle{2087};

// wParam of BandState: what the address bar is told.
enum class BandReport : quintptr {
    // lParam the active page's site icon (a SiteIcon record, or 0 for none).
    SiteIcon = 4,
    // lParam the security state.
    Security = 8,
};

inline constexpr CarryingBy<BandReport, When<BandReport::SiteIcon, IconObjectEx::SiteIcon>,
                            When<BandReport::Security, NoRecord>>
    BandState{2117};

// wParam of ClearLists.
enum class ClearedList : quintptr {
    // The typed addresses are emptied and the background pictures cut to the one in use.
    TypedAddresses = 0,
    // The query history is emptied.
    QueryHistory = 1,
};

// wParam of ApplyCustomise: the sheet's OK or Apply, or its Cancel.
enum class CustomiseChoice : quintptr {
    Apply = 1,
    Cancel = 2,
};

// lParam the customisation sheet's own record: FillCustomise (wParam 0)
// fills it with the toolbar's state, ApplyCustomise applies it or puts the
// toolbar back to it.
inline constexpr Asking<CustomizeToolbarParameter> FillCustomise{2145};
inline constexpr AskingBy<CustomiseChoice, When<CustomiseChoice::Apply, Lent<CustomizeToolbarParameter>>,
                          When<CustomiseChoice::Cancel, Lent<CustomizeToolbarParameter>>>
    ApplyCustomise{2146};

// wParam of FavouritesChanged: what the favourites menu follows.
enum class FavouritesChange : quintptr {
    // lParam the favourite's record.
    Added = 0,
    Renamed = 1,
    Removed = 2,
    // lParam a favourite's site icon, as the monitor answered it.
    SiteIcon = 13,
};

inline constexpr CarryingBy<FavouritesChange, When<FavouritesChange::Added, WinMsgCom::CFileProperties>,
                            When<FavouritesChange::Renamed, WinMsgCom::CFileProperties>,
                            When<FavouritesChange::Removed, WinMsgCom::CFileProperties>,
                            When<FavouritesChange::SiteIcon, IconObjectEx::SiteIcon>>
    FavouritesChanged{2126};

} // namespace Message::Bars

// The menu bar's own.
namespace Message::MenuBar {

enum : quint32 {
    OpenPopup = 2035,
    Clear = 2039,
    BuildMenus = 2099,
};

} // namespace Message::MenuBar
