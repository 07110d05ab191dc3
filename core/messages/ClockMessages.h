#pragma once

#include "core/messages/Carrying.h"
#include "core/messages/MessageIds.h"

namespace ObjectWrapperEx {
class CStringEx;
}

// The clock thread's thread messages and the clock pane's window message.
namespace Message::Clock {

enum : quint32 {
    // To the thread: leave the clock loop.
    Stop = 2037,
    // To the thread: run the clock loop.
    Run = 2038,
};

// To the pane: lParam the clock's text.
inline constexpr Carrying<ObjectWrapperEx::CStringEx> Text{2052};
// To the thread: lParam the new format.
inline constexpr Carrying<ObjectWrapperEx::CStringEx> Format{2064};

} // namespace Message::Clock
