#pragma once

#include "panels/FileListing.h"

#include <QList>
#include <QString>
#include <QStringList>

// Disk work on files and folders for the side panels: delete a file, delete
// a folder with everything below it, move, create a path level by level, and
// test a path. Failures the user must know of go to the main window's error
// list; nothing here shows a box.
//
// A folder delete never leaves its tree: a link below it is removed as a
// link, never walked, so what it points to stays. "/" and the home folder
// (and every folder above it) are never emptied.
class CDirManagement : public FileListing
{
public:
    CDirManagement() = default;

    void Clear() override;
    bool OnEntry(WinMsgCom::CFileProperties &record) override;
    void OnFolderEnd() override {}

    bool DeleteFile(const QString &path);
    // Everything below the folder, and the folder itself unless keepRoot.
    // With report the first failure is reported and ends the delete.
    bool DeleteDir(const QString &path, bool keepRoot, bool report);
    // Every entry below the folder, each before the folder that holds it.
    bool Enumerate(const QString &path);
    // Moves or renames; an existing target is never replaced.
    static bool MoveFile(const QString &from, const QString &to);
    // Creates each missing level; the current folder stays as it was.
    static bool CreatePath(const QString &path);
    // Every level of the path (a local path or a file: URL) is a folder.
    static bool isPathExist(const QString &path);
    static QString AddBackslash(const QString &path);
    bool DeleteList(const QStringList &paths);

    // A folder no delete may empty: "/", the home folder or a folder above it.
    static bool IsProtectedFolder(const QString &path);
    const QList<WinMsgCom::CFileProperties> &Entries() const { return m_entries; }

private:
    void EnumerateInto(const QString &folder);
    static void Report(int textId, const QString &path, const QString &reason);

    int m_count = 0;
    QList<WinMsgCom::CFileProperties> m_entries;
};
