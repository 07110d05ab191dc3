#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

#include <sys/types.h>

namespace Platform {

// A file written whole or not at all: the bytes go to "<name>.XXXXXX"
// beside it, are synced, and that temporary is renamed over the file, so a
// refused write (a full disk, a read-only folder, an I/O error) leaves the
// old file as it was and no temporary behind.
class AtomicFile
{
public:
    // The mode a new file takes: the user's alone, or the mode the umask
    // leaves, as for a file made by open() (a download, a desktop file).
    enum class NewFile { Private, Shared };

    // 0 when the file holds the bytes, else the error number of the step
    // that failed. A new file takes the mode asked for; a replaced one keeps
    // its mode. A link is followed: the file it names is replaced.
    static int write(const QString &path, const QByteArray &bytes, NewFile mode = NewFile::Private);
    // The same for bytes made as they are written (a large database): the
    // writer puts them into the temporary's descriptor and returns 0, or the
    // error number of the write that failed.
    using Writer = std::function<int(int fd)>;
    static int write(const QString &path, const Writer &writer, NewFile mode = NewFile::Private);

    // Writes every byte to the open descriptor, again after an interruption:
    // 0, or the error number of the write that failed (also left in errno;
    // a write that takes nothing counts as a full disk).
    static int writeAll(int fd, const QByteArray &bytes);

    // What a writer's temporaries look like: "<name>.XXXXXX" for a name
    // ending in the suffix, empty or beginning as the writer's files begin
    // (as far as it was written), so that a file of the person's own of a
    // like name ("notes.tal.backup") is never taken for one.
    struct Temporaries
    {
        QString suffix;
        QByteArray start;
    };

    // Removes the temporaries a write killed before its rename left in the
    // folder and in its subfolders down to the depth given (0: none, so
    // that a folder such as the home folder costs no walk of all below
    // it); the paths removed.
    static QStringList removeTemporaries(const QString &folder, const Temporaries &kind, int depth);

    // True when the file is such a temporary.
    static bool isTemporary(const QString &path, const Temporaries &kind);
};

} // namespace Platform
