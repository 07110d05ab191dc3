#include "core/records/UrlTargetList.h"
#include "core/text/CErrorMsg.h"
#include "core/text/TalUtil.h"
#include "core/text/TextHelpers.h"
#include "core/threads/CIncTimer.h"
#include "core/windows/WindowHelpers.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"

#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <stdexcept>

class UtilityTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void timerCarries();
    void timerCarriesOutOfRangeValuesOnTick();
    void timerText_data();
    void timerText();
    void randomDelay();

    void percent_data();
    void percent();
    void beatTime_data();
    void beatTime();
    void toNumber_data();
    void toNumber();
    void numberTexts();
    void guidTexts();
    void thousands_data();
    void thousands();
    void duration_data();
    void duration();
    void timeAfter();
    void ipAddress_data();
    void ipAddress();
    void shorten_data();
    void shorten();
    void resolveShortcut();
    void urlTargets();

    void urlEncode_data();
    void urlEncode();
    void urlDecode_data();
    void urlDecode();
    void utf8Bytes_data();
    void utf8Bytes();
    void htmlEncodeAll();
    void counterText();
    void errorTexts();

    void snap_data();
    void snap();
    void menuRowLimit_data();
    void menuRowLimit();
    void rectContainsPoint();
};

void UtilityTest::timerCarries()
{
    CIncTimer timer;
    for (int i = 0; i < 3599; ++i)
        timer.Tick();
    QCOMPARE(timer.GetText(), QStringLiteral("0:59:59"));
    timer.Tick();
    QCOMPARE(timer.GetText(), QStringLiteral("1:00:00"));
    for (int i = 0; i < 61; ++i)
        timer.Tick();
    QCOMPARE(timer.GetTotalSeconds(), 3661);

    const CIncTimer copy(timer);
    timer.Reset();
    QCOMPARE(timer.GetTotalSeconds(), 0);
    QCOMPARE(copy.GetTotalSeconds(), 3661);
}

void UtilityTest::timerCarriesOutOfRangeValuesOnTick()
{
    CIncTimer timer;
    timer.SetSeconds(75);
    QCOMPARE(timer.GetSeconds(), 75);
    timer.Tick();
    QCOMPARE(timer.GetSeconds(), 0);
    QCOMPARE(timer.GetMinutes(), 1);
}

void UtilityTest::timerText_data()
{
    QTest::addColumn<int>("hours");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("padded") << 0 << 5 << 9 << QStringLiteral("0:05:09");
    QTest::newRow("long hours") << 27 << 0 << 0 << QStringLiteral("27:00:00");
    QTest::newRow("two digits") << 1 << 10 << 59 << QStringLiteral("1:10:59");
}

void UtilityTest::timerText()
{
    QFETCH(int, hours);
    QFETCH(int, minutes);
    QFETCH(int, seconds);
    CIncTimer timer;
    timer.SetHours(hours);
    timer.SetMinutes(minutes);
    timer.SetSeconds(seconds);
    QTEST(timer.GetText(), "text");
}

void UtilityTest::randomDelay()
{
    for (int i = 0; i < 50; ++i) {
        const int delay = AddRandomDelay(5, 60);
        QVERIFY(delay >= 5 && delay <= 64);
    }
    QCOMPARE(AddRandomDelay(7, 0), 7);
}

void UtilityTest::percent_data()
{
    QTest::addColumn<int>("part");
    QTest::addColumn<int>("whole");
    QTest::addColumn<int>("percent");
    QTest::newRow("truncated") << 3 << 7 << 42;
    QTest::newRow("equal") << 7 << 7 << 100;
    QTest::newRow("above") << 9 << 7 << 100;
    QTest::newRow("negative part") << -1 << 5 << -20;
    QTest::newRow("zero whole") << -1 << 0 << 0;
}

void UtilityTest::percent()
{
    QFETCH(int, part);
    QFETCH(int, whole);
    QTEST(TalUtil::Percent(part, whole), "percent");
}

void UtilityTest::beatTime_data()
{
    QTest::addColumn<float>("beats");
    QTest::addColumn<QString>("text");
    QTest::newRow("small") << 5.2f << QStringLiteral("@005");
    QTest::newRow("rounded up to two digits") << 9.6f << QStringLiteral("@10");
    QTest::newRow("two digits") << 42.7f << QStringLiteral("@43");
    QTest::newRow("three digits") << 541.66f << QStringLiteral("@542");
    QTest::newRow("last beat") << 999.4f << QStringLiteral("@999");
    QTest::newRow("end of day wraps") << 999.5f << QStringLiteral("@000");
    QTest::newRow("just before midnight") << 999.99f << QStringLiteral("@000");
}

