#pragma once

#include "core/messages/MainFrameMessages.h"
#include "core/records/TalUrl.h"
#include "core/storage/IXmlParser.h"
#include "platform/MessageTypes.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSet>

#include <optional>
#include <utility>

// The program-wide history store over the history database (database 4):
// one entry per visited address, keyed by the address exactly as written
// (letter case counts). It lives on the main UI thread; everyone else reaches
// it through message 2139 to the main frame (HandleRequest).
class CHistoryManager : public XmlObj::XmlInterface::IXmlParser
{
public:
    using HistoryMap = QMap<QString, WinMsgCom::TalUrl>;

    // By day of the last visit (local time), oldest day first, then by title
    // and, within one title, by time: a strict ordering.
    class DateTalUrl : public WinMsgCom::TalUrl
    {
    public:
        using TalUrl::TalUrl;
        DateTalUrl(const TalUrl &other) : TalUrl(other) {}
        bool operator<(const DateTalUrl &other) const;
    };
    // By visit count, fewest first, then by title.
    class HitTalUrl : public WinMsgCom::TalUrl
    {
    public:
        using TalUrl::TalUrl;
        HitTalUrl(const TalUrl &other) : TalUrl(other) {}
        bool operator<(const HitTalUrl &other) const;
    };
    using DateList = QList<DateTalUrl>;
    using HitList = QList<HitTalUrl>;
    using UrlList = QList<WinMsgCom::TalUrl>;

    // The record of a search request: where the results go and what to look for.
    struct SearchRequest
    {
        UrlList *results = nullptr;
        QString text;
    };

    // The record of the most-visited and visited-since requests: the first
    // rows of a flat view, in its order, at most limit of them; for
    // visited-since only the entries last visited at or after since.
    struct FirstRows
    {
        int limit = 0;
        qint64 since = 0;
        UrlList rows;
    };

    // The requests of message 2139 (wParam).
    using Request = Message::MainFrame::HistoryRequest;

    static constexpr int MaxDaysTrack = 365;
    static constexpr int SessionListLimit = 200;
    static constexpr int SessionListKept = 60;

    static CHistoryManager &Instance();

    // Loads the history database when the start-up left it for later, then
    // reads the section, once. True when it is there to read.
    bool Load();
    // The same for a program that is ending: a history still left for later
    // is not read entry by entry; the pages visited meanwhile are merged into
    // their stored lines at the save, and every other line stays as stored.
    bool LoadAtExit();
    bool IsLoaded() const { return m_loaded; }
    // Reads the section of the given document (the history database when
    // null), then runs the age clean-up.
    bool LoadFrom(XmlObj::Lines *document);
    // Writes every entry into the section, when they changed since it was
    // read or written; with flush also the file. Nothing is written before
    // the history has loaded.
    bool Save(bool flush);
    // The save of the main frame (idle and exit): the section only. At exit,
    // with automatic clean-up on, the history is emptied first.
    bool SaveAtMainFrameSave(bool exiting);
    // The end of the program, when only a few entries changed since the
    // history database was last written whole: their lines go as a journal,
    // which the launcher adds to the at-rest file, in place of the whole
    // file. The entries stay touched, so a later whole write still holds
    // them. True, writing nothing, when no entry changed in the run and the
    // at-rest file holds them all. False, writing nothing, when the whole
    // write is needed.
    bool SaveJournalAtExit();

    // True when the address was new (or tracking is off), false when an
    // entry was updated.
    bool AddUrl(const WinMsgCom::TalUrl &record, bool notify);
    bool RemoveUrl(const QString &href);
    bool ClearHistory();
    bool GetHistoryMap(HistoryMap *map) const;
    bool GetHistoryByDate(DateList *list) const;
    bool GetHistoryByHits(HitList *list) const;
    bool GetTodayHistory(HistoryMap *map) const;
    // The by-visits view's first rows: the most visited first, equal counts
    // by falling title, then the later address first.
    bool GetMostVisited(FirstRows *rows) const;
    // The this-session view's first rows: in the date view's order.
    bool GetVisitedSince(FirstRows *rows) const;
    int SearchHistory(UrlList *list, const QString &text) const;

