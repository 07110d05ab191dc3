/*
 * Tests the report control and its model in owner-data mode, where an item count is set and each
 * row's values come from a callback. Model tests bind an Owner to a bare ReportModel, while
 * control tests show a CReportCtrl with ten full rows and drive it by painting, scrolling, keys
 * and mouse. Owner builds its answers from the item and sub-item numbers and logs the calls, so a
 * test can check both the values that come out and how often they were asked for. The style has to
 * be set before the count, because a model outside owner-data mode refuses SetItemCount.
 */
#include "controls/CReportCtrl.h"
#include "controls/CReportHeaderCtrl.h"
#include "tests/common/ReportCtrlView.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"

#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QScrollBar>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

// The report control holding no items of its own: rows are asked for from
// the owner one at a time, as they are read or painted.
class ReportOwnerDataTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    // Qt Test runs these private slots in order of declaration. A slot whose name ends in _data is
    // not a test itself but supplies the rows for the slot with the same stem.
    void ownerAnswersAreReadAndKept();
    void cacheInvalidation_data();
    void cacheInvalidation();
    void storingOperationsRefused();
    void setItemCountRefused_data();
    void setItemCountRefused();
    void selectionKeptByControl();
    void selectAllAsksNothing();
    void shrinkingCountDropsSelectionAndFocus();
    void switchingModeKeepsItemsApart();
    void paintAsksOnlyForRowsInView();
    void drawsTheOwnersData();
    void endKeyAsksForLastRows();
    void clickAndKeysSelectByIndex();
    void editedTextGoesToOwnerOnly();
    void headerClickDoesNotSort();
};

namespace {

// Large enough that work done per item would show up in the request log, while valid indexes still
// end at 999999.
constexpr int kMillion = 1000000;

// Answers every request from its rule and remembers what was asked.
struct Owner
{
    // One data request as it arrived. The mask is logged but has no effect on the answer.
    struct Request
    {
        int item;
        int subItem;
        int mask;
    };
    // Data requests go to the first list and other notifications to the second, so a test can
    // clear and count one without the other.
    QList<Request> requests;
    QList<ReportNotify> others;
    // Texts taken from the end of an edit, by item and sub-item.
    QHash<std::pair<int, int>, QString> edited;
    // -2 matches no real item, so by default no row is bold and none claims to be selected.
    int boldItem = -2;
    int selectedClaim = -2;

    int answer(ReportNotify &n)
    {
        // An edit is remembered here and still falls through to the next branch, so it also shows
        // up in others.
        if (n.code == RCN_ENDEDIT)
            edited.insert({n.item, n.subItem}, n.text);
        if (n.code != RCN_GETITEMDATA) {
            others.append(n);
            return 0;
        }
        // Logged before the answer is filled in, so the mask is the one the caller sent.
        requests.append({n.item, n.subItem, n.info->mask});
        ReportItemInfo &info = *n.info;
        // A negative sub-item stands for the row as a whole and gets no text. For a cell, an
        // edited text wins over the generated one, so item 6, sub-item 1 gives "row 6 col 1" until
        // it is edited.
        if (n.subItem >= 0)
            info.text = edited.value({n.item, n.subItem}, u"row %1 col %2"_s.arg(n.item).arg(n.subItem));
        // Every third item has image 1 and the others have none. Item 6 gives 6 % 3 == 0 and so
        // image 1, while item 7 gives -1.
        info.image = n.item % 3 == 0 ? 1 : -1;
        // Only sub-item 1 has a check value, 0 for even items and 1 for odd ones.
        info.check = n.subItem == 1 ? n.item % 2 : -1;
        info.state = n.item == boldItem ? RCIS_BOLD : 0;
        // Claims a selection on purpose, so that a test can show the model ignores it.
        if (n.item == selectedClaim)
            info.state |= RCIS_SELECTED;
        // A fixed nonzero value, which makes it visible that the model reports 0 for item data in
        // this mode.
        info.lParam = 77;
        return 0;
    }

