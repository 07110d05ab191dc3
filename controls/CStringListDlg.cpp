/*
 * Pops up a frameless list of strings and reports what the user does there to a receiver. Open
 * stores the receiver and the caller's string list, then fills and shows the window. The event
 * filter watches the list and its viewport and turns clicks and keys into the codes Chosen, Leave
 * and KeyReleased, which Tell passes to the receiver's Invoke. Choosing does not hide the window;
 * that takes a call to Close.
 */
#include "controls/CStringListDlg.h"

#include "controls/CTalListCtrl.h"
#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

CStringListDlg::CStringListDlg(QWidget *parent) : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    DialogTemplate tpl(this);
    tpl.resizeDialog(289, 74);
    m_list = tpl.add(IDC_LIST, new CTalListCtrl, QRect(0, 0, 289, 74));
    m_list->setHeaderHidden(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setColumnCount(1);
    // Keys arrive at the list itself but mouse events at its viewport, so both need the filter.
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
}

bool CStringListDlg::Open(int callerId, ITalInterface *receiver, const QStringList *strings, bool infoTip,
                          const QRect &screenRect)
{
    m_callerId = callerId;
    m_receiver = receiver;
    // The pointer is kept, not a copy, so the strings must exist while Fill reads them.
    m_strings = strings;
    m_infoTip = infoTip;
    Fill();
    show();
    m_open = true;
    // Applied after filling and showing, so the caller's rectangle has the last word; resizeEvent
    // fits the list to it.
    setGeometry(screenRect);
    return true;
}

void CStringListDlg::Fill()
{
    DialogHelpers::SetWindowFont(this, nullptr);
    m_list->Setup(this, IDD, m_infoTip);
    // Cleared before the null test, so opening without strings shows an empty list, not the
    // previous one.
    m_list->clear();
    if (!m_strings)
        return;
    for (const QString &text : *m_strings) {
        new QTreeWidgetItem(m_list, {text});
        m_list->resizeColumnToContents(0);
    }
}

bool CStringListDlg::Close()
{
    hide();
    m_open = false;
    return true;
}

int CStringListDlg::GetSelection() const
{
    return m_list->GetSelectedItem();
}

bool CStringListDlg::SelectItem(int index)
{
    QTreeWidgetItem *item = m_list->topLevelItem(index);
    // An index out of range has no item and changes nothing.
    if (!item)
        return false;
    m_list->setCurrentItem(item);
    m_list->SelectItem(index);
    // False here means that the row has no visible rectangle; it has been selected all the same.
    return !m_list->visualItemRect(item).isEmpty();
}

bool CStringListDlg::DeleteItem(int index)
{
    QTreeWidgetItem *item = m_list->takeTopLevelItem(index);
    delete item;
    return item != nullptr;
}

QString CStringListDlg::GetItemString(int index) const
{
    const QTreeWidgetItem *item = m_list->topLevelItem(index);
    return item ? item->text(0) : QString();
}

int CStringListDlg::Invoke(int, int, void *)
{
    return 1;
}

// Does not call the base class, so accepting reports the choice and leaves the window open.
void CStringListDlg::accept()
{
    ChooseSelected();
}

// Empty on purpose of keeping the window: QDialog would hide it on Escape, while here the filter
// just sends Leave.
void CStringListDlg::reject()
{
}

void CStringListDlg::ChooseSelected()
{
    const int index = GetSelection();
    if (index < 0)
        return;
    // Stored before Tell, so both values are current while the receiver runs.
    m_lastIndex = index;
    m_lastText = GetItemString(index);
    Tell(Chosen, m_lastText);
}

void CStringListDlg::Tell(int code, const QString &text)
{
    if (!m_receiver)
        return;
    // The receiver gets a pointer to this local copy, valid only during the call.
    QString data = text;
    m_receiver->Invoke(m_callerId, code, &data);
}

bool CStringListDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton || mouse->button() == Qt::RightButton) {
            // Selecting the row under the pointer first makes the report name the clicked string.
            // A click on empty space reports the existing selection, if there is one.
            if (QTreeWidgetItem *item = m_list->itemAt(mouse->position().toPoint()))
                SelectItem(m_list->indexOfTopLevelItem(item));
            ChooseSelected();
        }
        return false;
    }
    if (watched != m_list)
        return false;
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const int selection = GetSelection();
        // The filter runs before the list moves its selection, so this is the row before the key.
        // Of 5 strings, Up on row 0 and Down on row 4 would leave the list.
        const bool atTop = key == Qt::Key_Up && selection == 0;
        const bool atBottom = key == Qt::Key_Down && selection == m_list->topLevelItemCount() - 1;
        if (key == Qt::Key_Escape || atTop || atBottom)
            Tell(Leave, QString());
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            ChooseSelected();
    } else if (event->type() == QEvent::KeyRelease) {
        // By the release the list has handled the press, so this is the new row's text, or an
        // empty string without a selection.
        Tell(KeyReleased, GetItemString(GetSelection()));
    }
    return false;
}

bool CStringListDlg::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        m_activeState = 1;
    else if (event->type() == QEvent::WindowDeactivate)
        m_activeState = 0;
    return QDialog::event(event);
}

void CStringListDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The list is in no layout and has to be resized by hand.
    m_list->setGeometry(rect());
    m_list->resizeColumnToContents(0);
}
