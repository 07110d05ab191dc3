/*
 * Puts a plain file at rest by enciphering it into a temporary file in the same folder, then
 * renaming that over the at-rest file or appending its bytes. appendJournal builds on put: it
 * notes the old size, appends, deciphers the whole file and cuts it back if that fails. Failures
 * travel as errno values, so the code saves errno before later calls can overwrite it.
 */
#include "core/storage/AtRestFile.h"

#include "core/security/CCryptoInterface.h"
#include "core/storage/FileStamp.h"
#include "platform/AtomicFile.h"
#include "platform/DiskError.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcAtRestFile, "taliro.storage.atrest")

using Platform::DiskError;

namespace {

// An empty file beside `name` for the cipher library's output, removed
// when it goes out of scope unless it was renamed. When it cannot be made,
// error() says why (the disk's refusal is told as such).
class BesideFile
{
public:
    explicit BesideFile(const QString &name) : m_path(QFile::encodeName(AtRestFile::besideTemplate(name)))
    {
        // Fills in the X's inside m_path itself, so fileName() gives the real name only after this
        // call.
        const int fd = ::mkostemp(m_path.data(), O_CLOEXEC);
        m_made = fd >= 0;
        if (m_made)
            ::close(fd);
        else
            m_error = errno;
    }
    ~BesideFile()
    {
        // After a rename this name no longer exists and the unlink does nothing; after an append
        // or a failure it removes the enciphered copy.
        if (m_made)
            ::unlink(m_path.constData());
    }
    BesideFile(const BesideFile &) = delete;
    BesideFile &operator=(const BesideFile &) = delete;

    bool made() const { return m_made; }
    int error() const { return m_error; }
    QString fileName() const { return QFile::decodeName(m_path); }

private:
    QByteArray m_path;
    bool m_made = false;
    int m_error = 0;
};

// The at-rest file deciphered into `whole`, or only checked where none is
// named.
CCryptoInterface::Ciphered decipher(CCryptoInterface &crypto, const QString &key, const QString &atRest,
                                    const QString &whole)
{
    if (!whole.isEmpty())
        return crypto.Cipher(atRest, whole, key, CCryptoInterface::Decipher);
    const CCryptoInterface::Checked checked = crypto.CheckFile(atRest, key);
    if (checked.check == CCryptoInterface::Check::Deciphers)
        return {CCryptoInterface::Result::Done, 0};
    return {CCryptoInterface::Result::Failed, checked.error};
}

} // namespace

namespace AtRestFile {

QString besideTemplate(const QString &name)
{
    return name + QLatin1String(".XXXXXX");
}

bool replace(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

Outcome put(CCryptoInterface &crypto, const QString &key, const QString &plain, const QString &atRest, Way way)
{
    // Taken before the cipher reads the file, so that a write during enciphering shows as a
    // different stamp below.
    const auto before = FileStamp::of(plain);
    // The plain file goes only once its enciphered copy is complete, and a
    // failure leaves the at-rest file as it was.
    const BesideFile sealed(atRest);
    if (!sealed.made())
        return {Result::Failed, sealed.error()};
    const CCryptoInterface::Ciphered ciphered =
        crypto.Cipher(plain, sealed.fileName(), key, CCryptoInterface::Encipher);
    if (ciphered.result != CCryptoInterface::Result::Done)
        return {Result::Failed, ciphered.error};
    if (FileStamp::of(plain) != before)
        return {Result::Changed};
    // Cleared so that a failure that sets no errno, such as append refusing a target that is not a
    // regular file, does not report an older code.
    errno = 0;
    const bool done = way == Way::Append ? append(sealed.fileName(), atRest) : replace(sealed.fileName(), atRest);
    if (done)
        return {Result::Done};
    const int error = errno;
    const QString name = QFileInfo(atRest).fileName();
    if (way == Way::Append)
        qCWarning(lcAtRestFile, "cannot append a journal to %s", qPrintable(name));
    else
        qCWarning(lcAtRestFile, "cannot put %s at rest", qPrintable(name));
    return {Result::Failed, error};
}

Outcome appendJournal(CCryptoInterface &crypto, const QString &key, const QString &journal, const QString &atRest,
                      const QString &whole)
{
    // Must be read before put, as it is the length to return to: with 5000 bytes at rest and 300
    // appended, a failed decipher cuts 5300 back to 5000.
    const qint64 size = QFileInfo(atRest).size();
    const Outcome added = put(crypto, key, journal, atRest, Way::Append);
    // No cut is needed here, since append has already undone its own partial write.
    if (added.result != Result::Done)
        return added;
    const CCryptoInterface::Ciphered deciphered = decipher(crypto, key, atRest, whole);
    if (deciphered.result == CCryptoInterface::Result::Done)
        return {Result::Done};
    if (!cutTo(atRest, size))
        qCCritical(lcAtRestFile, "cannot cut %s back to its size before a journal", qPrintable(atRest));
    // A disk error says nothing about the content, so it counts as Failed; only other errors mean
    // the file does not decipher with the journal.
    return {DiskError::isDiskError(deciphered.error) ? Result::Failed : Result::Undeciphered, deciphered.error};
}

bool append(const QString &from, const QString &to)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // Without O_CREAT a missing target fails, so a journal never starts an at-rest file of its
    // own.
    const int fd = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    // info.st_size is both where writing starts and the length restored on failure.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ::lseek(fd, info.st_size, SEEK_SET) != info.st_size) {
        ::close(fd);
        return false;
    }
    bool ok = true;
    while (ok && !in.atEnd()) {
        const QByteArray block = in.read(1 << 20);
        // An empty block before the end means a failed read; without this check the loop could
        // spin forever.
        ok = !block.isEmpty() && Platform::AtomicFile::writeAll(fd, block) == 0;
    }
    ok = ok && in.error() == QFileDevice::NoError && ::fdatasync(fd) == 0;
    // Kept because the cut and the close below may change errno, which put reads.
    const int error = errno;
    if (!ok && (::ftruncate(fd, info.st_size) != 0 || ::fdatasync(fd) != 0))
        qCCritical(lcAtRestFile, "cannot cut %s back to its size before a failed append", qPrintable(to));
    ::close(fd);
    errno = error;
    return ok;
}

bool cutTo(const QString &file, qint64 size)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Synced so that the shorter length is on disk before success is reported.
    const bool cut = ::ftruncate(fd, size) == 0 && ::fdatasync(fd) == 0;
    ::close(fd);
    return cut;
}

} // namespace AtRestFile
