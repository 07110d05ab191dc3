#include "core/security/CCryptoInterface.h"
#include "core/storage/BackupGenerations.h"
#include "core/storage/DatabaseJournal.h"
#include "launcher/DatabaseFiles.h"
#include "tests/common/FileBytes.h"
#include "tests/common/FileSizeLimit.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QtTest>


using namespace Qt::StringLiterals;

namespace {

const QString kKey = QStringLiteral("{0123ABCD-4567-89AB-CDE-0123-4567-89ABCDEF0123}");
const QStringList kNames = {QStringLiteral("address"), QStringLiteral("components"), QStringLiteral("favorites"),
                            QStringLiteral("gui"),     QStringLiteral("history"),    QStringLiteral("lang"),
                            QStringLiteral("query"),   QStringLiteral("util"),       QStringLiteral("rss"),
                            QStringLiteral("url")};

void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QStringList files(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
    return names;
}

// The cipher library, with a browser's save landing in the plain file while
// it is put at rest: after the library read it, or before.
class SavedMeanwhileCipher : public CCryptoInterface
{
public:
    QByteArray save;
    bool beforeRead = false;

    Ciphered Cipher(const QString &source, const QString &destination, const QString &key, int mode) override
    {
        if (mode == Encipher && beforeRead && !save.isEmpty())
            write(source, std::exchange(save, {}));
        const Ciphered done = CCryptoInterface::Cipher(source, destination, key, mode);
        if (mode == Encipher && !save.isEmpty())
            write(source, std::exchange(save, {}));
        return done;
    }
};

// The cipher library refusing to encipher; it still deciphers.
class DecipherOnlyCipher : public CCryptoInterface
{
public:
    Ciphered Cipher(const QString &source, const QString &destination, const QString &key, int mode) override
    {
        return mode == Encipher ? Ciphered{} : CCryptoInterface::Cipher(source, destination, key, mode);
    }
};

// A history document of some size, and a journal of changed entries.
QByteArray historyDocument()
{
    QByteArray document("<history>\r\n");
    for (int i = 0; i < 4000; ++i)
        document += "<entry url=\"https://site" + QByteArray::number(i) + ".example/\" visits=\"1\"/>\r\n";
    return document + "</history>\r\n";
}

QByteArray journalOf(const QByteArray &lines)
{
    return DatabaseJournal::MarkerBytes() + lines;
}

enum class AppendFailure { LibraryRefuses, WriteStopsPartway };

// What the launcher says when it leaves out the torn end of the history.
const QRegularExpression kTornEndLeftOut(u"^history-dbu ended in \\d+ bytes that did not decipher"_s);

} // namespace

Q_DECLARE_METATYPE(AppendFailure)

class DatabaseFilesTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void encipherAndDecipherRoundTrip();
    void decipherKeepsNewerWorkingFile_data();
    void decipherKeepsNewerWorkingFile();
    void backupDeleteRestoreBringsEveryDatabaseBack();
    void results_data();
    void results();
    void backupSkipsMissingFileOfPair();
    void backupKeepsThreeGenerationsOfCheckedFiles();
    void copyABackupHoldsIsNotBackedUpAgain_data();
    void copyABackupHoldsIsNotBackedUpAgain();
    void backupOfAllLeavesOutWhatLoadsLater();
    void keyFitsWhenAFileDeciphers_data();
    void keyFitsWhenAFileDeciphers();
    void copyThatFailsIsReported();
    void deleteTouchesOnlyOneBuildsWorkingFiles();
    void deleteEnciphersWhatIsNotAtRest();
    void deleteKeepsASaveMadeWhileEnciphering();
    void leftoversOfKilledWritersGo();
    void backupsLeftMovingAreSettledAtTheStart_data();
    void backupsLeftMovingAreSettledAtTheStart();
    void allButHistoryLeavesTheHistoryAtRest();
    void allButHistoryAndAddressesLeavesBothAtRest();
    void decipherFollowsAChangedAtRestFile();
    void encipherRewritesOnlyWhatChanged_data();
    void encipherRewritesOnlyWhatChanged();
    void journalsAreAppendedToTheAtRestFile();
    void journalWithoutAtRestFileBecomesIt();
    void failedAppendKeepsAtRestFileAndJournal_data();
    void failedAppendKeepsAtRestFileAndJournal();
    void leftJournalThatCannotBeAppendedFollowsTheDocument();
    void journalSavedWhileAWholeFileIsEncipheredIsNotPutAtRestAsIt();
    void tornOrCutEndLeavesOutOnlyTheLastSegment_data();
    void tornOrCutEndLeavesOutOnlyTheLastSegment();
    void leftJournalIsAddedAgainAfterAnAppendThatDidNotFinish_data();
    void leftJournalIsAddedAgainAfterAnAppendThatDidNotFinish();

private:
    // The history enciphered at rest: the document, then each journal
    // appended by a close; the size of the file before each journal.
    QList<qint64> historyAtRest(const QByteArray &document, const QList<QByteArray> &journals);
    // The journal enciphered, as the launcher appends it.
    QByteArray sealed(const QByteArray &journal);
    QString path(const QString &name) const { return m_home->dataFolder() + QLatin1Char('/') + name; }
    // Working files of every database of the Unicode build, the narrow
    // build's address database and the default session; name -> contents.
    QMap<QString, QByteArray> writeWorkingFiles();

    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<CCryptoInterface> m_crypto;
    std::unique_ptr<DatabaseFiles> m_files;
};

void DatabaseFilesTest::init()
{
    TaliroTestCase::init();
    m_home = std::make_unique<TestHome>();
    m_crypto = std::make_unique<CCryptoInterface>();
    QVERIFY(m_crypto->Init(CCryptoInterface::libraryPath()));
    m_files = std::make_unique<DatabaseFiles>(m_home->dataFolder(), *m_crypto, kKey);
}

void DatabaseFilesTest::cleanup()
{
    m_files.reset();
    m_crypto.reset();
    m_home.reset();
}

QMap<QString, QByteArray> DatabaseFilesTest::writeWorkingFiles()
{
    QMap<QString, QByteArray> written;
    for (const QString &name : kNames)
        written.insert(name + QLatin1String("-dbu.taldb"), "<database id=\"" + name.toUtf8() + QByteArrayLiteral("\">\r\n\xff\x00</database>"));
    written.insert(QStringLiteral("address-db.taldb"), QByteArray("narrow \x80 bytes"));
    written.insert(QStringLiteral("default.tal"), QByteArray("<session/>\r\n"));
    for (auto it = written.cbegin(); it != written.cend(); ++it)
        write(path(it.key()), it.value());
    return written;
}

void DatabaseFilesTest::encipherAndDecipherRoundTrip()
{
    const QMap<QString, QByteArray> written = writeWorkingFiles();

    QCOMPARE(m_files->CryptDatabases(DatabaseFiles::AllDatabases, DatabaseFiles::Encipher), 1);
    for (auto it = written.cbegin(); it != written.cend(); ++it) {
        QVERIFY2(!QFile::exists(path(it.key())), qPrintable(it.key()));
        const QString atRest = it.key() == QLatin1String("default.tal") ? QStringLiteral("default")
                                                                        : it.key().chopped(6);
        QVERIFY2(QFile::exists(path(atRest)), qPrintable(atRest));
        QVERIFY(!ReadFileBytes(path(atRest)).contains(it.value()));
    }

    QCOMPARE(m_files->CryptDatabases(DatabaseFiles::AllDatabases, DatabaseFiles::Decipher), 1);
    for (auto it = written.cbegin(); it != written.cend(); ++it)
        QCOMPARE(ReadFileBytes(path(it.key())), it.value());
}

