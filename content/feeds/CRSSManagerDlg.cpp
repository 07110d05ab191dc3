/*
 * Shows a table of feed subscriptions and edits it on a working list of copies. DoModal fills that
 * list, resets the changed flag through OnInitDialog and runs the dialog; afterwards the caller
 * reads the list and the flag. The three feed buttons and the menu send their command ids to
 * OnCommand, which picks the handler. Rows and records are linked by the feed's address alone, so
 * the address column must hold the record's exact address and addresses must stay unique. Handlers
 * that alter the list also set the changed flag.
 */
#include "content/feeds/CRSSManagerDlg.h"

#include "content/feeds/CRSSInfoDlg.h"
#include "content/feeds/FeedCommands.h"
#include "controls/CXPStyleButtonST.h"
#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"
#include "core/messages/CommandIds.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "gui/CTalMenu.h"

#include <QCursor>
#include <QHeaderView>
#include <QTreeWidget>

#include <algorithm>

namespace {

namespace Menu = Command::FeedsMenu;

// Where the dialog was when it last closed with OK, for this run of the program.
QRect &LastRect()
{
    // Empty until the first accept, in which case Place falls back to centring. It is a function
    // static, so later dialogs share it.
    static QRect rect;
    return rect;
}

struct ColumnInfo
{
    int text;
    int width;
};

// The entries follow the Column enum, as do the texts in UpdateRow; a new column needs its place
// in all three.
constexpr ColumnInfo kColumns[CRSSManagerDlg::ColumnCount] = {
    {Text::NameColumn, 150},       {Text::FileColumnLink, 150},   {Text::Description, 200},
    {Text::Copyright, 100},        {Text::TransferModified, 100}, {Text::AddressColumn, 200},
    {Text::Refresh, 100},
};

const QString kDescriptionSeparator = QStringLiteral("\n____________________________________\n\n");

} // namespace

CRSSManagerDlg::CRSSManagerDlg(QWidget *panel) : CRDialog(panel)
{
    setWindowTitle(GetLangString(Text::FeedsPanel));
    DialogTemplate tpl(this);
    tpl.resizeDialog(323, 140);
    tpl.add(1, new CXPStyleButtonST(nullptr, CButtonST::BS_DEFPUSHBUTTON), QRect(271, 4, 50, 14));
    m_report = tpl.add(IDC_LIST, new QTreeWidget, QRect(2, 4, 266, 116));
    tpl.add(IDC_NEW, new CXPStyleButtonST, QRect(158, 122, 19, 14));
    tpl.add(IDC_DELETE, new CXPStyleButtonST, QRect(178, 122, 19, 14));
    tpl.add(IDC_PROPERTIES, new CXPStyleButtonST, QRect(198, 122, 19, 14));
    m_optionsButton = tpl.add(IDC_OPTIONS, new CXPStyleButtonST, QRect(219, 122, 48, 14));
    DialogHelpers::SetWindowFont(this, nullptr);
    DialogHelpers::SetWindowFont(m_report, nullptr);
    setWindowIcon(FeedCommands::PanelImage(4));
    SetupButtons();
    SetupColumns();
    AddAnchor(IDC_LIST, ANCHOR_TOP_LEFT, ANCHOR_BOTTOM_RIGHT);
    for (const int id : {int(IDC_NEW), int(IDC_DELETE), int(IDC_PROPERTIES), int(IDC_OPTIONS)})
        AddAnchor(id, ANCHOR_BOTTOM_RIGHT);
    AddAnchor(1, ANCHOR_TOP_RIGHT);
}

CRSSManagerDlg::~CRSSManagerDlg() = default;

int CRSSManagerDlg::DoModal(const QList<CRSSProperties> &subscriptions)
{
    m_list.clear();
    for (const CRSSProperties &subscription : subscriptions) {
        CRSSProperties copy;
        copy.refresh.Copy(subscription.refresh);
        copy.channel.Copy(subscription.channel);
        // The items stay for the favourites and session commands, without the panel's ties.
        for (CRSSObject::CItem &item : copy.channel.GetItems())
            item.SetUserData(0);
        m_list.append(copy);
    }
    OnInitDialog();
    return exec();
}

bool CRSSManagerDlg::OnInitDialog()
{
    CRDialog::OnInitDialog();
    m_changed = false;
    FillAndSort();
    Place();
    return true;
}

