#include "app/shell/CBrowserApp.h"
#include "core/messages/WebWindowMessages.h"

#include "app/mainframe/CMainFrame.h"
#include "app/mainframe/FileDownload.h"
#include "app/shell/CLogoDlg.h"
#include "app/shell/EventNesting.h"
#include "app/shell/HostedControlSettings.h"
#include "app/shell/MainFrameClosing.h"
#include "app/shell/PumpPendingMessages.h"
#include "app/webwindow/CWebManager.h"
#include "app/webwindow/TextSizeProfile.h"
#include "controls/MessageBoxes.h"
#include "core/options/AutoCompleteOptions.h"
#include "core/options/GeneralOptions.h"
#include "core/options/OptionsSaveGate.h"
#include "core/options/UserAgentOptions.h"
#include "core/program/CRegistry.h"
#include "core/program/ErrorLog.h"
#include "core/program/LastRunReport.h"
#include "core/program/RunMark.h"
#include "core/program/LauncherLink.h"
#include "core/program/LoadExternalInfo.h"
#include "core/security/CCryptoInterface.h"
#include "core/storage/CDatabaseManager.h"
#include "core/storage/PlainDatabases.h"
#include "core/stores/history/CHistoryManager.h"
#include "core/text/TextIds.h"
#include "core/windows/IWebWindows.h"
#include "core/windows/MainFrameState.h"
#include "options/CBrowserLockOptionsPage.h"
#include "options/CTalOptionsDlg.h"
#include "options/CUserAgentIDOptionsPage.h"
#include "platform/DataFolder.h"
#include "platform/Link.h"
#include "platform/Messenger.h"
#include "platform/StandardInput.h"
#include "platform/TerminationSignal.h"
#include "webview/CWebProfile.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImageReader>
#include <QLoggingCategory>
#include <QSessionManager>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

Q_LOGGING_CATEGORY(lcBrowserApp, "taliro.app")

using Platform::LParam;
using Platform::WParam;

