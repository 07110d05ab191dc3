/*
 * Drives a ReportModel directly and checks its rules for items, cells, selection, focus, sorting,
 * searching, tree nodes, clipboard text, column layout and palette. Items are known by number and
 * rows by position; RowToItem and GetRowOfItem lead from one to the other, and much of the code
 * checks that both still agree after inserts, deletes, sorting and collapsing. In tree mode each
 * node also carries its item number, which has to follow every renumbering. A tree test sets the
 * style first, then calls fill for the columns alone, then inserts nodes. Several tests install a
 * notifier to see the order of events or to refuse a change.
 */
#include "controls/ReportModel.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"

#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

// Rules of the report control's data, without any widget.
class ReportModelTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void insertDeleteRenumbersSelection_data();
    void insertDeleteRenumbersSelection();
    void cellsKeepTheirValues();
    void changeWritesOnlyAnotherValue_data();
    void changeWritesOnlyAnotherValue();
    void cellsFollowSubItemsInsertedAndDeleted();
    void separatorInTextKeptWhole_data();
    void separatorInTextKeptWhole();
    void sortByColumnAndDirection_data();
    void sortByColumnAndDirection();
    void sortRefusesHiddenColumn();
    void findItem_data();
    void findItem();
    void wildcard_data();
    void wildcard();
    void selectRowsRanges_data();
    void selectRowsRanges();
    void refusedSelectionChangeKeepsState();
    void treeInsertPositions_data();
    void treeInsertPositions();
    void treeNewNodeCollapsedAndChildCount();
    void collapseMovesFocusToCollapsedAncestor();
    void expandBranchDepth_data();
    void expandBranchDepth();
    void deleteTreeItemFocus_data();
    void deleteTreeItemFocus();
    void deleteBranchNeverFocusesDeletedNode();
    void treeRowsFollowEachInsert_data();
    void treeRowsFollowEachInsert();
    void rowMapFollowsManyInsertsAnywhere();
    void deleteTreeItemsAtOnce_data();
    void deleteTreeItemsAtOnce();
    void deleteAllItemsNotifiesInOrder_data();
    void deleteAllItemsNotifiesInOrder();
    void treeModeRefusals();
    void rowTextForClipboard_data();
    void rowTextForClipboard();
    void clipboardTextInRowOrder();
    void layoutText();
    void layoutTextRejected_data();
    void layoutTextRejected();
    void paletteIndicesChecked_data();
    void paletteIndicesChecked();
};

namespace {

// A model with the given sub-items shown in order, and one item per text
// (sub-item 0).
void fill(ReportModel &model, const QStringList &texts, int subItems = 1)
{
    // Sub-items come before texts, because AddItem writes into sub-item 0. Tree tests pass no
    // texts, as AddItem is refused in tree mode, and use this loop only for the columns.
    for (int i = 0; i < subItems; ++i) {
        model.DefineSubItem(QStringLiteral("c%1").arg(i), i, 50);
        model.ActivateColumn(i, i);
    }
    for (const QString &text : texts)
        model.AddItem(text);
}

// Goes through RowToItem, so the texts come in the order shown and not by item number. Items
// inside a collapsed branch have no row and are missing from the result.
QStringList rowTexts(const ReportModel &model, int subItem = 0)
{
    QStringList texts;
    for (int row = 0; row < model.RowCount(); ++row)
        texts << model.GetItemText(model.RowToItem(row), subItem);
    return texts;
}

QStringList treeRows(const ReportModel &model)
{
    return rowTexts(model);
}

} // namespace

void ReportModelTest::insertDeleteRenumbersSelection_data()
{
    QTest::addColumn<bool>("insert");
    QTest::addColumn<int>("at");
    QTest::addColumn<QList<int>>("selectedAfter");
    QTest::addColumn<QStringList>("rowsAfter");
    // Items a b c d with b and d selected.
    QTest::newRow("insert before both") << true << 0 << QList<int>{2, 4} << QStringList{u"new"_s, u"a"_s, u"b"_s, u"c"_s, u"d"_s};
    // Item b at 1 lies before the new item and keeps its number, while d moves from 3 to 4.
    QTest::newRow("insert between") << true << 2 << QList<int>{1, 4} << QStringList{u"a"_s, u"b"_s, u"new"_s, u"c"_s, u"d"_s};
    QTest::newRow("insert at end") << true << 4 << QList<int>{1, 3} << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"new"_s};
    // The selection of b goes with b; it does not pass to c, which takes over number 1. Item d
    // moves from 3 to 2.
    QTest::newRow("delete selected") << false << 1 << QList<int>{2} << QStringList{u"a"_s, u"c"_s, u"d"_s};
    QTest::newRow("delete before") << false << 0 << QList<int>{0, 2} << QStringList{u"b"_s, u"c"_s, u"d"_s};
    QTest::newRow("delete last") << false << 3 << QList<int>{1} << QStringList{u"a"_s, u"b"_s, u"c"_s};
}

void ReportModelTest::insertDeleteRenumbersSelection()
{
    QFETCH(bool, insert);
    QFETCH(int, at);
    QFETCH(QList<int>, selectedAfter);
    QFETCH(QStringList, rowsAfter);
    ReportModel model;
    fill(model, {u"a"_s, u"b"_s, u"c"_s, u"d"_s});
    model.SelectItem(1, false);
    model.SelectItem(3, true);
    if (insert)
        QCOMPARE(model.InsertItem(at, u"new"_s), at);
    else
        QVERIFY(model.DeleteItem(at));
    QList<int> selected = model.SelectedItems();
    // The order of the selected items is not part of this rule, so the list is sorted before it is
    // compared.
    std::sort(selected.begin(), selected.end());
    QCOMPARE(selected, selectedAfter);
    QCOMPARE(rowTexts(model), rowsAfter);
    // Selection is held twice, as a list of items and as a state bit in each record. Both have to
    // be renumbered together, so every item is checked against the list.
    for (int item = 0; item < model.GetItemCount(); ++item) {
        const bool bit = model.ItemRecord(item)->state & RCIS_SELECTED;
        QCOMPARE(bit, selectedAfter.contains(item));
    }
}

