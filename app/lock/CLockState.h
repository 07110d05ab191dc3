#pragma once

// Where the main frame is (shown, hidden in the notification area,
// minimised), whether it is locked and whether its notification-area icon
// is up. A pure record of rules: the lock controller asks it what to do and
// carries that out. Without a notification area nothing may leave the frame
// unreachable: hiding minimises, and a locked frame keeps its unlock dialog
// up.
class CLockState
{
public:
    enum class Window { Shown, Hidden, Minimised };
    // What a command needs before it runs.
    enum class UnlockFirst { None, StayHidden, Show };
    enum class Action { None, Restore, OpenUrl, OpenSession, FtpLogin, About, Exit, Lock };
    struct Plan
    {
        UnlockFirst unlock = UnlockFirst::None;
        Action action = Action::None;
        bool operator==(const Plan &other) const = default;
    };

    // Mouse messages the icon's callback carries.
    enum Mouse { LeftButtonUp = 0x0202, RightButtonUp = 0x0205 };

    explicit CLockState(bool trayAvailable);

    bool HasTray() const { return m_tray; }
    bool IsLocked() const { return m_locked; }
    // The tray flag: the frame has left the screen for the notification area.
    bool IsInTray() const { return m_inTray; }
    bool HasIcon() const { return m_icon; }
    Window GetWindow() const { return m_window; }
    // A locked frame without a notification area must show its unlock dialog.
    bool NeedsUnlockPrompt() const { return m_locked && !m_tray; }

    void HideToTray();
    // The lock dialog's OK. False when already locked.
    bool Lock();
    // The unlock dialog's OK. False when not locked.
    bool Unlock(bool stayHidden);
    // Back on screen; refused (false) while locked.
    bool Restore();

    static Plan PlanCommand(int id, bool locked);
    // The answer to the icon's callback once the click has been handled.
    static int TrayCallbackAnswer(int mouseMessage, bool lockedAfter);
    // The first item of the menu (command 4557) and the item drawn as default.
    static int ToggleTextId(bool locked);
    static int DefaultCommand(bool locked);

private:
    bool m_tray;
    bool m_locked = false;
    bool m_inTray = false;
    bool m_icon = false;
    Window m_window = Window::Shown;
};
