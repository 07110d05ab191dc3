/*
 * Carries out the main frame's commands, whether they come from menus, toolbar buttons, shortcut
 * keys or run requests. An id enters at OnCommand, which asks CommandTable for its range and hands
 * it to the handler for that range; OnToolbarButton, OnShortcutKey and OnRunCommand translate
 * their input and send much of it back through the same entry. Bar commands make a round trip:
 * OnBarViewCommand passes the id to the bars, and what they let through returns in OnBarCommand.
 * The handlers change panels, options and windows through m_frame and the shared option objects,
 * then report the new check state through m_mail. The frame's panels can be absent, so their
 * pointers are tested before use, here or in the caller.
 */
#include "app/mainframe/MainFrameCommands.h"

#include "app/lock/CLockController.h"
#include "app/mainframe/CommandTable.h"
#include "app/mainframe/DesktopArrangement.h"
#include "app/mainframe/IFrameSurface.h"
#include "app/mainframe/MainFrameApi.h"
#include "app/mainframe/SessionSave.h"
#include "app/mainframe/ShortcutTable.h"
#include "app/webwindow/CWebManager.h"
#include "app/webwindow/TextSizeProfile.h"
#include "content/feeds/CRSSPanel.h"
#include "content/mail/CFeedbackDlg.h"
#include "content/search/CSearchPanel.h"
#include "controls/CAboutDlg.h"
#include "controls/CTalFileDlg.h"
#include "controls/MessageBoxes.h"
#include "core/messages/CommandIds.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/MessageIds.h"
#include "core/messages/PanelMessages.h"
#include "core/messages/RecordPost.h"
#include "core/messages/WebWindowMessages.h"
#include "core/options/AutoUpdateOptions.h"
#include "core/options/COptionsModel.h"
#include "core/options/PopupControlOptions.h"
#include "core/options/TaskbarOptions.h"
#include "core/options/WebSearchOptions.h"
#include "core/options/WindowsOptions.h"
#include "core/program/HelpPage.h"
#include "core/program/LauncherLink.h"
#include "core/program/LauncherSettings.h"
#include "core/records/ListEx.h"
#include "core/records/TalUrl.h"
#include "core/storage/CDatabaseManager.h"
#include "core/stores/favourites/CFavouritesStore.h"
#include "core/text/TextIds.h"
#include "core/windows/IWebWindows.h"
#include "core/windows/MainFrameState.h"
#include "core/windows/MaximizeAllMode.h"
#include "gui/CFavouritesMenu.h"
#include "gui/CMaximizeAllButtonsDlg.h"
#include "gui/CToolbarPanel.h"
#include "gui/GUIStyle.h"
#include "options/CPopupControlOptionsPage.h"
#include "options/CTalOptionsDlg.h"
#include "options/CURLFilteringPage.h"
#include "panels/CHistoryMenu.h"
#include "panels/CTalPanel.h"
#include "platform/Messenger.h"
#include "taskbar/CTaskPanel.h"
#include "transfer/CFileTransferPanel.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

#include <list>

using Platform::Hwnd;
using Platform::LParam;
using Platform::LResult;
using Platform::Messenger;
using Platform::WParam;
using Range = CommandTable::Range;

namespace {

// How long the active window may take to tell its page.
constexpr int ActivePageQueryMs = 2000;

} // namespace

