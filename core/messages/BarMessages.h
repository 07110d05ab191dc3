#pragma once

#include "core/MessageIds.h"

// The bar container (the toolbar panel) and the bars it forwards to: the
// address bar, the menu bars, the toolbars, the status bar and the Maximize
// All buttons. They also take the shared names CommandState (enable a
// command or button), Activated, MenuEnable, MenuCheck and MenuRadio.
namespace Message::Bars {

enum : quint32 {
    ContextMenu = 2035,
    // wParam 0: the typed addresses are emptied and the background pictures
    // cut to the one in use; 1: the query history is emptied.
    ClearLists = 2046,
    AddUrl = 2053,
    UrlList = 2075,
    MenuStyle = 2087,
    BandMenu = 2095,
    Busy = 2108,
    BandState = 2117,
    FavouritesChanged = 2126,
    // lParam the customisation sheet's CustomizeToolbarParameter: 2145
    // (wParam 0) fills it, 2146 applies it (wParam 1) or cancels (2).
    FillCustomise = 2145,
    ApplyCustomise = 2146,
    QueryBand = 2147,
    ShowBand = 2148,
    ClosedWindow = 2163,
};

} // namespace Message::Bars

// The menu bar's own.
namespace Message::MenuBar {

enum : quint32 {
    OpenPopup = 2035,
    Clear = 2039,
    BuildMenus = 2099,
};

} // namespace Message::MenuBar
