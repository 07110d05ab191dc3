/*
 * Tests the dialog that edits one feed's address and refresh interval, and the manager dialog that
 * lists, edits, adds, renames and deletes subscriptions. Some tests call the dialog's methods
 * directly; the others run it modally. For a modal run the test first arms an action with
 * WhenModal and then makes the blocking call; the action works on the open dialog from inside its
 * event loop and has to close it, or the call does not return. The manager changes its own copies
 * of the subscriptions, so results are read from the dialog's list and not from the list passed
 * in. Message box texts are gathered in m_messages, which is emptied before every test.
 */
#include "content/feeds/CRSSInfoDlg.h"
#include "content/feeds/CRSSManagerDlg.h"
#include "content/feeds/FeedCommands.h"
#include "controls/CErrorMsgDlg.h"
#include "controls/CMessageBox.h"
#include "controls/CNameInputDlg.h"
#include "controls/MessageBoxes.h"
#include "core/messages/CommandIds.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/RecordPost.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "core/windows/TargetWindows.h"
#include "tests/common/MessageRecorder.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"
#include "tests/common/WhenModal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

using Info = CRSSInfoDlg::Info;
using CRSSProperties = CFeedSubscriptions::CRSSProperties;
namespace Menu = Command::FeedsMenu;

// The cast is unchecked: the id has to belong to a line edit.
QLineEdit *edit(const CRDialog &dialog, int id)
{
    return static_cast<QLineEdit *>(dialog.GetDlgItem(id));
}

QComboBox *intervals(const CRDialog &dialog)
{
    return static_cast<QComboBox *>(dialog.GetDlgItem(CRSSInfoDlg::IDC_INTERVAL));
}

// The user picks a row of the interval list.
void chooseRow(const CRDialog &dialog, int row)
{
    // setCurrentIndex alone does not send activated, which Qt keeps for choices made by the user.
    // The signal is therefore emitted by hand, so that the dialog reacts as it does to a real
    // choice.
    QComboBox *list = intervals(dialog);
    list->setCurrentIndex(row);
    emit list->activated(row);
}

// The interval is in seconds, with two special values: 0 stands for the feed's own default and -1
// for a custom time, which is set separately with SetTime.
Info record(const QString &url, int interval, bool active = true)
{
    Info info;
    info.SetUrl(url);
    info.SetInterval(interval);
    info.SetActive(active);
    return info;
}

// A subscription with a fetched channel: its title and items.
CRSSProperties feed(const QString &url, const QString &title, const QString &altName = {}, int items = 0)
{
    // Builds the channel by parsing feed text, as if it had been fetched. The interval is 900
    // seconds, which the manager shows as 00:15:00. An empty title makes a feed that is known by
    // its address alone, and the number of items is what the manager shows in brackets after an
    // edit.
    CRSSProperties subscription;
    subscription.refresh = record(url, 900);
    QString text = "<title>"_L1 + title + "</title><description>About "_L1 + title + "</description>"_L1;
    for (int i = 0; i < items; ++i)
        text += u"<item><title>%1 %2</title><link>http://127.0.0.1/%2</link></item>"_s.arg(title).arg(i);
    subscription.channel.Parse(text);
    // The address and own name are set after the parsing, so the values given here are the ones
    // that stand.
    subscription.channel.SetUrl(url);
    subscription.channel.SetAltName(altName);
    // The error mark is set on every feed so that a test can see the manager drop it from its
    // copies.
    subscription.hasError = true;
    return subscription;
}

// Reduces a list to its addresses in order, which is enough to compare which feeds are there and
// in what sequence.
QStringList addresses(const QList<CRSSProperties> &list)
{
    QStringList out;
    for (const CRSSProperties &subscription : list)
        out << subscription.refresh.GetUrl();
    return out;
}

void selectRows(CRSSManagerDlg *dialog, const QList<int> &rows)
{
    // Clearing first makes the selection exactly the given rows; an empty list selects nothing.
    // The numbers are rows as they are sorted at that moment, not positions in the subscription
    // list.
    dialog->List()->clearSelection();
    for (const int row : rows)
        dialog->List()->topLevelItem(row)->setSelected(true);
}

} // namespace

class FeedDialogsTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void opensOnTheRecordsInterval_data();
    void opensOnTheRecordsInterval();
    void switchEnablesTheInterval();
    void titleSaysWhatTheDialogDoes_data();
    void titleSaysWhatTheDialogDoes();
    void addressLength_data();
    void addressLength();
    void customTimeOnOk_data();
    void customTimeOnOk();
    void typedNumbersStayInRange_data();
    void typedNumbersStayInRange();
    void cancelKeepsTheRecord();
    void intervalText_data();
    void intervalText();
    void managerListsSortedByName();
    void managerReopensWhereItClosed();
    void managerEscapeLeavesTheSubscriptions();
    void managerDeleteAndOk();
    void managerPropertiesOnSeveralFeeds();
    void managerNewFeed();
    void managerRename();
    void managerShowsDescriptions();
    void managerHandsOnlyOpenableItems();

