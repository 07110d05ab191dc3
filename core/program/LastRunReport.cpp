#include "core/program/LastRunReport.h"

#include "platform/DataFolder.h"

#include <QFile>
#include <QSaveFile>

namespace {

QString reportPath()
{
    return Platform::dataPath(QStringLiteral("lastrun.txt"));
}

} // namespace

bool LastRunReport::Record(const QString &text)
{
    QSaveFile file(reportPath());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    file.write(text.toUtf8());
    return file.commit();
}

bool LastRunReport::Add(const QString &text)
{
    QFile file(reportPath());
    const QString before = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.read(64 * 1024)).trimmed() : QString();
    file.close();
    return Record(before.isEmpty() ? text : before + QStringLiteral("\n\n") + text);
}

QString LastRunReport::Take()
{
    QFile file(reportPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.read(64 * 1024)).trimmed();
    file.close();
    file.remove();
    return text;
}
