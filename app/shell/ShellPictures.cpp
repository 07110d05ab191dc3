/*
 * Paints the shell's pictures in code, so no image files are loaded. Splash and heading share one
 * band painter and differ only in the title; the band and the fallback icon share one mark, whose
 * measures follow the box it is given.
 */
#include "app/shell/ShellPictures.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor deepBlue(24, 58, 120);
const QColor lightBlue(92, 150, 220);

void drawMark(QPainter &painter, const QRectF &box)
{
    // A globe-like disc with one orbit: the program's mark.
    painter.setRenderHint(QPainter::Antialiasing);
    // The light sits up and left of the centre: in a 48-pixel box it starts at (16, 16) and fades
    // over a radius of 30.
    QRadialGradient fill(box.center() - QPointF(box.width() / 6, box.height() / 6), box.width() / 1.6);
    fill.setColorAt(0, Qt::white);
    fill.setColorAt(1, lightBlue);
    painter.setBrush(fill);
    // The outline is a sixteenth of the box, 3 pixels at 48, and never thinner than 1.
    painter.setPen(QPen(deepBlue, qMax(1.0, box.width() / 16)));
    painter.drawEllipse(box.adjusted(1, 1, -1, -1));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(box.left() + box.width() * 0.3, box.top() + 1, box.width() * 0.4, box.height() - 2));
    painter.drawLine(QPointF(box.left() + 1, box.center().y()), QPointF(box.right() - 1, box.center().y()));
}

QPixmap band(const QSize &size, bool withTitle)
{
    // An empty size becomes at least 1 by 1, since a painter cannot begin on a null pixmap.
    QPixmap pixmap(size.expandedTo(QSize(1, 1)));
    QPainter painter(&pixmap);
    QLinearGradient fill(0, 0, pixmap.width(), pixmap.height());
    fill.setColorAt(0, deepBlue);
    fill.setColorAt(1, lightBlue);
    painter.fillRect(pixmap.rect(), fill);
    // At a height of 100 the mark is a 60-pixel square at (20, 20), and the title starts at x =
    // 100, clear of it.
    const qreal mark = pixmap.height() * 0.6;
    drawMark(painter, QRectF(pixmap.height() * 0.2, pixmap.height() * 0.2, mark, mark));
    if (withTitle) {
        QFont font = painter.font();
        font.setPixelSize(qMax(8, pixmap.height() / 5));
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRectF(pixmap.height(), 0, pixmap.width() - pixmap.height(), pixmap.height()),
                         Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Taliro Pro"));
    }
    return pixmap;
}

} // namespace

QPixmap ShellPictures::Splash(const QSize &size)
{
    return band(size, true);
}

QPixmap ShellPictures::Heading(const QSize &size)
{
    return band(size, false);
}

QIcon ShellPictures::ProgramIcon()
{
    const QIcon window = QGuiApplication::windowIcon();
    if (!window.isNull())
        return window;
    QIcon icon;
    for (const int side : {16, 32, 48}) {
        QPixmap pixmap(side, side);
        // A new pixmap's contents are undefined; the corners outside the disc must be clear.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        drawMark(painter, QRectF(0, 0, side, side));
        // Painting ends before the icon takes the pixmap, which should not be shared while a
        // painter is active on it.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
