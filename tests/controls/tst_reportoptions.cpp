/*
 * Qt Test cases that drive a report control from outside and check what it answers, where it
 * scrolls, which notifications it sends and which pixels it paints. Each test run makes its own
 * control, in most cases filled and sized by setUpRows so that positions can be worked out from
 * the row height and the 100-pixel columns. The test then sets an option or changes the model, and
 * reads the result back through the control, its scroll bars or an image of its viewport. Tables
 * in the _data slots give the input and the expected result of each run, so a new case is usually
 * one more row.
 */
#include "controls/CReportCtrl.h"
#include "controls/CReportHeaderCtrl.h"
#include "platform/Registry.h"
#include "tests/common/EventCount.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"

#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

// Options, colours, geometry queries, selection and tree helpers, columns
// and the drawing of checks, images and backgrounds of the report control.
class ReportOptionsTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    // Qt Test pairs each slot with the _data slot of the same name and runs it once per table row;
    // a slot without such a partner runs once.
    void options_data();
    void options();
    void gridLines_data();
    void gridLines();
    void emptyListText_data();
    void emptyListText();
    void paletteChangeRepaints();
    void redrawOffHoldsPainting();
    void notifyMaskSilencesCodes_data();
    void notifyMaskSilencesCodes();
    void wheelSetting_data();
    void wheelSetting();
    void scrolling_data();
    void scrolling();
    void fittingRows_data();
    void fittingRows();
    void ensureColumnVisible();
    void ownerDrawnCells_data();
    void ownerDrawnCells();
    void previews_data();
    void previews();
    void itemRectParts_data();
    void itemRectParts();
    void textHeights();
    void selectionHelpers();
    void treeHelpers();
    void columnExtras();
    void compareItemInfo_data();
    void compareItemInfo();
    void checkLooks_data();
    void checkLooks();
    void imagesOverlaysAndBlending_data();
    void imagesOverlaysAndBlending();
    void backgroundImage();
};

namespace {

// A shown control of `rows` items in `columns` columns 100 wide, whose item
// area holds exactly ten rows and is 400 wide.
void setUpRows(CReportCtrl &ctrl, int rows, int columns = 1)
{
    // Sub-item and column numbers are the same here, so column i shows sub-item i until a test
    // moves it. With columns = 0 the caller must have set up its own columns first.
    for (int i = 0; i < columns; ++i) {
        ctrl.DefineSubItem(u"col %1"_s.arg(i), i, 100);
        ctrl.ActivateColumn(i, i);
    }
    // The number is padded to two digits, as in "item 07", so the texts have about the same width
    // in every row.
    for (int i = 0; i < rows; ++i)
        ctrl.Model().AddItem(u"item %1"_s.arg(i, 2, 10, QChar(u'0')));
    // The control is shown at a rough size first, because the space taken by frame, header and
    // scroll bars can only be measured once it is laid out.
    ctrl.resize(400, 300);
    ctrl.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ctrl));
    // Adds to the control the difference between the wanted and the actual viewport. If a control
    // 400 wide has a viewport of 380, it becomes 420 wide and the viewport 400. Rows and columns
    // must be in before this, as they decide whether scroll bars take up room.
    ctrl.resize(ctrl.width() + 400 - ctrl.viewport()->width(), ctrl.height() + 10 * ctrl.GetRowHeight() - ctrl.viewport()->height());
    // The layout may settle only after further events, so the height is waited for rather than
    // compared once. Tests that count pages or rows rely on exactly ten rows.
    QTRY_COMPARE(ctrl.viewport()->height(), 10 * ctrl.GetRowHeight());
    ctrl.Refresh();
}

// Grabbing paints the viewport at once, so a notify handler set before the call is asked for its
// drawing during it. Coordinates are those of the viewport, with the first visible row at y = 0.
QImage shot(CReportCtrl &ctrl)
{
    return ctrl.viewport()->grab().toImage();
}

QIcon solidIcon(const QColor &colour, const QRect &area = QRect(0, 0, 16, 16))
{
    // The pixmap starts out transparent, so a smaller area gives an overlay that lets the image
    // below show through around it.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    // The painter is a temporary that ends with this statement; it must be finished with the
    // pixmap before the icon is made from it.
    QPainter(&pixmap).fillRect(area, colour);
    return QIcon(pixmap);
}

// Counts only exact matches, so antialiased or blended pixels do not count. The bounds are
// inclusive, as QRect's bottom() and right() are, and the area must lie inside the image.
int countColour(const QImage &image, const QRect &area, const QColor &colour)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += image.pixelColor(x, y) == colour ? 1 : 0;
    return n;
}

} // namespace

void ReportOptionsTest::options_data()
{
    // For a refused value, readBack is the default of a new control: the table thus also checks
    // that a refusal changes nothing.
    QTest::addColumn<int>("option");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QVariant>("readBack");
    QTest::newRow("spacing") << int(RCO_SPACING) << QVariant(3) << true << QVariant(3);
    // Width and height share one number: 12 | (10 << 16) is 655372, with 12 in the low 16 bits and
    // 10 above them.
    QTest::newRow("check size: width low, height high") << int(RCO_CHECKSIZE) << QVariant(12 | (10 << 16)) << true
                                                        << QVariant(uint(12 | (10 << 16)));
    QTest::newRow("solid grid") << int(RCO_GRIDSTYLE) << QVariant(2) << true << QVariant(2);
    QTest::newRow("grid style out of range") << int(RCO_GRIDSTYLE) << QVariant(3) << false << QVariant(0);
    QTest::newRow("3-D checks") << int(RCO_CHECKLOOK) << QVariant(2) << true << QVariant(2);
    QTest::newRow("check look out of range") << int(RCO_CHECKLOOK) << QVariant(-1) << false << QVariant(0);
    QTest::newRow("horizontal bar not allowed") << int(RCO_HSCROLL) << QVariant(false) << true << QVariant(false);
    QTest::newRow("cache off") << int(RCO_CACHE) << QVariant(false) << true << QVariant(false);
    // As a number the colour has red in its lowest byte, so 0x0000FF is red; in Qt's own QRgb
    // order the same number would be blue.
    QTest::newRow("blend colour as a number") << int(RCO_BLENDCOLOR) << QVariant(0x0000FF) << true << QVariant(QColor(Qt::red));
    // A separator must be a single character and neither a digit nor one used by the cell
    // encoding; the three refused rows each break one of these rules and leave "|" in place.
    QTest::newRow("separator inside the cell encoding") << int(RCO_SEPARATOR) << QVariant(u")"_s) << false << QVariant(u"|"_s);
    QTest::newRow("digit separator") << int(RCO_SEPARATOR) << QVariant(u"7"_s) << false << QVariant(u"|"_s);
    QTest::newRow("two-character separator") << int(RCO_SEPARATOR) << QVariant(u"##"_s) << false << QVariant(u"|"_s);
    QTest::newRow("other separator") << int(RCO_SEPARATOR) << QVariant(u";"_s) << true << QVariant(u";"_s);
    // An option the control does not know is refused on setting and reads back as an invalid
    // QVariant.
    QTest::newRow("unknown option") << 99 << QVariant(1) << false << QVariant();
}