void ReportModelTest::cellsKeepTheirValues()
{
    ReportModel model;
    fill(model, {}, 3);
    ReportItemInfo info;
    info.item = 0;
    // The item is created through its third cell, which leaves cells 0 and 1 unwritten. They read
    // as an empty text and as image -1.
    info.subItem = 2;
    info.mask = RCIF_TEXT | RCIF_CHECK;
    info.text = u"two"_s;
    info.check = 1;
    QCOMPARE(model.InsertItem(info), 0);
    QCOMPARE(model.GetItemText(0, 0), QString());
    QCOMPARE(model.GetItemImage(0, 1), -1);
    QCOMPARE(model.GetItemText(0, 2), u"two"_s);

    // An image alone keeps text, check and state; the selected bit is the control's.
    ReportItemInfo image;
    image.item = 0;
    image.subItem = 2;
    // The mask names what is written. Text and check are not in it, so the values stored by the
    // insert must survive.
    image.mask = RCIF_IMAGE | RCIF_STATE;
    image.image = 4;
    image.state = RCIS_SELECTED | RCIS_BOLD;
    QVERIFY(model.SetItem(image));
    ReportItemInfo read;
    read.item = 0;
    read.subItem = 2;
    // Only the text is asked for, yet check, image and state are expected too: GetItem fills them
    // whatever the mask says.
    read.mask = RCIF_TEXT;
    QVERIFY(model.GetItem(read));
    QCOMPARE(read.text, u"two"_s);
    QCOMPARE(read.check, 1);
    QCOMPARE(read.image, 4);
    // Bold was stored and selected was dropped, so the state reads as RCIS_BOLD alone and the
    // selection list stays empty. Selection changes go through the selection methods.
    QCOMPARE(read.state & (RCIS_SELECTED | RCIS_BOLD), int(RCIS_BOLD));
    QVERIFY(model.SelectedItems().isEmpty());

    // An empty text is text; no text is not.
    model.SetItemText(0, 1, QString());
    read.subItem = 1;
    QVERIFY(model.GetItem(read));
    QVERIFY(read.mask & RCIF_TEXT);
    // The mask still has the text bit from the read before, so GetItem must clear it for a cell
    // that was never given a text. This is how a caller tells an empty text from none.
    read.subItem = 0;
    QVERIFY(model.GetItem(read));
    QVERIFY(!(read.mask & RCIF_TEXT));

    // One item and three sub-items exist, so item 1 and sub-item 3 are each the first number past
    // the end.
    read.item = 1;
    QVERIFY(!model.GetItem(read));
    read.item = 0;
    read.subItem = 3;
    QVERIFY(!model.GetItem(read));
}

void ReportModelTest::changeWritesOnlyAnotherValue_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("written");
    // A cell keeps 255 characters, so 300 is long enough for the cut to matter.
    const QString longText = QString(300, u'x');
    QTest::newRow("same text") << u"12 KB"_s << u"12 KB"_s << false;
    QTest::newRow("other text") << u"12 KB"_s << u"13 KB"_s << true;
    QTest::newRow("longer text") << u"12 KB"_s << u"12 KB/s"_s << true;
    QTest::newRow("empty over a text") << u"12 KB"_s << QString() << true;
    QTest::newRow("empty over empty") << QString() << QString() << false;
    QTest::newRow("same long text, cut alike") << longText << longText << false;
    // The texts differ at index 299, which lies past the cut at 255. Both are stored alike, so
    // nothing is written. The next row differs at index 0 and is written.
    QTest::newRow("long text differing after the cut") << longText << longText.left(299) + u'y' << false;
    QTest::newRow("long text differing before the cut") << longText << u'y' + longText.mid(1) << true;
}

// A change compares with what the cell holds, as the cell holds it (cut
// to its length); a cell never written takes any text.
void ReportModelTest::changeWritesOnlyAnotherValue()
{
    QFETCH(QString, stored);
    QFETCH(QString, text);
    QFETCH(bool, written);
    ReportModel model;
    fill(model, {u"row"_s, u"fresh"_s}, 3);
    model.SetItemText(0, 1, stored);
    // The image shares the cell with the text and must still be 5 after the text is changed or
    // left alone.
    model.SetItemImage(0, 1, 5);
    QCOMPARE(model.ChangeItemText(0, 1, text), written);
    QCOMPARE(model.GetItemText(0, 1), text.left(255));
    QCOMPARE(model.GetItemImage(0, 1), 5);
    // This cell was never written, so even an empty text counts as a change and the result is true
    // for each data row.
    QVERIFY(model.ChangeItemText(1, 2, text));
    QCOMPARE(model.GetItemText(1, 2), text.left(255));

    QVERIFY(!model.ChangeItemImage(0, 1, 5));
    QVERIFY(model.ChangeItemImage(0, 1, 6));
    QCOMPARE(model.GetItemImage(0, 1), 6);
    QCOMPARE(model.GetItemText(0, 1), text.left(255));
    // Items 0 and 1 and sub-items 0 to 2 exist. A change outside them returns false, the same
    // answer as for an equal value.
    QVERIFY(!model.ChangeItemText(2, 1, text));
    QVERIFY(!model.ChangeItemImage(0, 3, 1));
}

// Each cell stays with its sub-item when sub-items come and go before it,
// the item that shows no row yet included.
void ReportModelTest::cellsFollowSubItemsInsertedAndDeleted()
{
    ReportModel model;
    fill(model, {u"a"_s}, 3);
    model.SetItemText(0, 2, u"last"_s);
    model.SetItemImage(0, 1, 3);
    // Item -1 is the row for a new item. It has cells of its own, which must move with the
    // sub-items just as those of item 0 do.
    model.SetItemText(-1, 2, u"new last"_s);
    // Index 1 is taken, so the new sub-item pushes the later ones up: the image goes from 1 to 2
    // and the text from 2 to 3. Cell 1 is left empty.
    model.DefineSubItem(u"inserted"_s, 1);
    QCOMPARE(model.GetItemText(0, 0), u"a"_s);
    QCOMPARE(model.GetItemText(0, 1), QString());
    QCOMPARE(model.GetItemImage(0, 2), 3);
    QCOMPARE(model.GetItemText(0, 3), u"last"_s);
    QCOMPARE(model.GetItemText(-1, 3), u"new last"_s);
    // Removes the sub-item that now holds the image. The text behind it drops from 3 back to 2,
    // and the image is gone instead of passing to its neighbour.
    QVERIFY(model.DeleteSubItem(2));
    QCOMPARE(model.GetItemImage(0, 2), -1);
    QCOMPARE(model.GetItemText(0, 2), u"last"_s);
    QCOMPARE(model.GetItemText(-1, 2), u"new last"_s);
    // The new-item row becomes item 1, after the one item there is, and brings its cells along.
    QCOMPARE(model.CommitNewItem(), 1);
    QCOMPARE(model.GetItemText(1, 2), u"new last"_s);
}

void ReportModelTest::separatorInTextKeptWhole_data()
{
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("text");
    QTest::newRow("bar in text") << u"|"_s << u"a|b"_s;
    QTest::newRow("escape in text") << u"|"_s << u"C:\\dir\\"_s;
    // Backslash, bar, backslash: an escape stands before the separator and another ends the text,
    // so a reader that takes either one for its own mark would cut or lose characters.
    QTest::newRow("escape before bar") << u"|"_s << u"\\|\\"_s;
    QTest::newRow("other separator") << u";"_s << u"x;y|z"_s;
    // Digits and commas in parentheses followed by the separator must come back as plain text,
    // like any other content.
    QTest::newRow("parenthesis in text") << u"|"_s << u"(1,2,3,4,5)|"_s;
}

void ReportModelTest::separatorInTextKeptWhole()
{
    QFETCH(QString, separator);
    QFETCH(QString, text);
    ReportModel model;
    // The separator is set before the items are written, so that they are stored under the one
    // being tested.
    model.SetSeparator(separator.at(0));
    fill(model, {}, 3);
    model.AddItem(text);
    // The plain cell between the two difficult ones shows whether either text spills over into its
    // neighbour.
    model.SetItemText(0, 1, u"middle"_s);
    model.SetItemText(0, 2, text);
    QCOMPARE(model.GetItemText(0, 0), text);
    QCOMPARE(model.GetItemText(0, 1), u"middle"_s);
    QCOMPARE(model.GetItemText(0, 2), text);

    // Items written before the separator changes still read and take new values.
    model.SetSeparator(u'#');
    QCOMPARE(model.GetItemText(0, 0), text);
    QCOMPARE(model.GetItemText(0, 2), text);
    // The new text contains the new separator and goes into an item written under the old one. The
    // cells on both sides must come out unchanged.
    model.SetItemText(0, 1, u"a#b"_s);
    QCOMPARE(model.GetItemText(0, 0), text);
    QCOMPARE(model.GetItemText(0, 1), u"a#b"_s);
    QCOMPARE(model.GetItemText(0, 2), text);
}

