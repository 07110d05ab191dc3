#include "launcher/LauncherHost.h"

#include "core/program/ErrorLog.h"
#include "core/program/LauncherLink.h"
#include "core/program/RegistryValues.h"
#include "core/storage/CTalFile.h"
#include "core/program/LauncherSettings.h"
#include "platform/Link.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLockFile>
#include <QLoggingCategory>
#include <QProcess>

#include <csignal>
#include <cstdio>
#include <utility>

Q_LOGGING_CATEGORY(lcLauncherHost, "taliro.launcher")

namespace {

// The browser answers link commands at once; one that does not is not
// waited for longer.
constexpr int BrowserReplyMs = 5000;
// How much of the browser's error output is kept to tell why it ended.
constexpr qsizetype ErrorTailBytes = 2048;
constexpr int ErrorTailLines = 6;

// The browser reads the address at its start, before it asks anything of
// this launcher: one that fits the pipe is in it at once, a longer one is
// waited for as the browser reads it, and what is left after the wait goes
// from the event loop. A browser that ends unread takes it with it.
void handAddressTo(QProcess &browser, const QString &url)
{
    browser.write(url.toUtf8());
    browser.closeWriteChannel();
    const QDeadlineTimer deadline(BrowserReplyMs);
    bool writing = true;
    while (writing && browser.bytesToWrite() > 0)
        writing = browser.waitForBytesWritten(int(deadline.remainingTime()));
}

QString lastLines(const QByteArray &bytes)
{
    QStringList lines = QString::fromLocal8Bit(bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.size() > ErrorTailLines)
        lines = lines.mid(lines.size() - ErrorTailLines);
    return lines.join(QLatin1Char('\n')).trimmed();
}

} // namespace

LauncherHost::LauncherHost() = default;

// The launcher ends once the browser is gone, or leaves it running first
// (leaveBrowserRunning), so the process object never kills a child here.
LauncherHost::~LauncherHost() = default;

bool LauncherHost::isBrowserRunning() const
{
    return (m_browser && m_browser->state() != QProcess::NotRunning) || isBrowserListening();
}

bool LauncherHost::isBrowserListening() const
{
    return Platform::Link::exists(BrowserWindowTitle);
}

// Read from the browser's instance lock, which is never taken here: a
// browser starting meanwhile must not find it held.
bool LauncherHost::isOtherBrowserThere() const
{
    const QLockFile lock(Platform::Link::folder() + QStringLiteral("/browser.lock"));
    qint64 pid = 0;
    QString host;
    QString application;
    if (!lock.getLockInfo(&pid, &host, &application) || pid <= 0 || pid == m_browserPid)
        return false;
    return ::kill(pid_t(pid), 0) == 0;
}

std::optional<LauncherHost::BrowserEnd> LauncherHost::takeBrowserEnd()
{
    if (m_endTold || !m_browser || m_browser->state() != QProcess::NotRunning)
        return std::nullopt;
    m_endTold = true;
    BrowserEnd end;
    end.pid = m_browserPid;
    end.crashed = m_browser->exitStatus() == QProcess::CrashExit;
    end.code = m_browser->exitCode();
    end.ranMs = QDateTime::currentMSecsSinceEpoch() - m_startedMs;
    passOnErrorOutput();
    return end;
}

QString LauncherHost::lastWords() const
{
    return lastLines(m_errorTail);
}

int LauncherHost::postToBrowser(int command, int argument)
{
    if (!isBrowserListening())
        return LauncherMissing;
    const Platform::LinkMessage message{Message::Link::Command, quint64(quint32(command)), qint64(argument)};
    if (Platform::Link::post(BrowserWindowTitle, message))
        return 1;
    // Nobody waits for the answer, so nobody would learn that it was lost.
    const QString text = QStringLiteral("The browser did not get command %1 (argument %2): the link could not deliver it.")
                             .arg(command)
                             .arg(argument);
    qCWarning(lcLauncherHost, "%s", qPrintable(text));
    if (!ErrorLog::Append(text, QStringLiteral("talirolaunch")))
        qCWarning(lcLauncherHost, "cannot write the error log");
    return 0;
}

bool LauncherHost::sendToBrowser(int command, int argument)
{
    const Platform::LinkMessage message{Message::Link::Command, quint64(quint32(command)), qint64(argument)};
    return Platform::Link::send(BrowserWindowTitle, message, BrowserReplyMs) == 1;
}