private:
    // The texts of the message boxes shown since the last init(), which Qt Test calls before each
    // data row as well as before each plain test.
    QStringList m_messages;
};

void FeedDialogsTest::initTestCase()
{
    QVERIFY(Databases().InitDatabases());
    // A refused input reports through a message box. The hook answers it with IDOK, so accept()
    // returns and the test can look at the dialog afterwards.
    CMessageBox::SetAnswerHook([this](const QString &text, int) {
        m_messages << text;
        return IDOK;
    });
}

void FeedDialogsTest::init()
{
    // The base class has its own init(), which this slot hides, so it is called by name.
    TaliroTestCase::init();
    m_messages.clear();
}

void FeedDialogsTest::cleanupTestCase()
{
    // The hook captures this object and has to go before the object does.
    CMessageBox::SetAnswerHook({});
}

void FeedDialogsTest::opensOnTheRecordsInterval_data()
{
    // time holds hours, minutes and seconds and matters only when the interval is -1. row is the
    // expected place in the interval list: 0 is the default, 1 an hour, 5 thirty seconds and 6 the
    // custom time. fields are the texts expected in the three time fields and are compared for the
    // custom row only.
    QTest::addColumn<int>("interval");
    QTest::addColumn<QList<int>>("time");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("an hour") << 3600 << QList<int>{0, 0, 0} << 1 << QStringList{};
    QTest::newRow("30 seconds") << 30 << QList<int>{0, 0, 0} << 5 << QStringList{};
    QTest::newRow("the feed's default") << 0 << QList<int>{0, 0, 0} << 0 << QStringList{};
    // The list has no row for 15 seconds, so it shows row 0 while the record still says 15.
    QTest::newRow("15 seconds has no row of its own") << 15 << QList<int>{0, 0, 0} << 0 << QStringList{};
    // Only the parts that are not 0 are written out.
    QTest::newRow("custom 1:00:05") << -1 << QList<int>{1, 0, 5} << 6 << QStringList{u"1"_s, {}, u"5"_s};
}

void FeedDialogsTest::opensOnTheRecordsInterval()
{
    QFETCH(int, interval);
    QFETCH(QList<int>, time);
    QFETCH(int, row);
    QFETCH(QStringList, fields);
    Info info = record(u"http://127.0.0.1/feed.xml"_s, interval);
    info.SetTime(time.at(0), time.at(1), time.at(2));
    CRSSInfoDlg dialog;
    dialog.SetInfo(info, false);
    // Called directly, so the dialog is set up without a modal loop. SetInfo has to come first,
    // because the controls are filled from the record.
    dialog.OnInitDialog();
    // isVisible is true only for the children of a shown window, so the dialog is shown before the
    // checks.
    dialog.show();
    QCOMPARE(intervals(dialog)->currentIndex(), row);
    QCOMPARE(edit(dialog, CRSSInfoDlg::IDC_URL)->text(), info.GetUrl());
    // An existing feed keeps its address.
    QVERIFY(!edit(dialog, CRSSInfoDlg::IDC_URL)->isEnabled());
    // The time fields belong to the custom row: they show with it and are hidden for every other
    // row. One field, one spin control and one label stand for the group.
    const bool custom = row == CRSSInfoDlg::CustomRow;
    for (const int id : {CRSSInfoDlg::IDC_HOURS, CRSSInfoDlg::IDC_MINUTES_SPIN, CRSSInfoDlg::IDC_SECONDS_LABEL})
        QCOMPARE(dialog.GetDlgItem(id)->isVisible(), custom);
    if (custom) {
        QCOMPARE((QStringList{edit(dialog, CRSSInfoDlg::IDC_HOURS)->text(), edit(dialog, CRSSInfoDlg::IDC_MINUTES)->text(),
                              edit(dialog, CRSSInfoDlg::IDC_SECONDS)->text()}),
                 fields);
    }
    // Opening and OK without a choice keep the interval, 15 seconds included.
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // With an interval of 15 the list stands on row 0, which means the default. Reading the row
    // back on OK would turn 15 into 0, so the record may change only when the user picks a row.
    QCOMPARE(dialog.GetInfo().GetInterval(), interval);
}

void FeedDialogsTest::titleSaysWhatTheDialogDoes_data()
{
    QTest::addColumn<bool>("newFeed");
    QTest::addColumn<QString>("title");
    QTest::newRow("a new feed") << true << u"Add Feed"_s;
    QTest::newRow("an existing feed's properties") << false << u"Feed Properties"_s;
}

