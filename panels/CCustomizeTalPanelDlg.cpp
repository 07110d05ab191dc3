/*
 * Shows the panel entries as child rows under one root item and passes each change straight on to
 * the container window. The hash m_rows holds the entry behind each row, and ShowRow redraws the
 * row's texts and icon from it. A handler works on a copy of the entry and sends that copy's
 * address to the container; the answer and fields of the returned copy may then update the stored
 * entry. Fill builds the root and rows before the dialog runs. As changes are sent at once, Cancel
 * takes none of them back; OK and Cancel both just save the layout before closing.
 */
#include "panels/CCustomizeTalPanelDlg.h"

#include "controls/CTalListCtrl.h"
#include "controls/CXPStyleButtonST.h"
#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"
#include "controls/MessageBoxes.h"
#include "core/messages/MessageIds.h"
#include "core/messages/PanelMessages.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "gui/CFaderWnd.h"
#include "gui/CPanelTab.h"
#include "panels/CPanelInfoDlg.h"
#include "platform/Messenger.h"

#include <QHeaderView>

#include <array>

namespace {

constexpr int FadeMs = 500;
// Index into the image list handed to Fill. With a shorter list QList::value gives an empty icon,
// so the root row simply has none.
constexpr int RootImage = 8;

constexpr std::array<int, 3> kDefaultWidths = {250, 150, 50};

} // namespace

CCustomizeTalPanelDlg::CCustomizeTalPanelDlg(QWidget *parent, Platform::Hwnd container, Layout *layout)
    : CRDialog(parent), m_container(container), m_layout(layout)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(GetLangString(Text::CustomizePanels));
    DialogTemplate tpl(this);
    tpl.resizeDialog(390, 200);
    m_list = tpl.add(IDC_LIST, new CTalListCtrl, QRect(7, 7, 316, 164));
    struct Button
    {
        int id;
        int text;
        QRect place;
    };
    // The list covers x 7 to 323 and y 7 to 171, so the right-hand column starts at x 333 and the
    // bottom row at y 179. Moving the list means moving these too.
    const Button buttons[] = {
        {1, Text::Ok, QRect(333, 7, 50, 14)},
        {2, Text::Cancel, QRect(333, 24, 50, 14)},
        {IDC_HELP, Text::HelpButton, QRect(333, 41, 50, 14)},
        {IDC_NEW, Text::New, QRect(115, 179, 50, 14)},
        {IDC_EDIT, Text::Edit, QRect(169, 179, 50, 14)},
        {IDC_REMOVE, Text::RemoveEntry, QRect(223, 179, 50, 14)},
        {IDC_SHOW, Text::ShowHide, QRect(277, 179, 50, 14)},
        {IDC_UP, Text::MoveUp, QRect(7, 179, 14, 14)},
        {IDC_DOWN, Text::MoveDown, QRect(23, 179, 14, 14)},
    };
    for (const Button &each : buttons) {
        const int style = each.id == 1 ? CButtonST::BS_DEFPUSHBUTTON : CButtonST::BS_PUSHBUTTON;
        auto *button = tpl.add(each.id, new CXPStyleButtonST(nullptr, style), each.place);
        QString text = GetLangString(each.text);
        // These two open a further dialog, hence the dots: "New" becomes "New...".
        if (each.id == IDC_NEW || each.id == IDC_EDIT)
            text += QLatin1String("...");
        if (each.id == IDC_UP || each.id == IDC_DOWN) {
            // Kept for the template; moving pages is not offered.
            button->setToolTip(text);
            // The hidden buttons skip SetupButton but must still exist, since they are given
            // anchors by id further down.
            button->hide();
            continue;
        }
        DialogHelpers::SetupButton(button, &text, nullptr, nullptr, false);
    }
    DialogHelpers::SetWindowFont(this, nullptr);
    const auto connectButton = [this](int id, void (CCustomizeTalPanelDlg::*handler)()) {
        connect(static_cast<QPushButton *>(GetDlgItem(id)), &QPushButton::clicked, this, handler);
    };
    connectButton(1, &CCustomizeTalPanelDlg::accept);
    connectButton(2, &CCustomizeTalPanelDlg::reject);
    connectButton(IDC_NEW, &CCustomizeTalPanelDlg::OnNew);
    connectButton(IDC_EDIT, &CCustomizeTalPanelDlg::OnEdit);
    connectButton(IDC_REMOVE, &CCustomizeTalPanelDlg::OnRemove);
    connectButton(IDC_SHOW, &CCustomizeTalPanelDlg::OnShowHide);
    static_cast<QPushButton *>(GetDlgItem(1))->setDefault(true);
    // The lambda drops the item and column the signal carries. A double click on the root row does
    // nothing here, because OnEdit finds no entry for it.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { OnEdit(); });

    m_list->setColumnCount(3);
    m_list->setHeaderLabels(
        {GetLangString(Text::TitleColumn), GetLangString(Text::AddressColumn), GetLangString(Text::ShowHide)});
    m_list->setRootIsDecorated(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setFrameShape(QFrame::StyledPanel);
    // Without a layout this is an empty one: widths of 0 and an empty rectangle, which select the
    // defaults below and leave the geometry alone.
    const Layout shown = m_layout ? *m_layout : Layout();
    // Each column falls back on its own: saved widths {0, 180, 50} give 250, 180 and 50.
    for (int column = 0; column < 3; ++column)
        m_list->setColumnWidth(column, shown.columnWidths[column] > 0 ? shown.columnWidths[column] : kDefaultWidths[column]);

    // The anchors are registered while the dialog still has its template size, before a remembered
    // rectangle is applied.
    AddAnchor(IDC_LIST, ANCHOR_TOP_LEFT, ANCHOR_BOTTOM_RIGHT);
    for (int id : {IDC_UP, IDC_DOWN})
        AddAnchor(id, ANCHOR_BOTTOM_LEFT);
    for (int id : {int(IDC_NEW), int(IDC_EDIT), int(IDC_REMOVE), int(IDC_SHOW)})
        AddAnchor(id, ANCHOR_BOTTOM_RIGHT);
    for (int id : {1, 2, int(IDC_HELP)})
        AddAnchor(id, ANCHOR_TOP_RIGHT);
    OnInitDialog();
    if (!shown.rect.isEmpty())
        setGeometry(shown.rect);
    EnableSaveRestore(QStringLiteral("Window\\CustomizeTalPanelDlg"), QStringLiteral("Winpos"));
}