void ReportOptionsTest::options()
{
    QFETCH(int, option);
    QFETCH(QVariant, value);
    QFETCH(bool, accepted);
    QFETCH(QVariant, readBack);
    // The control is never shown here: options must be accepted and read back without a window.
    CReportCtrl ctrl;
    QCOMPARE(ctrl.SetCtrlOption(option, value), accepted);
    QCOMPARE(ctrl.GetCtrlOption(option), readBack);
    // The cache belongs to the model, so reading the option back is not enough; the value must
    // have been passed on to it.
    if (option == RCO_CACHE)
        QCOMPARE(ctrl.Model().CacheEnabled(), value.toBool());
    // The one table row for this option passes false, so the expected policy is fixed. A row with
    // true would need an expectation of its own.
    if (option == RCO_HSCROLL)
        QCOMPARE(ctrl.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

void ReportOptionsTest::gridLines_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("gridStyle");
    QTest::addColumn<bool>("below");
    // solidLine means that every pixel of the strip has the grid colour, anyLine that at least one
    // has. A dotted line is therefore false and true, a missing one false twice.
    QTest::addColumn<bool>("solidLine");
    QTest::addColumn<bool>("anyLine");
    QTest::newRow("vertical, solid, along the rows") << int(RCS_VGRIDLINES) << 2 << false << true << true;
    QTest::newRow("vertical, dotted, along the rows") << int(RCS_VGRIDLINES) << 0 << false << false << true;
    QTest::newRow("vertical, solid, below the rows") << int(RCS_VGRIDLINES) << 2 << true << false << false;
    QTest::newRow("vertical to the bottom, below the rows")
        << int(RCS_VGRIDLINES | RCS_GRIDTOBOTTOM) << 2 << true << true << true;
    QTest::newRow("no grid") << 0 << 2 << false << false << false;
}

// The line at the right edge of column 0 (x = 99), over the three rows or
// below them.
void ReportOptionsTest::gridLines()
{
    QFETCH(int, style);
    QFETCH(int, gridStyle);
    QFETCH(bool, below);
    QFETCH(bool, solidLine);
    QFETCH(bool, anyLine);
    CReportCtrl ctrl(nullptr, style);
    setUpRows(ctrl, 3, 2);
    QVERIFY(ctrl.SetCtrlOption(RCO_GRIDSTYLE, gridStyle));
    const int h = ctrl.GetRowHeight();
    // With a row height of 20 the upper strip covers y 0 to 58, leaving out the last pixel of row
    // 2, and the lower one y 80 to 159. The lower strip starts a full row below the last item and
    // still ends inside the ten-row view.
    const QRect line = below ? QRect(99, 4 * h, 1, 4 * h) : QRect(99, 0, 1, 3 * h - 1);
    const int grid = countColour(shot(ctrl), line, ctrl.GetDefaultColor(RCC_GRID));
    // Comparing the two conditions with the table tells all three cases apart: full count, some
    // pixels, none.
    QCOMPARE(grid == line.height(), solidLine);
    QCOMPARE(grid > 0, anyLine);
}

void ReportOptionsTest::emptyListText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("text, no rows") << u"Nothing here"_s << 0 << true;
    QTest::newRow("no text") << QString() << 0 << false;
    QTest::newRow("text and a row") << u"Nothing here"_s << 1 << false;
}

// The text sits centred in the band where the first row would be; a row's own
// text starts at the left, so the middle of the band tells them apart.
void ReportOptionsTest::emptyListText()
{
    QFETCH(QString, text);
    QFETCH(int, rows);
    QFETCH(bool, drawn);
    CReportCtrl ctrl;
    // One column 300 wide replaces the usual ones, hence the 0 columns passed to setUpRows. Its
    // middle is at x = 150, halfway through the strip looked at below.
    ctrl.DefineSubItem(u"Name"_s, 0, 300);
    ctrl.ActivateColumn(0, 0);
    setUpRows(ctrl, rows, 0);
    QVERIFY(ctrl.SetCtrlOption(RCO_EMPTYTEXT, text));
    QCOMPARE(ctrl.GetCtrlOption(RCO_EMPTYTEXT).toString(), text);
    const QImage image = shot(ctrl);
    // Covers x 100 to 199. A row text such as "item 00" starts at the left edge and is expected to
    // end before x = 100, so it leaves the strip blank.
    const QRect middle(100, 2, 100, ctrl.GetRowHeight());
    const int blank = countColour(image, middle, ctrl.GetDefaultColor(RCC_BACKGROUND));
    // Anything drawn takes pixels away from the background colour, so a count below the full area
    // means text was painted there.
    QCOMPARE(blank < middle.width() * middle.height(), drawn);
}

void ReportOptionsTest::paletteChangeRepaints()
{
    CReportCtrl ctrl;
    setUpRows(ctrl, 2);
    QPalette pal = ctrl.palette();
    pal.setColor(QPalette::Base, QColor(200, 0, 0));
    pal.setColor(QPalette::Highlight, QColor(0, 0, 200));
    // The default colours must follow the palette of a control that is already shown, not just the
    // one it was made with.
    ctrl.setPalette(pal);
    QCOMPARE(ctrl.GetDefaultColor(RCC_BACKGROUND), QColor(200, 0, 0));
    QCOMPARE(ctrl.GetDefaultColor(RCC_SELECTION), QColor(0, 0, 200));
    // x = 350 is right of the only column and five rows down is below both items, so this pixel
    // shows nothing but the background.
    QCOMPARE(shot(ctrl).pixelColor(350, 5 * ctrl.GetRowHeight()), QColor(200, 0, 0));
}

