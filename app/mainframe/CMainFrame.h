#pragma once

#include "app/mainframe/CommandStates.h"
#include "app/mainframe/IFrameSurface.h"
#include "app/mainframe/MainFrameCommands.h"
#include "app/mainframe/MainFrameMenus.h"
#include "app/mainframe/WindowPlacement.h"
#include "app/shell/AutoExitCount.h"
#include "app/shell/MainFrameClosing.h"
#include "core/messages/CTalMsg.h"
#include "core/messages/MainFrameMessages.h"
#include "core/net/AddressRecord.h"
#include "platform/BatchedTicks.h"
#include "platform/MessageReceiver.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>

#include <memory>

class CDesktopProperties;
class CFileTransferPanel;
class CFilesDownloadDlg;
class CLogoDlg;
class CSearchPanel;
class CTalGC;
class CTalMonitor;
class CTalOptionsDlg;
class CTalDesktop;
class CTaliroComDlg;
class CTalPanel;
class CTaskPanel;
class CToolbarPanel;
class ILauncherLink;

// The browser's main window and hub: it owns the web desktop, the bars and
// panels, the collector and monitor threads and the options sheet, and runs
// the main timer. Its rooms do the rest: the road of starting
// (MainFrameStartup) and of closing (MainFrameClosing), the command handlers
// (MainFrameCommands, over the frame as their IFrameSurface), the command
// states (CommandStates), its menus (MainFrameMenus) and the arrangement of
// the web windows (DesktopArrangement). Program messages other than its own
// lifecycle ones go to OnProgramMessage.
//
// Lifecycle: construct, LoadFrame, StartupBuild. Closing ends in
// DestroyWindow (message 2039 from the collector, or at once), which emits
// windowDestroyed() and deletes the frame later; its destructor posts the
// launcher commands. Whoever runs the event loop ends it on windowDestroyed().
class CMainFrame : public QMainWindow, public Platform::MessageReceiver, private IFrameSurface
{
    Q_OBJECT
public:
    // Start-up build results.
    enum BuildResult { BuildRefused = 0, BuildDone = 1, BuildFailed = -1 };
    // The main timer.
    static constexpr quintptr MainTimerId = 100;
    static constexpr int MainTimerMs = 888;
    // Ticks before the one-time raise of the main thread's priority.
    static constexpr int StartupNoticeTicks = 6;
    // Ticks after which the process gives memory back.
    static constexpr int TrimTicks = 600;

    explicit CMainFrame(QWidget *parent = nullptr);
    ~CMainFrame() override;

    // Creates the window side: the message handle (published as the main
    // frame), the collector and the first monitor (their failure fails the
    // frame) and a second monitor. False when the frame cannot run.
    bool LoadFrame();
    // A frame made and loaded; null when it cannot run (it then saves
    // nothing as it goes).
    static std::unique_ptr<CMainFrame> Make();
    // 1 done, -1 a part of the window failed (save on exit is then off),
    // 0 refused at the start-up lock. The splash may be null.
    int StartupBuild(CLogoDlg *splash);
    // The command-line actions (-ftp, -open, -lockapp, -autoexit, a plain URL).
    void RunCommandLine();
    // true saves the current placement; false restores the stored one.
    void SyncPlacement(bool save);
    void RestorePlacement(bool show);
    // The end of the program, asked by who (MainFrameClosing::EndProgram).
    void EndProgram(ProgramEnd::Asker who) override;
    // The person ends the program from the notification area's menu.
    void EndProgramFromTray();
    bool MayEndTransfers() override;
    // Writes "default.tal" when the start-up option wants the previous session.
    void SaveLastSession();
    // A start cut short by an end: the previous session on disk stays.
    void KeepLastSession() { m_closing.KeepLastSession(); }
    void ToggleFullScreen() override;
    bool IsFullScreen() const override { return m_fullScreen; }
    // Hides the window, stops the timer and deletes the frame later.
    void DestroyWindow();
    void UpdateUIState(Message::MainFrame::UiState kind) override;

    // Pumps pending messages unless the program is exiting.
    bool PumpPendingMessages() override;

    bool IsClosing() const override;
    bool IsRestartRequested() const { return m_restartRequested; }
    void SetRestartRequested(bool on) override { m_restartRequested = on; }
    bool IsRepairRequested() const { return m_repairRequested; }
    void SetRepairRequested(bool on) override { m_repairRequested = on; }
    bool IsSaveOnExit() const { return m_saveOnExit; }
    void SetSaveOnExit(bool on) { m_saveOnExit = on; }
    int GetAutoExit() const { return m_autoExit.Ticks(); }

    // The launcher commands go here; the real link unless set (not owned).
    void SetLauncherLink(ILauncherLink *link) { m_launcher = link; }

