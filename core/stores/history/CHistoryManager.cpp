#include "core/stores/history/CHistoryManager.h"

#include "core/messages/HistoryMessages.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/PanelMessages.h"
#include "core/messages/RecordPost.h"
#include "core/options/HistoryOptions.h"
#include "core/program/LeftToProcessEnd.h"
#include "core/security/AddressLogin.h"
#include "core/storage/CDatabaseManager.h"
#include "core/storage/XmlSectionLines.h"
#include "platform/Messenger.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QScopeGuard>

#include <algorithm>
#include <numeric>
#include <tuple>
#include <utility>
#include <vector>

Q_LOGGING_CATEGORY(lcHistoryManager, "taliro.history")

namespace {

QList<Platform::Hwnd> &registeredWindows()
{
    static QList<Platform::Hwnd> windows;
    return windows;
}

QDate localDay(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds).toLocalTime().date();
}

// History keeps where a page was, never how to log in to it: neither the
// login's password nor one written into the address.
WinMsgCom::TalUrl withoutPassword(const WinMsgCom::TalUrl &record)
{
    WinMsgCom::TalUrl copy(record);
    copy.SetPassword(QString());
    copy.SetHref(AddressLogin::StoredAddress(record.GetHref()));
    return copy;
}

// An entry keyed by its local day, worked out once rather than at every
// comparison; put in the date view's order by earlierByDay.
struct DayKeyed
{
    qint64 day;
    const WinMsgCom::TalUrl *entry;
};

// The local day of a time, from the bounds of the days already met: the
// visits of a history fall on a few hundred days, and going through the time
// zone for each of 100,000 of them was most of what a view cost.
class LocalDays
{
public:
    qint64 JulianDay(qint64 seconds)
    {
        const auto after = std::upper_bound(m_days.begin(), m_days.end(), seconds,
                                            [](qint64 time, const Day &day) { return time < day.start; });
        if (after != m_days.begin() && seconds < std::prev(after)->end)
            return std::prev(after)->julian;
        const QDate date = localDay(seconds);
        const Day day{date.startOfDay().toSecsSinceEpoch(), date.addDays(1).startOfDay().toSecsSinceEpoch(),
                      date.toJulianDay()};
        // Bounds that do not hold the time (a zone's odd rules) are not kept.
        if (day.start <= seconds && seconds < day.end)
            m_days.insert(after, day);
        return day.julian;
    }

private:
    struct Day
    {
        qint64 start;
        qint64 end;
        qint64 julian;
    };
    // In time order; days never overlap.
    std::vector<Day> m_days;
};

DayKeyed dayKeyed(const WinMsgCom::TalUrl &entry, LocalDays &days)
{
    return {days.JulianDay(entry.GetLastActive()), &entry};
}

bool earlierByDay(const DayKeyed &a, const DayKeyed &b)
{
    if (a.day != b.day)
        return a.day < b.day;
    if (a.entry->GetLabel() != b.entry->GetLabel())
        return a.entry->GetLabel() < b.entry->GetLabel();
    if (a.entry->GetLastActive() != b.entry->GetLastActive())
        return a.entry->GetLastActive() < b.entry->GetLastActive();
    return a.entry->GetHref() < b.entry->GetHref();
}

// An entry's line as the section holds it. Every entry was stored without
// a password (AddUrl): none to take out again.
QString StoredLine(const WinMsgCom::TalUrl &entry)
{
    QString line;
    entry.Write(line, QStringLiteral("url"));
    return line;
}

// The address of an entry's line as a load keys it (XmlObj::GetAttribute,
// without a password), without a copy when it holds nothing to unescape
// and no login: the line must outlive it.
QString LineAddress(const QString &line)
{
    const QStringView text = XmlObj::AttributeText(line, u"href");
    const QString href = text.contains(u'&') ? XmlObj::UnescapeValue(text.toString())
                                             : QString::fromRawData(text.data(), text.size());
    return href.contains(u'@') ? AddressLogin::StoredAddress(href) : href;
}

} // namespace

bool CHistoryManager::DateTalUrl::operator<(const DateTalUrl &other) const
{
    return std::make_tuple(localDay(GetLastActive()), GetLabel(), GetLastActive(), GetHref())
        < std::make_tuple(localDay(other.GetLastActive()), other.GetLabel(), other.GetLastActive(), other.GetHref());
}