    // The distinct items asked for. Repeated requests for several cells of one row collapse into
    // one entry, so this tells which rows were touched and requests.size() tells how often.
    QSet<int> items() const
    {
        QSet<int> seen;
        for (const Request &r : requests)
            seen.insert(r.item);
        return seen;
    }
};

void defineColumns(ReportModel &model, int columns)
{
    // Sub-item i sits in column i, so the tests can use one number for both.
    for (int i = 0; i < columns; ++i) {
        model.DefineSubItem(u"col %1"_s.arg(i), i, 100);
        model.ActivateColumn(i, i);
    }
}

void bind(ReportModel &model, Owner &owner)
{
    // Captured by reference, so calls land in the test's own Owner and its log, not in a copy.
    model.SetNotifier([&owner](ReportNotify &n) { return owner.answer(n); });
}

QList<QIcon> images()
{
    // Index 0 is red and index 1 blue. The owner's answers use index 1 or none, so only blue is
    // drawn for them.
    QPixmap red(16, 16);
    red.fill(Qt::red);
    QPixmap blue(16, 16);
    blue.fill(Qt::blue);
    return {QIcon(red), QIcon(blue)};
}

// Shows a control of three columns, with images, whose item area holds
// exactly ten rows.
void show(CReportCtrl &ctrl)
{
    DefineColumns(ctrl, 3);
    ctrl.SetImageList(images(), QSize(16, 16));
    ShowTenRows(ctrl);
}

// A shown owner-data control of `rows` rows answered by `owner`.
void setUp(CReportCtrl &ctrl, Owner &owner, int rows, int extraStyle = 0)
{
    // The style comes first because SetItemCount fails without it, and the handler is in place
    // before there are rows to ask about.
    ctrl.ModifyCtrlStyle(0, RCS_OWNERDATA | extraStyle);
    ctrl.SetNotifyHandler([&owner](ReportNotify &n) { return owner.answer(n); });
    QVERIFY(ctrl.SetItemCount(rows));
    show(ctrl);
}

QImage paint(CReportCtrl &ctrl)
{
    // The image is filled before rendering so that pixels the control leaves alone have a known
    // value. Two paintings can then be compared pixel by pixel.
    QImage image(ctrl.viewport()->size(), QImage::Format_ARGB32);
    image.fill(Qt::black);
    ctrl.viewport()->render(&image);
    return image;
}

} // namespace

void ReportOwnerDataTest::ownerAnswersAreReadAndKept()
{
    ReportModel model;
    model.SetStyle(RCS_OWNERDATA);
    Owner owner;
    owner.boldItem = 6;
    bind(model, owner);
    defineColumns(model, 2);
    QVERIFY(model.SetItemCount(kMillion));
    // Rows and items are the same numbers in this mode, and the count and both mappings are
    // answered without a request. Index 1000000 is one past the end and gives -2.
    QCOMPARE(model.GetItemCount(), kMillion);
    QCOMPARE(model.RowCount(), kMillion);
    QCOMPARE(model.RowToItem(999999), 999999);
    QCOMPARE(model.GetRowOfItem(123456), 123456);
    QCOMPARE(model.GetRowOfItem(kMillion), -2);
    QVERIFY(owner.requests.isEmpty());

    ReportItemInfo info;
    // Only text is requested, yet the other cell values come back too, with RCIF_CHECK added to
    // the mask. For item 6 the image is 1 and the check is 6 % 2 = 0.
    info.mask = RCIF_TEXT;
    info.item = 6;
    info.subItem = 1;
    QVERIFY(model.GetItem(info));
    QCOMPARE(owner.requests.size(), 1);
    QCOMPARE(owner.requests.at(0).item, 6);
    QCOMPARE(owner.requests.at(0).subItem, 1);
    QVERIFY(owner.requests.at(0).mask & RCIF_TEXT);
    QCOMPARE(info.text, u"row 6 col 1"_s);
    QCOMPARE(info.image, 1);
    QCOMPARE(info.check, 0);
    QVERIFY(info.state & RCIS_BOLD);
    QVERIFY(info.mask & RCIF_CHECK);
    // The owner wrote 77, but that value is not passed on.
    QCOMPARE(info.lParam, qintptr(0));

    // The same cell again and the item's own values come from the cache.
    QCOMPARE(model.GetItemText(6, 1), u"row 6 col 1"_s);
    QVERIFY(model.GetRowState(6) & RCIS_BOLD);
    QCOMPARE(model.GetItemData(6), qintptr(0));
    // Still one request after the text, the row state and the item data were read.
    QCOMPARE(owner.requests.size(), 1);
    // Another cell of the item is asked for once.
    QCOMPARE(model.GetItemText(6, 0), u"row 6 col 0"_s);
    QCOMPARE(model.GetItemCheck(6, 0), -1);
    // The check value came along with the text of the same cell, so the two reads cost one
    // request.
    QCOMPARE(owner.requests.size(), 2);

    // One past the last item is refused without asking the owner, so the request count stays at 2.
    info.item = kMillion;
    QVERIFY(!model.GetItem(info));
    QCOMPARE(model.GetItemText(kMillion, 0), QString());
    QCOMPARE(owner.requests.size(), 2);
}

