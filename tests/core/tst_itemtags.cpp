/*
 * Checks the small pieces that read and write single XML tags: ids with labels, dates, file type
 * patterns and string pairs, plus the walker that hands the lines of one element to a receiver.
 * Tags are read from a line of text and written by appending to a string the caller has begun.
 * Labels depend on a lookup function shared by all tags, which is set before the first test and
 * removed after the last.
 */
#include "core/net/CDocType.h"
#include "core/records/C2StringObj.h"
#include "core/records/DateTag.h"
#include "core/records/ObjTag.h"
#include "core/storage/CXmlFileStream.h"
#include "core/storage/CXmlObj.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"

#include <QDateTime>
#include <QtTest>

using namespace XmlObj;

namespace {

// Knows a single id. For the rest it returns an empty text, which tells ObjTag to fall back on the
// label in the tag.
QString languageLabel(int id)
{
    return id == 10500 ? QStringLiteral("Favorites") : QString();
}

// Keeps the lines a walk hands over, in order. Returning 0 lets the walk go on; a receiver ends it
// with another value, as CDocType::OnItem does with 1 at its end tag.
class Recorder : public XmlInterface::IXmlObj
{
public:
    QStringList seen;
    bool ended = false;
    int OnBegin(const QString &line) override
    {
        seen.append(line);
        return 0;
    }
    int GetName(QString &) override { return 0; }
    int OnItem(const QString &line) override
    {
        seen.append(line);
        return 0;
    }
    void OnEnd() override { ended = true; }
};

} // namespace

class ItemTagsTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void initTestCase() { ObjTag::SetLabelLookup(languageLabel); }
    void cleanupTestCase() { ObjTag::SetLabelLookup(nullptr); }
    void objTagRead_data();
    void objTagRead();
    void objTagWritesIdOnly();
    void shortLabel_data();
    void shortLabel();
    void dateTagRead_data();
    void dateTagRead();
    void dateTagKeepsTimesBeyond2038();
    void dateTagFormat();
    void xmlObjStopsAtOwnEndTag();
    void docTypeMatchesExtension_data();
    void docTypeMatchesExtension();
    void docTypeReadsPatterns();
    void twoStrings();
};

void ItemTagsTest::objTagRead_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("label");
    const QString longLabel(120, QLatin1Char('x'));
    // The lookup comes first, so the label in the file counts only for ids it does not know.
    QTest::newRow("language label wins") << "<gui_item id=\"10500\" label=\"Mine\"/>" << 10500 << "Favorites";
    QTest::newRow("no entry takes attribute") << "<gui_item id=\"77\" label=\"Mine\"/>" << 77 << "Mine";
    QTest::newRow("id 0 takes attribute") << "<gui_item label=\"a &amp; b\"/>" << 0 << "a & b";
    // 120 characters are cut to 99 and get "..." added, 102 in all; the next row shows that 100
    // characters are still left whole.
    QTest::newRow("long label cut") << QStringLiteral("<obj id=\"0\" label=\"%1\"/>").arg(longLabel) << 0
                                    << QString(99, QLatin1Char('x')) + QStringLiteral("...");
    QTest::newRow("label of 100 kept") << QStringLiteral("<obj label=\"%1\"/>").arg(QString(100, QLatin1Char('y')))
                                       << 0 << QString(100, QLatin1Char('y'));
    // An id that is not a number reads as 0 and does not make Read fail.
    QTest::newRow("unparsable id") << "<obj id=\"abc\" label=\"L\"/>" << 0 << "L";
}

void ItemTagsTest::objTagRead()
{
    QFETCH(QString, line);
    QFETCH(int, id);
    QFETCH(QString, label);
    ObjTag tag;
    QVERIFY(tag.Read(line));
    QCOMPARE(tag.GetId(), id);
    QCOMPARE(tag.GetLabel(), label);
}

void ItemTagsTest::objTagWritesIdOnly()
{
    ObjTag tag;
    tag.SetId(-5);
    // The label is left out of the output, and equality below goes by the id alone: the other tag
    // has no label and is still equal.
    tag.SetLabel(QStringLiteral("never written"));
    QString out = QStringLiteral("<obj ");
    QVERIFY(tag.Write(out));
    QCOMPARE(out, QStringLiteral("<obj id=\"-5\" "));

    ObjTag other;
    other.SetId(-5);
    QVERIFY(tag == other);
    other.SetId(3);
    QVERIFY(tag < other);
}

