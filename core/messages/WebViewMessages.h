#pragma once

#include "core/messages/Carrying.h"
#include "core/messages/MessageIds.h"
#include "core/messages/SubCode.h"
#include "core/records/ObjectEx.h"

#include <QString>

class SearchOption;

// What a web view reads its own way. ErrorPage (2036) hands it the view's
// own record, so the message is declared beside it (webview/CWebObj.h). It also takes the shared Message names
// PrepareToClose, Tick, TitleQuery, UrlQuery and QueryPage.
namespace Message::WebView {

enum : quint32 {
    CommandRouting = 2024,
    // Publish the page again for an opener; answers the window id.
    Publish = 2026,
    Idle = 2035,
    Suspend = 2037,
    Resume = 2038,
    Quiesce = 2046,
    KeepAlive = 2071,
    // lParam 1 also enables the view.
    Refit = 2089,
    Silent = 2119,
    ResetDocument = 2123,
    RecreatedQuery = 2124,
    // lParam the size.
    SynchTextSize = 2161,
};

// wParam 1 reduced; lParam the caller's text, filled with the site's domain.
inline constexpr Asking<QString> DomainQuery{2080};
// wParam of Find.
enum class FindKind : quintptr {
    // lParam the finder's SearchOption: the view looks for its text.
    Search = 0,
    // The marks of an earlier find are cleared.
    Clear = 1,
};

inline constexpr AskingBy<FindKind, When<FindKind::Search, Lent<SearchOption>>, When<FindKind::Clear, NoRecord>>
    Find{2153};

// lParam the address that was refused while offline.
inline constexpr Carrying<ObjectWrapperEx::CStringEx> GoOnline{2032};
// wParam 1 back, 0 forward; lParam the screen point as the top left of a rectangle.
inline constexpr Carrying<ObjectWrapperEx::CRectEx> HistoryMenu{2138};

} // namespace Message::WebView
