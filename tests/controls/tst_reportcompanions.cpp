/*
 * Puts the report control's helper windows under key and mouse events: the combo editor, the
 * column chooser, the tip and the strip for new items. setUp builds a shown, focused control, and
 * setUpChooser and setUpTips add the chooser or the tip on top of it. The tests act on the helper
 * window and then read the control's model, or record what the control reports to the handler
 * given to SetNotifyHandler.
 */
#include "controls/CReportComboCtrl.h"
#include "controls/CReportCtrl.h"
#include "controls/CReportHeaderCtrl.h"
#include "controls/CReportSubItemListCtrl.h"
#include "controls/CReportTipCtrl.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"

#include <QAbstractItemView>
#include <QPointer>
#include <QTest>

using namespace Qt::StringLiterals;

// The report control's combo editor, column chooser and tip window under
// real (offscreen) input.
class ReportCompanionsTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void comboEdit_data();
    void comboEdit();
    void chooserDoubleClickShowsColumn();
    void chooserDrop_data();
    void chooserDrop();
    void tipShowsCutOffText();
    void tipPassesClicksOn();
    void newItemRowHitTest_data();
    void newItemRowHitTest();
    void newItemRowClickFocusesIt();
};

namespace {

// A shown, focused control of three items in two columns.
void setUp(CReportCtrl &ctrl)
{
    for (int i = 0; i < 2; ++i) {
        ctrl.DefineSubItem(u"col %1"_s.arg(i), i, 100);
        ctrl.ActivateColumn(i, i);
    }
    for (int i = 0; i < 3; ++i) {
        const int item = ctrl.Model().AddItem(u"item %1"_s.arg(i));
        // comboEdit relies on this text as the old value of the cell and as the first choice in
        // its combo box.
        ctrl.Model().SetItemText(item, 1, u"red"_s);
    }
    ctrl.resize(400, 300);
    ctrl.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ctrl));
    // Keyboard focus goes to a widget of the active window, so the window is activated first.
    ctrl.activateWindow();
    ctrl.setFocus();
    QTRY_VERIFY(ctrl.HasFocus());
}

} // namespace

void ReportCompanionsTest::comboEdit_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("reportedKey");
    QTest::addColumn<QString>("text");
    QTest::newRow("enter keeps the choice") << int(Qt::Key_Return) << 13 << u"blue"_s;
    QTest::newRow("tab keeps the choice") << int(Qt::Key_Tab) << 9 << u"blue"_s;
    // The end notification still carries blue; Escape just keeps it out of the model.
    QTest::newRow("escape keeps the old text") << int(Qt::Key_Escape) << 27 << u"red"_s;
}

void ReportCompanionsTest::comboEdit()
{
    QFETCH(int, key);
    QFETCH(int, reportedKey);
    QFETCH(QString, text);
    CReportCtrl ctrl(nullptr, RCS_FOCUSCELL);
    setUp(ctrl);
    int endKey = 0;
    QString endText;
    // The handler supplies its own editor by putting it in n.editor. The control takes it over and
    // deletes it after the edit, so the test never does.
    ctrl.SetNotifyHandler([&](ReportNotify &n) {
        if (n.code == RCN_BEGINEDIT && n.subItem == 1) {
            auto *combo = new CReportComboCtrl(n.item, n.subItem);
            combo->addItems({u"red"_s, u"green"_s, u"blue"_s});
            n.editor = combo;
        } else if (n.code == RCN_ENDEDIT) {
            endKey = n.key;
            endText = n.text;
        }
        return 0;
    });
    QVERIFY(ctrl.BeginEdit(1, 1, 1));
    // QPointer turns null on deletion, which lets the end of the test see that the combo is gone.
    QPointer<CReportComboCtrl> combo = ctrl.ComboEditor();
    QVERIFY(combo);
    // Editor() stands for the plain text editor, so it is null while a combo is in use.
    QVERIFY(!ctrl.Editor());
    QCOMPARE(combo->currentText(), u"red"_s);
    QTRY_VERIFY(combo->hasFocus());

    combo->showPopup();
    QAbstractItemView *list = combo->view();
    QTRY_VERIFY(list->isVisible());
    // From red, two steps down pass green and reach blue.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_VERIFY(!list->isVisible());
    // Return in the open list closes the list but not the edit; the key sent to the combo itself
    // ends it.
    QVERIFY(ctrl.ComboEditor());
    QCOMPARE(combo->currentText(), u"blue"_s);

    QTRY_VERIFY(combo->hasFocus());
    QTest::keyClick(combo, Qt::Key(key));
    QCOMPARE(endKey, reportedKey);
    QCOMPARE(endText, u"blue"_s);
    QCOMPARE(ctrl.Model().GetItemText(1, 1), text);
    // The control lets go of the combo at once, but the object may live on until events run, hence
    // the wait on the next line.
    QVERIFY(!ctrl.ComboEditor());
    QTRY_VERIFY(!combo);
    // The offscreen platform may leave the window inactive after a popup.
    QCOMPARE(ctrl.focusWidget(), &ctrl);
}

