#pragma once

// What a person sees on the X display, watched as a window manager watches
// it, from outside the program: a window's title from its property-change
// events and the keys it gets from key events, both stamped by the X
// server's clock, and the screen's pixels, read back from the server. The
// server's clock is mapped onto the bench's own (a property change on a
// window of the bench's, whose event carries the server's time), so a key
// typed by another process (xdotool), a title and a drawing are timed on one
// clock. Waiting blocks on the display's socket and serves the bench's other
// events meanwhile (its page server): no busy polling takes the processor
// from the programs measured.

#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>
#include <vector>

// A window's title (_NET_WM_NAME, UTF-8); empty when it has none.
inline QString WindowTitle(::Display *display, ::Window window, Atom netName, Atom utf8)
{
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    QString text;
    if (XGetWindowProperty(display, window, netName, 0, 4096, False, utf8, &type, &format, &items, &after, &data)
            == Success
        && data) {
        text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(items));
        XFree(data);
    }
    return text;
}

class ScreenWatch
{
public:
    // When each thing was seen, in ms of the bench's clock (BenchNowMs).
    struct Seen
    {
        std::optional<double> key;
        std::optional<double> title;
        std::optional<double> titleSeenByBench;
        std::optional<double> drawn;
        bool Complete() const { return title && drawn; }
        // Both the title and the page on screen.
        std::optional<double> Shown() const
        {
            return Complete() ? std::optional<double>(std::max(*title, *drawn)) : std::nullopt;
        }
    };

    static double BenchNowMs()
    {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }

    ScreenWatch() : m_display(XOpenDisplay(nullptr))
    {
        if (!m_display)
            return;
        m_netName = XInternAtom(m_display, "_NET_WM_NAME", False);
        m_utf8 = XInternAtom(m_display, "UTF8_STRING", False);
        m_clockAtom = XInternAtom(m_display, "TALIRO_BENCH_CLOCK", False);
        const ::Window root = DefaultRootWindow(m_display);
        m_clockWindow = XCreateSimpleWindow(m_display, root, -10, -10, 1, 1, 0, 0, 0);
        XSelectInput(m_display, m_clockWindow, PropertyChangeMask);
        XSelectInput(m_display, root, SubstructureNotifyMask);
        XWindowAttributes attributes;
        XGetWindowAttributes(m_display, root, &attributes);
        m_screenCentre = {attributes.width / 2, attributes.height / 2};
        XSync(m_display, False);
    }
    ~ScreenWatch()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    ScreenWatch(const ScreenWatch &) = delete;
    ScreenWatch &operator=(const ScreenWatch &) = delete;

    bool IsOpen() const { return m_display; }

    // Maps the server's clock onto the bench's: the best of a few round trips.
    void Sync()
    {
        double bestTrip = 1e9;
        for (int attempt = 0; attempt < 3; ++attempt) {
            const double before = BenchNowMs();
            XChangeProperty(m_display, m_clockWindow, m_clockAtom, XA_STRING, 8, PropModeReplace, nullptr, 0);
            XEvent event;
            XWindowEvent(m_display, m_clockWindow, PropertyChangeMask, &event);
            const double after = BenchNowMs();
            if (after - before < bestTrip) {
                bestTrip = after - before;
                m_offsetMs = (before + after) / 2 - double(event.xproperty.time);
            }
        }
    }

