/*
 * Tests the automatic update page against the state it shares with the program: one global options
 * record and the gui database that stores it as XML lines. Data runs from the record to a page's
 * controls when the page is built, back to the record on OK, and from there to the section of the
 * database. The tests check both ends of that path, and also start from a damaged section. The
 * rest press the page's buttons, with a link listener standing in for the launcher and a hook
 * answering message boxes. Because record, database and hook outlive a test, they are set back
 * around every run.
 */
#include "controls/DialogTemplate.h"
#include "controls/MessageBoxes.h"
#include "core/options/AutoUpdateOptions.h"
#include "core/options/OptionsSaveGate.h"
#include "core/program/LauncherLink.h"
#include "core/storage/CDatabaseManager.h"
#include "core/windows/MainFrameState.h"
#include "options/CAutoUpdateOptionsPage.h"
#include "options/CTalOptionsDlg.h"
#include "platform/DataFolder.h"
#include "platform/LinkListener.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTabWidget>
#include <QtTest>

using namespace Qt::StringLiterals;
using Page = CAutoUpdateOptionsPage;

namespace {

// Takes the page by reference and gives null when the control is missing or is not a W. Callers
// use the result at once, so W has to match the control's real class.
template<typename W>
W *item(const Page &page, int id)
{
    return qobject_cast<W *>(DialogTemplate::item(&page, id));
}

// Reads the section from memory, not from the file. The begin and end tags are part of the result,
// so a section without properties gives 2 lines. Lines come back without their indent.
QStringList section()
{
    const Page::Options &options = GetAutoUpdateOptions();
    XmlObj::Lines lines;
    XmlObj::ReadXmlSection(options.GetBeginTag(), options.GetEndTag(), GetDatabase(CDatabaseManager::Gui), &lines);
    return QStringList(lines.GetList().begin(), lines.GetList().end());
}

// Replaces the whole gui document in memory with one whose update section holds the given lines as
// they are, broken or not. Index -1 adds at the end, so the insert order is the document order.
void setSection(const QStringList &items)
{
    XmlObj::Lines document;
    document.Insert(u"<gui>"_s, -1);
    // A neighbour section, there so that a test can see that saving the update section leaves it
    // alone.
    document.Insert(u"\t<options_general>"_s, -1);
    document.Insert(u"\t</options_general>"_s, -1);
    document.Insert(u"\t<options_auto_update>"_s, -1);
    for (const QString &line : items)
        document.Insert(u"\t\t"_s + line, -1);
    document.Insert(u"\t</options_auto_update>"_s, -1);
    document.Insert(u"</gui>"_s, -1);
    *GetDatabase(CDatabaseManager::Gui) = document;
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data supplies
// rows for the slot of the same name, and init and cleanup run around every row, not just once for
// each slot.
class AutoUpdatePageTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pageShowsTheSettings_data();
    void pageShowsTheSettings();
    void pageEditsItsCopyUntilOK();
    void sheetShowsAFreshPageEachTime();
    void damagedSectionKeepsDefaults_data();
    void damagedSectionKeepsDefaults();
    void checkForUpdateAsksTheLauncherOnce_data();
    void checkForUpdateAsksTheLauncherOnce();
    void viewLogNeedsTheLog();
    void viewLogComesWithTheCheck_data();
    void viewLogComesWithTheCheck();

private:
    // Made once in initTestCase and kept for all tests, so a file one test writes can still be
    // there for the next.
    QScopedPointer<TestHome> m_home;
};

void AutoUpdatePageTest::initTestCase()
{
    m_home.reset(new TestHome);
    SetLangDatabaseTags(GetStringTable());
    // The string table has to be filled before a page is built, since tests compare button texts
    // with GetLangString. A failure here makes Qt Test skip all the tests.
    QVERIFY(GetStringTable().LoadLines(CDatabaseManager::DefaultLines(CDatabaseManager::Lang), QString()));
    // As the application does: options wait while the frame starts.
    SetOptionsSaveGate(&IsStartupInProgress);
}

// The base class goes first. Then the gui database and the record both return to defaults, because
// tests change them and they are global.
void AutoUpdatePageTest::init()
{
    TaliroTestCase::init();
    QVERIFY(CreateDefaultDatabase(CDatabaseManager::Gui));
    GetAutoUpdateOptions().Reset();
}

// Runs after a failed check too. Hooks set by the tests may hold references to their local lists,
// so the hook must go before the next test. The start-up flag is cleared because
// pageEditsItsCopyUntilOK ends with it set, which would block later saves.
void AutoUpdatePageTest::cleanup()
{
    CMessageBox::SetAnswerHook({});
    SetStartupInProgress(false);
}

void AutoUpdatePageTest::pageShowsTheSettings_data()
{
    QTest::addColumn<int>("updateCheck");
    QTest::addColumn<bool>("autoInstall");
    QTest::addColumn<bool>("autoUpdate");
    // In updateCheck 0 is the periodic check and 1 the check at start.
    QTest::newRow("defaults") << 0 << true << true;
    QTest::newRow("at start, asks first") << 1 << false << true;
    QTest::newRow("updates off") << 1 << true << false;
}

void AutoUpdatePageTest::pageShowsTheSettings()
{
    QFETCH(int, updateCheck);
    QFETCH(bool, autoInstall);
    QFETCH(bool, autoUpdate);
    Page::Options &options = GetAutoUpdateOptions();
    // The record is filled before the page is built: the page has to show it from construction,
    // with no further call.
    options.SetUpdateCheck(updateCheck);
    options.SetAutoInstall(autoInstall);
    options.SetAutoUpdate(autoUpdate);
    const Page page;
    QCOMPARE(item<QRadioButton>(page, Page::IDC_PERIODIC)->isChecked(), updateCheck == 0);
    QCOMPARE(item<QRadioButton>(page, Page::IDC_AT_START)->isChecked(), updateCheck == 1);
    QCOMPARE(item<QCheckBox>(page, Page::IDC_AUTO_INSTALL)->isChecked(), autoInstall);
    // The box says the opposite of the setting: autoUpdate true means an unticked box.
    QCOMPARE(item<QCheckBox>(page, Page::IDC_DISABLE)->isChecked(), !autoUpdate);
    for (const int id : {Page::IDC_PERIODIC, Page::IDC_AT_START, Page::IDC_AUTO_INSTALL})
        QCOMPARE(DialogTemplate::item(&page, id)->isEnabled(), autoUpdate);
    // Checking by hand stays possible with automatic updates off.
    QVERIFY(item<QPushButton>(page, Page::IDC_CHECK_NOW)->isEnabled());
    QCOMPARE(item<QPushButton>(page, Page::IDC_CHECK_NOW)->text(), GetLangString(10344) + u"..."_s);
    QCOMPARE(item<QCheckBox>(page, Page::IDC_DISABLE)->text(), GetLangString(10350));
    QCOMPARE(item<QPushButton>(page, Page::IDC_VIEW_LOG)->text(), GetLangString(10645));
    // Filling the controls from the record must not count as an edit.
    QVERIFY(!page.IsModified());
}

// Follows one edit through the page's copy, the record and the database in turn, and checks that
// the later stages stay unchanged until OK.
void AutoUpdatePageTest::pageEditsItsCopyUntilOK()
{
    Page page;
    QSignalSpy modified(&page, &Page::modified);
    item<QRadioButton>(page, Page::IDC_AT_START)->click();
    item<QCheckBox>(page, Page::IDC_AUTO_INSTALL)->click();
    item<QCheckBox>(page, Page::IDC_DISABLE)->click();
    // Choosing the start-up check also releases the periodic button, yet it may signal once only:
    // 3 clicks, 3 signals.
    QCOMPARE(modified.size(), 3);
    QVERIFY(page.IsModified());
    for (const int id : {Page::IDC_PERIODIC, Page::IDC_AT_START, Page::IDC_AUTO_INSTALL})
        QVERIFY(!DialogTemplate::item(&page, id)->isEnabled());
    Page::Options &options = GetAutoUpdateOptions();
    // The record still holds its defaults although the page shows other choices.
    QCOMPARE(options.GetUpdateCheck(), int(Page::Options::PeriodicCheck));
    QVERIFY(options.IsAutoInstall());
    QVERIFY(options.IsAutoUpdate());
    // Just the two tags: the default database has no properties in this section, and the clicks
    // wrote none.
    QCOMPARE(section().size(), 2);

    // Ticked again, the choices come back.
    item<QCheckBox>(page, Page::IDC_DISABLE)->click();
    // The box was clicked off again, so the other controls are enabled. The next click ticks it
    // once more, so that OK stores updates as off.
    QVERIFY(DialogTemplate::item(&page, Page::IDC_AUTO_INSTALL)->isEnabled());
    item<QCheckBox>(page, Page::IDC_DISABLE)->click();

    QVERIFY(page.OnOK());
    QCOMPARE(options.GetUpdateCheck(), int(Page::Options::CheckAtStart));
    QVERIFY(!options.IsAutoInstall());
    QVERIFY(!options.IsAutoUpdate());
    const QStringList expected{
        u"<options_auto_update>"_s,
        u"<property id=\"update_check\" option=\"program_start\"/>"_s,
        u"<property id=\"auto_install\" enable=\"false\"/>"_s,
        u"<property id=\"auto_update\" enable=\"false\"/>"_s,
        u"</options_auto_update>"_s,
    };
    // The comparison covers the order of the properties as well as their values.
    QCOMPARE(section(), expected);
    // Resetting first proves that the values checked next come from the database and not from what
    // OK left in the record.
    options.Reset();
    QVERIFY(LoadAutoUpdateOptions());
    QCOMPARE(options.GetUpdateCheck(), int(Page::Options::CheckAtStart));
    QVERIFY(!options.IsAutoInstall());
    QVERIFY(!options.IsAutoUpdate());

    // During start-up OK keeps the record but writes nothing.
    const QStringList before = section();
    // The gate set in initTestCase now reports start-up, so the save is held back and OnOK returns
    // false.
    SetStartupInProgress(true);
    Page second;
    item<QCheckBox>(second, Page::IDC_DISABLE)->click();
    QVERIFY(!second.OnOK());
    // The second page opened with the box ticked, so its click turns updates on. The record takes
    // that, while the section still says false.
    QVERIFY(options.IsAutoUpdate());
    QCOMPARE(section(), before);
}

void AutoUpdatePageTest::sheetShowsAFreshPageEachTime()
{
    CTalOptionsDlg sheet;
    sheet.OpenAtPage(CTalOptionsDlg::AutoUpdatePage);
    auto *page = qobject_cast<Page *>(sheet.Pages()->currentWidget());
    QVERIFY(page);
    QCOMPARE(sheet.Pages()->tabText(1), u"Auto Update"_s);
    const int pages = sheet.Pages()->count();
    // No launcher listens in this test, so the check brings up a message box. The hook answers it;
    // otherwise the modal box would wait for a person.
    CMessageBox::SetAnswerHook([](const QString &, int) { return IDOK; });
    item<QPushButton>(*page, Page::IDC_CHECK_NOW)->click();
    item<QCheckBox>(*page, Page::IDC_DISABLE)->click();
    sheet.accept();
    QVERIFY(!sheet.IsOpen());
    QVERIFY(!GetAutoUpdateOptions().IsAutoUpdate());
    // Closing the sheet wrote the file and cleared the mark.
    QVERIFY(!CTalOptionsDlg::IsOptionsApplied());
    // Emptying the document in memory before loading makes sure the line found next was read from
    // the file.
    GetDatabase(CDatabaseManager::Gui)->RemoveAll();
    QVERIFY(LoadDatabase(CDatabaseManager::Gui));
    QVERIFY(section().contains(u"<property id=\"auto_update\" enable=\"false\"/>"_s));

    sheet.OpenAtPage(CTalOptionsDlg::AutoUpdatePage);
    page = qobject_cast<Page *>(sheet.Pages()->currentWidget());
    // The check pressed earlier disabled this button, so finding it enabled shows that the page
    // was built anew.
    QVERIFY(item<QPushButton>(*page, Page::IDC_CHECK_NOW)->isEnabled());
    QVERIFY(item<QCheckBox>(*page, Page::IDC_DISABLE)->isChecked());
    // Opening again replaces the page and does not add another tab.
    QCOMPARE(sheet.Pages()->count(), pages);
    // Cancel leaves the record as it is.
    item<QCheckBox>(*page, Page::IDC_DISABLE)->click();
    sheet.reject();
    QVERIFY(!GetAutoUpdateOptions().IsAutoUpdate());
}

// Each row gives raw section lines and the settings they must load as. What cannot be read keeps
// its default: 0, true, true.
void AutoUpdatePageTest::damagedSectionKeepsDefaults_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("updateCheck");
    QTest::addColumn<bool>("autoInstall");
    QTest::addColumn<bool>("autoUpdate");
    QTest::newRow("values lost, the rest still read") << QStringList{
        u"<property id=\"update_check\"/>"_s,
        u"<property id=\"auto_install\" enable=\"\"/>"_s,
        u"<property id=\"auto_update\" enable=\"false\"/>"_s,
    } << 0 << true << false;
    // Only auto_install is whole here, so it alone changes; the two cut lines leave 0 and true.
    QTest::newRow("cut lines and noise") << QStringList{
        u"<property id=\"auto_install\" enable=\"false\"/>"_s,
        u"<property id=\"update_check\" opti"_s,
        u"<<<>>>\"\""_s,
        u"<property id=\"auto_update\" enab"_s,
    } << 0 << false << true;
    // Differs from a missing option, which keeps 0: an option that is present but unknown gives 1.
    QTest::newRow("unknown option reads as at start") << QStringList{u"<property id=\"update_check\" option=\"weekly\"/>"_s}
                                                      << 1 << true << true;
    QTest::newRow("value attribute under another name") << QStringList{
        u"<property id=\"auto_install\" disable=\"false\"/>"_s,
        u"<property id=\"auto_update\" option=\"false\"/>"_s,
    } << 0 << true << true;
}