void ReportOwnerDataTest::cacheInvalidation_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("asksAgain");
    QTest::newRow("nothing") << u"none"_s << false;
    QTest::newRow("another item read") << u"read 11"_s << false;
    // 133 and 5 differ by 128 and are expected to share one cache entry, so reading 133 pushes
    // item 5 out. Item 11 lands elsewhere and leaves it alone.
    QTest::newRow("item sharing the entry read") << u"read 133"_s << true;
    QTest::newRow("row state set") << u"row state"_s << true;
    QTest::newRow("other row's state set") << u"other row state"_s << false;
    // With a count of 5 the last item is 4, so item 5 falls out and must be asked for again after
    // growing. With a count of 6 it is still the last valid item and stays cached.
    QTest::newRow("count shrunk below the item and grown") << u"shrink"_s << true;
    QTest::newRow("count shrunk above the item") << u"shrink above"_s << false;
    QTest::newRow("everything dropped") << u"drop all"_s << true;
    QTest::newRow("the item dropped") << u"drop"_s << true;
    QTest::newRow("cache off") << u"cache off"_s << true;
    QTest::newRow("sub-item inserted") << u"insert sub-item"_s << true;
    // Selection is kept apart from the cached answers, so changing it costs no new request.
    QTest::newRow("item selected") << u"select"_s << false;
}

void ReportOwnerDataTest::cacheInvalidation()
{
    QFETCH(QString, change);
    QFETCH(bool, asksAgain);
    ReportModel model;
    model.SetStyle(RCS_OWNERDATA);
    Owner owner;
    bind(model, owner);
    defineColumns(model, 2);
    model.SetItemCount(1000);
    QCOMPARE(model.GetItemText(5, 0), u"row 5 col 0"_s);
    // The read above put item 5 in the cache. Each change below is judged by whether the next read
    // has to ask again.
    const qsizetype before = owner.requests.size();

    if (change == "read 11"_L1)
        model.GetItemText(11, 0);
    else if (change == "read 133"_L1)
        model.GetItemText(133, 0);
    else if (change == "row state"_L1)
        model.SetRowState(5, RCIS_BOLD, RCIS_BOLD);
    else if (change == "other row state"_L1)
        model.SetRowState(6, RCIS_BOLD, RCIS_BOLD);
    else if (change == "shrink"_L1)
        model.SetItemCount(5), model.SetItemCount(1000);
    else if (change == "shrink above"_L1)
        model.SetItemCount(6);
    else if (change == "drop all"_L1)
        model.CacheDrop(-2);
    else if (change == "drop"_L1)
        model.CacheDrop(5);
    else if (change == "cache off"_L1)
        model.SetCacheEnabled(false);
    else if (change == "insert sub-item"_L1)
        model.DefineSubItem(u"new"_s, 0);
    else if (change == "select"_L1)
        model.SelectItem(5, false);
    // Taken after the change because reading item 11 or 133 makes a request of its own, which must
    // not count as item 5 being asked for again.
    const qsizetype afterChange = owner.requests.size();

    // Inserting a sub-item at 0 moves the old one to index 1. The owner answers by the new index,
    // so the text must be "row 5 col 1" and not the cached "row 5 col 0".
    const int subItem = change == "insert sub-item"_L1 ? 1 : 0;
    QCOMPARE(model.GetItemText(5, subItem), u"row 5 col %1"_s.arg(subItem));
    QCOMPARE(owner.requests.size() > afterChange, asksAgain);
    // The change itself may cost one request at most, which is what reading another item needs.
    QVERIFY(afterChange - before <= 1);
}

