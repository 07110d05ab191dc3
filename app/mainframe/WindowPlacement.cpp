#include "app/mainframe/WindowPlacement.h"

#include "core/MainFrameState.h"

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
    out.right = rect.left() + rect.width();
    out.bottom = rect.top() + rect.height();
    out.showCode = showCode;
    return out;
}