void AutoUpdatePageTest::damagedSectionKeepsDefaults()
{
    QFETCH(QStringList, items);
    QFETCH(int, updateCheck);
    QFETCH(bool, autoInstall);
    QFETCH(bool, autoUpdate);
    setSection(items);
    Page::Options &options = GetAutoUpdateOptions();
    // Loading succeeds even though items are damaged.
    QVERIFY(LoadAutoUpdateOptions());
    QCOMPARE(options.GetUpdateCheck(), updateCheck);
    QCOMPARE(options.IsAutoInstall(), autoInstall);
    QCOMPARE(options.IsAutoUpdate(), autoUpdate);

    // Saving replaces the damaged items with clean ones and leaves the other sections.
    QVERIFY(SaveAutoUpdateOptions());
    // One line for each setting, however many there were: the weekly row starts with one property
    // and ends with three.
    QCOMPARE(section().filter(QRegularExpression(u"^<property "_s)).size(), 3);
    const auto &lines = GetDatabase(CDatabaseManager::Gui)->GetList();
    // The document itself keeps its tabs, unlike the lines from section(), so the search text
    // needs one.
    QVERIFY(std::find(lines.begin(), lines.end(), u"\t<options_general>"_s) != lines.end());
    options.Reset();
    QVERIFY(LoadAutoUpdateOptions());
    QCOMPARE(options.GetUpdateCheck(), updateCheck);
    QCOMPARE(options.IsAutoInstall(), autoInstall);
    QCOMPARE(options.IsAutoUpdate(), autoUpdate);
}

