#pragma once

// The program-wide maximize-all mode, set by the main frame's command: while
// it is on, web windows stay maximised over the desktop without captions.
bool IsMaximizeAllMode();
void SetMaximizeAllMode(bool on);
