/*
 * Works out a web window's rectangle from plain numbers. The two Place functions first move a
 * start that leaves too little room, then cut the extent from that start, so the order of the two
 * helpers matters. A page's request goes through a chain of cases in which the first match
 * returns: too big for the desktop, maximise, manual popup place, manual place, then the automatic
 * rules. Cascade and Tile stand apart and share out the desktop by window count alone.
 */
#include "app/webwindow/FramePlacement.h"
#include "core/options/WindowsOptions.h"


#include <cmath>

namespace FramePlacement {

namespace {

// An extent that would reach the far edge is cut to end EdgeGap short of it.
int FitExtent(int start, int extent, int desktopExtent)
{
    // The sum must stay below the desktop extent: with a desktop of 1000 and a start of 200, 799
    // is kept but 800 becomes 796.
    if (start + extent < desktopExtent)
        return extent;
    return desktopExtent - start - EdgeGap;
}

// A start so close to the far edge that no usable extent is left moves to 0.
int RoomyStart(int start, int desktopExtent)
{
    // On a desktop 1920 wide, a start of 1816 leaves exactly 100 and stays, while 1817 goes to 0.
    return desktopExtent - start - EdgeGap < MinExtent ? 0 : start;
}

Result Placed(int x, int y, int w, int h)
{
    Result result;
    // A tiny desktop can make a fitted extent zero or negative, so both sides are held to at least
    // 1.
    result.geometry = QRect(x, y, qMax(1, w), qMax(1, h));
    return result;
}

} // namespace

Options Options::FromWindowsOptions()
{
    const WindowsOptions &windows = GetWindowsOptions();
    Options options;
    if (!windows.IsAutoResize() && windows.GetWidth() > 0)
        options.width = windows.GetWidth();
    options.manualPlace = !windows.IsAutoPlace();
    options.place = QPoint(windows.GetLeft(), windows.GetTop());
    options.manualPopup = !windows.IsAutoPlacePopup();
    options.popup = QPoint(windows.GetPopupLeft(), windows.GetPopupTop());
    return options;
}

Result PlaceFullHeight(const QSize &desktop, int x, const Options &options)
{
    const int left = RoomyStart(qMax(0, x), desktop.width());
    return Placed(left, 0, FitExtent(left, options.width, desktop.width()), desktop.height() - EdgeGap);
}

Result PlaceForPage(const QSize &desktop, const QRect &frame, int cascadeX, const PageRequest &request,
                    const Options &options)
{
    const int dw = desktop.width();
    const int dh = desktop.height();
    int w = frame.width() + request.viewWanted.width() - request.viewCurrent.width();
    int h = frame.height() + request.viewWanted.height() - request.viewCurrent.height();
    int x = RoomyStart(qMax(0, cascadeX), dw);
    int y = RoomyStart(qMax(0, frame.top()), dh);
    const bool fits = w < dw && h < dh;
    // Height is cut only when it alone overflows; a lower window that merely hangs over the bottom
    // moves to the top instead.
    if (!fits) {
        w = FitExtent(x, w, dw);
        if (h >= dh)
            h = dh - EdgeGap;
        if (x + w >= dw)
            x = 0;
        if (y + h >= dh)
            y = 0;
        return Placed(x, y, w, h);
    }
    // For example, a reused window that would be 800 wide on a 1024 desktop, with the option at
    // 1024, is maximised.
    if (w < options.width && dw <= options.width && !request.newWindow) {
        Result result;
        result.maximize = true;
        return result;
    }
    if (options.manualPopup && request.newWindow) {
        x = RoomyStart(qMax(0, options.popup.x()), dw);
        y = RoomyStart(qMax(0, options.popup.y()), dh);
        return Placed(x, y, FitExtent(x, w, dw), FitExtent(y, h, dh));
    }
    // The page's size is ignored here: the width comes from the options and the height runs down
    // to the gap.
    if (options.manualPlace) {
        x = RoomyStart(qMax(0, options.place.x()), dw);
        y = RoomyStart(qMax(0, options.place.y()), dh);
        return Placed(x, y, FitExtent(x, options.width, dw), dh - y - EdgeGap);
    }
    if (request.newWindow)
        y = 0;
    if (x + w >= dw)
        x = 0;
    if (y + h >= dh)
        y = 0;
    // The page's height survives only in a new window where it really changes the frame's height;
    // the width test below works the same way.
    if (!request.newWindow || h == frame.height()) {
        y = 0;
        h = dh - EdgeGap;
    }
    if (dw >= options.width && (!request.newWindow || w == frame.width()))
        w = FitExtent(x, options.width, dw);
    return Placed(x, y, w, h);
}

QList<QRect> Cascade(const QSize &desktop, int count, int step)
{
    QList<QRect> places;
    if (count < 1 || desktop.isEmpty())
        return places;
    step = qMax(1, step);
    const QSize size(qMax(desktop.width() - (count - 1) * step, desktop.width() * 2 / 3),
                     qMax(desktop.height() - (count - 1) * step, desktop.height() * 2 / 3));
    // Offsets repeat after this many windows. On 1200 by 900 with 20 windows and step 30, the size
    // is 800 by 600, the room allows min(13, 10) + 1 = 11 steps, and the twelfth window starts at
    // the corner again.
    const int steps = qMax(1, qMin((desktop.width() - size.width()) / step, (desktop.height() - size.height()) / step) + 1);
    for (int i = 0; i < count; ++i) {
        const int offset = (i % steps) * step;
        places.append(QRect(QPoint(offset, offset), size));
    }
    return places;
}

QList<QRect> Tile(const QSize &desktop, int count, bool vertical)
{
    QList<QRect> places;
    if (count < 1 || desktop.isEmpty())
        return places;
    // Lines are the columns of a vertical tiling, the rows of a horizontal one.
    const int lines = count <= 3 ? count : int(std::ceil(std::sqrt(double(count))));
    const int across = vertical ? desktop.width() : desktop.height();
    const int along = vertical ? desktop.height() : desktop.width();
    int placed = 0;
    for (int line = 0; line < lines; ++line) {
        // The first lines take the remainder: 5 windows make 3 lines of 2, 2 and 1. Lines never
        // outnumber windows, so this is at least 1 and safe to divide by.
        const int inLine = count / lines + (line < count % lines ? 1 : 0);
        const int start = line * (across / lines);
        // The last line takes the pixels lost to rounding: 1000 over 3 lines gives 333, 333 and
        // 334.
        const int breadth = line == lines - 1 ? across - start : across / lines;
        for (int cell = 0; cell < inLine; ++cell, ++placed) {
            const int from = cell * (along / inLine);
            const int length = cell == inLine - 1 ? along - from : along / inLine;
            places.append(vertical ? QRect(start, from, breadth, length) : QRect(from, start, length, breadth));
        }
    }
    return places;
}

} // namespace FramePlacement