void CRSSManagerDlg::SetupButtons()
{
    struct Button
    {
        int id;
        int image;
        QString tip;
    };
    const Button buttons[] = {
        {IDC_NEW, 1, GetLangString(Text::AddFeed)},
        {IDC_DELETE, 2, GetLangString(Text::DeleteFeed)},
        {IDC_PROPERTIES, 5, GetLangString(Text::FeedProperties)},
    };
    for (const Button &button : buttons) {
        auto *control = static_cast<CXPStyleButtonST *>(GetDlgItem(button.id));
        DialogHelpers::SetupButton(control, nullptr, &button.tip, nullptr, false);
        control->SetIcon(FeedCommands::PanelImage(button.image).pixmap(16, 16));
        const int command = button.id;
        connect(control, &QPushButton::clicked, this, [this, command] { OnCommand(command); });
    }
    const QString optionsText = GetLangString(Text::OptionsMenu) + QStringLiteral(" >>");
    DialogHelpers::SetupButton(m_optionsButton, &optionsText, &optionsText, nullptr, false);
    connect(m_optionsButton, &QPushButton::clicked, this, &CRSSManagerDlg::ShowOptionsMenu);
    auto *ok = static_cast<CXPStyleButtonST *>(GetDlgItem(1));
    const QString okText = GetLangString(Text::Close);
    DialogHelpers::SetupButton(ok, &okText, nullptr, nullptr, false);
    ok->setDefault(true);
    // The button is labelled Close but ends the dialog as accepted, so edits made here reach the
    // caller as a confirmed result.
    connect(ok, &QPushButton::clicked, this, &CRSSManagerDlg::accept);
}

void CRSSManagerDlg::SetupColumns()
{
    m_report->setColumnCount(ColumnCount);
    m_report->setRootIsDecorated(false);
    m_report->setUniformRowHeights(true);
    m_report->setAllColumnsShowFocus(true);
    // Several rows can be selected, which delete, properties and the item commands work through;
    // rename takes the first.
    m_report->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_report->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Rows stay where FillAndSort and InsertRow put them; the widget's own sorting would move
    // them.
    m_report->setSortingEnabled(false);
    m_report->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_report, &QWidget::customContextMenuRequested, this, &CRSSManagerDlg::ShowContextMenu);
    QStringList headers;
    for (const ColumnInfo &column : kColumns)
        headers << GetLangString(column.text);
    m_report->setHeaderLabels(headers);
    for (int column = 0; column < ColumnCount; ++column)
        m_report->setColumnWidth(column, kColumns[column].width);
}

void CRSSManagerDlg::UpdateRow(QTreeWidgetItem *row, const CRSSProperties &record, bool withCount)
{
    const CRSSObject::CChannel &channel = record.channel;
    const QString texts[ColumnCount] = {
        channel.GetLabel(withCount),   channel.GetLink(),          channel.GetDescriptionText(),
        channel.GetCopyright(),        channel.GetLastBuildDate(), record.refresh.GetUrl(),
        FeedCommands::IntervalText(record.refresh),
    };
    for (int column = 0; column < ColumnCount; ++column) {
        row->setText(column, texts[column]);
        // The tip shows a text the column cuts off.
        row->setToolTip(column, texts[column]);
    }
}

void CRSSManagerDlg::InsertRow(int position, const CRSSProperties &record, bool withCount)
{
    auto *row = new QTreeWidgetItem;
    UpdateRow(row, record, withCount);
    // A negative position appends: with 5 rows, -1 inserts at 5.
    m_report->insertTopLevelItem(position < 0 ? m_report->topLevelItemCount() : position, row);
}

// Sorts by way of the rows: the first fill makes the texts, their names and addresses become sort
// entries, and the second fill looks the records up by address in sorted order. m_list keeps its
// own order. Clearing the table deletes the row items, so row pointers taken before a call, and
// the selection, are gone afterwards.
void CRSSManagerDlg::FillAndSort()
{
    m_report->clear();
    for (const CRSSProperties &record : std::as_const(m_list))
        InsertRow(-1, record, false);
    QList<SortObj> order;
    for (int i = 0; i < m_report->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = m_report->topLevelItem(i);
        order.append(SortObj(row->text(ColumnName).toLower(), row->text(ColumnAddress)));
    }
    // Equal keys keep their order from m_list: News and news both have the key news, so whichever
    // record comes first is shown first.
    std::stable_sort(order.begin(), order.end(),
                     [](const SortObj &a, const SortObj &b) { return a.m_key < b.m_key; });
    m_report->clear();
    for (const SortObj &entry : std::as_const(order)) {
        for (const CRSSProperties &record : std::as_const(m_list)) {
            if (record.refresh.GetUrl() == entry.m_second) {
                InsertRow(-1, record, false);
                break;
            }
        }
    }
}

