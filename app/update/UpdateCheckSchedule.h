#pragma once

#include "core/threads/CIncTimer.h"

class AutoUpdateOptions;

// When the running browser asks the launcher for a periodic update check:
// first a random 5 to 64 minutes after start, then every 48 to about 72
// hours. Only the time this schedule is ticked counts, so it restarts with
// every browser start.
class UpdateCheckSchedule
{
public:
    // One second passed. Returns the update request to post to the launcher
    // now (see AutoUpdateOptions::CheckRequest), or 0 for none.
    int Tick(const AutoUpdateOptions &options);
    // The ticks until the one that posts a request, that tick included; 0
    // while there are no periodic checks, which restarts the count as a
    // tick would. Draws the first threshold when none was drawn yet.
    int TicksToDue(const AutoUpdateOptions &options);

    // The request that is due with this much time run against the threshold;
    // 0 when checks are off, only at program start, or not yet due.
    static int DueRequest(const AutoUpdateOptions &options, int elapsedMinutes, int thresholdMinutes);
    static bool IsPeriodic(const AutoUpdateOptions &options);

    // -1 before the first tick or TicksToDue.
    int ThresholdMinutes() const { return m_thresholdMinutes; }
    const CIncTimer &Elapsed() const { return m_elapsed; }

    static constexpr int FirstDelayMinutes = 5;
    static constexpr unsigned FirstDelayRange = 60;
    static constexpr int NextDelayMinutes = 2880;
    static constexpr unsigned NextDelayRange = 1447;

private:
    bool Counts(const AutoUpdateOptions &options);

    CIncTimer m_elapsed;
    int m_thresholdMinutes = -1;
};
