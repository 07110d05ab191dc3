/*
 * Adds single-row selection by index and owner-supplied tips to a flat tree widget. Mouse moves
 * look up the row under the pointer and ask the owner for its text, which goes to the shared
 * CXInfoTip.
 */
#include "controls/CTalListCtrl.h"

#include "controls/CXInfoTip.h"
#include "controls/ITalInterface.h"

#include <QMouseEvent>

CTalListCtrl::CTalListCtrl(QWidget *parent)
    : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setMouseTracking(true);
}

bool CTalListCtrl::Setup(ITalInterface *owner, int id, bool tips, const QSize &smallIconSize)
{
    m_owner = owner;
    m_id = id;
    m_tips = tips;
    if (smallIconSize.isValid())
        setIconSize(smallIconSize);
    return true;
}

bool CTalListCtrl::SelectItem(int item)
{
    // Runs before the index is checked, so a bad index still drops the remembered selection.
    ClearSelection();
    QTreeWidgetItem *row = topLevelItem(item);
    if (!row)
        return false;
    m_remembered = item;
    row->setSelected(true);
    scrollToItem(row, QAbstractItemView::EnsureVisible);
    return true;
}

void CTalListCtrl::ClearSelection()
{
    // Only the row last chosen through SelectItem is deselected.
    if (m_remembered < 0)
        return;
    if (QTreeWidgetItem *row = topLevelItem(m_remembered))
        row->setSelected(false);
    m_remembered = -1;
}

int CTalListCtrl::GetSelectedItem() const
{
    // Asks the rows themselves, since m_remembered does not follow selections made by the user.
    for (int i = 0; i < topLevelItemCount(); ++i) {
        if (topLevelItem(i)->isSelected())
            return i;
    }
    return -1;
}

void CTalListCtrl::mouseMoveEvent(QMouseEvent *event)
{
    if (m_owner && m_tips) {
        const QModelIndex index = indexAt(event->position().toPoint());
        m_hovered = index.isValid() ? index.row() : -1;
        if (m_hovered >= 0) {
            ListTipRequest request;
            request.index = m_hovered;
            // 0 means the owner has filled in the text; any other answer shows no tip.
            if (m_owner->Invoke(m_id, 0, &request) == 0)
                CXInfoTip::Shared()->Show(request.text, nullptr, -1, false);
        }
    }
    QTreeWidget::mouseMoveEvent(event);
}
