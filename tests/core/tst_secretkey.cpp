/*
 * Runs the loading of the database key against a real secret service and a key file, starting from
 * each mix of the two. The service is started once and shared by all rows, while each row makes
 * its own home, so that entries stored under one data folder do not show up in the next. A row
 * sets up both places, loads the key, then checks the result, the error and what both places hold
 * afterwards.
 */
#include "core/security/CipherSettings.h"
#include "core/security/DatabaseKey.h"
#include "tests/common/FileBytes.h"
#include "tests/common/SecretService.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"

#include <QtTest>

namespace {

// The two keys must differ, because the conflict row depends on it.
const QString kFileKey = QStringLiteral("{0123ABCD-4567-89EF-012-3456-789A-BCDEF0123456}");
const QString kServiceKey = QStringLiteral("{FEDC0000-4567-89EF-012-3456-789A-BCDEF0123456}");

} // namespace

// The database key where the desktop's secret service runs: a real one,
// started for this test on a bus of its own. Each case has a data folder of
// its own, and so a key of its own in the service.
class SecretKeyTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void initTestCase();
    void keyInService_data();
    void keyInService();

private:
    std::unique_ptr<SecretService> m_service;
};

void SecretKeyTest::initTestCase()
{
    m_service = std::make_unique<SecretService>();
    QString why;
    // A failure here ends the whole test with the reason, as no row can run without the service.
    QVERIFY2(m_service->start(why), qPrintable(why));
}

void SecretKeyTest::keyInService_data()
{
    QTest::addColumn<QString>("inFile");
    QTest::addColumn<QString>("inService");
    QTest::addColumn<bool>("enciphered");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("error");
    // What the key file and the service hold afterwards; "made" for a new key.
    QTest::addColumn<QString>("fileAfter");
    QTest::addColumn<QString>("serviceAfter");
    const QString made = QStringLiteral("made");
    // The only row with no key anywhere and no enciphered data, so a new key may be made.
    QTest::newRow("new key goes to the service") << QString() << QString() << false << made << QString() << QString()
                                                 << made;
    // The key leaves the file only by moving: afterwards the service has it and the file reads as
    // empty.
    QTest::newRow("key file is moved in") << kFileKey << QString() << true << kFileKey << QString() << QString()
                                          << kFileKey;
    QTest::newRow("key in the service") << QString() << kServiceKey << true << kServiceKey << QString() << QString()
                                        << kServiceKey;
    // Both places hold the same key, so the leftover file is cleared and no error is given.
    QTest::newRow("a move that ended before the file went")
        << kServiceKey << kServiceKey << true << kServiceKey << QString() << QString() << kServiceKey;
    // With no way to tell which key fits, loading gives none and leaves both in place.
    QTest::newRow("two different keys") << kFileKey << kServiceKey << true << QString()
                                        << QStringLiteral("two different") << kFileKey << kServiceKey;
    QTest::newRow("damaged in the service") << QString() << QStringLiteral("not a key") << true << QString()
                                            << QStringLiteral("is damaged") << QString()
                                            << QStringLiteral("not a key");
    // A damaged file stops the load even though the service holds a well-formed key.
    QTest::newRow("damaged key file") << QStringLiteral("not a key") << kServiceKey << true << QString()
                                      << QStringLiteral("is damaged") << QStringLiteral("not a key") << kServiceKey;
}

void SecretKeyTest::keyInService()
{
    QFETCH(QString, inFile);
    QFETCH(QString, inService);
    QFETCH(bool, enciphered);
    QFETCH(QString, key);
    QFETCH(QString, error);
    QFETCH(QString, fileAfter);
    QFETCH(QString, serviceAfter);
    TestHome home;
    const QString path = CipherSettings::databaseKeyPath();
    // An empty column means that the place is not written at all, not that it holds an empty
    // value.
    if (!inFile.isEmpty())
        QVERIFY(WriteFileBytes(path, inFile.toLatin1() + '\n'));
    if (!inService.isEmpty())
        QVERIFY(m_service->store(home.dataFolder(), DatabaseKey::secretName, inService));

    const DatabaseKey::Result result = DatabaseKey::load(enciphered);
    if (error.isEmpty())
        QCOMPARE(result.error, QString());
    else
        QVERIFY2(result.error.contains(error), qPrintable(result.error));
    // A new key cannot be known beforehand, so only its form is checked.
    if (key == u"made")
        QVERIFY2(CipherSettings::isKey(result.key), qPrintable(result.key));
    else
        QCOMPARE(result.key, key);
    QCOMPARE(QString::fromLatin1(ReadFileBytes(path).trimmed()), fileAfter);
    const QString stored = m_service->lookup(home.dataFolder(), DatabaseKey::secretName);
    // For a new key the service must hold the very key that was returned.
    QCOMPARE(stored, serviceAfter == u"made" ? result.key : serviceAfter);
    // The next start finds the same key.
    if (error.isEmpty())
        QCOMPARE(DatabaseKey::load(true).key, result.key);
}

TALIRO_TEST_GUILESS_MAIN(SecretKeyTest)
#include "tst_secretkey.moc"
