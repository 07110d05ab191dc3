/*
 * Checks how a resizable dialog moves and sizes its controls, limits its own size, places its grip
 * and stores its placement. Most tests start from Fixture, add anchors by control id, resize and
 * compare geometry. An anchor ties a corner of a control to a percentage of the dialog size plus a
 * fixed offset, so anchors are added while the dialog still has its starting size. The placement
 * tests exchange strings with the dialog through ControlsProfile.
 */
#include "controls/CRDialog.h"
#include "controls/ControlsProfile.h"
#include "controls/DialogTemplate.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class RDialogTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void anchorsFollowResize_data();
    void anchorsFollowResize();
    void templateSizeRestoresPositions();
    void percentTruncatesTowardZero();
    void minimumTrackingSize();
    void removeAnchorTakesFirstOnly();
    void gripFollowsCorner();
    void restoresStoredPlacement_data();
    void restoresStoredPlacement();
    void savesPlacementOnClose();

private:
    std::unique_ptr<TestHome> m_home;
};

namespace {

// A 200x100 dialog with one control per id at (20,10) sized 40x20.
struct Fixture
{
    CRDialog dialog;
    QPushButton *control;

    Fixture()
    {
        // Size and button are in place before OnInitDialog, because the tests take 200x100 as the
        // base of the offsets and as the smallest size.
        dialog.resize(200, 100);
        control = new QPushButton(&dialog);
        control->setGeometry(20, 10, 40, 20);
        DialogTemplate::setId(control, 1001);
        dialog.OnInitDialog();
    }
};

} // namespace

void RDialogTest::initTestCase()
{
    m_home = std::make_unique<TestHome>();
}

void RDialogTest::anchorsFollowResize_data()
{
    QTest::addColumn<QSize>("topLeft");
    QTest::addColumn<QSize>("bottomRight");
    QTest::addColumn<QRect>("expected");
    // The dialog grows from 200x100 to 300x160.
    QTest::newRow("top-left only keeps place and size") << ANCHOR_TOP_LEFT << ANCHOR_NONE << QRect(20, 10, 40, 20);
    // The right edge keeps its distance from the dialog's right edge: 60 - 200 + 300 = 160, which
    // makes the button 140 wide.
    QTest::newRow("stretches horizontally") << ANCHOR_TOP_LEFT << ANCHOR_TOP_RIGHT << QRect(20, 10, 140, 20);
    // Both corners follow one anchor, so the size stays: 20 - 200 + 300 = 120 and 10 - 100 + 160 =
    // 70.
    QTest::newRow("follows bottom-right corner") << ANCHOR_BOTTOM_RIGHT << ANCHOR_NONE << QRect(120, 70, 40, 20);
    QTest::newRow("stretches both ways") << ANCHOR_TOP_LEFT << ANCHOR_BOTTOM_RIGHT << QRect(20, 10, 140, 80);
    QTest::newRow("follows top centre") << ANCHOR_TOP_CENTER << ANCHOR_NONE << QRect(70, 10, 40, 20);
    // Half the height counts here: 10 - 50 + 80 = 40.
    QTest::newRow("middle band") << ANCHOR_MIDDLE_LEFT << ANCHOR_MIDDLE_RIGHT << QRect(20, 40, 140, 20);
}

void RDialogTest::anchorsFollowResize()
{
    QFETCH(QSize, topLeft);
    QFETCH(QSize, bottomRight);
    QFETCH(QRect, expected);
    Fixture f;
    f.dialog.AddAnchor(1001, topLeft, bottomRight);
    f.dialog.show();
    f.dialog.resize(300, 160);
    // Resizing a shown window may finish later, so events run until the size is there, and the
    // layout is compared after that.
    QTRY_COMPARE(f.dialog.size(), QSize(300, 160));
    QCOMPARE(f.control->geometry(), expected);
}

