#include "launcher/DatabaseFiles.h"

#include "core/program/ErrorLog.h"
#include "core/program/LastRunReport.h"
#include "core/security/CCryptoInterface.h"
#include "core/storage/AtRestFile.h"
#include "core/storage/BackupGenerations.h"
#include "core/storage/CTalFile.h"
#include "core/storage/DatabaseJournal.h"
#include "core/storage/DatabaseWords.h"
#include "ossaril/StreamCipher.h"
#include "platform/AtomicFile.h"
#include "platform/DiskError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcDatabaseFiles, "taliro.launcher.databases")

using Platform::DiskError;

namespace {

const char *const kNames[] = {"address", "components", "favorites", "gui", "history",
                              "lang", "query", "util", "rss", "url"};

const QString kSessionWorking = QStringLiteral("default.tal");
const QString kSessionAtRest = QStringLiteral("default");
// A backup copy, whole and synced, before it becomes the newest generation.
const QString kUnfinishedBackup = QStringLiteral(".new");
// The oldest generation while a new one moves in: it goes only once the new
// one has taken its place.
const QString kDroppedBackup = QStringLiteral(".old");
// A plain working file set aside, enciphered beside its at-rest file.
const QString kSetAside = QStringLiteral(".damaged");

QString unicodeAtRest(const QString &name) { return name + QLatin1String("-dbu"); }
QString narrowAtRest(const QString &name) { return name + QLatin1String("-db"); }
QString working(const QString &atRest) { return atRest + QLatin1String(".taldb"); }

// Reads from the descriptor, again after an interruption: the count, 0 at
// the end, or -1 with errno set.
ssize_t readSome(int fd, QByteArray &block)
{
    for (;;) {
        const ssize_t got = ::read(fd, block.data(), size_t(block.size()));
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

// Whether the disk gives every byte of the file; if not, errno says why.
// Only a file read whole can be told to end in a torn write.
bool readsWhole(const QString &file)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    QByteArray block(1 << 20, Qt::Uninitialized);
    ssize_t got = 0;
    while ((got = readSome(fd, block)) > 0) {
    }
    const int error = errno;
    ::close(fd);
    errno = error;
    return got == 0;
}

QString EncipherRefusedWords(DiskError::Kind kind, const QString &folder, const QString &what)
{
    return QStringLiteral("When Taliro Pro last saved, %2 could not be enciphered: %1. Nothing was lost: what that "
                          "session saved was kept and is in use again. %3 to keep it so; details are in errorlog.txt.")
        .arg(DiskError::describe(kind, folder), what, DiskError::remedy(kind));
}

QString BackupRefusedWords(DiskError::Kind kind, const QString &folder, const QString &what)
{
    return QStringLiteral("The backups of %1 could not be made: %2. The older backups were kept as they were. %3; "
                          "details are in errorlog.txt.")
        .arg(what, DiskError::describe(kind, folder), DiskError::remedy(kind));
}

enum class CopyResult { NoSource, Copied, ReadFailed, Failed };

// The bytes of the open source into the open descriptor, synced. A read the
// disk failed is told apart from a write it refused; errno says why.
CopyResult copyAllSynced(int from, int to)
{
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (;;) {
        const ssize_t got = readSome(from, block);
        if (got < 0)
            return CopyResult::ReadFailed;
        if (got == 0)
            break;
        if (Platform::AtomicFile::writeAll(to, QByteArray::fromRawData(block.constData(), got)) != 0)
            return CopyResult::Failed;
    }
    return ::fsync(to) == 0 ? CopyResult::Copied : CopyResult::Failed;
}

// Whether a copy left the destination as it should be: copied, or nothing
// to copy.
bool copiedOrNone(CopyResult result)
{
    return result == CopyResult::Copied || result == CopyResult::NoSource;
}

// Writes beside the destination, synced, and renames: a failed copy never
// leaves half a file over a good one, and a copy that takes the name is
// whole on the disk. The copy gets the current time, so a restored at-rest
// file counts as newer than any working file it replaces. On failure errno
// holds why, and the result whether it was the source the disk did not read.
CopyResult copyOver(const QString &source, const QString &destination)
{
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return errno == ENOENT ? CopyResult::NoSource : CopyResult::ReadFailed;
    QByteArray temporary = QFile::encodeName(AtRestFile::besideTemplate(destination));
    const int out = ::mkostemp(temporary.data(), O_CLOEXEC);
    CopyResult result = out >= 0 ? copyAllSynced(in, out) : CopyResult::Failed;
    int error = errno;
    if (out >= 0 && ::close(out) != 0 && result == CopyResult::Copied) {
        result = CopyResult::Failed;
        error = errno;
    }
    ::close(in);
    if (result == CopyResult::Copied
        && std::rename(temporary.constData(), QFile::encodeName(destination).constData()) == 0)
        return CopyResult::Copied;
    if (result == CopyResult::Copied) {
        result = CopyResult::Failed;
        error = errno;
    }
    if (out >= 0)
        ::unlink(temporary.constData());
    qCWarning(lcDatabaseFiles, "cannot copy %s to %s", qPrintable(source), qPrintable(destination));
    errno = error;
    return result;
}

// Whether the backup holds the file's bytes; nothing when the disk failed a
// read of the backup (errno says why). Sizes first: an enciphered file's
// size follows its content's, so a file that changed is seldom read. A
// source the disk does not read is the copy's to tell.
std::optional<bool> sameBytes(const QString &file, const QString &backup)
{
    QFile a(file);
    QFile b(backup);
    if (!QFileInfo(backup).isFile() || a.size() != b.size() || !a.open(QIODevice::ReadOnly)
        || !b.open(QIODevice::ReadOnly))
        return false;
    while (!a.atEnd()) {
        const QByteArray block = a.read(1 << 20);
        if (block.isEmpty())
            return false;
        const QByteArray other = b.read(block.size());
        if (b.error() != QFileDevice::NoError) {
            errno = EIO;
            return std::nullopt;
        }
        if (block != other)
            return false;
    }
    return a.error() == QFileDevice::NoError;
}

// The first `size` bytes of `from` into `to`.
bool copyStart(const QString &from, QFile &to, qint64 size)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    while (size > 0) {
        const QByteArray block = in.read(std::min<qint64>(size, 1 << 20));
        if (block.isEmpty() || to.write(block) != block.size())
            return false;
        size -= block.size();
    }
    return to.flush();
}

// Where the file's last enciphered segment may begin, the latest first: a
// header cut short by the file's end, then the last whole header. Never 0:
// the first segment is the database itself.
QList<qint64> lastSegmentStarts(const QString &file)
{
    const QByteArray magic(StreamCipher::kMagic.data(), qsizetype(StreamCipher::kMagic.size()));
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    const qint64 size = in.size();
    QList<qint64> starts;
    const qint64 tailFrom = std::max<qint64>(1, size - magic.size() + 1);
    const QByteArray tail = in.seek(tailFrom) ? in.readAll() : QByteArray();
    for (qsizetype at = 0; at < tail.size(); ++at) {
        if (magic.startsWith(tail.mid(at))) {
            starts.append(tailFrom + at);
            break;
        }
    }
    constexpr qint64 block = 1 << 20;
    for (qint64 end = size; end > 1;) {
        const qint64 begin = std::max<qint64>(1, end - block);
        if (!in.seek(begin))
            break;
        // Each block reaches into the one after it by a header's start, so a
        // header across their border is found.
        const qsizetype found = in.read(end - begin + magic.size() - 1).lastIndexOf(magic);
        if (found >= 0) {
            starts.append(begin + found);
            break;
        }
        end = begin;
    }
    return starts;
}

// An empty working file holds nothing of a session (a save that never wrote
// a byte, as an earlier version's did on a full disk): the at-rest file
// keeps the last saved state, and the empty file is neither used in its
// place nor set aside as damaged.
bool dropEmptyWorkingFile(const QString &plain, const QString &atRest)
{
    const QFileInfo info(plain);
    return info.isFile() && info.size() == 0 && QFileInfo(atRest).isFile() && QFile::remove(plain);
}

} // namespace

