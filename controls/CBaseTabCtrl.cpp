/*
 * Paints a tab strip through the style, or tab by tab through virtual hooks whose base versions
 * draw nothing. A paint first fills the area around the tabs with the background colour, then
 * branches on the draw mode. For the hook modes the tabs are handed over in the order PaintOrder
 * builds, with the selected one last so that it overlaps its neighbours. The setters store a value
 * and schedule a repaint.
 */
#include "controls/CBaseTabCtrl.h"

#include <QPainter>
#include <QStyleOptionTab>
#include <QStylePainter>

CBaseTabCtrl::CBaseTabCtrl(int drawMode, QWidget *parent)
    : QTabBar(parent)
{
    SetDrawMode(drawMode);
}

// A mode outside 0 to 2 is refused and the old one kept, so a constructor given a bad mode stays
// at 0.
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
    // Tabs run from last to first: with three tabs and tab 1 selected, the order is 2, 0, 1.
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

QRect CBaseTabCtrl::TabsRect() const
{
    QRect tabs;
    for (int i = 0; i < count(); ++i)
        tabs |= tabRect(i);
    return tabs;
}

QRegion CBaseTabCtrl::EraseRegion() const
{
    const QRect tabs = TabsRect();
    const int besideHeight = tabs.height() + 2;
    QRegion region(0, 0, width(), tabs.top());
    region += QRect(0, 0, tabs.left(), besideHeight);
    // QRect::right() is the last column inside the rectangle, so the free room starts one further.
    region += QRect(tabs.right() + 1, 0, width() - tabs.right() - 1, besideHeight);
    return region;
}

QRect CBaseTabCtrl::MainBorderRect() const
{
    const QRect tabs = TabsRect();
    return tabs.isEmpty() ? rect() : rect().adjusted(0, tabs.bottom() + 1 - 2, 0, 0);
}

void CBaseTabCtrl::paintEvent(QPaintEvent *event)
{
    {
        // This painter must end before QTabBar::paintEvent runs, because that opens its own on the
        // same widget.
        QPainter painter(this);
        const QColor background = m_background.isValid() ? m_background : SystemFace();
        for (const QRect &area : EraseRegion())
            painter.fillRect(area, background);
    }
    if (m_drawMode == 0) {
        QTabBar::paintEvent(event);
        return;
    }
    QPainter painter(this);
    if (m_drawMode == 2) {
        TabDrawItem border;
        border.painter = &painter;
        border.rect = MainBorderRect();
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
