/*
 * Checks the rectangle of a drop-down list as pure arithmetic: a combo box, a row count and a
 * screen go in, a rectangle comes out, and no window is made. Each row of the table is tried on a
 * screen at the origin and again with everything moved one screen to the right.
 */
#include "controls/CDropWnd.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"

#include <QTest>

// Screen 1024x768, rows 16 high, scroll bars 16 wide, 5 rows needed below.
class DropWndTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void geometry_data();
    void geometry();
};

void DropWndTest::geometry_data()
{
    QTest::addColumn<QRect>("combo");
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("rowLimit");
    QTest::addColumn<QRect>("expected");
    // The list starts at the combo's bottom, 100 + 24 = 124, and 10 of the 25 rows give 10 * 16 =
    // 160.
    QTest::newRow("row limit 10, 25 items") << QRect(100, 100, 200, 24) << 25 << 10 << QRect(100, 124, 200, 160);
    QTest::newRow("row limit 10, 3 items") << QRect(100, 100, 200, 24) << 3 << 10 << QRect(100, 124, 200, 48);
    QTest::newRow("no items: one arrow high") << QRect(100, 100, 200, 24) << 0 << 10 << QRect(100, 124, 200, 16);
    // A limit of -1 means none: 40 rows would need 640, but 768 - 624 leaves 144.
    QTest::newRow("no limit, runs to screen bottom") << QRect(100, 600, 200, 24) << 40 << -1 << QRect(100, 624, 200, 144);
    QTest::newRow("limit cut at screen bottom") << QRect(100, 600, 200, 24) << 40 << 10 << QRect(100, 624, 200, 144);
    // Below are 768 - 694 = 74 pixels, less than 5 * 16 = 80, so the list ends at the combo's top:
    // 670 - 160 = 510.
    QTest::newRow("under 5 rows below: opens upwards") << QRect(100, 670, 200, 24) << 25 << 10 << QRect(100, 510, 200, 160);
    QTest::newRow("upwards without limit") << QRect(100, 670, 200, 24) << 3 << -1 << QRect(100, 622, 200, 48);
    // 100 rows need 1600 pixels, but only 690 lie above the combo.
    QTest::newRow("upwards cut at screen top") << QRect(100, 690, 200, 60) << 100 << -1 << QRect(100, 0, 200, 690);
    QTest::newRow("narrow combo widened") << QRect(100, 100, 30, 24) << 3 << 10 << QRect(100, 124, 25, 48);
    // The width is kept and the left edge gives way: 1024 - 200 = 824.
    QTest::newRow("right edge: moved left") << QRect(900, 100, 200, 24) << 3 << 10 << QRect(824, 124, 200, 48);
    QTest::newRow("wider than screen") << QRect(-10, 100, 1100, 24) << 3 << 10 << QRect(0, 124, 1024, 48);
}

void DropWndTest::geometry()
{
    QFETCH(QRect, combo);
    QFETCH(int, items);
    QFETCH(int, rowLimit);
    QFETCH(QRect, expected);
    CDropWnd::GeometryInput in;
    in.combo = combo;
    in.clientWidth = combo.width();
    in.rowHeight = 16;
    in.itemCount = items;
    in.rowLimit = rowLimit;
    in.minRowsBelow = 5;
    in.screen = QRect(0, 0, 1024, 768);
    in.scrollExtent = 16;
    QCOMPARE(CDropWnd::ComputeGeometry(in), expected);
    // The same on a second screen to the right.
    in.combo.translate(1024, 0);
    // Combo and screen move together, so code that took the screen's left edge for 0 would fail
    // here.
    in.screen.translate(1024, 0);
    QCOMPARE(CDropWnd::ComputeGeometry(in), expected.translated(1024, 0));
}

TALIRO_TEST_MAIN(DropWndTest)
#include "tst_dropwnd.moc"
