#include "controls/FramePacer.h"
#include "tests/common/PaintWatch.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

class FramePacerTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void ownRequestsWaitForTheTick_data();
    void ownRequestsWaitForTheTick();
    void eachTickDrawsOnce();
    void coveredAnimationPausesAfterItsFrame();
    void stopDrawsTheLatestFrame();

private:
    // A window with an animation (a box with a child made later) beside a label.
    struct Window
    {
        QWidget top;
        QWidget *animation;
        QLabel *label;
        Window()
        {
            auto *layout = new QVBoxLayout(&top);
            animation = new QWidget;
            animation->setMinimumSize(20, 20);
            label = new QLabel(QStringLiteral("status"));
            layout->addWidget(animation);
            layout->addWidget(label);
            top.resize(200, 80);
            top.show();
        }
    };
};

void FramePacerTest::ownRequestsWaitForTheTick_data()
{
    QTest::addColumn<bool>("fromChildMadeLater");
    QTest::newRow("the animation") << false;
    QTest::newRow("a child made while paced") << true;
}

// Between ticks the animation's requests draw nothing; the rest of the window draws as before.
void FramePacerTest::ownRequestsWaitForTheTick()
{
    QFETCH(bool, fromChildMadeLater);
    Window window;
    QVERIFY(QTest::qWaitForWindowExposed(&window.top));
    FramePacer pacer(600000);
    pacer.Start(window.animation);
    QVERIFY(pacer.IsRunning());
    QWidget *drawn = window.animation;
    if (fromChildMadeLater) {
        drawn = new QWidget(window.animation);
        drawn->resize(10, 10);
        drawn->show();
    }
    PaintWatch watch(drawn);
    PaintWatch labelWatch(window.label);
    watch.Clear();
    labelWatch.Clear();
    for (int frame = 0; frame < 5; ++frame) {
        drawn->update();
        PaintWatch::Settle();
    }
    QVERIFY(!watch.painted);
    window.label->setText(QStringLiteral("status changed"));
    PaintWatch::Settle();
    QVERIFY(labelWatch.painted);
    QVERIFY(!watch.painted);
}

void FramePacerTest::eachTickDrawsOnce()
{
    Window window;
    QVERIFY(QTest::qWaitForWindowExposed(&window.top));
    FramePacer pacer(20);
    pacer.Start(window.animation);
    PaintWatch watch(window.animation);
    watch.Clear();
    QTRY_VERIFY(watch.painted);
    // After the tick's drawing the animation's own requests are dropped again.
    watch.Clear();
    pacer.Start(window.animation);
    QVERIFY(!window.animation->updatesEnabled());
    QTRY_VERIFY(watch.painted);
}

// A web view's surface covers the view whole: the view itself never paints,
// and its frames wait for the tick all the same.
void FramePacerTest::coveredAnimationPausesAfterItsFrame()
{
    Window window;
    auto *cover = new QWidget;
    cover->setAttribute(Qt::WA_OpaquePaintEvent);
    auto *coverLayout = new QVBoxLayout(window.animation);
    coverLayout->setContentsMargins(0, 0, 0, 0);
    coverLayout->addWidget(cover);
    QVERIFY(QTest::qWaitForWindowExposed(&window.top));
    FramePacer pacer(20);
    pacer.Start(window.animation);
    PaintWatch watch(cover);
    watch.Clear();
    QTRY_VERIFY(watch.painted);
    // No further tick: the frame drawn, the surface's own requests wait again.
    pacer.SetInterval(600000);
    QTRY_VERIFY(!window.animation->updatesEnabled());
    watch.Clear();
    for (int frame = 0; frame < 5; ++frame) {
        cover->update();
        PaintWatch::Settle();
    }
    QVERIFY(!watch.painted);
}

void FramePacerTest::stopDrawsTheLatestFrame()
{
    Window window;
    QVERIFY(QTest::qWaitForWindowExposed(&window.top));
    FramePacer pacer(600000);
    pacer.Start(window.animation);
    PaintWatch watch(window.animation);
    watch.Clear();
    window.animation->update();
    PaintWatch::Settle();
    QVERIFY(!watch.painted);
    pacer.Stop();
    QVERIFY(!pacer.IsRunning());
    QVERIFY(window.animation->updatesEnabled());
    PaintWatch::Settle();
    QVERIFY(watch.painted);
    // Free again: each request draws.
    watch.Clear();
    window.animation->update();
    PaintWatch::Settle();
    QVERIFY(watch.painted);
    // A pacer whose widget is gone stops by itself.
    FramePacer orphan(5);
    auto *gone = new QWidget(&window.top);
    orphan.Start(gone);
    delete gone;
    QTRY_VERIFY(!orphan.IsRunning());
}

TALIRO_TEST_MAIN(FramePacerTest)
#include "tst_framepacer.moc"
