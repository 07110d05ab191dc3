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
    // The ticks until the one that ends the program; 0 while the count is off.
    int TicksLeft() const { return m_ticks ? m_ticks - m_counted + 1 : 0; }

private:
    int m_ticks = 0;
    int m_counted = 0;
};
