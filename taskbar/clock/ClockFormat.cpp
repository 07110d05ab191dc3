/*
 * Turns a typed format and a given time into the clock's text in two passes. FormatTime() walks
 * the format once and asks Directive() for the text of each "%" code; composite codes call back
 * into FormatTime(). ClockText() and SampleText() then pass the result to ReplacePlaceholders(),
 * so the clock's own words are looked for in the finished text, not in the format. UpTime() fills
 * its counter from a timer started during static initialisation.
 */
#include "taskbar/clock/ClockFormat.h"

#include "core/text/TalUtil.h"

#include <QElapsedTimer>
#include <QTimeZone>

#include <array>

namespace {

// Indexed by QDate::dayOfWeek() - 1, so Monday must stay first. The English names are fixed here
// whatever the system's locale.
const std::array<const char *, 7> longDays = {"Monday", "Tuesday", "Wednesday", "Thursday",
                                              "Friday", "Saturday", "Sunday"};
const std::array<const char *, 12> longMonths = {"January", "February", "March",     "April",   "May",      "June",
                                                 "July",    "August",   "September", "October", "November", "December"};

// Starts with the library, that is with the program.
const QElapsedTimer programClock = [] {
    QElapsedTimer timer;
    timer.start();
    return timer;
}();

QString DayName(const QDate &date, bool full)
{
    // The date has to be valid: dayOfWeek() is 0 for an invalid one, which has no entry in the
    // table.
    const QString name = QLatin1String(longDays[size_t(date.dayOfWeek() - 1)]);
    return full ? name : name.left(3);
}

QString MonthName(const QDate &date, bool full)
{
    const QString name = QLatin1String(longMonths[size_t(date.month() - 1)]);
    return full ? name : name.left(3);
}

// Zero-padded to width; with the "#" flag without leading zeros.
QString Number(int value, int width, bool noPad)
{
    if (noPad)
        return QString::number(value);
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

int Hour12(int hour)
{
    // Hours 0 and 12 both leave 0 and are shown as 12; 13 leaves 1.
    const int h = hour % 12;
    return h == 0 ? 12 : h;
}

// Week of the year, the first week starting on the year's first weekStart
// (0 Sunday, 1 Monday); days before it are week 0.
int WeekOfYear(const QDate &date, int weekStart)
{
    const int yearDay = date.dayOfYear() - 1;
    // Days since the last weekStart, 0 to 6. Adding 7 keeps the remainder from going negative for
    // a Sunday when weeks start on Monday: 0 - 1 + 7 = 6.
    const int weekDay = (date.dayOfWeek() % 7 - weekStart + 7) % 7;
    // Monday 1 January 2024 has yearDay 0: with Monday weeks (0 + 7 - 0) / 7 = 1, with Sunday
    // weeks (0 + 7 - 1) / 7 = 0.
    return (yearDay + 7 - weekDay) / 7;
}

QString ZoneOffset(const QDateTime &time)
{
    const int minutes = time.offsetFromUtc() / 60;
    // The sign is written apart from the digits, so hours and minutes are split from the
    // magnitude: -12600 seconds are -210 minutes, shown as "-0330".
    const int magnitude = qAbs(minutes);
    return (minutes < 0 ? QLatin1Char('-') : QLatin1Char('+')) + Number(magnitude / 60, 2, false)
        + Number(magnitude % 60, 2, false);
}

// The text of one directive; a null string when the directive is unknown.
QString Directive(QChar directive, bool alternate, const QDateTime &time)
{
    const QDate date = time.date();
    const QTime clock = time.time();
    switch (directive.unicode()) {
    case 'a': return DayName(date, false);
    case 'A': return DayName(date, true);
    case 'b':
    case 'h': return MonthName(date, false);
    case 'B': return MonthName(date, true);
    case 'c':
        // The formats passed back to FormatTime() here and below use only simple directives, so
        // the recursion ends after one level.
        return alternate ? ClockFormat::FormatTime(QStringLiteral("%A, %B %#d, %Y, %H:%M:%S"), time)
                         : ClockFormat::FormatTime(QStringLiteral("%m/%d/%y %H:%M:%S"), time);
    case 'C': return Number(date.year() / 100, 2, alternate);
    case 'd': return Number(date.day(), 2, alternate);
    case 'D': return ClockFormat::FormatTime(QStringLiteral("%m/%d/%y"), time);
    case 'e': return alternate ? QString::number(date.day()) : QStringLiteral("%1").arg(date.day(), 2);
    case 'F': return ClockFormat::FormatTime(QStringLiteral("%Y-%m-%d"), time);
    case 'g':
    case 'G': {
        // The ISO year is the one the week belongs to and can differ from the calendar year: 30
        // December 2024 lies in week 1 of 2025, so %G gives 2025 and %Y 2024.
        int isoYear = 0;
        date.weekNumber(&isoYear);
        return directive == QLatin1Char('G') ? QString::number(isoYear) : Number(isoYear % 100, 2, alternate);
    }
    case 'H': return Number(clock.hour(), 2, alternate);
    case 'I': return Number(Hour12(clock.hour()), 2, alternate);
    case 'j': return Number(date.dayOfYear(), 3, alternate);
    case 'm': return Number(date.month(), 2, alternate);
    case 'M': return Number(clock.minute(), 2, alternate);
    case 'n': return QStringLiteral("\n");
    case 'p': return clock.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
    case 'r': return ClockFormat::FormatTime(QStringLiteral("%I:%M:%S %p"), time);
    case 'R': return ClockFormat::FormatTime(QStringLiteral("%H:%M"), time);
    case 'S': return Number(clock.second(), 2, alternate);
    case 't': return QStringLiteral("\t");
    case 'T':
    case 'X': return ClockFormat::FormatTime(QStringLiteral("%H:%M:%S"), time);
    case 'u': return QString::number(date.dayOfWeek());
    case 'U': return Number(WeekOfYear(date, 0), 2, alternate);
    case 'V': return Number(date.weekNumber(), 2, alternate);
    case 'w': return QString::number(date.dayOfWeek() % 7);
    case 'W': return Number(WeekOfYear(date, 1), 2, alternate);
    case 'x':
        return alternate ? ClockFormat::FormatTime(QStringLiteral("%A, %B %#d, %Y"), time)
                         : ClockFormat::FormatTime(QStringLiteral("%m/%d/%y"), time);
    case 'y': return Number(date.year() % 100, 2, alternate);
    case 'Y': return QString::number(date.year());
    case 'z': return ZoneOffset(time);
    case 'Z': return time.timeZoneAbbreviation();
    case '%': return QStringLiteral("%");
    // Null, not merely empty, is what tells FormatTime() to keep the typed characters.
    default: return {};
    }
}

// The words grow as they are replaced, so the limit holds for the text
// they make too.
QString ReplacePlaceholders(QString text, const QDateTime &time, const CIncTimer &upTime)
{
    if (text.contains(QLatin1String(".beat")))
        text.replace(QLatin1String(".beat"), TalUtil::FormatBeatTime(TalUtil::GetBeats(time.toSecsSinceEpoch())));
    if (text.contains(QLatin1String(".UT")))
        text.replace(QLatin1String(".UT"), ClockFormat::UpTimeText(upTime));
    return text.size() > ClockFormat::MaxLength ? QString() : text;
}

} // namespace

namespace ClockFormat {

QString FormatTime(const QString &format, const QDateTime &time)
{
    QString out;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format.at(i) != QLatin1Char('%')) {
            out += format.at(i);
        } else {
            // Kept at the "%" so that an unknown or cut-off directive can be copied whole, with
            // its "#".
            const qsizetype start = i;
            const bool alternate = i + 1 < format.size() && format.at(i + 1) == QLatin1Char('#');
            if (alternate)
                ++i;
            // The format ends after "%" or "%#", so there is no directive to look up and reading
            // on would pass the end of the string.
            if (i + 1 >= format.size()) {
                out += format.mid(start);
                break;
            }
            ++i;
            const QString text = Directive(format.at(i), alternate, time);
            // An unknown directive is shown as it was typed.
            out += text.isNull() ? format.mid(start, i - start + 1) : text;
        }
        // Checked as the text grows, so a very long format stops early; exactly 127 characters
        // still pass.
        if (out.size() > MaxLength)
            return {};
    }
    return out;
}