void ReportOptionsTest::redrawOffHoldsPainting()
{
    CReportCtrl ctrl;
    setUpRows(ctrl, 2);
    EventCount paints(QEvent::Paint);
    // Counting starts after setUpRows, so the paints caused by showing and resizing are left out.
    paints.Watch(ctrl.viewport());
    ctrl.SetRedraw(false);
    QVERIFY(!ctrl.GetRedraw());
    ctrl.Model().SetItemText(0, 0, u"changed"_s);
    // repaint() asks for painting right away instead of queueing it, so a count of 0 means that
    // painting is held back and not just pending.
    ctrl.viewport()->repaint();
    QCOMPARE(paints.count, 0);
    ctrl.SetRedraw(true);
    // No events are processed between the call and this check, so turning redraw on must itself
    // paint what was held back.
    QVERIFY(paints.count > 0);
    const int before = paints.count;
    // Likewise, with true as second argument the row must be painted before the call returns.
    ctrl.InvalidateItem(1, true);
    QVERIFY(paints.count > before);
}

void ReportOptionsTest::notifyMaskSilencesCodes_data()
{
    QTest::addColumn<uint>("mask");
    QTest::addColumn<bool>("clickHeard");
    QTest::addColumn<bool>("selectionHeard");
    QTest::newRow("all codes") << 0xFFFFFFFFu << true << true;
    // The bit for item clicks is found by counting down from RCN_ITEMPREVIEW; clearing that one
    // bit silences clicks and leaves selection changes audible.
    QTest::newRow("without item clicks") << ~(1u << (RCN_ITEMPREVIEW - RCN_ITEMCLICK)) << false << true;
    QTest::newRow("none") << 0u << false << false;
}

void ReportOptionsTest::notifyMaskSilencesCodes()
{
    QFETCH(uint, mask);
    QFETCH(bool, clickHeard);
    QFETCH(bool, selectionHeard);
    CReportCtrl ctrl;
    setUpRows(ctrl, 3);
    QList<int> codes;
    // Set after setUpRows, so the list starts with no codes from building the control.
    ctrl.SetNotifyHandler([&](ReportNotify &n) {
        codes << n.code;
        return 0;
    });
    QVERIFY(ctrl.SetCtrlOption(RCO_NOTIFYMASK, mask));
    QTest::mouseClick(ctrl.viewport(), Qt::LeftButton, {}, ctrl.GetCellRect(1, 0).center());
    QCOMPARE(codes.contains(RCN_ITEMCLICK), clickHeard);
    QCOMPARE(codes.contains(RCN_SELECTIONCHANGED), selectionHeard);
    // The mask only stops the messages: the click must still move the focus to row 1, even with
    // every code silenced.
    QCOMPARE(ctrl.Model().FocusedRow(), 1);
}

void ReportOptionsTest::wheelSetting_data()
{
    QTest::addColumn<QVariant>("stored");
    // A delta of 120 is one notch of the wheel, negative towards the end of the list.
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("firstRow");
    QTest::newRow("not set: three lines") << QVariant() << -120 << 3;
    QTest::newRow("five lines as text") << QVariant(u"5"_s) << -120 << 5;
    // Two notches of two lines each give row 4.
    QTest::newRow("two lines as a number") << QVariant(2u) << -240 << 4;
    QTest::newRow("unreadable text: three lines") << QVariant(u"many"_s) << -120 << 3;
    // The value -1 stands for a page, here ten rows, so two notches end at row 20. The 50 rows
    // leave room for that, as the last page starts at 40.
    QTest::newRow("a page per notch") << QVariant(u"-1"_s) << -240 << 20;
    // Pages are not split: half a notch does not move by five rows but by none.
    QTest::newRow("half a notch of pages does nothing") << QVariant(u"-1"_s) << -60 << 0;
    QTest::newRow("up from the top") << QVariant(u"5"_s) << 120 << 0;
}

void ReportOptionsTest::wheelSetting()
{
    QFETCH(QVariant, stored);
    QFETCH(int, delta);
    QFETCH(int, firstRow);
    TestHome home;
    const QString key = u"HKEY_CURRENT_USER\\Control Panel\\Desktop"_s;
    // The type of the stored value picks the way it is written: a string as text, another valid
    // value as a number, and an invalid one not at all, which leaves the setting absent.
    if (stored.typeId() == QMetaType::QString)
        QVERIFY(Platform::Registry::setText(key, u"WheelScrollLines"_s, stored.toString()));
    else if (stored.isValid())
        QVERIFY(Platform::Registry::setNumber(key, u"WheelScrollLines"_s, stored.toUInt()));
    // Made after the setting is written, so the test holds whether the control reads it on
    // creation or on each turn of the wheel.
    CReportCtrl ctrl;
    setUpRows(ctrl, 50);
    const QPointF at(10, 10);
    // The pixel delta is left empty, so only the angle delta can move the rows. sendEvent delivers
    // the event before it returns, and the first row can be checked without waiting.
    QWheelEvent wheel(at, ctrl.viewport()->mapToGlobal(at), {}, QPoint(0, delta), Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(ctrl.viewport(), &wheel);
    QCOMPARE(ctrl.FirstRow(), firstRow);
}

void ReportOptionsTest::scrolling_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("down");
    QTest::addColumn<int>("firstRow");
    QTest::newRow("page down") << 0 << true << 10;
    // 25 + 10 would be 35, but the last page of 40 rows starts at row 30.
    QTest::newRow("page down near the end stops at the last page") << 25 << true << 30;
    QTest::newRow("page up") << 25 << false << 15;
    // 4 - 10 is negative and stops at row 0.
    QTest::newRow("page up near the top") << 4 << false << 0;
}

