/*
 * Checks that an XML file stream turns a file into a list of lines and back without losing text.
 * Test files are written as raw bytes, loaded, compared as lines, saved again and compared as
 * bytes, so reading and writing are each held to a fixed result. In Unicode mode the bytes are
 * UTF-16 with the low byte first. Loading takes LF or CR LF as a line end, while saving puts CR LF
 * after each line.
 */
#include "core/storage/CXmlFileStream.h"
#include "tests/common/FileBytes.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"

#include <QDir>
#include <QtTest>

namespace {

// Writes the low byte first whatever the machine's own order, and adds no byte order mark.
// Characters above U+FFFF are two units in a QString and go out as such: U+1F600 is D83D DE00 and
// becomes the bytes 3D D8 00 DE.
QByteArray utf16le(const QString &text)
{
    QByteArray bytes;
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xff));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

QStringList linesOf(const CXmlFileStream &stream)
{
    const auto &lines = stream.GetLines().GetList();
    return QStringList(lines.begin(), lines.end());
}

} // namespace

class FileStreamTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void loadSplitsLinesAndSaveEndsEachWithCrLf_data();
    void loadSplitsLinesAndSaveEndsEachWithCrLf();
    void missingFileLoadsNothing();
    void damagedFileLoadsWhatItCan();
    void textModeReadsLocaleText();
    void failedSaveReportsAndKeepsOldFile();
    void defaultDocument();
    void copyTakesLinesAndMode();
};

void FileStreamTest::loadSplitsLinesAndSaveEndsEachWithCrLf_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("saved");
    // Combines what could get lost: a tab, an accented letter, characters outside Latin, one that
    // needs two units, and an empty line.
    const QString crlf = QStringLiteral("<program>\r\n\t<url title=\"caf\u00e9 \u65e5\u672c \U0001F600\"/>\r\n\r\n</program>\r\n");
    const QStringList crlfLines{QStringLiteral("<program>"), QStringLiteral("\t<url title=\"caf\u00e9 \u65e5\u672c \U0001F600\"/>"),
                                QString(), QStringLiteral("</program>")};
    QTest::newRow("CR LF file saves byte-identical") << crlf << crlfLines << crlf;
    QTest::newRow("LF only gives the same lines") << QString(crlf).remove(QLatin1Char('\r')) << crlfLines << crlf;
    QTest::newRow("last line gains a terminator") << QStringLiteral("a\r\nb") << QStringList{QStringLiteral("a"), QStringLiteral("b")}
                                                  << QStringLiteral("a\r\nb\r\n");
    // A CR ends a line only together with an LF; alone it is ordinary text and is written back.
    QTest::newRow("lone CR stays in its line") << QStringLiteral("a\rb\r\n") << QStringList{QStringLiteral("a\rb")}
                                               << QStringLiteral("a\rb\r\n");
    // No LF follows the last CR, so it stays in the line, and saving adds a full CR LF after it:
    // "b\r" becomes "b\r\r\n".
    QTest::newRow("CR ending the last line is text") << QStringLiteral("a\r\nb\r") << QStringList{QStringLiteral("a"), QStringLiteral("b\r")}
                                                     << QStringLiteral("a\r\nb\r\r\n");
    // Files are read in blocks of 1 MiB (524288 characters): a CR LF and a
    // line may straddle the boundary.
    const QString block(524287, QLatin1Char('x'));
    // With 524287 characters before it, the CR is the last character of the first block and the LF
    // the first of the second. They must still be seen as one line end.
    QTest::newRow("CR LF across read blocks") << block + QStringLiteral("\r\ntail") << QStringList{block, QStringLiteral("tail")}
                                              << block + QStringLiteral("\r\ntail\r\n");
    // The first line and its end take 4 characters, so the last 3 of the long line fall into the
    // second block and must be joined to the rest.
    QTest::newRow("line across read blocks") << QStringLiteral("ab\r\n") + block << QStringList{QStringLiteral("ab"), block}
                                             << QStringLiteral("ab\r\n") + block + QStringLiteral("\r\n");
    QTest::newRow("empty file, no lines") << QString() << QStringList() << QString();
}

void FileStreamTest::loadSplitsLinesAndSaveEndsEachWithCrLf()
{
    QFETCH(QString, content);
    QFETCH(QStringList, lines);
    QFETCH(QString, saved);
    TestHome home;
    const QString source = home.path() + QStringLiteral("/source.taldb");
    const QString copy = home.path() + QStringLiteral("/copy.taldb");
    QVERIFY(WriteFileBytes(source, utf16le(content)));

    CXmlFileStream stream;
    QVERIFY(stream.Load(source, true));
    QCOMPARE(linesOf(stream), lines);
    QVERIFY(stream.Save(copy, true));
    QCOMPARE(ReadFileBytes(copy), utf16le(saved));
    // Only the source and the copy may be there; a helper file left behind by saving would make it
    // three.
    QCOMPARE(QDir(home.path()).entryList(QDir::Files).size(), 2);
}

