/*
 * Tests the blocked-address page and the allowed-sites page, mostly by building a page directly
 * and clicking its controls. A Kind value picks a page and its option record together, so the
 * round trip runs the same steps for both. The pages work on global records: a test fills the
 * record, builds the page over it, acts on the page, then compares record, rows and file. Tests of
 * Apply load a separate record object from the database to see what was saved. Before each test
 * and data row, init makes the URL database anew and resets both records.
 */
#include "controls/CMessageBox.h"
#include "controls/DialogTemplate.h"
#include "core/options/OptionsSaveGate.h"
#include "core/storage/CDatabaseManager.h"
#include "core/storage/CXmlFileStream.h"
#include "core/windows/MainFrameState.h"
#include "options/CPopupControlOptionsPage.h"
#include "options/CTalOptionsDlg.h"
#include "options/CURLFilteringPage.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

enum class Kind { Filter, Popups };

// Gives the live list inside the global record, not a copy. Assigning to it sets up a page built
// later, and reading it shows what the page wrote.
QStringList &Entries(Kind kind)
{
    return kind == Kind::Filter ? GetURLFilterOptions().GetUrls() : GetPopupControlOptions().GetAllowedSites();
}

std::unique_ptr<CSiteListPage> MakePage(Kind kind)
{
    if (kind == Kind::Filter)
        return std::make_unique<CURLFilteringPage>();
    return std::make_unique<CPopupControlOptionsPage>();
}

QStringList Rows(const QTreeWidget *list)
{
    QStringList rows;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        rows << list->topLevelItem(row)->text(0);
    return rows;
}

// A file that fails to load gives an empty list, on which first() must not be called; the round
// trip checks ExportTo before it looks at the lines.
QStringList FileLines(const QString &path)
{
    CXmlFileStream file;
    if (!file.Load(path, true))
        return {};
    return QStringList(file.GetLines().GetList().begin(), file.GetLines().GetList().end());
}

bool WriteFile(const QString &path, const QStringList &lines)
{
    CXmlFileStream file;
    file.GetLines().Assign(XmlObj::Lines::List(lines.begin(), lines.end()));
    return file.Save(path, true);
}

// The cast gives null when the control is of another class. Callers use the result at once, so W
// has to match the control.
template<typename W>
W *Item(QWidget *page, int id)
{
    return qobject_cast<W *>(DialogTemplate::item(page, id));
}

} // namespace

Q_DECLARE_METATYPE(Kind)

// The URL filtering and popup control pages: their lists, the export and
// import files, and what their switches do.
class SiteListPagesTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void sheetOpensAtPage_data();
    void sheetOpensAtPage();
    void exportImportRoundTrip_data();
    void exportImportRoundTrip();
    void importFiles_data();
    void importFiles();
    void filterSwitches();
    void popupModeGreysControls();
    void popupApplyCopiesPageState();

private:
    QScopedPointer<TestHome> m_home;
    QTemporaryDir m_dir;
};

void SiteListPagesTest::initTestCase()
{
    m_home.reset(new TestHome);
    SetLangDatabaseTags(GetStringTable());
    QVERIFY(GetStringTable().LoadLines(CDatabaseManager::DefaultLines(CDatabaseManager::Lang), QString()));
    SetOptionsSaveGate(&IsStartupInProgress);
    QVERIFY(m_dir.isValid());
}

void SiteListPagesTest::init()
{
    TaliroTestCase::init();
    QVERIFY(CreateDefaultDatabase(CDatabaseManager::Url));
    // The records are global and outlive a test, so without the resets old entries and switches
    // would show up in the next page.
    GetURLFilterOptions().Reset();
    GetPopupControlOptions().Reset();
}

void SiteListPagesTest::sheetOpensAtPage_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("title");
    QTest::newRow("popup control") << int(CTalOptionsDlg::PopupControlPage) << u"Popup Windows"_s;
    QTest::newRow("url filtering") << int(CTalOptionsDlg::UrlFilterPage) << u"URL Filtering"_s;
}

void SiteListPagesTest::sheetOpensAtPage()
{
    QFETCH(int, page);
    QFETCH(QString, title);
    CTalOptionsDlg sheet;
    QVERIFY(sheet.OpenAtPage(page));
    QCOMPARE(sheet.Pages()->tabText(sheet.Pages()->currentIndex()), title);
    sheet.EndSheet(2);
}

void SiteListPagesTest::exportImportRoundTrip_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("sectionLine");
    QTest::addColumn<QString>("itemPrefix");
    QTest::newRow("blocked addresses") << Kind::Filter << u"list.burl"_s << u"\t<database id=\"url_filter\">"_s
                                       << u"\t\t<obj id=\"blocked_site\" url=\""_s;
    QTest::newRow("allowed sites") << Kind::Popups << u"list.bpop"_s << u"\t<database id=\"popup_allowed\">"_s
                                   << u"\t\t<obj id=\"popup_allowed\" url=\""_s;
}