DatabaseFiles::DatabaseFiles(const QString &folder, CCryptoInterface &crypto, const QString &key)
    : m_folder(folder), m_crypto(crypto), m_key(key)
{
}

QString DatabaseFiles::name(int id)
{
    return isDatabaseId(id) ? QLatin1String(kNames[id - FirstDatabase]) : QString();
}

QStringList DatabaseFiles::atRestNames()
{
    QStringList names{kSessionAtRest};
    for (int id = FirstDatabase; id <= LastDatabase; ++id)
        names << unicodeAtRest(name(id)) << narrowAtRest(name(id));
    return names;
}

// The enciphered files that are there, in the folder and its backup folder.
QStringList DatabaseFiles::atRestFiles(const QString &folder)
{
    const QStringList names = atRestNames();
    const QString backups = folder + QLatin1Char('/') + BackupGenerations::folderName() + QLatin1Char('/');
    QStringList found;
    for (const QString &each : std::as_const(names)) {
        found << folder + QLatin1Char('/') + each;
        for (int generation = 1; generation <= BackupGenerations::Count; ++generation)
            found << backups + BackupGenerations::fileName(each, generation);
    }
    found.removeIf([](const QString &path) { return !QFileInfo(path).isFile(); });
    return found;
}

bool DatabaseFiles::hasAtRestFiles(const QString &folder)
{
    return !atRestFiles(folder).isEmpty();
}

// The smallest file first: with the right key the first one normally
// deciphers, so a start pays for one small file.
bool DatabaseFiles::keyFits(const QString &folder, CCryptoInterface &crypto, const QString &key)
{
    QList<QFileInfo> files;
    for (const QString &path : atRestFiles(folder))
        files.append(QFileInfo(path));
    std::sort(files.begin(), files.end(), [](const QFileInfo &a, const QFileInfo &b) { return a.size() < b.size(); });
    bool enciphered = false;
    for (const QFileInfo &file : std::as_const(files)) {
        switch (crypto.CheckFile(file.filePath(), key).check) {
        case CCryptoInterface::Check::Deciphers:
            return true;
        case CCryptoInterface::Check::Refused:
            enciphered = true;
            break;
        // A file the disk does not read says nothing about the key either.
        case CCryptoInterface::Check::NotEnciphered:
        case CCryptoInterface::Check::ReadFailed:
            break;
        }
    }
    // Files that were never enciphered are damaged, whatever the key: the
    // start goes on and treats them as such.
    return !enciphered;
}

QString DatabaseFiles::backupFolder() const
{
    return path(BackupGenerations::folderName());
}

QString DatabaseFiles::path(const QString &name) const
{
    return m_folder + QLatin1Char('/') + name;
}

QString DatabaseFiles::backupPath(const QString &name) const
{
    return backupFolder() + QLatin1Char('/') + name;
}

bool DatabaseFiles::ensureBackupFolder() const
{
    return QFileInfo(backupFolder()).isDir() || CTalFile::CreateDirectories(backupFolder());
}

