/*
 * Answers questions about the machine through Qt, the C library and the libcurl headers, tests
 * whether a server takes a connection, and ends the session through systemd's tools. The computer
 * and user names are cached in function statics under one shared mutex. Each Copy function puts
 * its own busy flag in front of that, so a second copier of the same name is turned away instead
 * of queuing.
 */
#include "core/program/SysInfo.h"

#include <QAtomicInt>
#include <QMutex>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSslSocket>
#include <QSysInfo>
#include <QTcpSocket>
#include <QUrl>

#include <curl/curlver.h>
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <memory>

namespace SysInfo {

namespace {

// Lets one caller copy at a time; a second caller is refused, not kept waiting.
class CopyGuard
{
public:
    explicit CopyGuard(QAtomicInt &flag) : m_flag(flag), m_owned(flag.testAndSetAcquire(0, 1)) {}
    ~CopyGuard()
    {
        // A refused guard must leave the flag alone: clearing it would let a third caller in while
        // the first is still copying.
        if (m_owned)
            m_flag.storeRelease(0);
    }
    bool owned() const { return m_owned; }

private:
    QAtomicInt &m_flag;
    bool m_owned;
};

QAtomicInt computerNameBusy;
QAtomicInt userNameBusy;

QMutex &nameMutex()
{
    static QMutex mutex;
    return mutex;
}

QString readUserName()
{
    const long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when there is no fixed limit, hence the 16384 bytes. pw_name points into
    // this buffer, so the name has to be converted before the buffer goes.
    QByteArray buffer(size > 0 ? size : 16384, '\0');
    passwd entry{};
    passwd *found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::fromLocal8Bit(qgetenv("USER"));
}

QUrl reachableUrl(const QString &text)
{
    const QString trimmed = text.trimmed();
    QUrl url(trimmed, QUrl::StrictMode);
    if (url.isValid() && !url.host().isEmpty())
        return url;
    url = QUrl(QStringLiteral("http://") + trimmed, QUrl::StrictMode);
    if (url.isValid() && !url.host().isEmpty())
        return url;
    return {};
}

int defaultPort(const QString &scheme)
{
    if (scheme == QLatin1String("https"))
        return 443;
    if (scheme == QLatin1String("ftp"))
        return 21;
    return 80;
}

} // namespace

int GetOSVersionCode()
{
    return LaterNT;
}

bool GetOSVersion(OSVersion *version)
{
    if (!version)
        return false;
    version->code = GetOSVersionCode();
    version->servicePack = 0;
    return true;
}

OSVersion GetOSVersionCopy()
{
    OSVersion version;
    GetOSVersion(&version);
    return version;
}

QString GetOSShortName(int code)
{
    switch (code) {
    case Win32s: return QStringLiteral("Win32s");
    case Win95: return QStringLiteral("Win95");
    case Win98: return QStringLiteral("Win98");
    case WinMe: return QStringLiteral("WinME");
    case OtherNT: return QStringLiteral("WinNT3");
    case WinNT4: return QStringLiteral("WinNT4");
    case Win2000: return QStringLiteral("Win2K");
    case WinXP: return QStringLiteral("WinXP");
    case WinVista: return QStringLiteral("WinVista");
    default: return QStringLiteral("Unknow");
    }
}

QString GetOSShortName()
{
    return GetOSShortName(GetOSVersionCode());
}

QString GetOSLongName()
{
    utsname names{};
    if (uname(&names) != 0)
        return QSysInfo::prettyProductName();
    return QSysInfo::prettyProductName() + QLatin1Char(' ') + QString::fromLocal8Bit(names.sysname)
        + QLatin1Char(' ') + QString::fromLocal8Bit(names.release) + QStringLiteral(" (Build ")
        + QString::fromLocal8Bit(names.version) + QLatin1Char(')');
}

// The reference stays usable after the lock is released because the static is not written again
// once it holds a name. An empty host name is not kept: the next call asks again.
const QString &GetComputerName()
{
    static QString name;
    QMutexLocker lock(&nameMutex());
    if (name.isEmpty())
        name = QSysInfo::machineHostName();
    return name;
}

bool CopyComputerName(QString &out)
{
    const CopyGuard guard(computerNameBusy);
    if (!guard.owned())
        return false;
    out = GetComputerName();
    return true;
}

QString GetUserName()
{
    // Handed out by value, unlike the computer name, because a later call may replace the cached
    // text.
    static QString name;
    QMutexLocker lock(&nameMutex());
    const QString current = readUserName();
    if (!current.isEmpty())
        name = current;
    return name;
}

bool CopyUserName(QString &out)
{
    const CopyGuard guard(userNameBusy);
    if (!guard.owned())
        return false;
    out = GetUserName();
    return true;
}

QString GetInternetLibraryVersionText()
{
    // These numbers come from the headers at compile time, not from the library loaded at run
    // time.
    return QString::asprintf("dwMajorVersion = %ld, dwMinorVersion = %ld\n", long(LIBCURL_VERSION_MAJOR),
                             long(LIBCURL_VERSION_MINOR));
}

// Blocks the caller. Connecting and sending each get the full timeoutMs, so the default of 10000
// can add up to about 20 seconds.
bool IsUrlReachable(const QString &text, int timeoutMs)
{
    const QUrl url = reachableUrl(text);
    if (!url.isValid())
        return false;
    const bool secure = url.scheme() == QLatin1String("https");
    std::unique_ptr<QTcpSocket> socket = secure ? std::make_unique<QSslSocket>() : std::make_unique<QTcpSocket>();
    const quint16 port = quint16(url.port(defaultPort(url.scheme())));
    if (secure) {
        auto *ssl = static_cast<QSslSocket *>(socket.get());
        ssl->connectToHostEncrypted(url.host(), port);
        if (!ssl->waitForEncrypted(timeoutMs))
            return false;
    } else {
        socket->connectToHost(url.host(), port);
        if (!socket->waitForConnected(timeoutMs))
            return false;
    }
    // An ftp server does not speak HTTP, so the open connection alone counts.
    if (url.scheme() == QLatin1String("ftp"))
        return true;
    const QByteArray path = url.path(QUrl::FullyEncoded).isEmpty() ? QByteArray("/")
                                                                   : url.path(QUrl::FullyEncoded).toLatin1();
    const QByteArray query = url.hasQuery() ? '?' + url.query(QUrl::FullyEncoded).toLatin1() : QByteArray();
    const QByteArray request = "GET " + path + query + " HTTP/1.1\r\nHost: " + url.host(QUrl::FullyEncoded).toLatin1()
        + "\r\nAccept: */*\r\nCache-Control: no-cache\r\nConnection: close\r\n\r\n";
    if (socket->write(request) != request.size())
        return false;
    // waitForBytesWritten also gives false when nothing is left to send, so an empty write buffer
    // counts as sent.
    return socket->waitForBytesWritten(timeoutMs) || socket->bytesToWrite() == 0;
}

QStringList ShutdownCommand(int kind, bool force)
{
    // systemd ends every program of the session without asking, so there is
    // nothing more to force; its own --force would skip stopping services.
    Q_UNUSED(force);
    switch (kind) {
    case 1: return {QStringLiteral("systemctl"), QStringLiteral("poweroff")};
    case 2: return {QStringLiteral("systemctl"), QStringLiteral("reboot")};
    case 3: return {QStringLiteral("systemctl"), QStringLiteral("halt")};
    default: break;
    }
    const QString session = QProcessEnvironment::systemEnvironment().value(QStringLiteral("XDG_SESSION_ID"));
    // Without a session id the fallback ends all of the user's sessions, not just this one.
    if (session.isEmpty())
        return {QStringLiteral("loginctl"), QStringLiteral("terminate-user"), readUserName()};
    return {QStringLiteral("loginctl"), QStringLiteral("terminate-session"), session};
}

bool ShutdownSystem(int kind, bool force)
{
    QStringList command = ShutdownCommand(kind, force);
    const QString program = command.takeFirst();
    // True means that the tool was started, not that the system went down.
    return QProcess::startDetached(program, command);
}

} // namespace SysInfo
