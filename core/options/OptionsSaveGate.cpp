/*
 * Keeps one registered start-up check and asks it whether saving options must wait.
 */
#include "core/options/OptionsSaveGate.h"

#include <atomic>

namespace {

std::atomic<StartupCheck> gate{nullptr};

} // namespace

void SetOptionsSaveGate(StartupCheck startupInProgress)
{
    gate = startupInProgress;
}

bool IsOptionsSaveHeld()
{
    // Read once, so the pointer that is tested is also the one called. With none registered,
    // nothing is held.
    const StartupCheck check = gate;
    return check && check();
}
