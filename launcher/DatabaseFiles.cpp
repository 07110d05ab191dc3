#include "launcher/DatabaseFiles.h"

#include "core/CCryptoInterface.h"
#include "core/CTalFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>

Q_LOGGING_CATEGORY(lcDatabaseFiles, "taliro.launcher.databases")

namespace {

const char *const kNames[] = {"address", "components", "favorites", "gui", "history",
                              "lang", "query", "util", "rss", "url"};

const QString kSessionWorking = QStringLiteral("default.tal");
const QString kSessionAtRest = QStringLiteral("default");
const QString kBackupFolder = QStringLiteral("db-bk");

QString unicodeAtRest(const QString &name) { return name + QLatin1String("-dbu"); }
QString narrowAtRest(const QString &name) { return name + QLatin1String("-db"); }
QString working(const QString &atRest) { return atRest + QLatin1String(".taldb"); }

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

} // namespace

DatabaseFiles::DatabaseFiles(const QString &folder, CCryptoInterface &crypto, const QString &key)
    : m_folder(folder), m_crypto(crypto), m_key(key)
{
}

QString DatabaseFiles::name(int id)
{
    return isDatabaseId(id) ? QLatin1String(kNames[id - FirstDatabase]) : QString();
}

QString DatabaseFiles::backupFolder() const
{
    return path(kBackupFolder);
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

int DatabaseFiles::CryptDatabases(int id, int mode)
{
    if (id == AllDatabases) {
        for (int each = FirstDatabase; each <= LastDatabase; ++each)
            CryptDatabases(each, mode);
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

int DatabaseFiles::CryptDatabaseFile(const QString &workingName, const QString &atRestName, int mode)
{
    const QString plain = path(workingName);
    const QString atRest = path(atRestName);
    if (mode == Encipher) {
        // The plain file goes only once its enciphered copy is complete.
        if (!m_crypto.CryptFile(plain, atRest, m_key, CCryptoInterface::Encipher))
            return Failed;
        if (!QFile::remove(plain))
            qCWarning(lcDatabaseFiles, "cannot delete %s", qPrintable(plain));
        return Done;
    }
    // A working file newer than its enciphered copy holds changes that never
    // reached the at-rest file (the browser ended before it enciphered):
    // deciphering would throw them away.
    const QFileInfo plainInfo(plain);
    const QFileInfo atRestInfo(atRest);
    if (plainInfo.exists() && atRestInfo.exists() && plainInfo.lastModified() > atRestInfo.lastModified()) {
        qCInfo(lcDatabaseFiles, "kept %s: it is newer than %s", qPrintable(workingName), qPrintable(atRestName));
        return Done;
    }
    return m_crypto.CryptFile(atRest, plain, m_key, CCryptoInterface::Decipher) ? Done : Failed;
}

int DatabaseFiles::BackupDatabases(int id)
{
    if (!ensureBackupFolder())
        return Failed;
    if (id == AllDatabases) {
        bool ok = true;
        for (int each = FirstDatabase; each <= LastDatabase; ++each)
            ok = BackupDatabases(each) == Done && ok;
        ok = copyOver(path(kSessionWorking), backupPath(kSessionWorking)) != CopyResult::Failed && ok;
        return ok ? Done : Failed;
    }
    if (!isDatabaseId(id))
        return Failed;
    return CopyDatabasePair(unicodeAtRest(name(id)), narrowAtRest(name(id)), ToBackup);
}

int DatabaseFiles::RestoreDatabases(int id)
{
    if (!QFileInfo(backupFolder()).isDir())
        return Failed;
    if (id == AllDatabases) {
        bool ok = true;
        for (int each = FirstDatabase; each <= LastDatabase; ++each)
            ok = RestoreDatabases(each) == Done && ok;
        ok = copyOver(backupPath(kSessionWorking), path(kSessionWorking)) != CopyResult::Failed && ok;
        return ok ? Done : Failed;
    }
    if (!isDatabaseId(id))
        return Failed;
    return CopyDatabasePair(unicodeAtRest(name(id)), narrowAtRest(name(id)), FromBackup);
}

int DatabaseFiles::CopyDatabasePair(const QString &first, const QString &second, Direction direction)
{
    if (direction == ToBackup ? !ensureBackupFolder() : !QFileInfo(backupFolder()).isDir())
        return Failed;
    // A missing file is normal (one build's pair); a copy of a file that is
    // there and still fails is a failure.
    bool ok = true;
    for (const QString &name : {second, first}) {
        const CopyResult result = direction == ToBackup ? copyOver(path(name), backupPath(name))
                                                        : copyOver(backupPath(name), path(name));
        ok = result != CopyResult::Failed && ok;
    }
    return ok ? Done : Failed;
}

int DatabaseFiles::DeleteDatabaseFiles(int kind)
{
    if (kind != 0 && kind != 1)
        return Refused;
    for (int id = FirstDatabase; id <= LastDatabase; ++id) {
        const QString atRest = kind == 1 ? unicodeAtRest(name(id)) : narrowAtRest(name(id));
        QFile::remove(path(working(atRest)));
    }
    return Done;
}