    // Forgets every event so far: the keys typed before the one timed, the titles before.
    void Drain()
    {
        while (XPending(m_display)) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type == CreateNotify)
                Follow(event.xcreatewindow.window);
        }
    }

    // Key presses and title changes of the window come as events from now on.
    // Asked again for each window made: a new program may get the number of
    // a window gone.
    void Follow(unsigned long window)
    {
        XSelectInput(m_display, window, PropertyChangeMask | KeyPressMask);
    }

    // Waits until a top-level window's title holds the marker and the screen
    // shows the colour; serve runs the bench's own events meanwhile. The key
    // is the first key press the window got in that time.
    Seen WaitShown(const QString &marker, unsigned int colour, int timeoutMs, unsigned long *window = nullptr)
    {
        Seen seen;
        QEventLoop loop;
        const auto check = [&] {
            Take(marker, seen, window);
            if (!seen.drawn && ShowsColour(colour)) {
                seen.drawn = BenchNowMs();
                Take(marker, seen, window);
            }
            if (seen.Complete())
                loop.quit();
        };
        // A window made before the wait may have its title already.
        for (const unsigned long known : FollowTopLevels()) {
            if (!seen.title && Title(known).contains(marker))
                SeeTitle(seen, known, BenchNowMs(), window);
        }
        QSocketNotifier notifier(ConnectionNumber(m_display), QSocketNotifier::Read);
        QObject::connect(&notifier, &QSocketNotifier::activated, &loop, check);
        // Drawing sends no event this watch can read: the screen is read back a few times a frame.
        QTimer pixels;
        pixels.setInterval(2);
        QObject::connect(&pixels, &QTimer::timeout, &loop, check);
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        check();
        if (!seen.Complete()) {
            pixels.start();
            limit.start(timeoutMs);
            loop.exec();
        }
        return seen;
    }

    // The page colour of a marker: light, far from any text colour, a different one for each marker.
    static unsigned int ColourOf(const QString &marker)
    {
        quint32 hash = 2166136261u;
        for (const QChar c : marker)
            hash = (hash ^ c.unicode()) * 16777619u;
        const auto channel = [hash](int shift) { return 0x90u + ((hash >> shift) & 0x5fu); };
        return (channel(0) << 16) | (channel(8) << 8) | channel(16);
    }

    static QString CssColour(const QString &marker)
    {
        return QStringLiteral("#%1").arg(ColourOf(marker), 6, 16, QLatin1Char('0'));
    }

private:
    std::vector<unsigned long> FollowTopLevels()
    {
        std::vector<unsigned long> windows;
        ::Window root = 0;
        ::Window parent = 0;
        ::Window *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count))
            return windows;
        for (unsigned int i = 0; i < count; ++i) {
            Follow(children[i]);
            windows.push_back(children[i]);
        }
        if (children)
            XFree(children);
        return windows;
    }

    // Reads the events the display has, taking the key and the title.
    void Take(const QString &marker, Seen &seen, unsigned long *window)
    {
        while (XPending(m_display)) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type == CreateNotify) {
                Follow(event.xcreatewindow.window);
                // Its title may have come before the window was followed.
                if (!seen.title && Title(event.xcreatewindow.window).contains(marker))
                    SeeTitle(seen, event.xcreatewindow.window, BenchNowMs(), window);
            } else if (event.type == KeyPress && !seen.key) {
                seen.key = ServerToBench(event.xkey.time);
            } else if (event.type == PropertyNotify && event.xproperty.atom == m_netName && !seen.title
                       && event.xproperty.state == PropertyNewValue && Title(event.xproperty.window).contains(marker)) {
                SeeTitle(seen, event.xproperty.window, ServerToBench(event.xproperty.time), window);
            }
        }
    }

    static void SeeTitle(Seen &seen, unsigned long from, double at, unsigned long *window)
    {
        seen.title = at;
        seen.titleSeenByBench = BenchNowMs();
        if (window)
            *window = from;
    }

    double ServerToBench(unsigned long serverMs) const { return double(serverMs) + m_offsetMs; }

    QString Title(unsigned long window) { return WindowTitle(m_display, window, m_netName, m_utf8); }

    // Three rows of the screen's middle, read back; any pixel of the colour counts
    // (a real page's text covers much of it, never all).
    bool ShowsColour(unsigned int colour)
    {
        constexpr int Half = 120;
        constexpr int RowGap = 60;
        for (const int dy : {-RowGap, 0, RowGap}) {
            XImage *row = XGetImage(m_display, DefaultRootWindow(m_display), m_screenCentre.first - Half,
                                    m_screenCentre.second + dy, 2 * Half + 1, 1, AllPlanes, ZPixmap);
            if (!row)
                continue;
            bool found = false;
            for (int x = 0; x <= 2 * Half && !found; ++x)
                found = (XGetPixel(row, x, 0) & 0xffffff) == colour;
            XDestroyImage(row);
            if (found)
                return true;
        }
        return false;
    }

    ::Display *m_display;
    Atom m_netName = 0;
    Atom m_utf8 = 0;
    Atom m_clockAtom = 0;
    ::Window m_clockWindow = 0;
    std::pair<int, int> m_screenCentre;
    double m_offsetMs = 0;
};
