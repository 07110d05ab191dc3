/*
 * Tests the URL filter from matching a single address to storing the pattern list in the database.
 * Documents are built in memory as lists of lines, loaded into or saved from URLFilteringOptions
 * and compared as text, so a change outside the filter section shows up too. The last test goes
 * through the database manager instead. Some tests use the program-wide filter options, script
 * setting and save gate: cleanup puts the last two back, while tests that change the shared filter
 * options reset them themselves.
 */
#include "core/net/PageContent.h"
#include "core/net/SiteEntryList.h"
#include "core/options/OptionsSaveGate.h"
#include "core/options/URLFilteringOptions.h"
#include "core/storage/CDatabaseManager.h"
#include "tests/common/LinesText.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"

#include <QtTest>

using namespace XmlObj;

namespace {

// A URL database whose filter section holds the given item lines.
Lines filterDatabase(const QString &filterItems)
{
    // Another section stands in front of the filter section, so loading has to find its section by
    // id, and comparing whole documents shows whether saving left the neighbour alone.
    QString text = QStringLiteral("<program name=\"Taliro Pro\">|\t<database id=\"popup_allowed\">|"
                                  "\t\t<obj id=\"website\" domain=\"example.org\"/>|\t</database>|"
                                  "\t<database id=\"url_filter\">|");
    for (const QString &item : filterItems.split(QLatin1Char('|'), Qt::SkipEmptyParts))
        text += QLatin1String("\t\t") + item + QLatin1Char('|');
    return LinesOf(text + QLatin1String("\t</database>|</program>"));
}

// Empty parts are skipped so that "" gives an empty list, not a list holding one empty pattern.
QStringList listOf(const QString &text)
{
    return text.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

} // namespace

class UrlFilterTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void cleanup();
    void blocks_data();
    void blocks();
    void addsSiteEntries_data();
    void addsSiteEntries();
    void findsEntries();
    void readsSection_data();
    void readsSection();
    void writesSectionSortedAndEscaped();
    void sectionReadsBackUnchanged();
    void damagedSectionIsReportedAndKept_data();
    void damagedSectionIsReportedAndKept();
    void missingSectionKeepsDefaults();
    void savedThroughTheDatabaseFile();
};

// Runs after each test function and data row, also when a check has failed and returned early, so
// neither a script setting nor a gate reaches the next test.
void UrlFilterTest::cleanup()
{
    SetPageScriptsOption(true);
    SetOptionsSaveGate(nullptr);
}

void UrlFilterTest::blocks_data()
{
    QTest::addColumn<QString>("patterns");
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("scriptsOn");
    QTest::addColumn<bool>("disabled");
    QTest::addColumn<bool>("blocked");
    // The URL goes through QUrl as the engine hands it: scheme and host in
    // lower case, path and query as typed.
    QTest::newRow("listed host") << "ads.example.com" << "http://ads.example.com/x.js" << true << false << true;
    QTest::newRow("host in capitals is lowered") << "ads.example.com" << "HTTP://ADS.EXAMPLE.COM/x.js" << true << false << true;
    // Only scheme and host are lowered by QUrl. The path keeps its capitals, and matching is
    // case-sensitive, so "/banner" is not found in "/BANNER/1.gif".
    QTest::newRow("path only in capitals") << "/banner" << "http://example.com/BANNER/1.gif" << true << false << false;
    // The pattern is not lowered either, so "/Banner" misses "/banner/1.gif".
    QTest::newRow("pattern in capitals, path in lower case") << "/Banner" << "http://example.com/banner/1.gif" << true << false << false;
    QTest::newRow("in the query string") << "tracker" << "http://example.com/?via=tracker1" << true << false << true;
    // Matching is a plain search for the pattern anywhere in the URL, with no regard for host
    // boundaries: "example.com" also blocks cdn.example.com.other.net.
    QTest::newRow("part of a longer host") << "example.com" << "http://cdn.example.com.other.net/" << true << false << true;
    QTest::newRow("second pattern") << "a.test,ads." << "http://ads.example.com/" << true << false << true;
    QTest::newRow("unlisted") << "ads.example.com" << "http://example.com/" << true << false << false;
    QTest::newRow("empty list") << "" << "http://example.com/" << true << false << false;
    QTest::newRow("filtering off") << "ads.example.com" << "http://ads.example.com/" << true << true << false;
    QTest::newRow("script address, scripts off") << "" << "javascript:alert(1)" << false << false << true;
    QTest::newRow("script scheme in capitals, scripts off") << "" << "JavaScript:alert(1)" << false << false << true;
    // The script scheme counts only at the start of the address; the same text inside a query does
    // not block the page.
    QTest::newRow("script address later in the URL") << "" << "http://example.com/?u=javascript:x" << false << false << false;
    QTest::newRow("script address, scripts on") << "" << "javascript:alert(1)" << true << false << false;
    // The script check does not depend on the filtering switch: javascript: addresses stay blocked
    // with filtering disabled and an empty list.
    QTest::newRow("scripts off outlasts filtering off") << "" << "javascript:alert(1)" << false << true << true;
}

