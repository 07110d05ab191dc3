/*
 * Builds real report controls and checks that the widget, its model and its header agree on row
 * height, section sizes, stored widths, scroll positions and drawn cells. Each test makes its own
 * control, changes it through the control, its model or its header, and reads the result back from
 * the control side. The scroll tests call ShowTenRows before they set a position, because their
 * expected numbers count on a page of ten rows.
 */
#include "controls/CReportCtrl.h"
#include "controls/CReportHeaderCtrl.h"
#include "controls/ControlsProfile.h"
#include "tests/common/ReportCtrlView.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"

#include <QPainter>
#include <QScrollBar>
#include <QtTest>

namespace {

QIcon Square(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::blue);
    return QIcon(pixmap);
}

// Counts the cells whose text the control draws.
class CountingCtrl : public CReportCtrl
{
public:
    using CReportCtrl::CReportCtrl;
    int texts = 0;

protected:
    // Counts the call and then hands over to the base class, so the cell is still drawn and the
    // caller gets the usual result.
    int DrawItemText(QPainter &p, const QRect &cell, const ReportItemInfo &info, int subItem, bool selected) override
    {
        ++texts;
        return CReportCtrl::DrawItemText(p, cell, info, subItem, selected);
    }
};

} // namespace

class ReportFormsTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void imageListsInOneCall();
    void firstColumnExtraStaysOutOfStoredWidths();
    void headerKeepsWidthLimitsAndFormatBits();
    void scrollPosition_data();
    void scrollPosition();
    void collapseNearTheEndKeepsTheBottomRow();
    void drawHooksAreOverridable();
};

void ReportFormsTest::imageListsInOneCall()
{
    CReportCtrl ctrl;
    const int before = ctrl.GetRowHeight();
    QVERIFY(ctrl.SetImageLists({Square(32)}, {Square(20)}, QSize(32, 32), QSize(20, 20)));
    // A 32 pixel image needs a row of 33, unless the row was already taller. The refused call
    // further down must leave this height alone.
    QCOMPARE(ctrl.GetRowHeight(), std::max(before, 33));
    // The check size comes back as one number with 20 in the low 16 bits and 20 in the high 16
    // bits.
    QCOMPARE(ctrl.GetCtrlOption(RCO_CHECKSIZE).toUInt(), 20u | 20u << 16);
    // A list without a readable first image changes nothing.
    QVERIFY(!ctrl.SetImageLists({QIcon()}, {}, QSize(48, 48)));
    QCOMPARE(ctrl.GetRowHeight(), std::max(before, 33));
}

void ReportFormsTest::firstColumnExtraStaysOutOfStoredWidths()
{
    TestHome home;
    CReportCtrl ctrl;
    DefineColumns(ctrl, 3);
    ctrl.SetFirstColumnExtra(20);
    // The header section shows 100 + 20 = 120, while the sub-item width stays 100. The two numbers
    // must not be mixed when widths are stored.
    QCOMPARE(ctrl.GetHeaderCtrl()->sectionSize(0), 120);
    QCOMPARE(ctrl.GetSubItemWidth(0), 100);
    QVERIFY(ctrl.WriteProfile(QStringLiteral("Test"), QStringLiteral("Layout")));
    QCOMPARE(ControlsProfile::getString(QStringLiteral("Test"), QStringLiteral("Layout")),
             QStringLiteral("(3,3) 100 100 100 0 1 2"));
    // The extra follows whichever column stands first.
    ctrl.DeactivateColumn(0);
    QCOMPARE(ctrl.GetHeaderCtrl()->sectionSize(0), 120);
    QCOMPARE(ctrl.GetSubItemWidth(1), 100);
    QCOMPARE(ctrl.Model().SubItem(0).width, 100);
    ctrl.SetFirstColumnExtra(0);
    QCOMPARE(ctrl.GetHeaderCtrl()->sectionSize(0), 100);
}

