/*
 * Checks that TaskbarOptions reads its section of an XML line document and writes it back in the
 * same form. Section builds the document in memory, so no file is involved. The reading test loads
 * one document per data row and compares the four settings; the writing test saves into an empty
 * section, compares the exact lines, then loads that same document into a second object.
 */
#include "core/options/TaskbarOptions.h"
#include "core/storage/XmlLine.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"

#include <QtTest>

namespace {

// Each part of items, separated by '|', is the attribute text of one property line. An empty
// string leaves only the four frame lines, so whatever is saved into the section starts at index
// 2.
XmlObj::Lines Section(const QString &items)
{
    XmlObj::Lines lines;
    lines.Insert(QStringLiteral("<program>"), -1);
    lines.Insert(QStringLiteral("\t<options_taskbar>"), -1);
    for (const QString &item : items.split(u'|', Qt::SkipEmptyParts))
        lines.Insert(QStringLiteral("\t\t<property ") + item + QStringLiteral("/>"), -1);
    lines.Insert(QStringLiteral("\t</options_taskbar>"), -1);
    lines.Insert(QStringLiteral("</program>"), -1);
    return lines;
}

} // namespace

class TaskbarOptionsTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void reads_data();
    void reads();
    void writesWhatItReads();
};

void TaskbarOptionsTest::reads_data()
{
    QTest::addColumn<QString>("items");
    QTest::addColumn<int>("insert");
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("group");
    QTest::addColumn<bool>("defaultStyle");
    QTest::newRow("an empty section: the defaults") << "" << 0 << 11 << true << true;
    QTest::newRow("every value set")
        << R"(id="insert" option="back"|id="auto_group_windows" enable="false"|id="style" option="flat_button"|id="default_style" enable="false")"
        << 3 << 10 << false << false;
    QTest::newRow("in front") << R"(id="insert" option="front")" << 2 << 11 << true << true;
    // An unrecognised option value is no load error: it reads as 0, the same as a missing item.
    QTest::newRow("an unknown place is next to the current tab") << R"(id="insert" option="middle")" << 0 << 11 << true
                                                                  << true;
    QTest::newRow("only flat_button is flat") << R"(id="style" option="flat")" << 0 << 11 << true << true;
    QTest::newRow("a flag other than true is false") << R"(id="auto_group_windows" enable="TRUE")" << 0 << 11 << false
                                                     << true;
}

void TaskbarOptionsTest::reads()
{
    QFETCH(QString, items);
    QFETCH(int, insert);
    QFETCH(int, style);
    QFETCH(bool, group);
    QFETCH(bool, defaultStyle);
    TaskbarOptions options;
    // Front is 2 while the default is 0, so rows without an insert item pass only if Load puts the
    // default back instead of keeping the earlier value.
    options.SetInsert(TaskbarOptions::Front);
    XmlObj::Lines document = Section(items);
    QVERIFY2(options.Load(&document), qPrintable(options.LastError()));
    QCOMPARE(options.GetInsert(), insert);
    QCOMPARE(options.GetStyle(), style);
    QCOMPARE(options.IsAutoGroupWindows(), group);
    QCOMPARE(options.IsDefaultStyle(), defaultStyle);
}

void TaskbarOptionsTest::writesWhatItReads()
{
    TaskbarOptions options;
    options.SetInsert(TaskbarOptions::Back);
    options.SetStyle(TaskbarOptions::FlatButton);
    options.SetAutoGroupWindows(false);
    XmlObj::Lines document = Section(QString());
    QVERIFY(options.Save(&document));
    // GetList is copied into a QStringList so that mid can cut out the section: skipping two
    // opening lines leaves the four properties. Their order and attribute names count too, and
    // default_style is written although it was never set here.
    const QStringList lines(document.GetList().begin(), document.GetList().end());
    QCOMPARE(lines.mid(2, 4), (QStringList{QStringLiteral("\t\t<property id=\"insert\" option=\"back\"/>"),
                                           QStringLiteral("\t\t<property id=\"auto_group_windows\" enable=\"false\"/>"),
                                           QStringLiteral("\t\t<property id=\"style\" option=\"flat_button\"/>"),
                                           QStringLiteral("\t\t<property id=\"default_style\" enable=\"true\"/>")}));
    // A new object starts without the values set above, so they can only come from the saved
    // lines.
    TaskbarOptions again;
    QVERIFY(again.Load(&document));
    QCOMPARE(again.GetInsert(), int(TaskbarOptions::Back));
    QCOMPARE(again.GetStyle(), int(TaskbarOptions::FlatButton));
    QVERIFY(!again.IsAutoGroupWindows());
}

TALIRO_TEST_APPLESS_MAIN(TaskbarOptionsTest)
#include "tst_taskbaroptions.moc"
