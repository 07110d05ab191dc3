/*
 * Turns a failed write into a kind of refusal, and kinds into launcher replies and back. The two
 * switches must stay in step, or a reply would come back as another kind or none.
 */
#include "core/storage/DiskRefusal.h"

#include "core/program/ILauncherLink.h"

#include <QFile>

#include <cerrno>
#include <sys/statvfs.h>
#include <unistd.h>

DiskRefusal::Kind DiskRefusal::kindOf(int error, const QString &folder)
{
    if (isDiskError(error) || error == ENOENT)
        return kindOf(error, Access::Write);
    // From here the errno names no cause, so the folder is examined instead. With 4096-byte
    // blocks, 255 available ones count as Full and 256 as Failed.
    const QByteArray name = QFile::encodeName(folder);
    struct statvfs disk;
    if (::statvfs(name.constData(), &disk) != 0)
        return Gone;
    // This comes before the access check, which also fails on a read-only file system and would
    // report NotAllowed.
    if (disk.f_flag & ST_RDONLY)
        return ReadOnly;
    if (::access(name.constData(), W_OK) != 0)
        return NotAllowed;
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
    case NotAllowed:
        return ILauncherLink::FolderNotAllowed;
    case Gone:
        return ILauncherLink::FolderGone;
    case ReadFailed:
        return ILauncherLink::DiskReadFailed;
    // Failed shares the final return, which also covers a value outside the enum.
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
    case ILauncherLink::FolderNotAllowed:
        return NotAllowed;
    case ILauncherLink::FolderGone:
        return Gone;
    case ILauncherLink::DiskReadFailed:
        return ReadFailed;
    case ILauncherLink::DiskFailed:
        return Failed;
    default:
        return std::nullopt;
    }
}
