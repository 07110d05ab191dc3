#pragma once

#include <QtGlobal>

// The two-argument message model windows and threads use to reach one another.
namespace Platform {

// A window handle: a process-wide id, never reused, 0 for none.
using Hwnd = quintptr;
// The id of a thread (or message context) that takes thread messages; 0 for none.
using ThreadId = quintptr;
// Both arguments are wide enough to carry a pointer.
using WParam = quintptr;
using LParam = qintptr;
using LResult = qintptr;

// Delivered to a receiver for each expiry of a timer it set; wParam is the timer id.
inline constexpr quint32 TimerMessage = 0x0113;
// The system's own numbers the program reads: a menu or window command
// (wParam the command id), a window-menu command, and a thread's end.
inline constexpr quint32 CommandMessage = 0x0111;
inline constexpr quint32 SysCommandMessage = 0x0112;
inline constexpr quint32 QuitMessage = 0x0012;

// Frees what a posted message's lParam carries when the message is never
// delivered (see Messenger::postMessage).
using DropFunction = void (*)(LParam lParam);

// Waits without a time limit in Messenger's sends.
inline constexpr int NoTimeout = -1;

} // namespace Platform
