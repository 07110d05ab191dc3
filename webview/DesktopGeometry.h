#pragma once

#include "core/messages/HtmlViewMessages.h"


#include <QPoint>
#include <QRect>
#include <QtGlobal>

// Program-wide desktop data other windows read: the desktop's rectangle,
// the cascade ring and the first placement of a new child window.

// Sends to the desktop window; `out` stays empty when there is no desktop.
// With client, the area child windows live in (origin 0, 0); else the
// desktop window in screen coordinates.
void GetDesktopRect(QRect &out, bool client);
QPoint GetNextCascadePos(bool restart);
// The first placement of a new child window, in desktop coordinates.
QRect GetDefaultFrameRect();
// Where a new web window is made before its own placement moves it: the
// default rectangle at the ring's start. The ring is left where it is, so
// that the placement takes the window's one cascade step.
QRect GetNewFrameRect();

namespace DesktopGeometry {

// The desktop tells its rectangle, and whether the main window is
// maximised, on every size change.
void SetDesktopRect(const QRect &screenRect, bool mainMaximised);
QRect DesktopRect();

// The rule behind GetDefaultFrameRect: the desktop area moved by the offset,
// its right and bottom edges halved and then grown by a half (a quarter when
// the main window is maximised), never beyond the area.
QRect DefaultFrameRect(const QRect &area, const QPoint &offset, bool mainMaximised);

} // namespace DesktopGeometry
