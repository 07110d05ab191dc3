#pragma once

#include <QImage>
#include <QtGlobal>

// How far apart two pictures' shapes are: the sum of their alpha
// differences, both scaled to 16x16. A picture is told by the shape it is
// nearest to, whatever its colours or size.
inline int ShapeDistance(const QImage &one, const QImage &other)
{
    const QImage a = one.convertToFormat(QImage::Format_ARGB32).scaled(16, 16);
    const QImage b = other.convertToFormat(QImage::Format_ARGB32).scaled(16, 16);
    int distance = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x)
            distance += qAbs(qAlpha(a.pixel(x, y)) - qAlpha(b.pixel(x, y)));
    }
    return distance;
}
