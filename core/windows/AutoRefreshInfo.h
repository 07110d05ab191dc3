#pragma once

#include "core/records/ObjectEx.h"

#include <QString>

// A web window's auto-refresh setting: a preset interval or a custom time,
// and the on/off switch. The feed subscriptions keep their refresh in the
// same record, under the same interval rules.
class AutoRefreshInfo : public ObjectWrapperEx::ObjectEx
{
public:
    static constexpr int DefaultInterval = 900;
    // Interval value of a custom time.
    static constexpr int Custom = -1;
    // The shortest custom time a person can set.
    static constexpr int MinCustomSeconds = 10;

    explicit AutoRefreshInfo(bool autoDelete = false, int interval = DefaultInterval);
    AutoRefreshInfo(const AutoRefreshInfo &other);
    AutoRefreshInfo &operator=(const AutoRefreshInfo &other);

    // The preset intervals: 15, 30 and 60 seconds.
    static bool IsPreset(int interval);

    // Takes everything but the running count.
    virtual void Copy(const AutoRefreshInfo &other);
    virtual void Reset();

    QString GetUrl() const { return m_url; }
    void SetUrl(const QString &url) { m_url = url; }
    int GetInterval() const { return m_interval; }
    void SetInterval(int interval) { m_interval = interval; }
    int GetHours() const { return m_hours; }
    int GetMinutes() const { return m_minutes; }
    int GetSeconds() const { return m_seconds; }
    void SetTime(int hours, int minutes, int seconds);
    bool IsActive() const { return m_active; }
    void SetActive(bool active) { m_active = active; }
    int GetCount() const { return m_count; }
    void SetCount(int count) { m_count = count; }

    // The time between refreshes in seconds: the preset, the custom time,
    // or an hour for interval 0.
    int IntervalSeconds() const;
    // Counts one tick of tickMs; true (and the count starts again) once
    // the ticks counted since the last refresh cover the interval.
    bool CountTick(int tickMs);
    // "15 seconds", "1:30:00" and the like, for the status bar.
    QString Description() const;

private:
    QString m_url;
    int m_interval = DefaultInterval;
    int m_hours = 0;
    int m_minutes = 15;
    int m_seconds = 0;
    bool m_active = false;
    int m_count = 0;
};
