#include "transfer/ProgressTicker.h"

#include "transfer/CTalOperation.h"

#include <QCoreApplication>

#include <algorithm>
#include <vector>

namespace {

// The application owns the ticker: it ends with it.
ProgressTicker *applicationTicker()
{
    QCoreApplication *application = QCoreApplication::instance();
    return application ? application->findChild<ProgressTicker *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

} // namespace

ProgressTicker &ProgressTicker::Instance()
{
    if (ProgressTicker *ticker = applicationTicker())
        return *ticker;
    return *new ProgressTicker(QCoreApplication::instance());
}

ProgressTicker::ProgressTicker(QObject *parent) : QObject(parent)
{
    m_timer.setInterval(CTalOperation::ProgressIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &ProgressTicker::TickAll);
}

void ProgressTicker::Add(quint32 key, Tick tick)
{
    m_ticks[key] = std::move(tick);
    if (!m_timer.isActive())
        m_timer.start();
}

void ProgressTicker::Remove(quint32 key)
{
    if (ProgressTicker *ticker = applicationTicker())
        ticker->Drop(key);
}

void ProgressTicker::Drop(quint32 key)
{
    m_ticks.erase(key);
    if (m_ticks.empty())
        m_timer.stop();
}

// A tick may end its own transfer or others (its listeners react to the
// figures), so each key is looked up again before its tick runs. The
// transfers tick in the order of their keys.
void ProgressTicker::TickAll()
{
    std::vector<quint32> keys;
    keys.reserve(m_ticks.size());
    for (const auto &entry : m_ticks)
        keys.push_back(entry.first);
    std::sort(keys.begin(), keys.end());
    for (const quint32 key : keys) {
        const auto found = m_ticks.find(key);
        if (found == m_ticks.end())
            continue;
        const Tick tick = found->second;
        tick();
    }
}
