/*
 * Exercises four option pages that the options sheet creates and owns but gives no tab. The cache
 * page is tested on its own: a test fills the shared cache record, builds a page that shows it,
 * works the controls and calls OnApply, then reads the record back. The other pages are reached
 * through a sheet, which checks that two of them are empty and that the auto-complete page took a
 * copy of its record. Records, message box answers and the folder browser are shared state, so
 * init and cleanup put them back around each test.
 */
#include "controls/CMessageBox.h"
#include "controls/DialogTemplate.h"
#include "controls/MessageBoxes.h"
#include "core/options/AutoCompleteOptions.h"
#include "core/options/CacheOptions.h"
#include "core/options/OptionsSaveGate.h"
#include "core/storage/CDatabaseManager.h"
#include "core/storage/CTalFile.h"
#include "core/windows/MainFrameState.h"
#include "options/CAutoCompleteOptionsPage.h"
#include "options/CCacheOptionsPage.h"
#include "options/CFavoritesPage.h"
#include "options/CFTPOptionsPage.h"
#include "options/CTalOptionsDlg.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"
#include "tests/options/OptionsPageProbe.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

using namespace Qt::StringLiterals;
using Cache = CacheOptions;

namespace {

// The controls a page that needs no check leaves unusable.
const int CacheControls[] = {CCacheOptionsPage::IDC_FOLDER,      CCacheOptionsPage::IDC_BROWSE,
                             CCacheOptionsPage::IDC_EMPTY_CACHE, CCacheOptionsPage::IDC_SPIN,
                             CCacheOptionsPage::IDC_SLIDER,      CCacheOptionsPage::IDC_DISK_USE,
                             CCacheOptionsPage::IDC_AUTO_EMPTY};

// Tells whether all the listed controls are in the one state asked for. A page with some on and
// some off gives false for either argument, so the callers also catch a rule that misses a single
// control.
bool cacheControlsEnabled(QWidget *page, bool enabled)
{
    for (int id : CacheControls) {
        if (DialogTemplate::item(page, id)->isEnabled() != enabled)
            return false;
    }
    return true;
}

} // namespace

class HiddenPagesTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void cachePageStartsFromRecord_data();
    void cachePageStartsFromRecord();
    void noCheckDisablesCacheControls();
    void cacheApply_data();
    void cacheApply();
    void browseRetriesAfterNonFolder();
    void sheetHoldsPagesWithoutShowingThem();
    void emptyPagesHoldNothing();
    void autoCompletePageCopiesRecord();

private:
    // Made once in initTestCase and kept for the whole run, so the tests here share one home; only
    // the records and the Gui database are renewed between them.
    QScopedPointer<TestHome> m_home;
};

void HiddenPagesTest::initTestCase()
{
    m_home.reset(new TestHome);
    SetLangDatabaseTags(GetStringTable());
    QVERIFY(GetStringTable().LoadLines(CDatabaseManager::DefaultLines(CDatabaseManager::Lang), QString()));
    // The function itself is handed over, not its present answer, so the start-up state can be
    // asked again at a later time.
    SetOptionsSaveGate(&IsStartupInProgress);
}

void HiddenPagesTest::init()
{
    // Qt Test calls the slot named init of this class, which hides the one in the base class, so
    // the base set-up runs only because of this call.
    TaliroTestCase::init();
    QVERIFY(CreateDefaultDatabase(CDatabaseManager::Gui));
    GetCacheOptions().Reset();
    GetAutoCompleteOptions().Reset();
}

void HiddenPagesTest::cleanup()
{
    // The hooks set in browseRetriesAfterNonFolder capture that function's local lists by
    // reference. Clearing them here rather than at its end matters because a failed QCOMPARE
    // returns early, while cleanup still runs; a hook left in place would write to lists that are
    // gone.
    CMessageBox::SetAnswerHook({});
    CTalFile::SetFolderBrowser({});
    GetCacheOptions().Reset();
    GetAutoCompleteOptions().Reset();
}

void HiddenPagesTest::cachePageStartsFromRecord_data()
{
    QTest::addColumn<int>("check");
    QTest::addColumn<int>("radio");
    QTest::newRow("automatically") << 0 << int(CCacheOptionsPage::IDC_AUTOMATICALLY);
    QTest::newRow("every visit") << 1 << int(CCacheOptionsPage::IDC_EVERY_VISIT);
    QTest::newRow("every start") << 2 << int(CCacheOptionsPage::IDC_EVERY_START);
    QTest::newRow("no check") << 3 << int(CCacheOptionsPage::IDC_NO_CHECK);
    // A stored value that matches no radio button, here 7, must show as the first choice instead
    // of leaving the group with nothing checked.
    QTest::newRow("out of range") << 7 << int(CCacheOptionsPage::IDC_AUTOMATICALLY);
}

