#include "core/XmlLine.h"

#include "core/TalUtil.h"

namespace XmlObj {

namespace {

const QChar kQuote = QLatin1Char('"');
const QLatin1String kItemEnd("/>");

// Index of `key` where it starts an attribute name, or -1.
qsizetype FindAttributeKey(const QString &line, const QString &key)
{
    bool inValue = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == kQuote) {
            inValue = !inValue;
            continue;
        }
        if (inValue)
            continue;
        const bool atNameStart = i == 0 || line.at(i - 1).isSpace();
        if (atNameStart && QStringView(line).mid(i).startsWith(key))
            return i;
    }
    return -1;
}

QString TrimLeft(const QString &text)
{
    qsizetype start = 0;
    while (start < text.size() && text.at(start).isSpace())
        ++start;
    return text.mid(start);
}

QString ClosingPrefix(const QString &itemPrefix)
{
    if (!itemPrefix.startsWith(QLatin1Char('<')))
        return itemPrefix;
    return QLatin1String("</") + itemPrefix.mid(1);
}

} // namespace

QString GetAttribute(const QString &line, const QString &name)
{
    const QString key = name + QLatin1Char('=');
    const qsizetype at = FindAttributeKey(line, key);
    if (at < 0)
        return {};
    const qsizetype quote = at + key.size();
    if (quote >= line.size() || line.at(quote) != kQuote)
        return {};
    const qsizetype start = quote + 1;
    qsizetype end = line.indexOf(kQuote, start);
    const qsizetype itemEnd = line.indexOf(kItemEnd, start);
    if (end < 0 || (itemEnd >= 0 && itemEnd < end))
        end = itemEnd;
    if (end < 0)
        end = line.size();
    return UnescapeValue(line.mid(start, end - start).trimmed());
}

QString NextToken(QString &text, QChar separator)
{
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
    QString line;
    bool found = false;
    for (bool ok = source->GetFirst(line); ok; ok = source->GetNext(line)) {
        const QString trimmed = line.trimmed();
        if (!found) {
            if (!trimmed.startsWith(beginTag))
                continue;
            found = true;
            target->Insert(trimmed, -1);
            continue;
        }
        target->Insert(trimmed, -1);
        if (trimmed.startsWith(endTag))
            break;
    }
    return found;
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
        tagAt = begin->indexOf(beginTag);
        if (tagAt >= 0 && TrimLeft(*begin).startsWith(beginTag))
            break;
    }
    if (begin == lines.end())
        return false;

    const QString closing = ClosingPrefix(itemPrefix);
    for (auto it = std::next(begin); it != lines.end();) {
        const QString trimmed = TrimLeft(*it);
        if (trimmed.startsWith(endTag))
            break;
        if (trimmed.startsWith(itemPrefix) || trimmed.startsWith(closing))
            it = lines.erase(it);
        else
            ++it;
    }

    const QString indent = begin->left(tagAt) + QLatin1Char('\t');
    const auto where = std::next(begin);
    for (const QString &item : items->GetList())
        lines.insert(where, indent + item);
    return true;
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
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        bool replaced = false;
        if (c == QLatin1Char('&')) {
            for (const auto &e : kEntities) {
                if (QStringView(value).mid(i).startsWith(e.entity)) {
                    out += e.c;
                    i += e.entity.size() - 1;
                    replaced = true;
                    break;
                }
            }
        }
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
