#include "app/mainframe/CMainFrame.h"

#include "app/lock/CLockController.h"
#include "app/mainframe/FileDownload.h"
#include "app/mainframe/MainFrameApi.h"
#include "app/shell/CTaliroComDlg.h"
#include "app/shell/MainFrameStartup.h"
#include "app/webwindow/CWebManager.h"
#include "content/search/CSearchPanel.h"
#include "core/messages/BarMessages.h"
#include "core/messages/MainFrameMessages.h"
#include "core/program/LauncherLink.h"
#include "core/program/ProgramEnd.h"
#include "core/storage/CDatabaseManager.h"
#include "core/storage/CTalFile.h"
#include "core/threads/CTalGC.h"
#include "core/threads/CTalMonitor.h"
#include "core/windows/MainFrameState.h"
#include "core/windows/TargetWindows.h"
#include "gui/CToolbarPanel.h"
#include "options/CGeneralOptionsPage.h"
#include "options/CSiteEntryPrompt.h"
#include "options/CTalOptionsDlg.h"
#include "panels/CTalPanel.h"
#include "platform/Messenger.h"
#include "taskbar/CTaskPanel.h"
#include "transfer/CFilesDownloadDlg.h"
#include "transfer/CFileTransferPanel.h"
#include "webview/CDesktopProperties.h"
#include "webview/CTalDesktop.h"
#include "webview/WebViewHost.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QWindow>

#include <malloc.h>

using Platform::LParam;
using Platform::LResult;
using Platform::Messenger;
using Platform::WParam;

namespace {

constexpr int ThreadPriorityAboveNormal = 1;

bool CanHideToTray()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

QStringList DroppedFiles(const QMimeData *drop)
{
    QStringList files;
    CTalFile::GetDroppedFiles(drop, files);
    return files;
}

} // namespace

CMainFrame::CMainFrame(QWidget *parent)
    : QMainWindow(parent),
      m_toolbarPanel(std::make_unique<CToolbarPanel>(this)),
      m_talPanel(std::make_unique<CTalPanel>(this)),
      m_searchPanel(std::make_unique<CSearchPanel>(this)),
      m_taskPanel(std::make_unique<CTaskPanel>(this)),
      m_desktopProperties(std::make_unique<CDesktopProperties>(this)),
      m_filesDownloadDlg(std::make_unique<CFilesDownloadDlg>(this)),
      m_caption(GetProgramCaption())
{
    setObjectName(QStringLiteral("CMainFrame"));
    setWindowTitle(m_caption);
    // The desktop holds web views: the window is made for them from its first show.
    WebViewHost::PrepareWindow(this);
    // The panels are only members until the start-up build docks them.
    m_toolbarPanel->hide();
    m_talPanel->hide();
    m_searchPanel->hide();
    m_taskPanel->hide();
    // The panels button stays pressed exactly while the side panels show,
    // whoever shows or hides them: a command, the menu or the bar's own button.
    // The history and feeds buttons follow the page in front as well.
    const auto followSidePanels = [this] {
        if (!IsClosing())
            UpdateSidePanelChecks();
    };
    connect(m_talPanel.get(), &QDockWidget::visibilityChanged, this, followSidePanels);
    connect(m_talPanel.get(), &CTalPanel::currentPanelChanged, this, followSidePanels);
    // The General page's "Use Current" takes the address of the active web window.
    CGeneralOptionsPage::SetCurrentUrlSource(&CSiteEntryPrompt::ActivePageAddress);
    setAcceptDrops(true);
    // Bars dropped on one another stand beside each other, never as tabs: a
    // bar in a tab group could not shrink to its strip on its own.
    setDockOptions(AnimatedDocks);
    // A popup or dialog comes to the front with the keyboard: the watch looks
    // then, once the change has settled, rather than on a timer.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] {
        if (!IsClosing())
            QMetaObject::invokeMethod(this, &CMainFrame::WatchPopups, Qt::QueuedConnection);
    });
}