void DatabaseFilesTest::decipherKeepsNewerWorkingFile_data()
{
    QTest::addColumn<int>("ageSeconds");
    QTest::addColumn<bool>("kept");
    QTest::newRow("working file newer (crash before encipher)") << -60 << true;
    QTest::newRow("working file older (stale)") << 60 << false;
}

void DatabaseFilesTest::decipherKeepsNewerWorkingFile()
{
    QFETCH(int, ageSeconds);
    QFETCH(bool, kept);
    write(path(QStringLiteral("gui-dbu.taldb")), "enciphered state");
    QCOMPARE(m_files->CryptDatabaseFile(QStringLiteral("gui-dbu.taldb"), QStringLiteral("gui-dbu"), 1), 1);
    write(path(QStringLiteral("gui-dbu.taldb")), "unsaved changes");
    QFile working(path(QStringLiteral("gui-dbu.taldb")));
    QVERIFY(working.open(QIODevice::ReadWrite));
    const QDateTime atRestTime = QFileInfo(path(QStringLiteral("gui-dbu"))).lastModified();
    QVERIFY(working.setFileTime(atRestTime.addSecs(-ageSeconds), QFileDevice::FileModificationTime));
    working.close();

    QCOMPARE(m_files->CryptDatabases(1228, DatabaseFiles::Decipher), 1);
    QCOMPARE(ReadFileBytes(path(QStringLiteral("gui-dbu.taldb"))),
             kept ? QByteArray("unsaved changes") : QByteArray("enciphered state"));
}

void DatabaseFilesTest::backupDeleteRestoreBringsEveryDatabaseBack()
{
    const QMap<QString, QByteArray> written = writeWorkingFiles();
    QCOMPARE(m_files->CryptDatabases(DatabaseFiles::AllDatabases, DatabaseFiles::Encipher), 1);
    // The session's working file is what the backup keeps of it.
    QCOMPARE(m_files->CryptDatabases(DatabaseFiles::AllDatabases, DatabaseFiles::Decipher), 1);
    QCOMPARE(m_files->BackupDatabases(DatabaseFiles::AllDatabases), 1);
    const QStringList atRest = files(m_home->dataFolder());

    for (const QString &name : atRest)
        QVERIFY(QFile::remove(path(name)));
    QCOMPARE(m_files->RestoreDatabases(DatabaseFiles::AllDatabases), 1);
    QCOMPARE(m_files->CryptDatabases(DatabaseFiles::AllDatabases, DatabaseFiles::Decipher), 1);
    for (auto it = written.cbegin(); it != written.cend(); ++it)
        QCOMPARE(ReadFileBytes(path(it.key())), it.value());
}

void DatabaseFilesTest::results_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("argument");
    QTest::addColumn<int>("result");
    QTest::newRow("decipher all, fresh folder") << "decipher" << int(DatabaseFiles::AllDatabases) << 1;
    QTest::newRow("encipher all, fresh folder") << "encipher" << int(DatabaseFiles::AllDatabases) << 1;
    QTest::newRow("encipher unknown id") << "encipher" << int(DatabaseFiles::AllButHistory) << 1;
    QTest::newRow("backup all, fresh folder") << "backup" << int(DatabaseFiles::AllDatabases) << 1;
    QTest::newRow("backup unknown id") << "backup" << int(DatabaseFiles::AllButHistory) << 3;
    QTest::newRow("restore without backup folder") << "restore" << 1230 << 3;
    QTest::newRow("restore all without backup folder") << "restore" << int(DatabaseFiles::AllDatabases) << 3;
    QTest::newRow("delete, bad kind") << "delete" << 2 << 2;
}

void DatabaseFilesTest::results()
{
    QFETCH(QString, operation);
    QFETCH(int, argument);
    QFETCH(int, result);
    int got = 0;
    if (operation == QLatin1String("decipher"))
        got = m_files->CryptDatabases(argument, DatabaseFiles::Decipher);
    else if (operation == QLatin1String("encipher"))
        got = m_files->CryptDatabases(argument, DatabaseFiles::Encipher);
    else if (operation == QLatin1String("backup"))
        got = m_files->BackupDatabases(argument);
    else if (operation == QLatin1String("restore"))
        got = m_files->RestoreDatabases(argument);
    else
        got = m_files->DeleteDatabaseFiles(argument);
    QCOMPARE(got, result);
    // Nothing was there, so nothing but an empty backup folder may appear.
    QCOMPARE(files(m_home->dataFolder()), QStringList());
}

void DatabaseFilesTest::backupSkipsMissingFileOfPair()
{
    write(path(QStringLiteral("components-dbu.taldb")), "unicode");
    QCOMPARE(m_files->CryptDatabases(1226, DatabaseFiles::Encipher), 1);
    QCOMPARE(m_files->BackupDatabases(1226), 1);
    QCOMPARE(files(m_files->backupFolder()), QStringList{QStringLiteral("components-dbu")});
    QCOMPARE(ReadFileBytes(m_files->backupFolder() + QStringLiteral("/components-dbu")),
             ReadFileBytes(path(QStringLiteral("components-dbu"))));
}

// Each backup pushes the older ones down, three are kept, and a file that
// was not seen to decipher, or was restored in this run, never pushes a
// good one out.
void DatabaseFilesTest::backupKeepsThreeGenerationsOfCheckedFiles()
{
    const QString working = path(QStringLiteral("history-dbu.taldb"));
    const QString atRest = path(QStringLiteral("history-dbu"));
    const auto backup = [this](int generation) {
        return ReadFileBytes(m_files->backupFolder() + (generation == 1 ? QStringLiteral("/history-dbu")
                                                                  : QStringLiteral("/history-dbu.%1").arg(generation)));
    };
    QList<QByteArray> saved;
    for (const QByteArray state : {"v1", "v2", "v3", "v4"}) {
        write(working, state);
        QCOMPARE(m_files->CryptDatabases(DatabaseFiles::HistoryDatabase, DatabaseFiles::Encipher), 1);
        saved.prepend(ReadFileBytes(atRest));
        QCOMPARE(m_files->BackupDatabases(DatabaseFiles::HistoryDatabase), 1);
    }
    QCOMPARE(files(m_files->backupFolder()),
             (QStringList{QStringLiteral("history-dbu"), QStringLiteral("history-dbu.2"),
                          QStringLiteral("history-dbu.3")}));
    for (int generation = 1; generation <= 3; ++generation)
        QCOMPARE(backup(generation), saved.at(generation - 1));

    // The next run: the enciphered file is damaged and a newer plain file
    // keeps it from being deciphered, so it is not checked and not copied.
    QByteArray damaged = ReadFileBytes(atRest);
    damaged[damaged.size() / 2] = char(damaged.at(damaged.size() / 2) ^ 0x55);
    write(atRest, damaged);
    write(working, "newer plain");
    QFile(working).setFileTime(QFileInfo(atRest).lastModified().addSecs(5), QFileDevice::FileModificationTime);
    DatabaseFiles next(m_home->dataFolder(), *m_crypto, kKey);
    QCOMPARE(next.CryptDatabases(DatabaseFiles::AllDatabases, DatabaseFiles::Decipher), 1);
    QCOMPARE(ReadFileBytes(working), QByteArray("newer plain"));
    QTest::ignoreMessage(QtWarningMsg, "history-dbu not backed up: it was not checked to decipher");
    QCOMPARE(next.BackupDatabases(DatabaseFiles::AllDatabases), 1);
    for (int generation = 1; generation <= 3; ++generation)
        QCOMPARE(backup(generation), saved.at(generation - 1));

    // Generation 2 restored and deciphered; restored, it is not backed up again.
    QVERIFY(QFile::remove(working));
    QCOMPARE(next.RestoreDatabases(BackupGenerations::restoreArgument(DatabaseFiles::HistoryDatabase, 2)), 1);
    QCOMPARE(ReadFileBytes(atRest), saved.at(1));
    QCOMPARE(next.CryptDatabases(DatabaseFiles::HistoryDatabase, DatabaseFiles::Decipher), 1);
    QCOMPARE(ReadFileBytes(working), QByteArray("v3"));
    QCOMPARE(next.BackupDatabases(DatabaseFiles::HistoryDatabase), 1);
    QCOMPARE(backup(1), saved.at(0));
    QCOMPARE(next.RestoreDatabases(BackupGenerations::restoreArgument(DatabaseFiles::HistoryDatabase, 4)), 3);
}

