/*
 * Checks how feed text becomes channels and items, and how these are turned back into labels,
 * plain descriptions and HTML pages. Each test feeds literal markup to CChannel::Parse, or text to
 * FeedText::WrapText, and compares the getters' results, so no network is involved. For the table
 * tests Qt Test first runs the slot ending in _data and then runs its partner once per row.
 * initTestCase comes before the others, because some expected texts are put together from
 * GetLangString.
 */
#include "core/storage/CDatabaseManager.h"
#include "core/stores/feeds/CRSSObject.h"
#include "core/stores/feeds/FeedText.h"
#include "core/text/TextIds.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using CChannel = CRSSObject::CChannel;

namespace {

// The result of Parse is dropped, so a refused text shows up only as missing fields in the calling
// test. Tests that care about the result call Parse themselves.
CChannel parsed(const QString &text)
{
    CChannel channel;
    channel.Parse(text);
    return channel;
}

// Keeps the channel's item order and repeated titles, so comparing one list checks order, number
// and content together.
QStringList itemTitles(const CChannel &channel)
{
    QStringList titles;
    for (const CRSSObject::CItem &item : channel.GetItems())
        titles << item.GetTitle();
    return titles;
}

} // namespace

class FeedReaderTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void emptyTextLeavesChannel();
    void channel_data();
    void channel();
    void itemFields_data();
    void itemFields();
    void enclosure();
    void parseAppends();
    void label_data();
    void label();
    void wrapText_data();
    void wrapText();
    void textForms();
    void htmlPageEscapesEveryField();
    void copyKeepsEverything();
};

void FeedReaderTest::initTestCase()
{
    // When this slot fails, Qt Test skips the other tests. An empty Text::Size would leave
    // enclosure() looking for little more than ": 2 KB", so missing texts have to stop the run
    // here.
    QVERIFY(Databases().InitDatabases());
    QVERIFY(!GetLangString(Text::Size).isEmpty());
}

void FeedReaderTest::emptyTextLeavesChannel()
{
    CChannel channel;
    channel.Parse(QStringLiteral("<title>Old</title><item><title>a</title></item>"));
    // The null text must be refused with false and must not touch what the first Parse stored: the
    // title and the single item are still there.
    QVERIFY(!channel.Parse(QString()));
    QCOMPARE(channel.GetTitle(), QStringLiteral("Old"));
    QCOMPARE(channel.GetItems().size(), 1);
}

void FeedReaderTest::channel_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QStringList>("items");

    // Nothing tells these two items apart, neither guid nor link, and still both are expected:
    // parsing does not drop duplicates.
    QTest::newRow("identical items are both kept")
        << u"<title>C</title><item><title>a</title></item><item><title>a</title></item>"_s << u"C"_s << u""_s
        << QStringList{u"a"_s, u"a"_s};
    QTest::newRow("item tag with attributes is read, its title is not the channel's")
        << u"<item rdf:about=\"x\"><title>Item</title></item><title>Channel</title>"_s << u"Channel"_s << u""_s
        << QStringList{u"Item"_s};
    QTest::newRow("item title before the channel's never becomes the channel's")
        << u"<item><title>Item</title></item><title>Channel</title>"_s << u"Channel"_s << u""_s << QStringList{u"Item"_s};
    // Without an end tag no item is made, yet the title and link inside must not be mistaken for
    // the channel's own.
    QTest::newRow("an unclosed item lends nothing to the channel")
        << u"<item><title>Item</title><link>x</link>"_s << u""_s << u""_s << QStringList{};
    // Only the blanks outside the CDATA section go. Inside it the "&" stands for itself and needs
    // no entity.
    QTest::newRow("CDATA title between blanks keeps its inner blanks")
        << u"<title> <![CDATA[ A & B ]]> </title>"_s << u" A & B "_s << u""_s << QStringList{};
    // The text has to be decoded twice: "1 &amp;lt; 2" becomes "1 &lt; 2" and then "1 < 2".
    QTest::newRow("doubly escaped less-than in the description")
        << u"<description>1 &amp;lt; 2</description>"_s << u""_s << u"1 < 2"_s << QStringList{};
    QTest::newRow("entities not in the table stay")
        << u"<title>a&nbsp;b&#8217;c</title>"_s << u"a&nbsp;b&#8217;c"_s << u""_s << QStringList{};
    QTest::newRow("end tag before the begin tag gives nothing")
        << u"</title>x<title>y"_s << u""_s << u""_s << QStringList{};
    QTest::newRow("other letter case is not the element") << u"<Title>T</Title>"_s << u""_s << u""_s << QStringList{};
    QTest::newRow("image title is not the channel's")
        << u"<image><title>Logo</title><url>u</url></image><title>C</title>"_s << u"C"_s << u""_s << QStringList{};
    // One item without a title is expected here, whereas the next row drops an item with nothing
    // at all between its tags. The null QString in the list compares equal to an empty title.
    QTest::newRow("damaged text") << u"<item><item></item></title><<>>&amp;<description>"_s << u""_s << u""_s
                                  << QStringList{QString()};
    QTest::newRow("empty item is left out") << u"<item></item><item><title>b</title></item>"_s << u""_s << u""_s
                                            << QStringList{u"b"_s};
}