bool DatabaseFiles::isChecked(const QString &atRestName) const
{
    const auto checked = m_checked.constFind(atRestName);
    return checked != m_checked.cend() && FileStamp::of(path(atRestName)) == *checked;
}

// Deciphering again would write the same bytes.
bool DatabaseFiles::isDeciphered(const QString &workingName, const QString &atRestName) const
{
    const auto deciphered = m_deciphered.constFind(workingName);
    return deciphered != m_deciphered.cend() && FileStamp::of(path(workingName)) == *deciphered
           && isChecked(atRestName);
}

void DatabaseFiles::markChecked(const QString &atRestName)
{
    if (const auto stamp = FileStamp::of(path(atRestName)))
        m_checked.insert(atRestName, *stamp);
}

QList<int> DatabaseFiles::LeftBy(int id)
{
    if (id == AllButHistoryAndAddresses)
        return {AddressDatabase, HistoryDatabase};
    if (id == AllButHistory)
        return {HistoryDatabase};
    return {};
}

int DatabaseFiles::CryptDatabases(int id, int mode)
{
    if (id == AllDatabases || id == AllButHistory || id == AllButHistoryAndAddresses) {
        const QList<int> left = LeftBy(id);
        // The browser starts over: what it restored last time may be backed up again.
        if (mode == Decipher) {
            m_restored.clear();
            m_loadedLater = QSet<int>(left.cbegin(), left.cend());
        }
        for (int each = FirstDatabase; each <= LastDatabase; ++each) {
            if (!left.contains(each))
                CryptDatabases(each, mode);
        }
        CryptDatabaseFile(kSessionWorking, kSessionAtRest, mode);
        return Done;
    }
    if (!isDatabaseId(id))
        return Done;
    // One build's pair is normally missing; its failure means nothing.
    CryptDatabaseFile(working(narrowAtRest(name(id))), narrowAtRest(name(id)), mode);
    CryptDatabaseFile(working(unicodeAtRest(name(id))), unicodeAtRest(name(id)), mode);
    return Done;
}

bool DatabaseFiles::TakeTornEndLeftOut(int id)
{
    if (!isDatabaseId(id))
        return false;
    const bool narrow = m_tornEndLeftOut.remove(narrowAtRest(name(id)));
    return m_tornEndLeftOut.remove(unicodeAtRest(name(id))) || narrow;
}

int DatabaseFiles::CryptDatabaseFile(const QString &workingName, const QString &atRestName, int mode)
{
    if (mode != Encipher)
        return decipher(workingName, atRestName);
    const QString plain = path(workingName);
    // Unchanged since it was deciphered from an at-rest file that is
    // unchanged too: that file holds it already. Enciphering it again cost
    // every close and every save on idle the whole history's size.
    if (isDeciphered(workingName, atRestName)) {
        m_deciphered.remove(workingName);
        if (!QFile::remove(plain))
            qCWarning(lcDatabaseFiles, "cannot delete %s", qPrintable(workingName));
        return Done;
    }
    // A journal goes after what the at-rest file holds, instead of
    // rewriting the whole database at each close.
    const bool journal = DatabaseJournal::IsJournalFile(plain) && QFileInfo::exists(path(atRestName));
    // The part already there is known to decipher only if it was checked.
    const bool checked = !journal || isChecked(atRestName);
    m_deciphered.remove(workingName);
    const AtRestFile::Outcome put = AtRestFile::put(m_crypto, m_key, plain, path(atRestName),
                                                    journal ? AtRestFile::Way::Append : AtRestFile::Way::Replace);
    switch (put.result) {
    case AtRestFile::Result::Failed:
    case AtRestFile::Result::Undeciphered:
        return encipherRefused(workingName, put.error);
    case AtRestFile::Result::Changed:
        // The browser does not wait for a delete: a save it wrote meanwhile
        // is newer than the copy just made and stays for its own encipher.
        qCInfo(lcDatabaseFiles, "kept %s: it was written while it was enciphered", qPrintable(workingName));
        return Done;
    case AtRestFile::Result::Done:
        break;
    }
    if (checked)
        markChecked(atRestName);
    if (!QFile::remove(plain))
        qCWarning(lcDatabaseFiles, "cannot delete %s", qPrintable(workingName));
    return Done;
}

// The at-rest file stays as it was and the plain copy, the newer, stays for
// the next start, which puts it at rest first; the person hears of it then.
int DatabaseFiles::encipherRefused(const QString &workingName, int error)
{
    if (!DiskError::isDiskError(error) || !QFileInfo::exists(path(workingName)))
        return Failed;
    const DiskError::Kind kind = DiskError::kindOf(error, m_folder);
    const QString text = DiskError::refusal(workingName, QStringLiteral("put at rest"), kind, m_folder, error)
                         + QStringLiteral(". Its enciphered file was left as it was; the changes stay in the plain "
                                          "file until the next start puts them at rest.");
    qCWarning(lcDatabaseFiles, "%s", qPrintable(text));
    ErrorLog::Append(text, QStringLiteral("talirolaunch"));
    tellRefused(m_encipherRefusals, workingName, &EncipherRefusedWords, kind, m_folder);
    return Failed;
}