void UrlFilterTest::blocks()
{
    QFETCH(QString, patterns);
    QFETCH(QString, url);
    QFETCH(bool, scriptsOn);
    QFETCH(bool, disabled);
    QFETCH(bool, blocked);
    URLFilteringOptions options;
    // GetUrls gives access to the list itself, so assigning to it fills the options without a
    // load.
    options.GetUrls() = listOf(patterns);
    options.SetFilteringDisabled(disabled);
    SetPageScriptsOption(scriptsOn);
    // The overload taking a QUrl gets no script flag and must follow the global setting made
    // above; the text overload is handed the flag. Both have to agree in every row.
    QCOMPARE(options.IsBlocked(QUrl(url)), blocked);
    QCOMPARE(options.IsBlocked(QUrl(url).toString(), scriptsOn), blocked);
}

void UrlFilterTest::addsSiteEntries_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("index");
    const int added = int(SiteEntryList::AddResult::Added);
    const int invalid = int(SiteEntryList::AddResult::Invalid);
    const int duplicate = int(SiteEntryList::AddResult::Duplicate);
    // The list holds "a.test" and "b.test".
    QTest::newRow("new entry goes last") << "ads.example.com" << added << "a.test,b.test,ads.example.com" << 2;
    QTest::newRow("blanks trimmed") << "  ads.example.com \t" << added << "a.test,b.test,ads.example.com" << 2;
    // This entry does contain a dot, so it is its length of two that makes it invalid; the next
    // row is long enough but has no dot.
    QTest::newRow("two characters") << "a." << invalid << "a.test,b.test" << -1;
    QTest::newRow("no dot") << "localhost" << invalid << "a.test,b.test" << -1;
    QTest::newRow("only blanks") << "   " << invalid << "a.test,b.test" << -1;
    // For a duplicate the index is that of the entry already in the list, here 1 for "b.test", and
    // the list stays as it was.
    QTest::newRow("already listed") << "b.test" << duplicate << "a.test,b.test" << 1;
    QTest::newRow("listed once trimmed") << " b.test " << duplicate << "a.test,b.test" << 1;
    // Entries are compared with case, unlike host names in a URL, so "B.test" is added beside
    // "b.test".
    QTest::newRow("case makes another entry") << "B.test" << added << "a.test,b.test,B.test" << 2;
}

void UrlFilterTest::addsSiteEntries()
{
    QFETCH(QString, text);
    QFETCH(int, result);
    QFETCH(QString, stored);
    QFETCH(int, index);
    QStringList list = listOf(QStringLiteral("a.test,b.test"));
    int at = -1;
    QCOMPARE(int(SiteEntryList::Add(list, text, &at)), result);
    QCOMPARE(list, listOf(stored));
    QCOMPARE(at, index);
    // Add also trims the caller's text in place when the entry is added or already listed: "
    // b.test " comes back as "b.test". Invalid text is left out of this check.
    if (result != int(SiteEntryList::AddResult::Invalid))
        QCOMPARE(text, text.trimmed());
}

