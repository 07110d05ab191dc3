/*
 * Drives the options sheet as a user does, by clicks and keys on its pages, and then looks at the
 * global option records, the gui database and the registry's copies behind it. Values travel from
 * a shown page into its record on Apply or OK, and from there into the record's section and the
 * file. Since records and hooks are global, init makes a default database and loads the records
 * from it before each test, and cleanup takes the hooks away again. The geometry rows and the last
 * two tests need no sheet: they check the placing of a frame, what follows a committed record and
 * the check made at startup.
 */
#include "app/shell/GeneralStartupCheck.h"
#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"
#include "controls/MessageBoxes.h"
#include "core/options/BrowserLockOptions.h"
#include "core/options/COptionsModel.h"
#include "core/options/GeneralOptions.h"
#include "core/options/OptionsSaveGate.h"
#include "core/options/SessionsOptions.h"
#include "core/options/UserAgentOptions.h"
#include "core/options/WindowsOptions.h"
#include "core/program/CRegistry.h"
#include "core/storage/CDatabaseManager.h"
#include "core/windows/MainFrameState.h"
#include "options/CBrowserLockOptionsPage.h"
#include "options/CGeneralOptionsPage.h"
#include "options/CSessionsPage.h"
#include "options/CTaskbarOptionsPage.h"
#include "options/CTalOptionsDlg.h"
#include "options/CUserAgentIDOptionsPage.h"
#include "options/CWindowsOptionsPage.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"
#include "tests/options/OptionsPageProbe.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

#include <algorithm>

using namespace Qt::StringLiterals;
using Lock = BrowserLockOptions;

namespace {

// Clicks the button itself, so the sheet's own handling runs as it would for a user. The sheet
// must have the button that is asked for.
void press(CTalOptionsDlg &sheet, QDialogButtonBox::StandardButton which)
{
    sheet.Buttons()->button(which)->click();
}

void type(QLineEdit *edit, const QString &text)
{
    // Selecting everything first makes the typed text replace the old one. Real key events are
    // used so that the page notices the change, which setting the text from code might not show.
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// The gui database as loaded holds the line (its indentation aside).
bool guiHolds(const QString &line)
{
    // Looks at the lines in memory. A test that is about the file has to empty and reload the
    // database first, as okWritesTheOptionsFile does.
    const auto &lines = GetDatabase(CDatabaseManager::Gui)->GetList();
    return std::any_of(lines.begin(), lines.end(), [&line](const QString &each) { return each.trimmed() == line; });
}

} // namespace

class OptionsSheetTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    // QtTest runs this once, and init and cleanup around each test and each of its data rows.
    void initTestCase();
    void init();
    void cleanup();

    void opensAtPage_data();
    void opensAtPage();
    void positionInsideTheWorkArea_data();
    void positionInsideTheWorkArea();
    void sheetStaysInsideTheWorkArea();
    void lockGuardsTheSheet();
    void ctrlTabTurnsThePages();
    void okAppliesOnlyShownPages();
    void applyThenCancelKeepsApplied();
    void okWritesTheOptionsFile_data();
    void okWritesTheOptionsFile();
    void groupPicturesLieInTheirFrames();
    void windowEditsAcceptTyping();
    void windowLimitShowsItsRange();
    void lockPagePasswords();
    void lockPageDisabledKeepsItems();
    void lockPageLabelsShowTheirWholeText();
    void agentPage();
    void registryFollowsAutoComplete();
    void generalStartupCheck_data();
    void generalStartupCheck();

private:
    // Made once and kept until the test object goes, so what it sets up holds for all the tests.
    QScopedPointer<TestHome> m_home;
};

void OptionsSheetTest::initTestCase()
{
    m_home.reset(new TestHome);
    SetLangDatabaseTags(GetStringTable());
    // Titles such as "General" and the message texts compared below come from these default
    // language lines, so they have to be in place before a sheet is built.
    QVERIFY(GetStringTable().LoadLines(CDatabaseManager::DefaultLines(CDatabaseManager::Lang), QString()));
    SetOptionsSaveGate(&IsStartupInProgress);
}

void OptionsSheetTest::init()
{
    // This init replaces the one of the base class, which therefore has to be called by hand.
    TaliroTestCase::init();
    // The database comes first because the records are loaded from it. The other way round they
    // would be read from what the test before left behind.
    QVERIFY(CreateDefaultDatabase(CDatabaseManager::Gui));
    QVERIFY(CTalOptionsDlg::LoadOptions());
    // Drops the prompt of an earlier test. Such a prompt captures a local variable of that test by
    // reference, and the variable is gone once the test has returned.
    GetBrowserLockOptions().SetPasswordPrompt({});
}

void OptionsSheetTest::cleanup()
{
    // Runs also after a failed check, which returns from a test at once. That is why the hooks are
    // removed here and not at the end of the tests that set them.
    CMessageBox::SetAnswerHook({});
    CUserAgentIDOptionsPage::SetAgentPrompt({});
    // A password and locked items left over would guard the sheet in the tests that follow.
    GetBrowserLockOptions().Reset();
}

