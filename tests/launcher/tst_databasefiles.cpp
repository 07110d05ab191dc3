#include "core/CCryptoInterface.h"
#include "launcher/DatabaseFiles.h"
#include "tests/common/TestHome.h"

#include <QDateTime>
#include <QDir>
#include <QtTest>

namespace {

const QString kKey = QStringLiteral("{0123ABCD-4567-89AB-CDE-0123-4567-89ABCDEF0123}");
const QStringList kNames = {QStringLiteral("address"), QStringLiteral("components"), QStringLiteral("favorites"),
                            QStringLiteral("gui"),     QStringLiteral("history"),    QStringLiteral("lang"),
                            QStringLiteral("query"),   QStringLiteral("util"),       QStringLiteral("rss"),
                            QStringLiteral("url")};

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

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

} // namespace

class DatabaseFilesTest : public QObject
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
    void copyThatFailsIsReported();
    void deleteTouchesOnlyOneBuildsWorkingFiles();

private:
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

    QCOMPARE(m_files->CryptDatabases(1224, DatabaseFiles::Encipher), 1);
    for (auto it = written.cbegin(); it != written.cend(); ++it) {
        QVERIFY2(!QFile::exists(path(it.key())), qPrintable(it.key()));
        const QString atRest = it.key() == QLatin1String("default.tal") ? QStringLiteral("default")
                                                                        : it.key().chopped(6);
        QVERIFY2(QFile::exists(path(atRest)), qPrintable(atRest));
        QVERIFY(!readAll(path(atRest)).contains(it.value()));
    }

    QCOMPARE(m_files->CryptDatabases(1224, DatabaseFiles::Decipher), 1);
    for (auto it = written.cbegin(); it != written.cend(); ++it)
        QCOMPARE(readAll(path(it.key())), it.value());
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
    QCOMPARE(readAll(path(QStringLiteral("gui-dbu.taldb"))),
             kept ? QByteArray("unsaved changes") : QByteArray("enciphered state"));
}

void DatabaseFilesTest::backupDeleteRestoreBringsEveryDatabaseBack()
{
    const QMap<QString, QByteArray> written = writeWorkingFiles();
    QCOMPARE(m_files->CryptDatabases(1224, DatabaseFiles::Encipher), 1);
    // The session's working file is what the backup keeps of it.
    QCOMPARE(m_files->CryptDatabases(1224, DatabaseFiles::Decipher), 1);
    QCOMPARE(m_files->BackupDatabases(1224), 1);
    const QStringList atRest = files(m_home->dataFolder());

    for (const QString &name : atRest)
        QVERIFY(QFile::remove(path(name)));
    QCOMPARE(m_files->RestoreDatabases(1224), 1);
    QCOMPARE(m_files->CryptDatabases(1224, DatabaseFiles::Decipher), 1);
    for (auto it = written.cbegin(); it != written.cend(); ++it)
        QCOMPARE(readAll(path(it.key())), it.value());
}

void DatabaseFilesTest::results_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("argument");
    QTest::addColumn<int>("result");
    QTest::newRow("decipher all, fresh folder") << "decipher" << 1224 << 1;
    QTest::newRow("encipher all, fresh folder") << "encipher" << 1224 << 1;
    QTest::newRow("encipher unknown id") << "encipher" << 1235 << 1;
    QTest::newRow("backup all, fresh folder") << "backup" << 1224 << 1;
    QTest::newRow("backup unknown id") << "backup" << 1235 << 3;
    QTest::newRow("restore without backup folder") << "restore" << 1230 << 3;
    QTest::newRow("restore all without backup folder") << "restore" << 1224 << 3;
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
    write(path(QStringLiteral("components-dbu")), "unicode");
    QCOMPARE(m_files->BackupDatabases(1226), 1);
    QCOMPARE(files(m_files->backupFolder()), QStringList{QStringLiteral("components-dbu")});
    QCOMPARE(readAll(m_files->backupFolder() + QStringLiteral("/components-dbu")), QByteArray("unicode"));
}

void DatabaseFilesTest::copyThatFailsIsReported()
{
    write(path(QStringLiteral("url-dbu")), "at rest");
    QVERIFY(QDir().mkpath(m_files->backupFolder() + QStringLiteral("/url-dbu")));
    QCOMPARE(m_files->BackupDatabases(1234), 3);
    QCOMPARE(m_files->BackupDatabases(1224), 3);
    QCOMPARE(m_files->RestoreDatabases(1233), 1);

    // The same file in the way on the way back: the good copy stays.
    QVERIFY(QDir(m_files->backupFolder()).rmdir(QStringLiteral("url-dbu")));
    QCOMPARE(m_files->BackupDatabases(1234), 1);
    QVERIFY(QFile::remove(path(QStringLiteral("url-dbu"))));
    QVERIFY(QDir().mkpath(path(QStringLiteral("url-dbu"))));
    QCOMPARE(m_files->RestoreDatabases(1234), 3);
}

void DatabaseFilesTest::deleteTouchesOnlyOneBuildsWorkingFiles()
{
    writeWorkingFiles();
    write(path(QStringLiteral("gui-dbu")), "at rest");
    QCOMPARE(m_files->DeleteDatabaseFiles(1), 1);
    QCOMPARE(files(m_home->dataFolder()),
             (QStringList{QStringLiteral("address-db.taldb"), QStringLiteral("default.tal"), QStringLiteral("gui-dbu")}));
}

QTEST_GUILESS_MAIN(DatabaseFilesTest)
#include "tst_databasefiles.moc"