void UrlFilterTest::findsEntries()
{
    // These functions work on the shared options, so the list is set here and reset at the end.
    GetURLFilterOptions().GetUrls() = listOf(QStringLiteral("ads.example.com,b.test"));
    int index = -1;
    QCOMPARE(FindBlockedUrl(QStringLiteral("b.test"), false, &index), 1);
    QCOMPARE(index, 1);
    // With false only a whole entry matches, so "example" is not found: the result is -1 and index
    // ends at 2, one past the last entry. With true part of an entry is enough, and
    // "ads.example.com" is found at 0.
    QCOMPARE(FindBlockedUrl(QStringLiteral("example"), false, &index), -1);
    QCOMPARE(index, 2);
    QCOMPARE(FindBlockedUrl(QStringLiteral("example"), true, &index), 0);
    QCOMPARE(index, 0);
    QVERIFY(IsUrlBlocked(QUrl(QStringLiteral("http://ads.example.com/"))));
    GetURLFilterOptions().Reset();
}

void UrlFilterTest::readsSection_data()
{
    QTest::addColumn<QString>("items");
    QTest::addColumn<QString>("urls");
    QTest::addColumn<bool>("disabled");
    QTest::addColumn<bool>("notify");
    // Sorting goes by character code, where capitals come before small letters: Z.test lands ahead
    // of a.test.
    QTest::newRow("patterns sorted, case before lower case")
        << "<obj id=\"url\" url=\"b.test\"/>|<obj id=\"url\" url=\"a.test\"/>|<obj id=\"url\" url=\"Z.test\"/>"
        << "Z.test,a.test,b.test" << false << true;
    QTest::newRow("flags") << "<obj id=\"disable_filtering\" disable_filtering=\"true\"/>|"
                              "<obj id=\"blocked_notify\" blocked_notify=\"false\"/>"
                           << "" << true << false;
    // Only the exact text "true" switches a flag on; "TRUE" reads as false and is not reported as
    // an error.
    QTest::newRow("flag in capitals reads false") << "<obj id=\"disable_filtering\" disable_filtering=\"TRUE\"/>"
                                                  << "" << false << true;
    QTest::newRow("escaped pattern") << "<obj id=\"url\" url=\"a.test/?x=1&amp;y=&quot;2&quot;\"/>"
                                     << "a.test/?x=1&y=\"2\"" << false << true;
    QTest::newRow("empty pattern dropped") << "<obj id=\"url\" url=\"\"/>" << "" << false << true;
    QTest::newRow("unknown id skipped") << "<obj id=\"other\" url=\"x.test\"/>" << "" << false << true;
    // An empty section is valid. It yields the defaults that the other rows also expect for items
    // they leave out: filtering on and notification on.
    QTest::newRow("empty section") << "" << "" << false << true;
}

void UrlFilterTest::readsSection()
{
    QFETCH(QString, items);
    QFETCH(QString, urls);
    QFETCH(bool, disabled);
    QFETCH(bool, notify);
    Lines document = filterDatabase(items);
    URLFilteringOptions options;
    // The stale entry must be gone after Load, which shows that the list is replaced and not added
    // to.
    options.GetUrls() = listOf(QStringLiteral("stale.test"));
    QVERIFY2(options.Load(&document), qPrintable(options.LastError()));
    QCOMPARE(options.GetUrls(), listOf(urls));
    QCOMPARE(options.IsFilteringDisabled(), disabled);
    QCOMPARE(options.IsBlockedNotify(), notify);
}

