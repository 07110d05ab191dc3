#include "core/messages/MainFrameMessages.h"
#include "core/messages/PanelMessages.h"
#include "core/messages/RecordPost.h"
#include "core/options/HistoryOptions.h"
#include "core/program/LauncherLink.h"
#include "core/storage/CDatabaseManager.h"
#include "core/storage/DatabaseJournal.h"
#include "core/storage/XmlLine.h"
#include "core/stores/history/CHistoryManager.h"
#include "platform/DataFolder.h"
#include "tests/common/FileBytes.h"
#include "tests/common/MessageRecorder.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"

#include <QDateTime>
#include <QScopeGuard>
#include <QtTest>

#include <algorithm>
#include <ctime>

using WinMsgCom::TalUrl;
using namespace Qt::StringLiterals;

namespace {

const QString kBegin = QStringLiteral("<database id=\"history\">");
const QString kEnd = QStringLiteral("</database>");

TalUrl Visit(const QString &href, const QString &label, qint64 when, int hits = 1)
{
    TalUrl page;
    page.SetId(1);
    page.SetLabel(label);
    page.SetHref(href);
    page.SetDomain(QStringLiteral("example.com"));
    page.SetHits(hits);
    page.SetDateCreated(when);
    page.SetLastActive(when);
    return page;
}

qint64 DaysAgo(int days, int hour = 12)
{
    return QDateTime(QDate::currentDate().addDays(-days), QTime(hour, 0)).toSecsSinceEpoch();
}

// A history document holding the given item lines.
XmlObj::Lines Document(const QStringList &items)
{
    XmlObj::Lines lines;
    lines.Insert(QStringLiteral("<program name=\"Taliro Pro\">"), -1);
    lines.Insert(kBegin, -1);
    for (const QString &item : items)
        lines.Insert(item, -1);
    lines.Insert(kEnd, -1);
    lines.Insert(QStringLiteral("</program>"), -1);
    return lines;
}

QStringList SectionItems()
{
    XmlObj::Lines section;
    XmlObj::ReadXmlSection(kBegin, kEnd, GetDatabase(CDatabaseManager::History), &section);
    QStringList items;
    for (const QString &line : section.GetList()) {
        if (line.trimmed().startsWith(QLatin1String("<url")))
            items.append(line.trimmed());
    }
    return items;
}

QString Line(const TalUrl &page)
{
    QString line;
    page.Write(line, QStringLiteral("url"));
    return line;
}

// Lines as the working files hold them: 16-bit, each ended by CR LF.
QByteArray WorkingFileBytes(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines) {
        const QString text = line + u"\r\n"_s;
        bytes.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    }
    return bytes;
}

// The launcher with a plain copy standing in for the cipher: it deciphers
// what is at rest, and puts a working file at rest by appending a journal
// to the at-rest file and replacing it with anything else.
class PlainCopyLauncher : public ILauncherLink
{
public:
    int SendCommand(int command, int argument, bool) override
    {
        for (int type = 1; type <= CDatabaseManager::Count; ++type) {
            const bool named = argument == LauncherCommand::AllDatabases || argument == ILauncherLink::AllDatabases
                               || argument == CDatabaseManager::GetLauncherId(type);
            if (command == ILauncherLink::DecipherDatabases && named && !QFile::exists(Working(type)))
                QFile::copy(AtRest(type), Working(type));
            if ((command == LauncherCommand::Encipher && named) || command == ILauncherLink::DeleteDatabaseFiles)
                PutAtRest(type);
        }
        return 1;
    }

    int journals = 0;

private:
    static QString Working(int type) { return Databases().GetPath(type); }
    static QString AtRest(int type) { return Platform::dataPath(CDatabaseManager::GetName(type)); }
    void PutAtRest(int type)
    {
        const QByteArray bytes = ReadFileBytes(Working(type));
        if (!QFile::exists(Working(type)))
            return;
        const bool journal = bytes.startsWith(DatabaseJournal::MarkerBytes()) && QFile::exists(AtRest(type));
        journals += journal ? 1 : 0;
        const QByteArray atRest = journal ? QByteArray(ReadFileBytes(AtRest(type)) + bytes) : bytes;
        QVERIFY(WriteFileBytes(AtRest(type), atRest));
        QVERIFY(QFile::remove(Working(type)));
    }
};

void ReleasePosted(const MessageRecorder &recorder)
{
    for (const MessageRecorder::Received &m : recorder.received) {
        if (m.msg == Message::HistoryView::History
            && m.wParam == Message::WParamOf(Message::HistoryView::Notice::EntryChanged))
            WinMsgCom::DropRecord(Message::HistoryView::History.With<Message::HistoryView::Notice::EntryChanged>(),
                                  m.lParam);
    }
}

} // namespace

class HistoryStoreTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void requests_data();
    void requests();
    void revisitsMergeIntoOneEntry();
    void addressesDifferingInCaseAreTwoEntries();
    void trackingDisabled();
    void visitsAfterTrackingIsBackOnAreKept();
    void loadReadsAndSkips();
    void ageCleanUp_data();
    void ageCleanUp();
    void orderings();
    void firstRowsFollowTheFullOrders_data();
    void firstRowsFollowTheFullOrders();
    void dayOrderHoldsAcrossMidnightsAndClockChanges_data();
    void dayOrderHoldsAcrossMidnightsAndClockChanges();
    void passwordsAreNeverStored();
    void onlyAChangedHistoryIsWrittenAgain_data();
    void onlyAChangedHistoryIsWrittenAgain();
    void clearTellsTreesAndEmptiesTheFile();
    void sessionListIsBounded();
    void autoCleanUpRunsAtExitOnly();
    void nothingIsSavedBeforeLoad();
    void emptiedBeforeLoadStaysEmpty();
    void exitBeforeLoadAddsVisitsToStoredLines_data();
    void exitBeforeLoadAddsVisitsToStoredLines();
    void leftAtExitIsNeverWrittenAgain();
    void exitDuringTheDeferredLoad_data();
    void exitDuringTheDeferredLoad();
    void journalEntriesReplaceTheirStoredOnes();
    void exitWritesAJournalOnlyWhenItIsSafe_data();
    void exitWritesAJournalOnlyWhenItIsSafe();
    void closeWithoutAChangeWritesNothingOfTheHistory_data();
    void closeWithoutAChangeWritesNothingOfTheHistory();
    void wholeWriteAfterAJournalHoldsItsEntries();
    void removalAfterAJournalReachesTheFile_data();
    void removalAfterAJournalReachesTheFile();

