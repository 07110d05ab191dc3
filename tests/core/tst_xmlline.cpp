/*
 * Tests the XML storage code, which works on lists of text lines instead of a tree: attributes are
 * read out of one line, and a section is the run of lines from a begin tag to an end tag. The
 * tests go from single lines up to whole sections, then to a parser that saves and loads its
 * records, and last to a walk through a file on disk. Documents are written as one string with a
 * bar between lines, which LinesOf splits and TextOf joins again. Two small classes supply the
 * parser and the receiver of the walk.
 */
#include "core/storage/CTalXml.h"
#include "core/storage/CXmlFileStream.h"
#include "core/storage/IXmlParser.h"
#include "core/storage/XmlLine.h"
#include "tests/common/LinesText.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"

#include <QScopeGuard>
#include <QtTest>

using namespace XmlObj;

namespace {

// A record with a few text items, stored as `<obj name="..."/>` lines.
class NamesParser : public XmlInterface::IXmlParser
{
public:
    // Written out by WriteItems and filled by ParseItems, which appends without clearing, so a
    // second parse needs a fresh parser.
    QStringList names;

    bool ParseItems(Lines &section) override
    {
        for (const QString &line : section.GetList()) {
            // The test is on the very start of the line, so indentation must already be trimmed
            // here; the section's own tags do not match and are skipped.
            if (line.startsWith(GetItemPrefix()))
                names.append(GetAttribute(line, QStringLiteral("name")));
        }
        return true;
    }
    bool WriteItems(Lines *output, Lines *) override
    {
        for (const QString &name : names) {
            QString line = GetItemPrefix() + Attribute(QStringLiteral("name"), name);
            CloseItem(line);
            // The order of the lines must follow the order of names, because the round trip
            // compares the two lists element by element.
            output->Insert(line, -1);
        }
        return true;
    }
    QString GetBeginTag() const override { return QStringLiteral("<database id=\"1\">"); }
    QString GetEndTag() const override { return QStringLiteral("</database>"); }
    // The trailing blank is part of the prefix, so a tag whose name merely begins with obj is not
    // taken for an item.
    QString GetItemPrefix() const override { return QStringLiteral("<obj "); }
};

// Records what a section walk hands over; stops at a line holding "stop".
class LineRecorder : public XmlInterface::IXmlObj
{
public:
    QStringList seen;
    int OnBegin(const QString &line) override
    {
        seen.append(line);
        return 0;
    }
    int GetName(QString &) override { return 0; }
    // A nonzero return ends the walk. The line is recorded first, so the stop line itself is the
    // last one in seen.
    int OnItem(const QString &line) override
    {
        seen.append(line);
        return line.contains(QLatin1String("stop")) ? 1 : 0;
    }
    void OnEnd() override {}
};

} // namespace

class XmlLineTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void getAttribute_data();
    void getAttribute();
    void valuesRoundTripThroughEscaping_data();
    void valuesRoundTripThroughEscaping();
    void storedTitleCannotRewriteHref();
    void nextTokenWalksFields();
    void toNumber_data();
    void toNumber();
    void readSection_data();
    void readSection();
    void replaceSection_data();
    void replaceSection();
    void replacedLinesGoWithTheProcessAtTheClose_data();
    void replacedLinesGoWithTheProcessAtTheClose();
    void parserRoundTripsItsSection();
    void parserSaveNeverAddsSection();
    void walkSectionFollowsTagPath_data();
    void walkSectionFollowsTagPath();
    void walkSectionMissingFile();
};