void ReportModelTest::sortByColumnAndDirection_data()
{
    QTest::addColumn<int>("subItem");
    QTest::addColumn<bool>("ascending");
    QTest::addColumn<QStringList>("expected");
    // Sub-item 0: names; sub-item 1: sizes with two equal ones.
    QTest::newRow("names up") << 0 << true << QStringList{u"Bob"_s, u"ann"_s, u"carl"_s, u"dave"_s};
    // The comparison of names heeds case: 'B' (66) comes before 'a' (97), so Bob is first going up
    // and last going down.
    QTest::newRow("names down") << 0 << false << QStringList{u"dave"_s, u"carl"_s, u"ann"_s, u"Bob"_s};
    QTest::newRow("sizes up") << 1 << true << QStringList{u"1"_s, u"2"_s, u"2"_s, u"3"_s};
    QTest::newRow("sizes down") << 1 << false << QStringList{u"3"_s, u"2"_s, u"2"_s, u"1"_s};
}

void ReportModelTest::sortByColumnAndDirection()
{
    QFETCH(int, subItem);
    QFETCH(bool, ascending);
    QFETCH(QStringList, expected);
    ReportModel model;
    fill(model, {u"carl"_s, u"ann"_s, u"dave"_s, u"Bob"_s}, 2);
    // By item number: carl 2, ann 3, dave 2, Bob 1. Comparing the sorted sizes alone leaves the
    // order of the two equal ones open.
    const QStringList sizes{u"2"_s, u"3"_s, u"2"_s, u"1"_s};
    for (int i = 0; i < sizes.size(); ++i)
        model.SetItemText(i, 1, sizes.at(i));
    model.SelectRows(1, 1, true, false, false, false); // focus on "ann"
    QVERIFY(model.SortItems(subItem, ascending));
    QCOMPARE(rowTexts(model, subItem), expected);
    // Sorting moves rows and leaves item numbers alone. With sizes going up, ann moves from row 1
    // to row 3, and the focused row must move too so that it still leads to item 1.
    QCOMPARE(model.RowToItem(model.FocusedRow()), 1);
    int sortSubItem = -1;
    // Both variables start with values other than the expected ones, so the check fails if
    // GetSortColumn leaves them untouched.
    bool sortAscending = !ascending;
    QVERIFY(model.GetSortColumn(sortSubItem, sortAscending));
    QCOMPARE(sortSubItem, subItem);
    QCOMPARE(sortAscending, ascending);
}

void ReportModelTest::sortRefusesHiddenColumn()
{
    ReportModel model;
    fill(model, {u"b"_s, u"a"_s});
    // The sub-item is defined but never activated, so no column shows it and sorting by it is
    // refused with the rows unchanged.
    model.DefineSubItem(u"hidden"_s, 1);
    QVERIFY(!model.SortItems(1, true));
    // The outer parentheses are needed: braces do not stop the macro from taking the comma in the
    // list for the end of an argument.
    QCOMPARE(rowTexts(model), (QStringList{u"b"_s, u"a"_s}));
    ReportModel empty;
    fill(empty, {});
    // Sub-item 0 is shown here, so it is the lack of items that makes the sort return false.
    QVERIFY(!empty.SortItems(0, true));
}

void ReportModelTest::findItem_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("found");
    // Items: apple, banana, apricot, cherry; the new-item row says "apex".
    QTest::newRow("exact forward") << int(RCFI_TEXT) << u"apricot"_s << 0 << 2;
    // The result -2 means not found, because -1 is a real answer: the new-item row.
    QTest::newRow("exact is case sensitive") << int(RCFI_TEXT) << u"Apricot"_s << 0 << -2;
    // The search begins after the start item. Apple at 0 matches the prefix too, but it is the
    // start, so apricot at 2 is found.
    QTest::newRow("prefix forward") << (RCFI_TEXT | RCFI_PARTIAL) << u"ap"_s << 0 << 2;
    QTest::newRow("no wrap stops at end") << (RCFI_TEXT | RCFI_PARTIAL) << u"ap"_s << 2 << -2;
    // From 2 the search tries cherry at 3, then goes on at -1 before 0. The new-item row says
    // "apex", so it wins over apple.
    QTest::newRow("wrap visits the new-item row first") << (RCFI_TEXT | RCFI_PARTIAL | RCFI_WRAP) << u"ap"_s << 2 << -1;
    QTest::newRow("wrap to item 0") << (RCFI_TEXT | RCFI_WRAP) << u"apple"_s << 3 << 0;
    // The start item is not tried again after the wrap. Banana at 1 is the only match, so the
    // search ends with -2.
    QTest::newRow("wrap stops at start") << (RCFI_TEXT | RCFI_WRAP) << u"banana"_s << 1 << -2;
    QTest::newRow("up") << (RCFI_TEXT | RCFI_PARTIAL | RCFI_UP) << u"ap"_s << 2 << 0;
    // Going up from item 0 leads round to the last item, 3.
    QTest::newRow("up wraps to last") << (RCFI_TEXT | RCFI_UP | RCFI_WRAP) << u"cherry"_s << 0 << 3;
}

void ReportModelTest::findItem()
{
    QFETCH(int, flags);
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, found);
    ReportModel model;
    fill(model, {u"apple"_s, u"banana"_s, u"apricot"_s, u"cherry"_s});
    model.SetItemText(-1, 0, u"apex"_s);
    ReportFindInfo find;
    find.flags = flags;
    find.text = text;
    QCOMPARE(model.FindItem(find, 0, start), found);
}

void ReportModelTest::wildcard_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("match");
    QTest::newRow("equal") << u"abc"_s << u"abc"_s << true;
    QTest::newRow("case ignored") << u"ReadMe.TXT"_s << u"readme.txt"_s << true;
    QTest::newRow("question mark") << u"abc"_s << u"a?c"_s << true;
    QTest::newRow("different char") << u"abc"_s << u"abd"_s << false;
    QTest::newRow("star alone") << u"anything"_s << u"*"_s << true;
    QTest::newRow("star suffix") << u"notes.txt"_s << u"*.txt"_s << true;
    // The star may take "notes", but then ".txt" is followed by ".old". A pattern has to use up
    // the whole text.
    QTest::newRow("suffix must end the text") << u"notes.txt.old"_s << u"*.txt"_s << false;
    QTest::newRow("star in middle") << u"report-2024.pdf"_s << u"report*.pdf"_s << true;
    // The star takes "ab", x matches itself, the question mark takes c, and d ends both.
    QTest::newRow("run then question") << u"abxcd"_s << u"*x?d"_s << true;
    QTest::newRow("run not found") << u"abc"_s << u"*z*"_s << false;
    QTest::newRow("trailing star on empty rest") << u"abc"_s << u"abc*"_s << true;
    QTest::newRow("pattern longer than text") << u"abc"_s << u"abcd"_s << false;
    // The star can match nothing at all, but the x after it still needs a character and the text
    // has none left.
    QTest::newRow("left over literal after star") << u"abc"_s << u"abc*x"_s << false;
    QTest::newRow("text longer than pattern") << u"abcd"_s << u"abc"_s << false;
    QTest::newRow("empty both") << QString() << QString() << true;
}

