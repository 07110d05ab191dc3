#include "platform/WriteRefusal.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QMutex>

#include <cerrno>
#include <cstring>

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

enum class Kind { Full, ReadOnly, NotAllowed, Gone, Other };

Kind kindOf(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return Kind::Full;
    case EROFS:
        return Kind::ReadOnly;
    case EACCES:
    case EPERM:
        return Kind::NotAllowed;
    case ENOENT:
        return Kind::Gone;
    default:
        return Kind::Other;
    }
}

} // namespace

QString WriteRefusal::describe(const QString &path, int error, const QString &outcome)
{
    const QFileInfo file(path);
    const QString name = QDir::toNativeSeparators(file.absoluteFilePath());
    const QString after = QLatin1Char(' ')
                          + (outcome.isEmpty() ? QStringLiteral("The file on the disk was left as it was.") : outcome);
    switch (kindOf(error)) {
    case Kind::Full:
        return QStringLiteral("\"%1\" could not be written: the disk is full. Free some space on it.").arg(name)
               + after;
    case Kind::ReadOnly:
        return QStringLiteral("\"%1\" could not be written: its folder is on a read-only disk. Make it writable.")
                   .arg(name)
               + after;
    case Kind::NotAllowed:
        return QStringLiteral("\"%1\" could not be written: you may not write to its folder. Give yourself that right.")
                   .arg(name)
               + after;
    case Kind::Gone:
        return QStringLiteral("\"%1\" could not be written: its folder \"%2\" is gone. Put it back.")
                   .arg(name, QDir::toNativeSeparators(file.absolutePath()))
               + after;
    case Kind::Other:
        break;
    }
    return QStringLiteral("\"%1\" could not be written: the disk reported an error (%2). Check that disk.")
               .arg(name, QString::fromLocal8Bit(std::strerror(error)))
           + after;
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
        const QString key = folderOf(path) + QChar(0) + QString::number(int(kindOf(error))) + QChar(0) + outcome;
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
