#include "core/messages/CommandIds.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "gui/CTalMenu.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"
#include "webview/CRecentHistoryManager.h"

#include <QtTest>

using WinMsgCom::TalUrl;
using namespace Qt::StringLiterals;

namespace {

TalUrl Page(const QString &href, const QString &label = QString())
{
    TalUrl page;
    page.SetHref(href);
    page.SetLabel(label.isEmpty() ? href : label);
    return page;
}

QStringList Hrefs(const CRecentHistoryManager::List &list)
{
    QStringList hrefs;
    for (const TalUrl &url : list)
        hrefs.append(url.GetHref());
    return hrefs;
}

// "b:x" offers x to the back list, "f:x" to the forward list; the answers
// of the offers are joined as 1 and 0.
QString Offer(CRecentHistoryManager &lists, const QStringList &offers)
{
    QString answers;
    for (const QString &offer : offers) {
        const TalUrl page = Page(offer.mid(2));
        const bool added = offer.startsWith(u"b:"_s) ? lists.AddUrl(page) : lists.AddForwardUrl(page);
        answers += added ? u'1' : u'0';
    }
    return answers;
}

} // namespace

class HistoryRecentTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void addRules_data();
    void addRules();
    void frontEntryIsRefreshed();
    void capAt88();
    void takeAt();
    void shouldRecord_data();
    void shouldRecord();
    void menu_data();
    void menu();
    void menuRefusedWhenEmptyOrBusy();
};

void HistoryRecentTest::addRules_data()
{
    QTest::addColumn<QStringList>("offers");
    QTest::addColumn<QString>("answers");
    QTest::addColumn<QStringList>("back");
    QTest::addColumn<QStringList>("forward");

    QTest::newRow("A, B, C left in turn") << QStringList{u"b:A"_s, u"b:B"_s} << u"11"_s
                                          << QStringList{u"B"_s, u"A"_s} << QStringList{};
    QTest::newRow("same as the front") << QStringList{u"b:A"_s, u"b:A"_s} << u"10"_s << QStringList{u"A"_s}
                                       << QStringList{};
    QTest::newRow("again further back moves to the front")
        << QStringList{u"b:A"_s, u"b:B"_s, u"b:A"_s} << u"111"_s << QStringList{u"A"_s, u"B"_s} << QStringList{};
    QTest::newRow("about:blank refused") << QStringList{u"b:about:blank"_s, u"f:about:blank"_s} << u"00"_s
                                         << QStringList{} << QStringList{};
    QTest::newRow("about:blank prefix: forward only")
        << QStringList{u"b:about:blank#x"_s, u"f:about:blank#x"_s} << u"01"_s << QStringList{}
        << QStringList{u"about:blank#x"_s};
    QTest::newRow("internal page refused")
        << QStringList{u"b:file:///p/{90D0004D-FFC9-4092-96AC-9ADAF8826C79}.htm"_s,
                       u"f:file:///p/{90D0004D-FFC9-4092-96AC-9ADAF8826C79}.htm"_s}
        << u"00"_s << QStringList{} << QStringList{};
    QTest::newRow("back add takes it out of forward")
        << QStringList{u"f:A"_s, u"f:B"_s, u"b:A"_s} << u"111"_s << QStringList{u"A"_s} << QStringList{u"B"_s};
    QTest::newRow("forward add takes it out of back")
        << QStringList{u"b:A"_s, u"b:B"_s, u"f:A"_s} << u"111"_s << QStringList{u"B"_s} << QStringList{u"A"_s};
    QTest::newRow("case counts") << QStringList{u"b:http://x/A"_s, u"b:http://x/a"_s} << u"11"_s
                                 << QStringList{u"http://x/a"_s, u"http://x/A"_s} << QStringList{};
}

void HistoryRecentTest::addRules()
{
    QFETCH(QStringList, offers);
    QFETCH(QString, answers);
    QFETCH(QStringList, back);
    QFETCH(QStringList, forward);

    CRecentHistoryManager lists;
    QCOMPARE(Offer(lists, offers), answers);
    QCOMPARE(Hrefs(lists.BackList()), back);
    QCOMPARE(Hrefs(lists.ForwardList()), forward);
}

void HistoryRecentTest::frontEntryIsRefreshed()
{
    CRecentHistoryManager lists;
    TalUrl first = Page(u"http://a/"_s, u"Old title"_s);
    first.SetLastActive(100000);
    QVERIFY(lists.AddUrl(first));
    TalUrl again = Page(u"http://a/"_s, u"New title"_s);
    again.SetLastActive(200000);
    QVERIFY(!lists.AddUrl(again));
    QCOMPARE(lists.GetCount(true), 1);
    QCOMPARE(lists.BackList().first().GetLabel(), u"New title"_s);
    QCOMPARE(lists.BackList().first().GetLastActive(), qint64(200000));
}

