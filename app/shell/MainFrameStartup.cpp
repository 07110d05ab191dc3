#include "app/shell/MainFrameStartup.h"

#include "app/lock/CLockController.h"
#include "app/mainframe/CMainFrame.h"
#include "app/mainframe/MainFrameApi.h"
#include "app/shell/CDefaultBrowserDlg.h"
#include "app/shell/CExitQDlg.h"
#include "app/shell/CLogoDlg.h"
#include "app/shell/CTaliroComDlg.h"
#include "app/shell/GeneralStartupCheck.h"
#include "app/webwindow/CWebFrameMaker.h"
#include "app/webwindow/CWebManager.h"
#include "content/CSearchPanel.h"
#include "core/AutoUpdateOptions.h"
#include "core/CDatabaseManager.h"
#include "core/CRegistry.h"
#include "core/CTalGC.h"
#include "core/CTalMonitor.h"
#include "core/LauncherLink.h"
#include "core/LoadExternalInfo.h"
#include "core/MainFrameState.h"
#include "core/TalUrl.h"
#include "core/TargetWindows.h"
#include "core/TextIds.h"
#include "core/XmlLine.h"
#include "core/messages/MainFrameMessages.h"
#include "gui/CToolbarPanel.h"
#include "options/CBrowserLockOptionsPage.h"
#include "options/CWindowsOptionsPage.h"
#include "panels/CHistoryManager.h"
#include "panels/CTalPanel.h"
#include "platform/Messenger.h"
#include "taskbar/CTaskPanel.h"
#include "transfer/CFileTransferPanel.h"
#include "webview/CDesktopProperties.h"
#include "webview/CHtmlAnimateBar.h"
#include "webview/CTalDesktop.h"
#include "webview/CWebDesktopView.h"

#include <QTimer>

using Platform::LParam;
using Platform::Messenger;

namespace {

void Status(CLogoDlg *splash, int textId)
{
    if (splash)
        splash->SetStatus(textId);
}

void Topmost(CLogoDlg *splash, bool topmost)
{
    if (splash)
        splash->SetTopmost(topmost);
}

} // namespace

bool MainFrameStartup::LoadFrame()
{
    if (!m_frame.createHandle())
        return false;
    WinMsgCom::TargetWindows::Set(WinMsgCom::TargetMainFrame, m_frame.handle());
    if (!CreateWorkers())
        return false;
    m_frame.PumpPendingMessages();
    return true;
}

bool MainFrameStartup::CreateWorkers()
{
    m_frame.m_collector = new CTalGC;
    m_frame.m_collector->CreateThread();
    m_frame.m_monitor = new CTalMonitor;
    m_frame.m_monitor->CreateThread();
    if (!m_frame.m_collector->isRunning() || !m_frame.m_monitor->isRunning())
        return false;
    // The second monitor only shares the load; the frame runs without it.
    m_frame.m_monitor2 = new CTalMonitor;
    m_frame.m_monitor2->CreateThread();
    return true;
}

int MainFrameStartup::Build(CLogoDlg *splash)
{
    CMainFrame &frame = m_frame;
    Status(splash, Text::Starting);
    Topmost(splash, false);
    SetStartupInProgress(true);
    if (!CBrowserLockOptionsPage::GetOptions().CheckAccess(CBrowserLockOptionsPage::Options::StartupItem)) {
        SetStartupInProgress(false);
        return CMainFrame::BuildRefused;
    }
    Topmost(splash, true);
    Status(splash, Text::LoadingHistory);
    CHistoryManager::Instance().Load();

    frame.setAcceptDrops(true);
    frame.m_menus.SetSystemMenu(false);
    frame.m_menus.SetSystemMenu(true);
    frame.PumpPendingMessages();

    Status(splash, Text::CreatingDesktop);
    frame.m_desktop = new CTalDesktop(&frame);
    frame.setCentralWidget(frame.m_desktop);
    CWebDesktopView::InstallAsDesktopPage();
    frame.m_desktop->Create();
    frame.m_menus.ConnectCommandSources();
    CWebFrameMaker::Install(frame.m_desktop);
    if (frame.m_desktopProperties->Load()) {
        CExitQDlg::SetStoredChoice(CDesktopProperties::GetExitOption());
        if (CDesktopProperties::Properties *current = frame.m_desktopProperties->NewCurrentProperties())
            Messenger::sendMessage(frame.handle(), Message::MainFrame::DesktopProperties, 0, LParam(current));
    }

    if (!CreatePanels(splash))
        return FailBuild();
    CreateLockController();

    ShowAtStart();
    frame.m_taskPanel->show();
    frame.m_toolbarPanel->show();
    frame.PumpPendingMessages();
    frame.m_searchPanel->hide();

    Status(splash, Text::ConnectingToLauncher);
    frame.m_link = std::make_unique<CTaliroComDlg>();
    frame.m_link->Create();
    frame.PumpPendingMessages();

    Status(splash, Text::Ready);
    Topmost(splash, false);
    if (splash)
        splash->Close();

    frame.m_mail.Send(WinMsgCom::TargetFavoritesPanel, Message::MainFrame::FavoritesStartup, 1, 0,
               WinMsgCom::ModeSendTimeout, WinMsgCom::DefaultTimeoutMs);
    frame.m_toolbarPanel->ShowMaximizeAllButtons(CWindowsOptionsPage::GetOptions().IsCaptionEnabled());
    frame.m_toolbarPanel->FocusBand(CToolbarPanel::AddressBand);

    if (CRegistry::GetCommandLine().HasArguments())
        RunCommandLine();
    else
        CWebManager::Instance().OpenStartupPages();

    frame.m_timerRunning = Messenger::setTimer(frame.handle(), CMainFrame::MainTimerId, CMainFrame::MainTimerMs);
    SetStartupInProgress(false);
    frame.PumpPendingMessages();
    PostStartupUpdateCheck();
    PostGeneralStartupCheck();
    frame.UpdateUIState(3);
    return CMainFrame::BuildDone;
}