void UtilityTest::beatTime()
{
    QFETCH(float, beats);
    QTEST(TalUtil::FormatBeatTime(beats), "text");
    // Midnight in Biel (UTC+1) is beat 0; noon UTC is beat 541.66.
    QCOMPARE(TalUtil::GetBeats(-3600), 0.0f);
    QVERIFY(qAbs(TalUtil::GetBeats(12 * 3600) - 541.666f) < 0.01f);
}

void UtilityTest::toNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("longValue");
    QTest::addColumn<int>("intValue");
    QTest::newRow("empty") << QString() << qint64(0) << 0;
    QTest::newRow("blanks sign trailing") << QStringLiteral(" -42x") << qint64(-42) << -42;
    QTest::newRow("plus") << QStringLiteral("+17") << qint64(17) << 17;
    QTest::newRow("no digits") << QStringLiteral("abc") << qint64(0) << 0;
    QTest::newRow("int overflow") << QStringLiteral("99999999999") << qint64(99999999999) << 2147483647;
    QTest::newRow("long overflow") << QStringLiteral("-99999999999999999999") << std::numeric_limits<qint64>::min()
                                   << int(std::numeric_limits<int>::min());
}

void UtilityTest::toNumber()
{
    QFETCH(QString, text);
    QTEST(TalUtil::ToLong(text), "longValue");
    QTEST(TalUtil::ToInt(text), "intValue");
    QTEST(CStringToLong(text), "longValue");
}

void UtilityTest::numberTexts()
{
    QCOMPARE(TalUtil::IntToString(-12), QStringLiteral("-12"));
    QCOMPARE(TalUtil::UIntToString(4294967295u), QStringLiteral("-1"));
    QCOMPARE(TalUtil::FormatFloat(2.005), QStringLiteral("2.00"));
    QCOMPARE(TalUtil::FormatFloat(3.14159), QStringLiteral("3.14"));
    QCOMPARE(LongToCString(-7), QStringLiteral("-7"));
    QCOMPARE(TalUtil::ToDouble(QStringLiteral(" 2.5e2kg")), 250.0);
    QCOMPARE(TalUtil::ToDouble(QStringLiteral("x")), 0.0);
}

void UtilityTest::guidTexts()
{
    const QUuid guid(0x0000abcd, 0x0001, 0x00ff, 0x01, 0x02, 0x0a, 0xff, 0x00, 0x10, 0x20, 0x30);
    QCOMPARE(TalUtil::FormatGuid(guid), QStringLiteral("abcd-1-ff-12-aff0102030"));
    QCOMPARE(TalUtil::FormatGuidDecimal(guid), QStringLiteral("43981-1-255 1 2 10 255 0 16 32 48 "));
}

void UtilityTest::thousands_data()
{
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("text");
    QTest::newRow("two") << QStringLiteral("12") << QStringLiteral("12");
    QTest::newRow("three") << QStringLiteral("123") << QStringLiteral("123");
    QTest::newRow("four") << QStringLiteral("1234") << QStringLiteral("1,234");
    QTest::newRow("six") << QStringLiteral("123456") << QStringLiteral("123,456");
    QTest::newRow("seven") << QStringLiteral("1234567") << QStringLiteral("1,234,567");
}

void UtilityTest::thousands()
{
    QFETCH(QString, digits);
    TalUtil::InsertThousandsSeparators(digits);
    QTEST(digits, "text");
}

void UtilityTest::duration_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("hour") << 3725 << QStringLiteral("1:02:05");
    QTest::newRow("under a minute") << 59 << QStringLiteral("0:00:59");
    QTest::newRow("two-digit minutes and seconds") << 12 * 3600 + 34 * 60 + 56 << QStringLiteral("12:34:56");
    QTest::newRow("negative") << -5 << QStringLiteral("0:00:00");
    QTest::newRow("many hours") << 100 * 3600 << QStringLiteral("100:00:00");
}

void UtilityTest::duration()
{
    QFETCH(int, seconds);
    QTEST(TalUtil::FormatDuration(seconds), "text");
}

void UtilityTest::timeAfter()
{
    QDateTime t(QDate(2024, 1, 1), QTime(13, 0, 0));
    QCOMPARE(TalUtil::FormatTimeAfter(t, 1, 2, 3), QStringLiteral("2:02:03 PM"));
    QCOMPARE(t.time(), QTime(14, 2, 3));
    QCOMPARE(TalUtil::FormatTimeAfter(t, -1, -1, -1), QStringLiteral("2:02:03 PM"));
    QCOMPARE(t.time(), QTime(14, 2, 3));
}

