/*
 * Drives a real box through its public calls and its own controls, then compares the text and the
 * line count it reports. Each test builds its own box on the stack, so no text or count passes
 * from one to the next. The expected texts come from one numbered-line helper, and the controls
 * are looked up by their ids in the dialog template. The tests pin down three ways back to an
 * empty box: running over the line limit, pressing Clear, and closing.
 */
#include "controls/CDebugBox.h"
#include "controls/DialogTemplate.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

class DebugBoxTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void addLineShowsTheBoxAndAppends();
    void textStartsAgainAfterTheLastLine();
    void clearButtonEmptiesTheText();
    void setTextReplacesTheText();
    void closedBoxComesBackEmpty_data();
    void closedBoxComesBackEmpty();
    void textFollowsTheWindowSize();

private:
    // Made once before the first test and held by the test object, so it outlasts the boxes, which
    // are locals of the tests.
    std::unique_ptr<TestHome> m_home;
};

namespace {

QPlainTextEdit *textOf(const CDebugBox &box)
{
    // The cast gives null if the item with this id is not a plain text edit.
    return qobject_cast<QPlainTextEdit *>(DialogTemplate::item(&box, CDebugBox::IDC_TEXT));
}

QPushButton *clearOf(const CDebugBox &box)
{
    return qobject_cast<QPushButton *>(DialogTemplate::item(&box, CDebugBox::IDC_CLEAR));
}

// Joins without a break at either end, so a caller puts in front whatever the box starts with: a
// bare line break at first, a space and a break after a restart.
QString lines(int first, int last)
{
    QStringList text;
    for (int n = first; n <= last; ++n)
        text.append(QStringLiteral("line %1").arg(n));
    return text.join(QLatin1Char('\n'));
}

} // namespace

void DebugBoxTest::initTestCase()
{
    m_home = std::make_unique<TestHome>();
}

void DebugBoxTest::addLineShowsTheBoxAndAppends()
{
    CDebugBox box;
    // Building the box does not show it; the first AddLine creates and shows it without a call to
    // Show.
    QVERIFY(!box.isVisible());
    box.AddLine(QStringLiteral("first"));
    QVERIFY(box.IsCreated());
    QVERIFY(box.isVisible());
    box.AddLine(QStringLiteral("second"));
    // Each line follows a line break, so the text opens with an empty line.
    QCOMPARE(textOf(box)->toPlainText(), QStringLiteral("\nfirst\nsecond"));
    QVERIFY(textOf(box)->isReadOnly());
    QCOMPARE(box.LineCount(), 2);
}

void DebugBoxTest::textStartsAgainAfterTheLastLine()
{
    CDebugBox box;
    for (int n = 1; n <= CDebugBox::MaxLines; ++n)
        box.AddLine(QStringLiteral("line %1").arg(n));
    // This holds only if MaxLines is 89: the last line that fits is still appended.
    QCOMPARE(box.Text(), QLatin1Char('\n') + lines(1, 89));

    box.AddLine(QStringLiteral("line 90"));
    QCOMPARE(box.Text(), QStringLiteral(" \nline 90"));
    QCOMPARE(box.LineCount(), 1);
    for (int n = 91; n <= 178; ++n)
        box.AddLine(QStringLiteral("line %1").arg(n));
    QCOMPARE(box.Text(), QStringLiteral(" \n") + lines(90, 178));
    box.AddLine(QStringLiteral("line 179"));
    QCOMPARE(box.Text(), QStringLiteral(" \nline 179"));
}

void DebugBoxTest::clearButtonEmptiesTheText()
{
    CDebugBox box;
    // Stopping at 50 leaves the count part way: if Clear emptied only the text, the restart would
    // come after 39 more lines.
    for (int n = 1; n <= 50; ++n)
        box.AddLine(QStringLiteral("line %1").arg(n));
    QPushButton *clear = clearOf(box);
    QVERIFY(clear);
    QCOMPARE(clear->text(), QStringLiteral("Clear"));
    QTest::mouseClick(clear, Qt::LeftButton);
    QCOMPARE(box.Text(), QString());
    QCOMPARE(box.LineCount(), 0);
    // The count starts from nothing: 89 more lines fit before the text starts again.
    for (int n = 1; n <= CDebugBox::MaxLines; ++n)
        box.AddLine(QStringLiteral("line %1").arg(n));
    QCOMPARE(box.Text(), QLatin1Char('\n') + lines(1, 89));
}

void DebugBoxTest::setTextReplacesTheText()
{
    CDebugBox box;
    box.SetText(QStringLiteral("one\ntwo"));
    QVERIFY(box.isVisible());
    QCOMPARE(box.Text(), QStringLiteral("one\ntwo"));
    // SetText leaves no break at the end, so AddLine's own leading break keeps "three" off the
    // line of "two".
    box.AddLine(QStringLiteral("three"));
    QCOMPARE(box.Text(), QStringLiteral("one\ntwo\nthree"));
}

void DebugBoxTest::closedBoxComesBackEmpty_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("Close") << 0;
    QTest::newRow("close button") << 1;
    QTest::newRow("Escape") << 2;
}

void DebugBoxTest::closedBoxComesBackEmpty()
{
    QFETCH(int, how);
    CDebugBox box;
    box.AddLine(QStringLiteral("before"));
    // Close is the box's own call, close is the one every widget has, and Escape arrives as a key;
    // all three must leave the box not created.
    if (how == 0)
        box.Close();
    else if (how == 1)
        box.close();
    else
        QTest::keyClick(&box, Qt::Key_Escape);
    QVERIFY(!box.IsCreated());
    QVERIFY(!box.isVisible());
    box.Show();
    QVERIFY(box.isVisible());
    QCOMPARE(box.Text(), QString());
    // The first line after reopening follows a bare break, not the space of a restart, so the box
    // is back in its first state.
    box.AddLine(QStringLiteral("after"));
    QCOMPARE(box.Text(), QStringLiteral("\nafter"));
}

void DebugBoxTest::textFollowsTheWindowSize()
{
    CDebugBox box;
    box.Show();
    QPlainTextEdit *text = textOf(box);
    QPushButton *clear = clearOf(box);
    const QRect textBefore = text->geometry();
    const QRect clearBefore = clear->geometry();
    box.resize(box.size() + QSize(200, 120));
    // Moving only the right and bottom edges means the text grows by 200 by 120, while the button
    // keeps its size and left edge and goes down by 120.
    QCOMPARE(text->geometry(), textBefore.adjusted(0, 0, 200, 120));
    QCOMPARE(clear->geometry(), clearBefore.translated(0, 120));
}

TALIRO_TEST_MAIN(DebugBoxTest)
#include "tst_debugbox.moc"