// The result says whether the id was taken, not whether anything came of it: a restart that
// MayEndTransfers refuses still answers true. False comes from a closing frame, or from a page
// command that could not be posted to an active window.
bool MainFrameCommands::OnCommand(int id)
{
    // This test also covers the ids that OnToolbarButton, OnShortcutKey and the default branch of
    // OnRunCommand send here. What OnRunCommand handles in its own cases does not pass it.
    if (m_frame.IsClosing())
        return false;
    switch (CommandTable::RangeOf(id)) {
    case Range::None: {
        // Page commands belong to the active web window.
        const Hwnd frame = ActiveWebFrameHwnd();
        // Posted, so true means the command was queued, not that the page has carried it out. With
        // no active window the handle is 0 and the answer is false.
        return frame && Messenger::postMessage(frame, Platform::CommandMessage, WParam(id), 0);
    }
    case Range::Window:
        return OnWindowCommand(id);
    // The handler's result decides about the refresh and is not passed on. Commands that first go
    // through the bars' lock answer false, because nothing has changed yet; OnBarCommand refreshes
    // for them later.
    case Range::BarView:
        if (OnBarViewCommand(id))
            RefreshAfterBarCommand();
        return true;
    case Range::Favourites:
        return OnFavouritesCommand(id);
    // Reported as taken without any action. Unlike the ids of Range::None, these are not forwarded
    // to the active window.
    case Range::Claimed:
        return true;
    case Range::RecentHistory:
        return OnRecentHistoryCommand(id);
    case Range::Options:
        return OnOptionsCommand(id);
    case Range::TaskBar:
        return OnTaskBarCommand(id);
    case Range::MaximizeAllPopup:
        return OnMaximizeAllPopupCommand(id);
    case Range::Help:
        return OnHelpCommand(id);
    case Range::Restart:
        // Asked before the flag is set: if the transfers are to go on, no restart request stays
        // behind to turn a later ordinary exit into a restart.
        if (!m_frame.MayEndTransfers())
            return true;
        // The flag has to stand before EndProgram begins, since the call that ends the program
        // carries only who asked, not what should follow.
        m_frame.SetRestartRequested(true);
        m_frame.EndProgram(ProgramEnd::Asker::Person);
        return true;
    case Range::Repair:
        // Without a repair program the end would repair nothing, and the
        // launcher would not start the browser again.
        if (LauncherSettings::repairCommand().isEmpty()) {
            ShowMessageBox(GetLangString(Text::NoRepairProgram), MB_ICONINFORMATION, m_frame.Window());
            return true;
        }
        // The same order as for a restart: first the question about transfers, then the flag, then
        // the end.
        if (!m_frame.MayEndTransfers())
            return true;
        m_frame.SetRepairRequested(true);
        m_frame.EndProgram(ProgramEnd::Asker::Person);
        return true;
    case Range::UpdateOptions:
        // Goes through OnRunCommand because there PopupOptions opens the page given as the
        // argument. Sent to OnCommand, the same id would open page 3.
        OnRunCommand(Command::PopupOptions, CTalOptionsDlg::AutoUpdatePage);
        return true;
    case Range::DesktopProperties:
        m_frame.ShowDesktopProperties();
        return true;
    case Range::Tray:
        // The id counts as taken even when there is no lock controller.
        if (CLockController *lock = CLockController::Instance())
            lock->OnCommand(id);
        return true;
    case Range::ToolbarButton:
        OnToolbarButton(id);
        // Buttons that stand for a window command have already pumped once at the end of
        // OnWindowCommand; this call covers the other buttons too.
        m_frame.PumpPendingMessages();
        return true;
    case Range::LinkEntry:
        // An empty address from the bars needs no test here, as OpenInNewWindow ignores it.
        if (CToolbarPanel *bars = m_frame.Bars())
            OpenInNewWindow(bars->GetLinkUrl(id));
        return true;
    case Range::FavouritesMenuItem:
        if (CToolbarPanel *bars = m_frame.Bars()) {
            // Stored favourites may come from imported files: only web, FTP and file addresses open.
            const QString url = bars->GetFavouritesUrl(id);
            if (CFavouritesStore::IsOpenableAddress(url))
                OpenAddress(url);
        }
        return true;
    case Range::StartPage:
        OpenInNewWindow(GetLangString(Text::StartPageUrl));
        return true;
    case Range::About:
        ShowAbout();
        return true;
    }
    // Every case above returns, so this is reached only by a range value that has no case.
    return false;
}

// Answers true on every path, also for an id without a case. Most commands end with the update of
// the enabled states and a message pump; a reached window limit and Exit leave earlier.
bool MainFrameCommands::OnWindowCommand(int id)
{
    CWebManager &manager = CWebManager::Instance();
    // Relies on the numeric order of the ids: those up to and including FtpLogin are held back
    // when the window limit is reached. A new command that opens windows needs an id in that part,
    // or a test of its own.
    if (id <= int(Command::FtpLogin) && IsWindowLimitReached(0, false))
        return true;
    switch (id) {
    case Command::NewWindow:
        manager.OpenPath(QString(), true);
        break;
    case Command::NewBlankWindow:
        manager.OpenPath(QStringLiteral("about:blank"), true);
        break;
    case Command::OpenAddress:
        OpenAddressDialog();
        break;
    case Command::OpenFile: {
        // Kept for the session: the next prompt opens where the last file was
        // chosen, else (the first time, or that folder gone) in the home folder.
        static CTalFileDlg::Options options;
        if (!QFileInfo(options.GetInitialDir()).isDir())
            options.SetInitialDir(QDir::homePath());
        // The options object outlives the call, so these settings are made again each time, while
        // the folder is kept from the last prompt.
        options.SetTitle(GetLangString(Text::OpenFile));
        options.SetFilter(CTalFileDlg::GetFilterString(0));
        options.SetOpenDialog(true);
        options.SetMultiSelect(true);
        options.SetParentWnd(m_frame.Window());
        if (CTalFileDlg::DoModal(options, false) == CTalFileDlg::IDOK_RESULT) {
            // The chosen paths are copied into the list type that OpenUrlList takes. The list is a
            // local and ends with this block.
            const QStringList &chosen = options.GetPathList();
            STLContainerEx::ListEx<QString> files;
            files.Assign(std::list<QString>(chosen.cbegin(), chosen.cend()));
            manager.OpenUrlList(&files);
        }
        m_frame.Window()->update();
        break;
    }
    case Command::OpenSession:
        manager.ChooseSessionFile(nullptr);
        m_frame.Window()->update();
        break;
    case Command::FtpLogin:
        manager.OpenFtpLoginDialog(nullptr);
        break;
    case Command::WorkOffline:
        // The state is flipped first and then read back for the check mark, so the mark follows
        // what the manager holds and not what was asked for.
        CWebManager::SetOffline(!CWebManager::IsOffline());
        m_mail.CheckCommand(Command::WorkOffline, CWebManager::IsOffline());
        break;
    case Command::Lock:
        if (CLockController *lock = CLockController::Instance())
            lock->LockApp(false);
        break;
    case Command::Exit:
        // Exit returns at once, without the state update and message pump below, because closing
        // has just been asked for.
        m_frame.AskToClose();
        return true;
    default:
        break;
    }
    m_frame.UpdateUIState(Message::MainFrame::UiState::Enables);
    m_frame.PumpPendingMessages();
    return true;
}

