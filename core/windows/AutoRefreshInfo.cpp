/*
 * Works out how often a window or feed refreshes and counts timer ticks towards that moment.
 * IntervalSeconds turns the preset, custom or fallback setting into seconds, and both CountTick
 * and Description build on it. CountTick does not look at the active flag, so that check is left
 * to its caller.
 */
#include "core/windows/AutoRefreshInfo.h"

#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"

namespace {

constexpr int SecondsPerHour = 3600;
constexpr int SecondsPerMinute = 60;

} // namespace

AutoRefreshInfo::AutoRefreshInfo(bool autoDelete, int interval) : ObjectEx(autoDelete), m_interval(interval)
{
}

AutoRefreshInfo::AutoRefreshInfo(const AutoRefreshInfo &other) : ObjectEx(other)
{
    AutoRefreshInfo::Copy(other);
}

AutoRefreshInfo &AutoRefreshInfo::operator=(const AutoRefreshInfo &other)
{
    Copy(other);
    return *this;
}

bool AutoRefreshInfo::IsPreset(int interval)
{
    return interval == 15 || interval == 30 || interval == 60;
}

void AutoRefreshInfo::Copy(const AutoRefreshInfo &other)
{
    m_url = other.m_url;
    m_interval = other.m_interval;
    m_hours = other.m_hours;
    m_minutes = other.m_minutes;
    m_seconds = other.m_seconds;
    m_active = other.m_active;
}

void AutoRefreshInfo::Reset()
{
    m_url.clear();
    // 900 seconds and the 15 minutes below are the same time, so switching to Custom keeps the
    // default length.
    m_interval = DefaultInterval;
    m_hours = 0;
    m_minutes = 15;
    m_seconds = 0;
    m_active = false;
    m_count = 0;
}

void AutoRefreshInfo::SetTime(int hours, int minutes, int seconds)
{
    m_hours = hours;
    m_minutes = minutes;
    m_seconds = seconds;
}

int AutoRefreshInfo::IntervalSeconds() const
{
    if (m_interval == Custom)
        return m_hours * SecondsPerHour + m_minutes * SecondsPerMinute + m_seconds;
    // Zero, and negative values other than Custom, fall back to an hour.
    if (m_interval <= 0)
        return SecondsPerHour;
    return m_interval;
}

bool AutoRefreshInfo::CountTick(int tickMs)
{
    ++m_count;
    // Ticks and the interval compare in milliseconds; a custom time of 0 s never runs away.
    const qint64 due = qint64(qMax(1, IntervalSeconds())) * 1000;
    // With 15 seconds and ticks of 1000 ms the 15th call returns true; with 10000 ms ticks the
    // second does, at 20 seconds, and the extra 5 are dropped.
    if (qint64(m_count) * qMax(1, tickMs) < due)
        return false;
    m_count = 0;
    return true;
}

QString AutoRefreshInfo::Description() const
{
    if (m_interval != Custom && IsPreset(m_interval))
        return QString::number(m_interval) + QLatin1Char(' ') + GetLangString(Text::Seconds);
    // 3725 seconds give 1:02:05, and the default 900 gives 0:15:00.
    const int total = IntervalSeconds();
    return QStringLiteral("%1:%2:%3")
        .arg(total / SecondsPerHour)
        .arg(total % SecondsPerHour / SecondsPerMinute, 2, 10, QLatin1Char('0'))
        .arg(total % SecondsPerMinute, 2, 10, QLatin1Char('0'));
}
