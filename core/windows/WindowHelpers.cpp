/*
 * Works out where windows snap, how long menus may grow and whether a point lies in a rectangle.
 * SnapWindow handles each axis alone through snapAxis and then joins the two results. The menu
 * limit without an argument feeds the primary screen's height to the one that takes a height.
 */
#include "core/windows/WindowHelpers.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

// The snapped offset of one axis, or the old one when it does not snap.
std::optional<int> snapAxis(int movingStart, int movingLength, int targetStart, int targetLength,
                            int distance, int inset)
{
    const int movingEnd = movingStart + movingLength;
    const int targetEnd = targetStart + targetLength;
    if (movingStart >= targetStart && movingStart < targetStart + distance)
        return 0;
    // With a target from 0 to 100, length 30, distance 10 and inset 4, an end at 91 to 100 gives
    // offset 66. The near edge is tested first and wins when both are in range.
    if (movingEnd <= targetEnd && movingEnd > targetEnd - distance)
        return targetLength - inset - movingLength;
    return std::nullopt;
}

} // namespace

std::optional<QRect> SnapWindow(const QRect &moving, const QRect &target, int distance, bool border)
{
    const int inset = border ? 4 : 0;
    const auto x = snapAxis(moving.x(), moving.width(), target.x(), target.width(), distance, inset);
    const auto y = snapAxis(moving.y(), moving.height(), target.y(), target.height(), distance, inset);
    if (!x && !y)
        return std::nullopt;
    // An axis that did not snap keeps its place, turned into an offset from the target like the
    // snapped one.
    return QRect(x.value_or(moving.x() - target.x()), y.value_or(moving.y() - target.y()), moving.width(),
                 moving.height());
}

void GetDesktopSize(int &width, int &height)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    width = screen->geometry().width();
    height = screen->geometry().height();
}

int GetMenuRowLimit(int desktopHeight)
{
    if (desktopHeight <= 600)
        return 16;
    if (desktopHeight <= 768)
        return 26;
    if (desktopHeight <= 1024)
        return 36;
    if (desktopHeight <= 1200)
        return 46;
    return 52;
}

int GetMenuRowLimit()
{
    int width = 0;
    int height = 0;
    GetDesktopSize(width, height);
    // Without a screen the height is still 0, which gives the shortest limit, 16.
    return GetMenuRowLimit(height);
}

bool RectContainsPoint(const QRect &rect, const QPoint &point)
{
    return point.x() >= rect.x() && point.x() < rect.x() + rect.width() && point.y() >= rect.y()
        && point.y() < rect.y() + rect.height();
}
