#include "launcher/CLauncherDlg.h"

#include "core/program/ErrorLog.h"
#include "core/program/LastRunReport.h"
#include "core/program/LauncherLink.h"
#include "core/program/RegistryValues.h"
#include "core/text/TextIds.h"
#include "launcher/DatabaseFiles.h"
#include "launcher/IUpdater.h"
#include "launcher/LauncherHost.h"
#include "platform/LinkListener.h"

#include <QDateTime>
#include <QLocale>
#include <QLoggingCategory>

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

Q_LOGGING_CATEGORY(lcLauncherDlg, "taliro.launcher.link")

namespace {

// How long the history waits for the browser's ask for its typed addresses.
constexpr int kHistoryAfterAddressesMs = 1000;
// How long a request to end waits for the browser's close: ample for its
// save, well within the time a logout gives before it kills what remains.
constexpr int kEndWaitMs = 30000;

} // namespace

CLauncherDlg::CLauncherDlg(LauncherHost &host, DatabaseFiles &databases, IUpdater *updater, QObject *parent)
    : QObject(parent), m_host(host), m_databases(databases), m_updater(updater)
{
    m_pendingTimer.setSingleShot(true);
    connect(&m_pendingTimer, &QTimer::timeout, this, &CLauncherDlg::decipherNextPending);
    m_endWait.setSingleShot(true);
    m_endWait.setInterval(kEndWaitMs);
    connect(&m_endWait, &QTimer::timeout, this, &CLauncherDlg::endNow);
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        keepTitle();
        watchBrowser();
        replay();
        endOnceBrowserGone();
    });
    // What waited for the browser to go (its exit above all) runs as soon as it has.
    m_host.setBrowserEndedHandler([this] {
        if (m_ended)
            return;
        watchBrowser();
        replay();
        endOnceBrowserGone();
    });
}

CLauncherDlg::~CLauncherDlg()
{
    m_host.setBrowserEndedHandler({});
}

void CLauncherDlg::setStartArguments(const QStringList &switches, const QString &url)
{
    m_switches = switches;
    m_url = url;
}

void CLauncherDlg::setDelays(int startBrowserMs, int afterRestoreMs)
{
    m_startDelayMs = startBrowserMs;
    m_restoreDelayMs = afterRestoreMs;
}

bool CLauncherDlg::open()
{
    m_listener = new Platform::LinkListener(LauncherWindowTitle, this);
    m_listener->setHandler([this](const Platform::LinkMessage &message) -> std::optional<qint64> {
        if (message.message != Message::Link::Command)
            return 0;
        // Only codes and arguments of the command table get through.
        if (message.wParam > quint64(std::numeric_limits<int>::max())
            || message.lParam < std::numeric_limits<int>::min() || message.lParam > std::numeric_limits<int>::max())
            return Unknown;
        // An ending launcher takes no start: unanswered, the start that
        // handed it over finds no launcher and becomes the launcher itself.
        if (!takes(int(message.wParam)))
            return std::nullopt;
        return dispatch(int(message.wParam), int(message.lParam));
    });
    if (!m_listener->listen())
        return false;
    m_timer.start();
    // Until the start command has run, the browser counts as on its way, so
    // a second launcher's start that comes first does not start another.
    m_startScheduled = true;
    m_startQueued = true;
    QTimer::singleShot(0, this, &CLauncherDlg::startNow);
    return true;
}

void CLauncherDlg::startNow()
{
    if (!std::exchange(m_startQueued, false))
        return;
    m_startScheduled = false;
    dispatch(Start, 0);
}

void CLauncherDlg::keepTitle()
{
    if (m_listener && !m_listener->isListening() && !m_listener->listen())
        qCWarning(lcLauncherDlg, "the launcher's link window lost its title");
}

bool CLauncherDlg::isBusy() const
{
    return m_updater && m_updater->IsBusy();
}

int CLauncherDlg::append(int command, int argument, int reply)
{
    m_queue.append({command, argument});
    return reply;
}

int CLauncherDlg::queueIfBusy(int command, int argument)
{
    if (isBusy())
        return append(command, argument, Done);
    switch (command) {
    case Backup:
        return backup(argument);
    case Restore:
        return restore(argument);
    case Encipher:
        return m_databases.CryptDatabases(argument, DatabaseFiles::Encipher);
    default:
        return decipher(argument);
    }
}