void FeedDialogsTest::titleSaysWhatTheDialogDoes()
{
    QFETCH(bool, newFeed);
    QFETCH(QString, title);
    CRSSInfoDlg dialog;
    // The second argument says whether the feed is being added. It decides the title here and, in
    // other tests, whether the address can be edited.
    dialog.SetInfo(record(u"http://127.0.0.1/feed.xml"_s, 3600), newFeed);
    dialog.OnInitDialog();
    QCOMPARE(dialog.windowTitle(), title);
}

void FeedDialogsTest::switchEnablesTheInterval()
{
    CRSSInfoDlg dialog;
    // An inactive feed with a custom interval: the time fields are on view, but both they and the
    // interval list are disabled until the feed is switched on.
    dialog.SetInfo(record(u"http://127.0.0.1/feed.xml"_s, -1, false), true);
    dialog.OnInitDialog();
    dialog.show();
    QVERIFY(edit(dialog, CRSSInfoDlg::IDC_URL)->isEnabled());
    QVERIFY(!intervals(dialog)->isEnabled());
    QVERIFY(!dialog.GetDlgItem(CRSSInfoDlg::IDC_SECONDS)->isEnabled());
    static_cast<QCheckBox *>(dialog.GetDlgItem(CRSSInfoDlg::IDC_ENABLED))->click();
    QVERIFY(intervals(dialog)->isEnabled());
    QVERIFY(dialog.GetDlgItem(CRSSInfoDlg::IDC_SECONDS)->isEnabled());
    // Leaving the custom row hides the time fields. Row 2 stands for half an hour, hence the 1800
    // seconds below.
    chooseRow(dialog, 2);
    QVERIFY(!dialog.GetDlgItem(CRSSInfoDlg::IDC_SECONDS)->isVisible());
    dialog.accept();
    QVERIFY(dialog.GetInfo().IsActive());
    QCOMPARE(dialog.GetInfo().GetInterval(), 1800);
}

void FeedDialogsTest::addressLength_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("3 characters") << u"a.b"_s << false;
    // Blanks around the address do not count: these six characters trim to "a.b", which is one too
    // short.
    QTest::newRow("3 characters among blanks") << u"  a.b "_s << false;
    QTest::newRow("4 characters") << u"a.bc"_s << true;
}

void FeedDialogsTest::addressLength()
{
    QFETCH(QString, address);
    QFETCH(bool, accepted);
    CRSSInfoDlg dialog;
    dialog.SetInfo(record({}, 900), true);
    dialog.OnInitDialog();
    dialog.show();
    edit(dialog, CRSSInfoDlg::IDC_URL)->setText(address);
    dialog.accept();
    // A refused accept() leaves the dialog open and its result not Accepted, so one comparison
    // serves both kinds of row.
    QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
    if (accepted) {
        QVERIFY(m_messages.isEmpty());
        QCOMPARE(dialog.GetInfo().GetUrl(), address.trimmed());
        return;
    }
    // Comparing the whole list also shows that the user is told once and not several times.
    QCOMPARE(m_messages, QStringList{GetLangString(Text::AddressCannotBeOpened)});
    QVERIFY(dialog.isVisible());
    // focusWidget() names the field that has the focus within the dialog, whether or not the
    // window is the active one on the desktop.
    QCOMPARE(dialog.focusWidget(), dialog.GetDlgItem(CRSSInfoDlg::IDC_URL));
}

void FeedDialogsTest::customTimeOnOk_data()
{
    QTest::addColumn<QStringList>("time");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QList<int>>("stored");
    // The shortest custom time is 30 seconds, so 29 is refused and 30 below is the first that
    // passes.
    QTest::newRow("0:00:29 is too short") << QStringList{u"0"_s, u"0"_s, u"29"_s} << false << QList<int>{};
    QTest::newRow("nothing typed is too short") << QStringList{{}, {}, {}} << false << QList<int>{};
    QTest::newRow("0:00:30") << QStringList{u"0"_s, u"0"_s, u"30"_s} << true << QList<int>{0, 0, 30};
    QTest::newRow("0:01:00") << QStringList{u"0"_s, u"1"_s, u"0"_s} << true << QList<int>{0, 1, 0};
    QTest::newRow("empty fields read as 0") << QStringList{u"2"_s, {}, u"45"_s} << true << QList<int>{2, 0, 45};
}

