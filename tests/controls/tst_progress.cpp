/*
 * Drives the progress control through its public calls and checks what a user would see: the text
 * of the pane it covers, its own rectangle, its percentage text and when it paints. Tests of the
 * status bar case build a Frame and attach a control to one of its panes with Create; the others
 * turn that case off with SetInStatusBar(false). Qt Test calls the private slots in turn and runs
 * barGeometry once per row of barGeometry_data.
 */
#include "controls/CTalProgressCtrl.h"
#include "controls/StatusPaneBar.h"
#include "tests/common/PaintWatch.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"

#include <QMainWindow>
#include <QTest>

using WinMsgCom::CProgressBar;
using WinMsgCom::CTalProgressCtrl;

class ProgressTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void setProgressShowsThenClears();
    void clearOnPaneZeroShowsIdleText();
    void barGeometry_data();
    void barGeometry();
    void percentageText();
    void plainControlWithoutStatusBar();
    void stepPaintsWithTheWindowsNextUpdate();

private:
    // The pane numbers used by the tests come from here: 0 reads Ready, 1 is 80 wide, 2 reads Done
    // and is 200 wide. The window owns the bar once setStatusBar has taken it. Tests declare the
    // frame before the control, so the control is destroyed first.
    struct Frame
    {
        QMainWindow window;
        StatusPaneBar *bar;
        Frame()
        {
            bar = new StatusPaneBar;
            window.setStatusBar(bar);
            bar->AddPane(0, QStringLiteral("Ready"));
            bar->AddPane(80, QStringLiteral("one"));
            bar->AddPane(200, QStringLiteral("Done"));
            window.resize(600, 200);
            window.show();
        }
    };
};

void ProgressTest::setProgressShowsThenClears()
{
    Frame frame;
    QVERIFY(QTest::qWaitForWindowExposed(&frame.window));
    CTalProgressCtrl progress;
    QVERIFY(progress.Create(frame.bar, 2, 100, true));
    QCOMPARE(progress.PreviousPaneText(), QStringLiteral("Done"));
    progress.SetProgress(40);
    QVERIFY(progress.isVisible());
    QCOMPARE(frame.bar->PaneText(2), QString());
    // Reaching 100 ends the display by itself: the control hides and the pane gets its earlier
    // text back, while Position still reports 100.
    progress.SetProgress(100);
    QCOMPARE(progress.Position(), 100);
    QVERIFY(!progress.isVisible());
    QCOMPARE(frame.bar->PaneText(2), QStringLiteral("Done"));
    progress.SetProgress(10);
    QVERIFY(progress.isVisible());
    // A negative value clears as well, here from 10, without passing through 100.
    progress.SetProgress(-1);
    QVERIFY(!progress.isVisible());
    QCOMPARE(frame.bar->PaneText(2), QStringLiteral("Done"));
}

void ProgressTest::clearOnPaneZeroShowsIdleText()
{
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Taliro Pro"));
    Frame frame;
    CProgressBar progress;
    progress.SetStatusBar(frame.bar);
    QVERIFY(progress.Create(QStringLiteral("Loading"), 50, 99, true, 0));
    QCOMPARE(frame.bar->PaneText(0), QStringLiteral("Loading"));
    // Clearing pane 0 puts the application display name there, not the earlier text Ready.
    progress.Clear();
    QCOMPARE(frame.bar->PaneText(0), QStringLiteral("Taliro Pro"));
}

void ProgressTest::barGeometry_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("widthFromMessage");
    QTest::addColumn<int>("expectedWidth");
    QTest::newRow("full pane") << QString() << 100 << false << 200;
    QTest::newRow("half of 200") << QString() << 50 << false << 100;
    // 300 letters are wider than the 200 pixel pane, so nothing is left for the bar and its width
    // stops at 0 instead of going negative.
    QTest::newRow("message wider than pane") << QString(300, u'W') << 100 << false << 0;
    // The 0 is a placeholder; barGeometry works out the width from the font.
    QTest::newRow("message then rest") << QStringLiteral("Get") << 100 << true << 0;
}

void ProgressTest::barGeometry()
{
    QFETCH(QString, message);
    QFETCH(int, size);
    QFETCH(bool, widthFromMessage);
    QFETCH(int, expectedWidth);
    Frame frame;
    QVERIFY(QTest::qWaitForWindowExposed(&frame.window));
    CProgressBar progress;
    progress.SetStatusBar(frame.bar);
    QVERIFY(progress.Create(message, size, 99, true, 2));
    const QRect pane = frame.bar->GetItemRect(2);
    QCOMPARE(pane.width(), 200);
    const QFontMetrics metrics(frame.bar->font());
    // The bar starts after the message and a gap of four spaces; without a message there is no gap
    // either.
    const int shift = message.isEmpty() ? 0 : metrics.horizontalAdvance(message) + 4 * metrics.horizontalAdvance(u' ');
    if (widthFromMessage)
        expectedWidth = 200 - shift;
    const QRect bar = progress.geometry();
    QCOMPARE(bar.left(), pane.left() + shift);
    QCOMPARE(bar.width(), expectedWidth);
    // Integer division: a pane 23 pixels high gives 2, so the bar starts 2 lower and is 19 high.
    const int d = pane.height() / 10;
    QCOMPARE(bar.top(), pane.top() + d);
    QCOMPARE(bar.height(), pane.height() - 2 * d);
}

void ProgressTest::percentageText()
{
    CTalProgressCtrl progress;
    progress.SetInStatusBar(false);
    progress.SetRange(0, 99, 1);
    QCOMPARE(progress.DisplayText(), QStringLiteral("0%"));
    progress.SetPos(50);
    // 50 of 99 is 50.5 percent, and the fraction is dropped.
    QCOMPARE(progress.DisplayText(), QStringLiteral("50%"));
    progress.SetPos(99);
    QCOMPARE(progress.DisplayText(), QStringLiteral("100%"));
    // StepIt returns the position before the step, and the step may pass the upper limit: 99 comes
    // back and 100 is reached.
    QCOMPARE(progress.StepIt(), 99);
    QCOMPARE(progress.Position(), 100);
}

void ProgressTest::plainControlWithoutStatusBar()
{
    Frame frame;
    CTalProgressCtrl progress(&frame.window);
    progress.SetInStatusBar(false);
    QVERIFY(!progress.GetStatusBar());
    QVERIFY(!progress.Resize());
    progress.SetPos(20);
    QVERIFY(progress.isVisible());
    progress.Clear();
    QVERIFY(!progress.isVisible());
    QCOMPARE(frame.bar->PaneText(0), QStringLiteral("Ready"));
}

void ProgressTest::stepPaintsWithTheWindowsNextUpdate()
{
    Frame frame;
    QVERIFY(QTest::qWaitForWindowExposed(&frame.window));
    CTalProgressCtrl progress;
    QVERIFY(progress.Create(frame.bar, 2, 100, true));
    progress.SetProgress(10);
    PaintWatch watch(&progress);
    watch.Clear();
    progress.SetProgress(60);
    QCOMPARE(progress.value(), 60);
    // The value changes at once, but no events have run yet, so a paint seen here would have been
    // forced from inside SetProgress.
    QVERIFY(!watch.painted);
    PaintWatch::Settle();
    QVERIFY(watch.painted);
    QCOMPARE(progress.DisplayText(), QStringLiteral("60%"));
}

TALIRO_TEST_MAIN(ProgressTest)
#include "tst_progress.moc"