void FileStreamTest::missingFileLoadsNothing()
{
    CXmlFileStream stream;
    // Loading clears old lines even when it fails, so a caller never mistakes them for the content
    // of the missing file.
    stream.GetLines().Insert(QStringLiteral("old"), -1);
    QVERIFY(!stream.Load(QStringLiteral("/nonexistent/history-dbu.taldb"), true));
    QCOMPARE(stream.GetLines().GetCount(), 0);
}

void FileStreamTest::damagedFileLoadsWhatItCan()
{
    TestHome home;
    const QString path = home.path() + QStringLiteral("/odd.taldb");
    // After "b" comes the unit D800, the first half of a pair without its second, and then a
    // single byte that is half a unit. The length 3 is given because the bytes begin with a zero,
    // which would otherwise end the string.
    QVERIFY(WriteFileBytes(path, utf16le(QStringLiteral("a\r\nb")) + QByteArray("\x00\xd8\x41", 3)));
    CXmlFileStream stream;
    QVERIFY(stream.Load(path, true));
    QCOMPARE(stream.GetLines().GetCount(), 2);
    // Only the undamaged line is compared; what becomes of the broken characters in the second is
    // left open.
    QCOMPARE(stream.GetLines().GetList().front(), QStringLiteral("a"));
}

void FileStreamTest::textModeReadsLocaleText()
{
    TestHome home;
    const QString path = home.path() + QStringLiteral("/import.xml");
    QVERIFY(WriteFileBytes(path, QStringLiteral("<obj label=\"caf\u00e9\"/>\r\nx").toLocal8Bit()));
    CXmlFileStream stream;
    QVERIFY(stream.Load(path, false));
    QCOMPARE(linesOf(stream), (QStringList{QStringLiteral("<obj label=\"caf\u00e9\"/>"), QStringLiteral("x")}));

    // The mode set on the stream decides the encoding: the file comes out as UTF-16 although Save
    // is passed false.
    stream.SetUnicode(true);
    QVERIFY(stream.Save(path, false));
    QCOMPARE(ReadFileBytes(path), utf16le(QStringLiteral("<obj label=\"caf\u00e9\"/>\r\nx\r\n")));
}

void FileStreamTest::failedSaveReportsAndKeepsOldFile()
{
    TestHome home;
    CXmlFileStream stream;
    stream.GetLines().Insert(QStringLiteral("new"), -1);
    // Save does not create missing folders; it fails.
    QVERIFY(!stream.Save(home.path() + QStringLiteral("/missing/folder/db.taldb"), true));

    // A folder standing where the file should go cannot be replaced.
    const QString blocked = home.path() + QStringLiteral("/blocked");
    QVERIFY(QDir().mkpath(blocked + QStringLiteral("/inside")));
    QVERIFY(!stream.Save(blocked, true));
    QVERIFY(QFileInfo(blocked + QStringLiteral("/inside")).isDir());
    // Hidden files are listed too, so that a helper file whose name starts with a dot would also
    // be noticed.
    QCOMPARE(QDir(home.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void FileStreamTest::defaultDocument()
{
    TestHome home;
    CXmlFileStream stream;
    stream.CreateDefault(QString(), QString(), QString());
    QStringList lines = linesOf(stream);
    QCOMPARE(lines.size(), 9);
    QCOMPARE(lines.first(), QStringLiteral("<program name=\"Taliro Pro\" version=\"1.0.1026\">"));
    // The empty arguments still take up their lines: the frame stays nine lines long, with the
    // indentation left where the text would go.
    QCOMPARE(lines.at(5), QStringLiteral("\t"));
    QCOMPARE(lines.at(6), QStringLiteral("\t\t/>"));
    QCOMPARE(lines.at(7), QStringLiteral("\t"));
    QCOMPARE(lines.last(), QStringLiteral("</program>"));

    stream.CreateDefault(QStringLiteral("<database id=\"200\">"), QString(),
                         QStringLiteral("</database>\n\n<database id=\"201\">\n</database>"));
    const QString path = home.path() + QStringLiteral("/address-dbu.taldb");
    QVERIFY(stream.Save(path, true));
    CXmlFileStream back;
    QVERIFY(back.Load(path, true));
    lines = linesOf(back);
    // The third text holds three line breaks and so fills four lines instead of one: 9 + 3 = 12.
    // Only its first line gets the tab.
    QCOMPARE(lines.size(), 12);
    QCOMPARE(lines.mid(7, 4), (QStringList{QStringLiteral("\t</database>"), QString(), QStringLiteral("<database id=\"201\">"),
                                           QStringLiteral("</database>")}));
}

void FileStreamTest::copyTakesLinesAndMode()
{
    auto *handed = new CXmlFileStream(true);
    handed->SetUnicode(true);
    handed->GetLines().Insert(QStringLiteral("line"), -1);
    // Made before the original is released. The copy takes over lines and mode but not the
    // automatic deletion, since it lives on the stack and must not delete itself.
    const CXmlFileStream copy(*handed);
    handed->Release();
    QVERIFY(!copy.IsAutoDelete());
    QVERIFY(copy.IsUnicode());
    QCOMPARE(linesOf(copy), QStringList{QStringLiteral("line")});
}

TALIRO_TEST_GUILESS_MAIN(FileStreamTest)
#include "tst_filestream.moc"
