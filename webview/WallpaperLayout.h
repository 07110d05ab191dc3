#pragma once

#include <QList>
#include <QRect>
#include <QSize>

// Where a wallpaper picture is drawn on the desktop for each display type.
class WallpaperLayout
{
public:
    enum DisplayType { Tiled = 0, Centred = 1, Stretched = 2 };

    // The rectangles the picture is drawn into, in area coordinates: the
    // tiles from the top-left corner, the one centred copy (negative offsets
    // when the picture is larger), or the whole area. None for an empty
    // picture or area, or an unknown type.
    static QList<QRect> Rects(const QSize &image, const QSize &area, int displayType);
};
