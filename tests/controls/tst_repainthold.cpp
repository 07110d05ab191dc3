#include "controls/RepaintHold.h"
#include "tests/common/PaintWatch.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

class RepaintHoldTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void heldChangesPaintOnRelease();
    void holdEndsAtItsLimit();
    void renewedHoldTakesTheNewLimit();
    void windowShownWhileHeldDrawsOnRelease();

private:
    struct Window
    {
        QWidget top;
        QLabel *label;
        explicit Window(bool shown = true)
        {
            auto *layout = new QVBoxLayout(&top);
            label = new QLabel(QStringLiteral("before"));
            layout->addWidget(label);
            top.resize(200, 60);
            if (shown)
                top.show();
        }
    };
};

void RepaintHoldTest::heldChangesPaintOnRelease()
{
    Window window;
    QVERIFY(QTest::qWaitForWindowExposed(&window.top));
    PaintWatch watch(window.label);
    watch.Clear();
    // A child widget holds its whole window.
    RepaintHold::Hold(window.label, 60000);
    QVERIFY(RepaintHold::IsHeld(&window.top));
    window.label->setText(QStringLiteral("after"));
    PaintWatch::Settle();
    QVERIFY(!watch.painted);
    window.label->setText(QStringLiteral("after again"));
    RepaintHold::Release(&window.top);
    QVERIFY(!RepaintHold::IsHeld(window.label));
    PaintWatch::Settle();
    QVERIFY(watch.painted);
    // Released, the window paints as before; a second release changes nothing.
    watch.Clear();
    RepaintHold::Release(&window.top);
    window.label->setText(QStringLiteral("free"));
    PaintWatch::Settle();
    QVERIFY(watch.painted);
}

void RepaintHoldTest::holdEndsAtItsLimit()
{
    Window window;
    QVERIFY(QTest::qWaitForWindowExposed(&window.top));
    PaintWatch watch(window.label);
    watch.Clear();
    RepaintHold::Hold(&window.top, 20);
    // Asked again while it lasts, the hold keeps its first limit.
    RepaintHold::Hold(&window.top, 600000);
    window.label->setText(QStringLiteral("after"));
    PaintWatch::Settle();
    QVERIFY(!watch.painted);
    QTRY_VERIFY(!RepaintHold::IsHeld(&window.top));
    QTRY_VERIFY(watch.painted);
}

void RepaintHoldTest::renewedHoldTakesTheNewLimit()
{
    Window window;
    QVERIFY(QTest::qWaitForWindowExposed(&window.top));
    PaintWatch watch(window.label);
    watch.Clear();
    // A window not held is held from now.
    RepaintHold::Renew(window.label, 600000);
    QVERIFY(RepaintHold::IsHeld(&window.top));
    window.label->setText(QStringLiteral("after"));
    // A held one counts the new limit from now, where holding it again keeps the first.
    RepaintHold::Renew(&window.top, 20);
    QTRY_VERIFY(!RepaintHold::IsHeld(&window.top));
    QTRY_VERIFY(watch.painted);
}

// A window's drawing on being shown comes with its native window's expose,
// not with an update request; the hold keeps that back too.
void RepaintHoldTest::windowShownWhileHeldDrawsOnRelease()
{
    Window window(false);
    PaintWatch watch(window.label);
    watch.Clear();
    RepaintHold::Hold(&window.top, 60000);
    window.top.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window.top));
    PaintWatch::Settle();
    QVERIFY(!watch.painted);
    RepaintHold::Release(&window.top);
    QTRY_VERIFY(watch.painted);
}

TALIRO_TEST_MAIN(RepaintHoldTest)
#include "tst_repainthold.moc"