private:
    CHistoryManager &store() { return CHistoryManager::Instance(); }
    void loadWith(const QStringList &items)
    {
        *GetDatabase(CDatabaseManager::History) = Document(items);
        QVERIFY(store().LoadFrom(nullptr));
    }
    // The stored lines, the pages visited (and one removed) before the load,
    // then the exit's save, either after the whole load or at exit; what is
    // read back from the written file after a restart.
    void exitWith(const QStringList &stored, const QStringList &visits, const QString &removed, bool atExit,
                  QStringList *written, CHistoryManager::HistoryMap *restarted)
    {
        *GetDatabase(CDatabaseManager::History) = Document(stored);
        store().ResetForTest();
        for (const QString &href : visits)
            store().AddUrl(Visit(href, u"Visited"_s, DaysAgo(0)), false);
        if (!removed.isEmpty())
            QVERIFY(store().RemoveUrl(removed));
        QVERIFY(atExit ? store().LoadAtExit() : store().Load());
        store().SaveAtMainFrameSave(true);
        *written = SectionItems();
        QVERIFY(SaveDatabase(CDatabaseManager::History, true));
        store().ResetForTest();
        QVERIFY(Databases().LoadDatabase(CDatabaseManager::History));
        QVERIFY(store().LoadFrom(nullptr));
        store().GetHistoryMap(restarted);
    }
    Platform::LResult request(CHistoryManager::Request type, Platform::LParam record)
    {
        return store().HandleRequest(Platform::WParam(type), record);
    }

    // The history at rest holding the items (none there without them), the
    // launcher taking the files, and the start, with the history loaded
    // unless it is left for later.
    void startWithHistoryAtRest(PlainCopyLauncher &launcher, const QStringList &items, bool historyLater,
                                const QStringList &journal = {})
    {
        Databases().SetLauncher(&launcher);
        if (!items.isEmpty()) {
            QStringList document;
            const auto defaults = CDatabaseManager::DefaultLines(CDatabaseManager::History).GetList();
            for (const QString &line : defaults) {
                document.append(line);
                if (line.trimmed() == kBegin)
                    document.append(items);
            }
            if (!journal.isEmpty())
                document << DatabaseJournal::Marker.toString() << journal;
            QVERIFY(WriteFileBytes(Platform::dataPath(CDatabaseManager::GetName(CDatabaseManager::History)),
                                   WorkingFileBytes(document)));
        }
        QVERIFY(Databases().InitDatabases(historyLater ? QList<int>{CDatabaseManager::History} : QList<int>{}));
        store().ResetForTest();
        if (!historyLater)
            QVERIFY(store().Load());
    }
    // The close's saves, as the main frame makes them, and the launcher's
    // encipher of what is left at the exit.
    void closeAsTheProgramDoes(PlainCopyLauncher &launcher, bool *journalled)
    {
        *journalled = store().SaveJournalAtExit();
        if (!*journalled)
            store().SaveAtMainFrameSave(true);
        Databases().SaveInBackground(CDatabaseManager::History);
        QVERIFY(SaveDatabase(CDatabaseManager::All, true));
        QVERIFY(Databases().FinishBackgroundSave());
        launcher.SendCommand(LauncherCommand::Encipher, LauncherCommand::AllDatabases, false);
    }

    std::unique_ptr<TestHome> m_home;
};

void HistoryStoreTest::init()
{
    TaliroTestCase::init();
    m_home.reset(new TestHome);
    GetHistoryOptions().Reset();
    store().ResetForTest();
    loadWith({});
}

void HistoryStoreTest::cleanup()
{
    store().ResetForTest();
    GetHistoryOptions().Reset();
    m_home.reset();
}

// Every request of the main frame's History message, with and without its record.
void HistoryStoreTest::requests_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("withRecord");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("countAfter");

    QTest::newRow("add new") << int(CHistoryManager::Request::Add) << true << 1 << 3;
    QTest::newRow("add known") << int(CHistoryManager::Request::Add) << false << 0 << 2;
    QTest::newRow("remove known") << int(CHistoryManager::Request::Remove) << true << 1 << 1;
    QTest::newRow("remove unknown") << int(CHistoryManager::Request::Remove) << false << 0 << 2;
    QTest::newRow("nothing") << int(CHistoryManager::Request::None) << true << 0 << 2;
    QTest::newRow("by date") << int(CHistoryManager::Request::ByDate) << true << 1 << 2;
    QTest::newRow("by date, null") << int(CHistoryManager::Request::ByDate) << false << 0 << 2;
    QTest::newRow("map") << int(CHistoryManager::Request::Map) << true << 1 << 2;
    QTest::newRow("map, null") << int(CHistoryManager::Request::Map) << false << 0 << 2;
    QTest::newRow("by hits") << int(CHistoryManager::Request::ByHits) << true << 1 << 2;
    QTest::newRow("by hits, null") << int(CHistoryManager::Request::ByHits) << false << 0 << 2;
    QTest::newRow("today") << int(CHistoryManager::Request::Today) << true << 1 << 2;
    QTest::newRow("today, null") << int(CHistoryManager::Request::Today) << false << 0 << 2;
    QTest::newRow("clear") << int(CHistoryManager::Request::Clear) << false << 1 << 0;
    QTest::newRow("found") << int(CHistoryManager::Request::Search) << true << 0 << 2;
    QTest::newRow("not found") << int(CHistoryManager::Request::Search) << false << 1 << 2;
    QTest::newRow("most visited without a list") << int(CHistoryManager::Request::MostVisited) << true << 0 << 2;
}

void HistoryStoreTest::requests()
{
    QFETCH(int, type);
    QFETCH(bool, withRecord);
    QFETCH(int, answer);
    QFETCH(int, countAfter);

    store().AddUrl(Visit(u"https://a.example/"_s, u"Alpha"_s, DaysAgo(0)), false);
    store().AddUrl(Visit(u"https://b.example/"_s, u"Beta"_s, DaysAgo(3)), false);

    CHistoryManager::DateList byDate;
    CHistoryManager::HitList byHits;
    CHistoryManager::HistoryMap map;
    CHistoryManager::UrlList found;
    CHistoryManager::SearchRequest search{&found, withRecord ? u"Alpha"_s : u"nowhere"_s};
    Platform::LParam record = 0;
    switch (CHistoryManager::Request(type)) {
    case CHistoryManager::Request::Add:
    case CHistoryManager::Request::Remove: {
        auto *url = new TalUrl(true);
        const bool added = withRecord == (CHistoryManager::Request(type) == CHistoryManager::Request::Add);
        *url = Visit(added ? u"https://c.example/"_s : u"https://a.example/"_s, u"C"_s, DaysAgo(0));
        if (CHistoryManager::Request(type) == CHistoryManager::Request::Remove && !withRecord)
            url->SetHref(u"https://z.example/"_s);
        record = reinterpret_cast<Platform::LParam>(url);
        break;
    }
    case CHistoryManager::Request::ByDate:
        record = withRecord ? reinterpret_cast<Platform::LParam>(&byDate) : 0;
        break;
    case CHistoryManager::Request::Map:
    case CHistoryManager::Request::Today:
        record = withRecord ? reinterpret_cast<Platform::LParam>(&map) : 0;
        break;
    case CHistoryManager::Request::ByHits:
        record = withRecord ? reinterpret_cast<Platform::LParam>(&byHits) : 0;
        break;
    case CHistoryManager::Request::Search:
        record = reinterpret_cast<Platform::LParam>(&search);
        break;
    default:
        break;
    }

    QCOMPARE(int(request(CHistoryManager::Request(type), record)), answer);
    QCOMPARE(store().Count(), countAfter);
    if (CHistoryManager::Request(type) == CHistoryManager::Request::ByDate && withRecord)
        QCOMPARE(byDate.size(), 2);
    if (CHistoryManager::Request(type) == CHistoryManager::Request::Map && withRecord)
        QCOMPARE(map.keys(), QStringList({u"https://a.example/"_s, u"https://b.example/"_s}));
    if (CHistoryManager::Request(type) == CHistoryManager::Request::Today && withRecord)
        QCOMPARE(map.keys(), QStringList({u"https://a.example/"_s}));
    if (CHistoryManager::Request(type) == CHistoryManager::Request::Search)
        QCOMPARE(found.size(), withRecord ? 1 : 0);
}

