#pragma once

#include <QIcon>

// The clock's picture, for the calendar popup and the clock configuration:
// the theme's clock, or a clock face drawn here when the theme has none.
QIcon ClockIcon();
