/*
 * Checks the tab control's colour arithmetic, paint order, caption shortening and the areas its
 * painting fills or leaves alone. The colour tests compare returned values and paint nothing. The
 * erase and border tests paint a BorderProbe into a magenta image through Painted: a pixel still
 * magenta was not touched by the control, and each rectangle in the probe's list is one call of
 * the main border hook. Each test builds its own controls, so none relies on state left by
 * another.
 */
#include "controls/CEnTabCtrl.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"

#include <QImage>
#include <QTest>

// Qt Test runs the private slots one by one. A slot whose name ends in _data fills the table for
// its namesake, which then runs once per row. A test declared outside this section would not be
// run.
class TabsTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void colourScaling_data();
    void colourScaling();
    void tabColour_data();
    void tabColour();
    void gradientBands();
    void drawModeRange();
    void paintOrderSelectedLast();
    void captionShortened();
    void eraseLeavesTheTabsToTheirDrawing_data();
    void eraseLeavesTheTabsToTheirDrawing();
    void mainBorderStartsAtTheTabsBottom();
};

namespace {

// Draws nothing of its own and keeps where the main border was asked for.
class BorderProbe : public CBaseTabCtrl
{
public:
    explicit BorderProbe(int drawMode) : CBaseTabCtrl(drawMode) {}
    // The list grows with every paint, so a test that paints the same probe twice has to clear it
    // in between.
    void DrawMainBorder(TabDrawItem *item) override { borders.append(item->rect); }
    QList<QRect> borders;
};

QImage Painted(QWidget &widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::magenta);
    // Only the control's own painting, without the window's background.
    widget.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

} // namespace

void TabsTest::colourScaling_data()
{
    QTest::addColumn<bool>("lighten");
    QTest::addColumn<float>("factor");
    QTest::addColumn<QColor>("expected");
    const float f14 = 1.4f;
    // 1.4f is slightly less than 1.4, so 100 * 1.4f is about 139.999998 and is cut to 139; 50
    // gives 69 in the same way. Rounding the product, or storing it in a float first, would give
    // 140 and 70. 200 gives almost 280 and is capped at 255.
    QTest::newRow("lighten 1.4 truncates single precision") << true << f14 << QColor(255, 139, 69);
    QTest::newRow("lighten below 1 counts as 1") << true << 0.5f << QColor(200, 100, 50);
    // 0.9f is slightly below 0.9 as well, so the channels become 179, 89 and 44, not 180, 90 and
    // 45.
    QTest::newRow("darken 0.9") << false << 0.9f << QColor(179, 89, 44);
    QTest::newRow("darken above 1 clamps") << false << 1.5f << QColor(200, 100, 50);
    QTest::newRow("darken below 0 clamps") << false << -1.0f << QColor(0, 0, 0);
}

void TabsTest::colourScaling()
{
    QFETCH(bool, lighten);
    QFETCH(float, factor);
    QFETCH(QColor, expected);
    const QColor base(200, 100, 50);
    QCOMPARE(lighten ? CEnTabCtrl::Lighten(base, factor) : CEnTabCtrl::Darken(base, factor), expected);
}

void TabsTest::tabColour_data()
{
    QTest::addColumn<quint32>("flags");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QColor>("expected");
    // Background colour (200,100,50); button face (100,150,200).
    QTest::newRow("selected, no flags: face") << 0u << true << QColor(100, 150, 200);
    // Bit 0x04 lightens the selected tab; bit 0x02 takes the background colour as the base instead
    // of the button face. Here the face times 1.4f gives 139, 209 and 280, the last capped at 255.
    QTest::newRow("selected, lightened face") << 0x04u << true << QColor(139, 209, 255);
    QTest::newRow("selected, lightened background") << 0x06u << true << QColor(255, 139, 69);
    // An unselected tab is its base colour times 0.9f: 100, 150 and 200 become 89, 134 and 179.
    QTest::newRow("unselected: darkened face") << 0u << false << QColor(89, 134, 179);
    QTest::newRow("unselected, background base") << 0x02u << false << QColor(179, 89, 44);
    QTest::newRow("unselected flat: background itself") << 0x01u << false << QColor(200, 100, 50);
    // Bit 0x10 cancels the flat bit 0x01, so the result is the darkened face, the same as with no
    // flags.
    QTest::newRow("flat overruled by back tabs") << 0x11u << false << QColor(89, 134, 179);
}