// All but the history (and the typed addresses) answers as soon as the rest
// is plain; those left follow, one per turn, before any later command.
int CLauncherDlg::decipher(int argument)
{
    const int result = m_databases.CryptDatabases(argument, DatabaseFiles::Decipher);
    // A good file the disk would not have deciphered, or one it could not
    // read, is no damage: the browser says what the disk refused and
    // replaces nothing.
    if (const auto refused = m_databases.TakeDiskRefusal(argument))
        return ILauncherLink::DiskReply(*refused);
    if (m_databases.TakeTornEndLeftOut(argument))
        return TornEndLeftOut;
    const QList<int> left = DatabaseFiles::LeftBy(argument);
    if (left.isEmpty())
        return result;
    m_pending = left;
    m_pendingTimer.start(0);
    return result;
}

// The browser asks for its typed addresses by their id as soon as the rest
// is plain: the history waits for that ask (a while at most), so a large
// history's decipher does not hold the answer back.
void CLauncherDlg::decipherNextPending()
{
    if (m_pending.isEmpty())
        return;
    const int id = m_pending.takeFirst();
    m_databases.CryptDatabases(id, DatabaseFiles::Decipher);
    if (!m_pending.isEmpty())
        m_pendingTimer.start(id == DatabaseFiles::AddressDatabase ? kHistoryAfterAddressesMs : 0);
}

// The decipher of one database waits only for that one, and the rest
// follows right after it; every other command finds all of them plain (the
// start-up backup takes each along).
void CLauncherDlg::decipherPending(int command, int argument)
{
    if (command == Decipher && DatabaseFiles::isDatabaseId(argument)) {
        if (m_pending.removeOne(argument))
            m_databases.CryptDatabases(argument, DatabaseFiles::Decipher);
        if (!m_pending.isEmpty())
            m_pendingTimer.start(0);
        return;
    }
    m_pendingTimer.stop();
    for (int id : std::exchange(m_pending, {}))
        m_databases.CryptDatabases(id, DatabaseFiles::Decipher);
}

// An encipher the browser asked for before the launcher began to end, still
// in the link when it ends: the plain data it names is put at rest.
bool CLauncherDlg::runsAfterEnd(int command)
{
    return command == Encipher;
}

bool CLauncherDlg::startsBrowser(int command)
{
    return command == StartBrowserCommand || command == OpenHandOverUrl;
}

// One asked to end still serves the closing browser, but takes no start.
bool CLauncherDlg::takes(int command) const
{
    if (m_ended)
        return runsAfterEnd(command);
    return !m_endRequested || !startsBrowser(command);
}

int CLauncherDlg::dispatch(int command, int argument)
{
    if (m_ended && !runsAfterEnd(command))
        return Refused;
    // The browser asks for its start-up backup once its window is built.
    if (command == Backup && argument == DatabaseFiles::AllDatabases)
        m_browserUp = true;
    decipherPending(command, argument);
    if (command == Exit && argument == StartEndedArgument && !std::exchange(m_startEnded, true))
        dropWaitingStarts();
    if (m_startEnded && startsBrowser(command))
        return dropStart(command);
    switch (command) {
    case PresenceTest:
        return Done;
    case Start:
        return startBrowserFromCommandLine();
    case Update:
        return update(argument);
    case Backup:
    case Restore:
    case Encipher:
    case Decipher:
        return queueIfBusy(command, argument);
    case Exit:
        return exit(argument);
    case StartBrowserCommand:
        return startBrowserCommand(argument);
    case DeleteFiles:
        return m_databases.DeleteDatabaseFiles(argument) == DatabaseFiles::Done ? Done : Refused;
    case SetAsideWorkingFile:
        return m_databases.SetAsideWorkingFile(argument) == DatabaseFiles::Done ? Done : Refused;
    case RegisterAssociationsCommand:
        m_host.registerAssociations();
        return Done;
    case IsDefaultBrowserCommand:
        return m_host.isDefaultBrowser() ? Done : Refused;
    case OpenHandOverUrl:
        return openHandOverUrl();
    case Repair:
        return repair(argument);
    case IsAutostartCommand:
        return m_host.isAutostartEnabled() ? Done : Refused;
    case SetAutostartCommand:
        m_host.setAutostart(argument == 1);
        return Done;
    case CancelUpdate:
        if (m_updater)
            m_updater->CancelTask();
        return Done;
    default:
        return Unknown;
    }
}

