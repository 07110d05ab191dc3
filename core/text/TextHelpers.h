#pragma once

#include <QByteArray>
#include <QString>

// Text conversions shared by windows and records.

// 0 for an empty text, else the leading decimal number.
qint64 CStringToLong(const QString &text);
QString LongToCString(qint64 value);
bool IsDigitChar(QChar c);
QChar ToLowerChar(QChar c);
// The text without its leading white space.
QString LeftTrimmed(const QString &text);

// Form encoding: letters, digits and ! ' ( ) * - . _ ~ stay, a blank becomes
// "+", everything else is "%xx" per UTF-8 byte, in lower case.
QString UrlEncode(const QString &text);
// The reverse; "%" not followed by two hexadecimal digits stays as it is,
// malformed UTF-8 is dropped.
QString UrlDecode(const QString &text);
// Decodes UTF-8 leniently: stray continuation bytes and a sequence cut off
// by the end are dropped.
QString Utf8BytesToWide(const QByteArray &bytes);
// Every character as a decimal character reference "&#N;".
QString HtmlEncodeAll(const QString &text);
// "1", "2", ... from a process-wide counter.
QString NextCounterText();