void ReportModelTest::wildcard()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(bool, match);
    QCOMPARE(ReportModel::MatchWildcard(text, pattern), match);
}

void ReportModelTest::selectRowsRanges_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<bool>("keep");
    QTest::addColumn<bool>("invert");
    QTest::addColumn<QList<int>>("selected");
    // Items 0..5 with item 5 selected beforehand.
    QTest::newRow("range replaces") << 0 << 3 << 1 << false << false << QList<int>{1, 2, 3};
    // Keep leaves item 5 selected beside the new range. In the row above, keep is off and 5 is
    // dropped; there the range runs from 3 down to 1 and still covers 1, 2 and 3.
    QTest::newRow("range keeps others") << 0 << 1 << 2 << true << false << QList<int>{1, 2, 5};
    // With single selection, the range 3 to 1 shrinks to its first row, and keep cannot save item
    // 5.
    QTest::newRow("single selection takes the first row") << int(RCS_SINGLESEL) << 3 << 1 << true << false << QList<int>{3};
    // Invert turns the rows of the range over, so item 5, which was selected, ends up deselected.
    QTest::newRow("invert deselects") << 0 << 5 << 5 << true << true << QList<int>{};
}

void ReportModelTest::selectRowsRanges()
{
    QFETCH(int, style);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(bool, keep);
    QFETCH(bool, invert);
    QFETCH(QList<int>, selected);
    ReportModel model;
    model.SetStyle(style);
    fill(model, {u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s});
    model.SelectItem(5, false);
    model.SelectRows(first, last, true, keep, invert, true);
    QList<int> items = model.SelectedItems();
    std::sort(items.begin(), items.end());
    QCOMPARE(items, selected);
    // The focus goes to the first row given, not to the lower one: for the range 3 to 1 it is row
    // 3.
    QCOMPARE(model.FocusedRow(), first);
}

void ReportModelTest::refusedSelectionChangeKeepsState()
{
    ReportModel model;
    fill(model, {u"0"_s, u"1"_s, u"2"_s});
    model.SelectItem(0, false);
    int asked = 0;
    // The notifier is installed after item 0 was selected, so that selection is not counted. A
    // result other than 0 refuses the change, and 0 lets other events pass.
    model.SetNotifier([&](ReportNotify &n) {
        if (n.code != RCN_SELECTIONCHANGING)
            return 0;
        ++asked;
        return 1;
    });
    model.SelectRows(2, 2, true, false, false, true);
    QCOMPARE(model.SelectedItems(), QList<int>{0});
    // Only the selection is refused. The focus still moves to row 2, so callers cannot take a
    // moved focus as proof of a changed selection.
    QCOMPARE(model.FocusedRow(), 2);
    // This one call of SelectRows asks twice, so a notifier has to expect more than one question
    // for a single action.
    QCOMPARE(asked, 2);
}

void ReportModelTest::treeInsertPositions_data()
{
    QTest::addColumn<QString>("position");
    QTest::addColumn<QStringList>("children");
    // Parent with children b and d; new node c.
    QTest::newRow("first") << u"first"_s << QStringList{u"c"_s, u"b"_s, u"d"_s};
    QTest::newRow("last") << u"last"_s << QStringList{u"b"_s, u"d"_s, u"c"_s};
    QTest::newRow("sorted") << u"sort"_s << QStringList{u"b"_s, u"c"_s, u"d"_s};
    QTest::newRow("after sibling b") << u"after"_s << QStringList{u"b"_s, u"c"_s, u"d"_s};
}

void ReportModelTest::treeInsertPositions()
{
    QFETCH(QString, position);
    QFETCH(QStringList, children);
    ReportModel model;
    model.SetStyle(RCS_TREE);
    fill(model, {});
    ReportTreeNode *parent = model.InsertTreeItem(u"p"_s, -1, -1, -1, TVI_ROOT, TVI_LAST);
    ReportTreeNode *b = model.InsertTreeItem(u"b"_s, -1, -1, -1, parent, TVI_LAST);
    model.InsertTreeItem(u"d"_s, -1, -1, -1, parent, TVI_LAST);
    // The place is given through the same pointer as a sibling: a TVI_ value names a position,
    // while a real node means directly after that node.
    ReportTreeNode *after = position == u"first" ? TVI_FIRST
        : position == u"last"                    ? TVI_LAST
        : position == u"sort"                    ? TVI_SORT
                                                 : b;
    ReportTreeNode *c = model.InsertTreeItem(u"c"_s, -1, -1, -1, parent, after);
    QVERIFY(c);
    // Levels count from 1 at the top, so a child of a top node has level 2.
    QCOMPARE(c->level, 2);
    // A new parent starts collapsed, so its children get rows only once it is opened.
    QVERIFY(model.Expand(parent, 1));
    QCOMPARE(treeRows(model), QStringList{u"p"_s} + children);
    if (position == u"sort") {
        // A second equal text goes before the first one.
        ReportTreeNode *c2 = model.InsertTreeItem(u"c"_s, -1, -1, -1, parent, TVI_SORT);
        QCOMPARE(model.GetNextTreeItem(c2, 1), c);
    }
}

void ReportModelTest::treeNewNodeCollapsedAndChildCount()
{
    ReportModel model;
    model.SetStyle(RCS_TREE);
    fill(model, {});
    ReportTreeNode *a = model.InsertTreeItem(u"a"_s, -1, -1, -1, TVI_ROOT, TVI_LAST);
    model.InsertTreeItem(u"a1"_s, -1, -1, -1, a, TVI_LAST);
    // The child exists but has no row yet, since the node that got it is still collapsed.
    QCOMPARE(treeRows(model), QStringList{u"a"_s});
    // The item record repeats the open or closed state of its node, and exactly one of the two
    // bits is set once the node has a child.
    QCOMPARE(model.ItemRecord(0)->state & (RCIS_COLLAPSED | RCIS_EXPANDED), int(RCIS_COLLAPSED));
    // Action 2 opens this collapsed node, as 1 would. Action 3, tried below, is refused.
    QVERIFY(model.Expand(a, 2));
    QCOMPARE(treeRows(model), (QStringList{u"a"_s, u"a1"_s}));
    // Counted with all descendants, the root has as many nodes as the model has items, here 2.
    // Without them only the top node counts.
    QCOMPARE(model.GetChildCount(TVI_ROOT, true), model.GetItemCount());
    QCOMPARE(model.GetChildCount(TVI_ROOT, false), 1);
    QVERIFY(!model.Expand(a, 3));
}