void MainFrameStartup::CreateLockController()
{
    auto *lock = new CLockController(&m_frame);
    lock->SetPanels(m_frame.m_talPanel.get(), m_frame.m_fileTransferPanel.get());
    CMainFrame *frame = &m_frame;
    QObject::connect(lock, &CLockController::exitRequested, frame, [frame] { frame->CloseOrHide(true, true, true); });
}

bool MainFrameStartup::CreatePanels(CLogoDlg *splash)
{
    Status(splash, Text::CreatingTaskBar);
    if (!m_frame.m_taskPanel->Create(&m_frame))
        return false;
    Status(splash, Text::CreatingToolbars);
    CToolbarPanel::SetAnimatedBarMaker(&CHtmlAnimateBar::Make);
    if (!m_frame.m_toolbarPanel->Create(&m_frame))
        return false;
    Status(splash, Text::PreparingSidePanels);
    if (!m_frame.m_talPanel->Create(&m_frame))
        return false;
    Status(splash, Text::PreparingBars);
    if (!m_frame.m_searchPanel->Create(&m_frame))
        return false;
    Status(splash, Text::CreatingFileTransferPanel);
    return m_frame.m_fileTransferPanel->Create(&m_frame);
}

int MainFrameStartup::FailBuild()
{
    m_frame.m_saveOnExit = false;
    SetStartupInProgress(false);
    return CMainFrame::BuildFailed;
}

void MainFrameStartup::ShowAtStart()
{
    if (CRegistry::GetCommandLine().IsSet(CRegistry::LoadExternalInfo::Tray)) {
        m_frame.SyncPlacement(false);
        m_frame.MinimizeToTray();
        return;
    }
    m_frame.show();
    m_frame.raise();
    m_frame.activateWindow();
    m_frame.SyncPlacement(false);
}

void MainFrameStartup::RunCommandLine()
{
    using Info = CRegistry::LoadExternalInfo;
    const Info &line = CRegistry::GetCommandLine();
    if (line.IsSet(Info::Ftp)) {
        const QString element = line.GetText(Info::Ftp);
        if (XmlObj::GetAttribute(element, QStringLiteral("op")) == QLatin1String("UL"))
            StartFtpUploadFromCommandLine(element);
        else
            StartFtpDownloadFromCommandLine(element);
    } else if (line.IsSet(Info::Open) && !line.IsSet(Info::Http)) {
        const QString href = XmlObj::GetAttribute(line.GetText(Info::Open), QStringLiteral("href"));
        if (!href.isEmpty()) {
            WinMsgCom::TalUrl url;
            url.SetHref(href);
            OpenTalUrl(&url, true);
        }
    }
    if (line.IsSet(Info::LockApp))
        Messenger::postMessage(m_frame.handle(), Message::MainFrame::Lock, 1, 0);
    if (line.IsSet(Info::AutoExit)) {
        const int ticks = XmlObj::ToInt(XmlObj::GetAttribute(line.GetText(Info::AutoExit), QStringLiteral("autoexit")));
        if (ticks > 0)
            Messenger::sendMessage(m_frame.handle(), Message::MainFrame::AutoExit, 0, ticks);
    }
    if (line.IsSet(Info::Command) && !line.GetText(Info::Command).isEmpty()) {
        WinMsgCom::TalUrl url;
        url.SetHref(line.GetText(Info::Command));
        OpenTalUrl(&url, true);
    }
}

void MainFrameStartup::PostGeneralStartupCheck()
{
    // Queued: the frame is on screen before the check may ask anything.
    QTimer::singleShot(0, &m_frame, [frame = &m_frame] {
        GeneralStartupCheck::Run([frame](int command, int argument) { return frame->AskLauncher(command, argument); },
                                 [frame](int command, int argument) { frame->PostLauncher(command, argument); },
                                 [frame](bool &alwaysCheck) {
                                     CDefaultBrowserDlg dialog(frame);
                                     const int answer = dialog.Ask(GetLangString(Text::NotDefaultBrowser), alwaysCheck);
                                     alwaysCheck = dialog.IsAlwaysCheck();
                                     return answer;
                                 });
    });
}

void MainFrameStartup::PostStartupUpdateCheck()
{
    const AutoUpdateOptions &options = GetAutoUpdateOptions();
    if (options.IsAutoUpdate() && options.GetUpdateCheck() == AutoUpdateOptions::CheckAtStart)
        m_frame.PostLauncher(LauncherCommand::Update, options.CheckRequest());
}
