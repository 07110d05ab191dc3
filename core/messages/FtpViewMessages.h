#pragma once

#include "core/messages/MessageIds.h"

// What the FTP file view reads its own way. It also takes the shared
// Message names: PrepareToClose, QueryState, Tick (its keep-alive) and
// QueryPage.
namespace Message::FtpView {

enum : quint32 {
    Hide = 2037,
    Show = 2038,
    // wParam NotifyDeleteKey: the Delete key was released in the view.
    Notify = 2064,
    Reload = 3005,
};

// wParam of Notify.
enum : quint32 {
    NotifyDeleteKey = 46,
};

} // namespace Message::FtpView