void CLauncherDlg::replay()
{
    // A tick that arrives while a replayed command still runs (inside an
    // update task) leaves the queue alone, so each entry runs once.
    if (m_replaying || m_queue.isEmpty())
        return;
    m_replaying = true;
    const QueuedCommand next = m_queue.takeFirst();
    dispatch(next.command, next.argument);
    m_replaying = false;
}

bool CLauncherDlg::isQueued(int command) const
{
    return std::any_of(m_queue.cbegin(), m_queue.cend(), [command](const QueuedCommand &queued) {
        return queued.command == command;
    });
}

// A browser is running, or about to be started.
bool CLauncherDlg::browserActive() const
{
    return m_startScheduled || m_host.isBrowserRunning();
}

// The browser has asked to end (its exit waits for it to be gone).
bool CLauncherDlg::browserClosing() const
{
    return isQueued(Exit);
}

bool CLauncherDlg::startWaiting() const
{
    return m_startScheduled || m_startAfterRestore || isQueued(StartBrowserCommand) || isQueued(OpenHandOverUrl);
}

int CLauncherDlg::startBrowserFromCommandLine()
{
    // The start address is handed on once and not kept.
    const QString url = std::exchange(m_url, QString());
    if (!browserActive()) {
        launch(m_switches, url);
        return Done;
    }
    // A browser runs that an earlier launcher started (that launcher died):
    // it gets the address, or comes to the front.
    if (url.isEmpty())
        return secondStart();
    if (!WriteTempUrlFile(LaunchArguments{m_switches, url}.handOverText()))
        return Refused;
    return openHandOverUrl();
}

int CLauncherDlg::startBrowser()
{
    // One browser per data folder: a start already on its way is the one.
    if (m_startScheduled)
        return Done;
    m_startScheduled = true;
    // A closing browser gets a moment to let go of its link window and files.
    QTimer::singleShot(m_startDelayMs, this, [this] {
        m_startScheduled = false;
        launch({}, {});
    });
    return Done;
}

void CLauncherDlg::launch(const QStringList &switches, const QString &url)
{
    if (m_endRequested || m_startEnded)
        return;
    // The end of the browser before is told before a new one replaces it.
    reportBrowserEnd();
    m_gone.reset();
    m_browserUp = false;
    // Every start still waiting is served by this one; left queued, it would
    // start another browser once this one closes.
    m_queue.removeIf([](const QueuedCommand &queued) { return queued.command == StartBrowserCommand; });
    m_host.startBrowser(switches, url);
}

void CLauncherDlg::watchBrowser()
{
    if (m_ended)
        return;
    const bool died = reportBrowserEnd();
    if (!m_gone)
        return;
    // An orderly end's exit command may still be in the link.
    if (!died && !std::exchange(m_gone->lookedAt, true))
        return;
    const GoneBrowser gone = *std::exchange(m_gone, std::nullopt);
    // Without its browser the launcher has nothing left to do, unless a
    // start was asked for, or the browser's own exit does the rest.
    if (startWaiting())
        return;
    // A browser of an earlier launcher that holds the data folder is served.
    if (!died && (gone.exitCode == 0 || browserActive() || browserClosing() || m_host.isOtherBrowserThere()))
        return;
    endWithoutBrowser(gone);
}

// What the gone browser held plain would stay so until the next start: it
// goes at rest now, as the browser's own close would have asked, unless
// another browser (an earlier launcher's) still works on it.
void CLauncherDlg::endWithoutBrowser(const GoneBrowser &gone)
{
    if (!gone.cameUp && !gone.crashed && !m_endRequested)
        tellEndedAtStart(gone);
    if (!browserActive())
        putAtRest();
    exit(0);
}

