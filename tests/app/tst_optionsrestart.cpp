/*
 * Sets options through the commands and pages of a real main frame, closes the program cleanly and
 * runs the same executable again to see whether the values were kept. The main function picks the
 * test class: without the environment variable it runs OptionsRestartTest, with it
 * SecondStartTest. The first process sets by commands, then by pages, ends the frame and only then
 * starts the second, so everything is on disk by that time. The two share no memory; the values
 * pass through the data folder, and both take the expected ones from the same constants.
 */
#include "app/mainframe/CMainFrame.h"
#include "app/mainframe/CommandTable.h"
#include "app/shell/CBrowserApp.h"
#include "app/shell/CExitQDlg.h"
#include "app/webwindow/CWebFrame.h"
#include "app/webwindow/CWebThread.h"
#include "content/search/CSearchPanel.h"
#include "controls/C2EditInput.h"
#include "controls/CMessageBox.h"
#include "controls/CSingleEditDlg.h"
#include "controls/DialogTemplate.h"
#include "controls/MessageBoxes.h"
#include "core/messages/CommandIds.h"
#include "core/options/AutoUpdateOptions.h"
#include "core/options/BrowserLockOptions.h"
#include "core/options/CClockOption.h"
#include "core/options/DownloadsOptions.h"
#include "core/options/GeneralOptions.h"
#include "core/options/HistoryOptions.h"
#include "core/options/PopupControlOptions.h"
#include "core/options/SessionsOptions.h"
#include "core/options/TaskbarOptions.h"
#include "core/options/URLFilteringOptions.h"
#include "core/options/UserAgentOptions.h"
#include "core/options/WebSearchOptions.h"
#include "core/options/WindowsOptions.h"
#include "core/stores/typed/QueryHistory.h"
#include "core/windows/MainFrameState.h"
#include "gui/VirtualKey.h"
#include "options/CAutoUpdateOptionsPage.h"
#include "options/CBrowserLockOptionsPage.h"
#include "options/CDownloadsOptionsPage.h"
#include "options/CGeneralOptionsPage.h"
#include "options/CHistoryOptionsPage.h"
#include "options/CNewQueryOptionDlg.h"
#include "options/CPopupControlOptionsPage.h"
#include "options/CSessionsPage.h"
#include "options/CTalOptionsDlg.h"
#include "options/CTaskbarOptionsPage.h"
#include "options/CURLFilteringPage.h"
#include "options/CUserAgentIDOptionsPage.h"
#include "options/CWebSearchOptionsPage.h"
#include "options/CWindowsOptionsPage.h"
#include "taskbar/clock/CClockConfigDlg.h"
#include "taskbar/CTaskCtrl.h"
#include "taskbar/CTaskPanel.h"
#include "tests/common/ProgramPhase.h"
#include "transfer/CFileTransferPanel.h"
#include "tests/common/MainFrameFixture.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"
#include "tests/common/WaitUntil.h"
#include "tests/common/WhenModal.h"
#include "tests/webview/WebEngineArgs.h"
#include "webview/CWebView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTreeWidget>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Set in the environment of the second start.
const char SecondStartVariable[] = "TALIRO_TEST_SECOND_START";

// The first process enters these values and the second compares with them. A new value has to
// differ from the program's default, or a lost setting would look like a kept one.
const QString HomePage = u"http://home.example/start"_s;
const QString AllowedSite = u"allowed.example"_s;
const QString BlockedPattern = u"blocked.page"_s;
const QString ClockFormat = u"hh:mm"_s;
const QString ProviderName = u"Own Search"_s;
// The %s is part of the stored address and is compared as plain text.
const QString ProviderQuery = u"http://search.example/find?q=%s"_s;
// Reached by typing 13 and taking one day off with the slider.
constexpr int HistoryDays = 12;
constexpr int SearchLimit = 42;
constexpr int WindowLimit = 12;
constexpr int TransferPanelHeight = 260;
// A zero-based row, so the third agent, and the list needs at least three.
constexpr int ChosenAgent = 2;
constexpr int ClockWidth = 220;
// Entered in minutes and read back in seconds: 25 becomes 1500.
constexpr int RecycleMinutes = 25;
// The x goes into the page's left box and the y into its top box.
const QPoint WindowPlace(30, 40);
constexpr int WindowWidth = 700;
const QPoint PopupPlace(50, 60);

