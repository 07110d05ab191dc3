#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;

// Lets a widget that redraws itself often (an animation) reach the screen at
// most once an interval. In a window that holds a web view every flush
// composes the whole window, however small the change, on the thread that
// also runs the engine's own work; an animation left to draw each of its
// frames takes that thread from the pages loading meanwhile. While the pacer
// runs the widget's own update requests are dropped and one redraw is asked
// for each interval; the rest of the window draws as before. A tick's redraw
// ends with its window's drawing, so a widget that a child covers whole (a
// web view's surface) is paced too, though it gets no paint of its own.
class FramePacer : public QObject
{
    Q_OBJECT

public:
    explicit FramePacer(int intervalMs, QObject *parent = nullptr);

    // Paces the widget and its children until Stop; a widget already paced
    // keeps its rhythm.
    void Start(QWidget *widget);
    // The widget draws freely again, its latest frame at once.
    void Stop();
    bool IsRunning() const { return m_tick.isActive(); }
    void SetInterval(int ms) { m_tick.setInterval(ms); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Tick();
    void Pause();

    QPointer<QWidget> m_widget;
    QPointer<QWidget> m_window;
    QTimer m_tick;
    bool m_drawing = false;
};
