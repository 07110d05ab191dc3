/*
 * Sends mouse, key and wheel events to the report control and compares focus, selection, the first
 * row shown, the header and the scroll bar with expected values. setUp fills a control and sizes
 * it so that ten rows fit; the expected numbers in the keyboard and scrolling tables rest on that.
 * Events go to the viewport for cells, to the header's viewport for columns and to the control for
 * keys. Results that may arrive when the event loop turns are awaited with the QTRY macros, while
 * a plain QCOMPARE demands them at once.
 */
#include "controls/CReportCtrl.h"
#include "controls/CReportHeaderCtrl.h"
#include "controls/CToolbarListCtrl.h"
#include "tests/common/ReportCtrlView.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

// The report control under real (offscreen) mouse and key input.
class ReportCtrlTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void mouseSelection_data();
    void mouseSelection();
    void keyboardNavigation_data();
    void keyboardNavigation();
    void clickOnFocusedCellStartsEdit();
    void editEnd_data();
    void editEnd();
    void headerClickSorts();
    void scrollingLeavesNoSpaceBelowLastRow_data();
    void scrollingLeavesNoSpaceBelowLastRow();
    void dragColumnOutOfHeader_data();
    void dragColumnOutOfHeader();
    void dividerDoubleClickSizesColumn_data();
    void dividerDoubleClickSizesColumn();
    void toolbarListCheckToggles_data();
    void toolbarListCheckToggles();
    void treeButtonToggles();
    void paintsOnlyRowsInView();
    void refreshLaterWaitsForTheNextTurn();
    void rowsRevealedOneByOneKeepTheBarRight_data();
    void rowsRevealedOneByOneKeepTheBarRight();
    void deferredSelectionScrollsOnce_data();
    void deferredSelectionScrollsOnce();
};

namespace {

// A shown control of `rows` items "item N" in `columns` columns, whose item
// area holds exactly ten rows.
void setUp(CReportCtrl &ctrl, int rows, int columns = 1)
{
    DefineColumns(ctrl, columns);
    for (int i = 0; i < rows; ++i) {
        // The number is padded to two digits, as in item 07, so that the texts sort in the same
        // order as the numbers up to 99.
        const int item = ctrl.Model().AddItem(u"item %1"_s.arg(i, 2, 10, QChar(u'0')));
        for (int c = 1; c < columns; ++c)
            ctrl.Model().SetItemText(item, c, u"cell %1.%2"_s.arg(i).arg(c));
    }
    // Comes last, after columns and items are defined.
    ShowTenRows(ctrl);
}

// Clicks the middle of a cell. The row must be in view, since the event goes to that point of the
// viewport whatever lies there.
void click(CReportCtrl &ctrl, int row, int column = 0, Qt::KeyboardModifiers mods = {})
{
    QTest::mouseClick(ctrl.viewport(), Qt::LeftButton, mods, ctrl.GetCellRect(row, column).center());
}

// Sorting makes the comparison independent of the order in which the model hands out selected
// items.
QList<int> sortedSelection(const CReportCtrl &ctrl)
{
    QList<int> items = ctrl.Model().SelectedItems();
    std::sort(items.begin(), items.end());
    return items;
}

// Both ends are included, so range(1, 3) is 1, 2, 3; a last below first gives an empty list.
QList<int> range(int first, int last)
{
    QList<int> items;
    for (int i = first; i <= last; ++i)
        items << i;
    return items;
}

} // namespace

