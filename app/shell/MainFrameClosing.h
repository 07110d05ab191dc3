#pragma once

#include "core/program/ProgramEnd.h"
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

    // Where the end was asked from: the notification area's menu leaves the
    // placement the frame had before it hid there.
    enum class From { Window, Tray };

    // The window's close: a restart or repair asked for ends at once,
    // otherwise the exit question decides.
    void OnClose();
    // The end of the program, asked by who: the frame saves everything,
    // closes the web windows and the panels and ends the workers, so it is
    // destroyed. Asked inside a nested loop (a box, a dialog, a pump), it
    // ends the open dialogs and runs once every handler has returned. Asked
    // by a signal while the close asks the person, the question ends.
    void EndProgram(ProgramEnd::Asker who, From from = From::Window);
    // Hides the frame to the notification area, everything saved; with
    // closeWindows the web windows close.
    void HideToTray(bool closeWindows);
    // While the close's steps run (a box one of them shows, a pump), the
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

    // The launcher commands the frame posts at destruction, in order:
    // {command, argument} pairs.
    static QList<QPair<int, int>> LauncherCommandsAtExit(bool repair, bool saveOnExit, bool restart);

private:
    void ExitAsked();
    void CloseAfterNestedLoops(bool skipPlacementSave);
    void SaveAndHide(bool skipPlacementSave);
    void TearDown(bool skipPlacementSave);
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
    // Not a phase of the end: the frame's destruction, asked for while the
    // close's steps run, waits until they have returned.
    bool m_destroyWaiting = false;
    bool m_keepLastSession = false;
    // The previous session the disk refused at the close, to write again.
    std::unique_ptr<CSessionFile> m_refusedSession;
};
