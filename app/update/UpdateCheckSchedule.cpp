/*
 * Counts seconds up to a random threshold and then hands out one update request. Tick and
 * TicksToDue both begin with Counts, which draws the first threshold and holds the count at zero
 * while periodic checks are off. A request draws the next, longer threshold and restarts the
 * count.
 */
#include "app/update/UpdateCheckSchedule.h"

#include "core/options/AutoUpdateOptions.h"

#include <QtGlobal>

bool UpdateCheckSchedule::IsPeriodic(const AutoUpdateOptions &options)
{
    return options.IsAutoUpdate() && options.GetUpdateCheck() == AutoUpdateOptions::PeriodicCheck;
}

int UpdateCheckSchedule::DueRequest(const AutoUpdateOptions &options, int elapsedMinutes, int thresholdMinutes)
{
    if (!IsPeriodic(options) || elapsedMinutes < thresholdMinutes)
        return 0;
    return options.CheckRequest();
}

// Draws the first threshold when none was drawn yet; false, the count
// restarted, while there are no periodic checks.
bool UpdateCheckSchedule::Counts(const AutoUpdateOptions &options)
{
    if (m_thresholdMinutes < 0)
        m_thresholdMinutes = AddRandomDelay(FirstDelayMinutes, FirstDelayRange);
    if (IsPeriodic(options))
        return true;
    m_elapsed.Reset();
    return false;
}

int UpdateCheckSchedule::TicksToDue(const AutoUpdateOptions &options)
{
    if (!Counts(options))
        return 0;
    // A tick sees the whole minutes run before it.
    return qMax(1, m_thresholdMinutes * 60 - m_elapsed.GetTotalSeconds() + 1);
}

int UpdateCheckSchedule::Tick(const AutoUpdateOptions &options)
{
    if (!Counts(options))
        return 0;
    const int elapsedMinutes = m_elapsed.GetHours() * 60 + m_elapsed.GetMinutes();
    const int request = DueRequest(options, elapsedMinutes, m_thresholdMinutes);
    if (request) {
        m_thresholdMinutes = AddRandomDelay(NextDelayMinutes, NextDelayRange);
        m_elapsed.Reset();
    }
    // Counted after the test, so a tick that returns a request is already the first second of the
    // new count.
    m_elapsed.Tick();
    return request;
}
