#include "transfer/TransferFolders.h"

#include "core/CTalFile.h"
#include "core/DownloadsOptions.h"

#include <QDir>

namespace TransferFolders {

QString DefaultFolder()
{
    const QString folder = GetDownloadsOptions().GetDefaultPath();
    return folder.isEmpty() ? DownloadsOptions::DefaultDownloadFolder() : folder;
}

QString OpenFolder()
{
    const QString folder = CTalFile::GetSpecialFolder(Platform::SpecialFolder::InternetCache);
    QDir().mkpath(folder);
    return folder;
}

} // namespace TransferFolders
