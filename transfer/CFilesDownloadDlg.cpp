/*
 * Keeps a list of file records and mirrors it, row for row, in an eight-column tree while the
 * dialog is created. The records in m_rows are the master copy: they can change before Create or
 * after Close, and InitList rebuilds the items from them. An item is found by its record's
 * position, so both lists must keep the same order.
 */
#include "transfer/CFilesDownloadDlg.h"

#include "controls/CBmpButton.h"
#include "controls/CTalListCtrl.h"
#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>

namespace {

constexpr int kColumnTexts[8] = {Text::FileColumnName, Text::StateColumn, Text::Size, Text::TransferSpeed,
                                 Text::FileColumnProgress, Text::Description, Text::FileColumnLink, Text::Location};

} // namespace

CFilesDownloadDlg::CFilesDownloadDlg(QWidget *parent) : CRDialog(parent)
{
    setModal(false);
    setWindowFlag(Qt::Window);
    DialogTemplate tpl(this);
    tpl.resizeDialog(296, 158);
    m_list = tpl.add(IDC_LIST, new CTalListCtrl, QRect(0, 0, 295, 130));
    tpl.add(IDC_SEPARATOR, new QLabel, QRect(0, 135, 296, 1))->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    const QRect buttons[] = {{4, 140, 46, 14}, {53, 140, 40, 14}, {96, 140, 40, 14}};
    const int ids[] = {IDC_SELECT_ALL, IDC_PAUSE, IDC_DELETE};
    for (int i = 0; i < 3; ++i)
        tpl.add(ids[i], new CBmpButton, buttons[i])->setEnabled(false);
    auto *hide = tpl.add(IDC_HIDE, new CBmpButton, QRect(242, 140, 50, 14));
    // Hiding leaves m_created set, so later record changes still reach the items; Close is what
    // stops that.
    connect(hide, &QPushButton::clicked, this, &QWidget::hide);
    DialogHelpers::SetWindowFont(this, nullptr);
    static_cast<QPushButton *>(GetDlgItem(IDC_SELECT_ALL))->setText(GetLangString(Text::SelectAllItems));
    static_cast<QPushButton *>(GetDlgItem(IDC_PAUSE))->setText(GetLangString(Text::PauseTransfer));
    static_cast<QPushButton *>(GetDlgItem(IDC_DELETE))->setText(GetLangString(Text::DeleteFiles));
    hide->setText(GetLangString(Text::Close));
    AddAnchor(IDC_LIST, ANCHOR_TOP_LEFT, ANCHOR_BOTTOM_RIGHT);
    AddAnchor(IDC_SEPARATOR, ANCHOR_BOTTOM_LEFT, ANCHOR_BOTTOM_RIGHT);
    for (const int id : ids)
        AddAnchor(id, ANCHOR_BOTTOM_LEFT);
    AddAnchor(IDC_HIDE, ANCHOR_BOTTOM_RIGHT);
}

bool CFilesDownloadDlg::Create(ITalInterface *owner)
{
    m_owner = owner;
    InitList();
    m_created = true;
    show();
    return true;
}

void CFilesDownloadDlg::Close()
{
    if (!m_created)
        return;
    m_created = false;
    hide();
    // Deletes the items only; m_rows stays, so the next Create lists the same records again.
    m_list->clear();
}

void CFilesDownloadDlg::InitList()
{
    m_list->Setup(m_owner, IDC_LIST, true);
    m_list->setColumnCount(8);
    QStringList headers;
    for (const int text : kColumnTexts)
        headers.append(GetLangString(text));
    m_list->setHeaderLabels(headers);
    // Without this, a second Create with no Close between would list each record twice.
    m_list->clear();
    for (int row = 0; row < m_rows.size(); ++row) {
        new QTreeWidgetItem(m_list);
        SetRowText(row, m_rows.at(row));
    }
}

void CFilesDownloadDlg::SetRowText(int row, const FileObj &record)
{
    // Null when the row is out of range, and then nothing is written.
    QTreeWidgetItem *item = m_list->topLevelItem(row);
    if (!item)
        return;
    item->setText(0, record.name);
    item->setText(1, QString::number(record.first, 'f', 2));
    item->setText(2, QString::number(record.count));
    item->setText(3, QString::number(record.second, 'f', 2));
    // Texts 0 to 3 go to columns 4 to 7, after the name and the three figures.
    for (int text = 0; text < 4; ++text)
        item->setText(4 + text, record.texts[text]);
}

void CFilesDownloadDlg::AddRow(const FileObj &row)
{
    m_rows.append(row);
    if (!m_created)
        return;
    // The constructor appends the item to the list, so its index matches that of the record just
    // appended.
    new QTreeWidgetItem(m_list);
    SetRowText(int(m_rows.size()) - 1, row);
}

// Removes the first record with the id and returns at once, so the shifted indexes are not walked
// further; a duplicate id stays.
bool CFilesDownloadDlg::RemoveRow(int id)
{
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row).id != id)
            continue;
        m_rows.removeAt(row);
        // takeTopLevelItem gives the item up to the caller, which must delete it.
        if (m_created)
            delete m_list->takeTopLevelItem(row);
        return true;
    }
    return false;
}

bool CFilesDownloadDlg::UpdateRow(const FileObj &record)
{
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row).id != record.id)
            continue;
        // The whole record is replaced, not merged: fields the caller left at their defaults
        // overwrite the old ones.
        m_rows[row] = record;
        if (m_created)
            SetRowText(row, record);
        return true;
    }
    return false;
}

void CFilesDownloadDlg::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        Close();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Swallowed here, so the base class cannot act on Return or Enter.
        return;
    default:
        CRDialog::keyPressEvent(event);
    }
}