void OptionsSheetTest::opensAtPage_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("title");
    QTest::newRow("general") << 0 << u"General"_s;
    QTest::newRow("sessions") << 5 << u"Sessions"_s;
    QTest::newRow("windows") << 9 << u"Windows"_s;
    QTest::newRow("password protect") << 10 << u"Password Protect"_s;
    QTest::newRow("browser id") << 11 << u"Browser ID"_s;
    // Browser ID at 11 is the last page, so 12 is the first index past the end. It and -1 both
    // fall back to the first page and don't keep the sheet from opening.
    QTest::newRow("past the end") << 12 << u"General"_s;
    QTest::newRow("negative") << -1 << u"General"_s;
}

void OptionsSheetTest::opensAtPage()
{
    QFETCH(int, page);
    QFETCH(QString, title);
    CTalOptionsDlg sheet;
    QVERIFY(sheet.OpenAtPage(page));
    QVERIFY(sheet.IsOpen());
    QCOMPARE(sheet.windowTitle(), u"Options"_s);
    QCOMPARE(sheet.Pages()->tabText(sheet.Pages()->currentIndex()), title);
    // Filling the controls from the records must not count as a change, so Apply stays off until
    // the user edits something.
    QVERIFY(!sheet.Buttons()->button(QDialogButtonBox::Apply)->isEnabled());
    sheet.EndSheet(2);
    QVERIFY(!sheet.IsOpen());
}

// Ctrl+Tab goes to the next page and Ctrl+Shift+Tab back, from whatever
// control of the page has the focus, lists and trees included.
void OptionsSheetTest::ctrlTabTurnsThePages()
{
    CTalOptionsDlg sheet;
    QVERIFY(sheet.OpenAtPage(CTalOptionsDlg::GeneralPage));
    // Focus and keys depend on an active window, so the turning starts only once the sheet is one.
    QVERIFY(QTest::qWaitForWindowActive(&sheet));
    QTabWidget *pages = sheet.Pages();
    const int count = pages->count();
    QVERIFY(count > 1);
    // One step for each page makes a full turn that ends where it began. The remainder covers the
    // last step: with 12 pages, page 11 leads to (11 + 1) % 12 = 0.
    for (int turned = 0; turned < count; ++turned) {
        const int at = pages->currentIndex();
        QWidget *focus = pages->currentWidget()->nextInFocusChain();
        // A visible list or tree is preferred, as item views can use Tab for their own cells and
        // would be the first to swallow the key. A page without one uses the next widget in its
        // focus chain.
        for (QWidget *child : pages->currentWidget()->findChildren<QWidget *>()) {
            if (qobject_cast<QAbstractItemView *>(child) && child->isVisible()) {
                focus = child;
                break;
            }
        }
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(pages->currentIndex(), (at + 1) % count);
    }
    // Qt reports Shift+Tab as Backtab, so that key is sent together with the Shift modifier. The
    // full turn ended on the first page, so one step back has to wrap to the last.
    QTest::keyClick(pages->currentWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(pages->currentIndex(), count - 1);
    sheet.EndSheet(2);
}

void OptionsSheetTest::positionInsideTheWorkArea_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QPoint>("expected");
    // A work area of 1280 x 800 under a 30 pixel panel at the top.
    // One that crosses an edge comes in to 32 pixels from it, not onto it.
    QTest::newRow("inside stays") << QRect(100, 100, 600, 556) << QPoint(100, 100);
    // Touching an edge is not crossing it: a frame that fills the area exactly keeps its place,
    // and no margin is forced on it.
    QTest::newRow("on the edges stays") << QRect(0, 30, 1280, 770) << QPoint(0, 30);
    // The area ends at 30 + 770 = 800 and the frame would reach 355 + 556 = 911. It goes up to 800
    // - 32 - 556 = 212, while its x stays as it was.
    QTest::newRow("below the bottom") << QRect(300, 355, 600, 556) << QPoint(300, 212);
    // The right end would be 900 + 600 = 1500 in an area 1280 wide, so x becomes 1280 - 32 - 600 =
    // 648.
    QTest::newRow("past the right") << QRect(900, 100, 600, 400) << QPoint(648, 100);
    // Both directions are corrected on their own: x from -50 to 32, and y from 0 to 30 + 32 = 62.
    QTest::newRow("above and left") << QRect(-50, 0, 600, 400) << QPoint(32, 62);
    // Only 770 - 750 = 20 pixels are to spare, too few for 32 at both ends. They are halved, which
    // gives 30 + 10 = 40. The x of 10 stays, as the frame crosses no side edge.
    QTest::newRow("little room to spare") << QRect(10, 60, 600, 750) << QPoint(10, 40);
    // A frame of 900 can't fit into 770. It starts at the top of the area, so the title bar stays
    // in reach and the overhang is at the bottom.
    QTest::newRow("taller than the area") << QRect(100, 200, 600, 900) << QPoint(100, 30);
}