// 40 rows, ten of which fit.
void ReportOptionsTest::scrolling()
{
    QFETCH(int, start);
    QFETCH(bool, down);
    QFETCH(int, firstRow);
    CReportCtrl ctrl;
    setUpRows(ctrl, 40);
    ctrl.verticalScrollBar()->setValue(start);
    down ? ctrl.ScrollPageDown() : ctrl.ScrollPageUp();
    QCOMPARE(ctrl.FirstRow(), firstRow);
    // A first row of -1 asks for the count to begin at the first row in view.
    int first = -1;
    int last = -1;
    QCOMPARE(ctrl.GetFittingRows(true, first, last), std::min(10, 40 - firstRow));
    QCOMPARE(first, firstRow);
    QCOMPARE(last, std::min(firstRow + 9, 39));
    // Counting backwards starts from the last row given and ignores the scroll position: ten rows
    // ending at 39 begin at 30 in every run.
    last = 39;
    QCOMPARE(ctrl.GetFittingRows(true, first, last, true), 10);
    QCOMPARE(first, 30);
}

void ReportOptionsTest::fittingRows_data()
{
    QTest::addColumn<bool>("whole");
    QTest::addColumn<bool>("backwards");
    // The first row counted from, or going back, the last.
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::newRow("whole rows from the top") << true << false << 0 << 10 << 0 << 9;
    // The half row at the bottom counts as the eleventh, row 10.
    QTest::newRow("with the row cut off") << false << false << 0 << 11 << 0 << 10;
    QTest::newRow("whole rows near the end") << true << false << 35 << 5 << 35 << 39;
    QTest::newRow("cut off near the end") << false << false << 35 << 5 << 35 << 39;
    // Nothing fits past the end: the count is 0 and the last row is one before the first, which
    // makes an empty range.
    QTest::newRow("past the end") << true << false << 45 << 0 << 45 << 44;
    QTest::newRow("back from the last row") << true << true << 39 << 10 << 30 << 39;
    QTest::newRow("back with the row cut off") << false << true << 39 << 11 << 29 << 39;
    // Going back stops at row 0, so only rows 0 to 3 are found although eleven would fit.
    QTest::newRow("back from near the top") << false << true << 3 << 4 << 0 << 3;
    // A last row past the end is first brought back to row 39, unlike a first row past the end,
    // which stays as given.
    QTest::newRow("back from past the end") << true << true << 60 << 10 << 30 << 39;
}

// A view of ten and a half rows over 40: the rows that fit are the same
// counted by the plain row height as row by row (a preview given to a row
// and taken back leaves every row plain, but they are measured each).
void ReportOptionsTest::fittingRows()
{
    QFETCH(bool, whole);
    QFETCH(bool, backwards);
    QFETCH(int, from);
    QFETCH(int, count);
    QFETCH(int, first);
    QFETCH(int, last);
    CReportCtrl ctrl;
    setUpRows(ctrl, 40);
    const int h = ctrl.GetRowHeight();
    // Adds the half row to the ten that setUpRows has made room for.
    ctrl.resize(ctrl.width(), ctrl.height() + h / 2);
    QTRY_COMPARE(ctrl.viewport()->height(), 10 * h + h / 2);
    // The order matters: once a row has been given a preview, the model cannot return to the plain
    // state tested first.
    for (const bool rowByRow : {false, true}) {
        if (rowByRow) {
            ReportItemInfo info;
            info.mask = RCIF_PREVIEW;
            info.item = 5;
            info.previewHeight = 3 * h;
            QVERIFY(ctrl.Model().SetItem(info));
            info.previewHeight = 0;
            QVERIFY(ctrl.Model().SetItem(info));
        }
        // MayHavePreviews stays true after the height is set back to 0, and that is what separates
        // the second pass from the first.
        QCOMPARE(ctrl.Model().MayHavePreviews(), rowByRow);
        // Only the row counted from is filled in; the other end is -1 and must be set by the call.
        int firstFound = backwards ? -1 : from;
        int lastFound = backwards ? from : -1;
        QCOMPARE(ctrl.GetFittingRows(whole, firstFound, lastFound, backwards), count);
        QCOMPARE(firstFound, first);
        QCOMPARE(lastFound, last);
        // This count comes from the height of the view and not from the rows left, so it is 10
        // even when starting at row 45 or 60.
        QCOMPARE(ctrl.FittingRows(from), 10);
    }
}

void ReportOptionsTest::ensureColumnVisible()
{
    CReportCtrl ctrl;
    setUpRows(ctrl, 3, 6);
    QScrollBar *bar = ctrl.horizontalScrollBar();
    // Six columns make 600 pixels, of which 400 are in view, so the bar ends at 200.
    QCOMPARE(bar->maximum(), 200);
    ctrl.EnsureColumnVisible(5);
    QCOMPARE(bar->value(), 200);
    // Column 3 covers x 300 to 399 and lies inside the visible 200 to 599, so the bar must stay
    // where it is.
    ctrl.EnsureColumnVisible(3);
    QCOMPARE(bar->value(), 200);
    // Column 1 begins at 100, left of the view; scrolling goes just far enough to bring its left
    // edge in.
    ctrl.EnsureColumnVisible(1);
    QCOMPARE(bar->value(), 100);
}

void ReportOptionsTest::ownerDrawnCells_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("owner drew the cell") << 1;
    QTest::newRow("owner left it to the control") << 0;
}

// The owner paints the whole cell magenta; the control's text is drawn over
// it unless the owner answers that it drew the cell.
void ReportOptionsTest::ownerDrawnCells()
{
    QFETCH(int, answer);
    CReportCtrl ctrl;
    setUpRows(ctrl, 2);
    ReportItemInfo info;
    // The mask names the fields the model is to take over; a field set without its bit would not
    // be expected to count.
    info.mask = RCIF_STATE | RCIF_TEXT;
    info.item = 0;
    info.subItem = 0;
    info.text = u"WWWWWWWW"_s;
    info.state = RCIS_OWNERDRAW;
    QVERIFY(ctrl.Model().SetItem(info));
    QString seen;
    ctrl.SetNotifyHandler([&](ReportNotify &n) {
        if (n.code != RCN_ITEMDRAW)
            return 0;
        // Keeps the text handed to the owner, to show that it gets the cell's contents together
        // with the painter.
        seen = n.info->text;
        n.painter->fillRect(n.rect, Qt::magenta);
        return answer;
    });
    // The handler runs during this grab, so the text it saw can be checked only afterwards.
    const QImage picture = shot(ctrl);
    QCOMPARE(seen, u"WWWWWWWW"_s);
    const QRect text = ctrl.GetItemRect(0, 0, RCP_TEXT);
    const int magenta = countColour(picture, text, QColor(Qt::magenta));
    // Wide letters make sure that the control's own text, if drawn, covers some of the magenta. A
    // full count thus means that no text was drawn.
    QCOMPARE(magenta == text.width() * text.height(), answer != 0);
    // Also holds when the control draws the text itself: it must draw over the owner's painting
    // and not fill the cell again first.
    QVERIFY(magenta > 0);
}

