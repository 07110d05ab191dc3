/*
 * Takes the frame's command messages to the command and menu handlers, and keeps the commands'
 * checks and enables in step with the program. Input runs through OnCommandMessage into thin
 * forwarders. State runs the other way: Snapshot gathers bars, panels, options and web windows
 * into one plain record, CommandStates works out states from it, and ApplyStates hands them to the
 * bars. UpdateUIState joins these steps behind m_updatingUI, so one refresh cannot start another.
 */
#include "app/mainframe/CMainFrame.h"
#include "core/messages/BarMessages.h"
#include "core/messages/MainFrameMessages.h"
#include "core/windows/IWebWindows.h"

#include "app/lock/CLockController.h"
#include "app/mainframe/CommandStateApplier.h"
#include "app/mainframe/CommandStates.h"
#include "app/mainframe/CommandTable.h"
#include "app/mainframe/MainFrameApi.h"
#include "app/mainframe/MainFrameCommands.h"
#include "app/webwindow/CWebFrame.h"
#include "app/webwindow/CWebManager.h"
#include "app/webwindow/TextSizeProfile.h"
#include "core/messages/CommandIds.h"
#include "core/options/PopupControlOptions.h"
#include "core/options/WindowsOptions.h"
#include "core/program/LauncherLink.h"
#include "core/windows/MaximizeAllMode.h"
#include "gui/CToolbarPanel.h"
#include "options/CTalOptionsDlg.h"
#include "panels/CTalPanel.h"
#include "platform/Messenger.h"
#include "taskbar/CTaskPanel.h"
#include "transfer/CFileTransferPanel.h"
#include "webview/CTalView.h"

#include <QCursor>

using Platform::LParam;
using Platform::LResult;
using Platform::Messenger;
using Platform::WParam;

namespace {

} // namespace

// The return value tells whether the message was a command message at all, and result carries the
// answer. A command that no handler takes therefore still returns true, with result 0.
bool CMainFrame::OnCommandMessage(quint32 msg, WParam wParam, LParam lParam, LResult &result)
{
    switch (msg) {
    case Platform::CommandMessage:
        // The id sits in the low 16 bits and whatever is above them is dropped: 0x00018005 runs
        // command 0x8005.
        result = OnCommand(int(wParam & 0xFFFF)) ? 1 : 0;
        return true;
    case Platform::SysCommandMessage:
        result = m_menus.OnSysCommand(int(wParam)) ? 1 : 0;
        return true;
    case Message::MainFrame::BarCommand:
        // The conditional binds last, so the answer is 1 only when wParam is 0, the frame is not
        // closing and the handler takes the command. OnBarCommand does not run if an earlier test
        // fails.
        result = wParam == 0 && !IsClosing() && m_commands.OnBarCommand(int(lParam)) ? 1 : 0;
        return true;
    case Message::MainFrame::RunCommand:
        result = OnRunCommand(int(wParam), lParam);
        return true;
    case Message::Shortcut:
        result = OnShortcut(wParam, lParam);
        return true;
    case Message::MainFrame::ClientMenu:
        m_menus.ShowClientMenu(QCursor::pos());
        result = 1;
        return true;
    default:
        return false;
    }
}

bool CMainFrame::OnCommand(int id)
{
    return m_commands.OnCommand(id);
}

LResult CMainFrame::OnRunCommand(int command, LParam argument)
{
    return m_commands.OnRunCommand(command, argument);
}

LResult CMainFrame::OnShortcut(WParam keyClass, LParam key)
{
    return m_commands.OnShortcut(keyClass, key);
}

// findChild searches at any depth, so the view need not be a direct child of the window. No active
// window, or a window without such a view, counts as not busy.
bool CMainFrame::IsActivePageBusy() const
{
    CWebManager::WebFrame frame;
    if (!CWebManager::Instance().FindFrame(IWebWindows::active(), frame) || !frame.GetWindow())
        return false;
    const CTalView *view = frame.GetWindow()->findChild<CTalView *>();
    return view && view->GetBusy();
}

void CMainFrame::OpenOptionsPage(int page)
{
    // The pointer is null once the frame closes, and the request then ends here silently.
    if (CTalOptionsDlg *options = GetOptionsDlg())
        options->OpenAtPage(page);
}

QWidget *CMainFrame::SidePanels() const
{
    return m_talPanel.get();
}

// Unlike SidePanels, asking here can create the panel. Code that only wants to know whether it
// shows must read m_fileTransferPanel, as Snapshot does.
QWidget *CMainFrame::TransferPanel()
{
    return GetFileTransferPanel();
}

void CMainFrame::UpdateButtonChecks()
{
    ApplyStates(CommandStates::ButtonChecks(Snapshot()));
}

void CMainFrame::UpdateSidePanelChecks()
{
    ApplyStates(CommandStates::SidePanelChecks(Snapshot()));
}

void CMainFrame::ShowDesktopProperties()
{
    OnDesktopProperties(2, 0);
}

void CMainFrame::CloseAllWindows()
{
    // The argument is the id of a window to keep; 0 keeps none.
    OnCloseAllWindows(0);
}

void CMainFrame::AskToClose()
{
    OnClose();
}

int CMainFrame::AskLauncher(int command, int argument)
{
    // A link set through SetLauncherLink goes first, otherwise the program's own function sends.
    // The false is the only difference from WaitForLauncher.
    return m_launcher ? m_launcher->SendCommand(command, argument, false)
                      : SendLauncherCommand(command, argument, false);
}

