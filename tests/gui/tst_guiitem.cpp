/*
 * Checks how toolbar styles, toolbar items and DLL tags are read from one line of markup, written
 * back as attributes and copied. The read tests put other values into some fields beforehand, so
 * that a field Read resets can be told from one it leaves alone. Item texts come from the shared
 * string table, which initTestCase fills before the first test: id 3000 has an entry there, id 42
 * has none. Styles keep a stored value and a separate force-small flag, and the tests check which
 * of the two each method follows.
 */
#include "core/storage/CDatabaseManager.h"
#include "gui/DLLTag.h"
#include "gui/GUIitem.h"
#include "gui/GUIStyle.h"
#include "gui/ToolbarStyle.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"

#include <QtTest>

namespace {

// These two texts must match the label and tip in the lines LoadLanguage loads, since the item
// tests compare against them.
const QString kNewWindow = QStringLiteral("New window");
const QString kNewWindowTip = QStringLiteral("Opens a new window");

// Fills the shared string table with one entry, id 3000. A failed QVERIFY returns from this helper
// only, but the failure still counts for initTestCase, and Qt Test then runs none of the tests.
void LoadLanguage()
{
    CStringTable &table = GetStringTable();
    SetLangDatabaseTags(table);
    XmlObj::Lines lines;
    lines.Assign({
        QStringLiteral("<database id=\"101\" guid=\"en\">"),
        QStringLiteral("<obj id=\"3000\" label=\"New window\" tip=\"Opens a new window\"/>"),
        QStringLiteral("</database>"),
    });
    QVERIFY(table.LoadLines(lines, QString()));
}

} // namespace

class GuiItemTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void initTestCase() { LoadLanguage(); }
    void styleRead_data();
    void styleRead();
    void styleWrite_data();
    void styleWrite();
    void effectiveStyleAndIconSize_data();
    void effectiveStyleAndIconSize();
    void setLargeIcons_data();
    void setLargeIcons();
    void copiesLeaveForceSmallBehind();
    void itemRead_data();
    void itemRead();
    void itemWritesLanguageTextsAndNoLabel();
    void itemValueCannotForgeAnotherAttribute();
    void dllTagRead_data();
    void dllTagRead();
    void dllTagIsNeverWritten();
};

// The numbers are the stored values of the texts: 10 classicsmall, 11 classiclarge, 12
// modernsmall, 13 modernlarge; 14 bw, 15 combo, 16 full; 20 textright, 21 textbottom, 22 notext.
void GuiItemTest::styleRead_data()
{
    QTest::addColumn<int>("storedStyle");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("color");
    QTest::addColumn<int>("textLabel");
    QTest::addColumn<bool>("locked");

    // An unknown or missing style leaves the stored style as it was, while an unknown or missing
    // textlabel goes back to 20 and a missing islock to false.
    QTest::newRow("unknown style text keeps the stored one") << 13 << "style=\"modern\"" << 13 << 15 << 20 << false;
    QTest::newRow("missing style and colour keep theirs") << 12 << "language=\"de\"" << 12 << 15 << 20 << false;
    QTest::newRow("each style text") << 11 << "style=\"classicsmall\" color=\"bw\"" << 10 << 14 << 20 << false;
    // "Full" with a capital is not "full", so the colour stays 15 and does not become 16.
    QTest::newRow("colour compared exactly") << 11 << "style=\"modernlarge\" color=\"Full\"" << 13 << 15 << 20 << false;
    QTest::newRow("textlabel right is no value") << 11 << "textlabel=\"right\"" << 11 << 15 << 20 << false;
    QTest::newRow("textlabel bottom, locked") << 11 << "textlabel=\"textbottom\" islock=\"true\"" << 11 << 15 << 21 << true;
    QTest::newRow("notext, lock in capitals is unlocked") << 11 << "textlabel=\"notext\" islock=\"TRUE\"" << 11 << 15 << 22
                                                          << false;
    // The word style= stands inside the value of language here. A reader that only searched the
    // line for the name would stop at it; the stored 11 has to survive.
    QTest::newRow("name inside another value is not read") << 11 << "language=\"x style=&quot;modernsmall\"" << 11 << 15
                                                           << 20 << false;
}

