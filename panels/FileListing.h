#pragma once

#include "core/records/CFileProperties.h"

#include <QSet>
#include <QString>

#include <map>

class QTreeWidgetItem;

// A walk over a folder and its sub-folders that reports every entry to
// OnEntry: in each folder first the sub-folders (each walked as soon as it
// is accepted), then the files, then OnFolderEnd. Records that OnEntry gives
// an item are kept in a map by that item.
class FileListing
{
public:
    // The walk's results besides the carried one.
    static constexpr int CannotList = -1;
    static constexpr int Stopped = -999;

    FileListing() = default;
    virtual ~FileListing() = default;
    FileListing(const FileListing &) = delete;
    FileListing &operator=(const FileListing &) = delete;

    virtual void Clear();
    // False ends the whole walk (Stopped).
    virtual bool OnEntry(WinMsgCom::CFileProperties &record) = 0;
    virtual void OnFolderEnd() = 0;

    // Lists the folder; files only when their extension matches the filter
    // (".tal", compared without regard to case) or the filter is "*.*".
    // Answers the carried result, CannotList when the folder (or, carried up,
    // one below it) cannot be read, or Stopped.
    int List(const QString &folder, const QString &filter, int carried);
    // The stored record of the record's item; copied into it with copyOut.
    bool Find(WinMsgCom::CFileProperties &record, bool copyOut) const;

    static QTreeWidgetItem *ItemOf(const WinMsgCom::CFileProperties &record)
    {
        return reinterpret_cast<QTreeWidgetItem *>(record.GetItem());
    }

protected:
    std::map<QTreeWidgetItem *, WinMsgCom::CFileProperties> m_records;
    bool m_stop = false;

private:
    int ListFolder(const QString &folder, const QString &filter, int carried, QSet<QString> &walked);
};
