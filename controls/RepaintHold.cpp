#include "controls/RepaintHold.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

RepaintHold::RepaintHold(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    m_limit.setSingleShot(true);
    connect(&m_limit, &QTimer::timeout, this, &RepaintHold::End);
    window->installEventFilter(this);
}

RepaintHold *RepaintHold::Of(const QWidget *window)
{
    return window ? window->findChild<RepaintHold *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void RepaintHold::Hold(QWidget *window, int limitMs)
{
    if (!window)
        return;
    window = window->window();
    RepaintHold *hold = Of(window);
    if (!hold)
        hold = new RepaintHold(window);
    // A hold asked for again keeps its first limit: a key held down never
    // keeps the window from painting for longer than that.
    if (hold->m_held)
        return;
    hold->m_held = true;
    hold->m_limit.start(limitMs);
}

void RepaintHold::Release(QWidget *window)
{
    if (RepaintHold *hold = Of(window ? window->window() : nullptr))
        hold->End();
}

bool RepaintHold::IsHeld(const QWidget *window)
{
    const RepaintHold *hold = Of(window ? window->window() : nullptr);
    return hold && hold->m_held;
}

void RepaintHold::End()
{
    m_limit.stop();
    if (!m_held)
        return;
    m_held = false;
    if (!m_updateWaiting)
        return;
    m_updateWaiting = false;
    // The repaint manager still counts its request as sent: this one stands in for it.
    QCoreApplication::postEvent(m_window, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}

bool RepaintHold::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_held || watched != m_window || event->type() != QEvent::UpdateRequest)
        return QObject::eventFilter(watched, event);
    m_updateWaiting = true;
    return true;
}
