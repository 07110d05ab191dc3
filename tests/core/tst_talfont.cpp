/*
 * Checks how CTalFont turns a font line into a LogFont, the LogFont back into a line, and the
 * description into a QFont. The reading tests swap one attribute in a known default line, call
 * Read and look at one getter. The writing tests set fields, call Recreate, then Write, and read
 * the result back. That order matters, because Write fails while the object has no font. The last
 * tests cover the point where the description and the built QFont differ until the font is made
 * again.
 */
#include "core/program/CRegistry.h"
#include "core/records/CTalFont.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"

#include <QTest>

namespace {

// Compared as a whole with what Write produces, so attribute order, spacing and letter case count.
// It is also the template for withValue.
const QString kDefaultLine = QStringLiteral(
    "<font lfFaceName=\"Tahoma\" lfHeight=\"-11\" lfWidth=\"0\" lfEscapement=\"0\" lfOrientation=\"0\" "
    "lfWeight=\"FW_DONTCARE\" lfItalic=\"false\" lfUnderline=\"false\" lfStrikeOut=\"false\" "
    "lfCharSet=\"DEFAULT_CHARSET\" lfOutPrecision=\"OUT_DEFAULT_PRECIS\" lfClipPrecision=\"CLIP_DEFAULT_PRECIS\" "
    "lfQuality=\"DEFAULT_QUALITY\" lfPitchAndFamily=\"FF_DONTCARE\"/>");

// The default line with one attribute's value replaced.
QString withValue(const QString &name, const QString &value)
{
    QString line = kDefaultLine;
    // The name must occur in the default line, as a miss is not checked. The added 2 skips the
    // equals sign and the opening quote: for lfHeight that is 8 + 2 = 10 characters, which lands
    // on the minus of -11.
    const qsizetype start = line.indexOf(name + QStringLiteral("=\"")) + name.size() + 2;
    const qsizetype end = line.indexOf(QLatin1Char('"'), start);
    return line.replace(start, end - start, value);
}

} // namespace

class TalFontTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void writesDefaultFont();
    void readsBack();
    void readValues_data();
    void readValues();
    void writtenValues_data();
    void writtenValues();
    void faceNameCut();
    void writeWithoutFont();
    void missingAttributesAreZero();
    void faceNameWithQuotesRoundTrips();
    void copyAndChange();
    void qfontFollowsDescription();
};

void TalFontTest::writesDefaultFont()
{
    CTalFont font;
    GetDefaultFont(font);
    QVERIFY(font.HasFont());
    QString line = QStringLiteral("unchanged");
    QVERIFY(font.Write(line));
    QCOMPARE(line, kDefaultLine);
}

void TalFontTest::readsBack()
{
    CTalFont def;
    GetDefaultFont(def);
    CTalFont font;
    QVERIFY(font.Read(kDefaultLine));
    QVERIFY(font.GetLogFont() == def.GetLogFont());
}

void TalFontTest::readValues_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("value");
    // Only the word true, in either letter case, sets italic, and it gives 255 rather than 1. The
    // next two rows show that 1 and yes count as false.
    QTest::newRow("italic TRUE") << withValue(QStringLiteral("lfItalic"), QStringLiteral("TRUE")) << QStringLiteral("italic") << 255;
    QTest::newRow("italic 1") << withValue(QStringLiteral("lfItalic"), QStringLiteral("1")) << QStringLiteral("italic") << 0;
    QTest::newRow("italic yes") << withValue(QStringLiteral("lfItalic"), QStringLiteral("yes")) << QStringLiteral("italic") << 0;
    // Weights are read by name, so the digits 700 give 0, while fw_bold gives 700 whatever its
    // letter case.
    QTest::newRow("weight number") << withValue(QStringLiteral("lfWeight"), QStringLiteral("700")) << QStringLiteral("weight") << 0;
    QTest::newRow("weight lower case") << withValue(QStringLiteral("lfWeight"), QStringLiteral("fw_bold")) << QStringLiteral("weight") << 700;
    QTest::newRow("weight alias") << withValue(QStringLiteral("lfWeight"), QStringLiteral("FW_BLACK")) << QStringLiteral("weight") << 900;
    QTest::newRow("charset") << withValue(QStringLiteral("lfCharSet"), QStringLiteral("OEM_CHARSET")) << QStringLiteral("charset") << 255;
    // The number is not accepted even though 1 is the value of DEFAULT_CHARSET; only names are
    // looked up.
    QTest::newRow("charset unknown") << withValue(QStringLiteral("lfCharSet"), QStringLiteral("1")) << QStringLiteral("charset") << 0;
    QTest::newRow("family") << withValue(QStringLiteral("lfPitchAndFamily"), QStringLiteral("FF_SWISS")) << QStringLiteral("family") << 32;
    QTest::newRow("clip") << withValue(QStringLiteral("lfClipPrecision"), QStringLiteral("CLIP_EMBEDDED")) << QStringLiteral("clip") << 128;
    // A value must stand in quotes. Without them the attribute counts as missing and the height is
    // 0, not 12.
    QTest::newRow("height without quote") << QStringLiteral("<font lfFaceName=\"A\" lfHeight=12/>") << QStringLiteral("height") << 0;
    // Number parsing skips the leading space, takes the sign and stops at the first character that
    // is no digit, so the tail px does no harm.
    QTest::newRow("height with sign and tail") << withValue(QStringLiteral("lfHeight"), QStringLiteral(" -14px")) << QStringLiteral("height") << -14;
}

