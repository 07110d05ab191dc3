/*
 * Keeps two times in seconds, reads and writes them as attributes of a text line, and formats them
 * for display. ReadTime replaces unset values with the current time, so after Read or Reset both
 * fields hold a usable time.
 */
#include "core/records/DateTag.h"

#include "core/storage/XmlLine.h"

#include <QDateTime>
#include <QLocale>

namespace XmlObj {

namespace {
constexpr qint64 kLargestUnsetValue = 99;
constexpr qsizetype kLongestFormatted = 128;

// Negative values count as unset too: 99 and below give the current time, 100 is kept.
qint64 ReadTime(const QString &line, const QString &name)
{
    const qint64 value = ToInt64(GetAttribute(line, name));
    return value <= kLargestUnsetValue ? QDateTime::currentSecsSinceEpoch() : value;
}
} // namespace

DateTag::DateTag()
{
    // The class-qualified call bypasses virtual dispatch, which could not reach a derived override
    // during construction anyway.
    DateTag::Reset();
}

DateTag::DateTag(const DateTag &other)
{
    DateTag::Copy(other);
}

DateTag &DateTag::operator=(const DateTag &other)
{
    Copy(other);
    return *this;
}

void DateTag::Copy(const DateTag &other)
{
    m_created = other.m_created;
    m_lastActive = other.m_lastActive;
}

bool DateTag::Read(const QString &line)
{
    m_created = ReadTime(line, QStringLiteral("date_created"));
    m_lastActive = ReadTime(line, QStringLiteral("last_active"));
    return true;
}

bool DateTag::Write(QString &out) const
{
    out += Attribute(QStringLiteral("date_created"), m_created);
    out += Attribute(QStringLiteral("last_active"), m_lastActive);
    return true;
}

void DateTag::Reset()
{
    // One clock reading serves both fields, so they start out equal.
    m_created = m_lastActive = QDateTime::currentSecsSinceEpoch();
}

QString DateTag::Format(qint64 seconds)
{
    const QDateTime time = QDateTime::fromSecsSinceEpoch(seconds).toLocalTime();
    if (!time.isValid())
        return {};
    // The C locale keeps day and month names English whatever the user's language; in a UTC zone,
    // 0 gives "12:00:00 AM, Thu 01-Jan-1970".
    const QString text = QLocale::c().toString(time, QStringLiteral("h:mm:ss AP, ddd dd-MMM-yyyy"));
    return text.size() > kLongestFormatted ? QString() : text;
}

} // namespace XmlObj
