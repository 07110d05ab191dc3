#pragma once

#include <QString>

namespace XmlObj {

// Creation and last-use times of a stored item, in seconds since 1970 (UTC).
class DateTag
{
public:
    DateTag();
    DateTag(const DateTag &other);
    DateTag &operator=(const DateTag &other);
    virtual ~DateTag() = default;

    virtual void Copy(const DateTag &other);
    // A missing or tiny (<= 99) value stands for "now".
    virtual bool Read(const QString &line);
    virtual bool Write(QString &out) const;
    // Both times become the current time.
    virtual void Reset();
    virtual QString Dump() const { return {}; }

    void SetDateCreated(qint64 seconds) { m_created = seconds; }
    void SetLastActive(qint64 seconds) { m_lastActive = seconds; }
    qint64 GetDateCreated() const { return m_created; }
    qint64 GetLastActive() const { return m_lastActive; }
    // Local time as "3:04:05 PM, Mon 14-Dec-2026"; empty when out of range.
    QString FormatDateCreated() const { return Format(m_created); }
    QString FormatLastActive() const { return Format(m_lastActive); }

    static QString Format(qint64 seconds);

private:
    qint64 m_created = 0;
    qint64 m_lastActive = 0;
};

} // namespace XmlObj
