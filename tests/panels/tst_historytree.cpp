/*
 * Checks the history tree, the panel around it and the recent pages menu by comparing what they
 * show with lists built here. FrameStandIn sits in the main frame's place, passes history requests
 * to the store and keeps the other messages for the tests to read. init() empties the store and
 * seeds it with the same seven visits before a test runs; SeededDays() spells out those visits as
 * text, so the two must change together. In the live update tests a tree is first registered or
 * activated, then a visit is added with true as the second argument, and the result is awaited
 * rather than read at once.
 */
#include "controls/CXInfoTip.h"
#include "core/messages/CommandIds.h"
#include "core/messages/HistoryMessages.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/RecordPost.h"
#include "core/options/HistoryOptions.h"
#include "core/stores/history/CHistoryManager.h"
#include "core/windows/TargetWindows.h"
#include "gui/CTalMenu.h"
#include "panels/CHistoryMenu.h"
#include "panels/CHistoryPanel.h"
#include "panels/CHistory.h"
#include "panels/CSearchDBPanel.h"
#include "tests/common/MessageRecorder.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"
#include "tests/common/WhenModal.h"

#include <QComboBox>
#include <QDialog>
#include <QDateTime>
#include <QListWidget>
#include <QLocale>
#include <QtTest>

#include <clocale>
#include <memory>

using WinMsgCom::TalUrl;
using namespace Qt::StringLiterals;

namespace {

// Answers the history requests as the main frame does and records the rest.
class FrameStandIn : public MessageRecorder
{
public:
    // Holds the main frame's place for the life of the object, so a tree built while it lives gets
    // its history requests answered.
    FrameStandIn() { WinMsgCom::TargetWindows::Set(WinMsgCom::TargetMainFrame, handle()); }
    ~FrameStandIn() override
    {
        // The place is given up first, so no message is sent to a window that is going away.
        WinMsgCom::TargetWindows::Clear(WinMsgCom::TargetMainFrame, handle());
        for (const Received &m : std::as_const(received)) {
            // These two messages carry a text record in lParam that nobody took while the message
            // was merely recorded, so it is dropped here. A test that drops one itself would
            // release it twice.
            if (m.msg == Message::Navigate || m.msg == Message::MainFrame::OpenRequest)
                WinMsgCom::DropRecord<ObjectWrapperEx::CStringEx>(m.lParam);
        }
    }

    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override
    {
        // Answered requests are not recorded, which lets the click tests count the received
        // messages without the tree's own history traffic.
        if (msg == Message::MainFrame::History)
            return CHistoryManager::Instance().HandleRequest(wParam, lParam);
        return MessageRecorder::messageProc(msg, wParam, lParam);
    }

    // Reads the text of the first message of this kind and leaves the record in place for the
    // destructor. Without such a message the result is an empty string. Ask only for messages
    // whose lParam is a text record, as the cast is not checked.
    QString TextOf(quint32 msg) const
    {
        for (const Received &m : received) {
            if (m.msg == msg)
                return reinterpret_cast<const ObjectWrapperEx::CStringEx *>(m.lParam)->String();
        }
        return {};
    }
};

qint64 At(const QDate &day, int hour)
{
    return QDateTime(day, QTime(hour, 0)).toSecsSinceEpoch();
}

// Creation and last activity get the same time, as for a page visited once, whatever the hit count
// says.
TalUrl Visit(const QString &href, const QString &label, const QString &domain, qint64 when, int hits)
{
    TalUrl page;
    page.SetLabel(label);
    page.SetHref(href);
    page.SetDomain(domain);
    page.SetHits(hits);
    page.SetDateCreated(when);
    page.SetLastActive(when);
    return page;
}

QDate Today()
{
    return QDate::currentDate();
}

// An earlier year's same calendar day that falls on the same weekday, so the
// two days carry the same label.
QDate SameDayEarlierYear()
{
    // The loop needs no bound, since weekdays come round again: from Wednesday 12 June 2024 it
    // passes Monday, Sunday, Saturday and Friday and stops after five years at Wednesday 12 June
    // 2019. The day of the month is compared too because addYears() turns 29 February into the
    // 28th in a common year.
    for (int years = 1;; ++years) {
        const QDate day = Today().addYears(-years);
        if (day.day() == Today().day() && day.dayOfWeek() == Today().dayOfWeek())
            return day;
    }
}

// The label has no year, as in "Wednesday 12 June", which is why two days of different years can
// share it. The C locale keeps the names English on any machine.
QString DayLabel(const QDate &day)
{
    return QLocale::c().toString(day, u"dddd dd MMMM"_s);
}

// The tree as text, two blanks of indent per level: each group is opened,
// as a person opens it to see its rows, and left as it was.
QStringList Dump(const QTreeWidget &tree)
{
    QStringList lines;
    // A std::function rather than a plain lambda, so that the walk can call itself through the
    // captured reference.
    std::function<void(QTreeWidgetItem *, int)> walk = [&](QTreeWidgetItem *item, int depth) {
        lines.append(QString(depth * 2, u' ') + item->text(0));
        const bool expanded = item->isExpanded();
        // Opening comes before the child count is read, so rows that a group adds on opening are
        // listed as well.
        item->setExpanded(true);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), depth + 1);
        // Callers look at the expanded state after a dump, so it has to survive the walk.
        item->setExpanded(expanded);
    };
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        walk(tree.topLevelItem(i), 0);
    return lines;
}

