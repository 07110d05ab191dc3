/*
 * Computes where a wallpaper is drawn, without clipping: tiles and large centred pictures may
 * reach past the area.
 */
#include "webview/WallpaperLayout.h"

QList<QRect> WallpaperLayout::Rects(const QSize &image, const QSize &area, int displayType)
{
    // Also keeps the tile loops finite, since a zero step would never advance.
    if (image.isEmpty() || area.isEmpty())
        return {};
    switch (displayType) {
    case Tiled: {
        QList<QRect> tiles;
        // A 100x100 picture in a 250x150 area gives 3 by 2 tiles.
        for (int y = 0; y < area.height(); y += image.height()) {
            for (int x = 0; x < area.width(); x += image.width())
                tiles.append(QRect(QPoint(x, y), image));
        }
        return tiles;
    }
    case Centred:
        return {QRect(QPoint((area.width() - image.width()) / 2, (area.height() - image.height()) / 2), image)};
    case Stretched:
        return {QRect(QPoint(0, 0), area)};
    default:
        return {};
    }
}