void CLauncherDlg::tellEndedAtStart(const GoneBrowser &gone)
{
    QString text = QStringLiteral("Taliro Pro could not start: its browser ended as it started, before its window "
                                  "opened (exit code %1).")
                       .arg(gone.exitCode);
    text += gone.lastWords.isEmpty() ? QStringLiteral(" It said nothing on its error output.")
                                     : QStringLiteral(" Its last words were:\n") + gone.lastWords;
    qCCritical(lcLauncherDlg, "%s", qPrintable(text));
    if (!ErrorLog::Append(text, QStringLiteral("talirolaunch")))
        qCWarning(lcLauncherDlg, "cannot write the error log");
    m_endMessage = text;
}

void CLauncherDlg::putAtRest()
{
    m_pendingTimer.stop();
    m_pending.clear();
    m_databases.CryptDatabases(DatabaseFiles::AllDatabases, DatabaseFiles::Encipher);
}

void CLauncherDlg::requestEnd()
{
    if (m_ended)
        return;
    if (std::exchange(m_endRequested, true)) {
        qCInfo(lcLauncherDlg, "asked to end again: the launcher ends now");
        endNow();
        return;
    }
    qCInfo(lcLauncherDlg, "asked to end: the browser closes first");
    // A start that waited would bring a browser back after the end.
    m_queue.removeIf([](const QueuedCommand &queued) { return startsBrowser(queued.command); });
    // A browser of an earlier launcher is not this one's to signal: it
    // closes by itself, or is left running when the wait is over.
    m_host.endBrowser();
    m_endWait.start();
    endOnceBrowserGone();
}

// What a closing browser asked for is done; what it left plain, having
// died, goes at rest too.
void CLauncherDlg::endOnceBrowserGone()
{
    if (!m_endRequested || m_ended || browserActive() || isBusy())
        return;
    putAtRest();
    end();
}

// Nothing is enciphered under a browser still at work on its files: plain
// but whole, they are its to put at rest once it finds no launcher.
void CLauncherDlg::endNow()
{
    if (m_ended)
        return;
    if (m_host.isBrowserRunning())
        m_host.leaveBrowserRunning();
    else
        putAtRest();
    end();
}

bool CLauncherDlg::reportBrowserEnd()
{
    const std::optional<LauncherHost::BrowserEnd> browserEnd = m_host.takeBrowserEnd();
    if (!browserEnd)
        return false;
    m_gone = GoneBrowser{browserEnd->code, browserEnd->crashed, std::exchange(m_browserUp, false),
                         m_host.lastWords(), false};
    if (!browserEnd->crashed)
        return false;
    const QString text = QStringLiteral("The browser (pid %1) ended abnormally after %2 s: signal %3 (%4).")
                             .arg(browserEnd->pid)
                             .arg(browserEnd->ranMs / 1000)
                             .arg(browserEnd->code)
                             .arg(QString::fromLocal8Bit(::strsignal(browserEnd->code)));
    qCCritical(lcLauncherDlg, "%s", qPrintable(text));
    if (!ErrorLog::Append(text, QStringLiteral("talirolaunch")))
        qCWarning(lcLauncherDlg, "cannot write the error log");
    const QString when = QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("d MMM yyyy, HH:mm:ss"));
    const QString report = QStringLiteral("The last run of Taliro Pro ended abnormally on %1. %2 "
                                          "What was saved before is kept; details are in errorlog.txt.")
                               .arg(when, text);
    if (!LastRunReport::Record(report))
        qCWarning(lcLauncherDlg, "cannot record the abnormal end for the next start");
    return true;
}

int CLauncherDlg::backup(int argument)
{
    // Files that wait for a restart are installed before the start-up
    // backup, not before the backup of a database the browser read later.
    if (m_updater && argument == DatabaseFiles::AllDatabases)
        m_updater->RunUpdateTask(Backup);
    return m_databases.BackupDatabases(argument);
}

int CLauncherDlg::restore(int argument)
{
    if (m_databases.RestoreDatabases(argument) != DatabaseFiles::Done)
        return Refused;
    if (argument == DatabaseFiles::AllDatabases) {
        m_startAfterRestore = true;
        QTimer::singleShot(m_restoreDelayMs, this, [this] {
            m_startAfterRestore = false;
            startBrowser();
        });
    }
    return Done;
}