// True when the id changed something that the refresh after the bar
// commands has to show.
bool MainFrameCommands::OnBarViewCommand(int id)
{
    CToolbarPanel *bars = m_frame.Bars();
    // The bar commands pass the bars' lock first; what the user may do
    // comes back as message 2061 (OnBarCommand).
    if ((id >= int(Command::ClassicIcons) && id <= int(Command::CustomizeToolbar)) || id == int(Command::LockBars)) {
        // Without bars the request is dropped. The false keeps OnCommand from refreshing before
        // the bars have decided.
        if (bars)
            bars->RequestBarCommand(id);
        return false;
    }
    switch (id) {
    case Command::SidePanels:
        TogglePanel(m_frame.SidePanels(), id);
        return true;
    case Command::FileTransfers:
        TogglePanel(m_frame.TransferPanel(), id);
        return true;
    case Command::TaskBar:
        // The clock goes with the task bar in both directions, so its own setting is not
        // remembered. Example: with the task bar shown and the clock hidden, the first press hides
        // both and the second shows both.
        if (CTaskPanel *tasks = m_frame.TaskPanel()) {
            const bool show = !tasks->GetBandVisible(CTaskPanel::TaskBarBand);
            tasks->SetBandVisible(CTaskPanel::TaskBarBand, show);
            tasks->SetBandVisible(CTaskPanel::ClockBand, show);
            m_mail.CheckCommand(Command::TaskBar, show);
            m_mail.CheckCommand(Command::Clock, show);
            KeepTaskBands(*tasks);
        }
        return true;
    case Command::Clock:
        // The clock can be switched only while the task bar band is visible; otherwise bands,
        // marks and options stay as they are. This keeps the clock from standing there alone.
        if (CTaskPanel *tasks = m_frame.TaskPanel(); tasks && tasks->GetBandVisible(CTaskPanel::TaskBarBand)) {
            const bool show = !tasks->GetBandVisible(CTaskPanel::ClockBand);
            tasks->SetBandVisible(CTaskPanel::ClockBand, show);
            m_mail.CheckCommand(Command::Clock, show);
            KeepTaskBands(*tasks);
        }
        return true;
    case Command::TaskBarOptions:
        // Posted to the frame's own queue, so the options page opens from a later message and not
        // inside this command.
        Messenger::postMessage(m_frame.FrameHandle(), Message::MainFrame::OptionsPage, 0, CTalOptionsDlg::TaskbarPage);
        return true;
    case Command::FullScreen:
        m_frame.ToggleFullScreen();
        // Read after the toggle, so the mark shows the state the frame really reached.
        m_mail.CheckCommand(id, m_frame.IsFullScreen());
        return true;
    case Command::CustomizePanels:
        if (auto *sides = qobject_cast<CTalPanel *>(m_frame.SidePanels())) {
            // The side bar has to be visible before its panels are customised. ShowSidePanels lays
            // the frame out itself when it shows the bar.
            ShowSidePanels();
            sides->Customize();
        }
        return false;
    default:
        break;
    }
    // The transfer panel's inner bar and the maker's own tool have nothing
    // to act on here.
    return false;
}

// Message 2061: a bar command the bars let through.
bool MainFrameCommands::OnBarCommand(int id)
{
    CToolbarPanel *bars = m_frame.Bars();
    // The range is tested again, because the id arrives in a message and need not come from
    // OnBarViewCommand. Without bars there is nothing to act on, and the message is answered
    // false.
    if (!bars || id < int(Command::ClassicIcons) || id > int(Command::CustomizeToolbar))
        return false;
    switch (id) {
    case Command::MenuBar:
        ToggleBand(CToolbarPanel::MenuBand, id);
        break;
    case Command::AddressBar:
        ToggleBand(CToolbarPanel::AddressBand, id);
        break;
    case Command::SearchBar:
        ToggleWebSearchBand();
        break;
    case Command::Toolbar:
        ToggleBand(CToolbarPanel::ToolbarBand, id);
        break;
    default:
        // Whatever is not a simple band toggle is carried out by the bars themselves. The text
        // placements from TextOnTheRight to NoText form one radio group, so their ids must stay
        // consecutive for the mark to move correctly.
        bars->ExecuteBarCommand(id);
        if (id >= int(Command::TextOnTheRight) && id <= int(Command::NoText))
            m_mail.CheckRadioCommand(Command::TextOnTheRight, Command::NoText, id);
        // The bars may have changed more than the one id tells, so all check marks are brought up
        // to date.
        m_frame.UpdateUIState(Message::MainFrame::UiState::Checks);
        break;
    }
    // Done here for each accepted command, since OnBarViewCommand answered false and so skipped
    // the refresh when the request was made.
    RefreshAfterBarCommand();
    return true;
}

// Band numbers and command ids are separate numberings, and the caller has to pass a matching
// pair. The new state is worked out from the band's present visibility, not from the check mark,
// so a mark that has gone stale corrects itself at the next toggle.
void MainFrameCommands::ToggleBand(int band, int command)
{
    CToolbarPanel *bars = m_frame.Bars();
    if (!bars)
        return;
    const bool show = !bars->IsBandVisible(band);
    bars->ShowBand(band, show, true);
    m_mail.CheckCommand(command, show);
}

// Reads both bands back from the panel, so it must be called after SetBandVisible, not before. The
// options are changed in the shared object and then committed to the options model.
void MainFrameCommands::KeepTaskBands(const CTaskPanel &tasks)
{
    TaskbarOptions &options = GetTaskbarOptions();
    options.SetTaskBarShown(tasks.GetBandVisible(CTaskPanel::TaskBarBand));
    options.SetClockShown(tasks.GetBandVisible(CTaskPanel::ClockBand));
    GetOptionsModel().Commit(options);
}

