#include "app/shell/MainFrameClosing.h"

#include "app/lock/CLockController.h"
#include "app/mainframe/CMainFrame.h"
#include "app/shell/CExitQDlg.h"
#include "app/shell/EventNesting.h"
#include "app/shell/RefusedClose.h"
#include "app/webwindow/CWebManager.h"
#include "content/search/CSearchPanel.h"
#include "controls/MessageBoxes.h"
#include "core/messages/MainFrameMessages.h"
#include "core/options/GeneralOptions.h"
#include "core/options/HistoryOptions.h"
#include "core/program/ErrorLog.h"
#include "core/program/LastRunReport.h"
#include "core/program/LauncherLink.h"
#include "core/records/TalUrl.h"
#include "core/storage/CDatabaseManager.h"
#include "core/storage/DatabaseWords.h"
#include "core/stores/history/CHistoryManager.h"
#include "core/text/TextIds.h"
#include "core/threads/CTalGC.h"
#include "core/windows/MainFrameState.h"
#include "gui/CToolbarPanel.h"
#include "options/CHistoryOptionsPage.h"
#include "options/CTalOptionsDlg.h"
#include "panels/CSessionFile.h"
#include "panels/CTalPanel.h"
#include "platform/DataFolder.h"
#include "platform/Messenger.h"
#include "platform/Registry.h"
#include "platform/WriteRefusal.h"
#include "taskbar/CTaskPanel.h"
#include "transfer/CFileTransferPanel.h"
#include "webview/CDesktopProperties.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QScopeGuard>

#include <utility>

using Platform::LResult;

Q_LOGGING_CATEGORY(lcClosing, "taliro.app.close")

namespace {

constexpr int ThreadPriorityHighest = 2;

} // namespace

MainFrameClosing::MainFrameClosing(CMainFrame &frame) : m_frame(frame) {}

MainFrameClosing::~MainFrameClosing() = default;

QList<QPair<int, int>> MainFrameClosing::LauncherCommandsAtExit(bool repair, bool saveOnExit, bool restart)
{
    QList<QPair<int, int>> commands;
    if (saveOnExit)
        commands.append({LauncherCommand::Encipher, LauncherCommand::AllDatabases});
    if (repair)
        commands.append({LauncherCommand::Repair, 0});
    else if (saveOnExit)
        commands.append({restart ? LauncherCommand::StartBrowser : LauncherCommand::Exit, 0});
    return commands;
}

void MainFrameClosing::OnClose()
{
    if (m_frame.m_restartRequested || m_frame.m_repairRequested) {
        ExitAsked();
        return;
    }
    CExitQDlg question(&m_frame, CExitQDlg::IsTrayAvailable(), RunningTransfers());
    if (question.exec() != QDialog::Accepted)
        return;
    switch (question.Choice()) {
    case CExitQDlg::HideToTray:
        HideToTray(false);
        break;
    case CExitQDlg::HideAndCloseWindows:
        HideToTray(true);
        break;
    case CExitQDlg::Restart:
        m_frame.m_restartRequested = true;
        ExitAsked();
        break;
    default:
        ExitAsked();
        break;
    }
}

// The person is there to be asked what to do should the disk refuse the saves.
void MainFrameClosing::ExitAsked()
{
    EndProgram(ProgramEnd::Asker::Person);
}

int MainFrameClosing::RunningTransfers() const
{
    return m_frame.UnfinishedTransfers();
}

bool MainFrameClosing::MayEndTransfers()
{
    const int running = RunningTransfers();
    if (running == 0)
        return true;
    const QString question = CExitQDlg::RunningTransfersText(running) + QStringLiteral("\n\n")
                             + GetLangString(Text::EndNowQuestion);
    return ShowMessageBox(question, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, &m_frame) == IDYES;
}

void MainFrameClosing::EndProgram(ProgramEnd::Asker who, From from)
{
    ProgramEnd::Ask(who);
    // A close under way that asks the person (the disk refused its saves)
    // is not answered by a logout: the question ends, the next start tells.
    if (ProgramEnd::Current() >= ProgramEnd::Phase::TearingDown) {
        if (!ProgramEnd::MayAskThePerson())
            EventNesting::EndModalLoops();
        return;
    }
    // A locked frame ends locked: its password box would hold the close.
    if (CLockController *lock = CLockController::Instance())
        lock->EndPrompts();
    const bool skipPlacementSave = from == From::Tray;
    if (EventNesting::IsNested()) {
        CloseAfterNestedLoops(skipPlacementSave);
        return;
    }
    TearDown(skipPlacementSave);
}

void MainFrameClosing::HideToTray(bool closeWindows)
{
    SaveAndHide(true);
    m_frame.MinimizeToTray();
    if (closeWindows)
        CloseWebWindows();
    SaveDatabase(CDatabaseManager::All, true);
}

