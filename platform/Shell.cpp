#include "platform/Shell.h"

#include "platform/DataFolder.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>

namespace Platform {

namespace {

QString standardLocation(QStandardPaths::StandardLocation location)
{
    return QStandardPaths::writableLocation(location);
}

QString privateDataFolder(const QString &name)
{
    const QString path = dataPath(name);
    return makePrivateFolder(path) ? path : QString();
}

QString randomHex()
{
    return QString::number(QRandomGenerator::system()->generate(), 16).toUpper();
}

} // namespace

bool startProgram(const QString &program, const QStringList &arguments,
                  const QString &workingFolder, qint64 *pid)
{
    if (program.isEmpty())
        return false;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingFolder);
    process.setStandardInputFile(QProcess::nullDevice());
    return process.startDetached(pid);
}

bool openUrl(const QUrl &url)
{
    if (!url.isValid() || url.isRelative())
        return false;
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return QDesktopServices::openUrl(url);
    // Without a GUI application (the launcher's early start, tools) the
    // desktop's opener is asked directly; the URL is one argument.
    return startProgram(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)});
}

bool openLocalPath(const QString &path)
{
    if (path.isEmpty())
        return false;
    return openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

QString specialFolder(SpecialFolder which)
{
    switch (which) {
    case SpecialFolder::Home:
        return QDir::homePath();
    case SpecialFolder::Desktop:
        return standardLocation(QStandardPaths::DesktopLocation);
    case SpecialFolder::Documents:
        return standardLocation(QStandardPaths::DocumentsLocation);
    case SpecialFolder::Downloads:
        return standardLocation(QStandardPaths::DownloadLocation);
    case SpecialFolder::Pictures:
        return standardLocation(QStandardPaths::PicturesLocation);
    case SpecialFolder::Music:
        return standardLocation(QStandardPaths::MusicLocation);
    case SpecialFolder::Videos:
        return standardLocation(QStandardPaths::MoviesLocation);
    case SpecialFolder::Fonts:
        return standardLocation(QStandardPaths::FontsLocation);
    case SpecialFolder::Applications:
        return standardLocation(QStandardPaths::ApplicationsLocation);
    case SpecialFolder::Autostart:
        return standardLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart");
    case SpecialFolder::AppData:
        return dataFolder();
    case SpecialFolder::InternetCache:
        return privateDataFolder(QStringLiteral("cache"));
    case SpecialFolder::Cookies:
        return privateDataFolder(QStringLiteral("cookies"));
    case SpecialFolder::Favorites:
        return privateDataFolder(QStringLiteral("favorites"));
    case SpecialFolder::Temporary:
        return tempFolder();
    case SpecialFolder::Drives:
        return QDir::rootPath();
    case SpecialFolder::NetworkPlaces:
        return {};
    }
    return {};
}

QString tempFolder()
{
    return privateDataFolder(QStringLiteral("temp"));
}

std::unique_ptr<QTemporaryFile> newTempFile(const QString &prefix)
{
    const QString folder = tempFolder();
    if (folder.isEmpty())
        return nullptr;
    QString name = prefix;
    name.remove(QLatin1Char('/'));
    auto file = std::make_unique<QTemporaryFile>(folder + QLatin1Char('/') + name
                                                 + QStringLiteral("XXXXXX.tmp"));
    if (!file->open())
        return nullptr;
    return file;
}

QString makeRandomName(int groups)
{
    groups = qMax(groups, 2);
    QString name = randomHex() + randomHex() + QLatin1Char('-');
    for (int i = 2; i < groups; ++i)
        name += randomHex() + QLatin1Char('-');
    return name + randomHex() + randomHex() + randomHex();
}

} // namespace Platform
