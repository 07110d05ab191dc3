#include "core/storage/DiskRefusal.h"

#include "core/program/ILauncherLink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/statvfs.h>
#include <unistd.h>

bool DiskRefusal::isRefusal(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EROFS:
    case EACCES:
    case EPERM:
    case EIO:
        return true;
    default:
        return false;
    }
}

DiskRefusal::Kind DiskRefusal::kindOf(int error, const QString &folder)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return Full;
    case EROFS:
    case EACCES:
    case EPERM:
        return ReadOnly;
    case EIO:
    case ENOENT:
        return Failed;
    default:
        break;
    }
    const QByteArray name = QFile::encodeName(folder);
    struct statvfs disk;
    if (::statvfs(name.constData(), &disk) != 0)
        return Failed;
    if ((disk.f_flag & ST_RDONLY) || ::access(name.constData(), W_OK) != 0)
        return ReadOnly;
    // Less than a megabyte left counts as full: the write that failed was
    // one of the databases.
    return quint64(disk.f_bavail) * disk.f_frsize < (quint64(1) << 20) ? Full : Failed;
}

int DiskRefusal::reply(Kind kind)
{
    switch (kind) {
    case Full:
        return ILauncherLink::DiskFull;
    case ReadOnly:
        return ILauncherLink::FolderReadOnly;
    case Failed:
        break;
    }
    return ILauncherLink::DiskFailed;
}

std::optional<DiskRefusal::Kind> DiskRefusal::fromReply(int reply)
{
    switch (reply) {
    case ILauncherLink::DiskFull:
        return Full;
    case ILauncherLink::FolderReadOnly:
        return ReadOnly;
    case ILauncherLink::DiskFailed:
        return Failed;
    default:
        return std::nullopt;
    }
}

QString DiskRefusal::describe(Kind kind, const QString &folder)
{
    const QString where = QDir::toNativeSeparators(folder);
    switch (kind) {
    case Full:
        return QStringLiteral("the disk that holds the folder %1 is full").arg(where);
    case ReadOnly:
        return QStringLiteral("the folder %1 is read-only (nothing may be written in it)").arg(where);
    case Failed:
        break;
    }
    return QStringLiteral("the disk that holds the folder %1 refused to write (an error of the disk, or the folder "
                          "is gone)")
        .arg(where);
}

QString DiskRefusal::remedy(Kind kind)
{
    switch (kind) {
    case Full:
        return QStringLiteral("Free some space on that disk");
    case ReadOnly:
        return QStringLiteral("Make the folder writable again (mount its disk for writing, or give yourself the "
                              "right to write in it)");
    case Failed:
        break;
    }
    return QStringLiteral("Check the disk and that the folder is there");
}
