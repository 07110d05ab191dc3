/*
 * Paints simple pictures as vector shapes on a transparent square. Coordinates are fractions of
 * the size, so one set of numbers serves different sizes. The given colour fills and outlines a
 * shape unless its case sets its own brush or pen: the arrow uses both, the check mark neither.
 */
#include "controls/ControlIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

QPixmap ControlIcons::Draw(Kind kind, int size, const QColor &colour)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    // The outline is a sixteenth of the size but at least 1: 1 at size 16, 2 at 32.
    p.setPen(QPen(colour.darker(140), qMax(1.0, s / 16)));
    p.setBrush(colour);
    switch (kind) {
    case Folder: {
        p.setBrush(QColor(230, 180, 60));
        p.drawRect(QRectF(s * 0.08, s * 0.3, s * 0.84, s * 0.58));
        p.drawRect(QRectF(s * 0.08, s * 0.18, s * 0.36, s * 0.14));
        break;
    }
    case Page: {
        p.setBrush(Qt::white);
        p.drawRect(QRectF(s * 0.2, s * 0.08, s * 0.6, s * 0.84));
        // At size 16 the three lines lie at y 5.92, 8.64 and 11.36.
        for (int i = 1; i <= 3; ++i)
            p.drawLine(QPointF(s * 0.3, s * (0.2 + i * 0.17)), QPointF(s * 0.7, s * (0.2 + i * 0.17)));
        break;
    }
    case Star: {
        QPolygonF star;
        for (int i = 0; i < 10; ++i) {
            // Ten points, 36 degrees apart, alternate between outer and inner radius. As y grows
            // downwards, starting at -90 puts a tip at the top: (8, 0.64) at size 16.
            const qreal r = (i % 2 ? 0.2 : 0.46) * s;
            const qreal a = qDegreesToRadians(-90.0 + i * 36.0);
            star << QPointF(s / 2 + r * qCos(a), s / 2 + r * qSin(a));
        }
        p.setBrush(QColor(240, 190, 40));
        p.drawPolygon(star);
        break;
    }
    case Arrow: {
        p.drawPolygon(QPolygonF({QPointF(s * 0.15, s * 0.38), QPointF(s * 0.55, s * 0.38), QPointF(s * 0.55, s * 0.15),
                                 QPointF(s * 0.9, s * 0.5), QPointF(s * 0.55, s * 0.85), QPointF(s * 0.55, s * 0.62),
                                 QPointF(s * 0.15, s * 0.62)}));
        break;
    }
    case Gear: {
        p.setBrush(QColor(120, 120, 130));
        p.drawEllipse(QPointF(s / 2, s / 2), s * 0.34, s * 0.34);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(s / 2, s / 2), s * 0.12, s * 0.12);
        break;
    }
    case Check: {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(30, 140, 60), s / 7));
        p.drawPolyline(QPolygonF({QPointF(s * 0.18, s * 0.55), QPointF(s * 0.42, s * 0.78), QPointF(s * 0.84, s * 0.24)}));
        break;
    }
    }
    return pixmap;
}