// A panel that appears takes its room from the desktop.
void MainFrameCommands::TogglePanel(QWidget *panel, int command)
{
    if (!panel)
        return;
    // The mark and the layout follow isVisible() after the change, not the value asked for. In Qt
    // a widget under a hidden parent stays invisible after setVisible(true); the mark is then off
    // and no layout is done.
    panel->setVisible(!panel->isVisible());
    m_mail.CheckCommand(command, panel->isVisible());
    if (panel->isVisible())
        m_frame.Relayout();
}

void MainFrameCommands::ToggleWebSearchBand()
{
    // While web search is switched off in the options, the band stays as it is and the person is
    // told why nothing happens.
    if (GetWebSearchOptions().IsWebSearchDisabled()) {
        ShowMessageBox(GetLangString(Text::WebSearchOff), MB_ICONINFORMATION, m_frame.Window());
        return;
    }
    ToggleBand(CToolbarPanel::QuickSearchBand, Command::SearchBar);
    // Read after the toggle. If the band has just gone, an open search panel goes with it, and the
    // layout is done again so that its room is used. When the band appears, the panel is left
    // alone.
    const bool bandShown = m_frame.Bars() && m_frame.Bars()->IsBandVisible(CToolbarPanel::QuickSearchBand);
    if (m_frame.SearchPanel() && m_frame.SearchPanel()->isVisible() && !bandShown) {
        m_frame.SearchPanel()->hide();
        m_frame.Relayout();
    }
}

// Brings the rest of the frame in line with the bars: the active window in maximise-all mode, the
// program-wide style, the side panels and the system menu. It reads the bars' present state, so it
// has to run after the change.
void MainFrameCommands::RefreshAfterBarCommand()
{
    if (IsMaximizeAllMode()) {
        // The same message that ToggleMaximizeAll sends when the mode begins. It is sent and not
        // posted, so the window has dealt with it before the style is passed on.
        if (const Hwnd frame = ActiveWebFrameHwnd())
            Messenger::sendMessage(frame, Message::MainFrame::MaximizeAllFrame, 0, 0);
    }
    if (const CToolbarPanel *bars = m_frame.Bars()) {
        // This is a copy. Style and colour are replaced in it, its other settings are kept, and
        // nothing changes for other callers until SetCurrentGUIStyle stores it.
        GUIStyle style = GetCurrentGUIStyle();
        style.SetStyle(bars->GetToolbarStyle());
        style.SetColor(bars->GetToolbarColor());
        SetCurrentGUIStyle(style);
        if (auto *sides = qobject_cast<CTalPanel *>(m_frame.SidePanels()))
            sides->SetGUIStyle(style);
    }
    m_frame.SyncSystemMenu();
}

bool MainFrameCommands::IsSidePanelsVisible() const
{
    return m_frame.SidePanels() && m_frame.SidePanels()->isVisible();
}

// Does nothing when the side bar is already visible, so callers may use it freely and the layout
// runs only on a real change.
void MainFrameCommands::ShowSidePanels()
{
    if (!m_frame.SidePanels() || m_frame.SidePanels()->isVisible())
        return;
    m_frame.SidePanels()->show();
    m_mail.CheckCommand(Command::SidePanels, true);
    m_frame.Relayout();
}

// The panel's tab is brought forward first; a panel that is not open is
// opened when the user says so. Then the command goes to the panel.
bool MainFrameCommands::MakePanelPresent(const QString &panel, int command)
{
    // The bar comes first, since selecting a tab in a hidden bar would show the person nothing.
    ShowSidePanels();
    auto *sides = qobject_cast<CTalPanel *>(m_frame.SidePanels());
    if (!sides)
        return false;
    // A failed SelectTab is taken to mean that the panel is not open. Only then is the person
    // asked; any answer but yes, or a panel that cannot be shown, ends with false and the command
    // is not delivered.
    if (!sides->ExecPanelCommand(panel, Message::Panels::SelectTab)) {
        const int answer =
            ShowMessageBox(GetLangString(Text::OpenPanelQuestion), MB_YESNO | MB_ICONQUESTION, m_frame.Window());
        if (answer != IDYES || !sides->ShowPanel(panel))
            return false;
        // Repeated because the first attempt failed for want of the panel.
        sides->ExecPanelCommand(panel, Message::Panels::SelectTab);
    }
    // SelectTab has been carried out by now and is not sent a second time. For AddCurrentPage, for
    // example, the panel first gets SelectTab and then AddCurrentPage, and the result is that of
    // the second.
    return command == Message::Panels::SelectTab || sides->ExecPanelCommand(panel, command);
}

// Answers true even if the person declines to open the panel; the result of MakePanelPresent is
// not used. Ids without a case are looked up as entries of the favourites list.
bool MainFrameCommands::OnFavouritesCommand(int id)
{
    const QString favourites = QStringLiteral("favorites");
    switch (id) {
    case Command::FavoritesPanel:
        MakePanelPresent(favourites, Message::Panels::Search);
        return true;
    case Command::AddToFavorites:
        MakePanelPresent(favourites, Message::Panels::AddCurrentPage);
        return true;
    case Command::AddOpenWindowsToFavorites:
        MakePanelPresent(favourites, Message::Panels::AddOpenWindows);
        return true;
    case Command::OpenAllFavorites:
        MakePanelPresent(favourites, Message::Panels::OpenAll);
        return true;
    case Command::OrganizeFavorites:
        MakePanelPresent(favourites, Message::Panels::Organize);
        return true;
    default:
        break;
    }
    if (id >= int(Command::FirstListEntry) && id <= int(Command::LastListEntry) && m_frame.Bars())
        OpenFavouritesFile(m_frame.Bars()->GetFavouritesFile(id));
    return true;
}