void ReportOptionsTest::previews_data()
{
    QTest::addColumn<bool>("on");
    QTest::newRow("previews on") << true;
    QTest::newRow("previews off") << false;
}

// Item 1 has a preview three rows high, which its owner paints green.
void ReportOptionsTest::previews()
{
    QFETCH(bool, on);
    CReportCtrl ctrl;
    setUpRows(ctrl, 40);
    QVERIFY(ctrl.SetCtrlOption(RCO_PREVIEWS, on));
    const int h = ctrl.GetRowHeight();
    ReportItemInfo info;
    info.mask = RCIF_PREVIEW;
    info.item = 1;
    info.previewHeight = 3 * h;
    QVERIFY(ctrl.Model().SetItem(info));
    QList<QRect> asked;
    ctrl.SetNotifyHandler([&](ReportNotify &n) {
        // The code is checked before the painter is used, as other notifications arrive here too.
        if (n.code == RCN_ITEMPREVIEW && n.item == 1) {
            asked << n.rect;
            n.painter->fillRect(n.rect, QColor(0, 150, 0));
        }
        return 0;
    });
    ctrl.Refresh();
    const QImage picture = shot(ctrl);
    QCOMPARE(asked.isEmpty(), !on);
    // Row 1 ends at 2h, so the preview covers 2h to 5h, across the single column of 100. The last
    // request is taken because the rows may have been painted more than once.
    if (on)
        QCOMPARE(asked.last(), QRect(0, 2 * h, 100, 3 * h));
    QCOMPARE(picture.pixelColor(50, 3 * h).rgb() == QColor(0, 150, 0).rgb(), on);
    // Row 2 is pushed down by the three row heights of the preview; with previews off it keeps its
    // place although the item still has a preview height.
    QCOMPARE(ctrl.GetRowRect(2).top(), on ? 5 * h : 2 * h);
    ReportHitTestInfo hit;
    // The same point lies within the preview of item 1 when previews are on, and at the top of row
    // 3 when they are off.
    hit.point = QPoint(50, 3 * h);
    QCOMPARE(ctrl.HitTest(hit), on ? 1 : 3);
    QCOMPARE(hit.flags, on ? int(RCHT_ONPREVIEW) : int(RCHT_ONTEXT));
    int first = 0;
    int last = -1;
    // The preview uses three of the ten row heights in view, which leaves seven whole rows.
    QCOMPARE(ctrl.GetFittingRows(true, first, last), on ? 7 : 10);
    // The last page is the same either way: the preview lies above it.
    QCOMPARE(ctrl.verticalScrollBar()->maximum(), 30);
}

void ReportOptionsTest::itemRectParts_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("part");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    // Column 1 runs from 100 to 199; spacing 6, image 16, check 11.
    QTest::newRow("whole cell") << 0 << int(RCP_CELL) << 100 << 199;
    // 100 plus the spacing of 6 is 106, and 16 pixels from there end at 121.
    QTest::newRow("image") << 0 << int(RCP_IMAGE) << 106 << 121;
    // One more spacing after the image gives 122 + 6 = 128, and a check 11 wide ends at 138.
    QTest::newRow("check after the image") << 0 << int(RCP_CHECK) << 128 << 138;
    // Starts one spacing after the check, 139 + 6 = 145, and ends one spacing before the cell
    // does, 199 - 6 = 193.
    QTest::newRow("text after both") << 0 << int(RCP_TEXT) << 145 << 193;
    // A part that is not there gives a null rectangle, whose left is 0 and right -1.
    QTest::newRow("no image to find") << 1 << int(RCP_IMAGE) << 0 << -1;
    QTest::newRow("text without image or check") << 1 << int(RCP_TEXT) << 106 << 193;
    QTest::newRow("unknown part") << 0 << 5 << 0 << -1;
    // Only ten rows are in view, so row 39 has no rectangle until it is scrolled to.
    QTest::newRow("row scrolled out of view") << 39 << int(RCP_CELL) << 0 << -1;
}

void ReportOptionsTest::itemRectParts()
{
    QFETCH(int, item);
    QFETCH(int, part);
    QFETCH(int, left);
    QFETCH(int, right);
    CReportCtrl ctrl;
    // The images are set before setUpRows sizes the view by the row height, so any effect they
    // have on that height is already included.
    ctrl.SetImageList({solidIcon(Qt::red)}, QSize(16, 16));
    setUpRows(ctrl, 40, 2);
    QVERIFY(ctrl.SetCtrlOption(RCO_CHECKSIZE, 11 | (11 << 16)));
    ctrl.Model().SetItemImage(0, 1, 0);
    ctrl.Model().SetItemCheck(0, 1, 1);
    const QRect r = ctrl.GetItemRect(item, 1, part);
    QCOMPARE(r.left(), left);
    QCOMPARE(r.right(), right);
    // Parts span the full height of the row; the drawing centres the image or check within it.
    // Null rectangles have no height to compare.
    if (!r.isNull())
        QCOMPARE(r.height(), ctrl.GetRowHeight());
}