void ItemTagsTest::shortLabel_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("result");
    QTest::newRow("long is cut") << QString(60, QLatin1Char('a')) << 50 << QString(50, QLatin1Char('a')) + QStringLiteral("...");
    // The dots depend on maxLength minus 3: 47 characters pass unchanged, while 48 get dots
    // although nothing was cut. A long label keeps 50 characters and ends up 53 long.
    QTest::newRow("47 fits") << QString(47, QLatin1Char('a')) << 50 << QString(47, QLatin1Char('a'));
    QTest::newRow("48 gains dots") << QString(48, QLatin1Char('a')) << 50 << QString(48, QLatin1Char('a')) + QStringLiteral("...");
    // Each of the nine characters that Windows forbids in file names becomes a dash, one for one,
    // so the length stays the same.
    QTest::newRow("file name") << "a:b?c\\d/e*f\"g<h>i|j" << -1 << "a-b-c-d-e-f-g-h-i-j";
}

void ItemTagsTest::shortLabel()
{
    QFETCH(QString, label);
    QFETCH(int, maxLength);
    QFETCH(QString, result);
    ObjTag tag;
    tag.SetLabel(label);
    QCOMPARE(tag.GetShortLabel(maxLength), result);
}

void ItemTagsTest::dateTagRead_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<qint64>("created");
    QTest::addColumn<qint64>("lastActive");
    const qint64 now = -1;
    // The limit lies between 99 and 100: smaller values count as no date and are replaced by the
    // current time.
    QTest::newRow("99 stamps now") << "<url date_created=\"99\" last_active=\"100\"/>" << now << qint64(100);
    QTest::newRow("missing stamps now") << "<url/>" << now << now;
    QTest::newRow("negative stamps now") << "<url date_created=\"-5\" last_active=\"junk\"/>" << now << now;
    // 2147483648 is one more than a signed 32-bit number can hold.
    QTest::newRow("after 2038") << "<url date_created=\"4102444800\" last_active=\"2147483648\"/>"
                                << qint64(4102444800) << qint64(2147483648);
}

void ItemTagsTest::dateTagRead()
{
    QFETCH(QString, line);
    QFETCH(qint64, created);
    QFETCH(qint64, lastActive);
    // The clock is read on both sides of the call, so a stamped time must lie between the two,
    // without any guess at a tolerance.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    DateTag tag;
    // Set to a value that fits none of the rows, so a date that Read failed to set would show up.
    tag.SetDateCreated(1);
    tag.SetLastActive(1);
    QVERIFY(tag.Read(line));
    const qint64 after = QDateTime::currentSecsSinceEpoch();
    for (const auto &[read, wanted] : {std::pair{tag.GetDateCreated(), created}, std::pair{tag.GetLastActive(), lastActive}}) {
        if (wanted == -1)
            QVERIFY(read >= before && read <= after);
        else
            QCOMPARE(read, wanted);
    }
}

void ItemTagsTest::dateTagKeepsTimesBeyond2038()
{
    DateTag tag;
    tag.SetDateCreated(4102444800);
    // This lies before the creation time and is kept as it is, unlike in CFileProperties, where it
    // would be raised to the creation time.
    tag.SetLastActive(100);
    QString out;
    QVERIFY(tag.Write(out));
    QCOMPARE(out, QStringLiteral("date_created=\"4102444800\" last_active=\"100\" "));
    DateTag back;
    back.Read(out);
    QCOMPARE(back.GetDateCreated(), qint64(4102444800));
    QCOMPARE(back.GetLastActive(), qint64(100));
}

void ItemTagsTest::dateTagFormat()
{
    // Formatting uses local time, so the zone is fixed before the first call to make the text the
    // same on every machine.
    qputenv("TZ", "UTC");
    DateTag tag;
    // 4102444800 is midnight UTC on 1 January 2100; 13 hours, 4 minutes and 5 seconds later it is
    // 1:04:05 PM.
    tag.SetDateCreated(4102444800 + 13 * 3600 + 4 * 60 + 5);
    QCOMPARE(tag.FormatDateCreated(), QStringLiteral("1:04:05 PM, Fri 01-Jan-2100"));
    // A time too large for a calendar date gives empty text.
    QCOMPARE(DateTag::Format(std::numeric_limits<qint64>::max()), QString());
}

