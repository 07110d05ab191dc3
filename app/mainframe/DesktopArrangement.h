#pragma once

#include "platform/MessageTypes.h"

#include <QList>
#include <QMdiArea>
#include <QPointer>
#include <QRect>

#include <functional>

class QMdiSubWindow;
class QWidget;

// Arranges the web windows on the web desktop: cascade, tile, bringing a
// visible window forward, and reaching every web window's frame. A window
// minimised to the task bar is hidden and keeps its place.
class DesktopArrangement
{
public:
    explicit DesktopArrangement(QMdiArea *desktop) : m_desktop(desktop) {}

    // With ownPlacement, or with the windows' captions hidden, each window
    // moves to the next cascade place, the active one last; otherwise every
    // window steps down by a caption, so every caption stays in reach.
    void Cascade(bool ownPlacement, bool captionsHidden);
    void Tile(bool vertical);
    // Makes a visible window the active one and tells its frame.
    void ActivateVisibleChild();

    // Sends to every registered web window's frame in id order; between
    // runs after each send when given.
    static void SendToEveryWebFrame(quint32 msg, Platform::WParam wParam, Platform::LParam lParam,
                                    const std::function<void()> &between = {});
    // The desktop's window that holds a web window.
    static QWidget *MdiWindowOf(QWidget *window);

private:
    // The shown windows in the order they were made, the active one last.
    QList<QMdiSubWindow *> ArrangedWindows() const;
    // Places each window at its rectangle as a normal window, raising them in order.
    static void PlaceWindows(const QList<QMdiSubWindow *> &windows, const QList<QRect> &places);
    static void CascadeFrame(QWidget *frameWindow, Platform::Hwnd frame);
    static void PostToFrameOf(QWidget *window, quint32 msg);

    QPointer<QMdiArea> m_desktop;
};