void TabsTest::tabColour()
{
    QFETCH(quint32, flags);
    QFETCH(bool, selected);
    QFETCH(QColor, expected);
    CEnTabCtrl tabs;
    QPalette pal = tabs.palette();
    pal.setColor(QPalette::Button, QColor(100, 150, 200));
    tabs.setPalette(pal);
    tabs.SetBkgndColor(QColor(200, 100, 50));
    tabs.SetDrawStyle(true, flags, true);
    QCOMPARE(tabs.GetTabColor(selected), expected);
    // Switching the style off drops the flags, even though the call still passes them.
    tabs.SetDrawStyle(false, flags, true);
    QCOMPARE(tabs.StyleFlags(), 0u);
}

void TabsTest::gradientBands()
{
    const QColor start(100, 100, 100);
    const QColor end(0, 50, 200);
    QCOMPARE(CEnTabCtrl::GradientBand(start, end, 0, 20), start);
    QCOMPARE(CEnTabCtrl::GradientBand(start, end, 10, 20), QColor(50, 75, 150));
    // Band 6 of 20 lies three tenths of the way from start to end: 100 - 30, 100 - 15 and 100 +
    // 30.
    QCOMPARE(CEnTabCtrl::GradientBand(start, end, 6, 20), QColor(70, 85, 130));
}

void TabsTest::drawModeRange()
{
    CEnTabCtrl tabs;
    QVERIFY(tabs.SetDrawMode(2));
    // A refused mode leaves the earlier one in force, so the mode is still 2 after both refusals.
    QVERIFY(!tabs.SetDrawMode(3));
    QVERIFY(!tabs.SetDrawMode(-1));
    QCOMPARE(tabs.DrawMode(), 2);
}

void TabsTest::paintOrderSelectedLast()
{
    CEnTabCtrl tabs;
    tabs.SetDrawMode(2);
    // No tabs, no selection: nothing but the main border, no stale rectangle.
    QVERIFY(tabs.PaintOrder().isEmpty());
    for (const char *name : {"one", "two", "three"})
        tabs.addTab(QString::fromLatin1(name));
    tabs.setCurrentIndex(1);
    QList<int> ids;
    for (const TabDrawItem &item : tabs.PaintOrder())
        ids << item.itemId;
    // The selected tab 1 comes last so that its drawing lies over its neighbours; the others come
    // as 2, then 0.
    QCOMPARE(ids, (QList<int>{2, 0, 1}));
    QVERIFY(tabs.PaintOrder().last().selected);
    // The selected tab's rectangle is two pixels taller than the tab at the top and at the bottom;
    // its width is unchanged.
    QCOMPARE(tabs.PaintOrder().last().rect, tabs.tabRect(1).adjusted(0, -2, 0, 2));
    tabs.resize(300, 30);
    QImage image(300, 30, QImage::Format_ARGB32);
    // No pixels are compared here; the call runs the control's own drawing in mode 2 with a tab
    // selected.
    tabs.render(&image);
}

void TabsTest::captionShortened()
{
    CEnTabCtrl tabs;
    const QString caption(120, u'x');
    const QFont font = tabs.font();
    // Even with ample width the caption is cut from 120 characters to 99, and no ellipsis is
    // added.
    QCOMPARE(tabs.FitText(caption, 100000, font), QString(99, u'x'));
    const QString fitted = tabs.FitText(caption, 80, font);
    QVERIFY(fitted.endsWith(QChar(0x2026)));
    // The ellipsis counts towards the limit, so the whole returned text has to fit into 80 pixels.
    QVERIFY(QFontMetrics(font).horizontalAdvance(fitted) <= 80);
}

