/*
 * Small stateless helpers for input state, number parsing and text formatting. The key and button
 * tests go through a check that a GUI application exists, so they answer false without one. The
 * parsers read a leading number and ignore what follows, giving 0 when there is none. Some helpers
 * change their argument in place instead of returning the result.
 */
#include "core/text/TalUtil.h"

#include "core/records/TalUrl.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QRegularExpression>

#include <iterator>
#include <limits>

namespace TalUtil {

namespace {

bool hasGui()
{
    // The cast gives null both for a console application and when no application object exists.
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

bool modifierDown(Qt::KeyboardModifier modifier)
{
    return hasGui() && QGuiApplication::queryKeyboardModifiers().testFlag(modifier);
}

bool buttonDown(Qt::MouseButton button)
{
    return hasGui() && QGuiApplication::mouseButtons().testFlag(button);
}

} // namespace

bool IsShiftDown() { return modifierDown(Qt::ShiftModifier); }
bool IsCtrlDown() { return modifierDown(Qt::ControlModifier); }
bool IsAltDown() { return modifierDown(Qt::AltModifier); }
bool IsLButtonDown() { return buttonDown(Qt::LeftButton); }
bool IsMButtonDown() { return buttonDown(Qt::MiddleButton); }
bool IsRButtonDown() { return buttonDown(Qt::RightButton); }

// Sees only modifier keys and mouse buttons; a held letter key does not count.
bool AnyKeyDown()
{
    if (!hasGui())
        return false;
    return QGuiApplication::queryKeyboardModifiers() != Qt::NoModifier
        || QGuiApplication::mouseButtons() != Qt::NoButton;
}

int Percent(int part, int whole)
{
    // Tested before the zero check, so 0 of 0 counts as complete. The division below cuts off the
    // fraction: 2 of 3 gives 66.
    if (part >= whole)
        return 100;
    if (whole == 0)
        return 0;
    return static_cast<int>(static_cast<float>(part) * 100.0f / static_cast<float>(whole));
}

int SetFlag(int value, int flag, bool on)
{
    // A flag of several bits is set or cleared as a whole: 7 with flag 6 turned off gives 1.
    return on ? (value | flag) : (value & ~flag);
}

float GetBeats(qint64 secondsSinceEpoch)
{
    // Beats count from midnight at UTC+1, hence the added hour. The second modulo brings times
    // before 1970 into 0 to 86399 as well. A beat lasts 86.4 seconds, so second 0 gives 3600 /
    // 86.4, about 41.67.
    const qint64 day = ((secondsSinceEpoch + 3600) % 86400 + 86400) % 86400;
    return static_cast<float>(day) / 86.4f;
}

float GetBeats()
{
    return GetBeats(QDateTime::currentSecsSinceEpoch());
}

QString FormatBeatTime(float beats)
{
    // Rounded first, so the prefix fits the whole beat shown (9.6 reads @10);
    // the end of the day (999.5 and above) is the next day's beat 0.
    int whole = qRound(beats);
    if (whole >= 1000 || whole < 0)
        whole = 0;
    return (whole < 10 ? QStringLiteral("@00") : QStringLiteral("@")) + QString::number(whole);
}

QString FormatBeatTime()
{
    return FormatBeatTime(GetBeats());
}

qint64 ToLong(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        negative = text.at(i++) == QLatin1Char('-');
    quint64 value = 0;
    // The limit is 2^63, the size of the smallest qint64 and one more than the largest.
    constexpr quint64 limit = quint64(std::numeric_limits<qint64>::max()) + 1;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            break;
        const quint64 digit = c - u'0';
        // Compared before multiplying, so the value never passes the limit. Once there it stays
        // there, however many digits follow.
        value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
    }
    // The limit is handled apart because it does not fit a positive qint64 and so cannot be
    // converted and then negated.
    if (negative)
        return value >= limit ? std::numeric_limits<qint64>::min() : -qint64(value);
    return value >= limit ? std::numeric_limits<qint64>::max() : qint64(value);
}

int ToInt(const QString &text)
{
    // Clamped, not truncated: 3000000000 gives 2147483647 instead of wrapping to a negative
    // number.
    return int(qBound(qint64(std::numeric_limits<int>::min()), ToLong(text), qint64(std::numeric_limits<int>::max())));
}

double ToDouble(const QString &text)
{
    // The leading number only, read in the C locale whatever the user's.
    static const QRegularExpression number(
        QStringLiteral("^\\s*([+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?)"));
    const QRegularExpressionMatch match = number.match(text);
    // "2.5 MB" gives 2.5, and "1e" gives 1 because an exponent needs digits.
    return match.hasMatch() ? QLocale::c().toDouble(match.captured(1)) : 0.0;
}

QString LongToString(qint64 value)
{
    return QString::number(value);
}

QString FormatNumber(qint64 value)
{
    return QString::number(value);
}

QString IntToString(int value)
{
    return FormatNumber(value);
}

QString UIntToString(unsigned value)
{
    return FormatNumber(static_cast<int>(value));
}

QString FormatFloat(double value)
{
    return QString::asprintf("%0.2f", value);
}

QString FormatGuid(const QUuid &guid)
{
    // No part is padded with zeros, so the length varies: a byte of 5 is written as 5, not 05.
    QString text = QString::asprintf("%x-%x-%x-", guid.data1, guid.data2, guid.data3);
    for (int i = 0; i < 8; ++i) {
        if (i == 2)
            text += QLatin1Char('-');
        text += QString::number(guid.data4[i], 16);
    }
    return text;
}

QString FormatGuidDecimal(const QUuid &guid)
{
    QString text = QString::asprintf("%d-%d-%d ", static_cast<qint32>(guid.data1), guid.data2, guid.data3);
    for (uchar byte : guid.data4)
        text += QString::number(byte) + QLatin1Char(' ');
    return text;
}

void InsertThousandsSeparators(QString &digits)
{
    if (digits.size() <= 2)
        return;
    QString reversed;
    int copied = 0;
    // Built from the last digit backwards, so the groups of three count from the right. The first
    // digit is added after the loop, which prevents a leading comma: 123456 becomes 654,32 and
    // then 1, reversed to 123,456. The text should be bare digits, as each character counts
    // towards a group.
    for (qsizetype i = digits.size() - 1; i >= 1; --i) {
        reversed += digits.at(i);
        if (++copied % 3 == 0)
            reversed += QLatin1Char(',');
    }
    reversed += digits.at(0);
    std::reverse(reversed.begin(), reversed.end());
    digits = reversed;
}

QString FormatDuration(int seconds)
{
    // Negative durations show as 0:00:00. For 3725 the parts are 1, 2 and 5, giving 1:02:05; hours
    // are neither padded nor limited to a day.
    const int hours = qMax(0, seconds / 3600);
    const int minutes = qMax(0, seconds % 3600 / 60);
    const int secs = qMax(0, seconds % 60);
    // Put together by hand: a formatted print reads its format at every call,
    // and the transfer panel shows a time left at each report of each row.
    const QChar rest[] = {u':', QChar(u'0' + minutes / 10), QChar(u'0' + minutes % 10),
                          u':', QChar(u'0' + secs / 10),    QChar(u'0' + secs % 10)};
    return QString::number(hours) + QStringView(rest, std::size(rest));
}

QString FormatTimeAfter(QDateTime &t, int hours, int minutes, int seconds)
{
    // Negative parts count as zero, and the 64-bit sum cannot overflow. The caller's t is moved
    // forward too, not just the text.
    const qint64 total = qint64(qMax(0, hours)) * 3600 + qint64(qMax(0, minutes)) * 60 + qMax(0, seconds);
    if (total > 0)
        t = t.addSecs(total);
    return QLocale::c().toString(t, QStringLiteral("h:mm:ss AP"));
}

bool IsIPAddress(const QString &text)
{
    // One test for every caller: the address records' strict one.
    return WinMsgCom::IsIpAddress(text);
}

bool ResolveShortcut(QString &path)
{
    const QFileInfo info(path);
    // The path is replaced only when a target is found; on false it is unchanged.
    if (!info.isSymLink())
        return false;
    const QString target = info.symLinkTarget();
    if (target.isEmpty())
        return false;
    path = target;
    return true;
}

QString ShortenText(const QString &text, int maxLength)
{
    // A negative length means no limit.
    if (maxLength < 0 || text.size() <= maxLength)
        return text;
    // No room for the dots and any text, so it is simply cut. Otherwise the dots count towards the
    // length: "abcdefgh" at 6 gives "abc...".
    if (maxLength <= 3)
        return text.left(maxLength);
    return text.left(maxLength - 3) + QStringLiteral("...");
}

} // namespace TalUtil
