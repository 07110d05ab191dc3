/*
 * Feeds raw Content-Disposition header bytes to one static parser and compares the file name it
 * returns. Each row pairs a header with the expected name, and one check serves them all. The rows
 * settle which form of the name wins, how it is decoded, and how it is altered before it can name
 * a file.
 */
#include "core/storage/SafeFileName.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"

#include <QTest>

using namespace Qt::StringLiterals;

// File names that servers give, as the transfers take them.
class SafeFileNameTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void nameFromContentDisposition_data();
    void nameFromContentDisposition();
};

void SafeFileNameTest::nameFromContentDisposition_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QString>("name");
    QTest::newRow("quoted") << QByteArray("attachment; filename=\"report.txt\"") << u"report.txt"_s;
    QTest::newRow("plain token") << QByteArray("attachment; filename=report.txt") << u"report.txt"_s;
    QTest::newRow("spaces and case") << QByteArray("Attachment ; FileName = \"a b.pdf\" ; size=3") << u"a b.pdf"_s;
    QTest::newRow("semicolon and escape in quotes") << QByteArray(R"(inline; filename="a;\"b\".txt")")
                                                    << u"a;\"b\".txt"_s;
    // The encoded form wins though it comes second. Its bytes C3 A9 are one letter in UTF-8.
    QTest::newRow("encoded form first") << QByteArray("attachment; filename=\"plain.txt\"; filename*=UTF-8''caf%C3%A9.txt")
                                        << u"caf\u00e9.txt"_s;
    // The same letter is the single byte E9 here, so the declared charset must steer the decoding.
    QTest::newRow("latin-1 encoded") << QByteArray("attachment; filename*=iso-8859-1'en'caf%E9.txt")
                                     << u"caf\u00e9.txt"_s;
    // An encoded form in a charset the parser does not take is passed over, not treated as an
    // error.
    QTest::newRow("unknown charset falls back") << QByteArray("attachment; filename*=koi8-r''x.txt; filename=y.txt")
                                                << u"y.txt"_s;
    // No slash survives, so the result cannot point into another folder.
    QTest::newRow("a path is one name") << QByteArray("attachment; filename=\"../../etc/passwd\"") << u"_._etc_passwd"_s;
    QTest::newRow("hidden name shows") << QByteArray("attachment; filename=\".profile\"") << u"profile"_s;
    QTest::newRow("no name") << QByteArray("attachment") << QString();
    QTest::newRow("empty name") << QByteArray("attachment; filename=\"\"") << QString();
    QTest::newRow("empty header") << QByteArray() << QString();
}

void SafeFileNameTest::nameFromContentDisposition()
{
    QFETCH(QByteArray, header);
    QFETCH(QString, name);
    QCOMPARE(SafeFileName::FromContentDisposition(header), name);
}

TALIRO_TEST_GUILESS_MAIN(SafeFileNameTest)
#include "tst_safefilename.moc"
