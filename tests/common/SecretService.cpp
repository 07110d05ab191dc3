#include "tests/common/SecretService.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>

#include <csignal>
#include <sys/prctl.h>

namespace {

// A bus that starts nothing on demand: a call that comes before the keyring
// listens fails instead of starting a second keyring of the machine's.
const char kBusConfig[] = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

constexpr char kLoginPassword[] = "test password";

bool fail(QString &why, const QString &text)
{
    why = text;
    return false;
}

// The programs end with the test, even one that crashes or is killed.
void endWithTest(QProcess &process)
{
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

void stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.kill();
    process.waitForFinished();
}

QProcessEnvironment withBus(const QString &address)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    return environment;
}

} // namespace

SecretService::~SecretService()
{
    m_prompter.stop();
    stop(m_monitor);
    stop(m_keyring);
    stop(m_bus);
    if (m_saved)
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_savedAddress);
}

bool SecretService::start(QString &why)
{
    if (!startBus(why))
        return false;
    m_savedAddress = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    m_saved = true;
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
    return startKeyring(why, true);
}

bool SecretService::restartLocked(QString &why)
{
    stop(m_keyring);
    return startKeyring(why, false);
}

bool SecretService::startBus(QString &why)
{
    const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(QString::fromLatin1(kBusConfig).arg(m_dir.path()).toUtf8()) < 0)
        return fail(why, QStringLiteral("cannot write the bus configuration"));
    file.close();
    endWithTest(m_bus);
    m_bus.start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--nofork"), QStringLiteral("--print-address=1"), QStringLiteral("--config-file=") + config});
    if (!m_bus.waitForStarted())
        return fail(why, QStringLiteral("dbus-daemon cannot be started (scripts/setup installs it)"));
    while (!m_bus.canReadLine()) {
        if (!m_bus.waitForReadyRead(10000))
            return fail(why, QStringLiteral("dbus-daemon gave no address"));
    }
    m_address = QString::fromUtf8(m_bus.readLine().trimmed());
    return true;
}

bool SecretService::startKeyring(QString &why, bool unlocked)
{
    QProcessEnvironment environment = withBus(m_address);
    if (m_answerUnlock) {
        if (m_prompter.busName().isEmpty() && !m_prompter.start(QString::fromLatin1(kLoginPassword), why))
            return false;
        environment.insert(QStringLiteral("GNOME_KEYRING_TEST_PROMPTER"), m_prompter.busName());
    }
    m_keyring.setProcessEnvironment(environment);
    endWithTest(m_keyring);
    QStringList arguments{QStringLiteral("--foreground"), QStringLiteral("--components=secrets")};
    if (unlocked)
        arguments.append(QStringLiteral("--unlock"));
    m_keyring.start(QStringLiteral("gnome-keyring-daemon"), arguments);
    if (!m_keyring.waitForStarted())
        return fail(why, QStringLiteral("gnome-keyring-daemon cannot be started (scripts/setup installs it)"));
    if (unlocked) {
        // The login keyring's password, on standard input.
        m_keyring.write(kLoginPassword);
        m_keyring.waitForBytesWritten();
    }
    m_keyring.closeWriteChannel();
    const QDeadlineTimer deadline(30000);
    while (!serviceListens()) {
        if (deadline.hasExpired() || m_keyring.state() == QProcess::NotRunning)
            return fail(why, QStringLiteral("gnome-keyring-daemon does not serve the secret service"));
        m_keyring.waitForFinished(50);
    }
    return true;
}

// The service's name is owned by this keyring, not by one ended before it.
bool SecretService::serviceListens() const
{
    QProcess ask;
    ask.setProcessEnvironment(withBus(m_address));
    ask.start(QStringLiteral("dbus-send"),
              {QStringLiteral("--session"), QStringLiteral("--print-reply"), QStringLiteral("--dest=org.freedesktop.DBus"),
               QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus.GetConnectionUnixProcessID"),
               QStringLiteral("string:org.freedesktop.secrets")});
    const QByteArray owner = "uint32 " + QByteArray::number(m_keyring.processId()) + '\n';
    return ask.waitForFinished() && ask.readAllStandardOutput().contains(owner);
}

QString SecretService::lookup(const QString &folder, const QString &name) const
{
    QProcess tool;
    tool.setProcessEnvironment(withBus(m_address));
    tool.start(QStringLiteral("secret-tool"),
               {QStringLiteral("lookup"), QStringLiteral("folder"), folder, QStringLiteral("name"), name});
    return tool.waitForFinished() ? QString::fromUtf8(tool.readAllStandardOutput()) : QString();
}

bool SecretService::store(const QString &folder, const QString &name, const QString &secret) const
{
    QProcess tool;
    tool.setProcessEnvironment(withBus(m_address));
    // Under the program's own schema, as the program stores it.
    tool.start(QStringLiteral("secret-tool"),
               {QStringLiteral("store"), QStringLiteral("--label=test"), QStringLiteral("xdg:schema"),
                QStringLiteral("com.moravel.TaliroPro.Secret"), QStringLiteral("folder"), folder,
                QStringLiteral("name"), name});
    tool.write(secret.toUtf8());
    tool.closeWriteChannel();
    return tool.waitForFinished() && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

QByteArray SecretService::callService(const QStringList &arguments) const
{
    QProcess ask;
    ask.setProcessEnvironment(withBus(m_address));
    ask.start(QStringLiteral("dbus-send"), QStringList{QStringLiteral("--session"), QStringLiteral("--print-reply"),
                                                       QStringLiteral("--dest=org.freedesktop.secrets"),
                                                       QStringLiteral("/org/freedesktop/secrets")}
                                               + arguments);
    if (!ask.waitForFinished() || ask.exitStatus() != QProcess::NormalExit || ask.exitCode() != 0)
        return {};
    return ask.readAllStandardOutput();
}

bool SecretService::lockDefaultKeyring() const
{
    const QByteArray alias = callService(
        {QStringLiteral("org.freedesktop.Secret.Service.ReadAlias"), QStringLiteral("string:default")});
    const QRegularExpressionMatch path
        = QRegularExpression(QStringLiteral("object path \"([^\"]+)\"")).match(QString::fromUtf8(alias));
    if (!path.hasMatch() || path.captured(1) == QLatin1String("/"))
        return false;
    return !callService({QStringLiteral("org.freedesktop.Secret.Service.Lock"),
                         QStringLiteral("array:objpath:") + path.captured(1)})
                .isEmpty();
}

bool SecretService::watchUnlocks(QString &why)
{
    m_monitor.setProcessEnvironment(withBus(m_address));
    endWithTest(m_monitor);
    m_monitor.start(QStringLiteral("dbus-monitor"),
                    {QStringLiteral("--session"),
                     QStringLiteral("type='method_call',interface='org.freedesktop.Secret.Service',member='Unlock'")});
    if (!m_monitor.waitForStarted())
        return fail(why, QStringLiteral("dbus-monitor cannot be started (scripts/setup installs it)"));
    // The bus takes the monitor's own name as it starts watching.
    const QDeadlineTimer deadline(10000);
    while (!m_monitored.contains("member=NameLost")) {
        if (deadline.hasExpired() || !m_monitor.waitForReadyRead(int(deadline.remainingTime())))
            return fail(why, QStringLiteral("dbus-monitor does not watch the bus"));
        m_monitored += m_monitor.readAllStandardOutput();
    }
    return true;
}

bool SecretService::unlockAsked()
{
    m_monitor.waitForReadyRead(0);
    m_monitored += m_monitor.readAllStandardOutput();
    return m_monitored.contains("member=Unlock");
}
