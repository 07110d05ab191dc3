/*
 * Shows the pages of a session file as rows, lets the user edit them and rebuilds the page list
 * from the rows on OK. Prepare has to come first: it opens the file in m_session and tags each row
 * with its page's index there. The edits touch only the rows and set m_modified; SavePages later
 * matches the rows back to the pages by that index. Buttons and popup menus both end in OnCommand,
 * so a command does the same from either place.
 */
#include "panels/CSessionPropertiesDlg.h"

#include "controls/C2EditInput.h"
#include "controls/CXPStyleButtonST.h"
#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"
#include "controls/MessageBoxes.h"
#include "core/messages/CommandIds.h"
#include "core/net/CTalSession.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "core/windows/IWebWindows.h"
#include "gui/CTalMenu.h"
#include "panels/CSessions.h"
#include "platform/WriteRefusal.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QTreeWidget>

#include <map>

using WinMsgCom::TalUrl;
namespace PagesMenu = Command::SessionPagesMenu;

namespace {

// The view type AskPage requires of an address; one with a different type is refused.
constexpr int WebWindowView = 10;
// Each row's page as the file had it; new rows have none.
constexpr int PageRole = Qt::UserRole + 1;

} // namespace

CSessionPropertiesDlg::CSessionPropertiesDlg(QWidget *parent) : CRDialog(parent)
{
    setObjectName(QStringLiteral("CSessionPropertiesDlg"));
    DialogTemplate tpl(this);
    tpl.resizeDialog(312, 137);
    m_list = tpl.add(IDC_LIST, new QTreeWidget, QRect(5, 5, 245, 110));
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setAllColumnsShowFocus(true);
    m_list->setHeaderLabels({GetLangString(Text::TitleColumn), GetLangString(Text::AddressColumn)});
    // Without this policy the list would not emit customContextMenuRequested, which brings up
    // ShowListMenu.
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    const auto button = [this, &tpl](int id, const QRect &units, const QString &caption) {
        auto *b = tpl.add(id, new CXPStyleButtonST, units);
        DialogHelpers::SetupButton(b, &caption, nullptr, nullptr, id != IDOK && id != IDCANCEL);
        // The id is captured by value because the click comes long after the constructor and its
        // locals are gone.
        connect(b, &QAbstractButton::clicked, this, [this, id] { OnCommand(id); });
        return b;
    };
    button(IDC_ADD, QRect(5, 120, 50, 14), GetLangString(Text::AddPage) + QStringLiteral("..."));
    button(IDC_REMOVE, QRect(56, 120, 50, 14), GetLangString(Text::RemoveEntry));
    button(IDC_MODIFY, QRect(106, 120, 50, 14), GetLangString(Text::Modify) + QStringLiteral("..."));
    button(IDC_OPEN, QRect(200, 120, 50, 14), GetLangString(Text::Open) + QStringLiteral(" >>"));
    button(IDOK, QRect(255, 5, 50, 14), GetLangString(Text::Ok));
    button(IDCANCEL, QRect(255, 20, 50, 14), GetLangString(Text::Cancel));
    // OpenPages works on the selection, not on the row the signal names.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { OpenPages(false); });
    connect(m_list, &QWidget::customContextMenuRequested, this, &CSessionPropertiesDlg::ShowListMenu);
    DialogHelpers::SetWindowFont(this, nullptr);
    // Two opposite corners make the list grow with the dialog; the buttons hold to one corner each
    // and keep their size.
    AddAnchor(IDC_LIST, ANCHOR_TOP_LEFT, ANCHOR_BOTTOM_RIGHT);
    for (const int id : {IDC_ADD, IDC_REMOVE, IDC_MODIFY})
        AddAnchor(id, ANCHOR_BOTTOM_LEFT);
    AddAnchor(IDC_OPEN, ANCHOR_BOTTOM_RIGHT);
    AddAnchor(IDOK, ANCHOR_TOP_RIGHT);
    AddAnchor(IDCANCEL, ANCHOR_TOP_RIGHT);
    setSizeGripEnabled(true);
}

// Defined here, where CTalMenu is a complete type: the unique_ptr members could not delete the
// class that the header only declares.
CSessionPropertiesDlg::~CSessionPropertiesDlg() = default;

void CSessionPropertiesDlg::SetCaption(int pages)
{
    // A negative number means the pages are not known yet: 3 puts "(3) " before the path, 0 puts
    // "(0) ", and -1 puts nothing.
    const QString count = pages < 0 ? QString() : QStringLiteral("(%1) ").arg(pages);
    setWindowTitle(GetLangString(Text::Properties) + QStringLiteral(" - ") + count + m_path);
}

