#pragma once

#include "launcher/LaunchArguments.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QProcess;

// What the launcher's dispatcher does outside itself: the browser's link
// window, starting the browser, the repair command and the desktop
// registrations. Tests put a fake in its place.
class LauncherHost
{
public:
    // How the browser this launcher started ended.
    struct BrowserEnd
    {
        qint64 pid = 0;
        bool crashed = false;
        // The exit code, or the signal that killed it.
        int code = 0;
        qint64 ranMs = 0;
    };

    LauncherHost();
    virtual ~LauncherHost();

    // The browser this launcher started is alive, or a browser listens.
    virtual bool isBrowserRunning() const;
    // A browser's link window listens.
    virtual bool isBrowserListening() const;
    // A browser this launcher did not start (an earlier launcher's) holds
    // the data folder, listening or not yet.
    virtual bool isOtherBrowserThere() const;
    // How the started browser ended, once; nothing while it runs or when
    // this was already told.
    virtual std::optional<BrowserEnd> takeBrowserEnd();
    // The last lines the browser started last wrote to its error output.
    virtual QString lastWords() const;
    // The post's result (1 sent, 0 not delivered), or 6 when the browser's
    // link window is missing.
    virtual int postToBrowser(int command, int argument);
    // Sends the command and waits a moment for the answer: true when the
    // browser took it (a closing browser refuses).
    virtual bool sendToBrowser(int command, int argument);
    // Starts the browser as this launcher's child, so that its end is seen,
    // with its switches. A URL goes on its standard input, never onto the
    // command line nor the disk. Refused while the browser started before
    // still runs.
    virtual bool startBrowser(const QStringList &switches, const QString &url);
    // Asks the browser this launcher started to close as at the exit command
    // (SIGTERM); false when it started none that still runs.
    virtual bool endBrowser();
    // The started browser outlives the launcher, which would otherwise kill
    // it as it ends: a launcher that stops waiting leaves it to finish its
    // close.
    virtual void leaveBrowserRunning();
    // Runs the repair command setting; false when none is set or it fails.
    virtual bool runRepair();

    virtual void registerAssociations();
    virtual bool isDefaultBrowser() const;
    virtual bool isAutostartEnabled() const;
    virtual void setAutostart(bool on);

    // Called once the started browser has ended, so the end is acted on at
    // once rather than at the next look.
    void setBrowserEndedHandler(std::function<void()> handler) { m_browserEnded = std::move(handler); }

    // The hand-over file: its URL and switches, read once.
    virtual LaunchArguments readHandOver();

    // The launcher's own program file.
    virtual QString ownPath() const;

    // The browser program: the BrowserProgram setting when set, otherwise
    // "taliroweb" beside the launcher.
    static QString browserProgram();
    // The arguments the browser gets: its switches, and the switch that
    // has it read its URL from its standard input when there is one.
    static QStringList browserArguments(const QStringList &switches, bool hasUrl);

private:
    void passOnErrorOutput();

    std::unique_ptr<QProcess> m_browser;
    // The end of what the started browser wrote to its error output.
    QByteArray m_errorTail;
    qint64 m_browserPid = 0;
    qint64 m_startedMs = 0;
    bool m_endTold = true;
    std::function<void()> m_browserEnded;
};
