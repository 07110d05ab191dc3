#pragma once

#include "core/messages/CTalMsg.h"
#include "platform/MessageTypes.h"

#include <QString>

class CTaskPanel;
class IFrameSurface;
class QWidget;

// The main frame's command handlers: a command id from a menu, bar,
// shortcut, the tray or another part goes to the handler of its range
// (CommandTable) and acts on the frame through its surface. The menu states
// it changes go out through its own mailbox.
class MainFrameCommands
{
public:
    explicit MainFrameCommands(IFrameSurface &frame) : m_frame(frame) {}

    // False when the program closes, the command's handler is still to
    // come, or no range claims the id and no web window takes it.
    bool OnCommand(int id);
    // 2091: a command with an argument; answers 1.
    Platform::LResult OnRunCommand(int command, Platform::LParam argument);
    // 2154: a global shortcut (key class, key); non-zero when it was taken.
    Platform::LResult OnShortcut(Platform::WParam keyClass, Platform::LParam key);

    // The open-address dialog (2002, the tray's Open URL): true when it opened something.
    bool OpenAddressDialog();
    // The about box (3606, 57664, the tray's About).
    void ShowAbout();
    // Ends the maximize-all mode, which would maximise arranged windows again.
    void LeaveMaximizeAll();
    // The frame of the web window in front; 0 without one.
    static Platform::Hwnd ActiveWebFrameHwnd();
    // Message 2061: a bar command (2028-2042) the bars' lock let through.
    bool OnBarCommand(int id);

private:
    bool OnWindowCommand(int id);
    bool OnBarViewCommand(int id);
    void RefreshAfterBarCommand();
    void ToggleBand(int band, int command);
    void TogglePanel(QWidget *panel, int command);
    // The task bar and clock shown or hidden are kept for the next start.
    static void KeepTaskBands(const CTaskPanel &tasks);
    void ToggleWebSearchBand();
    bool OnFavouritesCommand(int id);
    bool MakePanelPresent(const QString &panel, int command);
    bool IsSidePanelsVisible() const;
    void ShowSidePanels();
    void OpenFavouritesFile(const QString &path);
    static void OpenAddress(const QString &address);
    bool OnRecentHistoryCommand(int id);
    bool OnOptionsCommand(int id);
    bool OnTaskBarCommand(int id);
    bool OnMaximizeAllPopupCommand(int id);
    void ToggleMaximizeAll();
    bool OnHelpCommand(int id);
    void CheckForUpdates();
    bool OnToolbarButton(int id);
    void SwitchPanel(const QString &panel, bool showFirst);
    // The side panels show with the panel's page in front.
    bool IsPageInFront(const QString &panel) const;
    // In front and open, not folded to the bar's strip.
    bool IsPageShown(const QString &panel) const;
    void TogglePanelPage(const QString &panel);
    bool OnShortcutKey(Platform::WParam keyClass, Platform::LParam key);
    static void OpenInNewWindow(const QString &address);
    // F9 and 3597: the active page's site may open popups; F10: its address is blocked.
    void AllowActiveSite();
    void BlockActiveAddress();
    void SaveActiveWindowSession();

    void SaveOpenWindows(Platform::LParam list);

    IFrameSurface &m_frame;
    WinMsgCom::CTalMsg m_mail;
};
