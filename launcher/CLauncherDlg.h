#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <optional>

class DatabaseFiles;
class IUpdater;
class LauncherHost;

namespace Platform {
class LinkListener;
}

// The launcher's link window: takes the launcher's title, answers the link
// commands of the browser and of second launcher starts, and queues those
// that must wait for an update task or for the browser to close; a
// one-second timer replays the queue.
class CLauncherDlg : public QObject
{
    Q_OBJECT
public:
    enum Command {
        PresenceTest = 1034,
        Start = 1093,
        Update = 1094,
        Backup = 1096,
        Restore = 1097,
        Exit = 1098,
        StartBrowserCommand = 1099,
        Encipher = 1100,
        Decipher = 1101,
        DeleteFiles = 1103,
        SecondStart = 1104,
        RegisterAssociationsCommand = 1105,
        IsDefaultBrowserCommand = 1106,
        OpenHandOverUrl = 1107,
        Repair = 1108,
        IsAutostartCommand = 1109,
        SetAutostartCommand = 1110,
        SetAsideWorkingFile = 1111,
        CancelUpdate = 1139,
        UpdateCheckFailed = 1326,
        UpdateRefused = 1330,
    };
    // TornEndLeftOut: a database was deciphered without the torn last
    // segment of its enciphered file (see DatabaseFiles::TakeTornEndLeftOut).
    enum Reply { Done = 1, Refused = 2, TornEndLeftOut = 4, Unknown = 5 };
    // The argument of 1099 from a second launcher start without a URL: a
    // running or starting browser is only brought to the front.
    static constexpr int SecondStartArgument = 1104;
    // The argument of 1098 from a browser whose start ended before its
    // window opened: a start asked for meanwhile is dropped, not made.
    static constexpr int StartEndedArgument = 1;

    struct QueuedCommand
    {
        int command = 0;
        int argument = 0;
        bool operator==(const QueuedCommand &) const = default;
    };

    // The updater may be null: then there are no update tasks.
    CLauncherDlg(LauncherHost &host, DatabaseFiles &databases, IUpdater *updater, QObject *parent = nullptr);
    ~CLauncherDlg() override;

    // What the browser gets on the start command: its switches, and a URL.
    void setStartArguments(const QStringList &switches, const QString &url);
    // Waits before starting the browser, and after a full restore.
    void setDelays(int startBrowserMs, int afterRestoreMs);
    // How long a request to end waits for the browser to close.
    void setEndWait(int ms) { m_endWait.setInterval(ms); }

    // Takes the launcher's title, starts the replay timer and queues the
    // start command. False when another launcher holds the title.
    bool open();
    // Runs the queued start command now, before the event loop gets to it.
    void startNow();
    // An updater made after the window; the window must not run update
    // tasks before.
    void setUpdater(IUpdater *updater) { m_updater = updater; }

    // Runs one command as it arrived and gives its reply.
    int dispatch(int command, int argument);
    // Runs the first queued command, as the timer does every second.
    void replay();
    // Looks at the browser this launcher started: an abnormal end is logged
    // and recorded for the next start, and the launcher ends unless a start
    // waits. A browser that ended with an error code and no exit command
    // (looked at again at the next turn, as the command may still be in the
    // link) ends the launcher too, what it left plain going at rest; one that
    // had not come up yet is told to the person, with its last words. The
    // timer does this every second.
    void watchBrowser();
    // The logging and recording alone; true when the browser died. A start
    // does this, and never ends the launcher it is starting a browser from.
    bool reportBrowserEnd();
    // What the person is told as the launcher ends (a browser that ended at
    // its start); empty when nothing went wrong.
    QString endMessage() const { return m_endMessage; }
    // A request to end from outside (SIGTERM, SIGINT, SIGHUP): the browser
    // is asked to close, and is served until it has (a while at most); then
    // every database goes at rest and the launcher ends. A second request,
    // or a browser that is still there when the wait is over, ends the
    // launcher at once, leaving the browser its plain files.
    void requestEnd();

    QList<QueuedCommand> queue() const { return m_queue; }
    bool hasEnded() const { return m_ended; }

signals:
    // The exit command ran: the launcher ends.
    void ended();

private:
    // A browser gone, as it was seen.
    struct GoneBrowser
    {
        int exitCode = 0;
        bool crashed = false;
        // It had built its window (it asked for its start-up backup).
        bool cameUp = false;
        QString lastWords;
        bool lookedAt = false;
    };

    static bool runsAfterEnd(int command);
    void endWithoutBrowser(const GoneBrowser &gone);
    void tellEndedAtStart(const GoneBrowser &gone);
    static bool startsBrowser(int command);
    bool takes(int command) const;
    int queueIfBusy(int command, int argument);
    int decipher(int argument);
    void decipherNextPending();
    void decipherPending(int command, int argument);
    int append(int command, int argument, int reply);
    void dropWaitingStarts();
    int dropStart(int command);
    int startBrowserFromCommandLine();
    int startBrowser();
    void launch(const QStringList &switches, const QString &url);
    int secondStart();
    void end();
    void putAtRest();
    void endOnceBrowserGone();
    void endNow();
    bool browserActive() const;
    bool browserClosing() const;
    bool startWaiting() const;
    bool isQueued(int command) const;
    int backup(int argument);
    int restore(int argument);
    int exit(int argument);
    int startBrowserCommand(int argument);
    int update(int argument);
    int openHandOverUrl();
    int repair(int argument);
    bool isBusy() const;
    void keepTitle();

    LauncherHost &m_host;
    DatabaseFiles &m_databases;
    IUpdater *m_updater;
    Platform::LinkListener *m_listener = nullptr;
    QTimer m_timer;
    QTimer m_pendingTimer;
    QTimer m_endWait;
    QList<QueuedCommand> m_queue;
    QStringList m_switches;
    QString m_url;
    int m_startDelayMs = 1000;
    int m_restoreDelayMs = 3000;
    bool m_replaying = false;
    // What a decipher of all but some left for next (database ids, in turn).
    QList<int> m_pending;
    bool m_startScheduled = false;
    // The start command open() queued has not run yet.
    bool m_startQueued = false;
    bool m_ended = false;
    // An outside request to end came: no browser starts any more.
    bool m_endRequested = false;
    // The browser started last has built its window.
    bool m_browserUp = false;
    // A restore of all waits to start the browser again.
    bool m_startAfterRestore = false;
    // The browser's start ended before its window opened: no browser
    // starts any more.
    bool m_startEnded = false;
    std::optional<GoneBrowser> m_gone;
    QString m_endMessage;
};
