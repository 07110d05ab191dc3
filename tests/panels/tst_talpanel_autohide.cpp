/*
 * Drives an auto-hiding dock bar through collapsing and expanding, and compares its state after a
 * known number of ticks or events. A Stage builds a main window with the bar on its left and hands
 * the bar a Probe, a set of callbacks that answer for the pointer, the program in front, the menu
 * and the focus. The tests change the Stage's fields after Start() and then call Ticks(), or go
 * over to the bar's own timer with Timed(). Start() has to succeed first, because it shows the
 * frame and turns auto-hiding on.
 */
#include "gui/CAutoHidePanel.h"
#include "platform/Messenger.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"

#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

// InitAutoHide() is given this id and Checking() asks for the same one, so both speak of the same
// timer.
constexpr quintptr TimerId = 120;

// A main window with one auto-hiding bar docked on the left, whose view of
// the world (pointer, program in front, menu, focus) the test sets. The
// test gives the ticks, unless it leaves them to the bar's own timer and the
// pointer to enter and leave events (Stage::Timed).
struct Stage
{
    // The frame is the bar's parent and the page inside the bar takes the content and the field,
    // so Qt deletes all of them with the frame and none is deleted by hand.
    QMainWindow frame;
    CAutoHidePanel *bar = new CAutoHidePanel(&frame);
    QLabel *content = new QLabel(QStringLiteral("content"));
    QLineEdit *field = new QLineEdit;
    // The probe's callbacks read these four at the moment the bar asks, so a change made between
    // two calls of Ticks() counts from the next tick.
    bool inside = false;
    bool foreground = true;
    bool menu = false;
    QWidget *focus = nullptr;

    Stage()
    {
        frame.setCentralWidget(new QWidget);
        frame.resize(900, 600);
        auto *page = new QWidget;
        // The content gives way to any width the bar takes.
        content->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // Like the content, the field must not hold the bar wide, or the bar could not be narrowed
        // to the 50 pixels that one row of restoresSize asks for.
        field->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        field->setMinimumWidth(0);
        auto *layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(content);
        layout->addWidget(field);
        bar->setWidget(page);
        frame.addDockWidget(Qt::LeftDockWidgetArea, bar);
        // The callbacks capture this, so a Stage has to stay where it was built for as long as the
        // bar may ask them.
        CAutoHidePanel::Probe probe;
        probe.pointerInside = [this] { return inside; };
        probe.foreground = [this] { return foreground; };
        probe.menuTracking = [this] { return menu; };
        probe.focusWidget = [this] { return focus; };
        probe.ticksByHand = true;
        bar->SetProbe(probe);
    }

    // Returns false when the window never gets exposed, so callers wrap it in QVERIFY. The 200 in
    // the first size is the width that restoresSize expects back for a bar left too narrow.
    bool Start()
    {
        frame.show();
        if (!QTest::qWaitForWindowExposed(&frame))
            return false;
        bar->SetCreating(false);
        bar->InitAutoHide(true, TimerId, QSize(200, 180), QSize(250, 100));
        Settle();
        return true;
    }

    // The bar's own ticks and the pointer by its events.
    void Timed()
    {
        // The new Probe replaces the one from the constructor and leaves pointerInside empty and
        // ticksByHand unset. From here on the Stage's own fields no longer reach the bar.
        CAutoHidePanel::Probe probe;
        probe.foreground = [] { return true; };
        probe.menuTracking = [] { return false; };
        probe.focusWidget = [] { return nullptr; };
        bar->SetProbe(probe);
        // The screen's pointer may rest where the frame showed.
        Leave();
    }

    bool Checking() const { return Platform::Messenger::hasTimer(bar->handle(), TimerId); }

    void Enter()
    {
        // sendEvent delivers before it returns, so a test can look at the timer right after
        // Enter() or Leave() without running the event loop.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(bar, &enter);
    }

    void Leave()
    {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(bar, &leave);
    }

    // Passing true to CheckAutoHide() stands for one beat of the timer. The bar keeps its count
    // between calls, so Ticks(2) followed by Ticks(1) adds up to three.
    void Ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            bar->CheckAutoHide(true);
        Settle();
    }

    // Lets the frame lay its docks out.
    static void Settle() { QTest::qWait(0); }
};

} // namespace

class AutoHideTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void ticks_data();
    void ticks();
    void enterAndLeaveEvents();
    void restoresSize_data();
    void restoresSize();
    void pinOffExpands();
    void keepOpenWhileBarHasFocus();
    void activationCollapsesAgain();
    void newDockSideExpands();
    void collapsedStripHidesContent();
    void stripAtRestHasNoTimer();
    void hiddenOrPinnedBarHasNoTimer_data();
    void hiddenOrPinnedBarHasNoTimer();
    void stripDockedElsewhereExpandsByItsTimer();
};

// The bar changes on the third tick in a row that asks for it, so the paired rows give 2 ticks for
// no change and 3 for a change. Rows where something holds the bar as it is give 6, twice what a
// change needs. Another program in front stops expanding but not collapsing, hence its two rows
// with opposite results.
void AutoHideTest::ticks_data()
{
    QTest::addColumn<bool>("collapsed");
    QTest::addColumn<bool>("inside");
    QTest::addColumn<bool>("menu");
    QTest::addColumn<bool>("foreground");
    QTest::addColumn<bool>("childFocus");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<bool>("collapsedAfter");

    QTest::newRow("pointer on the strip, two ticks") << true << true << false << true << false << 2 << true;
    QTest::newRow("pointer on the strip, third tick expands") << true << true << false << true << false << 3 << false;
    QTest::newRow("pointer off the bar, two ticks") << false << false << false << true << false << 2 << false;
    QTest::newRow("pointer off the bar, third tick collapses") << false << false << false << true << false << 3 << true;
    QTest::newRow("pointer on the open bar") << false << true << false << true << false << 6 << false;
    QTest::newRow("pointer off the strip") << true << false << false << true << false << 6 << true;
    QTest::newRow("menu open: no collapse") << false << false << true << true << false << 6 << false;
    QTest::newRow("menu open: no expand") << true << true << true << true << false << 6 << true;
    QTest::newRow("another program in front: no expand") << true << true << false << false << false << 6 << true;
    QTest::newRow("another program in front: collapse") << false << false << false << false << false << 3 << true;
    QTest::newRow("focus in the bar: no collapse") << false << false << false << true << true << 6 << false;
}

void AutoHideTest::ticks()
{
    QFETCH(bool, collapsed);
    QFETCH(bool, inside);
    QFETCH(bool, menu);
    QFETCH(bool, foreground);
    QFETCH(bool, childFocus);
    QFETCH(int, ticks);
    QFETCH(bool, collapsedAfter);

    Stage stage;
    QVERIFY(stage.Start());
    // AutoHide() collapses the bar at once, without ticks, so a row that starts collapsed does not
    // depend on the counting it is about to test.
    if (collapsed)
        QVERIFY(stage.bar->AutoHide(true, false, 1));
    QCOMPARE(stage.bar->IsCollapsed(), collapsed);
    stage.inside = inside;
    stage.menu = menu;
    stage.foreground = foreground;
    // The focus goes to a field inside the page and not to the bar itself, so the bar has to
    // recognise its children as its own.
    stage.focus = childFocus ? stage.field : nullptr;
    stage.Ticks(ticks);
    QCOMPARE(stage.bar->IsCollapsed(), collapsedAfter);
}

// Without a pointer of the test's own the bar goes by its enter and leave events.
void AutoHideTest::enterAndLeaveEvents()
{
    Stage stage;
    QVERIFY(stage.Start());
    CAutoHidePanel::Probe probe;
    probe.foreground = [] { return true; };
    probe.menuTracking = [] { return false; };
    probe.focusWidget = [] { return nullptr; };
    stage.bar->SetProbe(probe);
    QVERIFY(stage.bar->AutoHide(true, false, 1));

    stage.Enter();
    stage.Ticks(3);
    QVERIFY(!stage.bar->IsCollapsed());

    stage.Leave();
    // Two ticks after the pointer left are one too few; the single tick below completes the three.
    stage.Ticks(2);
    QVERIFY(!stage.bar->IsCollapsed());
    stage.Ticks(1);
    QVERIFY(stage.bar->IsCollapsed());
}