void ReportCtrlTest::mouseSelection_data()
{
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QList<int>>("modifiers");
    QTest::addColumn<QList<int>>("selected");
    // Modifiers are kept as plain ints so that a row can hold a QList<int>; mouseSelection turns
    // them back into Qt::KeyboardModifiers.
    const int none = Qt::NoModifier;
    const int shift = Qt::ShiftModifier;
    const int ctrl = Qt::ControlModifier;
    QTest::newRow("plain click") << QList<int>{2} << QList<int>{none} << QList<int>{2};
    QTest::newRow("plain click replaces") << QList<int>{2, 4} << QList<int>{none, none} << QList<int>{4};
    QTest::newRow("shift extends from the anchor") << QList<int>{1, 3} << QList<int>{none, shift} << range(1, 3);
    QTest::newRow("shift upwards") << QList<int>{5, 2} << QList<int>{none, shift} << range(2, 5);
    // Ctrl on 3 gives 1 and 3, then ctrl on 1 takes it out again and leaves 3.
    QTest::newRow("ctrl adds and toggles") << QList<int>{1, 3, 1} << QList<int>{none, ctrl, ctrl} << QList<int>{3};
    // The ctrl click moves the anchor from 1 to 3, so the shift click selects 3 to 5 and drops 1.
    QTest::newRow("ctrl moves the anchor") << QList<int>{1, 3, 5} << QList<int>{none, ctrl, shift} << range(3, 5);
    // The anchor is 4 after the ctrl click. Ctrl with shift adds 4 to 6 and keeps 0, where shift
    // alone would have dropped it.
    QTest::newRow("ctrl shift keeps others") << QList<int>{0, 4, 6} << QList<int>{none, ctrl, int(Qt::ControlModifier | Qt::ShiftModifier)} << QList<int>{0, 4, 5, 6};
}

void ReportCtrlTest::mouseSelection()
{
    QFETCH(QList<int>, rows);
    QFETCH(QList<int>, modifiers);
    QFETCH(QList<int>, selected);
    CReportCtrl ctrl;
    setUp(ctrl, 8);
    for (int i = 0; i < rows.size(); ++i)
        click(ctrl, rows.at(i), 0, Qt::KeyboardModifiers(modifiers.at(i)));
    QCOMPARE(sortedSelection(ctrl), selected);
    // Focus goes to the row clicked last, even when that click took the row out of the selection.
    QCOMPARE(ctrl.Model().FocusedRow(), rows.last());
}

void ReportCtrlTest::keyboardNavigation_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("focused");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<int>("firstRow");
    // 20 rows, 10 in view.
    const int none = Qt::NoModifier;
    QTest::newRow("down") << 2 << QList<int>{Qt::Key_Down} << none << 3 << QList<int>{3} << 0;
    QTest::newRow("up") << 2 << QList<int>{Qt::Key_Up} << none << 1 << QList<int>{1} << 0;
    QTest::newRow("up at the top stays") << 0 << QList<int>{Qt::Key_Up} << none << 0 << QList<int>{0} << 0;
    QTest::newRow("shift down extends") << 2 << QList<int>{Qt::Key_Down, Qt::Key_Down} << int(Qt::ShiftModifier) << 4 << range(2, 4) << 0;
    // The focus moves to 3 while the selection stays on 2.
    QTest::newRow("ctrl down moves focus only") << 2 << QList<int>{Qt::Key_Down} << int(Qt::ControlModifier) << 3 << QList<int>{2} << 0;
    QTest::newRow("space keeps selection") << 2 << QList<int>{Qt::Key_Space} << none << 2 << QList<int>{2} << 0;
    // Row 2 was selected by the opening click, so ctrl with space toggles it off and leaves the
    // focus on it.
    QTest::newRow("ctrl space deselects") << 2 << QList<int>{Qt::Key_Space} << int(Qt::ControlModifier) << 2 << QList<int>{} << 0;
    QTest::newRow("home") << 5 << QList<int>{Qt::Key_Home} << none << 0 << QList<int>{0} << 0;
    // The last row sits at the bottom of the view, so the first row is 20 - 10 = 10.
    QTest::newRow("end scrolls to the bottom") << 5 << QList<int>{Qt::Key_End} << none << 19 << QList<int>{19} << 10;
    QTest::newRow("shift end") << 5 << QList<int>{Qt::Key_End} << int(Qt::ShiftModifier) << 19 << range(5, 19) << 10;
    // The first page down goes no further than row 9, the last one in view, and does not scroll.
    QTest::newRow("page down to the last row in view") << 2 << QList<int>{Qt::Key_PageDown} << none << 9 << QList<int>{9} << 0;
    // From row 9 the second press moves on by a page to row 19, which brings row 10 to the top.
    QTest::newRow("page down again turns the page") << 2 << QList<int>{Qt::Key_PageDown, Qt::Key_PageDown} << none << 19 << QList<int>{19} << 10;
    QTest::newRow("page up to the first row in view") << 5 << QList<int>{Qt::Key_PageUp} << none << 0 << QList<int>{0} << 0;
    // Row 10 is just below the view, so the view moves by one row and no more.
    QTest::newRow("down past the page scrolls") << 9 << QList<int>{Qt::Key_Down} << none << 10 << QList<int>{10} << 1;
}

