#include "core/storage/PlainDatabases.h"

#include "core/security/CCryptoInterface.h"
#include "core/security/DatabaseKey.h"
#include "core/storage/CDatabaseManager.h"
#include "core/storage/DatabaseJournal.h"
#include "core/storage/FileStamp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

struct Pair
{
    QString working;
    QString atRest;
    bool database;
};

QList<Pair> WorkingFiles(const QString &folder)
{
    const QDir dir(folder);
    QList<Pair> found;
    for (int type = 1; type <= CDatabaseManager::Count; ++type) {
        const QString atRest = dir.filePath(CDatabaseManager::GetName(type));
        const QString working = atRest + QLatin1String(".taldb");
        if (QFileInfo(working).isFile())
            found.append({working, atRest, true});
    }
    const QString session = dir.filePath(QStringLiteral("default.tal"));
    if (QFileInfo(session).isFile())
        found.append({session, dir.filePath(QStringLiteral("default")), false});
    return found;
}

// What the cipher library writes before its rename; a launcher killed at
// that moment leaves it, whole or not, beside the file it never replaced.
void RemoveUnfinished(const QString &folder)
{
    static const QRegularExpression unfinished(QStringLiteral("^\\.ossaril-[A-Za-z0-9]{6}$"));
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (unfinished.match(name).hasMatch())
            QFile::remove(dir.filePath(name));
    }
}

} // namespace

PlainDatabases::Result PlainDatabases::PutAtRest(const QString &folder, CCryptoInterface &crypto)
{
    Result result;
    RemoveUnfinished(folder);
    const QList<Pair> files = WorkingFiles(folder);
    if (files.isEmpty())
        return result;
    // Enciphered files are there or were: a missing key is never replaced here.
    const DatabaseKey::Result key = DatabaseKey::load(true);
    if (!key.error.isEmpty()) {
        result.error = key.error;
        return result;
    }
    for (const Pair &file : files) {
        const QString name = QFileInfo(file.working).fileName();
        // Empty, it holds nothing of the session: the at-rest file keeps the
        // last saved state.
        if (QFileInfo(file.working).size() == 0 && QFileInfo::exists(file.atRest) && QFile::remove(file.working))
            continue;
        // A journal enciphered over its at-rest file would replace the whole
        // document by the few lines it holds: it waits for the launcher,
        // which adds it to that file at the next start.
        if (file.database && QFileInfo::exists(file.atRest) && DatabaseJournal::IsJournalFile(file.working)) {
            result.kept.append(name + QLatin1String(": it holds changes the launcher adds at the next start"));
            continue;
        }
        if (file.database) {
            const QString reason = CDatabaseManager::UnreadableReason(file.working);
            if (!reason.isEmpty()) {
                result.kept.append(name + QLatin1String(": ") + reason);
                continue;
            }
        }
        const auto before = FileStamp::of(file.working);
        // The plain file goes only once its enciphered copy is complete.
        if (!crypto.CipherFile(file.working, file.atRest, key.key, CCryptoInterface::Encipher)) {
            result.kept.append(name + QLatin1String(": it cannot be enciphered"));
            continue;
        }
        if (FileStamp::of(file.working) != before || !QFile::remove(file.working)) {
            result.kept.append(name + QLatin1String(": it cannot be removed"));
            continue;
        }
        result.atRest.append(name);
    }
    return result;
}