// Read from the environment at each call, so the variable may be set after static initialisation.
// The second process gets a copy of the environment and so computes the same path.
QString SessionFolder()
{
    return qEnvironmentVariable("TALIRO_HOME") + u"/my-sessions"_s;
}

// Unlike the session folder, this one is only typed into the page; the test does not create it.
QString DownloadFolder()
{
    return qEnvironmentVariable("TALIRO_HOME") + u"/downloads-here"_s;
}

// Gives null when the control is not of the type asked for. Most callers use the result at once,
// so the type and the id have to fit each other.
template<typename W>
W *item(QWidget *page, int id)
{
    return qobject_cast<W *>(DialogTemplate::item(page, id));
}

// Sets a box on a page the way a click does, from the other state.
void ClickTo(QWidget *page, int id, bool on)
{
    // QAbstractButton covers check boxes, radio buttons and push buttons alike.
    auto *box = item<QAbstractButton>(page, id);
    QVERIFY(box);
    // The box has to start in the other state. This also proves that the value differs from what a
    // start without the saved setting would show.
    QCOMPARE(box->isChecked(), !on);
    box->click();
    // Read again after the click, as a disabled box, for instance, would stay as it was.
    QVERIFY2(box->isChecked() == on, qPrintable(box->text() + u" did not take the click"_s));
}

// Runs the action once the next modal dialog of the type shows.
template<typename Dialog>
std::shared_ptr<bool> WhenShown(std::function<void(Dialog *)> action)
{
    // Shared by the caller and the callback, whichever lives longer. It turns true only after the
    // action has run, so waiting for it also waits for the action.
    auto done = std::make_shared<bool>(false);
    // Has to be armed before the step that opens the dialog, because a modal dialog may keep that
    // step from returning until it is closed.
    WhenModal<Dialog>(qApp, [done, action](Dialog *dialog) {
        action(dialog);
        *done = true;
    });
    return done;
}

std::shared_ptr<bool> AnswerPrompt(const QString &typed)
{
    // The text is captured by value, since the dialog shows after this function has returned.
    return WhenShown<CSingleEditDlg>([typed](CSingleEditDlg *dialog) {
        dialog->findChild<QLineEdit *>()->setText(typed);
        dialog->accept();
    });
}

} // namespace

// Every options record: a value set through its page or command in the
// real main frame, a clean close, and a second start of the program in a
// fresh process on the same data folder, which finds each value in force.
class OptionsRestartTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void valuesSetSurviveARestart();

private:
    void SetByCommands();
    void SetByPages();
    void CloseCleanly();

    MainFrameFixture m_fixture;
    // Borrowed from the fixture, and set to null before the frame is ended.
    CMainFrame *m_frame = nullptr;
    // The texts of the message boxes answered since initTestCase. SetByPages ends by requiring
    // that there were none.
    QStringList m_boxes;
};

void OptionsRestartTest::initTestCase()
{
    QVERIFY(m_fixture.loadData());
    // The start options are loaded before one of them is changed below, so loading cannot undo the
    // change, and both come before the frame is built.
    CBrowserApp::LoadStartOptions();
    SetTearingDown(false);
    GetGeneralOptions().SetStartupOption(GeneralOptions::NoOpen);
    // Each box is answered with IDOK but its text is kept, so a complaint about an entered value
    // cannot pass unseen.
    CMessageBox::SetAnswerHook([this](const QString &text, int) {
        m_boxes << text;
        return IDOK;
    });
    QVERIFY(m_fixture.buildFrame());
    m_frame = m_fixture.frame();
}

void OptionsRestartTest::cleanupTestCase()
{
    // The hook holds a pointer to this object, so it is removed before the object goes.
    CMessageBox::SetAnswerHook(nullptr);
}