void AutoUpdatePageTest::checkForUpdateAsksTheLauncherOnce_data()
{
    QTest::addColumn<bool>("launcherRuns");
    QTest::newRow("launcher running") << true;
    QTest::newRow("no launcher") << false;
}

// The listener object exists in both rows but listens only when launcherRuns is true, so the other
// row has nobody to receive the request.
void AutoUpdatePageTest::checkForUpdateAsksTheLauncherOnce()
{
    QFETCH(bool, launcherRuns);
    QStringList received;
    Platform::LinkListener launcher(LauncherWindowTitle);
    launcher.setHandler([&](const Platform::LinkMessage &m) -> qint64 {
        received.append(u"%1 %2"_s.arg(m.wParam).arg(m.lParam));
        return 1;
    });
    if (launcherRuns)
        QVERIFY(launcher.listen());
    QStringList boxes;
    CMessageBox::SetAnswerHook([&](const QString &text, int) {
        boxes.append(text);
        return IDOK;
    });

    Page page;
    auto *button = item<QPushButton>(page, Page::IDC_CHECK_NOW);
    button->click();
    QVERIFY(!button->isEnabled());
    QCOMPARE(button->text(), GetLangString(10344) + u"..."_s);
    QVERIFY(page.IsModified());
    // A check counts as manual only when the launcher could be reached; otherwise the message box
    // is the whole result.
    QCOMPARE(GetAutoUpdateOptions().IsManualCheck(), launcherRuns);
    QCOMPARE(boxes, launcherRuns ? QStringList() : QStringList{GetLangString(10644)});
    // The request arrives through the event loop, which this macro keeps running while it waits,
    // for up to 10 seconds.
    if (launcherRuns)
        QTRY_COMPARE_WITH_TIMEOUT(
            received, QStringList{u"%1 %2"_s.arg(LauncherCommand::Update).arg(LauncherCommand::ReportingCheck)}, 10000);
    // A second press cannot happen: the button stays disabled.
    button->click();
    // A click on a disabled button does nothing in Qt, so the count stays at 0 or 1.
    QCOMPARE(boxes.size(), launcherRuns ? 0 : 1);
}

