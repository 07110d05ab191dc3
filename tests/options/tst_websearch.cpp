/*
 * Checks the search engines held in WebSearchOptions: the address an engine builds from typed
 * words, the round trip through the query database and through a file, and which engines an import
 * accepts. Before each test the query database is created again and the program-wide options are
 * reset, so engines added by one test do not reach the next. Stored or exported engines are read
 * back into a second options object, which shows what was written and not what is still in memory.
 * Lists of engines are compared as one string per engine, so a difference in content or order
 * fails the comparison.
 */
#include "core/net/UrlEncodeQuery.h"
#include "core/options/COptionsModel.h"
#include "core/options/OptionsSaveGate.h"
#include "core/options/WebSearchOptions.h"
#include "core/program/CRegistry.h"
#include "core/records/TalQuery.h"
#include "core/storage/CDatabaseManager.h"
#include "core/storage/CXmlFileStream.h"
#include "core/threads/CWebIcon.h"
#include "core/windows/MainFrameState.h"
#include "gui/CQSearchBar.h"
#include "options/CWebSearchOptionsPage.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using Options = WebSearchOptions;
using Engine = TalQueryEx;

namespace {

// Joins label, address and tag with bars and appends "|marked" only for an engine that opens a new
// window. An unmarked engine therefore gives three parts and a marked one four.
QStringList Labels(const Options &options)
{
    QStringList labels;
    for (const Engine &engine : options.GetProviders())
        labels << engine.GetLabel() + u'|' + engine.GetQueryUrl() + u'|' + engine.GetQueryTag()
                + (engine.IsNewWindow() ? u"|marked"_s : QString());
    return labels;
}

// Saves the lines as given, without going through ExportTo, so a test can hand ImportFrom content
// of its own making. The result is false when the file could not be written, and callers check it
// before they import.
bool WriteLines(const QString &path, const QStringList &lines)
{
    CXmlFileStream file;
    file.GetLines().Assign(XmlObj::Lines::List(lines.begin(), lines.end()));
    return file.Save(path, true);
}

} // namespace

// Search engines: the URL an engine builds from typed words, the section in
// the query database and the search-engine (.iq) files.
class WebSearchTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void encodeQuery_data();
    void encodeQuery();
    void searchUrl_data();
    void searchUrl();
    void sectionRoundTrip();
    void engineKeepsItsOwnTag();
    void fileRoundTrip();
    void importTakesOnlyWebAddresses();
    void quickSearchMenuShowsCachedSiteIcons();

private:
    QScopedPointer<TestHome> m_home;
    // One folder serves the whole run and is removed with its files when the test object goes.
    // Tests share it, so each uses its own file names, and "missing.iq" must not be written by any
    // of them.
    QTemporaryDir m_dir;
};

void WebSearchTest::initTestCase()
{
    m_home.reset(new TestHome);
    SetOptionsSaveGate(&IsStartupInProgress);
    // QTemporaryDir can fail to make its folder. A failure here makes QtTest skip the tests, which
    // would otherwise build paths in a folder that does not exist.
    QVERIFY(m_dir.isValid());
}

// QtTest calls this before each data row as well as each plain test. After Reset there are no
// engines and the limit is 100, as the last part of sectionRoundTrip shows by the lines it reads
// back.
void WebSearchTest::init()
{
    TaliroTestCase::init();
    QVERIFY(CreateDefaultDatabase(CDatabaseManager::Query));
    GetWebSearchOptions().Reset();
}

// The rows fix the encoding: a blank becomes a plus, the characters of the second row pass
// unchanged, and others become a percent sign with two lower-case hex digits per UTF-8 byte. For
// example "ä" is the bytes C3 A4 and gives %c3%a4. A typed plus has to become %2b, or it would be
// read as a blank.
void WebSearchTest::encodeQuery_data()
{
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("encoded");
    QTest::newRow("blank") << u"hello world"_s << u"hello+world"_s;
    QTest::newRow("kept characters") << u"Az09!'()*-._~"_s << u"Az09!'()*-._~"_s;
    QTest::newRow("two-byte letter") << u"ä"_s << u"%c3%a4"_s;
    QTest::newRow("slash and plus") << u"a/b+c"_s << u"a%2fb%2bc"_s;
    QTest::newRow("three-byte") << u"€"_s << u"%e2%82%ac"_s;
    // The character takes two QChars but four UTF-8 bytes, so the two halves have to be joined
    // before they are encoded.
    QTest::newRow("surrogate pair is one character") << u"😀"_s << u"%f0%9f%98%80"_s;
    // Half a pair has no UTF-8 form. A question mark takes its place and is itself escaped as %3f,
    // and the letter after it must not be lost.
    QTest::newRow("lone surrogate") << QString(QChar(0xD83D)) + u"a"_s << u"%3fa"_s;
    QTest::newRow("empty") << QString() << QString();
}

void WebSearchTest::encodeQuery()
{
    QFETCH(QString, words);
    QFETCH(QString, encoded);
    QCOMPARE(UrlEncodeQuery(words), encoded);
}