void FeedDialogsTest::customTimeOnOk()
{
    QFETCH(QStringList, time);
    QFETCH(bool, accepted);
    QFETCH(QList<int>, stored);
    CRSSInfoDlg dialog;
    dialog.SetInfo(record(u"http://127.0.0.1/feed.xml"_s, 900), true);
    dialog.OnInitDialog();
    dialog.show();
    // The record starts at 900 seconds, so the custom row has to be chosen before the typed time
    // counts.
    chooseRow(dialog, CRSSInfoDlg::CustomRow);
    // The same order as in the time and stored columns: hours, minutes, seconds.
    const int fields[] = {CRSSInfoDlg::IDC_HOURS, CRSSInfoDlg::IDC_MINUTES, CRSSInfoDlg::IDC_SECONDS};
    for (int i = 0; i < 3; ++i)
        edit(dialog, fields[i])->setText(time.at(i));
    dialog.accept();
    QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
    if (accepted) {
        QVERIFY(m_messages.isEmpty());
        const Info &info = dialog.GetInfo();
        // The interval keeps the custom mark and the parts are stored on their own; they are not
        // added up into one number of seconds.
        QCOMPARE(info.GetInterval(), int(Info::Custom));
        QCOMPARE((QList<int>{info.GetHours(), info.GetMinutes(), info.GetSeconds()}), stored);
        return;
    }
    QCOMPARE(m_messages, QStringList{GetLangString(Text::ShortestTime).replace("%d"_L1, "30"_L1)});
    // The comparison above would also hold for a text without %d, since replace would then change
    // nothing on the expected side either. This line makes sure the number really reaches the
    // user.
    QVERIFY(m_messages.front().contains("30"_L1));
    QCOMPARE(dialog.focusWidget(), dialog.GetDlgItem(CRSSInfoDlg::IDC_SECONDS));
}

void FeedDialogsTest::typedNumbersStayInRange_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // A number out of range becomes 0 and not the largest allowed value. Typed key by key, 100
    // still stands, and the fourth digit makes 1000, over the limit of 999.
    QTest::newRow("1000 hours") << int(CRSSInfoDlg::IDC_HOURS) << u"1000"_s << u"0"_s;
    QTest::newRow("999 hours") << int(CRSSInfoDlg::IDC_HOURS) << u"999"_s << u"999"_s;
    QTest::newRow("60 minutes") << int(CRSSInfoDlg::IDC_MINUTES) << u"60"_s << u"0"_s;
    QTest::newRow("59 seconds") << int(CRSSInfoDlg::IDC_SECONDS) << u"59"_s << u"59"_s;
    QTest::newRow("a letter") << int(CRSSInfoDlg::IDC_SECONDS) << u"x"_s << u"0"_s;
    // A sign is no digit, so it leaves 0 behind, just as a letter does.
    QTest::newRow("a minus sign") << int(CRSSInfoDlg::IDC_MINUTES) << u"-"_s << u"0"_s;
}

void FeedDialogsTest::typedNumbersStayInRange()
{
    QFETCH(int, field);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    CRSSInfoDlg dialog;
    // The interval -1 opens the dialog on the custom row, where the number fields can be typed
    // into.
    dialog.SetInfo(record(u"http://127.0.0.1/feed.xml"_s, -1), false);
    dialog.OnInitDialog();
    dialog.show();
    QLineEdit *number = edit(dialog, field);
    // The field starts empty, so the result depends on the typed keys alone.
    number->clear();
    number->setFocus();
    // The keys arrive one at a time, so the field is checked after each: for "60" the 6 passes and
    // the 0 that follows turns it to 0.
    QTest::keyClicks(number, typed);
    QCOMPARE(number->text(), shown);
}

void FeedDialogsTest::cancelKeepsTheRecord()
{
    Info given = record(u"http://127.0.0.1/feed.xml"_s, 60);
    CRSSInfoDlg dialog;
    dialog.SetInfo(given, true);
    // Armed before exec(), which returns only once the dialog is closed. The action changes the
    // switch, the interval and the address, so that Escape has something of each kind to discard.
    WhenModal<CRSSInfoDlg>(this, [](CRSSInfoDlg *shown) {
        static_cast<QCheckBox *>(shown->GetDlgItem(CRSSInfoDlg::IDC_ENABLED))->click();
        chooseRow(*shown, 1);
        edit(*shown, CRSSInfoDlg::IDC_URL)->setText(u"http://127.0.0.1/other.xml"_s);
        QTest::keyClick(shown, Qt::Key_Escape);
    });
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    // The controls were changed but the record was not: only OK carries their values over.
    QCOMPARE(dialog.GetInfo().GetUrl(), given.GetUrl());
    QCOMPARE(dialog.GetInfo().GetInterval(), 60);
    QVERIFY(dialog.GetInfo().IsActive());
}

void FeedDialogsTest::intervalText_data()
{
    QTest::addColumn<int>("interval");
    QTest::addColumn<QList<int>>("time");
    QTest::addColumn<QString>("text");
    QTest::newRow("the feed's default") << 0 << QList<int>{} << GetLangString(Text::AutoRefresh);
    // The text comes from the seconds, so an interval without a row in the list is still shown as
    // it is.
    QTest::newRow("15 seconds") << 15 << QList<int>{} << u"00:00:15"_s;
    QTest::newRow("an hour") << 3600 << QList<int>{} << u"01:00:00"_s;
    QTest::newRow("custom 1:02:03") << -1 << QList<int>{1, 2, 3} << u"01:02:03"_s;
    // Hours take two digits at least and are not split into days, so 120 hours stay 120.
    QTest::newRow("custom 120 hours") << -1 << QList<int>{120, 0, 59} << u"120:00:59"_s;
}

