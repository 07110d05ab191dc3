#pragma once

// The auto-exit count (message 2149, switch -autoexit): the program ends on
// the main timer's tick after the given number of ticks.
class AutoExitCount
{
public:
    // Zero or less turns the count off; a new count starts from nothing.
    void SetTicks(int ticks);
    int Ticks() const { return m_ticks; }
    // One tick of the main timer; true when the program ends now, after
    // which the count starts again.
    bool Tick();

private:
    int m_ticks = 0;
    int m_counted = 0;
};