void FeedReaderTest::channel()
{
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(QString, description);
    QFETCH(QStringList, items);
    CChannel channel;
    // Parse must return true for each row, even for the damaged text and the unclosed item, so
    // true does not mean that a title or an item was found.
    QVERIFY(channel.Parse(text));
    QCOMPARE(channel.GetTitle(), title);
    QCOMPARE(channel.GetDescriptionText(), description);
    QCOMPARE(itemTitles(channel), items);
}

void FeedReaderTest::itemFields_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("guid");

    // The rows built from this stand on both sides of the limit: 140 characters stay as they are,
    // 141 become the first 140 followed by three dots.
    const QString d140(140, QLatin1Char('d'));
    // The link has to be usable as an address, so "&amp;" turns into "&"; the title is handed out
    // with its entity still in place.
    QTest::newRow("link decoded, title not") << u"<title>Q&amp;A</title><link>a?x=1&amp;y=2</link>"_s
                                             << u"Q&amp;A"_s << u"a?x=1&y=2"_s << u""_s << u""_s;
    QTest::newRow("description of 141 is cut") << u"<description>"_s + d140 + u"e</description>"_s << u""_s << u""_s
                                               << d140 + u"..."_s << u""_s;
    QTest::newRow("description of 140 stays") << u"<description>"_s + d140 + u"</description>"_s << u""_s << u""_s << d140
                                              << u""_s;
    QTest::newRow("guid with an attribute is read")
        << u"<guid isPermaLink=\"false\">id-1</guid>"_s << u""_s << u""_s << u""_s << u"id-1"_s;
    // Tags vanish without leaving a blank, so "a<br />b" closes up to "ab".
    QTest::newRow("markup fragments go") << u"<description><p>a<br />b</p></description>"_s << u""_s << u""_s << u"ab"_s
                                         << u""_s;
}

void FeedReaderTest::itemFields()
{
    QFETCH(QString, item);
    QFETCH(QString, title);
    QFETCH(QString, link);
    QFETCH(QString, description);
    QFETCH(QString, guid);
    const CChannel channel = parsed(QStringLiteral("<item>") + item + QStringLiteral("</item>"));
    // This check returns from the test when no item was read, which keeps first() below from being
    // called on an empty list.
    QCOMPARE(channel.GetItems().size(), 1);
    const CRSSObject::CItem &parsedItem = channel.GetItems().first();
    QCOMPARE(parsedItem.GetTitle(), title);
    QCOMPARE(parsedItem.GetLink(), link);
    QCOMPARE(parsedItem.GetDescriptionText(), description);
    QCOMPARE(parsedItem.GetGuid(), guid);
}