void ReportCtrlTest::keyboardNavigation()
{
    QFETCH(int, start);
    QFETCH(QList<int>, keys);
    QFETCH(int, modifiers);
    QFETCH(int, focused);
    QFETCH(QList<int>, selected);
    QFETCH(int, firstRow);
    CReportCtrl ctrl;
    setUp(ctrl, 20);
    // The click sets focus, selection and the anchor that the shift cases extend from.
    click(ctrl, start);
    for (int key : keys)
        QTest::keyClick(&ctrl, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(ctrl.Model().FocusedRow(), focused);
    QCOMPARE(sortedSelection(ctrl), selected);
    QCOMPARE(ctrl.FirstRow(), firstRow);
}

void ReportCtrlTest::clickOnFocusedCellStartsEdit()
{
    CReportCtrl ctrl(nullptr, RCS_FOCUSCELL);
    setUp(ctrl, 5, 3);
    // An edit starts when the click hits the cell that already has the focus. The first click
    // focuses a cell, the second changes the row and the third the column, so none of them opens
    // an editor; the fourth repeats the third and does.
    click(ctrl, 1, 1);
    QCOMPARE(ctrl.Model().FocusedColumn(), 1);
    QVERIFY(!ctrl.Editor());
    click(ctrl, 2, 1);
    QCOMPARE(ctrl.Model().FocusedRow(), 2);
    QVERIFY(!ctrl.Editor());
    click(ctrl, 2, 2);
    QCOMPARE(ctrl.Model().FocusedColumn(), 2);
    QVERIFY(!ctrl.Editor());
    click(ctrl, 2, 2);
    QVERIFY(ctrl.Editor());
    QCOMPARE(ctrl.Editor()->text(), u"cell 2.2"_s);
    QTRY_VERIFY(ctrl.Editor()->hasFocus());
}

void ReportCtrlTest::editEnd_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("refuse");
    QTest::addColumn<int>("reportedKey");
    QTest::addColumn<QString>("text");
    QTest::newRow("enter stores") << int(Qt::Key_Return) << false << 13 << u"cell 1.1new"_s;
    QTest::newRow("tab stores") << int(Qt::Key_Tab) << false << 9 << u"cell 1.1new"_s;
    QTest::newRow("escape keeps the old text") << int(Qt::Key_Escape) << false << 27 << u"cell 1.1"_s;
    // A refusal is not a retry: the edit ends all the same, and the typed text is thrown away.
    QTest::newRow("refused end keeps the old text") << int(Qt::Key_Return) << true << 13 << u"cell 1.1"_s;
}

void ReportCtrlTest::editEnd()
{
    QFETCH(int, key);
    QFETCH(bool, refuse);
    QFETCH(int, reportedKey);
    QFETCH(QString, text);
    CReportCtrl ctrl(nullptr, RCS_FOCUSCELL);
    setUp(ctrl, 3, 2);
    int endKey = 0;
    QString endText;
    // Returning 1 for the end of an edit keeps the text out of the model. Other notifications get
    // 0, so the edit can start as usual.
    ctrl.SetNotifyHandler([&](ReportNotify &n) {
        if (n.code != RCN_ENDEDIT)
            return 0;
        endKey = n.key;
        endText = n.text;
        return refuse ? 1 : 0;
    });
    // The first click focuses the cell and the second opens the editor.
    click(ctrl, 1, 1);
    click(ctrl, 1, 1);
    // Held in a QPointer, because the control drops the editor at once while the object itself may
    // be deleted later, when events run.
    QPointer<CReportEditCtrl> editor = ctrl.Editor();
    QVERIFY(editor);
    QTRY_VERIFY(editor->hasFocus());
    QTest::keyClicks(editor, u"new"_s);
    QTest::keyClick(editor, Qt::Key(key));
    QCOMPARE(endKey, reportedKey);
    // The handler is told the typed text in each case, also when Escape or a refusal keeps it from
    // being stored.
    QCOMPARE(endText, u"cell 1.1new"_s);
    QCOMPARE(ctrl.Model().GetItemText(1, 1), text);
    QVERIFY(!ctrl.Editor());
    QTRY_VERIFY(!editor);
    // Focus has to return to the control, or the arrow keys would no longer reach the rows.
    QTRY_VERIFY(ctrl.hasFocus());
}