    // The idle save (2156): answers 1, 0 when save on exit is off.
    Platform::LResult OnIdleSave();
    // One tick of the main timer. The timer itself wakes only when a tick
    // is due to do something (the start-up notice, the trim, the auto-exit)
    // and then runs the ticks it stood for.
    void OnMainTimer();
    // Starts the main timer (once the start-up build is done).
    void StartMainTimer();
    // The popup the watch saw last; null while the frame itself is in front.
    QWidget *WatchedPopup() const { return m_lastPopup; }
    // The auto-exit count (2149): ticks before the program ends; 0 is off.
    void SetAutoExit(int ticks);

    // Members other code reaches.
    CTalDesktop *GetDesktop() const { return m_desktop; }
    QMdiArea *GetMdiClient() const;
    CTaliroComDlg *GetLinkWindow() const { return m_link.get(); }
    CDesktopProperties *GetDesktopProperties() const { return m_desktopProperties.get(); }
    CTaskPanel *GetTaskPanel() const { return m_taskPanel.get(); }
    CToolbarPanel *GetToolbarPanel() const { return m_toolbarPanel.get(); }
    CTalPanel *GetTalPanel() const { return m_talPanel.get(); }
    CSearchPanel *GetSearchPanel() const { return m_searchPanel.get(); }
    // The transfer panel, made at its first use (a transfer, its command, a
    // start that shows it); null once the frame closes or when it cannot be made.
    CFileTransferPanel *GetFileTransferPanel();
    // The transfers that have not ended; none while the panel was never made.
    int UnfinishedTransfers() const;
    CFilesDownloadDlg *GetFilesDownloadDlg() const { return m_filesDownloadDlg.get(); }
    // The options sheet, made at its first use (no start shows it); null once the frame closes.
    CTalOptionsDlg *GetOptionsDlg();
    CTalGC *GetCollector() const { return m_collector; }
    CTalMonitor *GetMonitor(int index) const { return index == 0 ? m_monitor : m_monitor2; }
    QString GetCaption() const { return m_caption; }
    void SetCaption(const QString &caption) { m_caption = caption; }

    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override;

    // Commands
    // A command from a menu, bar, shortcut or other part; false while the
    // program closes or when nothing takes it.
    bool OnCommand(int id);
    // 2091: a command with an argument; answers 1.
    Platform::LResult OnRunCommand(int command, Platform::LParam argument);
    // 2154: a global shortcut (key class, key); non-zero when it was taken.
    Platform::LResult OnShortcut(Platform::WParam keyClass, Platform::LParam key);
    // The command handlers, for the parts that run a command's own dialog.
    MainFrameCommands &Commands() { return m_commands; }
    // The window menu, the desktop's menu and the toolbar's drop-downs.
    MainFrameMenus &Menus() { return m_menus; }

signals:
    void windowDestroyed();

protected:
    // The bars' right-click menu lists the program's bar commands, which keep
    // the bars' state, never Qt's own switches of its toolbars and docks.
    QMenu *createPopupMenu() override { return m_menus.BarsMenu(); }
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // Local files dragged onto the frame open as sessions and pages.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // Every program message but the frame's own lifecycle ones.
    Platform::LResult OnProgramMessage(quint32 msg, Platform::WParam wParam, Platform::LParam lParam);

    // Program message handlers
    Platform::LResult HandleProgramMessage(quint32 msg, Platform::WParam wParam, Platform::LParam lParam);
    Platform::LResult OnWebWindowClosed(Platform::LParam lParam);
    Platform::LResult OnCloseAllWindows(quint32 keptId);
    virtual void CloseAllWebWindows(quint32 exceptKey);
    Platform::LResult OnCreateWebFrame(bool requestFlag, Platform::LParam parameter);
    void OpenUrlText(const QString &text, AddressKind kind);
    Platform::LResult OnFrameCaption(Platform::WParam wParam, Platform::LParam lParam);
    QString ActiveWebWindowTitle() const;
    Platform::LResult OnOpenInNewWindow(Platform::WParam kind, Platform::LParam lParam);
    Platform::LResult OnOpenUrlList(Platform::LParam lParam);
    Platform::LResult OnUpdateState(int state, Platform::LParam kind);
    Platform::LResult OnCascade(Platform::WParam wParam, Platform::LParam lParam);
    void Relayout() override;
    void ClearAddressBar();
    Platform::LResult OnRegisterView(Platform::WParam kind, Platform::LParam lParam);
    bool RegisterView(const CWebHandle &handle);
    Platform::LResult OnUnregisterView(Platform::WParam kind, Platform::LParam lParam);
    Platform::LResult OnQueryView(Platform::WParam kind, Platform::LParam lParam);
    Platform::LResult OnShowFrame(Platform::WParam kind, Platform::LParam showCode);
    void ShowWindowCode(int code);
    Platform::LResult OnOpenRequest(Message::MainFrame::OpenType type, Platform::LParam lParam);
    Platform::LResult OnMessageBox(Platform::WParam style, Platform::LParam lParam);
    Platform::LResult OnMessageBoxRecord(Platform::WParam style, Platform::LParam lParam);
    Platform::LResult OnFrameCaptions(Platform::WParam wParam, Platform::LParam lParam);
    void ApplyFrameCaptions(bool captionsHidden);
    Platform::LResult OnSnapMove(Platform::LParam lParam);
    Platform::LResult OnSynchTextSize(Platform::LParam size);
    Platform::LResult SendToTaskPanel(quint32 msg, Platform::WParam wParam, Platform::LParam lParam);
    void OpenDesktopOptions();
    Platform::LResult OnDesktopProperties(Platform::WParam wParam, Platform::LParam lParam);
    Platform::LResult OnShowFilesDownload();
    Platform::LResult OnDownloadToFolder(Platform::WParam save, Platform::LParam lParam);
    Platform::LResult OnShowBar(Platform::WParam bar, Platform::LParam show);
    // Commands
    bool OnCommandMessage(quint32 msg, Platform::WParam wParam, Platform::LParam lParam, Platform::LResult &result);
    bool IsActivePageBusy() const;
    FrameSnapshot Snapshot() const;
    void ApplyStates(const QList<CommandState> &states);
    // The side panels were shown, hidden or brought another page forward.
    void UpdateSidePanelChecks();
    void PublishActiveWindowStates();
    void SyncSystemMenu() override;
    void OpenOptionsPage(int page) override;
    bool m_updatingUI = false;
    // Commands end