CMainFrame::~CMainFrame()
{
    // The panels outlive this body; none may call back into a frame half gone.
    if (m_talPanel)
        m_talPanel->disconnect(this);
    StopWorkers();
    StopMainTimer();
    CGeneralOptionsPage::SetCurrentUrlSource(nullptr);
    // Nothing makes the transfer panel of a frame that is gone.
    CFileTransferPanel::SetMaker({});
    WinMsgCom::TargetWindows::SetMaker(WinMsgCom::TargetFileTransferPanel, {});
    WinMsgCom::TargetWindows::Clear(WinMsgCom::TargetMainFrame, handle());
    // The launcher takes the history's encipher, which its write asks for,
    // before the exit that ends it.
    Databases().FinishBackgroundSave();
    const auto commands = MainFrameClosing::LauncherCommandsAtExit(m_repairRequested, m_saveOnExit, m_restartRequested);
    for (const auto &[command, argument] : commands)
        PostLauncher(command, argument);
}

CTalOptionsDlg *CMainFrame::GetOptionsDlg()
{
    if (!m_optionsDlg && !IsClosing())
        m_optionsDlg = std::make_unique<CTalOptionsDlg>(this);
    return m_optionsDlg.get();
}

CFileTransferPanel *CMainFrame::GetFileTransferPanel()
{
    if (m_fileTransferPanel || IsClosing())
        return m_fileTransferPanel.get();
    auto panel = std::make_unique<CFileTransferPanel>(this);
    if (!panel->Create(this))
        return nullptr;
    m_fileTransferPanel = std::move(panel);
    return m_fileTransferPanel.get();
}

int CMainFrame::UnfinishedTransfers() const
{
    return m_fileTransferPanel ? m_fileTransferPanel->UnfinishedTransfers() : 0;
}

QMdiArea *CMainFrame::GetMdiClient() const
{
    return m_desktop;
}

bool CMainFrame::LoadFrame()
{
    return MainFrameStartup(*this).LoadFrame();
}

std::unique_ptr<CMainFrame> CMainFrame::Make()
{
    auto frame = std::make_unique<CMainFrame>();
    if (frame->LoadFrame())
        return frame;
    frame->SetSaveOnExit(false);
    return nullptr;
}

int CMainFrame::StartupBuild(CLogoDlg *splash)
{
    return MainFrameStartup(*this).Build(splash);
}

void CMainFrame::RunCommandLine()
{
    MainFrameStartup(*this).RunCommandLine();
}

// Each worker deletes itself once its thread has ended.
void CMainFrame::StopWorkers()
{
    for (CTalThread *worker : {static_cast<CTalThread *>(m_collector), static_cast<CTalThread *>(m_monitor),
                               static_cast<CTalThread *>(m_monitor2)}) {
        if (worker && worker->threadId())
            Messenger::postThreadMessage(worker->threadId(), Message::MainFrame::CollectorEnded, 0, 0);
    }
    m_collector = nullptr;
    m_monitor = nullptr;
    m_monitor2 = nullptr;
}

// Without a notification area the window would be out of reach, so it
// stays on the task bar minimised instead.
void CMainFrame::MinimizeToTray()
{
    // The lock controller keeps the tray and lock states together.
    if (CLockController *lock = CLockController::Instance()) {
        lock->HideToTray();
        return;
    }
    if (!CanHideToTray()) {
        showMinimized();
        return;
    }
    hide();
    SetInTray(true);
    OnProgramMessage(Message::MainFrame::TrayAdd, 0, 0);
}

void CMainFrame::PostLauncher(int command, int argument)
{
    if (m_launcher)
        m_launcher->SendCommand(command, argument, false);
    else
        SendLauncherCommand(command, argument, false);
}

void CMainFrame::PostToMainThread(quint32 msg, WParam wParam, LParam lParam)
{
    if (GetMainThreadId())
        Messenger::postThreadMessage(GetMainThreadId(), msg, wParam, lParam);
}

bool CMainFrame::PumpPendingMessages()
{
    if (IsAppExiting())
        return false;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return !IsAppExiting();
}

bool CMainFrame::IsClosing() const
{
    return IsAppExiting() || m_destroyed;
}

LResult CMainFrame::messageProc(quint32 msg, WParam wParam, LParam lParam)
{
    if (msg == Platform::TimerMessage) {
        if (wParam == MainTimerId)
            OnMainTimerWake();
        return 0;
    }
    if (msg == Message::MainFrame::CollectorEnded) {
        // A collector that ends while nothing closes belongs to an
        // earlier frame; only the closing frame goes with its collector.
        if (!IsAppExiting())
            return 0;
        DestroyWindow();
        return 1;
    }
    if (msg == Message::MainFrame::AutoExit) {
        SetAutoExit(int(lParam));
        return 1;
    }
    if (msg == Message::MainFrame::IdleSave)
        return OnIdleSave();
    if (LResult result = 0; OnCommandMessage(msg, wParam, lParam, result))
        return result;
    return OnProgramMessage(msg, wParam, lParam);
}

