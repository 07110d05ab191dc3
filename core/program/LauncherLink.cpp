#include "core/program/LauncherLink.h"

#include "core/program/ErrorLog.h"
#include "platform/Link.h"

#include <QElapsedTimer>

namespace {

Platform::LinkMessage linkMessage(int command, int argument)
{
    // The argument travels as a signed 32-bit value, as the launcher reads it.
    return Platform::LinkMessage{Message::Link::Command, quint64(quint32(command)), qint64(argument)};
}

// Nobody waits for the answer, so nobody would learn that the command was
// lost: the log keeps it.
int postToLauncher(int command, int argument)
{
    if (Platform::Link::post(LauncherWindowTitle, linkMessage(command, argument)))
        return 1;
    ErrorLog::Keep(QStringLiteral("The launcher did not get command %1 (argument %2): the link could not deliver it.")
                       .arg(command)
                       .arg(argument),
                   QStringLiteral("taliroweb"));
    return 0;
}

} // namespace

bool IsLauncherRunning()
{
    return Platform::Link::exists(LauncherWindowTitle);
}

int SendLauncherMessage(int command, int argument, bool wait, int timeoutMs)
{
    if (!IsLauncherRunning())
        return LauncherMissing;
    if (!wait)
        return postToLauncher(command, argument);
    QElapsedTimer clock;
    clock.start();
    const std::optional<qint64> reply = Platform::Link::send(LauncherWindowTitle, linkMessage(command, argument), timeoutMs);
    if (reply)
        return int(*reply);
    // No answer until the time was up (give or take the timers' slack): a
    // launcher that hangs. Cut short: a launcher that ended (its title may
    // outlive the link for a moment).
    constexpr qint64 slackMs = 100;
    return timeoutMs >= 0 && clock.elapsed() + slackMs >= timeoutMs ? LauncherTimedOut : LauncherLost;
}

int SendLauncherCommand(int command, int argument, bool wait)
{
    return SendLauncherMessage(command, argument, wait);
}
