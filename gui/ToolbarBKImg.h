#pragma once

#include "core/records/ObjectEx.h"

#include <QStringList>

// The toolbars' background picture: whether it is on, the picture files
// the user chose and which of them is in use.
class ToolbarBKImg : public ObjectWrapperEx::ObjectEx
{
public:
    explicit ToolbarBKImg(bool autoDelete = false) : ObjectEx(autoDelete) {}

    virtual void Copy(const ToolbarBKImg &other);
    // all: off, no choice, no files. Otherwise only the file in use stays,
    // as the one choice (an empty path when none was chosen).
    virtual void Reset(bool all);

    // The path of the chosen file; empty when the choice is outside the list.
    QString GetCurrentPath() const;
    // The first path equal to the given one without regard to case; -1 when none.
    int IndexOf(const QString &path) const;

    bool enabled = false;
    int current = -1;
    QStringList paths;
};
