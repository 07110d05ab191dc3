#pragma once

#include "platform/MessageTypes.h"

// Process-wide state of the main frame that other code reads without
// reaching the frame. GetMainFrameHwnd is core's (core/TargetWindows.h): the
// frame publishes its handle there. The program's end is ProgramEnd's
// (core/program/ProgramEnd.h).

// Window state: 0 minimised, 1 restored, 2 maximised, 3 full screen.
enum MainFrameState : int {
    MainFrameMinimized = 0,
    MainFrameRestored = 1,
    MainFrameMaximized = 2,
    MainFrameFullScreen = 3,
};

int GetMainFrameState();
void SetMainFrameState(int state);

// True while the frame's start-up build runs; option savers do nothing then.
bool IsStartupInProgress();
void SetStartupInProgress(bool on);

// Set by the link window when downloaded updates wait for a restart and
// install themselves: the closing routine then destroys the frame at once.
bool IsImmediateDestruction();
void SetImmediateDestruction(bool on);

// True while the frame's icon is in the notification area.
bool IsInTray();
void SetInTray(bool on);

// The main thread's message context (thread message 2104 sets its
// priority); 0 until the application registers it.
Platform::ThreadId GetMainThreadId();
void SetMainThreadId(Platform::ThreadId id);
