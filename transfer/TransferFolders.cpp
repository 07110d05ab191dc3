#include "transfer/TransferFolders.h"

#include "core/CTalFile.h"
#include "core/DownloadsOptions.h"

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
    const QFileInfo folder(DefaultFolder());
    if (folder.isDir())
        return true;
    const QFileInfo parent(folder.absolutePath());
    return !folder.exists() && parent.isDir() && parent.isWritable();
}

QString MakeDefaultFolder()
{
    const QString folder = DefaultFolder();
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
