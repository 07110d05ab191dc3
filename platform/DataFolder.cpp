#include "platform/DataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace Platform {

void setApplicationIdentity()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Moravel"));
    QCoreApplication::setApplicationName(QStringLiteral("Taliro Pro"));
}

bool makePrivateFolder(const QString &path)
{
    if (!QDir().mkpath(path))
        return false;
    return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString dataFolder()
{
    QString folder = QString::fromLocal8Bit(qgetenv("TALIRO_HOME"));
    if (folder.isEmpty()) {
        // Both programs ask with the same identity, even before QCoreApplication
        // names are set.
        if (QCoreApplication::organizationName().isEmpty())
            setApplicationIdentity();
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    }
    folder = QDir::cleanPath(QDir(folder).absolutePath());
    if (!QFileInfo::exists(folder))
        makePrivateFolder(folder);
    return folder;
}

QString dataPath(const QString &name)
{
    return dataFolder() + QLatin1Char('/') + name;
}

} // namespace Platform