void FeedDialogsTest::intervalText()
{
    QFETCH(int, interval);
    QFETCH(QList<int>, time);
    QFETCH(QString, text);
    Info info = record(u"http://127.0.0.1/"_s, interval);
    // Rows without a custom time have an empty list, on which at(0) would fail.
    if (!time.isEmpty())
        info.SetTime(time.at(0), time.at(1), time.at(2));
    QCOMPARE(FeedCommands::IntervalText(info), text);
}

void FeedDialogsTest::managerListsSortedByName()
{
    // Labels that compare equal keep their order; a feed without a title shows its address.
    const QList<CRSSProperties> panel = {
        feed(u"http://127.0.0.1/1"_s, u"beta"_s),
        feed(u"http://127.0.0.1/2"_s, u"Alpha"_s, {}, 2),
        feed(u"http://127.0.0.1/3"_s, u"Zulu"_s, u"alpha"_s),
        feed(u"http://127.0.0.1/4"_s, {}),
    };
    CRSSManagerDlg dialog;
    WhenModal<CRSSManagerDlg>(this, [](CRSSManagerDlg *shown) {
        // The order shows three rules. "Alpha" and "alpha" are equal because case is ignored, so
        // address 2 stays before 3. Feed 3 sorts by its own name and not by its title "Zulu". Feed
        // 4 has no title and sorts by its address, whose "h" comes after "beta".
        QCOMPARE(shown->RowAddresses(), (QStringList{u"http://127.0.0.1/2"_s, u"http://127.0.0.1/3"_s,
                                                     u"http://127.0.0.1/1"_s, u"http://127.0.0.1/4"_s}));
        const QTreeWidgetItem *row = shown->List()->topLevelItem(0);
        // The name without the item count, then the channel's fields, the address and the interval.
        QCOMPARE(row->text(CRSSManagerDlg::ColumnName), u"Alpha"_s);
        QCOMPARE(row->text(CRSSManagerDlg::ColumnDescription), u"About Alpha"_s);
        QCOMPARE(row->text(CRSSManagerDlg::ColumnInterval), u"00:15:00"_s);
        QCOMPARE(shown->List()->topLevelItem(3)->text(CRSSManagerDlg::ColumnName), u"http://127.0.0.1/4"_s);
        QTest::keyClick(shown, Qt::Key_Escape);
    });
    QCOMPARE(dialog.DoModal(panel), int(QDialog::Rejected));
    // The header and the list can still be read after the modal run has ended, as the dialog
    // object lives on.
    QCOMPARE(dialog.List()->headerItem()->text(CRSSManagerDlg::ColumnAddress), GetLangString(Text::AddressColumn));
    // The working copies come without the failed-fetch mark.
    QVERIFY(!dialog.GetList().front().hasError);
}

void FeedDialogsTest::managerReopensWhereItClosed()
{
    const QList<CRSSProperties> panel = {feed(u"http://127.0.0.1/a"_s, u"A"_s)};
    QRect closedAt;
    {
        // The first dialog lives in its own block and is destroyed before the second is made, so
        // the place has to be remembered outside the dialog object.
        CRSSManagerDlg dialog;
        WhenModal<CRSSManagerDlg>(this, [&closedAt](CRSSManagerDlg *shown) {
            // The shift moves the window away from where it opened by itself; without it the test
            // would pass even if nothing were remembered.
            shown->setGeometry(shown->geometry().translated(37, 23));
            closedAt = shown->geometry();
            shown->accept();
        });
        QCOMPARE(dialog.DoModal(panel), int(QDialog::Accepted));
        // Moving the window and pressing OK does not count as a change to the subscriptions.
        QVERIFY(!dialog.IsChanged());
    }
    CRSSManagerDlg again;
    QRect openedAt;
    WhenModal<CRSSManagerDlg>(this, [&openedAt](CRSSManagerDlg *shown) {
        openedAt = shown->geometry();
        shown->reject();
    });
    again.DoModal(panel);
    QCOMPARE(openedAt, closedAt);
}

void FeedDialogsTest::managerEscapeLeavesTheSubscriptions()
{
    const QList<CRSSProperties> panel = {feed(u"http://127.0.0.1/a"_s, u"A"_s), feed(u"http://127.0.0.1/b"_s, u"B"_s)};
    CRSSManagerDlg dialog;
    WhenModal<CRSSManagerDlg>(this, [](CRSSManagerDlg *shown) {
        selectRows(shown, {0, 1});
        // The rows go at once, before OK, which is why Escape afterwards has something to undo.
        shown->OnCommand(CRSSManagerDlg::IDC_DELETE);
        QCOMPARE(shown->List()->topLevelItemCount(), 0);
        QTest::keyClick(shown, Qt::Key_Escape);
    });
    QCOMPARE(dialog.DoModal(panel), int(QDialog::Rejected));
    // Both deletions were made on the dialog's copies; the list it was given still has both feeds.
    QCOMPARE(addresses(panel), (QStringList{u"http://127.0.0.1/a"_s, u"http://127.0.0.1/b"_s}));
}