void ReportOptionsTest::textHeights()
{
    CReportCtrl ctrl;
    setUpRows(ctrl, 1, 2);
    const QFontMetrics fm(ctrl.font());
    // Heights for a number of lines include the leading for each line, whereas a block holding one
    // line is just the font height.
    const int line = fm.height() + fm.leading();
    QCOMPARE(ctrl.GetTextHeight(ctrl.font(), 3), 3 * line);
    QCOMPARE(ctrl.GetTextBlockHeight(ctrl.font(), u"one"_s), fm.height());
    // Wrapped at words into a width of a few characters, the text takes several lines.
    const QString words = u"alpha beta gamma delta epsilon zeta"_s;
    // The width takes the longest word but hardly two words, so the six words need at least four
    // lines. The height of 10 must not limit the result.
    const QRect narrow(0, 0, fm.horizontalAdvance(u"epsilon "_s), 10);
    QVERIFY(ctrl.GetTextBlockHeight(ctrl.font(), words, &narrow) >= 4 * fm.height());
    QCOMPARE(ctrl.GetTextBlockHeight(ctrl.font(), QString()), 0);
}

void ReportOptionsTest::selectionHelpers()
{
    CReportCtrl ctrl;
    setUpRows(ctrl, 10);
    int selectionNotices = 0;
    ctrl.SetNotifyHandler([&](ReportNotify &n) {
        // Each comparison adds 0 or 1, so both the "changing" and the "changed" code are counted.
        selectionNotices += n.code == RCN_SELECTIONCHANGING || n.code == RCN_SELECTIONCHANGED;
        return 0;
    });
    for (int i = 0; i < 10; ++i)
        ctrl.Model().SetItemData(i, (9 - i) * 10);
    ctrl.SelectItems({7}, false);
    // With false the new selection replaces the old one, so item 7 is dropped. The items come back
    // in row order, whatever order they were given in.
    ctrl.SelectItems({5, 1, 3}, false);
    QCOMPARE(ctrl.GetSelectedItems(), QList<int>({1, 3, 5}));
    ctrl.SelectItems({8}, true);
    QCOMPARE(ctrl.GetSelectedItems(), QList<int>({1, 3, 5, 8}));
    // lParams 90, 80 ... 0: items 7, 8 and 9 lie at or below 20.
    QCOMPARE(ctrl.SelectItemsByData(0, 20, false), 10);
    QCOMPARE(ctrl.GetSelectedItems(), QList<int>({7, 8, 9}));
    // 90 is the highest value, so every item matches. The call returns 10 here and also above,
    // where just three items were selected, so the result is not the number selected.
    QCOMPARE(ctrl.SelectItemsByData(0, 90, true), 10);
    QCOMPARE(ctrl.GetSelectedItems().size(), 10);
    // Selecting from code sends no selection notices, neither before nor after the change.
    QCOMPARE(selectionNotices, 0);
}

// A tree of "a" > "b" > "c" followed by 30 top-level items, all closed.
void ReportOptionsTest::treeHelpers()
{
    CReportCtrl ctrl(nullptr, RCS_TREE);
    setUpRows(ctrl, 0);
    ReportModel &model = ctrl.Model();
    ReportTreeNode *a = model.InsertTreeItem(u"a"_s, -1, -1, -1, TVI_ROOT, TVI_LAST);
    ReportTreeNode *b = model.InsertTreeItem(u"b"_s, -1, -1, -1, a, TVI_LAST);
    ReportTreeNode *c = model.InsertTreeItem(u"c"_s, -1, -1, -1, b, TVI_LAST);
    QList<ReportTreeNode *> tops;
    for (int i = 0; i < 30; ++i)
        tops << model.InsertTreeItem(u"t%1"_s.arg(i), -1, -1, -1, TVI_ROOT, TVI_LAST);
    ctrl.Refresh();
    // Item "a" and the 30 top-level items have rows; "b" and "c" are inside closed branches and
    // have none.
    QCOMPARE(model.RowCount(), 31);

    // Starts from the bottom so that "c", near the top, can only come into view by scrolling.
    ctrl.verticalScrollBar()->setValue(ctrl.verticalScrollBar()->maximum());
    // Selecting a single node opens the branches above it, which adds the rows of "b" and "c".
    ctrl.SelectTreeItem(c, false);
    QVERIFY(a->expanded && b->expanded);
    QCOMPARE(model.RowCount(), 33);
    QCOMPARE(ctrl.GetSelectedItems(), QList<int>({c->item}));
    QVERIFY(ctrl.IsItemVisible(c->item, true));

    // Nodes inside a closed branch have no row: they are passed over.
    model.Expand(a, 0);
    // Selecting several nodes does not open branches, so "c" is left out. With "a" closed again,
    // t3 is in row 4 and t29 in row 30; the item numbers are read after the change, as closing a
    // branch moves the rows below it.
    ctrl.SelectTreeItems({tops.at(29), c, tops.at(3)}, false);
    QCOMPARE(ctrl.GetSelectedItems(), QList<int>({tops.at(3)->item, tops.at(29)->item}));
    QVERIFY(ctrl.RevealTreeItem(c, true));
    QVERIFY(ctrl.IsItemVisible(c->item, true));
    // Neither a null pointer nor the root marker is a node with a row, so both are refused.
    QVERIFY(!ctrl.RevealTreeItem(nullptr, true));
    QVERIFY(!ctrl.RevealTreeItem(TVI_ROOT, true));
}

