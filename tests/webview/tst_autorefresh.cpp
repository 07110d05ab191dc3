/*
 * Checks the timer arithmetic of CAutoRefreshTimerDlg::Info and the dialog that edits it. The
 * timer tests feed ticks to a bare Info and count how often it reports a refresh; the dialog tests
 * fill m_info where needed, call OnInitDialog, drive the controls by their ids and read the record
 * back. The interval is a number of seconds, or -1 for the custom hours, minutes and seconds. One
 * test home, one set of databases and one message hook serve the whole run, while the collected
 * messages are emptied before each test.
 */
#include "core/program/CRegistry.h"
#include "core/storage/CDatabaseManager.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"
#include "webview/CAutoRefreshTimerDlg.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QtTest>

#include <memory>

class AutoRefreshTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void dueAfterItsInterval_data();
    void dueAfterItsInterval();
    void opensOnTheRecordsChoice_data();
    void opensOnTheRecordsChoice();
    void customTimeOnOk_data();
    void customTimeOnOk();
    void typedNumbersStayInRange_data();
    void typedNumbersStayInRange();
    void presetLeavesTheCustomTime();
    void activeTimerLocksTheChoice();
    void copyKeepsTheCount();

private:
    // The cast is unchecked, so id must belong to a line edit, such as IDC_HOURS or IDC_URL.
    static QLineEdit *Edit(CAutoRefreshTimerDlg &dialog, int id)
    {
        return static_cast<QLineEdit *>(dialog.GetDlgItem(id));
    }

    // Made in initTestCase and held here, so that the home lasts for the whole run and not just
    // for that method.
    std::unique_ptr<TestHome> m_home;
    // Filled by the message hook and emptied by init(), so it holds the messages of the current
    // data row.
    QStringList m_messages;
};

// Qt Test runs this once, ahead of the tests. The home is in place before the paths are loaded,
// and the paths before the databases are opened.
void AutoRefreshTest::initTestCase()
{
    m_home = std::make_unique<TestHome>();
    CRegistry::LoadPaths();
    QVERIFY(Databases().InitDatabases());
    // The hook is a static setting of the dialog class, so it serves the dialogs made by the later
    // tests.
    CAutoRefreshTimerDlg::SetMessageHook([this](const QString &text) { m_messages.append(text); });
}

// Runs before each test and each data row. The base class has its own init(), which must be called
// by hand here. Without the clearing, the message left by the "9 seconds" row would fail the next
// row, which requires an empty list.
void AutoRefreshTest::init()
{
    TaliroTestCase::init();
    m_messages.clear();
}

void AutoRefreshTest::dueAfterItsInterval_data()
{
    QTest::addColumn<int>("interval");
    QTest::addColumn<QList<int>>("time");
    QTest::addColumn<int>("tickMs");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<int>("refreshes");
    // The keep-alive tick and the interval compare as time, not as counts.
    QTest::newRow("15 s at 1.5 s ticks: the tenth tick") << 15 << QList<int>{0, 15, 0} << 1500 << 10 << 1;
    // Nine ticks make 13.5 s and the tenth makes 15 s, so this row and the one above pin the
    // refresh to the tick that reaches the interval.
    QTest::newRow("15 s at 1.5 s ticks: not the ninth") << 15 << QList<int>{0, 15, 0} << 1500 << 9 << 0;
    // 80 ticks of 1.5 s are 120 s. The count has to start again after the first refresh for the
    // second to come at the right time.
    QTest::newRow("one minute, twice") << 60 << QList<int>{0, 15, 0} << 1500 << 80 << 2;
    // 2400 ticks of 1.5 s are 3600 s.
    QTest::newRow("interval 0 is an hour") << 0 << QList<int>{0, 15, 0} << 1500 << 2400 << 1;
    // -1 selects the custom time: 3600 + 30 = 3630 ticks of one second. The rows above also set a
    // custom time, 15 minutes, which must have no effect there.
    QTest::newRow("custom 1 h 0 min 30 s") << -1 << QList<int>{1, 0, 30} << 1000 << 3630 << 1;
    // A zero time is due at each tick, but once per tick: three ticks give three refreshes.
    QTest::newRow("custom time of 0 s never runs away") << -1 << QList<int>{0, 0, 0} << 1000 << 3 << 3;
}

void AutoRefreshTest::dueAfterItsInterval()
{
    QFETCH(int, interval);
    QFETCH(QList<int>, time);
    QFETCH(int, tickMs);
    QFETCH(int, ticks);
    QFETCH(int, refreshes);
    CAutoRefreshTimerDlg::Info info(false, interval);
    info.SetTime(time.at(0), time.at(1), time.at(2));
    // CountTick answers for one tick at a time, so the sum shows a surplus refresh as well as a
    // missing one.
    int due = 0;
    for (int i = 0; i < ticks; ++i)
        due += info.CountTick(tickMs) ? 1 : 0;
    QCOMPARE(due, refreshes);
}

