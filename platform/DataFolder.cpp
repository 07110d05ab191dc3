#include "platform/DataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <fcntl.h>
#include <unistd.h>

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

bool createPrivateFile(const QString &path, const QByteArray &data)
{
    // Written under a private temporary name, then linked into place: link
    // fails when another process made the file first.
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temp = target + ".new-" + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, data.constData(), size_t(data.size())) == data.size() && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    const bool linked = written && closed && ::link(temp.constData(), target.constData()) == 0;
    ::unlink(temp.constData());
    return linked;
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