void ReportCtrlTest::headerClickSorts()
{
    CReportCtrl ctrl;
    // No items come from setUp, whose texts would already be in order; the names below are not.
    setUp(ctrl, 0, 2);
    const QStringList names{u"delta"_s, u"alpha"_s, u"charlie"_s, u"bravo"_s};
    for (const QString &name : names)
        ctrl.Model().AddItem(name);
    ctrl.Refresh();
    CReportHeaderCtrl *header = ctrl.GetHeaderCtrl();
    // 20 pixels into the section keeps clear of the divider, where a press would size the column
    // instead of sorting.
    const QPoint section0(header->sectionViewportPosition(0) + 20, header->height() / 2);
    // Reads the texts from top to bottom as displayed, going from row to item, because sorting
    // changes the rows while the items keep their numbers.
    auto rows = [&] {
        QStringList texts;
        for (int row = 0; row < ctrl.Model().RowCount(); ++row)
            texts << ctrl.Model().GetItemText(ctrl.Model().RowToItem(row), 0);
        return texts;
    };
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, section0);
    QCOMPARE(rows(), (QStringList{u"alpha"_s, u"bravo"_s, u"charlie"_s, u"delta"_s}));
    QCOMPARE(header->sortIndicatorSection(), 0);
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, section0);
    QCOMPARE(rows(), (QStringList{u"delta"_s, u"charlie"_s, u"bravo"_s, u"alpha"_s}));
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);

    // With this style a header click must leave the order as it was, here still descending.
    ctrl.ModifyCtrlStyle(0, RCS_NOSORT);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, section0);
    QCOMPARE(rows(), (QStringList{u"delta"_s, u"charlie"_s, u"bravo"_s, u"alpha"_s}));
}

void ReportCtrlTest::dividerDoubleClickSizesColumn_data()
{
    QTest::addColumn<bool>("noAutoSize");
    QTest::newRow("sized to the widest cell") << false;
    QTest::newRow("column that refuses auto-size") << true;
}

void ReportCtrlTest::dividerDoubleClickSizesColumn()
{
    QFETCH(bool, noAutoSize);
    CReportCtrl ctrl;
    ReportSubItemInfo info;
    info.title = u"name"_s;
    info.width = 40;
    // The column is defined by hand because the auto-size flag goes into its format.
    info.format = RCSF_TITLE | (noAutoSize ? RCSF_NOAUTOSIZE : 0);
    ctrl.Model().InsertSubItem(0, info);
    ctrl.ActivateColumn(0, 0);
    // With 0 columns setUp adds none of its own and just shows the control with the column made
    // above.
    setUp(ctrl, 0, 0);
    ctrl.Model().AddItem(u"short"_s);
    ctrl.Model().AddItem(u"a much longer text than the column"_s);
    ctrl.Refresh();
    // The widest cell depends on the font, so it is measured rather than written as a number.
    int widest = 0;
    for (int item = 0; item < 2; ++item)
        widest = std::max(widest, ctrl.GetItemExtent(item, 0));
    // If the texts fitted into 40 pixels, the two cases could not be told apart.
    QVERIFY(widest > 40);
    CReportHeaderCtrl *header = ctrl.GetHeaderCtrl();
    // This is the last pixel of the section: with the section at 0 and 40 wide, x is 39.
    const QPoint divider(header->sectionViewportPosition(0) + header->sectionSize(0) - 1, header->height() / 2);
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, divider);
    QCOMPARE(ctrl.Model().SubItem(0).width, noAutoSize ? 40 : widest);
    // The header must take the width from the model, whether or not it changed.
    QCOMPARE(header->sectionSize(0), ctrl.Model().SubItem(0).width);
}

