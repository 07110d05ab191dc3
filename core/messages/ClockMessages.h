#pragma once

#include "core/messages/MessageIds.h"

// The clock thread's thread messages and the clock pane's window message.
namespace Message::Clock {

enum : quint32 {
    // To the thread: leave the clock loop.
    Stop = 2037,
    // To the thread: run the clock loop.
    Run = 2038,
    // To the pane: lParam a text record (released by the pane), the clock's text.
    Text = 2052,
    // To the thread: lParam a text record (released by the thread), the new format.
    Format = 2064,
};

} // namespace Message::Clock
