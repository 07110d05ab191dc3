#pragma once

#include "core/messages/Carrying.h"
#include "core/threads/CFileChangeNotify.h"

// The folder watcher's thread. It also takes WatchStop and Stop.
namespace Message::FileWatch {

// lParam what to watch; a watch that runs ends first.
inline constexpr Carrying<CFileChangeNotify::WatchRequest> WatchStart{2038};

} // namespace Message::FileWatch