// The steps a hide and an end share: the frame hides, everything is saved
// and the panels hide. Ending, the frame's thread goes first and its timer
// stops.
void MainFrameClosing::SaveAndHide(bool skipPlacementSave)
{
    const bool exit = IsAppExiting();
    m_frame.hide();
    // What was posted before the close arrives now; the frame's own pump
    // refuses to run once the program ends.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    if (exit) {
        Databases().LeaveSaveRefusalsToTheClose();
        Databases().LeaveReplacedLinesToProcessEnd();
        m_frame.PostToMainThread(Message::MainFrame::ThreadPriority, 0, ThreadPriorityHighest);
        m_frame.StopMainTimer();
        m_frame.SyncPlacement(true);
    }
    if (m_frame.m_optionsDlg && m_frame.m_optionsDlg->IsOpen())
        m_frame.m_optionsDlg->EndSheet(2);
    // A close right after the start finds the history not loaded yet: it
    // loads now, so it is saved and put at rest with the rest. A program
    // that ends only adds what was visited to the stored lines.
    CHistoryManager &history = CHistoryManager::Instance();
    if (exit)
        history.LoadAtExit();
    else
        history.Load();
    SaveAll();
    // The panels keep whether they were open, before they are hidden; the
    // search panel its place and tabs, which nothing else writes at the end.
    if (m_frame.m_talPanel)
        m_frame.m_talPanel->SaveState();
    if (m_frame.m_fileTransferPanel)
        m_frame.m_fileTransferPanel->SaveSettings();
    if (m_frame.m_searchPanel)
        m_frame.m_searchPanel->SaveSettings();
    HidePanels();
    if (!skipPlacementSave)
        m_frame.SyncPlacement(true);
    m_frame.hide();
}

void MainFrameClosing::TearDown(bool skipPlacementSave)
{
    ProgramEnd::BeginTearDown();
    // A frame destroyed while its close runs waits for the close's end.
    const auto teardownDone = qScopeGuard([this] {
        ProgramEnd::EndTearDown();
        if (std::exchange(m_destroyWaiting, false))
            m_frame.DestroyWindow();
    });
    SaveAndHide(skipPlacementSave);
    CWebManager::Instance().SaveFtpLogins();
    CloseWebWindows();
    // Ending cancels the transfers, as the exit question says: a partial
    // file left behind could never be resumed.
    if (m_frame.m_fileTransferPanel)
        m_frame.m_fileTransferPanel->EndTransfersAtExit();
    DestroyPanels();
    const bool collectorRuns = m_frame.m_collector && m_frame.m_collector->threadId();
    m_frame.StopWorkers();
    SaveDatabase(CDatabaseManager::All, true);
    KeepWhatTheDiskRefused();
    if (IsHistoryCleared())
        ForgetLastSession();
    m_frame.setEnabled(false);
    // Without a collector no 2039 would ever come back to end the frame.
    if (IsImmediateDestruction() || !collectorRuns)
        m_destroyWaiting = true;
}

// An end that arrives inside a message box, a dialog or a pump would tear
// the frame down under the handler that opened it, which goes on with the
// frame once its loop returns. The dialogs are ended instead (and those
// that open meanwhile, while the end waits), and the frame closes once
// every handler has returned. An end asked again meanwhile waits with it.
void MainFrameClosing::CloseAfterNestedLoops(bool skipPlacementSave)
{
    qCInfo(lcClosing, "a close inside a dialog or a pump: the frame closes once they have returned");
    EventNesting::EndModalLoops();
    EventNesting::AtTopLevel(&m_frame, [this, skipPlacementSave] {
        if (ProgramEnd::IsWaiting())
            TearDown(skipPlacementSave);
    });
}

// A save the disk refused leaves its file as it was saved before. The
// person who asked for the close may free some room and save again, or end
// without the changes; a close nobody could ask about is told at the next
// start.
void MainFrameClosing::KeepWhatTheDiskRefused()
{
    Databases().FinishBackgroundSave();
    RefusedClose refused = Refused();
    while (!refused.IsEmpty() && AskToSaveAgain(refused)) {
        SaveDatabase(CDatabaseManager::All, true);
        Databases().FinishBackgroundSave();
        SaveRefusedSessionAgain();
        refused = Refused();
    }
    if (refused.IsEmpty())
        return;
    const QString report = refused.Report(Platform::dataFolder());
    qCInfo(lcClosing, "%s", qPrintable(report));
    if (!ProgramEnd::MayAskThePerson())
        LastRunReport::Add(report);
}

RefusedClose MainFrameClosing::Refused() const
{
    RefusedClose refused;
    const QMap<int, Platform::DiskError::Kind> saves = Databases().RefusedSaves();
    for (auto it = saves.cbegin(); it != saves.cend(); ++it)
        refused.Add(DatabaseWords::OfDatabase(it.key()), it.value());
    if (m_refusedSession)
        refused.Add(DatabaseWords::OfFile(QFileInfo(CSessionFile::GetDefaultSessionPath()).fileName()),
                    Platform::DiskError::kindOf(m_refusedSession->WriteError(), Platform::dataFolder()));
    return refused;
}

bool MainFrameClosing::AskToSaveAgain(const RefusedClose &refused)
{
    if (!ProgramEnd::MayAskThePerson())
        return false;
    const int answer = ShowMessageBox(refused.Question(Platform::dataFolder()), MB_RETRYCANCEL | MB_ICONEXCLAMATION);
    // A signal that came while the box was open ended it: its answer counts for nothing.
    return answer == IDRETRY && ProgramEnd::MayAskThePerson();
}