// Joins the titles of all open top groups with a bar. A comparison with a single label therefore
// also fails when a second group is open, and an empty string means that all are closed.
QString ExpandedTopGroup(const QTreeWidget &tree)
{
    QStringList expanded;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        if (tree.topLevelItem(i)->isExpanded())
            expanded.append(tree.topLevelItem(i)->text(0));
    }
    return expanded.join(u'|');
}

struct DayBlock
{
    // Kept as a date, not a label, because the date view and the month view word it differently.
    QDate day;
    // The site and page lines below the day, already indented by two and four blanks.
    QStringList body;
};

// The seeded history by day, newest first, as the date view shows it.
QList<DayBlock> SeededDays()
{
    // Within a day the sites go by name and the pages by title, not by hour: Alpha was visited at
    // 10 and Echo at 11, yet Alpha stands first. The last block has today's label again but must
    // stay a group of its own.
    return {
        {Today(), {u"  news.example"_s, u"    Alpha"_s, u"    Echo"_s, u"  shop.example"_s, u"    Delta"_s}},
        {Today().addDays(-1), {u"  news.example"_s, u"    Bravo"_s}},
        {Today().addDays(-3), {u"  shop.example"_s, u"    Charlie"_s}},
        {Today().addDays(-40), {u"  old.example"_s, u"    Foxtrot"_s}},
        {SameDayEarlierYear(), {u"  old.example"_s, u"    Golf"_s}},
    };
}

// Gives the lines of the newest days: 1 is today alone, as in the today view, and 5 is the whole
// seeded history.
QStringList DateView(int days)
{
    QStringList lines;
    for (const DayBlock &block : SeededDays().mid(0, days))
        lines << DayLabel(block.day) << block.body;
    return lines;
}

// Derives the month view from the same blocks, one level deeper, so a page line ends up with six
// blanks.
QStringList MonthView()
{
    QStringList lines;
    QString month;
    for (const DayBlock &block : SeededDays()) {
        const QString label = QLocale::c().toString(block.day, u"MMMM yyyy"_s);
        // Days come newest first, so comparing with the last heading is enough to group them. Run
        // on 2 March, today and yesterday share one heading and the day three back opens February.
        // The year in the label keeps the same month of an earlier year apart.
        if (label != month)
            lines.append(month = label);
        lines.append(u"  "_s + QLocale::c().toString(block.day, u"dddd dd"_s));
        for (const QString &line : block.body)
            lines.append(u"  "_s + line);
    }
    return lines;
}

} // namespace

// Each test gets a fresh home, store and frame from init(), also for each row of a data function,
// so a test may change the history freely. Trees are local to their test and are gone before
// cleanup() runs.
class HistoryTreeTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void views_data();
    void views();
    void revisitMovesToToday();
    void siteViewTakesVisitsIntoClosedSites_data();
    void siteViewTakesVisitsIntoClosedSites();
    void visitsViewMovesRevisitsOnly();
    void sessionViewTakesNewVisitsFirst();
    void todayViewTakesTheFirstVisit();
    void flatViewsListAtMostAThousand_data();
    void flatViewsListAtMostAThousand();
    void clearingEmptiesEveryActiveTree();
    void clickOpens_data();
    void clickOpens();
    void hoverShowsTheRecordsTip();
    void unansweredRequestLeavesTreeEmpty();
    void eachTreeBuildsItsOwnView();
    void panelViewMenuAndSearch();
    void sessionMenu();

