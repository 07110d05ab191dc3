#include "taskbar/CIdleWatch.h"

#include <QCoreApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>

CIdleWatch::CIdleWatch(std::function<void()> onTimeout, QObject *parent)
    : QObject(parent), m_onTimeout(std::move(onTimeout))
{
    connect(&m_timer, &QTimer::timeout, this, &CIdleWatch::Tick);
}

CIdleWatch::~CIdleWatch()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

void CIdleWatch::Start()
{
    QCoreApplication::instance()->installEventFilter(this);
    m_lastCursor = QCursor::pos();
    m_timer.start(TickMs);
}

void CIdleWatch::Tick()
{
    const QPoint cursor = QCursor::pos();
    if (m_moved || cursor != m_lastCursor) {
        m_moved = false;
        m_lastCursor = cursor;
        m_count = 0;
        return;
    }
    if (m_count * (TickMs / 1000) <= IdleSeconds || !m_keysDown.isEmpty()) {
        ++m_count;
        return;
    }
    m_count = 0;
    if (m_onTimeout)
        m_onTimeout();
}

bool CIdleWatch::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove: {
        const QPoint place = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
        if (place != m_lastMouse) {
            m_lastMouse = place;
            m_moved = true;
        }
        break;
    }
    case QEvent::KeyPress:
        m_keysDown.insert(static_cast<QKeyEvent *>(event)->key());
        break;
    case QEvent::KeyRelease:
        if (!static_cast<QKeyEvent *>(event)->isAutoRepeat())
            m_keysDown.remove(static_cast<QKeyEvent *>(event)->key());
        break;
    case QEvent::ApplicationDeactivate:
        // Keys released in another program never reach this one.
        m_keysDown.clear();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