void SiteListPagesTest::exportImportRoundTrip()
{
    QFETCH(Kind, kind);
    QFETCH(QString, file);
    QFETCH(QString, sectionLine);
    QFETCH(QString, itemPrefix);
    const QString path = m_dir.filePath(file);
    Entries(kind) = {u"www.b.example"_s, u"ads.example.com"_s, u"say\"quoted\".example"_s};
    const std::unique_ptr<CSiteListPage> page = MakePage(kind);
    const QStringList sorted{u"ads.example.com"_s, u"say\"quoted\".example"_s, u"www.b.example"_s};
    QCOMPARE(Rows(page->List()), sorted);
    // Building the page has sorted the record itself, not just the rows on show.
    QCOMPARE(Entries(kind), sorted);

    QVERIFY(page->ExportTo(path));
    const QStringList lines = FileLines(path);
    QCOMPARE(lines.first(), u"<program name=\"Taliro Pro\" version=\"1.0.1026\">"_s);
    const qsizetype section = lines.indexOf(sectionLine);
    // indexOf gives -1 for a missing line, and 0 is the program line, so a section found in its
    // place is above 0.
    QVERIFY(section > 0);
    // One line per address follows the section line, in list order. Quotes inside an address are
    // written as entities, since a bare one would end the attribute early.
    QCOMPARE(lines.mid(section + 1, 3),
             (QStringList{itemPrefix + u"ads.example.com\"/>"_s, itemPrefix + u"say&quot;quoted&quot;.example\"/>"_s,
                          itemPrefix + u"www.b.example\"/>"_s}));
    // With the section at index 1, the items take 2 to 4 and mid(5) must hold just the two closing
    // lines, so nothing may follow them.
    QCOMPARE(lines.mid(section + 4), (QStringList{u"\t</database>"_s, u"</program>"_s}));

    // Back into an empty list, then once more: nothing is added twice.
    page->RemoveAll();
    QVERIFY(Entries(kind).isEmpty());
    QVERIFY(Rows(page->List()).isEmpty());
    // Clears any mark left by the earlier steps, so that IsModified below can be put down to the
    // import alone.
    page->SetModified(false);
    QVERIFY(page->ImportFrom(path));
    QCOMPARE(Entries(kind), sorted);
    QCOMPARE(Rows(page->List()), sorted);
    QVERIFY(page->IsModified());
    // True although no entry is new: the result says that the file held usable entries, not that
    // the list grew.
    QVERIFY(page->ImportFrom(path));
    QCOMPARE(Entries(kind), sorted);
    QCOMPARE(Rows(page->List()), sorted);
}

void SiteListPagesTest::importFiles_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("imported");
    // Expected order is old entries first, then new ones in file order: import appends, and the
    // sorting seen in the round trip comes from building the page.
    QTest::addColumn<QStringList>("entries");
    const QString head = u"<program name=\"Taliro Pro\">"_s;
    const QString section = u"\t<database id=\"url_filter\">"_s;
    const QString end = u"\t</database>"_s;
    // The address goes in unescaped, so it must hold no quotes or other characters that need an
    // entity.
    auto item = [](const char *url) -> QString { return u"\t\t<obj id=\"blocked_site\" url=\""_s + QLatin1String(url) + u"\"/>"_s; };
    QTest::newRow("merged into the list") << QStringList{head, section, item("new.example"), item("old.example"), end}
                                          << true << QStringList{u"old.example"_s, u"new.example"_s};
    QTest::newRow("two sections are both read")
        << QStringList{head, section, item("one.example"), end, section, item("two.example"), end} << true
        << QStringList{u"old.example"_s, u"one.example"_s, u"two.example"_s};
    // An item counts only inside a section. Here the section itself is empty, so nothing is
    // imported and the list stays as it was.
    QTest::newRow("items before the section") << QStringList{head, item("new.example"), section, end} << false
                                              << QStringList{u"old.example"_s};
    QTest::newRow("no section line") << QStringList{head, item("new.example"), end} << false
                                     << QStringList{u"old.example"_s};
    // Of the three items the empty one and the two-letter one are dropped, and the third is
    // trimmed to spaced.example, so the list goes from one entry to two and the import still
    // succeeds.
    QTest::newRow("entries that are no sites are skipped")
        << QStringList{head, section, item(""), item("ab"), item("  spaced.example "), end} << true
        << QStringList{u"old.example"_s, u"spaced.example"_s};
    QTest::newRow("only entries that are no sites") << QStringList{head, section, item(""), end} << false
                                                    << QStringList{u"old.example"_s};
}

void SiteListPagesTest::importFiles()
{
    QFETCH(QStringList, lines);
    QFETCH(bool, imported);
    QFETCH(QStringList, entries);
    const QString path = m_dir.filePath(u"import.burl"_s);
    QVERIFY(WriteFile(path, lines));
    GetURLFilterOptions().GetUrls() = {u"old.example"_s};
    CURLFilteringPage page;
    QCOMPARE(page.ImportFrom(path), imported);
    QCOMPARE(GetURLFilterOptions().GetUrls(), entries);
    QCOMPARE(Rows(page.List()), entries);
    QVERIFY(!page.ImportFrom(m_dir.filePath(u"missing.burl"_s)));
}