void ReportCtrlTest::toolbarListCheckToggles_data()
{
    QTest::addColumn<int>("check");
    QTest::addColumn<bool>("onBox");
    QTest::addColumn<int>("after");
    // A click on the box turns 0 into 1, and both 1 and 3 go back to 0, so 3 cannot be reached by
    // clicking.
    QTest::newRow("box of an empty check") << 0 << true << 1;
    QTest::newRow("box of a checked one") << 1 << true << 0;
    QTest::newRow("box of a crossed one") << 3 << true << 0;
    QTest::newRow("text does not toggle") << 0 << false << 0;
}

void ReportCtrlTest::toolbarListCheckToggles()
{
    QFETCH(int, check);
    QFETCH(bool, onBox);
    QFETCH(int, after);
    CToolbarListCtrl ctrl;
    setUp(ctrl, 2);
    ctrl.Model().SetItemCheck(1, 0, check);
    const QRect cell = ctrl.GetCellRect(1, 0);
    // The box starts one spacing in from the cell's left edge; 2 more pixels make sure the point
    // is inside it.
    const QPoint box(cell.left() + ctrl.Spacing() + 2, cell.center().y());
    const QPoint text(cell.right() - 20, cell.center().y());
    ReportHitTestInfo hit;
    hit.point = onBox ? box : text;
    // Checks that the chosen point really hits the box or the text before the click, so that a
    // wrong point is not mistaken for a wrong toggle.
    ctrl.HitTest(hit);
    QCOMPARE(hit.flags, onBox ? int(RCHT_ONCHECK) : int(RCHT_ONTEXT));
    QTest::mouseClick(ctrl.viewport(), Qt::LeftButton, {}, hit.point);
    QCOMPARE(ctrl.Model().GetItemCheck(1, 0), after);
}

void ReportCtrlTest::treeButtonToggles()
{
    CReportCtrl ctrl(nullptr, RCS_TREE);
    setUp(ctrl, 0);
    ReportTreeNode *a = ctrl.Model().InsertTreeItem(u"a"_s, -1, -1, -1, TVI_ROOT, TVI_LAST);
    ctrl.Model().InsertTreeItem(u"a1"_s, -1, -1, -1, a, TVI_LAST);
    ctrl.Refresh();
    const QRect cell = ctrl.GetCellRect(0, 0);
    // A top-level text is indented by one row height, which leaves a square for the button. The
    // scroll position is subtracted because cell rectangles are in viewport coordinates.
    QCOMPARE(cell.left(), -ctrl.horizontalScrollBar()->value() + ctrl.GetRowHeight());
    // Half a row height left of the text is the middle of that square.
    const QPoint button(cell.left() - ctrl.GetRowHeight() / 2, cell.center().y());
    ReportHitTestInfo hit;
    hit.point = button;
    QCOMPARE(ctrl.HitTest(hit), 0);
    QCOMPARE(hit.flags, int(RCHT_ONBUTTON));
    QTest::mouseClick(ctrl.viewport(), Qt::LeftButton, {}, button);
    // The node starts collapsed, so its child gets a row only through this click.
    QCOMPARE(ctrl.Model().RowCount(), 2);
    QTest::keyClick(&ctrl, Qt::Key_Down);
    QTest::keyClick(&ctrl, Qt::Key_Down);
    QCOMPARE(ctrl.Model().FocusedRow(), 1);
    // Left on a child moves the focus to its parent; Left on the open parent then collapses it,
    // which brings the count back to one row.
    QTest::keyClick(&ctrl, Qt::Key_Left);
    QCOMPARE(ctrl.Model().FocusedRow(), 0);
    QTest::keyClick(&ctrl, Qt::Key_Left);
    QCOMPARE(ctrl.Model().RowCount(), 1);
}

void ReportCtrlTest::paintsOnlyRowsInView()
{
    CReportCtrl ctrl;
    setUp(ctrl, 2000);
    // grab() paints the control straight away, so the count of painted rows is there without
    // waiting.
    ctrl.grab();
    // Ten rows fit, and one more is allowed for a row cut by the edge. The work must not grow with
    // the 2000 rows.
    QVERIFY(ctrl.PaintedRows() <= 11);
    QVERIFY(ctrl.PaintedRows() >= 10);
}