void FeedDialogsTest::managerDeleteAndOk()
{
    const QList<CRSSProperties> panel = {feed(u"http://127.0.0.1/a"_s, u"A"_s), feed(u"http://127.0.0.1/b"_s, u"B"_s),
                                       feed(u"http://127.0.0.1/c"_s, u"C"_s), feed(u"http://127.0.0.1/d"_s, u"D"_s)};
    CRSSManagerDlg dialog;
    WhenModal<CRSSManagerDlg>(this, [](CRSSManagerDlg *shown) {
        // Nothing selected: nothing happens.
        selectRows(shown, {});
        // The menu command does the same as the dialog's delete button. With no row selected it
        // removes nothing and does not mark the list as changed.
        shown->OnCommand(Menu::DeleteFeed);
        QVERIFY(!shown->IsChanged());
        // Rows 0 and 2 are A and C. They are not neighbours, so removing one shifts the other;
        // deleting by stale row numbers would hit the wrong feed. B and D have to remain.
        selectRows(shown, {0, 2});
        shown->OnCommand(Menu::DeleteFeed);
        shown->accept();
    });
    QCOMPARE(dialog.DoModal(panel), int(QDialog::Accepted));
    QVERIFY(dialog.IsChanged());
    QCOMPARE(addresses(dialog.GetList()), (QStringList{u"http://127.0.0.1/b"_s, u"http://127.0.0.1/d"_s}));
    // The shown rows and the stored list have to agree after the deletion.
    QCOMPARE(dialog.RowAddresses(), addresses(dialog.GetList()));
}

void FeedDialogsTest::managerPropertiesOnSeveralFeeds()
{
    // The item counts 1, 2 and 3 differ so that the names read later show the right count in each
    // row.
    const QList<CRSSProperties> panel = {feed(u"http://127.0.0.1/a"_s, u"A"_s, {}, 1),
                                       feed(u"http://127.0.0.1/b"_s, u"B"_s, {}, 2),
                                       feed(u"http://127.0.0.1/c"_s, u"C"_s, {}, 3),
                                       feed(u"http://127.0.0.1/d"_s, u"D"_s)};
    CRSSManagerDlg dialog;
    QStringList names;
    WhenModal<CRSSManagerDlg>(this, [this, &names](CRSSManagerDlg *shown) {
        // The inner watch is armed while the manager is open, before the command that opens the
        // properties dialog in a loop of its own. The outer watch has already stopped its timer by
        // then, so it does not fire again in that loop.
        WhenModal<CRSSInfoDlg>(this, [](CRSSInfoDlg *info) {
            // The first selected feed's record, its address locked.
            QCOMPARE(edit(*info, CRSSInfoDlg::IDC_URL)->text(), u"http://127.0.0.1/a"_s);
            QVERIFY(!edit(*info, CRSSInfoDlg::IDC_URL)->isEnabled());
            chooseRow(*info, CRSSInfoDlg::CustomRow);
            // Only the minutes are filled in; the empty fields count as 0, so the time is 0:02:00,
            // or 120 seconds.
            edit(*info, CRSSInfoDlg::IDC_MINUTES)->setText(u"2"_s);
            info->accept();
        });
        selectRows(shown, {0, 1, 2});
        shown->OnCommand(CRSSManagerDlg::IDC_PROPERTIES);
        // The names are read while the rows still stand as the edit left them and are compared
        // after the dialog has closed.
        for (int row = 0; row < shown->List()->topLevelItemCount(); ++row)
            names << shown->List()->topLevelItem(row)->text(CRSSManagerDlg::ColumnName);
        shown->accept();
    });
    QCOMPARE(dialog.DoModal(panel), int(QDialog::Accepted));
    QVERIFY(dialog.IsChanged());
    // Updated rows show the item count; the others still do not.
    QCOMPARE(names, (QStringList{u"A (1)"_s, u"B (2)"_s, u"C (3)"_s, u"D"_s}));
    // The dialog showed the address of the first feed, but only the interval may spread to the
    // other selected feeds. If the whole record were copied, all three would have the address of
    // A.
    QCOMPARE(addresses(dialog.GetList()), addresses(panel));
    for (int i = 0; i < 3; ++i) {
        const Info &refresh = dialog.GetList().at(i).refresh;
        QCOMPARE(refresh.GetInterval(), int(Info::Custom));
        QCOMPARE(refresh.IntervalSeconds(), 120);
    }
    // D was not selected and keeps its 900 seconds.
    QCOMPARE(dialog.GetList().at(3).refresh.GetInterval(), 900);
}

