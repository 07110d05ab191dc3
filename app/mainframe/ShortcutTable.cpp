/*
 * Maps a shortcut's key class and key to an action that describes what is to be done; nothing is
 * carried out here. Find picks the table for Shift, Ctrl, Alt or no modifier, and that table
 * returns either a command, a message with its target and arguments, or a bare kind the caller
 * must know how to perform. A key without an entry gives a default-made Action. The tables keep no
 * state, so the same key gives the same action each time.
 */
#include "app/mainframe/ShortcutTable.h"

#include "core/messages/CommandIds.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/PanelMessages.h"
#include "core/messages/WebWindowMessages.h"
#include "gui/VirtualKey.h"

namespace {

using Kind = ShortcutTable::Kind;
using Action = ShortcutTable::Action;

// Takes capital letters only, and relies on the letter keys having consecutive codes: 'D' is
// LetterA + 3. It is constexpr because its results serve as case labels.
constexpr int Letter(char c)
{
    return VirtualKey::LetterA + (c - 'A');
}

Action Make(Kind kind)
{
    // Fields that do not belong to the kind keep their defaults; the helpers below fill in only
    // what their kind uses.
    Action action;
    action.kind = kind;
    return action;
}

Action MessageAction(Kind kind, quint32 message, Platform::WParam wParam = 0, Platform::LParam lParam = 0)
{
    // The kind decides who receives the message and whether it is sent or posted; the arguments
    // are only stored here.
    Action action = Make(kind);
    action.message = message;
    action.wParam = wParam;
    action.lParam = lParam;
    return action;
}

Action CommandAction(int command)
{
    Action action = Make(Kind::Command);
    action.command = command;
    return action;
}

} // namespace

Action ShortcutTable::Find(Platform::WParam keyClass, Platform::LParam key)
{
    switch (keyClass) {
    case ShiftClass:
        return ShiftKey(int(key));
    case CtrlClass:
        return CtrlKey(int(key));
    case AltClass:
        return AltKey(int(key));
    default:
        // Without a modifier the key class is itself the key code, and the key argument is not
        // looked at. F5 alone therefore arrives as the class, while Shift+F5 arrives as ShiftClass
        // with F5 as the key.
        return PlainKey(int(keyClass));
    }
}

Action ShortcutTable::ShiftKey(int key)
{
    if (key == VirtualKey::Escape)
        return MessageAction(Kind::PostFrame, Message::MainFrame::StopAll);
    if (key == VirtualKey::F5)
        return MessageAction(Kind::PostFrame, Message::MainFrame::RefreshAll);
    return {};
}

Action ShortcutTable::CtrlKey(int key)
{
    if (key == VirtualKey::Tab)
        return MessageAction(Kind::SendTaskPanel, Message::TaskPanel::CtrlTab);
    // A group of keys shares this one message, so they are tested before the switch. The key goes
    // along as lParam for the receiver to tell them apart.
    if (VirtualKey::IsTextSizeKey(key))
        return MessageAction(Kind::PostActiveWindow, Message::WebFrame::TextSize,
                             Message::WParamOf(Message::WebFrame::TextSizeKind::Key), key);
    switch (key) {
    case Letter('B'):
        return CommandAction(Command::OrganizeFavorites);
    case Letter('D'):
        return CommandAction(Command::AddToFavorites);
    case Letter('E'):
        return CommandAction(Command::FeedsButton);
    case Letter('G'):
        return CommandAction(Command::SessionsButton);
    case Letter('H'):
        return CommandAction(Command::HistoryButton);
    case Letter('I'):
        return CommandAction(Command::FavoritesPanelButton);
    case Letter('M'):
        return MessageAction(Kind::PostTaskPanel, Message::TaskPanel::WindowList);
    case Letter('N'):
        return CommandAction(Command::NewWindow);
    case Letter('O'):
        return CommandAction(Command::OpenFile);
    case Letter('W'):
        // Unlike most letters here, this one posts a message, because the cascade needs its kind
        // passed as lParam.
        return MessageAction(Kind::PostFrame, Message::MainFrame::Cascade, 0, Message::LParamOf(Message::MainFrame::CascadeKind::OwnPlacement));
    case Letter('F'):
        return CommandAction(Command::FindInPage);
    case Letter('P'):
        return CommandAction(Command::Print);
    case Letter('R'):
        return CommandAction(Command::Refresh);
    case Letter('S'):
        return CommandAction(Command::SaveAs);
    default:
        return {};
    }
}

Action ShortcutTable::AltKey(int key)
{
    switch (key) {
    case Letter('A'):
        return Make(Kind::FocusAddressBar);
    case Letter('E'):
    case Letter('F'):
    case Letter('G'):
    case Letter('H'):
    case Letter('O'):
    case Letter('T'):
    case Letter('V'):
    // The eight letters above share one action; the key is stored in it so the caller knows which
    // menu to open.
    case Letter('W'): {
        Action action = Make(Kind::OpenMenu);
        action.key = key;
        return action;
    }
    case Letter('L'):
        return Make(Kind::Lock);
    case Letter('Q'):
        return Make(Kind::FocusQuickSearch);
    case Letter('X'):
        return Make(Kind::CloseAllWindows);
    case Letter('Z'):
        return Make(Kind::RefreshOnly);
    case VirtualKey::Left:
        return CommandAction(Command::Back);
    case VirtualKey::Right:
        return CommandAction(Command::Forward);
    case VirtualKey::Home:
        return CommandAction(Command::HomePage);
    default:
        return {};
    }
}

Action ShortcutTable::PlainKey(int key)
{
    switch (key) {
    case VirtualKey::Escape:
        return CommandAction(Command::Stop);
    case VirtualKey::F5:
        return CommandAction(Command::Refresh);
    // The function keys have consecutive codes, so the offset counts on from the named key: F5 + 1
    // is F6 and F5 + 3 is F8.
    case VirtualKey::F5 + 1:
        return CommandAction(Command::AutoRefresh);
    case VirtualKey::F5 + 2:
        return Make(Kind::SaveWindowSession);
    case VirtualKey::F5 + 3:
        // The command goes as the argument of a posted message instead of as a Command action, so
        // it takes the frame's RunCommand path.
        return MessageAction(Kind::PostFrame, Message::MainFrame::RunCommand, Command::SaveSession);
    case VirtualKey::F1:
        return CommandAction(Command::Help);
    case VirtualKey::F1 + 1:
        return CommandAction(Command::OpenAddress);
    case VirtualKey::F1 + 2:
        return CommandAction(Command::FtpLogin);
    case VirtualKey::F1 + 3:
        return Make(Kind::NewDownload);
    // Counted from F1, so + 8 is F9, + 9 is F10 and + 10 is F11. These labels must not meet those
    // counted from F5, as a switch does not allow the same value twice.
    case VirtualKey::F1 + 8:
        return CommandAction(Command::AllowPopupsFromSite);
    case VirtualKey::F1 + 9:
        return Make(Kind::BlockActiveAddress);
    case VirtualKey::F1 + 10:
        return CommandAction(Command::FullScreen);
    case VirtualKey::F12:
        return Make(Kind::NewFeed);
    default:
        return {};
    }
}
