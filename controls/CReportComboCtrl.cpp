/*
 * Runs an in-place combo editor: an ending key or the loss of focus leads to Finish, which emits
 * ended and closes the widget, and closing deletes it.
 */
#include "controls/CReportComboCtrl.h"

#include "controls/CReportEditCtrl.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>

CReportComboCtrl::CReportComboCtrl(int item, int subItem, QWidget *parent)
    : QComboBox(parent)
    , m_item(item)
    , m_subItem(subItem)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setInsertPolicy(QComboBox::NoInsert);
}

void CReportComboCtrl::PlaceCaret(int key)
{
    if (!isEditable() || key == 1 || key == 13 || key < 32)
        return;
    // With everything selected, the inserted character replaces the old text.
    lineEdit()->selectAll();
    lineEdit()->insert(QString(QChar(key)));
}

void CReportComboCtrl::keyPressEvent(QKeyEvent *event)
{
    const int endKey = ReportEditEndKey(event->key());
    if (!endKey) {
        QComboBox::keyPressEvent(event);
        return;
    }
    m_lastKey = endKey;
    event->accept();
    Finish();
}

void CReportComboCtrl::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    // The drop-down list takes the focus while open; the edit goes on.
    if (event->reason() == Qt::PopupFocusReason || view()->isVisible())
        return;
    Finish();
}

void CReportComboCtrl::Finish()
{
    if (m_done)
        return;
    // Set before the signal: closing a focused combo sends it a focus-out, which calls Finish
    // again.
    m_done = true;
    emit ended(this);
    close();
}
