/*
 * Loads the database key from its file in a fresh data folder. The first test lets load make the
 * key and checks its form and the file's permissions. The second places a file, or none, and
 * compares the key, the error text and the untouched file. The first argument of load says whether
 * enciphered databases exist, and the optional second one tests whether a key opens them.
 */
#include "core/security/CipherSettings.h"
#include "core/security/DatabaseKey.h"
#include "tests/common/FileBytes.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"

#include <QDir>
#include <QtTest>

namespace {

// A well-formed key of 47 characters, the length the tests expect of a made key too.
const QByteArray kDatabaseKey = "{0123ABCD-4567-89EF-012-3456-789A-BCDEF0123456}";

} // namespace

// The database key where no secret service runs: the key file in the data
// folder.
class DatabaseKeyTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void keyIsMadeOnceAndPrivate();
    void keyFile_data();
    void keyFile();
};

void DatabaseKeyTest::keyIsMadeOnceAndPrivate()
{
    TestHome home;
    const DatabaseKey::Result made = DatabaseKey::load(false);
    QCOMPARE(made.error, QString());
    QCOMPARE(made.key.size(), 47);
    QVERIFY2(CipherSettings::isKey(made.key), qPrintable(made.key));
    // Once made, enciphered files need no longer be absent.
    QCOMPARE(DatabaseKey::load(true).key, made.key);
    const QFileInfo file(CipherSettings::databaseKeyPath());
    // Qt reports the current user's rights beside the owner's, so the user bits are masked out.
    // What remains must be exactly owner read and write; a group or other bit would fail the
    // comparison.
    QCOMPARE(file.permissions() & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);
    // The wildcard also catches a temporary file left beside the key file.
    QCOMPARE(QDir(home.dataFolder()).entryList({QStringLiteral("cipher.key*")}, QDir::Files),
             QStringList{QStringLiteral("cipher.key")});
    QVERIFY(CipherSettings::makeKey() != made.key);
}

void DatabaseKeyTest::keyFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("present");
    QTest::addColumn<bool>("enciphered");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("error");
    // Whether the key deciphers the enciphered databases.
    QTest::addColumn<bool>("fits");
    const QString damaged = QStringLiteral("is damaged");
    const QString missing = QStringLiteral("key is missing");
    const QString good = QString::fromLatin1(kDatabaseKey);
    QTest::newRow("good") << kDatabaseKey + '\n' << true << true << good << QString() << true;
    QTest::newRow("not a key") << QByteArray("not a key\n") << true << true << QString() << damaged << true;
    QTest::newRow("cut short") << kDatabaseKey.left(26) << true << true << QString() << damaged << true;
    QTest::newRow("empty, no databases yet") << QByteArray() << true << false << QString() << damaged << true;
    // The length is given because the bytes begin with a zero, at which a C string would end.
    QTest::newRow("binary") << QByteArray("\0\xff\x01{", 4) << true << true << QString() << damaged << true;
    QTest::newRow("missing beside enciphered databases") << QByteArray() << false << true << QString() << missing
                                                         << true;
    QTest::newRow("another data's key") << kDatabaseKey + '\n' << true << true << QString()
                                        << QStringLiteral("does not fit your databases") << false;
    // With no enciphered databases there is nothing the key could fail to fit, so the same key
    // that is refused in the row above is accepted.
    QTest::newRow("another data's key, no databases yet") << kDatabaseKey + '\n' << true << false << good
                                                          << QString() << false;
}

void DatabaseKeyTest::keyFile()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, present);
    QFETCH(bool, enciphered);
    QFETCH(QString, key);
    QFETCH(QString, error);
    QFETCH(bool, fits);
    TestHome home;
    const QString path = CipherSettings::databaseKeyPath();
    if (present)
        QVERIFY(WriteFileBytes(path, content));
    // The length test in the callback makes sure that load passes the whole key to be checked,
    // without the line end that follows it in the file.
    const DatabaseKey::Result result =
        DatabaseKey::load(enciphered, [fits](const QString &checked) { return fits && checked.size() == 47; });
    QCOMPARE(result.key, key);
    if (error.isEmpty()) {
        QCOMPARE(result.error, QString());
    } else {
        QVERIFY2(result.error.contains(error), qPrintable(result.error));
        // Which key, and what to do.
        if (!fits)
            QVERIFY2(result.error.contains(path) && result.error.contains(QStringLiteral("Put back the key file")),
                     qPrintable(result.error));
    }
    // A key file is never replaced, and a lost key is never made anew.
    QCOMPARE(QFile::exists(path), present);
    // In the row without a file both sides are empty, so the comparison holds there too.
    QCOMPARE(ReadFileBytes(path), content);
}

TALIRO_TEST_GUILESS_MAIN(DatabaseKeyTest)
#include "tst_databasekey.moc"
