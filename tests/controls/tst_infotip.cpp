/*
 * Follows a balloon tip from the request to its showing and hiding, with a made-up pointer
 * position in place of the real mouse. Show starts a delay during which the tip counts as showing
 * but is not visible; a watch timer then compares the pointer with where it was and hides the tip
 * once it has moved too far. The later tests cover which side the balloon takes and how its body,
 * icon and stem measure up.
 */
#include "controls/CXInfoTip.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"

#include <QMouseEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

class InfoTipTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void init();
    void showsAfterDelay();
    void movedAway_data();
    void movedAway();
    void movedAwayDuringDelayNeverShows();
    void secondShowIgnored();
    void buttonPressHides();
    void immediateIgnoresMovesUntilShown();
    void sideFollowsScreenHalf();
    void shapeAndStem();

private:
    // What the tip takes for the mouse position; tests move the pointer by changing it. It is
    // declared before the tip, so it is destroyed after the tip that reads it.
    QPoint m_cursor;
    std::unique_ptr<CXInfoTip> m_tip;
};

void InfoTipTest::init()
{
    // This init takes the place of the base class's, which therefore has to be called by hand
    // before each test.
    TaliroTestCase::init();
    m_cursor = QPoint(100, 200);
    m_tip = std::make_unique<CXInfoTip>();
    m_tip->SetCursorSource([this] { return m_cursor; });
}