void ReportOwnerDataTest::storingOperationsRefused()
{
    ReportModel model;
    model.SetStyle(RCS_OWNERDATA);
    Owner owner;
    bind(model, owner);
    defineColumns(model, 1);
    model.SetItemCount(10);
    // Calls that return an index refuse with -2 and the others with false. The count and the texts
    // checked further down must be unchanged by all of them.
    QCOMPARE(model.AddItem(u"x"_s), -2);
    QCOMPARE(model.InsertItem(0, u"x"_s), -2);
    QCOMPARE(model.CommitNewItem(), -2);
    QCOMPARE(model.DeleteItem(3), -2);
    QVERIFY(!model.DeleteItemData(3));
    QVERIFY(!model.DeleteAllItems());
    QVERIFY(!model.SetItemText(3, 0, u"x"_s));
    QVERIFY(!model.SetItemData(3, 5));
    QVERIFY(!model.SortItems(0, true));
    QVERIFY(!model.MoveRowUp(3));
    QVERIFY(!model.MoveRowDown(3));
    QVERIFY(!model.SetRowOrder({}));
    ReportFindInfo find;
    find.flags = RCFI_TEXT;
    find.text = u"row 7 col 0"_s;
    // The owner would give exactly this text for row 7, but the result is 0 and not 7, as the
    // search does not go through the owner's rows.
    QCOMPARE(model.FindItem(find, 0, -1), 0);
    QCOMPARE(model.GetItemCount(), 10);
    QCOMPARE(model.GetItemText(3, 0), u"row 3 col 0"_s);
    // The refused calls sent the owner no notification either.
    QVERIFY(owner.others.isEmpty());

    ReportModel tree;
    // With both styles set, owner-data mode wins: the count is accepted, while tree items can be
    // neither inserted nor fetched.
    tree.SetStyle(RCS_OWNERDATA | RCS_TREE);
    defineColumns(tree, 1);
    tree.SetItemCount(4);
    QCOMPARE(tree.InsertTreeItem(u"x"_s, -1, -1, -1, TVI_ROOT, TVI_LAST), nullptr);
    QCOMPARE(tree.GetTreeItem(2), nullptr);
    QCOMPARE(tree.GetItemCount(), 4);
}

void ReportOwnerDataTest::setItemCountRefused_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("count");
    QTest::newRow("list mode") << 0 << 5;
    QTest::newRow("tree mode") << int(RCS_TREE) << 5;
    // Here the mode is right and the count alone is the reason for refusal.
    QTest::newRow("negative count") << int(RCS_OWNERDATA) << -1;
}

void ReportOwnerDataTest::setItemCountRefused()
{
    QFETCH(int, style);
    QFETCH(int, count);
    ReportModel model;
    model.SetStyle(style);
    defineColumns(model, 1);
    // A refused call must leave the model empty, with neither items nor rows.
    QVERIFY(!model.SetItemCount(count));
    QCOMPARE(model.GetItemCount(), 0);
    QCOMPARE(model.RowCount(), 0);
}