private:
    // The manager is one instance for the whole process, so whatever a test leaves in it would
    // reach the next one without the resets in init() and cleanup().
    CHistoryManager &store() { return CHistoryManager::Instance(); }
    void seed();

    // Made before the store is reset and dropped after the last reset, so the store is never used
    // here without it.
    std::unique_ptr<TestHome> m_home;
    // Empty after a test has dropped it to leave requests unanswered; cleanup() copes, since
    // resetting an empty pointer does nothing.
    std::unique_ptr<FrameStandIn> m_frame;
};

void HistoryTreeTest::initTestCase()
{
    // Day and month names as the tests spell them.
    std::setlocale(LC_TIME, "C");
}

void HistoryTreeTest::init()
{
    TaliroTestCase::init();
    m_home.reset(new TestHome);
    GetHistoryOptions().Reset();
    store().ResetForTest();
    // Midnight as the session's start puts today's visits at 9, 10 and 11 inside the session and
    // yesterday's outside it.
    store().SetSessionStart(At(Today(), 0));
    m_frame.reset(new FrameStandIn);
    seed();
}

void HistoryTreeTest::cleanup()
{
    // The reverse of the order in init(): the frame leaves its place before the store is emptied.
    m_frame.reset();
    store().ResetForTest();
    m_home.reset();
}

// Fills the store with hit counts 9, 5, 3, 2, 2, 1 and 1, so the visits view has both a clear
// order and ties to settle. Any change here also changes SeededDays() and the lists in
// views_data().
void HistoryTreeTest::seed()
{
    const QList<TalUrl> visits{
        Visit(u"https://news.example/a"_s, u"Alpha"_s, u"news.example"_s, At(Today(), 10), 5),
        Visit(u"https://news.example/e"_s, u"Echo"_s, u"news.example"_s, At(Today(), 11), 2),
        Visit(u"https://shop.example/d"_s, u"Delta"_s, u"shop.example"_s, At(Today(), 9), 1),
        Visit(u"https://news.example/b"_s, u"Bravo"_s, u"news.example"_s, At(Today().addDays(-1), 12), 2),
        Visit(u"https://shop.example/c"_s, u"Charlie"_s, u"shop.example"_s, At(Today().addDays(-3), 12), 9),
        Visit(u"https://old.example/f"_s, u"Foxtrot"_s, u"old.example"_s, At(Today().addDays(-40), 12), 3),
        Visit(u"https://old.example/g"_s, u"Golf"_s, u"old.example"_s, At(SameDayEarlierYear(), 12), 1),
    };
    // False is passed for visits that only prepare the store; the tests pass true where an open
    // tree is to react.
    for (const TalUrl &visit : visits)
        store().AddUrl(visit, false);
}

// View -1 is the first activation after the start, which shows the month view.
void HistoryTreeTest::views_data()
{
    QTest::addColumn<int>("view");
    QTest::addColumn<QStringList>("expected");
    // The title of the one open top group, or empty when the view starts with all groups closed or
    // has none.
    QTest::addColumn<QString>("expanded");

    const QString today = DayLabel(Today());
    QTest::newRow("by date: newest day first, one day of two years apart")
        << int(CHistory::ViewByDate) << DateView(5) << today;
    QTest::newRow("today") << int(CHistory::ViewByToday) << DateView(1) << today;
    QTest::newRow("by site")
        << int(CHistory::ViewBySite)
        << QStringList{u"news.example"_s, u"  Alpha"_s,       u"  Bravo"_s, u"  Echo"_s,  u"old.example"_s,
                       u"  Foxtrot"_s,    u"  Golf"_s,        u"shop.example"_s, u"  Charlie"_s, u"  Delta"_s}
        << QString();
    // Echo and Bravo both have 2 hits and Golf and Delta both have 1, so each pair shows the
    // falling title order.
    QTest::newRow("by visits: most first, equal counts by falling title")
        << int(CHistory::ViewByHits)
        << QStringList{u"Charlie"_s, u"Alpha"_s, u"Foxtrot"_s, u"Echo"_s, u"Bravo"_s, u"Golf"_s, u"Delta"_s}
        << QString();
    // Delta was visited first and Echo last, but all three share a day, so the title decides.
    QTest::newRow("this session: by day, then title")
        << int(CHistory::ViewSessionHistory) << QStringList{u"Alpha"_s, u"Delta"_s, u"Echo"_s} << QString();
    QTest::newRow("first activation: by month")
        << int(CHistory::NoView) << MonthView() << QLocale::c().toString(Today(), u"MMMM yyyy"_s);
}