// The search column holds the address with the words encoded, the preview column the same address
// with the words left readable. An empty tag column means that the default tag applies.
void WebSearchTest::searchUrl_data()
{
    QTest::addColumn<QString>("queryUrl");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("preview");
    QTest::newRow("default tag") << u"https://s.example/?q=<?>"_s << QString() << u"hello world"_s
                                 << u"https://s.example/?q=hello+world"_s << u"https://s.example/?q=hello world"_s;
    QTest::newRow("tag twice") << u"https://s.example/<?>?q=<?>"_s << QString() << u"a b"_s
                               << u"https://s.example/a+b?q=a+b"_s << u"https://s.example/a b?q=a b"_s;
    // Without a tag in the address there is no place for the words, so both forms return the
    // address unchanged.
    QTest::newRow("no tag") << u"https://s.example/"_s << QString() << u"x"_s << u"https://s.example/"_s
                            << u"https://s.example/"_s;
    QTest::newRow("own tag") << u"https://s.example/?q={q}"_s << u"{q}"_s << u"ä"_s
                             << u"https://s.example/?q=%c3%a4"_s << u"https://s.example/?q=ä"_s;
    // The preview puts in words that look like the tag. They must stay as they are, so the
    // replacement may not look again at text it has just put in.
    QTest::newRow("words holding the tag are not searched again")
        << u"https://s.example/?q=<?>"_s << QString() << u"<?>"_s << u"https://s.example/?q=%3c%3f%3e"_s
        << u"https://s.example/?q=<?>"_s;
}

void WebSearchTest::searchUrl()
{
    QFETCH(QString, queryUrl);
    QFETCH(QString, tag);
    QFETCH(QString, words);
    QFETCH(QString, search);
    QFETCH(QString, preview);
    TalQuery engine;
    engine.SetQueryUrl(queryUrl);
    engine.SetQueryTag(tag);
    // Setting an empty tag does not leave the engine without one: the getter then gives the
    // default tag.
    QCOMPARE(engine.GetQueryTag(), tag.isEmpty() ? TalQuery::DefaultTag : tag);
    QCOMPARE(engine.BuildSearchUrl(words), search);
    QCOMPARE(engine.BuildUrl(words), preview);
}

void WebSearchTest::sectionRoundTrip()
{
    // The shipped query database brings a first set of engines.
    Options &options = GetWebSearchOptions();
    QVERIFY(GetWebSearchOptions().Load());
    QVERIFY(!options.GetProviders().empty());
    QCOMPARE(options.GetMaxQueries(), 100);

    options.Reset();
    // Quotes and an ampersand have a meaning of their own in a line of quoted attributes, so this
    // engine shows that they survive writing and reading.
    options.AddProvider(u"Mark \"one\""_s, u"https://one.example/?q=<?>&x=1"_s);
    options.AddProvider(u"Two"_s, u"http://two.example/<?>"_s);
    options.GetProviders().back().SetNewWindow(true);
    // The limit is kept as text. Text that is no number counts as 0 but is saved and read back as
    // it was typed, which the checks on the second object confirm.
    options.SetMaxQueries(u"abc"_s);
    options.SetWebSearchDisabled(true);
    QVERIFY(GetOptionsModel().Commit(GetWebSearchOptions()));

    Options read;
    QVERIFY(read.Load());
    QCOMPARE(Labels(read), Labels(options));
    QCOMPARE(read.GetMaxQueries(), 0);
    QCOMPARE(read.GetMaxQueriesText(), u"abc"_s);
    QVERIFY(read.IsWebSearchDisabled());

    // No engines: only the two option lines stand in the section.
    options.Reset();
    QVERIFY(GetOptionsModel().Commit(GetWebSearchOptions()));
    XmlObj::Lines section;
    XmlObj::ReadXmlSection(u"<options_websearch>"_s, u"</options_websearch>"_s, GetDatabase(CDatabaseManager::Query),
                           &section);
    // The section comes back with its opening and closing lines, so two options make four lines.
    QCOMPARE(QStringList(section.GetList().begin(), section.GetList().end()),
             (QStringList{u"<options_websearch>"_s, u"<property id=\"max_queries\" queries=\"100\"/>"_s,
                          u"<property id=\"disable_websearch\" enable=\"false\"/>"_s, u"</options_websearch>"_s}));
}

void WebSearchTest::engineKeepsItsOwnTag()
{
    Engine engine;
    // The mark is written in capitals here and does not count as set.
    engine.Read(u"<property id=\"websearch\" label=\"A\" qurl=\"https://a.example/?q=%s\" qtag=\"%s\" is_newwin=\"TRUE\"/>"_s);
    QVERIFY(!engine.IsNewWindow());
    QString written;
    engine.Write(written);
    QCOMPARE(engine.GetQueryTag(), u"%s"_s);
    Engine again;
    // Write gives only the attributes, so they are wrapped in an element again before they can be
    // read.
    again.Read(u"<property id=\"websearch\" "_s + written + u"/>"_s);
    QCOMPARE(again.GetQueryTag(), u"%s"_s);
    QCOMPARE(again.BuildSearchUrl(u"a b"_s), u"https://a.example/?q=a+b"_s);
}