void ReportOwnerDataTest::selectionKeptByControl()
{
    ReportModel model;
    model.SetStyle(RCS_OWNERDATA);
    Owner owner;
    owner.selectedClaim = 30;
    bind(model, owner);
    defineColumns(model, 1);
    model.SetItemCount(kMillion);
    // Puts item 12 in the cache before it is selected. Its state must still show the selection
    // later, so the selected bit has to be added when the state is read, not stored with the
    // answer.
    model.GetItemText(12, 0);

    // The range runs backwards from 20 to 10 and includes both ends, which makes 11 items. The
    // focus goes to the first argument, 20.
    model.SelectRows(20, 10, true, false, false, true);
    QCOMPARE(model.FocusedRow(), 20);
    QCOMPARE(model.SelectedItems().size(), 11);
    QVERIFY(model.GetRowState(12) & RCIS_SELECTED);
    QVERIFY(model.GetRowState(15) & RCIS_SELECTED);
    QVERIFY(model.GetRowState(20) & RCIS_FOCUSED);
    // What the owner claims does not make an item selected.
    QVERIFY(!(model.GetRowState(30) & RCIS_SELECTED));
    QCOMPARE(model.GetFirstSelectedRow(), 10);
    QCOMPARE(model.GetNextSelectedRow(19), 20);
    QCOMPARE(model.GetNextSelectedRow(20), -2);
    // Each newly selected item sends its own notification, so 11 are expected.
    int changed = 0;
    for (const ReportNotify &n : std::as_const(owner.others))
        changed += n.code == RCN_SELECTIONCHANGED;
    QCOMPARE(changed, 11);

    // This call adds to the selection: the next selected row after 20 becomes 999999. The later
    // call for 500000 replaces everything.
    model.SelectRows(999999, 999999, true, true, true, false);
    QCOMPARE(model.GetNextSelectedRow(20), 999999);
    // Clearing the bit through the row state must also take the item out of the selection list.
    model.SetRowState(15, 0, RCIS_SELECTED);
    QVERIFY(!(model.GetRowState(15) & RCIS_SELECTED));
    QVERIFY(!model.SelectedItems().contains(15));
    model.SelectRows(500000, 500000, true, false, false, false);
    QCOMPARE(model.SelectedItems(), QList<int>{500000});
    QVERIFY(!(model.GetRowState(12) & RCIS_SELECTED));

    QVERIFY(model.SetFocusCell(999999, 0));
    QCOMPARE(model.FocusedRow(), 999999);
    // A refused focus change leaves the focus where it was.
    QVERIFY(!model.SetFocusCell(kMillion, 0));
    QCOMPARE(model.FocusedRow(), 999999);
}

void ReportOwnerDataTest::selectAllAsksNothing()
{
    ReportModel model;
    model.SetStyle(RCS_OWNERDATA);
    Owner owner;
    bind(model, owner);
    defineColumns(model, 1);
    model.SetItemCount(kMillion);
    model.SelectAll();
    // The list of selected items does hold a million entries, but building it and stepping through
    // it needs no data from the owner.
    QCOMPARE(model.SelectedItems().size(), kMillion);
    QCOMPARE(model.GetNextSelectedRow(kMillion - 2), kMillion - 1);
    model.InvertSelection();
    QVERIFY(model.SelectedItems().isEmpty());
    model.SelectAll();
    model.SelectRows(7, 7, true, false, false, false);
    QCOMPARE(model.SelectedItems(), QList<int>{7});
    QVERIFY(owner.requests.isEmpty());
}

void ReportOwnerDataTest::shrinkingCountDropsSelectionAndFocus()
{
    ReportModel model;
    model.SetStyle(RCS_OWNERDATA);
    Owner owner;
    bind(model, owner);
    defineColumns(model, 1);
    model.SetItemCount(100);
    // Selects rows 10 to 90, which is 81 rows, with the focus on 90.
    model.SelectRows(90, 10, true, false, false, false);
    QCOMPARE(model.FocusedRow(), 90);
    QVERIFY(model.SetItemCount(50));
    // The focus moves to the new last row, 49, and rows 10 to 49 stay selected, which makes 40.
    QCOMPARE(model.FocusedRow(), 49);
    QCOMPARE(model.SelectedItems().size(), 40);
    QCOMPARE(model.GetNextSelectedRow(48), 49);
    QCOMPARE(model.GetNextSelectedRow(49), -2);
    // Rows that come back later are not selected.
    model.SetItemCount(100);
    QVERIFY(!(model.GetRowState(60) & RCIS_SELECTED));
    QVERIFY(model.SetItemCount(0));
    // With no rows left there is no focus to keep, and -1 stands for that.
    QCOMPARE(model.FocusedRow(), -1);
    QVERIFY(model.SelectedItems().isEmpty());
    QCOMPARE(model.GetItemText(0, 0), QString());
}