void UrlFilterTest::writesSectionSortedAndEscaped()
{
    Lines document = filterDatabase(QStringLiteral("<obj id=\"url\" url=\"old.test\"/>"));
    URLFilteringOptions options;
    // The list is out of order and holds quotes and an ampersand, so Save has to sort it and
    // escape it. The old.test line already in the document must disappear.
    options.GetUrls() = listOf(QStringLiteral("b.test,a.test/?q=\"x\"&y"));
    options.SetFilteringDisabled(true);
    QVERIFY(options.Save(&document));
    QCOMPARE(TextOf(document),
             TextOf(filterDatabase(QStringLiteral("<obj id=\"url\" url=\"a.test/?q=&quot;x&quot;&amp;y\"/>|"
                                               "<obj id=\"url\" url=\"b.test\"/>|"
                                               "<obj id=\"disable_filtering\" disable_filtering=\"true\"/>|"
                                               "<obj id=\"blocked_notify\" blocked_notify=\"true\"/>"))));

    // After a reset no url lines remain, but both flags are still written with their default
    // values.
    options.Reset();
    QVERIFY(options.Save(&document));
    QCOMPARE(TextOf(document),
             TextOf(filterDatabase(QStringLiteral("<obj id=\"disable_filtering\" disable_filtering=\"false\"/>|"
                                               "<obj id=\"blocked_notify\" blocked_notify=\"true\"/>"))));
}

void UrlFilterTest::sectionReadsBackUnchanged()
{
    Lines document = filterDatabase(QString());
    URLFilteringOptions written;
    // The characters decide the order expected below: '/' sorts before letters, and "a<b>.test"
    // comes before "ads.example.com" because '<' sorts before 'd'.
    written.GetUrls() = listOf(QStringLiteral("z.test,ads.example.com,/banner.,a<b>.test"));
    written.SetBlockedNotify(false);
    QVERIFY(written.Save(&document));
    const QString saved = TextOf(document);

    URLFilteringOptions read;
    QVERIFY(read.Load(&document));
    QCOMPARE(read.GetUrls(), listOf(QStringLiteral("/banner.,a<b>.test,ads.example.com,z.test")));
    QCOMPARE(read.IsFilteringDisabled(), false);
    QCOMPARE(read.IsBlockedNotify(), false);
    // Saving what was just read must give the same text, so repeated load and save cycles do not
    // alter the document.
    QVERIFY(read.Save(&document));
    QCOMPARE(TextOf(document), saved);

    URLFilteringOptions copy;
    copy.Copy(read);
    QCOMPARE(copy.GetUrls(), read.GetUrls());
    // A new object has notification on, so false here shows that Copy carries the flags along with
    // the list.
    QCOMPARE(copy.IsBlockedNotify(), false);
}

void UrlFilterTest::damagedSectionIsReportedAndKept_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("readable");
    QTest::addColumn<QString>("reason");
    const QString begin = QStringLiteral("<program>|\t<database id=\"url_filter\">|\t\t<obj id=\"url\" url=\"a.test\"/>|");
    const QString next = QStringLiteral("\t<database id=\"popup_allowed\">|\t\t<obj id=\"website\" domain=\"x.test\"/>|"
                                        "\t</database>|</program>");
    // The start of another section does not close this one, so a missing end line is reported even
    // though more lines follow.
    QTest::newRow("end line missing before the next section") << begin + next << "a.test" << "end line is missing";
    QTest::newRow("end line missing at the end") << begin << "a.test" << "end line is missing";
    QTest::newRow("item cut short")
        << begin + QStringLiteral("\t\t<obj id=\"url\" url=\"b.te|\t</database>|") + next << "a.test" << "line 4";
    QTest::newRow("unbalanced quotes")
        << begin + QStringLiteral("\t\t<obj id=\"url\" url=\"b\"c.test\"/>|\t</database>|") + next << "a.test" << "line 4";
    QTest::newRow("stray text")
        << begin + QStringLiteral("\t\tgarbage|\t</database>|") + next << "a.test" << "line 4";
}