int DatabaseFiles::decipher(const QString &workingName, const QString &atRestName)
{
    const QString plain = path(workingName);
    const QString atRest = path(atRestName);
    // Only this decipher's refusal is told, not one of an earlier try.
    m_refused.remove(atRestName);
    if (isDeciphered(workingName, atRestName))
        return Done;
    if (dropEmptyWorkingFile(plain, atRest))
        qCWarning(lcDatabaseFiles, "removed %s: it was empty, %s holds the last saved state", qPrintable(workingName),
                  qPrintable(atRestName));
    const QFileInfo plainInfo(plain);
    const QFileInfo atRestInfo(atRest);
    if (plainInfo.exists() && atRestInfo.exists() && DatabaseJournal::IsJournalFile(plain))
        return decipherAfterJournal(workingName, atRestName);
    // A working file newer than its enciphered copy holds changes that never
    // reached the at-rest file (the browser ended before it enciphered):
    // deciphering would throw them away.
    if (plainInfo.exists() && atRestInfo.exists() && plainInfo.lastModified() > atRestInfo.lastModified()) {
        qCInfo(lcDatabaseFiles, "kept %s: it is newer than %s", qPrintable(workingName), qPrintable(atRestName));
        return Done;
    }
    if (!atRestInfo.exists())
        return Failed;
    const CCryptoInterface::Ciphered deciphered = m_crypto.Cipher(atRest, plain, m_key, CCryptoInterface::Decipher);
    if (deciphered.result == CCryptoInterface::Result::Done) {
        markDeciphered(workingName, atRestName);
        return Done;
    }
    if (deciphered.result == CCryptoInterface::Result::ReadFailed) {
        noteUnread(atRestName, deciphered.error);
        return Failed;
    }
    if (refusedByDisk(atRestName, deciphered.error) || !leaveOutTornEnd(atRestName, plain))
        return Failed;
    markDeciphered(workingName, atRestName);
    return Done;
}

// A decipher that failed while the at-rest file deciphers (checked into
// nothing, which writes nothing) failed at its write: the disk refused it,
// and the file is good. One the disk does not read is left as it is.
bool DatabaseFiles::refusedByDisk(const QString &atRestName, int error)
{
    const CCryptoInterface::Checked checked = m_crypto.CheckFile(path(atRestName), m_key);
    switch (checked.check) {
    case CCryptoInterface::Check::Deciphers:
        noteRefused(atRestName, DiskError::kindOf(error, m_folder), error, false);
        return true;
    case CCryptoInterface::Check::ReadFailed:
        noteUnread(atRestName, checked.error);
        return true;
    case CCryptoInterface::Check::Refused:
    case CCryptoInterface::Check::NotEnciphered:
        break;
    }
    return false;
}

// Never damage nor a tear: the file is neither cut, set aside, replaced nor
// backed up, and its database is not used until the disk reads it again.
void DatabaseFiles::noteUnread(const QString &atRestName, int error)
{
    noteRefused(atRestName, DiskError::kindOf(error ? error : EIO, DiskError::Access::Read), error, true);
}

void DatabaseFiles::noteRefused(const QString &atRestName, DiskError::Kind kind, int error, bool unread)
{
    m_refused.insert(atRestName, kind);
    const QString outcome = unread ? QStringLiteral("It was left exactly as it is, and is not used until the disk "
                                                    "reads it again")
                                   : QStringLiteral("It is good and was left as it is");
    const QString text = QStringLiteral("%1. %2. %3.")
                             .arg(DiskError::refusal(atRestName, QStringLiteral("deciphered for use"), kind, m_folder,
                                                     error ? error : EIO),
                                  outcome, DiskError::remedy(kind));
    qCWarning(lcDatabaseFiles, "%s", qPrintable(text));
    if (!ErrorLog::Append(text, QStringLiteral("talirolaunch")))
        qCWarning(lcDatabaseFiles, "cannot write the error log either");
}

std::optional<DiskError::Kind> DatabaseFiles::TakeDiskRefusal(int id)
{
    QStringList names;
    if (isDatabaseId(id)) {
        names << unicodeAtRest(name(id)) << narrowAtRest(name(id));
    } else if (id == AllDatabases || id == AllButHistory || id == AllButHistoryAndAddresses) {
        const QList<int> left = LeftBy(id);
        for (int each = FirstDatabase; each <= LastDatabase; ++each) {
            if (!left.contains(each))
                names << unicodeAtRest(name(each)) << narrowAtRest(name(each));
        }
        names << kSessionAtRest;
    }
    std::optional<DiskError::Kind> refused;
    for (const QString &each : std::as_const(names)) {
        const auto found = m_refused.constFind(each);
        if (found == m_refused.cend())
            continue;
        refused = *found;
        m_refused.erase(found);
    }
    return refused;
}

void DatabaseFiles::markDeciphered(const QString &workingName, const QString &atRestName)
{
    markChecked(atRestName);
    if (const auto stamp = FileStamp::of(path(workingName)))
        m_deciphered.insert(workingName, *stamp);
}

// An append torn by a launcher that died while it wrote, or a file cut
// short, loses its last segment only: the at-rest file is cut back to where
// that segment begins when what comes before deciphers (into `plain`). Only
// a file the disk reads whole is cut, and only once a copy of it as it was
// is kept beside it as "<name>.damaged".
bool DatabaseFiles::leaveOutTornEnd(const QString &atRestName, const QString &plain)
{
    const QString atRest = path(atRestName);
    if (!readsWhole(atRest)) {
        noteUnread(atRestName, errno);
        return false;
    }
    const qint64 size = QFileInfo(atRest).size();
    for (const qint64 start : lastSegmentStarts(atRest)) {
        QTemporaryFile before(path(AtRestFile::besideTemplate(atRestName)));
        if (!before.open() || !copyStart(atRest, before, start)
            || m_crypto.CheckFile(before.fileName(), m_key).check != CCryptoInterface::Check::Deciphers)
            continue;
        if (!keepAside(atRestName) || !m_crypto.CryptFile(before.fileName(), plain, m_key, CCryptoInterface::Decipher))
            return false;
        if (!AtRestFile::cutTo(atRest, start)) {
            qCWarning(lcDatabaseFiles, "cannot cut the torn end off %s", qPrintable(atRestName));
            return false;
        }
        qCWarning(lcDatabaseFiles, "%s ended in %lld bytes that did not decipher: its last segment was left out",
                  qPrintable(atRestName), size - start);
        m_tornEndLeftOut.insert(atRestName);
        return true;
    }
    return false;
}

