#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QWidget;

// Paces the drawing of a top-level window. In a window that holds a web view
// every drawing composes the whole window, however small the change, and on
// a busy machine each takes long; drawn as often as something changes (a
// page's frames, its progress, the busy picture, the status text) the window
// takes the main thread from the page it shows. After each drawing the next
// waits twice as long as that one took, a moment at most, so drawing never
// takes more than a third of the thread; what changed meanwhile is drawn then.
class FlushPacing : public QObject
{
    Q_OBJECT

public:
    static constexpr int LongestWaitMs = 100;
    // How long after a hold ends, and for how many drawings after the
    // hold's own, the drawings do not wait.
    static constexpr int FreeAfterHoldMs = 2 * LongestWaitMs;
    static constexpr int FreeDrawingsAfterHold = 2;

    static void Install(QWidget *window);
    // The window's painting was held (RepaintHold) and is let go: neither the
    // drawing that shows what gathered meanwhile nor the few of the moment
    // after it wait. The hold has kept the window from drawing already, and
    // what comes next is the page the hold was for: the view draws again as
    // soon as the window is drawn, and the page's own frame follows.
    static void HoldEnded(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FlushPacing(QWidget *window);
    // The pacing of the window that holds the widget, if any.
    static FlushPacing *Of(const QWidget *window);
    void Draw(QEvent *request);
    void DrawWaiting();

    QWidget *m_window;
    QElapsedTimer m_clock;
    QTimer m_wait;
    qint64 m_nextAt = 0;
    qint64 m_freeUntil = -1;
    int m_freeDrawings = 0;
    bool m_drawing = false;
};
