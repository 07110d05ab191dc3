#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QTemporaryFile;
class QUrl;

namespace Platform {

// Folders the desktop knows. The browser's own folders (cache, cookies,
// favourites, temporary files) live in the private data folder, so clearing
// one never touches another program's files.
enum class SpecialFolder {
    Home,
    Desktop,
    Documents,
    Downloads,
    Pictures,
    Music,
    Videos,
    Fonts,
    Applications,
    Autostart,
    AppData,
    InternetCache,
    Cookies,
    Favorites,
    Temporary,
    Drives,
    NetworkPlaces,
};

// Starts a program detached, with its arguments handed over one by one: no
// shell ever parses them. An empty working folder keeps the current one.
bool startProgram(const QString &program, const QStringList &arguments,
                  const QString &workingFolder = {}, qint64 *pid = nullptr);

// Hands an absolute URL to the desktop. Relative URLs are refused, so a text
// can never reach the opener as a switch.
bool openUrl(const QUrl &url);

// Opens a local file or folder with the desktop's default application.
bool openLocalPath(const QString &path);

// The folder's path without a trailing slash; empty when this desktop has no
// such folder.
QString specialFolder(SpecialFolder which);

// A private (0700) folder in the data folder for temporary files.
QString tempFolder();

// An open temporary file (mode 0600) in tempFolder(); removed when the object
// goes unless the caller turns auto-remove off. Null when none can be made.
std::unique_ptr<QTemporaryFile> newTempFile(const QString &prefix = {});

// A random name from the system's random source: groups - 1 dashes between
// runs of upper-case hex digits, e.g. "1A2B-3C-4D-5E6F7A" for 5 groups.
// Fewer than 2 groups count as 2.
QString makeRandomName(int groups);

} // namespace Platform