void ReportOptionsTest::columnExtras()
{
    CReportCtrl ctrl;
    ctrl.SetImageList({solidIcon(Qt::red)}, QSize(16, 16));
    setUpRows(ctrl, 3, 3);
    // The last argument is the index of an image, which makes this a picture column.
    ctrl.DefineSubItem(u"Picture"_s, 3, 40, 0);
    ctrl.ActivateColumn(3, 3);
    // Only %s is replaced, by the column's title, and %% becomes a single percent sign; %d has no
    // value to go with it and stays as it is.
    QVERIFY(ctrl.SetCtrlOption(RCO_TITLEFORMAT, u"[%s] %d 100%%"_s));
    const QAbstractItemModel *header = ctrl.GetHeaderCtrl()->model();
    QCOMPARE(header->headerData(0, Qt::Horizontal).toString(), u"[col 0] %d 100%"_s);
    // The image column shows its image and no title; its formatted title names it.
    QCOMPARE(header->headerData(3, Qt::Horizontal).toString(), QString());
    QVERIFY(header->headerData(3, Qt::Horizontal, Qt::DecorationRole).canConvert<QIcon>());
    QCOMPARE(header->headerData(3, Qt::Horizontal, Qt::ToolTipRole).toString(), u"[Picture] %d 100%"_s);
    QVERIFY(!header->headerData(0, Qt::Horizontal, Qt::DecorationRole).isValid());

    QCOMPARE(ctrl.GetSubItemWidth(3), 40);
    // There is no sub-item 4, which is reported as -1.
    QCOMPARE(ctrl.GetSubItemWidth(4), -1);

    ctrl.Model().SetFocusedColumn(2);
    // Moving the section changes the header alone; RefreshColumnOrder carries the new order over
    // to the model.
    ctrl.GetHeaderCtrl()->moveSection(2, 0);
    ctrl.RefreshColumnOrder();
    QCOMPARE(ctrl.Model().ColumnToSubItem(0), 2);
    // The focus stays with its sub-item: sub-item 2 had it in column 2 and now has it in column 0.
    QCOMPARE(ctrl.Model().FocusedColumn(), 0);
    QCOMPARE(header->headerData(0, Qt::Horizontal).toString(), u"[col 2] %d 100%"_s);

    QVERIFY(ctrl.DeactivateAllColumns());
    QCOMPARE(ctrl.Model().GetActiveSubItemCount(), 0);
    QCOMPARE(header->columnCount(), 0);
    QCOMPARE(ctrl.Model().FocusedColumn(), -1);
    // Taking all columns away keeps the four definitions, so they could be activated again.
    QCOMPARE(ctrl.Model().SubItemCount(), 4);

    ReportModel::SortCallback reversed = [](int a, int, int b, int) { return b - a; };
    ctrl.Model().SetSortCallback(reversed);
    // The callback takes item and sub-item of each side in turn, so items 1 and 2 give 2 - 1 = 1.
    QCOMPARE(ctrl.Model().GetSortCallback()(1, 0, 2, 0), 1);
}

void ReportOptionsTest::compareItemInfo_data()
{
    QTest::addColumn<QString>("textA");
    QTest::addColumn<QString>("textB");
    QTest::addColumn<int>("checkA");
    QTest::addColumn<int>("checkB");
    QTest::addColumn<int>("imageA");
    QTest::addColumn<int>("imageB");
    QTest::addColumn<int>("order");
    // The text decides before the checks: "B" comes before "a" by character code, although its
    // check is the greater. The order is exactly -1, 0 or 1 and not a difference.
    QTest::newRow("texts, case matters") << u"B"_s << u"a"_s << 1 << 0 << -1 << -1 << -1;
    QTest::newRow("no text before a text") << QString() << u"a"_s << -1 << -1 << -1 << -1 << -1;
    QTest::newRow("no texts: checks") << QString() << QString() << 1 << 0 << 5 << 2 << 1;
    // As with texts, the side without a check comes first.
    QTest::newRow("a check against none") << QString() << QString() << -1 << 0 << -1 << -1 << -1;
    QTest::newRow("no texts or checks: images") << QString() << QString() << -1 << -1 << 2 << 5 << -1;
    QTest::newRow("equal") << u"x"_s << u"x"_s << -1 << -1 << -1 << -1 << 0;
}

void ReportOptionsTest::compareItemInfo()
{
    QFETCH(QString, textA);
    QFETCH(QString, textB);
    QFETCH(int, checkA);
    QFETCH(int, checkB);
    QFETCH(int, imageA);
    QFETCH(int, imageB);
    QFETCH(int, order);
    auto info = [](const QString &text, int check, int image) {
        ReportItemInfo i;
        // Only the fields present get a bit in the mask. A null text or a negative number means
        // absent, so an empty but non-null text would still count as a text.
        i.mask = (text.isNull() ? 0 : RCIF_TEXT) | (check >= 0 ? RCIF_CHECK : 0) | (image >= 0 ? RCIF_IMAGE : 0);
        i.text = text;
        i.check = check;
        i.image = image;
        return i;
    };
    ReportModel model;
    QCOMPARE(model.CompareItemInfo(info(textA, checkA, imageA), info(textB, checkB, imageB)), order);
    // Swapping the sides must turn the sign round, which a sort relies on for a stable answer.
    QCOMPARE(model.CompareItemInfo(info(textB, checkB, imageB), info(textA, checkA, imageA)), -order);
}

void ReportOptionsTest::checkLooks_data()
{
    QTest::addColumn<int>("look");
    QTest::addColumn<int>("check");
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("colour");
    // A marker outside the control's colour numbers, for the crosses that are expected in plain
    // red.
    const int red = -1;
    QTest::newRow("flat frame") << 0 << 0 << u"top left"_s << int(RCC_SHADOW);
    QTest::newRow("monochrome frame") << 1 << 0 << u"top left"_s << int(RCC_TEXT);
    QTest::newRow("3-D: dark top left") << 2 << 0 << u"top left"_s << int(RCC_SHADOW);
    QTest::newRow("3-D: light bottom right") << 2 << 0 << u"bottom right"_s << int(RCC_HIGHLIGHT);
    QTest::newRow("empty box") << 0 << 0 << u"centre"_s << int(RCC_BACKGROUND);
    QTest::newRow("checked") << 0 << 1 << u"centre"_s << int(RCC_TEXT);
    QTest::newRow("crossed") << 0 << 2 << u"centre"_s << red;
    QTest::newRow("radio with a cross") << 1 << 6 << u"centre"_s << red;
    QTest::newRow("unknown state: empty box") << 1 << 9 << u"centre"_s << int(RCC_BACKGROUND);
}