void ReportOwnerDataTest::switchingModeKeepsItemsApart()
{
    ReportModel model;
    Owner owner;
    bind(model, owner);
    defineColumns(model, 1);
    for (const QString &text : {u"a"_s, u"b"_s, u"c"_s})
        model.AddItem(text);
    model.SelectItem(1, false);

    // Entering owner-data mode starts with a count of 0 and no selection, even though three items
    // are stored. Row 1 was selected in the list and must not be selected here.
    model.SetStyle(RCS_OWNERDATA);
    QCOMPARE(model.GetItemCount(), 0);
    QVERIFY(model.SelectedItems().isEmpty());
    QCOMPARE(model.GetItemText(0, 0), QString());
    model.SetItemCount(5);
    QCOMPARE(model.GetItemText(1, 0), u"row 1 col 0"_s);
    QVERIFY(!(model.GetRowState(1) & RCIS_SELECTED));
    model.SelectItem(4, false);

    // Going back brings out the three stored items with their texts, but the selection of neither
    // mode: not row 1 from before, and not row 4, which the list does not have.
    model.SetStyle(0);
    QCOMPARE(model.GetItemCount(), 3);
    QCOMPARE(model.GetItemText(1, 0), u"b"_s);
    QVERIFY(model.SelectedItems().isEmpty());
    QCOMPARE(model.GetFirstSelectedRow(), -2);
    QVERIFY(!(model.GetRowState(1) & RCIS_SELECTED));
}

void ReportOwnerDataTest::paintAsksOnlyForRowsInView()
{
    CReportCtrl ctrl;
    Owner owner;
    setUp(ctrl, owner, kMillion);
    // Showing the control may already have filled the cache. Dropping all of it makes the next
    // painting ask again, so the log shows what painting needs.
    ctrl.Model().CacheDrop(-2);
    owner.requests.clear();
    paint(ctrl);
    QVERIFY(ctrl.PaintedRows() >= 10);
    // Ten rows fit fully and an eleventh may be partly in view, so items 0 to 10 are allowed.
    const QSet<int> asked = owner.items();
    QVERIFY(asked.size() >= 10);
    for (int item : asked)
        QVERIFY2(item >= 0 && item <= 10, qPrintable(QString::number(item)));
    // At most one request for each shown cell and one for each row's own values.
    QVERIFY(owner.requests.size() <= 11 * 4);

    // Painting the same rows a second time must be served from the cache alone.
    owner.requests.clear();
    paint(ctrl);
    QVERIFY(owner.requests.isEmpty());

    // The scroll bar counts in rows, so this value makes row 500000 the first in view.
    ctrl.verticalScrollBar()->setValue(500000);
    owner.requests.clear();
    paint(ctrl);
    for (int item : owner.items())
        QVERIFY(item >= 500000 && item <= 500010);
    QVERIFY(owner.requests.size() <= 11 * 4);
}