// The popup mode, a site allowed popups, a blocked address and each
// page-content switch, from the menus' commands and keys over a page; the
// clock and the task bar hidden and the File Transfers panel shown from
// the View menu, the panel made taller; the search panel's tabs put at
// the bottom from its tab menu.
void OptionsRestartTest::SetByCommands()
{
    const QString address = m_fixture.url("/a");
    QPointer<CWebFrame> window = m_fixture.openWindow(address);
    QVERIFY(window);
    // The commands below act on the page in the window, so it has to be there first.
    QTRY_COMPARE_WITH_TIMEOUT(window->Thread()->WebView()->GetLocationURL(), address, 15000);

    // Armed before the command, whose prompt takes the site's name. The flag then shows that the
    // prompt really came up.
    std::shared_ptr<bool> answered = AnswerPrompt(AllowedSite);
    QVERIFY(m_frame->OnCommand(Command::AllowPopupsFromSite));
    QTRY_VERIFY(*answered);
    answered = AnswerPrompt(BlockedPattern);
    // Nine past F1 is F10. The key opens a prompt for the address to block, and a result of 1
    // means that the frame took the key.
    QCOMPARE(m_frame->OnShortcut(Platform::WParam(VirtualKey::F1 + 9), 0), Platform::LResult(1));
    QTRY_VERIFY(*answered);
    QVERIFY(m_frame->OnCommand(Command::BlockAllPopups));
    // Each switch's off command follows its on command.
    for (const CommandTable::ContentSwitch &entry : CommandTable::ContentSwitches()) {
        // The switch is read back at once. The second start walks the same table and expects each
        // entry to be off again.
        QVERIFY(m_frame->OnCommand(entry.onCommand + 1));
        QVERIFY(!entry.get());
    }
    QVERIFY(m_fixture.closeAllFrames());

    CTaskPanel *tasks = m_frame->GetTaskPanel();
    // The command switches the band over, so sent once it hides the clock. The task bar below goes
    // the same way.
    QVERIFY(m_frame->OnCommand(Command::Clock));
    QVERIFY(!tasks->GetBandVisible(CTaskPanel::ClockBand));
    QVERIFY(m_frame->OnCommand(Command::TaskBar));
    QVERIFY(!tasks->GetBandVisible(CTaskPanel::TaskBarBand));
    QVERIFY(m_frame->OnCommand(Command::FileTransfers));
    CFileTransferPanel *transfers = m_frame->GetFileTransferPanel();
    QVERIFY(transfers->isVisible());
    CSearchPanel *search = m_frame->GetSearchPanel();
    QVERIFY(search->OnSearchCommand(CSearchPanel::TabsAtBottomCommand));
    // The position 1 stands for tabs at the bottom, and the second start looks for the same
    // number.
    QCOMPARE(search->TabPosition(), 1);
    // Made taller once its first layout is done, as a drag of its edge does.
    QTRY_VERIFY([&] {
        // Repeated at each try, since a layout pass still to come could undo a single resize. The
        // wait ends when the panel is exactly 260 high.
        m_frame->resizeDocks({transfers}, {TransferPanelHeight}, Qt::Vertical);
        return transfers->height() == TransferPanelHeight;
    }());
}

