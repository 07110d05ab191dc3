#include "platform/DataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

void setApplicationIdentity()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Moravel"));
    QCoreApplication::setApplicationName(QStringLiteral("Taliro Pro"));
}

namespace {

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

// Clears the group's and others' bits; false when the path is a symbolic
// link or cannot be changed.
bool restrictEntry(const QString &path)
{
    struct stat status;
    const QByteArray name = QFile::encodeName(path);
    if (::lstat(name.constData(), &status) != 0 || S_ISLNK(status.st_mode))
        return false;
    const mode_t mode = status.st_mode & 07777;
    const mode_t wanted = S_ISDIR(status.st_mode) ? mode_t(0700) : mode_t(mode & 0700);
    return mode == wanted || ::chmod(name.constData(), wanted) == 0;
}

} // namespace

void keepNewFilesPrivate()
{
    ::umask(077);
}

void restrictToOwner(const QString &folder)
{
    // A data folder reached through a link is closed where it really is.
    const QString real = QFileInfo(folder).canonicalFilePath();
    if (real.isEmpty() || !restrictEntry(real))
        return;
    QDirIterator it(real, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        restrictEntry(it.next());
}

bool makePrivateFolder(const QString &path)
{
    if (!QDir().mkpath(path))
        return false;
    return QFile::setPermissions(path, kOwnerOnly);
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

void anchorDataFolder()
{
    const QString folder = QString::fromLocal8Bit(qgetenv("TALIRO_HOME"));
    if (folder.isEmpty() || QDir::isAbsolutePath(folder))
        return;
    qputenv("TALIRO_HOME", QFile::encodeName(QDir::cleanPath(QDir::current().absoluteFilePath(folder))));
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
    else
        restrictEntry(folder);
    return folder;
}

QString dataPath(const QString &name)
{
    return dataFolder() + QLatin1Char('/') + name;
}

} // namespace Platform