void UrlFilterTest::damagedSectionIsReportedAndKept()
{
    QFETCH(QString, document);
    QFETCH(QString, readable);
    QFETCH(QString, reason);
    // A document may end in a separator; that makes no empty line.
    Lines lines = LinesOf(document, Qt::SkipEmptyParts);
    const QString before = TextOf(lines);
    URLFilteringOptions options;
    // Load returns false for a damaged section but keeps the entries it could read, here a.test,
    // and names the section and the place in its error text.
    QVERIFY(!options.Load(&lines));
    QVERIFY2(options.LastError().contains(QLatin1String("\"url_filter\"")), qPrintable(options.LastError()));
    QVERIFY2(options.LastError().contains(QLatin1String("damaged")), qPrintable(options.LastError()));
    QVERIFY2(options.LastError().contains(reason), qPrintable(options.LastError()));
    QCOMPARE(options.GetUrls(), listOf(readable));

    options.GetUrls().append(QStringLiteral("new.test"));
    // Saving must be refused as well and leave the document exactly as it was, since writing the
    // partial list would lose the lines that could not be read.
    QVERIFY(!options.Save(&lines));
    QVERIFY(!options.LastError().isEmpty());
    QCOMPARE(TextOf(lines), before);
}

void UrlFilterTest::missingSectionKeepsDefaults()
{
    Lines document = LinesOf(QStringLiteral("<program>|\t<database id=\"popup_allowed\">|\t</database>|</program>"));
    URLFilteringOptions options;
    // Both values differ from the defaults, so the checks after the failed load show that a
    // missing section resets the options instead of leaving earlier values in place.
    options.GetUrls() = listOf(QStringLiteral("a.test"));
    options.SetBlockedNotify(false);
    QVERIFY(!options.Load(&document));
    QVERIFY(options.GetUrls().isEmpty());
    QVERIFY(options.IsBlockedNotify());
    QVERIFY(options.LastError().contains(QLatin1String("missing")));
    // Save does not create a missing section: it fails and the document stays unchanged.
    QVERIFY(!options.Save(&document));
    QCOMPARE(TextOf(document), QStringLiteral("<program>|\t<database id=\"popup_allowed\">|\t</database>|</program>"));
    // A null document is reported as a failed load.
    QVERIFY(!options.Load(nullptr));
}

void UrlFilterTest::savedThroughTheDatabaseFile()
{
    // Declared first, so it is destroyed only after the whole test has run.
    TestHome home;
    QVERIFY(InitDatabases());
    QVERIFY(LoadURLFilterOptions());
    GetURLFilterOptions().GetUrls() = listOf(QStringLiteral("b.test,a.test"));
    GetURLFilterOptions().SetFilteringDisabled(true);

    // The gate returns true to hold a save back and false to let it through, so the first save
    // fails and the second one succeeds with the same options.
    SetOptionsSaveGate([] { return true; });
    QVERIFY(!SaveURLFilterOptions());
    SetOptionsSaveGate([] { return false; });
    QVERIFY(SaveURLFilterOptions());
    // Saving takes two steps: the options go into the database first, and this call then saves the
    // database itself.
    QVERIFY(SaveDatabase(CDatabaseManager::Url, true));

    // The options are reset and the database loaded again before reading, so the values checked
    // below cannot be left over in memory. The list set as b, a comes back sorted.
    GetURLFilterOptions().Reset();
    QVERIFY(LoadDatabase(CDatabaseManager::Url));
    QVERIFY(LoadURLFilterOptions());
    QCOMPARE(GetURLFilterOptions().GetUrls(), listOf(QStringLiteral("a.test,b.test")));
    QVERIFY(GetURLFilterOptions().IsFilteringDisabled());
    // The filter options are shared by the whole program and cleanup does not touch them, so they
    // are put back here.
    GetURLFilterOptions().Reset();
}

TALIRO_TEST_GUILESS_MAIN(UrlFilterTest)
#include "tst_urlfilter.moc"
