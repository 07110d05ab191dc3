#include "launcher/DatabaseFiles.h"

#include "core/security/CCryptoInterface.h"
#include "core/storage/BackupGenerations.h"
#include "core/storage/CTalFile.h"
#include "core/storage/DatabaseJournal.h"
#include "ossaril/StreamCipher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcDatabaseFiles, "taliro.launcher.databases")

namespace {

const char *const kNames[] = {"address", "components", "favorites", "gui", "history",
                              "lang", "query", "util", "rss", "url"};

const QString kSessionWorking = QStringLiteral("default.tal");
const QString kSessionAtRest = QStringLiteral("default");
// A backup copy while it is written, before it becomes the newest generation.
const QString kUnfinishedBackup = QStringLiteral(".new");

QString unicodeAtRest(const QString &name) { return name + QLatin1String("-dbu"); }
QString narrowAtRest(const QString &name) { return name + QLatin1String("-db"); }
QString working(const QString &atRest) { return atRest + QLatin1String(".taldb"); }

// Renames over an existing destination, as a backup generation moves down.
bool replace(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

enum class CopyResult { NoSource, Copied, Failed };

// Writes beside the destination and renames, so a failed copy never leaves
// half a file over a good one. The copy gets the current time, so a restored
// at-rest file counts as newer than any working file it replaces.
CopyResult copyOver(const QString &source, const QString &destination)
{
    QFile in(source);
    if (!in.exists())
        return CopyResult::NoSource;
    QSaveFile out(destination);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) {
        qCWarning(lcDatabaseFiles, "cannot copy %s to %s", qPrintable(source), qPrintable(destination));
        return CopyResult::Failed;
    }
    while (!in.atEnd()) {
        const QByteArray block = in.read(1 << 20);
        if (block.isEmpty() || out.write(block) != block.size())
            return CopyResult::Failed;
    }
    if (in.error() != QFileDevice::NoError || !out.commit()) {
        qCWarning(lcDatabaseFiles, "cannot copy %s to %s", qPrintable(source), qPrintable(destination));
        return CopyResult::Failed;
    }
    return CopyResult::Copied;
}

// Sizes first: an enciphered file's size follows its content's, so a file
// that changed is seldom read.
bool sameBytes(const QString &first, const QString &second)
{
    QFile a(first);
    QFile b(second);
    if (!QFileInfo(second).isFile() || a.size() != b.size() || !a.open(QIODevice::ReadOnly)
        || !b.open(QIODevice::ReadOnly))
        return false;
    while (!a.atEnd()) {
        const QByteArray block = a.read(1 << 20);
        if (block.isEmpty() || block != b.read(block.size()))
            return false;
    }
    return a.error() == QFileDevice::NoError && b.error() == QFileDevice::NoError;
}

// A file beside `name` that a killed launcher leaves for RemoveLeftovers.
QString besideTemplate(const QString &name)
{
    return name + QLatin1String(".XXXXXX");
}

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t done = ::write(fd, data, size_t(left));
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        data += done;
        left -= done;
    }
    return true;
}

// Adds the bytes of `from` at the end of `to` and syncs them. On any failure
// `to` is cut back to its old size: it keeps exactly the bytes it had.
bool appendFile(const QString &from, const QString &to)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const int fd = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ::lseek(fd, info.st_size, SEEK_SET) != info.st_size) {
        ::close(fd);
        return false;
    }
    bool ok = true;
    while (ok && !in.atEnd()) {
        const QByteArray block = in.read(1 << 20);
        ok = !block.isEmpty() && writeAll(fd, block);
    }
    ok = ok && in.error() == QFileDevice::NoError && ::fdatasync(fd) == 0;
    if (!ok && (::ftruncate(fd, info.st_size) != 0 || ::fdatasync(fd) != 0))
        qCCritical(lcDatabaseFiles, "cannot cut %s back to its size before a failed append", qPrintable(to));
    ::close(fd);
    return ok;
}

// Cuts the file to `size` bytes, synced: what came after is gone for good.
bool cutTo(const QString &file, qint64 size)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool cut = ::ftruncate(fd, size) == 0 && ::fdatasync(fd) == 0;
    ::close(fd);
    return cut;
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

} // namespace

DatabaseFiles::DatabaseFiles(const QString &folder, CCryptoInterface &crypto, const QString &key)
    : m_folder(folder), m_crypto(crypto), m_key(key)
{
}

QString DatabaseFiles::name(int id)
{
    return isDatabaseId(id) ? QLatin1String(kNames[id - FirstDatabase]) : QString();
}

