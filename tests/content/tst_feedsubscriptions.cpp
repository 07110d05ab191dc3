/*
 * Checks how the feed store reads subscriptions from the feeds database, writes them back and
 * tells which feeds are due for refresh. The loading tests plant raw lines in one database section
 * and let a new store load them. The due-time tests leave the database alone, add feeds directly
 * and move time on with Tick(). The planted section outlives a test, so a test that loads replaces
 * it first.
 */
#include "core/storage/CDatabaseManager.h"
#include "core/storage/XmlLine.h"
#include "core/stores/feeds/CFeedSubscriptions.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"
#include "tests/content/FeedRefresh.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

using Refresh = CFeedSubscriptions::Refresh;

// Puts the lines into section 112 of the feeds database in memory.
void plantSection(const QStringList &lines)
{
    XmlObj::Lines items;
    for (const QString &line : lines)
        items.Insert(line, -1);
    QVERIFY(XmlObj::ReplaceXmlSection(u"<database id=\"112\""_s, u"</database>"_s, u"<obj "_s, &items,
                                      GetDatabase(CDatabaseManager::Rss)));
}

} // namespace

class FeedSubscriptionsTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void load_data();
    void load();
    void duplicatesDropped();
    void savedAndReloaded();
    void dueAtItsInterval_data();
    void dueAtItsInterval();
    void failedFeedNotRefreshed();
};

void FeedSubscriptionsTest::initTestCase()
{
    QVERIFY(Databases().InitDatabases());
}

// Below 30 a feed is off, and its seconds fall back to 3600 unless the value is the preset 15,
// which stays. The interval column tells presets from other numbers: 29 gives Custom with 3600
// seconds, while 0 and a text that is no number give 3600 in both columns.
void FeedSubscriptionsTest::load_data()
{
    QTest::addColumn<QString>("ttl");
    QTest::addColumn<bool>("active");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("interval");

    // Only 30 seconds and more, the shortest the feed dialog sets, turn refresh on.
    QTest::newRow("the 15 seconds preset is off") << u"15"_s << false << 15 << 15;
    QTest::newRow("10 is off and an hour") << u"10"_s << false << 3600 << int(Refresh::Custom);
    QTest::newRow("9 is off and an hour") << u"9"_s << false << 3600 << int(Refresh::Custom);
    QTest::newRow("29 is off and an hour") << u"29"_s << false << 3600 << int(Refresh::Custom);
    QTest::newRow("30 is on") << u"30"_s << true << 30 << 30;
    QTest::newRow("31 is a custom time") << u"31"_s << true << 31 << int(Refresh::Custom);
    QTest::newRow("negative is off") << u"-5"_s << false << 3600 << int(Refresh::Custom);
    QTest::newRow("0 is off") << u"0"_s << false << 3600 << 3600;
    QTest::newRow("4500 is a custom time") << u"4500"_s << true << 4500 << int(Refresh::Custom);
    QTest::newRow("not a number is off") << u"soon"_s << false << 3600 << 3600;
}

void FeedSubscriptionsTest::load()
{
    QFETCH(QString, ttl);
    QFETCH(bool, active);
    QFETCH(int, seconds);
    QFETCH(int, interval);
    plantSection({u"<obj id=\"channel\" url=\"http://a/feed\" ttl=\""_s + ttl + u"\"/>"_s});
    CFeedSubscriptions store;
    QVERIFY(store.Load());
    QCOMPARE(store.GetList().size(), 1);
    const Refresh &refresh = store.GetList().first().refresh;
    QCOMPARE(refresh.IsActive(), active);
    QCOMPARE(refresh.IntervalSeconds(), seconds);
    QCOMPARE(refresh.GetInterval(), interval);
}

void FeedSubscriptionsTest::duplicatesDropped()
{
    // Four lines leave one feed: the second repeats the first one's address, the third is a folder
    // and the fourth has no address. The name and the 900 seconds show that the first of two equal
    // addresses wins.
    plantSection({u"<obj id=\"channel\" alt_name=\"Mine\" url=\"http://a/feed\" ttl=\"900\"/>"_s,
                  u"<obj id=\"channel\" url=\"http://a/feed\" ttl=\"60\"/>"_s,
                  u"<obj id=\"folder\" url=\"http://b/feed\" ttl=\"60\"/>"_s, u"<obj id=\"channel\" ttl=\"60\"/>"_s});
    CFeedSubscriptions store;
    QVERIFY(store.Load());
    QCOMPARE(store.GetList().size(), 1);
    QCOMPARE(store.GetList().first().channel.GetAltName(), u"Mine"_s);
    QCOMPARE(store.GetList().first().refresh.IntervalSeconds(), 900);
}