void ReportModelTest::collapseMovesFocusToCollapsedAncestor()
{
    ReportModel model;
    model.SetStyle(RCS_TREE);
    fill(model, {});
    ReportTreeNode *a = model.InsertTreeItem(u"a"_s, -1, -1, -1, TVI_ROOT, TVI_LAST);
    ReportTreeNode *b = model.InsertTreeItem(u"b"_s, -1, -1, -1, a, TVI_LAST);
    ReportTreeNode *c = model.InsertTreeItem(u"c"_s, -1, -1, -1, b, TVI_LAST);
    model.InsertTreeItem(u"z"_s, -1, -1, -1, TVI_ROOT, TVI_LAST);
    // A depth of -1 opens every level below a. A plain Expand of a would leave b closed and c
    // without a row.
    QVERIFY(model.ExpandBranch(a, 1, -1));
    QCOMPARE(treeRows(model), (QStringList{u"a"_s, u"b"_s, u"c"_s, u"z"_s}));
    model.SelectRows(1, 2, true, false, false, false); // b and c, focus on b
    // The second argument pair names row 2 and the select flag is off, so the focus moves to c
    // while b and c stay selected.
    model.SelectRows(2, 2, false, false, false, false); // focus on c

    // Collapsing a while c has the focus: the focus goes to a, b and c lose the selection.
    QVERIFY(model.Expand(a, 0));
    QCOMPARE(treeRows(model), (QStringList{u"a"_s, u"z"_s}));
    QCOMPARE(model.FocusedRow(), 0);
    QVERIFY(model.SelectedItems().isEmpty());
    // Relation 5 asked of the root gives the focused node.
    QCOMPARE(model.GetNextTreeItem(TVI_ROOT, 5), a);

    // b stayed expanded, so expanding a shows c again.
    QVERIFY(model.Expand(a, 1));
    QCOMPARE(treeRows(model), (QStringList{u"a"_s, u"b"_s, u"c"_s, u"z"_s}));
    // Relation 0 leads from c to a and skips the parent b, whereas relation 3 gives the direct
    // parent. A top node has no parent, so relation 3 gives null for it.
    QCOMPARE(model.GetNextTreeItem(c, 0), a);
    QCOMPARE(model.GetNextTreeItem(c, 3), b);
    QCOMPARE(model.GetNextTreeItem(a, 3), nullptr);
}

void ReportModelTest::expandBranchDepth_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<QStringList>("rows");
    // Depth 0 opens a alone: b gets a row but stays closed. Depth 1 opens b as well and shows c,
    // while d waits for the whole branch.
    QTest::newRow("node only") << 0 << QStringList{u"a"_s, u"b"_s, u"z"_s};
    QTest::newRow("children too") << 1 << QStringList{u"a"_s, u"b"_s, u"c"_s, u"z"_s};
    QTest::newRow("whole branch") << -1 << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"z"_s};
}

void ReportModelTest::expandBranchDepth()
{
    QFETCH(int, depth);
    QFETCH(QStringList, rows);
    ReportModel model;
    model.SetStyle(RCS_TREE);
    fill(model, {});
    ReportTreeNode *a = model.InsertTreeItem(u"a"_s, -1, -1, -1, TVI_ROOT, TVI_LAST);
    ReportTreeNode *b = model.InsertTreeItem(u"b"_s, -1, -1, -1, a, TVI_LAST);
    ReportTreeNode *c = model.InsertTreeItem(u"c"_s, -1, -1, -1, b, TVI_LAST);
    model.InsertTreeItem(u"d"_s, -1, -1, -1, c, TVI_LAST);
    model.InsertTreeItem(u"z"_s, -1, -1, -1, TVI_ROOT, TVI_LAST);
    QVERIFY(model.ExpandBranch(a, 1, depth));
    QCOMPARE(treeRows(model), rows);
}

void ReportModelTest::deleteTreeItemFocus_data()
{
    QTest::addColumn<QString>("focused");
    QTest::addColumn<QString>("deleted");
    QTest::addColumn<QString>("focusAfter");
    // Tree: a (a1, a2 (x)), b; all expanded.
    QTest::newRow("focused node goes to next sibling") << u"a1"_s << u"a1"_s << u"a2"_s;
    // The next sibling is tried first and then the parent. The earlier sibling a1 is not chosen,
    // although it is still there.
    QTest::newRow("no next sibling: parent") << u"a2"_s << u"a2"_s << u"a"_s;
    // The focus on x goes with the branch of a2, so the choice is made from the deleted node a2,
    // not from x.
    QTest::newRow("focus inside deleted branch") << u"x"_s << u"a2"_s << u"a"_s;
    QTest::newRow("top level without sibling: none") << u"b"_s << u"b"_s << QString();
    QTest::newRow("focus elsewhere stays") << u"b"_s << u"a1"_s << u"b"_s;
}

void ReportModelTest::deleteTreeItemFocus()
{
    QFETCH(QString, focused);
    QFETCH(QString, deleted);
    QFETCH(QString, focusAfter);
    ReportModel model;
    model.SetStyle(RCS_TREE);
    fill(model, {});
    QHash<QString, ReportTreeNode *> nodes;
    nodes[u"a"_s] = model.InsertTreeItem(u"a"_s, -1, -1, -1, TVI_ROOT, TVI_LAST);
    nodes[u"a1"_s] = model.InsertTreeItem(u"a1"_s, -1, -1, -1, nodes[u"a"_s], TVI_LAST);
    nodes[u"a2"_s] = model.InsertTreeItem(u"a2"_s, -1, -1, -1, nodes[u"a"_s], TVI_LAST);
    nodes[u"x"_s] = model.InsertTreeItem(u"x"_s, -1, -1, -1, nodes[u"a2"_s], TVI_LAST);
    nodes[u"b"_s] = model.InsertTreeItem(u"b"_s, -1, -1, -1, TVI_ROOT, TVI_LAST);
    // Opens every node first, so each name in the data has a row and can take the focus.
    model.ExpandBranch(TVI_ROOT, 1, -1);
    model.FocusTreeItem(nodes[focused]);
    QVERIFY(model.DeleteTreeItem(nodes[deleted]));
    ReportTreeNode *now = model.GetNextTreeItem(TVI_ROOT, 5);
    QCOMPARE(now ? model.GetItemText(now->item, 0) : QString(), focusAfter);
    // With no focused node, the focused row is -1.
    if (focusAfter.isEmpty())
        QCOMPARE(model.FocusedRow(), -1);
    QCOMPARE(model.GetChildCount(TVI_ROOT, true), model.GetItemCount());
    // Deleting closes the gap in the item numbers. Each node must hold its new number, or a later
    // look-up through node->item would read another item.
    for (int item = 0; item < model.GetItemCount(); ++item)
        QCOMPARE(model.GetTreeItem(item)->item, item);
}

void ReportModelTest::deleteBranchNeverFocusesDeletedNode()
{
    ReportModel model;
    model.SetStyle(RCS_TREE);
    fill(model, {});
    ReportTreeNode *a = model.InsertTreeItem(u"a"_s, -1, -1, -1, TVI_ROOT, TVI_LAST);
    ReportTreeNode *a1 = model.InsertTreeItem(u"a1"_s, -1, -1, -1, a, TVI_LAST);
    model.InsertTreeItem(u"b"_s, -1, -1, -1, TVI_ROOT, TVI_LAST);
    model.Expand(a, 1);
    model.FocusTreeItem(a1);
    // With true only the children go and a itself stays. The focused child is among them, so the
    // focus moves to a, which then has no children.
    QVERIFY(model.DeleteTreeBranch(a, true));
    QCOMPARE(model.GetNextTreeItem(TVI_ROOT, 5), a);
    QCOMPARE(treeRows(model), (QStringList{u"a"_s, u"b"_s}));
    QVERIFY(!model.ItemHasChildren(a));

    model.FocusTreeItem(a);
    // With false the node itself goes as well, and the focus passes to its sibling b.
    QVERIFY(model.DeleteTreeBranch(a, false));
    QCOMPARE(model.GetItemText(model.RowToItem(model.FocusedRow()), 0), u"b"_s);
}