bool CHistoryManager::HitTalUrl::operator<(const HitTalUrl &other) const
{
    const unsigned hits = unsigned(GetHits());
    const unsigned otherHits = unsigned(other.GetHits());
    if (hits != otherHits)
        return hits < otherHits;
    return GetLabel() < other.GetLabel();
}

CHistoryManager &CHistoryManager::Instance()
{
    static CHistoryManager manager;
    return manager;
}

// The start-up leaves the history database for here, after the first
// pages are asked for.
bool CHistoryManager::Load()
{
    // The close asks as well: read again, every entry counted as visited
    // and the whole history was written again.
    if (m_loaded)
        return true;
    return LoadDatabase() && LoadFrom(nullptr);
}

bool CHistoryManager::LoadDatabase()
{
    CDatabaseManager &databases = Databases();
    if (!databases.LoadDeferred())
        qCWarning(lcHistoryManager, "history not loaded: %s", qPrintable(databases.LastError()));
    return databases.IsLoaded(CDatabaseManager::History);
}

// Read entry by entry, a hundred thousand stored entries kept a close that
// came during the start's deferred load busy for seconds, to write back
// lines that were already there.
bool CHistoryManager::LoadAtExit()
{
    if (m_loaded)
        return true;
    const HistoryOptions &options = GetHistoryOptions();
    // Emptied, to be emptied now, or not tracked: the load reads no entry anyway.
    if (m_clearedBeforeLoad || options.IsAutoCleanup() || options.IsTrackingDisabled())
        return Load();
    // The document still loads: one never written yet is saved as a load makes it.
    if (!LoadDatabase())
        return false;
    // Journal entries replace their stored lines rather than add to them:
    // they are read entry by entry.
    if (Databases().HasJournal(CDatabaseManager::History))
        return LoadFrom(nullptr);
    m_loaded = true;
    m_storedUnread = true;
    // As after a load: what was visited is added, a page removed before it
    // was loaded stays as stored.
    m_touched.clear();
    m_atRestOnly.clear();
    m_unstored.clear();
    for (auto it = m_historyMap.cbegin(); it != m_historyMap.cend(); ++it)
        m_touched.insert(it.key());
    return true;
}

bool CHistoryManager::LoadFrom(XmlObj::Lines *document)
{
    XmlObj::Lines *lines = document ? document : GetDatabase(CDatabaseManager::History);
    // What was touched before is added again below, after the stored entries.
    m_touched.clear();
    m_atRestOnly.clear();
    m_unstored.clear();
    // The history's own journal, unless the entries come from elsewhere.
    const QStringList journal = document ? QStringList() : Databases().TakeJournal(CDatabaseManager::History);
    m_journalLines = journal.size();
    if (std::exchange(m_clearedBeforeLoad, false))
        return DropStored(lines, !document);
    // Pages left before the database was there are newer than what it holds.
    const HistoryMap early = std::exchange(m_historyMap, {});
    const auto addEarly = qScopeGuard([&] {
        for (const WinMsgCom::TalUrl &entry : early)
            AddUrl(entry, false);
    });
    m_loaded = true;
    // With tracking off nothing is read, and the stored lines stay as they
    // are: turning tracking off does not erase what was kept.
    m_keepStored = GetHistoryOptions().IsTrackingDisabled();
    if (m_keepStored) {
        // The journal's entries join the stored lines, which then hold all.
        if (lines && ApplyJournal(journal, false)) {
            WriteTouched(lines);
            m_historyMap.clear();
        }
        return true;
    }
    // Read in place: a copy of a long section, freed right after, left the
    // allocator a hundred thousand small pieces to merge at its next large
    // request, which was the close's.
    bool asWritten = true;
    if (!lines
        || !XmlObj::ForEachSectionLine(GetBeginTag(), GetEndTag(), std::as_const(*lines),
                                       [&](const QString &line) { asWritten = ReadItem(line) && asWritten; }))
        return false;
    // Read from a document of its own, the entries are not in the history database yet.
    m_rewrite = !asWritten || document != nullptr;
    ApplyJournal(journal, true);
    if (RemoveOlderThan(CleanUpCutOff(GetHistoryOptions().GetDaysTrack(), QDateTime::currentSecsSinceEpoch())) > 0)
        WritePending(lines);
    return true;
}