void InfoTipTest::showsAfterDelay()
{
    QElapsedTimer clock;
    clock.start();
    m_tip->Show(QStringLiteral("Hello"));
    QVERIFY(m_tip->IsShowing());
    QVERIFY(!m_tip->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(m_tip->isVisible(), 3000);
    // The clock starts before Show, so it can only read longer than the delay itself.
    QVERIFY(clock.elapsed() >= 900);
    QCOMPARE(m_tip->WatchInterval(), 500);
    // The stem's tip sits on the anchor.
    QCOMPARE(m_tip->geometry().left() + 12, 100);
    // With the pointer at 100, 200 the window's left edge is at 88 and its bottom at 210.
    QCOMPARE(m_tip->geometry().top() + m_tip->height() - 10, 200);
}

void InfoTipTest::movedAway_data()
{
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<bool>("stays");
    QTest::newRow("10 right") << QPoint(10, 0) << true;
    // Each axis is judged by itself: 10 left and 10 up is about 14 pixels away in a straight line,
    // yet the tip stays.
    QTest::newRow("10 up and left") << QPoint(-10, -10) << true;
    QTest::newRow("11 right") << QPoint(11, 0) << false;
    QTest::newRow("11 down") << QPoint(0, 11) << false;
}

void InfoTipTest::movedAway()
{
    QFETCH(QPoint, offset);
    QFETCH(bool, stays);
    m_tip->SetShowDelay(0);
    m_tip->Show(QStringLiteral("Tip"));
    QTRY_VERIFY(m_tip->isVisible());
    m_cursor += offset;
    if (stays) {
        // Two watch ticks later it is still up.
        QSignalSpy ticks(m_tip.get(), &CXInfoTip::watchTicked);
        // Waiting for ticks rather than for a time makes sure the moved pointer was really looked
        // at.
        QTRY_VERIFY(ticks.size() >= 2);
        QVERIFY(m_tip->isVisible());
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(!m_tip->isVisible(), 2000);
    QVERIFY(!m_tip->IsShowing());
}

void InfoTipTest::movedAwayDuringDelayNeverShows()
{
    m_tip->SetShowDelay(300);
    m_tip->Show(QStringLiteral("Tip"));
    // The move falls within the 300 ms delay, so the request itself must be dropped.
    m_cursor += QPoint(20, 0);
    QTRY_VERIFY(!m_tip->IsShowing());
    QVERIFY(!m_tip->isVisible());
}

void InfoTipTest::secondShowIgnored()
{
    m_tip->Show(QStringLiteral("First"));
    // A tip still waiting out its delay already refuses a new text; only Hide makes room for the
    // third.
    m_tip->Show(QStringLiteral("Second"));
    QCOMPARE(m_tip->Text(), QStringLiteral("First"));
    m_tip->SetIcon(QIcon(), QSize(32, 32));
    m_tip->Hide();
    m_tip->Show(QStringLiteral("Third"));
    QCOMPARE(m_tip->Text(), QStringLiteral("Third"));
}

void InfoTipTest::buttonPressHides()
{
    QWidget target;
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // The last argument asks for an immediate tip, which a press does not stop before it is shown.
    // The ordinary tip further down is dropped by the same press, even during its delay.
    m_tip->Show(QStringLiteral("Tip"), nullptr, -1, true);
    m_tip->RelayEvent(&target, &press);
    QVERIFY(m_tip->IsShowing());
    m_tip->Hide();
    m_tip->Show(QStringLiteral("Tip"));
    m_tip->RelayEvent(&target, &press);
    QVERIFY(!m_tip->IsShowing());
}

void InfoTipTest::immediateIgnoresMovesUntilShown()
{
    m_tip->Show(QStringLiteral("Now"), nullptr, -1, true);
    m_cursor += QPoint(50, 50);
    QTRY_VERIFY(m_tip->isVisible());
    // After an immediate tip the watch runs every 3000 ms instead of 500, which leaves time for
    // the checks below before the next tick hides it.
    QCOMPARE(m_tip->WatchInterval(), 3000);
    QVERIFY(!m_tip->IsImmediate());
    // From now on the move counts; the next tick hides it.
    QVERIFY(m_tip->IsMovedAway());
}

void InfoTipTest::sideFollowsScreenHalf()
{
    const int half = QGuiApplication::primaryScreen()->geometry().width() / 2;
    // The exact middle still counts as the left half; one pixel further is the right half, where
    // the balloon goes to the left of its anchor.
    const QPoint right(half + 1, 300);
    const QPoint left(half, 300);
    m_tip->Show(QStringLiteral("Tip"), &right, 2);
    QVERIFY(m_tip->IsLeftSide());
    m_tip->Hide();
    m_tip->Show(QStringLiteral("Tip"), &left, -1);
    QVERIFY(!m_tip->IsLeftSide());
    m_tip->Hide();
    // Side 1 puts the balloon on the left although the same point gave the other side with -1.
    m_tip->Show(QStringLiteral("Tip"), &left, 1);
    QVERIFY(m_tip->IsLeftSide());
    // On the left side the stem is at the balloon's right end.
    const QRect body = m_tip->BodyRect();
    // The point lies 12 pixels below the body, where only the stem is; the same distance from the
    // left end must be empty.
    QVERIFY(m_tip->Shape().contains(QPointF(body.width() - 13, body.height() + 12)));
    QVERIFY(!m_tip->Shape().contains(QPointF(13, body.height() + 12)));
}

void InfoTipTest::shapeAndStem()
{
    m_tip->Show(QStringLiteral("Line one\nLine two"), nullptr, 0);
    const QFontMetrics metrics(m_tip->font());
    // The huge rectangle keeps the text from wrapping, so only its own line break counts.
    const QRect text = metrics.boundingRect(QRect(0, 0, 10000, 10000), Qt::AlignLeft, QStringLiteral("Line one\nLine two"));
    // The 20 are 10 above and 10 below the text, matching the text origin's 10 checked further
    // down.
    QCOMPARE(m_tip->BodyRect().height(), text.height() + 20);
    QVERIFY(text.height() >= 2 * metrics.height() - 2);
    m_tip->Hide();
    m_tip->SetIcon(QIcon(QPixmap(32, 32)), QSize(32, 32));
    QCOMPARE(m_tip->IconSize(), QSize(32, 32));
    // The text moves right to make room for the icon: 32 for its width and 17 of spacing.
    QCOMPARE(m_tip->TextOrigin(), QPoint(49, 10));
    m_tip->SetShowDelay(0);
    m_tip->Show(QStringLiteral("x"), nullptr, 0);
    QTRY_VERIFY(m_tip->isVisible());
    // The window is 25 taller than the body. As the stem's tip sits 10 above the window's bottom,
    // it is 15 below the body.
    QCOMPARE(m_tip->height(), m_tip->BodyRect().height() + 25);
}

TALIRO_TEST_MAIN(InfoTipTest)
#include "tst_infotip.moc"
