#include "platform/UrlPassword.h"

#include <QUrl>

#include <cstring>
#include <optional>
#include <utility>

namespace Platform {

namespace {

// Where the password lies in "scheme://user:password@host": from just after
// the colon up to the "@".
std::optional<std::pair<qsizetype, qsizetype>> passwordSpan(QStringView address)
{
    // Most addresses hold no "@": found fast, it spares the rest.
    if (!address.contains(QLatin1Char('@')))
        return std::nullopt;
    const qsizetype scheme = address.indexOf(u"://");
    if (scheme <= 0)
        return std::nullopt;
    const qsizetype start = scheme + 3;
    qsizetype end = start;
    for (; end < address.size(); ++end) {
        const QChar c = address.at(end);
        if (c == QLatin1Char('/') || c == QLatin1Char('?') || c == QLatin1Char('#'))
            break;
    }
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'), end - 1);
    if (at < start)
        return std::nullopt;
    const qsizetype colon = address.indexOf(QLatin1Char(':'), start);
    if (colon < 0 || colon > at)
        return std::nullopt;
    return std::pair{colon + 1, at};
}

} // namespace

QString UrlPassword::remove(const QString &address)
{
    const auto span = passwordSpan(address);
    if (!span)
        return address;
    // The colon goes with the password: "user@host".
    return address.left(span->first - 1) + address.mid(span->second);
}

bool UrlPassword::isIn(QStringView address)
{
    return passwordSpan(address).has_value();
}

QString UrlPassword::of(const QString &address)
{
    const auto span = passwordSpan(address);
    if (!span)
        return {};
    return QUrl::fromPercentEncoding(address.mid(span->first, span->second - span->first).toUtf8());
}

QString UrlPassword::put(const QString &address, const QString &password)
{
    if (password.isEmpty() || isIn(address))
        return address;
    const qsizetype scheme = address.indexOf(u"://");
    if (scheme <= 0)
        return address;
    const qsizetype start = scheme + 3;
    qsizetype end = start;
    while (end < address.size() && address.at(end) != QLatin1Char('/') && address.at(end) != QLatin1Char('?')
           && address.at(end) != QLatin1Char('#'))
        ++end;
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'), end - 1);
    if (at <= start)
        return address;
    return address.left(at) + QLatin1Char(':') + QString::fromLatin1(QUrl::toPercentEncoding(password))
           + address.mid(at);
}

void UrlPassword::hideInArguments(int argc, char **argv)
{
    for (int i = 1; i < argc && argv && argv[i]; ++i) {
        // One character per byte, so the span counts bytes; the marks looked
        // for are ASCII and never part of a UTF-8 sequence.
        const auto span = passwordSpan(QString::fromLatin1(argv[i]));
        if (span)
            std::memset(argv[i] + span->first, '*', size_t(span->second - span->first));
    }
}

} // namespace Platform
