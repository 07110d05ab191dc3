/*
 * Replaces a file by way of a temporary beside it, and clears away temporaries that a killed write
 * left behind. The byte form of write() hands writeAll() as a writer to the other form, which
 * fills the temporary, sets its mode, syncs and closes it, and only then renames it over the
 * destination. The first step that fails skips the later ones, and its error number is what the
 * caller gets. removeTemporaries() goes the other way: it walks folders and has isTemporary()
 * judge a file by its name and its first bytes.
 */
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

constexpr int kRandomLength = 6; // mkstemp's XXXXXX

// The rename itself is made lasting by syncing the folder; a folder that
// cannot be synced still holds the whole file.
void syncFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// The process's umask, read without setting it (umask() would race other
// threads making files); the usual 022 when it cannot be read.
mode_t currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        // Files under /proc report a size of 0, so the loop ends at an empty read and not at a
        // known length; a blank line would still hold its newline.
        for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                // The value is octal: "0022" becomes 18, which is 022.
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(mask & 0777);
            }
        }
    }
    return S_IWGRP | S_IWOTH;
}

mode_t modeFor(const QByteArray &path, AtomicFile::NewFile newFile)
{
    struct stat info;
    if (::stat(path.constData(), &info) == 0 && S_ISREG(info.st_mode))
        return info.st_mode & 07777;
    // With a umask of 022, 0666 becomes 0644.
    if (newFile == AtomicFile::NewFile::Shared)
        return (S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH) & ~currentUmask();
    return S_IRUSR | S_IWUSR;
}

// Without this step the rename would put a plain file in the link's place.
QString target(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    const QString resolved = info.symLinkTarget();
    return resolved.isEmpty() ? path : resolved;
}

} // namespace

int AtomicFile::writeAll(int fd, const QByteArray &bytes)
{
    const char *at = bytes.constData();
    qint64 left = bytes.size();
    // A write may take fewer bytes than offered: when 4 of 10 are taken, the next call offers the
    // last 6.
    while (left > 0) {
        const ssize_t written = ::write(fd, at, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        // A write that takes nothing would loop for ever: the disk is full.
        if (written == 0)
            return errno = ENOSPC;
        at += written;
        left -= written;
    }
    return 0;
}

int AtomicFile::write(const QString &path, const QByteArray &bytes, NewFile mode)
{
    return write(path, [&bytes](int fd) { return writeAll(fd, bytes); }, mode);
}

int AtomicFile::write(const QString &path, const Writer &writer, NewFile mode)
{
    if (path.isEmpty())
        return ENOENT;
    const QByteArray destination = QFile::encodeName(target(path));
    // The same folder means the same file system, which rename() needs. mkostemp() writes the
    // chosen letters over the X's in this buffer.
    QByteArray temporary = destination + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = writer(fd);
    // mkostemp() makes the file 0600, so the mode is set before the rename shows the file under
    // its name.
    if (!error && ::fchmod(fd, modeFor(destination, mode)) != 0)
        error = errno;
    // Synced before the rename, or a power cut could leave the name on a file whose bytes were not
    // stored.
    if (!error && ::fsync(fd) != 0)
        error = errno;
    // On Linux an interrupted close() has released the descriptor all the same, and the bytes are
    // synced by now.
    if (::close(fd) != 0 && !error && errno != EINTR)
        error = errno;
    if (!error && ::rename(temporary.constData(), destination.constData()) != 0)
        error = errno;
    if (error) {
        ::unlink(temporary.constData());
        return error;
    }
    // "/x/a" gives the folder "/x", "/a" gives "/", and a bare "a" gives ".".
    const qsizetype slash = destination.lastIndexOf('/');
    syncFolder(slash <= 0 ? QByteArray(slash == 0 ? "/" : ".") : destination.left(slash));
    return 0;
}

bool AtomicFile::isTemporary(const QString &path, const Temporaries &kind)
{
    const QString fileName = QFileInfo(path).fileName();
    // "a.tal.Ab12Cd" has 12 characters, so dot is 12 - 6 - 1 = 5 and the name before it is
    // "a.tal". A name too short gives a negative dot, which the size test turns away before at()
    // reads.
    const qsizetype dot = fileName.size() - kRandomLength - 1;
    if (dot < kind.suffix.size() || fileName.at(dot) != u'.'
        || !fileName.left(dot).endsWith(kind.suffix, Qt::CaseInsensitive))
        return false;
    for (qsizetype i = dot + 1; i < fileName.size(); ++i) {
        const QChar c = fileName.at(i);
        if (c.unicode() > 127 || !c.isLetterOrNumber())
            return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray start = file.read(kind.start.size());
    // The file's bytes must be a prefix of the expected start, so one cut off early, or still
    // empty, matches too.
    return kind.start.startsWith(start);
}

QStringList AtomicFile::removeTemporaries(const QString &folder, const Temporaries &kind, int depth)
{
    QStringList removed;
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return removed;
    // Links are not followed: a temporary is a plain file of its own folder.
    for (const QFileInfo &file : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        if (isTemporary(file.filePath(), kind) && QFile::remove(file.filePath()))
            removed.append(file.filePath());
    }
    if (depth <= 0)
        return removed;
    for (const QFileInfo &sub : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks))
        removed += removeTemporaries(sub.filePath(), kind, depth - 1);
    return removed;
}

} // namespace Platform
