#pragma once

#include "core/records/ObjectEx.h"

#include <QString>

// Counts elapsed whole seconds as hours, minutes and seconds. It keeps no
// clock of its own: the owner calls Tick() once a second from its timer.
class CIncTimer : public ObjectWrapperEx::ObjectEx
{
public:
    explicit CIncTimer(bool autoDelete = false) : ObjectEx(autoDelete) {}
    CIncTimer(const CIncTimer &other) : ObjectEx(false) { Copy(other); }
    CIncTimer &operator=(const CIncTimer &other);

    virtual void Copy(const CIncTimer &other);
    virtual void Reset();

    void Tick();

    int GetHours() const { return m_hours; }
    int GetMinutes() const { return m_minutes; }
    int GetSeconds() const { return m_seconds; }
    void SetHours(int hours) { m_hours = hours; }
    void SetMinutes(int minutes) { m_minutes = minutes; }
    void SetSeconds(int seconds) { m_seconds = seconds; }

    int GetTotalSeconds() const;
    // "h:mm:ss", hours unpadded.
    QString GetText() const;

private:
    int m_hours = 0;
    int m_minutes = 0;
    int m_seconds = 0;
};

// base plus a pseudo-random number below range, drawn from a generator seeded
// with the current second, so that calls within one second agree. A range of
// 0 gives base.
int AddRandomDelay(int base, unsigned range);