void CMainFrame::OnMainTimer()
{
    if (!m_startupNoticePosted) {
        if (m_startupTicks < StartupNoticeTicks) {
            ++m_startupTicks;
        } else {
            m_startupNoticePosted = true;
            PostToMainThread(Message::MainFrame::ThreadPriority, 0, ThreadPriorityAboveNormal);
        }
    }
    if (m_trimTicks > TrimTicks) {
        // Gives freed memory back to the system, as a long-running browser should.
        malloc_trim(0);
        m_trimTicks = 0;
    } else {
        ++m_trimTicks;
    }
    if (m_autoExit.Tick())
        EndProgram(ProgramEnd::Asker::Timer);
}

void CMainFrame::StartMainTimer()
{
    m_timerRunning = true;
    m_mainTicks.Forget();
    ScheduleMainTimer();
}

// A tick stops the run of them once the timer has stopped (the auto-exit
// ended the program).
bool CMainFrame::MainTick()
{
    if (m_timerRunning)
        OnMainTimer();
    return m_timerRunning;
}

void CMainFrame::OnMainTimerWake()
{
    m_mainTicks.Wake([this] { return MainTick(); });
    ScheduleMainTimer();
}

// The start-up notice is counted tick by tick; after it the timer sleeps
// until the trim or the auto-exit.
int CMainFrame::TicksToNextDue() const
{
    if (!m_startupNoticePosted)
        return 1;
    // The trim comes on the tick that finds its count past TrimTicks.
    int ticks = TrimTicks + 2 - m_trimTicks;
    if (const int exitIn = m_autoExit.TicksLeft())
        ticks = qMin(ticks, exitIn);
    return qMax(1, ticks);
}

void CMainFrame::ScheduleMainTimer()
{
    if (m_timerRunning)
        m_timerRunning = m_mainTicks.Schedule(handle(), TicksToNextDue());
}

// A count that changes between wakes first takes the ticks gone by.
void CMainFrame::SetAutoExit(int ticks)
{
    m_mainTicks.CatchUp([this] { return MainTick(); });
    m_autoExit.SetTicks(ticks);
    ScheduleMainTimer();
}

void CMainFrame::WatchPopups()
{
    QWidget *popup = QApplication::activeModalWidget();
    if (!popup)
        popup = QApplication::activeWindow();
    if (!popup || popup == this) {
        m_lastPopup = nullptr;
        return;
    }
    if (popup == m_lastPopup)
        return;
    m_lastPopup = popup;
    Messenger::postMessage(handle(), Message::MainFrame::AdjustPopup, 0, 0);
    PumpPendingMessages();
}

// A maximised window keeps the rectangle it is restored to.
void CMainFrame::StoreWindowRect()
{
    if (m_fullScreen || isMinimized() || isMaximized() || !isVisible())
        return;
    m_windowRect = geometry();
}

void CMainFrame::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // An auto-hiding bar that was collapsed stays so when the window comes back.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_talPanel && !IsClosing())
        m_talPanel->CheckAutoHide(false);
    // Activation, by the keyboard or a click, and deactivation lay the
    // menu row out again.
    if (event->type() == QEvent::ActivationChange && !IsClosing() && (isActiveWindow() || !isMinimized()))
        m_mail.Send(WinMsgCom::TargetToolbarPanel, Message::Bars::ShowBand, CToolbarPanel::MaximizeAllBand, 0,
                    WinMsgCom::ModeSendTimeout, WinMsgCom::DefaultTimeoutMs);
    if (event->type() != QEvent::WindowStateChange || IsClosing() || m_fullScreen)
        return;
    if (isMinimized()) {
        SetMainFrameState(MainFrameMinimized);
        return;
    }
    SetMainFrameState(isMaximized() ? MainFrameMaximized : MainFrameRestored);
    StoreWindowRect();
}

void CMainFrame::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    if (!IsClosing())
        StoreWindowRect();
}