void TabsTest::eraseLeavesTheTabsToTheirDrawing_data()
{
    QTest::addColumn<int>("drawMode");
    QTest::newRow("tabs drawn by the hooks") << 1;
    QTest::newRow("whole control by the hooks") << 2;
}

// The background colour fills only what lies around the tabs: above them,
// beside them down to two pixels below them; the tabs themselves are left
// to their drawing (here none) and so is the rest below.
void TabsTest::eraseLeavesTheTabsToTheirDrawing()
{
    QFETCH(int, drawMode);
    BorderProbe tabs(drawMode);
    // Tabs that do not expand leave a free stretch on the right for the samples beside them. The
    // check that they end before 280 keeps right + 10 inside the 300 pixels.
    tabs.setExpanding(false);
    tabs.addTab(QStringLiteral("one"));
    tabs.addTab(QStringLiteral("two"));
    tabs.SetBkgndColor(Qt::blue);
    // The 12 extra rows make room below the tabs for the sample at height + 6.
    tabs.resize(300, tabs.sizeHint().height() + 12);
    const QRect all = tabs.tabRect(0) | tabs.tabRect(1);
    QVERIFY(all.right() < 280);
    const QImage image = Painted(tabs);

    QCOMPARE(image.pixelColor(all.center()), QColor(Qt::magenta));
    QCOMPARE(image.pixelColor(all.left() + 2, all.bottom() - 4), QColor(Qt::magenta));
    const int beside = all.right() + 10;
    QCOMPARE(image.pixelColor(beside, all.center().y()), QColor(Qt::blue));
    // The fill beside the tabs ends after row height + 1. With tabs 24 pixels high, row 25 is
    // still blue and row 26 is untouched.
    QCOMPARE(image.pixelColor(beside, all.height() + 1), QColor(Qt::blue));
    QCOMPARE(image.pixelColor(beside, all.height() + 2), QColor(Qt::magenta));
    QCOMPARE(image.pixelColor(all.center().x(), all.height() + 6), QColor(Qt::magenta));

    // Without tabs only a strip of two pixels at the top.
    BorderProbe empty(drawMode);
    empty.SetBkgndColor(Qt::blue);
    empty.resize(100, 20);
    const QImage bare = Painted(empty);
    // The same two extra pixels apply with a tab height of 0, so only rows 0 and 1 are filled.
    QCOMPARE(bare.pixelColor(50, 1), QColor(Qt::blue));
    QCOMPARE(bare.pixelColor(50, 2), QColor(Qt::magenta));
}

// In draw mode 2 the main border runs from two pixels above the tabs'
// bottom to the control's bottom; without tabs it is the whole control.
void TabsTest::mainBorderStartsAtTheTabsBottom()
{
    BorderProbe tabs(2);
    tabs.resize(200, 40);
    Painted(tabs);
    QCOMPARE(tabs.borders, QList<QRect>{QRect(0, 0, 200, 40)});
    tabs.addTab(QStringLiteral("one"));
    tabs.resize(200, 40);
    tabs.borders.clear();
    Painted(tabs);
    // QRect::bottom() is the last row inside the rectangle, so + 1 gives the edge below it. A tab
    // on rows 0 to 23 gives top 22 and a border 18 high, which ends at row 39.
    const int top = tabs.tabRect(0).bottom() + 1 - 2;
    QCOMPARE(tabs.borders, QList<QRect>{QRect(0, top, 200, 40 - top)});
    QCOMPARE(tabs.MainBorderRect(), tabs.borders.constFirst());

    // In draw mode 1 the main border hook is not called at all, with a tab present or not checked
    // beyond this case.
    BorderProbe plain(1);
    plain.addTab(QStringLiteral("one"));
    plain.resize(200, 40);
    Painted(plain);
    QVERIFY(plain.borders.isEmpty());
}

TALIRO_TEST_MAIN(TabsTest)
#include "tst_tabs.moc"
