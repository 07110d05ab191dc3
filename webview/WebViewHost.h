#pragma once

#include <QMetaObject>

#include <functional>

class QObject;
class QWidget;

// A top-level window that will hold web views. The engine's view draws into
// a texture, and a window with such a child composes its whole content
// through the graphics stack; a window that gets its first one after its
// native window exists has that native window made again (it disappears and
// comes back, and draws everything anew). Prepared before it is first shown,
// the window is made that way from the start.
class WebViewHost
{
public:
    static void PrepareWindow(QWidget *window);
    // Calls then, once, when the engine's view shown inside within has drawn
    // its next frame into its texture, before the window shows it; an
    // invalid connection when within shows no view.
    static QMetaObject::Connection AtNextFrame(QWidget *within, QObject *context, const std::function<void()> &then);
};
