/*
 * Checks the text of the task bar clock and the way its options are stored. The rows of
 * clockText_data feed ClockText fixed UTC times and up times, and SampleText is held to the same
 * length limit but leaves AM/PM as typed. The option tests build a small document and load a
 * CClockOption from it; two of them save it back into the same document and compare the format
 * lines that result. Only the up time test waits for real time to pass.
 */
#include "core/options/CClockOption.h"
#include "taskbar/clock/ClockFormat.h"
#include "tests/common/LinesText.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// UTC keeps the expected texts free of the machine's time zone; the .beat rows in particular are
// worked out from the UTC hour.
QDateTime At(int year, int month, int day, int hour, int minute, int second)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
}

// Bars separate the lines, so the caller's text must end with one, or the closing tag would share
// its last line. An empty string gives a section with no entries.
XmlObj::Lines Document(const QString &lines)
{
    return LinesOf(u"<gui>|<options_taskbar_clock_config>|"_s + lines + u"</options_taskbar_clock_config>|</gui>"_s,
                   Qt::SkipEmptyParts);
}

QStringList SectionLines(const XmlObj::Lines &document)
{
    QStringList lines;
    for (const QString &line : document.GetList()) {
        // The space after the tag name is part of the match, and trimming first lets indented
        // lines count too.
        if (line.trimmed().startsWith(u"<format "_s))
            lines << line.trimmed();
    }
    return lines;
}

} // namespace

class ClockFormatTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    // Qt Test pairs this with clockText by the _data suffix and runs that test once for each row.
    void clockText_data();
    void clockText();
    void sampleKeepsAmPm();
    void upTimeCountsSeconds();
    void storedSection();
    void colourKeptAsStored();
    void partialSectionKeepsDefaults();
};

void ClockFormatTest::clockText_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<int>("upSeconds");
    QTest::addColumn<QString>("text");
    const QDateTime evening = At(2026, 3, 5, 21, 7, 5);
    // The word AM/PM becomes a single letter, here P, whereas the %p directive gives both letters.
    QTest::newRow("12-hour evening") << u"%#I:%M:%S AM/PM"_s << evening << 0 << u"9:07:05 P"_s;
    QTest::newRow("12-hour morning") << u"%#I:%M:%S AM/PM"_s << At(2026, 3, 5, 9, 7, 5) << 0 << u"9:07:05 A"_s;
    QTest::newRow("AM/PM twice") << u"AM/PM-AM/PM"_s << evening << 0 << u"P-P"_s;
    QTest::newRow("midnight is 12 AM") << u"%I %#I %p"_s << At(2026, 3, 5, 0, 5, 0) << 0 << u"12 12 AM"_s;
    // A beat is a thousandth of a day, 86.4 seconds, counted from midnight at UTC+1. Midnight UTC
    // is 3600 seconds into that day, and 3600 / 86.4 = 41.67 rounds to 42.
    QTest::newRow("beat at midnight UTC") << u".beat"_s << At(2026, 3, 5, 0, 0, 0) << 0 << u"@42"_s;
    QTest::newRow("beat 0") << u".beat"_s << At(2026, 3, 5, 23, 0, 0) << 0 << u"@000"_s;
    // 86399 / 86.4 = 999.99 rounds to 1000, which must wrap to 0 instead of showing as @1000.
    QTest::newRow("beat rounds to the next day") << u".beat"_s << At(2026, 3, 5, 22, 59, 59) << 0 << u"@000"_s;
    QTest::newRow("beat below ten") << u".beat"_s << At(2026, 3, 5, 23, 5, 0) << 0 << u"@003"_s;
    // 830 / 86.4 = 9.61. Two zeros go before a value below ten, and the rounded 10 decides, so
    // none are added.
    QTest::newRow("beat rounds before its prefix") << u".beat"_s << At(2026, 3, 5, 23, 13, 50) << 0 << u"@10"_s;
    QTest::newRow("up time") << u"Up .UT"_s << evening << 1 << u"Up UT: 0:00:01"_s;
    QTest::newRow("up time in hours") << u".UT"_s << evening << 3725 << u"UT: 1:02:05"_s;
    QTest::newRow("default format") << CClockOption::DefaultFormat() << evening << 0
                                    << u"9:07:05 PM - Thu 05 Mar 2026"_s;
    QTest::newRow("full names and day of year") << u"%A %B %j %y %Y"_s << evening << 0
                                                << u"Thursday March 064 26 2026"_s;
    QTest::newRow("no leading zeros") << u"%#d/%#m %#H:%#M:%#S %#j"_s << At(2026, 3, 5, 8, 4, 3) << 0
                                      << u"5/3 8:4:3 64"_s;
    QTest::newRow("date and time forms") << u"%c|%x|%X|%#x"_s << evening << 0
                                         << u"03/05/26 21:07:05|03/05/26|21:07:05|Thursday, March 5, 2026"_s;
    // 4 January 2026 is a Sunday: it starts week 1 counted from Sundays, precedes the first Monday
    // (week 0) and ends ISO week 1, which holds Thursday 1 January.
    QTest::newRow("weeks") << u"%U %W %V %u %w"_s << At(2026, 1, 4, 12, 0, 0) << 0 << u"01 00 01 7 0"_s;
    QTest::newRow("percent") << u"100%% and 5%"_s << evening << 0 << u"100% and 5%"_s;
    QTest::newRow("unknown directives as typed") << u"%Q %#Q %"_s << evening << 0 << u"%Q %#Q %"_s;
    QTest::newRow("a lone flag") << u"%M%#"_s << evening << 0 << u"07%#"_s;
    QTest::newRow("no directives") << u"plain text"_s << evening << 0 << u"plain text"_s;
    // The limit is on the expanded text: 15 times 8 letters plus 7 digits make 127, from a format
    // of 37 characters.
    QTest::newRow("127 characters") << u"%A"_s.repeated(15) + u"1234567"_s << evening << 0
                                    << u"Thursday"_s.repeated(15) + u"1234567"_s;
    QTest::newRow("128 characters are too long") << u"%A"_s.repeated(16) << evening << 0 << QString();
    // ".UT" grows to "UT: 0:00:01" after the directives.
    QTest::newRow("127 characters with the up time") << u"x"_s.repeated(116) + u".UT"_s << evening << 1
                                                     << u"x"_s.repeated(116) + u"UT: 0:00:01"_s;
    // 117 + 11 = 128, and the text is then dropped whole, not cut to fit.
    QTest::newRow("up time past 127 characters") << u"x"_s.repeated(117) + u".UT"_s << evening << 1 << QString();
}

