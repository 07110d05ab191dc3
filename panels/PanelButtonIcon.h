#pragma once

#include "gui/GUIStyle.h"

#include <QIcon>
#include <QPixmap>
#include <QString>

// The picture of a tree panel's button in the GUI style's colour look: black
// and white shows grey pictures, full colour coloured ones, the combined look
// grey ones that colour under the mouse.
inline QIcon PanelButtonIcon(const QString &name, int colour)
{
    const QIcon source(QStringLiteral(":/gui/pictures/16/") + name + QStringLiteral(".png"));
    const QPixmap coloured = source.pixmap(16, 16);
    const QPixmap grey = source.pixmap(16, 16, QIcon::Disabled);
    QIcon icon;
    icon.addPixmap(colour == GUIStyle::ColorFull ? coloured : grey, QIcon::Normal);
    icon.addPixmap(colour == GUIStyle::ColorBlackWhite ? grey : coloured, QIcon::Active);
    return icon;
}
