/*
 * Keeps the three history settings and maps each to a property line of its own. A load resets them
 * and then applies the lines it finds, so a missing line leaves the default.
 */
#include "core/options/HistoryOptions.h"

// The defaults come from the initializers in the class, which hold the same values as Reset;
// change both together.
HistoryOptions::HistoryOptions() : COptionsRecord(QStringLiteral("history"))
{
}

void HistoryOptions::Reset()
{
    m_daysTrack = 30;
    m_autoCleanup = false;
    m_trackingDisabled = false;
}

void HistoryOptions::ReadProperty(const QString &id, const QString &line)
{
    // Read up front for the two flags; a days_track line uses "val" instead, and without digits
    // there it gives 0 days, not 30.
    const QString enable = XmlObj::GetAttribute(line, QStringLiteral("enable"));
    if (id == QLatin1String("days_track"))
        m_daysTrack = XmlObj::ToInt(XmlObj::GetAttribute(line, QStringLiteral("val")));
    else if (id == QLatin1String("auto_cleanup"))
        m_autoCleanup = XmlObj::ToBool(enable);
    else if (id == QLatin1String("disable_tracking"))
        m_trackingDisabled = XmlObj::ToBool(enable);
}

bool HistoryOptions::WriteItems(XmlObj::Lines *output, XmlObj::Lines *)
{
    if (!output)
        return false;
    AppendProperty(output, BeginProperty(QStringLiteral("days_track"))
                               + XmlObj::Attribute(QStringLiteral("val"), qint64(m_daysTrack)));
    AppendProperty(output, BeginProperty(QStringLiteral("auto_cleanup"))
                               + XmlObj::Attribute(QStringLiteral("enable"), m_autoCleanup));
    AppendProperty(output, BeginProperty(QStringLiteral("disable_tracking"))
                               + XmlObj::Attribute(QStringLiteral("enable"), m_trackingDisabled));
    return true;
}