QStringList CRSSManagerDlg::RowAddresses() const
{
    QStringList addresses;
    for (int i = 0; i < m_report->topLevelItemCount(); ++i)
        addresses << m_report->topLevelItem(i)->text(ColumnAddress);
    return addresses;
}

// Finds the record by the address shown in the row. The pointer goes into m_list and holds until
// that list is changed; null comes back for a null row or an unknown address.
CRSSManagerDlg::CRSSProperties *CRSSManagerDlg::RecordOf(const QTreeWidgetItem *row)
{
    if (!row)
        return nullptr;
    const QString url = row->text(ColumnAddress);
    for (CRSSProperties &record : m_list) {
        if (record.refresh.GetUrl() == url)
            return &record;
    }
    return nullptr;
}

// Walks the table from top to bottom, so the front element is the topmost selected row, the one
// OnRename changes and OnProperties shows.
QList<QTreeWidgetItem *> CRSSManagerDlg::SelectedRows() const
{
    QList<QTreeWidgetItem *> rows;
    for (int i = 0; i < m_report->topLevelItemCount(); ++i) {
        if (m_report->topLevelItem(i)->isSelected())
            rows << m_report->topLevelItem(i);
    }
    return rows;
}

void CRSSManagerDlg::MakeHot(QTreeWidgetItem *row)
{
    m_report->setCurrentItem(row);
    m_report->scrollToItem(row);
}

void CRSSManagerDlg::Place()
{
    const QRect last = LastRect();
    if (!last.isEmpty() && DialogHelpers::IsRectOnDesktop(last)) {
        setGeometry(last);
        return;
    }
    // Subtracting the dialog's own centre gives its top-left corner: an owner centred at (500,
    // 400) and a 300 x 200 dialog, whose centre is (149, 99), give (351, 301). Without an owner
    // the position is left alone.
    if (QWidget *owner = parentWidget())
        move(owner->window()->geometry().center() - rect().center());
}

void CRSSManagerDlg::OnCommand(int command)
{
    // Buttons and menu entries use separate ids for the same action, so both lead to one handler;
    // an id with no case does nothing.
    switch (command) {
    case IDC_NEW:
    case Menu::NewFeed:
        OnNew();
        break;
    case IDC_DELETE:
    case Menu::DeleteFeed:
        OnDelete();
        break;
    case IDC_PROPERTIES:
    case Menu::FeedProperties:
        OnProperties();
        break;
    case Menu::Rename:
        OnRename();
        break;
    case Menu::AddToFavorites:
        OnAddToFavourites();
        break;
    case Menu::SaveAsSession:
        OnSaveAsSession();
        break;
    case Menu::ShowDescription:
        OnShowDescription();
        break;
    case Menu::Refresh:
        FillAndSort();
        break;
    default:
        break;
    }
}

void CRSSManagerDlg::OnNew()
{
    // The interval chosen last time is offered again.
    static CRSSInfoDlg::Info last(false);
    // Switched on again for each new feed, even if the last one was added switched off.
    last.SetActive(true);
    CRSSInfoDlg dialog(this);
    dialog.SetInfo(last, true);
    if (dialog.exec() != Accepted)
        return;
    // Copied before the duplicate test, so the chosen interval is remembered even when the address
    // turns out to be listed already.
    last.Copy(dialog.GetInfo());
    const QString url = last.GetUrl();
    // An address already in the table adds nothing: its row is selected instead. This keeps
    // addresses unique, which RecordOf needs.
    for (int i = 0; i < m_report->topLevelItemCount(); ++i) {
        if (m_report->topLevelItem(i)->text(ColumnAddress) == url) {
            MakeHot(m_report->topLevelItem(i));
            return;
        }
    }
    CRSSProperties record;
    record.refresh.Copy(last);
    record.channel.SetUrl(url);
    m_list.append(record);
    // The new row goes to the end, where the next line finds it; it takes its sorted place at the
    // next FillAndSort.
    InsertRow(-1, record, false);
    MakeHot(m_report->topLevelItem(m_report->topLevelItemCount() - 1));
    m_changed = true;
}

