#include "core/LauncherLink.h"

#include "platform/Link.h"

namespace {

Platform::LinkMessage linkMessage(int command, int argument)
{
    // The argument travels as a signed 32-bit value, as the launcher reads it.
    return Platform::LinkMessage{LinkMessageId, quint64(quint32(command)), qint64(argument)};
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
        return Platform::Link::post(LauncherWindowTitle, linkMessage(command, argument)) ? 1 : 0;
    const std::optional<qint64> reply = Platform::Link::send(LauncherWindowTitle, linkMessage(command, argument), timeoutMs);
    return reply ? int(*reply) : LauncherTimedOut;
}

int SendLauncherCommand(int command, int argument, bool wait)
{
    return SendLauncherMessage(command, argument, wait);
}