// A menu's address: the active window navigates, or with Shift held at the
// click a new one opens.
void MainFrameCommands::OpenAddress(const QString &address)
{
    // Qt reports the modifiers as of the last event it delivered, not the keys as they are now.
    // Reading them before anything pumps further messages ties the answer to the click.
    const bool newWindow = QApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
    IWebWindows::request({address, AddressKind::Unclassified, OpenAddressRequest::TargetOf(newWindow)});
}

void MainFrameCommands::OpenFavouritesFile(const QString &path)
{
    // OnFavouritesCommand passes on whatever the bars return for an id, so an id without a file
    // ends here.
    if (path.isEmpty())
        return;
    // A ".url" entry opens its address; anything else is at most opened as
    // a document after the question, never run.
    CFavouritesMenu::OpenFile(path, [](const QString &address) { OpenAddress(address); });
}

bool MainFrameCommands::OnRecentHistoryCommand(int id)
{
    // The two history commands differ in what the panel receives: this one gets ShowPanel after
    // its tab is selected, the other only has its tab selected.
    if (id == Command::HistoryPanel) {
        MakePanelPresent(QStringLiteral("history"), Message::Panels::ShowPanel);
        return true;
    }
    if (id == Command::History) {
        SwitchPanel(QStringLiteral("history"), true);
        return true;
    }
    // The recent addresses of the History button's drop-down.
    const QString href = CHistoryMenu::Shared().Href(id);
    // An id that the menu holds no address for does nothing but still counts as taken.
    if (!href.isEmpty())
        OpenAddress(href);
    return true;
}

bool MainFrameCommands::OnOptionsCommand(int id)
{
    if (id == Command::Options) {
        m_frame.OpenOptionsPage(0);
        return true;
    }
    // Both ids work as a toggle: while the feeds page shows, they lead back to the favourites.
    if (id == Command::FeedsPanel || id == Command::FeedsButton) {
        TogglePanelPage(QStringLiteral("rss"));
        return true;
    }
    // Each switch takes two neighbouring ids: for onCommand n, the id n turns the content on and n
    // + 1 turns it off, and the two form a radio pair. A new table entry must therefore keep the
    // id after its own free.
    for (const CommandTable::ContentSwitch &content : CommandTable::ContentSwitches()) {
        if (id == content.onCommand || id == content.onCommand + 1) {
            content.set(id == content.onCommand);
            m_mail.CheckRadioCommand(content.onCommand, content.onCommand + 1, id);
            return true;
        }
    }
    // The system's own internet settings (3011, 3030) have no counterpart.
    return true;
}

// For most of these commands the id itself is the number of the message sent to the task panel, so
// changing such an id also changes the message.
bool MainFrameCommands::OnTaskBarCommand(int id)
{
    // Restoring every window ends the mode that would maximise each again.
    if (id == Command::RestoreAll)
        LeaveMaximizeAll();
    // The vertical cascade is the cascade with the program's own placement.
    const quint32 msg = id == Command::CascadeVertically ? quint32(Message::TaskPanel::Cascade) : quint32(id);
    // Example: Cascade goes out under its own number with 0, while CascadeVertically goes out as
    // the task panel's Cascade message with 1.
    const LParam ownPlacement = id == Command::CascadeVertically ? 1 : 0;
    // The explicit list keeps other ids of the range from reaching the panel as a message that
    // happens to have the same number. The send has a time limit, so a panel that does not answer
    // cannot hold the frame for good.
    if (id == Command::MinimizeAll || id == Command::RestoreAll || id == Command::CloseAllWindows
        || id == Command::Cascade || id == Command::TileVertically || id == Command::TileHorizontally
        || id == Command::CascadeVertically)
        m_mail.Send(WinMsgCom::TargetTaskPanel, msg, 0, ownPlacement, WinMsgCom::ModeSendTimeout,
                    WinMsgCom::DefaultTimeoutMs);
    return true;
}

bool MainFrameCommands::OnMaximizeAllPopupCommand(int id)
{
    // A reference to the shared options: a change takes effect in the program at once, and
    // SavePopupControlOptions then stores it.
    PopupControlOptions &popups = GetPopupControlOptions();
    switch (id) {
    case Command::MaximizeAll:
        ToggleMaximizeAll();
        return true;
    case Command::AllowAllPopups:
    case Command::BlockAllPopups:
    case Command::BlockUnrequestedPopups:
        // The three modes exclude each other. Their ids must run without a gap from AllowAllPopups
        // to BlockUnrequestedPopups, as the radio mark is set over that whole span.
        popups.SetMode(CommandTable::PopupModeOf(id));
        m_mail.CheckRadioCommand(Command::AllowAllPopups, Command::BlockUnrequestedPopups, id);
        SavePopupControlOptions();
        return true;
    case Command::BlockPageDialogs:
        popups.SetBlockWebpageDialog(!popups.IsBlockWebpageDialog());
        m_mail.CheckCommand(id, popups.IsBlockWebpageDialog());
        SavePopupControlOptions();
        return true;
    case Command::PopupOptions:
        m_frame.OpenOptionsPage(3);
        return true;
    case Command::AllowPopupsFromSite:
        AllowActiveSite();
        return true;
    case Command::BlockedAddresses:
        m_frame.OpenOptionsPage(CTalOptionsDlg::UrlFilterPage);
        return true;
    default:
        return true;
    }
}