void HistoryTreeTest::views()
{
    QFETCH(int, view);
    QFETCH(QStringList, expected);
    QFETCH(QString, expanded);

    CHistory tree;
    // NoView stands for no explicit choice: Activate() has to pick the view itself, and
    // CurrentView() must then report the month view.
    if (view == CHistory::NoView)
        tree.Activate();
    else
        tree.BuildView(view);
    // The dump opens and restores the groups, so the check of the open group after it still sees
    // the state the build left.
    QCOMPARE(Dump(tree), expected);
    QCOMPARE(ExpandedTopGroup(tree), expanded);
    QCOMPARE(tree.CurrentView(), view == CHistory::NoView ? int(CHistory::ViewByMonth) : view);
    tree.Deactivate();
}

// Bravo was yesterday's only page: its day goes when it moves to today.
void HistoryTreeTest::revisitMovesToToday()
{
    CHistory tree;
    // Registered by hand, without Activate(), so that the visit below reaches this tree; it is
    // unregistered while the tree still exists.
    CHistoryManager::RegisterHistoryWindow(tree.handle());
    tree.BuildView(CHistory::ViewByDate);
    const QDateTime now = QDateTime::currentDateTime();
    store().AddUrl(Visit(u"https://news.example/b"_s, u"Bravo again"_s, u"news.example"_s, now.toSecsSinceEpoch(), 1),
                   true);
    // Two parents up from a page is its day, with the site in between. Bravo starts under
    // yesterday, so this holds only once the visit has been handled.
    QTRY_COMPARE(tree.ItemOfHref(u"https://news.example/b"_s)->parent()->parent()->text(0), DayLabel(Today()));
    QStringList expected = DateView(5);
    expected.remove(expected.indexOf(DayLabel(Today().addDays(-1))), 3);
    expected.insert(3, u"    Bravo again"_s);
    QCOMPARE(Dump(tree), expected);
    QCOMPARE(tree.currentItem(), tree.ItemOfHref(u"https://news.example/b"_s));
    // The visit's 1 is added to the 2 hits already stored, not put in their place.
    QCOMPARE(tree.Record(tree.currentItem())->GetHits(), 3);
    CHistoryManager::UnregisterHistoryWindow(tree.handle());
}

void HistoryTreeTest::siteViewTakesVisitsIntoClosedSites_data()
{
    QTest::addColumn<QString>("href");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("domain");
    QTest::addColumn<QStringList>("expected");

    // The other two sites must come through each of the visits unchanged.
    const QStringList old{u"old.example"_s, u"  Foxtrot"_s, u"  Golf"_s};
    const QStringList shop{u"shop.example"_s, u"  Charlie"_s, u"  Delta"_s};
    QTest::newRow("revisit keeps its row and takes the new title")
        << u"https://news.example/b"_s << u"Bravo again"_s << u"news.example"_s
        << QStringList{u"news.example"_s, u"  Alpha"_s, u"  Bravo again"_s, u"  Echo"_s} + old + shop;
    // Zulu would sort last by title; standing first shows that a new page is put on top of its
    // site instead.
    QTest::newRow("new page comes first in its site")
        << u"https://news.example/z"_s << u"Zulu"_s << u"news.example"_s
        << QStringList{u"news.example"_s, u"  Zulu"_s, u"  Alpha"_s, u"  Bravo"_s, u"  Echo"_s} + old + shop;
    // The names differ first at the fourth character, where the dot sorts before the s, so
    // new.example precedes news.example.
    QTest::newRow("new site takes its sorted place")
        << u"https://new.example/"_s << u"Hotel"_s << u"new.example"_s
        << QStringList{u"new.example"_s, u"  Hotel"_s, u"news.example"_s, u"  Alpha"_s, u"  Bravo"_s, u"  Echo"_s}
               + old + shop;
}

