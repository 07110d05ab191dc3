#pragma once

#include <QHeaderView>

class CReportCtrl;

// The report control's header: a flat horizontal header whose right-button
// press is first offered to the control's owner. A section dragged and
// dropped outside the header is not moved; sectionDroppedOutside reports it.
class CReportHeaderCtrl : public QHeaderView
{
    Q_OBJECT

public:
    explicit CReportHeaderCtrl(CReportCtrl *owner);

    // The header's own data of a section beside its text and width: the
    // format's bits 16-23 and the width limits (a maximum of 0: none).
    struct ItemEx
    {
        int flags = 0;
        int minWidth = 0;
        int maxWidth = 0;
    };
    void SetItemEx(int section, const ItemEx &ex);
    ItemEx GetItemEx(int section) const;
    // The width a drag of the divider may give the section.
    int LimitWidth(int section, int width) const;

signals:
    void sectionDroppedOutside(int logicalIndex);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool OnDivider(int x) const;

    CReportCtrl *m_owner;
    QList<ItemEx> m_itemEx;
    int m_dragSection = -1;
    QPoint m_dragStart;
};
