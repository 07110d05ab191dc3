#pragma once

#include <QString>

#include <optional>

namespace Platform {

// One message between titled windows of two processes: a message number and
// its two arguments.
struct LinkMessage
{
    quint32 message = 0;
    quint64 wParam = 0;
    qint64 lParam = 0;
};

// The sending side of the link between the two programs. A titled window is
// a socket in a private folder of the user (see LinkListener for the other
// side). Messages to one title arrive in the order they were posted or sent.
// These functions block the calling thread and need no event loop; never
// send to a listener that runs on the calling thread.
class Link
{
public:
    // The private folder of the sockets, created when missing: a 0700 folder
    // in $XDG_RUNTIME_DIR, or in /tmp when that is unusable, named from the
    // data folder. When another user holds that name in /tmp, a warning says
    // so and a fresh folder with a random name is made and recorded in the
    // data folder ("link-folder"). Empty when no safe folder can be had.
    static QString folder();

    // The socket of a titled window; empty when there is no safe folder.
    static QString socketPath(const QString &title);

    // True when a window with this title is listening.
    static bool exists(const QString &title);

    // Hands the message over without waiting for it to be handled; false when
    // no window has the title or it could not be delivered.
    static bool post(const QString &title, const LinkMessage &message);

    // Waits for the window's handler and returns its answer; nothing when no
    // window has the title or it did not answer within timeoutMs (-1 waits
    // for ever).
    static std::optional<qint64> send(const QString &title, const LinkMessage &message, int timeoutMs);

    static constexpr int ConnectTimeoutMs = 2000;
};

} // namespace Platform