void HistoryStoreTest::revisitsMergeIntoOneEntry()
{
    TalUrl first = Visit(u"https://a.example/"_s, u"First"_s, DaysAgo(2));
    first.SetHost(u"ftp.a.example"_s);
    QVERIFY(store().AddUrl(first, false));
    QVERIFY(!store().AddUrl(Visit(u"https://a.example/"_s, u"Second"_s, DaysAgo(1)), false));
    QVERIFY(!store().AddUrl(Visit(u"https://a.example/"_s, u"Third"_s, DaysAgo(0)), false));

    CHistoryManager::HistoryMap map;
    QVERIFY(store().GetHistoryMap(&map));
    QCOMPARE(map.size(), 1);
    const TalUrl &entry = map.first();
    QCOMPARE(entry.GetHits(), 3);
    QCOMPARE(entry.GetDateCreated(), DaysAgo(2));
    QCOMPARE(entry.GetLastActive(), DaysAgo(0));
    QCOMPARE(entry.GetLabel(), u"Third"_s);
    QCOMPARE(entry.GetHost(), u"ftp.a.example"_s);
}

void HistoryStoreTest::addressesDifferingInCaseAreTwoEntries()
{
    QVERIFY(store().AddUrl(Visit(u"https://a.example/Page"_s, u"A"_s, DaysAgo(0)), false));
    QVERIFY(store().AddUrl(Visit(u"https://a.example/page"_s, u"a"_s, DaysAgo(0)), false));
    QCOMPARE(store().Count(), 2);
    QVERIFY(!store().RemoveUrl(u"https://A.example/page"_s));
    QVERIFY(store().RemoveUrl(u"https://a.example/page"_s));
    QCOMPARE(store().Count(), 1);
}

// Tracking off records nothing and starts empty, but does not erase what the
// file holds until the user empties the history.
void HistoryStoreTest::trackingDisabled()
{
    const QString kept = Line(Visit(u"https://kept.example/"_s, u"Kept"_s, DaysAgo(1)));
    GetHistoryOptions().SetTrackingDisabled(true);
    loadWith({kept});
    QCOMPARE(store().Count(), 0);

    auto *url = new TalUrl(true);
    *url = Visit(u"https://new.example/"_s, u"New"_s, DaysAgo(0));
    QCOMPARE(int(request(CHistoryManager::Request::Add, reinterpret_cast<Platform::LParam>(url))), 1);
    QCOMPARE(store().Count(), 0);

    QVERIFY(store().Save(false));
    QCOMPARE(SectionItems(), QStringList({kept}));

    QCOMPARE(int(request(CHistoryManager::Request::Clear, 0)), 1);
    QCOMPARE(SectionItems(), QStringList());
}

// A run that began with tracking off and turned it on again keeps what it
// visits from then on, added to the stored entries it never read.
void HistoryStoreTest::visitsAfterTrackingIsBackOnAreKept()
{
    const QString other = Line(Visit(u"https://other.example/"_s, u"Other"_s, DaysAgo(1)));
    GetHistoryOptions().SetTrackingDisabled(true);
    loadWith({Line(Visit(u"https://kept.example/"_s, u"Kept"_s, DaysAgo(1), 4)), other});
    GetHistoryOptions().SetTrackingDisabled(false);
    QVERIFY(store().AddUrl(Visit(u"https://new.example/"_s, u"New"_s, DaysAgo(0)), false));
    store().AddUrl(Visit(u"https://kept.example/"_s, u"Kept again"_s, DaysAgo(0)), false);
    QVERIFY(store().Save(false));

    store().ResetForTest();
    QVERIFY(store().LoadFrom(nullptr));
    CHistoryManager::HistoryMap map;
    QVERIFY(store().GetHistoryMap(&map));
    QCOMPARE(map.keys(), QStringList({u"https://kept.example/"_s, u"https://new.example/"_s,
                                      u"https://other.example/"_s}));
    QCOMPARE(map.value(u"https://kept.example/"_s).GetHits(), 5);
    QCOMPARE(map.value(u"https://kept.example/"_s).GetLabel(), u"Kept again"_s);
    QCOMPARE(map.value(u"https://new.example/"_s).GetHits(), 1);
    QVERIFY(SectionItems().contains(other));
}

void HistoryStoreTest::loadReadsAndSkips()
{
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    loadWith({u"<url id=\"1\" label=\"Old\" href=\"https://old.example/\" date_created=\"5\" last_active=\"5\"/>"_s,
              u"<url id=\"2\" label=\"Blank\" href=\"about:blank\"/>"_s,
              u"<url id=\"3\" label=\"Start\" href=\"file:///x/{90D0004D-FFC9-4092-96AC-9ADAF8826C79}.html\"/>"_s,
              u"<url id=\"4\" label=\"No hits\" href=\"https://zero.example/\" hit=\"0\"/>"_s,
              u"<url />"_s});

    CHistoryManager::HistoryMap map;
    QVERIFY(store().GetHistoryMap(&map));
    QCOMPARE(map.keys(), QStringList({u"https://old.example/"_s, u"https://zero.example/"_s}));
    QVERIFY(map.value(u"https://old.example/"_s).GetLastActive() >= before);
    QCOMPARE(map.value(u"https://zero.example/"_s).GetHits(), 1);
}

// Kept: a last visit on or after local midnight days_track days ago.
void HistoryStoreTest::ageCleanUp_data()
{
    QTest::addColumn<int>("daysTrack");
    QTest::addColumn<QStringList>("kept");

    const QStringList all{u"https://d0.example/"_s, u"https://d1.example/"_s, u"https://d30.example/"_s,
                          u"https://d31.example/"_s, u"https://d400.example/"_s};
    QTest::newRow("0: today only") << 0 << QStringList{all[0]};
    QTest::newRow("1: today and yesterday") << 1 << QStringList{all[0], all[1]};
    QTest::newRow("30 (default)") << 30 << QStringList{all[0], all[1], all[2]};
    QTest::newRow("above 365 counts as 365") << 1000 << QStringList{all[0], all[1], all[2], all[3]};
    QTest::newRow("negative counts as 0") << -4 << QStringList{all[0]};
}

void HistoryStoreTest::ageCleanUp()
{
    QFETCH(int, daysTrack);
    QFETCH(QStringList, kept);

    GetHistoryOptions().SetDaysTrack(daysTrack);
    loadWith({Line(Visit(u"https://d0.example/"_s, u"0"_s, DaysAgo(0, 0))),
              Line(Visit(u"https://d1.example/"_s, u"1"_s, DaysAgo(1, 0))),
              Line(Visit(u"https://d30.example/"_s, u"30"_s, DaysAgo(30, 0))),
              Line(Visit(u"https://d31.example/"_s, u"31"_s, DaysAgo(31, 23))),
              Line(Visit(u"https://d400.example/"_s, u"400"_s, DaysAgo(400)))});

    CHistoryManager::HistoryMap map;
    QVERIFY(store().GetHistoryMap(&map));
    QCOMPARE(map.keys(), kept);
    // What was removed is gone from the document too.
    QCOMPARE(SectionItems().size(), kept.size());
}

