#include "core/AutoUpdateOptions.h"

#include "core/CDatabaseManager.h"
#include "core/OptionsSaveGate.h"
#include "core/XmlLine.h"

namespace {

const QString kUpdateCheck = QStringLiteral("update_check");
const QString kAutoInstall = QStringLiteral("auto_install");
const QString kAutoUpdate = QStringLiteral("auto_update");
const QString kPeriodic = QStringLiteral("auto_check");
const QString kAtStart = QStringLiteral("program_start");
const QString kId = QStringLiteral("id");
const QString kOption = QStringLiteral("option");
const QString kEnable = QStringLiteral("enable");

} // namespace

AutoUpdateOptions::AutoUpdateOptions(bool autoDelete) : ObjectEx(autoDelete)
{
}

AutoUpdateOptions::AutoUpdateOptions(const AutoUpdateOptions &other) : ObjectEx(false)
{
    AutoUpdateOptions::Copy(other);
}

AutoUpdateOptions &AutoUpdateOptions::operator=(const AutoUpdateOptions &other)
{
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
    m_manualCheck = false;
}

int AutoUpdateOptions::CheckRequest() const
{
    return m_autoInstall ? CheckAndInstallRequest : CheckOnlyRequest;
}

bool AutoUpdateOptions::ParseItems(XmlObj::Lines &section)
{
    // A line that lost its value keeps that setting's default.
    for (const QString &line : section.GetList()) {
        const QString id = XmlObj::GetAttribute(line, kId);
        const QString value = XmlObj::GetAttribute(line, id == kUpdateCheck ? kOption : kEnable);
        if (value.isEmpty())
            continue;
        if (id == kUpdateCheck)
            m_updateCheck = value == kPeriodic ? PeriodicCheck : CheckAtStart;
        else if (id == kAutoInstall)
            m_autoInstall = XmlObj::ToBool(value);
        else if (id == kAutoUpdate)
            m_autoUpdate = XmlObj::ToBool(value);
    }
    return true;
}

bool AutoUpdateOptions::WriteItems(XmlObj::Lines *output, XmlObj::Lines *)
{
    if (!output)
        return false;
    const auto item = [this](const QString &id, const QString &setting) {
        QString line = GetItemPrefix() + XmlObj::Attribute(kId, id) + setting;
        XmlObj::CloseItem(line);
        return line;
    };
    output->Insert(item(kUpdateCheck, XmlObj::Attribute(kOption, m_updateCheck == PeriodicCheck ? kPeriodic : kAtStart)), -1);
    output->Insert(item(kAutoInstall, XmlObj::Attribute(kEnable, m_autoInstall)), -1);
    output->Insert(item(kAutoUpdate, XmlObj::Attribute(kEnable, m_autoUpdate)), -1);
    return true;
}

AutoUpdateOptions &GetAutoUpdateOptions()
{
    static AutoUpdateOptions options;
    return options;
}

bool LoadAutoUpdateOptions()
{
    AutoUpdateOptions &options = GetAutoUpdateOptions();
    options.Reset();
    return options.Parse(GetDatabase(CDatabaseManager::Gui), options.GetBeginTag(), options.GetEndTag());
}

bool SaveAutoUpdateOptions()
{
    if (IsOptionsSaveHeld())
        return false;
    AutoUpdateOptions &options = GetAutoUpdateOptions();
    return options.Save(nullptr, GetDatabase(CDatabaseManager::Gui), options.GetBeginTag(), options.GetEndTag(),
                        options.GetItemPrefix());
}