// The enciphered files that are there, in the folder and its backup folder.
QStringList DatabaseFiles::atRestFiles(const QString &folder)
{
    QStringList names{kSessionAtRest};
    for (int id = FirstDatabase; id <= LastDatabase; ++id)
        names << unicodeAtRest(name(id)) << narrowAtRest(name(id));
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
        switch (crypto.CheckFile(file.filePath(), key)) {
        case CCryptoInterface::Check::Deciphers:
            return true;
        case CCryptoInterface::Check::Refused:
            enciphered = true;
            break;
        case CCryptoInterface::Check::NotEnciphered:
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
    const auto before = FileStamp::of(plain);
    const bool journal = DatabaseJournal::IsJournalFile(plain) && QFileInfo::exists(path(atRestName));
    // Enciphered beside the at-rest file first: the plain file goes only once
    // its enciphered copy is complete, and a failure leaves the at-rest file
    // as it was.
    QTemporaryFile sealed(path(besideTemplate(atRestName)));
    if (!sealed.open() || !m_crypto.CryptFile(plain, sealed.fileName(), m_key, CCryptoInterface::Encipher))
        return Failed;
    m_deciphered.remove(workingName);
    // The browser does not wait for a delete: a save it wrote meanwhile is
    // newer than the copy just made and stays for its own encipher. Which of
    // the two the copy holds is unknown (a journal put at rest as the whole
    // database would lose it), so the copy goes.
    if (FileStamp::of(plain) != before) {
        qCInfo(lcDatabaseFiles, "kept %s: it was written while it was enciphered", qPrintable(workingName));
        return Done;
    }
    if (!(journal ? appendJournal(sealed.fileName(), atRestName) : replaceAtRest(sealed.fileName(), atRestName)))
        return Failed;
    if (!QFile::remove(plain))
        qCWarning(lcDatabaseFiles, "cannot delete %s", qPrintable(workingName));
    return Done;
}

bool DatabaseFiles::replaceAtRest(const QString &sealed, const QString &atRestName)
{
    if (!replace(sealed, path(atRestName))) {
        qCWarning(lcDatabaseFiles, "cannot put %s at rest", qPrintable(atRestName));
        return false;
    }
    markChecked(atRestName);
    return true;
}

// A journal goes after what the at-rest file holds, instead of rewriting the
// whole database at each close.
bool DatabaseFiles::appendJournal(const QString &sealed, const QString &atRestName)
{
    // The part already there is known to decipher only if it was checked.
    const bool checked = isChecked(atRestName);
    if (!appendFile(sealed, path(atRestName))) {
        qCWarning(lcDatabaseFiles, "cannot append a journal to %s", qPrintable(atRestName));
        return false;
    }
    if (checked)
        markChecked(atRestName);
    return true;
}

int DatabaseFiles::decipher(const QString &workingName, const QString &atRestName)
{
    const QString plain = path(workingName);
    const QString atRest = path(atRestName);
    if (isDeciphered(workingName, atRestName))
        return Done;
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
    if (!m_crypto.CryptFile(atRest, plain, m_key, CCryptoInterface::Decipher)
        && !leaveOutTornEnd(atRestName, plain))
        return Failed;
    markDeciphered(workingName, atRestName);
    return Done;
}

void DatabaseFiles::markDeciphered(const QString &workingName, const QString &atRestName)
{
    markChecked(atRestName);
    if (const auto stamp = FileStamp::of(path(workingName)))
        m_deciphered.insert(workingName, *stamp);
}

// An append torn by a launcher that died while it wrote, or a file cut
// short, loses its last segment only: the at-rest file is cut back to where
// that segment begins when what comes before deciphers (into `plain`).
bool DatabaseFiles::leaveOutTornEnd(const QString &atRestName, const QString &plain)
{
    const QString atRest = path(atRestName);
    const qint64 size = QFileInfo(atRest).size();
    for (const qint64 start : lastSegmentStarts(atRest)) {
        QTemporaryFile before(path(besideTemplate(atRestName)));
        if (!before.open() || !copyStart(atRest, before, start)
            || !m_crypto.CryptFile(before.fileName(), plain, m_key, CCryptoInterface::Decipher))
            continue;
        if (!cutTo(atRest, start)) {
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
    QTemporaryFile whole(besideTemplate(plain));
    if (!whole.open())
        return keepJournal(workingName, atRestName);
    if (!m_crypto.CryptFile(path(atRestName), whole.fileName(), m_key, CCryptoInterface::Decipher)) {
        // It may end in a torn append of this very journal, whose plain
        // copy is still here: nothing is lost when that end goes.
        if (!leaveOutTornEnd(atRestName, whole.fileName()))
            return keepJournal(workingName, atRestName);
        m_tornEndLeftOut.remove(atRestName);
        if (appendAndDecipher(workingName, atRestName))
            return Done;
    }
    // Not at rest: the journal follows the deciphered database in the
    // working file, which then holds more than the at-rest file.
    if (!appendFile(plain, whole.fileName()) || !replace(whole.fileName(), plain))
        return keepJournal(workingName, atRestName);
    markChecked(atRestName);
    return Done;
}

int DatabaseFiles::keepJournal(const QString &workingName, const QString &atRestName)
{
    qCWarning(lcDatabaseFiles, "kept the journal %s: it could not be put at rest or deciphered with %s",
              qPrintable(workingName), qPrintable(atRestName));
    return Failed;
}

// On any failure the at-rest file is cut back to the bytes it had.
bool DatabaseFiles::appendAndDecipher(const QString &workingName, const QString &atRestName)
{
    const QString plain = path(workingName);
    const QString atRest = path(atRestName);
    const qint64 size = QFileInfo(atRest).size();
    QTemporaryFile sealed(path(besideTemplate(atRestName)));
    if (!sealed.open() || !m_crypto.CryptFile(plain, sealed.fileName(), m_key, CCryptoInterface::Encipher)
        || !appendFile(sealed.fileName(), atRest))
        return false;
    // The whole database, which holds the journal, takes the journal's place.
    if (m_crypto.CryptFile(atRest, plain, m_key, CCryptoInterface::Decipher)) {
        markDeciphered(workingName, atRestName);
        return true;
    }
    if (!cutTo(atRest, size))
        qCCritical(lcDatabaseFiles, "cannot cut %s back to its size before a journal", qPrintable(atRestName));
    return false;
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
        ok = copyOver(backupPath(kSessionAtRest), path(kSessionAtRest)) != CopyResult::Failed && ok;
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
        ok = copyOver(backup, path(name)) != CopyResult::Failed && ok;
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
    // changed since) would only push an older generation out.
    if (isInBackup(atRestName)) {
        qCInfo(lcDatabaseFiles, "%s not backed up: a backup holds it already", qPrintable(atRestName));
        return true;
    }
    // The copy is complete before any generation moves, so the newest
    // backup is always a whole file.
    const QString unfinished = backupPath(atRestName + kUnfinishedBackup);
    if (copyOver(path(atRestName), unfinished) != CopyResult::Copied)
        return false;
    for (int generation = BackupGenerations::Count; generation > 1; --generation) {
        const QString older = backupPath(BackupGenerations::fileName(atRestName, generation - 1));
        const QString oldest = backupPath(BackupGenerations::fileName(atRestName, generation));
        if (QFileInfo(older).isFile() && !replace(older, oldest))
            qCWarning(lcDatabaseFiles, "cannot keep the older backup %s", qPrintable(older));
    }
    if (replace(unfinished, backupPath(atRestName)))
        return true;
    qCWarning(lcDatabaseFiles, "cannot back up %s", qPrintable(atRestName));
    QFile::remove(unfinished);
    return false;
}

bool DatabaseFiles::isInBackup(const QString &atRestName) const
{
    for (int generation = 1; generation <= BackupGenerations::Count; ++generation) {
        if (sameBytes(path(atRestName), backupPath(BackupGenerations::fileName(atRestName, generation))))
            return true;
    }
    return false;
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
    encipherPlainSessionBackup();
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
    QStringList atRest{kSessionAtRest};
    for (int id = FirstDatabase; id <= LastDatabase; ++id)
        atRest << unicodeAtRest(name(id)) << narrowAtRest(name(id));
    for (const QString &each : std::as_const(atRest)) {
        names << each + kUnfinishedBackup;
        for (int generation = 1; generation <= BackupGenerations::Count; ++generation)
            names << BackupGenerations::fileName(each, generation);
    }
    return names;
}

// What a killed writer leaves: the cipher library's file before its rename,
// a backup copy before it became the newest, and a saved file's copy that
// the framework linked under a temporary name ("<name>.XXXXXX") but did not
// yet rename.
bool DatabaseFiles::isUnfinished(const QString &fileName, const QSet<QString> &files)
{
    static const QRegularExpression cipherTemp(QStringLiteral("^\\.ossaril-[A-Za-z0-9]{6}$"));
    static const QRegularExpression savedTemp(QStringLiteral("^(.+)\\.[A-Za-z0-9]{6}$"));
    if (cipherTemp.match(fileName).hasMatch())
        return true;
    if (fileName.endsWith(kUnfinishedBackup) && files.contains(fileName))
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