void MainFrameCommands::ToggleMaximizeAll()
{
    // Qt keeps override cursors on a stack, so this needs the matching restore at the end. There
    // is no return in between; an early one added later would leave the wait cursor standing.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool on = !IsMaximizeAllMode();
    // The mode is switched before any window is told, so a window that asks for it while handling
    // the message finds the new value.
    SetMaximizeAllMode(on);
    const Hwnd active = ActiveWebFrameHwnd();
    // Entering the mode waits for the active window; leaving it only queues a status message.
    // Without an active window neither is sent, but the marks and buttons below are still updated.
    if (on && active)
        Messenger::sendMessage(active, Message::MainFrame::MaximizeAllFrame, 0, 0);
    else if (!on && active)
        Messenger::postMessage(active, Message::Status, 0, 0);
    m_mail.CheckCommand(Command::MaximizeAll, on);
    m_frame.UpdateButtonChecks();
    // The buttons are shown if windows have captions or the mode is on, and hidden only when both
    // are off.
    const bool captions = GetWindowsOptions().IsCaptionEnabled();
    if (CToolbarPanel *bars = m_frame.Bars()) {
        if (captions || on) {
            bars->ShowMaximizeAllButtons(true);
            // The maximise button gets 1 only when a window is active and the mode has just ended.
            // Example: entering the mode gives 0, leaving it with a window open gives 1, leaving
            // it with none gives 0.
            m_mail.Send(WinMsgCom::TargetMMAPanel, Message::CommandState, CMaximizeAllButtonsDlg::MaximizeButton,
                        (active && !on) ? 1 : 0,
                        WinMsgCom::ModeSend, WinMsgCom::DefaultTimeoutMs);
        } else {
            bars->ShowMaximizeAllButtons(false);
        }
    }
    // Every window gets its caption back, not only the first time the mode ends.
    if (!on && !captions)
        DesktopArrangement::SendToEveryWebFrame(Message::CommandState,
                                                Message::WParamOf(Message::WebFrame::FrameState::Caption), 1);
    SavePopupControlOptions();
    QApplication::restoreOverrideCursor();
}

bool MainFrameCommands::OnHelpCommand(int id)
{
    switch (id) {
    case Command::Help:
        OpenInNewWindow(HelpPage::Address());
        return true;
    case Command::CheckForUpdates:
        CheckForUpdates();
        return true;
    case Command::AboutTaliro:
        ShowAbout();
        return true;
    case Command::SendFeedback:
        CFeedbackDlg::ShowFeedback(m_frame.Window());
        return true;
    default:
        return true;
    }
}

void MainFrameCommands::CheckForUpdates()
{
    AutoUpdateOptions &options = GetAutoUpdateOptions();
    // Set before the launcher is asked, so the mark already stands when a check starts. It stays
    // set after the answer 1; with any other answer the person is told and the mark is taken back.
    options.SetManualCheck(true);
    const int answer = m_frame.AskLauncher(LauncherCommand::Update, LauncherCommand::ReportingCheck);
    if (answer == 1)
        return;
    ShowMessageBox(GetLangString(Text::NoLauncherForUpdates), MB_ICONINFORMATION, m_frame.Window());
    options.SetManualCheck(false);
}

// Button ids are a numbering of their own. Most are turned into the matching command and go
// through OnCommand, so they get the same tests, such as the window limit, as the menu entry.
bool MainFrameCommands::OnToolbarButton(int id)
{
    switch (id) {
    case Command::NewWindowButton:
        return OnCommand(Command::NewWindow);
    case Command::OpenButton:
        return OnCommand(Command::OpenAddress);
    case Command::PanelsButton:
        return OnCommand(Command::SidePanels);
    // This button adds the current page; FavoritesPanelButton below merely brings the favourites
    // panel forward.
    case Command::FavoritesButton:
        return OnCommand(Command::AddToFavorites);
    case Command::HistoryButton:
        TogglePanelPage(QStringLiteral("history"));
        return true;
    case Command::FullScreenButton:
        m_frame.ToggleFullScreen();
        return true;
    case Command::OpenFileButton:
        return OnCommand(Command::OpenFile);
    case Command::FtpButton:
        return OnCommand(Command::FtpLogin);
    case Command::MaximizeAllButton:
        return OnCommand(Command::MaximizeAll);
    case Command::LockButton:
        return OnCommand(Command::Lock);
    case Command::WindowsButton:
        // Posted, so the click does not wait for the windows to be arranged.
        m_mail.Send(WinMsgCom::TargetTaskPanel, Message::TaskPanel::Cascade, 0,
                    Message::LParamOf(Message::TaskPanel::CascadeKind::Overlapping), WinMsgCom::ModePost, 0);
        return true;
    case Command::FeedsButton:
        TogglePanelPage(QStringLiteral("rss"));
        return true;
    case Command::SessionsButton:
        TogglePanelPage(QStringLiteral("sessions"));
        return true;
    case Command::FavoritesPanelButton:
        ShowSidePanels();
        MakePanelPresent(QStringLiteral("favorites"), Message::Panels::SelectTab);
        return true;
    default:
        return true;
    }
}

// The panel's button brings the panel forward.
void MainFrameCommands::SwitchPanel(const QString &panel, bool showFirst)
{
    // With the side bar already visible this changes nothing.
    if (showFirst)
        ShowSidePanels();
    MakePanelPresent(panel, Message::Panels::SelectTab);
}

