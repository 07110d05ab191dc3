/*
 * Paints into a pixmap and copies it to the target on destruction, or paints directly on a printer
 * or without a device.
 */
#include "controls/CMemDC.h"

#include <QPaintDevice>

CMemDC::CMemDC(QPainter *target, const QRect *rect)
    : m_target(target)
{
    QPaintDevice *device = target ? target->device() : nullptr;
    m_offScreen = device && device->devType() != QInternal::Printer;
    if (rect)
        m_rect = *rect;
    else if (target && target->hasClipping())
        m_rect = target->clipBoundingRect().toAlignedRect();
    else if (device)
        m_rect = QRect(0, 0, device->width(), device->height());
    const QColor background = target ? target->background().color() : QColor(Qt::white);
    if (!m_offScreen) {
        if (target)
            target->fillRect(m_rect, background);
        return;
    }
    // The pixmap is sized in device pixels: 100 by 50 at ratio 2 needs 200 by 100.
    const qreal ratio = device->devicePixelRatioF();
    m_bitmap = QPixmap(m_rect.size() * ratio);
    m_bitmap.setDevicePixelRatio(ratio);
    m_bitmap.fill(background);
    m_painter.begin(&m_bitmap);
    // Lets callers keep using the target's coordinates although the pixmap starts at 0,0.
    m_painter.translate(-m_rect.topLeft());
    m_painter.setFont(target->font());
}

CMemDC::~CMemDC()
{
    if (!m_offScreen)
        return;
    // Painting must end before the pixmap is drawn.
    m_painter.end();
    m_target->drawPixmap(m_rect.topLeft(), m_bitmap);
}