// Each step: "name parent place" (place: first, last, sort or after:name;
// parent "-" for the top), or "open name" / "close name".
void ReportModelTest::treeRowsFollowEachInsert_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("rows");
    // Node a is opened before it has children, and that must be remembered, since a2 is expected
    // to show at once. Later a15 goes after a1, but its row comes after x, which lies inside the
    // open a1.
    QTest::newRow("into open branches")
        << QStringList{u"a - last"_s, u"open a"_s, u"a2 a last"_s, u"a1 a first"_s, u"b - last"_s,
                       u"open b"_s, u"b1 b last"_s, u"open a1"_s, u"x a1 last"_s, u"a3 a last"_s,
                       u"c - first"_s, u"a15 a after:a1"_s, u"b0 b sort"_s}
        << QStringList{u"c"_s, u"a"_s, u"a1"_s, u"x"_s, u"a15"_s, u"a2"_s, u"a3"_s, u"b"_s, u"b0"_s, u"b1"_s};
    // Here b2 joins after b was closed and y joins under a1, which was never opened. Neither may
    // get a row, although a is open by then.
    QTest::newRow("into closed branches")
        << QStringList{u"a - last"_s, u"a1 a last"_s, u"x a1 last"_s, u"b - last"_s, u"open b"_s,
                       u"b1 b last"_s, u"close b"_s, u"b2 b last"_s, u"a2 a last"_s, u"open a"_s,
                       u"a3 a last"_s, u"y a1 first"_s}
        << QStringList{u"a"_s, u"a1"_s, u"a2"_s, u"a3"_s, u"b"_s};
    // The row of a2 must come after the whole open branch of a1, thus after deep, two levels
    // further down, and not right after a1.
    QTest::newRow("after the open branch of a sibling")
        << QStringList{u"a - last"_s, u"open a"_s, u"a1 a last"_s, u"open a1"_s, u"x a1 last"_s,
                       u"open x"_s, u"deep x last"_s, u"a2 a last"_s, u"z - last"_s}
        << QStringList{u"a"_s, u"a1"_s, u"x"_s, u"deep"_s, u"a2"_s, u"z"_s};
}

// The rows kept as each node joins are those the whole order would give,
// and the map from item to row agrees with them.
void ReportModelTest::treeRowsFollowEachInsert()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, rows);
    ReportModel model;
    model.SetStyle(RCS_TREE);
    fill(model, {});
    QHash<QString, ReportTreeNode *> nodes;
    for (const QString &step : std::as_const(steps)) {
        const QStringList part = step.split(u' ');
        if (part.at(0) == u"open" || part.at(0) == u"close") {
            // Expand has to succeed on a node without children too, because some steps open a node
            // before anything is added to it.
            QVERIFY(model.Expand(nodes.value(part.at(1)), part.at(0) == u"open" ? 1 : 0));
            continue;
        }
        ReportTreeNode *parent = part.at(1) == u"-" ? TVI_ROOT : nodes.value(part.at(1));
        const QString place = part.at(2);
        // For a named sibling, mid(6) drops the six characters of "after:", so "after:a1" gives
        // a1. The sibling must have been added in an earlier step.
        ReportTreeNode *after = place == u"first" ? TVI_FIRST
            : place == u"last"                    ? TVI_LAST
            : place == u"sort"                    ? TVI_SORT
                                                  : nodes.value(place.mid(6));
        nodes[part.at(0)] = model.InsertTreeItem(part.at(0), -1, -1, -1, parent, after);
        QVERIFY2(nodes[part.at(0)], qPrintable(step));
        // Checked after each insert, not just at the end, so that a wrong row shows up at the step
        // that caused it.
        for (int row = 0; row < model.RowCount(); ++row)
            QCOMPARE(model.GetRowOfItem(model.RowToItem(row)), row);
        // The order kept up by the inserts is copied first, then cleared, so that the next
        // GetRowOrder builds it from the tree. Both lists must be equal.
        const QList<int> kept = model.GetRowOrder();
        model.ClearRowOrder();
        QVERIFY2(kept == model.GetRowOrder(), qPrintable(step));
    }
    QCOMPARE(treeRows(model), rows);
    for (auto it = nodes.cbegin(); it != nodes.cend(); ++it) {
        const ReportModel::Item *record = model.ItemRecord(it.value()->item);
        QCOMPARE(record->indent, it.value()->level);
        // A node without children has neither bit, even when it was opened. The bit appears with
        // the first child and then follows the expanded flag.
        const int open = it.value()->firstChild ? (it.value()->expanded ? RCIS_EXPANDED : RCIS_COLLAPSED) : 0;
        QCOMPARE(record->state & (RCIS_COLLAPSED | RCIS_EXPANDED), open);
    }
}

// Files added round several open sites, new sites at the top, with look-ups
// between the inserts as the panel makes them: every look-up gives the row
// the item is in, however many rows were inserted above it meanwhile, and
// follows those inserts without building the row map again (a build per
// look-up would make adding rows quadratic).
void ReportModelTest::rowMapFollowsManyInsertsAnywhere()
{
    ReportModel model;
    model.SetStyle(RCS_TREE);
    fill(model, {});
    QList<ReportTreeNode *> sites;
    QList<ReportTreeNode *> files;
    for (int i = 0; i < 600; ++i) {
        // A new site comes at i = 0, 100 and so on up to 500, six in all. Each goes to the top and
        // pushes every existing row down.
        if (i % 100 == 0)
            sites.prepend(model.InsertTreeItem(u"site %1"_s.arg(i), -1, -1, -1, TVI_ROOT, TVI_FIRST));
        // The files go round the sites in turn, so rows are inserted in the middle of the list and
        // not just at its end.
        ReportTreeNode *site = sites.at(i % sites.size());
        files << model.InsertTreeItem(u"file %1"_s.arg(i), -1, -1, -1, site, TVI_LAST);
        // A site is opened after it got its first file. From then on each file added to it gets a
        // row straight away.
        if (!site->expanded)
            QVERIFY(model.Expand(site, 1));
        // The first look-up builds the map when the inserts outgrew it; the
        // probe, of a row the inserts may have moved down, then finds it
        // among the rows below where the map saw it, without a build.
        QVERIFY(model.GetRowOfItem(sites.first()->item) >= 0);
        const int builds = model.RowMapBuilds();
        // Steps of 7 spread the probes over old and new files in a repeatable way. For i = 10
        // there are 11 files, and 70 % 11 picks file 4.
        const ReportTreeNode *probe = files.at((i * 7) % files.size());
        QCOMPARE(model.RowToItem(model.GetRowOfItem(probe->item)), probe->item);
        // The count of builds was read after the first look-up, so any rise here comes from the
        // probe alone.
        QCOMPARE(model.RowMapBuilds(), builds);
    }
    // All sites are open, so every node has a row: 6 sites and 600 files make 606.
    QCOMPARE(model.RowCount(), int(sites.size() + files.size()));
    for (int row = 0; row < model.RowCount(); ++row)
        QCOMPARE(model.GetRowOfItem(model.RowToItem(row)), row);
    const QList<int> kept = model.GetRowOrder();
    model.ClearRowOrder();
    QCOMPARE(model.GetRowOrder(), kept);
}