bool MainFrameCommands::IsPageInFront(const QString &panel) const
{
    // The cast gives null for a missing bar or one of another type, and the answer is then false.
    // A bar folded to its strip still counts here; IsPageShown is the stricter test.
    const auto *sides = qobject_cast<const CTalPanel *>(m_frame.SidePanels());
    return sides && sides->isVisible() && sides->CurrentKind() == panel;
}

// Folded to its strip, the bar shows no page.
bool MainFrameCommands::IsPageShown(const QString &panel) const
{
    // The second cast needs no null test, because IsPageInFront has already answered true for the
    // same bar.
    return IsPageInFront(panel) && !qobject_cast<const CTalPanel *>(m_frame.SidePanels())->IsCollapsed();
}

// A panel's button brings its page forward; pressed while that page shows,
// it goes back to the favourites, so the button's pressed look says what a
// click does. On the bar folded to its strip it brings the page out.
void MainFrameCommands::TogglePanelPage(const QString &panel)
{
    // Example: with the feeds showing, a press for history brings up history, and a second press
    // brings up the favourites.
    const bool showing = IsPageShown(panel);
    SwitchPanel(showing ? QStringLiteral("favorites") : panel, !showing);
}

// Answers 1 whatever the outcome. What the argument means depends on the command: a window list
// for SaveSession, a page number for PopupOptions, and 1 or another value for Restart and
// FeedsButton.
LResult MainFrameCommands::OnRunCommand(int command, LParam argument)
{
    switch (command) {
    case Command::Exit:
        if (m_frame.MayEndTransfers())
            m_frame.EndProgram(ProgramEnd::Asker::Program);
        break;
    case Command::SaveSession:
        SaveOpenWindows(argument);
        break;
    // Shows the band instead of toggling it, so repeating the request does not hide it again.
    case Command::SearchBar:
        if (m_frame.Bars())
            m_frame.Bars()->ShowBand(CToolbarPanel::QuickSearchBand, true, true);
        m_mail.CheckCommand(Command::SearchBar, true);
        break;
    case Command::InternetOptions:
        break;
    case Command::MaximizeAll:
        ToggleMaximizeAll();
        break;
    case Command::PopupOptions:
        m_frame.OpenOptionsPage(int(argument));
        break;
    case Command::Restart:
        // A refusal has to come before the restart flag is set, as in OnCommand.
        if (!m_frame.MayEndTransfers())
            break;
        SetImmediateDestruction(false);
        m_frame.SetRestartRequested(true);
        // 1: the person said yes to the restart an update needs; otherwise
        // the launcher asked over the link.
        m_frame.EndProgram(argument == 1 ? ProgramEnd::Asker::Person : ProgramEnd::Asker::Launcher);
        break;
    case Command::SaveSessionAsNamed:
        break;
    // The two directions use different tests. Entering asks IsPageShown, so a feeds page folded
    // away is brought out; leaving asks IsPageInFront, so the feeds are also left when the bar is
    // folded.
    case Command::FeedsButton:
        // 1 asks for the feeds, anything else to leave them.
        if (argument == 1 && !IsPageShown(QStringLiteral("rss")))
            SwitchPanel(QStringLiteral("rss"), true);
        else if (argument != 1 && IsPageInFront(QStringLiteral("rss")))
            SwitchPanel(QStringLiteral("favorites"), false);
        break;
    default:
        OnCommand(command);
        break;
    }
    return 1;
}

// The given windows, or the open ones as the task panel lists them, saved
// as a session file the user chooses.
void MainFrameCommands::SaveOpenWindows(LParam list)
{
    using Message::MainFrame::RunWithRecord;
    // If no list came with the command, the test below fails and the task panel is asked for the
    // open windows.
    const WinMsgCom::TakenRecord given(Message::MainFrame::RunCommand.With<RunWithRecord::SaveSession>(), list);
    if (given) {
        SaveSessionAs(*given, {});
        return;
    }
    WinMsgCom::TalUrlList windows;
    // The task panel fills the list during the call, which is why this is a send and not a post.
    // Any answer but 1 means there is no list to save, and the person is not asked for a file.
    if (m_mail.SendReply(WinMsgCom::TargetTaskPanel, Message::MainFrame::FillWindowList, 0, windows,
                         WinMsgCom::ModeSend, 0)
        == 1)
        SaveSessionAs(windows, {});
}

LResult MainFrameCommands::OnShortcut(WParam keyClass, LParam key)
{
    // A control site's key record (wParam 0) is no shortcut.
    if (keyClass == 0 || m_frame.IsClosing())
        return 0;
    // Shortcuts work only while the menu band is visible. The test also guarantees that the bars
    // exist, which OnShortcutKey relies on when it moves the focus or opens a menu.
    if (!m_frame.Bars() || !m_frame.Bars()->IsBandVisible(CToolbarPanel::MenuBand))
        return 0;
    return OnShortcutKey(keyClass, key) ? 1 : 0;
}