bool CSessionPropertiesDlg::Prepare(const QString &path)
{
    m_path = path;
    m_list->clear();
    // Stands until the file has been read; after a failed Open the caption stays without a count.
    SetCaption(-1);
    const bool opened = m_session.Open(path);
    if (opened) {
        // In the file's order, which a save keeps.
        for (const TalUrl &page : m_session.GetUrlList().GetList()) {
            auto *row = new QTreeWidgetItem({page.GetLabel(), page.GetHref()});
            // The row count before this row is added, so the first row gets 0 and the second 1,
            // which is also the page's place in m_session's list. SavePages depends on the two
            // agreeing.
            row->setData(0, PageRole, m_list->topLevelItemCount());
            m_list->addTopLevelItem(row);
        }
        SetCaption(m_list->topLevelItemCount());
    }
    FitColumns();
    if (QTreeWidgetItem *first = m_list->topLevelItem(0))
        m_list->setCurrentItem(first);
    // Filling the list is no edit. From here on only AddPage, ModifyPage and RemoveSelected set
    // the flag.
    m_modified = false;
    return opened;
}

int CSessionPropertiesDlg::Run(const QString &path)
{
    Prepare(path);
    OnInitDialog();
    EnableSaveRestore(QStringLiteral("Window\\SessionPropertiesDlg"), QStringLiteral("Winpos"));
    return exec();
}

void CSessionPropertiesDlg::FitColumns()
{
    m_list->resizeColumnToContents(0);
    m_list->resizeColumnToContents(1);
}

void CSessionPropertiesDlg::OnCommand(int command)
{
    // Buttons send control ids and menus send PagesMenu ids. IDC_OPEN only drops down a menu,
    // whose choice comes back here as Open or OpenAll.
    switch (command) {
    case IDC_ADD:
    case PagesMenu::Add:
        AskAddPage();
        break;
    case IDC_MODIFY:
    case PagesMenu::Modify:
        AskModifyPage();
        break;
    case IDC_REMOVE:
    case PagesMenu::Remove:
        RemoveSelected();
        break;
    case IDC_OPEN:
        ShowOpenMenu();
        break;
    case PagesMenu::Open:
        OpenPages(false);
        break;
    case PagesMenu::OpenAll:
        OpenPages(true);
        break;
    case IDOK:
        accept();
        break;
    case IDCANCEL:
        reject();
        break;
    default:
        break;
    }
}

// Title and address carry the starting texts in and the typed ones out. After a cancel they are
// unchanged, but after a refused address they already hold the typed text, so callers use them
// only when the result is true.
bool CSessionPropertiesDlg::AskPage(int caption, QString &title, QString &address)
{
    C2EditInput input(C2EditInput::IDD, this);
    C2EditInput::Option2 option;
    option.caption = GetLangString(caption);
    option.prompt = GetLangString(Text::TitleColumn);
    option.text = title;
    option.secondPrompt = GetLangString(Text::AddressColumn);
    option.secondText = address;
    input.SetOption(option);
    if (input.DoModal() != IDOK)
        return false;
    title = input.GetOption().text;
    address = input.GetOption().secondText.trimmed();
    // An empty address is refused before its view type is asked for.
    if (!address.isEmpty() && CTalSession::GetViewType(address) == WebWindowView)
        return true;
    ShowMessageBox(GetLangString(Text::AddressCannotBeOpened), MB_OK | MB_ICONINFORMATION, this);
    return false;
}

void CSessionPropertiesDlg::AskAddPage()
{
    QString title;
    QString address;
    if (AskPage(Text::AddPage, title, address))
        AddPage(title, address);
}

void CSessionPropertiesDlg::AskModifyPage()
{
    const QList<QTreeWidgetItem *> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    // Several rows may be selected, but only one can be edited at a time.
    QTreeWidgetItem *row = selected.first();
    QString title = row->text(0);
    QString address = row->text(1);
    if (AskPage(Text::Modify, title, address))
        ModifyPage(row, title, address);
}

void CSessionPropertiesDlg::AddPage(const QString &title, const QString &address)
{
    // No PageRole is set, which tells SavePages that the file has no page for this row. The rows
    // pushed down keep their indexes, since those name places in the file's list and not rows.
    auto *row = new QTreeWidgetItem({title, address});
    m_list->insertTopLevelItem(0, row);
    FitColumns();
    m_list->clearSelection();
    m_list->setCurrentItem(row);
    m_list->scrollToItem(row);
    m_modified = true;
}

bool CSessionPropertiesDlg::ModifyPage(QTreeWidgetItem *row, const QString &title, const QString &address)
{
    if (!row)
        return false;
    // PageRole stays on the row, so after a change of title alone SavePages still finds the old
    // page and its other attributes.
    row->setText(0, title);
    row->setText(1, address);
    FitColumns();
    m_list->setCurrentItem(row);
    m_modified = true;
    return true;
}

