/*
 * Sorts the error numbers of reads and writes into a few kinds and words them for the person at
 * the program. One kindOf() goes by the number and the access alone; the other looks at the folder
 * itself when the number says too little. The kind then picks the sentence of describe() and the
 * advice of remedy(), and refusal() joins the former with the system's own text.
 */
#include "platform/DiskError.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/statvfs.h>
#include <unistd.h>

namespace Platform {

bool DiskError::isDiskError(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
    case EROFS:
    case EACCES:
    case EPERM:
    case EIO:
        return true;
    default:
        return false;
    }
}

DiskError::Kind DiskError::kindOf(int error, Access access)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        // A used-up quota and a file over its size limit count as full too, so they get the same
        // advice.
        return Full;
    case EROFS:
        return ReadOnly;
    case EACCES:
    case EPERM:
        return NotAllowed;
    case ENOENT:
        return Gone;
    default:
        break;
    }
    // EIO comes here as well: ReadFailed for a read, Failed for a write.
    return access == Access::Read ? ReadFailed : Failed;
}

DiskError::Kind DiskError::kindOf(int error, const QString &folder)
{
    // A number the table knows is trusted over the folder's present state, so EIO gives Failed
    // without a look at the disk.
    if (isDiskError(error) || error == ENOENT)
        return kindOf(error, Access::Write);
    const QByteArray name = QFile::encodeName(folder);
    // f_bavail counts the blocks open to ordinary users, in units of f_frsize: 255 blocks of 4096
    // bytes are 1044480, under the 1048576 asked for below, and give Full; 256 blocks give Failed.
    struct statvfs disk;
    if (::statvfs(name.constData(), &disk) != 0)
        return Gone;
    // Tested before access(), which refuses W_OK on a read-only disk too and would have it told as
    // a missing right.
    if (disk.f_flag & ST_RDONLY)
        return ReadOnly;
    if (::access(name.constData(), W_OK) != 0)
        return NotAllowed;
    // Less than a megabyte left counts as full: too little for the files
    // the program writes.
    return quint64(disk.f_bavail) * disk.f_frsize < (quint64(1) << 20) ? Full : Failed;
}

QString DiskError::describe(Kind kind, const QString &folder)
{
    const QString where = QDir::toNativeSeparators(folder);
    switch (kind) {
    case Full:
        return QStringLiteral("the disk that holds the folder %1 is full").arg(where);
    case ReadOnly:
        return QStringLiteral("the folder %1 is read-only (its disk takes no writes)").arg(where);
    case NotAllowed:
        return QStringLiteral("you are not allowed to use the folder %1 (its rights, or those of a file in it, keep "
                              "you out)")
            .arg(where);
    case Gone:
        return QStringLiteral("the folder %1, or a file in it, is gone").arg(where);
    case ReadFailed:
        return QStringLiteral("a file in the folder %1 could not be read from the disk (an error of the disk)")
            .arg(where);
    // Failed shares the closing text with a value outside the enum, so each path returns a
    // sentence.
    case Failed:
        break;
    }
    return QStringLiteral("the disk that holds the folder %1 refused to write (an error of the disk)").arg(where);
}

QString DiskError::remedy(Kind kind)
{
    switch (kind) {
    case Full:
        return QStringLiteral("Free some space on that disk");
    case ReadOnly:
        return QStringLiteral("Make that disk writable again (mount it for writing)");
    case NotAllowed:
        return QStringLiteral("Give yourself the right to read and write in that folder and its files");
    case Gone:
        return QStringLiteral("Put the folder back, or connect the disk that holds it");
    case ReadFailed:
        return QStringLiteral("Copy the data folder to another disk while it can still be read, and check the disk");
    case Failed:
        break;
    }
    return QStringLiteral("Check the disk");
}

QString DiskError::refusal(const QString &what, const QString &done, Kind kind, const QString &folder, int error)
{
    // The four texts go in with one arg() call, so a "%1" inside a folder's name is not taken for
    // a place to fill.
    return QStringLiteral("%1 could not be %2: %3 (%4)")
        .arg(what, done, describe(kind, folder), QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace Platform
