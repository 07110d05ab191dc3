#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

// The program's small free helpers: key state, arithmetic, number and time
// texts, address tests.
namespace TalUtil {

// Key and mouse-button state as the GUI last saw it; false without a GUI.
bool IsShiftDown();
bool IsCtrlDown();
bool IsAltDown();
bool IsLButtonDown();
bool IsMButtonDown();
bool IsRButtonDown();
// True while a modifier key or a mouse button is held.
bool AnyKeyDown();

// 100 when part >= whole, else part * 100 / whole truncated; 0 for a whole of 0.
int Percent(int part, int whole);
int SetFlag(int value, int flag, bool on);

// Internet beat time (@000 to @999, Biel mean time).
float GetBeats(qint64 secondsSinceEpoch);
float GetBeats();
QString FormatBeatTime(float beats);
QString FormatBeatTime();

// Decimal conversion: leading blanks and a sign allowed, stops at the first
// non-digit, no digits give 0; out-of-range values saturate.
qint64 ToLong(const QString &text);
int ToInt(const QString &text);
double ToDouble(const QString &text);

QString LongToString(qint64 value);
QString FormatNumber(qint64 value);
QString IntToString(int value);
// Shown as the signed number of the same bits.
QString UIntToString(unsigned value);
QString FormatFloat(double value);
// Lower-case hexadecimal fields without leading zeros and without braces.
QString FormatGuid(const QUuid &guid);
QString FormatGuidDecimal(const QUuid &guid);

// "1234567" becomes "1,234,567"; texts of two characters or fewer stay.
void InsertThousandsSeparators(QString &digits);
// "h:mm:ss"; negative parts count as 0.
QString FormatDuration(int seconds);
// Moves t forward by the given time (negative parts count as 0) and returns
// it as "h:mm:ss AM".
QString FormatTimeAfter(QDateTime &t, int hours, int minutes, int seconds);

// Four dot-separated decimal octets, each 0 to 255 (WinMsgCom::IsIpAddress).
bool IsIPAddress(const QString &text);

// Replaces a symbolic link by the path it points to.
bool ResolveShortcut(QString &path);

// A text cut to at most maxLength characters, ending in "..." when cut;
// a negative maxLength keeps the whole text.
QString ShortenText(const QString &text, int maxLength);

} // namespace TalUtil
