/*
 * Keeps the subscribed feeds in memory and carries them to and from their section of the feeds
 * database. Load and Save pass this object to the section helpers of XmlObj, and ParseItems and
 * WriteItems translate between stored lines and list entries. Add and Remove mark the list as
 * changed; a caller that edits an entry through Find or GetList has to call MarkDirty, or Save
 * writes nothing. Tick walks the same list and names the feeds that are due.
 */
#include "core/stores/feeds/CFeedSubscriptions.h"

#include "core/storage/CDatabaseManager.h"
#include "core/storage/SectionScan.h"
#include "core/storage/XmlLine.h"

#include <QSet>

namespace {

const QString kSectionName = QStringLiteral("feed subscriptions");

// Times handed to SetInterval as they are. 15 is among them although it lies below MinimumSeconds,
// so it is kept as an interval while refresh stays off.
bool isPreset(int seconds)
{
    return seconds == 15 || seconds == 30 || seconds == 60 || seconds == 900 || seconds == 1800 || seconds == 3600;
}

} // namespace

int CFeedSubscriptions::StoredSeconds(const Refresh &refresh)
{
    // An inactive record loses its interval on disk: 900 is written as 0 and read back as an hour.
    return refresh.IsActive() ? refresh.IntervalSeconds() : 0;
}

bool CFeedSubscriptions::IsStoredActive(int seconds)
{
    return seconds >= MinimumSeconds;
}

void CFeedSubscriptions::SetIntervalSeconds(Refresh &refresh, int seconds)
{
    // Presets are tested before the minimum, so 15 stays 15, while 20 or a negative number goes on
    // and becomes 3600.
    if (seconds == 0 || isPreset(seconds)) {
        refresh.SetInterval(seconds == 0 ? FallbackSeconds : seconds);
        return;
    }
    if (seconds < MinimumSeconds)
        seconds = FallbackSeconds;
    refresh.SetInterval(Refresh::Custom);
    // 5400 splits into 1 hour, 30 minutes and 0 seconds.
    refresh.SetTime(seconds / 3600, seconds % 3600 / 60, seconds % 60);
}

bool CFeedSubscriptions::Load()
{
    // ParseItems skips addresses already listed, so without this the old entries would win over
    // the stored ones.
    m_list.clear();
    m_dirty = false;
    return XmlObj::LoadSection(*this, GetDatabase(CDatabaseManager::Rss), kSectionName, m_lastError);
}

bool CFeedSubscriptions::Save()
{
    if (!m_dirty)
        return true;
    // The list stays marked as changed when this fails, so a later Save tries again.
    if (!XmlObj::SaveSection(*this, GetDatabase(CDatabaseManager::Rss), kSectionName, m_lastError))
        return false;
    m_dirty = false;
    return SaveDatabase(CDatabaseManager::Rss, true);
}

bool CFeedSubscriptions::Add(const Refresh &refresh, const QString &altName)
{
    if (refresh.GetUrl().isEmpty() || Find(refresh.GetUrl()))
        return false;
    CRSSProperties subscription;
    subscription.refresh.Copy(refresh);
    // The address is held twice; lookups and saving use the one in the refresh record.
    subscription.channel.SetUrl(refresh.GetUrl());
    subscription.channel.SetAltName(altName);
    m_list.append(subscription);
    m_dirty = true;
    return true;
}

bool CFeedSubscriptions::Remove(const QString &url)
{
    const qsizetype removed = m_list.removeIf([&url](const CRSSProperties &s) { return s.refresh.GetUrl() == url; });
    // A miss leaves an earlier unsaved change marked.
    m_dirty = m_dirty || removed > 0;
    return removed > 0;
}

// The pointer leads into the list, so it must not be kept across an Add, Remove or Load.
CFeedSubscriptions::CRSSProperties *CFeedSubscriptions::Find(const QString &url)
{
    for (CRSSProperties &subscription : m_list) {
        if (subscription.refresh.GetUrl() == url)
            return &subscription;
    }
    return nullptr;
}

QStringList CFeedSubscriptions::Tick(int tickMs)
{
    QStringList due;
    for (CRSSProperties &subscription : m_list) {
        if (!subscription.refresh.IsActive()) {
            subscription.refresh.SetCount(0);
            continue;
        }
        // CountTick comes first in the condition, so a failed feed is still counted and just left
        // out of the result.
        if (subscription.refresh.CountTick(tickMs) && !subscription.hasError)
            due << subscription.refresh.GetUrl();
    }
    return due;
}

bool CFeedSubscriptions::ParseItems(XmlObj::Lines &section)
{
    // Kept aside, so a long list is not searched once for each of its feeds.
    QSet<QString> urls;
    for (const CRSSProperties &subscription : std::as_const(m_list))
        urls.insert(subscription.refresh.GetUrl());
    for (const QString &raw : section.GetList()) {
        const QString line = raw.trimmed();
        if (!line.startsWith(GetItemPrefix()) || XmlObj::GetAttribute(line, QStringLiteral("id")) != QLatin1String("channel"))
            continue;
        const QString url = XmlObj::GetAttribute(line, QStringLiteral("url"));
        // Of several lines with the same address the first one wins.
        if (url.isEmpty() || urls.contains(url))
            continue;
        urls.insert(url);
        CRSSProperties subscription;
        subscription.refresh.SetUrl(url);
        subscription.channel.SetUrl(url);
        subscription.channel.SetAltName(XmlObj::GetAttribute(line, QStringLiteral("alt_name")));
        const int seconds = XmlObj::ToInt(XmlObj::GetAttribute(line, QStringLiteral("ttl")));
        // A stored 45 gives an active feed with a custom time of 45 seconds; 0 gives an inactive
        // one set to an hour.
        subscription.refresh.SetActive(IsStoredActive(seconds));
        SetIntervalSeconds(subscription.refresh, seconds);
        m_list.append(subscription);
    }
    return true;
}

bool CFeedSubscriptions::WriteItems(XmlObj::Lines *output, XmlObj::Lines *)
{
    if (!output)
        return false;
    for (const CRSSProperties &subscription : std::as_const(m_list)) {
        QString line = GetItemPrefix() + XmlObj::Attribute(QStringLiteral("id"), QStringLiteral("channel"));
        if (!subscription.channel.GetAltName().isEmpty())
            line += XmlObj::Attribute(QStringLiteral("alt_name"), subscription.channel.GetAltName());
        line += XmlObj::Attribute(QStringLiteral("url"), subscription.refresh.GetUrl())
                + XmlObj::Attribute(QStringLiteral("ttl"), qint64(StoredSeconds(subscription.refresh)));
        XmlObj::CloseItem(line);
        output->Insert(line, -1);
    }
    return true;
}

QString CFeedSubscriptions::GetBeginTag() const
{
    return QStringLiteral("<database id=\"112\"");
}

QString CFeedSubscriptions::GetEndTag() const
{
    return QStringLiteral("</database>");
}

QString CFeedSubscriptions::GetItemPrefix() const
{
    return QStringLiteral("<obj ");
}
