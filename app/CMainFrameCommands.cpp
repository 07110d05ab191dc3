#include "app/CMainFrame.h"
#include "core/messages/BarMessages.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/PanelMessages.h"
#include "core/messages/WebViewMessages.h"

#include "app/CLockController.h"
#include "app/CWebFrame.h"
#include "app/CWebManager.h"
#include "app/MainFrameApi.h"
#include "app/ShortcutTable.h"
#include "app/TextSizeProfile.h"
#include "app/mainframe/CommandStateApplier.h"
#include "app/mainframe/CommandStates.h"
#include "app/mainframe/CommandTable.h"
#include "app/mainframe/DesktopArrangement.h"
#include "content/CSearchPanel.h"
#include "controls/CAboutDlg.h"
#include "controls/CTalFileDlg.h"
#include "controls/MessageBoxes.h"
#include "core/ActiveWebWindow.h"
#include "core/AutoUpdateOptions.h"
#include "core/CDatabaseManager.h"
#include "core/CommandIds.h"
#include "core/LauncherLink.h"
#include "core/ListEx.h"
#include "core/MainFrameState.h"
#include "core/MaximizeAllMode.h"
#include "core/PageContent.h"
#include "core/PopupControlOptions.h"
#include "core/RecordPost.h"
#include "core/TalUrl.h"
#include "core/TextIds.h"
#include "gui/CFavouritesMenu.h"
#include "gui/CTalMenu.h"
#include "gui/CTalToolbar.h"
#include "gui/CToolbarPanel.h"
#include "gui/GUIStyle.h"
#include "options/CTalOptionsDlg.h"
#include "options/CWindowsOptionsPage.h"
#include "panels/CTalPanel.h"
#include "platform/Messenger.h"
#include "taskbar/CTaskPanel.h"
#include "transfer/CFileTransferPanel.h"
#include "webview/CTalDesktop.h"
#include "webview/CTalView.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QShortcut>
#include <QUrl>

#include <algorithm>
#include <array>
#include <list>

using Platform::Hwnd;
using Platform::LParam;
using Platform::LResult;
using Platform::Messenger;
using Platform::WParam;
using Range = CommandTable::Range;

namespace {

// Texts.
enum : int {
    TextOpenFiles = 10001,
    TextAlwaysOnTop = 10173,
    TextShowMenuBar = 12460,
    TextDesktopProperties = 12466,
    TextToTray = 10262,
    TextAddPanel = 10311,
    TextNoLauncher = 10644,
    TextHelpUrl = 11515,
    TextStartUrl = 11513,
};

constexpr WParam MaximizeAllButtons = 1124;
constexpr WParam WindowsOptionsChanged = 0xC00000;
constexpr int LauncherCheckUpdate = 1094;
constexpr int LauncherCheckRequest = 1095;

bool IsCaptionsEnabled()
{
    return CWindowsOptionsPage::GetOptions().IsCaptionEnabled();
}

} // namespace

bool CMainFrame::OnCommandMessage(quint32 msg, WParam wParam, LParam lParam, LResult &result)
{
    switch (msg) {
    case Platform::CommandMessage:
        result = OnCommand(int(wParam & 0xFFFF)) ? 1 : 0;
        return true;
    case Platform::SysCommandMessage:
        result = OnSysCommand(int(wParam)) ? 1 : 0;
        return true;
    case Message::MainFrame::BarCommand:
        result = wParam == 0 && OnCommand(int(lParam)) ? 1 : 0;
        return true;
    case Message::MainFrame::RunCommand:
        result = OnRunCommand(int(wParam), lParam);
        return true;
    case Message::Shortcut:
        result = OnShortcut(wParam, lParam);
        return true;
    case Message::MainFrame::ClientMenu:
        ShowClientMenu(QCursor::pos());
        result = 1;
        return true;
    default:
        return false;
    }
}

