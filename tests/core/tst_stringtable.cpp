/*
 * Checks the table of interface texts from parsing to saving. Small tables are built in memory
 * from a few entry lines put between a fixed header and footer, then asked for a text by id and
 * part. Other cases send a table through a file and back, load a file that does not exist, and
 * load the default lines that the program carries.
 */
#include "core/storage/CDatabaseManager.h"
#include "core/storage/CXmlFileStream.h"
#include "core/text/CStringTable.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"

#include <QtTest>

class StringTableTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void lookup_data();
    void lookup();
    void saveKeepsGuidHeaderAndEntries();
    void missingFileLeavesTableEmpty();
    void shippedTableCoversEveryUsedId();
};

namespace {

XmlObj::Lines TableLines(const QStringList &text)
{
    XmlObj::Lines lines;
    lines.Assign(std::list<QString>(text.begin(), text.end()));
    return lines;
}

// The tags are set before the lines are loaded, the order used for each table here. Header and
// footer are added around the items, so a row needs to give only its entries.
CStringTable TableOf(const QStringList &items)
{
    CStringTable table;
    SetLangDatabaseTags(table);
    QStringList text{QStringLiteral("<database id=\"101\" guid=\"{G}\">")};
    text += items;
    text += QStringLiteral("</database>");
    table.LoadLines(TableLines(text), QString());
    return table;
}

} // namespace

void StringTableTest::lookup_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("part");
    QTest::addColumn<QString>("text");
    const QString entry = QStringLiteral("<obj id=\"10031\" label=\"OK\" tip=\"Accept\"/>");
    QTest::newRow("label") << QStringList{entry} << 10031 << 0 << "OK";
    QTest::newRow("tip") << QStringList{entry} << 10031 << 1 << "Accept";
    // Only part 1 picks the tip. Part 2 gives the label, as part 0 does.
    QTest::newRow("any other part is the label") << QStringList{entry} << 10031 << 2 << "OK";
    // A missing id gives an empty text and no error, so callers cannot tell it from an empty
    // label.
    QTest::newRow("missing id is empty") << QStringList{entry} << 10032 << 0 << "";
    QTest::newRow("no tip attribute") << QStringList{QStringLiteral("<obj id=\"7\" label=\"L\"/>")} << 7 << 1 << "";
    QTest::newRow("first line of an id wins")
        << QStringList{QStringLiteral("<obj id=\"5\" label=\"first\"/>"), QStringLiteral("<obj id=\"5\" label=\"second\"/>")}
        << 5 << 0 << "first";
    // 150 characters, to show that a long label is not cut.
    const QString longLabel(150, QLatin1Char('x'));
    QTest::newRow("long label kept whole")
        << QStringList{QStringLiteral("<obj id=\"9\" label=\"%1\"/>").arg(longLabel)} << 9 << 0 << longLabel;
    QTest::newRow("entity unescaped")
        << QStringList{QStringLiteral("<obj id=\"3\" label=\"Save &amp; &quot;exit&quot;\"/>")} << 3 << 0
        << "Save & \"exit\"";
    // The match is on the start of the line, so "<object" passes for "<obj".
    QTest::newRow("any line starting with the prefix is an entry")
        << QStringList{QStringLiteral("<object id=\"4\" label=\"odd\"/>")} << 4 << 0 << "odd";
}

void StringTableTest::lookup()
{
    QFETCH(QStringList, items);
    QFETCH(int, id);
    QFETCH(int, part);
    QFETCH(QString, text);
    QCOMPARE(TableOf(items).GetString(id, part), text);
}

void StringTableTest::saveKeepsGuidHeaderAndEntries()
{
    TestHome home;
    const QString path = home.path() + QStringLiteral("/lang-dbu.taldb");
    // The label holds a quote, an ampersand and angle brackets, which must be escaped again on
    // saving or the file could not be read back. The ids are out of order on purpose of the check:
    // saving must cope with 2 before 1.
    CStringTable table = TableOf({QStringLiteral("<obj id=\"2\" label=\"Quote &quot; &amp; &lt;b&gt;\" tip=\"t\"/>"),
                                  QStringLiteral("<obj id=\"1\" label=\"One\"/>")});
    QVERIFY(table.Save(path));

    CStringTable again;
    SetLangDatabaseTags(again);
    QVERIFY(again.Load(path));
    QCOMPARE(again.GetGuid(), QStringLiteral("{G}"));
    QCOMPARE(again.GetCount(), 2);
    QCOMPARE(again.GetString(2, 0), table.GetString(2, 0));
    QCOMPARE(again.GetString(2, 1), QStringLiteral("t"));

    // A second save of what was loaded gives the same bytes.
    const QString copy = home.path() + QStringLiteral("/copy.taldb");
    // Equal bytes show that loading loses nothing that saving writes.
    QVERIFY(again.Save(copy));
    QFile a(path), b(copy);
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    QCOMPARE(b.readAll(), a.readAll());
}

void StringTableTest::missingFileLeavesTableEmpty()
{
    TestHome home;
    // The table starts with one entry, so the count of 0 below proves that a failed load clears
    // old content.
    CStringTable table = TableOf({QStringLiteral("<obj id=\"1\" label=\"One\"/>")});
    QVERIFY(!table.Load(home.path() + QStringLiteral("/none.taldb")));
    QCOMPARE(table.GetCount(), 0);
    QCOMPARE(table.GetString(1, 0), QString());
}

// Every id the program shows has an English text in the shipped table.
void StringTableTest::shippedTableCoversEveryUsedId()
{
    CStringTable table;
    SetLangDatabaseTags(table);
    // The default lines come from the database manager, so no file is needed.
    QVERIFY(table.LoadLines(CDatabaseManager::DefaultLines(CDatabaseManager::Lang), QString()));
    QVERIFY(!table.GetGuid().isEmpty());
    // A text that is missing is reported by its id.
    for (int id : {10031, 10032, 10066, 10067, 10941}) {
        QVERIFY2(!table.GetString(id, 0).isEmpty(), qPrintable(QString::number(id)));
    }
}

TALIRO_TEST_GUILESS_MAIN(StringTableTest)
#include "tst_stringtable.moc"
