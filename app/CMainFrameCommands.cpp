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
#include "content/CSearchPanel.h"
#include "controls/CTalFileDlg.h"
#include "controls/MessageBoxes.h"
#include "core/ActiveWebWindow.h"
#include "core/AutoUpdateOptions.h"
#include "core/CDatabaseManager.h"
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
using Range = CMainFrame::CommandRange;

namespace {

// Commands with a meaning of their own in the handlers below.
enum : int {
    CmdNewWindow = 2000,
    CmdNewBlank = 2001,
    CmdOpenUrl = 2002,
    CmdOpenFile = 2003,
    CmdOpenSession = 2004,
    CmdFtpLogin = 2005,
    CmdLock = 2007,
    CmdExit = 2008,
    CmdSaveSession = 2011,
    CmdMenuBar = 2035,
    CmdAddressBar = 2036,
    CmdSearchBar = 2037,
    CmdToolbar = 2038,
    CmdSidePanels = 2043,
    CmdCustomizePanels = 2044,
    CmdTransferPanel = 2045,
    CmdTransferBar = 2046,
    CmdTaskBar = 2102,
    CmdClock = 2103,
    CmdTaskOptions = 2104,
    CmdSynchText = 2243,
    CmdTextSmallest = 2244,
    CmdTextLargest = 2248,
    CmdFullScreen = 2242,
    CmdAddFavourite = 2256,
    CmdOrganiseFavourites = 2259,
    CmdShowHistory = 2671,
    CmdOptions = 3012,
    CmdFeeds = 3060,
    CmdCaptionFirst = 3447,
    CmdRestoreAll = 3445,
    CmdCascadeOwn = 3448,
    CmdMaximizeAll = 3591,
    CmdPopupAllow = 3592,
    CmdPopupBlockAll = 3593,
    CmdPopupBlockUnrequested = 3594,
    CmdBlockPageDialogs = 3595,
    CmdPopupOptions = 3596,
    CmdAllowSite = 3597,
    CmdFilterOptions = 3598,
    CmdHelpPage = 3600,
    CmdFeedback = 3603,
    CmdCheckUpdates = 3605,
    CmdAbout = 3606,
    CmdRestart = 3608,
    CmdDesktopProperties = 3871,
    CmdSessionsAs = 4660,
    CmdHistoryPanel = 5004,
    CmdFeedsButton = 5021,
    CmdSessionsButton = 5022,
    CmdFavouritesButton = 5023,
    CmdStartPage = 10942,
};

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

constexpr int PanelSelectCommand = 1097;
constexpr int ShowPanelCommand = 4653;
constexpr WParam MaximizeAllButtons = 1124;
constexpr WParam WindowsOptionsChanged = 0xC00000;
constexpr int LauncherCheckUpdate = 1094;
constexpr int LauncherCheckRequest = 1095;
constexpr int SysAlwaysOnTop = 16;
constexpr int SysToTray = 19;

struct RangeEntry
{
    int first;
    int last;
    Range range;
};

// Single ids before the ranges that hold them: 3605 is its own handler
// inside the help range but runs as one of it.
constexpr std::array<RangeEntry, 21> Ranges{{
    {2000, 2008, Range::Window},
    {2028, 2242, Range::BarView},
    {2254, 2561, Range::Favourites},
    {2562, 2564, Range::Claimed},
    {2570, 2671, Range::RecentHistory},
    {3011, 3441, Range::Options},
    {3443, 3450, Range::TaskBar},
    {3591, 3598, Range::MaximizeAllPopup},
    {3600, 3606, Range::Help},
    {3607, 3607, Range::Claimed},
    {3608, 3608, Range::Restart},
    {3619, 3619, Range::Repair},
    {3620, 3620, Range::OptionsPage4},
    {3871, 3871, Range::DesktopProperties},
    {4550, 4600, Range::Tray},
    {5000, 5049, Range::ToolbarButton},
    {5100, 5150, Range::Claimed},
    {5800, 5900, Range::LinkEntry},
    {7000, 9000, Range::FavouritesMenuItem},
    {10942, 10942, Range::StartPage},
    {57664, 57664, Range::About},
}};

// The id ranges that need an open web window.
constexpr std::array<std::pair<int, int>, 6> PageRanges{{
    {2009, 2018},
    {2019, 2024},
    {2243, 2249},
    {3002, 3010},
    {3442, 3590},
    {5050, 5099},
}};

// Commands whose handlers are still to come (the open-address, FTP,
// page-error, feedback and about dialogs, the side panels' own commands and
// the options pages the sheet does not have yet): shown disabled, never run.
constexpr std::array<int, 24> UnbuiltCommands{{
    2002, 2005, 2044, 2104, 2249, 2255, 2256, 2257, 2258, 2259, 2671, 3060,
    3596, 3598, 3603, 3606, 5003, 5004, 5013, 5021, 5022, 5023, 57664, 2672,
}};

// Page-content switches: the "on" command of each radio pair and its flag.
struct ContentPair
{
    int onCommand;
    bool (*get)();
    void (*set)(bool);
};

const std::array<ContentPair, 7> ContentPairs{{
    {3018, GetPageActiveXOption, SetPageActiveXOption},
    {3020, GetPageJavaOption, SetPageJavaOption},
    {3022, GetPageScriptsOption, SetPageScriptsOption},
    {3040, GetPageImagesOption, SetPageImagesOption},
    {3042, GetPageVideoOption, SetPageVideoOption},
    {3044, GetPageBgSoundOption, SetPageBgSoundOption},
    {3046, GetPageFlashOption, SetPageFlashOption},
}};

// Popup modes of the three radio commands.
int PopupModeOf(int command)
{
    switch (command) {
    case CmdPopupBlockAll:
        return PopupControlOptions::BlockAll;
    case CmdPopupBlockUnrequested:
        return PopupControlOptions::BlockUnrequested;
    default:
        return PopupControlOptions::AllowAll;
    }
}

int PopupCommandOf(int mode)
{
    switch (mode) {
    case PopupControlOptions::BlockAll:
        return CmdPopupBlockAll;
    case PopupControlOptions::BlockUnrequested:
        return CmdPopupBlockUnrequested;
    default:
        return CmdPopupAllow;
    }
}

int TextSizeCommandOf(int size)
{
    switch (size) {
    case 1:
        return CmdTextSmallest;
    case 2:
        return CmdTextSmallest + 1;
    case 4:
        return CmdTextLargest - 1;
    case 5:
        return CmdTextLargest;
    default:
        return CmdTextSmallest + 2;
    }
}

bool IsCaptionsEnabled()
{
    return CWindowsOptionsPage::GetOptions().IsCaptionEnabled();
}

} // namespace

