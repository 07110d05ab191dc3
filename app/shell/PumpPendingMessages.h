#pragma once

// Serves the events waiting on the calling thread, so that a long operation
// on a UI thread lets messages sent from other threads through. False when
// the program's loop is ending (the caller should stop its work), else true,
// also when a handler threw, and at once (serving nothing) while a menu is open.
bool PumpPendingMessages();