bool CHistoryManager::WriteSection(XmlObj::Lines *document)
{
    if (!IXmlParser::Save(nullptr, document, GetBeginTag(), GetEndTag(), GetItemPrefix()))
        return false;
    m_rewrite = false;
    m_storedUnread = false;
    m_touched.clear();
    m_atRestOnly.clear();
    m_unstored.clear();
    EndJournals();
    return true;
}

// A removal can leave the lines as they were loaded, while the file also
// holds the journals that brought the entry: it must be written all the same.
void CHistoryManager::EndJournals()
{
    if (std::exchange(m_journalLines, 0) > 0)
        Databases().EndJournalsAtRest(CDatabaseManager::History);
}

bool CHistoryManager::WritePending(XmlObj::Lines *document)
{
    if (m_rewrite)
        return WriteSection(document);
    return m_touched.isEmpty() || WriteTouched(document);
}

// One walk over the section: each line is known by its address, read as a
// load reads it. A line of an address not touched is left as it is; the
// walk ends once every touched address has met its line, and is not made
// for addresses known to have none (a close after visits to new pages
// walked a hundred thousand lines to find none).
bool CHistoryManager::WriteTouched(XmlObj::Lines *document)
{
    if (!document)
        return false;
    auto &lines = document->GetList();
    const QString beginTag = GetBeginTag();
    const auto begin = std::find_if(lines.begin(), lines.end(), [&](const QString &line) {
        return QStringView(line).trimmed().startsWith(beginTag);
    });
    if (begin == lines.end())
        return false;
    const QString indent = begin->left(begin->indexOf(beginTag)) + QLatin1Char('\t');
    const QString endTag = GetEndTag();
    const QString prefix = GetItemPrefix();
    QSet<QString> left = std::exchange(m_touched, {});
    m_atRestOnly.clear();
    const QSet<QString> unstored = std::exchange(m_unstored, {});
    // The lines hold the journals' entries now: the next whole write ends them.
    EndJournals();
    left.subtract(unstored);
    for (auto it = std::next(begin); it != lines.end() && !left.isEmpty();) {
        const QStringView trimmed = QStringView(*it).trimmed();
        if (trimmed.startsWith(endTag))
            break;
        const QString href = trimmed.startsWith(prefix) ? LineAddress(*it) : QString();
        if (href.isEmpty() || !left.remove(href)) {
            ++it;
            continue;
        }
        const auto entry = m_historyMap.constFind(href);
        if (entry == m_historyMap.cend()) {
            it = lines.erase(it);
            continue;
        }
        *it = indent + StoredLine(m_storedUnread ? MergedWithStored(*it, *entry) : *entry);
        ++it;
    }
    // Those with no line yet are new: in the place a whole write puts its lines.
    left.unite(unstored);
    const auto where = std::next(begin);
    for (const QString &href : std::as_const(left)) {
        const auto entry = m_historyMap.constFind(href);
        if (entry != m_historyMap.cend())
            lines.insert(where, indent + StoredLine(*entry));
    }
    // The lines hold the visits now: a later visit is merged into them anew.
    if (m_storedUnread)
        m_historyMap.clear();
    return true;
}

WinMsgCom::TalUrl CHistoryManager::MergedWithStored(const QString &line, const WinMsgCom::TalUrl &visit) const
{
    const std::optional<WinMsgCom::TalUrl> stored = EntryOf(line.trimmed());
    if (!stored)
        return visit;
    WinMsgCom::TalUrl merged = withoutPassword(*stored);
    merged.Merge(visit, true);
    return merged;
}