void ReportCtrlTest::scrollingLeavesNoSpaceBelowLastRow_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("firstRow");
    // 25 rows with ten in view put the last page at 25 - 10 = 15, and three pages of scrolling
    // stop there instead of running on.
    QTest::newRow("three pages down") << u"pages"_s << 15;
    QTest::newRow("thumb on the last row") << u"thumb"_s << 15;
    QTest::newRow("bottom") << u"bottom"_s << 15;
    QTest::newRow("wheel far down") << u"wheel"_s << 15;
    QTest::newRow("last row made visible") << u"ensure"_s << 15;
    // With 15 rows in view the last page starts at 25 - 15 = 10.
    QTest::newRow("view grown at the bottom") << u"grow"_s << 10;
}

// 25 rows, ten of which fit.
void ReportCtrlTest::scrollingLeavesNoSpaceBelowLastRow()
{
    QFETCH(QString, action);
    QFETCH(int, firstRow);
    CReportCtrl ctrl;
    setUp(ctrl, 25);
    QScrollBar *bar = ctrl.verticalScrollBar();
    int fitting = 10;
    if (action == "pages"_L1) {
        for (int i = 0; i < 3; ++i)
            bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    } else if (action == "thumb"_L1) {
        // Asks for row 24 at the top, which would leave nine empty rows below it; the bar must
        // hold at 15.
        bar->setSliderPosition(24);
    } else if (action == "bottom"_L1) {
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
    } else if (action == "wheel"_L1) {
        // A wheel notch is 120, so -1200 is ten notches down, enough to pass the end.
        QWheelEvent wheel(QPointF(10, 10), ctrl.viewport()->mapToGlobal(QPointF(10, 10)), {}, QPoint(0, -1200),
                          Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(ctrl.viewport(), &wheel);
    } else if (action == "ensure"_L1) {
        QVERIFY(ctrl.EnsureVisible(24, true));
    } else if (action == "grow"_L1) {
        // The view has to be at the bottom before it grows; the added height would otherwise be
        // filled from the rows below and show nothing.
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
        fitting = 15;
        ctrl.resize(ctrl.width(), ctrl.height() + 5 * ctrl.GetRowHeight());
        // The viewport gets its new height when the resize has been laid out, and the checks below
        // depend on it.
        QTRY_COMPARE(ctrl.viewport()->height(), fitting * ctrl.GetRowHeight());
    }
    QCOMPARE(ctrl.FirstRow(), firstRow);
    // The last row in view must be the last row there is: 15 + 10 - 1 = 24, and after growing 10 +
    // 15 - 1 = 24.
    QCOMPARE(ctrl.FirstRow() + ctrl.FittingRows(ctrl.FirstRow()) - 1, 24);
    // The last row must end exactly on the last pixel of the view, with no gap and no part cut
    // off; the bottom of a QRect is inclusive, hence the - 1.
    QCOMPARE(ctrl.GetRowRect(24).bottom(), fitting * ctrl.GetRowHeight() - 1);
}

void ReportCtrlTest::dragColumnOutOfHeader_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("dropY");
    QTest::addColumn<QList<int>>("columns");
    QTest::newRow("into the rows, removable") << int(RCS_REMOVECOLUMNS) << 60 << QList<int>{1, 2};
    QTest::newRow("above the header, removable") << int(RCS_REMOVECOLUMNS) << -20 << QList<int>{1, 2};
    // Without the style a drop outside the header is dropped without effect: the column is neither
    // removed nor moved.
    QTest::newRow("into the rows, not removable") << 0 << 60 << QList<int>{0, 1, 2};
    QTest::newRow("within the header, removable") << int(RCS_REMOVECOLUMNS) << 0 << QList<int>{1, 2, 0};
}

