#include "launcher/CLauncherDlg.h"

#include "core/LauncherLink.h"
#include "launcher/DatabaseFiles.h"
#include "launcher/IUpdater.h"
#include "launcher/LauncherHost.h"
#include "platform/LinkListener.h"

#include <QLoggingCategory>

#include <limits>

Q_LOGGING_CATEGORY(lcLauncherDlg, "taliro.launcher.link")

CLauncherDlg::CLauncherDlg(LauncherHost &host, DatabaseFiles &databases, IUpdater *updater, QObject *parent)
    : QObject(parent), m_host(host), m_databases(databases), m_updater(updater)
{
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        keepTitle();
        replay();
    });
}

CLauncherDlg::~CLauncherDlg() = default;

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
    m_listener->setHandler([this](const Platform::LinkMessage &message) -> qint64 {
        if (message.message != LinkMessageId)
            return 0;
        // Only codes and arguments of the command table get through.
        if (message.wParam > quint64(std::numeric_limits<int>::max())
            || message.lParam < std::numeric_limits<int>::min() || message.lParam > std::numeric_limits<int>::max())
            return Unknown;
        return dispatch(int(message.wParam), int(message.lParam));
    });
    if (!m_listener->listen())
        return false;
    m_timer.start();
    QTimer::singleShot(0, this, [this] { dispatch(Start, 0); });
    return true;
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
        return m_databases.CryptDatabases(argument, DatabaseFiles::Decipher);
    }
}

int CLauncherDlg::dispatch(int command, int argument)
{
    if (m_ended)
        return Refused;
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

int CLauncherDlg::startBrowserFromCommandLine()
{
    m_host.startBrowser(m_switches, m_url);
    return Done;
}

int CLauncherDlg::startBrowser()
{
    // A closing browser gets a moment to let go of its link window and files.
    QTimer::singleShot(m_startDelayMs, this, [this] { m_host.startBrowser({}, {}); });
    return Done;
}

int CLauncherDlg::backup(int argument)
{
    // Files that wait for a restart are installed before the start-up backup.
    if (m_updater)
        m_updater->RunUpdateTask(Backup);
    return m_databases.BackupDatabases(argument);
}

int CLauncherDlg::restore(int argument)
{
    if (m_databases.RestoreDatabases(argument) != DatabaseFiles::Done)
        return Refused;
    if (argument == DatabaseFiles::AllDatabases)
        QTimer::singleShot(m_restoreDelayMs, this, [this] { startBrowser(); });
    return Done;
}

int CLauncherDlg::exit(int argument)
{
    if (m_host.isBrowserRunning())
        return append(Exit, argument, Refused);
    if (isBusy())
        return append(Exit, argument, Done);
    if (m_updater)
        m_updater->RunUpdateTask(Exit);
    m_ended = true;
    m_timer.stop();
    emit ended();
    return Done;
}

int CLauncherDlg::startBrowserCommand(int argument)
{
    if (m_host.isBrowserRunning())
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
        m_host.postToBrowser(UpdateCheckFailed, IUpdater::UpdaterMissing);
        return Refused;
    }
    return m_updater->RunUpdateTask(argument);
}

int CLauncherDlg::openHandOverUrl()
{
    if (m_host.isBrowserRunning()) {
        m_host.postToBrowser(OpenHandOverUrl, 0);
        return Done;
    }
    const QString url = m_host.readHandOverUrl();
    if (!url.isEmpty())
        m_host.startBrowser({}, url);
    return Done;
}

int CLauncherDlg::repair(int argument)
{
    const bool repaired = m_host.runRepair();
    // The exit part queues as 1098, so a waiting repair runs only once.
    const int reply = exit(argument);
    return repaired ? reply : Refused;
}
