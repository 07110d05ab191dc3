/*
 * Reads and writes stored files as lines: finds attributes, copies or replaces a section's lines,
 * escapes values and converts them. Reading runs from AttributeText, a view into the line, through
 * UnescapeValue in GetAttribute. Writing runs through the Attribute overloads, which leave a blank
 * after the closing quote, to CloseItem, which takes the last blank off. Both directions count on
 * stored values being escaped, so a raw quote in a line marks the edge of a value. The only shared
 * state is the atomic flag that decides how ReplaceXmlSection gives up the lines it cuts out.
 */
#include "core/storage/XmlLine.h"

#include "core/program/LeftToProcessEnd.h"
#include "core/storage/XmlSectionLines.h"
#include "core/text/TalUtil.h"

#include <atomic>

namespace XmlObj {

namespace {

const QChar kQuote = QLatin1Char('"');
// Saves may run on a worker while the close tells the manager.
std::atomic_bool replacedLeftToProcessEnd = false;
constexpr QStringView kItemEnd(u"/>");

// Index of `name` where it starts an attribute name followed by "=", or -1.
qsizetype FindAttributeKey(QStringView line, QStringView name)
{
    // Flips at each quote, so a name followed by "=" inside another attribute's value is never
    // taken for a key.
    bool inValue = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == kQuote) {
            inValue = !inValue;
            continue;
        }
        if (inValue)
            continue;
        // The blank before and the "=" right after make the match whole: "id" is found neither in
        // "guid=" nor in "idx=".
        const bool atNameStart = i == 0 || line.at(i - 1).isSpace();
        const qsizetype equals = i + name.size();
        if (atNameStart && equals < line.size() && line.at(equals) == QLatin1Char('=') && line.mid(i).startsWith(name))
            return i;
    }
    return -1;
}

// Index of the first "/>" at or after from, or -1. Its '>' is looked for
// first: a stored value holds none (it is escaped), and a character is found
// much faster than a text.
qsizetype FindItemEnd(QStringView text, qsizetype from)
{
    // Starting at from + 1 keeps at - 1 from falling below from, so a slash before the range is
    // never counted.
    for (qsizetype at = text.indexOf(kItemEnd.back(), from + 1); at >= 0; at = text.indexOf(kItemEnd.back(), at + 1)) {
        if (text.at(at - 1) == kItemEnd.front())
            return at - 1;
    }
    return -1;
}

// A view, not a copy: a section's walk made one of each of 100,000 lines.
QStringView TrimLeft(QStringView text)
{
    qsizetype start = 0;
    while (start < text.size() && text.at(start).isSpace())
        ++start;
    return text.mid(start);
}

QString ClosingPrefix(const QString &itemPrefix)
{
    // Puts a slash after the opening bracket, so the closing lines of nested items can be matched
    // too; a prefix without the bracket comes back unchanged.
    if (!itemPrefix.startsWith(QLatin1Char('<')))
        return itemPrefix;
    return QLatin1String("</") + itemPrefix.mid(1);
}

} // namespace

QStringView AttributeText(QStringView line, QStringView name)
{
    const qsizetype at = FindAttributeKey(line, name);
    if (at < 0)
        return {};
    // The extra 1 steps over the "=". Only a quote directly after it starts a value; otherwise the
    // attribute counts as absent.
    const qsizetype quote = at + name.size() + 1;
    if (quote >= line.size() || line.at(quote) != kQuote)
        return {};
    const qsizetype start = quote + 1;
    // The closing quote, or an item end that comes before it.
    qsizetype end = line.indexOf(kQuote, start);
    const qsizetype itemEnd = FindItemEnd(line.left(end < 0 ? line.size() : end), start);
    if (itemEnd >= 0)
        end = itemEnd;
    // Neither a quote nor an item end: the line was cut inside the value, and what is left of it
    // is given.
    if (end < 0)
        end = line.size();
    return line.mid(start, end - start).trimmed();
}

QString GetAttribute(const QString &line, const QString &name)
{
    return UnescapeValue(AttributeText(line, name).toString());
}

QString NextToken(QString &text, QChar separator)
{
    // Running out of text is no sign of the last token: "a;b" gives "a" and leaves "b", and
    // further calls then give "b" again and again.
    const qsizetype at = text.indexOf(separator);
    if (at < 0)
        return text.trimmed();
    const QString token = text.left(at).trimmed();
    if (at + 1 < text.size())
        text = text.mid(at + 1);
    return token;
}

bool ReadXmlSection(const QString &beginTag, const QString &endTag, Lines *source, Lines *target)
{
    if (!source || !target)
        return false;
    return ForEachSectionLine(beginTag, endTag, std::as_const(*source),
                              [target](const QString &line) { target->Insert(line, -1); });
}

