/*
 * Converts texts to and from numbers, form encoding, UTF-8 and HTML references, one character or
 * byte at a time. Nothing is kept between calls except one atomic counter, so the functions need
 * no order of calls. UrlDecode first gathers raw bytes and only then hands them to
 * Utf8BytesToWide, because one character may be spread over several escapes.
 */
#include "core/text/TextHelpers.h"

#include "core/text/TalUtil.h"

#include <atomic>

qint64 CStringToLong(const QString &text)
{
    return text.isEmpty() ? 0 : TalUtil::ToLong(text);
}

QString LongToCString(qint64 value)
{
    return QString::number(value);
}

bool IsDigitChar(QChar c)
{
    // Only ASCII digits pass; QChar::isDigit would also take the digits of other scripts.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

QChar ToLowerChar(QChar c)
{
    return c.toLower();
}

QString LeftTrimmed(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    return text.mid(i);
}

static bool isUnreserved(char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return true;
    return c == '!' || c == '\'' || c == '(' || c == ')' || c == '*' || c == '-' || c == '.' || c == '_'
        || c == '~';
}

QString UrlEncode(const QString &text)
{
    static const char hex[] = "0123456789abcdef";
    QString out;
    for (const char c : text.toUtf8()) {
        // Where char is signed, a byte above 127 is negative and shifting it would index outside
        // hex; the bytes C3 A9 become "%c3%a9".
        const auto byte = static_cast<uchar>(c);
        if (isUnreserved(c))
            out += QLatin1Char(c);
        else if (c == ' ')
            out += QLatin1Char('+');
        else
            out += QLatin1Char('%') + QLatin1Char(hex[byte >> 4]) + QLatin1Char(hex[byte & 15]);
    }
    return out;
}

static int hexValue(QChar c)
{
    const char16_t u = c.toLower().unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

QString UrlDecode(const QString &text)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // For "%41" i is 0 and 2 < 3 holds, so an escape that ends the text still counts; "%4"
        // falls through and stays as it is.
        if (c == QLatin1Char('%') && i + 2 < text.size()) {
            const int high = hexValue(text.at(i + 1));
            const int low = hexValue(text.at(i + 2));
            if (high >= 0 && low >= 0) {
                bytes += char(high * 16 + low);
                i += 2;
                continue;
            }
        }
        if (c == QLatin1Char('+'))
            bytes += ' ';
        else
            bytes += QString(c).toUtf8();
    }
    return Utf8BytesToWide(bytes);
}

static void appendCodePoint(QString &out, char32_t code)
{
    // Values that no UTF-16 text can hold become the replacement character.
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        code = 0xFFFD;
    out += QString::fromUcs4(&code, 1);
}

QString Utf8BytesToWide(const QByteArray &bytes)
{
    QString out;
    char32_t code = 0;
    int pending = 0;
    for (const char c : bytes) {
        const auto byte = static_cast<uchar>(c);
        if (pending > 0 && (byte & 0xC0) == 0x80) {
            code = (code << 6) | (byte & 0x3F);
            if (--pending == 0)
                appendCodePoint(out, code);
            continue;
        }
        // A new lead or a plain byte abandons an unfinished sequence.
        pending = 0;
        if (byte < 0x80) {
            out += QLatin1Char(char(byte));
        } else if (byte >= 0xC0 && byte <= 0xFD) {
            const int length = byte >= 0xFC ? 6 : byte >= 0xF8 ? 5 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
            pending = length - 1;
            // The shifted mask keeps the lead byte's own value bits: E2 82 AC has length 3, so
            // code starts as 2, grows to 0x82 and ends as 0x20AC.
            code = byte & (0x7F >> length);
        }
    }
    return out;
}

QString HtmlEncodeAll(const QString &text)
{
    QString out;
    // UCS-4 joins surrogate pairs, so a character beyond U+FFFF gives one reference, not two.
    for (const char32_t code : text.toUcs4())
        out += QStringLiteral("&#") + QString::number(code) + QLatin1Char(';');
    return out;
}

QString NextCounterText()
{
    static std::atomic<int> counter{0};
    return QString::number(++counter);
}