bool CMainFrame::OnCommand(int id)
{
    if (IsClosing() || !CommandTable::IsBuilt(id))
        return false;
    switch (CommandTable::RangeOf(id)) {
    case Range::None: {
        // Page commands belong to the active web window.
        const Hwnd frame = ActiveWebFrameHwnd();
        return frame && Messenger::postMessage(frame, Platform::CommandMessage, WParam(id), 0);
    }
    case Range::Window:
        return OnWindowCommand(id);
    case Range::BarView:
        if (OnBarViewCommand(id))
            RefreshAfterBarCommand();
        return true;
    case Range::Favourites:
        return OnFavouritesCommand(id);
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
        m_restartRequested = true;
        CloseOrHide(true, false, true);
        return true;
    case Range::Repair:
        m_repairRequested = true;
        CloseOrHide(true, false, true);
        return true;
    case Range::OptionsPage4:
        OnRunCommand(Command::PopupOptions, 4);
        return true;
    case Range::DesktopProperties:
        OnDesktopProperties(2, 0);
        return true;
    case Range::Tray:
        if (CLockController *lock = CLockController::Instance())
            lock->OnCommand(id);
        return true;
    case Range::ToolbarButton:
        OnToolbarButton(id);
        PumpPendingMessages();
        return true;
    case Range::LinkEntry:
        if (m_toolbarPanel)
            OpenInNewWindow(m_toolbarPanel->GetLinkUrl(id));
        return true;
    case Range::FavouritesMenuItem:
        if (m_toolbarPanel) {
            const QString url = m_toolbarPanel->GetFavouritesUrl(id);
            if (!url.isEmpty())
                OpenUrlText(url);
        }
        return true;
    case Range::StartPage:
        OpenInNewWindow(GetLangString(TextStartUrl));
        return true;
    case Range::About:
        ShowAbout();
        return true;
    }
    return false;
}

bool CMainFrame::OnWindowCommand(int id)
{
    CWebManager &manager = CWebManager::Instance();
    if (id <= Command::FtpLogin && IsWindowLimitReached(0, false))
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
        CTalFileDlg::Options options;
        options.SetTitle(GetLangString(TextOpenFiles));
        options.SetFilter(CTalFileDlg::GetFilterString(0));
        options.SetOpenDialog(true);
        options.SetMultiSelect(true);
        options.SetParentWnd(this);
        if (CTalFileDlg::DoModal(options, false) == CTalFileDlg::IDOK_RESULT) {
            const QStringList &chosen = options.GetPathList();
            STLContainerEx::ListEx<QString> files;
            files.Assign(std::list<QString>(chosen.cbegin(), chosen.cend()));
            manager.OpenUrlList(&files);
        }
        update();
        break;
    }
    case Command::OpenSession:
        manager.ChooseSessionFile(nullptr);
        update();
        break;
    case Command::FtpLogin:
        manager.OpenFtpLoginDialog(nullptr);
        break;
    case Command::Lock:
        if (CLockController *lock = CLockController::Instance())
            lock->LockApp(false);
        break;
    case Command::Exit:
        OnClose();
        return true;
    default:
        break;
    }
    UpdateUIState(2);
    PumpPendingMessages();
    return true;
}

// True when the id changed something that the refresh after the bar
// commands has to show.
bool CMainFrame::OnBarViewCommand(int id)
{
    CToolbarPanel *bars = m_toolbarPanel.get();
    switch (id) {
    case Command::MenuBar:
        ToggleBand(CToolbarPanel::MenuBand, id);
        return true;
    case Command::AddressBar:
        ToggleBand(CToolbarPanel::AddressBand, id);
        return true;
    case Command::SearchBar:
        ToggleWebSearchBand();
        return true;
    case Command::Toolbar:
        ToggleBand(CToolbarPanel::ToolbarBand, id);
        return true;
    case Command::SidePanels:
        if (m_talPanel) {
            m_talPanel->setVisible(!m_talPanel->isVisible());
            CheckCommand(id, m_talPanel->isVisible());
            if (m_talPanel->isVisible())
                Relayout();
        }
        return true;
    case Command::FileTransfers:
        if (m_fileTransferPanel) {
            m_fileTransferPanel->setVisible(!m_fileTransferPanel->isVisible());
            CheckCommand(id, m_fileTransferPanel->isVisible());
            if (m_fileTransferPanel->isVisible())
                Relayout();
        }
        return true;
    case Command::TaskBar:
        if (m_taskPanel) {
            const bool show = !m_taskPanel->GetBandVisible(CTaskPanel::TaskBarBand);
            m_taskPanel->SetBandVisible(CTaskPanel::TaskBarBand, show);
            m_taskPanel->SetBandVisible(CTaskPanel::ClockBand, show);
            CheckCommand(Command::TaskBar, show);
            CheckCommand(Command::Clock, show);
        }
        return true;
    case Command::Clock:
        if (m_taskPanel && m_taskPanel->GetBandVisible(CTaskPanel::TaskBarBand)) {
            const bool show = !m_taskPanel->GetBandVisible(CTaskPanel::ClockBand);
            m_taskPanel->SetBandVisible(CTaskPanel::ClockBand, show);
            CheckCommand(Command::Clock, show);
        }
        return true;
    case Command::TaskBarOptions:
        Messenger::postMessage(handle(), Message::MainFrame::OptionsPage, 0, 2);
        return true;
    case Command::FullScreen:
        ToggleFullScreen();
        CheckCommand(id, IsFullScreen());
        return true;
    default:
        break;
    }
    if (bars && bars->OnStyleCommand(id)) {
        if (id >= Command::TextOnTheRight && id <= Command::NoText)
            CheckRadioCommand(Command::TextOnTheRight, Command::NoText, id);
        UpdateUIState(1);
        return true;
    }
    // The customise-panels dialog, the transfer panel's inner bar and the
    // maker's own tool have nothing to act on here.
    return false;
}

