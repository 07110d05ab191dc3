#pragma once

// Whether a program menu is open. It lives below the widget libraries so
// that the message pump and the auto-hiding panels read it without knowing
// about menus: the pump stays out of a menu's way, and a panel does not hide
// under an open menu. Menus exist on the GUI thread only; other threads may
// read the flag.
namespace MenuTracking {

bool IsTracking();
// A menu opened; every Begin is paired with one End.
void Begin();
void End();

} // namespace MenuTracking
