#include "core/storage/PlainDatabases.h"

#include "core/security/CCryptoInterface.h"
#include "core/security/DatabaseKey.h"
#include "core/storage/AtRestFile.h"
#include "core/storage/CDatabaseManager.h"
#include "core/storage/DatabaseJournal.h"
#include "core/storage/DatabaseWords.h"
#include "platform/DiskError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using Platform::DiskError;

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

// What the person knows the file as, in the words every report uses.
QString Title(const Pair &file)
{
    return DatabaseWords::OfFile(QFileInfo(file.working).fileName());
}

// Why a file stayed plain: what the disk refused, or the reason given.
QString Refused(const QString &folder, int error, const QString &otherwise)
{
    if (!DiskError::isDiskError(error))
        return otherwise;
    return DiskError::describe(DiskError::kindOf(error, folder), folder);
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
    const auto keep = [&result](const Pair &file, const QString &what, const QString &why) {
        result.kept.append(QFileInfo(file.working).fileName());
        result.keptWhy.append(what + QLatin1String(" (") + why + QLatin1Char(')'));
    };
    for (const Pair &file : files) {
        // Empty, it holds nothing of the session: the at-rest file keeps the
        // last saved state.
        if (QFileInfo(file.working).size() == 0 && QFileInfo::exists(file.atRest) && QFile::remove(file.working))
            continue;
        // A journal goes after the document at rest, as the launcher adds
        // it; enciphered over that file it would replace the whole document
        // by the few lines it holds.
        const bool journal =
            file.database && QFileInfo::exists(file.atRest) && DatabaseJournal::IsJournalFile(file.working);
        const QString what = journal ? QLatin1String("the latest changes to ") + Title(file) : Title(file);
        if (file.database && !journal) {
            const QString reason = CDatabaseManager::UnreadableReason(file.working);
            if (!reason.isEmpty()) {
                keep(file, what, QStringLiteral("its unsaved copy did not read whole"));
                continue;
            }
        }
        const AtRestFile::Outcome put =
            journal ? AtRestFile::appendJournal(crypto, key.key, file.working, file.atRest)
                    : AtRestFile::put(crypto, key.key, file.working, file.atRest, AtRestFile::Way::Replace);
        switch (put.result) {
        case AtRestFile::Result::Done:
            break;
        case AtRestFile::Result::Undeciphered:
            keep(file, what, QStringLiteral("its enciphered file ended in a write cut short"));
            continue;
        case AtRestFile::Result::Changed:
            keep(file, what, QStringLiteral("it was written while it was enciphered"));
            continue;
        case AtRestFile::Result::Failed:
            keep(file, what, Refused(folder, put.error, QStringLiteral("it could not be enciphered")));
            continue;
        }
        if (!QFile::remove(file.working)) {
            keep(file, what, QStringLiteral("its unenciphered copy could not be removed"));
            continue;
        }
        result.atRest.append(QFileInfo(file.working).fileName());
    }
    return result;
}
