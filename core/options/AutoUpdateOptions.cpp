/*
 * Stores when to look for updates and whether to install them, and picks the launcher's request
 * number from the install setting. The two free functions work on the one record held by
 * COptionsModel: loading resets it and then reads its lines, saving goes through Commit. The
 * manual-check flag lives only in memory and takes no part in copying, reading or writing.
 */
#include "core/options/AutoUpdateOptions.h"

#include "core/options/COptionsModel.h"

#include "core/storage/CDatabaseManager.h"
#include "core/storage/XmlLine.h"

namespace {

// ReadProperty and WriteItems share these words; changing one changes how lines already stored are
// read.
const QString kUpdateCheck = QStringLiteral("update_check");
const QString kAutoInstall = QStringLiteral("auto_install");
const QString kAutoUpdate = QStringLiteral("auto_update");
const QString kPeriodic = QStringLiteral("auto_check");
const QString kAtStart = QStringLiteral("program_start");
const QString kOption = QStringLiteral("option");
const QString kEnable = QStringLiteral("enable");

} // namespace

AutoUpdateOptions::AutoUpdateOptions(bool autoDelete)
    : COptionsRecord(QStringLiteral("auto_update"), CDatabaseManager::Gui, autoDelete)
{
}

AutoUpdateOptions::AutoUpdateOptions(const AutoUpdateOptions &other) : COptionsRecord(other)
{
    AutoUpdateOptions::Copy(other);
}

AutoUpdateOptions &AutoUpdateOptions::operator=(const AutoUpdateOptions &other)
{
    // The base assignment is not called, so the section, last error, notifier and manual-check
    // flag of this record stay.
    Copy(other);
    return *this;
}

void AutoUpdateOptions::Copy(const AutoUpdateOptions &other)
{
    m_updateCheck = other.m_updateCheck;
    m_autoInstall = other.m_autoInstall;
    m_autoUpdate = other.m_autoUpdate;
}

void AutoUpdateOptions::Reset()
{
    m_updateCheck = PeriodicCheck;
    m_autoInstall = true;
    m_autoUpdate = true;
    // Load calls Reset, so reloading also clears the mark of a manual check.
    m_manualCheck = false;
}

int AutoUpdateOptions::CheckRequest() const
{
    return m_autoInstall ? CheckAndInstallRequest : CheckOnlyRequest;
}

void AutoUpdateOptions::ReadProperty(const QString &id, const QString &line)
{
    // A line that lost its value keeps that setting's default.
    const QString value = ReadText(line, id == kUpdateCheck ? kOption : kEnable);
    if (value.isEmpty())
        return;
    // Only auto_check means periodic; another non-empty word, known or not, gives CheckAtStart.
    if (id == kUpdateCheck)
        m_updateCheck = value == kPeriodic ? PeriodicCheck : CheckAtStart;
    else if (id == kAutoInstall)
        m_autoInstall = XmlObj::ToBool(value);
    else if (id == kAutoUpdate)
        m_autoUpdate = XmlObj::ToBool(value);
}

bool AutoUpdateOptions::WriteItems(XmlObj::Lines *output, XmlObj::Lines *)
{
    if (!output)
        return false;
    AppendProperty(output, kUpdateCheck, XmlObj::Attribute(kOption, m_updateCheck == PeriodicCheck ? kPeriodic : kAtStart));
    AppendProperty(output, kAutoInstall, XmlObj::Attribute(kEnable, m_autoInstall));
    AppendProperty(output, kAutoUpdate, XmlObj::Attribute(kEnable, m_autoUpdate));
    return true;
}

bool LoadAutoUpdateOptions()
{
    return GetAutoUpdateOptions().Load();
}

bool SaveAutoUpdateOptions()
{
    // False while saves are held at start-up, yet changed() is emitted all the same.
    return GetOptionsModel().Commit(GetAutoUpdateOptions());
}
