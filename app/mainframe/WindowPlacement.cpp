/*
 * Pulls a stored window rectangle back onto the screen and converts between stored edges and
 * QRect. Fitted() builds on Clamped(), which repairs the edges one by one; both return a new
 * placement and leave the caller's unchanged.
 */
#include "app/mainframe/WindowPlacement.h"

#include "core/windows/MainFrameState.h"

WindowPlacement WindowPlacement::Clamped(int width, int height) const
{
    if (width <= 0 || height <= 0)
        return *this;
    WindowPlacement out = *this;
    if (out.left < 0 || out.left > width)
        out.left = 0;
    if (out.top < 0 || out.top >= height)
        out.top = 0;
    if (out.right < 0 || out.right > width)
        out.right = width;
    // A bottom equal to the height already counts as outside: with height 1080, 1080 becomes 1050
    // while 1079 stays.
    if (out.bottom < 0 || out.bottom > height - 1)
        out.bottom = height - BottomMargin;
    // A stored rectangle turned inside out would leave no window to see.
    if (out.right <= out.left || out.bottom <= out.top) {
        out.left = 0;
        out.top = 0;
        out.right = width;
        out.bottom = height - BottomMargin;
    }
    return out;
}

WindowPlacement WindowPlacement::Fitted(const QRect &workArea, const QMargins &frame) const
{
    if (workArea.isEmpty())
        return *this;
    const QPoint corner = workArea.topLeft();
    const QRect clamped =
        FromRect(ToRect().translated(-corner), showCode).Clamped(workArea.width(), workArea.height()).ToRect();
    // The frame's margins come off the room first; qMax keeps one pixel if they leave none.
    const int width = qMax(1, qMin(clamped.width(), workArea.width() - frame.left() - frame.right()));
    const int height = qMax(1, qMin(clamped.height(), workArea.height() - frame.top() - frame.bottom()));
    // Moves the window left just far enough: area 1920, margins 8 and width 420 turn left 1500
    // into 1492.
    const int left = qMax(frame.left(), qMin(clamped.left(), workArea.width() - frame.right() - width));
    const int top = qMax(frame.top(), qMin(clamped.top(), workArea.height() - frame.bottom() - height));
    return FromRect(QRect(left, top, width, height).translated(corner), showCode);
}

int WindowPlacement::ShowCodeForState(int state)
{
    if (state == MainFrameMaximized)
        return ShowMaximized;
    if (state == MainFrameMinimized)
        return ShowMinimized;
    return ShowRestore;
}

WindowPlacement WindowPlacement::FromRect(const QRect &rect, int showCode)
{
    WindowPlacement out;
    out.left = rect.left();
    out.top = rect.top();
    // QRect::right() is left + width - 1, so the outside edge is computed from the width.
    out.right = rect.left() + rect.width();
    out.bottom = rect.top() + rect.height();
    out.showCode = showCode;
    return out;
}
