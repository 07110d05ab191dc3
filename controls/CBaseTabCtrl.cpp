#include "controls/CBaseTabCtrl.h"

#include <QPainter>
#include <QStyleOptionTab>
#include <QStylePainter>

CBaseTabCtrl::CBaseTabCtrl(int drawMode, QWidget *parent)
    : QTabBar(parent)
{
    SetDrawMode(drawMode);
}

bool CBaseTabCtrl::SetDrawMode(int mode)
{
    if (mode < 0 || mode > 2)
        return false;
    m_drawMode = mode;
    update();
    return true;
}

void CBaseTabCtrl::SetBkgndColor(const QColor &colour)
{
    m_background = colour;
    update();
}

QColor CBaseTabCtrl::SystemFace() const
{
    return palette().color(QPalette::Button);
}

void CBaseTabCtrl::DrawItem(TabDrawItem *)
{
}

void CBaseTabCtrl::DrawMainBorder(TabDrawItem *)
{
}

void CBaseTabCtrl::DrawItemBorder(TabDrawItem *)
{
}

QColor CBaseTabCtrl::GetTabColor(bool) const
{
    return SystemFace();
}

QColor CBaseTabCtrl::GetTabTextColor(bool) const
{
    return palette().color(QPalette::WindowText);
}

QList<TabDrawItem> CBaseTabCtrl::PaintOrder() const
{
    QList<TabDrawItem> order;
    const int selected = currentIndex();
    for (int i = count() - 1; i >= 0; --i) {
        if (i == selected)
            continue;
        TabDrawItem item;
        item.itemId = i;
        item.rect = tabRect(i).adjusted(0, 0, 0, -2);
        order.append(item);
    }
    // With no selected tab there is nothing to draw on top.
    if (selected >= 0 && selected < count()) {
        TabDrawItem item;
        item.itemId = selected;
        item.selected = true;
        item.rect = tabRect(selected).adjusted(0, -2, 0, 2);
        order.append(item);
    }
    return order;
}

void CBaseTabCtrl::paintEvent(QPaintEvent *event)
{
    if (m_drawMode == 0) {
        QTabBar::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QColor background = m_background.isValid() ? m_background : SystemFace();
    painter.fillRect(rect(), background);
    if (m_drawMode == 2) {
        TabDrawItem border;
        border.painter = &painter;
        border.rect = rect();
        DrawMainBorder(&border);
    }
    const QList<TabDrawItem> order = PaintOrder();
    for (TabDrawItem item : order) {
        item.painter = &painter;
        DrawItem(&item);
        if (m_drawMode == 2)
            DrawItemBorder(&item);
    }
}
