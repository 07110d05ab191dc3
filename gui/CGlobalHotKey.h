#pragma once

#include "platform/MessageTypes.h"

#include <optional>

class QEvent;

// The browser's fixed set of global shortcuts: which key presses every UI
// thread turns into a shortcut message for the main frame, instead of
// handing them to the focused window. Active only while the menu bar band
// of the toolbar panel is shown.
class CGlobalHotKey
{
public:
    enum class KeyMessage { KeyDown, SysKeyDown, Other };

    // The two arguments of the shortcut message.
    struct Shortcut
    {
        Platform::WParam wParam = 0;
        Platform::LParam lParam = 0;
        bool operator==(const Shortcut &other) const = default;
    };

    // The shortcut for a key message with the modifiers held, or none. Alt
    // decides before Ctrl, Ctrl before Shift; keys are key codes (VirtualKey).
    static std::optional<Shortcut> Match(KeyMessage message, int key, bool alt, bool ctrl, bool shift);
};

// Called first by each UI thread's event filter, with whether the toolbar
// panel shows its menu bar band. Sends the shortcut message to the main frame
// for a qualifying key press and returns true; the caller then drops the event.
bool TranslateGlobalHotKey(const QEvent *event, bool menuBarShown);