void CMainFrame::ToggleBand(int band, int command)
{
    if (!m_toolbarPanel)
        return;
    const bool show = !m_toolbarPanel->IsBandVisible(band);
    m_toolbarPanel->ShowBand(band, show, true);
    CheckCommand(command, show);
}

void CMainFrame::ToggleWebSearchBand()
{
    ToggleBand(CToolbarPanel::QuickSearchBand, Command::SearchBar);
    const bool bandShown = m_toolbarPanel && m_toolbarPanel->IsBandVisible(CToolbarPanel::QuickSearchBand);
    if (m_searchPanel && m_searchPanel->isVisible() && !bandShown) {
        m_searchPanel->hide();
        Relayout();
    }
}

void CMainFrame::RefreshAfterBarCommand()
{
    if (IsMaximizeAllMode()) {
        if (const Hwnd frame = ActiveWebFrameHwnd())
            Messenger::sendMessage(frame, Message::MainFrame::MaximizeAllFrame, 0, 0);
    }
    if (m_toolbarPanel) {
        GUIStyle style = GetCurrentGUIStyle();
        style.SetStyle(m_toolbarPanel->GetToolbarStyle());
        style.SetColor(m_toolbarPanel->GetToolbarColor());
        SetCurrentGUIStyle(style);
    }
    SyncSystemMenu();
}

bool CMainFrame::IsSidePanelsVisible() const
{
    return m_talPanel && m_talPanel->isVisible();
}

void CMainFrame::ShowSidePanels()
{
    if (!m_talPanel || m_talPanel->isVisible())
        return;
    m_talPanel->show();
    CheckCommand(Command::SidePanels, true);
    Relayout();
}

// Through the container's message, so a panel's name reaches it as text.
bool CMainFrame::MakePanelPresent(const QString &panel, int command)
{
    ShowSidePanels();
    ObjectWrapperEx::CStringEx name;
    name.SetString(panel);
    const auto send = [&] {
        return Send(WinMsgCom::TargetTalPanel, Message::Panels::PanelCommand, WParam(command), reinterpret_cast<LParam>(&name),
                    WinMsgCom::ModeSend, WinMsgCom::DefaultTimeoutMs)
            == 1;
    };
    if (send())
        return true;
    // The side panels cannot add a missing panel yet, so the answer changes nothing.
    ShowMessageBox(GetLangString(TextAddPanel), MB_YESNO | MB_ICONQUESTION, this);
    return false;
}

bool CMainFrame::OnFavouritesCommand(int id)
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
    if (id >= Command::FirstFavoriteFile && id <= Command::LastFavoriteFile && m_toolbarPanel)
        OpenFavouritesFile(m_toolbarPanel->GetFavouritesFile(id));
    return true;
}

void CMainFrame::OpenFavouritesFile(const QString &path)
{
    if (path.isEmpty())
        return;
    // A ".url" entry opens its address; anything else is at most opened as
    // a document after the question, never run.
    CFavouritesMenu::OpenFile(path, [this](const QString &address) { OpenUrlText(address); });
}

bool CMainFrame::OnRecentHistoryCommand(int id)
{
    if (id == Command::HistoryPanel) {
        ObjectWrapperEx::CStringEx name;
        name.SetString(QStringLiteral("history"));
        Send(WinMsgCom::TargetTalPanel, Message::Panels::PanelCommand, Message::Panels::ShowPanel,
             reinterpret_cast<LParam>(&name), WinMsgCom::ModeSend, WinMsgCom::DefaultTimeoutMs);
        return true;
    }
    // The recent addresses (2570 on) come with the history menu.
    return true;
}

