/*
 * Places the web windows on the desktop area and passes messages to their frames. Tiling and the
 * plain cascade match the desktop's own subwindows by index to computed rectangles, while the
 * stepping cascade and the messages walk a snapshot of the frames registered with CWebManager.
 * MdiWindowOf links the two by finding the subwindow around a registered window. The desktop
 * pointer turns null when the area is destroyed, so the methods that use it check it first.
 */
#include "app/mainframe/DesktopArrangement.h"

#include "app/webwindow/CTalFrame.h"
#include "app/webwindow/CWebManager.h"
#include "app/webwindow/FramePlacement.h"
#include "core/messages/MainFrameMessages.h"
#include "core/windows/IWebWindows.h"
#include "platform/Messenger.h"
#include "webview/DesktopGeometry.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>

using Platform::Messenger;

namespace {

// Pixels a cascade steps beyond a caption's height.
constexpr int CascadeStepMargin = 4;

} // namespace

void DesktopArrangement::Cascade(bool ownPlacement, bool captionsHidden)
{
    if (!ownPlacement && !captionsHidden) {
        if (!m_desktop)
            return;
        const QList<QMdiSubWindow *> windows = ArrangedWindows();
        const int step = m_desktop->style()->pixelMetric(QStyle::PM_TitleBarHeight) + CascadeStepMargin;
        PlaceWindows(windows, FramePlacement::Cascade(m_desktop->viewport()->size(), int(windows.size()), step));
        return;
    }
    // The call with true comes once, ahead of the calls with false that fetch each window's place;
    // its own result is not used.
    GetNextCascadePos(true);
    const quint32 active = IWebWindows::active();
    CWebManager::WebFrame activeFrame;
    for (const CWebManager::WebFrame &frame : CWebManager::Instance().GetFramesSnapshot()) {
        if (frame.GetId() == active)
            activeFrame = frame;
        else
            CascadeFrame(frame.GetWindow(), frame.GetFrameHwnd());
    }
    if (activeFrame.GetId() != 0)
        CascadeFrame(activeFrame.GetWindow(), activeFrame.GetFrameHwnd());
}

void DesktopArrangement::CascadeFrame(QWidget *frameWindow, Platform::Hwnd frame)
{
    QWidget *window = MdiWindowOf(frameWindow);
    // A hidden window is left out before a position is fetched, so it uses up no step of the
    // cascade.
    if (!window || !window->isVisible())
        return;
    window->move(GetNextCascadePos(false));
    Messenger::postMessage(frame, Message::Placement, 1, 0);
}

void DesktopArrangement::Tile(bool vertical)
{
    if (!m_desktop)
        return;
    const QList<QMdiSubWindow *> windows = ArrangedWindows();
    PlaceWindows(windows, FramePlacement::Tile(m_desktop->viewport()->size(), int(windows.size()), vertical));
}

void DesktopArrangement::ActivateVisibleChild()
{
    if (!m_desktop)
        return;
    QMdiSubWindow *active = m_desktop->activeSubWindow();
    if (!active || !active->isVisible()) {
        m_desktop->activateNextSubWindow();
        // Read again because the step above may have changed it; if no visible window is active
        // even now, no message goes out.
        active = m_desktop->activeSubWindow();
    }
    if (active && active->isVisible())
        PostToFrameOf(active, Message::Activated);
}

QList<QMdiSubWindow *> DesktopArrangement::ArrangedWindows() const
{
    QList<QMdiSubWindow *> windows;
    if (!m_desktop)
        return windows;
    QMdiSubWindow *active = m_desktop->activeSubWindow();
    // With windows A, B and C and B active the list is A, C, B, so B gets the last place and, as
    // PlaceWindows raises in list order, ends on top.
    for (QMdiSubWindow *window : m_desktop->subWindowList(QMdiArea::CreationOrder)) {
        if (window->isVisible() && !window->isMinimized() && window != active)
            windows.append(window);
    }
    if (active && active->isVisible() && !active->isMinimized())
        windows.append(active);
    return windows;
}

void DesktopArrangement::PlaceWindows(const QList<QMdiSubWindow *> &windows, const QList<QRect> &places)
{
    for (int i = 0; i < windows.size() && i < places.size(); ++i) {
        QMdiSubWindow *window = windows.at(i);
        if (auto *frame = qobject_cast<CTalFrame *>(window)) {
            frame->PlaceNormal(places.at(i));
        } else {
            // Restoring comes first, because leaving the maximised state brings back the former
            // geometry, which would replace the rectangle set here.
            window->showNormal();
            window->setGeometry(places.at(i));
        }
        window->raise();
    }
}

void DesktopArrangement::SendToEveryWebFrame(quint32 msg, Platform::WParam wParam, Platform::LParam lParam,
                                             const std::function<void()> &between)
{
    for (const CWebManager::WebFrame &frame : CWebManager::Instance().GetFramesSnapshot()) {
        // Handling an earlier message, or between, may have closed a frame that is still in the
        // snapshot, so each handle is checked just before its send.
        if (!Messenger::isWindow(frame.GetFrameHwnd()))
            continue;
        Messenger::sendMessage(frame.GetFrameHwnd(), msg, wParam, lParam);
        if (between)
            between();
    }
}

void DesktopArrangement::PostToFrameOf(QWidget *window, quint32 msg)
{
    for (const CWebManager::WebFrame &frame : CWebManager::Instance().GetFramesSnapshot()) {
        if (frame.GetWindow() && MdiWindowOf(frame.GetWindow()) == window) {
            Messenger::postMessage(frame.GetFrameHwnd(), msg, 0, 0);
            return;
        }
    }
}

QWidget *DesktopArrangement::MdiWindowOf(QWidget *window)
{
    if (!window)
        return nullptr;
    // Only the direct parent is looked at; without a subwindow there, the window stands for
    // itself.
    if (auto *child = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        return child;
    return window;
}