// A value on every page of the options sheet, and the clock's format,
// width and calendar through the task-bar page, then OK.
void OptionsRestartTest::SetByPages()
{
    QVERIFY(m_frame->OnCommand(Command::Options));
    CTalOptionsDlg *sheet = m_frame->GetOptionsDlg();
    // The sheet may open through the event loop, so its pages are not touched before it reports
    // itself open.
    QTRY_VERIFY(sheet->IsOpen());
    // Selects the page before asking for its widget, as a person has to turn to a page before
    // using it.
    const auto page = [sheet](int number) {
        sheet->SelectPage(number);
        return sheet->PageWidget(number);
    };

    QWidget *general = page(CTalOptionsDlg::GeneralPage);
    item<QLineEdit>(general, CGeneralOptionsPage::IDC_HOME_PAGE)->setText(HomePage);
    ClickTo(general, CGeneralOptionsPage::IDC_MINIMIZE, true);
    ClickTo(general, CGeneralOptionsPage::IDC_CHECK_DEFAULT, true);
    QWidget *update = page(CTalOptionsDlg::AutoUpdatePage);
    // Clicked without a look at its state beforehand. The second start checks the result by
    // expecting CheckAtStart.
    item<QAbstractButton>(update, CAutoUpdateOptionsPage::IDC_AT_START)->click();
    ClickTo(update, CAutoUpdateOptionsPage::IDC_AUTO_INSTALL, false);

    QWidget *taskbar = page(CTalOptionsDlg::TaskbarPage);
    auto *group = item<QCheckBox>(taskbar, CTaskbarOptionsPage::IDC_AUTO_GROUP);
    // Asked first because the click only turns the state over: from checked it switches grouping
    // off.
    QVERIFY(group->isChecked());
    group->click();
    ClickTo(taskbar, CTaskbarOptionsPage::IDC_FRONT, true);
    ClickTo(taskbar, CTaskbarOptionsPage::IDC_FLAT, true);
    ClickTo(taskbar, CTaskbarOptionsPage::IDC_DEFAULT_STYLE, false);
    // Armed before the Customize button is clicked. The clock's dialog is accepted on its own
    // while the options sheet stays open behind it.
    const std::shared_ptr<bool> clockSet = WhenShown<CClockConfigDlg>([](CClockConfigDlg *dialog) {
        item<QLineEdit>(dialog, CClockConfigDlg::IDC_FORMAT)->setText(ClockFormat);
        item<QSpinBox>(dialog, CClockConfigDlg::IDC_WIDTH)->setValue(ClockWidth);
        ClickTo(dialog, CClockConfigDlg::IDC_CALENDAR, false);
        dialog->accept();
    });
    item<QAbstractButton>(taskbar, CTaskbarOptionsPage::IDC_CUSTOMIZE_CLOCK)->click();
    QTRY_VERIFY(*clockSet);

    QWidget *sessions = page(CTalOptionsDlg::SessionsPage);
    // The folder is created first, so the path typed into the page exists.
    QVERIFY(QDir().mkpath(SessionFolder()));
    // The default folder is switched off before another one is typed.
    ClickTo(sessions, CSessionsPage::IDC_USE_DEFAULT, false);
    item<QLineEdit>(sessions, CSessionsPage::IDC_FOLDER)->setText(SessionFolder());
    item<QCheckBox>(sessions, CSessionsPage::IDC_DISABLE)->click();
    QWidget *history = page(CTalOptionsDlg::HistoryPage);
    // One day more typed, one taken off with the slider's arrow key.
    auto *days = item<QLineEdit>(history, CHistoryOptionsPage::IDC_DAYS);
    // Selecting the text makes the typed number replace the old one instead of adding digits to
    // it.
    days->selectAll();
    QTest::keyClicks(days, QString::number(HistoryDays + 1));
    auto *slider = item<QSlider>(history, CHistoryOptionsPage::IDC_SLIDER);
    // Typing moved the slider to 13. The arrow key then takes it to 12 and the text has to follow,
    // so the two controls are checked in both directions.
    QCOMPARE(slider->value(), HistoryDays + 1);
    QTest::keyClick(slider, Qt::Key_Left);
    QCOMPARE(days->text(), QString::number(HistoryDays));
    ClickTo(history, CHistoryOptionsPage::IDC_AUTO_CLEANUP, true);
    QWidget *search = page(CTalOptionsDlg::WebSearchPage);
    item<QSpinBox>(search, CWebSearchOptionsPage::IDC_MAX_QUERIES)->setValue(SearchLimit);
    // A search provider of one's own: New, "make your own", name and address.
    const std::shared_ptr<bool> ownChosen = WhenShown<CNewQueryOptionDlg>([](CNewQueryOptionDlg *dialog) {
        item<QAbstractButton>(dialog, CNewQueryOptionDlg::IDC_CUSTOM)->click();
        dialog->accept();
    });
    const std::shared_ptr<bool> providerTyped = WhenShown<C2EditInput>([](C2EditInput *dialog) {
        // The first line of the two-line dialog goes by the id that CSingleEditDlg defines; only
        // the second has an id of its own.
        item<QLineEdit>(dialog, CSingleEditDlg::IDC_EDIT)->setText(ProviderName);
        item<QLineEdit>(dialog, C2EditInput::IDC_EDIT2)->setText(ProviderQuery);
        dialog->accept();
    });
    item<QAbstractButton>(search, CWebSearchOptionsPage::IDC_INSERT)->click();
    QTRY_VERIFY(*ownChosen && *providerTyped);
    // Done last on this page, so the limit and the provider are entered while web search is still
    // on.
    ClickTo(search, CWebSearchOptionsPage::IDC_DISABLE, true);
    // The sheet goes on to other pages and comes back to this one before OK, so the typed folder
    // has to survive a change of page.
    item<QLineEdit>(page(CTalOptionsDlg::DownloadsPage), CDownloadsOptionsPage::IDC_FOLDER)->setText(DownloadFolder());
    QWidget *popups = page(CTalOptionsDlg::PopupControlPage);
    ClickTo(popups, CPopupControlOptionsPage::IDC_BLOCK_DIALOGS, false);
    ClickTo(popups, CPopupControlOptionsPage::IDC_NO_NOTICE, true);
    // The box is worded the other way round from the option: ticking it means no notice, and the
    // second start expects IsBlockedNotify to be false.
    ClickTo(page(CTalOptionsDlg::UrlFilterPage), CURLFilteringPage::IDC_NO_NOTICE, true);
    QWidget *downloads = page(CTalOptionsDlg::DownloadsPage);
    ClickTo(downloads, CDownloadsOptionsPage::IDC_IN_DIALOG, true);
    ClickTo(downloads, CDownloadsOptionsPage::IDC_PROMPT_COMPLETE, false);
    QWidget *windows = page(CTalOptionsDlg::WindowsPage);
    // setChecked leaves a box that is already on as it is, where ClickTo would fail on it.
    item<QCheckBox>(windows, CWindowsOptionsPage::IDC_LIMIT)->setChecked(true);
    item<QSpinBox>(windows, CWindowsOptionsPage::IDC_MAX_WINDOWS)->setValue(WindowLimit);
    ClickTo(windows, CWindowsOptionsPage::IDC_RECYCLE, true);
    item<QSpinBox>(windows, CWindowsOptionsPage::IDC_MINUTES)->setValue(RecycleMinutes);
    ClickTo(windows, CWindowsOptionsPage::IDC_HIDE_CAPTION, true);
    // The manual choice is ticked before the numbers are entered. The second start reads it back
    // as automatic placing being off.
    ClickTo(windows, CWindowsOptionsPage::IDC_MANUAL_PLACE, true);
    item<QSpinBox>(windows, CWindowsOptionsPage::IDC_LEFT)->setValue(WindowPlace.x());
    item<QSpinBox>(windows, CWindowsOptionsPage::IDC_TOP)->setValue(WindowPlace.y());
    ClickTo(windows, CWindowsOptionsPage::IDC_MANUAL_RESIZE, true);
    item<QSpinBox>(windows, CWindowsOptionsPage::IDC_WIDTH)->setValue(WindowWidth);
    ClickTo(windows, CWindowsOptionsPage::IDC_MANUAL_POPUP, true);
    item<QSpinBox>(windows, CWindowsOptionsPage::IDC_POPUP_LEFT)->setValue(PopupPlace.x());
    item<QSpinBox>(windows, CWindowsOptionsPage::IDC_POPUP_TOP)->setValue(PopupPlace.y());
    item<QCheckBox>(page(CTalOptionsDlg::PasswordProtectPage), CBrowserLockOptionsPage::IDC_DISABLE)->click();
    // Another browser id chosen, then none sent.
    QWidget *browserId = page(CTalOptionsDlg::BrowserIdPage);
    auto *agents = item<QTreeWidget>(browserId, CUserAgentIDOptionsPage::IDC_AGENTS);
    // Row 2 exists only in a list of three or more, and topLevelItem would give null otherwise.
    QVERIFY(agents->topLevelItemCount() > ChosenAgent);
    agents->setCurrentItem(agents->topLevelItem(ChosenAgent));
    // The choice is made before sending is switched off, and the second start wants both: row 2
    // still selected and no id sent.
    item<QAbstractButton>(browserId, CUserAgentIDOptionsPage::IDC_SET_DEFAULT)->click();
    item<QCheckBox>(browserId, CUserAgentIDOptionsPage::IDC_DO_NOT_SEND)->click();

    // The sheet closes with OK, so what was entered on the pages is taken over together.
    sheet->Buttons()->button(QDialogButtonBox::Ok)->click();
    QTRY_VERIFY(!sheet->IsOpen());
    // Covers the commands as well as the pages, and prints the texts of any boxes when it fails.
    QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'\n')));
}