void ClockFormatTest::clockText()
{
    QFETCH(QString, format);
    QFETCH(QDateTime, time);
    QFETCH(int, upSeconds);
    QTEST(ClockFormat::ClockText(format, time, ClockFormat::UpTimeFromSeconds(upSeconds)), "text");
}

void ClockFormatTest::sampleKeepsAmPm()
{
    const QDateTime time = At(2026, 3, 5, 21, 7, 5);
    // 21:07:05 UTC is 79625 seconds into the UTC+1 day, and 79625 / 86.4 = 921.6 gives @922.
    QCOMPARE(ClockFormat::SampleText(u"%H AM/PM .beat .UT"_s, time, ClockFormat::UpTimeFromSeconds(61)),
             u"21 AM/PM @922 UT: 0:01:01"_s);
    // The sample keeps the limit as the clock does.
    QCOMPARE(ClockFormat::SampleText(u".UT"_s.repeated(42), time, ClockFormat::UpTimeFromSeconds(61)), QString());
}

void ClockFormatTest::upTimeCountsSeconds()
{
    // The program's up time is read from a steady clock, not counted by
    // the clock threads' cycles.
    const int before = ClockFormat::UpTime().GetTotalSeconds();
    // Equality, not "at least", so a count that jumps by two seconds fails too.
    QTRY_VERIFY_WITH_TIMEOUT(ClockFormat::UpTime().GetTotalSeconds() == before + 1, 3000);
}

void ClockFormatTest::storedSection()
{
    CClockOption record;
    XmlObj::Lines document = Document(QString());
    QVERIFY(record.Load(&document));
    record.SetFormat(u"%H \"quoted\""_s);
    record.SetClockDisabled(true);
    record.SetCalendarEnabled(false);
    QVERIFY(record.Save(&document));
    const QStringList lines = SectionLines(document);
    QCOMPARE(lines.size(), 3);
    // Quotes in the format must be escaped, or they would end the attribute early; loading below
    // has to turn them back.
    QCOMPARE(lines.at(0), u"<format id=\"100\" option=\"%H &quot;quoted&quot;\" width=\"170\" calendar=\"false\" "
                          "disable_clock=\"true\"/>"_s);
    QCOMPARE(lines.at(1), u"<format id=\"101\" text=\"16777215\" background=\"0\"/>"_s);
    QVERIFY2(lines.at(2).startsWith(u"<format id=\"102\" lfFaceName=\"Arial\" lfHeight=\"-11\" "_s),
             qPrintable(lines.at(2)));

    CClockOption again;
    QVERIFY(again.Load(&document));
    QCOMPARE(again.GetFormat(), u"%H \"quoted\""_s);
    // The same record answers 170 or 0 depending on the argument.
    QCOMPARE(again.GetWidth(false), 170);
    QCOMPARE(again.GetWidth(true), 0);
    QVERIFY(!again.IsCalendarEnabled());
    QVERIFY(again.IsDefault(CClockOption::FontItem));
}

void ClockFormatTest::colourKeptAsStored()
{
    XmlObj::Lines document = Document(u"<format id=\"101\" text=\"255\" background=\"-1\"/>|"_s);
    CClockOption record;
    QVERIFY(record.Load(&document));
    QCOMPARE(record.GetTextColor(), 255);
    // Red sits in the low byte of a stored colour, so 255 is red and 65280, used in the next test,
    // is green.
    QCOMPARE(CClockOption::ToColor(record.GetTextColor()), QColor(Qt::red));
    QCOMPARE(CClockOption::FromColor(Qt::red), 255);
    QVERIFY(record.Save(&document));
    // Index 1, because saving also writes the id 100 line, which the loaded document did not have.
    QCOMPARE(SectionLines(document).at(1), u"<format id=\"101\" text=\"255\" background=\"-1\"/>"_s);
}

void ClockFormatTest::partialSectionKeepsDefaults()
{
    // Id 1000 belongs to no known entry, so its option and width must not reach the record; only
    // the colours change.
    XmlObj::Lines document = Document(u"<format id=\"101\" text=\"255\" background=\"65280\"/>|"
                                      "<format id=\"1000\" option=\"%H\" width=\"5\"/>|"_s);
    CClockOption record;
    QVERIFY(record.Load(&document));
    QCOMPARE(CClockOption::ToColor(record.GetBkColor()), QColor(Qt::green));
    for (int item : {CClockOption::FormatItem, CClockOption::FontItem, CClockOption::WidthItem,
                     CClockOption::CalendarItem})
        QVERIFY2(record.IsDefault(item), qPrintable(QString::number(item)));
    QVERIFY(!record.IsClockDisabled());
}

// Q_OBJECT is used in a .cpp file, so the moc output has to be included after the class.
TALIRO_TEST_MAIN(ClockFormatTest)
#include "tst_clockformat.moc"