void OptionsSheetTest::positionInsideTheWorkArea()
{
    QFETCH(QRect, frame);
    QFETCH(QPoint, expected);
    QCOMPARE(DialogHelpers::PositionInside(frame, QRect(0, 30, 1280, 770)), expected);
    // An empty rectangle stands for no known work area; there is nothing to fit into, so the frame
    // keeps its place.
    QCOMPARE(DialogHelpers::PositionInside(frame, QRect()), frame.topLeft());
}

// The sheet opens over a window near the bottom of the screen, and its
// pages growing once it shows: OK and Cancel stay on the screen, and the
// sheet keeps clear of the screen's edge.
void OptionsSheetTest::sheetStaysInsideTheWorkArea()
{
    QWidget owner;
    owner.show();
    const QRect area = owner.screen()->availableGeometry();
    // The owner's top lies 120 pixels above the bottom of the area and it is only 100 high, so a
    // sheet placed by its owner would hang over the lower edge.
    owner.setGeometry(area.left(), area.bottom() - 120, area.width() / 2, 100);
    CTalOptionsDlg sheet(&owner);
    QVERIFY(sheet.OpenAtPage(CTalOptionsDlg::GeneralPage));
    QTRY_VERIFY(sheet.isVisible());
    // Retried until it holds, because a window's final place and frame may be known only after
    // some events have run.
    QTRY_VERIFY(area.contains(sheet.frameGeometry()));
    QVERIFY(sheet.frameGeometry().bottom() <= area.bottom() - DialogHelpers::EdgeMargin);
    // Puts the lower half of the sheet under the edge and then makes it 20 pixels taller. The
    // growing has to bring it back in, not only the first showing.
    sheet.move(sheet.x(), area.bottom() - sheet.frameGeometry().height() / 2);
    sheet.resize(sheet.width(), sheet.height() + 20);
    QTRY_VERIFY(area.contains(sheet.frameGeometry()));
    const QPushButton *ok = sheet.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    // The corner is mapped to screen coordinates, so the button itself is checked and not just the
    // frame around it.
    QVERIFY(area.contains(ok->mapToGlobal(ok->rect().bottomRight())));
    sheet.reject();
}

void OptionsSheetTest::lockGuardsTheSheet()
{
    Lock &lock = GetBrowserLockOptions();
    QVERIFY(lock.SetAccessPassword(u"key"_s));
    lock.SetItemLocked(Lock::OptionsDialogItem, true);
    std::optional<QString> answer;
    // The answer is captured by reference, so the assignments below change what the next prompt
    // gives.
    lock.SetPasswordPrompt([&] { return answer; });
    CTalOptionsDlg sheet;
    // No answer to the prompt gives the result 2 without the sheet opening. If it did open, the
    // modal call would wait here for a user.
    QCOMPARE(sheet.DoModal(9), 2);
    QVERIFY(!sheet.IsOpen());
    answer = u"nope"_s;
    QVERIFY(!sheet.OpenAtPage(9));
    QVERIFY(!sheet.IsOpen());
    answer = u"key"_s;
    QVERIFY(sheet.OpenAtPage(9));
    QCOMPARE(sheet.Pages()->currentWidget(), sheet.PageWidget(CTalOptionsDlg::WindowsPage));
}

void OptionsSheetTest::okAppliesOnlyShownPages()
{
    // The windows record differs from what its page would write.
    WindowsOptions &windows = GetWindowsOptions();
    // Set in the record directly, with no page involved. If OK went over pages that were not
    // shown, the limit of 33 would be at risk of being overwritten.
    windows.SetWindowLimitOn(true);
    windows.SetMaxWindows(33);
    CTalOptionsDlg sheet;
    QVERIFY(sheet.OpenAtPage(CTalOptionsDlg::GeneralPage));
    QWidget *general = sheet.PageWidget(CTalOptionsDlg::GeneralPage);
    type(item<QLineEdit>(general, CGeneralOptionsPage::IDC_HOME_PAGE), u"http://home.example/"_s);
    item<QRadioButton>(general, CGeneralOptionsPage::IDC_OPEN_PREVIOUS)->click();
    QVERIFY(sheet.Buttons()->button(QDialogButtonBox::Apply)->isEnabled());
    press(sheet, QDialogButtonBox::Ok);
    QVERIFY(!sheet.IsOpen());

    const GeneralOptions &options = GetGeneralOptions();
    QCOMPARE(options.GetHomePage(), u"http://home.example/"_s);
    QCOMPARE(options.GetStartupOption(), int(GeneralOptions::OpenPrevious));
    // Opening the previous pages needs no address of its own, so the startup url stays the default
    // although a home page was typed.
    QCOMPARE(options.GetStartupUrl(), GeneralOptions::DefaultStartupUrl());
    QVERIFY(section(options).contains(u"<property id=\"homepage\" url=\"http://home.example/\" default_url=\"\"/>"_s));
    // Never shown, never applied: its record and empty section stay.
    QCOMPARE(windows.GetMaxWindows(), 33);
    QVERIFY(windows.IsWindowLimitOn());
    // Two lines are the begin tag and the end tag: the section holds no property, although the
    // record in memory has changed.
    QCOMPARE(section(windows).size(), 2);
}

