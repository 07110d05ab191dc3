/*
 * Paints a small clock face at 16 and 32 pixels and gives it to the theme lookup as the fallback
 * icon.
 */
#include "taskbar/clock/ClockIcon.h"

#include <QPainter>
#include <QPixmap>

namespace {

QPixmap DrawClockFace(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset leaves room for half the pen outside the ellipse: at size 32 the pen is 3 wide, so
    // the outline reaches from 0 to 32 and is not cut off.
    const QRectF face(1.5, 1.5, size - 3.0, size - 3.0);
    painter.setPen(QPen(QColor(0, 0, 128), size / 16.0 + 1));
    painter.setBrush(Qt::white);
    painter.drawEllipse(face);
    const QPointF centre = face.center();
    painter.setPen(QPen(Qt::black, size / 16.0 + 1, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(centre, centre + QPointF(0, -size * 0.32));
    painter.drawLine(centre, centre + QPointF(size * 0.22, 0));
    return pixmap;
}

} // namespace

QIcon ClockIcon()
{
    QIcon drawn;
    for (int size : {16, 32})
        drawn.addPixmap(DrawClockFace(size));
    return QIcon::fromTheme(QStringLiteral("appointment-soon"), drawn);
}