void MainFrameClosing::SaveRefusedSessionAgain()
{
    if (m_refusedSession && m_refusedSession->Save(CSessionFile::GetDefaultSessionPath()))
        m_refusedSession.reset();
}

bool MainFrameClosing::HoldDestruction()
{
    if (!ProgramEnd::IsTearingDown())
        return false;
    m_destroyWaiting = true;
    return true;
}

void MainFrameClosing::SaveAll()
{
    // The history first: at the end of the program its file, the largest,
    // is written while the rest is saved and the windows close; after a few
    // visits only their entries are, as a journal.
    const bool exitSave = IsAppExiting() && m_frame.m_saveOnExit;
    if (!exitSave || !CHistoryManager::Instance().SaveJournalAtExit())
        CWebManager::Instance().SaveLists();
    if (exitSave)
        Databases().SaveInBackground(CDatabaseManager::History);
    CTalOptionsDlg::SaveOptions();
    SaveLastSession();
    CDesktopProperties::SetExitOption(CExitQDlg::ProgramChoice());
    m_frame.m_desktopProperties->Save();
    // Settings a full or read-only disk refused before go now, if it takes them.
    Platform::Registry::flush();
}

void MainFrameClosing::HidePanels()
{
    if (m_frame.m_talPanel)
        m_frame.m_talPanel->hide();
    if (m_frame.m_fileTransferPanel)
        m_frame.m_fileTransferPanel->hide();
}

void MainFrameClosing::DestroyPanels()
{
    m_frame.m_toolbarPanel.reset();
    m_frame.m_searchPanel.reset();
    m_frame.m_talPanel.reset();
    m_frame.m_fileTransferPanel.reset();
    m_frame.m_taskPanel.reset();
}

void MainFrameClosing::CloseWebWindows()
{
    try {
        m_frame.OnProgramMessage(Message::MainFrame::CloseAll,
                                 Message::WParamOf(Message::MainFrame::CloseAllKind::Every), 0);
    } catch (...) {
        // Closing goes on whatever a web window did; the error is kept.
        WriteErrorLog(std::current_exception(), false, QString());
    }
}

LResult MainFrameClosing::OnIdleSave()
{
    if (!m_frame.m_saveOnExit || IsStartupInProgress())
        return 0;
    SaveAll();
    SavePanelSettings();
    SaveDatabase(CDatabaseManager::All, true);
    m_frame.PostLauncher(LauncherCommand::Encipher, LauncherCommand::AllDatabases);
    return 1;
}

void MainFrameClosing::SavePanelSettings()
{
    if (m_frame.m_toolbarPanel)
        m_frame.m_toolbarPanel->SaveSettings();
    if (m_frame.m_searchPanel)
        m_frame.m_searchPanel->SaveSettings();
    if (m_frame.m_talPanel)
        m_frame.m_talPanel->SaveSettings();
    if (m_frame.m_fileTransferPanel)
        m_frame.m_fileTransferPanel->SaveSettings();
}

bool MainFrameClosing::IsHistoryCleared()
{
    const HistoryOptions &history = GetHistoryOptions();
    return history.IsTrackingDisabled() || history.IsAutoCleanup();
}

// The enciphered copy goes with the working file: left alone, it would
// bring the last session's windows back at the next start.
void MainFrameClosing::ForgetLastSession()
{
    const QString path = CSessionFile::GetDefaultSessionPath();
    QFile::remove(path);
    QFile::remove(path.chopped(CSessionFile::Extension().size()));
}

void MainFrameClosing::SaveLastSession()
{
    m_refusedSession.reset();
    if (m_keepLastSession)
        return;
    const QString path = CSessionFile::GetDefaultSessionPath();
    // Without history the windows are not written down; the last session's
    // file goes when the program ends, not at a save on idle, which may be
    // all that a crash leaves to reopen.
    if (IsHistoryCleared()) {
        if (IsAppExiting())
            ForgetLastSession();
        return;
    }
    GeneralOptions &general = GetGeneralOptions();
    const int startup = general.GetStartupOption();
    if (startup != GeneralOptions::OpenPrevious && startup != GeneralOptions::PromptOpen)
        return;
    if (startup == GeneralOptions::PromptOpen)
        general.SetStartupUrl(path);
    WinMsgCom::TalUrlList windows;
    if (m_frame.m_mail.SendReply(WinMsgCom::TargetTaskPanel, Message::MainFrame::FillWindowList, 0, windows,
                          WinMsgCom::ModeSend, 0)
        != 1)
        return;
    auto session = std::make_unique<CSessionFile>();
    for (const WinMsgCom::TalUrl &url : windows.GetList())
        session->AddUrl(url);
    if (session->Save(path)) {
        m_refusedSession.reset();
        return;
    }
    Platform::WriteRefusal::report(path, session->WriteError(),
                                   QStringLiteral("The previous session keeps the windows saved before."));
    // Kept for the close, which saves it again when the person frees room.
    m_refusedSession = std::move(session);
}
