/*
 * Carries seconds into minutes and hours on each Tick and turns them into a total or a text; a
 * separate helper adds a pseudo-random delay to a number.
 */
#include "core/threads/CIncTimer.h"

#include "core/text/TalUtil.h"

#include <ctime>
#include <random>

CIncTimer &CIncTimer::operator=(const CIncTimer &other)
{
    Copy(other);
    return *this;
}

void CIncTimer::Copy(const CIncTimer &other)
{
    m_hours = other.m_hours;
    m_minutes = other.m_minutes;
    m_seconds = other.m_seconds;
}

void CIncTimer::Reset()
{
    m_hours = 0;
    m_minutes = 0;
    m_seconds = 0;
}

void CIncTimer::Tick()
{
    // Values set out of range are carried only once a tick reaches 60.
    if (++m_seconds >= 60) {
        ++m_minutes;
        m_seconds = 0;
    }
    // Tested after the seconds' carry, so that 0:59:59 becomes 1:00:00 in one tick.
    if (m_minutes >= 60) {
        ++m_hours;
        m_minutes = 0;
    }
}

int CIncTimer::GetTotalSeconds() const
{
    // 1:02:03 gives (60 + 2) * 60 + 3 = 3723.
    return (m_hours * 60 + m_minutes) * 60 + m_seconds;
}

static QString twoDigits(int value)
{
    const QString text = TalUtil::IntToString(value);
    return value < 10 ? QLatin1Char('0') + text : text;
}

QString CIncTimer::GetText() const
{
    return TalUtil::IntToString(m_hours) + QLatin1Char(':') + twoDigits(m_minutes) + QLatin1Char(':')
        + twoDigits(m_seconds);
}

int AddRandomDelay(int base, unsigned range)
{
    // Keeps the remainder below from dividing by zero; base 100 and range 50 give 100 to 149.
    if (range == 0)
        return base;
    // A private generator: the C library's shared one is not thread-safe.
    std::minstd_rand generator(static_cast<std::minstd_rand::result_type>(std::time(nullptr)));
    return base + static_cast<int>(generator() % range);
}
