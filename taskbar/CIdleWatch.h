#pragma once

#include <QObject>
#include <QPoint>
#include <QSet>
#include <QTimer>

#include <functional>

// Tells when the user has left the program alone for ten minutes: every
// five seconds a tick looks whether the mouse moved since the last one; on
// the first still tick after ten minutes, with no key held down, the
// timeout runs and the count starts again. The cursor's screen position
// cannot be read on every desktop, so the watch also sees the program's
// own input through an application-wide event filter.
class CIdleWatch : public QObject
{
    Q_OBJECT
public:
    static constexpr int TickMs = 5000;
    static constexpr int IdleSeconds = 600;

    explicit CIdleWatch(std::function<void()> onTimeout, QObject *parent = nullptr);
    ~CIdleWatch() override;

    // Installs the filter and starts the ticks (tests call Tick themselves).
    void Start();
    void Tick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> m_onTimeout;
    QTimer m_timer;
    QPoint m_lastCursor;
    QPoint m_lastMouse;
    bool m_moved = false;
    QSet<int> m_keysDown;
    int m_count = 0;
};