void AutoRefreshTest::opensOnTheRecordsChoice_data()
{
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("radio");
    QTest::addColumn<int>("stored");
    QTest::newRow("15 seconds") << 15 << int(CAutoRefreshTimerDlg::IDC_FIFTEEN_SECONDS) << 15;
    QTest::newRow("30 seconds") << 30 << int(CAutoRefreshTimerDlg::IDC_THIRTY_SECONDS) << 30;
    QTest::newRow("1 minute") << 60 << int(CAutoRefreshTimerDlg::IDC_ONE_MINUTE) << 60;
    // 900 s matches no preset, so opening the dialog replaces the stored interval with -1 and
    // selects the custom time.
    QTest::newRow("900 opens on other time") << 900 << int(CAutoRefreshTimerDlg::IDC_OTHER_TIME) << -1;
}

void AutoRefreshTest::opensOnTheRecordsChoice()
{
    QFETCH(int, interval);
    QFETCH(int, radio);
    QFETCH(int, stored);
    CAutoRefreshTimerDlg dialog;
    dialog.m_info.SetInterval(interval);
    dialog.m_info.SetUrl(QStringLiteral("http://example.com/"));
    // Brings the record into the controls, so m_info has to be filled before this call.
    dialog.OnInitDialog();
    QVERIFY(static_cast<QAbstractButton *>(dialog.GetDlgItem(radio))->isChecked());
    QCOMPARE(dialog.m_info.GetInterval(), stored);
    QCOMPARE(Edit(dialog, CAutoRefreshTimerDlg::IDC_URL)->text(), QStringLiteral("http://example.com/"));
    // No custom time was set, so this is the default of 15 minutes. It shows even when a preset is
    // selected.
    QCOMPARE(Edit(dialog, CAutoRefreshTimerDlg::IDC_MINUTES)->text(), QStringLiteral("15"));
    // The time fields and their spin buttons can be used only while the custom time is selected.
    const bool custom = stored == -1;
    QCOMPARE(Edit(dialog, CAutoRefreshTimerDlg::IDC_HOURS)->isEnabled(), custom);
    QCOMPARE(dialog.GetDlgItem(CAutoRefreshTimerDlg::IDC_SECONDS_SPIN)->isEnabled(), custom);
}

void AutoRefreshTest::customTimeOnOk_data()
{
    QTest::addColumn<QString>("hours");
    QTest::addColumn<QString>("minutes");
    QTest::addColumn<QString>("seconds");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("message");
    QTest::addColumn<int>("focused");
    QTest::newRow("9 seconds is too short") << "0" << "0" << "9" << false << 10759
                                            << int(CAutoRefreshTimerDlg::IDC_SECONDS);
    QTest::newRow("10 seconds is enough") << "0" << "0" << "10" << true << 0 << 0;
    QTest::newRow("a minute") << "0" << "1" << "0" << true << 0 << 0;
    QTest::newRow("an hour") << "1" << "0" << "0" << true << 0 << 0;
    QTest::newRow("an empty field") << "0" << "" << "30" << false << 10758 << int(CAutoRefreshTimerDlg::IDC_MINUTES);
    // Both hours and seconds are unusable here. The focus must land on the seconds, which shows
    // the order of the checks.
    QTest::newRow("seconds are checked first") << "abc" << "0" << "" << false << 10758
                                               << int(CAutoRefreshTimerDlg::IDC_SECONDS);
}

void AutoRefreshTest::customTimeOnOk()
{
    QFETCH(QString, hours);
    QFETCH(QString, minutes);
    QFETCH(QString, seconds);
    QFETCH(bool, accepted);
    QFETCH(int, message);
    QFETCH(int, focused);
    CAutoRefreshTimerDlg dialog;
    // Switched on beforehand, so that a refused time can be seen to turn the switch off and an
    // accepted one to leave it on.
    dialog.m_info.SetActive(true);
    dialog.OnInitDialog();
    dialog.show();
    // setText skips the keystrokes covered by typedNumbersStayInRange, so that text such as "abc"
    // can be put before the check in accept().
    Edit(dialog, CAutoRefreshTimerDlg::IDC_HOURS)->setText(hours);
    Edit(dialog, CAutoRefreshTimerDlg::IDC_MINUTES)->setText(minutes);
    Edit(dialog, CAutoRefreshTimerDlg::IDC_SECONDS)->setText(seconds);
    dialog.accept();
    QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
    if (accepted) {
        QVERIFY(m_messages.isEmpty());
        // No radio button is clicked, so this also relies on a new record opening on the custom
        // time. One hour gives 1 * 3600 + 0 * 60 + 0 = 3600.
        QCOMPARE(dialog.m_info.IntervalSeconds(), hours.toInt() * 3600 + minutes.toInt() * 60 + seconds.toInt());
        QVERIFY(dialog.m_info.IsActive());
        return;
    }
    QString expected = GetLangString(message);
    // The shortest allowed time, 10 seconds, takes the place of %d. A text without %d stays
    // unchanged.
    expected.replace(QStringLiteral("%d"), QStringLiteral("10"));
    QCOMPARE(m_messages, QStringList{expected});
    QVERIFY(dialog.isVisible());
    // Focus depends on the window being activated, which comes through the event loop, so the
    // check waits for it.
    QTRY_COMPARE(QApplication::focusWidget(), dialog.GetDlgItem(focused));
    // A refused time never runs: the switch is off, in the box and in the record.
    QVERIFY(!dialog.IsActiveChecked());
    QVERIFY(!dialog.m_info.IsActive());
}