// A start asked for while the browser's start ended would meet the same
// end (a disk that does not read, say), with the databases deciphered in
// clear while its box waits: it is not made, and the launcher ends.
int CLauncherDlg::dropStart(int command)
{
    // The address handed over is not kept.
    const bool address = command == OpenHandOverUrl && !m_host.readHandOver().url.isEmpty();
    const QString text = QStringLiteral("A start of Taliro Pro asked for while the browser's start ended was not "
                                        "made%1.")
                             .arg(address ? QStringLiteral(": the address handed over was not opened") : QString());
    qCWarning(lcLauncherDlg, "%s", qPrintable(text));
    if (!ErrorLog::Append(text, QStringLiteral("talirolaunch")))
        qCWarning(lcLauncherDlg, "cannot write the error log");
    return Done;
}

void CLauncherDlg::dropWaitingStarts()
{
    QList<QueuedCommand> kept;
    for (const QueuedCommand &queued : std::exchange(m_queue, {})) {
        if (startsBrowser(queued.command))
            dropStart(queued.command);
        else
            kept.append(queued);
    }
    m_queue = kept;
}

int CLauncherDlg::exit(int argument)
{
    if (browserActive())
        return append(Exit, argument, Refused);
    if (isBusy())
        return append(Exit, argument, Done);
    // A start asked for while the browser closed wins over the exit.
    if (startWaiting())
        return Done;
    if (m_updater)
        m_updater->RunUpdateTask(Exit);
    // Asked to end from outside, or after a start that ended, the launcher
    // leaves nothing plain.
    if (m_endRequested || m_startEnded)
        putAtRest();
    end();
    return Done;
}

void CLauncherDlg::end()
{
    m_ended = true;
    m_timer.stop();
    m_endWait.stop();
    // The title goes at once: a launcher started from now on takes over
    // instead of handing its start to this one, which is ending. What is
    // already in the link is handled first.
    if (m_listener)
        m_listener->close();
    emit ended();
}

int CLauncherDlg::secondStart()
{
    if (!browserActive())
        return startBrowserCommand(0);
    const bool listening = m_host.isBrowserListening();
    // A running browser comes to the front; a starting one shows itself.
    if (!browserClosing() && listening && m_host.sendToBrowser(SecondStart, 0))
        return Done;
    if (!browserClosing() && !listening)
        return Done;
    // A closing browser refuses: a new one starts once it is gone.
    return append(StartBrowserCommand, SecondStartArgument, Refused);
}

int CLauncherDlg::startBrowserCommand(int argument)
{
    if (argument == SecondStartArgument)
        return secondStart();
    if (browserActive())
        return append(StartBrowserCommand, argument, Refused);
    if (m_updater && !isBusy())
        m_updater->RunUpdateTask(StartBrowserCommand);
    return startBrowser();
}

int CLauncherDlg::update(int argument)
{
    if (isBusy()) {
        m_host.postToBrowser(UpdateRefused, 0);
        return Refused;
    }
    if (!m_updater) {
        m_host.postToBrowser(UpdateCheckFailed, Text::UpdaterMissing);
        return Refused;
    }
    return m_updater->RunUpdateTask(argument);
}

int CLauncherDlg::openHandOverUrl()
{
    if (!browserClosing() && m_host.isBrowserListening() && m_host.sendToBrowser(OpenHandOverUrl, 0))
        return Done;
    // A browser that is starting, or closing and refusing, cannot take the
    // address: it waits for the browser to listen, or to be gone.
    if (browserActive())
        return append(OpenHandOverUrl, 0, Done);
    // With no browser to take it, the hand-over starts one, with its switches.
    const LaunchArguments handOver = m_host.readHandOver();
    if (!handOver.isEmpty())
        launch(handOver.switches, handOver.url);
    return Done;
}

int CLauncherDlg::repair(int argument)
{
    // The repair's own outcome is not part of the answer: whether it ran or
    // no repair command is set, the exit that follows answers.
    m_host.runRepair();
    // The exit part queues as 1098, so a waiting repair runs only once.
    return exit(argument);
}
