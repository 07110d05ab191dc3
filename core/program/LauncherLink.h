#pragma once

#include "core/messages/LinkMessages.h"
#include "core/program/ILauncherLink.h"

#include <QString>

// The titles of the two programs' link windows and the one message they
// exchange (Message::Link::Command): wParam is the command code, lParam its argument.
inline const QString LauncherWindowTitle = QStringLiteral("TaliroPro{2EA57866-5C95-18F0-48CD-241A-5477-71DD5F2633C2}");
inline const QString BrowserWindowTitle = QStringLiteral("TaliroPro{1A2C17F0-4D1D-6B0A-1F38-6C5B-5C26-3D6A2690A6E9}");

// The browser's switch for "the address to open comes on the standard
// input", which the launcher writes and closes as the browser starts.
inline const QString StartUrlSwitch = QStringLiteral("-starturl");

// The commands the browser sends the launcher, and the arguments they take.
namespace LauncherCommand {
enum : int {
    Update = 1094,           // argument: the kind of update request
    Backup = 1096,           // argument: which databases
    Exit = 1098,             // the browser ended
    StartBrowser = 1099,     // the browser ended and starts again
    Encipher = 1100,         // argument: which databases
    RegisterDefault = 1105,  // Taliro Pro becomes the default browser
    IsDefaultBrowser = 1106, // answers 1 when it is the default browser
    Repair = 1108,           // the browser ended for the database repair
    IsAutostart = 1109,      // answers 1 when starting with the desktop is registered
    SetAutostart = 1110,     // argument: 1 registers starting with the desktop, 0 clears it
    CancelUpdate = 1139,     // the running update task is cancelled
};
// The update request that reports its outcome to the user.
constexpr int ReportingCheck = 1095;
// The update request that downloads the newer version a check found.
constexpr int DownloadNewer = 1324;
// Every database, as the argument of Encipher.
constexpr int AllDatabases = 1224;
// The argument of Exit from a browser whose start ended before its window
// opened (having told the person why, or asked to end): the launcher then
// starts no browser that was asked for meanwhile, which would meet the same
// end, and ends.
constexpr int StartEnded = 1;
} // namespace LauncherCommand

// Results of the link itself.
constexpr int LauncherMissing = ILauncherLink::NoLauncher;
constexpr int LauncherTimedOut = ILauncherLink::TimedOut;
constexpr int LauncherLost = ILauncherLink::Lost;

// How long a waited command may take before the browser gives up on a
// launcher that hangs.
constexpr int LauncherReplyTimeoutMs = 60000;

// True when the launcher's link window exists.
bool IsLauncherRunning();

// Posts the command, or with wait sends it and returns the launcher's answer
// (1 done, 2 refused or failed, 5 unknown). LauncherMissing when the launcher
// is missing; LauncherTimedOut when a waited command got no answer in
// timeoutMs; LauncherLost when the launcher ended before it answered;
// without wait 1 when the command left, 0 when it could not.
// Blocks the calling thread while it waits.
int SendLauncherMessage(int command, int argument, bool wait, int timeoutMs = LauncherReplyTimeoutMs);
int SendLauncherCommand(int command, int argument, bool wait);

// The real link as the database manager takes it.
class CLauncherLink : public ILauncherLink
{
public:
    int SendCommand(int command, int argument, bool wait) override
    {
        return SendLauncherCommand(command, argument, wait);
    }
};