namespace {

constexpr int kScreenshotDelayMs = 3000;

const QString kCipherMissing = QStringLiteral("Error starting program, cannot locate ossaril.dll");
const QString kLanguageDamaged
    = QStringLiteral("The language database file is corrupted, Self repair will now initalize");
// The history, the largest, loads once the first pages are asked for; the
// typed addresses when the address bar asks for them.
const QList<int> kLoadedLater{CDatabaseManager::History};
const QList<int> kLoadedOnFirstUse{CDatabaseManager::Address};

const QString kStoppedWithLauncher = QStringLiteral(
    "The last run of Taliro Pro stopped together with its launcher, without closing in order: the computer lost its "
    "power, or both programs were ended at once. What was saved before is kept; what changed shortly before it "
    "stopped (typed addresses, the bars, the window's place, the open windows) may not have been saved.");
const QString kDatabaseDamaged = QStringLiteral("Taliro Pro database is corrupted, Self repair will now initalize");

bool hasSwitch(const QStringList &arguments, const QStringList &names)
{
    for (const QString &argument : arguments) {
        if (argument == QLatin1String("--"))
            return false;
        for (const QString &name : names) {
            if (argument.compare(QLatin1Char('-') + name, Qt::CaseInsensitive) == 0
                || argument.compare(QLatin1Char('/') + name, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

QThread::Priority qtPriority(LParam priority)
{
    if (priority >= 2)
        return QThread::HighestPriority;
    if (priority == 1)
        return QThread::HighPriority;
    return QThread::NormalPriority;
}

} // namespace

CBrowserApp::CBrowserApp(QObject *parent)
    : QObject(parent),
      m_arguments(QCoreApplication::arguments().mid(1)),
      m_question([](const QString &text) { return ShowMessageBox(text, MB_YESNO | MB_ICONSTOP) == IDYES; })
{
}

CBrowserApp::~CBrowserApp()
{
    Platform::Messenger::setExceptionHandler({});
    delete m_frame.data();
    m_splash.reset();
    SetMainThreadId(0);
    destroyThreadId();
}

CMainFrame *CBrowserApp::GetMainFrame() const
{
    return m_frame.data();
}

int CBrowserApp::Exec()
{
    if (!InitInstance()) {
        EndStartWithLauncher();
        return ExitInstance(ExitNotStarted);
    }
    return Run();
}

// A start that ended having told the person why, or as it was asked to,
// has the launcher put what it deciphered at rest and end with it, starting
// no browser asked for meanwhile; one that ended without a word is the
// launcher's to tell.
void CBrowserApp::EndStartWithLauncher()
{
    if ((!m_startEndTold && !ProgramEnd::IsEnding()) || m_restoreAsked || !m_instanceLock || !m_instanceLock->isLocked())
        return;
    for (const auto &[command, argument] : MainFrameClosing::LauncherCommandsAtExit(false, true, false))
        SendLauncherCommand(command, command == LauncherCommand::Exit ? LauncherCommand::StartEnded : argument, false);
}

bool CBrowserApp::InitInstance()
{
    SetMainThreadId(createThreadId());
    Platform::Messenger::setExceptionHandler(
        [this](std::exception_ptr error, quint32) { ProcessWndProcException(error); });
    auto *watcher = new Platform::TerminationSignal(this);
    connect(watcher, &Platform::TerminationSignal::received, this, [this] { CloseOrderly(ProgramEnd::Asker::Signal); });

    // The launcher keeps the browser single and holds the database key: no
    // launcher, no browser, and no message either.
    if (!IsLauncherRunning()) {
        qCInfo(lcBrowserApp, "the launcher is not running: the browser ends");
        return false;
    }
    if (!TakeInstance())
        return false;
    m_crypto = std::make_unique<CCryptoInterface>();
    if (!m_crypto->Init(CCryptoInterface::libraryPath())) {
        qCWarning(lcBrowserApp, "cipher library: %s", qPrintable(m_crypto->errorText()));
        ShowMessageBox(kCipherMissing, MB_ICONSTOP);
        m_startEndTold = true;
        return false;
    }
    InstallMessageBoxHandlers();
    SetOptionsSaveGate(&IsStartupInProgress);
    const QString lastRun = LastRunReport::Take();
    const bool markLeft = RunMark::WasLeft();
    if (!RunMark::Set())
        qCWarning(lcBrowserApp, "the data folder refused the mark of a running browser");
    // A run the launcher saw end abnormally has told why; one that stopped
    // with its launcher has only its mark.
    const QString told = lastRun.isEmpty() && markLeft ? kStoppedWithLauncher : lastRun;
    if (!told.isEmpty()) {
        qCWarning(lcBrowserApp, "%s", qPrintable(told));
        m_notices.append(told);
    }

    CRegistry::LoadPaths();
    // Read before anything waits on the launcher, which may still be handing
    // over a long address.
    const QStringList arguments = StartArguments();
    // The launcher deciphers while the splash shows and the web engine starts.
    Databases().DecipherAhead(kLoadedLater, kLoadedOnFirstUse);
    CRegistry::GetCommandLine().ParseCommand(arguments);
    const bool tray = CRegistry::GetCommandLine().IsSet(CRegistry::LoadExternalInfo::Tray);

    m_splash = std::make_unique<CLogoDlg>();
    if (!tray)
        m_splash->ShowSplash(SplashTimeoutSeconds, Text::StartingProgram);
    PumpPendingMessages();
    LoadPictureReadersAhead();
    StartWebEngine();

    if (!LoadDatabases() || !PrepareEnvironment())
        return false;
    if (m_splash->IsShown()) {
        m_splash->SetTopmost(false);
        m_splash->SetTopmost(true);
    }
    if (IsServerSwitchOnly(arguments)) {
        CloseSplash();
        m_startEndTold = true;
        return false;
    }

    LoadWebControlSettings();
    CUserAgentIDOptionsPage::SetUserAgentApplier(&CWebProfile::ApplyPageSettings);
    InstallWebHandOffs();
    m_profileLoaded = true;

    if (!CreateMainFrame())
        return false;
    return BuildMainFrame();
}

// One browser per data folder, whoever starts it: a second one ends at once,
// before it touches a database.
bool CBrowserApp::TakeInstance()
{
    const QString folder = Platform::Link::folder();
    if (folder.isEmpty())
        return false;
    m_instanceLock = std::make_unique<QLockFile>(folder + QStringLiteral("/browser.lock"));
    // A browser that died leaves a lock its process no longer holds: taken over.
    m_instanceLock->setStaleLockTime(0);
    if (m_instanceLock->tryLock(0))
        return true;
    qCInfo(lcBrowserApp, "another browser runs for this data folder: this one ends");
    return false;
}

// The launcher's start address comes on the standard input, never on the
// command line nor through a file; it is read once, its first line, and
// becomes the address argument.
QStringList CBrowserApp::StartArguments() const
{
    QStringList arguments = m_arguments;
    const qsizetype end = arguments.indexOf(QStringLiteral("--"));
    const qsizetype at = arguments.indexOf(StartUrlSwitch);
    if (at < 0 || (end >= 0 && end < at))
        return arguments;
    arguments.removeAt(at);
    const QString input = QString::fromUtf8(Platform::readStandardInput());
    const QString url = input.section(QLatin1Char('\n'), 0, 0).remove(QLatin1Char('\r'));
    if (!url.isEmpty())
        arguments << QStringLiteral("--") << url;
    return arguments;
}

// Component-server switches have no counterpart here: registering ends the
// run as it would after registering, a start as a server is a normal start.
bool CBrowserApp::IsServerSwitchOnly(const QStringList &arguments) const
{
    if (hasSwitch(arguments, {QStringLiteral("RegServer"), QStringLiteral("UnregServer")})) {
        qCInfo(lcBrowserApp, "component registration is not used on this system: nothing to do");
        return true;
    }
    if (hasSwitch(arguments, {QStringLiteral("Embedding"), QStringLiteral("Automation")}))
        qCInfo(lcBrowserApp, "started as a component server: there is none on this system, starting normally");
    return false;
}

// The first icon read from a file loads every picture format's reader and
// the libraries they use; a worker loads them while the web engine starts,
// before the main frame's first icons.
void CBrowserApp::LoadPictureReadersAhead()
{
    QThreadPool::globalInstance()->start([] { QImageReader::supportedImageFormats(); });
}

// The engine starts its helper processes on its own once its profile
// exists: made here, they come up while the databases load and the main
// frame is built, and the first page finds them ready. The profile takes the
// user agent and the control settings once they are read.
void CBrowserApp::StartWebEngine()
{
    CWebProfile::Instance();
    qCInfo(lcBrowserApp, "web engine started");
}

bool CBrowserApp::LoadDatabases()
{
    // What comes once the notices were shown (the history loads later) is shown at once.
    Databases().SetNoticeHandler([this](const QString &text) {
        if (m_noticesShown)
            MainFrameMessageBox(text, MB_ICONEXCLAMATION, false);
        else
            m_notices.append(text);
    });
    // Has the launcher decipher every database (1101, waited for) and loads
    // them; the history, the largest, loads once the first pages are asked
    // for, and the launcher deletes the plain files after it. The typed
    // addresses are read meanwhile and load when the address bar asks for
    // them (an old or foreign file may hold 100,000).
    if (Databases().InitDatabases(kLoadedLater, kLoadedOnFirstUse)) {
        qCInfo(lcBrowserApp, "databases loaded");
        return true;
    }
    // The loader falls back on backups and defaults by itself; it fails
    // only when the launcher hung or ended, and then a restore would only
    // put older data over good files.
    const QString reason = Databases().LastError();
    qCWarning(lcBrowserApp, "databases not loaded: %s", qPrintable(reason));
    // The splash, which stays on top, goes first: under it the box would
    // leave the start looking hung.
    CloseSplash();
    ShowMessageBox(reason.isEmpty() ? kLanguageDamaged : reason, MB_ICONSTOP);
    m_startEndTold = true;
    return false;
}

CRegistry::Options CBrowserApp::LoadStartOptions()
{
    CTalOptionsDlg::LoadOptions();
    CBrowserLockOptionsPage::InstallPasswordDialogs();
    CRegistry::Options options;
    options.homePage = GetGeneralOptions().GetHomePage();
    options.minimizeResource = GetGeneralOptions().IsMinimizeResource();
    options.userAgent = GetUserAgentOptions().EffectiveUserAgent();
    options.autoClearWhenExit = GetAutoCompleteOptions().IsAutoClearWhenExit();
    return options;
}

bool CBrowserApp::PrepareEnvironment()
{
    if (CRegistry::LoadEnvironment(LoadStartOptions()))
        return true;
    FailStart(kDatabaseDamaged, LauncherCommand::AllDatabases);
    return false;
}

void CBrowserApp::FailStart(const QString &text, int restoreArgument)
{
    CloseSplash();
    ShowMessageBox(text, MB_ICONSTOP);
    SendLauncherCommand(ILauncherLink::RestoreDatabases, restoreArgument, false);
    m_restoreAsked = true;
}

bool CBrowserApp::CreateMainFrame()
{
    std::unique_ptr<CMainFrame> made = CMainFrame::Make();
    if (!made) {
        qCWarning(lcBrowserApp, "the main frame cannot be created");
        CloseSplash();
        return false;
    }
    // The application deletes the frame as it ends, or the frame goes on its own (OnFrameDestroyed).
    CMainFrame *frame = made.release();
    m_frame = frame;
    connect(frame, &CMainFrame::windowDestroyed, this, &CBrowserApp::OnFrameDestroyed);
    frame->hide();
    PumpPendingMessages();
    if (!CRegistry::GetCommandLine().IsSet(CRegistry::LoadExternalInfo::Tray))
        frame->SyncPlacement(false);
    return true;
}

bool CBrowserApp::BuildMainFrame()
{
    const int result = m_frame->StartupBuild(m_splash && m_splash->IsShown() ? m_splash.get() : nullptr);
    m_splash.reset();
    if (result == CMainFrame::BuildDone) {
        qCInfo(lcBrowserApp, "main frame built");
        SendLauncherCommand(LauncherCommand::Backup, LauncherCommand::AllDatabases, false);
        ShowNotices();
        return true;
    }
    qCWarning(lcBrowserApp, "the main frame's build ended with %d", result);
    if (result == CMainFrame::BuildFailed) {
        SendLauncherCommand(ILauncherLink::RestoreDatabases, LauncherCommand::AllDatabases, false);
        m_restoreAsked = true;
    }
    // Refused, it ends as the person chose.
    m_startEndTold = result == CMainFrame::BuildRefused;
    // A refused or failed start leaves the databases as the launcher has them.
    m_frame->SetSaveOnExit(false);
    delete m_frame.data();
    return false;
}

void CBrowserApp::CloseSplash()
{
    if (m_splash)
        m_splash->Close();
    m_splash.reset();
}

// What the database loader had to tell waits until there is a window to tell it in.
void CBrowserApp::ShowNotices()
{
    for (const QString &text : std::as_const(m_notices))
        MainFrameMessageBox(text, MB_ICONEXCLAMATION, false);
    m_notices.clear();
    m_noticesShown = true;
}

int CBrowserApp::Run()
{
    if (!m_frame)
        return ExitInstance(ExitNotStarted);
    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        gui->setQuitOnLastWindowClosed(false);
        connect(gui, &QGuiApplication::commitDataRequest, this, &CBrowserApp::OnSessionEnd);
    }
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
        // Something else ended the loop: the frame still saves and tells the launcher.
        if (m_frame && !m_frame->IsClosing())
            m_frame->EndProgram(ProgramEnd::Asker::Program);
    });
    if (ProgramEnd::IsWaiting()) {
        // Cut short, the start may not have opened every window of the
        // previous session: the one on disk stays.
        m_frame->KeepLastSession();
        QTimer::singleShot(0, this, [this] { CloseOrderly(ProgramEnd::WhoAsked()); });
    }
    ScheduleScreenshot();

    int code = ExitNormal;
    m_loopRunning = true;
    try {
        QCoreApplication::exec();
    } catch (...) {
        code = OnLoopException(std::current_exception());
    }
    m_loopRunning = false;
    delete m_frame.data();
    return ExitInstance(code);
}

void CBrowserApp::LoadWebControlSettings()
{
    if (!HostedControlSettings::Write())
        qCWarning(lcBrowserApp, "cannot write the web control settings");
    TextSizeProfile::Load();
    CWebProfile::SetControlSettings(HostedControlSettings::EngineSettings());
}

int CBrowserApp::ExitInstance(int code)
{
    ProgramEnd::End();
    // A start that ended before the history loaded leaves no plain files.
    Databases().DropDeferred();
    PutPlainDatabasesAtRest();
    if (m_profileLoaded && !TextSizeProfile::Save())
        qCWarning(lcBrowserApp, "cannot save the text size");
    // Everything is written: the history's memory goes with the process.
    CHistoryManager::Instance().LeaveAtExit();
    Databases().LeaveAtExit(CDatabaseManager::History);
    return code;
}

// The launcher puts the databases at rest once the browser has saved them;
// when it ended first, the browser that it started does so itself.
void CBrowserApp::PutPlainDatabasesAtRest()
{
    if (!m_crypto || IsLauncherRunning())
        return;
    const PlainDatabases::Result result = PlainDatabases::PutAtRest(Platform::dataFolder(), *m_crypto);
    if (!result.error.isEmpty())
        qCWarning(lcBrowserApp, "the launcher ended and the databases stay plain: %s", qPrintable(result.error));
    if (!result.atRest.isEmpty())
        qCInfo(lcBrowserApp, "the launcher ended: put at rest %s", qPrintable(result.atRest.join(QLatin1Char(' '))));
    for (qsizetype i = 0; i < result.kept.size(); ++i)
        qCWarning(lcBrowserApp, "the launcher ended and a plain file stays: %s: %s", qPrintable(result.kept.at(i)),
                  qPrintable(result.keptWhy.at(i)));
    if (result.kept.isEmpty() && result.error.isEmpty())
        return;
    const QString what = result.error.isEmpty()
                             ? QStringLiteral("everything it had in use itself: %1.").arg(result.keptWhy.join(u"; "))
                             : QStringLiteral("what it had in use itself. %1").arg(result.error);
    LastRunReport::Add(QStringLiteral("When Taliro Pro last ended, its launcher had ended first, and Taliro Pro could "
                                      "not encipher %1 That stayed unenciphered in the data folder until this start "
                                      "took it up again; nothing was lost.")
                           .arg(what));
}

// For the documentation's picture only: scripts/screenshot names the file;
// the browser saves its main window there once it has settled, then ends.
void CBrowserApp::ScheduleScreenshot()
{
    const QString path = qEnvironmentVariable("TALIRO_SCREENSHOT");
    if (path.isEmpty())
        return;
    QTimer::singleShot(kScreenshotDelayMs, this, [this, path] {
        if (m_frame && !m_frame->grab().save(path))
            qCWarning(lcBrowserApp, "cannot save the picture to %s", qPrintable(path));
        CloseOrderly(ProgramEnd::Asker::Timer);
    });
}

void CBrowserApp::OnFrameDestroyed()
{
    qCInfo(lcBrowserApp, "main frame closed");
    EndLoop();
}

void CBrowserApp::EndLoop()
{
    ProgramEnd::End();
    QCoreApplication::exit(0);
}

void CBrowserApp::CloseOrderly(ProgramEnd::Asker who)
{
    if (!m_frame || IsStartupInProgress() || !m_loopRunning) {
        // During the start-up the frame closes as soon as its build is done;
        // a question the start asks (the start-up prompt, a box) would hold
        // it until answered, and nobody answers a logout.
        ProgramEnd::Ask(who);
        EventNesting::EndModalLoops();
        return;
    }
    m_frame->EndProgram(who);
}

void CBrowserApp::OnSessionEnd(QSessionManager &manager)
{
    if (m_frame && m_frame->UnfinishedTransfers() > 0 && !m_frame->IsClosing() && manager.allowsInteraction()) {
        const bool end = m_frame->MayEndTransfers();
        manager.release();
        if (!end) {
            manager.cancel();
            return;
        }
    }
    CloseOrderly(ProgramEnd::Asker::Signal);
}

bool CBrowserApp::PumpMessage()
{
    if (ProgramEnd::IsEnded())
        return false;
    QCoreApplication::processEvents();
    return !ProgramEnd::IsEnded();
}

int CBrowserApp::Invoke(int, int code, void *)
{
    if (code != CodePump)
        return 1;
    return PumpMessage() ? 0 : 1;
}

void CBrowserApp::threadMessageProc(quint32 msg, WParam, LParam lParam)
{
    if (msg != Message::MainFrame::ThreadPriority)
        return;
    m_priority = int(lParam);
    // A raised priority needs rights a user seldom has; the request is kept
    // and the scheduler's fair share is left as it is.
    QThread::currentThread()->setPriority(qtPriority(lParam));
    qCInfo(lcBrowserApp, "main thread priority %d asked", m_priority);
}

void CBrowserApp::ProcessWndProcException(std::exception_ptr error)
{
    const quint32 active = IWebWindows::active();
    if (active) {
        GetWebHandle()->Reset();
        GetWebHandle()->SetId(active);
        if (CWebManager::Instance().lookUp(*GetWebHandle()))
            Send(WinMsgCom::TargetFrame, Message::CloseWindow,
                 Message::WParamOf(Message::WebFrame::TeardownKind::AfterFailure), 0, WinMsgCom::ModeSendTimeout,
                 CloseWebWindowTimeoutMs);
    }
    WriteErrorLog(error, true, QString());
}

int CBrowserApp::OnLoopException(std::exception_ptr error)
{
    WriteErrorLog(error, false, QString());
    if (!m_frame || m_frame->IsClosing())
        return ExitAfterError;
    // The launcher starts the browser again once this one is gone; the
    // program never starts a program file of its own.
    const bool restart = m_question(GetLangString(Text::RestartQuestion));
    ProgramEnd::Ask(ProgramEnd::Asker::Program);
    ProgramEnd::BeginTearDown();
    Databases().LeaveReplacedLinesToProcessEnd();
    SaveDatabase(CDatabaseManager::All, true);
    Databases().FinishBackgroundSave();
    for (const auto &[command, argument] : MainFrameClosing::LauncherCommandsAtExit(false, true, restart))
        SendLauncherCommand(command, argument, false);
    m_frame->SetSaveOnExit(false);
    return ExitAfterError;
}
