#pragma once

#include <QColor>
#include <QPixmap>

// Small pictures drawn by the controls themselves, so no button is blank.
class ControlIcons
{
public:
    enum Kind { Folder, Page, Star, Arrow, Gear, Check };
    static QPixmap Draw(Kind kind, int size = 16, const QColor &colour = QColor(40, 90, 170));
};