// A restored database or session, and one that did not change since, is
// what a backup holds already: a copy would push the oldest generation out
// for nothing.
void DatabaseFilesTest::copyABackupHoldsIsNotBackedUpAgain_data()
{
    QTest::addColumn<QString>("atRestName");
    QTest::addColumn<QString>("workingName");
    QTest::newRow("history") << u"history-dbu"_s << u"history-dbu.taldb"_s;
    QTest::newRow("previous session") << u"default"_s << u"default.tal"_s;
}

void DatabaseFilesTest::copyABackupHoldsIsNotBackedUpAgain()
{
    QFETCH(QString, atRestName);
    QFETCH(QString, workingName);
    const QString working = path(workingName);
    const QString atRest = path(atRestName);
    const auto backup = [&](int generation) -> QString {
        return m_files->backupFolder() + u'/' + BackupGenerations::fileName(atRestName, generation);
    };
    const auto generations = [&] {
        QList<QByteArray> bytes;
        for (int generation = 1; generation <= BackupGenerations::Count; ++generation)
            bytes << ReadFileBytes(backup(generation));
        return bytes;
    };
    const auto putAtRest = [&](const QByteArray &state) {
        write(working, state);
        QCOMPARE(m_files->CryptDatabaseFile(workingName, atRestName, DatabaseFiles::Encipher), 1);
    };
    for (const QByteArray state : {"v1", "v2", "v3"}) {
        putAtRest(state);
        QCOMPARE(m_files->BackupDatabases(DatabaseFiles::AllDatabases), 1);
    }
    const QList<QByteArray> saved = generations();
    QVERIFY(!saved.contains(QByteArray()));

    // The middle generation restored (as the browser restores the session:
    // a copy); each later run deciphers it unchanged and backs up all.
    QVERIFY(QFile::remove(atRest));
    QVERIFY(QFile::copy(backup(2), atRest));
    for (int run = 0; run < 3; ++run) {
        DatabaseFiles next(m_home->dataFolder(), *m_crypto, kKey);
        QCOMPARE(next.CryptDatabases(DatabaseFiles::AllDatabases, DatabaseFiles::Decipher), 1);
        QCOMPARE(ReadFileBytes(working), QByteArray("v2"));
        QVERIFY(QFile::remove(working));
        QCOMPARE(next.BackupDatabases(DatabaseFiles::AllDatabases), 1);
        QCOMPARE(generations(), saved);
    }

    // A changed one is backed up as before.
    putAtRest("v4");
    QCOMPARE(m_files->BackupDatabases(DatabaseFiles::AllDatabases), 1);
    QCOMPARE(generations(), (QList<QByteArray>{ReadFileBytes(atRest), saved.at(0), saved.at(1)}));
}

// The browser reads the history and the typed addresses after its start-up
// backup: a file that deciphers may still not read as its database, so each
// is backed up only when the browser asks, having read it.
void DatabaseFilesTest::backupOfAllLeavesOutWhatLoadsLater()
{
    writeWorkingFiles();
    QCOMPARE(m_files->CryptDatabases(DatabaseFiles::AllDatabases, DatabaseFiles::Encipher), 1);
    DatabaseFiles next(m_home->dataFolder(), *m_crypto, kKey);
    QCOMPARE(next.CryptDatabases(DatabaseFiles::AllButHistoryAndAddresses, DatabaseFiles::Decipher), 1);
    QCOMPARE(next.CryptDatabases(DatabaseFiles::AddressDatabase, DatabaseFiles::Decipher), 1);
    QCOMPARE(next.CryptDatabases(DatabaseFiles::HistoryDatabase, DatabaseFiles::Decipher), 1);
    QCOMPARE(next.BackupDatabases(DatabaseFiles::AllDatabases), 1);
    QStringList backedUp = files(next.backupFolder());
    QVERIFY(backedUp.contains(QStringLiteral("gui-dbu")) && backedUp.contains(QStringLiteral("default")));
    for (const char *name : {"history-dbu", "address-dbu", "address-db"})
        QVERIFY2(!backedUp.contains(QLatin1String(name)), name);

    QCOMPARE(next.BackupDatabases(DatabaseFiles::HistoryDatabase), 1);
    QCOMPARE(ReadFileBytes(next.backupFolder() + QStringLiteral("/history-dbu")),
             ReadFileBytes(path(QStringLiteral("history-dbu"))));
    QVERIFY(!QFile::exists(next.backupFolder() + QStringLiteral("/address-dbu")));

    // A browser that loads every database at its start has all backed up.
    QCOMPARE(next.CryptDatabases(DatabaseFiles::AllDatabases, DatabaseFiles::Decipher), 1);
    QCOMPARE(next.BackupDatabases(DatabaseFiles::AllDatabases), 1);
    backedUp = files(next.backupFolder());
    QVERIFY(backedUp.contains(QStringLiteral("address-dbu")) && backedUp.contains(QStringLiteral("address-db")));
}

void DatabaseFilesTest::keyFitsWhenAFileDeciphers_data()
{
    QTest::addColumn<QStringList>("underTheKey");
    QTest::addColumn<QStringList>("underAnotherKey");
    QTest::addColumn<QStringList>("damaged");
    QTest::addColumn<QStringList>("notEnciphered");
    QTest::addColumn<bool>("fits");
    const QStringList none;
    QTest::newRow("no files yet") << none << none << none << none << true;
    QTest::newRow("every file") << QStringList{u"gui-dbu"_s, u"history-dbu"_s, u"db-bk/gui-dbu"_s} << none << none
                                << none << true;
    QTest::newRow("another key's files")
        << none << QStringList{u"gui-dbu"_s, u"history-dbu"_s, u"default"_s, u"db-bk/gui-dbu.2"_s} << none << none
        << false;
    QTest::newRow("only an old backup") << QStringList{u"db-bk/url-dbu.3"_s} << none
                                        << QStringList{u"url-dbu"_s, u"gui-dbu"_s} << none << true;
    QTest::newRow("one damaged, one that deciphers")
        << QStringList{u"gui-dbu"_s} << none << QStringList{u"history-dbu"_s} << none << true;
    QTest::newRow("every file damaged") << none << none << QStringList{u"gui-dbu"_s, u"db-bk/gui-dbu"_s} << none
                                        << false;
    QTest::newRow("files that were never enciphered")
        << none << none << none << QStringList{u"gui-dbu"_s, u"db-bk/history-dbu"_s} << true;
    QTest::newRow("never enciphered and another key's")
        << none << QStringList{u"history-dbu"_s} << none << QStringList{u"gui-dbu"_s} << false;
}

