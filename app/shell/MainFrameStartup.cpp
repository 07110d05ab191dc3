#include "app/shell/MainFrameStartup.h"

#include "app/lock/CLockController.h"
#include "app/mainframe/CMainFrame.h"
#include "app/mainframe/MainFrameApi.h"
#include "app/shell/CDefaultBrowserDlg.h"
#include "app/shell/CExitQDlg.h"
#include "app/shell/CLogoDlg.h"
#include "app/shell/CTaliroComDlg.h"
#include "app/shell/GeneralStartupCheck.h"
#include "app/webwindow/CLocalFolderView.h"
#include "app/webwindow/CWebFrame.h"
#include "app/webwindow/CWebFrameMaker.h"
#include "app/webwindow/CWebManager.h"
#include "app/webwindow/CWebThread.h"
#include "app/webwindow/WindowStateQuery.h"
#include "content/feeds/CRSSPanel.h"
#include "content/search/CSearchPanel.h"
#include "controls/CFolderChooser.h"
#include "controls/RepaintHold.h"
#include "core/messages/MainFrameMessages.h"
#include "core/options/AutoUpdateOptions.h"
#include "core/options/BrowserLockOptions.h"
#include "core/options/GeneralOptions.h"
#include "core/options/SessionsOptions.h"
#include "core/options/WindowsOptions.h"
#include "core/program/CRegistry.h"
#include "core/program/ProgramEnd.h"
#include "core/stores/favourites/CFavouritesStore.h"
#include "core/program/LauncherLink.h"
#include "core/program/LoadExternalInfo.h"
#include "core/records/TalUrl.h"
#include "core/storage/CDatabaseManager.h"
#include "core/storage/XmlLine.h"
#include "core/stores/history/CHistoryManager.h"
#include "core/text/TextIds.h"
#include "core/threads/CTalGC.h"
#include "core/threads/CTalMonitor.h"
#include "core/windows/IWebWindows.h"
#include "core/windows/MainFrameState.h"
#include "core/windows/TargetWindows.h"
#include "gui/CToolbarPanel.h"
#include "options/CWebSearchOptionsPage.h"
#include "panels/CFavoritesPanel.h"
#include "panels/CHistoryPanel.h"
#include "panels/CSessionFile.h"
#include "panels/CSessions.h"
#include "panels/CSessionsPanel.h"
#include "panels/CTalPanel.h"
#include "platform/AtomicFile.h"
#include "platform/DataFolder.h"
#include "platform/Messenger.h"
#include "platform/Registry.h"
#include "taskbar/clock/CTaskBarClock.h"
#include "taskbar/CTaskPanel.h"
#include "taskbar/CWindowDomainDlg.h"
#include "transfer/CFileTransferPanel.h"
#include "transfer/CFtpFileManager.h"
#include "transfer/FtpCommandLine.h"
#include "webview/CDesktopProperties.h"
#include "webview/CHtmlAnimateBar.h"
#include "webview/CTalDesktop.h"
#include "webview/CTalWebPage.h"
#include "webview/CWebDesktopView.h"
#include "webview/CWebView.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLayout>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>

using Platform::LParam;
using Platform::Messenger;

int MainFrameStartup::s_firstPageWaitMs = MainFrameStartup::FirstPageWaitMs;
int MainFrameStartup::s_firstPagePaintHoldMs = MainFrameStartup::FirstPagePaintHoldMs;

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

// A write killed before its rename leaves its temporary, plain, beside the
// file it never replaced; nothing else would ever remove it. Session and
// favourites folders are looked into a few levels deep.
void RemoveKilledWriteTemporaries()
{
    constexpr int depth = 4;
    const Platform::AtomicFile::Temporaries sessions{CSessionFile::Extension(),
                                                     QByteArrayLiteral("<\0s\0e\0s\0s\0i\0o\0n\0")};
    Platform::AtomicFile::removeTemporaries(CSessions::SessionsFolder(), sessions, depth);
    Platform::AtomicFile::removeTemporaries(Platform::dataFolder(), sessions, 0);
    Platform::AtomicFile::removeTemporaries(CFavouritesStore::FavouritesFolder(),
                                            {QStringLiteral(".url"), QByteArrayLiteral("[InternetShortcut]")}, depth);
    Platform::Registry::removeTemporaries();
}

} // namespace