void OptionsSheetTest::applyThenCancelKeepsApplied()
{
    CTalOptionsDlg sheet;
    QVERIFY(sheet.OpenAtPage(CTalOptionsDlg::SessionsPage));
    QWidget *page = sheet.PageWidget(CTalOptionsDlg::SessionsPage);
    // The default folder is on at first, so this click turns it off; only then is the typed path
    // the one that is written.
    item<QCheckBox>(page, CSessionsPage::IDC_USE_DEFAULT)->click();
    type(item<QLineEdit>(page, CSessionsPage::IDC_FOLDER), u"/srv/sessions"_s);
    press(sheet, QDialogButtonBox::Apply);
    QVERIFY(sheet.IsOpen());
    QVERIFY(!sheet.Buttons()->button(QDialogButtonBox::Apply)->isEnabled());
    // Changed after Apply, so Cancel has to drop it, while the folder applied before stays in the
    // record and in its section.
    item<QCheckBox>(page, CSessionsPage::IDC_DISABLE)->click();
    press(sheet, QDialogButtonBox::Cancel);
    QVERIFY(!sheet.IsOpen());

    const SessionsOptions &options = GetSessionsOptions();
    QCOMPARE(options.GetSessionPath(), u"/srv/sessions"_s);
    QVERIFY(!options.IsDefaultFolder());
    QVERIFY(!options.IsSessionsDisabled());
    QVERIFY(section(options).contains(u"<property id=\"sessions\" is_disable=\"false\" is_default=\"false\" path=\"/srv/sessions\"/>"_s));
}

void OptionsSheetTest::okWritesTheOptionsFile_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("control");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("line");
    QTest::newRow("general: the home page typed")
        << int(CTalOptionsDlg::GeneralPage) << int(CGeneralOptionsPage::IDC_HOME_PAGE) << u"http://home.example/"_s
        << u"<property id=\"homepage\" url=\"http://home.example/\" default_url=\"\"/>"_s;
    // An empty typed text marks a control that is switched with the space bar. Grouping is on at
    // first, so one press gives false.
    QTest::newRow("task bar: the windows of a site apart")
        << int(CTalOptionsDlg::TaskbarPage) << int(CTaskbarOptionsPage::IDC_AUTO_GROUP) << QString()
        << u"<property id=\"auto_group_windows\" enable=\"false\"/>"_s;
}

// What OK applied is on the disk once the sheet closes, whichever page it
// was on: a program killed afterwards starts with it.
void OptionsSheetTest::okWritesTheOptionsFile()
{
    QFETCH(int, page);
    QFETCH(int, control);
    QFETCH(QString, typed);
    QFETCH(QString, line);
    const QString file = Databases().GetPath(CDatabaseManager::Gui);
    // With the old file gone, a file found after OK can only have been written by this test.
    QFile::remove(file);
    CTalOptionsDlg sheet;
    QVERIFY(sheet.OpenAtPage(page));
    QWidget *shown = sheet.PageWidget(page);
    QWidget *edited = DialogTemplate::item(shown, control);
    QVERIFY(edited);
    edited->setFocus();
    if (typed.isEmpty())
        QTest::keyClick(edited, Qt::Key_Space);
    else
        type(qobject_cast<QLineEdit *>(edited), typed);
    // Return in the edited control has to reach the sheet's OK button, so this closes the sheet by
    // key and not by a click.
    QTest::keyClick(edited, Qt::Key_Return);
    QVERIFY(!sheet.IsOpen());

    QVERIFY2(QFile::exists(file), "nothing was written");
    // The lines in memory are thrown away before the load; otherwise guiHolds could find a line
    // that never reached the disk.
    GetDatabase(CDatabaseManager::Gui)->RemoveAll();
    QVERIFY(LoadDatabase(CDatabaseManager::Gui));
    QVERIFY2(guiHolds(line), qPrintable(line));
}

// Each group's picture is drawn whole in its place, below the line of its
// group's title, on every page as it shows: a place lower than its picture
// had it drawn over that line.
void OptionsSheetTest::groupPicturesLieInTheirFrames()
{
    CTalOptionsDlg sheet;
    QVERIFY(sheet.OpenAtPage(CTalOptionsDlg::GeneralPage));
    QStringList astray;
    for (int index = 0; index < sheet.Pages()->count(); ++index) {
        // Pages are measured while they show, since a page that has not been shown may not have
        // its final layout.
        sheet.Pages()->setCurrentIndex(index);
        QWidget *page = sheet.Pages()->widget(index);
        QVERIFY(QTest::qWaitForWindowExposed(page));
        for (const QGroupBox *group : page->findChildren<QGroupBox *>()) {
            QStyleOptionGroupBox option;
            option.initFrom(group);
            option.text = group->title();
            option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
            // The style gives the title's place within the group. Moving it by the group's
            // position brings it into the page's coordinates, the ones the labels' geometry uses.
            const QRect title = group->style()
                                    ->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group)
                                    .translated(group->pos());
            for (const QLabel *label : page->findChildren<QLabel *>()) {
                const QPixmap picture = label->pixmap();
                const QRect place = label->geometry();
                // A label counts for the group that holds its centre, even if it sticks out of it
                // a little. Labels with text only have no pixmap and are passed over.
                if (picture.isNull() || !group->geometry().contains(place.center()))
                    continue;
                // Works out where the picture lands when it is larger than its label. Centred in a
                // place 20 high, a picture 32 high starts 10 - 16 = 6 pixels above it. The device
                // independent size keeps a high-resolution picture in the same units as the
                // widgets.
                const QRect drawn = QStyle::alignedRect(label->layoutDirection(), label->alignment(),
                                                        picture.deviceIndependentSize().toSize(), place);
                if (drawn.top() < place.top() || drawn.bottom() > place.bottom() || drawn.top() <= title.center().y())
                    astray << u"%1: %2"_s.arg(sheet.Pages()->tabText(index), group->title());
            }
        }
    }
    // Groups are gathered and compared at the end, so one failure names each page and group that
    // is off, not just the first.
    QCOMPARE(astray, QStringList());
}

