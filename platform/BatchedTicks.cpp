/*
 * Runs an owner's ticks in batches, so that one timer wake stands for several periods. Schedule()
 * sets the run, Wake() pays it out at the timer, and CatchUp() pays out the part gone by when the
 * plan changes early.
 */
#include "platform/BatchedTicks.h"

#include "platform/Messenger.h"

#include <QtGlobal>

namespace Platform {

bool BatchedTicks::Schedule(Hwnd window, int ticks)
{
    m_sinceWake.start();
    if (ticks == m_ticksPerWake)
        return true;
    m_ticksPerWake = ticks;
    if (ticks > 0)
        return Messenger::setTimer(window, m_timerId, ticks * m_periodMs);
    Messenger::killTimer(window, m_timerId);
    return true;
}

void BatchedTicks::Wake(const Tick &tick) const
{
    Run(qMax(1, m_ticksPerWake), tick);
}

void BatchedTicks::CatchUp(const Tick &tick)
{
    Run(TicksGoneBy(), tick);
    Forget();
}

void BatchedTicks::Run(int ticks, const Tick &tick)
{
    for (int done = 0; done < ticks; ++done) {
        if (!tick())
            return;
    }
}

int BatchedTicks::TicksGoneBy() const
{
    if (m_ticksPerWake <= 0 || !m_sinceWake.isValid())
        return 0;
    // The last tick is left to the wake: with 5 ticks of 100 ms, 720 ms gone by give min(7, 4) =
    // 4.
    return int(qMin<qint64>(m_sinceWake.elapsed() / m_periodMs, m_ticksPerWake - 1));
}

} // namespace Platform
