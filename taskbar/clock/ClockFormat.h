#pragma once

#include "core/threads/CIncTimer.h"

#include <QDateTime>
#include <QString>

// The clock's text, made from a format the user types. The "%" directives
// follow the C runtime's time formatting in the C locale, with "#" dropping
// leading zeros ("%#I" is "9", not "09"); a directive it does not know stays
// as typed. Three words of the clock's own are replaced afterwards: "AM/PM"
// (one letter, A or P), ".beat" (Internet beat time) and ".UT" (the program's
// up time). Nothing here reads the clock: the caller passes the time.
namespace ClockFormat {

// The longest text the formatting gives, the clock's own words replaced; a
// longer result is empty.
inline constexpr int MaxLength = 127;

// The "%" directives alone, for a time in its own time zone.
QString FormatTime(const QString &format, const QDateTime &time);

// What the clock pane shows: the directives, then AM/PM, .beat and .UT.
QString ClockText(const QString &format, const QDateTime &time, const CIncTimer &upTime);

// The configuration's sample: as the clock, but "AM/PM" stays as typed.
QString SampleText(const QString &format, const QDateTime &time, const CIncTimer &upTime);

// "UT: h:mm:ss".
QString UpTimeText(const CIncTimer &upTime);

// The program's up time in whole seconds, read from a steady clock that
// starts when the program does; any thread may read it.
CIncTimer UpTime();
// Seconds as the counter shows them.
CIncTimer UpTimeFromSeconds(qint64 seconds);

} // namespace ClockFormat
