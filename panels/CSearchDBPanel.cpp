/*
 * Searches for a text and lists the matches for opening or export. Search takes the text from the
 * field, asks the owner's searcher, and puts the matches into m_list and m_results, whose rows
 * must correspond because a list row serves as the index into m_results. Successful queries go on
 * to the program's history, which the box listens to from its constructor to its destructor.
 * LayOver and TakeOff swap the box with the tree in the layout, and addresses are opened through
 * one replaceable function shared by all boxes.
 */
#include "panels/CSearchDBPanel.h"

#include "controls/COverrideAllDlg.h"
#include "controls/DialogTemplate.h"
#include "controls/MessageBoxes.h"
#include "core/messages/CommandIds.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/RecordPost.h"
#include "core/program/CRegistry.h"
#include "core/storage/CDatabaseManager.h"
#include "core/stores/favourites/CFavouritesStore.h"
#include "core/stores/typed/QueryHistory.h"
#include "core/text/TextIds.h"
#include "core/windows/IWebWindows.h"
#include "core/windows/TargetWindows.h"
#include "gui/CQSearchBar.h"
#include "gui/CTalMenu.h"
#include "panels/CImportExportFavoritesDlg.h"
#include "panels/SaveSessionFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

namespace ResultMenu = Command::SearchResultsMenu;

void defaultSearchOpen(const QString &address, bool newWindow)
{
    IWebWindows::request({address, AddressKind::Unclassified, OpenAddressRequest::TargetOf(newWindow)});
}

// An export never replaces a file without asking.
class ExportPrompts : public WinMsgCom::UrlExportPrompts
{
public:
    explicit ExportPrompts(QWidget *owner) : m_owner(owner) {}

    void MissingFolder(const QString &folder) override
    {
        ShowMessageBox(GetLangString(Text::FolderCannotBeOpened) + QStringLiteral("\n\n") + folder,
                       MB_ICONINFORMATION, m_owner);
    }
    int AskOverwrite(const QString &path) override
    {
        switch (ShowOverrideAllDlg(GetLangString(Text::ExportFavorites), path, true)) {
        case COverrideAllDlg::YesToAll:
            return OverwriteAll;
        case COverrideAllDlg::Yes:
            return OverwriteThis;
        case COverrideAllDlg::No:
        case COverrideAllDlg::NoToAll:
            return Skip;
        default:
            return Cancel;
        }
    }
    void Exported(const QString &) override {}

private:
    QWidget *m_owner;
};

// The static is built at first use, so SetOpener can replace it at any time, and the replacement
// holds for every box.
CSearchDBPanel::Opener &searchOpener()
{
    static CSearchDBPanel::Opener open = &defaultSearchOpen;
    return open;
}

} // namespace

CSearchDBPanel::CSearchDBPanel(QWidget *parent, Searcher searcher)
    : QWidget(parent), m_searcher(std::move(searcher)), m_field(new QComboBox(this)),
      m_button(new QPushButton(GetLangString(Text::SearchFavorites), this)),
      m_add(new QCheckBox(GetLangString(Text::AddToResults), this)), m_list(new QListWidget(this))
{
    setObjectName(QStringLiteral("CSearchDBPanel"));
    DialogTemplate::setId(this, IDD);
    DialogTemplate::setId(m_field, IDC_FIELD);
    DialogTemplate::setId(m_button, IDC_SEARCH);
    DialogTemplate::setId(m_add, IDC_ADD);
    DialogTemplate::setId(m_list, IDC_RESULTS);
    m_field->setEditable(true);
    // Enter in the field would otherwise add the text to the list by itself; here AddQuery decides
    // what is listed.
    m_field->setInsertPolicy(QComboBox::NoInsert);
    m_field->setMaxVisibleItems(20);
    // Completion from the history follows the web-search auto-complete option.
    if (!CRegistry::IsWebSearchAutoComplete())
        m_field->setCompleter(nullptr);
    m_field->addItems(QueryHistory::Instance().Queries());
    // Filling an empty combo box selects its first entry, so the selection is taken back to leave
    // the field blank.
    m_field->setCurrentIndex(-1);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(m_field, 0, 0);
    grid->addWidget(m_button, 0, 1);
    grid->addWidget(m_add, 1, 0, 1, 2);
    grid->addWidget(m_list, 2, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    connect(m_button, &QPushButton::clicked, this, &CSearchDBPanel::Search);
    connect(m_field->lineEdit(), &QLineEdit::returnPressed, this, &CSearchDBPanel::Search);
    // Activating a row opens the whole selection, not just that row.
    connect(m_list, &QListWidget::itemActivated, this, [this] { OpenSelection(false); });
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QWidget::customContextMenuRequested, this, &CSearchDBPanel::ShowResultMenu);
    QueryHistory::Instance().RegisterNotifyWindow(createHandle(), true);
}

