#include "transfer/TransferFolders.h"

#include "core/CTalFile.h"

#include <QDir>

namespace TransferFolders {

QString DefaultFolder()
{
    return CTalFile::GetSpecialFolder(Platform::SpecialFolder::Downloads);
}

QString OpenFolder()
{
    const QString folder = CTalFile::GetSpecialFolder(Platform::SpecialFolder::InternetCache);
    QDir().mkpath(folder);
    return folder;
}

} // namespace TransferFolders