// The at-rest file as it is, enciphered as it is, becomes its set-aside
// "<name>.damaged": what a cut takes off is kept. A copy the disk refuses
// is told as such, and nothing is cut.
bool DatabaseFiles::keepAside(const QString &atRestName)
{
    const QString aside = freeSetAsideName(atRestName);
    const CopyResult copied = copyOver(path(atRestName), path(aside));
    if (copied == CopyResult::Copied) {
        qCInfo(lcDatabaseFiles, "%s is kept as %s before its torn end is cut", qPrintable(atRestName),
               qPrintable(aside));
        return true;
    }
    const int error = errno;
    if (copied == CopyResult::ReadFailed)
        noteUnread(atRestName, error);
    else
        noteRefused(atRestName, DiskError::kindOf(error, m_folder), error, false);
    return false;
}

// A journal a browser left (it ended before the journal went at rest) is
// appended first: the browser gets the whole database with its journals,
// never a journal alone in place of the database. The plain journal stays
// until the at-rest file deciphers with it: a launcher that dies meanwhile
// leaves it for the next start, which appends it again (a journal applied
// twice gives the same entries).
int DatabaseFiles::decipherAfterJournal(const QString &workingName, const QString &atRestName)
{
    const QString plain = path(workingName);
    if (appendAndDecipher(workingName, atRestName))
        return Done;
    QTemporaryFile whole(AtRestFile::besideTemplate(plain));
    if (!whole.open())
        return keepJournal(workingName, atRestName, errno);
    const CCryptoInterface::Ciphered deciphered =
        m_crypto.Cipher(path(atRestName), whole.fileName(), m_key, CCryptoInterface::Decipher);
    if (deciphered.result != CCryptoInterface::Result::Done) {
        // It may end in a torn append of this very journal, whose plain
        // copy is still here: nothing is lost when that end goes.
        if (!leaveOutTornEnd(atRestName, whole.fileName()))
            return keepJournal(workingName, atRestName, deciphered.error);
        m_tornEndLeftOut.remove(atRestName);
        if (appendAndDecipher(workingName, atRestName))
            return Done;
    }
    // Not at rest: the journal follows the deciphered database in the
    // working file, which then holds more than the at-rest file.
    if (!AtRestFile::append(plain, whole.fileName()) || !AtRestFile::replace(whole.fileName(), plain))
        return keepJournal(workingName, atRestName, errno);
    markChecked(atRestName);
    return Done;
}

int DatabaseFiles::keepJournal(const QString &workingName, const QString &atRestName, int error)
{
    qCWarning(lcDatabaseFiles, "kept the journal %s: it could not be put at rest or deciphered with %s",
              qPrintable(workingName), qPrintable(atRestName));
    if (!m_refused.contains(atRestName))
        refusedByDisk(atRestName, error);
    return Failed;
}

// The whole database, which holds the journal, takes the journal's place;
// on any failure the at-rest file is cut back to the bytes it had.
bool DatabaseFiles::appendAndDecipher(const QString &workingName, const QString &atRestName)
{
    const QString plain = path(workingName);
    if (AtRestFile::appendJournal(m_crypto, m_key, plain, path(atRestName), plain).result != AtRestFile::Result::Done)
        return false;
    markDeciphered(workingName, atRestName);
    return true;
}

int DatabaseFiles::BackupDatabases(int id)
{
    if (!ensureBackupFolder())
        return Failed;
    if (id == AllDatabases) {
        bool ok = true;
        for (int each = FirstDatabase; each <= LastDatabase; ++each) {
            // Deciphered is not yet read: the browser asks for its backup
            // once it has loaded it.
            if (m_loadedLater.contains(each)) {
                qCInfo(lcDatabaseFiles, "%s backed up once the browser has read it", qPrintable(name(each)));
                continue;
            }
            ok = BackupDatabases(each) == Done && ok;
        }
        ok = backUp(kSessionAtRest) && ok;
        return ok ? Done : Failed;
    }
    if (!isDatabaseId(id))
        return Failed;
    m_loadedLater.remove(id);
    // Its older backups are what may still be good; this run's copy of one
    // of them, or of the defaults that replaced them, must not push them out.
    if (m_restored.contains(id)) {
        qCInfo(lcDatabaseFiles, "%s not backed up: it was restored from its backup", qPrintable(name(id)));
        return Done;
    }
    return CopyDatabasePair(unicodeAtRest(name(id)), narrowAtRest(name(id)), ToBackup);
}

int DatabaseFiles::RestoreDatabases(int argument)
{
    if (!QFileInfo(backupFolder()).isDir())
        return Failed;
    if (argument == AllDatabases) {
        bool ok = true;
        for (int each = FirstDatabase; each <= LastDatabase; ++each)
            ok = RestoreDatabases(each) == Done && ok;
        ok = copiedOrNone(copyOver(backupPath(kSessionAtRest), path(kSessionAtRest))) && ok;
        return ok ? Done : Failed;
    }
    const int id = BackupGenerations::databaseId(argument);
    const int generation = BackupGenerations::generation(argument);
    if (!isDatabaseId(id) || generation == 0)
        return Failed;
    m_restored.insert(id);
    return CopyDatabasePair(unicodeAtRest(name(id)), narrowAtRest(name(id)), FromBackup, generation);
}

