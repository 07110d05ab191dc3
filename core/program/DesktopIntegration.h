#pragma once

#include <QString>
#include <QStringList>

// The freedesktop side of the associations: Taliro Pro's own .desktop file,
// the user's default-application choices in mimeapps.list and an autostart
// entry. Only the user's own XDG folders are written, and only Taliro Pro's
// own entries in them: other programs' files and choices are kept.
class DesktopIntegration
{
public:
    static QString desktopFileId();
    static QString desktopFilePath();   // $XDG_DATA_HOME/applications/<id>
    static QString mimeAppsPath();      // $XDG_CONFIG_HOME/mimeapps.list
    static QString autostartFilePath(); // $XDG_CONFIG_HOME/autostart/<id>

    // The types the browser takes as the default browser.
    static QStringList defaultBrowserTypes();

    // Writes the .desktop file that runs the launcher with the URL. False
    // when the path cannot be put on an Exec line or the file not written.
    static bool writeDesktopFile(const QString &launcherPath);

    // Puts Taliro Pro first for every default-browser type, keeping the
    // user's other choices behind it and every other line as it was.
    static bool makeDefaultBrowser();
    // True when the desktop file exists and is the first choice for http.
    static bool isDefaultBrowser();

    // On: writes an autostart entry running the launcher with "-tray".
    // Off: removes Taliro Pro's autostart entry.
    static bool setAutostart(const QString &launcherPath, bool on);
    static bool isAutostartEnabled();

    // One argument of an Exec line, quoted and escaped as the Desktop Entry
    // rules require; empty when it cannot be written (a line break).
    static QString execArgument(const QString &argument);
};
