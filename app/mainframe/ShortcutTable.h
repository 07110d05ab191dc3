#pragma once

#include "platform/MessageTypes.h"

// The global shortcut keys as the main frame serves them: the shortcut
// message (2154) carries a key class (16 Shift, 17 Ctrl, 18 Alt, or the key
// itself for a plain key) and a key code, and the table says what that key
// does. The frame carries the action out; the table only decides.
class ShortcutTable
{
public:
    enum class Kind {
        // Not a shortcut: the frame answers 0.
        None,
        // Taken, nothing happens.
        Claimed,
        // `message` (wParam, lParam) posted to the frame itself.
        PostFrame,
        // `message` sent to the task panel.
        SendTaskPanel,
        // `message` posted to the task panel.
        PostTaskPanel,
        // `message` (wParam, lParam) posted to the active web window.
        PostActiveWindow,
        // The frame runs command `command`.
        Command,
        FocusAddressBar,
        FocusQuickSearch,
        // The menu bar opens the menu of the letter `key`; its answer is the frame's.
        OpenMenu,
        Lock,
        CloseAllWindows,
        // Only the refresh after a window command.
        RefreshOnly,
        NewDownload,
        BlockActiveAddress,
        NewFeed,
        // The active window's page saved as a session file the user names.
        SaveWindowSession,
    };

    struct Action
    {
        Kind kind = Kind::None;
        quint32 message = 0;
        Platform::WParam wParam = 0;
        Platform::LParam lParam = 0;
        int command = 0;
        int key = 0;
    };

    enum : Platform::WParam { ShiftClass = 16, CtrlClass = 17, AltClass = 18 };

    static Action Find(Platform::WParam keyClass, Platform::LParam key);

private:
    static Action ShiftKey(int key);
    static Action CtrlKey(int key);
    static Action AltKey(int key);
    static Action PlainKey(int key);
};
