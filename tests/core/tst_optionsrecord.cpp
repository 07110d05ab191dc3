/*
 * Exercises the options record base class through a small sample record holding a flag, a number,
 * a keyword and a text. The tests turn pipe-separated strings into document lines, load or save
 * one section of them, and compare the fields or the whole text afterwards. The sample supplies
 * the defaults, the lines to write and the reading of a single property, while Load and Save deal
 * with the section around them. The save gate is process-wide, so it is cleared after each test.
 */
#include "core/options/COptionsRecord.h"
#include "core/options/OptionsSaveGate.h"
#include "core/storage/XmlLine.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"

#include <QtTest>

using namespace XmlObj;

namespace {

// "a|b|c" -> lines a, b, c.
Lines linesOf(const QString &text)
{
    // Empty parts are dropped, so a doubled or trailing pipe adds no blank line and textOf gives
    // back the text without it.
    Lines lines;
    for (const QString &line : text.split(QLatin1Char('|'), Qt::SkipEmptyParts))
        lines.Insert(line, -1);
    return lines;
}

QString textOf(const Lines &lines)
{
    return QStringList(lines.GetList().begin(), lines.GetList().end()).join(QLatin1Char('|'));
}

// The index in this list is the value of the size field, so the order matters: 1 is medium, the
// default.
const QStringList kSizes{QStringLiteral("small"), QStringLiteral("medium"), QStringLiteral("large")};

// A record with one value of each encoding, in either section form.
class SampleOptions : public COptionsRecord
{
public:
    explicit SampleOptions(bool databaseForm = false)
        : COptionsRecord(databaseForm ? DatabaseSection(QStringLiteral("sample"), 10) : OptionsSection(QStringLiteral("sample")))
    {
        // The fields have no initialisers, so this call gives them their first values. Called from
        // the constructor, it runs this class's own Reset, not one of a further derived class.
        Reset();
    }

    void Reset() override
    {
        flag = true;
        number = 30;
        size = 1;
        text = QStringLiteral("default");
    }

    bool WriteItems(Lines *output, Lines *) override
    {
        // Without an output there is nothing to append to, so the writer reports failure. The
        // order of the calls below is the order of the lines in the document, which
        // saveReplacesOnlyPropertyLines compares literally.
        if (!output)
            return false;
        AppendProperty(output, BeginProperty(QStringLiteral("flag")) + Attribute(QStringLiteral("enable"), flag));
        AppendProperty(output, BeginProperty(QStringLiteral("number")) + Attribute(QStringLiteral("val"), qint64(number)));
        AppendProperty(output, BeginProperty(QStringLiteral("size")) + Attribute(QStringLiteral("option"), kSizes.at(size)));
        AppendProperty(output, BeginProperty(QStringLiteral("text")) + Attribute(QStringLiteral("url"), text));
        return true;
    }

    bool flag;
    int number;
    int size;
    QString text;

protected:
    void ReadProperty(const QString &id, const QString &line) override
    {
        // Properties are matched by id, so their order in the section is free and an unknown id
        // falls through without touching a field. The keyword reader gets the current size as its
        // fallback: with size 1, the word huge leaves 1 in place.
        if (id == QLatin1String("flag"))
            flag = ReadFlag(line, QStringLiteral("enable"));
        else if (id == QLatin1String("number"))
            number = ReadNumber(line, QStringLiteral("val"));
        else if (id == QLatin1String("size"))
            size = ReadKeyword(line, QStringLiteral("option"), kSizes, size);
        else if (id == QLatin1String("text"))
            text = ReadText(line, QStringLiteral("url"));
    }
};

Lines sampleDocument(const QString &items)
{
    // The neighbour section ahead of the sample holds a flag set to false. A load that took lines
    // from outside its own section would turn the sample's flag off and fail the rows that expect
    // true.
    QString text = QStringLiteral("<program>|\t<options_other>|\t\t<property id=\"flag\" enable=\"false\"/>|"
                                  "\t</options_other>|\t<options_sample>|");
    for (const QString &item : items.split(QLatin1Char('|'), Qt::SkipEmptyParts))
        text += QLatin1String("\t\t") + item + QLatin1Char('|');
    return linesOf(text + QLatin1String("\t</options_sample>|</program>"));
}

bool startupInProgress()
{
    return true;
}

} // namespace

class OptionsRecordTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    // A failed check returns from the test at once, so resetting the gate here keeps it from
    // staying closed for later tests.
    void cleanup() { SetOptionsSaveGate(nullptr); }
    void readsValues_data();
    void readsValues();
    void missingSectionKeepsDefaultsAndSavesNothing();
    void saveReplacesOnlyPropertyLines();
    void saveRoundTripsBothForms_data();
    void saveRoundTripsBothForms();
    void loadStartsFromDefaults();
    void damagedSectionIsNotSavedOver();
    void noSaveDuringStartup();
};