CSearchDBPanel::~CSearchDBPanel()
{
    // Without this the history would keep the handle of a destroyed box.
    QueryHistory::Instance().RegisterNotifyWindow(handle(), false);
}

// The history was emptied: the field's list goes with it.
Platform::LResult CSearchDBPanel::messageProc(quint32 msg, Platform::WParam, Platform::LParam)
{
    if (msg != Message::InUse)
        return 0;
    // clear also empties the text being typed, not just the list.
    m_field->clear();
    return 1;
}

// The tree must already sit in its parent's layout. It is hidden and not deleted, so TakeOff can
// put it back.
CSearchDBPanel *CSearchDBPanel::LayOver(QWidget *tree, Searcher searcher)
{
    QWidget *panel = tree->parentWidget();
    auto *box = new CSearchDBPanel(panel, std::move(searcher));
    panel->layout()->replaceWidget(tree, box);
    tree->hide();
    box->show();
    box->Field()->setFocus();
    return box;
}

void CSearchDBPanel::TakeOff(QWidget *tree)
{
    parentWidget()->layout()->replaceWidget(this, tree);
    // The deletion waits for the event loop, so a handler of the box that led here can still
    // finish.
    deleteLater();
    tree->show();
}

void CSearchDBPanel::SetOpener(Opener open)
{
    // An empty function brings back the default, so the stored opener can be called without a
    // check.
    searchOpener() = open ? std::move(open) : Opener(&defaultSearchOpen);
}

QStringList CSearchDBPanel::History()
{
    return QueryHistory::Instance().Queries();
}

void CSearchDBPanel::ClearHistory()
{
    QueryHistory::Instance().Clear();
}

