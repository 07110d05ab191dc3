#pragma once

#include "platform/MessageTypes.h"

#include <QElapsedTimer>

#include <functional>

namespace Platform {

// A window's timer that stands for a run of ticks of a fixed period: it
// sleeps until the tick that has something to do and then has its owner run
// every tick it stood for, so counts kept tick by tick come out as a timer
// of each period would make them, without waking the program in between.
class BatchedTicks
{
public:
    BatchedTicks(quintptr timerId, int periodMs) : m_timerId(timerId), m_periodMs(periodMs) {}

    // One tick of the owner's; false when its timer stopped, which ends the
    // run of ticks.
    using Tick = std::function<bool()>;

    // The next wake comes `ticks` periods from now; 0 stops the timer. An
    // unchanged run leaves the running timer as it is. False when the
    // window's timer could not be set.
    bool Schedule(Hwnd window, int ticks);
    // At the timer's wake: runs every tick it stood for, one at least (a
    // wake left over from a stopped timer is a tick too). The owner
    // schedules the next wake after.
    void Wake(const Tick &tick) const;
    // Before what is due changes: runs the whole periods gone by since the
    // last wake was scheduled, fewer than a wake stands for, and has the
    // next Schedule set the timer again, whatever its run.
    void CatchUp(const Tick &tick);
    // The next Schedule sets the timer again, whatever its run.
    void Forget() { m_ticksPerWake = -1; }

private:
    int TicksGoneBy() const;
    static void Run(int ticks, const Tick &tick);

    quintptr m_timerId;
    int m_periodMs;
    int m_ticksPerWake = 0;
    QElapsedTimer m_sinceWake;
};

} // namespace Platform