void UtilityTest::ipAddress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("plain") << QStringLiteral("192.168.1.10") << true;
    QTest::newRow("empty octet") << QStringLiteral("1..2.3") << false;
    QTest::newRow("octet over 255") << QStringLiteral("999.1.1.1") << false;
    QTest::newRow("top") << QStringLiteral("255.255.255.255") << true;
    QTest::newRow("four-digit octet") << QStringLiteral("1.2.3.0004") << false;
    QTest::newRow("two dots") << QStringLiteral("1.2.3") << false;
    QTest::newRow("four dots") << QStringLiteral("1.2.3.4.5") << false;
    QTest::newRow("sixteen characters") << QStringLiteral("1234.123.123.12") + QLatin1Char('3') << false;
    QTest::newRow("letters") << QStringLiteral("a.b.c.d") << false;
}

void UtilityTest::ipAddress()
{
    QFETCH(QString, text);
    QTEST(TalUtil::IsIPAddress(text), "accepted");
}

void UtilityTest::shorten_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("shortened");
    const QString sixty(60, QLatin1Char('a'));
    QTest::newRow("whole") << sixty << -1 << sixty;
    QTest::newRow("fits") << sixty << 60 << sixty;
    QTest::newRow("one too long") << sixty << 59 << QString(56, QLatin1Char('a')) + QStringLiteral("...");
    QTest::newRow("cut") << sixty << 50 << QString(47, QLatin1Char('a')) + QStringLiteral("...");
    QTest::newRow("tiny limit") << sixty << 2 << QStringLiteral("aa");
}

void UtilityTest::shorten()
{
    QFETCH(QString, text);
    QFETCH(int, maxLength);
    const QString shortened = TalUtil::ShortenText(text, maxLength);
    QTEST(shortened, "shortened");
    if (maxLength >= 0)
        QVERIFY(shortened.size() <= maxLength);
}

void UtilityTest::resolveShortcut()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("target.html"));
    const QString link = dir.filePath(QStringLiteral("link.html"));
    QFile file(target);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(QFile::link(target, link));

    QString path = link;
    QVERIFY(TalUtil::ResolveShortcut(path));
    QCOMPARE(path, target);
    QVERIFY(!TalUtil::ResolveShortcut(path));
    QCOMPARE(path, target);
}

void UtilityTest::urlTargets()
{
    TalUtil::UrlTargetList list;
    list.AddLink(QStringLiteral("/before"), {});
    list.SetBaseTarget(QStringLiteral("_MAIN"));
    QCOMPARE(list.GetBaseTarget(), QStringLiteral("_main"));
    list.AddLink(QStringLiteral("/a"), {});
    list.AddLink(QStringLiteral("/b"), QStringLiteral("_blank"));

    QVERIFY(list.Find(QStringLiteral("/a"), QStringLiteral("_Main")));
    QVERIFY(list.Find(QStringLiteral("/before"), QString()));
    QVERIFY(!list.Find(QStringLiteral("/A"), QStringLiteral("_main")));
    QVERIFY(!list.Find(QStringLiteral("/b"), QStringLiteral("_main")));

    // The base target is the BASE element's own, not any name met in the page.
    list.SetBaseTarget(QStringLiteral("framename _blank"));
    QCOMPARE(list.GetBaseTarget(), QString());
    list.Reset();
    QVERIFY(list.IsEmpty());
}

void UtilityTest::urlEncode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("encoded");
    QTest::newRow("blank") << QStringLiteral("a b") << QStringLiteral("a+b");
    QTest::newRow("percent") << QStringLiteral("100%") << QStringLiteral("100%25");
    QTest::newRow("kept marks") << QStringLiteral("!'()*-._~") << QStringLiteral("!'()*-._~");
    QTest::newRow("two bytes") << QStringLiteral("\u00e9") << QStringLiteral("%c3%a9");
    QTest::newRow("reserved") << QStringLiteral("a&b=c/") << QStringLiteral("a%26b%3dc%2f");
    QTest::newRow("outside the BMP") << QString::fromUtf8("\xF0\x9F\x98\x80") << QStringLiteral("%f0%9f%98%80");
}

void UtilityTest::urlEncode()
{
    QFETCH(QString, text);
    QFETCH(QString, encoded);
    QCOMPARE(UrlEncode(text), encoded);
    QCOMPARE(UrlDecode(encoded), text);
}

void UtilityTest::urlDecode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("decoded");
    QTest::newRow("plus and escape") << QStringLiteral("a+b%41") << QStringLiteral("a bA");
    QTest::newRow("upper-case hex") << QStringLiteral("%C3%A9") << QStringLiteral("\u00e9");
    QTest::newRow("stray continuation") << QStringLiteral("a%A9b") << QStringLiteral("ab");
    QTest::newRow("trailing percent") << QStringLiteral("50%") << QStringLiteral("50%");
    QTest::newRow("short escape at end") << QStringLiteral("x%4") << QStringLiteral("x%4");
    QTest::newRow("not hex") << QStringLiteral("%zz") << QStringLiteral("%zz");
    QTest::newRow("raw non-ASCII") << QStringLiteral("\u00e9%20") << QStringLiteral("\u00e9 ");
}

