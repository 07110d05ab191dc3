#include "app/lock/CLockController.h"

#include "app/lock/CLockAppDlg.h"
#include "app/lock/CTrayIcon.h"
#include "app/lock/CUnLockAppDlg.h"
#include "app/mainframe/CMainFrame.h"
#include "app/webwindow/CWebManager.h"
#include "core/messages/CommandIds.h"
#include "core/messages/MainFrameMessages.h"
#include "core/options/BrowserLockOptions.h"
#include "core/options/PopupControlOptions.h"
#include "core/program/ProgramEnd.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "core/windows/MainFrameState.h"
#include "core/windows/TargetWindows.h"
#include "gui/CAutoHidePanel.h"
#include "gui/CTalMenu.h"
#include "platform/Messenger.h"

#include <QCursor>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

namespace {

CLockController *instance = nullptr;

} // namespace

CLockController::CLockController(QWidget *frame, bool trayAvailable)
    : QObject(frame)
    , m_frame(frame)
    , m_state(trayAvailable)
    , m_icon(new CTrayIcon(this))
{
    instance = this;
    connect(m_icon, &CTrayIcon::callback, this, [this](int mouseMessage) {
        const Platform::Hwnd hwnd = GetMainFrameHwnd();
        if (!hwnd || !Platform::Messenger::postMessage(hwnd, Message::MainFrame::TrayCallback, 0, mouseMessage))
            OnTrayCallback(mouseMessage);
    });
}

CLockController::~CLockController()
{
    BlockPopups(false);
    if (instance == this)
        instance = nullptr;
}

CLockController *CLockController::Instance()
{
    return instance;
}

bool CLockController::DefaultTrayAvailable()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

CMainFrame *CLockController::MainFrame() const
{
    return qobject_cast<CMainFrame *>(m_frame.data());
}

void CLockController::SetPanels(CAutoHidePanel *sidePanels, std::function<CAutoHidePanel *()> transferPanel)
{
    m_sidePanels = sidePanels;
    m_transferPanel = std::move(transferPanel);
}

CLockAppDlg *CLockController::LockDialog()
{
    if (!m_lockDialog)
        m_lockDialog = new CLockAppDlg(m_frame);
    return m_lockDialog;
}

CUnLockAppDlg *CLockController::UnlockDialog()
{
    if (!m_unlockDialog)
        m_unlockDialog = new CUnLockAppDlg(m_frame);
    return m_unlockDialog;
}

