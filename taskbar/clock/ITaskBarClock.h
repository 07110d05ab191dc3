#pragma once

#include <memory>

class QWidget;

// What the task panel asks of its clock band. The panel makes a pane through
// the maker the program sets (CTaskPanel::SetClockMaker), creates it inside
// the bar, shows or hides it with the clock band, gives it the width it asks
// for, and throws it away and makes a new one when the clock options change.
class ITaskBarClock
{
public:
    virtual ~ITaskBarClock() = default;

    // Builds the pane as a child of parent and starts the clock; false leaves
    // the panel without a clock band.
    virtual bool Create(QWidget *parent) = 0;
    // The pane once created, null before.
    virtual QWidget *Widget() = 0;
    // The width the band gives the pane, in pixels: the configured width, 0
    // while the clock is disabled.
    virtual int ClockWidth() const = 0;
};

using TaskBarClockMaker = std::unique_ptr<ITaskBarClock> (*)();
