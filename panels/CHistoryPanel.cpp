/*
 * Hosts the history tree with its view menu and a search box that can cover it. Toolbar clicks and
 * outside commands meet in one command handler, which switches views, refreshes the tree, posts
 * the options request to the main frame or toggles the search. The search box pointer doubles as
 * the open state: choosing a view closes the box first, and activation leaves the tree unshown
 * while the box is there.
 */
#include "panels/CHistoryPanel.h"

#include "controls/DialogTemplate.h"
#include "core/messages/CommandIds.h"
#include "core/messages/HistoryMessages.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/PanelMessages.h"
#include "core/storage/CDatabaseManager.h"
#include "core/stores/history/CHistoryManager.h"
#include "core/text/TextIds.h"
#include "core/windows/TargetWindows.h"
#include "gui/CTalMenu.h"
#include "panels/CHistory.h"
#include "panels/CSearchDBPanel.h"
#include "platform/Messenger.h"

#include <QToolButton>

namespace Commands = Command::HistoryView;

namespace {

constexpr int SearchTimeoutMs = 2000;

// The store searches titles and addresses; 0 from the main frame means found.
bool SearchHistory(const QString &text, QList<WinMsgCom::TalUrl> &found)
{
    CHistoryManager::SearchRequest request{&found, text};
    // Starts as non-zero, so a result that was never written does not count as found.
    Platform::LResult result = 1;
    const Platform::Hwnd frame = WinMsgCom::TargetWindows::Get(WinMsgCom::TargetMainFrame);
    return WinMsgCom::AskInTime(frame, Message::MainFrame::History.With<CHistoryManager::Request::Search>(), request,
                                SearchTimeoutMs, &result)
        && result == 0;
}

} // namespace

CHistoryPanel::CHistoryPanel(QWidget *parent, bool autoDelete) : CTreePanelBase(parent, autoDelete)
{
    setObjectName(QStringLiteral("CHistoryPanel"));
    DialogTemplate::setId(this, IDD);
    m_label = GetLangString(Text::HistoryPanel);
    QToolButton *view = AddButton(Commands::ViewButton, QStringLiteral("open-menu"), Text::ChangeHistoryView);
    view->setText(GetLangString(Text::ViewButton));
    view->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The Search button opens and closes the box and shows checked while it is open.
    AddButton(Commands::SearchButton, QStringLiteral("edit-find"), Text::SearchHistory)->setCheckable(true);
    m_tree = new CHistory(this);
    SetTree(m_tree, IDC_TREE, m_tree);
}

CHistoryPanel::~CHistoryPanel() = default;

void CHistoryPanel::OnButton(int id)
{
    // A click toggles the box directly, while the same id arriving as a command also selects the
    // panel's tab first.
    if (id == Commands::SearchButton)
        ToggleSearch();
    else
        OnCommand(id);
}

bool CHistoryPanel::Show(int showCommand)
{
    // The base call reports whether the panel was visible before, so the fade runs only when a
    // hidden panel appears, not when a visible one is shown again.
    const bool wasVisible = CTreePanelBase::Show(showCommand);
    if (showCommand == ShowPanel && !wasVisible && m_animate)
        FadeIn();
    return wasVisible;
}

QIcon CHistoryPanel::GetIcon()
{
    return m_tree->GetIcon();
}

void CHistoryPanel::Activate()
{
    m_tree->Activate();
    // With the search box open the tree is activated but not shown, as the box lies over it.
    if (!m_search)
        m_tree->Show(ShowPanel);
    m_active = true;
}