void CLockController::BringUp(QWidget *window)
{
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

bool CLockController::LockApp(bool fromTray)
{
    Q_UNUSED(fromTray) // the state keeps one icon either way
    if (m_state.IsLocked() || ProgramEnd::IsEnding())
        return false;
    CLockAppDlg *dialog = LockDialog();
    if (dialog->isVisible()) {
        BringUp(dialog);
        return false;
    }
    HidePanels();
    m_usesAccessPassword = LockUsesAccessPassword();
    if (m_usesAccessPassword) {
        m_hash.clear();
    } else {
        dialog->SetHash(dialog->IsRemember() ? m_hash : QByteArray());
        // A lock given up leaves the panels as they were.
        if (dialog->exec() != QDialog::Accepted) {
            ShowPanels();
            return false;
        }
        m_hash = dialog->GetHash();
    }
    m_state.Lock();
    SetInTray(true);
    SyncIcon();
    if (m_frame)
        m_frame->showMinimized();
    ApplyWindow();
    return true;
}

bool CLockController::UnlockApp(bool stayHidden)
{
    if (m_unlocking || ProgramEnd::IsEnding() || !m_state.IsLocked())
        return false;
    CUnLockAppDlg *dialog = UnlockDialog();
    if (dialog->isVisible()) {
        BringUp(dialog);
        return false;
    }
    m_unlocking = true;
    if (m_usesAccessPassword)
        dialog->SetCheck([](const QString &typed) { return GetBrowserLockOptions().VerifyPassword(typed); });
    else
        dialog->SetHash(m_hash);
    const bool right = dialog->exec() == QDialog::Accepted;
    m_unlocking = false;
    if (right && m_state.Unlock(stayHidden)) {
        SetInTray(m_state.IsInTray());
        ApplyWindow();
    }
    if (m_state.NeedsUnlockPrompt())
        QTimer::singleShot(0, this, &CLockController::PromptWhileLocked);
    return !m_state.IsLocked();
}

void CLockController::PromptWhileLocked()
{
    if (m_state.NeedsUnlockPrompt())
        UnlockApp(false);
}

void CLockController::EndPrompts()
{
    const QList<CRDialog *> boxes{m_lockDialog.data(), m_unlockDialog.data()};
    for (CRDialog *dialog : boxes) {
        if (dialog && dialog->isVisible())
            dialog->reject();
    }
}

bool CLockController::LockUsesAccessPassword()
{
    const BrowserLockOptions &options = GetBrowserLockOptions();
    // Without a password set the frame could never be unlocked.
    return !options.IsPasswordDisabled() && options.HasPassword()
           && options.IsItemLocked(BrowserLockOptions::LastItem);
}

void CLockController::BlockPopups(bool block)
{
    if (block == m_popupsBlocked)
        return;
    m_popupsBlocked = block;
    GetPopupControlOptions().BlockAllTemporarily(!block);
}

void CLockController::HideToTray()
{
    if (m_state.HasTray())
        HidePanels();
    m_state.HideToTray();
    SetInTray(m_state.IsInTray());
    SyncIcon();
    ApplyWindow();
}

void CLockController::RestoreFromTray()
{
    if (!m_state.Restore())
        return;
    SetInTray(false);
    SyncIcon();
    ApplyWindow();
}

Platform::LResult CLockController::OnMessage(quint32 msg, Platform::WParam wParam, Platform::LParam lParam)
{
    switch (msg) {
    case Message::MainFrame::TrayAdd:
        return AddIcon() ? 1 : 0;
    case Message::MainFrame::TrayRestore:
        OnCommand(Command::TrayRestore);
        return 0;
    case Message::MainFrame::TrayCallback:
        return OnTrayCallback(int(lParam));
    case Message::MainFrame::TrayMenu:
        ShowTrayMenu();
        return 1;
    case Message::MainFrame::TrayToggle:
        return OnTrayToggle();
    case Message::MainFrame::Lock:
        OnLockMessage(wParam);
        return 1;
    default:
        return 0;
    }
}

bool CLockController::AddIcon()
{
    return m_icon->Add();
}

int CLockController::OnTrayCallback(int mouseMessage)
{
    switch (mouseMessage) {
    case CLockState::LeftButtonUp:
        OnCommand(Command::TrayRestore);
        break;
    case CLockState::RightButtonUp: {
        const Platform::Hwnd hwnd = GetMainFrameHwnd();
        if (!hwnd || !Platform::Messenger::postMessage(hwnd, Message::MainFrame::TrayMenu, 0, 0))
            QTimer::singleShot(0, this, &CLockController::ShowTrayMenu);
        break;
    }
    default:
        break;
    }
    return CLockState::TrayCallbackAnswer(mouseMessage, m_state.IsLocked());
}

QMenu *CLockController::TrayMenu()
{
    if (m_menu)
        return m_menu;
    m_menu = new CTalMenu(false, m_frame);
    const auto add = [this](int textId, int command) {
        QAction *action = m_menu->addAction(GetLangString(textId));
        action->setData(command);
        connect(action, &QAction::triggered, this, [this, command] { OnCommand(command); });
    };
    add(Text::OpenTaliro, Command::TrayLockToggle);
    m_menu->addSeparator();
    add(Text::ShowTaliro, Command::TrayRestore);
    add(Text::Go, Command::TrayOpenAddress);
    add(Text::OpenSessionFile, Command::TrayOpenSession);
    add(Text::FtpLogin, Command::TrayFtpLogin);
    m_menu->addSeparator();
    add(Text::Exit, Command::TrayExit);
    return m_menu;
}

void CLockController::ShowTrayMenu()
{
    QMenu *menu = TrayMenu();
    if (menu->isVisible())
        return;
    const bool locked = m_state.IsLocked();
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        if (action->data().toInt() == Command::TrayLockToggle) {
            // Taken out and put back first, with the text of the present state.
            menu->removeAction(action);
            action->setText(GetLangString(CLockState::ToggleTextId(locked)));
            menu->insertAction(menu->actions().value(0), action);
        }
    }
    for (QAction *action : menu->actions()) {
        if (!action->isSeparator() && action->data().toInt() == CLockState::DefaultCommand(locked))
            menu->setDefaultAction(action);
    }
    if (m_frame)
        m_frame->activateWindow();
    menu->popup(QCursor::pos());
}

