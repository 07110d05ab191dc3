#pragma once

class QWidget;

// Fades a window out of sight through a copy of its picture laid over it,
// so the window itself may change or go at once underneath. A child fades
// through an opacity effect on the copy; window opacity is for top-level
// windows only.
class CFaderWnd
{
public:
    // The largest width or height a faded window may have on both sides.
    static constexpr int MaxFadedExtent = 400;

    // Nothing for a missing or hidden window, or one wider and higher than
    // MaxFadedExtent. force is taken for granted: the desktops this runs on
    // always show window contents while dragging.
    static void Fade(QWidget *window, bool force, int durationMs);
};