void ItemTagsTest::xmlObjStopsAtOwnEndTag()
{
    TestHome home;
    CXmlFileStream file;
    // The inner menu closes itself and must not end the walk, while the item after "</menu>" must
    // not be reached.
    file.GetLines().Assign({QStringLiteral("<menus>"), QStringLiteral("\t<menu id=\"100\">"), QStringLiteral("\t\t<item id=\"1\"/>"),
                            QStringLiteral("\t\t<menu id=\"7\"/>"), QStringLiteral("\t</menu>"), QStringLiteral("\t<item id=\"2\"/>"),
                            QStringLiteral("</menus>")});
    const QString path = home.path() + QStringLiteral("/menu.xml");
    QVERIFY(file.Save(path, true));

    // The path to the wanted element, outermost tag first. The entries are beginnings of tags,
    // without the closing bracket, so further attributes may follow.
    Lines tags;
    tags.Insert(QStringLiteral("<menus"), -1);
    tags.Insert(QStringLiteral("<menu id=\"100\""), -1);
    Recorder recorder;
    CXmlObj walker;
    QVERIFY(walker.Walk(path, &recorder, &tags));
    // The end tag comes from the last entry of the path. It stops the walk and is not handed to
    // the receiver.
    QCOMPARE(walker.GetEndTag(), QStringLiteral("</menu>"));
    QCOMPARE(recorder.seen, (QStringList{QStringLiteral("\t<menu id=\"100\">"), QStringLiteral("\t\t<item id=\"1\"/>"),
                                         QStringLiteral("\t\t<menu id=\"7\"/>")}));
    walker.OnEnd();
    QVERIFY(recorder.ended);

    // A walk without a receiver fails, just as one over a file that does not exist.
    QVERIFY(!walker.Walk(path, nullptr, &tags));
    QVERIFY(!walker.Walk(home.path() + QStringLiteral("/none.xml"), &recorder, &tags));
}

void ItemTagsTest::docTypeMatchesExtension_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("feed");
    QTest::addColumn<QString>("extension");
    QTest::newRow("rss") << "http://a.example/news.rss" << true << ".rss";
    QTest::newRow("upper RSS") << "http://a.example/NEWS.RSS" << true << ".RSS";
    // Patterns are compared with exact case: ".rss" and ".RSS" are both entered, and ".Rss"
    // matches neither.
    QTest::newRow("mixed case") << "http://a.example/news.Rss" << false << ".Rss";
    // A dot at the very start begins no extension, so there is nothing to compare even though the
    // text equals a pattern.
    QTest::newRow("only dot first") << ".rss" << false << "";
    QTest::newRow("single character") << "." << false << "";
    QTest::newRow("html") << "http://a.example/index.html" << false << ".html";
}

void ItemTagsTest::docTypeMatchesExtension()
{
    QFETCH(QString, url);
    QFETCH(bool, feed);
    QFETCH(QString, extension);
    CDocType types;
    // Asked before any pattern is added: an empty list matches nothing.
    QVERIFY(!types.IsDocType(url));
    types.AddPattern(QStringLiteral(".rss"));
    types.AddPattern(QStringLiteral(".RSS"));
    QCOMPARE(types.IsDocType(url), feed);
    QCOMPARE(types.GetExtension(url), extension);
}

void ItemTagsTest::docTypeReadsPatterns()
{
    // The constructor is given the end tag that OnItem waits for; it returns 1 there and 0 for
    // lines before it.
    CDocType types(QStringLiteral("</doctypes>"));
    QCOMPARE(types.OnItem(QStringLiteral("\t<doctype val=\".atom\"/>")), 0);
    // An empty pattern is skipped without an error, so the count below is 1.
    QCOMPARE(types.OnItem(QStringLiteral("\t<doctype val=\"\"/>")), 0);
    QCOMPARE(types.OnItem(QStringLiteral("</doctypes>")), 1);
    QCOMPARE(types.GetCount(), 1);
    QVERIFY(types.IsDocType(QStringLiteral("feed.atom")));
    types.Reset();
    QCOMPARE(types.GetCount(), 0);
    QCOMPARE(&CDocType::Instance(), &CDocType::Instance());
}

void ItemTagsTest::twoStrings()
{
    auto *handed = new C2StringObj(QStringLiteral("Agent"), QStringLiteral("Mozilla/5.0"), true);
    C2StringObj copy;
    // Both strings must be copied by now, as the original is released on the next line and not
    // used again.
    copy = *handed;
    handed->Release();
    QCOMPARE(copy.first, QStringLiteral("Agent"));
    QCOMPARE(copy.second, QStringLiteral("Mozilla/5.0"));
    copy.Reset();
    QVERIFY(copy.first.isEmpty() && copy.second.isEmpty());
}

TALIRO_TEST_GUILESS_MAIN(ItemTagsTest)
#include "tst_itemtags.moc"