bool CMainFrame::OnOptionsCommand(int id)
{
    if (id == Command::Options) {
        OpenOptionsPage(0);
        return true;
    }
    if (id == Command::FeedsPanel || id == Command::FeedsButton) {
        OnRunCommand(Command::FeedsButton, 1);
        return true;
    }
    for (const CommandTable::ContentSwitch &content : CommandTable::ContentSwitches()) {
        if (id == content.onCommand || id == content.onCommand + 1) {
            content.set(id == content.onCommand);
            CheckRadioCommand(content.onCommand, content.onCommand + 1, id);
            return true;
        }
    }
    // The system's own internet settings (3011, 3030) have no counterpart.
    return true;
}

bool CMainFrame::OnTaskBarCommand(int id)
{
    // Restoring every window ends the mode that would maximise each again.
    if (id == Command::RestoreAll)
        LeaveMaximizeAll();
    // The vertical cascade is the cascade with the program's own placement.
    const quint32 msg = id == Command::CascadeVertically ? quint32(Message::TaskPanel::Cascade) : quint32(id);
    const LParam ownPlacement = id == Command::CascadeVertically ? 1 : 0;
    if (id == Command::MinimizeAll || id == Command::RestoreAll || id == Command::CloseAllWindows
        || id == Command::Cascade || id == Command::TileVertically || id == Command::TileHorizontally
        || id == Command::CascadeVertically)
        Send(WinMsgCom::TargetTaskPanel, msg, 0, ownPlacement, WinMsgCom::ModeSendTimeout,
             WinMsgCom::DefaultTimeoutMs);
    return true;
}

bool CMainFrame::OnMaximizeAllPopupCommand(int id)
{
    PopupControlOptions &popups = GetPopupControlOptions();
    switch (id) {
    case Command::MaximizeAll:
        ToggleMaximizeAll();
        return true;
    case Command::AllowAllPopups:
    case Command::BlockAllPopups:
    case Command::BlockUnrequestedPopups:
        popups.SetMode(CommandTable::PopupModeOf(id));
        CheckRadioCommand(Command::AllowAllPopups, Command::BlockUnrequestedPopups, id);
        SavePopupControlOptions();
        return true;
    case Command::BlockPageDialogs:
        popups.SetBlockWebpageDialog(!popups.IsBlockWebpageDialog());
        CheckCommand(id, popups.IsBlockWebpageDialog());
        SavePopupControlOptions();
        return true;
    case Command::PopupOptions:
        OpenOptionsPage(3);
        return true;
    case Command::AllowPopupsFromSite:
        // Allowing the active site waits for its dialog.
        return true;
    case Command::BlockedAddresses:
        OpenOptionsPage(9);
        return true;
    default:
        return true;
    }
}

void CMainFrame::ToggleMaximizeAll()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool on = !IsMaximizeAllMode();
    SetMaximizeAllMode(on);
    const Hwnd active = ActiveWebFrameHwnd();
    if (on && active)
        Messenger::sendMessage(active, Message::MainFrame::MaximizeAllFrame, 0, 0);
    else if (!on && active)
        Messenger::postMessage(active, Message::MainFrame::Caption, 0, 0);
    CheckCommand(Command::MaximizeAll, on);
    ApplyStates(CommandStates::ButtonChecks(Snapshot()));
    const bool captions = IsCaptionsEnabled();
    if (m_toolbarPanel) {
        if (captions || on) {
            m_toolbarPanel->ShowMaximizeAllButtons(true);
            Send(WinMsgCom::TargetMMAPanel, Message::CommandState, MaximizeAllButtons, (active && !on) ? 1 : 0,
                 WinMsgCom::ModeSend, WinMsgCom::DefaultTimeoutMs);
        } else {
            m_toolbarPanel->ShowMaximizeAllButtons(false);
        }
    }
    // Every window gets its caption back, not only the first time the mode ends.
    if (!on && !captions)
        DesktopArrangement::SendToEveryWebFrame(Message::CommandState, WindowsOptionsChanged, 1);
    SavePopupControlOptions();
    QApplication::restoreOverrideCursor();
}

bool CMainFrame::OnHelpCommand(int id)
{
    switch (id) {
    case Command::Help:
        OpenInNewWindow(GetLangString(TextHelpUrl));
        return true;
    case Command::CheckForUpdates:
        CheckForUpdates();
        return true;
    case Command::AboutTaliro:
        ShowAbout();
        return true;
    default:
        // The feedback dialog comes with the mail subsystem.
        return true;
    }
}

