#pragma once

#include <QString>

class QObject;

// The folder chooser behind CTalFile::BrowseForFolder: a folder dialog that
// starts at the caller's path and hands back the folder chosen there.
class CFolderChooser
{
public:
    // One of CTalFile's BrowseResult values; on FolderChosen the path is
    // the chosen folder.
    static int Browse(const QString &title, QString &path, QObject *owner, int flags);
    // Makes Browse the program's folder chooser.
    static void Install();
};