// Column 0 is dragged over column 2, then dropped at dropY (0: the header's middle).
void ReportCtrlTest::dragColumnOutOfHeader()
{
    QFETCH(int, style);
    QFETCH(int, dropY);
    QFETCH(QList<int>, columns);
    CReportCtrl ctrl(nullptr, style);
    setUp(ctrl, 3, 3);
    CReportHeaderCtrl *header = ctrl.GetHeaderCtrl();
    QSignalSpy moved(header, &QHeaderView::sectionMoved);
    const int middle = header->height() / 2;
    const QPoint drop(270, dropY == 0 ? middle : dropY);
    // The drag goes in steps, 50 to 150 to 270, as a hand would do it, so the header sees the
    // column pass over the others before it leaves.
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(50, middle));
    QTest::mouseMove(header->viewport(), QPoint(150, middle));
    QTest::mouseMove(header->viewport(), QPoint(270, middle));
    QTest::mouseMove(header->viewport(), drop);
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, drop);
    auto shown = [&] {
        QList<int> subItems;
        for (int position = 0; position < ctrl.Model().GetActiveSubItemCount(); ++position)
            subItems << ctrl.Model().ColumnToSubItem(position);
        return subItems;
    };
    QTRY_COMPARE(shown(), columns);
    // A drop within the header counts as one move. Dragging over other columns and then leaving
    // must not report any, even though the pointer passed them.
    QCOMPARE(moved.size(), dropY == 0 ? 1 : 0);
    // The header must lose the section too, not just the model its column.
    QCOMPARE(header->count(), int(columns.size()));
    // The header shows the columns in the control's order once it has caught up.
    auto headerInStep = [&] {
        for (int position = 0; position < header->count(); ++position) {
            if (header->visualIndex(position) != position)
                return false;
        }
        return true;
    };
    QTRY_VERIFY(headerInStep());
}

// Rows added one at a time ask for one refresh when the loop turns; a plain
// refresh still follows at once.
void ReportCtrlTest::refreshLaterWaitsForTheNextTurn()
{
    CReportCtrl ctrl;
    setUp(ctrl, 5);
    QCOMPARE(ctrl.verticalScrollBar()->maximum(), 0);
    for (int i = 5; i < 35; ++i) {
        ctrl.Model().AddItem(u"item %1"_s.arg(i));
        ctrl.RefreshLater();
    }
    // No events have run since the loop, so the range is still that of five rows.
    QCOMPARE(ctrl.verticalScrollBar()->maximum(), 0);
    // 35 rows less the ten in view give 25.
    QTRY_COMPARE(ctrl.verticalScrollBar()->maximum(), 25);

    ctrl.Model().AddItem(u"item 35"_s);
    ctrl.RefreshLater();
    // The plain refresh must not wait for the one still pending: 36 - 10 = 26 is checked without
    // running events.
    ctrl.Refresh();
    QCOMPARE(ctrl.verticalScrollBar()->maximum(), 26);
}

void ReportCtrlTest::rowsRevealedOneByOneKeepTheBarRight_data()
{
    QTest::addColumn<int>("children");
    QTest::newRow("fewer than a page") << 5;
    // The site takes a row of its own, so 9 children make ten rows and just fit, while 10 children
    // make the bar necessary.
    QTest::newRow("exactly a page") << 9;
    QTest::newRow("one past a page") << 10;
    QTest::newRow("many pages") << 60;
}

// A site row and its children, each child selected as it is added, as the
// transfer list grows: after the run the range ends with the last row at the
// bottom, that row is in view, and the bar shows exactly when the rows pass
// a page; cut back to a page, the range is gone and the bar hides again.
void ReportCtrlTest::rowsRevealedOneByOneKeepTheBarRight()
{
    QFETCH(int, children);
    CReportCtrl ctrl(nullptr, RCS_TREE);
    setUp(ctrl, 0);
    ReportModel &model = ctrl.Model();
    ReportTreeNode *site = model.InsertTreeItem(u"site"_s, -1, -1, -1, TVI_ROOT, TVI_LAST);
    QList<ReportTreeNode *> rows;
    for (int i = 0; i < children; ++i) {
        rows << model.InsertTreeItem(u"file %1"_s.arg(i), -1, -1, -1, site, TVI_LAST);
        // Selecting a child also opens the site, which starts collapsed, and scrolls the child
        // into view.
        ctrl.SelectTreeItem(rows.last(), false);
    }
    QScrollBar *bar = ctrl.verticalScrollBar();
    // With 60 children there are 61 rows and the last page starts at 51; with 10 it starts at 1
    // and with 9 at 0.
    const int last = std::max(0, children + 1 - 10);
    QCOMPARE(bar->maximum(), last);
    QCOMPARE(bar->value(), last);
    QVERIFY(ctrl.IsItemVisible(rows.last()->item, true));
    // Each selection replaces the one before, so the child added last is the one left.
    QCOMPARE(ctrl.GetSelectedItems(), QList<int>({rows.last()->item}));
    QTRY_COMPARE(bar->isVisible(), children + 1 > 10);

    // Four children and the site remain, five rows in all, so nothing is left to scroll.
    QVERIFY(model.DeleteTreeItems(rows.mid(4)));
    ctrl.Refresh();
    QCOMPARE(bar->maximum(), 0);
    QTRY_VERIFY(!bar->isVisible());
}