namespace {

QStringList listed(const QListWidget &list)
{
    QStringList titles;
    for (int i = 0; i < list.count(); ++i)
        titles << list.item(i)->text();
    return titles;
}

// Gives the sub-items in the order of their columns, hidden ones left out.
QList<int> shown(const CReportCtrl &ctrl)
{
    QList<int> subItems;
    for (int i = 0; i < ctrl.Model().GetActiveSubItemCount(); ++i)
        subItems << ctrl.Model().ColumnToSubItem(i);
    return subItems;
}

// Hides the sub-item "locked" from dragging and "secret" from the list.
class PickyList : public CReportSubItemListCtrl
{
public:
    bool IsSubItemListed(int subItem) const override { return subItem != 3; }
    bool IsSubItemLocked(int subItem) const override { return subItem == 2; }
};

// A control with sub-items col 0..col 3 of which only col 0 is shown.
void setUpChooser(CReportCtrl &ctrl, CReportSubItemListCtrl &list)
{
    setUp(ctrl);
    // The sub-item stays defined and merely loses its column, which is what makes it appear in the
    // chooser.
    ctrl.DeactivateColumn(1);
    // These are defined but not activated, so they start out hidden.
    for (int i = 2; i < 4; ++i)
        ctrl.DefineSubItem(u"col %1"_s.arg(i), i, 100);
    ctrl.Refresh();
    QVERIFY(!list.Bind(nullptr));
    ctrl.SetSubItemList(&list);
    QCOMPARE(ctrl.GetSubItemList(), &list);
    list.resize(150, 200);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
}

// The title must be in the list at the time of the call, because the point is worked out from the
// entry's present row.
QPoint entryPoint(const QListWidget &list, const QString &title)
{
    return list.visualItemRect(list.findItems(title, Qt::MatchExactly).value(0)).center();
}

} // namespace

void ReportCompanionsTest::chooserDoubleClickShowsColumn()
{
    CReportCtrl ctrl;
    PickyList list;
    setUpChooser(ctrl, list);
    // col 0 has a column and col 3 is refused by IsSubItemListed, which leaves these two.
    QCOMPARE(listed(list), QStringList({u"col 1"_s, u"col 2"_s}));

    // col 2 is locked, so the double-click changes nothing.
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, entryPoint(list, u"col 2"_s));
    QCOMPARE(shown(ctrl), QList<int>({0}));
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, entryPoint(list, u"col 1"_s));
    QCOMPARE(shown(ctrl), QList<int>({0, 1}));
    QCOMPARE(listed(list), QStringList({u"col 2"_s}));

    // The list follows a column being hidden without a call to refresh it, and puts col 0 ahead of
    // col 2.
    ctrl.DeactivateColumn(0);
    QCOMPARE(listed(list), QStringList({u"col 0"_s, u"col 2"_s}));
    ctrl.SetSubItemList(nullptr);
    QVERIFY(!list.Ctrl());
    QCOMPARE(list.count(), 0);
}

void ReportCompanionsTest::chooserDrop_data()
{
    QTest::addColumn<bool>("hideAll");
    QTest::addColumn<int>("dropX");
    QTest::addColumn<QList<int>>("result");
    // The column is 100 wide, so 10 lies before its middle at 50 and the new column goes in front,
    // while 90 puts it behind.
    QTest::newRow("left half of the first column") << false << 10 << QList<int>({1, 0});
    QTest::newRow("right half of the first column") << false << 90 << QList<int>({0, 1});
    QTest::newRow("beside the header") << false << -40 << QList<int>({0});
    // With no column left, the drop goes to the control itself and the new column becomes the
    // first.
    QTest::newRow("no columns: first") << true << 200 << QList<int>({1});
}

