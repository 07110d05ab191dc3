#include "controls/FramePacer.h"

#include <QEvent>
#include <QWidget>

FramePacer::FramePacer(int intervalMs, QObject *parent)
    : QObject(parent)
{
    m_tick.setInterval(intervalMs);
    connect(&m_tick, &QTimer::timeout, this, &FramePacer::Tick);
}

void FramePacer::Start(QWidget *widget)
{
    if (!widget || (widget == m_widget && IsRunning()))
        return;
    Stop();
    m_widget = widget;
    m_window = widget->window();
    m_window->installEventFilter(this);
    m_tick.start();
    Pause();
}

void FramePacer::Stop()
{
    m_tick.stop();
    m_drawing = false;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window.clear();
    if (!m_widget)
        return;
    m_widget->setUpdatesEnabled(true);
    m_widget.clear();
}

// A widget whose updates are off drops its own requests and its children's,
// the children made later included.
void FramePacer::Pause()
{
    m_drawing = false;
    if (m_widget && IsRunning())
        m_widget->setUpdatesEnabled(false);
}

// Turning updates on asks for a redraw of the whole widget; they stay on
// until the window has drawn it, since a widget whose updates are off is
// left out of its window's drawing.
void FramePacer::Tick()
{
    if (!m_widget) {
        m_tick.stop();
        return;
    }
    if (m_drawing)
        return;
    m_drawing = true;
    m_widget->setUpdatesEnabled(true);
}

bool FramePacer::eventFilter(QObject *watched, QEvent *event)
{
    // Off again once the window's drawing of the frame, children included, is
    // done: the window draws it all within this request.
    if (watched == m_window && m_drawing && event->type() == QEvent::UpdateRequest)
        QMetaObject::invokeMethod(this, &FramePacer::Pause, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}