// A visit into a site not opened since the build lands as in an opened one,
// is selected, and shows with the site's other pages once the site opens.
void HistoryTreeTest::siteViewTakesVisitsIntoClosedSites()
{
    QFETCH(QString, href);
    QFETCH(QString, label);
    QFETCH(QString, domain);
    QFETCH(QStringList, expected);

    CHistory tree;
    // A size and an exposed window are needed before rows have places that a mouse click can hit.
    tree.resize(300, 400);
    CHistoryManager::RegisterHistoryWindow(tree.handle());
    tree.BuildView(CHistory::ViewBySite);
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    store().AddUrl(Visit(href, label, domain, QDateTime::currentSecsSinceEpoch(), 1), true);
    // The current item may still be null, or be one without a record, until the visit arrives. The
    // checks below use both without asking again.
    QTRY_VERIFY(tree.currentItem() && tree.Record(tree.currentItem()));
    QCOMPARE(tree.currentItem()->text(0), label);
    QCOMPARE(tree.Record(tree.currentItem())->GetHref(), href);
    QCOMPARE(tree.currentItem(), tree.ItemOfHref(href));
    QTreeWidgetItem *site = tree.currentItem()->parent();
    // Item rectangles are in viewport coordinates, so the click goes to the viewport and not to
    // the tree itself.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, tree.visualItemRect(site).center());
    QVERIFY(site->isExpanded());
    QCOMPARE(site->text(0), domain);
    QCOMPARE(Dump(tree), expected);
    CHistoryManager::UnregisterHistoryWindow(tree.handle());
}

void HistoryTreeTest::visitsViewMovesRevisitsOnly()
{
    CHistory tree;
    CHistoryManager::RegisterHistoryWindow(tree.handle());
    tree.BuildView(CHistory::ViewByHits);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    store().AddUrl(Visit(u"https://old.example/g"_s, u"Golf"_s, u"old.example"_s, now, 1), true);
    store().AddUrl(Visit(u"https://new.example/"_s, u"Hotel"_s, u"new.example"_s, now, 1), true);
    // Golf has only 2 hits now, yet stands above Charlie's 9: a revisit moves the row to the top
    // at once, without sorting.
    QTRY_COMPARE(tree.topLevelItem(0)->text(0), u"Golf"_s);
    // Hotel is in the store but not in the list, so the count stays at the seven seeded pages.
    QCOMPARE(tree.topLevelItemCount(), 7);
    QVERIFY(!tree.ItemOfHref(u"https://new.example/"_s));
    // A rebuild reads the store again: Hotel makes eight rows, and the order by hits puts Charlie
    // back on top.
    tree.Refresh();
    QCOMPARE(tree.topLevelItemCount(), 8);
    QCOMPARE(tree.topLevelItem(0)->text(0), u"Charlie"_s);
    CHistoryManager::UnregisterHistoryWindow(tree.handle());
}

void HistoryTreeTest::sessionViewTakesNewVisitsFirst()
{
    CHistory tree;
    // Activate() also makes the tree take live visits, so no registration is needed here. It shows
    // a view of its own first, which BuildView() then replaces.
    tree.Activate();
    tree.BuildView(CHistory::ViewSessionHistory);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    store().AddUrl(Visit(u"https://news.example/e"_s, u"Echo"_s, u"news.example"_s, now, 1), true);
    store().AddUrl(Visit(u"https://old.example/f"_s, u"Foxtrot"_s, u"old.example"_s, now, 1), true);
    // The later visit stands higher. Echo moves up instead of appearing twice, and Foxtrot, last
    // seen 40 days ago, joins the session through its new visit.
    QTRY_COMPARE(Dump(tree), (QStringList{u"Foxtrot"_s, u"Echo"_s, u"Alpha"_s, u"Delta"_s}));
    tree.Deactivate();
}