// The exit question's choice, then the program's own closing road, to the
// end of the frame.
void OptionsRestartTest::CloseCleanly()
{
    {
        // The question is never shown; changing its combo box is enough to set the program's
        // choice. The inner block ends it before the frame that is its parent.
        CExitQDlg question(m_frame);
        // The index is looked up in the offered choices, so the test does not rely on their order.
        item<QComboBox>(&question, CExitQDlg::IDC_CHOICE)->setCurrentIndex(int(question.OfferedChoices().indexOf(CExitQDlg::Restart)));
        QCOMPARE(CExitQDlg::ProgramChoice(), int(CExitQDlg::Restart));
    }
    // Dropped first, since the frame it points to does not outlive the next call.
    m_frame = nullptr;
    QVERIFY(m_fixture.endFrame(30000));
}

void OptionsRestartTest::valuesSetSurviveARestart()
{
    // A failed check inside a helper returns from that helper only, so the result is asked for
    // after each step. Otherwise a half-done setup would go on into the second start and fail
    // there in many rows.
    SetByCommands();
    if (QTest::currentTestFailed())
        return;
    SetByPages();
    if (QTest::currentTestFailed())
        return;
    CloseCleanly();
    if (QTest::currentTestFailed())
        return;

    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Decides the test class in the new process. Without it the executable would run this same
    // test again and start yet another process.
    environment.insert(QString::fromLatin1(SecondStartVariable), u"1"_s);
    second.setProcessEnvironment(environment);
    // Standard error joins the output, so a failure message below shows both.
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(QCoreApplication::applicationFilePath(), TestProgram::Arguments({}));
    QVERIFY(second.waitForStarted());
    // Up to four minutes, as the second process builds a whole frame and loads pages.
    QVERIFY(second.waitForFinished(240000));
    const QString output = QString::fromLocal8Bit(second.readAll());
    // qExec returns the number of failed tests, so 0 means that each row passed.
    QVERIFY2(second.exitStatus() == QProcess::NormalExit && second.exitCode() == 0, qPrintable(output));
    // An exit code of 0 alone would not show which test ran. This line of the report proves that
    // the second class ran and reached the row, so renaming the class, the function or the row
    // means changing the text here too.
    QVERIFY2(output.contains(u"PASS   : SecondStartTest::valueInForce(blocked address refused)"_s), qPrintable(output));
}

