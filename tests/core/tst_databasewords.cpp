#include "core/storage/CDatabaseManager.h"
#include "core/storage/DatabaseWords.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"

#include <QSet>
#include <QtTest>

using namespace Qt::StringLiterals;

// What a box or a report names in place of a stored file: what the person
// made that it holds, for every form of the file's name the two programs use.
class DatabaseWordsTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void fileNamesSayWhatTheyHold_data();
    void fileNamesSayWhatTheyHold();
    void everyDatabaseHasWordsOfItsOwn();
};

void DatabaseWordsTest::fileNamesSayWhatTheyHold_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("words");
    QTest::newRow("at rest") << u"history-dbu"_s << u"the history"_s;
    QTest::newRow("at rest, older form") << u"history-db"_s << u"the history"_s;
    QTest::newRow("plain") << u"address-dbu.taldb"_s << u"the typed addresses"_s;
    QTest::newRow("plain, older form") << u"favorites-db.taldb"_s << u"the favourites"_s;
    QTest::newRow("previous session at rest") << u"default"_s << u"the open windows"_s;
    QTest::newRow("previous session plain") << u"default.tal"_s << u"the open windows"_s;
    QTest::newRow("another session") << u"work.tal"_s << QString();
    QTest::newRow("a stem alone") << u"history"_s << QString();
    QTest::newRow("another file") << u"registry.json"_s << QString();
    QTest::newRow("set aside") << u"history-dbu.damaged"_s << QString();
}

void DatabaseWordsTest::fileNamesSayWhatTheyHold()
{
    QFETCH(QString, fileName);
    QFETCH(QString, words);
    QCOMPARE(DatabaseWords::OfFile(fileName), words);
}

// Each database's plain file says what it holds, in words no other shares.
void DatabaseWordsTest::everyDatabaseHasWordsOfItsOwn()
{
    QSet<QString> seen;
    for (int type = 1; type <= CDatabaseManager::Count; ++type) {
        const QString words = DatabaseWords::OfFile(CDatabaseManager::GetName(type) + u".taldb"_s);
        QVERIFY2(!words.isEmpty() && !words.contains(u"dbu"_s), qPrintable(CDatabaseManager::GetName(type)));
        QCOMPARE(words, DatabaseWords::OfDatabase(type));
        QVERIFY2(!seen.contains(words), qPrintable(words));
        seen.insert(words);
    }
    QCOMPARE(DatabaseWords::Listed({u"the history"_s, u"the feeds"_s, u"the open windows"_s}),
             u"the history, the feeds and the open windows"_s);
}

TALIRO_TEST_GUILESS_MAIN(DatabaseWordsTest)

#include "tst_databasewords.moc"