int DatabaseFiles::CopyDatabasePair(const QString &first, const QString &second, Direction direction, int generation)
{
    if (direction == ToBackup ? !ensureBackupFolder() : !QFileInfo(backupFolder()).isDir())
        return Failed;
    // A missing file is normal (one build's pair); a copy of a file that is
    // there and still fails is a failure.
    bool ok = true;
    for (const QString &name : {second, first}) {
        if (direction == ToBackup) {
            ok = backUp(name) && ok;
            continue;
        }
        const QString backup = backupPath(BackupGenerations::fileName(name, generation));
        ok = copiedOrNone(copyOver(backup, path(name))) && ok;
    }
    return ok ? Done : Failed;
}

bool DatabaseFiles::backUp(const QString &atRestName)
{
    if (!QFileInfo::exists(path(atRestName)))
        return true;
    // A file this launcher has not seen decipher may be damaged; copied, it
    // would push a good backup out.
    if (!isChecked(atRestName)) {
        qCWarning(lcDatabaseFiles, "%s not backed up: it was not checked to decipher", qPrintable(atRestName));
        return true;
    }
    // A copy of one the backup holds already (restored from it, or not
    // changed since) would only push an older generation out; so might one
    // whose backup the disk does not read, which may hold it.
    QString unread;
    int error = 0;
    switch (inBackup(atRestName, unread, error)) {
    case InBackup::Yes:
        qCInfo(lcDatabaseFiles, "%s not backed up: a backup holds it already", qPrintable(atRestName));
        return true;
    case InBackup::Unread:
        backupUnread(atRestName, unread, error ? error : EIO);
        return false;
    case InBackup::No:
        break;
    }
    // The copy is complete and synced before any generation moves, so the
    // newest backup is always a whole file, and a copy the disk refused
    // pushes nothing out.
    const QString unfinished = backupPath(atRestName + kUnfinishedBackup);
    const CopyResult copied = copyOver(path(atRestName), unfinished);
    if (copied != CopyResult::Copied) {
        const int error = errno ? errno : EIO;
        // A source the disk did not read is no refusal of the backup folder.
        const bool read = copied == CopyResult::ReadFailed;
        const QString folder = read ? m_folder : backupFolder();
        const DiskError::Kind kind =
            read ? DiskError::kindOf(error, DiskError::Access::Read) : DiskError::kindOf(error, folder);
        const QString text = QStringLiteral("%1 was not backed up: %2 (%3). The older backups are kept.")
                                 .arg(atRestName, DiskError::describe(kind, folder),
                                      QString::fromLocal8Bit(std::strerror(error)));
        qCWarning(lcDatabaseFiles, "%s", qPrintable(text));
        ErrorLog::Append(text, QStringLiteral("talirolaunch"));
        // The browser does not wait for its backups: the next start tells.
        if (read || DiskError::isDiskError(error))
            tellRefused(m_backupRefusals, atRestName, &BackupRefusedWords, kind, folder);
        QFile::remove(unfinished);
        return false;
    }
    if (settleBackups(atRestName))
        return true;
    qCWarning(lcDatabaseFiles, "cannot back up %s", qPrintable(atRestName));
    // Without the copy the generations go back to their names.
    QFile::remove(unfinished);
    settleBackups(atRestName);
    return false;
}

void DatabaseFiles::backupUnread(const QString &atRestName, const QString &backup, int error)
{
    const DiskError::Kind kind = DiskError::kindOf(error, DiskError::Access::Read);
    const QString text = QStringLiteral("%1 was not backed up: its backup %2/%3 could not be read from the disk (%4), "
                                        "so whether it holds the file already is unknown. No backup was moved.")
                             .arg(atRestName, BackupGenerations::folderName(), backup,
                                  QString::fromLocal8Bit(std::strerror(error)));
    qCWarning(lcDatabaseFiles, "%s", qPrintable(text));
    ErrorLog::Append(text, QStringLiteral("talirolaunch"));
    // The browser does not wait for its backups: the next start tells.
    tellRefused(m_backupRefusals, atRestName, &BackupRefusedWords, kind, backupFolder());
}

// The person never saw the files' names: the report says what they hold.
// A start takes the report; a refusal after it begins a new one.
void DatabaseFiles::tellRefused(RefusalReport &report, const QString &fileName, ReportWords words,
                                DiskError::Kind kind, const QString &folder)
{
    if (!LastRunReport::Holds(report.text))
        report = {};
    const QString what = DatabaseWords::OfFile(fileName);
    if (!what.isEmpty() && !report.what.contains(what))
        report.what.append(what);
    const QString said = report.what.isEmpty() ? QStringLiteral("some of its data") : DatabaseWords::Listed(report.what);
    const QString text = words(kind, folder, said);
    if (text != report.text && LastRunReport::Replace(report.text, text))
        report.text = text;
}

// Newest first: the copy before it becomes the newest generation, the
// generations, the oldest set aside while a new one moves in.
QStringList DatabaseFiles::backupPlaces(const QString &atRestName) const
{
    QStringList places{backupPath(atRestName + kUnfinishedBackup)};
    for (int generation = 1; generation <= BackupGenerations::Count; ++generation)
        places << backupPath(BackupGenerations::fileName(atRestName, generation));
    places << backupPath(atRestName + kDroppedBackup);
    return places;
}