void ReportCompanionsTest::chooserDrop()
{
    QFETCH(bool, hideAll);
    QFETCH(int, dropX);
    QFETCH(QList<int>, result);
    CReportCtrl ctrl;
    CReportSubItemListCtrl list;
    setUpChooser(ctrl, list);
    if (hideAll)
        ctrl.DeactivateColumn(0);
    CReportHeaderCtrl *header = ctrl.GetHeaderCtrl();
    const QPoint headerPoint(dropX, hideAll ? 50 : header->height() / 2);
    QWidget *target = hideAll ? static_cast<QWidget *>(&ctrl) : header;
    // The list goes on receiving the mouse events after the press, so a drop point on another
    // widget has to be expressed in the list's own coordinates.
    const QPoint drop = list.viewport()->mapFromGlobal(target->mapToGlobal(headerPoint));

    // Looked up after col 0 may have been hidden, because it is then listed above col 1 and shifts
    // it down.
    const QPoint start = entryPoint(list, u"col 1"_s);
    QTest::mousePress(list.viewport(), Qt::LeftButton, {}, start);
    // The press alone picks up the entry, before any movement.
    QCOMPARE(list.DraggedSubItem(), 1);
    QTest::mouseMove(list.viewport(), drop);
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, drop);
    QCOMPARE(shown(ctrl), result);
    QCOMPARE(list.DraggedSubItem(), -1);
}

namespace {

// A focused control with tips whose item 0 has a text too long for its column.
CReportTipCtrl *setUpTips(CReportCtrl &ctrl)
{
    setUp(ctrl);
    ctrl.Model().SetItemText(0, 1, u"a text far too long to fit into a column a hundred pixels wide"_s);
    ctrl.ModifyCtrlStyle(0, RCS_TIPS);
    CReportTipCtrl *tip = ctrl.TipCtrl();
    // A short interval lets the fade reach full opacity quickly, yet a tip just shown is still
    // below 255.
    tip->SetFadeInterval(1);
    return tip;
}

} // namespace

void ReportCompanionsTest::tipShowsCutOffText()
{
    CReportCtrl ctrl;
    CReportTipCtrl *tip = setUpTips(ctrl);
    const QPoint longCell = ctrl.GetCellRect(0, 1).center();
    const QPoint shortCell = ctrl.GetCellRect(1, 1).center();

    QTest::mouseMove(ctrl.viewport(), shortCell);
    QVERIFY(!tip->isVisible());
    QTest::mouseMove(ctrl.viewport(), longCell);
    QVERIFY(tip->isVisible());
    QCOMPARE(tip->Text(), ctrl.Model().GetItemText(0, 1));
    QVERIFY(tip->geometry().contains(ctrl.viewport()->mapToGlobal(longCell)));
    QTRY_COMPARE(tip->Opacity(), 255);

    QTest::mouseMove(ctrl.viewport(), shortCell);
    QVERIFY(!tip->isVisible());
    QTest::mouseMove(ctrl.viewport(), longCell);
    QVERIFY(tip->isVisible());
    QVERIFY(tip->Opacity() < 255);

    // A key sent to the tip hides it and reaches the control. No row had been clicked before, so
    // Down lands on row 0.
    QTest::keyClick(tip, Qt::Key_Down);
    QVERIFY(!tip->isVisible());
    QCOMPARE(ctrl.Model().FocusedRow(), 0);
    // One pixel further within the same cell does not bring back the tip that the key dismissed.
    QTest::mouseMove(ctrl.viewport(), longCell + QPoint(1, 0));
    QVERIFY(!tip->isVisible());
}

void ReportCompanionsTest::tipPassesClicksOn()
{
    CReportCtrl ctrl;
    CReportTipCtrl *tip = setUpTips(ctrl);
    QList<int> codes;
    ctrl.SetNotifyHandler([&](ReportNotify &n) {
        if (n.code == RCN_ITEMCLICK || n.code == RCN_ITEMDBLCLICK)
            codes << n.code;
        return 0;
    });
    QTest::mouseMove(ctrl.viewport(), ctrl.GetCellRect(0, 1).center());
    QVERIFY(tip->isVisible());
    // Taken while the tip is shown, since the first click hides it and the second uses the same
    // point.
    const QPoint onTip = tip->rect().center();
    QTest::mouseClick(tip, Qt::LeftButton, {}, onTip);
    QVERIFY(!tip->isVisible());
    QTest::mouseClick(tip, Qt::LeftButton, {}, onTip);
    // Both clicks were sent to the tip, yet the control reports them as a click followed by a
    // double-click.
    QCOMPARE(codes, QList<int>({RCN_ITEMCLICK, RCN_ITEMDBLCLICK}));
    QCOMPARE(ctrl.Model().FocusedRow(), 0);
}