// Expects the bars to exist, as OnShortcut has checked. True means the key is used up, even if the
// action found nothing to act on.
bool MainFrameCommands::OnShortcutKey(WParam keyClass, LParam key)
{
    using Kind = ShortcutTable::Kind;
    // The table alone decides what a key does; the switch carries it out and reads only those
    // fields of the action that belong to its kind.
    const ShortcutTable::Action action = ShortcutTable::Find(keyClass, key);
    switch (action.kind) {
    case Kind::None:
        return false;
    case Kind::Claimed:
        return true;
    case Kind::PostFrame:
        Messenger::postMessage(m_frame.FrameHandle(), action.message, action.wParam, action.lParam);
        return true;
    case Kind::SendTaskPanel:
        m_mail.Send(WinMsgCom::TargetTaskPanel, action.message, action.wParam, action.lParam, WinMsgCom::ModeSend,
                    WinMsgCom::DefaultTimeoutMs);
        return true;
    case Kind::PostTaskPanel:
        m_mail.Send(WinMsgCom::TargetTaskPanel, action.message, action.wParam, action.lParam, WinMsgCom::ModePost, 0);
        return true;
    case Kind::PostActiveWindow:
        // Without an active window nothing is posted, yet the key still counts as used.
        if (const Hwnd frame = ActiveWebFrameHwnd())
            Messenger::postMessage(frame, action.message, action.wParam, action.lParam);
        return true;
    case Kind::Command:
        // The command's own result is dropped: the key belongs to it even if OnCommand answers
        // false.
        OnCommand(action.command);
        return true;
    case Kind::FocusAddressBar:
        m_frame.Bars()->FocusBand(CToolbarPanel::AddressBand);
        return true;
    case Kind::FocusQuickSearch:
        m_frame.Bars()->FocusBand(CToolbarPanel::QuickSearchBand);
        return true;
    case Kind::OpenMenu:
        // Here the outcome does decide: a key that opens no menu is reported as not taken.
        return m_frame.Bars()->OpenMenuOfKey(action.key);
    case Kind::Lock:
        OnCommand(Command::Lock);
        return true;
    case Kind::CloseAllWindows:
        m_frame.CloseAllWindows();
        return true;
    case Kind::RefreshOnly:
        m_frame.UpdateUIState(Message::MainFrame::UiState::All);
        return true;
    case Kind::BlockActiveAddress:
        BlockActiveAddress();
        return true;
    case Kind::NewDownload:
        if (auto *transfers = qobject_cast<CFileTransferPanel *>(m_frame.TransferPanel()))
            transfers->OnNewDownload();
        return true;
    case Kind::NewFeed:
        CRSSPanel::PromptNewChannel(QString(), false);
        return true;
    case Kind::SaveWindowSession:
        SaveActiveWindowSession();
        return true;
    }
    return false;
}

void MainFrameCommands::AllowActiveSite()
{
    QString site;
    // The options are saved only when the call reports success, so a cancelled or refused entry
    // writes nothing.
    if (AddAllowedSite(site, true, nullptr, m_frame.Window()))
        SavePopupControlOptions();
}

void MainFrameCommands::BlockActiveAddress()
{
    QString address;
    // Works like AllowActiveSite, but the blocked addresses belong to the URL filter options,
    // which are saved on their own.
    if (AddBlockedUrl(address, true, nullptr, m_frame.Window()))
        SaveURLFilterOptions();
}

// The page of the active window alone becomes a session file; the sessions
// message shows their page and asks where to save it.
void MainFrameCommands::SaveActiveWindowSession()
{
    const quint32 window = IWebWindows::active();
    if (window == 0)
        return;
    WinMsgCom::TalUrl page;
    // The page is asked with a time limit of 2000 ms, so a window that is busy cannot hold up the
    // frame longer. Any answer but 1, or an empty address, ends the attempt without a message.
    if (m_mail.AskView(window, Message::QueryPage, 0, page, WinMsgCom::ModeSendTimeout, ActivePageQueryMs) != 1
        || page.GetHref().isEmpty())
        return;
    // On the heap because the post returns before the frame handles the record; a local list would
    // be gone by then. It must not be used here after it has been handed over.
    auto *list = new WinMsgCom::TalUrlList(true);
    list->GetList().push_back(page);
    WinMsgCom::PostRecord(m_frame.FrameHandle(),
                          Message::MainFrame::Sessions.With<Message::MainFrame::SessionKind::Windows>(), list);
}

void MainFrameCommands::OpenInNewWindow(const QString &address)
{
    if (address.isEmpty())
        return;
    // A local is enough, since OpenTalUrl copies the address into the worker's block before it
    // returns. The worker then sends the request, so this thread does not wait for the window to
    // open.
    WinMsgCom::TalUrl url;
    url.SetHref(address);
    OpenTalUrl(&url, true);
}

Hwnd MainFrameCommands::ActiveWebFrameHwnd()
{
    CWebManager::WebFrame frame;
    // Looked up afresh at each call, as the active window can change between commands. The answer
    // is 0 when the manager knows no frame for the active id, and callers have to test for it.
    if (!CWebManager::Instance().FindFrame(IWebWindows::active(), frame))
        return 0;
    return frame.GetFrameHwnd();
}

bool MainFrameCommands::OpenAddressDialog()
{
    return CWebManager::Instance().ShowOpenUrlDialog(nullptr);
}

void MainFrameCommands::ShowAbout()
{
    // A second About brings the open box forward.
    if (CAboutDlg *shown = CAboutDlg::Shown()) {
        // Reached when the command comes again while DoModal below is still running its own event
        // loop.
        shown->raise();
        shown->activateWindow();
        return;
    }
    // The box is a temporary that lives until DoModal returns, so control comes back here only
    // after it is closed.
    CAboutDlg(m_frame.Window()).DoModal();
}

void MainFrameCommands::LeaveMaximizeAll()
{
    // The mode can only be toggled, so without this test a call made outside the mode would switch
    // it on.
    if (IsMaximizeAllMode())
        ToggleMaximizeAll();
}
