/*
 * Offers the inactive columns of a bound report control and activates the one the user picks.
 * Refill builds the rows from the control's model, and the mouse handlers translate a row back to
 * its sub-item. A press stores the sub-item in m_dragSubItem, moves only update the cursor, and
 * the release asks DividerAt for the position to pass to ActivateColumn. The control is held by a
 * QPointer, so it reads as null once destroyed, and the handlers test it before use.
 */
#include "controls/CReportSubItemListCtrl.h"

#include "controls/CReportCtrl.h"
#include "controls/CReportHeaderCtrl.h"

#include <QKeyEvent>
#include <QMouseEvent>

CReportSubItemListCtrl::CReportSubItemListCtrl(QWidget *parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
}

bool CReportSubItemListCtrl::Bind(CReportCtrl *ctrl)
{
    // A null control is refused without touching an earlier binding.
    if (!ctrl)
        return false;
    m_ctrl = ctrl;
    return Refill();
}

void CReportSubItemListCtrl::Unbind()
{
    m_ctrl = nullptr;
    clear();
}

bool CReportSubItemListCtrl::Refill()
{
    clear();
    if (!m_ctrl)
        return false;
    const ReportModel &model = m_ctrl->Model();
    for (int subItem = 0; subItem < model.SubItemCount(); ++subItem) {
        if (model.IsColumnActive(subItem) || !IsSubItemListed(subItem))
            continue;
        auto *entry = new QListWidgetItem(model.SubItem(subItem).title, this);
        // Rows skip active and unlisted sub-items, so the row number is not the sub-item number;
        // the entry has to carry it.
        entry->setData(Qt::UserRole, subItem);
        if (IsSubItemLocked(subItem))
            entry->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
    }
    return true;
}

// Default for derived choosers to override; Refill asks it for each inactive sub-item.
bool CReportSubItemListCtrl::IsSubItemListed(int) const
{
    return true;
}

// A locked sub-item is still listed, in the disabled text colour, but can be neither dragged nor
// activated by a double click.
bool CReportSubItemListCtrl::IsSubItemLocked(int) const
{
    return false;
}

int CReportSubItemListCtrl::SubItemAt(const QPoint &point) const
{
    const QListWidgetItem *entry = itemAt(point);
    return entry ? entry->data(Qt::UserRole).toInt() : -1;
}

// The divider of the control's header nearest to the point, counted from
// the left (0: before the first column), or -1 when the point is not over
// the header. A header without columns takes the drop anywhere over the control.
int CReportSubItemListCtrl::DividerAt(const QPoint &globalPoint) const
{
    // Callers must have checked m_ctrl.
    CReportHeaderCtrl *header = m_ctrl->GetHeaderCtrl();
    const int count = m_ctrl->Model().GetActiveSubItemCount();
    if (count == 0)
        return m_ctrl->rect().contains(m_ctrl->mapFromGlobal(globalPoint)) ? 0 : -1;
    const QPoint local = header->mapFromGlobal(globalPoint);
    if (!header->isVisible() || !header->rect().contains(local))
        return -1;
    // Each section's middle separates its two dividers. With columns 100 and 60 wide the middles
    // are 50 and 130, so x = 120 gives 1 and x = 140 gives 2. Walking in visual order keeps the
    // result right after columns were moved.
    int divider = 0;
    for (int visual = 0; visual < count; ++visual) {
        const int logical = header->logicalIndex(visual);
        const int middle = header->sectionViewportPosition(logical) + header->sectionSize(logical) / 2;
        if (local.x() > middle)
            divider = visual + 1;
    }
    return divider;
}

void CReportSubItemListCtrl::mousePressEvent(QMouseEvent *event)
{
    QListWidget::mousePressEvent(event);
    m_dragSubItem = -1;
    if (!m_ctrl || event->button() != Qt::LeftButton)
        return;
    const int subItem = SubItemAt(event->position().toPoint());
    if (subItem >= 0 && !IsSubItemLocked(subItem))
        m_dragSubItem = subItem;
}

void CReportSubItemListCtrl::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragSubItem < 0 || !m_ctrl) {
        // The base class gets moves only when no drag is on, so dragging does not change the
        // list's selection.
        QListWidget::mouseMoveEvent(event);
        return;
    }
    const bool inList = rect().contains(event->position().toPoint());
    const bool droppable = DividerAt(event->globalPosition().toPoint()) >= 0;
    setCursor(inList || droppable ? Qt::SizeAllCursor : Qt::ForbiddenCursor);
}

void CReportSubItemListCtrl::mouseReleaseEvent(QMouseEvent *event)
{
    const int subItem = m_dragSubItem;
    // Cleared before anything else, so the drag is over whatever the outcome of the drop.
    m_dragSubItem = -1;
    unsetCursor();
    QListWidget::mouseReleaseEvent(event);
    if (subItem < 0 || !m_ctrl || event->button() != Qt::LeftButton)
        return;
    const int divider = DividerAt(event->globalPosition().toPoint());
    if (divider >= 0)
        m_ctrl->ActivateColumn(subItem, divider);
}

void CReportSubItemListCtrl::mouseDoubleClickEvent(QMouseEvent *event)
{
    const int subItem = SubItemAt(event->position().toPoint());
    if (!m_ctrl || subItem < 0 || IsSubItemLocked(subItem)) {
        QListWidget::mouseDoubleClickEvent(event);
        return;
    }
    // Without a pending drag, the release that ends the double click cannot activate the column
    // again.
    m_dragSubItem = -1;
    m_ctrl->ActivateColumn(subItem, m_ctrl->Model().GetActiveSubItemCount());
}

void CReportSubItemListCtrl::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && m_dragSubItem >= 0) {
        // The button may still be down; its later release finds no sub-item and drops nothing.
        m_dragSubItem = -1;
        unsetCursor();
        return;
    }
    QListWidget::keyPressEvent(event);
}
