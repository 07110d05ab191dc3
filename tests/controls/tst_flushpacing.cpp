#include "controls/FlushPacing.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A part of the window whose every drawing takes a while, as a window
// composed whole through the graphics stack does on a busy machine.
class SlowPart : public QWidget
{
public:
    static constexpr int DrawMs = 20;

    int drawings = 0;
    int value = 0;
    int drawnValue = -1;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).drawText(rect(), QString::number(value));
        drawnValue = value;
        ++drawings;
        QThread::msleep(DrawMs);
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
int DrawingsUnderChanges(Window &window, int forMs)
{
    window.part->drawings = 0;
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
};

// Unpaced, the window would draw for nearly every change; paced, a drawing
// waits twice as long as the last one took, and the last change still shows.
void FlushPacingTest::changesComingFastAreDrawnTogether()
{
    Window unpaced(false);
    QVERIFY(QTest::qWaitForWindowExposed(&unpaced.top));
    const int unpacedDrawings = DrawingsUnderChanges(unpaced, 600);
    unpaced.top.hide();

    Window paced(true);
    QVERIFY(QTest::qWaitForWindowExposed(&paced.top));
    const int pacedDrawings = DrawingsUnderChanges(paced, 600);
    QVERIFY2(pacedDrawings > 0, "the paced window drew nothing");
    QVERIFY2(pacedDrawings * 2 < unpacedDrawings,
             qPrintable(QStringLiteral("%1 drawings paced, %2 unpaced").arg(pacedDrawings).arg(unpacedDrawings)));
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

TALIRO_TEST_MAIN(FlushPacingTest)
#include "tst_flushpacing.moc"