void FeedDialogsTest::managerNewFeed()
{
    // Titled feeds sort after the new one, which is known by its address alone.
    const QList<CRSSProperties> panel = {feed(u"http://127.0.0.1/b"_s, u"X"_s), feed(u"http://127.0.0.1/c"_s, u"Y"_s)};
    // Adds one feed as a user would: it arms the answer to the properties dialog and then gives
    // the command that opens it. The command returns when that dialog is closed, so the list can
    // be checked right after the call.
    const auto addFeed = [this](CRSSManagerDlg *shown, const QString &url) {
        WhenModal<CRSSInfoDlg>(this, [url](CRSSInfoDlg *info) {
            QVERIFY(info->IsNewMode());
            edit(*info, CRSSInfoDlg::IDC_URL)->setText(url);
            info->accept();
        });
        shown->OnCommand(CRSSManagerDlg::IDC_NEW);
    };
    CRSSManagerDlg dialog;
    WhenModal<CRSSManagerDlg>(this, [&addFeed](CRSSManagerDlg *shown) {
        // A subscribed address only comes forward.
        addFeed(shown, u"http://127.0.0.1/c"_s);
        // The address is already in the list, so no third row appears. Its row becomes the current
        // one, and the list does not count as changed.
        QCOMPARE(shown->List()->topLevelItemCount(), 2);
        QCOMPARE(shown->List()->currentItem()->text(CRSSManagerDlg::ColumnAddress), u"http://127.0.0.1/c"_s);
        QVERIFY(!shown->IsChanged());
        addFeed(shown, u"http://127.0.0.1/a"_s);
        // A new one is added at the end until the list is sorted again.
        QCOMPARE(shown->RowAddresses().last(), u"http://127.0.0.1/a"_s);
        QCOMPARE(shown->List()->currentItem()->text(CRSSManagerDlg::ColumnAddress), u"http://127.0.0.1/a"_s);
        // Refresh sorts the rows again. The new feed's label is its address, and "h" comes before
        // "X" and "Y", so it moves from the last row to the first.
        shown->OnCommand(Menu::Refresh);
        QCOMPARE(shown->RowAddresses().first(), u"http://127.0.0.1/a"_s);
        shown->accept();
    });
    QCOMPARE(dialog.DoModal(panel), int(QDialog::Accepted));
    QVERIFY(dialog.IsChanged());
    // Sorting affects only the rows on view. The stored list keeps the order it was given, with
    // the new feed at its end.
    QCOMPARE(addresses(dialog.GetList()),
             (QStringList{u"http://127.0.0.1/b"_s, u"http://127.0.0.1/c"_s, u"http://127.0.0.1/a"_s}));
    const CRSSProperties &added = dialog.GetList().last();
    // The address is set in the channel as well as in the refresh record, so the new feed can be
    // found through either.
    QCOMPARE(added.channel.GetUrl(), u"http://127.0.0.1/a"_s);
    QVERIFY(added.refresh.IsActive());
}

void FeedDialogsTest::managerRename()
{
    const QList<CRSSProperties> panel = {feed(u"http://127.0.0.1/a"_s, u"Apple"_s),
                                       feed(u"http://127.0.0.1/b"_s, u"Banana"_s, u"Own"_s)};
    // Renames the feed in the given row through the name dialog. useDefault is the state the check
    // box should end in.
    const auto rename = [this](CRSSManagerDlg *shown, int row, const QString &name, bool useDefault) {
        WhenModal<CNameInputDlg>(this, [name, useDefault](CNameInputDlg *input) {
            auto *field = static_cast<QLineEdit *>(input->findChild<QLineEdit *>());
            field->setText(name);
            auto *check = input->findChild<QCheckBox *>();
            // A click toggles the box, so it is clicked only when it is not yet in the wanted
            // state.
            if (check->isChecked() != useDefault)
                check->click();
            input->accept();
        });
        selectRows(shown, {row});
        shown->OnCommand(Menu::Rename);
    };
    CRSSManagerDlg dialog;
    WhenModal<CRSSManagerDlg>(this, [&rename](CRSSManagerDlg *shown) {
        // The second feed sorts by its own name "Own" and not by "Banana"; either way it comes
        // after "Apple".
        QCOMPARE(shown->RowAddresses(), (QStringList{u"http://127.0.0.1/a"_s, u"http://127.0.0.1/b"_s}));
        rename(shown, 0, u"Zebra"_s, false);
        // The rows are sorted again at once: "Zebra" goes behind "Own", so row 0 in the next call
        // is the other feed.
        QCOMPARE(shown->RowAddresses(), (QStringList{u"http://127.0.0.1/b"_s, u"http://127.0.0.1/a"_s}));
        // "Use default" drops the own name: the title is the label again.
        rename(shown, 0, u"ignored"_s, true);
        // The typed "ignored" is not used. "Banana" sorts before "Zebra", so the feed stays in row
        // 0.
        QCOMPARE(shown->List()->topLevelItem(0)->text(CRSSManagerDlg::ColumnName), u"Banana"_s);
        shown->accept();
    });
    QCOMPARE(dialog.DoModal(panel), int(QDialog::Accepted));
    QVERIFY(dialog.IsChanged());
    // The stored list kept its first order although the rows changed places, so index 0 is still
    // the feed that became "Zebra".
    QCOMPARE(dialog.GetList().at(0).channel.GetAltName(), u"Zebra"_s);
    QVERIFY(dialog.GetList().at(1).channel.GetAltName().isEmpty());
}