// The button's state is read when a page is built: off for the page made before the log exists, on
// for the one made after. The log must therefore be absent when the test starts.
void AutoUpdatePageTest::viewLogNeedsTheLog()
{
    {
        const Page page;
        QVERIFY(!item<QPushButton>(page, Page::IDC_VIEW_LOG)->isEnabled());
    }
    QCOMPARE(Page::UpdateLogPath(), Platform::dataPath(u"update"_s) + u"/update.txt"_s);
    QVERIFY(QDir().mkpath(Platform::dataPath(u"update"_s)));
    QFile log(Page::UpdateLogPath());
    QVERIFY(log.open(QIODevice::WriteOnly));
    log.write("update log\r\n");
    log.close();
    const Page page;
    QVERIFY(item<QPushButton>(page, Page::IDC_VIEW_LOG)->isEnabled());
}

void AutoUpdatePageTest::viewLogComesWithTheCheck_data()
{
    QTest::addColumn<bool>("folderThere");
    QTest::newRow("the log's folder is there") << true;
    QTest::newRow("the check makes the log's folder") << false;
}

// A check asked for on the page whose log the launcher writes while the
// page is open: the failed check's box sends the person to View update
// log, which comes on; Check for Update stays off until the page opens again.
void AutoUpdatePageTest::viewLogComesWithTheCheck()
{
    QFETCH(bool, folderThere);
    const QString folder = QFileInfo(Page::UpdateLogPath()).absolutePath();
    // Clears the log that viewLogNeedsTheLog left behind. A folder that is already gone counts as
    // success.
    QVERIFY(QDir(folder).removeRecursively());
    if (folderThere)
        QVERIFY(QDir().mkpath(folder));
    Platform::LinkListener launcher(LauncherWindowTitle);
    launcher.setHandler([&](const Platform::LinkMessage &) -> qint64 { return 1; });
    // The launcher has to listen before the click: this test sets no answer hook, so a box about a
    // missing launcher would block it.
    QVERIFY(launcher.listen());
    const Page page;
    auto *viewLog = item<QPushButton>(page, Page::IDC_VIEW_LOG);
    auto *checkNow = item<QPushButton>(page, Page::IDC_CHECK_NOW);
    QVERIFY(!viewLog->isEnabled());
    checkNow->click();

    // Plays the launcher's part. In the first row the folder exists already and this changes
    // nothing.
    QVERIFY(QDir().mkpath(folder));
    // QSaveFile writes to a temporary file and puts it in place on commit, so the log appears
    // under its name complete.
    QSaveFile log(Page::UpdateLogPath());
    QVERIFY(log.open(QIODevice::WriteOnly));
    log.write("[ last update check failed ]\r\n");
    QVERIFY(log.commit());
    // Runs the event loop while waiting, which lets the open page notice the new file.
    QTRY_VERIFY(viewLog->isEnabled());
    QVERIFY(!checkNow->isEnabled());
}

TALIRO_TEST_MAIN(AutoUpdatePageTest)
#include "tst_autoupdatepage.moc"
