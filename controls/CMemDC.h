#pragma once

#include <QPainter>
#include <QPixmap>
#include <QRect>

// Flicker-free painting: draw into the object's painter; when it goes out
// of scope the picture is copied to the target in one step. Printing goes
// straight to the target.
class CMemDC
{
public:
    explicit CMemDC(QPainter *target, const QRect *rect = nullptr);
    ~CMemDC();
    CMemDC(const CMemDC &) = delete;
    CMemDC &operator=(const CMemDC &) = delete;

    QPainter *painter() { return m_offScreen ? &m_painter : m_target; }
    QPainter *operator->() { return painter(); }
    bool IsOffScreen() const { return m_offScreen; }
    QRect Rect() const { return m_rect; }

private:
    QPainter *m_target;
    QRect m_rect;
    bool m_offScreen = true;
    QPixmap m_bitmap;
    QPainter m_painter;
};