// May be called again to replace the list. Clearing the tree deletes its items, so m_rows has to
// be emptied with it or its keys would point at freed rows. Each entry goes into m_rows before
// ShowRow, which reads it from there.
void CCustomizeTalPanelDlg::Fill(const QList<PanelInfo> &entries, const QList<QIcon> &images)
{
    m_images = images;
    m_list->clear();
    m_rows.clear();
    m_root = new QTreeWidgetItem(m_list, {GetLangString(Text::SidePanels)});
    m_root->setIcon(0, m_images.value(RootImage));
    for (const PanelInfo &entry : entries) {
        auto *row = new QTreeWidgetItem(m_root);
        m_rows.insert(row, entry);
        ShowRow(row);
    }
    m_root->setExpanded(true);
}

// IDCANCEL only tells how the dialog was closed; edits made before that have already reached the
// container.
int CCustomizeTalPanelDlg::Run(const QList<PanelInfo> &entries, const QList<QIcon> &images)
{
    Fill(entries, images);
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

// The row must already be in m_rows: operator[] would otherwise insert an empty entry for it, and
// the root could then pass for an entry.
void CCustomizeTalPanelDlg::ShowRow(QTreeWidgetItem *row)
{
    const PanelInfo &entry = m_rows[row];
    // A web page that takes its page's title has no label yet: its address stands in.
    const QString label = entry.GetLabel().isEmpty() ? entry.GetHref() : entry.GetLabel();
    row->setText(0, CPanelTab::FormatLabel(label, 0));
    row->setIcon(0, m_images.value(entry.GetImageIndex()));
    row->setText(1, entry.GetHref());
    row->setText(2, GetLangString(entry.IsShow() ? Text::EntryShown : Text::EntryHidden));
}

// Null before the first Fill, and also for a position out of range, as child() answers null there.
QTreeWidgetItem *CCustomizeTalPanelDlg::Row(int position) const
{
    return m_root ? m_root->child(position) : nullptr;
}

void CCustomizeTalPanelDlg::SelectRow(int position)
{
    if (QTreeWidgetItem *row = Row(position))
        m_list->setCurrentItem(row);
}

// Walks the tree because a QHash keeps no order. Before the first Fill the result is empty.
QList<PanelInfo> CCustomizeTalPanelDlg::RowEntries() const
{
    QList<PanelInfo> entries;
    for (int position = 0; m_root && position < m_root->childCount(); ++position)
        entries.append(m_rows.value(m_root->child(position)));
    return entries;
}

// The root can be selected too but has no entry in m_rows, so it counts as no selection. The edit,
// remove and show handlers rely on this check.
QTreeWidgetItem *CCustomizeTalPanelDlg::SelectedRow() const
{
    const QList<QTreeWidgetItem *> selected = m_list->selectedItems();
    if (selected.isEmpty() || !m_rows.contains(selected.first()))
        return nullptr;
    return selected.first();
}

// Takes over just the four fields a user can change. The panel id and image index stay as stored,
// since they come from the container's answer and the returned copy.
void CCustomizeTalPanelDlg::UpdateRow(QTreeWidgetItem *row, const PanelInfo &edited)
{
    PanelInfo &entry = m_rows[row];
    entry.SetLabel(edited.GetLabel());
    entry.SetIsLabel(edited.IsLabel());
    entry.SetHref(edited.GetHref());
    entry.SetShow(edited.IsShow());
    ShowRow(row);
    m_list->setCurrentItem(row);
}

// The container gets the address of the caller's object, so it can fill in fields that the caller
// reads after the call, such as the image index. The object has to live until the call returns.
Platform::LResult CCustomizeTalPanelDlg::SendEntry(quint32 msg, Platform::WParam wParam, PanelInfo &entry)
{
    return Platform::Messenger::sendMessage(m_container, msg, wParam, reinterpret_cast<Platform::LParam>(&entry));
}

Platform::LResult CCustomizeTalPanelDlg::SendEntry(Message::Carrying<PanelInfo> msg, PanelInfo &entry)
{
    return SendEntry(msg.id, 0, entry);
}

// The container answers the id it keeps for the entry; 0 and -1 change nothing.
void CCustomizeTalPanelDlg::TakeAnswer(QTreeWidgetItem *row, Platform::LResult answer)
{
    // The lookup compares pointers without touching the row, and it keeps operator[] below from
    // inserting an entry for a row that is not in the table.
    if (answer == 0 || answer == PanelInfo::NoPanel || !m_rows.contains(row))
        return;
    m_rows[row].SetPanelId(int(answer));
}

// The row appears before the container hears of it and stays whatever the answer is. The image
// index is read back from the copy, which is why the row is drawn a second time.
void CCustomizeTalPanelDlg::AddEntry(const PanelInfo &entry)
{
    // Allows a call before any Fill: an empty list with its root is made first.
    if (!m_root)
        Fill({}, m_images);
    auto *row = new QTreeWidgetItem(m_root);
    m_rows.insert(row, entry);
    ShowRow(row);
    m_list->setCurrentItem(row);
    PanelInfo copy(entry);
    TakeAnswer(row, SendEntry(Message::Panels::AddPanel, copy));
    if (m_rows.contains(row)) {
        m_rows[row].SetImageIndex(copy.GetImageIndex());
        ShowRow(row);
    }
}

void CCustomizeTalPanelDlg::OnNew()
{
    CPanelInfoDlg dialog(this);
    if (dialog.Run(GetLangString(Text::NewPanel), nullptr) != IDOK)
        return;
    PanelInfo entry;
    entry.SetLabel(dialog.Title());
    entry.SetIsLabel(dialog.UsePageTitle());
    entry.SetHref(dialog.Address());
    // The dialog asks whether to hide the page while the entry stores whether it is shown, so the
    // value is inverted.
    entry.SetShow(!dialog.Hide());
    AddEntry(entry);
}

void CCustomizeTalPanelDlg::OnEdit()
{
    QTreeWidgetItem *row = SelectedRow();
    if (!row)
        return;
    // The dialog works on a copy, so cancelling leaves the stored entry as it was.
    PanelInfo copy(m_rows.value(row));
    CPanelInfoDlg dialog(this);
    if (dialog.Run(GetLangString(Text::EditPanel), &copy) != IDOK)
        return;
    // Title and address are taken over for web pages alone; for a built-in page just the show
    // choice counts.
    if (copy.IsWebView()) {
        copy.SetLabel(dialog.Title());
        copy.SetIsLabel(dialog.UsePageTitle());
        copy.SetHref(dialog.Address());
    }
    copy.SetShow(!dialog.Hide());
    // The row is updated before the message goes out, so the id in the answer lands on the edited
    // entry.
    UpdateRow(row, copy);
    TakeAnswer(row, SendEntry(Message::Panels::TabStatus, Message::WParamOf(Message::Panels::TabKind::UpdateEntry), copy));
}

void CCustomizeTalPanelDlg::OnRemove()
{
    QTreeWidgetItem *row = SelectedRow();
    if (!row)
        return;
    PanelInfo copy(m_rows.value(row));
    if (copy.IsWebView()) {
        // Here 0 means that the page may go; with another answer the row stays. The hash entry is
        // removed first so that no key outlives its item, and deleting the item also takes it out
        // of the tree.
        if (SendEntry(Message::Panels::RemovePanel, copy) == 0) {
            m_rows.remove(row);
            delete row;
        }
        return;
    }
    // A built-in page is hidden rather than removed.
    if (!copy.IsShow())
        return;
    copy.SetShow(false);
    UpdateRow(row, copy);
    // For a built-in page the answer to the same message is read as an id, so 0 leaves the stored
    // id unchanged instead of removing the row.
    TakeAnswer(row, SendEntry(Message::Panels::RemovePanel, copy));
}

// Works for web and built-in pages alike. The flipped state is shown first, then the image index
// the container left in the copy is stored and the row redrawn.
void CCustomizeTalPanelDlg::OnShowHide()
{
    QTreeWidgetItem *row = SelectedRow();
    if (!row)
        return;
    PanelInfo copy(m_rows.value(row));
    copy.SetShow(!copy.IsShow());
    UpdateRow(row, copy);
    TakeAnswer(row, SendEntry(Message::Panels::TabStatus, Message::WParamOf(Message::Panels::TabKind::UpdateEntry), copy));
    if (m_rows.contains(row)) {
        m_rows[row].SetImageIndex(copy.GetImageIndex());
        ShowRow(row);
    }
}

void CCustomizeTalPanelDlg::Remember()
{
    if (!m_layout)
        return;
    for (int column = 0; column < 3; ++column)
        m_layout->columnWidths[column] = m_list->columnWidth(column);
    // geometry() leaves out the window frame, matching the setGeometry call in the constructor, so
    // the dialog does not drift from one opening to the next.
    m_layout->rect = geometry();
}

void CCustomizeTalPanelDlg::accept()
{
    // The layout is read before the fade and before the base class closes the dialog.
    Remember();
    CFaderWnd::Fade(this, false, FadeMs);
    CRDialog::accept();
}

void CCustomizeTalPanelDlg::reject()
{
    Remember();
    CRDialog::reject();
}
