/*
 * Runs a docked container of search result pages, driven by messages, by its tab menu and by the
 * dock's own callbacks. An add request either reuses the page whose id it carries or makes a new
 * one, and answers with the id by which the page can be reached again. The placement lives in
 * m_settings: LoadPlacement fills it, ApplyState hands it to the container, OnSize keeps the
 * docked sizes current and SaveSettings writes it back. The menu is built first and its command
 * run afterwards, with m_menuTab carrying the clicked tab from one step to the other.
 */
#include "content/search/CSearchPanel.h"

#include "core/messages/CommandIds.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/PanelMessages.h"
#include "core/messages/RecordPost.h"
#include "core/messages/SearchMessages.h"
#include "core/messages/SearchPanelPage.h"
#include "core/program/ProgramEnd.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "core/windows/MainFrameState.h"
#include "gui/CPanelTab.h"
#include "gui/CQSearchBar.h"
#include "gui/CTalMenu.h"

#include <QCursor>
#include <QMainWindow>

using Platform::LParam;
using Platform::LResult;
using Platform::WParam;

namespace {

constexpr int MenuLabelLength = 30;
constexpr int FallbackHeight = 220;
constexpr int FallbackWidth = 200;

QPixmap Picture(const char *name)
{
    return QPixmap(QStringLiteral(":/gui/pictures/16/%1.png").arg(QLatin1String(name)));
}

// Gives the word stored in the "dock" attribute. Every side not listed becomes "left", floating
// and undocked included, which is why SaveSettings sorts those two out before calling it.
QString SideName(quint32 side)
{
    switch (side) {
    case CAutoHidePanel::DockTop:
        return QStringLiteral("top");
    case CAutoHidePanel::DockRight:
        return QStringLiteral("right");
    case CAutoHidePanel::DockBottom:
        return QStringLiteral("bottom");
    default:
        return QStringLiteral("left");
    }
}

} // namespace

CSearchPanel::CSearchPanel(QWidget *parent) : CTalPanel(parent)
{
    setObjectName(QStringLiteral("CSearchPanel"));
    setWindowTitle(CSearchPanel::GetCaptionBase());
    SetDefaultSizes(FallbackHeight, FallbackWidth);
}

CSearchPanel::~CSearchPanel() = default;

QString CSearchPanel::GetCaptionBase() const
{
    return GetLangString(Text::SearchPanelTitle);
}

// The panel comes back on the side it was docked on; without a stored
// line it docks at the right.
Qt::DockWidgetArea CSearchPanel::LoadPlacement()
{
    // Load fails both without a document and without a panel line. ApplyState takes its values
    // from the same m_settings, so it sees the stored ones only after this has run.
    if (!m_settings.Load(GetDatabase(CDatabaseManager::Gui)))
        return Qt::RightDockWidgetArea;
    return StoredArea(m_settings.dock);
}

void CSearchPanel::ApplyState()
{
    // A docked size is a single number, the width at a side or the height at top or bottom, so it
    // fills both halves of the QSize.
    SetVerticalDockedSize(QSize(m_settings.dWidth, m_settings.dWidth));
    SetHorizontalDockedSize(QSize(m_settings.dHeight, m_settings.dHeight));
    SetTabPosition(m_settings.tabPos);
    SetAutoHide(m_settings.autoHide);
    // Shown only when a search asks for it.
    SetStoredVisible(false);
    m_pageAdded = false;
}

bool CSearchPanel::SaveSettings()
{
    SetHorizontalDockedSize(QSize(m_settings.dHeight, m_settings.dHeight));
    SetVerticalDockedSize(QSize(m_settings.dWidth, m_settings.dWidth));
    // A floating or undocked panel has no side to store. The last docked side stays in the
    // settings, so the next start can return to it.
    if (GetDockSide() != DockNone && GetDockSide() != DockFloating)
        m_settings.dock = SideName(GetDockSide());
    m_settings.tabPos = TabPosition();
    m_settings.autoHide = IsAutoHide();
    // When the section can't be updated, the database file is not written either.
    if (!m_settings.Save(GetDatabase(CDatabaseManager::Gui)))
        return false;
    return SaveDatabase(CDatabaseManager::Gui, true);
}

void CSearchPanel::UpdateRestoreSize()
{
    RememberDockSide();
    CAutoHidePanel::UpdateRestoreSize();
}