// The second start: the program's start on the data folder the first
// process left, and each value in force.
class SecondStartTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void initTestCase();
    void valueInForce_data();
    void valueInForce();

private:
    // Whether a web window refused the blocked address (the server never saw it).
    bool BlockedAddressRefused();

    MainFrameFixture m_fixture;
};

void SecondStartTest::initTestCase()
{
    // Takes the data folder as the first process left it, where the first test's setup uses
    // loadData.
    QVERIFY(m_fixture.loadStoredData());
    QVERIFY(m_fixture.buildFrame());
}

// A page that never loads cannot be awaited directly, so a second page serves as the marker: once
// /b has been asked for, a request for the blocked address would have been seen as well.
bool SecondStartTest::BlockedAddressRefused()
{
    // The server has a page ready at the address, so it would load normally if the filter let it
    // through.
    m_fixture.server().setResponse("/" + BlockedPattern.toLatin1(), 200, MainFrameFixture::page("blocked"));
    m_fixture.openWindow(m_fixture.url("/") + BlockedPattern);
    // A page opened after it has loaded once the blocked one would have been asked for.
    CWebFrame *after = m_fixture.openWindow(m_fixture.url("/b"));
    const bool loaded = after && WaitUntil([&] { return !m_fixture.server().requestsFor("/b").isEmpty(); });
    // False as well when the marker page was never asked for, since a missing request then proves
    // nothing.
    const bool refused = loaded && m_fixture.server().requestsFor("/" + BlockedPattern.toLatin1()).isEmpty();
    // closeAllFrames stands first so that it runs whatever the result; behind a false refused it
    // would be skipped.
    return m_fixture.closeAllFrames() && refused;
}

