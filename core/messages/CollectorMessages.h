#pragma once

#include "core/messages/Carrying.h"
#include "core/threads/CTalGC.h"

// The collector thread, which closes the web windows handed to it once
// their views hold nothing worth keeping.
namespace Message::Collector {

// lParam one window to close.
inline constexpr Carrying<CTalGC::Object> AddItem{2053};
// lParam several windows to close.
inline constexpr Carrying<CTalGC::ObjectList> AddItems{2054};

// The poll of a window the collector holds: lParam the collector's status
// record, which the window fills.
inline constexpr Asking<CTalGC::ObjStatus> QueryState{2071};

} // namespace Message::Collector