CMainFrame::CommandRange CMainFrame::RangeOf(int id)
{
    for (const RangeEntry &entry : Ranges) {
        if (id >= entry.first && id <= entry.last)
            return entry.range;
    }
    return Range::None;
}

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

bool CMainFrame::IsCommandBuilt(int id)
{
    return std::find(UnbuiltCommands.cbegin(), UnbuiltCommands.cend(), id) == UnbuiltCommands.cend();
}

bool CMainFrame::OnCommand(int id)
{
    if (IsClosing() || !IsCommandBuilt(id))
        return false;
    switch (RangeOf(id)) {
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
        OnRunCommand(CmdPopupOptions, 4);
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
    if (id <= CmdFtpLogin && IsWindowLimitReached(0, false))
        return true;
    switch (id) {
    case CmdNewWindow:
        manager.OpenPath(QString(), true);
        break;
    case CmdNewBlank:
        manager.OpenPath(QStringLiteral("about:blank"), true);
        break;
    case CmdOpenUrl:
        OpenAddressDialog();
        break;
    case CmdOpenFile: {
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
    case CmdOpenSession:
        manager.ChooseSessionFile(nullptr);
        update();
        break;
    case CmdFtpLogin:
        manager.OpenFtpLoginDialog(nullptr);
        break;
    case CmdLock:
        if (CLockController *lock = CLockController::Instance())
            lock->LockApp(false);
        break;
    case CmdExit:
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
    case CmdMenuBar:
        ToggleBand(CToolbarPanel::MenuBand, id);
        return true;
    case CmdAddressBar:
        ToggleBand(CToolbarPanel::AddressBand, id);
        return true;
    case CmdSearchBar:
        ToggleWebSearchBand();
        return true;
    case CmdToolbar:
        ToggleBand(CToolbarPanel::ToolbarBand, id);
        return true;
    case CmdSidePanels:
        if (m_talPanel) {
            m_talPanel->setVisible(!m_talPanel->isVisible());
            CheckCommand(id, m_talPanel->isVisible());
            if (m_talPanel->isVisible())
                Relayout();
        }
        return true;
    case CmdTransferPanel:
        if (m_fileTransferPanel) {
            m_fileTransferPanel->setVisible(!m_fileTransferPanel->isVisible());
            CheckCommand(id, m_fileTransferPanel->isVisible());
            if (m_fileTransferPanel->isVisible())
                Relayout();
        }
        return true;
    case CmdTaskBar:
        if (m_taskPanel) {
            const bool show = !m_taskPanel->GetBandVisible(CTaskPanel::TaskBarBand);
            m_taskPanel->SetBandVisible(CTaskPanel::TaskBarBand, show);
            m_taskPanel->SetBandVisible(CTaskPanel::ClockBand, show);
            CheckCommand(CmdTaskBar, show);
            CheckCommand(CmdClock, show);
        }
        return true;
    case CmdClock:
        if (m_taskPanel && m_taskPanel->GetBandVisible(CTaskPanel::TaskBarBand)) {
            const bool show = !m_taskPanel->GetBandVisible(CTaskPanel::ClockBand);
            m_taskPanel->SetBandVisible(CTaskPanel::ClockBand, show);
            CheckCommand(CmdClock, show);
        }
        return true;
    case CmdTaskOptions:
        Messenger::postMessage(handle(), Message::MainFrame::OptionsPage, 0, 2);
        return true;
    case CmdFullScreen:
        ToggleFullScreen();
        CheckCommand(id, IsFullScreen());
        return true;
    default:
        break;
    }
    if (bars && bars->OnStyleCommand(id)) {
        if (id >= 2039 && id <= 2041)
            CheckRadioCommand(2039, 2041, id);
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
    ToggleBand(CToolbarPanel::QuickSearchBand, CmdSearchBar);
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
    CheckCommand(CmdSidePanels, true);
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
    case 2255:
        MakePanelPresent(favourites, 1138);
        return true;
    case CmdAddFavourite:
        MakePanelPresent(favourites, 674);
        return true;
    case 2257:
        MakePanelPresent(favourites, 4646);
        return true;
    case 2258:
        MakePanelPresent(favourites, 2258);
        return true;
    case CmdOrganiseFavourites:
        MakePanelPresent(favourites, 1136);
        return true;
    default:
        break;
    }
    if (id >= 2260 && id <= 2560 && m_toolbarPanel)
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
    if (id == CmdShowHistory) {
        ObjectWrapperEx::CStringEx name;
        name.SetString(QStringLiteral("history"));
        Send(WinMsgCom::TargetTalPanel, Message::Panels::PanelCommand, ShowPanelCommand, reinterpret_cast<LParam>(&name),
             WinMsgCom::ModeSend, WinMsgCom::DefaultTimeoutMs);
        return true;
    }
    // The recent addresses (2570 on) come with the history menu.
    return true;
}

bool CMainFrame::OnOptionsCommand(int id)
{
    if (id == CmdOptions) {
        OpenOptionsPage(0);
        return true;
    }
    if (id == CmdFeeds || id == CmdFeedsButton) {
        OnRunCommand(CmdFeedsButton, 1);
        return true;
    }
    for (const ContentPair &pair : ContentPairs) {
        if (id == pair.onCommand || id == pair.onCommand + 1) {
            pair.set(id == pair.onCommand);
            CheckRadioCommand(pair.onCommand, pair.onCommand + 1, id);
            return true;
        }
    }
    // The system's own internet settings (3011, 3030) have no counterpart.
    return true;
}

bool CMainFrame::OnTaskBarCommand(int id)
{
    // Restoring every window ends the mode that would maximise each again.
    if (id == CmdRestoreAll)
        LeaveMaximizeAll();
    // The vertical cascade is the cascade with the program's own placement.
    const quint32 msg = id == CmdCascadeOwn ? quint32(Message::TaskPanel::Cascade) : quint32(id);
    const LParam ownPlacement = id == CmdCascadeOwn ? 1 : 0;
    if (id == 3443 || id == CmdRestoreAll || id == 3446 || id == Message::TaskPanel::Cascade || id == 3449 || id == 3450
        || id == CmdCascadeOwn)
        Send(WinMsgCom::TargetTaskPanel, msg, 0, ownPlacement, WinMsgCom::ModeSendTimeout,
             WinMsgCom::DefaultTimeoutMs);
    return true;
}

bool CMainFrame::OnMaximizeAllPopupCommand(int id)
{
    PopupControlOptions &popups = GetPopupControlOptions();
    switch (id) {
    case CmdMaximizeAll:
        ToggleMaximizeAll();
        return true;
    case CmdPopupAllow:
    case CmdPopupBlockAll:
    case CmdPopupBlockUnrequested:
        popups.SetMode(PopupModeOf(id));
        CheckRadioCommand(CmdPopupAllow, CmdPopupBlockUnrequested, id);
        SavePopupControlOptions();
        return true;
    case CmdBlockPageDialogs:
        popups.SetBlockWebpageDialog(!popups.IsBlockWebpageDialog());
        CheckCommand(id, popups.IsBlockWebpageDialog());
        SavePopupControlOptions();
        return true;
    case CmdPopupOptions:
        OpenOptionsPage(3);
        return true;
    case CmdAllowSite:
        // Allowing the active site waits for its dialog.
        return true;
    case CmdFilterOptions:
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
    CheckCommand(CmdMaximizeAll, on);
    UpdateButtonChecks();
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
        SendToEveryWebFrame(Message::CommandState, WindowsOptionsChanged, 1, false);
    SavePopupControlOptions();
    QApplication::restoreOverrideCursor();
}

bool CMainFrame::OnHelpCommand(int id)
{
    switch (id) {
    case CmdHelpPage:
        OpenInNewWindow(GetLangString(TextHelpUrl));
        return true;
    case CmdCheckUpdates:
        CheckForUpdates();
        return true;
    case CmdAbout:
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
    case 5000:
        return OnCommand(CmdNewWindow);
    case 5001:
        // Until the open-address dialog exists the button offers its menu.
        if (!IsCommandBuilt(CmdOpenUrl)) {
            if (m_toolbarPanel && m_toolbarPanel->GetToolbar())
                OnToolbarDropDown(id, m_toolbarPanel->GetToolbar()->GetDropDownRect(id));
            return true;
        }
        return OnCommand(CmdOpenUrl);
    case 5002:
        return OnCommand(CmdSidePanels);
    case 5003:
        return OnCommand(CmdAddFavourite);
    case CmdHistoryPanel:
        SwitchPanel(QStringLiteral("history"), true);
        return true;
    case 5008:
        ToggleFullScreen();
        return true;
    case 5012:
        return OnCommand(CmdOpenFile);
    case 5013:
        return OnCommand(CmdFtpLogin);
    case 5016:
        return OnCommand(CmdMaximizeAll);
    case 5017:
        return OnCommand(CmdLock);
    case 5018:
        Send(WinMsgCom::TargetTaskPanel, Message::TaskPanel::Cascade, 0, 0, WinMsgCom::ModePost, 0);
        return true;
    case CmdFeedsButton:
        SwitchPanel(QStringLiteral("rss"), true);
        return true;
    case CmdSessionsButton:
        SwitchPanel(QStringLiteral("sessions"), true);
        return true;
    case CmdFavouritesButton:
        ShowSidePanels();
        MakePanelPresent(QStringLiteral("favorites"), PanelSelectCommand);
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
    MakePanelPresent(panel, PanelSelectCommand);
}

LResult CMainFrame::OnRunCommand(int command, LParam argument)
{
    switch (command) {
    case CmdExit:
        CloseOrHide(true, false, true);
        break;
    case CmdSaveSession:
        // Saving a session as a named file comes with the session commands.
        WinMsgCom::DropRecord<WinMsgCom::TalUrlList>(argument);
        break;
    case CmdSearchBar:
        if (m_toolbarPanel)
            m_toolbarPanel->ShowBand(CToolbarPanel::QuickSearchBand, true, true);
        CheckCommand(CmdSearchBar, true);
        break;
    case 3011:
        break;
    case CmdMaximizeAll:
        ToggleMaximizeAll();
        break;
    case CmdPopupOptions:
        OpenOptionsPage(int(argument));
        break;
    case CmdRestart:
        SetImmediateDestruction(false);
        m_restartRequested = true;
        CloseOrHide(true, false, true);
        break;
    case CmdSessionsAs:
        break;
    case CmdFeedsButton:
        if (argument == 1)
            MakePanelPresent(QStringLiteral("rss"), PanelSelectCommand);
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
        OnCommand(CmdLock);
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

// The open-address dialog is still to come; the command and the tray's
// Open URL reach it here.
bool CMainFrame::OpenAddressDialog()
{
    return false;
}

// The about box is still to come; the Help menu and the tray reach it here.
void CMainFrame::ShowAbout()
{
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
    if (kind == 1 || kind == 3)
        UpdateCheckStates();
    if (kind == 2 || kind == 3)
        UpdateEnableStates();
    m_updatingUI = false;
}

void CMainFrame::UpdateCheckStates()
{
    if (CToolbarPanel *bars = m_toolbarPanel.get()) {
        CheckCommand(CmdMenuBar, bars->IsBandVisible(CToolbarPanel::MenuBand));
        CheckCommand(CmdToolbar, bars->IsBandVisible(CToolbarPanel::ToolbarBand));
        CheckCommand(CmdAddressBar, bars->IsBandVisible(CToolbarPanel::AddressBand));
        CheckCommand(CmdSearchBar, bars->IsBandVisible(CToolbarPanel::QuickSearchBand));
        CheckRadioCommand(2039, 2041, 2039 + bars->GetTextLabel() - CToolbarPanel::TextRight);
        CheckRadioCommand(2030, 2032, 2030 + bars->GetToolbarColor() - CToolbarPanel::ColorFull);
        const int style = bars->GetToolbarStyle();
        CheckCommand(2028, style == CToolbarPanel::StyleClassic || style == CToolbarPanel::StyleClassicLarge);
        CheckCommand(2034, style == CToolbarPanel::StyleClassicLarge || style == CToolbarPanel::StyleModernLarge);
    }
    CheckCommand(CmdSidePanels, IsSidePanelsVisible());
    CheckCommand(CmdTransferPanel, m_fileTransferPanel && m_fileTransferPanel->isVisible());
    if (m_taskPanel) {
        CheckCommand(CmdTaskBar, m_taskPanel->GetBandVisible(CTaskPanel::TaskBarBand));
        CheckCommand(CmdClock, m_taskPanel->GetBandVisible(CTaskPanel::ClockBand));
    }
    CheckCommand(CmdFullScreen, IsFullScreen());
    CheckCommand(CmdMaximizeAll, IsMaximizeAllMode());
    const PopupControlOptions &popups = GetPopupControlOptions();
    CheckRadioCommand(CmdPopupAllow, CmdPopupBlockUnrequested, PopupCommandOf(popups.GetChosenMode()));
    CheckCommand(CmdBlockPageDialogs, popups.IsBlockWebpageDialog());
    for (const ContentPair &pair : ContentPairs)
        CheckRadioCommand(pair.onCommand, pair.onCommand + 1, pair.get() ? pair.onCommand : pair.onCommand + 1);
    for (const int id : {3449, 3450, int(CmdCaptionFirst)})
        EnableCommand(id, !IsCaptionsEnabled());
    UpdateButtonChecks();
}

// The toolbar's own check states.
void CMainFrame::UpdateButtonChecks()
{
    CToolbarPanel *bars = m_toolbarPanel.get();
    if (!bars)
        return;
    const bool panels = IsSidePanelsVisible();
    bars->CheckButton(5002, panels);
    // The panel buttons stay unchecked until the side panels say which panel is in front.
    bars->CheckButton(CmdHistoryPanel, false);
    bars->CheckButton(5008, IsFullScreen());
    bars->CheckButton(5016, IsMaximizeAllMode());
    bars->CheckButton(5017, CLockController::Instance() && CLockController::Instance()->IsLocked());
    bars->CheckButton(CmdFeedsButton, false);
}

void CMainFrame::UpdateEnableStates()
{
    const bool windows = CWebManager::Instance().GetFrameCount() > 0;
    for (const auto &[first, last] : PageRanges) {
        for (int id = first; id <= last; ++id)
            EnableCommand(id, windows);
    }
    for (const int id : {3449, 3450, int(CmdCaptionFirst)})
        EnableCommand(id, !IsCaptionsEnabled());
    DisableUnbuiltCommands();
    if (!windows)
        return;
    CheckCommand(CmdSynchText, IsSynchText());
    CheckRadioCommand(CmdTextSmallest, CmdTextLargest, TextSizeCommandOf(GetProgramTextSize()));
    // The window in front says what its page can do: back, forward, stop.
    CWebManager::WebFrame active;
    if (CWebManager::Instance().FindFrame(ActiveWebWindowId(), active)) {
        if (auto *frame = qobject_cast<CWebFrame *>(active.GetWindow()))
            frame->PublishCommandStates();
    }
}

void CMainFrame::DisableUnbuiltCommands()
{
    for (const int id : UnbuiltCommands)
        EnableCommand(id, false);
    // The Open button shares Open Address's id but still offers its menu.
    if (m_toolbarPanel)
        m_toolbarPanel->EnableCommandButton(5001, true);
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
    m_topmostAction = menu->InsertItem(-1, GetLangString(TextAlwaysOnTop), SysAlwaysOnTop);
    // Checked through the menu, which then draws its check mark.
    menu->CheckItem(SysAlwaysOnTop, false);
    connect(m_topmostAction, &QAction::triggered, this, [this] { OnSysCommand(SysAlwaysOnTop); });
    // Without a notification area the window could not be brought back.
    if (CLockController::DefaultTrayAvailable()) {
        m_trayAction = m_systemMenu->addAction(GetLangString(TextToTray));
        connect(m_trayAction, &QAction::triggered, this, [this] { OnSysCommand(SysToTray); });
    }
    m_showMenuBarAction = m_systemMenu->addAction(GetLangString(TextShowMenuBar));
    connect(m_showMenuBarAction, &QAction::triggered, this, [this] { OnSysCommand(CmdMenuBar); });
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
    case SysAlwaysOnTop: {
        const bool visible = isVisible();
        setWindowFlag(Qt::WindowStaysOnTopHint, !IsAlwaysOnTop());
        if (visible)
            show();
        SyncSystemMenu();
        return true;
    }
    case SysToTray:
        MinimizeToTray();
        return true;
    case CmdMenuBar:
        OnCommand(CmdMenuBar);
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
        const std::array<std::pair<int, int>, 4> windows{{{Text::CascadeVertically, 3448},
                                                          {Text::Cascade, 3447},
                                                          {Text::TileHorizontally, 3450},
                                                          {Text::TileVertically, 3449}}};
        const std::array<std::pair<int, int>, 4> states{{{Text::RestoreAll, 3445},
                                                         {Text::MinimizeAll, 3443},
                                                         {Text::MaximizeAll, 3591},
                                                         {Text::CloseAllWindows, 3446}}};
        for (const auto &[text, command] : windows)
            m_clientMenu->addAction(GetLangString(text))->setData(command);
        m_clientMenu->addSeparator();
        for (const auto &[text, command] : states)
            m_clientMenu->addAction(GetLangString(text))->setData(command);
        m_clientMenu->addSeparator();
        m_clientMenu->addAction(GetLangString(TextDesktopProperties))->setData(CmdDesktopProperties);
    }
    for (QAction *action : m_clientMenu->actions()) {
        const int command = action->data().toInt();
        if (command == 3449 || command == 3450 || command == CmdCaptionFirst)
            action->setEnabled(!IsCaptionsEnabled());
    }
    if (QAction *chosen = m_clientMenu->exec(globalPos))
        OnCommand(chosen->data().toInt());
}

void CMainFrame::OnToolbarDropDown(int button, const QRect &buttonRect)
{
    static const QMap<int, int> menus{{5001, 5200}, {5005, 5213}, {5006, 5215}, {5007, 5208}, {5010, 5219},
                                      {5018, 5218}, {5019, 5220}, {5020, 5221}, {5050, 5201}, {5055, 5210},
                                      {5056, 5212}};
    if (button == 5053 || button == 5054) {
        bool &busy = button == 5053 ? m_dropDownBack : m_dropDownForward;
        if (busy)
            return;
        busy = true;
        auto *point = new ObjectWrapperEx::TypeEx<QPoint>(true);
        point->value = buttonRect.bottomLeft();
        WinMsgCom::SendRecord(ActiveWebFrameHwnd(), Message::WebView::HistoryMenu, button == 5053 ? 1 : 0, point);
        PumpPendingMessages();
        busy = false;
        return;
    }
    if (!m_toolbarPanel)
        return;
    if (button == 5003) {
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