void DatabaseFilesTest::keyFitsWhenAFileDeciphers()
{
    QFETCH(QStringList, underTheKey);
    QFETCH(QStringList, underAnotherKey);
    QFETCH(QStringList, damaged);
    QFETCH(QStringList, notEnciphered);
    QFETCH(bool, fits);
    QString otherKey = kKey;
    otherKey[1] = u'1';
    QVERIFY(QDir().mkpath(path(BackupGenerations::folderName())));
    const QString plain = m_home->path() + u"/plain"_s;
    write(plain, QByteArray(70 * 1024, 'x'));
    const auto encipher = [&](const QStringList &names, const QString &key) {
        for (const QString &name : names)
            QVERIFY(m_crypto->CryptFile(plain, path(name), key, CCryptoInterface::Encipher));
    };
    encipher(underTheKey, kKey);
    encipher(underAnotherKey, otherKey);
    encipher(damaged, kKey);
    for (const QString &name : damaged) {
        QByteArray bytes = ReadFileBytes(path(name));
        bytes[bytes.size() - 5] = char(bytes.at(bytes.size() - 5) ^ 0x40);
        write(path(name), bytes);
    }
    for (const QString &name : notEnciphered)
        write(path(name), "<database id=\"plain\"/>");
    const auto everything = [this] {
        QMap<QString, QByteArray> found;
        QDirIterator it(m_home->dataFolder(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            found.insert(file, ReadFileBytes(file));
        }
        return found;
    };
    const QMap<QString, QByteArray> before = everything();

    QCOMPARE(DatabaseFiles::keyFits(m_home->dataFolder(), *m_crypto, kKey), fits);
    // Checked without a file written, not even for a moment's plain copy.
    QCOMPARE(everything(), before);
}

void DatabaseFilesTest::copyThatFailsIsReported()
{
    write(path(QStringLiteral("url-dbu.taldb")), "at rest");
    QCOMPARE(m_files->CryptDatabases(DatabaseFiles::LastDatabase, DatabaseFiles::Encipher), 1);
    QVERIFY(QDir().mkpath(m_files->backupFolder() + QStringLiteral("/url-dbu")));
    QTest::ignoreMessage(QtWarningMsg, "cannot back up url-dbu");
    QCOMPARE(m_files->BackupDatabases(DatabaseFiles::LastDatabase), 3);
    QTest::ignoreMessage(QtWarningMsg, "cannot back up url-dbu");
    QCOMPARE(m_files->BackupDatabases(DatabaseFiles::AllDatabases), 3);
    QCOMPARE(m_files->RestoreDatabases(1233), 1);

    // The same file in the way on the way back: the good copy stays.
    QVERIFY(QDir(m_files->backupFolder()).rmdir(QStringLiteral("url-dbu")));
    QCOMPARE(m_files->BackupDatabases(DatabaseFiles::LastDatabase), 1);
    QVERIFY(QFile::remove(path(QStringLiteral("url-dbu"))));
    QVERIFY(QDir().mkpath(path(QStringLiteral("url-dbu"))));
    QTest::ignoreMessage(QtWarningMsg, qPrintable(u"cannot copy "_qs + m_files->backupFolder() + u"/url-dbu to "_qs
                                                  + path(QStringLiteral("url-dbu"))));
    QCOMPARE(m_files->RestoreDatabases(DatabaseFiles::LastDatabase), 3);
}

void DatabaseFilesTest::deleteTouchesOnlyOneBuildsWorkingFiles()
{
    writeWorkingFiles();
    QCOMPARE(m_files->CryptDatabases(DatabaseFiles::AllDatabases, DatabaseFiles::Encipher), 1);
    QCOMPARE(m_files->CryptDatabases(DatabaseFiles::AllDatabases, DatabaseFiles::Decipher), 1);
    const QStringList before = files(m_home->dataFolder());
    QMap<QString, QByteArray> atRest;
    for (const QString &name : before) {
        if (!name.contains(QLatin1Char('.')))
            atRest.insert(name, ReadFileBytes(path(name)));
    }
    QCOMPARE(m_files->DeleteDatabaseFiles(1), 1);
    QStringList expected = atRest.keys();
    expected << QStringLiteral("address-db.taldb") << QStringLiteral("default.tal");
    expected.sort();
    QCOMPARE(files(m_home->dataFolder()), expected);
    // Deciphered files are only deleted: the enciphered files stay as they were.
    for (auto it = atRest.cbegin(); it != atRest.cend(); ++it)
        QCOMPARE(ReadFileBytes(path(it.key())), it.value());
}

// A plain file this launcher did not decipher (kept from a browser that
// ended before enciphering it, or rewritten by the browser since) is put at
// rest before it is deleted; one that cannot be stays.
// The browser does not wait for the delete at the end of its start: a save it
// makes meanwhile must survive the encipher that comes before the delete.
void DatabaseFilesTest::deleteKeepsASaveMadeWhileEnciphering()
{
    SavedMeanwhileCipher cipher;
    QVERIFY(cipher.Init(CCryptoInterface::libraryPath()));
    DatabaseFiles files(m_home->dataFolder(), cipher, kKey);
    write(path(QStringLiteral("gui-dbu.taldb")), "changed by the browser");
    cipher.save = "saved again meanwhile";

    QCOMPARE(files.DeleteDatabaseFiles(1), 1);
    QCOMPARE(ReadFileBytes(path(QStringLiteral("gui-dbu.taldb"))), QByteArray("saved again meanwhile"));
    // Its own encipher (at the end of the run) puts the newer save at rest.
    QCOMPARE(files.CryptDatabases(1228, DatabaseFiles::Encipher), 1);
    QVERIFY(!QFile::exists(path(QStringLiteral("gui-dbu.taldb"))));
    QCOMPARE(files.CryptDatabases(1228, DatabaseFiles::Decipher), 1);
    QCOMPARE(ReadFileBytes(path(QStringLiteral("gui-dbu.taldb"))), QByteArray("saved again meanwhile"));
}

void DatabaseFilesTest::deleteEnciphersWhatIsNotAtRest()
{
    write(path(QStringLiteral("history-dbu.taldb")), "at rest");
    QCOMPARE(m_files->CryptDatabases(DatabaseFiles::HistoryDatabase, DatabaseFiles::Encipher), 1);
    write(path(QStringLiteral("history-dbu.taldb")), "recovered");
    // Newer than its at-rest file by more than the clock's step, as a file a
    // browser wrote after the launcher last enciphered.
    QFile recovered(path(QStringLiteral("history-dbu.taldb")));
    QVERIFY(recovered.open(QIODevice::ReadWrite));
    QVERIFY(recovered.setFileTime(QFileInfo(path(QStringLiteral("history-dbu"))).lastModified().addSecs(5),
                                  QFileDevice::FileModificationTime));
    recovered.close();
    write(path(QStringLiteral("rss-dbu.taldb")), "new database");
    write(path(QStringLiteral("gui-dbu.taldb")), "deciphered");
    QCOMPARE(m_files->CryptDatabases(1228, DatabaseFiles::Encipher), 1);
    QCOMPARE(m_files->CryptDatabases(DatabaseFiles::AllDatabases, DatabaseFiles::Decipher), 1);
    QCOMPARE(ReadFileBytes(path(QStringLiteral("history-dbu.taldb"))), QByteArray("recovered"));
    write(path(QStringLiteral("gui-dbu.taldb")), "changed by the browser");

    QCOMPARE(m_files->DeleteDatabaseFiles(1), 1);
    QCOMPARE(files(m_home->dataFolder()),
             (QStringList{QStringLiteral("gui-dbu"), QStringLiteral("history-dbu"), QStringLiteral("rss-dbu")}));
    QCOMPARE(m_files->CryptDatabases(DatabaseFiles::AllDatabases, DatabaseFiles::Decipher), 1);
    QCOMPARE(ReadFileBytes(path(QStringLiteral("history-dbu.taldb"))), QByteArray("recovered"));
    QCOMPARE(ReadFileBytes(path(QStringLiteral("rss-dbu.taldb"))), QByteArray("new database"));
    QCOMPARE(ReadFileBytes(path(QStringLiteral("gui-dbu.taldb"))), QByteArray("changed by the browser"));

    // Without a cipher nothing is put at rest, and nothing is deleted.
    CCryptoInterface unloaded;
    DatabaseFiles withoutCipher(m_home->dataFolder(), unloaded, kKey);
    write(path(QStringLiteral("url-dbu.taldb")), "only copy");
    for (const char *name : {"gui", "history", "rss", "url"}) {
        const QString kept = u"kept %1-dbu.taldb: it could not be enciphered"_qs.arg(QLatin1String(name));
        QTest::ignoreMessage(QtWarningMsg, qPrintable(kept));
    }
    QCOMPARE(withoutCipher.DeleteDatabaseFiles(1), 1);
    QCOMPARE(ReadFileBytes(path(QStringLiteral("url-dbu.taldb"))), QByteArray("only copy"));
}

// A launcher or browser killed while it wrote: its unfinished files go at
// the next start, everything else stays, and the plain session copy that
// earlier versions backed up is enciphered.
void DatabaseFilesTest::leftoversOfKilledWritersGo()
{
    QVERIFY(QDir().mkpath(m_files->backupFolder()));
    const QStringList unfinished{QStringLiteral(".ossaril-a1B2c3"), QStringLiteral("address-dbu.taldb.Xy12Ab"),
                                 QStringLiteral("default.tal.q9W8e7"), QStringLiteral("db-bk/address-dbu.new.Zz00Yy"),
                                 QStringLiteral("db-bk/history-dbu.2.Zz00Yy")};
    const QStringList kept{QStringLiteral("address-dbu"), QStringLiteral("address-dbu.damaged"),
                           QStringLiteral("notes.abcdef"), QStringLiteral("db-bk/address-dbu"),
                           QStringLiteral("db-bk/address-dbu.2")};
    for (const QString &name : unfinished + kept)
        write(path(name), "data");
    write(path(QStringLiteral("db-bk/default.tal")), "<session/>\r\n");

    m_files->RemoveLeftovers();
    for (const QString &name : unfinished)
        QVERIFY2(!QFile::exists(path(name)), qPrintable(name));
    for (const QString &name : kept)
        QVERIFY2(QFile::exists(path(name)), qPrintable(name));
    QVERIFY(!QFile::exists(path(QStringLiteral("db-bk/default.tal"))));
    QVERIFY(m_crypto->CipherFile(path(QStringLiteral("db-bk/default")), path(QStringLiteral("session.check")), kKey,
                                 CCryptoInterface::Decipher));
    QCOMPARE(ReadFileBytes(path(QStringLiteral("session.check"))), QByteArray("<session/>\r\n"));
}

void DatabaseFilesTest::backupsLeftMovingAreSettledAtTheStart_data()
{
    // The backup places of a file that a launcher left, by their suffix
    // (".new" a whole copy about to become the newest, ".old" the oldest set
    // aside), each holding its own suffix; the generations from the newest
    // the next start makes of them.
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QStringList>("generations");
    QTest::newRow("the oldest aside, the newest moved down")
        << QStringList{u".new"_s, u".2"_s, u".3"_s, u".old"_s} << QStringList{u".new"_s, u".2"_s, u".3"_s};
    QTest::newRow("the copy in, the oldest still aside")
        << QStringList{QString(), u".2"_s, u".3"_s, u".old"_s} << QStringList{QString(), u".2"_s, u".3"_s};
    QTest::newRow("the oldest aside beside two") << QStringList{QString(), u".2"_s, u".old"_s}
                                                 << QStringList{QString(), u".2"_s, u".old"_s};
    QTest::newRow("a gap where the newest was") << QStringList{u".2"_s, u".3"_s} << QStringList{u".2"_s, u".3"_s};
    QTest::newRow("every place taken") << QStringList{u".new"_s, QString(), u".2"_s, u".3"_s, u".old"_s}
                                       << QStringList{u".new"_s, QString(), u".2"_s};
}

// However the launcher died while the generations moved, the next one puts
// them back in their places, newest first, before anything reads them.
void DatabaseFilesTest::backupsLeftMovingAreSettledAtTheStart()
{
    QFETCH(QStringList, left);
    QFETCH(QStringList, generations);
    QVERIFY(QDir().mkpath(m_files->backupFolder()));
    const QString name = m_files->backupFolder() + u"/gui-dbu"_s;
    for (const QString &suffix : left)
        write(name + suffix, u"copy%1"_s.arg(suffix).toUtf8());

    m_files->RemoveLeftovers();
    QStringList expected;
    for (int generation = 1; generation <= generations.size(); ++generation) {
        const QString file = BackupGenerations::fileName(u"gui-dbu"_s, generation);
        expected << file;
        QCOMPARE(ReadFileBytes(m_files->backupFolder() + u'/' + file),
                 u"copy%1"_s.arg(generations.at(generation - 1)).toUtf8());
    }
    QCOMPARE(files(m_files->backupFolder()), expected);
}

void DatabaseFilesTest::allButHistoryLeavesTheHistoryAtRest()
{
    const QMap<QString, QByteArray> written = writeWorkingFiles();
    QCOMPARE(m_files->CryptDatabases(DatabaseFiles::AllDatabases, DatabaseFiles::Encipher), 1);

    QCOMPARE(m_files->CryptDatabases(DatabaseFiles::AllButHistory, DatabaseFiles::Decipher), 1);
    for (auto it = written.cbegin(); it != written.cend(); ++it)
        QCOMPARE(QFile::exists(path(it.key())), it.key() != QLatin1String("history-dbu.taldb"));
    QCOMPARE(m_files->CryptDatabases(DatabaseFiles::HistoryDatabase, DatabaseFiles::Decipher), 1);
    QCOMPARE(ReadFileBytes(path(QStringLiteral("history-dbu.taldb"))), written.value(QStringLiteral("history-dbu.taldb")));
}

void DatabaseFilesTest::allButHistoryAndAddressesLeavesBothAtRest()
{
    const QMap<QString, QByteArray> written = writeWorkingFiles();
    QCOMPARE(m_files->CryptDatabases(DatabaseFiles::AllDatabases, DatabaseFiles::Encipher), 1);

    QCOMPARE(m_files->CryptDatabases(DatabaseFiles::AllButHistoryAndAddresses, DatabaseFiles::Decipher), 1);
    // Both name forms of the typed addresses are left.
    const QStringList left{QStringLiteral("history-dbu.taldb"), QStringLiteral("address-dbu.taldb"),
                           QStringLiteral("address-db.taldb")};
    for (auto it = written.cbegin(); it != written.cend(); ++it)
        QCOMPARE(QFile::exists(path(it.key())), !left.contains(it.key()));
    QCOMPARE(m_files->CryptDatabases(DatabaseFiles::AddressDatabase, DatabaseFiles::Decipher), 1);
    for (const char *name : {"address-dbu.taldb", "address-db.taldb"})
        QCOMPARE(ReadFileBytes(path(QLatin1String(name))), written.value(QLatin1String(name)));
    QVERIFY(!QFile::exists(path(QStringLiteral("history-dbu.taldb"))));
}

void DatabaseFilesTest::decipherFollowsAChangedAtRestFile()
{
    write(path(QStringLiteral("gui-dbu.taldb")), "first");
    QCOMPARE(m_files->CryptDatabases(1228, DatabaseFiles::Encipher), 1);
    QCOMPARE(m_files->CryptDatabases(1228, DatabaseFiles::Decipher), 1);
    QCOMPARE(ReadFileBytes(path(QStringLiteral("gui-dbu.taldb"))), QByteArray("first"));

    // Another launcher puts other data at rest; the working file stays as deciphered.
    write(path(QStringLiteral("other.taldb")), "second, longer");
    DatabaseFiles other(m_home->dataFolder(), *m_crypto, kKey);
    QCOMPARE(other.CryptDatabaseFile(QStringLiteral("other.taldb"), QStringLiteral("gui-dbu"), DatabaseFiles::Encipher), 1);

    QCOMPARE(m_files->CryptDatabases(1228, DatabaseFiles::Decipher), 1);
    QCOMPARE(ReadFileBytes(path(QStringLiteral("gui-dbu.taldb"))), QByteArray("second, longer"));
}

void DatabaseFilesTest::encipherRewritesOnlyWhatChanged_data()
{
    QTest::addColumn<QByteArray>("browserSave");
    QTest::addColumn<QByteArray>("otherLauncher");
    QTest::addColumn<bool>("rewritten");
    QTest::addColumn<QByteArray>("kept");

    QTest::newRow("unchanged since deciphered") << QByteArray() << QByteArray() << false << QByteArray("as deciphered");
    QTest::newRow("saved by the browser") << QByteArray("saved since") << QByteArray() << true
                                          << QByteArray("saved since");
    QTest::newRow("at-rest file replaced meanwhile") << QByteArray() << QByteArray("another launcher's") << true
                                                     << QByteArray("as deciphered");
}

// A working file still as it was deciphered, from an at-rest file still as
// it was, is only deleted: the at-rest file keeps its bytes. Anything else
// is enciphered over it, as always.
void DatabaseFilesTest::encipherRewritesOnlyWhatChanged()
{
    QFETCH(QByteArray, browserSave);
    QFETCH(QByteArray, otherLauncher);
    QFETCH(bool, rewritten);
    QFETCH(QByteArray, kept);
    const QString working = path(QStringLiteral("history-dbu.taldb"));
    const QString atRest = path(QStringLiteral("history-dbu"));
    write(working, "as deciphered");
    QCOMPARE(m_files->CryptDatabases(DatabaseFiles::HistoryDatabase, DatabaseFiles::Encipher), 1);
    QCOMPARE(m_files->CryptDatabases(DatabaseFiles::HistoryDatabase, DatabaseFiles::Decipher), 1);
    QCOMPARE(ReadFileBytes(working), QByteArray("as deciphered"));
    if (!browserSave.isEmpty())
        write(working, browserSave);
    if (!otherLauncher.isEmpty()) {
        write(path(QStringLiteral("other.taldb")), otherLauncher);
        DatabaseFiles other(m_home->dataFolder(), *m_crypto, kKey);
        QCOMPARE(other.CryptDatabaseFile(QStringLiteral("other.taldb"), QStringLiteral("history-dbu"),
                                         DatabaseFiles::Encipher),
                 1);
    }
    const QByteArray before = ReadFileBytes(atRest);

    QCOMPARE(m_files->CryptDatabases(DatabaseFiles::HistoryDatabase, DatabaseFiles::Encipher), 1);
    QVERIFY(!QFile::exists(working));
    QCOMPARE(ReadFileBytes(atRest) != before, rewritten);
    QCOMPARE(m_files->CryptDatabases(DatabaseFiles::HistoryDatabase, DatabaseFiles::Decipher), 1);
    QCOMPARE(ReadFileBytes(working), kept);
}

// Each close's journal goes after the at-rest bytes, which stay as they
// were; a decipher gives the document and then the journals in order.
void DatabaseFilesTest::journalsAreAppendedToTheAtRestFile()
{
    const QString working = path(QStringLiteral("history-dbu.taldb"));
    const QString atRest = path(QStringLiteral("history-dbu"));
    QByteArray expected = historyDocument();
    write(working, expected);
    QCOMPARE(m_files->CryptDatabases(DatabaseFiles::HistoryDatabase, DatabaseFiles::Encipher), 1);
    QByteArray atRestBytes = ReadFileBytes(atRest);
    for (const QByteArray lines : {"<entry url=\"https://site7.example/\" visits=\"2\"/>\r\n",
                                   "<entry url=\"https://new.example/\" visits=\"1\"/>\r\n"}) {
        write(working, journalOf(lines));
        expected += journalOf(lines);
        QCOMPARE(m_files->CryptDatabases(DatabaseFiles::HistoryDatabase, DatabaseFiles::Encipher), 1);
        QCOMPARE(files(m_home->dataFolder()), QStringList{QStringLiteral("history-dbu")});
        const QByteArray appended = ReadFileBytes(atRest);
        QVERIFY(appended.size() > atRestBytes.size());
        QVERIFY(appended.startsWith(atRestBytes));
        atRestBytes = appended;
    }
    // Still known to decipher: the backup takes it.
    QCOMPARE(m_files->BackupDatabases(DatabaseFiles::HistoryDatabase), 1);
    QCOMPARE(ReadFileBytes(m_files->backupFolder() + QStringLiteral("/history-dbu")), atRestBytes);

    QCOMPARE(m_files->CryptDatabases(DatabaseFiles::HistoryDatabase, DatabaseFiles::Decipher), 1);
    QCOMPARE(ReadFileBytes(working), expected);
}

void DatabaseFilesTest::journalWithoutAtRestFileBecomesIt()
{
    const QString working = path(QStringLiteral("history-dbu.taldb"));
    const QByteArray journal = journalOf("<entry url=\"https://only.example/\" visits=\"1\"/>\r\n");
    write(working, journal);
    QCOMPARE(m_files->CryptDatabases(DatabaseFiles::HistoryDatabase, DatabaseFiles::Encipher), 1);
    QCOMPARE(files(m_home->dataFolder()), QStringList{QStringLiteral("history-dbu")});
    QCOMPARE(m_files->CryptDatabases(DatabaseFiles::HistoryDatabase, DatabaseFiles::Decipher), 1);
    QCOMPARE(ReadFileBytes(working), journal);
}

void DatabaseFilesTest::failedAppendKeepsAtRestFileAndJournal_data()
{
    QTest::addColumn<AppendFailure>("failure");
    QTest::newRow("the library refuses") << AppendFailure::LibraryRefuses;
    QTest::newRow("the write stops partway") << AppendFailure::WriteStopsPartway;
}

// A failed append leaves the at-rest file byte for byte as it was and keeps
// the plain journal. The next start appends that journal before it
// deciphers: the browser gets the document and the journal, never the
// journal alone.
void DatabaseFilesTest::failedAppendKeepsAtRestFileAndJournal()
{
    QFETCH(AppendFailure, failure);
    const QString working = path(QStringLiteral("history-dbu.taldb"));
    const QString atRest = path(QStringLiteral("history-dbu"));
    const QByteArray document = historyDocument();
    write(working, document);
    QCOMPARE(m_files->CryptDatabases(DatabaseFiles::HistoryDatabase, DatabaseFiles::Encipher), 1);
    const QByteArray before = ReadFileBytes(atRest);
    const QByteArray journal = journalOf(QByteArray("<entry url=\"https://changed.example/\" visits=\"9\"/>\r\n")
                                             .repeated(40));
    write(working, journal);

    if (failure == AppendFailure::LibraryRefuses) {
        CCryptoInterface unloaded;
        DatabaseFiles withoutCipher(m_home->dataFolder(), unloaded, kKey);
        QCOMPARE(withoutCipher.CryptDatabaseFile(QStringLiteral("history-dbu.taldb"), QStringLiteral("history-dbu"),
                                                 DatabaseFiles::Encipher),
                 3);
    } else {
        // Room for the enciphered journal beside it, not for it after the document.
        const FileSizeLimit limit(rlim_t(before.size() + 100));
        QTest::ignoreMessage(QtWarningMsg, "cannot append a journal to history-dbu");
        // A file too large for the disk is told as a full disk, in the log
        // and at the next start.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(u"^history-dbu\\.taldb could not be put at rest: .* is full"_s));
        QCOMPARE(m_files->CryptDatabaseFile(QStringLiteral("history-dbu.taldb"), QStringLiteral("history-dbu"),
                                            DatabaseFiles::Encipher),
                 3);
    }
    QCOMPARE(ReadFileBytes(atRest), before);
    QCOMPARE(ReadFileBytes(working), journal);
    QStringList left{u"history-dbu"_s, u"history-dbu.taldb"_s};
    if (failure == AppendFailure::WriteStopsPartway)
        left = QStringList{u"errorlog.txt"_s} + left + QStringList{u"lastrun.txt"_s};
    QCOMPARE(files(m_home->dataFolder()), left);

    DatabaseFiles next(m_home->dataFolder(), *m_crypto, kKey);
    QCOMPARE(next.CryptDatabases(DatabaseFiles::AllDatabases, DatabaseFiles::Decipher), 1);
    QCOMPARE(ReadFileBytes(working), document + journal);
    QVERIFY(ReadFileBytes(atRest).startsWith(before));
    // The journal is at rest: a fresh decipher gives the same.
    QVERIFY(QFile::remove(working));
    QCOMPARE(next.CryptDatabases(DatabaseFiles::HistoryDatabase, DatabaseFiles::Decipher), 1);
    QCOMPARE(ReadFileBytes(working), document + journal);
}

// Left by a browser and not appendable at the start: the working file holds
// the document and the journal, and it is put at rest whole later.
void DatabaseFilesTest::leftJournalThatCannotBeAppendedFollowsTheDocument()
{
    const QString working = path(QStringLiteral("history-dbu.taldb"));
    const QString atRest = path(QStringLiteral("history-dbu"));
    const QByteArray document = historyDocument();
    write(working, document);
    QCOMPARE(m_files->CryptDatabases(DatabaseFiles::HistoryDatabase, DatabaseFiles::Encipher), 1);
    const QByteArray before = ReadFileBytes(atRest);
    const QByteArray journal = journalOf("<entry url=\"https://left.example/\" visits=\"3\"/>\r\n");
    write(working, journal);

    DecipherOnlyCipher decipherOnly;
    QVERIFY(decipherOnly.Init(CCryptoInterface::libraryPath()));
    DatabaseFiles next(m_home->dataFolder(), decipherOnly, kKey);
    QCOMPARE(next.CryptDatabases(DatabaseFiles::HistoryDatabase, DatabaseFiles::Decipher), 1);
    QCOMPARE(ReadFileBytes(working), document + journal);
    QCOMPARE(ReadFileBytes(atRest), before);
    QCOMPARE(files(m_home->dataFolder()), (QStringList{QStringLiteral("history-dbu"), QStringLiteral("history-dbu.taldb")}));

    DatabaseFiles later(m_home->dataFolder(), *m_crypto, kKey);
    QCOMPARE(later.CryptDatabases(DatabaseFiles::HistoryDatabase, DatabaseFiles::Encipher), 1);
    QVERIFY(!QFile::exists(working));
    QCOMPARE(later.CryptDatabases(DatabaseFiles::HistoryDatabase, DatabaseFiles::Decipher), 1);
    QCOMPARE(ReadFileBytes(working), document + journal);
}

// The browser's journal replaces a whole save just before the library reads
// it: what the library read is unknown, so nothing replaces the at-rest
// file, and the journal is appended by its own encipher.
void DatabaseFilesTest::journalSavedWhileAWholeFileIsEncipheredIsNotPutAtRestAsIt()
{
    const QString working = path(QStringLiteral("history-dbu.taldb"));
    const QString atRest = path(QStringLiteral("history-dbu"));
    const QByteArray document = historyDocument();
    write(working, document);
    QCOMPARE(m_files->CryptDatabases(DatabaseFiles::HistoryDatabase, DatabaseFiles::Encipher), 1);
    const QByteArray before = ReadFileBytes(atRest);

    SavedMeanwhileCipher cipher;
    QVERIFY(cipher.Init(CCryptoInterface::libraryPath()));
    DatabaseFiles files(m_home->dataFolder(), cipher, kKey);
    const QByteArray saved = document + "<entry url=\"https://whole.example/\" visits=\"1\"/>\r\n";
    const QByteArray journal = journalOf("<entry url=\"https://whole.example/\" visits=\"2\"/>\r\n");
    write(working, saved);
    cipher.save = journal;
    cipher.beforeRead = true;
    QCOMPARE(files.CryptDatabaseFile(QStringLiteral("history-dbu.taldb"), QStringLiteral("history-dbu"),
                                     DatabaseFiles::Encipher),
             1);
    QCOMPARE(ReadFileBytes(atRest), before);
    QCOMPARE(ReadFileBytes(working), journal);

    QCOMPARE(files.CryptDatabases(DatabaseFiles::HistoryDatabase, DatabaseFiles::Encipher), 1);
    QCOMPARE(files.CryptDatabases(DatabaseFiles::HistoryDatabase, DatabaseFiles::Decipher), 1);
    QCOMPARE(ReadFileBytes(working), document + journal);
}

QList<qint64> DatabaseFilesTest::historyAtRest(const QByteArray &document, const QList<QByteArray> &journals)
{
    const QString working = path(QStringLiteral("history-dbu.taldb"));
    QList<qint64> starts;
    write(working, document);
    m_files->CryptDatabases(DatabaseFiles::HistoryDatabase, DatabaseFiles::Encipher);
    for (const QByteArray &journal : journals) {
        starts.append(QFileInfo(path(QStringLiteral("history-dbu"))).size());
        write(working, journal);
        m_files->CryptDatabases(DatabaseFiles::HistoryDatabase, DatabaseFiles::Encipher);
    }
    return starts;
}

QByteArray DatabaseFilesTest::sealed(const QByteArray &journal)
{
    const QString plain = m_home->path() + QStringLiteral("/journal");
    const QString enciphered = m_home->path() + QStringLiteral("/journal.sealed");
    write(plain, journal);
    if (!m_crypto->CryptFile(plain, enciphered, kKey, CCryptoInterface::Encipher))
        return {};
    return ReadFileBytes(enciphered);
}

void DatabaseFilesTest::tornOrCutEndLeavesOutOnlyTheLastSegment_data()
{
    // How many bytes of the last segment stay; negative: bytes cut off its end.
    QTest::addColumn<int>("journals");
    QTest::addColumn<qint64>("kept");
    QTest::newRow("cut by 3 bytes") << 2 << qint64(-3);
    QTest::newRow("torn after 300 bytes, about half") << 2 << qint64(300);
    QTest::newRow("torn inside its header's first bytes") << 2 << qint64(4);
    QTest::newRow("the only journal cut") << 1 << qint64(-1);
    QTest::newRow("the document cut, no journal") << 0 << qint64(-3);
}

// A close's append torn by a power cut, or a history file cut at its end:
// only the last segment is left out, the file is cut back to the segments
// before it once a copy of it as it was is kept aside, they then decipher
// and back up as any checked file, and the loss is told once. The document itself cut leaves the file as it is, for
// the backups.
void DatabaseFilesTest::tornOrCutEndLeavesOutOnlyTheLastSegment()
{
    QFETCH(int, journals);
    QFETCH(qint64, kept);
    const QString working = path(QStringLiteral("history-dbu.taldb"));
    const QString atRest = path(QStringLiteral("history-dbu"));
    const QByteArray document = historyDocument();
    QList<QByteArray> written;
    for (int i = 0; i < journals; ++i)
        written.append(journalOf(
            QByteArray("<entry url=\"https://visit" + QByteArray::number(i) + ".example/\" visits=\"2\"/>\r\n")
                .repeated(10)));
    const QList<qint64> starts = historyAtRest(document, written);
    QVERIFY(!QFile::exists(working));
    const QByteArray whole = ReadFileBytes(atRest);
    const qint64 lastStart = journals > 0 ? starts.last() : 0;
    QVERIFY(whole.size() - lastStart > 500);
    QFile cut(atRest);
    QVERIFY(cut.resize(kept < 0 ? whole.size() + kept : lastStart + kept));
    const QByteArray damaged = ReadFileBytes(atRest);

    if (journals > 0)
        QTest::ignoreMessage(QtWarningMsg, kTornEndLeftOut);
    DatabaseFiles next(m_home->dataFolder(), *m_crypto, kKey);
    QCOMPARE(next.CryptDatabases(DatabaseFiles::HistoryDatabase, DatabaseFiles::Decipher), 1);
    if (journals == 0) {
        QVERIFY(!QFile::exists(working));
        QCOMPARE(ReadFileBytes(atRest), damaged);
        QVERIFY(!QFile::exists(atRest + u".damaged"_s));
        QVERIFY(!next.TakeTornEndLeftOut(DatabaseFiles::HistoryDatabase));
        return;
    }
    QByteArray expected = document;
    for (int i = 0; i < journals - 1; ++i)
        expected += written.at(i);
    QCOMPARE(ReadFileBytes(working), expected);
    QCOMPARE(ReadFileBytes(atRest), whole.left(lastStart));
    // What the cut took off is kept, enciphered as it was.
    QCOMPARE(ReadFileBytes(atRest + u".damaged"_s), damaged);
    QVERIFY(next.TakeTornEndLeftOut(DatabaseFiles::HistoryDatabase));
    QVERIFY(!next.TakeTornEndLeftOut(DatabaseFiles::HistoryDatabase));
    QCOMPARE(next.BackupDatabases(DatabaseFiles::HistoryDatabase), 1);
    QCOMPARE(ReadFileBytes(next.backupFolder() + QStringLiteral("/history-dbu")), whole.left(lastStart));
    QVERIFY(QFile::remove(working));
    DatabaseFiles after(m_home->dataFolder(), *m_crypto, kKey);
    QCOMPARE(after.CryptDatabases(DatabaseFiles::HistoryDatabase, DatabaseFiles::Decipher), 1);
    QCOMPARE(ReadFileBytes(working), expected);
    QVERIFY(!after.TakeTornEndLeftOut(DatabaseFiles::HistoryDatabase));
}

void DatabaseFilesTest::leftJournalIsAddedAgainAfterAnAppendThatDidNotFinish_data()
{
    // How many bytes of the journal's enciphered copy reached the file, in
    // halves: none, half, all (the launcher died before its decipher).
    QTest::addColumn<int>("halves");
    QTest::newRow("before its first byte") << 0;
    QTest::newRow("torn at half") << 1;
    QTest::newRow("whole, before the decipher") << 2;
}

// A launcher that dies during an append leaves the plain journal: the next
// one adds it again, after leaving out a torn copy, and the browser gets
// every entry with nothing lost to tell. A whole copy is applied twice,
// which gives the same entries, since each journal line replaces its entry.
void DatabaseFilesTest::leftJournalIsAddedAgainAfterAnAppendThatDidNotFinish()
{
    QFETCH(int, halves);
    const QString working = path(QStringLiteral("history-dbu.taldb"));
    const QString atRest = path(QStringLiteral("history-dbu"));
    const QByteArray document = historyDocument();
    const QByteArray first = journalOf("<entry url=\"https://first.example/\" visits=\"2\"/>\r\n");
    historyAtRest(document, {first});
    const QByteArray left =
        journalOf(QByteArray("<entry url=\"https://left.example/\" visits=\"4\"/>\r\n").repeated(9));
    const QByteArray copy = sealed(left);
    QVERIFY(!copy.isEmpty());
    QFile file(atRest);
    QVERIFY(file.open(QIODevice::Append));
    QCOMPARE(file.write(copy.left(copy.size() * halves / 2)), copy.size() * halves / 2);
    file.close();
    write(working, left);

    if (halves == 1)
        QTest::ignoreMessage(QtWarningMsg, kTornEndLeftOut);
    DatabaseFiles next(m_home->dataFolder(), *m_crypto, kKey);
    QCOMPARE(next.CryptDatabases(DatabaseFiles::HistoryDatabase, DatabaseFiles::Decipher), 1);
    const QByteArray expected = document + first + (halves == 2 ? left + left : left);
    QCOMPARE(ReadFileBytes(working), expected);
    QVERIFY(!next.TakeTornEndLeftOut(DatabaseFiles::HistoryDatabase));
    QVERIFY(QFile::remove(working));
    DatabaseFiles after(m_home->dataFolder(), *m_crypto, kKey);
    QCOMPARE(after.CryptDatabases(DatabaseFiles::HistoryDatabase, DatabaseFiles::Decipher), 1);
    QCOMPARE(ReadFileBytes(working), expected);
}

TALIRO_TEST_GUILESS_MAIN(DatabaseFilesTest)
#include "tst_databasefiles.moc"