// A name without a match falls through to the height, so a misspelt field in a data row would test
// the height instead.
static int field(const CTalFont &font, const QString &name)
{
    if (name == QLatin1String("italic")) return font.GetItalic();
    if (name == QLatin1String("weight")) return font.GetWeight();
    if (name == QLatin1String("charset")) return font.GetCharSet();
    if (name == QLatin1String("family")) return font.GetPitchAndFamily();
    if (name == QLatin1String("clip")) return font.GetClipPrecision();
    return font.GetHeight();
}

void TalFontTest::readValues()
{
    QFETCH(QString, line);
    QFETCH(QString, field);
    CTalFont font;
    QVERIFY(font.Read(line));
    // The leading colons are needed because the fetched variable named field hides the function.
    QTEST(::field(font, field), "value");
}

void TalFontTest::writtenValues_data()
{
    QTest::addColumn<int>("weight");
    QTest::addColumn<int>("charSet");
    QTest::addColumn<int>("pitchAndFamily");
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<QString>("written");
    // 550 lies between two named weights. It is not rounded to a neighbour but written as an empty
    // value.
    QTest::newRow("odd weight") << 550 << 1 << 0 << QStringLiteral("lfWeight") << QStringLiteral("");
    QTest::newRow("bold") << 700 << 1 << 0 << QStringLiteral("lfWeight") << QStringLiteral("FW_BOLD");
    // 200 has two names, FW_EXTRALIGHT and FW_ULTRALIGHT, and the first is the one written.
    QTest::newRow("alias written by first name") << 200 << 1 << 0 << QStringLiteral("lfWeight") << QStringLiteral("FW_EXTRALIGHT");
    QTest::newRow("unlisted charset") << 0 << 163 << 0 << QStringLiteral("lfCharSet") << QStringLiteral("");
    // 34 is FF_SWISS (32) plus a pitch of 2. The whole byte is matched, so the family is not
    // recognised once pitch bits are set.
    QTest::newRow("family with pitch") << 0 << 1 << 34 << QStringLiteral("lfPitchAndFamily") << QStringLiteral("");
    QTest::newRow("family") << 0 << 1 << 48 << QStringLiteral("lfPitchAndFamily") << QStringLiteral("FF_MODERN");
}

void TalFontTest::writtenValues()
{
    QFETCH(int, weight);
    QFETCH(int, charSet);
    QFETCH(int, pitchAndFamily);
    QFETCH(QString, attribute);
    QFETCH(QString, written);
    CTalFont font;
    font.SetFaceName(QStringLiteral("Sans"));
    font.SetWeight(weight);
    font.SetCharSet(quint8(charSet));
    font.SetPitchAndFamily(quint8(pitchAndFamily));
    // The setters alone do not give the object a font, and Write would return false without this
    // call.
    QVERIFY(font.Recreate());
    QString line;
    QVERIFY(font.Write(line));
    QVERIFY2(line.contains(attribute + QStringLiteral("=\"") + written + QLatin1Char('"')), qPrintable(line));

    // What is written as empty reads back as 0.
    CTalFont back;
    QVERIFY(back.Read(line));
    if (written.isEmpty())
        QCOMPARE(attribute == QLatin1String("lfWeight") ? back.GetWeight()
                 : attribute == QLatin1String("lfCharSet") ? back.GetCharSet()
                                                           : back.GetPitchAndFamily(), 0);
}

