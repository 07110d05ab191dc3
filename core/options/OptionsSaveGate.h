#pragma once

// Program-wide options are not saved while the main frame still builds its
// user interface. The frame knows when that is and registers the question
// here, so that the records in core can ask it without depending on the frame.
using StartupCheck = bool (*)();

void SetOptionsSaveGate(StartupCheck startupInProgress);
// True while saving program-wide options must wait.
bool IsOptionsSaveHeld();
