#pragma once

#include <QPoint>
#include <QRect>

#include <optional>

// Geometry helpers shared by the program's windows.

// Where a window being moved snaps to a target window: the new offset of its
// top-left corner from the target's top-left corner, with the moving size.
// An edge snaps when it lies inside the target less than distance away from
// the target's matching edge; border keeps 4 pixels off the far edges.
// Nothing when neither axis snaps.
std::optional<QRect> SnapWindow(const QRect &moving, const QRect &target, int distance, bool border);

// The primary screen's size; untouched without a screen.
void GetDesktopSize(int &width, int &height);
// How many rows a long menu lists before it ends with an entry of its own.
int GetMenuRowLimit(int desktopHeight);
int GetMenuRowLimit();

// The right and bottom edges are outside, as for a window rectangle.
bool RectContainsPoint(const QRect &rect, const QPoint &point);