void ReportOwnerDataTest::drawsTheOwnersData()
{
    Owner owner;
    // Lies within the last ten rows, 999990 to 999999, so the comparison covers a bold row as
    // well. It corresponds to stored item 3.
    owner.boldItem = 999993;
    CReportCtrl virtualCtrl;
    setUp(virtualCtrl, owner, kMillion);
    // One past any valid position. The scroll bar clamps it to its maximum, which puts row 999990
    // at the top.
    virtualCtrl.verticalScrollBar()->setValue(kMillion);

    // The same rows stored in an ordinary control.
    CReportCtrl stored;
    // The control with a million rows has a vertical scroll bar and ten rows alone might not show
    // one. Forcing it keeps both viewports the same width, as the images must match in size.
    stored.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    show(stored);
    ReportModel &model = stored.Model();
    for (int item = 0; item < 10; ++item) {
        ReportItemInfo info;
        info.item = item;
        info.subItem = 0;
        QCOMPARE(model.InsertItem(info), item);
        for (int subItem = 0; subItem < 3; ++subItem) {
            ReportItemInfo values;
            ReportNotify n;
            n.code = RCN_GETITEMDATA;
            // The owner is asked about the big control's row, for example 999993 for item 3. The
            // result is then stored under the small index, so both controls have the same content
            // at the same height.
            n.item = kMillion - 10 + item;
            n.subItem = subItem;
            n.info = &values;
            owner.answer(n);
            values.item = item;
            values.subItem = subItem;
            // Item data is left out of the mask, so the owner's 77 is not stored.
            values.mask = RCIF_TEXT | RCIF_IMAGE | RCIF_CHECK | RCIF_STATE;
            QVERIFY(model.SetItem(values));
        }
    }
    stored.Refresh();
    QCOMPARE(virtualCtrl.FirstRow(), kMillion - 10);
    const QImage expected = paint(stored);
    const QImage shown = paint(virtualCtrl);
    QCOMPARE(shown, expected);
    // Two empty pictures would also be equal. This makes sure something was really drawn.
    QImage blank(shown.size(), shown.format());
    blank.fill(virtualCtrl.palette().color(QPalette::Base));
    QVERIFY(shown != blank);
}

void ReportOwnerDataTest::endKeyAsksForLastRows()
{
    CReportCtrl ctrl;
    Owner owner;
    setUp(ctrl, owner, kMillion);
    paint(ctrl);
    // Cleared again after the key press, so that only the requests of the painting that follows
    // are judged.
    owner.requests.clear();
    QTest::keyClick(&ctrl, Qt::Key_End);
    QCOMPARE(ctrl.Model().FocusedRow(), kMillion - 1);
    QCOMPARE(ctrl.Model().SelectedItems(), QList<int>{kMillion - 1});
    // The last page starts ten rows before the end, at 999990, so the last row is fully in view.
    QCOMPARE(ctrl.FirstRow(), kMillion - 10);
    owner.requests.clear();
    paint(ctrl);
    const QSet<int> asked = owner.items();
    QVERIFY(asked.contains(kMillion - 1));
    QVERIFY(asked.contains(kMillion - 10));
    for (int item : asked)
        QVERIFY(item >= kMillion - 10 && item < kMillion);
    QTest::keyClick(&ctrl, Qt::Key_Home);
    QCOMPARE(ctrl.FirstRow(), 0);
    QCOMPARE(ctrl.Model().SelectedItems(), QList<int>{0});

    // Shrinking the count while at the end brings the view back in range.
    ctrl.verticalScrollBar()->setValue(kMillion);
    QVERIFY(ctrl.SetItemCount(25));
    // 25 rows less the 10 in view leaves 15 as the last possible first row.
    QCOMPARE(ctrl.FirstRow(), 15);
    owner.requests.clear();
    paint(ctrl);
    for (int item : owner.items())
        QVERIFY(item >= 15 && item < 25);
}

