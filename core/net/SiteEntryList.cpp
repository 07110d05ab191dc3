/*
 * Checks, finds and adds entries in a caller's list. Add searches for the trimmed text by exact
 * comparison, so entries that differ only in case can both be listed.
 */
#include "core/net/SiteEntryList.h"

#include <algorithm>

namespace SiteEntryList {

QString Normalize(const QString &text)
{
    const QString entry = text.trimmed();
    // "a.b" passes, "a." is too short and "localhost" has no dot.
    if (entry.size() > 2 && entry.contains(QLatin1Char('.')))
        return entry;
    return {};
}

qsizetype Find(const QStringList &list, const QString &text, bool substring, int *index)
{
    for (qsizetype at = 0; at < list.size(); ++at) {
        const bool match = substring ? list.at(at).contains(text) : list.at(at) == text;
        if (!match)
            continue;
        if (index)
            *index = int(at);
        return at;
    }
    // The count is also the position the entry takes when Add appends it.
    if (index)
        *index = int(list.size());
    return -1;
}

AddResult Add(QStringList &list, QString &text, int *index)
{
    const QString entry = Normalize(text);
    if (entry.isEmpty())
        return AddResult::Invalid;
    // A duplicate is written back trimmed too, while an invalid text stays as typed and leaves
    // index unset.
    text = entry;
    if (Find(list, entry, false, index) >= 0)
        return AddResult::Duplicate;
    list.append(entry);
    return AddResult::Added;
}

void Sort(QStringList &list)
{
    // QString's operator< compares UTF-16 code units, the stored order.
    std::sort(list.begin(), list.end());
}

} // namespace SiteEntryList
