#pragma once

class CLogoDlg;
class CMainFrame;

// The main frame's road of starting: its message handle and workers, then
// the start-up build of the desktop, bars, panels, lock and link window,
// the first pages or the command line's actions, and the main timer. It
// works on the frame it is given.
class MainFrameStartup
{
public:
    explicit MainFrameStartup(CMainFrame &frame) : m_frame(frame) {}

    // The message handle (published as the main frame), the collector and
    // the first monitor (their failure fails the frame) and a second
    // monitor. False when the frame cannot run.
    bool LoadFrame();
    // CMainFrame::BuildDone, BuildFailed (a part of the window failed; save
    // on exit is then off) or BuildRefused at the start-up lock. The splash
    // may be null.
    int Build(CLogoDlg *splash);
    // The command-line actions (-ftp, -open, -lockapp, -autoexit, a plain URL).
    void RunCommandLine();

private:
    bool CreateWorkers();
    bool CreatePanels(CLogoDlg *splash);
    void CreateLockController();
    int FailBuild();
    void ShowAtStart();
    void PostStartupUpdateCheck();
    void PostGeneralStartupCheck();

    CMainFrame &m_frame;
};
