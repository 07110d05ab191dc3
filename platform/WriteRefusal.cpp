#include "platform/WriteRefusal.h"

#include "platform/DiskError.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QMutex>

namespace Platform {

namespace {

QMutex refusalMutex;
WriteRefusal::Listener refusalListener;
// What was told: the folder, the reason's kind and the outcome, so that many
// files refused in one folder (an export, say) make one report.
QSet<QString> toldRefusals;

QString folderOf(const QString &path)
{
    return QFileInfo(path).absolutePath();
}

} // namespace

QString WriteRefusal::describe(const QString &path, int error, const QString &outcome)
{
    const QFileInfo file(path);
    const DiskError::Kind kind = DiskError::kindOf(error, DiskError::Access::Write);
    const QString after = outcome.isEmpty() ? QStringLiteral("The file on the disk was left as it was.") : outcome;
    // The words name the folder: the file goes by its name, so the whole
    // text fits the error log's line.
    const QString what = QLatin1Char('"') + file.fileName() + QLatin1Char('"');
    return QStringLiteral("%1. %2. %3")
        .arg(DiskError::refusal(what, QStringLiteral("written"), kind, file.absolutePath(), error),
             DiskError::remedy(kind), after);
}

void WriteRefusal::setListener(Listener listener)
{
    QMutexLocker locker(&refusalMutex);
    refusalListener = std::move(listener);
}

void WriteRefusal::report(const QString &path, int error, const QString &outcome, Show show)
{
    const QString text = describe(path, error, outcome);
    Listener listener;
    {
        QMutexLocker locker(&refusalMutex);
        const QString key = folderOf(path) + QChar(0) + QString::number(int(DiskError::kindOf(error, DiskError::Access::Write))) + QChar(0) + outcome;
        if (toldRefusals.contains(key))
            return;
        toldRefusals.insert(key);
        listener = refusalListener;
    }
    if (!listener) {
        // Without a program to tell the person, the error output is told,
        // unless the caller says it in its own words.
        if (show == Show::Box)
            qWarning("%s", qPrintable(text));
        return;
    }
    listener(text, show);
}

void WriteRefusal::written(const QString &path)
{
    const QString prefix = folderOf(path) + QChar(0);
    QMutexLocker locker(&refusalMutex);
    toldRefusals.removeIf([&prefix](const QString &key) { return key.startsWith(prefix); });
}

} // namespace Platform