void CMainFrame::CheckForUpdates()
{
    AutoUpdateOptions &options = GetAutoUpdateOptions();
    options.SetManualCheck(true);
    const int answer = m_launcher ? m_launcher->SendCommand(LauncherCheckUpdate, LauncherCheckRequest, false)
                                  : SendLauncherCommand(LauncherCheckUpdate, LauncherCheckRequest, false);
    if (answer == 1)
        return;
    ShowMessageBox(GetLangString(TextNoLauncher), MB_ICONINFORMATION, this);
    options.SetManualCheck(false);
}

bool CMainFrame::OnToolbarButton(int id)
{
    switch (id) {
    case Command::NewWindowButton:
        return OnCommand(Command::NewWindow);
    case Command::OpenButton:
        return OnCommand(Command::OpenAddress);
    case Command::PanelsButton:
        return OnCommand(Command::SidePanels);
    case Command::FavoritesButton:
        return OnCommand(Command::AddToFavorites);
    case Command::HistoryButton:
        SwitchPanel(QStringLiteral("history"), true);
        return true;
    case Command::FullScreenButton:
        ToggleFullScreen();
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
        Send(WinMsgCom::TargetTaskPanel, Message::TaskPanel::Cascade, 0, 0, WinMsgCom::ModePost, 0);
        return true;
    case Command::FeedsButton:
        SwitchPanel(QStringLiteral("rss"), true);
        return true;
    case Command::SessionsButton:
        SwitchPanel(QStringLiteral("sessions"), true);
        return true;
    case Command::FavoritesPanelButton:
        ShowSidePanels();
        MakePanelPresent(QStringLiteral("favorites"), Message::Panels::SelectTab);
        return true;
    default:
        return true;
    }
}

// The panel's button brings the panel forward. Going back to the favourites
// from the panel in front waits until the side panels say which one that is.
void CMainFrame::SwitchPanel(const QString &panel, bool showFirst)
{
    if (showFirst)
        ShowSidePanels();
    MakePanelPresent(panel, Message::Panels::SelectTab);
}

LResult CMainFrame::OnRunCommand(int command, LParam argument)
{
    switch (command) {
    case Command::Exit:
        CloseOrHide(true, false, true);
        break;
    case Command::SaveSession:
        // Saving a session as a named file comes with the session commands.
        WinMsgCom::DropRecord<WinMsgCom::TalUrlList>(argument);
        break;
    case Command::SearchBar:
        if (m_toolbarPanel)
            m_toolbarPanel->ShowBand(CToolbarPanel::QuickSearchBand, true, true);
        CheckCommand(Command::SearchBar, true);
        break;
    case Command::InternetOptions:
        break;
    case Command::MaximizeAll:
        ToggleMaximizeAll();
        break;
    case Command::PopupOptions:
        OpenOptionsPage(int(argument));
        break;
    case Command::Restart:
        SetImmediateDestruction(false);
        m_restartRequested = true;
        CloseOrHide(true, false, true);
        break;
    case Command::SaveSessionAsNamed:
        break;
    case Command::FeedsButton:
        if (argument == 1)
            MakePanelPresent(QStringLiteral("rss"), Message::Panels::SelectTab);
        break;
    default:
        OnCommand(command);
        break;
    }
    return 1;
}

LResult CMainFrame::OnShortcut(WParam keyClass, LParam key)
{
    // A control site's key record (wParam 0) is no shortcut.
    if (keyClass == 0 || IsClosing())
        return 0;
    if (!m_toolbarPanel || !m_toolbarPanel->IsBandVisible(CToolbarPanel::MenuBand))
        return 0;
    return OnShortcutKey(keyClass, key) ? 1 : 0;
}

bool CMainFrame::OnShortcutKey(WParam keyClass, LParam key)
{
    using Kind = ShortcutTable::Kind;
    const ShortcutTable::Action action = ShortcutTable::Find(keyClass, key);
    switch (action.kind) {
    case Kind::None:
        return false;
    case Kind::Claimed:
        return true;
    case Kind::PostFrame:
        Messenger::postMessage(handle(), action.message, action.wParam, action.lParam);
        return true;
    case Kind::SendTaskPanel:
        SendToTaskPanel(action.message, action.wParam, action.lParam);
        return true;
    case Kind::PostTaskPanel:
        Send(WinMsgCom::TargetTaskPanel, action.message, action.wParam, action.lParam, WinMsgCom::ModePost, 0);
        return true;
    case Kind::PostActiveWindow:
        if (const Hwnd frame = ActiveWebFrameHwnd())
            Messenger::postMessage(frame, action.message, action.wParam, action.lParam);
        return true;
    case Kind::Command:
        OnCommand(action.command);
        return true;
    case Kind::FocusAddressBar:
        m_toolbarPanel->FocusBand(CToolbarPanel::AddressBand);
        return true;
    case Kind::FocusQuickSearch:
        m_toolbarPanel->FocusBand(CToolbarPanel::QuickSearchBand);
        return true;
    case Kind::OpenMenu:
        return m_toolbarPanel->OpenMenuOfKey(action.key);
    case Kind::Lock:
        OnCommand(Command::Lock);
        return true;
    case Kind::CloseAllWindows:
        OnCloseAllWindows(0);
        return true;
    case Kind::RefreshOnly:
        UpdateUIState(3);
        return true;
    case Kind::BlockActiveAddress:
    case Kind::NewDownload:
    case Kind::NewFeed:
        // Blocking the active address, the new-download and new-feed prompts
        // come with their dialogs and panels.
        return true;
    }
    return false;
}