int CLockController::OnTrayToggle()
{
    if (m_state.IsInTray())
        OnCommand(Command::TrayRestore);
    else
        HideToTray();
    return 1;
}

void CLockController::OnLockMessage(Platform::WParam wParam)
{
    if (wParam == 1)
        LockApp(false);
    else
        UnlockApp(false);
}

bool CLockController::OnCommand(int id)
{
    if (id < int(Command::TrayRestoreDefault) || id > int(Command::LastTrayCommand))
        return false;
    const CLockState::Plan plan = CLockState::PlanCommand(id, m_state.IsLocked());
    if (plan.unlock == CLockState::UnlockFirst::Show) {
        UnlockApp(false);
        return true;
    }
    if (plan.unlock == CLockState::UnlockFirst::StayHidden && !UnlockApp(true))
        return true;
    switch (plan.action) {
    case CLockState::Action::Restore:
        RestoreFromTray();
        break;
    case CLockState::Action::OpenUrl:
        if (CMainFrame *frame = MainFrame(); frame && frame->Commands().OpenAddressDialog())
            RestoreFromTray();
        break;
    case CLockState::Action::OpenSession:
        CWebManager::Instance().ChooseSessionFile(nullptr);
        RestoreFromTray();
        break;
    case CLockState::Action::FtpLogin:
        if (CWebManager::Instance().OpenFtpLoginDialog(nullptr))
            RestoreFromTray();
        break;
    case CLockState::Action::About:
        if (CMainFrame *frame = MainFrame())
            frame->Commands().ShowAbout();
        break;
    case CLockState::Action::Exit:
        // Asked before the icon goes: a person who keeps the transfers keeps the icon too.
        if (CMainFrame *frame = MainFrame(); frame && !frame->MayEndTransfers())
            break;
        m_icon->Remove();
        emit exitRequested();
        break;
    case CLockState::Action::Lock:
        LockApp(true);
        break;
    case CLockState::Action::None:
        break;
    }
    return true;
}

// Held hidden, the panels keep the person's choice for every save made
// meanwhile, the one at the end of the program too.
void CLockController::HidePanels()
{
    m_heldTransferPanel = m_transferPanel ? m_transferPanel() : nullptr;
    for (CAutoHidePanel *panel : {m_sidePanels.data(), m_heldTransferPanel.data()}) {
        if (panel)
            panel->HoldHidden(true);
    }
}

void CLockController::ShowPanels()
{
    for (CAutoHidePanel *panel : {m_sidePanels.data(), m_heldTransferPanel.data()}) {
        if (panel)
            panel->HoldHidden(false);
    }
    m_heldTransferPanel = nullptr;
}

void CLockController::SyncIcon()
{
    if (m_state.HasIcon())
        m_icon->Add();
    else
        m_icon->Remove();
}

void CLockController::ApplyWindow()
{
    BlockPopups(m_state.IsInTray());
    if (!m_frame)
        return;
    switch (m_state.GetWindow()) {
    case CLockState::Window::Shown:
        BringUp(m_frame);
        ShowPanels();
        break;
    case CLockState::Window::Hidden:
        m_frame->hide();
        if (m_state.NeedsUnlockPrompt())
            QTimer::singleShot(0, this, &CLockController::PromptWhileLocked);
        break;
    case CLockState::Window::Minimised:
        m_frame->showMinimized();
        break;
    }
}
