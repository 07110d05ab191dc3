#pragma once

#include <QString>

// The application's profile strings: text values under the program's
// per-user registry key, one key per section.
class ControlsProfile
{
public:
    static QString key(const QString &section);
    static QString getString(const QString &section, const QString &entry);
    static bool writeString(const QString &section, const QString &entry, const QString &value);
};