void GuiItemTest::styleRead()
{
    QFETCH(int, storedStyle);
    QFETCH(QString, line);
    ToolbarStyle style;
    style.SetStyle(storedStyle);
    // Both values differ from what most rows expect, so a Read that left them alone would fail:
    // without a textlabel the result must be 20, and without an islock it must be unlocked.
    style.SetTextLabel(GUIStyle::NoText);
    style.SetLock(true);
    QVERIFY(style.Read(QStringLiteral("<style ") + line + QStringLiteral("/>")));
    QTEST(style.GetStoredStyle(), "style");
    QTEST(style.GetColor(), "color");
    QTEST(style.GetTextLabel(), "textLabel");
    QTEST(style.IsLock(), "locked");
}

void GuiItemTest::styleWrite_data()
{
    QTest::addColumn<int>("storedStyle");
    QTest::addColumn<bool>("forceSmall");
    QTest::addColumn<int>("color");
    QTest::addColumn<int>("textLabel");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QString>("written");

    QTest::newRow("defaults") << 11 << false << 15 << 20 << false
                              << "language=\"en\" style=\"classiclarge\" color=\"combo\" textlabel=\"textright\" "
                                 "islock=\"false\" ";
    // The style in effect is written, not the stored one: 13 with force-small on gives
    // "modernsmall".
    QTest::newRow("forced small modern") << 13 << true << 14 << 21 << true
                                         << "language=\"en\" style=\"modernsmall\" color=\"bw\" textlabel=\"textbottom\" "
                                            "islock=\"true\" ";
    QTest::newRow("forced small classic") << 11 << true << 16 << 22 << false
                                          << "language=\"en\" style=\"classicsmall\" color=\"full\" textlabel=\"notext\" "
                                             "islock=\"false\" ";
    // Numbers outside their ranges are still written as valid texts, and not always as the
    // defaults: style 7 becomes modernlarge and colour 99 becomes full, where a fresh style has
    // classiclarge and combo.
    QTest::newRow("values out of range") << 7 << false << 99 << 5 << false
                                         << "language=\"en\" style=\"modernlarge\" color=\"full\" textlabel=\"textright\" "
                                            "islock=\"false\" ";
}

void GuiItemTest::styleWrite()
{
    QFETCH(int, storedStyle);
    QFETCH(bool, forceSmall);
    QFETCH(int, color);
    QFETCH(int, textLabel);
    QFETCH(bool, locked);
    ToolbarStyle style;
    style.SetLanguage(QStringLiteral("en"));
    style.SetStyle(storedStyle);
    style.SetForceSmall(forceSmall);
    style.SetColor(color);
    style.SetTextLabel(textLabel);
    style.SetLock(locked);
    QString out;
    QVERIFY(style.Write(out));
    QTEST(out, "written");
}

// The icon side follows the style in effect: 16 for the small styles 10 and 12, otherwise 21.
void GuiItemTest::effectiveStyleAndIconSize_data()
{
    QTest::addColumn<int>("storedStyle");
    QTest::addColumn<bool>("forceSmall");
    QTest::addColumn<int>("effective");
    QTest::addColumn<int>("iconSide");

    QTest::newRow("classic large") << 11 << false << 11 << 21;
    QTest::newRow("classic large forced small") << 11 << true << 10 << 16;
    QTest::newRow("modern large forced small") << 13 << true << 12 << 16;
    QTest::newRow("modern small") << 12 << false << 12 << 16;
    // An unknown style passes through unchanged with large icons, but forcing small turns it into
    // classic small, 10.
    QTest::newRow("out of range") << 99 << false << 99 << 21;
    QTest::newRow("out of range forced small") << 99 << true << 10 << 16;
}

void GuiItemTest::effectiveStyleAndIconSize()
{
    QFETCH(int, storedStyle);
    QFETCH(bool, forceSmall);
    QFETCH(int, iconSide);
    GUIStyle style;
    style.SetStyle(storedStyle);
    style.SetForceSmall(forceSmall);
    QTEST(style.GetStyle(), "effective");
    QCOMPARE(GetGuiIconSize(style).ToSize(), QSize(iconSide, iconSide));
}