    // The answer of message 2139 to the main frame; releases the records of
    // an addition and a removal.
    Platform::LResult HandleRequest(Platform::WParam request, Platform::LParam record);

    static void RegisterHistoryWindow(Platform::Hwnd window);
    static void UnregisterHistoryWindow(Platform::Hwnd window);

    const UrlList &SessionList() const { return m_sessionList; }
    // The start of this run (the store is made at start-up): the session
    // view lists what was visited since.
    qint64 SessionStart() const { return m_sessionStart; }
    void SetSessionStart(qint64 seconds) { m_sessionStart = seconds; }
    int Count() const { return int(m_historyMap.size()); }

    // Drops everything in memory (tests and the end of a run); writes nothing.
    void ResetForTest();
    // The end of the program, the history written: the entries are left to
    // the system, which takes a process's memory back at once, and nothing
    // is saved after.
    void LeaveAtExit();

    bool ParseItems(XmlObj::Lines &section) override;
    bool WriteItems(XmlObj::Lines *output, XmlObj::Lines *document) override;
    QString GetBeginTag() const override;
    QString GetEndTag() const override;
    QString GetItemPrefix() const override;

    // The earliest last visit kept by the age clean-up, given now.
    static qint64 CleanUpCutOff(int daysTrack, qint64 now);

private:
    CHistoryManager() = default;

    void NotifyWindows(const WinMsgCom::TalUrl &record);
    void AddSessionUrl(const WinMsgCom::TalUrl &record);
    // Adds the entry, or merges it into the one of its address; true when new.
    std::pair<HistoryMap::iterator, bool> Keep(const WinMsgCom::TalUrl &kept);
    int RemoveOlderThan(qint64 cutOff);
    bool DropStored(XmlObj::Lines *document, bool flush);
    bool ReadItem(const QString &line);
    // The entry a section line holds; none for another line and for one
    // without an address.
    std::optional<WinMsgCom::TalUrl> EntryOf(const QString &line) const;
    // Puts the journal's entries in place of those read; true when any was.
    bool ApplyJournal(const QStringList &journal, bool storedKnown);
    bool CanWriteJournal() const;
    // Loads the history database when the start-up left it for later; true
    // when it is there.
    bool LoadDatabase();
    // The entry of a stored line with a visit merged in, as a load and the
    // visit after it make it.
    WinMsgCom::TalUrl MergedWithStored(const QString &line, const WinMsgCom::TalUrl &visit) const;
    // The whole section from the entries.
    bool WriteSection(XmlObj::Lines *document);
    // Only the lines of the entries touched since the section last held
    // them: replaced, dropped or added; every other line stays as it is.
    bool WriteTouched(XmlObj::Lines *document);
    bool WritePending(XmlObj::Lines *document);
    void EndJournals();
    void Touch(const QString &href);

    HistoryMap m_historyMap;
    UrlList m_sessionList;
    bool m_sessionBusy = false;
    qint64 m_sessionStart = QDateTime::currentSecsSinceEpoch();
    bool m_loaded = false;
    // Loaded with tracking off: the stored lines were not read, so they are
    // left as they are until the user empties the history.
    bool m_keepStored = false;
    // Emptied before the load: the stored entries are dropped unread.
    bool m_clearedBeforeLoad = false;
    // Loaded at exit without reading the stored lines: the entries are only
    // the visits not yet merged into their lines.
    bool m_storedUnread = false;
    // The section is not what a write of the entries makes (read from
    // another document, two lines of one address, a password in a line, or
    // emptied): it is written whole.
    bool m_rewrite = false;
    // The addresses whose entries were added, changed or removed since the
    // section last held them: only their lines are written. A close after
    // one visit wrote a hundred thousand lines again.
    QSet<QString> m_touched;
    // The touched addresses the section is known to hold no line of: new
    // since it was loaded or written. Their lines are added without a walk.
    QSet<QString> m_unstored;
    // The touched addresses whose entries are as a journal at rest holds
    // them: a close writes no journal of them again.
    QSet<QString> m_atRestOnly;
    // The journal lines the history's file held after its document when it
    // loaded: each close's journal adds to them until a whole write, and
    // every start reads them all.
    qsizetype m_journalLines = 0;
};
