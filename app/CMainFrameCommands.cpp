#include "app/CMainFrame.h"
#include "core/messages/BarMessages.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/WebViewMessages.h"

#include "app/CLockController.h"
#include "app/CWebFrame.h"
#include "app/CWebManager.h"
#include "app/MainFrameApi.h"
#include "app/TextSizeProfile.h"
#include "app/mainframe/CommandStateApplier.h"
#include "app/mainframe/CommandStates.h"
#include "app/mainframe/CommandTable.h"
#include "app/mainframe/MainFrameCommands.h"
#include "core/ActiveWebWindow.h"
#include "core/CDatabaseManager.h"
#include "core/CommandIds.h"
#include "core/LauncherLink.h"
#include "core/MaximizeAllMode.h"
#include "core/PopupControlOptions.h"
#include "core/RecordPost.h"
#include "core/TextIds.h"
#include "gui/CTalMenu.h"
#include "gui/CToolbarPanel.h"
#include "options/CTalOptionsDlg.h"
#include "options/CWindowsOptionsPage.h"
#include "panels/CTalPanel.h"
#include "platform/Messenger.h"
#include "taskbar/CTaskPanel.h"
#include "transfer/CFileTransferPanel.h"
#include "webview/CTalDesktop.h"
#include "webview/CTalView.h"

#include <QAction>
#include <QCursor>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QShortcut>

#include <algorithm>
#include <array>

using Platform::Hwnd;
using Platform::LParam;
using Platform::LResult;
using Platform::Messenger;
using Platform::WParam;

namespace {

// Texts.
enum : int {
    TextAlwaysOnTop = 10173,
    TextShowMenuBar = 12460,
    TextDesktopProperties = 12466,
    TextToTray = 10262,
};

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

QWidget *CMainFrame::SidePanels() const
{
    return m_talPanel.get();
}

QWidget *CMainFrame::TransferPanel() const
{
    return m_fileTransferPanel.get();
}

void CMainFrame::UpdateButtonChecks()
{
    ApplyStates(CommandStates::ButtonChecks(Snapshot()));
}

void CMainFrame::ShowDesktopProperties()
{
    OnDesktopProperties(2, 0);
}

void CMainFrame::CloseAllWindows()
{
    OnCloseAllWindows(0);
}

void CMainFrame::AskToClose()
{
    OnClose();
}

int CMainFrame::AskLauncher(int command, int argument)
{
    return m_launcher ? m_launcher->SendCommand(command, argument, false)
                      : SendLauncherCommand(command, argument, false);
}

void CMainFrame::UpdateUIState(int kind)
{
    if (IsClosing() || m_updatingUI)
        return;
    m_updatingUI = true;
    if (CWebManager::Instance().GetFrameCount() > 0) {
        // The busy picture follows the page in front, so a refresh of the
        // bars never starts it while nothing loads.
        m_mail.Send(WinMsgCom::TargetToolbarPanel, Message::Bars::Busy, 0, IsActivePageBusy() ? 1 : 0,
                    WinMsgCom::ModePost, 0);
    } else {
        m_mail.Send(WinMsgCom::TargetToolbarPanel, Message::Bars::Busy, 0, 0, WinMsgCom::ModeSend,
                    WinMsgCom::DefaultTimeoutMs);
        m_mail.Send(WinMsgCom::TargetToolbarPanel, Message::Bars::BandState, CToolbarPanel::SiteIconReport, 0,
                    WinMsgCom::ModeSend, WinMsgCom::DefaultTimeoutMs);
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
    frame.sidePanels = m_talPanel && m_talPanel->isVisible();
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
    CommandStateApplier(m_mail, m_toolbarPanel.get()).Apply(states);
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
        WinMsgCom::SendRecord(MainFrameCommands::ActiveWebFrameHwnd(), Message::WebView::HistoryMenu, back, point);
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