// The copies there take the generations' names from the newest; the one
// past the oldest waits aside until they have them, and goes. Each step
// moves one copy into a free place and keeps them in the places' order, so
// a launcher killed at any step leaves the next one the same work to finish
// (RemoveLeftovers), however often that happens, and no generation is lost.
bool DatabaseFiles::settleBackups(const QString &atRestName)
{
    const QStringList places = backupPlaces(atRestName);
    QList<qsizetype> present;
    for (qsizetype at = 0; at < places.size(); ++at) {
        if (QFileInfo(places.at(at)).isFile())
            present.append(at);
    }
    const qsizetype aside = places.size() - 1;
    while (present.size() > BackupGenerations::Count + 1) {
        if (!QFile::remove(places.at(present.takeLast())))
            return false;
    }
    const bool dropping = present.size() > BackupGenerations::Count;
    if (dropping && present.constLast() != aside) {
        if (!AtRestFile::replace(places.at(present.constLast()), places.at(aside)))
            return false;
        present.last() = aside;
    }
    // Copy i belongs in place i + 1. Those moving to newer places go from the
    // newest, those moving to older ones from the oldest: each place is free
    // when its copy comes.
    const qsizetype kept = std::min<qsizetype>(present.size(), BackupGenerations::Count);
    QList<qsizetype> order;
    for (qsizetype i = 0; i < kept; ++i) {
        if (present.at(i) > i + 1)
            order.append(i);
    }
    for (qsizetype i = kept - 1; i >= 0; --i) {
        if (present.at(i) < i + 1)
            order.append(i);
    }
    for (const qsizetype i : std::as_const(order)) {
        if (!AtRestFile::replace(places.at(present.at(i)), places.at(i + 1)))
            return false;
    }
    return !dropping || QFile::remove(places.at(aside));
}

// The same bytes first; then the same text: a database put at rest anew
// (a start that found its plain copy left) has new cipher bytes for what a
// backup holds already. Only a backup of the same size can hold the same
// text, so most are never deciphered. A backup the disk does not read may
// hold it: Unread, with the backup in `unread` and `error` saying why.
DatabaseFiles::InBackup DatabaseFiles::inBackup(const QString &atRestName, QString &unread, int &error)
{
    QStringList sameSize;
    const qint64 size = QFileInfo(path(atRestName)).size();
    for (int generation = 1; generation <= BackupGenerations::Count; ++generation) {
        const QString backup = BackupGenerations::fileName(atRestName, generation);
        const std::optional<bool> same = sameBytes(path(atRestName), backupPath(backup));
        if (!same) {
            unread = backup;
            error = errno;
            return InBackup::Unread;
        }
        if (*same)
            return InBackup::Yes;
        if (QFileInfo(backupPath(backup)).isFile() && QFileInfo(backupPath(backup)).size() == size)
            sameSize.append(backup);
    }
    if (sameSize.isEmpty())
        return InBackup::No;
    const std::optional<QByteArray> digest = plainDigest(path(atRestName)).bytes;
    // The copy that follows tells of a file that does not read.
    if (!digest)
        return InBackup::No;
    for (const QString &backup : std::as_const(sameSize)) {
        const CCryptoInterface::Digest other = plainDigest(backupPath(backup));
        if (other.bytes == digest)
            return InBackup::Yes;
        if (other.readFailed) {
            unread = backup;
            error = other.error;
            return InBackup::Unread;
        }
    }
    return InBackup::No;
}

CCryptoInterface::Digest DatabaseFiles::plainDigest(const QString &file)
{
    const std::optional<FileStamp> stamp = FileStamp::of(file);
    if (!stamp)
        return {};
    const auto known = m_digests.constFind(file);
    if (known != m_digests.cend() && known->first == *stamp)
        return {known->second};
    const CCryptoInterface::Digest digest = m_crypto.PlainDigest(file, m_key);
    if (digest.bytes)
        m_digests.insert(file, {*stamp, *digest.bytes});
    return digest;
}

int DatabaseFiles::DeleteDatabaseFiles(int kind)
{
    if (kind != 0 && kind != 1)
        return Refused;
    for (int id = FirstDatabase; id <= LastDatabase; ++id) {
        const QString atRest = kind == 1 ? unicodeAtRest(name(id)) : narrowAtRest(name(id));
        deleteWorkingFile(working(atRest), atRest);
    }
    return Done;
}

bool DatabaseFiles::deleteWorkingFile(const QString &workingName, const QString &atRestName)
{
    const QString plain = path(workingName);
    const auto stamp = FileStamp::of(plain);
    if (!stamp)
        return true;
    const auto deciphered = m_deciphered.constFind(workingName);
    if (deciphered != m_deciphered.cend() && *deciphered == *stamp) {
        m_deciphered.erase(deciphered);
        return QFile::remove(plain);
    }
    // Data read from a plain file (kept from an earlier run, or written by
    // the browser since) would be lost with it: it is put at rest first.
    qCInfo(lcDatabaseFiles, "%s holds data that is not at rest: enciphered before it goes", qPrintable(workingName));
    if (CryptDatabaseFile(workingName, atRestName, Encipher) == Done)
        return true;
    qCWarning(lcDatabaseFiles, "kept %s: it could not be enciphered", qPrintable(workingName));
    return false;
}

void DatabaseFiles::RemoveLeftovers()
{
    for (const QString &folder : {m_folder, backupFolder()}) {
        const QDir dir(folder);
        const QSet<QString> files = folder == m_folder ? dataFileNames() : backupFileNames();
        for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            if (!isUnfinished(name, files))
                continue;
            qCInfo(lcDatabaseFiles, "removed the unfinished file %s", qPrintable(name));
            QFile::remove(dir.filePath(name));
        }
    }
    for (const QString &atRest : atRestNames()) {
        if (!settleBackups(atRest))
            qCWarning(lcDatabaseFiles, "cannot put the backups of %s in their places", qPrintable(atRest));
    }
    encipherPlainSessionBackup();
    encipherPlainSetAsides();
}