void ReportFormsTest::headerKeepsWidthLimitsAndFormatBits()
{
    CReportCtrl ctrl;
    ReportSubItemInfo info;
    info.format = RCSF_TITLE | RCSF_NOAUTOSIZE | RCSF_RESERVEIMAGE;
    info.width = 80;
    info.minWidth = 50;
    info.maxWidth = 120;
    info.title = QStringLiteral("limited");
    ctrl.Model().InsertSubItem(0, info);
    ctrl.ActivateColumn(0, 0);
    ctrl.resize(400, 200);
    ctrl.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ctrl));
    CReportHeaderCtrl *header = ctrl.GetHeaderCtrl();
    // The shift binds tighter than the mask, so the format bits move down by 16 first and are then
    // cut to one byte.
    QCOMPARE(header->GetItemEx(0).flags, (RCSF_NOAUTOSIZE | RCSF_RESERVEIMAGE) >> 16 & 0xFF);
    header->resizeSection(0, 300);
    // The limit may take effect after resizeSection returns, so the check polls: 300 is brought
    // down to the maximum 120, and 10 below is raised to the minimum 50.
    QTRY_COMPARE(header->sectionSize(0), 120);
    header->resizeSection(0, 10);
    QTRY_COMPARE(header->sectionSize(0), 50);
    QCOMPARE(ctrl.GetSubItemWidth(0), 50);
}

void ReportFormsTest::scrollPosition_data()
{
    QTest::addColumn<int>("bar");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("expected");
    QTest::newRow("vertical") << 1 << 20 << 20;
    // With 50 rows and ten to a page the last top row is 50 - 10 = 40, so 500 ends there.
    QTest::newRow("vertical past the end") << 1 << 500 << 40;
    QTest::newRow("horizontal") << 0 << 150 << 150;
    QTest::newRow("no such bar") << 2 << 5 << 0;
}

void ReportFormsTest::scrollPosition()
{
    QFETCH(int, bar);
    QFETCH(int, position);
    QFETCH(int, expected);
    CReportCtrl ctrl;
    DefineColumns(ctrl, 6);
    for (int i = 0; i < 50; ++i)
        ctrl.Model().AddItem(QStringLiteral("row %1").arg(i));
    ShowTenRows(ctrl);
    ctrl.SetScrollPosition(bar, position, true);
    QCOMPARE(ctrl.GetScrollPosition(bar), expected);
}

void ReportFormsTest::collapseNearTheEndKeepsTheBottomRow()
{
    CReportCtrl ctrl(nullptr, RCS_TREE);
    DefineColumns(ctrl, 1);
    ReportTreeNode *last = nullptr;
    for (int i = 0; i < 20; ++i)
        last = ctrl.Model().InsertTreeItem(QStringLiteral("top %1").arg(i), -1, -1, -1, TVI_ROOT, TVI_LAST);
    for (int i = 0; i < 8; ++i)
        ctrl.Model().InsertTreeItem(QStringLiteral("child %1").arg(i), -1, -1, -1, last, TVI_LAST);
    ctrl.Model().Expand(last, 1);
    ShowTenRows(ctrl);
    // The open tree has 20 + 8 = 28 rows, so 18 is the last position. After the collapse it is 20
    // - 10 = 10.
    ctrl.SetScrollPosition(1, 18, true);
    QCOMPARE(ctrl.GetScrollPosition(1), 18);
    ctrl.Expand(last, 0);
    // Twenty rows are left: the page ends with the last of them.
    QCOMPARE(ctrl.GetScrollPosition(1), 10);
}

void ReportFormsTest::drawHooksAreOverridable()
{
    CountingCtrl ctrl;
    DefineColumns(ctrl, 2);
    ctrl.Model().AddItem(QStringLiteral("one"));
    ctrl.Model().SetItemText(0, 1, QStringLiteral("two"));
    ctrl.resize(300, 100);
    ctrl.Refresh();
    // Grabbing renders the widget without showing it, which is enough to run the draw methods once
    // for each of the two filled cells.
    ctrl.grab();
    QCOMPARE(ctrl.texts, 2);
}

TALIRO_TEST_MAIN(ReportFormsTest)
#include "tst_reportforms.moc"