void UtilityTest::urlDecode()
{
    QFETCH(QString, text);
    QTEST(UrlDecode(text), "decoded");
}

void UtilityTest::utf8Bytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("ascii") << QByteArray("plain text") << QStringLiteral("plain text");
    QTest::newRow("two bytes") << QByteArray("\xC3\xA9") << QStringLiteral("\u00e9");
    QTest::newRow("lone lead at end") << QByteArray("a\xC3") << QStringLiteral("a");
    QTest::newRow("interrupted sequence") << QByteArray("\xE2\x82x") << QStringLiteral("x");
    QTest::newRow("invalid bytes") << QByteArray("a\xFE\xFF\x80z") << QStringLiteral("az");
    QTest::newRow("four bytes") << QByteArray("\xF0\x9F\x98\x80") << QString::fromUtf8("\xF0\x9F\x98\x80");
    QTest::newRow("beyond unicode") << QByteArray("\xF8\x88\x80\x80\x80") << QStringLiteral("\ufffd");
}

void UtilityTest::utf8Bytes()
{
    QFETCH(QByteArray, bytes);
    QTEST(Utf8BytesToWide(bytes), "text");
}

void UtilityTest::htmlEncodeAll()
{
    QCOMPARE(HtmlEncodeAll(QString()), QString());
    QCOMPARE(HtmlEncodeAll(QStringLiteral("A<")), QStringLiteral("&#65;&#60;"));
    QCOMPARE(HtmlEncodeAll(QString::fromUtf8("\xF0\x9F\x98\x80")), QStringLiteral("&#128512;"));
}

void UtilityTest::counterText()
{
    const int first = NextCounterText().toInt();
    QCOMPARE(NextCounterText().toInt(), first + 1);
    QCOMPARE(NextCounterText().toInt(), first + 2);
}

void UtilityTest::errorTexts()
{
    const CErrorMsg error(ENOENT);
    QCOMPARE(error.GetText(), QStringLiteral("No such file or directory"));
    QCOMPARE(FormatSystemMessage(99999), QString());
    const std::runtime_error e(std::string(300, 'x'));
    QCOMPARE(FormatException(&e).size(), 255);
    QCOMPARE(FormatException(nullptr), QString());
}

void UtilityTest::snap_data()
{
    QTest::addColumn<QRect>("moving");
    QTest::addColumn<bool>("border");
    QTest::addColumn<bool>("snaps");
    QTest::addColumn<QRect>("result");
    // Target: (100,100) 400x300; distance 10.
    QTest::newRow("left edge inside") << QRect(103, 150, 50, 40) << false << true << QRect(0, 50, 50, 40);
    QTest::newRow("left edge outside") << QRect(97, 150, 50, 40) << false << false << QRect();
    QTest::newRow("right edge inside") << QRect(445, 150, 50, 40) << false << true << QRect(350, 50, 50, 40);
    QTest::newRow("right edge with border") << QRect(445, 150, 50, 40) << true << true << QRect(346, 50, 50, 40);
    QTest::newRow("top edge inside") << QRect(200, 105, 50, 40) << false << true << QRect(100, 0, 50, 40);
    QTest::newRow("far from edges") << QRect(200, 200, 50, 40) << false << false << QRect();
}

void UtilityTest::snap()
{
    QFETCH(QRect, moving);
    QFETCH(bool, border);
    QFETCH(bool, snaps);
    const auto result = SnapWindow(moving, QRect(100, 100, 400, 300), 10, border);
    QCOMPARE(result.has_value(), snaps);
    if (snaps)
        QTEST(*result, "result");
}

void UtilityTest::menuRowLimit_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("rows");
    QTest::newRow("600") << 600 << 16;
    QTest::newRow("768") << 768 << 26;
    QTest::newRow("769") << 769 << 36;
    QTest::newRow("1200") << 1200 << 46;
    QTest::newRow("1201") << 1201 << 52;
}

void UtilityTest::menuRowLimit()
{
    QFETCH(int, height);
    QTEST(GetMenuRowLimit(height), "rows");
}

void UtilityTest::rectContainsPoint()
{
    const QRect rect(0, 0, 10, 10);
    QVERIFY(RectContainsPoint(rect, QPoint(0, 0)));
    QVERIFY(RectContainsPoint(rect, QPoint(9, 9)));
    QVERIFY(!RectContainsPoint(rect, QPoint(10, 5)));
    QVERIFY(!RectContainsPoint(rect, QPoint(5, 10)));
}

TALIRO_TEST_GUILESS_MAIN(UtilityTest)
#include "tst_utility.moc"