void HistoryStoreTest::orderings()
{
    // Same day: by title, then by time; different days (also one year
    // apart) by day.
    store().AddUrl(Visit(u"https://a/"_s, u"Beta"_s, DaysAgo(0, 9)), false);
    store().AddUrl(Visit(u"https://b/"_s, u"Alpha"_s, DaysAgo(0, 10)), false);
    store().AddUrl(Visit(u"https://c/"_s, u"Alpha"_s, DaysAgo(0, 8)), false);
    store().AddUrl(Visit(u"https://d/"_s, u"Zeta"_s, DaysAgo(365)), false);
    store().AddUrl(Visit(u"https://e/"_s, u"Alpha"_s, DaysAgo(1)), false);

    CHistoryManager::DateList byDate;
    QVERIFY(store().GetHistoryByDate(&byDate));
    QStringList hrefs;
    for (const TalUrl &url : byDate)
        hrefs.append(url.GetHref());
    QCOMPARE(hrefs, QStringList({u"https://d/"_s, u"https://e/"_s, u"https://c/"_s, u"https://b/"_s,
                                 u"https://a/"_s}));
    for (qsizetype i = 0; i + 1 < byDate.size(); ++i)
        QVERIFY(!(byDate[i + 1] < byDate[i]));

    store().ClearHistory();
    store().AddUrl(Visit(u"https://a/"_s, u"B"_s, DaysAgo(0), 5), false);
    store().AddUrl(Visit(u"https://b/"_s, u"A"_s, DaysAgo(0), 5), false);
    store().AddUrl(Visit(u"https://c/"_s, u"C"_s, DaysAgo(0), 2), false);
    CHistoryManager::HitList byHits;
    QVERIFY(store().GetHistoryByHits(&byHits));
    hrefs.clear();
    for (const TalUrl &url : byHits)
        hrefs.append(url.GetHref());
    QCOMPARE(hrefs, QStringList({u"https://c/"_s, u"https://b/"_s, u"https://a/"_s}));
}

void HistoryStoreTest::firstRowsFollowTheFullOrders_data()
{
    QTest::addColumn<int>("limit");
    QTest::newRow("none") << 0;
    QTest::newRow("one") << 1;
    QTest::newRow("cut inside equal counts and titles") << 7;
    QTest::newRow("all") << 40;
    QTest::newRow("more than there are") << 100;
}

// The first rows of the by-visits and this-session views are the first of
// the full orders those views were built from, ties included: the most
// visited first, equal counts by falling title and then the later address;
// the session's entries in the date order.
void HistoryStoreTest::firstRowsFollowTheFullOrders()
{
    QFETCH(int, limit);
    for (int i = 0; i < 40; ++i) {
        // Few counts and titles, so that many entries tie.
        store().AddUrl(Visit(u"https://site%1.example/"_s.arg(i, 2, 10, QChar(u'0')), u"Title %1"_s.arg(i % 3),
                             DaysAgo(i % 4, i % 5), 1 + i % 4),
                       false);
    }
    CHistoryManager::HitList byHits;
    QVERIFY(store().GetHistoryByHits(&byHits));
    QStringList expected;
    for (auto it = byHits.crbegin(); it != byHits.crend() && expected.size() < limit; ++it)
        expected.append(it->GetHref());
    CHistoryManager::FirstRows first;
    first.limit = limit;
    QVERIFY(store().GetMostVisited(&first));
    QStringList got;
    for (const TalUrl &url : std::as_const(first.rows))
        got.append(url.GetHref());
    QCOMPARE(got, expected);

    const qint64 since = DaysAgo(2, 0);
    CHistoryManager::DateList byDate;
    QVERIFY(store().GetHistoryByDate(&byDate));
    expected.clear();
    for (const TalUrl &url : std::as_const(byDate)) {
        if (url.GetLastActive() >= since && expected.size() < limit)
            expected.append(url.GetHref());
    }
    first.since = since;
    QVERIFY(store().GetVisitedSince(&first));
    got.clear();
    for (const TalUrl &url : std::as_const(first.rows))
        got.append(url.GetHref());
    QCOMPARE(got, expected);
}

void HistoryStoreTest::dayOrderHoldsAcrossMidnightsAndClockChanges_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::newRow("no clock changes") << QByteArray("UTC0");
    QTest::newRow("clocks change at 2 and 3 at night") << QByteArray("CET-1CEST,M3.5.0,M10.5.0/3");
    QTest::newRow("clocks change at midnight") << QByteArray("<-04>4<-03>,M9.1.6/24,M4.1.6/24");
    QTest::newRow("half an hour off, changed by half an hour") << QByteArray("<+1030>-10:30<+11>-11,M10.1.0,M4.1.0");
}

