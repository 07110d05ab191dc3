#pragma once

#include <QString>
#include <QStringList>

// The lists of site entries that the URL filter and the popup control keep:
// how a typed entry is taken, found and added.
namespace SiteEntryList {

enum class AddResult { Added, Invalid, Duplicate };

// Trimmed; empty unless longer than two characters and holding a ".". The
// caller tells the user why an empty result was refused (message 10537).
QString Normalize(const QString &text);

// Index of the first entry equal to the text (or holding it, with substring
// set), -1 for none. index receives the number of entries before the match,
// or the entry count when there is none.
qsizetype Find(const QStringList &list, const QString &text, bool substring, int *index = nullptr);

// Appends the normalised text (written back into text) unless it is no site
// entry or is listed already; index receives the entry's position.
AddResult Add(QStringList &list, QString &text, int *index = nullptr);

// Ordinal, case-sensitive order of the stored lists.
void Sort(QStringList &list);

} // namespace SiteEntryList

// Shared name of Normalize where the options pages call it.
inline QString NormalizeSiteEntry(const QString &text)
{
    return SiteEntryList::Normalize(text);
}
