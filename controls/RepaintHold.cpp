#include "controls/RepaintHold.h"

#include <QCoreApplication>
#include <QEvent>
#include <QExposeEvent>
#include <QWidget>

#include <utility>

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
    hold->WatchNativeWindow();
    hold->m_limit.start(limitMs);
}

void RepaintHold::Renew(QWidget *window, int limitMs)
{
    RepaintHold *hold = Of(window ? window->window() : nullptr);
    if (!hold || !hold->m_held) {
        Hold(window, limitMs);
        return;
    }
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

// A window's first drawing, and its drawing after its native window was made
// again, come with the native window's expose, not with an update request.
void RepaintHold::WatchNativeWindow()
{
    QWindow *native = m_window->windowHandle();
    if (native == m_native)
        return;
    if (m_native)
        m_native->removeEventFilter(this);
    m_native = native;
    if (native)
        native->installEventFilter(this);
}

void RepaintHold::End()
{
    m_limit.stop();
    if (!m_held)
        return;
    m_held = false;
    if (std::exchange(m_exposeWaiting, false) && m_native && m_native->isExposed()) {
        // The expose held back, for the whole window: it draws what changed meanwhile too.
        QExposeEvent expose(QRect(QPoint(), m_native->size()));
        QCoreApplication::sendEvent(m_native, &expose);
    }
    if (!m_updateWaiting)
        return;
    m_updateWaiting = false;
    // The repaint manager still counts its request as sent: this one stands in for it.
    QCoreApplication::postEvent(m_window, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}

bool RepaintHold::HoldsExpose(QObject *watched, QEvent *event)
{
    if (watched != m_native || event->type() != QEvent::Expose)
        return false;
    // An expose that hides the window goes through: there is nothing to draw.
    if (!m_native->isExposed())
        return false;
    m_exposeWaiting = true;
    return true;
}

bool RepaintHold::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_held)
        return QObject::eventFilter(watched, event);
    // A window first shown, or made again, during the hold has a new native window.
    if (watched == m_window && (event->type() == QEvent::Show || event->type() == QEvent::PlatformSurface))
        WatchNativeWindow();
    if (HoldsExpose(watched, event))
        return true;
    if (watched != m_window || event->type() != QEvent::UpdateRequest)
        return QObject::eventFilter(watched, event);
    m_updateWaiting = true;
    return true;
}
