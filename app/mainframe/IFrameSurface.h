#pragma once

#include "core/messages/MainFrameMessages.h"
#include "core/program/ProgramEnd.h"
#include "platform/MessageTypes.h"

class CSearchPanel;
class CTaskPanel;
class CToolbarPanel;
class QString;
class QWidget;

// What the main frame's command handlers act on: its window, bars and
// panels, its refresh, the parts the commands open and its road of closing.
// The main frame is the one surface of the program; tests give their own.
class IFrameSurface
{
public:
    virtual ~IFrameSurface() = default;

    // The window that owns the dialogs and boxes the commands show.
    virtual QWidget *Window() = 0;
    virtual Platform::Hwnd FrameHandle() const = 0;
    virtual bool IsClosing() const = 0;

    // The frame's parts; each may be missing.
    virtual CToolbarPanel *Bars() const = 0;
    virtual QWidget *SidePanels() const = 0;
    // Made at its first use.
    virtual QWidget *TransferPanel() = 0;
    virtual CTaskPanel *TaskPanel() const = 0;
    virtual CSearchPanel *SearchPanel() const = 0;

    virtual bool IsFullScreen() const = 0;
    virtual void ToggleFullScreen() = 0;
    // Lays the bars and panels out again after one appeared.
    virtual void Relayout() = 0;
    // The window menu follows the bands and the always-on-top state.
    virtual void SyncSystemMenu() = 0;
    // The command states: the checks, what is enabled, or both.
    virtual void UpdateUIState(Message::MainFrame::UiState kind) = 0;
    virtual void UpdateButtonChecks() = 0;
    // False once the program exits.
    virtual bool PumpPendingMessages() = 0;

    virtual void OpenOptionsPage(int page) = 0;
    virtual void ShowDesktopProperties() = 0;
    virtual void CloseAllWindows() = 0;

    // The exit question, and the road of closing it starts.
    virtual void AskToClose() = 0;
    // The end of the program without the exit question, naming who asked.
    virtual void EndProgram(ProgramEnd::Asker who) = 0;
    // Before an end without the exit question: true when no file transfer
    // runs or the person agrees to cancel those that do.
    virtual bool MayEndTransfers() = 0;
    virtual void SetRestartRequested(bool on) = 0;
    virtual void SetRepairRequested(bool on) = 0;
    // The launcher's answer to a command.
    virtual int AskLauncher(int command, int argument) = 0;
};