void CSessionPropertiesDlg::RemoveSelected()
{
    const QList<QTreeWidgetItem *> selected = m_list->selectedItems();
    // Deleting an item also takes it out of its tree. The list still holds the dead pointers
    // afterwards, so only its emptiness may be looked at.
    for (QTreeWidgetItem *row : selected)
        delete row;
    if (!selected.isEmpty())
        m_modified = true;
    if (QTreeWidgetItem *first = m_list->topLevelItem(0))
        m_list->setCurrentItem(first);
}

QStringList CSessionPropertiesDlg::Addresses(bool all) const
{
    QStringList addresses;
    // Walked from the top, because Qt does not promise that selectedItems comes in list order.
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = m_list->topLevelItem(i);
        if (all || row->isSelected())
            addresses.append(row->text(1));
    }
    return addresses;
}

// One new web window per page, in list order; a refusal (the window limit)
// ends the opening.
void CSessionPropertiesDlg::OpenPages(bool all)
{
    for (const QString &address : Addresses(all)) {
        // A page with another scheme, such as mailto, is passed over and the next one is still
        // tried.
        if (!CSessions::IsOpenableAddress(address))
            continue;
        if (!IWebWindows::request({address, AddressKind::Unclassified, OpenTarget::NewWindow}))
            return;
    }
}

bool CSessionPropertiesDlg::SavePages()
{
    // Without an edit the file is not written at all.
    if (!m_modified)
        return true;
    const std::list<TalUrl> original = m_session.GetUrlList().GetList();
    // A vector, because the stored indexes need direct access that the list does not give.
    std::vector<TalUrl> pages(original.begin(), original.end());
    std::list<TalUrl> edited;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = m_list->topLevelItem(i);
        const QVariant index = row->data(0, PageRole);
        // With three pages, removing the second and adding one on top leaves rows with no index, 0
        // and 2. The new row starts from an empty record; the other two start from their old pages
        // and so keep attributes the dialog does not show.
        TalUrl page = index.isValid() && index.toInt() < int(pages.size()) ? pages.at(index.toInt()) : TalUrl();
        // A page given another address is another page: nothing of the old one fits it.
        if (page.GetHref() != row->text(1))
            page = TalUrl();
        page.SetLabel(row->text(0));
        page.SetHref(row->text(1));
        edited.push_back(page);
    }
    m_session.GetUrlList().GetList() = edited;
    if (m_session.SaveToOpenedFile())
        return true;
    // The number is set when the disk refused the write. When no file is open there is none and
    // nothing to log, but the box below still gives the reason.
    if (m_session.WriteError())
        Platform::WriteRefusal::report(m_path, m_session.WriteError(), {}, Platform::WriteRefusal::Show::LogOnly);
    ShowMessageBox(GetLangString(Text::SessionNotSaved) + QStringLiteral("\n\n") + m_path + QStringLiteral("\n\n")
                       + m_session.LastError(),
                   MB_OK | MB_ICONSTOP, this);
    return false;
}

void CSessionPropertiesDlg::accept()
{
    // A failed save keeps the dialog open, with the edits still in the list.
    if (!SavePages())
        return;
    CRDialog::accept();
}

void CSessionPropertiesDlg::ShowOpenMenu()
{
    // Built at the first use and kept for the later ones.
    if (!m_openMenu) {
        m_openMenu = std::make_unique<CTalMenu>(false, this);
        m_openMenu->InsertItem(0, GetLangString(Text::Open), PagesMenu::Open);
        m_openMenu->InsertItem(1, GetLangString(Text::OpenAll), PagesMenu::OpenAll);
    }
    auto *button = qobject_cast<QAbstractButton *>(GetDlgItem(IDC_OPEN));
    // The button stays down while its menu is open.
    button->setDown(true);
    const int command = m_openMenu->TrackPopupMenu(0, button->mapToGlobal(QPoint(0, button->height())), this);
    button->setDown(false);
    // Zero means the menu was closed without a choice.
    if (command)
        OnCommand(command);
}

void CSessionPropertiesDlg::ShowListMenu(const QPoint &pos)
{
    if (!m_listMenu) {
        m_listMenu = std::make_unique<CTalMenu>(false, this);
        int position = 0;
        m_listMenu->InsertItem(position++, GetLangString(Text::Open), PagesMenu::Open);
        m_listMenu->InsertItem(position++, GetLangString(Text::OpenAll), PagesMenu::OpenAll);
        m_listMenu->InsertItem(position++, {}, 0);
        m_listMenu->InsertItem(position++, GetLangString(Text::AddPage), PagesMenu::Add);
        m_listMenu->InsertItem(position++, GetLangString(Text::RemoveEntry), PagesMenu::Remove);
        m_listMenu->InsertItem(position++, GetLangString(Text::Modify), PagesMenu::Modify);
    }
    // The signal gives the position in the viewport's coordinates; mapped from the list itself,
    // the menu would be off by the height of the header.
    if (const int command = m_listMenu->TrackPopupMenu(0, m_list->viewport()->mapToGlobal(pos), this))
        OnCommand(command);
}
