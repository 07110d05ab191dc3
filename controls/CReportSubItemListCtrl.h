#pragma once

#include <QListWidget>
#include <QPointer>

class CReportCtrl;

// Column chooser: lists the sub-items of a report control that are defined
// but not shown. Double-clicking a name, or dragging it onto the control's
// header, shows that column (at the end, or at the header divider nearest
// the drop point).
class CReportSubItemListCtrl : public QListWidget
{
    Q_OBJECT

public:
    explicit CReportSubItemListCtrl(QWidget *parent = nullptr);

    // False for no control; else binds it and refills the list.
    bool Bind(CReportCtrl *ctrl);
    void Unbind();
    CReportCtrl *Ctrl() const { return m_ctrl; }
    bool Refill();
    // Which hidden sub-items appear, and which of those cannot be moved.
    virtual bool IsSubItemListed(int subItem) const;
    virtual bool IsSubItemLocked(int subItem) const;
    int DraggedSubItem() const { return m_dragSubItem; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int SubItemAt(const QPoint &point) const;
    int DividerAt(const QPoint &globalPoint) const;

    QPointer<CReportCtrl> m_ctrl;
    int m_dragSubItem = -1;
};