void CRSSManagerDlg::OnDelete()
{
    const QList<QTreeWidgetItem *> rows = SelectedRows();
    if (rows.isEmpty())
        return;
    for (auto row = rows.crbegin(); row != rows.crend(); ++row) {
        // The address is read before the row is deleted, as it is the one link to the record.
        const QString url = (*row)->text(ColumnAddress);
        const auto found = std::find_if(m_list.begin(), m_list.end(),
                                        [&url](const CRSSProperties &s) { return s.refresh.GetUrl() == url; });
        if (found != m_list.end())
            m_list.erase(found);
        delete *row;
    }
    m_changed = true;
}

// Shows the settings of the topmost selected feed and, once accepted, gives the result to the
// whole selection: with feeds at 1800 and 900 selected, choosing 60 sets both to 60.
void CRSSManagerDlg::OnProperties()
{
    const QList<QTreeWidgetItem *> rows = SelectedRows();
    CRSSProperties *first = rows.isEmpty() ? nullptr : RecordOf(rows.front());
    if (!first)
        return;
    CRSSInfoDlg dialog(this);
    dialog.SetInfo(first->refresh, false);
    if (dialog.exec() != Accepted)
        return;
    const CRSSInfoDlg::Info &chosen = dialog.GetInfo();
    for (QTreeWidgetItem *row : rows) {
        CRSSProperties *record = RecordOf(row);
        if (!record)
            continue;
        // The interval settings only: each feed keeps its address.
        record->refresh.SetInterval(chosen.GetInterval());
        record->refresh.SetTime(chosen.GetHours(), chosen.GetMinutes(), chosen.GetSeconds());
        record->refresh.SetActive(chosen.IsActive());
        UpdateRow(row, *record, true);
    }
    m_changed = true;
}

void CRSSManagerDlg::OnRename()
{
    const QList<QTreeWidgetItem *> rows = SelectedRows();
    CRSSProperties *record = rows.isEmpty() ? nullptr : RecordOf(rows.front());
    if (!record || !FeedCommands::Rename(this, record->channel))
        return;
    // The name is the sort key, so the table is rebuilt; the pointers in rows dangle from here on.
    FillAndSort();
    m_changed = true;
}

QList<CRSSObject::CItem> CRSSManagerDlg::SelectedItems()
{
    QList<CRSSObject::CItem> items;
    for (const QTreeWidgetItem *row : SelectedRows()) {
        if (const CRSSProperties *record = RecordOf(row))
            items += record->channel.GetItems();
    }
    return FeedCommands::OpenableItems(items);
}

void CRSSManagerDlg::OnAddToFavourites()
{
    FeedCommands::AddToFavourites(SelectedItems());
}

void CRSSManagerDlg::OnSaveAsSession()
{
    FeedCommands::SaveAsSession(SelectedItems());
}

void CRSSManagerDlg::OnShowDescription()
{
    QStringList descriptions;
    for (const QTreeWidgetItem *row : SelectedRows()) {
        const CRSSProperties *record = RecordOf(row);
        if (!record)
            continue;
        QString text;
        record->channel.GetDescription(text, false, false);
        descriptions << text;
    }
    // The separator stands between texts, so a single feed shows none. With no selected record, no
    // window opens.
    if (!descriptions.isEmpty())
        FeedCommands::ShowText(descriptions.join(kDescriptionSeparator));
}

CTalMenu *CRSSManagerDlg::OptionsMenu()
{
    if (!m_menu) {
        // Kept for later calls; the button and the right click share this one menu.
        m_menu = new CTalMenu(false, this);
        FeedCommands::FillMenu(*m_menu, false);
    }
    return m_menu;
}

void CRSSManagerDlg::ShowOptionsMenu()
{
    // The button stays down while its menu is open.
    m_optionsButton->setDown(true);
    const int command =
        OptionsMenu()->TrackPopupMenu(0, m_optionsButton->mapToGlobal(QPoint(0, m_optionsButton->height())), this);
    // Released before the command runs, because a command can open a modal dialog and the button
    // would look pressed meanwhile.
    m_optionsButton->setDown(false);
    if (command)
        OnCommand(command);
}

// The signal's point is relative to the widget, while the menu needs a screen position, so the
// cursor's is used.
void CRSSManagerDlg::ShowContextMenu(const QPoint &)
{
    if (const int command = OptionsMenu()->TrackPopupMenu(CTalMenu::RightButton, QCursor::pos(), this))
        OnCommand(command);
}

void CRSSManagerDlg::accept()
{
    // Stored on acceptance alone; a dialog ended otherwise leaves the remembered place unchanged.
    LastRect() = geometry();
    CRDialog::accept();
}