void XmlLineTest::getAttribute_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    const char *item = "<obj id=\"12\" label=\"News\"/>";
    QTest::newRow("id") << item << "id" << "12";
    QTest::newRow("last before />") << item << "label" << "News";
    QTest::newRow("absent") << item << "icon" << "";
    // The first match for the name is only the tail of serial_id; the search has to go on to the
    // attribute that has the whole name.
    QTest::newRow("suffix of another name") << "<obj serial_id=\"5\" id=\"7\"/>" << "id" << "7";
    QTest::newRow("only inside another name") << "<obj domain_type=\"3\"/>" << "type" << "";
    QTest::newRow("longer name first") << "<obj domain_type=\"3\" type=\"4\"/>" << "type" << "4";
    // A blank stands before this href too, but no quote follows its equals sign, so it is not an
    // attribute and the real one is found.
    QTest::newRow("name inside a value") << "<url title=\"a href=x\" href=\"http://h/\"/>" << "href" << "http://h/";
    QTest::newRow("at line start") << "id=\"9\"" << "id" << "9";
    QTest::newRow("after a tab") << "<obj\tid=\"9\"/>" << "id" << "9";
    // The quote must follow the equals sign directly; with a blank between them the attribute
    // counts as absent.
    QTest::newRow("blank before quote") << "<obj id= \"7\"/>" << "id" << "";
    QTest::newRow("unclosed runs to />") << "<obj id=\"7/>" << "id" << "7";
    // With neither a closing quote nor an item end, the value runs to the end of the line and is
    // trimmed, giving 7.
    QTest::newRow("unclosed runs to end") << "<obj id=\" 7 " << "id" << "7";
    QTest::newRow("unclosed, > before />") << "<obj id=\"a>b/>" << "id" << "a>b";
    // The item end wins over a later closing quote, so a raw value holding these two characters is
    // cut short. That is why the writing side must escape them.
    QTest::newRow("/> before the closing quote") << "<obj id=\"a/>b\"/>" << "id" << "a";
    QTest::newRow("blanks trimmed") << "<obj label=\"  a b  \"/>" << "label" << "a b";
    QTest::newRow("name is case-sensitive") << "<obj ID=\"1\"/>" << "id" << "";
    QTest::newRow("entities read back") << "<obj t=\"a &amp; b &lt;i&gt; &quot;q&quot;\"/>" << "t" << "a & b <i> \"q\"";
    // An unknown entity and one without its semicolon stay as they are, so older text with bare
    // ampersands is still readable.
    QTest::newRow("bare ampersand as before") << "<obj t=\"a & b &nbsp; &amp\"/>" << "t" << "a & b &nbsp; &amp";
    // Decoding is a single pass: the ampersand it produces is not joined with the text after it to
    // form another entity.
    QTest::newRow("entity not read twice") << "<obj t=\"&amp;lt;\"/>" << "t" << "&lt;";
}

void XmlLineTest::getAttribute()
{
    QFETCH(QString, line);
    QFETCH(QString, name);
    QFETCH(QString, value);
    QCOMPARE(GetAttribute(line, name), value);
}

void XmlLineTest::valuesRoundTripThroughEscaping_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("plain") << "News";
    QTest::newRow("quote") << "say \"hi\"";
    QTest::newRow("item end") << "a/>b";
    QTest::newRow("markup") << "<b>&amp;</b>";
    QTest::newRow("empty") << "";
}

void XmlLineTest::valuesRoundTripThroughEscaping()
{
    QFETCH(QString, value);
    // The value under test comes first and a number after it, so a value that broke out of its
    // quotes would also spoil the reading of id.
    QString line = QStringLiteral("<obj ") + Attribute(QStringLiteral("v"), value)
        + Attribute(QStringLiteral("id"), qint64(3));
    CloseItem(line);
    // The item end must follow the last quote directly, with no blank left between them.
    QVERIFY(line.endsWith(QLatin1String("\"3\"/>")));
    QCOMPARE(GetAttribute(line, QStringLiteral("v")), value);
    QCOMPARE(GetAttribute(line, QStringLiteral("id")), QStringLiteral("3"));
}

void XmlLineTest::storedTitleCannotRewriteHref()
{
    // Written raw, the quote would close the title early and this href would come before the real
    // one. Reading both attributes back unchanged shows that the quote was escaped.
    const QString title = QStringLiteral("x\" href=\"javascript:alert(1)");
    QString line = QStringLiteral("<url ") + Attribute(QStringLiteral("title"), title)
        + Attribute(QStringLiteral("href"), QStringLiteral("http://example.com/"));
    CloseItem(line);
    QCOMPARE(GetAttribute(line, QStringLiteral("title")), title);
    QCOMPARE(GetAttribute(line, QStringLiteral("href")), QStringLiteral("http://example.com/"));
}