QString LauncherHost::browserProgram()
{
    const QString configured = LauncherSettings::browserProgram();
    return configured.isEmpty() ? CTalFile::GetProgramFolder() + QStringLiteral("taliroweb") : configured;
}

QStringList LauncherHost::browserArguments(const QStringList &switches, bool hasUrl)
{
    QStringList arguments = switches;
    if (hasUrl)
        arguments << StartUrlSwitch;
    return arguments;
}

bool LauncherHost::startBrowser(const QStringList &switches, const QString &url)
{
    if (m_browser && m_browser->state() != QProcess::NotRunning) {
        qCWarning(lcLauncherHost, "the browser started before still runs: no second one is started");
        return false;
    }
    const QString program = browserProgram();
    const QFileInfo file(program);
    if (!file.isFile() || !file.isExecutable()) {
        qCWarning(lcLauncherHost, "cannot start the browser %s", qPrintable(program));
        return false;
    }
    auto browser = std::make_unique<QProcess>();
    browser->setProgram(file.absoluteFilePath());
    browser->setArguments(browserArguments(switches, !url.isEmpty()));
    browser->setWorkingDirectory(file.absolutePath());
    // Its error output passes through, and its end is kept to tell why a
    // browser ended at its start.
    browser->setProcessChannelMode(QProcess::ForwardedOutputChannel);
    // The address goes through a pipe: on the command line every user could
    // read a password in it, and a file would keep it on the disk.
    if (url.isEmpty())
        browser->setStandardInputFile(QProcess::nullDevice());
    QObject::connect(browser.get(), &QProcess::readyReadStandardError, browser.get(),
                     [this] { passOnErrorOutput(); });
    QObject::connect(browser.get(), &QProcess::finished, browser.get(), [this] {
        if (m_browserEnded)
            m_browserEnded();
    }, Qt::QueuedConnection);
    browser->start();
    if (!browser->waitForStarted()) {
        qCWarning(lcLauncherHost, "cannot start the browser %s: %s", qPrintable(program),
                  qPrintable(browser->errorString()));
        return false;
    }
    if (!url.isEmpty())
        handAddressTo(*browser, url);
    m_errorTail.clear();
    m_browserPid = browser->processId();
    m_startedMs = QDateTime::currentMSecsSinceEpoch();
    m_endTold = false;
    m_browser = std::move(browser);
    return true;
}

void LauncherHost::passOnErrorOutput()
{
    if (!m_browser)
        return;
    const QByteArray bytes = m_browser->readAllStandardError();
    if (bytes.isEmpty())
        return;
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
    m_errorTail.append(bytes);
    if (m_errorTail.size() > ErrorTailBytes)
        m_errorTail = m_errorTail.right(ErrorTailBytes);
}

bool LauncherHost::endBrowser()
{
    if (!m_browser || m_browser->state() == QProcess::NotRunning)
        return false;
    m_browser->terminate();
    return true;
}

void LauncherHost::leaveBrowserRunning()
{
    if (!m_browser || m_browser->state() == QProcess::NotRunning)
        return;
    qCWarning(lcLauncherHost, "the launcher ends before the browser (pid %lld), which finishes its close alone",
              m_browserPid);
    // Deleted, the process object would kill the browser: it goes with this
    // process instead, and tells nobody of the browser's end.
    m_browser->disconnect();
    [[maybe_unused]] QProcess *const left = m_browser.release();
}

bool LauncherHost::runRepair()
{
    const QString command = LauncherSettings::repairCommand();
    if (command.isEmpty()) {
        qCWarning(lcLauncherHost, "repair requested, but no repair command is set");
        return false;
    }
    return CTalFile::RunProgram(command, {}, false, CTalFile::RunMode::Execute);
}

void LauncherHost::registerAssociations()
{
    RegisterAssociations(ownPath());
}

bool LauncherHost::isDefaultBrowser() const
{
    return IsDefaultBrowser(ownPath());
}

bool LauncherHost::isAutostartEnabled() const
{
    return IsAutostartEnabled(AutostartCommand(ownPath()));
}

void LauncherHost::setAutostart(bool on)
{
    SetAutostart(on ? AutostartCommand(ownPath()) : QString());
}

LaunchArguments LauncherHost::readHandOver()
{
    return LaunchArguments::fromHandOverText(ReadTempUrlFileText());
}

QString LauncherHost::ownPath() const
{
    return QCoreApplication::applicationFilePath();
}
