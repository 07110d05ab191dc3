#pragma once

#include "core/messages/MessageIds.h"
#include "core/messages/SubCode.h"

// The monitor thread, which watches the web windows and fetches site
// icons. It takes the shared names AddItem, AddItems, RemoveItem and
// RemoveItems, and answers a site icon with Status (StatusKind::SiteIcon).
namespace Message::Monitor {

// wParam of the add and remove messages: what lParam holds.
enum class Item : quintptr {
    // A watched window (CTalMonitor::Object, or a list of them).
    Window = 0,
    // A site icon request (SiteIcon, or a list of them).
    SiteIcon = 1,
};

} // namespace Message::Monitor