void TalFontTest::faceNameCut()
{
    // 40 characters exceed the limit of 31, the size of a Windows face name without its
    // terminator. Both the setter and Read have to cut.
    const QString longName(40, QLatin1Char('F'));
    CTalFont font;
    font.SetFaceName(longName);
    QCOMPARE(font.GetFaceName().size(), 31);
    QVERIFY(font.Read(withValue(QStringLiteral("lfFaceName"), longName)));
    QCOMPARE(font.GetFaceName(), QString(31, QLatin1Char('F')));
}

void TalFontTest::writeWithoutFont()
{
    CTalFont font;
    font.SetFaceName(QStringLiteral("Sans"));
    QString line = QStringLiteral("kept");
    // A refused Write must leave the caller's string as it was.
    QVERIFY(!font.Write(line));
    QCOMPARE(line, QStringLiteral("kept"));
    QVERIFY(!font.CopyFrom(nullptr));
    QVERIFY(!font.CopyFrom(&font));
    QVERIFY(!font.HasFont());
}

void TalFontTest::missingAttributesAreZero()
{
    CTalFont font;
    // Fills the fields with other values first, so that anything Read fails to reset shows up in
    // the comparison.
    font.SetFont(QStringLiteral("Sans"), 20, true, 1, 1);
    // The tag name does not matter to Read. Text with no attributes at all is also accepted and
    // gives a zeroed LogFont.
    QVERIFY(font.Read(QStringLiteral("<format id=\"102\" lfHeight=\"9\"/>")));
    LogFont expected;
    expected.height = 9;
    QVERIFY(font.GetLogFont() == expected);
    QVERIFY(font.Read(QStringLiteral("garbage without attributes")));
    QVERIFY(font.GetLogFont() == LogFont());
}

void TalFontTest::faceNameWithQuotesRoundTrips()
{
    CTalFont font;
    // The name holds a quote, a tag end and something that looks like a height attribute. If Write
    // left the quotes as they are, reading back would cut the name or find 99 instead of 12.
    font.SetFaceName(QStringLiteral("A\"B/> lfHeight=\"99"));
    font.SetHeight(12);
    QVERIFY(font.Recreate());
    QString line;
    QVERIFY(font.Write(line));
    CTalFont back;
    QVERIFY(back.Read(line));
    QCOMPARE(back.GetFaceName(), font.GetFaceName());
    QCOMPARE(back.GetHeight(), 12);
}

void TalFontTest::copyAndChange()
{
    CTalFont source;
    source.SetFont(QStringLiteral("Serif"), -15, true, 255, 0);
    QCOMPARE(source.GetWeight(), 700);
    const CTalFont copy(&source);
    QVERIFY(copy.HasFont());
    QVERIFY(copy.GetLogFont() == source.GetLogFont());

    CTalFont font(copy);
    // With false as second argument just the description changes: the weight is 400 at once, but
    // the QFont stays bold. The ChangeHeight call below rebuilds the QFont and so brings in the
    // pending weight too.
    QVERIFY(!font.ChangeBold(false, false));
    QCOMPARE(font.GetWeight(), 400);
    QVERIFY(font.GetFont().bold());
    QVERIFY(font.ChangeHeight(-20, true));
    QCOMPARE(font.GetFont().weight(), QFont::Normal);
    QCOMPARE(font.GetFont().pixelSize(), 20);
}

void TalFontTest::qfontFollowsDescription()
{
    CTalFont font;
    QVERIFY(font.Read(QStringLiteral("<font lfFaceName=\"DejaVu Sans\" lfHeight=\"-13\" lfWeight=\"FW_SEMIBOLD\" "
                                     "lfItalic=\"true\" lfUnderline=\"true\" lfStrikeOut=\"true\" "
                                     "lfPitchAndFamily=\"FF_MODERN\"/>")));
    const QFont qfont = font.GetFont();
    QCOMPARE(qfont.families().value(0), QStringLiteral("DejaVu Sans"));
    // A negative height is a character height in pixels, so -13 becomes a pixel size of 13.
    QCOMPARE(qfont.pixelSize(), 13);
    QCOMPARE(qfont.weight(), QFont::DemiBold);
    QVERIFY(qfont.italic() && qfont.underline() && qfont.strikeOut());
    // The family is passed on as a style hint, which helps Qt choose a substitute when the named
    // face is not installed.
    QCOMPARE(qfont.styleHint(), QFont::TypeWriter);
}

TALIRO_TEST_MAIN(TalFontTest)
#include "tst_talfont.moc"