void CMainFrame::OpenInNewWindow(const QString &address)
{
    if (address.isEmpty())
        return;
    WinMsgCom::TalUrl url;
    url.SetHref(address);
    OpenTalUrl(&url, true);
}

Hwnd CMainFrame::ActiveWebFrameHwnd() const
{
    CWebManager::WebFrame frame;
    if (!CWebManager::Instance().FindFrame(ActiveWebWindowId(), frame))
        return 0;
    return frame.GetFrameHwnd();
}

bool CMainFrame::IsActivePageBusy() const
{
    CWebManager::WebFrame frame;
    if (!CWebManager::Instance().FindFrame(ActiveWebWindowId(), frame) || !frame.GetWindow())
        return false;
    const CTalView *view = frame.GetWindow()->findChild<CTalView *>();
    return view && view->GetBusy();
}

void CMainFrame::OpenOptionsPage(int page)
{
    if (m_optionsDlg)
        m_optionsDlg->OpenAtPage(page);
}

bool CMainFrame::OpenAddressDialog()
{
    return CWebManager::Instance().ShowOpenUrlDialog(nullptr);
}

void CMainFrame::ShowAbout()
{
    // A second About brings the open box forward.
    if (CAboutDlg *shown = CAboutDlg::Shown()) {
        shown->raise();
        shown->activateWindow();
        return;
    }
    CAboutDlg(this).DoModal();
}

void CMainFrame::UpdateUIState(int kind)
{
    if (IsClosing() || m_updatingUI)
        return;
    m_updatingUI = true;
    if (CWebManager::Instance().GetFrameCount() > 0) {
        // The busy picture follows the page in front, so a refresh of the
        // bars never starts it while nothing loads.
        Send(WinMsgCom::TargetToolbarPanel, Message::Bars::Busy, 0, IsActivePageBusy() ? 1 : 0, WinMsgCom::ModePost, 0);
    } else {
        Send(WinMsgCom::TargetToolbarPanel, Message::Bars::Busy, 0, 0, WinMsgCom::ModeSend, WinMsgCom::DefaultTimeoutMs);
        Send(WinMsgCom::TargetToolbarPanel, Message::Bars::BandState, CToolbarPanel::SiteIconReport, 0, WinMsgCom::ModeSend,
             WinMsgCom::DefaultTimeoutMs);
    }
    const FrameSnapshot frame = Snapshot();
    if (kind == 1 || kind == 3)
        ApplyStates(CommandStates::Checks(frame));
    if (kind == 2 || kind == 3) {
        ApplyStates(CommandStates::Enables(frame));
        PublishActiveWindowStates();
    }
    m_updatingUI = false;
}

FrameSnapshot CMainFrame::Snapshot() const
{
    FrameSnapshot frame;
    if (const CToolbarPanel *bars = m_toolbarPanel.get()) {
        frame.hasBars = true;
        frame.menuBand = bars->IsBandVisible(CToolbarPanel::MenuBand);
        frame.toolbarBand = bars->IsBandVisible(CToolbarPanel::ToolbarBand);
        frame.addressBand = bars->IsBandVisible(CToolbarPanel::AddressBand);
        frame.searchBand = bars->IsBandVisible(CToolbarPanel::QuickSearchBand);
        frame.textLabel = bars->GetTextLabel();
        frame.toolbarColor = bars->GetToolbarColor();
        frame.toolbarStyle = bars->GetToolbarStyle();
    }
    frame.sidePanels = IsSidePanelsVisible();
    frame.transferPanel = m_fileTransferPanel && m_fileTransferPanel->isVisible();
    if (const CTaskPanel *tasks = m_taskPanel.get()) {
        frame.hasTaskPanel = true;
        frame.taskBar = tasks->GetBandVisible(CTaskPanel::TaskBarBand);
        frame.clock = tasks->GetBandVisible(CTaskPanel::ClockBand);
    }
    frame.fullScreen = IsFullScreen();
    frame.maximizeAll = IsMaximizeAllMode();
    const PopupControlOptions &popups = GetPopupControlOptions();
    frame.popupMode = popups.GetChosenMode();
    frame.blockPageDialogs = popups.IsBlockWebpageDialog();
    for (const CommandTable::ContentSwitch &content : CommandTable::ContentSwitches())
        frame.content.append(content.get());
    frame.captionsEnabled = IsCaptionsEnabled();
    frame.locked = CLockController::Instance() && CLockController::Instance()->IsLocked();
    frame.windows = CWebManager::Instance().GetFrameCount() > 0;
    frame.synchText = IsSynchText();
    frame.textSize = GetProgramTextSize();
    return frame;
}

