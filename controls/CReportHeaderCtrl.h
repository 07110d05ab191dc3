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

signals:
    void sectionDroppedOutside(int logicalIndex);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool OnDivider(int x) const;

    CReportCtrl *m_owner;
    int m_dragSection = -1;
    QPoint m_dragStart;
};