void OptionsSheetTest::windowEditsAcceptTyping()
{
    GetWindowsOptions().Reset();
    CTalOptionsDlg sheet;
    QVERIFY(sheet.OpenAtPage(CTalOptionsDlg::WindowsPage));
    QWidget *page = sheet.PageWidget(CTalOptionsDlg::WindowsPage);
    auto *limit = item<QCheckBox>(page, CWindowsOptionsPage::IDC_LIMIT);
    auto *maxWindows = item<QSpinBox>(page, CWindowsOptionsPage::IDC_MAX_WINDOWS);
    // The number can be edited only while the limit is on, so the check box has to be clicked
    // before anything is typed.
    QVERIFY(!maxWindows->isEnabled());
    limit->click();
    QVERIFY(maxWindows->isEnabled());
    maxWindows->setFocus();
    maxWindows->selectAll();
    // After the first key the box holds 2, which is below the least value of 9. The box has to let
    // that stand until the 0 follows.
    QTest::keyClicks(maxWindows, u"20"_s);
    auto *recycle = item<QCheckBox>(page, CWindowsOptionsPage::IDC_RECYCLE);
    recycle->click();
    auto *minutes = item<QSpinBox>(page, CWindowsOptionsPage::IDC_MINUTES);
    // The default of 10800 seconds, shown as 10800 / 60 = 180 minutes.
    QCOMPARE(minutes->value(), 180);
    // The 90 typed here has to reach the record as 90 * 60 = 5400.
    minutes->selectAll();
    QTest::keyClicks(minutes, u"90"_s);
    item<QRadioButton>(page, CWindowsOptionsPage::IDC_MANUAL_RESIZE)->click();
    auto *width = item<QSpinBox>(page, CWindowsOptionsPage::IDC_WIDTH);
    width->selectAll();
    // More than the widest allowed. The check after OK asks only that at most 1600 is stored, so
    // it holds whether the box refuses a digit or lowers the number.
    QTest::keyClicks(width, u"2000"_s);
    press(sheet, QDialogButtonBox::Ok);

    const WindowsOptions &options = GetWindowsOptions();
    QVERIFY(options.IsWindowLimitOn());
    QCOMPARE(options.GetMaxWindows(), 20);
    QVERIFY(options.IsAutoRecycling());
    // The page shows minutes; the record keeps seconds.
    QCOMPARE(options.GetAutoCloseTime(), 5400u);
    QVERIFY(!options.IsAutoResize());
    QVERIFY(options.GetWidth() <= 1600);
}