void CMainFrame::ApplyStates(const QList<CommandState> &states)
{
    CommandStateApplier(*this, m_toolbarPanel.get()).Apply(states);
}

// The window in front says what its page can do: back, forward, stop.
void CMainFrame::PublishActiveWindowStates()
{
    CWebManager::WebFrame active;
    if (!CWebManager::Instance().FindFrame(ActiveWebWindowId(), active))
        return;
    if (auto *frame = qobject_cast<CWebFrame *>(active.GetWindow()))
        frame->PublishCommandStates();
}

bool CMainFrame::IsAlwaysOnTop() const
{
    return windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

QMenu *CMainFrame::GetSystemMenu()
{
    if (m_systemMenu)
        return m_systemMenu;
    auto *menu = new CTalMenu(false, this);
    m_systemMenu = menu;
    m_topmostAction = menu->InsertItem(-1, GetLangString(TextAlwaysOnTop), Command::AlwaysOnTop);
    // Checked through the menu, which then draws its check mark.
    menu->CheckItem(Command::AlwaysOnTop, false);
    connect(m_topmostAction, &QAction::triggered, this, [this] { OnSysCommand(Command::AlwaysOnTop); });
    // Without a notification area the window could not be brought back.
    if (CLockController::DefaultTrayAvailable()) {
        m_trayAction = m_systemMenu->addAction(GetLangString(TextToTray));
        connect(m_trayAction, &QAction::triggered, this, [this] { OnSysCommand(Command::HideInTray); });
    }
    m_showMenuBarAction = m_systemMenu->addAction(GetLangString(TextShowMenuBar));
    connect(m_showMenuBarAction, &QAction::triggered, this, [this] { OnSysCommand(Command::MenuBar); });
    SyncSystemMenu();
    return m_systemMenu;
}

// The menu's show-menu-bar item is there only while every top band is hidden.
void CMainFrame::SyncSystemMenu()
{
    if (!m_systemMenu)
        return;
    bool anyShown = false;
    if (m_toolbarPanel) {
        for (const int band : {CToolbarPanel::MenuBand, CToolbarPanel::ToolbarBand, CToolbarPanel::AddressBand,
                               CToolbarPanel::QuickSearchBand})
            anyShown = anyShown || m_toolbarPanel->IsBandVisible(band);
    }
    m_showMenuBarAction->setVisible(!anyShown);
    m_topmostAction->setChecked(IsAlwaysOnTop());
}

void CMainFrame::SetSystemMenu(bool fill)
{
    if (fill)
        GetSystemMenu();
    SyncSystemMenu();
}

bool CMainFrame::OnSysCommand(int id)
{
    switch (id) {
    case Command::AlwaysOnTop: {
        const bool visible = isVisible();
        setWindowFlag(Qt::WindowStaysOnTopHint, !IsAlwaysOnTop());
        if (visible)
            show();
        SyncSystemMenu();
        return true;
    }
    case Command::HideInTray:
        MinimizeToTray();
        return true;
    case Command::MenuBar:
        OnCommand(Command::MenuBar);
        return true;
    default:
        return false;
    }
}

void CMainFrame::ShowClientMenu(const QPoint &globalPos)
{
    if (!m_clientMenu) {
        // Built once: the texts stay as they were until the program starts again.
        m_clientMenu = new CTalMenu(false, this);
        const std::array<std::pair<int, int>, 4> windows{{{Text::CascadeVertically, Command::CascadeVertically},
                                                          {Text::Cascade, Command::Cascade},
                                                          {Text::TileHorizontally, Command::TileHorizontally},
                                                          {Text::TileVertically, Command::TileVertically}}};
        const std::array<std::pair<int, int>, 4> states{{{Text::RestoreAll, Command::RestoreAll},
                                                         {Text::MinimizeAll, Command::MinimizeAll},
                                                         {Text::MaximizeAll, Command::MaximizeAll},
                                                         {Text::CloseAllWindows, Command::CloseAllWindows}}};
        for (const auto &[text, command] : windows)
            m_clientMenu->addAction(GetLangString(text))->setData(command);
        m_clientMenu->addSeparator();
        for (const auto &[text, command] : states)
            m_clientMenu->addAction(GetLangString(text))->setData(command);
        m_clientMenu->addSeparator();
        m_clientMenu->addAction(GetLangString(TextDesktopProperties))->setData(Command::DesktopProperties);
    }
    for (QAction *action : m_clientMenu->actions()) {
        const int command = action->data().toInt();
        if (CommandTable::CaptionlessCommands().contains(command))
            action->setEnabled(!IsCaptionsEnabled());
    }
    if (QAction *chosen = m_clientMenu->exec(globalPos))
        OnCommand(chosen->data().toInt());
}

void CMainFrame::OnToolbarDropDown(int button, const QRect &buttonRect)
{
    static const QMap<int, int> menus{{Command::OpenButton, Command::OpenMenu},
                                      {Command::ToolsButton, Command::ToolsMenu},
                                      {Command::MenuButton, Command::BarsMenu},
                                      {Command::WindowButton, Command::WindowMenu},
                                      {Command::ArrangeButton, Command::ArrangeMenu},
                                      {Command::WindowsButton, Command::AllWindowsMenu},
                                      {Command::TextSizeButton, Command::TextSizeMenu},
                                      {Command::EncodingButton, Command::EncodingMenu},
                                      {Command::SavePageButton, Command::SaveAndPrintMenu},
                                      {Command::RefreshButton, Command::RefreshMenu},
                                      {Command::StopButton, Command::StopMenu}};
    if (button == Command::BackButton || button == Command::ForwardButton) {
        bool &busy = button == Command::BackButton ? m_dropDownBack : m_dropDownForward;
        if (busy)
            return;
        busy = true;
        auto *point = new ObjectWrapperEx::TypeEx<QPoint>(true);
        point->value = buttonRect.bottomLeft();
        const WParam back = button == Command::BackButton ? 1 : 0;
        WinMsgCom::SendRecord(ActiveWebFrameHwnd(), Message::WebView::HistoryMenu, back, point);
        PumpPendingMessages();
        busy = false;
        return;
    }
    if (!m_toolbarPanel)
        return;
    if (button == Command::FavoritesButton) {
        m_toolbarPanel->ShowFavouritesMenu(buttonRect);
        return;
    }
    const int menu = menus.value(button, 0);
    if (menu == 0)
        return;
    if (const int command = m_toolbarPanel->ShowDropDownMenu(menu, buttonRect))
        OnCommand(command);
}

void CMainFrame::ConnectCommandSources()
{
    connect(m_toolbarPanel.get(), &CToolbarPanel::dropDownRequested, this, &CMainFrame::OnToolbarDropDown,
            Qt::UniqueConnection);
    if (m_desktop)
        connect(m_desktop, &QMdiArea::subWindowActivated, this, &CMainFrame::ShowTitleOf, Qt::UniqueConnection);
    // The window menu opens with its usual key, also while every bar is hidden.
    if (!m_systemMenuKey) {
        m_systemMenuKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), this);
        connect(m_systemMenuKey, &QShortcut::activated, this,
                [this] { GetSystemMenu()->popup(mapToGlobal(QPoint(0, 0))); });
    }
}

void CMainFrame::ShowTitleOf(QMdiSubWindow *window)
{
    disconnect(m_titleConnection);
    const auto show = [this](const QString &title) {
        const QString program = GetProgramCaption();
        const QString text = title.trimmed();
        SetCaption(text.isEmpty() ? program : text + QStringLiteral(" - ") + program);
        setWindowTitle(GetCaption());
    };
    if (!window) {
        // Activation moving outside the desktop keeps the last web window's title.
        const QList<QMdiSubWindow *> windows = m_desktop ? m_desktop->subWindowList() : QList<QMdiSubWindow *>();
        if (std::none_of(windows.cbegin(), windows.cend(), [](const QMdiSubWindow *w) { return w->isVisible(); }))
            show(QString());
        return;
    }
    m_titleConnection = connect(window, &QWidget::windowTitleChanged, this, show);
    show(window->windowTitle());
}
