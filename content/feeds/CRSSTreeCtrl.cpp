/*
 * Turns mouse and keyboard input on the tree into requests to one owner. A request goes through
 * the owner's Invoke with the control's Id, a code and a pointer to its data; without an owner
 * nothing is asked. Describe reads its answer back from the request it passed, while the open and
 * menu requests ignore the result. Mouse moves lead through ShowTipAt to Describe and the shared
 * tip, with m_tipNode remembering the node last asked about.
 */
#include "content/feeds/CRSSTreeCtrl.h"

#include "controls/CXInfoTip.h"
#include "controls/DialogTemplate.h"
#include "controls/ITalInterface.h"
#include "gui/CAutoHidePanel.h"
#include "panels/CTalPanel.h"

#include <QContextMenuEvent>
#include <QMouseEvent>

CRSSTreeCtrl::CRSSTreeCtrl(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("CRSSTreeCtrl"));
    DialogTemplate::setId(this, Id);
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    // Without tracking, Qt sends moves only while a button is held, and mouseMoveEvent asks for
    // tips only when none is.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    setFrameShape(QFrame::StyledPanel);
    setUniformRowHeights(true);
}

QString CRSSTreeCtrl::Describe(QTreeWidgetItem *node, bool shorten, bool html) const
{
    if (!m_owner || !node)
        return {};
    DescribeRequest request;
    request.node = node;
    request.shorten = shorten;
    request.html = html;
    // The text counts only when the owner answers zero.
    return m_owner->Invoke(Id, DescribeCode, &request) == 0 ? request.text : QString();
}

// Tips stay away while the side panels float: they would cover the pages.
bool CRSSTreeCtrl::ShowTipAt(const QPoint &point)
{
    QTreeWidgetItem *node = itemAt(point);
    if (node == m_tipNode && CXInfoTip::Shared()->IsShowing())
        return true;
    m_tipNode = node;
    if (!m_owner || CTalPanel::DockSideAround(this) == CAutoHidePanel::DockFloating)
        return false;
    const QString text = Describe(node, true, false);
    if (text.isEmpty())
        return false;
    const QPoint global = viewport()->mapToGlobal(point);
    CXInfoTip::Shared()->Show(text.trimmed(), &global);
    return true;
}

void CRSSTreeCtrl::mousePressEvent(QMouseEvent *event)
{
    CXInfoTip::Shared()->Hide();
    QTreeWidgetItem *node = itemAt(event->position().toPoint());
    if (event->button() == Qt::RightButton) {
        if (node && m_owner) {
            MenuPoint point = event->position().toPoint();
            m_owner->Invoke(Id, MenuCode, &point);
        }
        // The base class does not see a right press, so the selection and the current item stay as
        // they were.
        return;
    }
    QTreeWidget::mousePressEvent(event);
    // The base class runs first, so the selection has been dealt with by the time the owner is
    // asked to open the node.
    if (event->button() == Qt::LeftButton && node && m_owner)
        m_owner->Invoke(Id, OpenCode, node);
}

void CRSSTreeCtrl::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        return;
    QTreeWidget::mouseReleaseEvent(event);
}

void CRSSTreeCtrl::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() == Qt::NoButton)
        ShowTipAt(event->position().toPoint());
    QTreeWidget::mouseMoveEvent(event);
}

void CRSSTreeCtrl::leaveEvent(QEvent *event)
{
    m_tipNode = nullptr;
    QTreeWidget::leaveEvent(event);
}

// The menu key asks for the menu of the current node.
void CRSSTreeCtrl::contextMenuEvent(QContextMenuEvent *event)
{
    if (event->reason() != QContextMenuEvent::Keyboard || !currentItem() || !m_owner)
        return;
    // The node's centre is in viewport coordinates, just like the mouse position a right click
    // sends.
    MenuPoint point = visualItemRect(currentItem()).center();
    m_owner->Invoke(Id, MenuCode, &point);
}