QString ClockText(const QString &format, const QDateTime &time, const CIncTimer &upTime)
{
    QString text = FormatTime(format, time);
    // Replaced after the directives, by the hour of the passed time: 11:59 gives A, 12:00 gives P.
    text.replace(QLatin1String("AM/PM"), time.time().hour() >= 12 ? QStringLiteral("P") : QStringLiteral("A"));
    return ReplacePlaceholders(text, time, upTime);
}

QString SampleText(const QString &format, const QDateTime &time, const CIncTimer &upTime)
{
    return ReplacePlaceholders(FormatTime(format, time), time, upTime);
}

QString UpTimeText(const CIncTimer &upTime)
{
    return QStringLiteral("UT: ") + upTime.GetText();
}

CIncTimer UpTime()
{
    return UpTimeFromSeconds(programClock.elapsed() / 1000);
}

CIncTimer UpTimeFromSeconds(qint64 seconds)
{
    CIncTimer counter;
    // Hours are not carried into days: 90000 seconds set 25 hours, 0 minutes and 0 seconds; 3725
    // set 1, 2 and 5.
    counter.SetHours(int(seconds / 3600));
    counter.SetMinutes(int(seconds / 60 % 60));
    counter.SetSeconds(int(seconds % 60));
    return counter;
}

} // namespace ClockFormat
