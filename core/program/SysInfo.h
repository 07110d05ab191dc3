#pragma once

#include <QString>
#include <QStringList>

// What the program needs to know about the machine.
namespace SysInfo {

// Version codes shared with the launcher; a Linux system reports LaterNT.
enum OSVersionCode {
    UnknownOS = 0,
    Win32s = 9,
    Win95 = 10,
    Win98 = 11,
    WinMe = 12,
    OtherNT = 13,
    WinNT4 = 14,
    Win2000 = 15,
    WinXP = 16,
    WinVista = 17,
    Win7 = 18,
    NT70 = 19,
    LaterNT = 20,
};

struct OSVersion
{
    int code = 0;
    int servicePack = 0;
};

int GetOSVersionCode();
// False for a null record.
bool GetOSVersion(OSVersion *version);
OSVersion GetOSVersionCopy();
QString GetOSShortName(int code);
QString GetOSShortName();
// The system's name with the running kernel's name, release and build.
QString GetOSLongName();

// The host name, read once.
const QString &GetComputerName();
// False, without copying, while another caller is copying.
bool CopyComputerName(QString &out);
// The login name of the process's user, read on every call; the previous
// value stays when it cannot be read.
QString GetUserName();
bool CopyUserName(QString &out);

// The HTTP library's version, "" when unknown.
QString GetInternetLibraryVersionText();

// True when a connection to the address's server could be opened and a GET
// request sent, whatever the answer. A bare host name is tried as http.
bool IsUrlReachable(const QString &url, int timeoutMs = 10000);

// The command that ends the session: kind 1 powers off, 2 reboots, 3 halts,
// anything else logs the user off.
QStringList ShutdownCommand(int kind, bool force);
bool ShutdownSystem(int kind, bool force);

} // namespace SysInfo
