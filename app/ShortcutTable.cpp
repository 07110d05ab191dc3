#include "app/ShortcutTable.h"

#include "core/messages/MainFrameMessages.h"
#include "core/messages/PanelMessages.h"
#include "core/messages/WebWindowMessages.h"
#include "gui/VirtualKey.h"

namespace {

using Kind = ShortcutTable::Kind;
using Action = ShortcutTable::Action;

// The page commands of the active window that keys reach.
enum : int {
    CmdSaveAs = 2010,
    CmdPrint = 2014,
    CmdFind = 2024,
    CmdHome = 3002,
    CmdBack = 3003,
    CmdForward = 3004,
    CmdRefresh = 3005,
    CmdAutoRefresh = 3008,
    CmdStop = 3009,
};

constexpr int Letter(char c)
{
    return VirtualKey::LetterA + (c - 'A');
}

Action Make(Kind kind)
{
    Action action;
    action.kind = kind;
    return action;
}

Action MessageAction(Kind kind, quint32 message, Platform::WParam wParam = 0, Platform::LParam lParam = 0)
{
    Action action = Make(kind);
    action.message = message;
    action.wParam = wParam;
    action.lParam = lParam;
    return action;
}

Action Command(int command)
{
    Action action = Make(Kind::Command);
    action.command = command;
    return action;
}

bool IsTextSizeKey(int key)
{
    return (key >= VirtualKey::Digit0 + 1 && key <= VirtualKey::Digit0 + 5)
        || (key >= VirtualKey::Numpad0 + 1 && key <= VirtualKey::Numpad0 + 5);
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
    if (IsTextSizeKey(key))
        return MessageAction(Kind::PostActiveWindow, Message::WebFrame::TextSize, 10, key);
    switch (key) {
    case Letter('B'):
        return Command(2259);
    case Letter('D'):
        return Command(2256);
    case Letter('E'):
        return Command(5021);
    case Letter('G'):
        return Command(5022);
    case Letter('H'):
        return Command(5004);
    case Letter('I'):
        return Command(5023);
    case Letter('M'):
        return MessageAction(Kind::PostTaskPanel, Message::TaskPanel::WindowList);
    case Letter('N'):
        return Command(2000);
    case Letter('O'):
        return Command(2003);
    case Letter('W'):
        return MessageAction(Kind::PostFrame, Message::MainFrame::Cascade, 0, 1);
    case Letter('F'):
        return Command(CmdFind);
    case Letter('P'):
        return Command(CmdPrint);
    case Letter('R'):
        return Command(CmdRefresh);
    case Letter('S'):
        return Command(CmdSaveAs);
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
        return Command(CmdBack);
    case VirtualKey::Right:
        return Command(CmdForward);
    case VirtualKey::Home:
        return Command(CmdHome);
    default:
        return {};
    }
}

Action ShortcutTable::PlainKey(int key)
{
    switch (key) {
    case VirtualKey::Escape:
        return Command(CmdStop);
    case VirtualKey::F5:
        return Command(CmdRefresh);
    case VirtualKey::F5 + 1:
        return Command(CmdAutoRefresh);
    case VirtualKey::F5 + 2:
    case VirtualKey::F5 + 3:
        return Make(Kind::Claimed);
    case VirtualKey::F1:
        return Command(3600);
    case VirtualKey::F1 + 1:
        return Command(2002);
    case VirtualKey::F1 + 2:
        return Command(2005);
    case VirtualKey::F1 + 3:
        return Make(Kind::NewDownload);
    case VirtualKey::F1 + 8:
        return Command(3597);
    case VirtualKey::F1 + 9:
        return Make(Kind::BlockActiveAddress);
    case VirtualKey::F1 + 10:
        return Command(2242);
    case VirtualKey::F12:
        return Make(Kind::NewFeed);
    default:
        return {};
    }
}