void RDialogTest::templateSizeRestoresPositions()
{
    CRDialog dialog;
    DialogTemplate tpl(&dialog);
    tpl.resizeDialog(200, 120);
    auto *edit = tpl.add(1, new QLineEdit, QRect(7, 7, 130, 12));
    auto *ok = tpl.add(2, new QPushButton(QStringLiteral("OK")), QRect(143, 100, 50, 14));
    auto *label = tpl.add(3, new QLabel(QStringLiteral("Text")), QRect(7, 30, 186, 60));
    const QRect editAt = edit->geometry();
    const QRect okAt = ok->geometry();
    const QRect labelAt = label->geometry();
    const QSize templateSize = dialog.size();
    // Four horizontal template units make one average character width. Pixel positions therefore
    // depend on the font and are recorded above instead of being written as constants.
    QCOMPARE(tpl.toPixelsX(4), QFontMetrics(dialog.font()).averageCharWidth());
    QCOMPARE(dialog.GetDlgItem(2), ok);

    dialog.OnInitDialog();
    dialog.AddAnchor(1, ANCHOR_TOP_LEFT, ANCHOR_TOP_RIGHT);
    dialog.AddAnchor(2, ANCHOR_BOTTOM_RIGHT);
    dialog.AddAnchor(3, ANCHOR_TOP_LEFT, ANCHOR_BOTTOM_RIGHT);
    dialog.show();
    // templateSize must come last, as the recorded positions hold for that size. The sizes before
    // it would bring out any drift that builds up from one layout to the next.
    for (const QSize &size : {QSize(333, 251), QSize(517, 299), templateSize}) {
        dialog.resize(size);
        QTRY_COMPARE(dialog.size(), size);
    }
    QCOMPARE(edit->geometry(), editAt);
    QCOMPARE(ok->geometry(), okAt);
    QCOMPARE(label->geometry(), labelAt);
}

void RDialogTest::percentTruncatesTowardZero()
{
    Fixture f;
    // Two anchors for one control are applied in the order added, so the second decides where the
    // button ends up and the first is checked through its stored numbers. Both offsets come from
    // the button's left of 20.
    f.dialog.AddAnchor(1001, QSize(50, 0));
    f.dialog.AddAnchor(1001, QSize(-50, 0));
    f.dialog.show();
    f.dialog.resize(333, 100);
    QTRY_COMPARE(f.dialog.width(), 333);
    // First anchor: 333 * 50 / 100 = 166; offset 20 - 100.
    const CRDialog::Layout *positive = f.dialog.Anchors().at(0);
    QCOMPARE(333 * positive->topLeft.width() / 100 + positive->topLeftOffset.width(), 86);
    // Second anchor: -166 (toward zero, not -167); offset 20 + 100.
    QCOMPARE(f.control->geometry().left(), -166 + 120);
}

void RDialogTest::minimumTrackingSize()
{
    Fixture f;
    f.dialog.show();
    f.dialog.resize(50, 40);
    // The starting size acts as the lower limit, and it applies at once, without waiting for
    // events.
    QCOMPARE(f.dialog.size(), QSize(200, 100));
    f.dialog.ResetMinTrackSize();
    f.dialog.resize(50, 40);
    QTRY_COMPARE(f.dialog.size(), QSize(50, 40));
}

void RDialogTest::removeAnchorTakesFirstOnly()
{
    Fixture f;
    f.dialog.AddAnchor(1001, ANCHOR_TOP_LEFT);
    f.dialog.AddAnchor(1001, ANCHOR_BOTTOM_RIGHT);
    // This takes the older of the two entries for the id; the bottom-right one stays in force.
    f.dialog.RemoveAnchor(1001);
    QCOMPARE(f.dialog.Anchors().size(), 1);
    QCOMPARE(f.dialog.Anchors().first()->topLeft, ANCHOR_BOTTOM_RIGHT);
    f.dialog.RemoveAnchor(4242);
    QCOMPARE(f.dialog.Anchors().size(), 1);
}