void OptionsRecordTest::readsValues_data()
{
    QTest::addColumn<QString>("items");
    QTest::addColumn<bool>("flag");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty section: defaults") << "" << true << 30 << 1 << "default";
    // The lines stand in the reverse of the order WriteItems uses, which shows that reading does
    // not depend on position.
    QTest::newRow("all values") << "<property id=\"text\" url=\"http://a.test/\"/>|"
                                   "<property id=\"size\" option=\"large\"/>|"
                                   "<property id=\"number\" val=\"12\"/>|<property id=\"flag\" enable=\"false\"/>"
                                << false << 12 << 2 << "http://a.test/";
    QTest::newRow("flag exactly true") << "<property id=\"flag\" enable=\"true\"/>" << true << 30 << 1 << "default";
    // Only the exact lower-case word true switches a flag on. The default is true, so the false in
    // this row and the next two comes from the line and not from Reset.
    QTest::newRow("flag TRUE reads false") << "<property id=\"flag\" enable=\"TRUE\"/>" << false << 30 << 1 << "default";
    QTest::newRow("flag 1 reads false") << "<property id=\"flag\" enable=\"1\"/>" << false << 30 << 1 << "default";
    QTest::newRow("flag attribute missing reads false") << "<property id=\"flag\"/>" << false << 30 << 1 << "default";
    QTest::newRow("number leading digits") << "<property id=\"number\" val=\"45px\"/>" << true << 45 << 1 << "default";
    // A number without leading digits becomes 0 rather than keeping the default 30, unlike an
    // unknown keyword.
    QTest::newRow("number without digits") << "<property id=\"number\" val=\"many\"/>" << true << 0 << 1 << "default";
    QTest::newRow("unknown keyword keeps default") << "<property id=\"size\" option=\"huge\"/>" << true << 30 << 1
                                                   << "default";
    QTest::newRow("unknown ids skipped") << "<property id=\"colour\" enable=\"false\" val=\"3\"/>|"
                                            "<other id=\"flag\" enable=\"false\"/>"
                                         << true << 30 << 1 << "default";
    QTest::newRow("later line wins") << "<property id=\"number\" val=\"1\"/>|<property id=\"number\" val=\"2\"/>"
                                     << true << 2 << 1 << "default";
    // The line ends inside the attribute value, without closing quote or bracket. The value then
    // runs to the end of the line and still gives 4, and Load succeeds because the section itself
    // is complete.
    QTest::newRow("cut line read as far as it goes") << "<property id=\"number\" val=\"4" << true << 4 << 1
                                                     << "default";
    QTest::newRow("text trimmed") << "<property id=\"text\" url=\"  spaced  \"/>" << true << 30 << 1 << "spaced";
}

void OptionsRecordTest::readsValues()
{
    QFETCH(QString, items);
    QFETCH(bool, flag);
    QFETCH(int, number);
    QFETCH(int, size);
    QFETCH(QString, text);
    Lines document = sampleDocument(items);
    SampleOptions options;
    QVERIFY2(options.Load(&document), qPrintable(options.LastError()));
    QCOMPARE(options.flag, flag);
    QCOMPARE(options.number, number);
    QCOMPARE(options.size, size);
    QCOMPARE(options.text, text);
}

void OptionsRecordTest::missingSectionKeepsDefaultsAndSavesNothing()
{
    const QString text = QStringLiteral("<program>|\t<options_other>|\t</options_other>|</program>");
    Lines document = linesOf(text);
    SampleOptions options;
    // The 99 must give way to 30: Load resets the record even when it then fails to find the
    // section.
    options.number = 99;
    QVERIFY(!options.Load(&document));
    QCOMPARE(options.number, 30);
    QVERIFY(options.LastError().contains(QLatin1String("missing")));
    options.number = 5;
    // Save does not create a missing section; it fails and leaves the document as it was.
    QVERIFY(!options.Save(&document));
    QCOMPARE(textOf(document), text);
    QVERIFY(!options.Load(nullptr));
}