void CSearchPanel::OnSize(int width, int height)
{
    // Keeps the size of a collapsed or nearly closed panel out of the settings, where it would
    // replace the size the user chose.
    if (IsCollapsed() || width < SearchPanelSettings::MinDocked || height < SearchPanelSettings::MinDocked)
        return;
    // Oversized values fall back to a set size, not to the limit: a height of 500 is kept, but 520
    // is stored as 300. The limits of 500 and 700 lie below those Bounded applies on loading, so a
    // size recorded here reads back unchanged.
    if (IsDockedHorizontally())
        m_settings.dHeight = height > SearchTrackedMaxHeight ? SearchTrackedHeight : height;
    else if (IsDockedVertically())
        m_settings.dWidth = width > SearchTrackedMaxWidth ? SearchTrackedWidth : width;
}

void CSearchPanel::CloseAllPages()
{
    RemoveAllPanels();
    if (IsAppExiting())
        return;
    // Sent only after the pages have been removed, and handled before this returns.
    Platform::Messenger::sendMessage(CQSearchBar::GetQuickSearchBarHwnd(), Message::QuickSearch::Update, 0, 0);
}

void CSearchPanel::OnHideButton()
{
    CloseAllPages();
    FadeOut();
}

// Hides the panel but leaves its pages open; OnHideButton closes them first.
void CSearchPanel::FadeOut()
{
    hide();
}

// A new engine gets a page; an engine's known page is brought forward and,
// for a new query, loads the new address.
LResult CSearchPanel::OnAddPage(WParam mode, LParam lParam)
{
    const WinMsgCom::TakenRecord page(Message::SearchPanel::AddPage, lParam);
    if (!page)
        return -1;
    // An id of 0 or less means the sender knows no page yet. An id whose page has been closed
    // since finds no panel either, and both cases go on to make a new page.
    if (ITalPanel *known = page->id > 0 ? FindPanel(page->id) : nullptr) {
        // Any other mode only brings the page forward and leaves its present address alone.
        if (mode == Message::SearchPanel::LoadAddress)
            known->OpenHref(page->href);
        // Selecting works by tab position, not by page id, so the id is translated first.
        const int position = PositionOf(page->id);
        SelectPanel(position);
        ActivatePanel(position);
        return page->id;
    }
    PanelInfo entry;
    entry.SetId(PanelInfo::WebView());
    entry.SetShow(true);
    entry.SetIsLabel(true);
    entry.SetLabel(page->label);
    entry.SetHref(page->href);
    // Set before the page is made, so code that runs during AddPanelFromInfo already finds
    // PageAdded true.
    m_pageAdded = true;
    const int id = AddPanelFromInfo(entry, true);
    // The sender has to keep this id and pass it with its next request; otherwise that request
    // opens another page.
    return id > 0 ? id : -1;
}

LResult CSearchPanel::OnShow(LParam lParam)
{
    // The layout is redone for every value of lParam, but only 1 goes on to bring the panel up.
    Relayout(true);
    if (lParam != 1)
        return 1;
    // The main frame gets a posted message, so the panel may still be hidden when this returns.
    if (!isVisible())
        Platform::Messenger::postMessage(GetMainFrameHwnd(), Message::MainFrame::ShowBar, Command::SearchPanel, 1);
    if (IsCollapsed())
        AutoHide(false, false, 1);
    return 1;
}

