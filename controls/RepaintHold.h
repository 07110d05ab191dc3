#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>
#include <QTimer>

class QWidget;

// Holds back the painting of a top-level window for a moment, so that changes
// made over a few event-loop turns reach the screen in one flush. In a window
// that holds a web view every flush composes the whole window, however small
// the change; a navigation changes the address, the buttons and the status
// bar one report after another. A window shown, or given a new native
// window, while it is held is drawn only when the hold ends, too. A hold
// ends when Release is called or after its limit, whichever comes first;
// what changed meanwhile is painted then. Holding a held window again
// changes nothing.
class RepaintHold : public QObject
{
    Q_OBJECT

public:
    static void Hold(QWidget *window, int limitMs);
    // The limit counts again from now, for a held window and for one that
    // is not held (then held from now).
    static void Renew(QWidget *window, int limitMs);
    static void Release(QWidget *window);
    static bool IsHeld(const QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit RepaintHold(QWidget *window);
    static RepaintHold *Of(const QWidget *window);
    void End();

    void WatchNativeWindow();
    bool HoldsExpose(QObject *watched, QEvent *event);

    QWidget *m_window;
    QPointer<QWindow> m_native;
    QTimer m_limit;
    bool m_held = false;
    bool m_updateWaiting = false;
    bool m_exposeWaiting = false;
};