// The first visit of the day makes its group in an empty today view.
void HistoryTreeTest::todayViewTakesTheFirstVisit()
{
    // Drops the seeded visits, since three of them are from today and would already fill the view.
    store().ResetForTest();
    CHistory tree;
    tree.Activate();
    tree.BuildView(CHistory::ViewByToday);
    QCOMPARE(tree.topLevelItemCount(), 0);
    store().AddUrl(Visit(u"https://news.example/a"_s, u"Alpha"_s, u"news.example"_s,
                         QDateTime::currentSecsSinceEpoch(), 1),
                   true);
    QTRY_COMPARE(Dump(tree), (QStringList{DayLabel(Today()), u"  news.example"_s, u"    Alpha"_s}));
    QCOMPARE(tree.currentItem(), tree.ItemOfHref(u"https://news.example/a"_s));
    tree.Deactivate();
}

void HistoryTreeTest::flatViewsListAtMostAThousand_data()
{
    QTest::addColumn<int>("view");
    QTest::newRow("by visits") << int(CHistory::ViewByHits);
    QTest::newRow("this session") << int(CHistory::ViewSessionHistory);
}

void HistoryTreeTest::flatViewsListAtMostAThousand()
{
    QFETCH(int, view);
    // Both views get more than they may list: with the seeded pages there are 1012 for the visits
    // view and 1008 for the session, as four seeded ones are older than its start.
    for (int i = 0; i < 1005; ++i)
        store().AddUrl(Visit(u"https://many.example/%1"_s.arg(i), u"Page %1"_s.arg(i), u"many.example"_s,
                             At(Today(), 1), 1),
                       false);
    CHistory tree;
    tree.Activate();
    tree.BuildView(view);
    QCOMPARE(tree.topLevelItemCount(), 1000);
    // A new visit in the session view still keeps the list at its bound.
    store().AddUrl(Visit(u"https://many.example/new"_s, u"New"_s, u"many.example"_s, At(Today(), 2), 1), true);
    // Waiting for the new row makes the count below mean something: one row must have left at the
    // other end. The visits view takes no new pages, so there is nothing to wait for.
    if (view == CHistory::ViewSessionHistory)
        QTRY_COMPARE(tree.topLevelItem(0)->text(0), u"New"_s);
    QCOMPARE(tree.topLevelItemCount(), 1000);
    tree.Deactivate();
}

void HistoryTreeTest::clearingEmptiesEveryActiveTree()
{
    CHistory first;
    CHistory second;
    first.Activate();
    second.Activate();
    // Both trees must hold rows beforehand, or being empty later would prove nothing.
    QVERIFY(first.topLevelItemCount() > 0);
    QVERIFY(second.topLevelItemCount() > 0);
    store().ClearHistory();
    QTRY_COMPARE(first.topLevelItemCount(), 0);
    QTRY_COMPARE(second.topLevelItemCount(), 0);
    first.Deactivate();
    second.Deactivate();
}

void HistoryTreeTest::clickOpens_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("modifiers");
    // 0 means that the click must send no message at all.
    QTest::addColumn<int>("message");

    QTest::newRow("plain click on an address") << u"Charlie"_s << int(Qt::NoModifier) << int(Message::Navigate);
    QTest::newRow("shift click on an address")
        << u"Charlie"_s << int(Qt::ShiftModifier) << int(Message::MainFrame::OpenRequest);
    QTest::newRow("click on a site group") << u"shop.example"_s << int(Qt::NoModifier) << 0;
}

void HistoryTreeTest::clickOpens()
{
    QFETCH(QString, item);
    QFETCH(int, modifiers);
    QFETCH(int, message);

    CHistory tree;
    tree.resize(300, 400);
    tree.BuildView(CHistory::ViewBySite);
    // Pages inside closed sites have no place on screen, so all sites are opened before Charlie's
    // row is looked up.
    tree.expandAll();
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    // The recursive flag is needed to find pages, which lie below the top level.
    const QList<QTreeWidgetItem *> found = tree.findItems(item, Qt::MatchExactly | Qt::MatchRecursive);
    QCOMPARE(found.size(), 1);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::KeyboardModifiers(modifiers),
                      tree.visualItemRect(found.first()).center());
    if (message == 0) {
        // A group opens nothing; it shows alone among the groups beside it.
        QCoreApplication::processEvents();
        // Events have just been run, so a message that was posted by the click would be here by
        // now.
        QCOMPARE(m_frame->received.size(), 0);
        QVERIFY(found.first()->isExpanded());
        // Both sites were open after expandAll(), so the click itself must have closed this one.
        QVERIFY(!tree.findItems(u"news.example"_s, Qt::MatchExactly).first()->isExpanded());
        return;
    }
    QTRY_COMPARE(m_frame->count(quint32(message)), 1);
    // Only the expected message may arrive, so a click cannot both navigate and ask for a new
    // window.
    QCOMPARE(m_frame->received.size(), 1);
    QCOMPARE(m_frame->TextOf(quint32(message)), u"https://shop.example/c"_s);
}