void CMainFrame::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (!IsClosing())
        StoreWindowRect();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent *event)
{
    if (!IsClosing() && !DroppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void CMainFrame::dropEvent(QDropEvent *event)
{
    const QStringList files = DroppedFiles(event->mimeData());
    if (IsClosing() || files.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The question and the windows (with their progress box) come after the
    // drop has ended, so the program the files came from is not held while
    // they open.
    QMetaObject::invokeMethod(this, [files] { OpenDroppedFiles(files); }, Qt::QueuedConnection);
}

void CMainFrame::SyncPlacement(bool save)
{
    // A window never shown has no rectangle to keep; the stored one stays.
    if (save && !m_windowRect.isValid())
        return;
    if (save) {
        const QRect restored = isMaximized() && normalGeometry().isValid() ? normalGeometry() : m_windowRect;
        const WindowPlacement placement =
            WindowPlacement::FromRect(restored, WindowPlacement::ShowCodeForState(GetMainFrameState()));
        CDesktopProperties::WinPos stored;
        stored.x1 = placement.left;
        stored.y1 = placement.top;
        stored.x2 = placement.right;
        stored.y2 = placement.bottom;
        stored.showCmd = placement.showCode;
        CDesktopProperties::SetMainWindowPos(stored);
        m_desktopProperties->Save();
        return;
    }
    RestorePlacement(true);
}

// A window that starts minimised is placed without being shown: shown in
// its normal state first, a window manager may keep it so.
void CMainFrame::RestorePlacement(bool show)
{
    const CDesktopProperties::WinPos stored = CDesktopProperties::GetMainWindowPos();
    WindowPlacement placement;
    placement.left = stored.x1;
    placement.top = stored.y1;
    placement.right = stored.x2;
    placement.bottom = stored.y2;
    placement.showCode = stored.showCmd;
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const WindowPlacement placed = placement.Fitted(screen ? screen->availableGeometry() : QRect(), frame);
    setGeometry(placed.ToRect());
    m_windowRect = placed.ToRect();
    const bool maximized = placed.RestoreShowCode() == WindowPlacement::ShowMaximized;
    if (!show) {
        setWindowState(maximized ? Qt::WindowMaximized : Qt::WindowNoState);
        return;
    }
    if (maximized)
        showMaximized();
    else
        showNormal();
}

void CMainFrame::ToggleFullScreen()
{
    if (!m_fullScreen) {
        m_fullScreenSavedRect = geometry();
        m_fullScreenSavedState = GetMainFrameState();
        m_fullScreen = true;
        showFullScreen();
        m_menus.SetSystemMenu(false);
        raise();
        activateWindow();
        SetMainFrameState(MainFrameFullScreen);
        return;
    }
    m_fullScreen = false;
    showNormal();
    setGeometry(m_fullScreenSavedRect);
    m_menus.SetSystemMenu(true);
    SetMainFrameState(m_fullScreenSavedState);
    if (m_fullScreenSavedState == MainFrameMaximized)
        showMaximized();
}

void CMainFrame::closeEvent(QCloseEvent *event)
{
    if (m_destroyed) {
        event->accept();
        return;
    }
    event->ignore();
    OnClose();
}

void CMainFrame::DestroyWindow()
{
    if (m_destroyed || m_closing.HoldDestruction())
        return;
    m_destroyed = true;
    SetInTray(false);
    StopMainTimer();
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow())
            child->hide();
    }
    hide();
    WinMsgCom::TargetWindows::Clear(WinMsgCom::TargetMainFrame, handle());
    emit windowDestroyed();
    deleteLater();
}

void CMainFrame::StopMainTimer()
{
    if (m_timerRunning)
        Messenger::killTimer(handle(), MainTimerId);
    m_timerRunning = false;
}

void CMainFrame::OnClose()
{
    m_closing.OnClose();
}

void CMainFrame::EndProgram(ProgramEnd::Asker who)
{
    m_closing.EndProgram(who);
}

void CMainFrame::EndProgramFromTray()
{
    m_closing.EndProgram(ProgramEnd::Asker::Person, MainFrameClosing::From::Tray);
}

bool CMainFrame::MayEndTransfers()
{
    return m_closing.MayEndTransfers();
}

LResult CMainFrame::OnIdleSave()
{
    return m_closing.OnIdleSave();
}

void CMainFrame::SaveLastSession()
{
    m_closing.SaveLastSession();
}
