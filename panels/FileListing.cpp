/*
 * Walks a folder tree depth first and leaves the choice of what to keep to OnEntry. Each level
 * reads its entries once and goes over that list twice, for sub-folders and then for files. One
 * set of canonical paths is shared by all levels of a List call. Setting m_stop ends the loops but
 * still closes the levels and answers the carried result; it stays set until Clear, so a new walk
 * after a stop needs Clear first.
 */
#include "panels/FileListing.h"

#include <QDir>
#include <QFileInfo>

using WinMsgCom::CFileProperties;

namespace {

// The dot belongs to the extension: "a.b.tal" gives ".tal", and a name without a dot gives an
// empty string.
QString ExtensionOf(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

bool Matches(const QString &name, const QString &filter)
{
    return filter == QLatin1String("*.*") || ExtensionOf(name).compare(filter, Qt::CaseInsensitive) == 0;
}

// A path that does not resolve has an empty canonical path, which would be no use as a key in the
// set of walked folders.
bool CanList(const QString &folder)
{
    const QFileInfo info(folder);
    return info.isDir() && info.isReadable() && info.isExecutable() && !info.canonicalFilePath().isEmpty();
}

} // namespace

void FileListing::Clear()
{
    m_records.clear();
    m_stop = false;
}

bool FileListing::Find(CFileProperties &record, bool copyOut) const
{
    const auto found = m_records.find(ItemOf(record));
    if (found == m_records.end())
        return false;
    if (copyOut)
        record = found->second;
    return true;
}

int FileListing::List(const QString &folder, const QString &filter, int carried)
{
    QSet<QString> walked;
    return ListFolder(folder, filter.toLower(), carried, walked);
}

// A folder reached twice through links (a link to one of its own parents)
// is listed once, so the walk always ends.
int FileListing::ListFolder(const QString &folder, const QString &filter, int carried, QSet<QString> &walked)
{
    if (!CanList(folder))
        return CannotList;
    const QDir dir(folder);
    walked.insert(QFileInfo(folder).canonicalFilePath());
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::NoSort);
    for (const QFileInfo &entry : entries) {
        if (m_stop)
            break;
        if (!entry.isDir())
            continue;
        CFileProperties record(entry);
        // A folder refused here, or left without an item, is skipped with all below it and gets no
        // OnFolderEnd; the walk goes on with the next one.
        if (!OnEntry(record) || !record.GetItem())
            continue;
        m_records[ItemOf(record)] = record;
        // A sub-folder shown but not walked still closes its level.
        if (walked.contains(entry.canonicalFilePath())) {
            OnFolderEnd();
            continue;
        }
        const int result = ListFolder(entry.absoluteFilePath(), filter, carried, walked);
        if (result == Stopped)
            return Stopped;
        // ListFolder returns before its own OnFolderEnd when it cannot list a folder, so the level
        // is closed here.
        if (!CanList(entry.absoluteFilePath()))
            OnFolderEnd();
        // A failure below sticks: with 5 carried, an unreadable sub-folder makes it -1, and later
        // siblings are handed -1 and return it.
        if (result != carried)
            carried = result;
    }
    for (const QFileInfo &entry : entries) {
        if (m_stop)
            break;
        if (entry.isDir() || !Matches(entry.fileName(), filter))
            continue;
        CFileProperties record(entry);
        // Stopped leaves at once, without OnFolderEnd for this folder or those above it.
        if (!OnEntry(record))
            return Stopped;
        if (record.GetItem())
            m_records[ItemOf(record)] = record;
    }
    OnFolderEnd();
    return carried;
}