// A width of 250 is remembered as it is, while 50 is too little to be worth restoring and gives
// way to the 200 passed in Start().
void AutoHideTest::restoresSize_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("restored");
    QTest::newRow("250 wide comes back 250") << 250 << 250;
    QTest::newRow("too narrow comes back at the default") << 50 << 200;
}

void AutoHideTest::restoresSize()
{
    QFETCH(int, width);
    QFETCH(int, restored);

    Stage stage;
    QVERIFY(stage.Start());
    stage.frame.resizeDocks({stage.bar}, {width}, Qt::Horizontal);
    stage.Settle();
    // The frame lays out its docks in its own time, so each width is waited for. For the first row
    // the bar goes from 250 to MinDockedExtent and back to 250.
    QTRY_COMPARE(stage.bar->width(), width);
    QVERIFY(stage.bar->AutoHide(true, false, 1));
    QTRY_COMPARE(stage.bar->width(), int(CAutoHidePanel::MinDockedExtent));
    QVERIFY(stage.bar->AutoHide(false, false, 1));
    QTRY_COMPARE(stage.bar->width(), restored);
}

void AutoHideTest::pinOffExpands()
{
    Stage stage;
    QVERIFY(stage.Start());
    QVERIFY(stage.bar->AutoHide(true, false, 1));
    // Taking the pin off has to bring the collapsed bar out at once, since no tick is given before
    // the checks.
    stage.bar->ClickPin();
    QVERIFY(!stage.bar->IsAutoHide());
    QVERIFY(!stage.bar->IsCollapsed());
    // Pinned open, it stays open whatever the pointer does.
    stage.Ticks(6);
    QVERIFY(!stage.bar->IsCollapsed());
    // With auto-hiding off even a direct request to collapse is refused, and the false result says
    // so.
    QVERIFY(!stage.bar->AutoHide(true, false, 1));
    stage.bar->ClickPin();
    QVERIFY(stage.bar->IsAutoHide());
    stage.Ticks(3);
    QVERIFY(stage.bar->IsCollapsed());
}

void AutoHideTest::keepOpenWhileBarHasFocus()
{
    Stage stage;
    QVERIFY(stage.Start());
    stage.bar->SetKeepOpen(true);
    // The Stage's pointer is outside, so the focus on the bar is all that can hold it open through
    // six ticks.
    stage.focus = stage.bar;
    stage.Ticks(6);
    QVERIFY(!stage.bar->IsCollapsed());
    QVERIFY(stage.bar->IsKeepOpen());
    // The focus went elsewhere: keep-open ends and the bar collapses.
    stage.focus = nullptr;
    stage.Ticks(3);
    QVERIFY(stage.bar->IsCollapsed());
    QVERIFY(!stage.bar->IsKeepOpen());
}

void AutoHideTest::activationCollapsesAgain()
{
    Stage stage;
    QVERIFY(stage.Start());
    // Passing false is a check that is not a timer tick. It leaves an open bar open although the
    // pointer is away, keeps a collapsed one collapsed, and leaves the count at 0.
    stage.bar->CheckAutoHide(false);
    QVERIFY(!stage.bar->IsCollapsed());
    QVERIFY(stage.bar->AutoHide(true, false, 1));
    stage.bar->CheckAutoHide(false);
    QVERIFY(stage.bar->IsCollapsed());
    QCOMPARE(stage.bar->Ticks(), 0);
}

void AutoHideTest::newDockSideExpands()
{
    Stage stage;
    QVERIFY(stage.Start());
    QVERIFY(stage.bar->AutoHide(true, false, 1));
    QCOMPARE(stage.bar->DockSideAtChange(), quint32(CAutoHidePanel::DockLeft));
    stage.frame.addDockWidget(Qt::RightDockWidgetArea, stage.bar);
    stage.Settle();
    QCOMPARE(stage.bar->GetDockSide(), quint32(CAutoHidePanel::DockRight));
    // One tick is enough here, not three, and the pointer is not even on the strip: the side
    // differs from the one noted at the last change, left against right, and that alone expands
    // the bar.
    stage.Ticks(1);
    QVERIFY(!stage.bar->IsCollapsed());
    QCOMPARE(stage.bar->DockSideAtChange(), quint32(CAutoHidePanel::DockRight));
}