// A journal line is a whole entry as last written, never a visit to add:
// it replaces the entry of its address. Its address counts as touched, so
// the next whole write puts it into the section's lines.
bool CHistoryManager::ApplyJournal(const QStringList &journal, bool storedKnown)
{
    bool applied = false;
    for (const QString &line : journal) {
        const std::optional<WinMsgCom::TalUrl> record = EntryOf(line.trimmed());
        if (!record)
            continue;
        const WinMsgCom::TalUrl kept = withoutPassword(*record);
        const QString &href = kept.GetHref();
        if (storedKnown && !m_rewrite && !m_historyMap.contains(href) && !m_touched.contains(href))
            m_unstored.insert(href);
        m_touched.insert(href);
        m_atRestOnly.insert(href);
        m_historyMap.insert(href, kept);
        applied = true;
    }
    return applied;
}

void CHistoryManager::Touch(const QString &href)
{
    m_atRestOnly.remove(href);
    if (!m_rewrite)
        m_touched.insert(href);
}

// The age clean-up at load keeps an entry when its last visit falls on one
// of the last days_track local calendar days before today, or today: the
// cut-off is local midnight days_track days ago. days_track 0 keeps today's
// visits only; values above 365 count as 365 and below 0 as 0.
qint64 CHistoryManager::CleanUpCutOff(int daysTrack, qint64 now)
{
    const int days = std::clamp(daysTrack, 0, MaxDaysTrack);
    const QDate today = localDay(now);
    return today.addDays(-days).startOfDay().toSecsSinceEpoch();
}