bool ReplaceXmlSection(const QString &beginTag, const QString &endTag, const QString &itemPrefix,
                       const Lines *items, Lines *document)
{
    if (!items || !document)
        return false;
    auto &lines = document->GetList();
    auto begin = lines.begin();
    qsizetype tagAt = -1;
    for (; begin != lines.end(); ++begin) {
        // The column is kept for the indent below. Since only blanks may stand before the tag,
        // everything left of tagAt is the begin line's own indent.
        tagAt = begin->indexOf(beginTag);
        if (tagAt >= 0 && TrimLeft(*begin).startsWith(beginTag))
            break;
    }
    // Nothing has been changed yet when the section is not found.
    if (begin == lines.end())
        return false;

    // Closing lines of nested items are cut along with the items; the new items have to bring
    // their own.
    const QString closing = ClosingPrefix(itemPrefix);
    std::list<QString> replaced;
    // The post-increment moves it on before its line is spliced into the other list; otherwise the
    // walk would carry on in replaced. The section must have its end line, or the walk runs to the
    // document's end.
    for (auto it = std::next(begin); it != lines.end();) {
        const QStringView trimmed = TrimLeft(*it);
        if (trimmed.startsWith(endTag))
            break;
        if (trimmed.startsWith(itemPrefix) || trimmed.startsWith(closing))
            replaced.splice(replaced.end(), lines, it++);
        else
            ++it;
    }
    // Freed line by line, the 100,000 lines of a long section a close cuts
    // short cost it milliseconds the system takes back at once.
    if (replacedLeftToProcessEnd)
        LeaveToProcessEnd(replaced);

    // Each new line goes in before the same fixed position, so the items keep their order and
    // stand ahead of the section lines that stayed.
    const QString indent = begin->left(tagAt) + QLatin1Char('\t');
    const auto where = std::next(begin);
    for (const QString &item : items->GetList())
        lines.insert(where, indent + item);
    return true;
}

void LeaveReplacedLinesToProcessEnd(bool on)
{
    replacedLeftToProcessEnd = on;
}

bool ReplacedLinesLeftToProcessEnd()
{
    return replacedLeftToProcessEnd;
}

void AppendLines(Lines &target, const Lines &source)
{
    auto &lines = target.GetList();
    lines.insert(lines.end(), source.GetList().begin(), source.GetList().end());
}

QString EscapeValue(const QString &value)
{
    QString out;
    out.reserve(value.size());
    // Each character is looked at once, so the ampersand of an entity written here is not escaped
    // again.
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        default: out += c;
        }
    }
    return out;
}

QString UnescapeValue(const QString &value)
{
    if (!value.contains(QLatin1Char('&')))
        return value;
    static const struct { QLatin1String entity; QChar c; } kEntities[] = {
        {QLatin1String("&amp;"), QLatin1Char('&')},
        {QLatin1String("&quot;"), QLatin1Char('"')},
        {QLatin1String("&lt;"), QLatin1Char('<')},
        {QLatin1String("&gt;"), QLatin1Char('>')},
    };
    QString out;
    out.reserve(value.size());
    // One pass, and restored characters are not read again: an escaped ampersand followed by "lt;"
    // comes back as an ampersand and "lt;", not as a bracket.
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        bool replaced = false;
        if (c == QLatin1Char('&')) {
            for (const auto &e : kEntities) {
                if (QStringView(value).mid(i).startsWith(e.entity)) {
                    out += e.c;
                    // Stops on the entity's last character, since the loop adds one more: a
                    // five-character entity at index 3 sets i to 7, and reading goes on at 8.
                    i += e.entity.size() - 1;
                    replaced = true;
                    break;
                }
            }
        }
        // An ampersand that starts none of the four entities is kept as it stands.
        if (!replaced)
            out += c;
    }
    return out;
}

QString Attribute(const QString &name, const QString &value)
{
    return name + QLatin1String("=\"") + EscapeValue(value) + QLatin1String("\" ");
}

QString Attribute(const QString &name, qint64 value)
{
    return name + QLatin1String("=\"") + QString::number(value) + QLatin1String("\" ");
}

QString Attribute(const QString &name, bool value)
{
    return name + (value ? QLatin1String("=\"true\" ") : QLatin1String("=\"false\" "));
}

void CloseItem(QString &line)
{
    // Takes off one blank, the one Attribute leaves behind its closing quote.
    if (line.endsWith(QLatin1Char(' ')))
        line.chop(1);
    line += kItemEnd;
}

qint64 ToInt64(const QString &text)
{
    return TalUtil::ToLong(text);
}

int ToInt(const QString &text)
{
    return TalUtil::ToInt(text);
}

bool ToBool(const QString &text)
{
    return text == QLatin1String("true");
}

} // namespace XmlObj
