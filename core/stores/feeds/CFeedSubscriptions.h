#pragma once

#include "core/storage/IXmlParser.h"
#include "core/stores/feeds/CRSSObject.h"
#include "core/windows/AutoRefreshInfo.h"

#include <QList>
#include <QString>
#include <QStringList>

// The user's feed subscriptions, section 112 of the feeds database: one line
// per feed with its own name, address and refresh time in seconds ("ttl",
// 0 when automatic refresh is off). A feed is known by its address, compared
// exactly. The refresh record and its interval rules are those of the web
// windows' auto-refresh.
class CFeedSubscriptions : public XmlObj::XmlInterface::IXmlParser
{
public:
    using Refresh = AutoRefreshInfo;

    // One subscription: its refresh record (the feed's address among it),
    // the last content fetched with the person's own name for the feed, and
    // whether the last fetch failed. Its node on the feeds tree is found by
    // the address.
    struct CRSSProperties
    {
        Refresh refresh;
        CRSSObject::CChannel channel;
        // Set by a failed fetch; a failed feed is not refreshed automatically.
        bool hasError = false;
    };

    // The shortest refresh the feed dialog lets a person set: a stored time
    // at least this long turns refresh on and is kept; a shorter one (or a
    // negative one) is off, with its interval kept when it is a preset of the
    // auto-refresh dialog and an hour otherwise.
    static constexpr int MinimumSeconds = 30;
    static constexpr int FallbackSeconds = 3600;

    // Reads the section from the feeds database; false when it is missing or damaged.
    bool Load();
    // Writes the section and the database when something changed.
    bool Save();

    // Appends a subscription; false when its address is already subscribed.
    bool Add(const Refresh &refresh, const QString &altName = QString());
    bool Remove(const QString &url);
    CRSSProperties *Find(const QString &url);
    QList<CRSSProperties> &GetList() { return m_list; }
    bool IsDirty() const { return m_dirty; }
    // A subscription changed in place (its name, its refresh).
    void MarkDirty() { m_dirty = true; }

    // One refresh tick of tickMs: the addresses whose interval has run out
    // and whose last fetch did not fail, each due exactly at its interval.
    QStringList Tick(int tickMs);

    // The seconds stored for a refresh record, 0 when it is off.
    static int StoredSeconds(const Refresh &refresh);
    // Sets the interval from stored seconds: a preset of the auto-refresh
    // dialog (0 reads as an hour), or a custom time; below MinimumSeconds
    // the fallback.
    static void SetIntervalSeconds(Refresh &refresh, int seconds);
    // Whether stored seconds turn automatic refresh on.
    static bool IsStoredActive(int seconds);

    bool ParseItems(XmlObj::Lines &section) override;
    bool WriteItems(XmlObj::Lines *output, XmlObj::Lines *document) override;
    QString GetBeginTag() const override;
    QString GetEndTag() const override;
    QString GetItemPrefix() const override;

    QString LastError() const { return m_lastError; }

private:
    QList<CRSSProperties> m_list;
    bool m_dirty = false;
    QString m_lastError;
};