void ReportOptionsTest::checkLooks()
{
    QFETCH(int, look);
    QFETCH(int, check);
    QFETCH(QString, where);
    QFETCH(int, colour);
    CReportCtrl ctrl;
    setUpRows(ctrl, 2, 2);
    QVERIFY(ctrl.SetCtrlOption(RCO_CHECKSIZE, 11 | (11 << 16)));
    QVERIFY(ctrl.SetCtrlOption(RCO_CHECKLOOK, look));
    ctrl.Model().SetItemCheck(1, 1, check);
    const QRect part = ctrl.GetItemRect(1, 1, RCP_CHECK);
    // Works out where the control centres the box in the row. With a row height of 21 it starts 10
    // - 5 + 1 = 6 pixels down. This must follow the control's own drawing, or the samples below
    // miss the frame.
    const QRect box(part.left(), part.top() + (ctrl.GetRowHeight() - 1) / 2 - 11 / 2 + 1, 11, 11);
    // The bottom right sample is taken one pixel in from the corner, at offset 9, 9 of the 11 by
    // 11 box; the centre is at 5, 5.
    const QPoint at = where == u"top left"_s ? box.topLeft() : where == u"bottom right"_s ? box.bottomRight() - QPoint(1, 1) : box.center();
    const QColor expected = colour < 0 ? QColor(Qt::red) : ctrl.GetDefaultColor(colour);
    QCOMPARE(shot(ctrl).pixelColor(at).rgb(), expected.rgb());
}

void ReportOptionsTest::imagesOverlaysAndBlending_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<int>("percent");
    QTest::newRow("plain") << 0 << 0 << false << 0;
    QTest::newRow("blended 50% with the blend colour") << int(RCIS_BLEND50) << 0 << false << 50;
    QTest::newRow("blended 25%") << int(RCIS_BLEND25) << 0 << false << 25;
    // In mode 1 the blend state of the item is ignored and the selection alone decides.
    QTest::newRow("mode 1 leaves unselected rows") << int(RCIS_BLEND50) << 1 << false << 0;
    QTest::newRow("mode 1 blends selected rows with their colour") << 0 << 1 << true << 50;
}

// Image 0 is red all over, image 1 (the overlay) a blue square in the middle.
// Unselected rows blend with white, the blend colour; selected ones with the
// selection colour they are filled with.
void ReportOptionsTest::imagesOverlaysAndBlending()
{
    QFETCH(int, state);
    QFETCH(int, mode);
    QFETCH(bool, selected);
    QFETCH(int, percent);
    CReportCtrl ctrl;
    ctrl.SetImageList({solidIcon(Qt::red), solidIcon(Qt::blue, QRect(6, 6, 4, 4))}, QSize(16, 16));
    setUpRows(ctrl, 2);
    ctrl.activateWindow();
    ctrl.setFocus();
    // The selected run expects the RCC_SELECTION colour, so the control has the focus before the
    // row is selected and painted.
    QTRY_VERIFY(ctrl.HasFocus());
    QVERIFY(ctrl.SetCtrlOption(RCO_IMAGEBLEND, mode));
    ReportItemInfo info;
    info.mask = RCIF_IMAGE | RCIF_OVERLAY | RCIF_STATE;
    info.item = 0;
    info.subItem = 0;
    info.image = 0;
    info.overlay = 1;
    info.state = state;
    QVERIFY(ctrl.Model().SetItem(info));
    if (selected)
        ctrl.SelectItems({0}, false);
    const QColor with = selected ? ctrl.GetDefaultColor(RCC_SELECTION) : QColor(Qt::white);
    // Moves from the image's colour towards the blend colour by the given percentage. For red and
    // white at 50%, green is 0 + 255 * 50 / 100 = 127, which gives 255, 127, 127; at 0% the red
    // stays as it is.
    auto mix = [&](int from, int to) { return from + (to - from) * percent / 100; };
    const QColor corner(mix(255, with.red()), mix(0, with.green()), mix(0, with.blue()));
    const QRect part = ctrl.GetItemRect(0, 0, RCP_IMAGE);
    // The image is centred in the row: with a height of 21 it starts 10 - 8 + 1 = 3 pixels down.
    const QRect image(part.left(), part.top() + (ctrl.GetRowHeight() - 1) / 2 - 8 + 1, 16, 16);
    const QImage picture = shot(ctrl);
    // This point is outside the overlay's square, which covers 6 to 9 both ways, so only the base
    // image and the blending show. A difference of 2 per channel allows for rounding.
    const QColor at = picture.pixelColor(image.topLeft() + QPoint(1, 1));
    QVERIFY2(std::abs(at.red() - corner.red()) <= 2 && std::abs(at.green() - corner.green()) <= 2
                 && std::abs(at.blue() - corner.blue()) <= 2,
             qPrintable(at.name() + u" instead of "_s + corner.name()));
    // Inside the overlay. A red pixel blended by half has a blue of at most 127, so more than 150
    // can only come from the overlay.
    QVERIFY(picture.pixelColor(image.topLeft() + QPoint(7, 7)).blue() > 150);
}

void ReportOptionsTest::backgroundImage()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"tile.png"_s);
    QImage tile(4, 4, QImage::Format_RGB32);
    tile.fill(QColor(0, 160, 0));
    QVERIFY(tile.save(path));
    CReportCtrl ctrl;
    setUpRows(ctrl, 3);
    QVERIFY(ctrl.SetBkImage(path));
    // The model keeps colours in a list and items refer to them by index, so the returned 0 is
    // what bkColor uses below.
    QCOMPARE(ctrl.Model().InsertColor(0, QColor(0, 0, 170)), 0);
    ReportItemInfo info;
    info.mask = RCIF_BKCOLOR;
    info.item = 2;
    info.bkColor = 0;
    QVERIFY(ctrl.Model().SetItem(info));
    const int h = ctrl.GetRowHeight();
    QImage picture = shot(ctrl);
    // Below the three items the tile must be repeated to reach this far, as it is just 4 pixels
    // wide.
    QCOMPARE(picture.pixelColor(350, 6 * h), QColor(0, 160, 0));
    // Right of the text in row 0: a row without a colour of its own lets the image show through,
    // while row 2 covers it with blue.
    QCOMPARE(picture.pixelColor(90, h / 2), QColor(0, 160, 0));
    QCOMPARE(picture.pixelColor(90, 2 * h + h / 2), QColor(0, 0, 170));

    // A file that cannot be loaded gives false and also removes the earlier image, so the plain
    // background returns.
    QVERIFY(!ctrl.SetBkImage(dir.filePath(u"missing.png"_s)));
    picture = shot(ctrl);
    QCOMPARE(picture.pixelColor(350, 6 * h), ctrl.GetDefaultColor(RCC_BACKGROUND));
}

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// here, after the class.
TALIRO_TEST_MAIN(ReportOptionsTest)
#include "tst_reportoptions.moc"
