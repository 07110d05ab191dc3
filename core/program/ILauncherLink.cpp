/*
 * Maps disk error kinds to the launcher's reply codes and back; the two switches mirror each
 * other, so a new kind needs a case in both.
 */
#include "core/program/ILauncherLink.h"

using Platform::DiskError;

int ILauncherLink::DiskReply(DiskError::Kind kind)
{
    switch (kind) {
    case DiskError::Full:
        return DiskFull;
    case DiskError::ReadOnly:
        return FolderReadOnly;
    case DiskError::NotAllowed:
        return FolderNotAllowed;
    case DiskError::Gone:
        return FolderGone;
    case DiskError::ReadFailed:
        return DiskReadFailed;
    // Shares the return below the switch, which also covers a value without a case.
    case DiskError::Failed:
        break;
    }
    return DiskFailed;
}

std::optional<DiskError::Kind> ILauncherLink::DiskErrorOf(int reply)
{
    switch (reply) {
    case DiskFull:
        return DiskError::Full;
    case FolderReadOnly:
        return DiskError::ReadOnly;
    case FolderNotAllowed:
        return DiskError::NotAllowed;
    case FolderGone:
        return DiskError::Gone;
    case DiskReadFailed:
        return DiskError::ReadFailed;
    case DiskFailed:
        return DiskError::Failed;
    // Replies such as 1 (done) or 6 (no launcher) carry no disk error.
    default:
        return std::nullopt;
    }
}
