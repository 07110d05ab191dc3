#pragma once

#include "core/messages/Carrying.h"
#include "core/messages/SubCode.h"

#include <QString>
#include <QtGlobal>

class CTalMenuBarItemState;

namespace WinMsgCom {
class TalUrl;
}

// The program's own window and thread messages: one run from WM_USER + 1000
// (2024) to 2163 without 2144, then four spaced members. The names here mean
// the same to every receiver that reads them; a receiver that reads a number
// its own way names it in its header under core/messages/.
namespace Message {

enum : quint32 {
    First = 2024,
    PrepareToClose = 2025,
    NewWindow = 2026,
    CloseWindow = 2028,
    // lParam the address record (released by the receiver).
    Navigate = 2029,
    Placement = 2030,
    Status = 2031,
    OpenUrl = 2034,
    WatchStop = 2037,
    Stop = 2039,
    // wParam the command id, lParam 1 enabled.
    CommandState = 2042,
    InUse = 2046,
    WatchNotStarted = 2049,
    WatchFailed = 2050,
    AddItem = 2053,
    AddItems = 2054,
    RemoveItem = 2055,
    RemoveItems = 2056,
    WindowState = 2057,
    Activated = 2063,
    QueryState = 2071,
    Tick = 2072,
    ShowFrame = 2085,
    Shortcut = 2154,
    // From the mailer thread: lParam 0 when the feedback mail went out, 1 when not.
    FeedbackResult = 2159,
    Last = 2163,
    Spaced1200 = 2224,
    Spaced1228 = 2252,
    Spaced1500 = 2524,
    Spaced1800 = 2824,
};

// To the menu bar: lParam the command's state, lent by the sender.
inline constexpr Asking<CTalMenuBarItemState> MenuEnable{2100};
inline constexpr Asking<CTalMenuBarItemState> MenuCheck{2101};
inline constexpr Asking<CTalMenuBarItemState> MenuRadio{2102};
// lParam the caller's text, filled with the page's title or address.
inline constexpr Asking<QString> TitleQuery{2078};
inline constexpr Asking<QString> UrlQuery{2079};
// lParam the caller's page record, filled with the page's own.
inline constexpr Asking<WinMsgCom::TalUrl> QueryPage{2092};

// Whether the number is a member of the program's enumeration.
constexpr bool IsProgramMessage(quint32 msg)
{
    if (msg >= First && msg <= Last)
        return msg != 2144;
    return msg == Spaced1200 || msg == Spaced1228 || msg == Spaced1500 || msg == Spaced1800;
}

// wParam of Status, read alike by every receiver: a view reports to the
// window that holds it (a web window's frame, a web panel or dialog), and
// the monitor answers a site icon to whoever asked for it.
enum class StatusKind : quintptr {
    // lParam the page's status record, or an icon view's title as a text record.
    Title = 10,
    // lParam a status bar option.
    StatusOption = 11,
    // lParam the page's progress option.
    Progress = 12,
    // lParam the site icon the monitor found.
    SiteIcon = 13,
    // lParam the view's kind; 0 shows the plain icon until the site's comes.
    ViewType = 14,
};

// wParam of FeedResult (core/messages/FeedMessages.h): how a feed's fetch
// ended, or a subscription handed to the feeds panel.
enum class FeedResultKind : quintptr {
    Failed = 0,
    Parsed = 1,
    NewSubscription = 3,
};

} // namespace Message
