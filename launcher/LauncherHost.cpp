#include "launcher/LauncherHost.h"

#include "core/CTalFile.h"
#include "core/LauncherLink.h"
#include "core/RegistryValues.h"
#include "launcher/LauncherSettings.h"
#include "platform/Link.h"

#include <QCoreApplication>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcLauncherHost, "taliro.launcher")

bool LauncherHost::isBrowserRunning() const
{
    return Platform::Link::exists(BrowserWindowTitle);
}

int LauncherHost::postToBrowser(int command, int argument)
{
    if (!isBrowserRunning())
        return LauncherMissing;
    const Platform::LinkMessage message{LinkMessageId, quint64(quint32(command)), qint64(argument)};
    return Platform::Link::post(BrowserWindowTitle, message) ? 1 : 0;
}

QString LauncherHost::browserProgram()
{
    const QString configured = LauncherSettings::browserProgram();
    return configured.isEmpty() ? CTalFile::GetProgramFolder() + QStringLiteral("taliroweb") : configured;
}

QStringList LauncherHost::browserArguments(const QStringList &switches, const QString &url)
{
    QStringList arguments = switches;
    if (!url.isEmpty())
        arguments << QStringLiteral("--") << url;
    return arguments;
}

bool LauncherHost::startBrowser(const QStringList &switches, const QString &url)
{
    const bool started = CTalFile::RunProgram(browserProgram(), browserArguments(switches, url), false,
                                              CTalFile::RunMode::Execute);
    if (!started)
        qCWarning(lcLauncherHost, "cannot start the browser %s", qPrintable(browserProgram()));
    return started;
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

QString LauncherHost::readHandOverUrl()
{
    return ReadTempUrlFile();
}

QString LauncherHost::ownPath() const
{
    return QCoreApplication::applicationFilePath();
}
