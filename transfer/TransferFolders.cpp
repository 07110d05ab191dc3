#include "transfer/TransferFolders.h"

#include "core/options/DownloadsOptions.h"
#include "core/storage/CTalFile.h"

#include <QDir>
#include <QFileInfo>

namespace TransferFolders {

QString DefaultFolder()
{
    const QString folder = GetDownloadsOptions().GetDefaultPath();
    return folder.isEmpty() ? DownloadsOptions::DefaultDownloadFolder() : folder;
}

bool CanUseDefaultFolder()
{
    const QString path = DefaultFolder();
    if (path.isEmpty())
        return false;
    // A stored folder may end in a separator, and folders above it may be
    // missing too: the nearest one that is there must take new folders.
    QFileInfo folder(QDir::cleanPath(path));
    if (folder.isDir())
        return true;
    while (!folder.exists()) {
        const QFileInfo parent(folder.absolutePath());
        if (parent.absoluteFilePath() == folder.absoluteFilePath())
            return false;
        folder = parent;
    }
    return folder.isDir() && folder.isWritable();
}

QString MakeDefaultFolder()
{
    const QString folder = DefaultFolder().isEmpty() ? QString() : QDir::cleanPath(DefaultFolder());
    if (folder.isEmpty() || !QDir().mkpath(folder) || !QFileInfo(folder).isDir())
        return {};
    return folder;
}

QString OpenFolder()
{
    const QString folder = CTalFile::GetSpecialFolder(Platform::SpecialFolder::InternetCache);
    QDir().mkpath(folder);
    return folder;
}

} // namespace TransferFolders