void HistoryRecentTest::capAt88()
{
    CRecentHistoryManager lists;
    for (int i = 1; i <= 88; ++i)
        QVERIFY(lists.AddUrl(Page(u"http://p%1/"_s.arg(i))));
    QCOMPARE(lists.GetCount(true), 88);
    QVERIFY(lists.AddUrl(Page(u"http://p89/"_s)));
    QCOMPARE(lists.GetCount(true), 88);
    QCOMPARE(lists.BackList().first().GetHref(), u"http://p89/"_s);
    QCOMPARE(lists.BackList().last().GetHref(), u"http://p2/"_s);
}

void HistoryRecentTest::takeAt()
{
    CRecentHistoryManager lists;
    Offer(lists, {u"b:A"_s, u"b:B"_s, u"b:C"_s});
    TalUrl out;
    QVERIFY(!lists.TakeAt(3, out, true, true));
    QVERIFY(!lists.TakeAt(0, out, false, true));
    QVERIFY(lists.TakeAt(2, out, true, false));
    QCOMPARE(out.GetHref(), u"A"_s);
    QCOMPARE(lists.GetCount(true), 3);
    // The third item: the two in front of it stay.
    QVERIFY(lists.TakeAt(2, out, true, true));
    QCOMPARE(Hrefs(lists.BackList()), (QStringList{u"C"_s, u"B"_s}));
}

void HistoryRecentTest::shouldRecord_data()
{
    QTest::addColumn<QString>("href");
    QTest::addColumn<bool>("recorded");

    QTest::newRow("a page") << u"http://new/"_s << true;
    QTest::newRow("the back list's front") << u"http://front/"_s << false;
    QTest::newRow("further back") << u"http://older/"_s << true;
    QTest::newRow("about:blank") << u"about:blank"_s << false;
    QTest::newRow("about:blank prefix") << u"about:blank?x"_s << false;
    QTest::newRow("too short") << u"abc"_s << false;
}

void HistoryRecentTest::shouldRecord()
{
    QFETCH(QString, href);
    QFETCH(bool, recorded);

    CRecentHistoryManager lists;
    Offer(lists, {u"b:http://older/"_s, u"b:http://front/"_s});
    QCOMPARE(lists.ShouldRecord(Page(href)), recorded);
}

void HistoryRecentTest::menu_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("topItems");
    QTest::addColumn<int>("popupItems");

    QTest::newRow("3") << 3 << 3 << 0;
    QTest::newRow("20") << 20 << 20 << 0;
    QTest::newRow("25: 20 and a popup of 5") << 25 << 21 << 5;
    QTest::newRow("88: the 31 newest") << 88 << 21 << 11;
}

void HistoryRecentTest::menu()
{
    QFETCH(int, entries);
    QFETCH(int, topItems);
    QFETCH(int, popupItems);

    CRecentHistoryManager lists;
    for (int i = 1; i <= entries; ++i)
        lists.AddUrl(Page(u"http://p%1/"_s.arg(i), u"Title %1 & more"_s.arg(i)));
    CTalMenu menu;
    QVERIFY(CRecentHistoryManager::BuildMenu(menu, lists.BackList()));
    const QList<QAction *> top = menu.actions();
    QCOMPARE(top.size(), topItems);
    QCOMPARE(top.first()->text(), u"Title %1 && more"_s.arg(entries));
    if (popupItems == 0)
        return;
    QAction *more = top.last();
    QVERIFY(more->menu());
    QCOMPARE(more->text(), GetLangString(Text::More));
    QCOMPARE(more->menu()->actions().size(), popupItems);
    QVERIFY(menu.FindCommandMenu(Command::FirstListEntry + 20 + popupItems - 1) == more->menu());
}

void HistoryRecentTest::menuRefusedWhenEmptyOrBusy()
{
    CRecentHistoryManager lists;
    CTalMenu menu;
    QVERIFY(!lists.BeginMenu(false, menu));
    QVERIFY(!lists.IsMenuForBack());
    Offer(lists, {u"b:http://a/"_s});
    QVERIFY(lists.BeginMenu(true, menu));
    CTalMenu second;
    QVERIFY(!lists.BeginMenu(true, second));
    lists.EndMenu();
    QVERIFY(lists.BeginMenu(true, second));

    CTalMenu empty;
    QVERIFY(CRecentHistoryManager::BuildMenu(empty, {}));
    QCOMPARE(empty.actions().size(), 1);
    QVERIFY(!empty.actions().first()->isEnabled());
}

TALIRO_TEST_MAIN(HistoryRecentTest)
#include "tst_historyrecent.moc"