void HiddenPagesTest::cachePageStartsFromRecord()
{
    QFETCH(int, check);
    QFETCH(int, radio);
    Cache &options = GetCacheOptions();
    // The record is filled before the page is built, because the page takes its values from the
    // record and is not told of later changes here.
    options.SetPageCheck(check);
    options.SetCachePath(u"/data/cache/"_s);
    options.SetDiskUse(250);
    options.SetAutoDeleteCookies(true);
    CCacheOptionsPage page;
    page.show();
    QCOMPARE(page.windowTitle(), u"Cache"_s);
    QVERIFY(item<QRadioButton>(&page, radio)->isChecked());
    QCOMPARE(item<QLineEdit>(&page, CCacheOptionsPage::IDC_FOLDER)->text(), u"/data/cache/"_s);
    QCOMPARE(item<QLineEdit>(&page, CCacheOptionsPage::IDC_DISK_USE)->text(), u"250"_s);
    // This value is not set above, so it shows the default that init restored.
    QVERIFY(!item<QCheckBox>(&page, CCacheOptionsPage::IDC_AUTO_EMPTY)->isChecked());
    QVERIFY(item<QCheckBox>(&page, CCacheOptionsPage::IDC_AUTO_DELETE_COOKIES)->isChecked());
    // Every control starts usable, whatever the record says.
    QVERIFY(cacheControlsEnabled(&page, true));
    // Filling the controls from the record must not count as an edit by the user.
    QVERIFY(!page.IsModified());
}

void HiddenPagesTest::noCheckDisablesCacheControls()
{
    CCacheOptionsPage page;
    page.show();
    item<QRadioButton>(&page, CCacheOptionsPage::IDC_NO_CHECK)->click();
    QVERIFY(page.IsModified());
    QVERIFY(cacheControlsEnabled(&page, false));
    // The cookie controls are not in CacheControls: they do not depend on how pages are checked
    // and stay usable when the cache ones are off.
    QVERIFY(DialogTemplate::item(&page, CCacheOptionsPage::IDC_DELETE_COOKIES)->isEnabled());
    QVERIFY(DialogTemplate::item(&page, CCacheOptionsPage::IDC_AUTO_DELETE_COOKIES)->isEnabled());
    // Going back to another choice must enable the controls again, and OnApply must store the
    // choice made last, not the first click.
    item<QRadioButton>(&page, CCacheOptionsPage::IDC_EVERY_START)->click();
    QVERIFY(cacheControlsEnabled(&page, true));
    QVERIFY(page.OnApply());
    QCOMPARE(GetCacheOptions().GetPageCheck(), int(Cache::EveryStart));
}

void HiddenPagesTest::cacheApply_data()
{
    QTest::addColumn<QString>("diskText");
    QTest::addColumn<int>("diskUse");
    QTest::addColumn<bool>("autoEmpty");
    QTest::addColumn<bool>("deleteCookies");
    QTest::newRow("number, empty only") << u"250"_s << 250 << true << false;
    // Text that is no number is stored as 0, as is empty text; neither makes OnApply refuse.
    QTest::newRow("not a number, cookies only") << u"lots"_s << 0 << false << true;
    QTest::newRow("empty text, both") << QString() << 0 << true << true;
}

void HiddenPagesTest::cacheApply()
{
    QFETCH(QString, diskText);
    QFETCH(int, diskUse);
    QFETCH(bool, autoEmpty);
    QFETCH(bool, deleteCookies);
    CCacheOptionsPage page;
    page.show();
    item<QRadioButton>(&page, CCacheOptionsPage::IDC_EVERY_VISIT)->click();
    item<QLineEdit>(&page, CCacheOptionsPage::IDC_FOLDER)->setText(u"/elsewhere/"_s);
    item<QLineEdit>(&page, CCacheOptionsPage::IDC_DISK_USE)->setText(diskText);
    // Both boxes start unchecked from the default record, so one click turns a box on and no click
    // leaves it off.
    if (autoEmpty)
        item<QCheckBox>(&page, CCacheOptionsPage::IDC_AUTO_EMPTY)->click();
    if (deleteCookies)
        item<QCheckBox>(&page, CCacheOptionsPage::IDC_AUTO_DELETE_COOKIES)->click();
    QVERIFY(page.OnApply());

    const QStringList lines = section(GetCacheOptions());
    // The search text keeps the quotes on both sides of the number, so an expected 0 cannot be
    // found inside a stored 250.
    QVERIFY2(lines.join(u'\n').contains(u"disk_use\" val=\"%1\""_s.arg(diskUse)), qPrintable(lines.join(u'\n')));
    // The saved section reads back into a fresh record.
    Cache &options = GetCacheOptions();
    // Without the reset, the values OnApply left in memory would satisfy the checks below even if
    // Load read nothing.
    options.Reset();
    QVERIFY(options.Load());
    QCOMPARE(options.GetPageCheck(), int(Cache::EveryVisit));
    QCOMPARE(options.GetCachePath(), u"/elsewhere/"_s);
    QCOMPARE(options.GetDiskUse(), diskUse);
    QCOMPARE(options.IsAutoEmptyCache(), autoEmpty);
    QCOMPARE(options.IsAutoDeleteCookies(), deleteCookies);
}