void OptionsRecordTest::saveReplacesOnlyPropertyLines()
{
    // One line of each kind: a line that is no property, a property the record does not know, and
    // a property it does.
    Lines document = sampleDocument(QStringLiteral("<comment text=\"kept\"/>|<property id=\"colour\" val=\"3\"/>|"
                                                   "<property id=\"number\" val=\"7\"/>"));
    SampleOptions options;
    QVERIFY2(options.Load(&document), qPrintable(options.LastError()));
    options.number = 8;
    QVERIFY2(options.Save(&document), qPrintable(options.LastError()));
    // The save drops the old property lines, including the unknown colour, and writes the record's
    // four right after the begin line. The comment line survives but now follows them, and the
    // neighbour section is unchanged.
    QCOMPARE(textOf(document),
             QStringLiteral("<program>|\t<options_other>|\t\t<property id=\"flag\" enable=\"false\"/>|\t</options_other>|"
                            "\t<options_sample>|\t\t<property id=\"flag\" enable=\"true\"/>|"
                            "\t\t<property id=\"number\" val=\"8\"/>|\t\t<property id=\"size\" option=\"medium\"/>|"
                            "\t\t<property id=\"text\" url=\"default\"/>|\t\t<comment text=\"kept\"/>|"
                            "\t</options_sample>|</program>"));
}

void OptionsRecordTest::saveRoundTripsBothForms_data()
{
    QTest::addColumn<bool>("databaseForm");
    QTest::addColumn<QString>("document");
    QTest::newRow("options form") << false << "<program>|\t<options_sample>|\t</options_sample>|</program>";
    // The begin line is found by its id, so the additional guid attribute must not hide the
    // section.
    QTest::newRow("database form, begin line with more attributes")
        << true << "<program>|\t<database id=\"sample\" guid=\"{1}\">|\t</database>|</program>";
}

void OptionsRecordTest::saveRoundTripsBothForms()
{
    QFETCH(bool, databaseForm);
    QFETCH(QString, document);
    Lines lines = linesOf(document);
    SampleOptions written(databaseForm);
    written.flag = false;
    written.number = 4;
    written.size = 2;
    // The ampersand and the quotes have meaning in the markup, so this value comes back whole only
    // if writing escapes them and reading undoes it.
    written.text = QStringLiteral("C:/x & \"y\"");
    QVERIFY2(written.Save(&lines), qPrintable(written.LastError()));
    // The two forms differ in the element name of their items: obj in a database section, property
    // in an options section.
    QVERIFY(textOf(lines).contains(databaseForm ? QLatin1String("<obj id=\"number\"") : QLatin1String("<property id=\"number\"")));
    SampleOptions read(databaseForm);
    QVERIFY2(read.Load(&lines), qPrintable(read.LastError()));
    QCOMPARE(read.flag, false);
    QCOMPARE(read.number, 4);
    QCOMPARE(read.size, 2);
    QCOMPARE(read.text, written.text);
}

void OptionsRecordTest::loadStartsFromDefaults()
{
    Lines full = sampleDocument(QStringLiteral("<property id=\"number\" val=\"7\"/>"));
    Lines empty = sampleDocument(QString());
    SampleOptions options;
    QVERIFY(options.Load(&full));
    QCOMPARE(options.number, 7);
    // The same record loads twice. The second section has no number, so the 7 from the first load
    // must not survive.
    QVERIFY(options.Load(&empty));
    QCOMPARE(options.number, 30);
}

void OptionsRecordTest::damagedSectionIsNotSavedOver()
{
    // Without its end line a save would take the next section's property lines too.
    const QString text = QStringLiteral("<program>|\t<options_sample>|\t\t<property id=\"number\" val=\"7\"/>|"
                                        "\t<options_other>|\t\t<property id=\"flag\" enable=\"false\"/>|"
                                        "\t</options_other>|</program>");
    Lines document = linesOf(text);
    SampleOptions options;
    QVERIFY(!options.Load(&document));
    // Load reports failure yet keeps what it read before the damage. It stops at the next
    // section's begin line, so that section's false does not reach the flag.
    QCOMPARE(options.number, 7);
    QCOMPARE(options.flag, true);
    QVERIFY(options.LastError().contains(QLatin1String("damaged")));
    // Save must refuse as well, and the comparison below shows that no line was changed.
    QVERIFY(!options.Save(&document));
    QCOMPARE(textOf(document), text);
}

void OptionsRecordTest::noSaveDuringStartup()
{
    SampleOptions options;
    SetOptionsSaveGate(&startupInProgress);
    QVERIFY(!options.SaveUnlessStarting());
    SetOptionsSaveGate(nullptr);
    // Outside start-up it saves into its database; none is loaded here.
    QVERIFY(!options.SaveUnlessStarting());
    // Save is refused on both sides of the gate change, so the error text shows that this time it
    // got as far as looking for the section.
    QVERIFY(options.LastError().contains(QLatin1String("missing")));
}

TALIRO_TEST_GUILESS_MAIN(OptionsRecordTest)
#include "tst_optionsrecord.moc"
