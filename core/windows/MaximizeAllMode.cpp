/*
 * Keeps the maximize-all switch in one atomic, readable from any thread.
 */
#include "core/windows/MaximizeAllMode.h"

#include <atomic>

namespace {
std::atomic<bool> maximizeAll{false};
}

bool IsMaximizeAllMode()
{
    return maximizeAll.load();
}

void SetMaximizeAllMode(bool on)
{
    maximizeAll.store(on);
}