void OptionsSheetTest::lockPagePasswords()
{
    Lock &lock = GetBrowserLockOptions();
    QVERIFY(lock.SetAccessPassword(u"old"_s));
    lock.GetLockItems() = {{15001, false}, {15003, true}};
    QStringList messages;
    // Answers a message box at once, so that no box waits for a user, and keeps its text to be
    // compared below.
    CMessageBox::SetAnswerHook([&](const QString &text, int) {
        messages << text;
        return IDOK;
    });
    CTalOptionsDlg sheet;
    QVERIFY(sheet.OpenAtPage(CTalOptionsDlg::PasswordProtectPage));
    QWidget *page = sheet.PageWidget(CTalOptionsDlg::PasswordProtectPage);
    auto *password = item<QLineEdit>(page, CBrowserLockOptionsPage::IDC_PASSWORD);
    auto *confirm = item<QLineEdit>(page, CBrowserLockOptionsPage::IDC_CONFIRM);
    // Nothing of the password is shown.
    QVERIFY(password->text().isEmpty());
    QVERIFY(confirm->text().isEmpty());
    auto *items = item<QListWidget>(page, CBrowserLockOptionsPage::IDC_ITEMS);
    // The list shows the items of the record, in its order, so row 1 is item 15003, the one that
    // is on.
    QCOMPARE(items->count(), 2);
    QCOMPARE(items->item(1)->checkState(), Qt::Checked);

    // Untouched fields keep the password while the items change.
    item<QPushButton>(page, CBrowserLockOptionsPage::IDC_SELECT_ALL)->click();
    press(sheet, QDialogButtonBox::Apply);
    QVERIFY(lock.VerifyPassword(u"old"_s));
    // Item 15001 was off before Select All, so this shows that Apply took the items over while
    // both password fields were empty.
    QVERIFY(lock.IsLocked(15001));

    // Two different texts: refused, the sheet stays open on the page.
    QTest::keyClicks(password, u"new one"_s);
    QTest::keyClicks(confirm, u"new two"_s);
    press(sheet, QDialogButtonBox::Ok);
    QVERIFY(sheet.IsOpen());
    // The list holds this one message, which also shows that the Apply before it with empty fields
    // raised none.
    QCOMPARE(messages, QStringList{GetLangString(10452)});
    QVERIFY(lock.VerifyPassword(u"old"_s));

    // Thirteen asterisks typed in both fields are a new password.
    type(password, u"*************"_s);
    type(confirm, u"*************"_s);
    press(sheet, QDialogButtonBox::Ok);
    QVERIFY(!sheet.IsOpen());
    QVERIFY(lock.VerifyPassword(u"*************"_s));
    QVERIFY(!lock.VerifyPassword(u"old"_s));
    const QStringList stored = section(lock);
    // The section holds a hash, so the typed text must not be found in any of its lines.
    QVERIFY(!stored.join(u'\n').contains(u"*************"_s));
    QVERIFY(stored.contains(u"<property id=\"program_lock\" num=\"15001\" enable=\"true\"/>"_s));
}

// A number below the least is raised to it as the box is left; the range
// beside the box says why, read whole.
void OptionsSheetTest::windowLimitShowsItsRange()
{
    GetWindowsOptions().Reset();
    CTalOptionsDlg sheet;
    QVERIFY(sheet.OpenAtPage(CTalOptionsDlg::WindowsPage));
    QWidget *page = sheet.PageWidget(CTalOptionsDlg::WindowsPage);
    item<QCheckBox>(page, CWindowsOptionsPage::IDC_LIMIT)->click();
    auto *maxWindows = item<QSpinBox>(page, CWindowsOptionsPage::IDC_MAX_WINDOWS);
    auto *range = item<QLabel>(page, CWindowsOptionsPage::IDC_MAX_WINDOWS_RANGE);
    QVERIFY(range);
    QVERIFY(range->isVisibleTo(page));
    QCOMPARE(range->text(), u"(9 to 99)"_s);
    // The width the text needs in the label's own font must not exceed the label, or its end would
    // be cut off. The next two checks keep the label right of the box and within the page.
    QVERIFY(range->fontMetrics().horizontalAdvance(range->text()) <= range->width());
    QVERIFY(range->x() >= maxWindows->geometry().right());
    QVERIFY(range->geometry().right() <= page->width());

    QVERIFY(QTest::qWaitForWindowActive(&sheet));
    maxWindows->setFocus();
    maxWindows->selectAll();
    // A 6 could be the start of 60 to 69, so the box takes it while it is typed. Only leaving the
    // box settles the number, and then 6 goes up to 9.
    QTest::keyClicks(maxWindows, u"6"_s);
    QTest::keyClick(maxWindows, Qt::Key_Tab);
    QCOMPARE(maxWindows->text(), u"9"_s);
    press(sheet, QDialogButtonBox::Ok);
    QCOMPARE(GetWindowsOptions().GetMaxWindows(), 9);
}

// The two labels beside the password fields are read whole: the fields
// once covered the end of "... for program access:".
void OptionsSheetTest::lockPageLabelsShowTheirWholeText()
{
    CTalOptionsDlg sheet;
    QVERIFY(sheet.OpenAtPage(CTalOptionsDlg::PasswordProtectPage));
    QWidget *page = sheet.PageWidget(CTalOptionsDlg::PasswordProtectPage);
    const int fields = item<QLineEdit>(page, CBrowserLockOptionsPage::IDC_PASSWORD)->x();
    // Both fields start at the same x, so one number serves as the limit for both labels below.
    QCOMPARE(item<QLineEdit>(page, CBrowserLockOptionsPage::IDC_CONFIRM)->x(), fields);
    for (const int id : {CBrowserLockOptionsPage::IDC_PASSWORD_LABEL, CBrowserLockOptionsPage::IDC_CONFIRM_LABEL}) {
        auto *label = item<QLabel>(page, id);
        const int needed = label->fontMetrics().horizontalAdvance(label->text());
        // Two things can hide the end of a label: a text wider than the label, checked here, and a
        // label that reaches under the field, checked next. Ending exactly where the field begins
        // is allowed.
        QVERIFY2(needed <= label->width(),
                 qPrintable(u"%1 needs %2, has %3"_s.arg(label->text()).arg(needed).arg(label->width())));
        QVERIFY2(label->x() + label->width() <= fields, qPrintable(label->text()));
    }
}

