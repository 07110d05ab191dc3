/*
 * Holds the main frame's state in separate atomics, so threads read and set each value without a
 * lock, though two values read in a row need not belong to the same moment.
 */
#include "core/windows/MainFrameState.h"

#include <atomic>

namespace {
// Restored is what readers see until a state is first set.
std::atomic_int frameState = MainFrameRestored;
std::atomic_bool startupInProgress = false;
std::atomic_bool immediateDestruction = false;
std::atomic_bool inTray = false;
std::atomic<Platform::ThreadId> mainThreadId = 0;
} // namespace

int GetMainFrameState()
{
    return frameState.load();
}

void SetMainFrameState(int state)
{
    frameState = state;
}

bool IsStartupInProgress()
{
    return startupInProgress.load();
}

void SetStartupInProgress(bool on)
{
    startupInProgress = on;
}

bool IsImmediateDestruction()
{
    return immediateDestruction.load();
}

void SetImmediateDestruction(bool on)
{
    immediateDestruction = on;
}

bool IsInTray()
{
    return inTray.load();
}

void SetInTray(bool on)
{
    inTray = on;
}

Platform::ThreadId GetMainThreadId()
{
    return mainThreadId.load();
}

void SetMainThreadId(Platform::ThreadId id)
{
    mainThreadId = id;
}