// The date order and the session's rows put each visit on its local day in
// the zone's rules of the time, also where a day is an hour short or long or
// has no midnight: as converting each visit's time on its own does.
void HistoryStoreTest::dayOrderHoldsAcrossMidnightsAndClockChanges()
{
    QFETCH(QByteArray, zone);
    const QByteArray oldZone = qgetenv("TZ");
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    const auto restore = qScopeGuard([&] {
        if (hadZone)
            qputenv("TZ", oldZone);
        else
            qunsetenv("TZ");
        tzset();
    });
    qputenv("TZ", zone);
    tzset();
    // Every 29 minutes over the weeks of the clock changes of either half of the world.
    int n = 0;
    for (const QDate first : {QDate(2022, 3, 20), QDate(2022, 8, 30), QDate(2022, 10, 20)}) {
        const qint64 start = QDateTime(first, QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
        for (qint64 when = start; when < start + 20 * 86400; when += 29 * 60, ++n)
            store().AddUrl(Visit(u"https://site%1.example/"_s.arg(n, 5, 10, QChar(u'0')), u"Title %1"_s.arg(n % 3),
                                 when),
                           false);
    }
    CHistoryManager::HistoryMap map;
    QVERIFY(store().GetHistoryMap(&map));
    CHistoryManager::DateList expected;
    for (const TalUrl &entry : std::as_const(map))
        expected.append(CHistoryManager::DateTalUrl(entry));
    std::sort(expected.begin(), expected.end());
    const auto hrefs = [](const auto &list) {
        QStringList out;
        for (const TalUrl &url : list)
            out.append(url.GetHref());
        return out;
    };
    CHistoryManager::DateList byDate;
    QVERIFY(store().GetHistoryByDate(&byDate));
    QCOMPARE(hrefs(byDate), hrefs(expected));

    const qint64 since = QDateTime(QDate(2022, 9, 5), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
    CHistoryManager::FirstRows first;
    first.limit = 2000;
    first.since = since;
    QVERIFY(store().GetVisitedSince(&first));
    QStringList sinceExpected;
    for (const TalUrl &url : std::as_const(expected)) {
        if (url.GetLastActive() >= since && sinceExpected.size() < first.limit)
            sinceExpected.append(url.GetHref());
    }
    QCOMPARE(hrefs(first.rows), sinceExpected);
}

void HistoryStoreTest::onlyAChangedHistoryIsWrittenAgain_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("written");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<int>("entries");
    QTest::newRow("untouched") << u"none"_s << false << false << 2;
    QTest::newRow("a visit") << u"visit"_s << true << false << 3;
    QTest::newRow("a revisit") << u"revisit"_s << true << false << 2;
    QTest::newRow("an entry removed") << u"remove"_s << true << false << 1;
    QTest::newRow("visited and removed") << u"visit, remove"_s << true << false << 2;
    QTest::newRow("removed, then visited again") << u"remove, revisit"_s << true << false << 2;
    QTest::newRow("visited, saved, visited again") << u"visit, save, visit again"_s << true << false << 3;
    // The close loads the history in case the start had not yet.
    QTest::newRow("loaded again at the close") << u"reload"_s << false << false << 2;
    QTest::newRow("visited, loaded again") << u"visit, reload"_s << true << false << 3;
    QTest::newRow("stored with a password in its address") << u"password"_s << true << true << 2;
    QTest::newRow("stored twice") << u"twice"_s << true << true << 2;
}

// The save at every close and idle time writes the section only when the
// entries are not what it holds: the lines of the entries visited or
// removed since, or the whole section when what it holds is not what a
// write makes. What it writes survives a restart, and a line of an entry
// left alone stays as it was written.
void HistoryStoreTest::onlyAChangedHistoryIsWrittenAgain()
{
    QFETCH(QString, change);
    QFETCH(bool, written);
    QFETCH(bool, whole);
    QFETCH(int, entries);
    const QString first = Line(Visit(u"https://first.example/"_s, u"First"_s, DaysAgo(1)));
    // A form of the line that reads the same but is not what a write makes.
    const QString asStored = QString(first).replace(u"<url "_s, u"<url kept=\"as-stored\" "_s);
    QString second = Line(Visit(u"https://second.example/"_s, u"Second"_s, DaysAgo(2)));
    if (change == u"password")
        second.replace(u"https://second.example/"_s, u"https://ann:pa55word@second.example/"_s);
    QStringList items{asStored, second};
    if (change == u"twice")
        items.append(second);
    loadWith(items);
    QCOMPARE(store().Count(), 2);

    if (change.startsWith(u"visit"))
        store().AddUrl(Visit(u"https://third.example/"_s, u"Third"_s, DaysAgo(0)), false);
    if (change.contains(u"save"))
        QVERIFY(store().SaveAtMainFrameSave(false));
    if (change.contains(u"visit again"))
        store().AddUrl(Visit(u"https://third.example/"_s, u"Third again"_s, DaysAgo(0)), false);
    if (change.contains(u"remove"))
        QVERIFY(store().RemoveUrl(u"https://second.example/"_s));
    if (change.endsWith(u"revisit"))
        store().AddUrl(Visit(u"https://second.example/"_s, u"Second again"_s, DaysAgo(0)), false);
    if (change.contains(u"reload"))
        QVERIFY(store().Load());
    QCOMPARE(store().Count(), entries);
    QVERIFY(store().SaveAtMainFrameSave(true));
    const QStringList section = SectionItems();
    QCOMPARE(section.contains(asStored), !whole);
    QCOMPARE(section.size(), written ? entries : items.size());
    QVERIFY(!section.join(u'\n').contains(u"pa55word"_s) || !written);
    // Each entry has one line, as a whole write makes it.
    CHistoryManager::HistoryMap saved;
    store().GetHistoryMap(&saved);
    for (const TalUrl &entry : std::as_const(saved)) {
        if (entry.GetHref() != u"https://first.example/"_s || whole)
            QCOMPARE(section.count(Line(entry)), 1);
    }

    QVERIFY(SaveDatabase(CDatabaseManager::History, true));
    store().ResetForTest();
    QVERIFY(Databases().LoadDatabase(CDatabaseManager::History));
    QVERIFY(store().LoadFrom(nullptr));
    QCOMPARE(store().Count(), entries);
    CHistoryManager::HistoryMap map;
    store().GetHistoryMap(&map);
    QVERIFY(map.contains(u"https://first.example/"_s));
    QCOMPARE(map.contains(u"https://third.example/"_s), change.startsWith(u"visit"));
    if (change.endsWith(u"remove"))
        QVERIFY(!map.contains(u"https://second.example/"_s));
    if (change.endsWith(u"revisit"))
        QCOMPARE(map.value(u"https://second.example/"_s).GetLabel(), u"Second again"_s);
    if (change.contains(u"visit again"))
        QCOMPARE(map.value(u"https://third.example/"_s).GetLabel(), u"Third again"_s);
}

void HistoryStoreTest::passwordsAreNeverStored()
{
    TalUrl page = Visit(u"ftp://files.example/"_s, u"Files"_s, DaysAgo(0));
    page.SetType(WinMsgCom::TalProperties::TalLogin::Ftp);
    page.SetAnonymous(false);
    page.SetUsername(u"ann"_s);
    page.SetPassword(u"secret-word"_s);
    store().AddUrl(page, false);

    CHistoryManager::HistoryMap map;
    store().GetHistoryMap(&map);
    QCOMPARE(map.first().GetPassword(), QString());
    QCOMPARE(map.first().GetUsername(), u"ann"_s);
    // Nor a password written into the address: one entry, without it.
    for (const QString &href : {u"http://user:pa55word@127.0.0.1:8080/"_s, u"http://user@127.0.0.1:8080/"_s})
        store().AddUrl(Visit(href, u"Login"_s, DaysAgo(0)), false);
    store().GetHistoryMap(&map);
    QCOMPARE(map.keys(), QStringList({u"ftp://files.example/"_s, u"http://user@127.0.0.1:8080/"_s}));
    QVERIFY(store().Save(false));
    const QStringList items = SectionItems();
    QCOMPARE(items.size(), 2);
    QVERIFY(!items.join(u'\n').contains(u"secret"_s));
    QVERIFY2(!items.join(u'\n').contains(u"pa55word"_s), qPrintable(items.join(u'\n')));
    for (const QString &item : items)
        QCOMPARE(XmlObj::GetAttribute(item, u"password"_s), QString());
}

void HistoryStoreTest::clearTellsTreesAndEmptiesTheFile()
{
    MessageRecorder tree;
    MessageRecorder other;
    CHistoryManager::RegisterHistoryWindow(tree.handle());
    CHistoryManager::RegisterHistoryWindow(tree.handle());
    CHistoryManager::RegisterHistoryWindow(other.handle());
    CHistoryManager::UnregisterHistoryWindow(other.handle());

    auto *url = new TalUrl(true);
    *url = Visit(u"https://a.example/"_s, u"A"_s, DaysAgo(0));
    QCOMPARE(int(request(CHistoryManager::Request::Add, reinterpret_cast<Platform::LParam>(url))), 1);
    QTRY_COMPARE(tree.count(Message::HistoryView::History), 1);
    const auto added = tree.received.first();
    QCOMPARE(added.wParam, Message::WParamOf(Message::HistoryView::Notice::EntryChanged));
    QCOMPARE(reinterpret_cast<TalUrl *>(added.lParam)->GetHref(), u"https://a.example/"_s);
    QVERIFY(store().Save(true));
    QCOMPARE(SectionItems().size(), 1);

    QCOMPARE(int(request(CHistoryManager::Request::Clear, 0)), 1);
    QTRY_COMPARE(tree.count(Message::HistoryView::History), 2);
    QCOMPARE(tree.received.last().wParam, Message::WParamOf(Message::HistoryView::Notice::Cleared));
    QCOMPARE(tree.received.last().lParam, Platform::LParam(0));
    QCOMPARE(other.count(Message::HistoryView::History), 0);
    QVERIFY(store().SessionList().isEmpty());
    QCOMPARE(store().Count(), 0);

    // The file itself holds the empty section.
    GetDatabase(CDatabaseManager::History)->RemoveAll();
    QVERIFY(LoadDatabase(CDatabaseManager::History));
    QCOMPARE(SectionItems(), QStringList());

    ReleasePosted(tree);
    CHistoryManager::UnregisterHistoryWindow(tree.handle());
}

void HistoryStoreTest::sessionListIsBounded()
{
    for (int i = 0; i < 200; ++i)
        store().AddUrl(Visit(u"https://s%1.example/"_s.arg(i), u"S"_s, DaysAgo(0)), true);
    QCOMPARE(store().SessionList().size(), 200);
    store().AddUrl(Visit(u"https://s200.example/"_s, u"S"_s, DaysAgo(0)), true);
    QCOMPARE(store().SessionList().size(), 201);
    store().AddUrl(Visit(u"https://s201.example/"_s, u"S"_s, DaysAgo(0)), true);
    QCOMPARE(store().SessionList().size(), 61);
    // Among the 60 newest: the list does not grow.
    store().AddUrl(Visit(u"https://s190.example/"_s, u"S"_s, DaysAgo(0)), true);
    QCOMPARE(store().SessionList().size(), 61);
    QCOMPARE(store().SessionList().first().GetHref(), u"https://s190.example/"_s);
}

void HistoryStoreTest::autoCleanUpRunsAtExitOnly()
{
    GetHistoryOptions().SetAutoCleanup(true);
    store().AddUrl(Visit(u"https://a.example/"_s, u"A"_s, DaysAgo(0)), false);

    QVERIFY(store().SaveAtMainFrameSave(false));
    QCOMPARE(store().Count(), 1);
    QCOMPARE(SectionItems().size(), 1);

    QVERIFY(store().SaveAtMainFrameSave(true));
    QCOMPARE(store().Count(), 0);
    QCOMPARE(SectionItems(), QStringList());
}

// Pages left before the database loads are kept, and nothing is written
// over the stored history meanwhile.
void HistoryStoreTest::nothingIsSavedBeforeLoad()
{
    const QString stored = Line(Visit(u"https://stored.example/"_s, u"Stored"_s, DaysAgo(1)));
    *GetDatabase(CDatabaseManager::History) = Document({stored});
    store().ResetForTest();

    store().AddUrl(Visit(u"https://early.example/"_s, u"Early"_s, DaysAgo(0)), false);
    QVERIFY(!store().Save(false));
    QVERIFY(!store().SaveAtMainFrameSave(true));
    QCOMPARE(SectionItems(), QStringList({stored}));

    QVERIFY(store().LoadFrom(nullptr));
    CHistoryManager::HistoryMap map;
    store().GetHistoryMap(&map);
    QCOMPARE(map.keys(), QStringList({u"https://early.example/"_s, u"https://stored.example/"_s}));
}

// Emptying the history before it loads drops what the file holds and what
// was visited until then; the pages visited since stay.
void HistoryStoreTest::emptiedBeforeLoadStaysEmpty()
{
    const QString stored = Line(Visit(u"https://stored.example/"_s, u"Stored"_s, DaysAgo(1)));
    *GetDatabase(CDatabaseManager::History) = Document({stored});
    store().ResetForTest();
    store().AddUrl(Visit(u"https://early.example/"_s, u"Early"_s, DaysAgo(0)), false);

    QCOMPARE(int(request(CHistoryManager::Request::Clear, 0)), 1);
    store().AddUrl(Visit(u"https://after.example/"_s, u"After"_s, DaysAgo(0)), false);
    QVERIFY(store().LoadFrom(nullptr));

    CHistoryManager::HistoryMap map;
    store().GetHistoryMap(&map);
    QCOMPARE(map.keys(), QStringList({u"https://after.example/"_s}));
    const QStringList items = SectionItems();
    QCOMPARE(items.size(), 1);
    QVERIFY(items.first().contains(u"https://after.example/"_s));
}

void HistoryStoreTest::exitBeforeLoadAddsVisitsToStoredLines_data()
{
    const QString a = Line(Visit(u"https://a.example/"_s, u"Alpha"_s, DaysAgo(1), 4));
    const QString b = Line(Visit(u"https://b.example/"_s, u"Beta"_s, DaysAgo(2)));
    const QString withPassword = QString(b).replace(u"https://b.example/"_s, u"https://ann:pa55word@b.example/"_s);
    const QString old = Line(Visit(u"https://old.example/"_s, u"Old"_s, DaysAgo(400)));
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("visits");
    QTest::addColumn<QString>("removed");
    QTest::newRow("nothing visited") << QStringList{a, b} << QStringList{} << QString();
    QTest::newRow("a new page") << QStringList{a, b} << QStringList{u"https://new.example/"_s} << QString();
    QTest::newRow("a stored page again") << QStringList{a, b} << QStringList{u"https://a.example/"_s} << QString();
    QTest::newRow("stored and new pages, one twice")
        << QStringList{a, b}
        << QStringList{u"https://a.example/"_s, u"https://new.example/"_s, u"https://a.example/"_s, u"https://b.example/"_s}
        << QString();
    QTest::newRow("a page stored with a password") << QStringList{a, withPassword}
                                                   << QStringList{u"https://ann:pa55word@b.example/"_s} << QString();
    QTest::newRow("beside an entry older than the days kept")
        << QStringList{old, a} << QStringList{u"https://new.example/"_s} << QString();
    QTest::newRow("a visit removed again") << QStringList{a, b} << QStringList{u"https://new.example/"_s}
                                           << u"https://new.example/"_s;
    QTest::newRow("an empty history") << QStringList{} << QStringList{u"https://new.example/"_s} << QString();
}

// A program that ends before its history has loaded does not read the
// stored entries: it merges the pages visited into their lines and leaves
// every other line as it is. After a restart the history is the one the
// whole load and save would have left.
void HistoryStoreTest::exitBeforeLoadAddsVisitsToStoredLines()
{
    QFETCH(QStringList, stored);
    QFETCH(QStringList, visits);
    QFETCH(QString, removed);

    QStringList wholeWritten;
    CHistoryManager::HistoryMap wholeRestarted;
    exitWith(stored, visits, removed, false, &wholeWritten, &wholeRestarted);
    QStringList written;
    CHistoryManager::HistoryMap restarted;
    exitWith(stored, visits, removed, true, &written, &restarted);
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(restarted.keys(), wholeRestarted.keys());
    for (auto it = restarted.cbegin(); it != restarted.cend(); ++it)
        QCOMPARE(Line(*it), Line(wholeRestarted.value(it.key())));
    QVERIFY2(!written.join(u'\n').contains(u"pa55word"_s), qPrintable(written.join(u'\n')));
    // Lines of pages not visited are written as they were stored.
    for (const QString &line : std::as_const(stored)) {
        const bool visited = std::any_of(visits.begin(), visits.end(), [&](const QString &href) {
            return line.contains(u"href=\""_s + href + u'"') && href != removed;
        });
        if (!visited && !line.contains(u"pa55word"_s))
            QVERIFY2(written.contains(line), qPrintable(line));
    }
    // What was not visited is never read into entries.
    *GetDatabase(CDatabaseManager::History) = Document(stored);
    store().ResetForTest();
    for (const QString &href : std::as_const(visits))
        store().AddUrl(Visit(href, u"Visited"_s, DaysAgo(0)), false);
    if (!removed.isEmpty())
        QVERIFY(store().RemoveUrl(removed));
    const int visited = store().Count();
    QVERIFY(store().LoadAtExit());
    QVERIFY(store().IsLoaded());
    QCOMPARE(store().Count(), visited);
}

// The end of the program leaves the written history's memory to the
// system: nothing may write the emptied store or document over the file.
void HistoryStoreTest::leftAtExitIsNeverWrittenAgain()
{
    loadWith({Line(Visit(u"https://stored.example/"_s, u"Stored"_s, DaysAgo(1)))});
    store().AddUrl(Visit(u"https://visited.example/"_s, u"Visited"_s, DaysAgo(0)), false);
    QVERIFY(store().SaveAtMainFrameSave(true));
    QVERIFY(SaveDatabase(CDatabaseManager::History, true));
    const QStringList saved = SectionItems();
    QCOMPARE(saved.size(), 2);

    store().LeaveAtExit();
    Databases().LeaveAtExit(CDatabaseManager::History);
    QVERIFY(!store().IsLoaded());
    QCOMPARE(store().Count(), 0);
    store().AddUrl(Visit(u"https://late.example/"_s, u"Late"_s, DaysAgo(0)), false);
    QVERIFY(!store().SaveAtMainFrameSave(true));
    QVERIFY(!store().Save(true));
    QVERIFY(!SaveDatabase(CDatabaseManager::History, true));
    SaveDatabase(CDatabaseManager::All, true);

    store().ResetForTest();
    QVERIFY(Databases().LoadDatabase(CDatabaseManager::History));
    QCOMPARE(SectionItems(), saved);
    QVERIFY(store().LoadFrom(nullptr));
    CHistoryManager::HistoryMap map;
    store().GetHistoryMap(&map);
    QCOMPARE(map.keys(), QStringList({u"https://stored.example/"_s, u"https://visited.example/"_s}));
}

void HistoryStoreTest::exitDuringTheDeferredLoad_data()
{
    QTest::addColumn<bool>("stored");
    QTest::addColumn<bool>("visited");
    QTest::newRow("stored, a page visited") << true << true;
    QTest::newRow("stored, nothing visited") << true << false;
    QTest::newRow("never written, a page visited") << false << true;
    QTest::newRow("never written, nothing visited") << false << false;
}

// The start leaves the history database for later; the program ends before
// it loaded. Its file is there afterwards with every stored entry and the
// page visited, as after a whole load.
void HistoryStoreTest::exitDuringTheDeferredLoad()
{
    QFETCH(bool, stored);
    QFETCH(bool, visited);
    const QString path = Databases().GetPath(CDatabaseManager::History);
    QStringList expected;
    if (stored) {
        loadWith({Line(Visit(u"https://stored.example/"_s, u"Stored"_s, DaysAgo(1))),
                  Line(Visit(u"https://other.example/"_s, u"Other"_s, DaysAgo(2)))});
        QVERIFY(SaveDatabase(CDatabaseManager::History, true));
        expected << u"https://other.example/"_s << u"https://stored.example/"_s;
    } else {
        QFile::remove(path);
    }
    QVERIFY(Databases().InitDatabases({CDatabaseManager::History}));
    store().ResetForTest();
    QVERIFY(!Databases().IsLoaded(CDatabaseManager::History));
    if (visited) {
        store().AddUrl(Visit(u"https://stored.example/"_s, u"Stored again"_s, DaysAgo(0)), false);
        store().AddUrl(Visit(u"https://visited.example/"_s, u"Visited"_s, DaysAgo(0)), false);
        expected << u"https://stored.example/"_s << u"https://visited.example/"_s;
    }

    QVERIFY(store().LoadAtExit());
    store().SaveAtMainFrameSave(true);
    SaveDatabase(CDatabaseManager::All, true);
    QVERIFY(QFile::exists(path));

    store().ResetForTest();
    QVERIFY(Databases().LoadDatabase(CDatabaseManager::History));
    QVERIFY(store().LoadFrom(nullptr));
    CHistoryManager::HistoryMap map;
    store().GetHistoryMap(&map);
    expected.removeDuplicates();
    expected.sort();
    QCOMPARE(map.keys(), expected);
    if (visited)
        QCOMPARE(map.value(u"https://stored.example/"_s).GetLabel(), u"Stored again"_s);
}

// The journals a close appended come back after the document: each entry
// as the last journal holding it says (not added up), the document's own
// lines untouched until a whole write puts the entries into them, once each.
void HistoryStoreTest::journalEntriesReplaceTheirStoredOnes()
{
    const QString path = Databases().GetPath(CDatabaseManager::History);
    const TalUrl a = Visit(u"https://a.example/"_s, u"Old"_s, DaysAgo(2), 5);
    const TalUrl b = Visit(u"https://b.example/"_s, u"Kept"_s, DaysAgo(3), 2);
    loadWith({Line(a), Line(b)});
    QVERIFY(SaveDatabase(CDatabaseManager::History, true));
    const TalUrl newer = Visit(u"https://a.example/"_s, u"Newer"_s, DaysAgo(1), 6);
    const TalUrl newest = Visit(u"https://a.example/"_s, u"Newest"_s, DaysAgo(0), 7);
    const TalUrl c = Visit(u"https://c.example/"_s, u"New"_s, DaysAgo(0), 1);
    const QString marker = DatabaseJournal::Marker.toString();
    QVERIFY(WriteFileBytes(path, ReadFileBytes(path)
                                     + WorkingFileBytes({marker, Line(newer), Line(c), marker, Line(newest)})));

    store().ResetForTest();
    QVERIFY(Databases().LoadDatabase(CDatabaseManager::History));
    QVERIFY(store().LoadFrom(nullptr));
    CHistoryManager::HistoryMap map;
    store().GetHistoryMap(&map);
    QCOMPARE(map.keys(), (QStringList{u"https://a.example/"_s, u"https://b.example/"_s, u"https://c.example/"_s}));
    QCOMPARE(map.value(u"https://a.example/"_s).GetHits(), 7);
    QCOMPARE(map.value(u"https://a.example/"_s).GetLabel(), u"Newest"_s);
    QCOMPARE(map.value(u"https://b.example/"_s).GetHits(), 2);
    QCOMPARE(map.value(u"https://c.example/"_s).GetLabel(), u"New"_s);
    QCOMPARE(SectionItems(), (QStringList{Line(a), Line(b)}));

    QVERIFY(store().Save(true));
    QStringList items = SectionItems();
    QStringList expected{Line(newest), Line(b), Line(c)};
    items.sort();
    expected.sort();
    QCOMPARE(items, expected);
    QVERIFY(!ReadFileBytes(path).contains(DatabaseJournal::MarkerBytes()));
}

void HistoryStoreTest::exitWritesAJournalOnlyWhenItIsSafe_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("journal");
    QTest::newRow("a visit") << u"visit"_s << true;
    QTest::newRow("a removal") << u"removal"_s << false;
    QTest::newRow("more changed than a journal takes") << u"many"_s << false;
    QTest::newRow("lines changed by the age clean-up") << u"age"_s << false;
    QTest::newRow("loaded at exit, unread") << u"unread"_s << false;
    QTest::newRow("loaded from the defaults") << u"defaults"_s << false;
    QTest::newRow("journals at rest as long as one may be") << u"journals"_s << false;
}