void OptionsSheetTest::lockPageDisabledKeepsItems()
{
    Lock &lock = GetBrowserLockOptions();
    QVERIFY(lock.SetAccessPassword(u"old"_s));
    lock.GetLockItems() = {{15001, false}, {15004, true}};
    CTalOptionsDlg sheet;
    QVERIFY(sheet.OpenAtPage(CTalOptionsDlg::PasswordProtectPage));
    QWidget *page = sheet.PageWidget(CTalOptionsDlg::PasswordProtectPage);
    // The items are cleared first and protection is disabled after that. OK then has to store the
    // disabled flag and leave the items in the record alone.
    item<QPushButton>(page, CBrowserLockOptionsPage::IDC_CLEAR_ALL)->click();
    item<QCheckBox>(page, CBrowserLockOptionsPage::IDC_DISABLE)->click();
    QVERIFY(!item<QLineEdit>(page, CBrowserLockOptionsPage::IDC_PASSWORD)->isEnabled());
    press(sheet, QDialogButtonBox::Ok);
    QVERIFY(lock.IsPasswordDisabled());
    QVERIFY(!lock.IsLocked(15004));
    // Turning protection on again in the record brings the old state to light: 15004 is still
    // locked, although its check was cleared on the page.
    lock.SetPasswordDisabled(false);
    QVERIFY(lock.IsLocked(15004));
}

void OptionsSheetTest::agentPage()
{
    UserAgentOptions &agents = GetUserAgentOptions();
    agents.Reset();
    agents.AddAgent(u"One"_s, u"Agent/1"_s);
    agents.AddAgent(u"Two"_s, u"Agent/2"_s);
    agents.SelectAgentByValue(u"Agent/2"_s);
    CTalOptionsDlg sheet;
    QVERIFY(sheet.OpenAtPage(CTalOptionsDlg::BrowserIdPage));
    auto *page = qobject_cast<CUserAgentIDOptionsPage *>(sheet.PageWidget(CTalOptionsDlg::BrowserIdPage));
    QVERIFY(page);
    QCOMPARE(page->SelectedText(), u"Agent/2"_s);
    // Editing the chosen agent changes what is sent.
    CUserAgentIDOptionsPage::SetAgentPrompt([](const QString &, const UserAgentOptions::Agent &current) {
        return std::optional<UserAgentOptions::Agent>({current.first, u"Agent/2.1"_s});
    });
    // Editing works on the list's current row, so the second agent, which is also the chosen one,
    // is made current first.
    page->AgentList()->setCurrentItem(page->AgentList()->topLevelItem(1));
    page->EditAgent();
    QCOMPARE(item<QLineEdit>(page, CUserAgentIDOptionsPage::IDC_SELECTED)->text(), u"Agent/2.1"_s);
    // A text that is listed already is not added.
    CUserAgentIDOptionsPage::SetAgentPrompt([](const QString &, const UserAgentOptions::Agent &) {
        return std::optional<UserAgentOptions::Agent>({u"Copy"_s, u"Agent/1"_s});
    });
    page->NewAgent();
    // The description "Copy" is new, but the text Agent/1 is listed already, so the list stays at
    // two rows.
    QCOMPARE(page->AgentList()->topLevelItemCount(), 2);
    // Moving the chosen agent up: it is chosen under its new index.
    page->MoveAgent(-1);
    // After the move the list reads Two, One. The choice follows its agent from index 1 to index 0
    // and does not stay on the old position.
    press(sheet, QDialogButtonBox::Ok);
    QCOMPARE(agents.GetSelectedIndex(), 0);
    QCOMPARE(agents.GetSelectedUserAgent(), u"Agent/2.1"_s);
    // OK reaches the registry as well as the record, so the next reader of the user agent gets the
    // edited text.
    QCOMPARE(CRegistry::GetUserAgent(), u"Agent/2.1"_s);

    QVERIFY(sheet.OpenAtPage(CTalOptionsDlg::BrowserIdPage));
    // The page is fetched again for the second opening, and the pointer from the first one is not
    // used any further.
    page = qobject_cast<CUserAgentIDOptionsPage *>(sheet.PageWidget(CTalOptionsDlg::BrowserIdPage));
    item<QCheckBox>(page, CUserAgentIDOptionsPage::IDC_DO_NOT_SEND)->click();
    QVERIFY(!page->AgentList()->isEnabled());
    press(sheet, QDialogButtonBox::Ok);
    QCOMPARE(CRegistry::GetUserAgent(), u"****"_s);
}

// A committed auto-complete record reaches the registry's copy of its
// switches, whoever commits it.
void OptionsSheetTest::registryFollowsAutoComplete()
{
    AutoCompleteOptions &options = GetAutoCompleteOptions();
    // Web search gets the opposite value of its neighbours, so switches that are mixed up fail the
    // comparison. Running both values shows each switch going both ways.
    for (const bool on : {false, true}) {
        options.SetWebAddress(on);
        options.SetWebSearch(!on);
        options.SetWebForm(on);
        QVERIFY(GetOptionsModel().Commit(options));
        QCOMPARE(CRegistry::IsWebAddressAutoComplete(), on);
        QCOMPARE(CRegistry::IsWebSearchAutoComplete(), !on);
        QCOMPARE(CRegistry::IsWebFormAutoComplete(), on);
    }
    // The registry's copies outlive this test and follow a commit, so the defaults are committed
    // and not just set in the record.
    options.Reset();
    QVERIFY(GetOptionsModel().Commit(options));
}

