/*
 * Keeps a short sliding list of time and byte samples; the speed is the slope between its first
 * and last entry, and the time left follows from that speed.
 */
#include "transfer/TransferRate.h"

#include <cmath>

void TransferRate::Restart()
{
    m_samples.clear();
}

void TransferRate::AddSample(qint64 elapsedMs, qint64 doneBytes)
{
    // Time or bytes running backwards mean another run, so the old samples would give a negative
    // speed.
    if (!m_samples.empty() && (elapsedMs < m_samples.back().ms || doneBytes < m_samples.back().bytes))
        m_samples.clear();
    m_samples.push_back({elapsedMs, doneBytes});
    // Keep one sample at or before the window's start, so the window is full.
    while (m_samples.size() > 2 && m_samples[1].ms <= elapsedMs - WindowMs)
        m_samples.erase(m_samples.begin());
}

double TransferRate::BytesPerSecond() const
{
    if (m_samples.size() < 2)
        return 0;
    const Sample &first = m_samples.front();
    const Sample &last = m_samples.back();
    const qint64 ms = last.ms - first.ms;
    if (ms <= 0)
        return 0;
    return double(last.bytes - first.bytes) * 1000.0 / double(ms);
}

qint64 TransferRate::SecondsLeft(qint64 doneBytes, qint64 totalBytes) const
{
    // Tested first, as an unknown total would otherwise count as reached.
    if (totalBytes < 0)
        return -1;
    if (doneBytes >= totalBytes)
        return 0;
    const double speed = BytesPerSecond();
    if (speed <= 0)
        return -1;
    // 2500 bytes left at 1000 a second are 2.5, so 3 seconds.
    return qint64(std::ceil(double(totalBytes - doneBytes) / speed));
}