int CMainFrame::WaitForLauncher(int command, int argument)
{
    return m_launcher ? m_launcher->SendCommand(command, argument, true)
                      : SendLauncherCommand(command, argument, true);
}

void CMainFrame::UpdateUIState(Message::MainFrame::UiState kind)
{
    // A request that arrives during a refresh is dropped, not queued.
    if (IsClosing() || m_updatingUI)
        return;
    // Nothing between here and the reset below may return early, or the flag would stay set and
    // every later refresh would be refused.
    m_updatingUI = true;
    if (CWebManager::Instance().GetFrameCount() > 0) {
        // The busy picture follows the page in front, so a refresh of the
        // bars never starts it while nothing loads.
        m_mail.Send(WinMsgCom::TargetToolbarPanel, Message::Bars::Busy, 0, IsActivePageBusy() ? 1 : 0,
                    WinMsgCom::ModePost, 0);
    } else {
        m_mail.Send(WinMsgCom::TargetToolbarPanel, Message::Bars::Busy, 0, 0, WinMsgCom::ModeSend,
                    WinMsgCom::DefaultTimeoutMs);
        m_mail.Send(WinMsgCom::TargetToolbarPanel, Message::Bars::BandState,
                    Message::WParamOf(Message::Bars::BandReport::SiteIcon), 0,
                    WinMsgCom::ModeSend, WinMsgCom::DefaultTimeoutMs);
    }
    // One snapshot serves both passes, so with All the checks and the enables describe the same
    // moment.
    const FrameSnapshot frame = Snapshot();
    using Message::MainFrame::UiState;
    if (kind == UiState::Checks || kind == UiState::All)
        ApplyStates(CommandStates::Checks(frame));
    if (kind == UiState::Enables || kind == UiState::All) {
        ApplyStates(CommandStates::Enables(frame));
        // Comes after the general enables, so where both touch a command the page's own answer
        // stands.
        PublishActiveWindowStates();
    }
    m_updatingUI = false;
}

FrameSnapshot CMainFrame::Snapshot() const
{
    // A part that does not exist leaves its fields at their defaults; hasBars and hasTaskPanel
    // tell a missing part from a hidden one.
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
        frame.barsLocked = bars->IsLocked();
    }
    // isVisible() is also false while a parent widget is hidden, not just when the panel itself
    // was closed.
    frame.sidePanels = m_talPanel && m_talPanel->isVisible();
    if (m_talPanel) {
        frame.sidePanelsFolded = m_talPanel->IsCollapsed();
        const QString front = m_talPanel->CurrentKind();
        frame.historyInFront = front == QLatin1String("history");
        frame.feedsInFront = front == QLatin1String("rss");
    }
    // Reads the member, since GetFileTransferPanel() would make the panel merely to report on it.
    frame.transferPanel = m_fileTransferPanel && m_fileTransferPanel->isVisible();
    if (const CTaskPanel *tasks = m_taskPanel.get()) {
        frame.hasTaskPanel = true;
        frame.taskBar = tasks->GetBandVisible(CTaskPanel::TaskBarBand);
        frame.clock = tasks->GetBandVisible(CTaskPanel::ClockBand);
    }
    frame.fullScreen = IsFullScreen();
    frame.maximizeAll = IsMaximizeAllMode();
    frame.offline = CWebManager::IsOffline();
    const PopupControlOptions &popups = GetPopupControlOptions();
    frame.popupMode = popups.GetChosenMode();
    frame.blockPageDialogs = popups.IsBlockWebpageDialog();
    // Entries follow the order of ContentSwitches(), so entry n belongs to switch n; whoever reads
    // the list relies on that order.
    for (const CommandTable::ContentSwitch &content : CommandTable::ContentSwitches())
        frame.content.append(content.get());
    frame.captionsEnabled = GetWindowsOptions().IsCaptionEnabled();
    frame.locked = CLockController::Instance() && CLockController::Instance()->IsLocked();
    frame.windows = CWebManager::Instance().GetFrameCount() > 0;
    frame.synchText = IsSynchText();
    frame.textSize = GetProgramTextSize();
    return frame;
}

void CMainFrame::ApplyStates(const QList<CommandState> &states)
{
    CommandStateApplier(m_mail, m_toolbarPanel.get()).Apply(states);
}

// The window in front says what its page can do: back, forward, stop.
void CMainFrame::PublishActiveWindowStates()
{
    CWebManager::WebFrame active;
    if (!CWebManager::Instance().FindFrame(IWebWindows::active(), active))
        return;
    // The cast gives null for a missing window and for one of another class, which then publishes
    // nothing.
    if (auto *frame = qobject_cast<CWebFrame *>(active.GetWindow()))
        frame->PublishCommandStates();
}

// Every miss gives an empty string: no active window, another window class or a blank title.
// OnFrameCaption needs only one isEmpty() test because of this.
QString CMainFrame::ActiveWebWindowTitle() const
{
    CWebManager::WebFrame active;
    if (!CWebManager::Instance().FindFrame(IWebWindows::active(), active))
        return QString();
    const auto *frame = qobject_cast<CWebFrame *>(active.GetWindow());
    return frame ? frame->GetTitle().trimmed() : QString();
}

void CMainFrame::SyncSystemMenu()
{
    m_menus.SyncSystemMenu();
}