void HistoryTreeTest::hoverShowsTheRecordsTip()
{
    CHistory tree;
    tree.resize(300, 400);
    tree.BuildView(CHistory::ViewByHits);
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    QTreeWidgetItem *charlie = tree.ItemOfHref(u"https://shop.example/c"_s);
    QTest::mouseMove(tree.viewport(), tree.visualItemRect(charlie).center());
    CXInfoTip *tip = CXInfoTip::Shared();
    // The tip may take a moment to appear after the move, so it is awaited.
    QTRY_VERIFY(tip->IsShowing());
    QCOMPARE(tip->Text(), tree.Record(charlie)->FormatText(0));
    QVERIFY(tip->Text().contains(u"https://shop.example/c"_s));
    // The tip is a shared object that outlives this tree, so it is put away before the test ends.
    tip->Hide();
}

void HistoryTreeTest::unansweredRequestLeavesTreeEmpty()
{
    // With the frame gone the main frame's place is empty, and the request that Activate() makes
    // finds nobody to answer it. The tree must then stay without rows and without a current view.
    m_frame.reset();
    CHistory tree;
    tree.Activate();
    QCOMPARE(tree.topLevelItemCount(), 0);
    QCOMPARE(tree.CurrentView(), int(CHistory::NoView));
    tree.Deactivate();
}

// A tree made after another one built a view builds that view too: what a
// tree shows is its own (a history panel opened again is not left empty).
void HistoryTreeTest::eachTreeBuildsItsOwnView()
{
    CHistory first;
    first.BuildView(CHistory::ViewByHits);
    QVERIFY(first.topLevelItemCount() > 0);
    CHistory second;
    // Building the first tree must not set the view of the second, or the second could take its
    // view for already built.
    QCOMPARE(second.CurrentView(), int(CHistory::NoView));
    second.BuildView(CHistory::ViewByHits);
    QCOMPARE(second.CurrentView(), int(CHistory::ViewByHits));
    QCOMPARE(Dump(second), Dump(first));
    first.Deactivate();
    second.Deactivate();
}

void HistoryTreeTest::panelViewMenuAndSearch()
{
    CHistoryPanel panel;
    panel.Activate();
    QVERIFY(panel.OnCommand(Command::HistoryView::ByVisits));
    QCOMPARE(panel.Tree()->CurrentView(), int(CHistory::ViewByHits));
    QCOMPARE(panel.Tree()->topLevelItem(0)->text(0), u"Charlie"_s);
    QVERIFY(panel.ViewMenu()->FindCommand(Command::HistoryView::ByVisits)->isChecked());
    QVERIFY(!panel.ViewMenu()->FindCommand(Command::HistoryView::ByMonth)->isChecked());

    panel.ToggleSearch();
    QVERIFY(panel.SearchBox());
    QVERIFY(panel.Tree()->isHidden());
    // Only Delta's address holds this text, not its title, so the match shows that addresses are
    // searched; the result row still shows the title.
    panel.SearchBox()->Field()->setEditText(u"shop.example/d"_s);
    QVERIFY(panel.SearchBox()->Search());
    QCOMPARE(panel.SearchBox()->Results()->count(), 1);
    QCOMPARE(panel.SearchBox()->Results()->item(0)->text(), u"Delta"_s);
    // A text no title or address holds: said so, and nothing listed.
    bool told = false;
    // Set up before the search, because the message box holds Search() until it is closed;
    // rejecting it from here lets the test go on.
    WhenModal<QDialog>(this, [&told](QDialog *box) {
        told = true;
        box->reject();
    });
    panel.SearchBox()->Field()->setEditText(u"nowhere at all"_s);
    QVERIFY(!panel.SearchBox()->Search());
    QVERIFY(told);
    QCOMPARE(panel.SearchBox()->Results()->count(), 0);

    // Choosing a view closes the box.
    QVERIFY(panel.OnCommand(Command::HistoryView::Today));
    // The box is gone, not just hidden, and the tree it covered is shown again.
    QVERIFY(!panel.SearchBox());
    QVERIFY(!panel.Tree()->isHidden());
    QCOMPARE(Dump(*panel.Tree()), DateView(1));
    // The menu's last item opens the options sheet at the history page.
    QVERIFY(panel.OnCommand(Command::HistoryView::Options));
    QTRY_VERIFY(m_frame->has(Message::MainFrame::OptionsPage, CHistoryPanel::HistoryOptionsPage));
    panel.Deactivate();
    // Deactivating empties the tree, although the panel itself still exists.
    QCOMPARE(panel.Tree()->topLevelItemCount(), 0);
}