// SetLargeIcons moves between the two sizes of one family, 10 and 11 or 12 and 13, and leaves an
// unknown style alone.
void GuiItemTest::setLargeIcons_data()
{
    QTest::addColumn<int>("storedStyle");
    QTest::addColumn<bool>("forceSmall");
    QTest::addColumn<bool>("large");
    QTest::addColumn<int>("result");

    QTest::newRow("classic to large") << 10 << false << true << 11;
    QTest::newRow("modern to large") << 12 << false << true << 13;
    QTest::newRow("classic to small") << 11 << false << false << 10;
    QTest::newRow("modern to small") << 13 << false << false << 12;
    QTest::newRow("already large") << 13 << false << true << 13;
    QTest::newRow("unknown style unchanged") << 99 << false << false << 99;
    QTest::newRow("forced small made large stores large") << 13 << true << true << 13;
    // The forced style already counts as small, so the stored 13 stays and large icons return once
    // the force is lifted.
    QTest::newRow("forced small made small keeps stored") << 13 << true << false << 13;
}

void GuiItemTest::setLargeIcons()
{
    QFETCH(int, storedStyle);
    QFETCH(bool, forceSmall);
    QFETCH(bool, large);
    GUIStyle style;
    style.SetStyle(storedStyle);
    style.SetForceSmall(forceSmall);
    style.SetLargeIcons(large);
    QTEST(style.GetStoredStyle(), "result");
}

void GuiItemTest::copiesLeaveForceSmallBehind()
{
    ToolbarStyle style;
    style.SetLanguage(QStringLiteral("fr"));
    style.SetStyle(GUIStyle::ModernLarge);
    style.SetColor(GUIStyle::ColorFull);
    style.SetTextLabel(GUIStyle::NoText);
    style.SetLock(true);
    style.SetForceSmall(true);

    const ToolbarStyle copy(style);
    QCOMPARE(copy.GetLanguage(), QStringLiteral("fr"));
    // With the flag copied too, GetStyle would give ModernSmall here, so this line also shows that
    // the force stayed behind.
    QCOMPARE(copy.GetStyle(), int(GUIStyle::ModernLarge));
    QCOMPARE(copy.GetTextLabel(), int(GUIStyle::NoText));
    QVERIFY(copy.IsLock());
    QVERIFY(!copy.IsForceSmall());

    ToolbarStyle partial;
    // The cast hands over only the base part: the colour comes along, while text label and lock
    // belong to ToolbarStyle and keep the values of a fresh object.
    partial.Copy(static_cast<const GUIStyle &>(style));
    QCOMPARE(partial.GetColor(), int(GUIStyle::ColorFull));
    QCOMPARE(partial.GetTextLabel(), int(GUIStyle::TextRight));
    QVERIFY(!partial.IsLock());
}

void GuiItemTest::itemRead_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<int>("icon");
    QTest::addColumn<bool>("showLabel");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QString>("href");

    // The table has an entry for id 3000, so label, tip and prompt of the line are all passed
    // over; the icon still comes from the line.
    QTest::newRow("language text wins over the line")
        << "<item id=\"3000\" label=\"Mine\" tip=\"t\" prompt=\"p\" icon=\"390\"/>" << kNewWindow << kNewWindowTip << 390
        << true << true << "";
    // Without a table entry only the label falls back to the line. The tip stays empty although
    // the line has one.
    QTest::newRow("no language entry takes the label")
        << "<item id=\"42\" label=\"Custom\" tip=\"t\" href=\"http://example.com/\"/>" << "Custom" << "" << 0 << true
        << true << "http://example.com/";
    // Neither "no" nor "False" is the exact text "false", so both flags stay true.
    QTest::newRow("flags only false for exactly false")
        << "<item id=\"42\" showlabel=\"no\" visible=\"False\"/>" << "" << "" << 0 << true << true << "";
    QTest::newRow("flags false") << "<item id=\"42\" showlabel=\"false\" visible=\"false\"/>" << "" << "" << 0 << false
                                 << false << "";
    QTest::newRow("icon not a number") << "<item id=\"42\" icon=\"abc\"/>" << "" << "" << 0 << true << true << "";
    // The 120 characters are cut to 99 and three dots are added, which makes 102.
    QTest::newRow("long label shortened")
        << QStringLiteral("<item id=\"42\" label=\"%1\"/>").arg(QString(120, QLatin1Char('x')))
        << QString(QString(99, QLatin1Char('x')) + QStringLiteral("...")) << "" << 0 << true << true << "";
}

