#pragma once

#include "core/messages/Carrying.h"
#include "core/messages/MessageIds.h"
#include "core/records/ObjectEx.h"
#include "core/messages/SubCode.h"

#include <QRect>

namespace IconObjectEx {
class SiteIcon;
}

// The HTML views of panels, dialogs and the desktop. They also take the
// shared Message names Tick, TitleQuery and UrlQuery.
namespace Message::IconView {

enum : quint32 {
    // The view shows itself (WatchStop, 2037, hides it).
    Show = 2038,
    Hide = 2046,
    RefreshView = 2047,
    ShowCode = 2085,
};

// lParam the view's new place.
inline constexpr Carrying<ObjectWrapperEx::CRectEx> Move{2096};
// lParam the address to show; wParam 1 takes any address, 0 a web one only.
inline constexpr Carrying<ObjectWrapperEx::CStringEx> Navigate{2029};

} // namespace Message::IconView

// The window that holds an HTML view (a web panel or dialog): the view
// reports its title and kind, the monitor lends its site icon (as to every
// asker, IconAsker::Status).
namespace Message::IconViewHost {

inline constexpr CarryingBy<StatusKind, When<StatusKind::Title, ObjectWrapperEx::CStringEx>,
                            When<StatusKind::SiteIcon, Lent<IconObjectEx::SiteIcon>>,
                            When<StatusKind::ViewType, NoRecord>>
    Status{2031};

} // namespace Message::IconViewHost

// A dialog's HTML view thread (an icon view thread with these besides).
namespace Message::WebDialog {

enum : quint32 {
    ViewIsMain = 2037,
    Option = 2042,
    Reload = 3005,
    Stop = 3009,
};

// lParam where the dialog moves to.
inline constexpr Carrying<ObjectWrapperEx::CRectEx> SnapMove{2128};

} // namespace Message::WebDialog

// The web desktop's thread and window.
namespace Message::Desktop {

enum : quint32 {
    ActivatePage = 2037,
    HidePage = 2046,
};

// wParam 1 for the client area; lParam the caller's rectangle, filled with the desktop's.
inline constexpr Asking<QRect> DesktopRect{2122};

// lParam the page's place on the desktop.
inline constexpr Carrying<ObjectWrapperEx::CRectEx> PageRect{2096};
// lParam the desktop page's address.
inline constexpr Carrying<ObjectWrapperEx::CStringEx> Navigate{2029};

} // namespace Message::Desktop

// The animated bar and the dialog that holds it.
namespace Message::AnimateBar {

// wParam of Bar.
enum class Request : quintptr {
    // lParam a text record (released by the bar): the picture file to show.
    Preview = 0,
    // lParam the position of the picture that goes on the bar.
    Select = 1,
    // lParam non-zero shows the bar's band, 0 hides it.
    ShowBand = 2,
};

inline constexpr CarryingBy<Request, When<Request::Preview, ObjectWrapperEx::CStringEx>, When<Request::Select, NoRecord>,
                            When<Request::ShowBand, NoRecord>>
    Bar{2086};

} // namespace Message::AnimateBar