// The exit writes only the changed entries, as a journal the launcher adds
// to the at-rest file, when that holds all; otherwise the whole file as
// before. Either way the visit is there after a restart.
void HistoryStoreTest::exitWritesAJournalOnlyWhenItIsSafe()
{
    QFETCH(QString, change);
    QFETCH(bool, journal);
    PlainCopyLauncher launcher;
    ILauncherLink *const before = Databases().Launcher();
    const auto restore = qScopeGuard([before] { Databases().SetLauncher(before); });
    const QString stored = u"https://stored.example/"_s;
    QStringList items{Line(Visit(stored, u"Stored"_s, DaysAgo(1), 3))};
    if (change == u"age")
        items.append(Line(Visit(u"https://old.example/"_s, u"Old"_s, DaysAgo(400))));
    // The same page revisited run after run: few entries, many journal lines.
    QStringList revisits;
    for (int i = 0; change == u"journals" && i < 256; ++i)
        revisits.append(Line(Visit(stored, u"Stored"_s, DaysAgo(0), 4 + i)));
    startWithHistoryAtRest(launcher, change == u"defaults" ? QStringList() : items, change == u"unread", revisits);
    const QString atRest = Platform::dataPath(CDatabaseManager::GetName(CDatabaseManager::History));
    QVERIFY(QFile::exists(atRest));

    const QString visited = u"https://visited.example/"_s;
    store().AddUrl(Visit(visited, u"Visited"_s, DaysAgo(0)), false);
    if (change == u"removal")
        QVERIFY(store().RemoveUrl(stored));
    for (int i = 0; change == u"many" && i < 256; ++i)
        store().AddUrl(Visit(u"https://many%1.example/"_s.arg(i), u"Many"_s, DaysAgo(0)), false);
    if (change == u"unread")
        QVERIFY(store().LoadAtExit());
    const QByteArray document = ReadFileBytes(atRest);
    bool journalled = false;
    closeAsTheProgramDoes(launcher, &journalled);
    QCOMPARE(journalled, journal);
    QCOMPARE(launcher.journals, journal ? 1 : 0);
    const QByteArray after = ReadFileBytes(atRest);
    if (journal) {
        QVERIFY(after.startsWith(QByteArray(document + DatabaseJournal::MarkerBytes())));
        QVERIFY(after.size() - document.size() < document.size());
    } else {
        QVERIFY(!after.contains(DatabaseJournal::MarkerBytes()));
    }

    startWithHistoryAtRest(launcher, {}, false);
    CHistoryManager::HistoryMap map;
    store().GetHistoryMap(&map);
    QCOMPARE(map.value(visited).GetLabel(), u"Visited"_s);
    QCOMPARE(map.contains(stored), change != u"removal" && change != u"defaults");
    if (change == u"journals")
        QCOMPARE(map.value(stored).GetHits(), 259);
    QVERIFY(!map.contains(u"https://old.example/"_s));
}

