#pragma once

#include "core/messages/Carrying.h"
#include "core/messages/MessageIds.h"
#include "core/messages/SubCode.h"

class PanelInfo;
class SearchPanelPage;
namespace ObjectWrapperEx {
class CStringEx;
}

// The search panel and the quick-search bar.
namespace Message::SearchPanel {

// wParam a PageMode, lParam the page; answers the page's entry id, -1 when
// it made none.
inline constexpr Carrying<SearchPanelPage> AddPage{2053};

enum : quint32 {
    // wParam 0, lParam 1: the panel shows itself.
    Show = 2096,
};

enum PageMode : int {
    // Only brings the engine's page forward (made anew when the panel lost it).
    BringForward = 0,
    // The page loads the record's address.
    LoadAddress = 1,
};

// wParam of RemoveItem to the search panel.
enum class RemoveKind : quintptr {
    // lParam a panel entry, as every side panel takes it (Panels::RemovePanel).
    Entry = 0,
    // Every page the panel holds closes.
    AllPages = 1,
};

inline constexpr CarryingBy<RemoveKind, When<RemoveKind::Entry, PanelInfo>, When<RemoveKind::AllPages, NoRecord>>
    RemoveItem{2055};

} // namespace Message::SearchPanel

namespace Message::QuickSearch {

// wParam 1: lParam's text goes to the top of the drop-down only; otherwise
// it is added to the history.
inline constexpr Carrying<ObjectWrapperEx::CStringEx> AddQuery{2053};

enum : quint32 {
    // wParam 0: the search panel dropped its pages.
    Update = 2064,
};

} // namespace Message::QuickSearch