// A number out of range becomes 0 and is not cut to the limit: 75 minutes shows 0, not 59.
void AutoRefreshTest::typedNumbersStayInRange_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("75 minutes") << int(CAutoRefreshTimerDlg::IDC_MINUTES) << "75" << "0";
    QTest::newRow("59 minutes") << int(CAutoRefreshTimerDlg::IDC_MINUTES) << "59" << "59";
    QTest::newRow("60 seconds") << int(CAutoRefreshTimerDlg::IDC_SECONDS) << "60" << "0";
    QTest::newRow("999 hours") << int(CAutoRefreshTimerDlg::IDC_HOURS) << "999" << "999";
    QTest::newRow("1000 hours") << int(CAutoRefreshTimerDlg::IDC_HOURS) << "1000" << "0";
    QTest::newRow("a minus sign") << int(CAutoRefreshTimerDlg::IDC_HOURS) << "-" << "0";
}

void AutoRefreshTest::typedNumbersStayInRange()
{
    QFETCH(int, field);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    CAutoRefreshTimerDlg dialog;
    dialog.OnInitDialog();
    dialog.show();
    QLineEdit *edit = Edit(dialog, field);
    // Without this the typed digits would join the number already in the field, such as the 15 in
    // the minutes.
    edit->clear();
    edit->setFocus();
    // The keys arrive one at a time: 1000 passes through 1, 10 and 100, which are in range, and
    // falls to 0 with the last key.
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), shown);
}

// OK with a preset stores the preset's interval but keeps the custom time of the record, so
// 2:03:04 is still there for a later return to it.
void AutoRefreshTest::presetLeavesTheCustomTime()
{
    CAutoRefreshTimerDlg dialog;
    dialog.m_info.SetTime(2, 3, 4);
    dialog.OnInitDialog();
    static_cast<QAbstractButton *>(dialog.GetDlgItem(CAutoRefreshTimerDlg::IDC_THIRTY_SECONDS))->click();
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.m_info.GetInterval(), 30);
    QCOMPARE(dialog.m_info.GetHours(), 2);
    QCOMPARE(dialog.m_info.GetMinutes(), 3);
    QCOMPARE(dialog.m_info.GetSeconds(), 4);
}

// The button acts on m_info at once, without OK, and its text changes with the state: 10757 while
// the timer is off, 10756 while it is on. A running timer locks the four radio buttons but leaves
// the time fields of the selected custom time usable.
void AutoRefreshTest::activeTimerLocksTheChoice()
{
    CAutoRefreshTimerDlg dialog;
    dialog.OnInitDialog();
    auto *active = static_cast<QAbstractButton *>(dialog.GetDlgItem(CAutoRefreshTimerDlg::IDC_ACTIVE));
    QCOMPARE(active->text(), GetLangString(10757));
    active->click();
    QVERIFY(dialog.m_info.IsActive());
    QCOMPARE(active->text(), GetLangString(10756));
    for (const int radio : {CAutoRefreshTimerDlg::IDC_ONE_MINUTE, CAutoRefreshTimerDlg::IDC_THIRTY_SECONDS,
                            CAutoRefreshTimerDlg::IDC_FIFTEEN_SECONDS, CAutoRefreshTimerDlg::IDC_OTHER_TIME})
        QVERIFY(!dialog.GetDlgItem(radio)->isEnabled());
    QVERIFY(Edit(dialog, CAutoRefreshTimerDlg::IDC_SECONDS)->isEnabled());
    active->click();
    QVERIFY(!dialog.m_info.IsActive());
    QVERIFY(dialog.GetDlgItem(CAutoRefreshTimerDlg::IDC_OTHER_TIME)->isEnabled());
}

// Copy takes over the settings but not the progress: the count stays 7 and the 2 of the edited
// record is dropped, so changing a running timer does not alter how far it has counted. Reset goes
// back to 900 s and a count of zero.
void AutoRefreshTest::copyKeepsTheCount()
{
    CAutoRefreshTimerDlg::Info running(false, 15);
    running.SetCount(7);
    CAutoRefreshTimerDlg::Info edited(false, 30);
    edited.SetActive(true);
    edited.SetCount(2);
    running.Copy(edited);
    QCOMPARE(running.GetInterval(), 30);
    QVERIFY(running.IsActive());
    QCOMPARE(running.GetCount(), 7);
    running.Reset();
    QCOMPARE(running.GetInterval(), 900);
    QCOMPARE(running.GetCount(), 0);
}

TALIRO_TEST_MAIN(AutoRefreshTest)
#include "tst_autorefresh.moc"
