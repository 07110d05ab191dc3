/*
 * Scans feed text for known elements, attributes and numbers by plain string search, with no XML
 * parser behind it. DecodeFeed turns fetched bytes into text and ChannelText cuts out the channel;
 * ExtractElement and TakeElements cut elements from whatever text they are given. All three
 * cutting functions go through findElement, which reports offsets in an ElementSpan, valid until
 * that text is changed. The other helpers read or tidy single values. Nothing is remembered
 * between calls.
 */
#include "core/stores/feeds/FeedText.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

namespace FeedText {

namespace {

// Without this test a search for "<item" would also stop at "<items>".
bool endsTagName(QChar c)
{
    return c == QLatin1Char('>') || c == QLatin1Char('/') || c.isSpace();
}

// The position of "<name" followed by the end of the tag's name, from `from` on.
qsizetype findOpening(const QString &text, const QString &opening, qsizetype from)
{
    for (qsizetype at = text.indexOf(opening, from); at >= 0; at = text.indexOf(opening, at + 1)) {
        const qsizetype next = at + opening.size();
        // An opening at the very end of the text, with no character after its name, does not count
        // as a tag.
        if (next < text.size() && endsTagName(text.at(next)))
            return at;
    }
    return -1;
}

QString trimmedLeft(const QString &text)
{
    qsizetype start = 0;
    while (start < text.size() && text.at(start).isSpace())
        ++start;
    return text.mid(start);
}

} // namespace

namespace {

// Where one element lies in a text.
struct ElementSpan
{
    // Each end is exclusive, and begin to end includes the tags. In <b x="1">hi</b> the whole is 0
    // to 15, the attributes 2 to 8 and the content 9 to 11.
    qsizetype begin = 0;
    qsizetype end = 0;
    qsizetype contentBegin = 0;
    qsizetype contentEnd = 0;
    qsizetype attributesBegin = 0;
    qsizetype attributesEnd = 0;
};

// The first closed element `name` whose opening tag starts at or after `from`;
// false when there is none or the first one found is not closed.
bool findElement(const QString &text, QStringView name, qsizetype from, ElementSpan &span)
{
    const QString opening = QLatin1Char('<') + name;
    const qsizetype begin = findOpening(text, opening, from);
    if (begin < 0)
        return false;
    const qsizetype tagEnd = text.indexOf(QLatin1Char('>'), begin);
    if (tagEnd < 0)
        return false;
    span.begin = begin;
    span.attributesBegin = begin + opening.size();
    span.attributesEnd = tagEnd;
    // Filled in as for an empty element; a closing tag found below moves contentEnd and end.
    span.contentBegin = span.contentEnd = span.end = tagEnd + 1;
    // A self-closing tag is complete here. Searching on for its closing tag would run into a later
    // element of the same name. The length test keeps the look back from reaching into the name.
    if (tagEnd > span.attributesBegin && text.at(tagEnd - 1) == QLatin1Char('/')) {
        span.attributesEnd = tagEnd - 1;
        return true;
    }
    const QString closing = QLatin1String("</") + name + QLatin1Char('>');
    const qsizetype close = text.indexOf(closing, tagEnd + 1);
    // The span is half filled by now, so callers may read it after a true result alone.
    if (close < 0)
        return false;
    span.contentEnd = close;
    span.end = close + closing.size();
    return true;
}

QString spanned(const QString &text, qsizetype begin, qsizetype end)
{
    return text.mid(begin, end - begin);
}

} // namespace

QString ExtractElement(QString &text, QStringView name, QString *attributes, bool *found)
{
    if (found)
        *found = false;
    ElementSpan span;
    // On this way out *attributes keeps whatever the caller had in it.
    if (!findElement(text, name, 0, span))
        return {};
    // Attributes and content are copied out before the removal, since the offsets fit the uncut
    // text.
    if (attributes)
        *attributes = spanned(text, span.attributesBegin, span.attributesEnd).trimmed();
    const QString content = spanned(text, span.contentBegin, span.contentEnd);
    text.remove(span.begin, span.end - span.begin);
    if (found)
        *found = true;
    return content;
}

QString TakeElements(const QString &text, QStringView name, const std::function<void(const QString &)> &take)
{
    // Each search goes on from the end of the element before, so the text
    // is read once, however many elements it holds.
    QString rest;
    qsizetype from = 0;
    ElementSpan span;
    while (findElement(text, name, from, span)) {
        rest += QStringView(text).sliced(from, span.begin - from);
        take(spanned(text, span.contentBegin, span.contentEnd));
        from = span.end;
    }
    // The tail includes an unclosed element and all that follows it. When the last element ends
    // the text, from equals its size and the tail is empty.
    rest += QStringView(text).sliced(from);
    return rest;
}

QString AttributeValue(QStringView attributes, QStringView name)
{
    for (qsizetype at = attributes.indexOf(name); at >= 0; at = attributes.indexOf(name, at + 1)) {
        // The name must come first or follow white space, so "url" is not found inside "myurl".
        if (at > 0 && !attributes.at(at - 1).isSpace())
            continue;
        qsizetype pos = at + name.size();
        while (pos < attributes.size() && attributes.at(pos).isSpace())
            ++pos;
        // A name without an equals sign may be a word inside another value, so the search goes on.
        if (pos >= attributes.size() || attributes.at(pos) != QLatin1Char('='))
            continue;
        ++pos;
        while (pos < attributes.size() && attributes.at(pos).isSpace())
            ++pos;
        if (pos >= attributes.size())
            return {};
        const QChar quote = attributes.at(pos);
        if (quote != QLatin1Char('"') && quote != QLatin1Char('\''))
            continue;
        const qsizetype end = attributes.indexOf(quote, pos + 1);
        if (end < 0)
            return {};
        // The value is returned raw: entities in it are still encoded.
        return attributes.mid(pos + 1, end - pos - 1).toString();
    }
    return {};
}

void StripMarkup(QString &text)
{
    // Trimming comes before the CDATA markers go, so white space just inside them stays.
    text = text.trimmed();
    // Every fragment begins with one of these; most fields hold none.
    const auto begins = [](QChar c) { return c == u'<' || c == u']' || c == u'&'; };
    if (std::none_of(text.cbegin(), text.cend(), begins))
        return;
    static const std::array<QLatin1String, 9> fragments = {
        QLatin1String("<![CDATA["), QLatin1String("]]>"),       QLatin1String("<strong>"),
        QLatin1String("</strong>"), QLatin1String("<p>"),       QLatin1String("</p>"),
        QLatin1String("<br />"),    QLatin1String("&lt;br /&gt;"), QLatin1String("&lt;br&gt;"),
    };
    // The escaped breaks match only while still encoded: after DecodeEntities "&lt;br&gt;" is
    // "<br>", which is no fragment. Strip first, then decode.
    for (const QLatin1String &fragment : fragments)
        text.remove(fragment);
}

void DecodeEntities(QString &text)
{
    // Row by row over the whole text: "&amp;lt;" becomes "&lt;", then "<".
    static const std::array<std::pair<QLatin1String, char16_t>, 27> table = {{
        {QLatin1String("&quot;"), u'"'},    {QLatin1String("&apos;"), u'\''},   {QLatin1String("&amp;"), u'&'},
        {QLatin1String("&#36;"), u'$'},     {QLatin1String("&#233;"), u'\u00e9'}, {QLatin1String("&#231;"), u'\u00e7'},
        {QLatin1String("&#39;"), u'\''},    {QLatin1String("&#039;"), u'\''},   {QLatin1String("&#34;"), u'"'},
        {QLatin1String("&cent;"), u'\u00a2'}, {QLatin1String("&copy;"), u'\u00a9'}, {QLatin1String("&#153;"), u'\u2122'},
        {QLatin1String("&#0153;"), u'\u2122'}, {QLatin1String("&divide;"), u'\u00f7'}, {QLatin1String("&gt;"), u'>'},
        {QLatin1String("&lt;"), u'<'},      {QLatin1String("&middot;"), u'\u00b7'}, {QLatin1String("&para;"), u'\u00b6'},
        {QLatin1String("&plusmn;"), u'\u00b1'}, {QLatin1String("&pound;"), u'\u00a3'}, {QLatin1String("&reg;"), u'\u00ae'},
        {QLatin1String("&sect;"), u'\u00a7'}, {QLatin1String("&yen;"), u'\u00a5'}, {QLatin1String("&#38;"), u'&'},
        {QLatin1String("&#37;"), u'%'},     {QLatin1String("&#225;"), u'\u00e1'}, {QLatin1String("&euro;"), u'\u20ac'},
    }};
    // Row order affects the result: "&amp;quot;" ends as "&quot;", because the row for quotes has
    // already run when "&amp;" is replaced.
    for (const auto &[entity, character] : table) {
        // Each entity begins with '&', and none is put back without one.
        if (!text.contains(u'&'))
            return;
        text.replace(entity, QString(QChar(character)));
    }
}

QString WrapText(const QString &text)
{
    constexpr qsizetype width = 60;
    QString rest = trimmedLeft(text);
    // The pair goes first so that it becomes one space; the other order would leave the carriage
    // return behind.
    rest.replace(QLatin1String("\r\n"), QLatin1String(" "));
    rest.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QString result;
    // Every turn that continues takes at least 60 characters off rest, so the loop ends.
    while (rest.size() > width) {
        if (rest.at(width) == QLatin1Char(' ')) {
            result += rest.left(width) + QLatin1Char('\n');
            rest = trimmedLeft(rest.mid(width));
            continue;
        }
        // Words are never split: the line runs on to the next blank. With that blank at 64 the
        // line takes 65 characters, blank included.
        const qsizetype blank = rest.indexOf(QLatin1Char(' '), width);
        if (blank < 0) {
            result += rest;
            rest.clear();
            break;
        }
        result += rest.left(blank + 1) + QLatin1Char('\n');
        rest = trimmedLeft(rest.mid(blank + 1));
    }
    return result + rest;
}

qint32 ReadNumber(QStringView text)
{
    qsizetype pos = 0;
    while (pos < text.size() && text.at(pos).isSpace())
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text.at(pos) == QLatin1Char('-') || text.at(pos) == QLatin1Char('+')))
        negative = text.at(pos++) == QLatin1Char('-');
    qint64 value = 0;
    // isDigit also accepts digits of other scripts, for which subtracting '0' would give nonsense.
    for (; pos < text.size() && text.at(pos).isDigit() && text.at(pos).unicode() < 128; ++pos) {
        value = value * 10 + (text.at(pos).unicode() - '0');
        // Stopping here keeps long digit runs from overflowing 64 bits. The extra one lets
        // "-2147483648" through exactly, while "2147483648" is clamped to 2147483647 below.
        if (value > qint64(std::numeric_limits<qint32>::max()) + 1)
            break;
    }
    value = negative ? -value : value;
    const qint64 low = std::numeric_limits<qint32>::min();
    const qint64 high = std::numeric_limits<qint32>::max();
    return qint32(qBound(low, value, high));
}

