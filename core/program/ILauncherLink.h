#pragma once

#include "platform/DiskError.h"

#include <optional>

// The browser's view of the launcher for the database start-up: one command
// with its argument, posted or sent and waited for. The database manager
// talks only to this, so it can run against a fake launcher in tests.
class ILauncherLink
{
public:
    virtual ~ILauncherLink() = default;

    // The launcher's reply (1 done, 2 refused or failed, 4 see TornEndLeftOut,
    // 5 unknown command, 7 to 12 see DiskRefused),
    // NoLauncher when it is not running, TimedOut when a waited command got
    // no answer in time, Lost when the launcher ended before it answered.
    // Without waiting: non-zero when the command left.
    virtual int SendCommand(int command, int argument, bool wait) = 0;

    // A reply that says the launcher did nothing: it was not there, it
    // ended, or it did not answer in time.
    static bool NothingDone(int reply) { return reply == NoLauncher || reply == TimedOut || reply == Lost; }

    // The reply to the decipher of one database whose enciphered file ended
    // in changes cut short: they were left out, the rest was deciphered.
    static constexpr int TornEndLeftOut = 4;
    static constexpr int NoLauncher = 6;
    // Replies to a decipher, a set-aside or a backup the disk refused to
    // write: the files stay as they were, none of them is damaged.
    static constexpr int DiskFull = 7;
    static constexpr int FolderReadOnly = 8;
    static constexpr int DiskFailed = 9;
    static constexpr int FolderNotAllowed = 11;
    static constexpr int FolderGone = 12;
    static bool WriteRefused(int reply)
    {
        return reply == DiskFull || reply == FolderReadOnly || reply == DiskFailed || reply == FolderNotAllowed
               || reply == FolderGone;
    }
    // The reply to a decipher of a file the disk could not read: it is left
    // exactly as it is, neither damaged nor cut, and not used in this run.
    static constexpr int DiskReadFailed = 10;
    // Either: nothing is set aside, restored or replaced for it.
    static bool DiskRefused(int reply) { return WriteRefused(reply) || reply == DiskReadFailed; }
    // The reply that carries a disk error's kind to the browser, and back;
    // nothing for the other replies.
    static int DiskReply(Platform::DiskError::Kind kind);
    static std::optional<Platform::DiskError::Kind> DiskErrorOf(int reply);
    static constexpr int TimedOut = -1;
    static constexpr int Lost = -2;

    static constexpr int BackupDatabases = 1096;
    static constexpr int RestoreDatabases = 1097;
    static constexpr int DecipherDatabases = 1101;
    static constexpr int DeleteDatabaseFiles = 1103;
    // Argument: a database id. Its plain working file, which does not read
    // whole, is put at rest enciphered as "<name>.damaged" and removed.
    static constexpr int SetAsideWorkingFile = 1111;
    static constexpr int AllDatabases = 1224;
    // Every database but the history, which the launcher deciphers right
    // after; the history is asked for by its own id before it is read.
    static constexpr int AllButHistory = 1235;
    // The same without the typed addresses either: the launcher deciphers
    // them right after the rest, then the history; each is asked for by its
    // own id before it is read.
    static constexpr int AllButHistoryAndAddresses = 1236;
};
