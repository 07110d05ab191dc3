/*
 * Adds three things to the plain header: width limits kept per section, an owner that may claim a
 * right-button press, and detection of a section dropped outside. A left press away from a divider
 * records the section and the point; the release compares against them and either leaves the move
 * to the base class or reverts it and emits sectionDroppedOutside.
 */
#include "controls/CReportHeaderCtrl.h"

#include "controls/CReportCtrl.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyle>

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

void CReportHeaderCtrl::SetItemEx(int section, const ItemEx &ex)
{
    if (section < 0)
        return;
    // The list grows on demand, and sections skipped over get default data, that is, no limits.
    if (m_itemEx.size() <= section)
        m_itemEx.resize(section + 1);
    m_itemEx[section] = ex;
}

CReportHeaderCtrl::ItemEx CReportHeaderCtrl::GetItemEx(int section) const
{
    // A section without stored data, or a negative one, yields the defaults instead of failing.
    return m_itemEx.value(section);
}

int CReportHeaderCtrl::LimitWidth(int section, int width) const
{
    const ItemEx ex = GetItemEx(section);
    width = std::max(width, ex.minWidth);
    // With limits 40 and 200, a width of 10 becomes 40 and 300 becomes 200. The maximum is applied
    // last, so it wins if the two conflict.
    return ex.maxWidth > 0 ? std::min(width, ex.maxWidth) : width;
}

void CReportHeaderCtrl::mousePressEvent(QMouseEvent *event)
{
    m_dragSection = -1;
    if (event->button() == Qt::RightButton) {
        const int logical = logicalIndexAt(event->position().toPoint());
        ReportNotify n;
        n.code = RCN_HEADERRCLICK;
        n.subItem = m_owner->Model().ColumnToSubItem(logical);
        // A non-zero answer from the owner means it has dealt with the press, and the base class
        // does not see it.
        if (m_owner->Notify(n) != 0)
            return;
    }
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton && sectionsMovable() && !OnDivider(point.x())) {
        m_dragSection = logicalIndexAt(point);
        m_dragStart = point;
    }
    QHeaderView::mousePressEvent(event);
}

// A press this close to a section's edge resizes instead of dragging.
bool CReportHeaderCtrl::OnDivider(int x) const
{
    const int logical = logicalIndexAt(x);
    if (logical < 0)
        return false;
    const int grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
    const int left = sectionViewportPosition(logical);
    // With a grip of 4, a section at 100 that is 80 wide counts as divider below 104 and above
    // 176. The left edge of the first visible position is excluded, as no section lies before it
    // to resize.
    return (x < left + grip && visualIndex(logical) > 0) || x > left + sectionSize(logical) - grip;
}

void CReportHeaderCtrl::mouseReleaseEvent(QMouseEvent *event)
{
    const int section = m_dragSection;
    m_dragSection = -1;
    const QPoint point = event->position().toPoint();
    const bool dragged = (point - m_dragStart).manhattanLength() >= QApplication::startDragDistance();
    if (section < 0 || event->button() != Qt::LeftButton || !dragged || viewport()->rect().contains(point)) {
        QHeaderView::mouseReleaseEvent(event);
        return;
    }
    // The base view moves the section to where the pointer last crossed the
    // header; a drop outside undoes that without reporting a move.
    const int visual = visualIndex(section);
    const bool blocked = blockSignals(true);
    QHeaderView::mouseReleaseEvent(event);
    if (visualIndex(section) != visual)
        moveSection(visualIndex(section), visual);
    // The earlier state must be back before the emit, or sectionDroppedOutside would be blocked
    // too.
    blockSignals(blocked);
    emit sectionDroppedOutside(section);
}