void RDialogTest::gripFollowsCorner()
{
    Fixture f;
    f.dialog.show();
    f.dialog.resize(260, 150);
    // The bottom-right of a QRect is the last pixel inside it, so 260x150 gives (259,149).
    QTRY_COMPARE(f.dialog.GripRect().bottomRight(), QPoint(259, 149));
    f.dialog.ShowSizeGrip(false);
    QVERIFY(!f.dialog.IsSizeGripShown());
    f.dialog.resize(270, 150);
    QTRY_COMPARE(f.dialog.width(), 270);
    const auto grips = f.dialog.findChildren<QWidget *>();
    for (QWidget *child : grips) {
        // The grip widget is recognised by lying exactly on GripRect.
        if (child->geometry() == f.dialog.GripRect())
            QVERIFY(child->isHidden());
    }
}

void RDialogTest::restoresStoredPlacement_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<bool>("maximised");
    // Must equal the geometry that restoresStoredPlacement sets before it loads the string, since
    // a refused string leaves the dialog where it was.
    const QRect untouched(300, 300, 200, 100);
    // The first four numbers are left, top, right and bottom: 410 - 10 = 400 wide and 320 - 20 =
    // 300 high. The fifth is the state, 1 for normal and 3 for maximised.
    QTest::newRow("normal window") << "10,20,410,320,1,0" << QRect(10, 20, 400, 300) << false;
    QTest::newRow("maximised") << "10,20,410,320,3,0" << QRect(10, 20, 400, 300) << true;
    QTest::newRow("blanks before numbers") << " 10, 20, 410, 320, 1, 0" << QRect(10, 20, 400, 300) << false;
    QTest::newRow("five numbers") << "10,20,410,320,1" << untouched << false;
    QTest::newRow("empty") << "" << untouched << false;
    QTest::newRow("garbage in the middle") << "10,20,x,320,1,0" << untouched << false;
    // Right equals left, so the width is 0 and the whole string is refused.
    QTest::newRow("empty rectangle") << "10,20,10,320,1,0" << untouched << false;
}

void RDialogTest::restoresStoredPlacement()
{
    QFETCH(QString, stored);
    QFETCH(QRect, geometry);
    QFETCH(bool, maximised);
    const QString section = QStringLiteral("Window\\BrowseFavoritesDlg");
    // Stored first, because EnableSaveRestore applies the placement at once.
    QVERIFY(ControlsProfile::writeString(section, QStringLiteral("Winpos"), stored));
    Fixture f;
    f.dialog.setGeometry(300, 300, 200, 100);
    f.dialog.EnableSaveRestore(section, QStringLiteral("Winpos"));
    QCOMPARE(f.dialog.geometry(), geometry);
    QCOMPARE(bool(f.dialog.windowState() & Qt::WindowMaximized), maximised);
}

void RDialogTest::savesPlacementOnClose()
{
    const QString section = QStringLiteral("Window\\SearchProvidersDlg");
    {
        Fixture f;
        f.dialog.EnableSaveRestore(section, QStringLiteral("Winpos"));
        f.dialog.show();
        f.dialog.setGeometry(40, 50, 320, 200);
        QTRY_COMPARE(f.dialog.geometry(), QRect(40, 50, 320, 200));
        f.dialog.close();
    }
    // Right and bottom are stored, not the size: 40 + 320 = 360 and 50 + 200 = 250. Reading as
    // winpos what was saved as Winpos shows that key names ignore case.
    QCOMPARE(ControlsProfile::getString(section, QStringLiteral("winpos")), QStringLiteral("40,50,360,250,1,0"));
    Fixture again;
    again.dialog.EnableSaveRestore(section, QStringLiteral("Winpos"));
    QCOMPARE(again.dialog.geometry(), QRect(40, 50, 320, 200));
}

TALIRO_TEST_MAIN(RDialogTest)
#include "tst_rdialog.moc"
