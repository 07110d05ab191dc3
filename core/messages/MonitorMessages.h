#pragma once

#include "core/messages/Carrying.h"
#include "core/messages/MessageIds.h"
#include "core/messages/SubCode.h"
#include "core/threads/CTalMonitor.h"
#include "core/threads/SiteIcon.h"
#include "core/threads/SiteIconList.h"

// The monitor thread, which watches the web windows and fetches site
// icons. It answers a site icon with IconAsker::Status.
namespace Message::Monitor {

// wParam of the add and remove messages: what lParam holds.
enum class Item : quintptr {
    // A watched window (CTalMonitor::Object, or a list of them).
    Window = 0,
    // A site icon request (SiteIcon, or a list of them).
    SiteIcon = 1,
};

// One watched window or request.
inline constexpr CarryingBy<Item, When<Item::Window, CTalMonitor::Object>, When<Item::SiteIcon, IconObjectEx::SiteIcon>>
    AddItem{2053};
inline constexpr CarryingBy<Item, When<Item::Window, CTalMonitor::Object>, When<Item::SiteIcon, IconObjectEx::SiteIcon>>
    RemoveItem{2055};
// A list of them.
inline constexpr CarryingBy<Item, When<Item::Window, CTalMonitor::ObjectList>,
                            When<Item::SiteIcon, IconObjectEx::SiteIconList>>
    AddItems{2054};
inline constexpr CarryingBy<Item, When<Item::Window, CTalMonitor::ObjectList>,
                            When<Item::SiteIcon, IconObjectEx::SiteIconList>>
    RemoveItems{2056};

} // namespace Message::Monitor

// Whoever asked the monitor for a site icon (a web frame, an HTML view's
// holder, the feeds panel, the favourites trees, the web-search options):
// the monitor lends its answer for as long as the send lasts.
namespace Message::IconAsker {

inline constexpr AskingBy<StatusKind, When<StatusKind::SiteIcon, Lent<IconObjectEx::SiteIcon>>> Status{2031};

} // namespace Message::IconAsker
