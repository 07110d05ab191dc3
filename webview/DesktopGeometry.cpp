/*
 * Keeps the desktop's rectangle, the main window's maximised flag and the cascade ring behind one
 * mutex, and works out from them where a new child window is first placed. GetDefaultFrameRect
 * takes a step of the ring and passes it to the placement rule, while GetNewFrameRect applies the
 * same rule without a step. GetDesktopRect stands apart: it asks the desktop window by message and
 * reads none of the stored values.
 */
#include "webview/DesktopGeometry.h"

#include "core/messages/HtmlViewMessages.h"
#include "core/messages/RecordPost.h"
#include "core/windows/TargetWindows.h"
#include "platform/Messenger.h"
#include "webview/CCascadeRing.h"

#include <QMutex>

namespace {

struct Shared
{
    QMutex lock;
    QRect desktopRect;
    CCascadeRing ring;
    bool mainMaximised = false;
};

Shared &shared()
{
    static Shared data;
    return data;
}

QRect DefaultFrameRectAt(const QPoint &offset)
{
    const QMutexLocker locker(&shared().lock);
    const QRect area(QPoint(0, 0), shared().desktopRect.size());
    return DesktopGeometry::DefaultFrameRect(area, offset, shared().mainMaximised);
}

// An edge at 1000 with a limit of 1000 gives 750, or 625 when maximised; one at 1400 would give
// 1050 and is held at 1000.
int grownEdge(int moved, int limit, bool mainMaximised)
{
    const int half = moved / 2;
    const int edge = half + (mainMaximised ? half / 4 : half / 2);
    return qMin(edge, limit);
}

} // namespace

void GetDesktopRect(QRect &out, bool client)
{
    const Platform::Hwnd desktop = GetDesktopHwnd();
    if (!desktop)
        return;
    QRect answer;
    // The caller's rectangle is written only when an answer came, so a failed request leaves it as
    // it was.
    if (WinMsgCom::AskInTime(desktop, Message::Desktop::DesktopRect, client ? 1 : 0, answer, Platform::NoTimeout))
        out = answer;
}

QPoint GetNextCascadePos(bool restart)
{
    const QMutexLocker locker(&shared().lock);
    return shared().ring.Next(restart);
}

QRect GetDefaultFrameRect()
{
    // The step is taken and its lock released before DefaultFrameRectAt locks again; the mutex is
    // not recursive, so holding it across both would deadlock.
    return DefaultFrameRectAt(GetNextCascadePos(false));
}

QRect GetNewFrameRect()
{
    return DefaultFrameRectAt(QPoint(0, 0));
}

namespace DesktopGeometry {

void SetDesktopRect(const QRect &screenRect, bool mainMaximised)
{
    const QMutexLocker locker(&shared().lock);
    shared().desktopRect = screenRect;
    shared().mainMaximised = mainMaximised;
}

QRect DesktopRect()
{
    const QMutexLocker locker(&shared().lock);
    return shared().desktopRect;
}

QRect DefaultFrameRect(const QRect &area, const QPoint &offset, bool mainMaximised)
{
    // Edges as the classic exclusive right/bottom pair.
    const int left = area.left() + offset.x();
    const int top = area.top() + offset.y();
    const int areaRight = area.left() + area.width();
    const int areaBottom = area.top() + area.height();
    const int right = grownEdge(areaRight + offset.x(), areaRight, mainMaximised);
    const int bottom = grownEdge(areaBottom + offset.y(), areaBottom, mainMaximised);
    return QRect(left, top, right - left, bottom - top);
}

} // namespace DesktopGeometry