void ReportModelTest::deleteTreeItemsAtOnce_data()
{
    QTest::addColumn<QStringList>("deleted");
    QTest::addColumn<QString>("focused");
    QTest::addColumn<QString>("focusAfter");
    QTest::addColumn<QStringList>("rows");
    // Tree: a (a1, a2 (x), a3), b (b1, b2), c; all open.
    QTest::newRow("files of two sites")
        << QStringList{u"a1"_s, u"a3"_s, u"b1"_s, u"b2"_s} << u"b1"_s << u"b"_s
        << QStringList{u"a"_s, u"a2"_s, u"x"_s, u"b"_s, u"c"_s};
    // Deleting a takes x along, though x is also in the list by itself and stands before a. The
    // model has to handle such a node once only. The focus goes from x to b, the next sibling of
    // a.
    QTest::newRow("a node with its ancestor, in either order")
        << QStringList{u"x"_s, u"a"_s, u"b1"_s} << u"x"_s << u"b"_s << QStringList{u"b"_s, u"b2"_s, u"c"_s};
    // The next sibling a2 is going as well, so the focus passes over it to a3.
    QTest::newRow("focus skips siblings that go too")
        << QStringList{u"a1"_s, u"a2"_s} << u"a1"_s << u"a3"_s
        << QStringList{u"a"_s, u"a3"_s, u"b"_s, u"b1"_s, u"b2"_s, u"c"_s};
    // The focus was inside b, and its only next sibling c goes too. There is no parent to fall
    // back on, and a, which comes before, is not chosen.
    QTest::newRow("last of the top: no focus")
        << QStringList{u"c"_s, u"b"_s} << u"b2"_s << QString() << QStringList{u"a"_s, u"a1"_s, u"a2"_s, u"x"_s, u"a3"_s};
    QTest::newRow("focus elsewhere stays")
        << QStringList{u"b2"_s} << u"a3"_s << u"a3"_s
        << QStringList{u"a"_s, u"a1"_s, u"a2"_s, u"x"_s, u"a3"_s, u"b"_s, u"b1"_s, u"c"_s};
}

// The nodes go in one pass: the items that stay are numbered anew, keep
// their data and selection, are told from the last item to the first, and
// the parents end where new children are added after them.
void ReportModelTest::deleteTreeItemsAtOnce()
{
    QFETCH(QStringList, deleted);
    QFETCH(QString, focused);
    QFETCH(QString, focusAfter);
    QFETCH(QStringList, rows);
    ReportModel model;
    model.SetStyle(RCS_TREE);
    fill(model, {});
    QHash<QString, ReportTreeNode *> nodes;
    // Each parent stands before its children, because the loop looks the parent up among the nodes
    // already made.
    const QList<QPair<QString, QString>> tree{{u"a"_s, {}},      {u"a1"_s, u"a"_s}, {u"a2"_s, u"a"_s}, {u"x"_s, u"a2"_s},
                                              {u"a3"_s, u"a"_s}, {u"b"_s, {}},      {u"b1"_s, u"b"_s}, {u"b2"_s, u"b"_s},
                                              {u"c"_s, {}}};
    for (const auto &[name, parent] : tree) {
        nodes[name] = model.InsertTreeItem(name, -1, -1, -1, parent.isEmpty() ? TVI_ROOT : nodes[parent], TVI_LAST);
        // The data can be worked out again from the name: "a1" gives 2 * 100 + 49 = 249. After the
        // delete, each remaining item can so be checked without its old number.
        model.SetItemData(nodes[name]->item, qintptr(name.size() * 100 + name.back().unicode()));
    }
    model.ExpandBranch(TVI_ROOT, 1, -1);
    model.SelectItem(nodes[u"c"_s]->item, false);
    model.FocusTreeItem(nodes[focused]);
    QList<int> told;
    model.SetNotifier([&](ReportNotify &n) {
        if (n.code == RCN_ITEMDELETED)
            told.append(n.item);
        return 0;
    });
    QList<ReportTreeNode *> going;
    // Taking the nodes out of the map leaves only those not named for deletion, which the check
    // for parents further down relies on.
    for (const QString &name : std::as_const(deleted))
        going.append(nodes.take(name));
    QVERIFY(model.DeleteTreeItems(going));
    QCOMPARE(treeRows(model), rows);
    QVERIFY(!told.isEmpty());
    // Read backwards the numbers must rise, so they were told from high to low. Each number told
    // is then still the old one, unaffected by the deletes before it.
    QVERIFY(std::is_sorted(told.crbegin(), told.crend()));
    QCOMPARE(model.GetItemCount(), int(rows.size()));
    for (int item = 0; item < model.GetItemCount(); ++item) {
        const QString name = model.GetItemText(item, 0);
        QCOMPARE(model.GetTreeItem(item)->item, item);
        QCOMPARE(model.GetItemData(item), qintptr(name.size() * 100 + name.back().unicode()));
    }
    ReportTreeNode *now = model.GetNextTreeItem(TVI_ROOT, 5);
    QCOMPARE(now ? model.GetItemText(now->item, 0) : QString(), focusAfter);
    // Item c was selected before the delete. If it stays it must be selected under its new number;
    // if it goes, nothing may be selected.
    if (rows.contains(u"c"_s))
        QCOMPARE(model.SelectedItems(), QList<int>{nodes[u"c"_s]->item});
    else
        QVERIFY(model.SelectedItems().isEmpty());
    // A child added last goes after the last child that stayed, and its row after theirs.
    for (const QString &parent : {u"a"_s, u"b"_s}) {
        if (!nodes.contains(parent))
            continue;
        ReportTreeNode *added = model.InsertTreeItem(parent + u"-new"_s, -1, -1, -1, nodes[parent], TVI_LAST);
        // The lastChild pointer is what an insert at the end relies on. Had it kept pointing to a
        // deleted child, the new node would be linked to the wrong place.
        QCOMPARE(nodes[parent]->lastChild, added);
        // Walks the siblings from the first child, so the chain itself is tested and not just the
        // pointer to its end.
        ReportTreeNode *last = nodes[parent]->firstChild;
        while (last->nextSibling)
            last = last->nextSibling;
        QCOMPARE(last, added);
        const QList<int> kept = model.GetRowOrder();
        model.ClearRowOrder();
        QCOMPARE(kept, model.GetRowOrder());
    }
    // An empty list deletes nothing and returns false.
    QVERIFY(!model.DeleteTreeItems({}));
}

void ReportModelTest::deleteAllItemsNotifiesInOrder_data()
{
    QTest::addColumn<bool>("tree");
    QTest::addColumn<QList<int>>("order");
    QTest::newRow("list by number") << false << QList<int>{0, 1, 2};
    // Item 0 is the parent and is told last, after its children 1 and 2, so a listener can still
    // rely on the parent while its children go.
    QTest::newRow("tree children first") << true << QList<int>{1, 2, 0};
}

void ReportModelTest::deleteAllItemsNotifiesInOrder()
{
    QFETCH(bool, tree);
    QFETCH(QList<int>, order);
    ReportModel model;
    model.SetStyle(tree ? RCS_TREE : 0);
    fill(model, {});
    if (tree) {
        ReportTreeNode *p = model.InsertTreeItem(u"p"_s, -1, -1, -1, TVI_ROOT, TVI_LAST);
        model.InsertTreeItem(u"c1"_s, -1, -1, -1, p, TVI_LAST);
        model.InsertTreeItem(u"c2"_s, -1, -1, -1, p, TVI_LAST);
    } else {
        model.AddItem(u"0"_s);
        model.AddItem(u"1"_s);
        model.AddItem(u"2"_s);
    }
    QList<int> seen;
    // The numbers seen are those the items had before the delete; they do not shift while the
    // items go one after another.
    model.SetNotifier([&](ReportNotify &n) {
        if (n.code == RCN_ITEMDELETED)
            seen << n.item;
        return 0;
    });
    QVERIFY(model.DeleteAllItems());
    QCOMPARE(seen, order);
    QCOMPARE(model.GetItemCount(), 0);
    QCOMPARE(model.RowCount(), 0);
    // After everything is deleted the focused row is -2, not the -1 seen when a tree has merely
    // lost its focused node.
    QCOMPARE(model.FocusedRow(), -2);
}

