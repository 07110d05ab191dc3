/*
 * Reads and writes text settings by joining the section to one fixed per-user registry path, so
 * both directions address the same key.
 */
#include "controls/ControlsProfile.h"

#include "platform/Registry.h"

QString ControlsProfile::key(const QString &section)
{
    return QStringLiteral("HKEY_CURRENT_USER\\Software\\Moravel\\Taliro Pro\\") + section;
}

QString ControlsProfile::getString(const QString &section, const QString &entry)
{
    return Platform::Registry::text(key(section), entry);
}

bool ControlsProfile::writeString(const QString &section, const QString &entry, const QString &value)
{
    return Platform::Registry::setText(key(section), entry, value);
}