void HistoryStoreTest::closeWithoutAChangeWritesNothingOfTheHistory_data()
{
    QTest::addColumn<bool>("journalAtRest");
    QTest::addColumn<bool>("loadedAtExit");
    QTest::newRow("journals at rest") << true << false;
    QTest::newRow("journals at rest, the history loaded at exit") << true << true;
    QTest::newRow("no journal at rest") << false << false;
}

// A run without a visit leaves the history's at-rest file as it was, byte
// for byte, journals or not: the entries its journals brought are there
// already, and the next start has them all.
void HistoryStoreTest::closeWithoutAChangeWritesNothingOfTheHistory()
{
    QFETCH(bool, journalAtRest);
    QFETCH(bool, loadedAtExit);
    PlainCopyLauncher launcher;
    ILauncherLink *const before = Databases().Launcher();
    const auto restore = qScopeGuard([before] { Databases().SetLauncher(before); });
    const QString stored = u"https://stored.example/"_s;
    const QString journal = u"https://journal.example/"_s;
    startWithHistoryAtRest(launcher, {Line(Visit(stored, u"Stored"_s, DaysAgo(1), 3))}, loadedAtExit,
                           journalAtRest ? QStringList{Line(Visit(journal, u"Journal"_s, DaysAgo(0), 2))}
                                         : QStringList());
    if (loadedAtExit)
        QVERIFY(store().LoadAtExit());
    const QString atRest = Platform::dataPath(CDatabaseManager::GetName(CDatabaseManager::History));
    const QByteArray bytes = ReadFileBytes(atRest);
    bool journalled = false;
    closeAsTheProgramDoes(launcher, &journalled);
    QCOMPARE(launcher.journals, 0);
    QCOMPARE(ReadFileBytes(atRest), bytes);
    QVERIFY(!QFile::exists(Databases().GetPath(CDatabaseManager::History)));

    startWithHistoryAtRest(launcher, {}, false);
    CHistoryManager::HistoryMap map;
    store().GetHistoryMap(&map);
    QCOMPARE(map.value(stored).GetHits(), 3);
    QCOMPARE(map.contains(journal), journalAtRest);
    if (journalAtRest)
        QCOMPARE(map.value(journal).GetHits(), 2);
    QCOMPARE(map.size(), journalAtRest ? 2 : 1);
}