// The menu lists what it is built from, and a command names the page its item showed.
void HistoryTreeTest::sessionMenu()
{
    CHistoryMenu menu;
    // An empty list gives no menu, and Build() says so by returning false.
    QVERIFY(!menu.Build({}, 40));
    QList<TalUrl> pages;
    // Two pages more than the menu takes. The last command below leads to page 100, so 101 pages
    // fit and pages 101 and 102 are left out.
    for (int i = 0; i < CHistoryMenu::MaxItems + 2; ++i)
        pages.append(Visit(u"https://p.example/%1"_s.arg(i), u"Page %1"_s.arg(i), u"p.example"_s, 0, 1));
    pages[0].SetLabel(u"Fish & Chips "_s + QString(100, u'x'));
    // Without a title a page shows its address in display form.
    pages[1].SetLabel(QString());
    pages[1].SetHref(u"http://bare.example/"_s);
    QVERIFY(menu.Build(pages, 40));
    QCOMPARE(menu.Menu()->actions().at(1)->text(), u"bare.example"_s);
    QCOMPARE(menu.Href(Command::FirstRecentUrl + 1), u"http://bare.example/"_s);

    CTalMenu *top = menu.Menu();
    // 40 pages and, as the last entry, the submenu with the rest.
    QCOMPARE(top->ItemCount(), 41);
    // The ampersand is doubled because a menu reads a single one as the mark of a shortcut key.
    QCOMPARE(top->actions().at(0)->text().left(15), u"Fish && Chips x"_s);
    // The label is cut to its length before the ampersand is doubled, hence the one extra
    // character.
    QCOMPARE(top->actions().at(0)->text().size(), CHistoryMenu::LabelLength + 1);
    CTalMenu *second = qobject_cast<CTalMenu *>(top->actions().at(40)->menu());
    QVERIFY(second);
    CTalMenu *third = qobject_cast<CTalMenu *>(second->actions().at(40)->menu());
    QVERIFY(third);
    // Two menus of 40 pages leave 21 for the third, and the history panel's own entry makes 22.
    QCOMPARE(third->ItemCount(), CHistoryMenu::MaxItems - 80 + 1);
    QCOMPARE(CTalMenu::Command(third->actions().last()), int(Command::HistoryPanel));
    QCOMPARE(CTalMenu::Command(third->actions().at(third->ItemCount() - 2)), int(Command::LastRecentUrl));
    QCOMPARE(menu.Href(Command::FirstRecentUrl), u"https://p.example/0"_s);
    QCOMPARE(menu.Href(Command::LastRecentUrl), u"https://p.example/100"_s);
    // A command outside the range of pages has no address, even though its item is in the menu.
    QVERIFY(menu.Href(Command::HistoryPanel).isEmpty());

    // Same length, other pages: the commands follow the new list.
    std::reverse(pages.begin(), pages.end());
    QVERIFY(menu.Build(pages, 40));
    // The 103 pages are reversed, so page 102 now comes first. A menu that compared only the
    // number of pages would still give the old address.
    QCOMPARE(menu.Href(Command::FirstRecentUrl), u"https://p.example/102"_s);
    QCOMPARE(menu.Menu()->actions().at(0)->text(), u"Page 102"_s);
}

TALIRO_TEST_MAIN(HistoryTreeTest)
#include "tst_historytree.moc"
