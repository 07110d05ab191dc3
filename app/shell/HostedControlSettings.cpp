/*
 * Builds a fixed list of registry values under the program's per-user key, writes them in one call
 * and reads two of them back as web engine settings. The text, number and bytes helpers each turn
 * a subkey, name and value into one entry below RootKey, which EngineSettings also starts from, so
 * both sides meet at the same path. EngineSettings reads the registry and not the list, so Write
 * has to come first for the list's values to count.
 */
#include "app/shell/HostedControlSettings.h"

#include "core/program/CRegistry.h"

using Platform::Registry;
using Platform::RegistryEntry;
using Platform::RegistryValue;

namespace {

// The subkey comes without a leading backslash, since one is added here: "Main" ends up directly
// below RootKey.
RegistryEntry text(const QString &subKey, const char *name, const char *value)
{
    return Registry::textEntry(HostedControlSettings::RootKey() + QLatin1Char('\\') + subKey,
                               QString::fromLatin1(name), QString::fromLatin1(value));
}

RegistryEntry number(const QString &subKey, const char *name, quint32 number)
{
    RegistryValue value;
    value.type = RegistryValue::Number;
    value.number = number;
    return {HostedControlSettings::RootKey() + QLatin1Char('\\') + subKey, QString::fromLatin1(name), value};
}

RegistryEntry bytes(const QString &subKey, const char *name, const QByteArray &data)
{
    RegistryValue value;
    value.type = RegistryValue::Bytes;
    value.bytes = data;
    return {HostedControlSettings::RootKey() + QLatin1Char('\\') + subKey, QString::fromLatin1(name), value};
}

} // namespace

QString HostedControlSettings::RootKey()
{
    return QStringLiteral("HKEY_CURRENT_USER\\") + CRegistry::RegistryKeyPath;
}

QList<RegistryEntry> HostedControlSettings::Entries()
{
    const QString main = QStringLiteral("Main");
    const QString settings = QStringLiteral("Settings");
    // The last entry's data is one zero byte, not an empty array.
    return {
        text(main, "Use_DlgBox_Colors", "no"),
        text(main, "Display Inline Images", "yes"),
        text(main, "Display Inline Videos", "yes"),
        text(main, "Enable AutoImageResize", "yes"),
        text(main, "Enable Browser Extensions", "yes"),
        number(main, "AllowWindowReuse", 1),
        text(main, "Disable Script Debugger", "yes"),
        text(main, "SuppressScriptErrors", "yes"),
        text(main, "DisableScriptDebuggerIE", "yes"),
        text(main, "Error Dlg Displayed On Every Error", "no"),
        text(main, "Error Dlg Details Pane Open", "no"),
        text(main, "Use FormSuggest", "yes"),
        text(settings, "Anchor Color", "0,0,255"),
        text(settings, "Text Color", "0,0,0"),
        text(settings, "Background Color", "255,255,255"),
        text(settings, "Anchor Color Visited", "128,0,128"),
        text(settings, "Use Anchor Hover Color", "yes"),
        bytes(QStringLiteral("International\\Scripts"), "Default_Script", QByteArray(1, '\0')),
    };
}

bool HostedControlSettings::Write()
{
    return Registry::setValues(Entries());
}

CWebProfile::ControlSettings HostedControlSettings::EngineSettings()
{
    const QString main = RootKey() + QStringLiteral("\\Main");
    const auto shown = [&main](const QString &name) {
        // A missing value falls back to "yes", and only "no" in any letter case switches off: "NO"
        // compares as 0 and gives false, while "0" differs from "no" and gives true.
        return Registry::text(main, name, QStringLiteral("yes")).compare(QLatin1String("no"), Qt::CaseInsensitive) != 0;
    };
    CWebProfile::ControlSettings settings;
    settings.inlineImages = shown(QStringLiteral("Display Inline Images"));
    settings.inlineVideos = shown(QStringLiteral("Display Inline Videos"));
    return settings;
}
