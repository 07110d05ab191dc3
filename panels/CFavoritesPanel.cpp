#include "panels/CFavoritesPanel.h"

#include "controls/MessageBoxes.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/PanelMessages.h"
#include "core/messages/PostErrorMsg.h"
#include "core/messages/RecordPost.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "core/windows/TargetWindows.h"
#include "panels/CFavourites.h"
#include "panels/COrganizeFavoritesDlg.h"
#include "panels/CSearchDBPanel.h"

#include <QDir>
#include <QTimer>
#include <QToolButton>

CFavoritesPanel::CFavoritesPanel(QWidget *parent, bool autoDelete) : CTreePanelBase(parent, autoDelete)
{
    setObjectName(QStringLiteral("CFavoritesPanel"));
    m_label = GetLangString(Text::FavoritesPanel);
    AddButton(IDC_ADD, QStringLiteral("starred"), Text::AddToFavorites);
    AddButton(IDC_ORGANIZE, QStringLiteral("view-grid"), Text::OrganizeFavorites);
    // The Search button opens and closes the box; the command only opens it.
    AddButton(IDC_SEARCH, QStringLiteral("edit-find"), Text::SearchFavorites)->setCheckable(true);
    AddButton(IDC_NEWFOLDER, QStringLiteral("folder-open"), Text::NewFolderMenu);
    m_tree = new CFavourites(this);
    SetTree(m_tree, IDC_TREE, m_tree);
    connect(&m_tree->Store(), &CFavouritesStore::saveFailed, this, &CFavoritesPanel::ReportSaveFailure);
    WinMsgCom::TargetWindows::Set(WinMsgCom::TargetFavoritesPanel, createHandle());
}

CFavoritesPanel::~CFavoritesPanel()
{
    WinMsgCom::TargetWindows::Clear(WinMsgCom::TargetFavoritesPanel, handle());
}

void CFavoritesPanel::OnButton(int id)
{
    if (id == IDC_SEARCH)
        ToggleSearch();
    else
        OnCommand(id);
}

QIcon CFavoritesPanel::GetIcon()
{
    return m_tree->GetIcon();
}

bool CFavoritesPanel::OnCommand(int command)
{
    switch (command) {
    case IDC_ADD:
        HideSearch();
        m_tree->OnAddCurrentPage();
        return true;
    case IDC_NEWFOLDER:
        HideSearch();
        m_tree->OnNewFolder();
        return true;
    case Message::Panels::SelectTab:
        if (!m_active)
            Activate();
        NotifyActivate();
        return true;
    case IDC_SEARCH:
        OnCommand(Message::Panels::SelectTab);
        if (!m_search)
            ToggleSearch();
        return true;
    case IDC_ORGANIZE:
        Organize();
        return true;
    case Message::Panels::OpenAll:
        m_tree->OpenAllChosen();
        return true;
    case Message::Panels::AddOpenWindows:
        m_tree->OnAddOpenWindows();
        return true;
    default:
        return m_tree->OnCommand(command);
    }
}

// A page record adds that page (the current one when it names none), a list
// of pages each of them. Another code hands over no record: nothing is read.
Platform::LResult CFavoritesPanel::OnAddFavorite(Platform::WParam kind, Platform::LParam lParam)
{
    using Message::MainFrame::FavouritesKind;
    using Message::Panels::AddFavorite;
    const FavouritesKind code = Message::CodeOf<FavouritesKind>(kind);
    if (!lParam || (code != FavouritesKind::OnePage && code != FavouritesKind::PageList))
        return 0;
    if (!m_active)
        Activate();
    if (code == FavouritesKind::OnePage) {
        const WinMsgCom::TakenRecord page(AddFavorite.With<FavouritesKind::OnePage>(), lParam);
        if (page->GetLabel().isEmpty() && page->GetHref().isEmpty())
            m_tree->OnAddCurrentPage();
        else
            m_tree->AddToFavorites(*page);
        return 1;
    }
    const WinMsgCom::TakenRecord pages(AddFavorite.With<FavouritesKind::PageList>(), lParam);
    m_tree->AddOpenWindows(QList<WinMsgCom::TalUrl>(pages->GetList().begin(), pages->GetList().end()));
    return 1;
}

Platform::LResult CFavoritesPanel::messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam)
{
    if (msg == Message::Panels::AddFavorite) {
        HideSearch();
        return OnAddFavorite(wParam, lParam);
    }
    if (msg == Message::MainFrame::FavoritesStartup && wParam == FirstStart)
        OfferFirstImport();
    return 0;
}

// The shared store is what both trees show, so the panel's tree stays in
// sight and follows the window's edits as they happen; it is loaded again
// once the window closes.
void CFavoritesPanel::Organize()
{
    HideSearch();
    m_tree->Store().Save();
    COrganizeFavoritesDlg dialog(window(), &m_tree->Store());
    dialog.DoModal();
    m_tree->Refresh();
    m_tree->show();
    m_tree->raise();
}

// Asked once the start is over, so the start never waits on it; only a
// favourites folder that holds shortcuts is offered.
void CFavoritesPanel::OfferFirstImport()
{
    const QString folder = CFavouritesStore::FavouritesFolder();
    if (QDir(folder).entryList({QStringLiteral("*.url")}, QDir::Files).isEmpty())
        return;
    QTimer::singleShot(0, this, [this, folder] {
        AnswerFirstImport(ShowMessageBox(GetLangString(Text::ImportFavoritesAsk) + QStringLiteral("\n\n") + folder,
                                         MB_YESNO | MB_ICONINFORMATION, window()));
    });
}

void CFavoritesPanel::AnswerFirstImport(int answer)
{
    if (answer != IDYES)
        return;
    if (!m_active)
        Activate();
    m_tree->ImportFolder(m_tree->Store().RootIndex(), CFavouritesStore::FavouritesFolder());
}

bool CFavoritesPanel::HideSearch()
{
    if (!m_search) {
        Button(IDC_SEARCH)->setChecked(false);
        return true;
    }
    m_search->TakeOff(m_tree);
    m_search = nullptr;
    Button(IDC_SEARCH)->setChecked(false);
    return false;
}

// The box takes the tree's place; the tree's store answers its searches.
void CFavoritesPanel::ToggleSearch()
{
    if (!HideSearch())
        return;
    CFavouritesStore *store = &m_tree->Store();
    m_search = CSearchDBPanel::LayOver(m_tree, [store](const QString &text, QList<WinMsgCom::TalUrl> &found) {
        found = store->SearchRecords(text);
        return !found.isEmpty();
    });
    Button(IDC_SEARCH)->setChecked(true);
}

// Said without a question, so a save while the panel closes never waits on the user.
void CFavoritesPanel::ReportSaveFailure(const QString &why)
{
    PostErrorMsg(why);
}