CTalMenu *CHistoryPanel::ViewMenu()
{
    if (m_viewMenu)
        return m_viewMenu.get();
    m_viewMenu = std::make_unique<CTalMenu>(false, this);
    // A command of 0 marks a separator; the order here is the order in the menu.
    const std::pair<int, int> items[] = {
        {Commands::ThisSession, Text::HistoryThisSession}, {Commands::ByVisits, Text::HistoryByVisits}, {0, 0},
        {Commands::Today, Text::HistoryToday},             {Commands::ByDate, Text::HistoryByDate},
        {Commands::ByMonth, Text::HistoryByMonth},         {Commands::BySite, Text::HistoryBySite},
        {0, 0},                                            {Commands::Refresh, Text::Refresh},
        {0, 0},                                            {Commands::Options, Text::Properties},
    };
    for (const auto &[command, text] : items) {
        if (command == 0)
            m_viewMenu->AddSeparator();
        else
            m_viewMenu->InsertItem(-1, GetLangString(text), command);
    }
    return m_viewMenu.get();
}

// Opens under the View button, which stays down while the menu is open.
void CHistoryPanel::ShowViewMenu()
{
    CTalMenu *menu = ViewMenu();
    const int view = m_tree->CurrentView();
    // Before the first build there is no view to mark, so the radio items are left as they are.
    if (view != CHistory::NoView)
        menu->CheckRadioItem(Commands::ByMonth, Commands::ThisSession, CHistory::ViewCommand(view));
    QToolButton *button = Button(Commands::ViewButton);
    button->setDown(true);
    // Waits until the menu closes. The button is released before the chosen command runs, and 0
    // means nothing was chosen.
    const int command = menu->TrackPopupMenu(0, button->mapToGlobal(button->rect().bottomLeft()), this);
    button->setDown(false);
    if (command)
        OnCommand(command);
}

void CHistoryPanel::ShowView(int command)
{
    // The box has to come off first, or the new view would be built underneath it.
    HideSearch();
    m_tree->BuildView(CHistory::CommandView(command));
    // Marks the view the tree reports after the build rather than the one requested. Going through
    // the accessor also creates the menu if the command arrived before it was ever opened.
    ViewMenu()->CheckRadioItem(Commands::ByMonth, Commands::ThisSession,
                               CHistory::ViewCommand(m_tree->CurrentView()));
}

bool CHistoryPanel::OnCommand(int command)
{
    switch (command) {
    case Message::Panels::SelectTab:
        // Activation runs only for an inactive panel, but the notification goes out every time, so
        // selecting an already active tab is still reported.
        if (!m_active)
            Activate();
        NotifyActivate();
        return true;
    case Commands::SearchButton:
        OnCommand(Message::Panels::SelectTab);
        ToggleSearch();
        return true;
    case Commands::ViewButton:
        ShowViewMenu();
        return true;
    case Commands::Refresh:
        m_tree->Refresh();
        return true;
    case Commands::Options:
        Platform::Messenger::postMessage(WinMsgCom::TargetWindows::Get(WinMsgCom::TargetMainFrame),
                                         Message::MainFrame::OptionsPage, 0, HistoryOptionsPage);
        return true;
    case Commands::ThisSession:
        // Unlike the other views, this one brings the panel's tab forward before it builds.
        OnCommand(Message::Panels::SelectTab);
        ShowView(command);
        return true;
    default:
        // The remaining view commands are recognised by their mapping to a view; a command without
        // one is answered with false as not handled here.
        if (CHistory::CommandView(command) == CHistory::NoView)
            return false;
        ShowView(command);
        return true;
    }
}

bool CHistoryPanel::HideSearch()
{
    // Cleared even when no box is open, because a checkable button has already flipped itself by
    // the time its click is handled.
    Button(Commands::SearchButton)->setChecked(false);
    if (!m_search)
        return true;
    m_search->TakeOff(m_tree);
    // Later calls and activation read this pointer as the open state, so it must be null once the
    // box is taken off.
    m_search = nullptr;
    return false;
}

void CHistoryPanel::ToggleSearch()
{
    // False means a box was open and has just been closed, which completes the toggle. From
    // closed, the first call gets true and lays the box; the second gets false and stops here with
    // the button unchecked.
    if (!HideSearch())
        return;
    m_search = CSearchDBPanel::LayOver(m_tree, &SearchHistory);
    Button(Commands::SearchButton)->setChecked(true);
}
