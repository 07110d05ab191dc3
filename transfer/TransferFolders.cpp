#include "transfer/TransferFolders.h"

#include "core/options/DownloadsOptions.h"
#include "core/storage/CTalFile.h"

#include <QDir>
#include <QFileInfo>

namespace TransferFolders {

QString DefaultFolder()
{
    return GetDownloadsOptions().DownloadFolder();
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
    return GetDownloadsOptions().MakeDownloadFolder();
}

QString OpenFolder()
{
    const QString folder = CTalFile::GetSpecialFolder(Platform::SpecialFolder::InternetCache);
    QDir().mkpath(folder);
    return folder;
}

} // namespace TransferFolders