void ReportCtrlTest::deferredSelectionScrollsOnce_data()
{
    QTest::addColumn<QString>("then");
    // The first row shown, as the control tells it at once and as the bar has it after the turn.
    QTest::addColumn<int>("firstNow");
    QTest::addColumn<int>("firstAfter");
    QTest::addColumn<int>("moves");
    QTest::newRow("nothing more") << u"nothing"_s << 51 << 51 << 1;
    // As if the view had gone to the last page, which is one row shorter now.
    QTest::newRow("the last row deleted") << u"delete"_s << 51 << 50 << 1;
    // The page up counts from the page not yet reached by the bar: 51 - 10 = 41. The bar then goes
    // there directly, in one move.
    QTest::newRow("a page up asked for") << u"page up"_s << 41 << 41 << 1;
    // rows.at(5) is in row 6, because the site has row 0. Selecting it at once first carries out
    // the waiting scroll to 51 and then goes to 6, which makes two moves.
    QTest::newRow("another row selected at once") << u"select"_s << 6 << 6 << 2;
}

// 60 rows under a site, each selected as it is added with its scroll left
// for later: the bar does not move during the run; the control tells the
// page that ends with the last row at once, and the bar moves there once,
// when the loop turns. A move asked for meanwhile starts from that page.
void ReportCtrlTest::deferredSelectionScrollsOnce()
{
    QFETCH(QString, then);
    QFETCH(int, firstNow);
    QFETCH(int, firstAfter);
    QFETCH(int, moves);
    CReportCtrl ctrl(nullptr, RCS_TREE);
    setUp(ctrl, 0);
    ReportModel &model = ctrl.Model();
    QScrollBar *bar = ctrl.verticalScrollBar();
    // Watched before the first row goes in, so that a move during the run would be counted.
    QSignalSpy moved(bar, &QScrollBar::valueChanged);
    ReportTreeNode *site = model.InsertTreeItem(u"site"_s, -1, -1, -1, TVI_ROOT, TVI_LAST);
    QList<ReportTreeNode *> rows;
    for (int i = 0; i < 60; ++i) {
        rows << model.InsertTreeItem(u"file %1"_s.arg(i), -1, -1, -1, site, TVI_LAST);
        ctrl.SelectTreeItemDeferringScroll(rows.last(), false);
    }
    QCOMPARE(moved.count(), 0);
    QCOMPARE(bar->value(), 0);
    QCOMPARE(ctrl.GetSelectedItems(), QList<int>({rows.last()->item}));
    // The control answers as if it had scrolled already, although the bar still stands at 0.
    QVERIFY(ctrl.IsItemVisible(rows.last()->item, true));
    if (then == u"delete")
        QVERIFY(model.DeleteTreeItem(rows.takeLast()));
    else if (then == u"page up")
        ctrl.ScrollPageUp();
    else if (then == u"select")
        ctrl.SelectTreeItem(rows.at(5), false);
    QCOMPARE(ctrl.FirstRow(), firstNow);
    QTRY_COMPARE(bar->value(), firstAfter);
    QCOMPARE(ctrl.FirstRow(), firstAfter);
    // Counted after the loop has turned; a scroll for each added row would have given about fifty
    // moves.
    QCOMPARE(moved.count(), moves);
}

TALIRO_TEST_MAIN(ReportCtrlTest)
#include "tst_reportctrl.moc"
