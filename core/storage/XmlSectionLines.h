#pragma once

#include "core/storage/XmlLine.h"

#include <QString>
#include <QStringView>

namespace XmlObj {

// Calls `each` with every line of the section (begin line to end line),
// trimmed, reading the source in place; false when there is no section.
template<typename Each>
bool ForEachSectionLine(const QString &beginTag, const QString &endTag, const Lines &source, Each &&each)
{
    bool found = false;
    for (const QString &line : source.GetList()) {
        // Only the section's lines are handed on; those before it are looked at in place.
        const QStringView trimmed = QStringView(line).trimmed();
        if (!found && !trimmed.startsWith(beginTag))
            continue;
        each(trimmed.size() == line.size() ? line : trimmed.toString());
        if (!found) {
            found = true;
            continue;
        }
        if (trimmed.startsWith(endTag))
            break;
    }
    return found;
}

} // namespace XmlObj