void SiteListPagesTest::filterSwitches()
{
    URLFilteringOptions &filter = GetURLFilterOptions();
    CURLFilteringPage page;
    auto *off = Item<QCheckBox>(&page, CURLFilteringPage::IDC_FILTER_OFF);
    auto *noNotice = Item<QCheckBox>(&page, CURLFilteringPage::IDC_NO_NOTICE);
    QVERIFY(!off->isChecked() && !noNotice->isChecked());

    // Both switches are in force at once; Apply writes them into the URL database.
    off->click();
    // click() does nothing on a disabled button, so the box must still be enabled after the filter
    // goes off. A page opened with the filter already off shows it greyed, as checked at the end.
    noNotice->click();
    QVERIFY(filter.IsFilteringDisabled());
    QVERIFY(!filter.IsBlockedNotify());
    for (const int id : {int(CSiteListPage::IDC_LIST), int(CSiteListPage::IDC_INSERT), int(CSiteListPage::IDC_EDIT),
                         int(CSiteListPage::IDC_REMOVE), int(CSiteListPage::IDC_OPTIONS)})
        QVERIFY2(!DialogTemplate::item(&page, id)->isEnabled(), qPrintable(QString::number(id)));
    QVERIFY(page.IsModified());
    QVERIFY(page.OnApply());
    // A separate object loaded from the database, since the global record had changed before Apply
    // and would prove nothing about saving.
    URLFilteringOptions stored;
    QVERIFY(stored.Load());
    QVERIFY(stored.IsFilteringDisabled());
    QVERIFY(!stored.IsBlockedNotify());

    CURLFilteringPage reopened;
    QVERIFY(Item<QCheckBox>(&reopened, CURLFilteringPage::IDC_FILTER_OFF)->isChecked());
    QVERIFY(!DialogTemplate::item(&reopened, CSiteListPage::IDC_LIST)->isEnabled());
    QVERIFY(!Item<QCheckBox>(&reopened, CURLFilteringPage::IDC_NO_NOTICE)->isEnabled());
}

void SiteListPagesTest::popupModeGreysControls()
{
    using Page = CPopupControlOptionsPage;
    Page page;
    QVERIFY(Item<QRadioButton>(&page, Page::IDC_BLOCK_UNREQUESTED)->isChecked());
    Item<QRadioButton>(&page, Page::IDC_BLOCK_ALL)->click();
    for (const int id : {int(CSiteListPage::IDC_LIST), int(CSiteListPage::IDC_INSERT), int(CSiteListPage::IDC_EDIT),
                         int(CSiteListPage::IDC_REMOVE), int(Page::IDC_ALLOW_TOPMOST), int(Page::IDC_ALLOW_MANUAL),
                         int(Page::IDC_MINIMIZE_AUTO), int(Page::IDC_MINIMIZE_ALL)})
        QVERIFY2(!DialogTemplate::item(&page, id)->isEnabled(), qPrintable(QString::number(id)));
    for (const int id : {int(CSiteListPage::IDC_OPTIONS), int(Page::IDC_BLOCK_DIALOGS), int(Page::IDC_NO_NOTICE)})
        QVERIFY2(DialogTemplate::item(&page, id)->isEnabled(), qPrintable(QString::number(id)));

    // Allow-all keeps the minimising switches; minimising every popup greys the other one.
    Item<QRadioButton>(&page, Page::IDC_ALLOW_ALL)->click();
    QVERIFY(!DialogTemplate::item(&page, CSiteListPage::IDC_LIST)->isEnabled());
    QVERIFY(Item<QCheckBox>(&page, Page::IDC_MINIMIZE_AUTO)->isEnabled());
    // Works because allow-all has enabled this box again; it was greyed in block-all mode, where
    // the click would be ignored.
    Item<QCheckBox>(&page, Page::IDC_MINIMIZE_ALL)->click();
    QVERIFY(!Item<QCheckBox>(&page, Page::IDC_MINIMIZE_AUTO)->isEnabled());
    // The record changes only at Apply.
    QCOMPARE(GetPopupControlOptions().GetChosenMode(), int(PopupControlOptions::BlockUnrequested));
    QVERIFY(!GetPopupControlOptions().IsMinimizeAllPopup());
}

void SiteListPagesTest::popupApplyCopiesPageState()
{
    using Page = CPopupControlOptionsPage;
    Page page;
    Item<QRadioButton>(&page, Page::IDC_BLOCK_ALL)->click();
    Item<QCheckBox>(&page, Page::IDC_BLOCK_DIALOGS)->click();
    Item<QCheckBox>(&page, Page::IDC_NO_NOTICE)->click();
    QVERIFY(page.OnApply());
    PopupControlOptions stored;
    QVERIFY(stored.Load());
    QCOMPARE(stored.GetChosenMode(), int(PopupControlOptions::BlockAll));
    QVERIFY(!stored.IsBlockWebpageDialog());
    QVERIFY(stored.IsNoPopupNotify());
    // Its box is greyed in block-all mode, yet the value is saved as it stood rather than cleared.
    QVERIFY(stored.IsAllowManualPopup());
}

TALIRO_TEST_MAIN(SiteListPagesTest)

#include "tst_sitelistpages.moc"