void ReportOwnerDataTest::clickAndKeysSelectByIndex()
{
    CReportCtrl ctrl;
    Owner owner;
    setUp(ctrl, owner, kMillion);
    ctrl.verticalScrollBar()->setValue(700000);
    ReportHitTestInfo hit;
    // Taking the point from the cell's rectangle ties GetCellRect, HitTest and the real click to
    // the same geometry, at an index far from the start.
    hit.point = ctrl.GetCellRect(700003, 1).center();
    QCOMPARE(ctrl.HitTest(hit), 700003);
    QCOMPARE(hit.row, 700003);
    QCOMPARE(hit.subItem, 1);
    QTest::mouseClick(ctrl.viewport(), Qt::LeftButton, {}, hit.point);
    QCOMPARE(ctrl.Model().FocusedRow(), 700003);
    // The click set the starting row, and each Shift+Down extends the range by one, which gives
    // 700003 to 700005.
    QTest::keyClick(&ctrl, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&ctrl, Qt::Key_Down, Qt::ShiftModifier);
    QList<int> selected = ctrl.Model().SelectedItems();
    // Sorted first because the test does not depend on the order in which selected items are
    // returned.
    std::sort(selected.begin(), selected.end());
    QCOMPARE(selected, (QList<int>{700003, 700004, 700005}));
    // Without Shift the range collapses to the one row that takes the focus, and the view must
    // follow it.
    QTest::keyClick(&ctrl, Qt::Key_PageDown);
    QCOMPARE(ctrl.Model().SelectedItems(), QList<int>{ctrl.Model().FocusedRow()});
    QVERIFY(ctrl.IsItemVisible(ctrl.Model().FocusedRow(), true));
    QVERIFY(ctrl.EnsureVisible(3, true));
    // Row 3 lies above the view, so scrolling stops with it as the first row.
    QCOMPARE(ctrl.FirstRow(), 3);
    QVERIFY(!ctrl.EnsureVisible(kMillion, true));
}

// The control stores nothing; what it shows next is the owner's answer.
void ReportOwnerDataTest::editedTextGoesToOwnerOnly()
{
    CReportCtrl ctrl;
    Owner owner;
    setUp(ctrl, owner, 100, RCS_FOCUSCELL);
    QVERIFY(ctrl.Model().SetFocusCell(2, 1));
    QVERIFY(ctrl.BeginEdit(2, 1, 1));
    QVERIFY(ctrl.Editor());
    QCOMPARE(ctrl.Editor()->text(), u"row 2 col 1"_s);
    ctrl.Editor()->setText(u"changed"_s);
    // Cleared after the editor has opened, so that the single entry expected below is the end of
    // the edit.
    owner.others.clear();
    QTest::keyClick(ctrl.Editor(), Qt::Key_Return);
    // Waits with a timeout, since the editor need not be gone as soon as the key press returns.
    QTRY_VERIFY(!ctrl.Editor());
    QCOMPARE(owner.others.size(), 1);
    QCOMPARE(owner.others.at(0).code, int(RCN_ENDEDIT));
    QCOMPARE(owner.others.at(0).text, u"changed"_s);
    // The old text was in use when the edit began. Getting the new one means the cell was asked
    // for again and not answered from an old cache entry.
    QCOMPARE(ctrl.Model().GetItemText(2, 1), u"changed"_s);
    QCOMPARE(ctrl.Model().GetItemText(2, 0), u"row 2 col 0"_s);
}

void ReportOwnerDataTest::headerClickDoesNotSort()
{
    CReportCtrl ctrl;
    Owner owner;
    setUp(ctrl, owner, 100);
    owner.others.clear();
    // Aims 20 pixels into the first section at half height, inside the header cell and away from
    // its left edge.
    QTest::mouseClick(ctrl.GetHeaderCtrl()->viewport(), Qt::LeftButton, {},
                      QPoint(ctrl.GetHeaderCtrl()->sectionViewportPosition(0) + 20, ctrl.GetHeaderCtrl()->height() / 2));
    // The click is still reported to the owner, as exactly one notification, but the control draws
    // no sorting from it.
    QCOMPARE(owner.others.size(), 1);
    QCOMPARE(owner.others.at(0).code, int(RCN_COLUMNCLICK));
    int subItem = 0;
    bool ascending = true;
    // The two variables are only there to receive a result. The false return is what shows that no
    // sort column is set.
    QVERIFY(!ctrl.Model().GetSortColumn(subItem, ascending));
    QVERIFY(!ctrl.SortItems(0, true));
    QCOMPARE(ctrl.Model().GetItemText(0, 0), u"row 0 col 0"_s);
}

// The test class is declared in a .cpp file, so its moc output has to be included at the end,
// after the class.
TALIRO_TEST_MAIN(ReportOwnerDataTest)
#include "tst_reportownerdata.moc"