// Reads the values while the rows are built, before the first comparison, so each row compares a
// stored pair and one wrong value does not hide the others.
void SecondStartTest::valueInForce_data()
{
    QTest::addColumn<QVariant>("inForce");
    QTest::addColumn<QVariant>("set");
    // Both sides go in as QVariant, so values of many types share the two columns. Enum values are
    // cast to int to match what the getters give.
    const auto row = [](const char *name, const QVariant &inForce, const QVariant &set) {
        QTest::newRow(name) << inForce << set;
    };
    CMainFrame *frame = m_fixture.frame();
    row("home page", CRegistry::GetHomePage(), HomePage);
    row("few resources", GetGeneralOptions().IsMinimizeResource(), true);
    row("default browser check", GetGeneralOptions().IsCheckDefaultBrowser(), true);
    row("update check", GetAutoUpdateOptions().GetUpdateCheck(), int(AutoUpdateOptions::CheckAtStart));
    row("updates installed", GetAutoUpdateOptions().IsAutoInstall(), false);
    row("task-bar kind", frame->GetTaskPanel()->GetKind(), int(CTaskCtrl::FlatKind));
    row("new tab place", GetTaskbarOptions().GetInsert(), int(TaskbarOptions::Front));
    row("tab style", GetTaskbarOptions().GetStyle(), int(TaskbarOptions::FlatButton));
    row("default draw style", GetTaskbarOptions().IsDefaultStyle(), false);
    row("clock format", GetClockOptions().GetFormat(), ClockFormat);
    row("clock width", GetClockOptions().GetWidth(false), ClockWidth);
    row("no calendar on a click", GetClockOptions().IsCalendarEnabled(), false);
    row("clock hidden", frame->GetTaskPanel()->GetBandVisible(CTaskPanel::ClockBand), false);
    row("task bar hidden", frame->GetTaskPanel()->GetBandVisible(CTaskPanel::TaskBarBand), false);
    row("file transfers shown", frame->GetFileTransferPanel()->isVisible(), true);
    row("file transfers height", frame->GetFileTransferPanel()->height(), TransferPanelHeight);
    row("search panel tabs at the bottom", frame->GetSearchPanel()->TabPosition(), 1);
    row("popup mode", GetPopupControlOptions().GetMode(), int(PopupControlOptions::BlockAll));
    row("allowed site", GetPopupControlOptions().GetAllowedSites(), QStringList{AllowedSite});
    row("page dialogs blocked", GetPopupControlOptions().IsBlockWebpageDialog(), false);
    row("no popup notice", GetPopupControlOptions().IsNoPopupNotify(), true);
    row("no blocked-address notice", GetURLFilterOptions().IsBlockedNotify(), false);
    // The whole list is compared, so the pattern has to be the only blocked address.
    row("blocked address", GetURLFilterOptions().GetUrls(), QStringList{BlockedPattern});
    // The row above shows that the address is stored, this one that it takes effect. The pages are
    // opened here, while the table is being built, and closed again.
    row("blocked address refused", BlockedAddressRefused(), true);
    // The rows are named after the command number, which tells a failed switch from the others.
    for (const CommandTable::ContentSwitch &entry : CommandTable::ContentSwitches())
        QTest::addRow("page-content switch %d", entry.onCommand) << QVariant(entry.get()) << QVariant(false);
    row("search limit", QueryHistory::Instance().GetLimit(), SearchLimit);
    row("no session files", GetSessionsOptions().IsSessionsDisabled(), true);
    row("session folder", GetSessionsOptions().GetSessionPath(), SessionFolder());
    row("history days", GetHistoryOptions().GetDaysTrack(), HistoryDays);
    row("history cleaned at exit", GetHistoryOptions().IsAutoCleanup(), true);
    row("web search off", GetWebSearchOptions().IsWebSearchDisabled(), true);
    const WebSearchOptions::Providers &providers = GetWebSearchOptions().GetProviders();
    // The list may hold other providers too, so the test looks for one that has both the name and
    // the address.
    row("own search provider", std::any_of(providers.begin(), providers.end(), [](const TalQueryEx &engine) {
            return engine.GetLabel() == ProviderName && engine.GetQueryUrl() == ProviderQuery;
        }), true);
    row("download folder", GetDownloadsOptions().GetDefaultPath(), DownloadFolder());
    row("download start", GetDownloadsOptions().GetStartDownload(), int(DownloadsOptions::InDialog));
    row("download complete notice", GetDownloadsOptions().IsPromptComplete(), false);
    const WindowsOptions &windows = GetWindowsOptions();
    row("window limit on", windows.IsWindowLimitOn(), true);
    row("window limit", windows.GetMaxWindows(), WindowLimit);
    row("unused windows closed", windows.IsAutoRecycling(), true);
    // 25 minutes come back as 1500 seconds.
    row("unused for seconds", int(windows.GetAutoCloseTime()), RecycleMinutes * 60);
    // A true value here goes with the ticked box that hides the caption, although the getter's
    // name reads the other way.
    row("caption hidden", windows.IsCaptionEnabled(), true);
    // Folds the switch and the place into one value: with automatic placing still on, x becomes -1
    // and cannot match 30. The width and the popup place below work the same way.
    row("window place", QPoint(windows.IsAutoPlace() ? -1 : windows.GetLeft(), windows.GetTop()), WindowPlace);
    row("window width", windows.IsAutoResize() ? -1 : windows.GetWidth(), WindowWidth);
    row("popup place", QPoint(windows.IsAutoPlacePopup() ? -1 : windows.GetPopupLeft(), windows.GetPopupTop()), PopupPlace);
    row("password protect off", GetBrowserLockOptions().IsPasswordDisabled(), true);
    row("browser id not sent", GetUserAgentOptions().IsSendId(), false);
    row("browser id chosen", GetUserAgentOptions().GetSelectedIndex(), ChosenAgent);
    // Set in CloseCleanly after the options sheet was closed, so it shows that a value changed
    // that late is kept too.
    row("exit question's choice", CExitQDlg::ProgramChoice(), int(CExitQDlg::Restart));
}

void SecondStartTest::valueInForce()
{
    QFETCH(QVariant, inForce);
    QFETCH(QVariant, set);
    QCOMPARE(inForce, set);
}

// A main function of its own is needed because one executable holds two test classes and runs just
// one of them in each process.
static int optionsRestartMain(int argc, char **argv)
{
    // QApplication goes on using the argument count and array it was given, so this object is
    // declared first and outlives it.
    WebEngineArgs appArgs(argc, argv);
    QApplication app(appArgs.Count(), appArgs.Values());
    // Fonts are laid out for 96 dpi whatever the screen, which keeps sizes in pixels alike in both
    // processes.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    QTEST_SET_MAIN_SOURCE_PATH
    if (qEnvironmentVariableIsSet(SecondStartVariable)) {
        SecondStartTest second;
        // The test gets the arguments as the process received them, not the list prepared for the
        // web engine.
        return QTest::qExec(&second, argc, argv);
    }
    OptionsRestartTest first;
    return QTest::qExec(&first, argc, argv);
}
TALIRO_TEST_REGISTER(optionsRestartMain)

#include "tst_optionsrestart.moc"