CTalMenu *CSearchPanel::BuildSearchMenu(int tabUnderCursor)
{
    // Each call replaces the previous menu, so a pointer from an earlier call must not be used
    // after this.
    delete m_searchMenu;
    m_searchMenu = new CTalMenu(false, this);
    const QSize small(16, 16);
    m_searchMenu->Create(GetGuiIconSize(Style()).ToSize(), small, small);
    m_searchMenu->SetLargeIcons(false);
    // A page's command is FirstPageCommand plus its position, so the third page gets
    // FirstPageCommand + 2. The cap keeps these numbers from running past LastPageCommand; pages
    // beyond it get no entry.
    const int pages = qMin(PanelCount(), LastPageCommand - FirstPageCommand + 1);
    for (int position = 0; position < pages; ++position) {
        ITalPanel *panel = PanelAt(position);
        const QPixmap picture = Tabs()->Image(panel->GetImageIndex()).pixmap(small);
        m_searchMenu->InsertItem(-1, panel->GetLabelShort(MenuLabelLength), FirstPageCommand + position, {picture});
    }
    // A selected page beyond the cap has no entry to mark.
    if (Current() && Selected() < pages) {
        m_searchMenu->CheckRadioItem(FirstPageCommand, LastPageCommand, FirstPageCommand + Selected());
        m_searchMenu->MarkItemChecked(FirstPageCommand + Selected());
    }
    m_searchMenu->AddSeparator();
    m_searchMenu->InsertItem(-1, GetLangString(Text::Close), ClosePageCommand);
    // Close acts on the tab under the cursor, not on the selected page, so it is disabled over
    // empty tab space.
    m_searchMenu->EnableItem(ClosePageCommand, tabUnderCursor >= 0 && tabUnderCursor < PanelCount());
    // Remembered because the close command itself does not say which tab it was meant for.
    m_menuTab = tabUnderCursor;
    m_searchMenu->AddSeparator();
    m_searchMenu->InsertItem(-1, GetLangString(Text::RefreshAllPanels), RefreshAllCommand);
    m_searchMenu->InsertItem(-1, GetLangString(Text::RefreshThisPanel), RefreshPanelCommand, {Picture("view-refresh")});
    if (Current() && !Current()->GetHref().isEmpty())
        m_searchMenu->InsertItem(-1, GetLangString(Text::OpenInNewWindow), OpenPageCommand);
    m_searchMenu->AddSeparator();
    CTalMenu *tabs = m_searchMenu->InsertPopup(GetLangString(Text::TabsMenu), -1);
    tabs->InsertItem(-1, GetLangString(Text::TabsOnTop), TabsOnTopCommand, {Picture("go-previous")});
    tabs->InsertItem(-1, GetLangString(Text::TabsAtBottom), TabsAtBottomCommand, {Picture("go-next")});
    // Only position 1 counts as bottom here; 0, 2 and 3 all mark the top entry.
    const int positionCommand = TabPosition() == 1 ? TabsAtBottomCommand : TabsOnTopCommand;
    tabs->CheckRadioItem(TabsOnTopCommand, TabsAtBottomCommand, positionCommand);
    tabs->MarkItemChecked(positionCommand);
    return m_searchMenu;
}

bool CSearchPanel::OnSearchCommand(int command, int itemData)
{
    if (command != ClosePageCommand)
        return OnCommand(command, itemData);
    ITalPanel *panel = PanelAt(m_menuTab);
    // With no page at the remembered position there is nothing to close, but the command still
    // counts as handled.
    if (!panel)
        return true;
    for (const PanelInfo &entry : Entries()) {
        if (entry.GetPanelId() != panel->GetPanelId())
            continue;
        // Closing may change the list that entry refers into. The copy stays valid throughout, and
        // the break leaves the loop before the list is touched again.
        PanelInfo copy(entry);
        ClosePanelEntry(copy);
        break;
    }
    return true;
}

void CSearchPanel::ShowContextMenu()
{
    const int tab = Tabs()->tabAt(Tabs()->mapFromGlobal(QCursor::pos()));
    CTalMenu *menu = BuildSearchMenu(tab);
    const int flags = CTalMenu::RightButton | CTalMenu::AlignRight;
    QAction *chosen = menu->exec(CTalMenu::TopLeftFor(QCursor::pos(), flags, menu->sizeHint()));
    // exec runs its own event loop, in which the menu can be deleted. m_searchMenu is then null,
    // and the chosen action must not be read.
    if (!chosen || !m_searchMenu)
        return;
    OnSearchCommand(CTalMenu::Command(chosen), int(CTalMenu::Serial(chosen)));
}

LResult CSearchPanel::messageProc(quint32 msg, WParam wParam, LParam lParam)
{
    switch (msg) {
    case Message::SearchPanel::AddPage:
        return OnAddPage(wParam, lParam);
    case Message::SearchPanel::RemoveItem:
        // An Entry removal is passed to the container as its own RemovePanel message; a kind not
        // listed here answers -1.
        switch (Message::CodeOf<Message::SearchPanel::RemoveKind>(wParam)) {
        case Message::SearchPanel::RemoveKind::AllPages:
            CloseAllPages();
            return 0;
        case Message::SearchPanel::RemoveKind::Entry:
            // The entry is the container's own.
            return CTalPanel::messageProc(Message::Panels::RemovePanel, wParam, lParam);
        }
        return -1;
    case Message::SearchPanel::Show:
        return OnShow(lParam);
    default:
        return CTalPanel::messageProc(msg, wParam, lParam);
    }
}
