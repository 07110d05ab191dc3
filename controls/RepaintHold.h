#pragma once

#include <QObject>
#include <QTimer>

class QWidget;

// Holds back the painting of a top-level window for a moment, so that changes
// made over a few event-loop turns reach the screen in one flush. In a window
// that holds a web view every flush composes the whole window, however small
// the change; a navigation changes the address, the buttons and the status
// bar one report after another. A hold ends when Release is called or after
// its limit, whichever comes first; what changed meanwhile is painted then.
// Holding a held window again changes nothing.
class RepaintHold : public QObject
{
    Q_OBJECT

public:
    static void Hold(QWidget *window, int limitMs);
    static void Release(QWidget *window);
    static bool IsHeld(const QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit RepaintHold(QWidget *window);
    static RepaintHold *Of(const QWidget *window);
    void End();

    QWidget *m_window;
    QTimer m_limit;
    bool m_held = false;
    bool m_updateWaiting = false;
};