void AutoHideTest::collapsedStripHidesContent()
{
    Stage stage;
    QVERIFY(stage.Start());
    QVERIFY(stage.content->isVisible());
    QVERIFY(stage.bar->AutoHide(true, false, 1));
    QVERIFY(!stage.content->isVisible());
    // The strip is the whole edge of the bar, not just its caption.
    QTRY_COMPARE(stage.bar->height(), stage.frame.centralWidget()->height());
    // The strip is hidden while still collapsed, so the show() below has a collapsed bar to
    // expand.
    stage.bar->hide();
    QVERIFY(!stage.bar->isVisible());
    // Showing the bar expands it.
    stage.bar->show();
    QVERIFY(!stage.bar->IsCollapsed());
    QVERIFY(stage.content->isVisible());
}

// The strip waits for the pointer without a timer; the pointer coming
// brings the bar out by the timer's ticks and leaving folds it again.
void AutoHideTest::stripAtRestHasNoTimer()
{
    Stage stage;
    QVERIFY(stage.Start());
    stage.Timed();
    // The bar is open with the pointer away, so it has a collapse to count towards and needs its
    // timer.
    QVERIFY(stage.Checking());
    QTRY_VERIFY(stage.bar->IsCollapsed());
    QVERIFY(!stage.Checking());

    stage.Enter();
    QVERIFY(stage.Checking());
    QTRY_VERIFY(!stage.bar->IsCollapsed());
    // Open under the pointer: nothing to watch until it leaves.
    QVERIFY(!stage.Checking());

    stage.Leave();
    QVERIFY(stage.Checking());
    QTRY_VERIFY(stage.bar->IsCollapsed());
    QVERIFY(!stage.Checking());
    // The pointer passing over the strip and away before it came out.
    stage.Enter();
    // No event loop runs between the two events, so no tick can fall between them, and the started
    // count must be dropped together with the timer.
    stage.Leave();
    QVERIFY(!stage.Checking());
    QVERIFY(stage.bar->IsCollapsed());
    QCOMPARE(stage.bar->Ticks(), 0);
}

void AutoHideTest::hiddenOrPinnedBarHasNoTimer_data()
{
    QTest::addColumn<bool>("pinned");
    QTest::newRow("hidden") << false;
    QTest::newRow("pinned open") << true;
}

void AutoHideTest::hiddenOrPinnedBarHasNoTimer()
{
    QFETCH(bool, pinned);

    Stage stage;
    QVERIFY(stage.Start());
    stage.Timed();
    QVERIFY(stage.Checking());
    if (pinned)
        stage.bar->ClickPin();
    else
        stage.bar->hide();
    QVERIFY(!stage.Checking());
    QVERIFY(!stage.bar->IsCollapsed());

    if (pinned)
        stage.bar->ClickPin();
    else
        stage.bar->show();
    // The screen's pointer may lie over the bar once it shows again, so the bar is told that the
    // pointer is away before the collapse is awaited.
    stage.Leave();
    QVERIFY(stage.Checking());
    QTRY_VERIFY(stage.bar->IsCollapsed());
    QVERIFY(!stage.Checking());
}

void AutoHideTest::stripDockedElsewhereExpandsByItsTimer()
{
    Stage stage;
    QVERIFY(stage.Start());
    stage.Timed();
    QVERIFY(stage.bar->AutoHide(true, false, 1));
    QVERIFY(!stage.Checking());
    // No enter event is sent, so the move to the other side has to start the timer that the strip
    // at rest did without.
    stage.frame.addDockWidget(Qt::RightDockWidgetArea, stage.bar);
    QTRY_VERIFY(!stage.bar->IsCollapsed());
    QCOMPARE(stage.bar->DockSideAtChange(), quint32(CAutoHidePanel::DockRight));
}

// The class with Q_OBJECT is defined in this .cpp, so the code moc makes for it has to be included
// below the class.
TALIRO_TEST_MAIN(AutoHideTest)
#include "tst_talpanel_autohide.moc"
