#include "controls/CReportHeaderCtrl.h"

#include "controls/CReportCtrl.h"

#include <QMouseEvent>

CReportHeaderCtrl::CReportHeaderCtrl(CReportCtrl *owner)
    : QHeaderView(Qt::Horizontal, owner)
    , m_owner(owner)
{
    setSectionsClickable(true);
    setSectionsMovable(true);
    setSortIndicatorShown(true);
    setSortIndicator(-1, Qt::AscendingOrder);
    setStretchLastSection(false);
    setHighlightSections(false);
}

void CReportHeaderCtrl::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        const int logical = logicalIndexAt(event->position().toPoint());
        ReportNotify n;
        n.code = RCN_HEADERRCLICK;
        n.subItem = m_owner->Model().ColumnToSubItem(logical);
        if (m_owner->Notify(n) != 0)
            return;
    }
    QHeaderView::mousePressEvent(event);
}
