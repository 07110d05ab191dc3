#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

// Where a web window goes when its page asks for a size, or when it is laid
// out along the desktop's full height. Plain values in, geometry out, so the
// rules can be checked without windows. Coordinates are the desktop's.
namespace FramePlacement {

// The windows options the rules read.
struct Options
{
    // The width a window takes when the rules choose it (1024 unless the user set one).
    int width = 1024;
    bool manualPlace = false;
    QPoint place;
    bool manualPopup = false;
    QPoint popup;

    // The program's windows options.
    static Options FromWindowsOptions();
};

// What the page asked for: the view's current and wanted rectangles.
struct PageRequest
{
    QRect viewCurrent;
    QRect viewWanted;
    bool newWindow = false;
};

struct Result
{
    // The window is maximised instead of placed.
    bool maximize = false;
    QRect geometry;
};

// Gap kept between a placed window and the desktop's right and bottom edges.
inline constexpr int EdgeGap = 4;
// A window never gets narrower or lower than this when it is fitted to the desktop.
inline constexpr int MinExtent = 100;

// Full height at x (the cascade position or the window's own left edge).
Result PlaceFullHeight(const QSize &desktop, int x, const Options &options);
// The window at `frame` resized by what its page asked for; cascadeX is the
// next cascade position's x.
Result PlaceForPage(const QSize &desktop, const QRect &frame, int cascadeX, const PageRequest &request,
                    const Options &options);

// The windows of a cascade, first to last (the last ends on top): each steps
// `step` pixels down and right of the one before and all share one size, the
// desktop less the steps but never under two thirds of it; when the steps
// would leave the desktop they start again at its corner.
QList<QRect> Cascade(const QSize &desktop, int count, int step);
// The windows tiled over the whole desktop: vertical puts them side by side
// in columns, otherwise one above the other in rows. Up to three windows
// share one row or column; more make a grid of about as many columns as rows.
QList<QRect> Tile(const QSize &desktop, int count, bool vertical);

} // namespace FramePlacement