// The field, the button and the results are greyed while a search runs.
class CSearchDBPanel::BusyControls
{
public:
    explicit BusyControls(CSearchDBPanel &panel) : m_panel(panel)
    {
        SetControlsEnabled(false);
        m_panel.m_field->setFocus();
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyControls()
    {
        QGuiApplication::restoreOverrideCursor();
        SetControlsEnabled(true);
    }
    // A copy's destructor would restore the cursor a second time, and the override cursors form a
    // stack.
    BusyControls(const BusyControls &) = delete;
    BusyControls &operator=(const BusyControls &) = delete;

private:
    void SetControlsEnabled(bool enabled)
    {
        for (QWidget *control : std::initializer_list<QWidget *>{m_panel.m_list, m_panel.m_field, m_panel.m_button})
            control->setEnabled(enabled);
    }

    CSearchDBPanel &m_panel;
};

bool CSearchDBPanel::Search()
{
    const BusyControls busy(*this);
    const QString query = m_field->currentText().trimmed();
    if (query.isEmpty()) {
        ShowMessageBox(GetLangString(Text::TypeSearchWord), MB_ICONINFORMATION, this);
        return false;
    }
    // The same text again searches nothing new.
    if (query == m_lastQuery)
        return false;
    // Remembered before the search runs, so a text that found nothing is not searched again right
    // away either.
    m_lastQuery = query;
    // The old results go before the outcome is known: a search that finds nothing leaves the list
    // empty, unless the box to add results is checked.
    if (!m_add->isChecked()) {
        m_list->clear();
        m_results.clear();
    }
    QList<WinMsgCom::TalUrl> found;
    // An empty searcher counts as finding nothing.
    if (!m_searcher || !m_searcher(query, found)) {
        ShowMessageBox(GetLangString(Text::NotFound) + u' ' + query, MB_ICONINFORMATION, this);
        return false;
    }
    // Each match goes in at row 0 of both lists, which keeps them aligned and reverses the order:
    // found A, B, C is listed as C, B, A, above any earlier results. A match without a label shows
    // its address.
    for (const WinMsgCom::TalUrl &url : found) {
        m_list->insertItem(0, url.GetLabel().isEmpty() ? url.GetHref() : url.GetLabel());
        m_list->item(0)->setToolTip(url.GetHref());
        m_results.prepend(url);
    }
    AddQuery(query);
    return true;
}

// A query is kept once; one that only begins a stored query ("new" beside
// "news") is a query of its own and is kept too. A history over its limit
// first keeps its newer half, here and in the field.
void CSearchDBPanel::AddQuery(const QString &text)
{
    QueryHistory &history = QueryHistory::Instance();
    const qsizetype before = history.Queries().size();
    history.Add(text);
    // After a new query the history is normally one longer than the field. With 5 entries in both,
    // a new text gives 6, equal to 5 + 1, and is inserted at the top. A repeated text leaves 5,
    // which is not 6, so the field is refilled in the history's order. A history that was cut down
    // is shorter than before and is refilled too.
    if (history.Queries().size() < before || history.Queries().size() != m_field->count() + 1) {
        m_field->clear();
        m_field->addItems(history.Queries());
    } else if (history.Queries().size() > before) {
        m_field->insertItem(0, history.Queries().constFirst());
    }
    // Refilling emptied the edit line, so the searched text is put back.
    m_field->setEditText(text);
    CQSearchBar::AddQueryToDropDown(text);
}

// Only web, FTP and file addresses open.
void CSearchDBPanel::OpenRow(int row, bool newWindow)
{
    if (row < 0 || row >= m_results.size())
        return;
    const QString address = m_results.at(row).GetHref();
    if (CFavouritesStore::IsOpenableAddress(address))
        searchOpener()(address, newWindow);
}

QList<WinMsgCom::TalUrl> CSearchDBPanel::SelectedResults() const
{
    QList<WinMsgCom::TalUrl> chosen;
    // Both counts bound the loop, so a row without a matching result is passed over.
    for (int row = 0; row < m_list->count() && row < m_results.size(); ++row) {
        if (m_list->item(row)->isSelected())
            chosen.append(m_results.at(row));
    }
    return chosen;
}

// With one row, newWindow false and no Shift, the address opens in the current window; with three
// rows each opens in a new one. The rows are gathered first because their number decides this.
void CSearchDBPanel::OpenSelection(bool newWindow)
{
    QList<int> rows;
    for (int row = 0; row < m_list->count(); ++row) {
        if (m_list->item(row)->isSelected())
            rows.append(row);
    }
    const bool several = rows.size() > 1;
    const bool shift = QGuiApplication::keyboardModifiers() & Qt::ShiftModifier;
    for (const int row : std::as_const(rows))
        OpenRow(row, newWindow || several || shift);
}

// The menu is built at the first call and reused. Its commands are the ones OnCommand handles.
CTalMenu *CSearchDBPanel::ResultMenu()
{
    if (m_menu)
        return m_menu;
    m_menu = new CTalMenu(false, this);
    int position = 0;
    m_menu->InsertItem(position++, GetLangString(Text::Open), ResultMenu::Open);
    m_menu->InsertItem(position++, GetLangString(Text::OpenInNewWindow), ResultMenu::OpenInNewWindow);
    m_menu->InsertItem(position++, {}, 0);
    m_menu->InsertItem(position++, GetLangString(Text::SaveResultsAsSession) + QStringLiteral("..."),
                       ResultMenu::SaveAsSession);
    m_menu->InsertItem(position++, GetLangString(Text::ExportFavorites) + QStringLiteral("..."), ResultMenu::Export);
    m_menu->InsertItem(position++, {}, 0);
    m_menu->InsertItem(position++, GetLangString(Text::ClearResults), ResultMenu::Clear);
    return m_menu;
}

void CSearchDBPanel::ShowResultMenu(const QPoint &at)
{
    if (SelectedResults().isEmpty())
        return;
    if (const int command = ResultMenu()->TrackPopupMenu(0, m_list->viewport()->mapToGlobal(at), this))
        OnCommand(command);
}

// True means that the command is one of this menu's, even when nothing was selected or the user
// cancelled the folder choice.
bool CSearchDBPanel::OnCommand(int command)
{
    switch (command) {
    case ResultMenu::Open:
        OpenSelection(false);
        return true;
    case ResultMenu::OpenInNewWindow:
        OpenSelection(true);
        return true;
    case ResultMenu::Clear:
        m_list->clear();
        m_results.clear();
        return true;
    default:
        break;
    }
    if (command != ResultMenu::SaveAsSession && command != ResultMenu::Export)
        return false;
    WinMsgCom::TalUrlList chosen;
    for (const WinMsgCom::TalUrl &result : SelectedResults())
        chosen.GetList().push_back(result);
    if (chosen.GetList().empty())
        return true;
    if (command == ResultMenu::SaveAsSession) {
        SaveSessionFile(chosen);
        return true;
    }
    CImportExportFavoritesDlg folder;
    if (folder.DoModal(false, this) != CImportExportFavoritesDlg::FolderChosen)
        return true;
    ExportPrompts prompts(this);
    WinMsgCom::ExportUrlShortcuts(chosen, folder.GetOption().path, false, &prompts);
    return true;
}
