#include "gui/CGlobalHotKey.h"

#include "core/messages/MessageIds.h"
#include "core/windows/TargetWindows.h"
#include "gui/VirtualKey.h"
#include "platform/Messenger.h"

#include <QKeyEvent>

#include <algorithm>
#include <initializer_list>

namespace {

bool IsOneOf(int key, std::initializer_list<int> keys)
{
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

constexpr int Letter(char c)
{
    return VirtualKey::LetterA + (c - 'A');
}

bool IsAltKey(int key)
{
    // Back, forward and home.
    if (IsOneOf(key, {VirtualKey::Left, VirtualKey::Right, VirtualKey::Home}))
        return true;
    for (const char c : {'A', 'E', 'F', 'G', 'H', 'L', 'O', 'Q', 'T', 'V', 'W', 'X', 'Z'}) {
        if (key == Letter(c))
            return true;
    }
    return false;
}

bool IsCtrlKey(int key)
{
    if (key == VirtualKey::Tab)
        return true;
    if (VirtualKey::IsTextSizeKey(key))
        return true;
    // The page's keys (find, print, reload, save) come with the program's own.
    for (const char c : {'B', 'D', 'E', 'F', 'G', 'H', 'I', 'M', 'N', 'O', 'P', 'R', 'S', 'W'}) {
        if (key == Letter(c))
            return true;
    }
    return false;
}

bool IsFunctionKey(int key)
{
    return key >= VirtualKey::F1 && key <= VirtualKey::F12;
}

} // namespace

std::optional<CGlobalHotKey::Shortcut> CGlobalHotKey::Match(KeyMessage message, int key, bool alt, bool ctrl,
                                                            bool shift)
{
    if (alt) {
        if (message == KeyMessage::SysKeyDown && IsAltKey(key))
            return Shortcut{VirtualKey::Menu, key};
        return std::nullopt;
    }
    if (message != KeyMessage::KeyDown)
        return std::nullopt;
    if (ctrl) {
        if (IsCtrlKey(key))
            return Shortcut{VirtualKey::Control, key};
        return std::nullopt;
    }
    if (shift) {
        if (IsOneOf(key, {VirtualKey::Escape, VirtualKey::F5}))
            return Shortcut{VirtualKey::Shift, key};
        return std::nullopt;
    }
    if (key == VirtualKey::Escape || IsFunctionKey(key))
        return Shortcut{Platform::WParam(key), 0};
    return std::nullopt;
}

bool TranslateGlobalHotKey(const QEvent *event, bool menuBarShown)
{
    if (!menuBarShown || !event || event->type() != QEvent::KeyPress)
        return false;
    const auto *press = static_cast<const QKeyEvent *>(event);
    const Qt::KeyboardModifiers held = press->modifiers();
    const bool alt = held.testFlag(Qt::AltModifier);
    const bool ctrl = held.testFlag(Qt::ControlModifier);
    // Alt without Ctrl makes a system key press; with Ctrl it is an ordinary one.
    const auto message = (alt && !ctrl) ? CGlobalHotKey::KeyMessage::SysKeyDown : CGlobalHotKey::KeyMessage::KeyDown;
    const int key = VirtualKey::FromQtKey(press->key(), held);
    const auto shortcut = CGlobalHotKey::Match(message, key, alt, ctrl, held.testFlag(Qt::ShiftModifier));
    if (!shortcut)
        return false;
    const Platform::Hwnd frame = GetMainFrameHwnd();
    if (frame == 0)
        return false;
    // Taken at once, not queued: the keys already waiting behind the shortcut
    // (an address typed right after Alt+A while the program was busy) then go
    // where the shortcut moved the focus, not to the page.
    bool delivered = false;
    Platform::Messenger::sendMessage(frame, Message::Shortcut, shortcut->wParam, shortcut->lParam, &delivered);
    // Esc stops the page and still reaches it, or the field being edited.
    return delivered && shortcut->wParam != Platform::WParam(VirtualKey::Escape);
}
