/*
 * Intercepts a window's update requests and either draws at once or swallows them until a
 * single-shot timer fires. Draw() times each drawing and sets the earliest moment for the next,
 * which eventFilter() checks.
 */
#include "controls/FlushPacing.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <algorithm>

FlushPacing::FlushPacing(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    m_clock.start();
    m_wait.setSingleShot(true);
    connect(&m_wait, &QTimer::timeout, this, &FlushPacing::DrawWaiting);
    window->installEventFilter(this);
}

FlushPacing *FlushPacing::Of(const QWidget *window)
{
    return window ? window->window()->findChild<FlushPacing *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void FlushPacing::Install(QWidget *window)
{
    if (window && !Of(window))
        new FlushPacing(window->window());
}

void FlushPacing::HoldEnded(QWidget *window)
{
    FlushPacing *pacing = Of(window);
    if (!pacing)
        return;
    pacing->m_nextAt = 0;
    pacing->m_freeUntil = pacing->m_clock.elapsed() + FreeAfterHoldMs;
    pacing->m_freeDrawings = FreeDrawingsAfterHold;
}

bool FlushPacing::eventFilter(QObject *watched, QEvent *event)
{
    // While Draw() resends the request, m_drawing lets it through to the window; without it the
    // filter would catch its own event again.
    if (watched != m_window || event->type() != QEvent::UpdateRequest || m_drawing)
        return QObject::eventFilter(watched, event);
    const qint64 now = m_clock.elapsed();
    if (now < m_nextAt) {
        // Swallowed: the repaint manager counts its request as sent until the waiting one arrives.
        if (!m_wait.isActive())
            m_wait.start(int(m_nextAt - now));
        return true;
    }
    Draw(event);
    return true;
}

void FlushPacing::Draw(QEvent *request)
{
    m_wait.stop();
    const qint64 started = m_clock.elapsed();
    m_drawing = true;
    QCoreApplication::sendEvent(m_window, request);
    m_drawing = false;
    const qint64 ended = m_clock.elapsed();
    // The count drops only inside the free period. Starting from 2, the hold's own drawing and the
    // next leave m_nextAt at 0, so two drawings after the hold's own go without waiting.
    const bool nextIsFree = ended < m_freeUntil && m_freeDrawings-- > 0;
    // A 20 ms drawing makes the next wait 40 ms; a 70 ms one would give 140, cut to 100.
    m_nextAt = nextIsFree ? 0 : ended + std::min<qint64>(2 * (ended - started), LongestWaitMs);
}

void FlushPacing::DrawWaiting()
{
    QEvent request(QEvent::UpdateRequest);
    Draw(&request);
}
