/*
 * Keeps the time of day in a label owned by the parent widget, rewritten by a timer; before Create
 * succeeds the width is 0.
 */
#include "taskbar/clock/CPlainClock.h"

#include <QLabel>
#include <QTime>
#include <QTimer>

namespace {
constexpr int RefreshMs = 5000;
} // namespace

CPlainClock::~CPlainClock()
{
    // Null if the parent has already deleted the label; otherwise this also ends its child timer,
    // whose callback uses this object.
    delete m_label.data();
}

bool CPlainClock::Create(QWidget *parent)
{
    if (!parent)
        return false;
    m_label = new QLabel(parent);
    m_label->setObjectName(QStringLiteral("PlainClock"));
    m_label->setAlignment(Qt::AlignCenter);
    auto *timer = new QTimer(m_label);
    QObject::connect(timer, &QTimer::timeout, m_label, [this] { Refresh(); });
    timer->start(RefreshMs);
    Refresh();
    return true;
}

QWidget *CPlainClock::Widget()
{
    return m_label;
}

int CPlainClock::ClockWidth() const
{
    if (!m_label)
        return 0;
    // Measuring a fixed sample, not the current text, keeps the width steady as digits change.
    return m_label->fontMetrics().horizontalAdvance(QStringLiteral(" 00:00 ")) + 8;
}

std::unique_ptr<ITaskBarClock> CPlainClock::Make()
{
    return std::make_unique<CPlainClock>();
}

void CPlainClock::Refresh()
{
    if (m_label)
        m_label->setText(QTime::currentTime().toString(QStringLiteral("HH:mm")));
}