void XmlLineTest::nextTokenWalksFields()
{
    QString text = QStringLiteral("a, b ,c");
    QCOMPARE(NextToken(text, QLatin1Char(',')), QStringLiteral("a"));
    QCOMPARE(NextToken(text, QLatin1Char(',')), QStringLiteral("b"));
    QCOMPARE(NextToken(text, QLatin1Char(',')), QStringLiteral("c"));
    // The last token is returned but not removed, so another call gives it again. A caller cannot
    // loop until the text is empty.
    QCOMPARE(text, QStringLiteral("c"));
    QCOMPARE(NextToken(text, QLatin1Char(',')), QStringLiteral("c"));

    QString trailing = QStringLiteral("x,");
    QCOMPARE(NextToken(trailing, QLatin1Char(',')), QStringLiteral("x"));
    // A separator with nothing after it is not consumed either: x is returned while the text keeps
    // its comma.
    QCOMPARE(trailing, QStringLiteral("x,"));
}

void XmlLineTest::toNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("value");
    QTest::newRow("plain") << "42" << qint64(42);
    QTest::newRow("blanks and sign") << "  -17" << qint64(-17);
    QTest::newRow("stops at letters") << "12ab3" << qint64(12);
    QTest::newRow("no digits") << "x1" << qint64(0);
    // Fits in 64 bits but not in 32, so ToInt64 returns it whole while ToInt must stop at
    // 2147483647.
    QTest::newRow("beyond 2038") << "4102444800" << qint64(4102444800);
    QTest::newRow("overflow clamps") << "99999999999999999999" << std::numeric_limits<qint64>::max();
}

void XmlLineTest::toNumber()
{
    QFETCH(QString, text);
    QFETCH(qint64, value);
    QCOMPARE(ToInt64(text), value);
    // One expected value serves both functions: ToInt must give the 64-bit result limited to the
    // range of int, not its low 32 bits.
    QCOMPARE(qint64(ToInt(text)), std::clamp<qint64>(value, INT_MIN, INT_MAX));
}

void XmlLineTest::readSection_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("section");
    // The begin tag is found despite its indentation, the copied lines lose their outer blanks,
    // and the item after the end tag is left out.
    QTest::newRow("indented, trimmed") << "<p>|\t<s id=\"1\">|\t\t<obj a=\"1\"/> |\t</s>|<obj b=\"2\"/>"
                                       << true << "<s id=\"1\">|<obj a=\"1\"/>|</s>";
    QTest::newRow("no end tag runs to end") << "<s id=\"1\">|<obj/>|<x/>" << true << "<s id=\"1\">|<obj/>|<x/>";
    QTest::newRow("first of two sections") << "<s id=\"1\">|<a/>|</s>|<s id=\"1\">|<b/>|</s>" << true
                                           << "<s id=\"1\">|<a/>|</s>";
    QTest::newRow("missing") << "<s id=\"2\">|</s>" << false << "";
    QTest::newRow("empty document") << "" << false << "";
}

void XmlLineTest::readSection()
{
    QFETCH(QString, document);
    QFETCH(bool, found);
    QFETCH(QString, section);
    Lines source = LinesOf(document);
    // The line already in the target shows that a section is appended to it, and that a missing
    // section leaves it untouched.
    Lines target = LinesOf(QStringLiteral("kept"));
    QCOMPARE(ReadXmlSection(QStringLiteral("<s id=\"1\">"), QStringLiteral("</s>"), &source, &target), found);
    QCOMPARE(TextOf(target), section.isEmpty() ? QStringLiteral("kept") : QStringLiteral("kept|") + section);
    QVERIFY(!ReadXmlSection(QStringLiteral("<s"), QStringLiteral("</s>"), nullptr, &target));
}