void FeedReaderTest::enclosure()
{
    // The enclosure is a self-closing element whose data sits in its attributes. Its length counts
    // bytes, so 2048 shows up in the description as 2048 / 1024 = 2 KB.
    const CChannel channel = parsed(QStringLiteral(
        "<item><title>T</title><enclosure url=\"media/a.mp3\" length=\"2048\" type=\"audio/mpeg\"/></item>"));
    const CRSSObject::CItem::CEnclosure &enclosure = channel.GetItems().first().GetEnclosure();
    QCOMPARE(enclosure.GetUrl(), QStringLiteral("media/a.mp3"));
    QCOMPARE(enclosure.GetLength(), 2048);
    QCOMPARE(enclosure.GetType(), QStringLiteral("audio/mpeg"));
    QString text;
    channel.GetItems().first().GetDescription(text, false, false);
    QVERIFY(text.contains(GetLangString(Text::Size) + QStringLiteral(": 2 KB\n")));
}

void FeedReaderTest::parseAppends()
{
    CChannel channel;
    channel.Parse(QStringLiteral("<item><title>a</title></item>"));
    channel.Parse(QStringLiteral("<item><title>b</title></item>"));
    // The second Parse adds to the items of the first, so a caller wanting only the new items must
    // start from an empty channel. The extra parentheses keep the commas in the braces from
    // splitting the macro's arguments.
    QCOMPARE(itemTitles(channel), (QStringList{u"a"_s, u"b"_s}));
}

void FeedReaderTest::label_data()
{
    QTest::addColumn<QString>("altName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("label");

    // The fixed part has 19 characters, so with 51 more the address is 70 long. The last row
    // expects its first 60 and three dots.
    const QString longUrl = QStringLiteral("http://example.com/") + QString(51, QLatin1Char('x'));
    QTest::newRow("own name first") << u"Mine"_s << u"<title>T</title>"_s << longUrl << u"Mine (0)"_s;
    QTest::newRow("then the title") << u""_s << u"<title>News</title><item><title>a</title></item>"_s << longUrl
                                    << u"News (1)"_s;
    QTest::newRow("then the address, shortened") << u""_s << u""_s << longUrl << longUrl.left(60) + u"... (0)"_s;
}

void FeedReaderTest::label()
{
    QFETCH(QString, altName);
    QFETCH(QString, text);
    QFETCH(QString, url);
    QFETCH(QString, label);
    CChannel channel;
    channel.SetUrl(url);
    channel.SetAltName(altName);
    // The address and own name are set before parsing and must survive it. The last row parses an
    // empty text, so only the address is left to make a label; the number in brackets is the item
    // count.
    channel.Parse(text);
    QCOMPARE(channel.GetLabel(true), label);
}

void FeedReaderTest::wrapText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("wrapped");

    // Sixty characters fill a line exactly. A blank at index 60 is replaced by the line break;
    // with "cc dd" index 60 is a letter, so the line runs on to the blank at 62, which stays
    // before the break. With no blank at all, 130 characters stay on one line.
    const QString a60(60, QLatin1Char('a'));
    QTest::newRow("no blanks") << QString(130, QLatin1Char('x')) << QString(130, QLatin1Char('x'));
    QTest::newRow("blank at 60 is dropped") << a60 + u" bbb"_s << a60 + u"\nbbb"_s;
    QTest::newRow("break after the next blank") << a60 + u"cc dd"_s << a60 + u"cc \ndd"_s;
    // The pair "\r\n" gives a single blank, not two.
    QTest::newRow("line breaks become blanks") << u"a\r\nb\nc"_s << u"a b c"_s;
}

void FeedReaderTest::wrapText()
{
    QFETCH(QString, text);
    QFETCH(QString, wrapped);
    QCOMPARE(FeedText::WrapText(text), wrapped);
}