void HiddenPagesTest::browseRetriesAfterNonFolder()
{
    QStringList messages;
    CMessageBox::SetAnswerHook([&](const QString &text, int) {
        messages << text;
        return IDOK;
    });
    QStringList starts;
    CTalFile::SetFolderBrowser([&](const QString &, QString &path, QObject *, int) {
        starts << path;
        // The path is added to the list before this test, so the size is 1 during the first call.
        // That call refuses and leaves the path alone; the second one writes its choice through
        // the reference.
        if (starts.size() == 1)
            return int(CTalFile::NotAFileSystemFolder);
        path = u"/picked/"_s;
        return int(CTalFile::FolderChosen);
    });
    CCacheOptionsPage page;
    page.show();
    auto *folder = item<QLineEdit>(&page, CCacheOptionsPage::IDC_FOLDER);
    folder->setText(u"/start/"_s);
    item<QAbstractButton>(&page, CCacheOptionsPage::IDC_BROWSE)->click();
    // Two equal starts show that the browser was opened again from the folder in the box after the
    // refusal, with exactly one message in between.
    QCOMPARE(starts, (QStringList{u"/start/"_s, u"/start/"_s}));
    QCOMPARE(messages.size(), 1);
    QVERIFY(messages.first().contains(u"cannot be opened"_s));
    QCOMPARE(folder->text(), u"/picked/"_s);
}

void HiddenPagesTest::sheetHoldsPagesWithoutShowingThem()
{
    CTalOptionsDlg sheet;
    QVERIFY(sheet.OpenAtPage(CTalOptionsDlg::GeneralPage));
    // Pages and titles are matched by index, so both lists must keep the same order.
    const QList<QWidget *> pages{sheet.CachePage(), sheet.FtpPage(), sheet.AutoCompletePage(), sheet.FavoritesPage()};
    const QStringList titles{u"Cache"_s, u"FTP"_s, u"Auto Complete"_s, u"Favorites"_s};
    for (int i = 0; i < pages.size(); ++i) {
        QWidget *page = pages.at(i);
        QVERIFY(page);
        QCOMPARE(page->windowTitle(), titles.at(i));
        // With the sheet as parent, the pages are deleted together with it.
        QCOMPARE(page->parentWidget(), &sheet);
        QVERIFY(!page->isVisible());
        QCOMPARE(sheet.Pages()->indexOf(page), -1);
        // The titles are compared as well as the widgets, so a different page shown under one of
        // these names would also fail.
        for (int tab = 0; tab < sheet.Pages()->count(); ++tab)
            QVERIFY(sheet.Pages()->tabText(tab) != titles.at(i));
    }
    sheet.EndSheet(2);
}

// The FTP and favourites pages have no controls and no record: applying
// them changes nothing and never refuses.
void HiddenPagesTest::emptyPagesHoldNothing()
{
    CTalOptionsDlg sheet;
    const QList<COptionsPage *> pages{sheet.FtpPage(), sheet.FavoritesPage()};
    for (COptionsPage *page : pages) {
        QVERIFY(page);
        // The search goes through all levels of children, so a widget nested in a layout container
        // would be found too.
        QVERIFY(page->findChildren<QWidget *>().isEmpty());
        QVERIFY(page->OnApply());
        QVERIFY(!page->IsModified());
    }
    QCOMPARE(int(CFavoritesPage::IDD), 227);
    QCOMPARE(int(CFTPOptionsPage::IDD), 199);
}

void HiddenPagesTest::autoCompletePageCopiesRecord()
{
    AutoCompleteOptions &options = GetAutoCompleteOptions();
    // The record is changed before the sheet is made, since the page takes its copy while the
    // sheet is being built; the sheet is never opened here.
    options.SetWebAddress(false);
    options.SetWebSearch(false);
    options.SetWebForm(false);
    options.SetUserNamePassword(false);
    options.SetPromptSave(false);
    options.SetFtpLogin(false);
    options.SetFavoriteHistoryQuery(false);
    options.SetMaxEntries(42);
    options.SetAutoClearWhenExit(true);
    options.SetAutoCompleteDisabled(true);
    CTalOptionsDlg sheet;
    // This is a reference into the page, valid only as long as the sheet lives, so the check after
    // the reset reads the page's present values.
    const AutoCompleteOptions &values = sheet.AutoCompletePage()->Values();
    QVERIFY(!values.IsWebAddress());
    QVERIFY(!values.IsWebSearch());
    QVERIFY(!values.IsWebForm());
    QVERIFY(!values.IsUserNamePassword());
    QVERIFY(!values.IsPromptSave());
    QVERIFY(!values.IsFtpLogin());
    QVERIFY(!values.IsFavoriteHistoryQuery());
    QCOMPARE(values.GetMaxEntries(), 42);
    QVERIFY(values.IsAutoClearWhenExit());
    QVERIFY(values.IsAutoCompleteDisabled());
    // The copy is the page's own: the record changing later leaves it.
    options.Reset();
    QCOMPARE(values.GetMaxEntries(), 42);
}

TALIRO_TEST_MAIN(HiddenPagesTest)
#include "tst_hiddenpages.moc"
