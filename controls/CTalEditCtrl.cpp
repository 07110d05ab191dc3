/*
 * Uses m_firstClick to select the whole text once per focus period: the first plain left click
 * sets it, losing the focus clears it. A selection made by dragging is kept.
 */
#include "controls/CTalEditCtrl.h"

#include <QContextMenuEvent>
#include <QMouseEvent>

CTalEditCtrl::CTalEditCtrl(QWidget *parent)
    : QLineEdit(parent)
{
}

void CTalEditCtrl::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && !hasSelectedText() && !m_firstClick) {
        m_firstClick = true;
        selectAll();
    }
}

void CTalEditCtrl::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLineEdit::mouseDoubleClickEvent(event);
    selectAll();
}

void CTalEditCtrl::contextMenuEvent(QContextMenuEvent *event)
{
    // An existing selection stays, so the menu acts on it.
    if (!hasSelectedText())
        selectAll();
    QLineEdit::contextMenuEvent(event);
}

void CTalEditCtrl::focusOutEvent(QFocusEvent *event)
{
    m_firstClick = false;
    QLineEdit::focusOutEvent(event);
}
