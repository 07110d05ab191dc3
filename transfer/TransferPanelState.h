#pragma once

#include <QString>

// The transfer panel's stored window state: the one item line of its
// section in the components database.
struct TransferPanelState
{
    // "top", "right", "bottom" or "left".
    QString dock = QStringLiteral("bottom");
    bool docked = true;
    int dockWidth = 0;
    int dockHeight = 0;
    int floatWidth = 0;
    int floatHeight = 0;
    bool autoHide = false;
    bool visible = false;

    // False, with nothing read, unless the line is the panel's own.
    bool Read(const QString &line);
    // The item line, beginning with "<obj".
    QString Write() const;
    // Only "top" docks at the top; everything else at the bottom.
    bool DocksAtTop() const { return dock == QLatin1String("top"); }
};