void XmlLineTest::replaceSection_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("document");
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<QString>("result");
    // New lines are indented by the section's own indent plus one tab: two blanks before the begin
    // tag give two blanks and a tab. The item after the end tag has the same prefix but lies
    // outside and stays.
    QTest::newRow("items replaced, indent kept")
        << "<obj " << "<p>|  <s>|\t<obj a/>|</s>|<obj z/>" << true << "<p>|  <s>|  \t<n1/>|  \t<n2/>|</s>|<obj z/>";
    // The closing line of the old item goes too, although it does not begin with the prefix; the
    // line nested between them does not match and is kept behind the new items.
    QTest::newRow("nested line kept after new items")
        << "<obj" << "<s>|<obj a>|<sub/>|</obj>|</s>" << true << "<s>|\t<n1/>|\t<n2/>|<sub/>|</s>";
    // Every line begins with an empty prefix, so the whole content is replaced, but still only up
    // to the end tag.
    QTest::newRow("empty prefix clears section") << "" << "<s>|<x/>|<y/>|</s>|<z/>" << true << "<s>|\t<n1/>|\t<n2/>|</s>|<z/>";
    QTest::newRow("no end tag runs to end") << "<obj " << "<s>|<obj a/>|<other/>" << true << "<s>|\t<n1/>|\t<n2/>|<other/>";
    QTest::newRow("missing section untouched") << "<obj " << "<t>|<obj a/>|</t>" << false << "<t>|<obj a/>|</t>";
}

void XmlLineTest::replaceSection()
{
    QFETCH(QString, prefix);
    QFETCH(QString, document);
    QFETCH(bool, replaced);
    QFETCH(QString, result);
    Lines doc = LinesOf(document);
    const Lines items = LinesOf(QStringLiteral("<n1/>|<n2/>"));
    QCOMPARE(ReplaceXmlSection(QStringLiteral("<s>"), QStringLiteral("</s>"), prefix, &items, &doc), replaced);
    QCOMPARE(TextOf(doc), result);
}

void XmlLineTest::replacedLinesGoWithTheProcessAtTheClose_data()
{
    QTest::addColumn<bool>("exiting");
    QTest::newRow("during the run: freed") << false;
    QTest::newRow("at the close: left to the process's end") << true;
}

// A close that cuts a long section short does not free its lines one by
// one: a copy of a replaced line is still shared with the kept one.
void XmlLineTest::replacedLinesGoWithTheProcessAtTheClose()
{
    QFETCH(bool, exiting);
    Lines doc = LinesOf(QStringLiteral("<s>|\t<obj a/>|\t<obj b/>|</s>"));
    // This has to be a copy, not a reference: it shares its data with the line in the list, and
    // that sharing shows later whether the list's line was destroyed.
    const QString replaced = *std::next(doc.GetList().begin());
    // If the string were not shared at this point, the last check would say nothing about what the
    // replacement did.
    QVERIFY(!replaced.isDetached());
    LeaveReplacedLinesToProcessEnd(exiting);
    // The switch is not tied to this document, and a failing check returns from the test early, so
    // the guard turns it off on every way out.
    const auto running = qScopeGuard([] { LeaveReplacedLinesToProcessEnd(false); });
    const Lines items = LinesOf(QStringLiteral("<obj n/>"));
    QVERIFY(ReplaceXmlSection(QStringLiteral("<s>"), QStringLiteral("</s>"), QStringLiteral("<obj"), &items, &doc));
    QCOMPARE(TextOf(doc), QStringLiteral("<s>|\t<obj n/>|</s>"));
    // Once the list's line is destroyed, this copy is the sole owner and counts as detached; a
    // line left alive keeps the data shared. The document's text is the same either way.
    QCOMPARE(replaced.isDetached(), !exiting);
}