// The names the launcher and the browser write in the data folder.
QSet<QString> DatabaseFiles::dataFileNames()
{
    QSet<QString> names{kSessionWorking, kSessionAtRest};
    for (int id = FirstDatabase; id <= LastDatabase; ++id) {
        for (const QString &atRest : {unicodeAtRest(name(id)), narrowAtRest(name(id))})
            names << atRest << working(atRest);
    }
    return names;
}

QSet<QString> DatabaseFiles::backupFileNames()
{
    QSet<QString> names;
    for (const QString &each : atRestNames()) {
        names << each + kUnfinishedBackup << each + kDroppedBackup;
        for (int generation = 1; generation <= BackupGenerations::Count; ++generation)
            names << BackupGenerations::fileName(each, generation);
    }
    return names;
}

// What a killed writer leaves: the cipher library's file before its rename,
// and a copy written under a temporary name ("<name>.XXXXXX", a backup's
// before it is whole) that was not yet renamed.
bool DatabaseFiles::isUnfinished(const QString &fileName, const QSet<QString> &files)
{
    static const QRegularExpression cipherTemp(QStringLiteral("^\\.ossaril-[A-Za-z0-9]{6}$"));
    static const QRegularExpression savedTemp(QStringLiteral("^(.+)\\.[A-Za-z0-9]{6}$"));
    if (cipherTemp.match(fileName).hasMatch())
        return true;
    const QRegularExpressionMatch saved = savedTemp.match(fileName);
    return saved.hasMatch() && files.contains(saved.captured(1));
}

// Earlier versions kept the session's plain working file in the backup.
void DatabaseFiles::encipherPlainSessionBackup()
{
    const QString plain = backupPath(kSessionWorking);
    if (!QFileInfo::exists(plain))
        return;
    const QString atRest = backupPath(kSessionAtRest);
    if (!QFileInfo::exists(atRest) && !m_crypto.CryptFile(plain, atRest, m_key, CCryptoInterface::Encipher)) {
        qCWarning(lcDatabaseFiles, "cannot encipher the plain session backup %s", qPrintable(plain));
        return;
    }
    QFile::remove(plain);
}

QString DatabaseFiles::freeSetAsideName(const QString &atRestName) const
{
    QString target = atRestName + kSetAside;
    for (int n = 2; QFileInfo::exists(path(target)); ++n)
        target = atRestName + kSetAside + QLatin1Char('.') + QString::number(n);
    return target;
}

int DatabaseFiles::SetAsideWorkingFile(int id)
{
    if (!isDatabaseId(id))
        return Refused;
    bool kept = true;
    for (const QString &atRest : {unicodeAtRest(name(id)), narrowAtRest(name(id))}) {
        const QString plain = path(working(atRest));
        if (!QFileInfo::exists(plain))
            continue;
        // An empty file holds nothing to keep: no empty copy is made of it.
        if (QFileInfo(plain).size() == 0) {
            m_deciphered.remove(working(atRest));
            QFile::remove(plain);
            continue;
        }
        const QString aside = freeSetAsideName(atRest);
        const CCryptoInterface::Ciphered sealed = m_crypto.Cipher(plain, path(aside), m_key, CCryptoInterface::Encipher);
        if (sealed.result == CCryptoInterface::Result::Done) {
            qCInfo(lcDatabaseFiles, "%s does not read whole: set aside as %s", qPrintable(working(atRest)),
                   qPrintable(aside));
        } else {
            const int error = sealed.error;
            kept = false;
            const QString text = QStringLiteral("%1, which does not read whole, was removed without a copy: %2.")
                                     .arg(working(atRest), DiskError::describe(DiskError::kindOf(error, m_folder),
                                                                                 m_folder));
            qCWarning(lcDatabaseFiles, "%s", qPrintable(text));
            ErrorLog::Append(text, QStringLiteral("talirolaunch"));
        }
        // Never left plain, nor put at rest over the whole database.
        m_deciphered.remove(working(atRest));
        if (!QFile::remove(plain))
            qCWarning(lcDatabaseFiles, "cannot delete %s", qPrintable(working(atRest)));
    }
    return kept ? Done : Refused;
}

// Earlier versions set unusable plain databases aside in the clear, as
// "<name>.taldb.damaged" (".damaged.2", ...): each is enciphered as the
// set-aside of its at-rest file and the plain one goes.
void DatabaseFiles::encipherPlainSetAsides()
{
    static const QRegularExpression plainAside(QStringLiteral("^(.+)\\.taldb\\.damaged(\\.[0-9]+)?$"));
    const QDir dir(m_folder);
    for (const QString &fileName : dir.entryList({QStringLiteral("*.taldb.damaged*")}, QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch match = plainAside.match(fileName);
        if (!match.hasMatch())
            continue;
        const QString aside = freeSetAsideName(match.captured(1));
        if (!m_crypto.CryptFile(dir.filePath(fileName), path(aside), m_key, CCryptoInterface::Encipher)) {
            qCWarning(lcDatabaseFiles, "cannot encipher the plain set-aside %s", qPrintable(fileName));
            continue;
        }
        qCInfo(lcDatabaseFiles, "the plain set-aside %s is enciphered as %s", qPrintable(fileName), qPrintable(aside));
        QFile::remove(dir.filePath(fileName));
    }
}