void FeedReaderTest::textForms()
{
    CChannel channel;
    channel.SetUrl(QStringLiteral("http://example.com/feed"));
    channel.SetErrorText(QStringLiteral("Could not connect"));
    QString text;
    channel.GetDescription(text, true, false);
    // The whole text is compared, so before anything is parsed the error and the feed's address
    // are all there is, with no title or count line.
    QCOMPARE(text, GetLangString(Text::DownloadPrefix) + QStringLiteral(": Could not connect\n")
                       + GetLangString(Text::AddressColumn) + QStringLiteral(": http://example.com/feed"));

    channel.Parse(QStringLiteral("<title>News</title><link>http://example.com/</link>"));
    channel.GetDescription(text, true, false);
    // After a successful Parse the error line is gone, and the reused string holds only the new
    // text, not the old one with more added.
    QCOMPARE(text, QStringLiteral("News (0)\nhttp://example.com/\n\n") + GetLangString(Text::AddressColumn)
                       + QStringLiteral(": http://example.com/feed"));
}

void FeedReaderTest::htmlPageEscapesEveryField()
{
    // Markup arrives here by several routes: as entities in the title, as CDATA in the
    // description, raw in the author and inside an attribute of the enclosure. The two link
    // targets are schemes that must not become an href.
    const CChannel channel = parsed(QStringLiteral(
        "<item><title>&lt;b&gt;T</title><link>javascript:alert(1)</link>"
        "<description><![CDATA[<script>alert(1)</script>]]></description>"
        "<author>\"><img src=x></author>"
        "<enclosure url=\"file:///etc/passwd\" length=\"1\" type=\"<i>\"/></item>"
        "<title>C</title><link>https://example.com/?b=\"2\"</link>"));
    QString page;
    channel.GetItems().first().GetDescription(page, false, true);
    QVERIFY(!page.contains(QStringLiteral("<script")));
    QVERIFY(!page.contains(QStringLiteral("<img")));
    QVERIFY(!page.contains(QStringLiteral("<i>")));
    QVERIFY(!page.contains(QStringLiteral("href=\"javascript")));
    QVERIFY(!page.contains(QStringLiteral("href=\"file")));
    // The script has to stay readable as escaped text; dropping it would pass the checks above but
    // fail this one.
    QVERIFY(page.contains(QStringLiteral("&lt;script&gt;alert(1)&lt;/script&gt;")));

    channel.GetDescription(page, false, true);
    // A web link does become an anchor, with its quotes written as &quot; so that they cannot end
    // the href attribute early.
    QVERIFY(page.contains(QStringLiteral("<a href=\"https://example.com/?b=&quot;2&quot;\">C</a>")));
}

void FeedReaderTest::copyKeepsEverything()
{
    CChannel channel = parsed(QStringLiteral("<title>C</title><image><url>u</url><width>16</width></image>"
                                             "<item><title>a</title></item><item><title>b</title></item>"));
    channel.SetUrl(QStringLiteral("http://x/"));
    // The number goes on the second item, so finding it in the copy shows that user data is copied
    // and stays with the right item.
    channel.GetItems()[1].SetUserData(7);
    CChannel copy;
    // The target already has an item. Equal dumps afterwards show that Copy replaces the old
    // items, unlike Parse, which would add to them.
    copy.Parse(QStringLiteral("<item><title>old</title></item>"));
    copy.Copy(channel);
    QCOMPARE(copy.Dump(), channel.Dump());
    QCOMPARE(copy.GetUrl(), channel.GetUrl());
    QCOMPARE(copy.GetImage().GetWidth(), 16);
    QVERIFY(copy.FindItem(7));
    QCOMPARE(copy.FindItem(7)->GetTitle(), QStringLiteral("b"));
    // A number no item carries gives null, so callers have to test the result before using it.
    QVERIFY(!copy.FindItem(9));
}

// The class uses Q_OBJECT inside a .cpp file, so the generated .moc has to be included below,
// after the class definition.
TALIRO_TEST_GUILESS_MAIN(FeedReaderTest)
#include "tst_feedreader.moc"
