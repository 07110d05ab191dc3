#pragma once

class CLogoDlg;
class CMainFrame;
class QWebEnginePage;

// The main frame's road of starting: its message handle and workers, then
// the start-up build: the desktop and the bars, the first pages (asked for
// as early as there is a place to show them, and let show their title
// before the build goes on or the main window draws again), then the busy
// picture, the side panels, the lock and the link window, the command
// line's other actions and the main timer, and the history a moment later.
// It works on the frame it is given.
class MainFrameStartup
{
public:
    explicit MainFrameStartup(CMainFrame &frame) : m_frame(frame) {}

    // The window's drawing held until the first page's title, the message
    // handle (published as the main frame), the collector and the first
    // monitor (their failure fails the frame) and a second monitor. False
    // when the frame cannot run.
    bool LoadFrame();
    // CMainFrame::BuildDone, BuildFailed (a part of the window failed; save
    // on exit is then off) or BuildRefused at the start-up lock. The splash
    // may be null.
    int Build(CLogoDlg *splash);
    // The command-line actions (-ftp, -open, -lockapp, -autoexit, a plain URL).
    void RunCommandLine();

    // How long the build waits at most for the first page's title, from
    // the start of its load.
    static constexpr int FirstPageWaitMs = 1500;
    // How long the main window stays undrawn at most until the first page's
    // title, from its showing and again from the start of the page's load:
    // what changed meanwhile is drawn then, in one go.
    static constexpr int FirstPagePaintHoldMs = 1000;
    // Tests that check the order on a loaded machine wait longer.
    static void SetFirstPageWait(int ms);
    static void SetFirstPagePaintHold(int ms);

private:
    bool CreateWorkers();
    // The start-up build's steps, in their order.
    void PrepareFrame();
    void CreateDesktop(CLogoDlg *splash);
    bool CreateBars(CLogoDlg *splash);
    void ShowAtStart();
    void ShowBars();
    void RequestFirstPages();
    void WaitForFirstPage();
    static QWebEnginePage *FirstPage();
    bool CreateLaterParts(CLogoDlg *splash);
    void PlaceFirstWindowsAgain();
    void InstallTransferPanel(CLogoDlg *splash);
    void CreateLockController();
    void CreateLink(CLogoDlg *splash);
    void Finish(CLogoDlg *splash);
    void OfferFavouritesImport();
    void LoadHistoryLater();
    int FailBuild();

    void OpenCommandLinePages();
    void OpenInNewWindow(const QString &href);
    void RunCommandLineActions();
    void PostStartupUpdateCheck();
    void PostGeneralStartupCheck();

    CMainFrame &m_frame;
    static int s_firstPageWaitMs;
    static int s_firstPagePaintHoldMs;
};
