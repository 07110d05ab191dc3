#pragma once

#include <QColor>
#include <QRegion>
#include <QTabBar>

// What a drawing hook gets for one tab or for the main border.
struct TabDrawItem
{
    QPainter *painter = nullptr;
    int itemId = -1;
    bool selected = false;
    QRect rect;
};

// Tab strip whose drawing can be taken over through hooks. Draw mode 0:
// the style draws everything; 1: the style's frame, the tabs through
// DrawItem; 2: the control paints itself entirely through the hooks.
class CBaseTabCtrl : public QTabBar
{
    Q_OBJECT

public:
    explicit CBaseTabCtrl(int drawMode = 0, QWidget *parent = nullptr);

    bool SetDrawMode(int mode);
    int DrawMode() const { return m_drawMode; }
    // An invalid colour means the system's button face.
    void SetBkgndColor(const QColor &colour);
    QColor BkgndColor() const { return m_background; }

    virtual void DrawItem(TabDrawItem *item);
    virtual void DrawMainBorder(TabDrawItem *item);
    virtual void DrawItemBorder(TabDrawItem *item);
    virtual QColor GetTabColor(bool selected) const;
    virtual QColor GetTabTextColor(bool selected) const;

    // The tab items a draw-mode-2 paint hands to the hooks, in order.
    QList<TabDrawItem> PaintOrder() const;
    // What a paint fills with the background colour: above the tabs, and
    // beside them down to two pixels below their height. The tabs' own
    // area is left to their drawing.
    QRegion EraseRegion() const;
    // The rectangle of the main border (draw mode 2): from two pixels above
    // the bottom of the tabs to the control's bottom.
    QRect MainBorderRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    QColor SystemFace() const;

private:
    // The union of the tabs' rectangles; empty without tabs.
    QRect TabsRect() const;

    QColor m_background;
    int m_drawMode = 0;
};
