#pragma once

#include <QString>
#include <QStringList>

// What the launcher's dispatcher does outside itself: the browser's link
// window, starting the browser, the repair command and the desktop
// registrations. Tests put a fake in its place.
class LauncherHost
{
public:
    virtual ~LauncherHost() = default;

    virtual bool isBrowserRunning() const;
    // The post's result (1 sent, 0 not delivered), or 6 when the browser's
    // link window is missing.
    virtual int postToBrowser(int command, int argument);
    // Starts the browser detached with its switches first and a URL, if any,
    // after "--", so a URL is never read as a switch.
    virtual bool startBrowser(const QStringList &switches, const QString &url);
    // Runs the repair command setting; false when none is set or it fails.
    virtual bool runRepair();

    virtual void registerAssociations();
    virtual bool isDefaultBrowser() const;
    virtual bool isAutostartEnabled() const;
    virtual void setAutostart(bool on);

    // The hand-over file: its first line, read once.
    virtual QString readHandOverUrl();

    // The launcher's own program file.
    virtual QString ownPath() const;

    // The browser program: the BrowserProgram setting when set, otherwise
    // "taliroweb" beside the launcher.
    static QString browserProgram();
    // The arguments the browser gets.
    static QStringList browserArguments(const QStringList &switches, const QString &url);
};
