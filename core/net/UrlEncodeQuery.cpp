/*
 * Encodes search words for a URL query byte by byte from their UTF-8 form. A space becomes "+", so
 * a real plus sign is written as "%2b" and the two stay distinct.
 */
#include "core/net/UrlEncodeQuery.h"

#include <QByteArray>
#include <QStringConverter>

namespace {

bool StaysAsItIs(char byte)
{
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9')
        || QByteArrayView("!'()*-._~").contains(byte);
}

} // namespace

QString UrlEncodeQuery(const QString &words)
{
    static const char digits[] = "0123456789abcdef";
    // The encoder takes a pair of surrogates as one character.
    const QByteArray bytes = words.toUtf8();
    QString out;
    // No byte needs more than three characters, so the text never has to grow.
    out.reserve(bytes.size() * 3);
    for (const char byte : bytes) {
        if (byte == ' ') {
            out += QLatin1Char('+');
        } else if (StaysAsItIs(byte)) {
            out += QLatin1Char(byte);
        } else {
            // A char may be signed, and a byte above 0x7F would then give a negative index. "é" is
            // C3 A9 and becomes "%c3%a9".
            const auto value = static_cast<unsigned char>(byte);
            out += QLatin1Char('%');
            out += QLatin1Char(digits[value >> 4]);
            out += QLatin1Char(digits[value & 0xF]);
        }
    }
    return out;
}