void FeedSubscriptionsTest::savedAndReloaded()
{
    plantSection({});
    CFeedSubscriptions store;
    QVERIFY(store.Load());
    // Quotes and an ampersand have to come back unchanged, although the stored line puts its
    // attribute values in quotes too.
    QVERIFY(store.Add(refreshOf(u"http://a/feed?x=1&y=\"2\""_s, 45), u"Quick \"news\""_s));
    QVERIFY(store.Add(refreshOf(u"http://b/feed"_s, 0)));
    // The address alone makes a duplicate; another interval does not turn it into a new feed.
    QVERIFY(!store.Add(refreshOf(u"http://b/feed"_s, 60)));
    QVERIFY(store.Save());
    QVERIFY(!store.IsDirty());

    // Loaded again so that the second store reads what Save() put in storage, not lines still in
    // memory.
    QVERIFY(Databases().LoadDatabase(CDatabaseManager::Rss));
    CFeedSubscriptions reloaded;
    QVERIFY(reloaded.Load());
    QCOMPARE(reloaded.GetList().size(), 2);
    const CFeedSubscriptions::CRSSProperties &quick = reloaded.GetList().at(0);
    QCOMPARE(quick.refresh.GetUrl(), u"http://a/feed?x=1&y=\"2\""_s);
    QCOMPARE(quick.channel.GetAltName(), u"Quick \"news\""_s);
    QVERIFY(quick.refresh.IsActive());
    QCOMPARE(quick.refresh.IntervalSeconds(), 45);
    QVERIFY(!reloaded.GetList().at(1).refresh.IsActive());

    bool writtenWithoutName = false;
    for (const QString &line : GetDatabase(CDatabaseManager::Rss)->GetList())
        writtenWithoutName |= line.contains(u"url=\"http://b/feed\""_s) && !line.contains(u"alt_name"_s);
    QVERIFY(writtenWithoutName);
}

void FeedSubscriptionsTest::dueAtItsInterval_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("tickMs");
    QTest::addColumn<int>("dueTick");

    // The due tick is the interval divided by the tick: 15 s in steps of 5000 ms is due at tick 3.
    // A feed of 15 seconds counts here, though a stored ttl of 15 is off, because it is added
    // directly and not read from a line.
    QTest::newRow("15 s by seconds") << 15 << 1000 << 15;
    QTest::newRow("an injected 5 s tick") << 15 << 5000 << 3;
    QTest::newRow("custom 75 s") << 75 << 1000 << 75;
}

void FeedSubscriptionsTest::dueAtItsInterval()
{
    QFETCH(int, seconds);
    QFETCH(int, tickMs);
    QFETCH(int, dueTick);
    CFeedSubscriptions store;
    QVERIFY(store.Add(refreshOf(u"http://a/feed"_s, seconds)));
    QVERIFY(store.Add(refreshOf(u"http://off/feed"_s, 0)));
    for (int tick = 1; tick < dueTick; ++tick)
        QVERIFY(store.Tick(tickMs).isEmpty());
    QCOMPARE(store.Tick(tickMs), QStringList{u"http://a/feed"_s});
    // The count starts over once a feed was due, so the next tick is empty, except where a single
    // tick is the whole interval.
    QVERIFY(store.Tick(tickMs).isEmpty() || dueTick == 1);
}

void FeedSubscriptionsTest::failedFeedNotRefreshed()
{
    CFeedSubscriptions store;
    QVERIFY(store.Add(refreshOf(u"http://a/feed"_s, 15)));
    store.Find(u"http://a/feed"_s)->hasError = true;
    // 40 seconds pass the 15 second interval twice, so a feed that was merely late would show up.
    for (int tick = 0; tick < 40; ++tick)
        QVERIFY(store.Tick(1000).isEmpty());
}

TALIRO_TEST_GUILESS_MAIN(FeedSubscriptionsTest)
#include "tst_feedsubscriptions.moc"