    // The captions state last applied to the web windows; -1 before the first.
    int m_captionsApplied = -1;

    // The surface the command handlers act on.
    QWidget *Window() override { return this; }
    Platform::Hwnd FrameHandle() const override { return handle(); }
    CToolbarPanel *Bars() const override { return m_toolbarPanel.get(); }
    QWidget *SidePanels() const override;
    QWidget *TransferPanel() override;
    CTaskPanel *TaskPanel() const override { return m_taskPanel.get(); }
    CSearchPanel *SearchPanel() const override { return m_searchPanel.get(); }
    void UpdateButtonChecks() override;
    void ShowDesktopProperties() override;
    void CloseAllWindows() override;
    void AskToClose() override;
    int AskLauncher(int command, int argument) override;
    // The launcher's own reply, waited for (a question such as "is this the
    // default browser"); AskLauncher only learns that the command left.
    int WaitForLauncher(int command, int argument);

    void StopWorkers();
    void MinimizeToTray();
    void OnClose();
    void StoreWindowRect();
    void StopMainTimer();
    void OnMainTimerWake();
    bool MainTick();
    void ScheduleMainTimer();
    int TicksToNextDue() const;
    void PostLauncher(int command, int argument);
    void PostToMainThread(quint32 msg, Platform::WParam wParam, Platform::LParam lParam);
    void WatchPopups();

    CTalDesktop *m_desktop = nullptr;
    CTalGC *m_collector = nullptr;
    CTalMonitor *m_monitor = nullptr;
    CTalMonitor *m_monitor2 = nullptr;
    bool m_timerRunning = false;
    Platform::BatchedTicks m_mainTicks{MainTimerId, MainTimerMs};
    std::unique_ptr<CToolbarPanel> m_toolbarPanel;
    std::unique_ptr<CTalPanel> m_talPanel;
    std::unique_ptr<CSearchPanel> m_searchPanel;
    std::unique_ptr<CFileTransferPanel> m_fileTransferPanel;
    std::unique_ptr<CTaskPanel> m_taskPanel;
    bool m_fullScreen = false;
    QRect m_fullScreenSavedRect;
    int m_fullScreenSavedState = 1;
    // The last rectangle of the restored or maximised window.
    QRect m_windowRect;
    std::unique_ptr<CDesktopProperties> m_desktopProperties;
    std::unique_ptr<CFilesDownloadDlg> m_filesDownloadDlg;
    bool m_restartRequested = false;
    bool m_saveOnExit = true;
    std::unique_ptr<CTalOptionsDlg> m_optionsDlg;
    bool m_repairRequested = false;
    QString m_caption;
    std::unique_ptr<CTaliroComDlg> m_link;
    AutoExitCount m_autoExit;
    int m_startupTicks = 0;
    bool m_startupNoticePosted = false;
    int m_trimTicks = 0;
    QPointer<QWidget> m_lastPopup;
    bool m_destroyed = false;
    ILauncherLink *m_launcher = nullptr;
    // The frame's mailbox to the bars, panels and web windows.
    WinMsgCom::CTalMsg m_mail;
    // Last, so that they are made once the frame's members are.
    MainFrameClosing m_closing{*this};
    MainFrameCommands m_commands{*this};
    MainFrameMenus m_menus{*this};

    friend class MainFrameClosing;
    friend class MainFrameMenus;
    friend class MainFrameStartup;
};