void WebSearchTest::fileRoundTrip()
{
    const QString path = m_dir.filePath(u"engines.iq"_s);
    Options &options = GetWebSearchOptions();
    options.AddProvider(u"One"_s, u"https://one.example/?q=<?>"_s);
    options.AddProvider(u"Two"_s, u"http://two.example/<?>"_s);
    options.GetProviders().front().SetNewWindow(true);
    QVERIFY(options.ExportTo(path));

    CXmlFileStream file;
    QVERIFY(file.Load(path, true));
    const QStringList lines(file.GetLines().GetList().begin(), file.GetLines().GetList().end());
    // The file keeps engines as obj lines inside this database block, and the import test relies
    // on the same block.
    QVERIFY(lines.contains(u"\t<database id=\"web_queries\">"_s));
    QVERIFY(lines.filter(u"<obj id=\"websearch\" label=\"Two\""_s).size() == 1);

    // Into an empty list; a second import adds nothing and still succeeds.
    Options other;
    QVERIFY(other.ImportFrom(path));
    QCOMPARE(Labels(other), Labels(options));
    QVERIFY(other.ImportFrom(path));
    QCOMPARE(Labels(other), Labels(options));
    // An empty path and a file that is not there both fail. The export below fails too, because it
    // does not create the folders of its path.
    QVERIFY(!other.ImportFrom(QString()));
    QVERIFY(!other.ImportFrom(m_dir.filePath(u"missing.iq"_s)));
    QVERIFY(!options.ExportTo(m_dir.filePath(u"no/such/folder/engines.iq"_s)));
}

// Only http and https engines inside the block are taken. The scheme is matched whatever its
// letter case, and the address is kept as written. The engine placed before the block is ignored
// although its address would be accepted.
void WebSearchTest::importTakesOnlyWebAddresses()
{
    const QString path = m_dir.filePath(u"outside.iq"_s);
    auto item = [](const char *label, const char *url) -> QString {
        return u"\t\t<obj id=\"websearch\" label=\""_s + QLatin1String(label) + u"\" qurl=\""_s + QLatin1String(url)
            + u"\" qtag=\"&lt;?&gt;\"/>"_s;
    };
    QVERIFY(WriteLines(path, {u"<program name=\"Taliro Pro\">"_s, item("before", "https://before.example/<?>"),
                             u"\t<database id=\"web_queries\">"_s, item("script", "javascript:alert(<?>)"),
                             item("file", "file:///etc/passwd?<?>"), item("web", "HTTPS://web.example/?q=<?>"),
                             item("plain", "http://plain.example/<?>"), u"\t</database>"_s, u"</program>"_s}));
    Options options;
    QVERIFY(options.ImportFrom(path));
    QCOMPARE(Labels(options), (QStringList{u"web|HTTPS://web.example/?q=<?>|<?>"_s,
                                           u"plain|http://plain.example/<?>|<?>"_s}));

    // A file with no acceptable engine is a failed import, unlike the repeated import in
    // fileRoundTrip, which succeeds because its engines are already known.
    QVERIFY(WriteLines(path, {u"\t<database id=\"web_queries\">"_s, item("script", "javascript:x<?>")}));
    Options none;
    QVERIFY(!none.ImportFrom(path));
    QVERIFY(none.GetProviders().empty());
}

// The quick-search bar's engines carry their sites' icons from the local
// icon cache; an engine whose site has none is listed without a picture.
void WebSearchTest::quickSearchMenuShowsCachedSiteIcons()
{
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    // Saving an image does not create folders, so the cache folder has to exist first.
    QVERIFY(QDir().mkpath(CRegistry::GetSiteIconFolder()));
    // The picture is stored under the bare domain while the engine's address has a www host, so
    // the lookup has to get from one to the other.
    QVERIFY(red.save(CWebIcon::CachePath(u"find.example"_s), "PNG"));
    Options &options = GetWebSearchOptions();
    options.AddProvider(u"Find"_s, u"https://www.find.example/?q=<?>"_s);
    options.AddProvider(u"Other"_s, u"https://other.example/?q=<?>"_s);
    // Must come before CurrentOptions is asked, so that the bar's engines are those added above.
    InstallQuickSearchOptions();
    const CQSearchBar::SearchOptions bar = CQSearchBar::CurrentOptions();
    QCOMPARE(bar.providers.size(), std::size_t(2));
    QCOMPARE(bar.providers.at(0).icon.toImage().pixelColor(8, 8), QColor(Qt::red));
    QVERIFY(bar.providers.at(1).icon.isNull());
}

TALIRO_TEST_MAIN(WebSearchTest)

#include "tst_websearch.moc"