bool MainFrameStartup::LoadFrame()
{
    // Drawn while it is built, the window would be drawn several times over,
    // each time through the graphics stack; it shows whole once it is built,
    // after the first page has its title.
    RepaintHold::Hold(&m_frame, s_firstPagePaintHoldMs);
    // Made at its stored place and size: a window made at another size and
    // placed afterwards kept drawing at its first size on some graphics
    // stacks, part of it black, while the start-up question was open.
    if (m_frame.m_desktopProperties->Load())
        m_frame.RestorePlacement(false);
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

// The first pages are asked for as soon as there is a desktop for their
// windows and bars to show them in; they load while the busy picture, the
// side panels, the history and the link window are built.
int MainFrameStartup::Build(CLogoDlg *splash)
{
    Status(splash, Text::Starting);
    Topmost(splash, false);
    SetStartupInProgress(true);
    if (!GetBrowserLockOptions().CheckAccess(BrowserLockOptions::StartupItem)) {
        SetStartupInProgress(false);
        return CMainFrame::BuildRefused;
    }
    Topmost(splash, true);
    PrepareFrame();
    // What the sessions page and the window list read of the options and the windows.
    CTalPanel::SetPanelMaker(QStringLiteral("sessions"), [] { return new CSessionsPanel(nullptr, true); });
    CTalPanel::SetPanelMaker(QStringLiteral("favorites"), [] { return new CFavoritesPanel(nullptr, true); });
    CTalPanel::SetPanelMaker(QStringLiteral("history"), [] { return new CHistoryPanel(nullptr, true); });
    CFtpFileManager::SetLocalViewMaker([](QWidget *parent) { return std::make_unique<CLocalFolderView>(parent); });
    CFolderChooser::Install();
    CTalPanel::SetPanelMaker(QStringLiteral("rss"), [] { return new CRSSPanel(nullptr, true); });
    CSessions::SetFolderSource([] { return GetSessionsOptions().GetSessionPath(); });
    RemoveKilledWriteTemporaries();
    CWindowDomainDlg::SetStateQuery(&QueryWindowState);
    CWindowDomainDlg::SetCaptionsQuery([] { return GetWindowsOptions().IsCaptionEnabled(); });
    CreateDesktop(splash);
    if (!CreateBars(splash))
        return FailBuild();
    // On a loaded machine the frame's load and the web engine's start may
    // take the whole limit before the window shows: it counts from here.
    RepaintHold::Renew(&m_frame, s_firstPagePaintHoldMs);
    ShowAtStart();
    ShowBars();
    RequestFirstPages();
    WaitForFirstPage();

    if (!CreateLaterParts(splash))
        return FailBuild();
    PlaceFirstWindowsAgain();
    CreateLockController();
    CreateLink(splash);
    Finish(splash);
    // The main window draws through the graphics stack, and every drawing
    // composes the whole window: drawn while the page is on its way, it would
    // hold the page's request and response back, and drawn while the later
    // parts come, it would be drawn whole again for each. It was held since
    // the frame was loaded; it draws once, whole, when all is built.
    RepaintHold::Release(&m_frame);
    LoadHistoryLater();
    return CMainFrame::BuildDone;
}

void MainFrameStartup::PrepareFrame()
{
    m_frame.setAcceptDrops(true);
    m_frame.m_menus.SetSystemMenu(false);
    m_frame.m_menus.SetSystemMenu(true);
    m_frame.PumpPendingMessages();
}

void MainFrameStartup::CreateDesktop(CLogoDlg *splash)
{
    CMainFrame &frame = m_frame;
    Status(splash, Text::CreatingDesktop);
    frame.m_desktop = new CTalDesktop(&frame);
    frame.setCentralWidget(frame.m_desktop);
    CWebDesktopView::InstallAsDesktopPage();
    frame.m_desktop->Create();
    frame.m_menus.ConnectCommandSources();
    CWebFrameMaker::Install(frame.m_desktop);
    // The bars, panels and views open addresses through the windows' owner.
    IWebWindows::install(&CWebManager::Instance());
    if (frame.m_desktopProperties->Load()) {
        CExitQDlg::SetStoredChoice(CDesktopProperties::GetExitOption());
        if (CDesktopProperties::Properties *current = frame.m_desktopProperties->NewCurrentProperties())
            WinMsgCom::SendRecord(frame.handle(),
                                  Message::MainFrame::DesktopProperties.With<Message::MainFrame::DesktopChoice::Apply>(),
                                  current);
    }
}

// The bars a web window reports to from its first moment: the task bar
// lists it, the address bar shows its address.
bool MainFrameStartup::CreateBars(CLogoDlg *splash)
{
    Status(splash, Text::CreatingTaskBar);
    CTaskPanel::SetClockMaker(&CTaskBarClock::Make);
    if (!m_frame.m_taskPanel->Create(&m_frame))
        return false;
    Status(splash, Text::CreatingToolbars);
    CToolbarPanel::SetAccessCheck(
        [] { return GetBrowserLockOptions().CheckAccess(BrowserLockOptions::BarsItem); });
    InstallQuickSearchOptions();
    return m_frame.m_toolbarPanel->Create(&m_frame);
}

void MainFrameStartup::ShowBars()
{
    m_frame.m_taskPanel->show();
    m_frame.m_toolbarPanel->show();
    m_frame.m_toolbarPanel->ShowMaximizeAllButtons(GetWindowsOptions().IsCaptionEnabled());
    // Before the first pages: their windows take the focus from here.
    m_frame.m_toolbarPanel->FocusBand(CToolbarPanel::AddressBand);
    // No window is open yet, and the start-up question may keep the bars
    // in view a while: the page commands are off until a window comes.
    m_frame.UpdateUIState(Message::MainFrame::UiState::Enables);
    m_frame.PumpPendingMessages();
}

// The pages of the command line, or the start-up pages without one. Asked
// for here on this thread, so they are on their way before anything else
// is built; the command line's other actions wait for the parts they use.
void MainFrameStartup::RequestFirstPages()
{
    if (CRegistry::GetCommandLine().HasArguments())
        OpenCommandLinePages();
    else
        CWebManager::Instance().OpenStartupPages();
    m_frame.PumpPendingMessages();
}

// The first page's request and its response each need a turn of this
// thread; the later parts, built meanwhile, would hold them back. So they
// wait until the page in front has its response and shows a title (its
// address until its own) or its load ends, a moment at most: a slow site
// does not keep them away. The moment counts from the start of the page's
// load, which a loaded machine's web engine may take long to reach; the
// window's paint hold counts from there too.
void MainFrameStartup::WaitForFirstPage()
{
    QWebEnginePage *page = FirstPage();
    // A page that had its response while it was asked for (a local one) has its title already.
    if (!page || !page->title().isEmpty())
        return;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(page, &QWebEnginePage::titleChanged, &loop, &QEventLoop::quit);
    QObject::connect(page, &QWebEnginePage::loadFinished, &loop, &QEventLoop::quit);
    QObject::connect(page, &QObject::destroyed, &loop, &QEventLoop::quit);
    CMainFrame *frame = &m_frame;
    QObject::connect(page, &QWebEnginePage::loadStarted, &loop, [frame, &limit] {
        limit.start(s_firstPageWaitMs);
        RepaintHold::Renew(frame, s_firstPagePaintHoldMs);
    }, Qt::SingleShotConnection);
    limit.start(s_firstPageWaitMs);
    loop.exec();
}

// The first pages' windows were laid out before the later parts (the side
// bar, a transfer panel the last run left shown) took their room: each is
// laid out again against the desktop those leave, as one made now would be,
// so its bottom is not left under a panel.
void MainFrameStartup::PlaceFirstWindowsAgain()
{
    if (QLayout *layout = m_frame.layout())
        layout->activate();
    for (const CWebManager::WebFrame &entry : CWebManager::Instance().GetFramesSnapshot()) {
        const auto *window = qobject_cast<const CTalFrame *>(entry.GetWindow());
        if (window && window->GetState() == CTalFrame::StateNormal)
            Platform::Messenger::sendMessage(entry.GetFrameHwnd(), Message::Placement, 1, 0);
    }
}

// The page of the web window in front, when it shows a web page.
QWebEnginePage *MainFrameStartup::FirstPage()
{
    CWebManager::WebFrame entry;
    if (!CWebManager::Instance().FindFrame(IWebWindows::active(), entry))
        return nullptr;
    auto *window = qobject_cast<CWebFrame *>(entry.GetWindow());
    CWebView *view = window && window->Thread() ? window->Thread()->WebView() : nullptr;
    if (!view || view->isHidden())
        return nullptr;
    return view->Page();
}

void MainFrameStartup::SetFirstPageWait(int ms)
{
    s_firstPageWaitMs = ms;
}

void MainFrameStartup::SetFirstPagePaintHold(int ms)
{
    s_firstPagePaintHoldMs = ms;
}

// The history, the largest database, is read once the first pages had a
// main-timer period to show (reading it sooner takes the processor from
// them), on a worker, and loads when that is done. Until then it is
// neither read nor saved; a close loads it first.
void MainFrameStartup::LoadHistoryLater()
{
    CMainFrame *frame = &m_frame;
    QTimer::singleShot(CMainFrame::MainTimerMs, frame, [frame] {
        const QPointer<CMainFrame> guard(frame);
        // The worker hands over to the application, which outlives it.
        Databases().ReadDeferredAhead([guard] {
            QMetaObject::invokeMethod(QCoreApplication::instance(), [guard] {
                if (guard && !IsAppExiting())
                    CHistoryManager::Instance().Load();
            }, Qt::QueuedConnection);
        });
    });
}

// Each part gives the first pages a turn before the next is built.
bool MainFrameStartup::CreateLaterParts(CLogoDlg *splash)
{
    // Still through the first pages' load: its page would start a renderer beside theirs.
    CToolbarPanel::SetAnimatedBarMaker(&CHtmlAnimateBar::MakeStill);
    m_frame.m_toolbarPanel->CreateAnimatedBar();
    m_frame.PumpPendingMessages();
    Status(splash, Text::PreparingSidePanels);
    CTalPanel::SetAccessCheck([](int item) { return GetBrowserLockOptions().CheckAccess(item); });
    if (!m_frame.m_talPanel->Create(&m_frame))
        return false;
    m_frame.PumpPendingMessages();
    Status(splash, Text::PreparingBars);
    if (!m_frame.m_searchPanel->Create(&m_frame))
        return false;
    m_frame.m_searchPanel->hide();
    m_frame.PumpPendingMessages();
    InstallTransferPanel(splash);
    return true;
}

// The transfer panel is made at its first use (a transfer, its command, a
// link saved to it), unless the last run left it shown.
void MainFrameStartup::InstallTransferPanel(CLogoDlg *splash)
{
    CMainFrame *frame = &m_frame;
    CFileTransferPanel::SetMaker([frame] { return frame->GetFileTransferPanel(); });
    WinMsgCom::TargetWindows::SetMaker(WinMsgCom::TargetFileTransferPanel, [] { CFileTransferPanel::Instance(); });
    if (!CFileTransferPanel::ShownAtStart())
        return;
    Status(splash, Text::CreatingFileTransferPanel);
    frame->GetFileTransferPanel();
    frame->PumpPendingMessages();
}

void MainFrameStartup::CreateLink(CLogoDlg *splash)
{
    Status(splash, Text::ConnectingToLauncher);
    m_frame.m_link = std::make_unique<CTaliroComDlg>();
    m_frame.m_link->Create();
    m_frame.PumpPendingMessages();
}

// The first start offers the favourites panel's import once; a start
// without that panel leaves the offer for the next start.
void MainFrameStartup::OfferFavouritesImport()
{
    GeneralOptions &general = GetGeneralOptions();
    if (!general.IsFirstTime() || !WinMsgCom::TargetWindows::Get(WinMsgCom::TargetFavoritesPanel))
        return;
    general.SetFirstTime(false);
    m_frame.m_mail.Send(WinMsgCom::TargetFavoritesPanel, Message::MainFrame::FavoritesStartup, 1, 0,
                        WinMsgCom::ModeSendTimeout, WinMsgCom::DefaultTimeoutMs);
}

void MainFrameStartup::Finish(CLogoDlg *splash)
{
    CMainFrame &frame = m_frame;
    Status(splash, Text::Ready);
    Topmost(splash, false);
    if (splash)
        splash->Close();

    OfferFavouritesImport();
    if (CRegistry::GetCommandLine().HasArguments())
        RunCommandLineActions();

    frame.StartMainTimer();
    SetStartupInProgress(false);
    frame.PumpPendingMessages();
    PostStartupUpdateCheck();
    PostGeneralStartupCheck();
    frame.UpdateUIState(Message::MainFrame::UiState::All);
}

void MainFrameStartup::CreateLockController()
{
    auto *lock = new CLockController(&m_frame);
    lock->SetPanels(m_frame.m_talPanel.get(), [frame = &m_frame]() -> CAutoHidePanel * { return frame->m_fileTransferPanel.get(); });
    CMainFrame *frame = &m_frame;
    QObject::connect(lock, &CLockController::exitRequested, frame, [frame] { frame->EndProgramFromTray(); });
}

// A part that fails after the first pages were asked for takes their
// windows with it: the frame that held them goes.
int MainFrameStartup::FailBuild()
{
    m_frame.CloseAllWebWindows(0);
    m_frame.m_saveOnExit = false;
    SetStartupInProgress(false);
    return CMainFrame::BuildFailed;
}

void MainFrameStartup::ShowAtStart()
{
    if (CRegistry::GetCommandLine().IsSet(CRegistry::LoadExternalInfo::Tray)) {
        m_frame.RestorePlacement(false);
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
    OpenCommandLinePages();
    RunCommandLineActions();
}

// The -open page (unless -ftp or -http came with it) and a plain URL, each
// in a new web window.
void MainFrameStartup::OpenCommandLinePages()
{
    using Info = CRegistry::LoadExternalInfo;
    const Info &line = CRegistry::GetCommandLine();
    if (!line.IsSet(Info::Ftp) && line.IsSet(Info::Open) && !line.IsSet(Info::Http))
        OpenInNewWindow(XmlObj::GetAttribute(line.GetText(Info::Open), QStringLiteral("href")));
    if (line.IsSet(Info::Command))
        OpenInNewWindow(line.GetText(Info::Command));
}

void MainFrameStartup::OpenInNewWindow(const QString &href)
{
    if (href.isEmpty())
        return;
    CWebManager::Instance().open({href, AddressKind::Unclassified, OpenTarget::NewWindow});
}

// -ftp, -lockapp and -autoexit.
void MainFrameStartup::RunCommandLineActions()
{
    using Info = CRegistry::LoadExternalInfo;
    const Info &line = CRegistry::GetCommandLine();
    if (line.IsSet(Info::Ftp)) {
        const QString element = line.GetText(Info::Ftp);
        if (XmlObj::GetAttribute(element, QStringLiteral("op")) == QLatin1String("UL"))
            StartFtpUploadFromCommandLine(element);
        else
            StartFtpDownloadFromCommandLine(element);
    }
    if (line.IsSet(Info::LockApp))
        Messenger::postMessage(m_frame.handle(), Message::MainFrame::Lock, 1, 0);
    if (line.IsSet(Info::AutoExit)) {
        const int ticks = XmlObj::ToInt(XmlObj::GetAttribute(line.GetText(Info::AutoExit), QStringLiteral("autoexit")));
        if (ticks > 0)
            Messenger::sendMessage(m_frame.handle(), Message::MainFrame::AutoExit, 0, ticks);
    }
}

void MainFrameStartup::PostGeneralStartupCheck()
{
    // Queued: the frame is on screen before the check may ask anything.
    QTimer::singleShot(0, &m_frame, [frame = &m_frame] {
        GeneralStartupCheck::Run([frame](int command, int argument) { return frame->WaitForLauncher(command, argument); },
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