void GuiItemTest::itemRead()
{
    QFETCH(QString, line);
    QFETCH(QString, tip);
    GUIitem item;
    // The lines carry no help attribute, so this text must be gone after Read; an item that is
    // read again keeps no old help.
    item.SetHelp(QStringLiteral("stale"));
    QVERIFY(item.Read(line));
    QTEST(item.GetLabel(), "label");
    QCOMPARE(item.GetTip(), tip);
    // The prompt equals the tip in each row, even where the line gives a different prompt.
    QCOMPARE(item.GetPrompt(), tip);
    QTEST(item.GetIcon(), "icon");
    QTEST(item.IsShowLabel(), "showLabel");
    QTEST(item.IsVisible(), "visible");
    QTEST(item.GetHref(), "href");
    QVERIFY(item.GetHelp().isEmpty());
}

void GuiItemTest::itemWritesLanguageTextsAndNoLabel()
{
    GUIitem item;
    item.Read(QStringLiteral("<item id=\"3000\" label=\"Mine\" hotkey=\"ctrl+n\" icon=\"390\" visible=\"false\"/>"));
    QCOMPARE(item.GetHotKey().GetModifiers(), quint16(0x11));

    QString out;
    QVERIFY(item.Write(out));
    // The label is left out, since Read takes it from the table by id. The tip and prompt written
    // are the table's texts, and hotkey is empty although the key codes were read from "ctrl+n".
    QCOMPARE(out, QStringLiteral("id=\"3000\" tip=\"Opens a new window\" prompt=\"Opens a new window\" hotkey=\"\" "
                                 "icon=\"390\" help=\"\" showlabel=\"true\" visible=\"false\" href=\"\" "));

    const GUIitem copy(item);
    QCOMPARE(copy.GetLabel(), kNewWindow);
    // The codes survive a copy of the item, even though writing it would lose them.
    QCOMPARE(copy.GetHotKey(), item.GetHotKey());
    QVERIFY(!copy.IsVisible());
}

// The quote in the help text would end its attribute early if written as it is, and the rest would
// read as an href. Help is written before href, so the forged one would come first. Reading back
// must give both values unchanged.
void GuiItemTest::itemValueCannotForgeAnotherAttribute()
{
    GUIitem item;
    item.SetId(42);
    item.SetHelp(QStringLiteral("x\" href=\"javascript:alert(1)"));
    item.SetHref(QStringLiteral("http://example.com/"));
    // Write appends attributes to the string it gets, so the caller opens the tag before and
    // closes it after.
    QString line = QStringLiteral("<item ");
    item.Write(line);

    GUIitem back;
    back.Read(line + QStringLiteral("/>"));
    QCOMPARE(back.GetHref(), QStringLiteral("http://example.com/"));
    QCOMPARE(back.GetHelp(), item.GetHelp());
}

// A DLL tag is enabled only by the exact text "true". This is the opposite of an item, which is
// visible unless the text is exactly "false".
void GuiItemTest::dllTagRead_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("path");

    QTest::newRow("enabled") << "<dll id=\"5\" visible=\"true\" path=\"x.dll\"/>" << true << "x.dll";
    QTest::newRow("visible in capitals") << "<dll id=\"5\" visible=\"TRUE\" path=\"x.dll\"/>" << false << "x.dll";
    QTest::newRow("no visible attribute") << "<dll id=\"5\"/>" << false << "";
}

void GuiItemTest::dllTagRead()
{
    QFETCH(QString, line);
    QFETCH(bool, enabled);
    QFETCH(QString, path);
    DLLTag tag;
    QVERIFY(tag.Read(line));
    QCOMPARE(tag.IsEnabled(), enabled);
    QCOMPARE(tag.GetPath(), path);
    QCOMPARE(tag.GetId(), 5);

    const DLLTag copy(tag);
    QCOMPARE(copy.IsEnabled(), enabled);
    QCOMPARE(copy.GetPath(), path);
}

void GuiItemTest::dllTagIsNeverWritten()
{
    DLLTag tag;
    tag.Read(QStringLiteral("<dll id=\"5\" visible=\"true\" path=\"x.dll\"/>"));
    QString line = QStringLiteral("<dll ");
    QVERIFY(!tag.Write(line));
    QCOMPARE(line, QStringLiteral("<dll "));
    // The call through the base class must reach the DLL tag's own Write as well, so code that
    // handles it as a plain item cannot write it either.
    GUIitem &asItem = tag;
    QVERIFY(!asItem.Write(line));
    QCOMPARE(line, QStringLiteral("<dll "));
}

TALIRO_TEST_GUILESS_MAIN(GuiItemTest)
#include "tst_guiitem.moc"