void FeedDialogsTest::managerShowsDescriptions()
{
    const QList<CRSSProperties> panel = {feed(u"http://127.0.0.1/a"_s, u"Apple"_s),
                                       feed(u"http://127.0.0.1/b"_s, u"Banana"_s)};
    CRSSManagerDlg dialog;
    WhenModal<CRSSManagerDlg>(this, [](CRSSManagerDlg *shown) {
        selectRows(shown, {0, 1});
        shown->OnCommand(Menu::ShowDescription);
        shown->accept();
    });
    dialog.DoModal(panel);
    CErrorMsgDlg *window = nullptr;
    // The description window is not handed back by the manager, so it is looked for by type among
    // the top-level windows. It stays open after the manager has closed.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<CErrorMsgDlg *>(widget))
            window = found;
    }
    QVERIFY(window);
    // The window may appear only after further events have run, so the check is repeated for a
    // while.
    QTRY_VERIFY(window->IsShown());
    // Both descriptions arrive as one entry, in the order of the selected rows, with a line
    // between them.
    const QString text = window->EntryText(0);
    QString first;
    QString second;
    panel.at(0).channel.GetDescription(first, false, false);
    panel.at(1).channel.GetDescription(second, false, false);
    const QString joined = first + "\n____________________________________\n\n"_L1 + second;
    // The expected text goes through the same line end conversion and trimming as the window's
    // text; without that the two would differ in line ends alone.
    QCOMPARE(text, CMessageBox::WithCrLf(joined).trimmed());
    // Closed here so that the window does not stay open for the next test.
    window->Close();
}

void FeedDialogsTest::managerHandsOnlyOpenableItems()
{
    CRSSProperties mixed = feed(u"http://127.0.0.1/a"_s, u"Mixed"_s);
    // Of the three links only the https one may be passed on; the script and the local file have
    // to be held back.
    mixed.channel.Parse(u"<item><title>script</title><link>javascript:alert(1)</link></item>"
                        "<item><title>web</title><link>https://127.0.0.1/page</link></item>"
                        "<item><title>local</title><link>file:///etc/passwd</link></item>"_s);
    CRSSProperties hostile = feed(u"http://127.0.0.1/b"_s, u"Hostile"_s);
    hostile.channel.Parse(u"<item><title>data</title><link>data:text/html,x</link></item>"_s);
    // Stands in for the main window and records the messages sent to it. It is registered as the
    // target before the dialog runs.
    MessageRecorder frame;
    WinMsgCom::TargetWindows::Set(WinMsgCom::TargetMainFrame, frame.handle());
    CRSSManagerDlg dialog;
    WhenModal<CRSSManagerDlg>(this, [](CRSSManagerDlg *shown) {
        // The rows are sorted by name, so row 0 is "Hostile" and row 1 "Mixed".
        selectRows(shown, {0});
        shown->OnCommand(Menu::AddToFavorites);
        selectRows(shown, {1});
        shown->OnCommand(Menu::AddToFavorites);
        shown->reject();
    });
    dialog.DoModal({hostile, mixed});
    // The registration is taken back before the checks, since a failing one leaves the function
    // and frame is destroyed with it.
    WinMsgCom::TargetWindows::Set(WinMsgCom::TargetMainFrame, 0);
    // The hostile feed (first row) gives nothing to send; the mixed one its web page alone.
    QCOMPARE(frame.received.size(), 1);
    const MessageRecorder::Received &sent = frame.received.front();
    QCOMPARE(sent.msg, quint32(Message::MainFrame::FavoritesPanel));
    // One openable item is left, so the message announces a single page, and the record it carries
    // holds that item's address and title.
    QCOMPARE(sent.wParam, Message::WParamOf(Message::MainFrame::FavouritesKind::OnePage));
    const WinMsgCom::TakenRecord<WinMsgCom::TalUrl> page(sent.lParam);
    QCOMPARE(page->GetHref(), u"https://127.0.0.1/page"_s);
    QCOMPARE(page->GetLabel(), u"web"_s);
}

// The test is started by the name tst_feeddialogs, taken from this file's name.
TALIRO_TEST_MAIN(FeedDialogsTest)
#include "tst_feeddialogs.moc"
