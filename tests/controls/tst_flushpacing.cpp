#include "controls/FlushPacing.h"
#include "controls/RepaintHold.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A part of the window whose every drawing takes a while, as a window
// composed whole through the graphics stack does on a busy machine.
class SlowPart : public QWidget
{
public:
    static constexpr int DrawMs = 20;

    struct Drawing
    {
        qint64 startMs;
        qint64 endMs;
    };

    QElapsedTimer clock;
    QList<Drawing> drawings;
    int value = 0;
    int drawnValue = -1;

    SlowPart() { clock.start(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const qint64 start = clock.elapsed();
        QPainter(this).drawText(rect(), QString::number(value));
        drawnValue = value;
        QThread::msleep(DrawMs);
        drawings.append({start, clock.elapsed()});
    }
};

struct Window
{
    QWidget top;
    SlowPart *part;
    explicit Window(bool paced)
    {
        auto *layout = new QVBoxLayout(&top);
        part = new SlowPart;
        layout->addWidget(part);
        top.resize(200, 60);
        if (paced)
            FlushPacing::Install(&top);
        top.show();
    }
};

// Changes the part every millisecond for a while; the drawings it took.
QList<SlowPart::Drawing> DrawingsUnderChanges(Window &window, int forMs)
{
    window.part->drawings.clear();
    QTimer change;
    QObject::connect(&change, &QTimer::timeout, window.part, [&window] {
        ++window.part->value;
        window.part->update();
    });
    change.start(1);
    QTest::qWait(forMs);
    change.stop();
    return window.part->drawings;
}

} // namespace

class FlushPacingTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void changesComingFastAreDrawnTogether();
    void firstChangeAfterARestIsDrawnAtOnce();
    void drawingsRightAfterAHoldDoNotWait();
};

// Paced, a drawing waits twice as long as the last one took, and the last
// change still shows. The rest between drawings is checked, not their count,
// since a busy machine slows an unpaced window as much as a paced one; the
// timer may fire a little early, hence the margin.
void FlushPacingTest::changesComingFastAreDrawnTogether()
{
    Window paced(true);
    QVERIFY(QTest::qWaitForWindowExposed(&paced.top));
    const QList<SlowPart::Drawing> drawings = DrawingsUnderChanges(paced, 600);
    QVERIFY2(drawings.size() > 1, "the paced window drew too little to judge");
    for (qsizetype i = 1; i < drawings.size(); ++i) {
        const qint64 took = drawings[i - 1].endMs - drawings[i - 1].startMs;
        const qint64 rest = drawings[i].startMs - drawings[i - 1].endMs;
        const qint64 least = std::min<qint64>(took * 3 / 2, FlushPacing::LongestWaitMs * 9 / 10);
        QVERIFY2(rest >= least, qPrintable(QStringLiteral("drawing %1 came %2 ms after one of %3 ms")
                                               .arg(i).arg(rest).arg(took)));
    }
    QTRY_COMPARE(paced.part->drawnValue, paced.part->value);
}

// A change after the window was idle a while is drawn in the next turn of
// the event loop, as without pacing.
void FlushPacingTest::firstChangeAfterARestIsDrawnAtOnce()
{
    Window window(true);
    QVERIFY(QTest::qWaitForWindowExposed(&window.top));
    QTest::qWait(FlushPacing::LongestWaitMs + 50);
    window.part->value = 7;
    window.part->update();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(window.part->drawnValue, 7);
}

// What a hold gathered is drawn at once, however recent the last drawing,
// and the two changes after it (the view drawing again, then the page the
// hold was for) do not wait for that drawing either; the next one is paced
// again, as is a change that comes after the moment of the hold's end.
void FlushPacingTest::drawingsRightAfterAHoldDoNotWait()
{
    Window window(true);
    QVERIFY(QTest::qWaitForWindowExposed(&window.top));
    const auto changeAndSettle = [&window](int value) {
        window.part->value = value;
        window.part->update();
        QCoreApplication::sendPostedEvents();
    };
    const auto holdAndChange = [&](int value) {
        QTest::qWait(FlushPacing::LongestWaitMs + 50);
        RepaintHold::Hold(&window.top, 10000);
        changeAndSettle(value);
        QCOMPARE(window.part->drawnValue, value - 1);
        // A drawing just before the hold ends would make the next one wait.
        RepaintHold::Release(&window.top);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(window.part->drawnValue, value);
    };
    holdAndChange(1);
    changeAndSettle(2);
    QCOMPARE(window.part->drawnValue, 2);
    changeAndSettle(3);
    QCOMPARE(window.part->drawnValue, 3);
    changeAndSettle(4);
    QCOMPARE(window.part->drawnValue, 3);
    QTRY_COMPARE(window.part->drawnValue, 4);

    holdAndChange(5);
    QTest::qWait(FlushPacing::FreeAfterHoldMs);
    changeAndSettle(6);
    QCOMPARE(window.part->drawnValue, 6);
    changeAndSettle(7);
    QCOMPARE(window.part->drawnValue, 6);
    QTRY_COMPARE(window.part->drawnValue, 7);
}

TALIRO_TEST_MAIN(FlushPacingTest)
#include "tst_flushpacing.moc"