void OptionsSheetTest::generalStartupCheck_data()
{
    QTest::addColumn<bool>("stored");
    QTest::addColumn<bool>("checkDefault");
    QTest::addColumn<bool>("appStartup");
    QTest::addColumn<int>("launcherAnswer");
    QTest::addColumn<int>("userAnswer");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<bool>("checkAfter");
    // The expected commands are written in the same form the callbacks below record them, "ask"
    // with the command and "post" with the command and its argument.
    const QString isDefault = u"ask %1"_s.arg(LauncherCommand::IsDefaultBrowser);
    const QString makeDefault = u"post %1 0"_s.arg(LauncherCommand::RegisterDefault);
    const QString isAutostart = u"ask %1"_s.arg(LauncherCommand::IsAutostart);
    const QString setAutostart = u"post %1 1"_s.arg(LauncherCommand::SetAutostart);
    // Both options are on, yet nothing may be asked or posted: with no stored section the check
    // has to stay quiet and leave the options alone.
    QTest::newRow("new data folder") << false << true << true << 2 << 1 << QStringList{} << true;
    QTest::newRow("nothing to check") << true << false << false << 2 << 1 << QStringList{} << false;
    // A launcher answer of 1 means yes, so nobody is asked and nothing is registered.
    QTest::newRow("already the default") << true << true << false << 1 << 1 << QStringList{isDefault} << true;
    // The answer 2 means that another browser is the default. The user is asked, says yes with 1,
    // and only then is the registering posted.
    QTest::newRow("made the default") << true << true << false << 2 << 1
                                      << QStringList{isDefault, u"question"_s, makeDefault} << true;
    // The user's 2 declines and also clears the wish to be asked again, so nothing is posted and
    // the option ends up off.
    QTest::newRow("declined, stop asking") << true << true << false << 2 << 2
                                           << QStringList{isDefault, u"question"_s} << false;
    QTest::newRow("autostart registered") << true << false << true << 1 << 1 << QStringList{isAutostart} << false;
    // Autostart that is wanted but not registered is set again without a question, unlike the
    // default browser.
    QTest::newRow("autostart registered again") << true << false << true << 2 << 1
                                                << QStringList{isAutostart, setAutostart} << false;
    // An answer that is neither 1 nor 2 is handled like 2: the command is posted all the same.
    QTest::newRow("no launcher") << true << false << true << 6 << 1 << QStringList{isAutostart, setAutostart}
                                 << false;
}

// Runs once the frame is shown, never for a new data folder; the autostart
// command says that it registers.
void OptionsSheetTest::generalStartupCheck()
{
    QFETCH(bool, stored);
    QFETCH(bool, checkDefault);
    QFETCH(bool, appStartup);
    QFETCH(int, launcherAnswer);
    QFETCH(int, userAnswer);
    QFETCH(QStringList, commands);
    QFETCH(bool, checkAfter);
    GeneralOptions &options = GetGeneralOptions();
    const QStringList lines{u"<property id=\"default_browser\" enable=\"%1\"/>"_s.arg(checkDefault ? u"true"_s : u"false"_s),
                            u"<property id=\"app_startup\" enable=\"%1\"/>"_s.arg(appStartup ? u"true"_s : u"false"_s)};
    XmlObj::Lines document;
    document.Insert(options.GetBeginTag(), -1);
    // Without stored lines the section is just its two tags, which is how a new data folder looks
    // to Load.
    for (const QString &line : stored ? lines : QStringList{})
        document.Insert(line, -1);
    document.Insert(options.GetEndTag(), -1);
    QVERIFY(options.Load(&document));
    // Set after Load, so the options are on while the record still knows that nothing was read.
    // This tells "never stored" apart from "switched off".
    if (!stored) {
        options.SetCheckDefaultBrowser(checkDefault);
        options.SetAppStartup(appStartup);
    }
    QStringList seen;
    // The three callbacks take the place of asking the launcher, sending it a command and asking
    // the user. They write into one list, so the order of the calls is checked too.
    GeneralStartupCheck::Run(
        [&](int command, int) {
            seen << u"ask %1"_s.arg(command);
            return launcherAnswer;
        },
        [&](int command, int argument) { seen << u"post %1 %2"_s.arg(command).arg(argument); },
        [&](bool &alwaysCheck) {
            seen << u"question"_s;
            // The flag is handed back through the reference: an answer of 1 keeps the check for
            // the next start, and 2 ends it.
            alwaysCheck = userAnswer == 1;
            return userAnswer;
        });
    QCOMPARE(seen, commands);
    QCOMPARE(options.IsCheckDefaultBrowser(), checkAfter);
}

TALIRO_TEST_MAIN(OptionsSheetTest)
#include "tst_optionssheet.moc"