int CHistoryManager::RemoveOlderThan(qint64 cutOff)
{
    int removed = 0;
    for (auto it = m_historyMap.begin(); it != m_historyMap.end();) {
        if (it->GetLastActive() < cutOff) {
            Touch(it.key());
            it = m_historyMap.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    return removed;
}

// The history was emptied before it loaded: what is stored goes unread,
// and only the pages visited since stay.
bool CHistoryManager::DropStored(XmlObj::Lines *document, bool flush)
{
    m_loaded = true;
    m_keepStored = false;
    if (!WriteSection(document))
        return false;
    return !flush || SaveDatabase(CDatabaseManager::History, true);
}

bool CHistoryManager::Save(bool flush)
{
    if (!m_loaded)
        return false;
    if (m_keepStored)
        return true;
    // A close after a run without visits writes nothing of 100,000 entries,
    // and after a few visits only their lines.
    if ((m_rewrite || !m_touched.isEmpty()) && !WritePending(GetDatabase(CDatabaseManager::History)))
        return false;
    return !flush || SaveDatabase(CDatabaseManager::History, true);
}

// Automatic clean-up empties the history when the program ends, never at the
// saves on idle.
bool CHistoryManager::SaveAtMainFrameSave(bool exiting)
{
    if (!m_loaded)
        return false;
    if (exiting && GetHistoryOptions().IsAutoCleanup()) {
        ClearHistory();
        return true;
    }
    return Save(false);
}

// Only the entries' own changes may go as a journal: a removal, a rewrite
// or lines read unmerged need the whole write, and so do many changes, which
// the next start would otherwise apply one by one. The journals already at
// rest count too: the same few pages visited run after run would otherwise
// grow the file without end.
bool CHistoryManager::CanWriteJournal() const
{
    const HistoryOptions &options = GetHistoryOptions();
    if (!m_loaded || m_storedUnread || m_rewrite || m_keepStored || m_touched.isEmpty()
        || options.IsTrackingDisabled() || options.IsAutoCleanup())
        return false;
    if (m_journalLines + m_touched.size() - m_atRestOnly.size() > std::max<qsizetype>(256, m_historyMap.size() / 16))
        return false;
    return std::all_of(m_touched.cbegin(), m_touched.cend(),
                       [this](const QString &href) { return m_historyMap.contains(href); });
}

bool CHistoryManager::SaveJournalAtExit()
{
    if (!CanWriteJournal())
        return false;
    QStringList hrefs;
    for (const QString &href : std::as_const(m_touched)) {
        if (!m_atRestOnly.contains(href))
            hrefs.append(href);
    }
    // A run without a change: the at-rest file holds every entry as it is,
    // and nothing of the history is written.
    if (hrefs.isEmpty())
        return Databases().CanAppendJournal(CDatabaseManager::History);
    hrefs.sort();
    QStringList lines;
    lines.reserve(hrefs.size());
    for (const QString &href : std::as_const(hrefs))
        lines.append(StoredLine(m_historyMap.value(href)));
    return Databases().SaveJournalInBackground(CDatabaseManager::History, lines, [this] { return Save(true); });
}

bool CHistoryManager::AddUrl(const WinMsgCom::TalUrl &record, bool notify)
{
    if (GetHistoryOptions().IsTrackingDisabled())
        return true;
    // Tracking is on again in a run that began without it: the stored lines
    // were kept unread, and the visits from now on merge into them.
    if (std::exchange(m_keepStored, false))
        m_storedUnread = true;
    const WinMsgCom::TalUrl kept = withoutPassword(record);
    // An address the loaded section has no line of, and had none of since
    // its last write, is only added: its write needs no walk of the lines.
    if (m_loaded && !m_storedUnread && !m_rewrite && !m_historyMap.contains(kept.GetHref())
        && !m_touched.contains(kept.GetHref()))
        m_unstored.insert(kept.GetHref());
    Touch(kept.GetHref());
    const auto [entry, added] = Keep(kept);
    if (notify)
        NotifyWindows(*entry);
    return added;
}

std::pair<CHistoryManager::HistoryMap::iterator, bool> CHistoryManager::Keep(const WinMsgCom::TalUrl &kept)
{
    const auto it = m_historyMap.find(kept.GetHref());
    if (it != m_historyMap.end()) {
        it->Merge(kept, true);
        return {it, false};
    }
    return {m_historyMap.insert(kept.GetHref(), kept), true};
}

bool CHistoryManager::RemoveUrl(const QString &href)
{
    const QString stored = AddressLogin::StoredAddress(href);
    if (m_historyMap.remove(stored) == 0)
        return false;
    Touch(stored);
    return true;
}

bool CHistoryManager::ClearHistory()
{
    m_historyMap.clear();
    m_rewrite = true;
    m_touched.clear();
    m_atRestOnly.clear();
    m_unstored.clear();
    m_sessionList.clear();
    for (Platform::Hwnd window : std::as_const(registeredWindows())) {
        if (Platform::Messenger::isWindow(window))
            Platform::Messenger::postMessage(window, Message::HistoryView::History,
                                             Message::WParamOf(Message::HistoryView::Notice::Cleared), 0);
    }
    // The user asked for it: whatever was kept aside goes too, and what is
    // not loaded yet never comes back.
    m_keepStored = false;
    m_clearedBeforeLoad = !m_loaded;
    Save(true);
    return true;
}

bool CHistoryManager::GetHistoryMap(HistoryMap *map) const
{
    if (!map)
        return false;
    *map = m_historyMap;
    return true;
}

// The same order as DateTalUrl's.
bool CHistoryManager::GetHistoryByDate(DateList *list) const
{
    if (!list)
        return false;
    std::vector<DayKeyed> keyed;
    keyed.reserve(m_historyMap.size());
    LocalDays days;
    for (const WinMsgCom::TalUrl &entry : m_historyMap)
        keyed.push_back(dayKeyed(entry, days));
    std::sort(keyed.begin(), keyed.end(), earlierByDay);
    list->reserve(list->size() + qsizetype(keyed.size()));
    for (const DayKeyed &each : keyed)
        list->append(DateTalUrl(*each.entry));
    return true;
}

bool CHistoryManager::GetHistoryByHits(HitList *list) const
{
    if (!list)
        return false;
    for (const WinMsgCom::TalUrl &entry : m_historyMap)
        list->append(HitTalUrl(entry));
    std::stable_sort(list->begin(), list->end());
    return true;
}

// Only the rows shown are copied and put in order: a partial sort of the
// entries' places, not a sort of copies of all of them.
bool CHistoryManager::GetMostVisited(FirstRows *rows) const
{
    if (!rows)
        return false;
    std::vector<const WinMsgCom::TalUrl *> entries;
    entries.reserve(size_t(m_historyMap.size()));
    for (const WinMsgCom::TalUrl &entry : m_historyMap)
        entries.push_back(&entry);
    std::vector<int> order(entries.size());
    std::iota(order.begin(), order.end(), 0);
    const auto shown = order.begin() + std::min<qsizetype>(qsizetype(order.size()), std::max(rows->limit, 0));
    std::partial_sort(order.begin(), shown, order.end(), [&](int a, int b) {
        const unsigned hitsA = unsigned(entries[size_t(a)]->GetHits());
        const unsigned hitsB = unsigned(entries[size_t(b)]->GetHits());
        if (hitsA != hitsB)
            return hitsA > hitsB;
        const int titles = entries[size_t(a)]->GetLabel().compare(entries[size_t(b)]->GetLabel());
        return titles != 0 ? titles > 0 : a > b;
    });
    rows->rows.clear();
    for (auto it = order.begin(); it != shown; ++it)
        rows->rows.append(*entries[size_t(*it)]);
    return true;
}

bool CHistoryManager::GetVisitedSince(FirstRows *rows) const
{
    if (!rows)
        return false;
    std::vector<DayKeyed> keyed;
    LocalDays days;
    for (const WinMsgCom::TalUrl &entry : m_historyMap) {
        if (entry.GetLastActive() >= rows->since)
            keyed.push_back(dayKeyed(entry, days));
    }
    const auto shown = keyed.begin() + std::min<qsizetype>(qsizetype(keyed.size()), std::max(rows->limit, 0));
    std::partial_sort(keyed.begin(), shown, keyed.end(), earlierByDay);
    rows->rows.clear();
    for (auto it = keyed.begin(); it != shown; ++it)
        rows->rows.append(*it->entry);
    return true;
}

// Today is the day of the last visit, as in the date view: a page first seen
// last week and visited again today is today's.
bool CHistoryManager::GetTodayHistory(HistoryMap *map) const
{
    if (!map)
        return false;
    const QDate today = QDate::currentDate();
    for (const WinMsgCom::TalUrl &entry : m_historyMap) {
        if (localDay(entry.GetLastActive()) == today && !map->contains(entry.GetHref()))
            map->insert(entry.GetHref(), entry);
    }
    return true;
}

int CHistoryManager::SearchHistory(UrlList *list, const QString &text) const
{
    if (!list)
        return 0;
    list->clear();
    for (const WinMsgCom::TalUrl &entry : m_historyMap) {
        if (entry.GetLabel().contains(text) || entry.GetHref().contains(text))
            list->append(entry);
    }
    std::stable_sort(list->begin(), list->end(),
                     [](const WinMsgCom::TalUrl &a, const WinMsgCom::TalUrl &b) { return a.GetId() < b.GetId(); });
    return int(list->size());
}

Platform::LResult CHistoryManager::HandleRequest(Platform::WParam request, Platform::LParam record)
{
    using Message::MainFrame::History;
    switch (Message::CodeOf<Request>(request)) {
    case Request::Add: {
        WinMsgCom::TakenRecord url(History.With<Request::Add>(), record);
        return url && AddUrl(*url, true) ? 1 : 0;
    }
    case Request::Remove: {
        WinMsgCom::TakenRecord url(History.With<Request::Remove>(), record);
        return url && RemoveUrl(url->GetHref()) ? 1 : 0;
    }
    case Request::ByDate:
        return GetHistoryByDate(WinMsgCom::AskedOf(History.With<Request::ByDate>(), record)) ? 1 : 0;
    case Request::Map:
        return GetHistoryMap(WinMsgCom::AskedOf(History.With<Request::Map>(), record)) ? 1 : 0;
    case Request::ByHits:
        return GetHistoryByHits(WinMsgCom::AskedOf(History.With<Request::ByHits>(), record)) ? 1 : 0;
    case Request::Today:
        return GetTodayHistory(WinMsgCom::AskedOf(History.With<Request::Today>(), record)) ? 1 : 0;
    case Request::MostVisited:
        return GetMostVisited(WinMsgCom::AskedOf(History.With<Request::MostVisited>(), record)) ? 1 : 0;
    case Request::VisitedSince:
        return GetVisitedSince(WinMsgCom::AskedOf(History.With<Request::VisitedSince>(), record)) ? 1 : 0;
    case Request::Clear:
        ClearHistory();
        return 1;
    case Request::Search: {
        // 0 means found: the history panel's search box relies on it.
        const auto *search = WinMsgCom::AskedOf(History.With<Request::Search>(), record);
        if (!search || !search->results)
            return 1;
        return SearchHistory(search->results, search->text) > 0 ? 0 : 1;
    }
    case Request::None:
        return 0;
    }
    return 0;
}

void CHistoryManager::NotifyWindows(const WinMsgCom::TalUrl &record)
{
    AddSessionUrl(record);
    for (Platform::Hwnd window : std::as_const(registeredWindows())) {
        if (!Platform::Messenger::isWindow(window))
            continue;
        auto *copy = new WinMsgCom::TalUrl(true);
        copy->Copy(record);
        WinMsgCom::PostRecord(window, Message::HistoryView::History.With<Message::HistoryView::Notice::EntryChanged>(),
                              copy);
    }
}

void CHistoryManager::AddSessionUrl(const WinMsgCom::TalUrl &record)
{
    if (m_sessionBusy)
        return;
    m_sessionBusy = true;
    if (m_sessionList.size() > SessionListLimit)
        m_sessionList.resize(SessionListKept);
    const auto same = std::find_if(m_sessionList.begin(), m_sessionList.end(),
                                   [&](const WinMsgCom::TalUrl &url) { return url.GetHref() == record.GetHref(); });
    if (same != m_sessionList.end())
        m_sessionList.erase(same);
    m_sessionList.prepend(record);
    m_sessionBusy = false;
}

void CHistoryManager::RegisterHistoryWindow(Platform::Hwnd window)
{
    if (!registeredWindows().contains(window))
        registeredWindows().append(window);
}

void CHistoryManager::UnregisterHistoryWindow(Platform::Hwnd window)
{
    registeredWindows().removeAll(window);
}

void CHistoryManager::ResetForTest()
{
    m_historyMap.clear();
    m_sessionList.clear();
    m_loaded = false;
    m_keepStored = false;
    m_clearedBeforeLoad = false;
    m_storedUnread = false;
    m_rewrite = false;
    m_touched.clear();
    m_atRestOnly.clear();
    m_unstored.clear();
    m_journalLines = 0;
}

void CHistoryManager::LeaveAtExit()
{
    // A journal that could not be written falls back on these entries.
    Databases().FinishBackgroundSave();
    LeaveToProcessEnd(m_historyMap);
    m_touched.clear();
    m_atRestOnly.clear();
    m_unstored.clear();
    m_loaded = false;
}

// The section counts as changed when what it holds is not what would be
// written: two lines of one address, or a password kept in a line.
bool CHistoryManager::ParseItems(XmlObj::Lines &section)
{
    bool asWritten = true;
    for (const QString &line : std::as_const(section).GetList())
        asWritten = ReadItem(line.trimmed()) && asWritten;
    m_rewrite = !asWritten;
    return true;
}

// False when the line's entry is not stored as it would be written.
std::optional<WinMsgCom::TalUrl> CHistoryManager::EntryOf(const QString &line) const
{
    if (!line.startsWith(GetItemPrefix()))
        return std::nullopt;
    // The shipped database holds an empty "<url />" line: no address, no entry.
    WinMsgCom::TalUrl record;
    if (!record.Read(line) || record.GetHref().isEmpty())
        return std::nullopt;
    return record;
}

bool CHistoryManager::ReadItem(const QString &line)
{
    const std::optional<WinMsgCom::TalUrl> record = EntryOf(line);
    if (!record)
        return true;
    const QString &href = record->GetHref();
    const bool clean = record->GetPassword().isEmpty()
        && (!href.contains(u'@') || AddressLogin::StoredAddress(href) == href);
    if (GetHistoryOptions().IsTrackingDisabled())
        return clean;
    // Read, not visited: the line is there already.
    return Keep(withoutPassword(*record)).second && clean;
}

bool CHistoryManager::WriteItems(XmlObj::Lines *output, XmlObj::Lines *)
{
    if (!output)
        return false;
    for (const WinMsgCom::TalUrl &entry : std::as_const(m_historyMap))
        output->Insert(StoredLine(entry), -1);
    return true;
}

QString CHistoryManager::GetBeginTag() const
{
    return QStringLiteral("<database id=\"history\">");
}

QString CHistoryManager::GetEndTag() const
{
    return QStringLiteral("</database>");
}

QString CHistoryManager::GetItemPrefix() const
{
    return QStringLiteral("<url");
}
