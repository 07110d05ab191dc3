/*
 * Feeds the helpers rows of numbers and rectangles on both sides of each limit and compares the
 * result. The control and dialog are plain widgets that are never shown, so their geometry is just
 * what was set. The desktop tests mostly pass their own desktop size, which keeps them independent
 * of the screen they run on; one test takes the real screen to cover the call without a desktop
 * argument.
 */
#include "controls/DialogHelpers.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

// Where the dialogs' helpers draw their lines: a control stretched to its
// dialog, a remembered place still on the desktop, and the half of the
// desktop the pointer is in.
class DialogHelpersTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void fitControlToDialogWidth_data();
    void fitControlToDialogWidth();
    void fitControlNeedsBoth();
    void isRectOnDesktop_data();
    void isRectOnDesktop();
    void screensOwnRectangleIsNotOnIt();
    void isCursorInRightHalf_data();
    void isCursorInRightHalf();
};

void DialogHelpersTest::fitControlToDialogWidth_data()
{
    QTest::addColumn<int>("dialogWidth");
    QTest::addColumn<QRect>("expected");
    // Must equal the geometry the test gives the control, since it is also the expected result of
    // the rows where nothing changes.
    const QRect left(5, 7, 200, 30);
    // The limit is the difference of the widths: 220 - 200 = 20 leaves the control alone, 221 -
    // 200 = 21 stretches it. Stretching also moves it to 0, 0 but keeps its height of 30.
    QTest::newRow("20 pixels wider: left as it is") << 220 << left;
    QTest::newRow("21 pixels wider: the dialog's width, at the top left") << 221 << QRect(0, 0, 221, 30);
    QTest::newRow("as wide") << 200 << left;
    QTest::newRow("narrower") << 150 << left;
}

void DialogHelpersTest::fitControlToDialogWidth()
{
    QFETCH(int, dialogWidth);
    QFETCH(QRect, expected);
    QWidget dialog;
    dialog.resize(dialogWidth, 100);
    // The dialog owns the control and deletes it at the end of the test.
    auto *control = new QWidget(&dialog);
    control->setGeometry(5, 7, 200, 30);
    DialogHelpers::FitControlToDialogWidth(&dialog, control);
    QCOMPARE(control->geometry(), expected);
}

void DialogHelpersTest::fitControlNeedsBoth()
{
    QWidget dialog;
    // 400 is 200 more than the control's width, well over the limit, so a control left as it was
    // shows that the missing partner stopped the call.
    dialog.resize(400, 100);
    auto *control = new QWidget(&dialog);
    control->setGeometry(5, 7, 200, 30);
    DialogHelpers::FitControlToDialogWidth(nullptr, control);
    DialogHelpers::FitControlToDialogWidth(&dialog, nullptr);
    QCOMPARE(control->geometry(), QRect(5, 7, 200, 30));
}

void DialogHelpersTest::isRectOnDesktop_data()
{
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<bool>("onDesktop");
    // The desktop is 1024 by 768 at the origin; a corner on its right or
    // bottom edge lies outside.
    QTest::newRow("the desktop's own rectangle") << QRect(0, 0, 1024, 768) << false;
    // The right and bottom corner is counted as position plus size: 0 + 1023 = 1023 is still below
    // 1024, while 0 + 1024 in the row above is not. The top left corner may lie on the edge, at 0.
    QTest::newRow("shrunk by one pixel") << QRect(0, 0, 1023, 767) << true;
    QTest::newRow("one pixel in from every side") << QRect(1, 1, 1022, 766) << true;
    // Here 1 + 1023 = 1024 reaches the right edge although the row before, one pixel narrower, is
    // inside.
    QTest::newRow("one pixel too wide") << QRect(1, 1, 1023, 766) << false;
    QTest::newRow("one pixel too tall") << QRect(1, 1, 1022, 767) << false;
    QTest::newRow("above the desktop") << QRect(10, -1, 100, 100) << false;
    QTest::newRow("left of the desktop") << QRect(-1, 10, 100, 100) << false;
    QTest::newRow("right of the desktop") << QRect(1100, 10, 100, 100) << false;
}

void DialogHelpersTest::isRectOnDesktop()
{
    QFETCH(QRect, rect);
    QFETCH(bool, onDesktop);
    QCOMPARE(DialogHelpers::IsRectOnDesktop(rect, QRect(0, 0, 1024, 768)), onDesktop);
}

// The desktop the program asks about is its screens' whole area.
void DialogHelpersTest::screensOwnRectangleIsNotOnIt()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    const QRect desktop = screen->virtualGeometry();
    QVERIFY(!DialogHelpers::IsRectOnDesktop(desktop));
    // One pixel less in width and height is enough to bring the corner inside, as in the table
    // above.
    QVERIFY(DialogHelpers::IsRectOnDesktop(desktop.adjusted(0, 0, -1, -1)));
}

void DialogHelpersTest::isCursorInRightHalf_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("desktopWidth");
    QTest::addColumn<bool>("rightHalf");
    QTest::newRow("the left edge") << 0 << 1024 << false;
    // The pointer must be past half the width and no further than the width: 512 is not past 1024
    // / 2, 513 is, 1024 still counts and 1025 does not.
    QTest::newRow("the middle") << 512 << 1024 << false;
    QTest::newRow("one past the middle") << 513 << 1024 << true;
    QTest::newRow("the right edge") << 1024 << 1024 << true;
    QTest::newRow("beyond, on a monitor to the right") << 1025 << 1024 << false;
    QTest::newRow("left of the desktop") << -10 << 1024 << false;
    // 1023 / 2 is 511 in whole numbers, so 512 is already in the right half and 511 is the middle.
    QTest::newRow("an odd width halves down") << 512 << 1023 << true;
    QTest::newRow("an odd width's middle") << 511 << 1023 << false;
}

void DialogHelpersTest::isCursorInRightHalf()
{
    QFETCH(int, x);
    QFETCH(int, desktopWidth);
    QFETCH(bool, rightHalf);
    QCOMPARE(DialogHelpers::IsCursorInRightHalf(x, desktopWidth), rightHalf);
}

TALIRO_TEST_MAIN(DialogHelpersTest)
#include "tst_dialoghelpers.moc"
