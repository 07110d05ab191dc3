#pragma once

#include <QMargins>
#include <QRect>

// The main window's stored placement: its four edges (right and bottom
// outside, as stored) and the show code 3 maximised, 6 minimised, 9 restored.
struct WindowPlacement
{
    static constexpr int ShowMaximized = 3;
    static constexpr int ShowMinimized = 6;
    static constexpr int ShowRestore = 9;
    // A bottom edge off the screen is put this far above the screen's bottom.
    static constexpr int BottomMargin = 30;

    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int showCode = ShowRestore;

    // The placement moved into a desktop area of width x height: edges
    // outside it come back to its borders. An area of 0 x 0 (no screen)
    // leaves it as it is.
    WindowPlacement Clamped(int width, int height) const;

    // The placement in a desktop's work area (its screen less the desktop's
    // own bars), whose corner need not be 0, 0: the edges are clamped as
    // above in the area's own terms, then the window with its frame is made
    // to lie inside it, so its caption and its buttons can be reached. An
    // empty area leaves it as it is.
    WindowPlacement Fitted(const QRect &workArea, const QMargins &frame) const;

    // The show code a window state (0 minimised, 2 maximised, 1 or 3) saves as.
    static int ShowCodeForState(int state);
    // A window is never restored minimised: code 6 comes back as a restore.
    int RestoreShowCode() const { return showCode == ShowMinimized ? ShowRestore : showCode; }

    static WindowPlacement FromRect(const QRect &rect, int showCode);
    QRect ToRect() const { return QRect(left, top, right - left, bottom - top); }

    bool operator==(const WindowPlacement &) const = default;
};
