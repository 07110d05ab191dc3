#include "core/stores/typed/StoredAddressList.h"

#include "core/records/TalUrl.h"
#include "core/storage/XmlLine.h"
#include "platform/UrlPassword.h"

#include <QSet>

#include <algorithm>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace StoredAddressList {

namespace {

// Sized when compiled: a view made of a literal at run time counts its characters.
constexpr QStringView kAboutBlankPrefix(u"about:blank");
constexpr QStringView kHref(u"href");

// An address in the duplicate lookup of a long list's load, with a plain
// hash worked out once: Qt's keyed string hash cost more than the rest of
// the load. The lookup never holds more than the list's length, so no text
// can make it slow.
struct HrefKey
{
    explicit HrefKey(QStringView href)
        : text(href), hash(std::hash<std::u16string_view>()(std::u16string_view(href.utf16(), href.size())))
    {
    }
    bool operator==(const HrefKey &other) const { return hash == other.hash && text == other.text; }

    QStringView text;
    size_t hash;
};

size_t qHash(const HrefKey &key, size_t seed = 0)
{
    return key.hash ^ seed;
}

// Calls take with each item line, trimmed, from begin up to the section's end line.
template<typename Take>
void ForEachItem(LineIterator begin, LineIterator end, Take take)
{
    const QString prefix = ItemPrefix();
    const QString endTag = EndTag();
    for (auto it = begin; it != end; ++it) {
        const QStringView line = QStringView(*it).trimmed();
        if (line.startsWith(endTag))
            return;
        if (line.startsWith(prefix))
            take(line);
    }
}

} // namespace

QString BeginTag()
{
    return QStringLiteral("<database id=\"200\"");
}

QString EndTag()
{
    return QStringLiteral("</database>");
}

QString ItemPrefix()
{
    return QStringLiteral("<url");
}

bool IsUnrecorded(QStringView href)
{
    return href.isEmpty() || !WinMsgCom::IsRecordableUrl(href) || href.startsWith(kAboutBlankPrefix)
        || href.size() > MaxKeptLength;
}

QStringView RecordedForm(QStringView href, std::list<QString> &made)
{
    if (Platform::UrlPassword::isIn(href))
        href = made.emplace_back(Platform::UrlPassword::remove(href.toString()));
    return WinMsgCom::TalUrl::TrimmedHref(href);
}

int EntriesBeforeAdding(qsizetype count)
{
    return count > MaxEntries ? KeptEntries : int(count);
}

// Loaded into the empty list, a long stored list is mostly cut away again
// as it loads. The lines that stay are found by their addresses alone, so
// only those are read whole.
std::optional<LineIterator> SectionItems(const std::list<QString> &document)
{
    const QString beginTag = BeginTag();
    const auto begin = std::find_if(document.begin(), document.end(), [&beginTag](const QString &line) {
        return QStringView(line).trimmed().startsWith(beginTag);
    });
    if (begin == document.end())
        return std::nullopt;
    return std::next(begin);
}

QList<QStringView> ItemLines(LineIterator begin, LineIterator end)
{
    QList<QStringView> lines;
    ForEachItem(begin, end, [&lines](QStringView line) { lines.append(line); });
    return lines;
}

QList<QStringView> LinesThatStay(LineIterator begin, LineIterator end)
{
    // Addresses that are not the stored text as it stands (unescaped, or
    // without a password), kept for the views into them.
    std::list<QString> made;
    std::vector<std::pair<HrefKey, QStringView>> kept;
    kept.reserve(MaxEntries + 1);
    QSet<HrefKey> hrefs;
    hrefs.reserve(MaxEntries + 1);
    ForEachItem(begin, end, [&](QStringView line) {
        QStringView href = XmlObj::AttributeText(line, kHref);
        if (href.contains(QLatin1Char('&')))
            href = made.emplace_back(XmlObj::UnescapeValue(href.toString()));
        if (!WinMsgCom::IsRecordableUrl(href))
            return;
        for (const qsizetype keep = EntriesBeforeAdding(kept.size()); qsizetype(kept.size()) > keep; kept.pop_back())
            hrefs.remove(kept.back().first);
        href = RecordedForm(href, made);
        if (IsUnrecorded(href))
            return;
        // Added when it is not there yet: one lookup.
        const HrefKey key(href);
        const qsizetype known = hrefs.size();
        hrefs.insert(key);
        if (hrefs.size() > known)
            kept.emplace_back(key, line);
    });
    QList<QStringView> lines;
    lines.reserve(kept.size());
    for (const auto &[href, line] : std::as_const(kept))
        lines.append(line);
    return lines;
}

std::optional<QStringList> DocumentLinesThatStay(const std::list<QString> &document)
{
    const std::optional<LineIterator> items = SectionItems(document);
    if (!items)
        return std::nullopt;
    QStringList texts;
    for (const QStringView line : LinesThatStay(*items, document.end()))
        texts.append(line.toString());
    return texts;
}

} // namespace StoredAddressList
