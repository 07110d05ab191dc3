/*
 * Keeps the chosen background picture as a position in a list of paths; the position is checked
 * when it is read, not when it is set.
 */
#include "gui/ToolbarBKImg.h"

void ToolbarBKImg::Copy(const ToolbarBKImg &other)
{
    enabled = other.enabled;
    current = other.current;
    paths = other.paths;
}

void ToolbarBKImg::Reset(bool all)
{
    if (all) {
        enabled = false;
        current = -1;
        paths.clear();
        return;
    }
    // The current path is read before the list is replaced: with current 2 of three files, the
    // third stays and becomes position 0.
    paths = QStringList{GetCurrentPath()};
    current = 0;
}

QString ToolbarBKImg::GetCurrentPath() const
{
    return current >= 0 && current < paths.size() ? paths.at(current) : QString();
}

int ToolbarBKImg::IndexOf(const QString &path) const
{
    for (int i = 0; i < paths.size(); ++i) {
        if (paths.at(i).compare(path, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}
