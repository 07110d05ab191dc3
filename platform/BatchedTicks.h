#pragma once

#include "platform/MessageTypes.h"

#include <QElapsedTimer>

namespace Platform {

// A window's timer that stands for a run of ticks of a fixed period: it
// sleeps until the tick that has something to do and then has its owner run
// every tick it stood for, so counts kept tick by tick come out as a timer
// of each period would make them, without waking the program in between.
class BatchedTicks
{
public:
    BatchedTicks(quintptr timerId, int periodMs) : m_timerId(timerId), m_periodMs(periodMs) {}

    // The next wake comes `ticks` periods from now; 0 stops the timer. An
    // unchanged run leaves the running timer as it is. False when the
    // window's timer could not be set.
    bool Schedule(Hwnd window, int ticks);
    // The ticks the last scheduled wake stands for.
    int TicksPerWake() const { return m_ticksPerWake; }
    // The whole periods gone by since the last wake was scheduled, fewer
    // than a wake stands for: the ticks to run before what is due changes.
    int TicksGoneBy() const;
    // The next Schedule sets the timer again, whatever its run.
    void Forget() { m_ticksPerWake = -1; }

private:
    quintptr m_timerId;
    int m_periodMs;
    int m_ticksPerWake = 0;
    QElapsedTimer m_sinceWake;
};

} // namespace Platform
