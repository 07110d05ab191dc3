/*
 * Reads and writes two launcher settings, both text values under one registry key, so the setters
 * and getters meet at the same place.
 */
#include "core/program/LauncherSettings.h"

#include "platform/Registry.h"

namespace {

const QString kBrowserProgram = QStringLiteral("BrowserProgram");
const QString kRepairCommand = QStringLiteral("RepairCommand");

} // namespace

// Values stored under this key are no longer found if its path changes.
QString LauncherSettings::key()
{
    return QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Moravel\\Taliro Pro\\Launcher");
}

QString LauncherSettings::browserProgram()
{
    return Platform::Registry::text(key(), kBrowserProgram);
}

QString LauncherSettings::repairCommand()
{
    return Platform::Registry::text(key(), kRepairCommand);
}

void LauncherSettings::setBrowserProgram(const QString &path)
{
    Platform::Registry::setText(key(), kBrowserProgram, path);
}

void LauncherSettings::setRepairCommand(const QString &path)
{
    Platform::Registry::setText(key(), kRepairCommand, path);
}