void ReportCompanionsTest::newItemRowHitTest_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("dy");
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("column");
    // The point lies `rows` row heights and dy pixels below the new-item row's top;
    // the framed band under that row is 6 pixels high.
    QTest::newRow("new-item row") << 0 << 2 << -1 << int(RCHT_ONNEWITEMROW) << 1;
    // The band belongs to no item: -2 sets it apart from -1, the new-item row, and there is no
    // column.
    QTest::newRow("band below it") << 1 << 2 << -2 << int(RCHT_ABOVE) << -1;
    // 6 pixels cross the band and 2 more enter the row.
    QTest::newRow("first item row") << 1 << 6 + 2 << 0 << int(RCHT_ONTEXT) << 1;
}

void ReportCompanionsTest::newItemRowHitTest()
{
    QFETCH(int, rows);
    QFETCH(int, dy);
    QFETCH(int, item);
    QFETCH(int, flags);
    QFETCH(int, column);
    CReportCtrl ctrl(nullptr, RCS_NEWITEMROW);
    setUp(ctrl);
    const QRect newRow = ctrl.GetRowRect(-1);
    QCOMPARE(newRow.height(), ctrl.GetRowHeight());
    QCOMPARE(ctrl.NewItemRowWidget()->height(), ctrl.GetRowHeight() + 6);
    // Row 0 starts at 0, so the new-item row above it has a negative top. With rows 20 high that
    // is -26, and the third case gives -26 + 20 + 8 = 2, inside row 0.
    QCOMPARE(ctrl.GetRowRect(0).top(), 0);
    ReportHitTestInfo hit;
    hit.point = QPoint(150, newRow.top() + rows * ctrl.GetRowHeight() + dy);
    QCOMPARE(ctrl.HitTest(hit), item);
    QCOMPARE(hit.flags, flags);
    QCOMPARE(hit.column, column);
}

void ReportCompanionsTest::newItemRowClickFocusesIt()
{
    CReportCtrl ctrl(nullptr, RCS_NEWITEMROW);
    setUp(ctrl);
    ctrl.Model().SetItemText(-1, 0, u"type here"_s);
    QList<int> clicked;
    ctrl.SetNotifyHandler([&](ReportNotify &n) {
        if (n.code == RCN_ITEMCLICK)
            clicked << n.item;
        return 0;
    });
    QWidget *strip = ctrl.NewItemRowWidget();
    QVERIFY(strip->isVisible());
    QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(20, ctrl.GetRowHeight() / 2));
    QCOMPARE(clicked, QList<int>({-1}));
    QCOMPARE(ctrl.Model().FocusedRow(), -1);
    const QImage shot = strip->grab().toImage();
    // Three pixels below the row is inside the 6 pixel band, which has the button colour.
    QCOMPARE(shot.pixelColor(shot.width() - 2, ctrl.GetRowHeight() + 3), ctrl.palette().color(QPalette::Button));

    QVERIFY(ctrl.BeginEdit(-1, 0, 13));
    QPointer<CReportEditCtrl> editor = ctrl.Editor();
    QVERIFY(editor);
    // The new-item row is edited inside the strip, not in the item area, so the editor must fit
    // the strip's rectangle.
    QCOMPARE(editor->parentWidget(), strip);
    QVERIFY(strip->rect().contains(editor->geometry()));
    QTRY_VERIFY(editor->hasFocus());
    // The typed character has to land after the existing text, so the editor must open with the
    // cursor at the end and nothing selected.
    QTest::keyClicks(editor, u"!"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(ctrl.Model().GetItemText(-1, 0), u"type here!"_s);

    // The first argument removes styles and the second adds them. Without this style the strip
    // hides and row -1 has no rectangle.
    ctrl.ModifyCtrlStyle(RCS_NEWITEMROW, 0);
    QVERIFY(!strip->isVisible());
    QVERIFY(ctrl.GetRowRect(-1).isNull());
}

TALIRO_TEST_MAIN(ReportCompanionsTest)
#include "tst_reportcompanions.moc"