void ReportModelTest::treeModeRefusals()
{
    ReportModel list;
    fill(list, {u"a"_s});
    // A list refuses tree calls with null or false, and a tree refuses the list calls with -2.
    // Both leave the caller to check the result.
    QCOMPARE(list.InsertTreeItem(u"x"_s, -1, -1, -1, TVI_ROOT, TVI_LAST), nullptr);
    QVERIFY(!list.Expand(list.Root(), 1));
    QVERIFY(!list.ExpandBranch(TVI_ROOT, 1, -1));

    ReportModel tree;
    tree.SetStyle(RCS_TREE);
    fill(tree, {});
    QCOMPARE(tree.AddItem(u"x"_s), -2);
    QCOMPARE(tree.DeleteItem(0), -2);
}

void ReportModelTest::rowTextForClipboard_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("children");
    QTest::addColumn<bool>("expanded");
    QTest::addColumn<QString>("expected");
    // The text starts with two spaces for each level above this one, so level 3 gives four. Then
    // comes '-' for open, '+' for closed, or a space for a node without children.
    QTest::newRow("level 3 expanded") << 3 << true << true << u"    -t|a b\t\t7\n"_s;
    QTest::newRow("level 1 collapsed") << 1 << true << false << u"+t|a b\t\t7\n"_s;
    QTest::newRow("level 2 leaf") << 2 << false << false << u"   t|a b\t\t7\n"_s;
}

void ReportModelTest::rowTextForClipboard()
{
    QFETCH(int, level);
    QFETCH(bool, children);
    QFETCH(bool, expanded);
    QFETCH(QString, expected);
    ReportModel model;
    model.SetStyle(RCS_TREE);
    fill(model, {}, 3);
    ReportTreeNode *parent = TVI_ROOT;
    ReportTreeNode *node = nullptr;
    for (int i = 0; i < level; ++i) {
        // The bar stays in the text, but the tab turns into a space, because a tab also separates
        // the cells of a row.
        node = model.InsertTreeItem(u"t|a\tb"_s, -1, -1, -1, parent, TVI_LAST);
        // Each node is opened on the way down, which works before it has a child. The last one
        // gets its final state after the loop.
        model.Expand(node, 1);
        parent = node;
    }
    if (children)
        model.InsertTreeItem(u"child"_s, -1, -1, -1, node, TVI_LAST);
    model.Expand(node, expanded ? 1 : 0);
    // This cell has an image and no text, so its image number 7 stands in the copied row.
    model.SetItemImage(node->item, 1, 7);
    model.DeactivateColumn(2);
    model.ActivateColumn(2, 1); // column order 0, 2, 1: the empty cell stays empty
    QCOMPARE(model.GetRowText(node->item, u"\t"_s), expected);
}

void ReportModelTest::clipboardTextInRowOrder()
{
    ReportModel model;
    fill(model, {u"b"_s, u"a"_s, u"c"_s}, 2);
    // A cell with a check and no text is copied as its check value, which gives the 1 after b.
    model.SetItemCheck(0, 1, 1);
    QCOMPARE(model.ClipboardText(), QString());
    model.SelectItem(2, false);
    model.SelectItem(0, true);
    model.SelectItem(1, true);
    model.SortItems(0, true);
    // The items were selected in the order c, b, a, but the text follows the sorted rows. Every
    // row ends with a newline, and an empty cell still gets its tab.
    QCOMPARE(model.ClipboardText(), u"a\t\nb\t1\nc\t\n"_s);
}

void ReportModelTest::layoutText()
{
    ReportModel model;
    model.DefineSubItem(u"a"_s, 0, 200);
    model.DefineSubItem(u"b"_s, 1, 80);
    model.DefineSubItem(u"c"_s, 2, 120);
    // Shows c first and a second, and leaves b hidden, so that the column order differs from the
    // sub-item order.
    model.ActivateColumn(2, 0);
    model.ActivateColumn(0, 1);
    // Three sub-items, two of them shown; then the widths of all three by sub-item number, the
    // hidden b included; then the shown sub-items from left to right.
    QCOMPARE(model.LayoutText(), u"(3,2) 200 80 120 2 0"_s);

    ReportModel copy;
    copy.DefineSubItem(u"a"_s, 0);
    copy.DefineSubItem(u"b"_s, 1);
    copy.DefineSubItem(u"c"_s, 2);
    // The copy has the same three sub-items but no columns and no given widths, so everything
    // compared below must come from the text.
    QVERIFY(copy.ApplyLayoutText(model.LayoutText()));
    QCOMPARE(copy.LayoutText(), model.LayoutText());
}

void ReportModelTest::layoutTextRejected_data()
{
    QTest::addColumn<QString>("text");
    // The text is well formed, but it describes two sub-items and the model has three.
    QTest::newRow("other sub-item count") << u"(2,1) 200 80 0"_s;
    // The widths fit all three sub-items, yet the text is refused because applying it would leave
    // no column shown.
    QTest::newRow("no shown columns") << u"(3,0) 200 80 120"_s;
    QTest::newRow("empty") << QString();
    QTest::newRow("garbage") << u"(3,x) 1 2"_s;
}

void ReportModelTest::layoutTextRejected()
{
    QFETCH(QString, text);
    ReportModel model;
    model.DefineSubItem(u"a"_s, 0, 10);
    model.DefineSubItem(u"b"_s, 1, 20);
    model.DefineSubItem(u"c"_s, 2, 30);
    model.ActivateColumn(1, 0);
    // Taken before the attempt: a refused text must not change part of the widths or the columns
    // before its fault is noticed.
    const QString before = model.LayoutText();
    QVERIFY(!model.ApplyLayoutText(text));
    QCOMPARE(model.LayoutText(), before);
}

void ReportModelTest::paletteIndicesChecked_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("valid");
    QTest::newRow("first") << 0 << true;
    QTest::newRow("last") << 1 << true;
    QTest::newRow("past the end") << 2 << false;
    QTest::newRow("negative") << -1 << false;
    QTest::newRow("huge") << 100000 << false;
}

void ReportModelTest::paletteIndicesChecked()
{
    QFETCH(int, index);
    QFETCH(bool, valid);
    ReportModel model;
    // Two colours are added, so 0 and 1 are the valid indices and 2 is the first one past the end.
    model.InsertColor(-1, Qt::red);
    model.InsertColor(-1, Qt::blue);
    QCOMPARE(model.PaletteColor(index).has_value(), valid);
    QCOMPARE(model.SetColor(index, Qt::green), valid);
    // Deleting comes last because it shortens the palette. Done earlier, it would make index 1
    // invalid for the other two calls.
    QCOMPARE(model.DeleteColor(index), valid);
}

TALIRO_TEST_GUILESS_MAIN(ReportModelTest)
#include "tst_reportmodel.moc"