void XmlLineTest::parserRoundTripsItsSection()
{
    NamesParser writer;
    writer.names = {QStringLiteral("a \"quoted\" name"), QStringLiteral("b")};
    Lines fresh;
    // Without a document to update, the output must receive a complete section with its tags,
    // since it is parsed by them below.
    QVERIFY(writer.Save(&fresh, nullptr, writer.GetBeginTag(), writer.GetEndTag(), writer.GetItemPrefix()));

    Lines document = LinesOf(QStringLiteral("<program>|\t<database id=\"1\">|\t\t<obj name=\"old\"/>|\t</database>|</program>"));
    Lines added;
    QVERIFY(writer.Save(&added, &document, writer.GetBeginTag(), writer.GetEndTag(), writer.GetItemPrefix()));
    QCOMPARE(added.GetCount(), 2);
    // The document had five lines; one old item goes and two new ones come, which makes six. The
    // separate output holds just the two items.
    QCOMPARE(document.GetCount(), 6);

    for (Lines *source : {&fresh, &document}) {
        // A new reader for each source, because names from the first parse would otherwise remain
        // in the list.
        NamesParser reader;
        QVERIFY(reader.Parse(source, reader.GetBeginTag(), reader.GetEndTag()));
        QCOMPARE(reader.names, writer.names);
    }
}

void XmlLineTest::parserSaveNeverAddsSection()
{
    NamesParser parser;
    parser.names = {QStringLiteral("x")};
    // The document lacks the database section, so saving must report failure and leave both lines
    // as they were, without creating the section.
    Lines document = LinesOf(QStringLiteral("<program>|</program>"));
    Lines output;
    QVERIFY(!parser.Save(&output, &document, parser.GetBeginTag(), parser.GetEndTag(), parser.GetItemPrefix()));
    QCOMPARE(TextOf(document), QStringLiteral("<program>|</program>"));
    QVERIFY(!parser.Save(nullptr, nullptr, parser.GetBeginTag(), parser.GetEndTag(), parser.GetItemPrefix()));
    QVERIFY(!parser.Parse(&document, parser.GetBeginTag(), parser.GetEndTag()));
    QVERIFY(!parser.Parse(nullptr, parser.GetBeginTag(), parser.GetEndTag()));
}

void XmlLineTest::walkSectionFollowsTagPath_data()
{
    QTest::addColumn<QString>("tags");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("seen");
    // Each tag is searched for after the line that matched the one before it, so the menu ahead of
    // menus is passed over. Only the last tag's line reaches the recorder, with its tabs kept, and
    // a walk stopped by the recorder still counts as found.
    QTest::newRow("second tag only after the first") << "<menus|<menu id=\"2\"" << int(CTalXml::Found)
                                                     << "\t<menu id=\"2\">|\t\t<item b/>|\t\tstop";
    QTest::newRow("one tag finds the first line") << "<menu id=\"2\"" << int(CTalXml::Found)
                                                  << "<menu id=\"2\">|<item a/>|stop";
    // The first tag matches and the second does not; the recorder must then receive nothing, not
    // even the line of the first.
    QTest::newRow("absent") << "<menus|<menu id=\"9\"" << int(CTalXml::NotFound) << "";
}

void XmlLineTest::walkSectionFollowsTagPath()
{
    QFETCH(QString, tags);
    QFETCH(int, result);
    QFETCH(QString, seen);
    TestHome home;
    CXmlFileStream file;
    // Two menus share the same id, one before menus and one inside it, so the recorded lines tell
    // which of them was walked.
    file.GetLines() = LinesOf(QStringLiteral("<menu id=\"2\">|<item a/>|stop|</menu>|<menus>|\t<menu id=\"2\">|"
                                             "\t\t<item b/>|\t\tstop|\t</menu>|</menus>"));
    const QString path = home.path() + QStringLiteral("/menus.xml");
    QVERIFY(file.Save(path, true));
    LineRecorder recorder;
    QCOMPARE(CTalXml().WalkSection(path, LinesOf(tags), recorder), result);
    // The recorder stops at the first "stop" line, so the walk ends there.
    QCOMPARE(recorder.seen.join(QLatin1Char('|')), seen);
}

void XmlLineTest::walkSectionMissingFile()
{
    LineRecorder recorder;
    // A file that cannot be opened has a result of its own, distinct from an opened file that
    // lacks the section.
    QCOMPARE(CTalXml().WalkSection(QStringLiteral("/nonexistent/menus.xml"), LinesOf(QStringLiteral("<a")), recorder),
             int(CTalXml::CannotOpen));
}

TALIRO_TEST_GUILESS_MAIN(XmlLineTest)
#include "tst_xmlline.moc"