QString Shorten(const QString &text)
{
    // 83 is 80 plus the three dots, so a text of 81 to 83 characters stays whole rather than being
    // cut for no gain.
    return text.size() > 83 ? text.left(80) + QLatin1String("...") : text;
}

} // namespace FeedText

namespace FeedText {

namespace {

QByteArray declaredEncoding(const QByteArray &body)
{
    const QByteArray head = body.left(256).trimmed();
    if (!head.startsWith("<?xml"))
        return {};
    const qsizetype end = head.indexOf("?>");
    // A declaration that does not close within the first 256 bytes counts as naming no encoding.
    if (end < 0)
        return {};
    const QString declaration = QString::fromLatin1(head.left(end));
    return AttributeValue(declaration, u"encoding").trimmed().toLatin1();
}

} // namespace

QString DecodeFeed(const QByteArray &body)
{
    // The expected '<' lets Qt recognise UTF-16 and UTF-32 without a mark too. This must come
    // first: declaredEncoding compares single bytes and would not see "<?xml" in such text.
    if (const auto marked = QStringConverter::encodingForData(body, u'<'))
        return QStringDecoder(*marked).decode(body);
    const QByteArray name = declaredEncoding(body);
    if (!name.isEmpty()) {
        QStringDecoder declared(name.constData());
        // A name Qt has no decoder for falls through to UTF-8.
        if (declared.isValid())
            return declared.decode(body);
    }
    return QStringDecoder(QStringConverter::Utf8).decode(body);
}

QString ChannelText(const QString &feed)
{
    // The channel's text alone: a copy of the whole feed without it would
    // cost as much again.
    ElementSpan span;
    // A channel that is never closed, as in a truncated download, also gives an empty text.
    if (!findElement(feed, u"channel", 0, span))
        return {};
    return spanned(feed, span.contentBegin, span.contentEnd);
}

} // namespace FeedText
