#pragma once

#include "platform/MessageTypes.h"

#include <QList>
#include <QPair>

#include <memory>

class CMainFrame;
class CSessionFile;
class RefusedClose;

// The main frame's road of closing: the exit question, hiding to the
// notification area or ending the program with everything saved, the idle
// save, and the launcher's commands once the frame is gone. It works on the
// frame it is given, which outlives it.
class MainFrameClosing
{
public:
    explicit MainFrameClosing(CMainFrame &frame);
    ~MainFrameClosing();

    // The window's close: a restart or repair asked for ends at once,
    // otherwise the exit question decides.
    void OnClose();
    // Hides the frame; with exit it saves everything, closes the web
    // windows and the panels and ends the workers, so the frame is destroyed.
    // An exit asked for inside a nested loop (a box, a dialog, a pump) ends
    // the open dialogs and runs once every handler has returned.
    void CloseOrHide(bool exit, bool skipPlacementSave, bool closeWindows);
    // While the exit's steps run (a box one of them shows, a pump), the
    // frame's destruction waits for their end: true when it waits.
    bool HoldDestruction();
    // The file transfers that have not ended.
    int RunningTransfers() const;
    // Before an end the person asked for without the exit question: true
    // when no transfer runs, else the person's answer to whether ending
    // the program, which cancels them, goes ahead.
    bool MayEndTransfers();
    // The idle save (2156): answers 1, 0 when save on exit is off.
    Platform::LResult OnIdleSave();
    // Writes "default.tal" when the start-up option wants the previous session.
    void SaveLastSession();
    // The previous session on disk stays as it is at the close.
    void KeepLastSession() { m_keepLastSession = true; }
    // A signal or a logout ends the program while its close asks the person
    // (the disk refused the saves): the question ends, and the next start
    // tells what could not be saved.
    void EndWithoutAsking();

    // The launcher commands the frame posts at destruction, in order:
    // {command, argument} pairs.
    static QList<QPair<int, int>> LauncherCommandsAtExit(bool repair, bool saveOnExit, bool restart);

private:
    void ExitAsked();
    void CloseAfterNestedLoops(bool skipPlacementSave, bool closeWindows);
    void SaveAll();
    void SavePanelSettings();
    void HidePanels();
    void DestroyPanels();
    void CloseWebWindows();
    void KeepWhatTheDiskRefused();
    RefusedClose Refused() const;
    bool AskToSaveAgain(const RefusedClose &refused);
    void SaveRefusedSessionAgain();
    static bool IsHistoryCleared();
    static void ForgetLastSession();

    CMainFrame &m_frame;
    bool m_tearingDown = false;
    bool m_destroyWaiting = false;
    bool m_closeWaiting = false;
    bool m_keepLastSession = false;
    // The person asked for the close (Exit, the window's close), and may
    // be asked what to do when the disk refuses its saves.
    bool m_askedByPerson = false;
    bool m_endWithoutAsking = false;
    // The previous session the disk refused at the close, to write again.
    std::unique_ptr<CSessionFile> m_refusedSession;
};