// Entries that went as a journal stay to be written: a whole write later in
// the same run holds them, and the journal appended before it adds nothing
// twice.
void HistoryStoreTest::removalAfterAJournalReachesTheFile_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QStringList>("left");
    const QString stored = Line(Visit(u"https://stored.example/"_s, u"Stored"_s, DaysAgo(1)));
    QTest::newRow("emptied, entries in the journal only") << QStringList() << QString() << QStringList();
    QTest::newRow("emptied") << QStringList{stored} << QString() << QStringList();
    QTest::newRow("journal's entry removed")
        << QStringList{stored} << u"https://journal.example/"_s << QStringList{u"https://stored.example/"_s};
}

// An emptied history, or one that lost the entry a journal brought, is
// written whole at the close even where its lines read as they were loaded:
// the file also holds the journal, which would bring the entry back.
void HistoryStoreTest::removalAfterAJournalReachesTheFile()
{
    QFETCH(QStringList, stored);
    QFETCH(QString, removed);
    QFETCH(QStringList, left);
    PlainCopyLauncher launcher;
    ILauncherLink *const before = Databases().Launcher();
    const auto restore = qScopeGuard([before] { Databases().SetLauncher(before); });
    Databases().SetLauncher(&launcher);
    QStringList document;
    const auto defaults = CDatabaseManager::DefaultLines(CDatabaseManager::History).GetList();
    for (const QString &line : defaults) {
        document.append(line);
        if (line.trimmed() == kBegin)
            document.append(stored);
    }
    document << DatabaseJournal::Marker.toString()
             << Line(Visit(u"https://journal.example/"_s, u"Journal"_s, DaysAgo(0), 2));
    QVERIFY(WriteFileBytes(Platform::dataPath(CDatabaseManager::GetName(CDatabaseManager::History)),
                           WorkingFileBytes(document)));
    QVERIFY(Databases().InitDatabases({}));
    store().ResetForTest();
    QVERIFY(store().Load());
    QVERIFY(store().Count() > 0);
    if (removed.isEmpty())
        QVERIFY(store().ClearHistory());
    else
        QVERIFY(store().RemoveUrl(removed));
    bool journalled = false;
    closeAsTheProgramDoes(launcher, &journalled);
    QVERIFY(!journalled);

    startWithHistoryAtRest(launcher, {}, false);
    CHistoryManager::HistoryMap map;
    store().GetHistoryMap(&map);
    QCOMPARE(map.keys(), left);
}

void HistoryStoreTest::wholeWriteAfterAJournalHoldsItsEntries()
{
    PlainCopyLauncher launcher;
    ILauncherLink *const before = Databases().Launcher();
    const auto restore = qScopeGuard([before] { Databases().SetLauncher(before); });
    const TalUrl stored = Visit(u"https://stored.example/"_s, u"Stored"_s, DaysAgo(1), 3);
    startWithHistoryAtRest(launcher, {Line(stored)}, false);
    const TalUrl visited = Visit(u"https://visited.example/"_s, u"Visited"_s, DaysAgo(0), 2);
    store().AddUrl(visited, false);
    bool journalled = false;
    closeAsTheProgramDoes(launcher, &journalled);
    QVERIFY(journalled);

    QVERIFY(store().Save(true));
    launcher.SendCommand(LauncherCommand::Encipher, LauncherCommand::AllDatabases, false);
    const QString atRest = Platform::dataPath(CDatabaseManager::GetName(CDatabaseManager::History));
    const QByteArray whole = ReadFileBytes(atRest);
    QVERIFY(!whole.contains(DatabaseJournal::MarkerBytes()));
    QVERIFY(whole.contains(WorkingFileBytes({u"\t\t"_s + Line(visited)})));

    startWithHistoryAtRest(launcher, {}, false);
    CHistoryManager::HistoryMap map;
    store().GetHistoryMap(&map);
    QCOMPARE(map.value(u"https://visited.example/"_s).GetHits(), 2);
    QCOMPARE(map.value(u"https://stored.example/"_s).GetHits(), 3);
}

TALIRO_TEST_MAIN(HistoryStoreTest)
#include "tst_historystore.moc"
