/*
 * Drives CDatabaseManager in a test data folder with a fake launcher in place of the process that
 * enciphers and deciphers the files. A database has a plain working file ending in .taldb and an
 * at-rest file of the same name without that ending. Most tests let a first manager write the
 * default files, then move, damage or remove some, and start a second manager on the result. They
 * compare the commands sent, the notices, the loaded lines and the bytes on disk. The later tests
 * cover background saves and the history's journal, whose lines follow the document in the same
 * file.
 */
#include "core/program/LauncherLink.h"
#include "core/security/CCryptoInterface.h"
#include "core/security/DatabaseKey.h"
#include "core/storage/CDatabaseManager.h"
#include "core/storage/DatabaseWords.h"
#include "core/storage/DatabaseJournal.h"
#include "core/storage/FileStamp.h"
#include "core/storage/PlainDatabases.h"
#include "core/text/TextIds.h"
#include "platform/DataFolder.h"
#include "tests/common/FileBytes.h"
#include "tests/common/FileSizeLimit.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"

#include <QDir>
#include <QScopeGuard>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <functional>
#include <future>
#include <mutex>

using namespace Qt::StringLiterals;

namespace {

// One command as the launcher received it; wait tells whether the sender asked to wait for the
// answer. Equality covers all three fields, so the expected lists below also pin down which
// commands are sent without waiting.
struct Command
{
    int command;
    int argument;
    bool wait;
    bool operator==(const Command &other) const
    {
        return command == other.command && argument == other.argument && wait == other.wait;
    }
};

// Stands in for the launcher: keeps the commands it got and answers them
// through an optional handler, as the launcher's dispatcher would.
class FakeLauncher : public ILauncherLink
{
public:
    // The read ahead asks from a worker thread.
    int SendCommand(int command, int argument, bool wait) override
    {
        // The lock is held while the handler runs, so handlers do not overlap even when a worker
        // and the test thread both send. A handler must therefore not send a command itself, as
        // the mutex is not recursive. Without a handler every command is answered with 1, the
        // answer for done, although nothing happens to the files.
        const std::lock_guard lock(mutex);
        commands.append({command, argument, wait});
        return handler ? handler(command, argument) : 1;
    }
    QList<Command> commands;
    std::function<int(int, int)> handler;
    std::mutex mutex;
};

void WriteAll(const QString &path, const QByteArray &bytes)
{
    // Replaces the whole content; the file is flushed and closed when it goes out of scope, before
    // the caller starts a manager on it.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray Utf16(const QString &text)
{
    // The code units in the machine's byte order, two bytes each, with no byte order mark and no
    // terminator. The QByteArray copies them, so the result does not depend on the text's
    // lifetime.
    return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

// Lines as a working file holds them: 16-bit, each ended by CR LF.
QByteArray FileLines(const QStringList &lines)
{
    // A line "ab" becomes 8 bytes: 4 for the two letters and 4 for CR LF. An empty list gives no
    // bytes at all.
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += Utf16(line) + Utf16(QStringLiteral("\r\n"));
    return bytes;
}

QStringList ListOf(const std::list<QString> &lines)
{
    return QStringList(lines.begin(), lines.end());
}

bool Contains(XmlObj::Lines *lines, const QString &text)
{
    // GetDatabase can return null, for instance for the language file, so a null list counts as
    // not containing the text. The match is on part of a line.
    if (!lines)
        return false;
    for (const QString &line : lines->GetList()) {
        if (line.contains(text))
            return true;
    }
    return false;
}

// A manager in the test's data folder that records its notices.
struct Setup
{
    // The manager is built on this string table, so the table has to be declared before it.
    // Members are destroyed in reverse order, which takes the manager down first.
    CStringTable lang;
    // Outlives the manager: a read ahead still running asks the launcher.
    FakeLauncher launcher;
    CDatabaseManager manager{lang};
    QStringList notices;
    Setup()
    {
        // Only connects the manager; nothing is loaded until a test calls InitDatabases, so files
        // and the launcher's handler can still be prepared after a Setup exists. The notice
        // handler captures this, so a Setup must stay where it was built.
        manager.SetLauncher(&launcher);
        manager.SetNoticeHandler([this](const QString &text) { notices.append(text); });
    }
};

} // namespace

class DatabasesTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void diskRefusalIsNoDamage_data();
    void diskRefusalIsNoDamage();
    void saveTheDiskRefusesSaysWhy();
    void firstStartCreatesAllFromDefaults_data();
    void firstStartCreatesAllFromDefaults();
    void createDefaultDatabase_data();
    void createDefaultDatabase();
    void damagedFileIsSetAsideAndReported_data();
    void damagedFileIsSetAsideAndReported();
    void undecipherableFileIsSetAside();
    void missingFileIsRestoredAndDeciphered();
    void startUpSequence();
    void deferredDatabaseLoadsLater();
    void deferredDatabaseDroppedIsNeitherSavedNorKeptPlain();
    void firstUseDatabaseLoadsWhenAskedFor_data();
    void firstUseDatabaseLoadsWhenAskedFor();
    void addressesReadOnFirstUseAreDecipheredAfterTheRest_data();
    void addressesReadOnFirstUseAreDecipheredAfterTheRest();
    void decipherAskedAheadRunsBesideTheStart();
    void launcherTimeOutStopsStartUp_data();
    void launcherTimeOutStopsStartUp();
    void launcherGoneLeavesEncipheredDataAlone_data();
    void launcherGoneLeavesEncipheredDataAlone();
    void saveRoundTripIsByteIdentical();
    void languageFileOfAPersonKeepsItsTexts();
    void saveFlagsAndNumbers();
    void onlyAChangedDatabaseIsWrittenAgain_data();
    void onlyAChangedDatabaseIsWrittenAgain();
    void linesReplacedSinceTheLastWriteGoWithTheProcessAtTheClose_data();
    void linesReplacedSinceTheLastWriteGoWithTheProcessAtTheClose();
    void aChangeAfterASaveIsWrittenWhateverItsRoad_data();
    void aChangeAfterASaveIsWrittenWhateverItsRoad();
    void historyWrittenInBackgroundGoesAtRestWhole_data();
    void historyWrittenInBackgroundGoesAtRestWhole();
    void journalLinesFollowTheDocumentApart_data();
    void journalLinesFollowTheDocumentApart();
    void journalIsWholeOnDiskBeforeTheLauncherAppendsIt_data();
    void journalIsWholeOnDiskBeforeTheLauncherAppendsIt();
    void journalLeftPlainNeverReplacesTheDocument_data();
    void journalLeftPlainNeverReplacesTheDocument();
};

void DatabasesTest::firstStartCreatesAllFromDefaults_data()
{
    // Some types have several rows because one file holds several sections. The language file,
    // type 6, has no row: its texts go to the string table, which the test checks separately.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("section");
    QTest::newRow("gui") << 1 << "<database id=\"100\">";
    QTest::newRow("gui options") << 1 << "<options_general>";
    QTest::newRow("gui toolbar") << 1 << "<toolbar id=\"100\"";
    QTest::newRow("components") << 2 << "<panel id=\"TalPanel\">";
    QTest::newRow("favorites") << 3 << "<database id=\"102\">";
    QTest::newRow("history") << 4 << "<database id=\"history\">";
    QTest::newRow("util") << 5 << "</program>";
    QTest::newRow("address typed") << 7 << "<database id=\"200\">";
    QTest::newRow("address logins") << 7 << "<database id=\"201\">";
    QTest::newRow("query") << 8 << "<database id=\"300\">";
    QTest::newRow("query engines") << 8 << "<database id=\"web_queries\">";
    QTest::newRow("query options") << 8 << "<options_websearch>";
    QTest::newRow("rss") << 9 << "<database id=\"112\">";
    QTest::newRow("url popups") << 10 << "<database id=\"popup_allowed\">";
    QTest::newRow("url filter") << 10 << "<database id=\"url_filter\">";
}

void DatabasesTest::firstStartCreatesAllFromDefaults()
{
    QFETCH(int, type);
    QFETCH(QString, section);
    TestHome home;
    Setup s;
    // The folder is empty and the fake launcher's answer of 1 produces no files, so each database
    // has to come from the built-in defaults, without a notice or a report of damage.
    QVERIFY(s.manager.InitDatabases());
    QVERIFY(s.notices.isEmpty());
    QVERIFY(s.manager.DamagedDatabases().isEmpty());
    for (int each = 1; each <= CDatabaseManager::Count; ++each)
        QVERIFY2(CDatabaseManager::IsReadableDatabase(s.manager.GetPath(each)), qPrintable(s.manager.GetPath(each)));
    QCOMPARE(s.manager.GetPath(type), Platform::dataPath(CDatabaseManager::GetName(type) + QStringLiteral(".taldb")));
    QVERIFY(Contains(s.manager.GetDatabase(type), section));
    // The language file has no line list to search, so a text from the string table shows that it
    // was loaded.
    QVERIFY(!s.lang.GetString(10941, 0).isEmpty());
}

void DatabasesTest::createDefaultDatabase_data()
{
    // The column result is the return value and written tells whether the file was replaced. The
    // two differ for lang and rss, where the call succeeds and leaves the file as it is.
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("result");
    QTest::addColumn<bool>("written");
    QTest::newRow("favorites") << 3 << true << true;
    QTest::newRow("url") << 10 << true << true;
    QTest::newRow("lang is left alone") << 6 << true << false;
    QTest::newRow("rss is left alone") << 9 << true << false;
    QTest::newRow("no database 0") << 0 << false << false;
    QTest::newRow("no database 11") << 11 << false << false;
}

void DatabasesTest::createDefaultDatabase()
{
    QFETCH(int, type);
    QFETCH(bool, result);
    QFETCH(bool, written);
    TestHome home;
    Setup s;
    QVERIFY(s.manager.InitDatabases());
    // The path is empty for the numbers that name no database, so those rows check the return
    // value alone. For the others a recognisable content goes into the file first, and whether it
    // survives shows if the defaults were written.
    const QString path = s.manager.GetPath(type);
    const QByteArray mine("mine");
    if (!path.isEmpty())
        WriteAll(path, mine);
    QCOMPARE(s.manager.CreateDefaultDatabase(type), result);
    if (!path.isEmpty())
        QCOMPARE(ReadFileBytes(path) != mine, written);
}

void DatabasesTest::damagedFileIsSetAsideAndReported_data()
{
    QTest::addColumn<QByteArray>("damage");
    // The text is 11 characters or 22 bytes; the extra byte makes 23, which cannot be a sequence
    // of 16-bit units.
    QTest::newRow("odd byte count") << Utf16(QStringLiteral("<program>\r\n")) + QByteArray("x");
    QTest::newRow("binary") << QByteArray("\x00\x01\x02\xff\xfe\x00\x07\x08", 8);
    QTest::newRow("8-bit text") << QByteArray("<program name=\"Taliro Pro\">\r\n</program>\r\n");
    QTest::newRow("not element lines") << Utf16(QStringLiteral("garbage\r\nmore garbage\r\n"));
    QTest::newRow("empty") << QByteArray();
    // The next two rows start with valid lines, so a check that looked at the beginning of the
    // file alone would pass them. U+D800 is the first half of a surrogate pair without its second
    // half, and U+0001 is a character that XML 1.0 does not allow.
    const QString good = QStringLiteral("<program>\r\n<database id=\"history\">\r\n");
    QTest::newRow("lone surrogate after good lines")
        << Utf16(good + QStringLiteral("<url href=\"") + QChar(0xd800) + QStringLiteral("\"/>\r\n</program>\r\n"));
    QTest::newRow("control character after good lines")
        << Utf16(good + QStringLiteral("<url href=\"\x01\"/>\r\n</program>\r\n"));
}

void DatabasesTest::damagedFileIsSetAsideAndReported()
{
    QFETCH(QByteArray, damage);
    TestHome home;
    {
        Setup first;
        QVERIFY(first.manager.InitDatabases());
        // Marks a database the second start must load from its file.
        first.manager.GetDatabase(CDatabaseManager::Rss)->Insert(QStringLiteral("<mark/>"), -1);
        QVERIFY(first.manager.SaveDatabase(CDatabaseManager::Rss, true));
    }
    const QString history = Platform::dataPath(QStringLiteral("history-dbu.taldb"));
    WriteAll(history, damage);

    Setup s;
    QVERIFY(s.manager.InitDatabases());
    // One bad file must not spread: the history alone is named, there is one notice, and the mark
    // in the rss database below shows that the others were still read from their own files.
    QCOMPARE(s.manager.DamagedDatabases(), QStringList{QStringLiteral("history-dbu")});
    QCOMPARE(s.notices.size(), 1);
    QVERIFY(s.notices.first().contains(QStringLiteral("the history")));
    // The launcher is asked to keep it enciphered aside: no copy stays in the clear.
    QVERIFY(s.launcher.commands.contains(Command{ILauncherLink::SetAsideWorkingFile, 1229, true}));
    QVERIFY(!QFileInfo::exists(history + QStringLiteral(".damaged")));
    // After the damaged file is set aside the defaults take its place, both in memory and in a new
    // readable working file.
    QVERIFY(Contains(s.manager.GetDatabase(CDatabaseManager::History), QStringLiteral("<database id=\"history\">")));
    QVERIFY(CDatabaseManager::IsReadableDatabase(history));
    QVERIFY(Contains(s.manager.GetDatabase(CDatabaseManager::Rss), QStringLiteral("<mark/>")));
}

void DatabasesTest::diskRefusalIsNoDamage_data()
{
    QTest::addColumn<int>("reply");
    QTest::addColumn<QString>("told");
    // The history loads after the start: only it stays out of use.
    QTest::addColumn<bool>("later");
    QTest::newRow("full, at the start") << ILauncherLink::DiskFull << u"is full"_s << false;
    QTest::newRow("read-only, at the start") << ILauncherLink::FolderReadOnly << u"is read-only"_s << false;
    QTest::newRow("disk error, at the start") << ILauncherLink::DiskFailed << u"refused to write"_s << false;
    QTest::newRow("full, the history later") << ILauncherLink::DiskFull << u"is full"_s << true;
    QTest::newRow("not allowed, at the start") << ILauncherLink::FolderNotAllowed << u"not allowed"_s << false;
    QTest::newRow("read error, at the start") << ILauncherLink::DiskReadFailed
                                              << u"could not be read from the disk"_s << false;
    QTest::newRow("read error, the history later") << ILauncherLink::DiskReadFailed
                                                   << u"could not be read from the disk"_s << true;
}

// The launcher could not write the plain copies of good enciphered files:
// nothing is set aside, restored or replaced, and the words say why.
void DatabasesTest::diskRefusalIsNoDamage()
{
    QFETCH(int, reply);
    QFETCH(QString, told);
    QFETCH(bool, later);
    TestHome home;
    // With both an at-rest file and a backup in place, a manager that took the refusal for damage
    // would have something to set aside and something to restore. The checks at the end show that
    // it does neither.
    WriteAll(Platform::dataPath(u"history-dbu"_s), "enciphered");
    QVERIFY(QDir().mkpath(Platform::dataPath(u"db-bk"_s)));
    WriteAll(Platform::dataPath(u"db-bk/history-dbu"_s), "backup");

    Setup s;
    // In the "later" rows the decipher of all but the history gets 1 and only the one by the
    // history's own id is refused. In the other rows every decipher is refused, so the start
    // itself fails.
    s.launcher.handler = [reply, later](int command, int argument) {
        const bool refused = !later || argument == CDatabaseManager::GetLauncherId(CDatabaseManager::History);
        return command == ILauncherLink::DecipherDatabases && refused ? reply : 1;
    };
    // The return value equals later: a refusal for a deferred database does not stop the start,
    // while one for the databases needed at once does.
    QCOMPARE(s.manager.InitDatabases(later ? QList<int>{CDatabaseManager::History} : QList<int>{}), later);
    if (later) {
        // The history stays unloaded, and saving it is refused, because a save now would put an
        // empty document over the good file. The failed load gives one notice, and the refused
        // save adds none.
        QVERIFY(!s.manager.LoadDeferred());
        QVERIFY(!s.manager.IsLoaded(CDatabaseManager::History));
        QVERIFY(!s.manager.SaveDatabase(CDatabaseManager::History, true));
        QCOMPARE(s.notices.size(), 1);
        QVERIFY2(s.notices.first().contains(u"The file that holds the history cannot be opened"_s), qPrintable(s.notices.first()));
    }
    // A failed start explains itself through LastError, a failed later load through a notice. Both
    // must name the cause and the folder and say that nothing was lost.
    const QString text = later ? s.notices.first() : s.manager.LastError();
    QVERIFY2(text.contains(told) && text.contains(QDir::toNativeSeparators(Platform::dataFolder())),
             qPrintable(text));
    QVERIFY2(text.contains(u"Nothing was lost"_s), qPrintable(text));
    QCOMPARE(s.manager.DamagedDatabases(), QStringList());
    QCOMPARE(QDir(Platform::dataFolder()).entryList({u"*.damaged*"_s}, QDir::Files), QStringList());
    QCOMPARE(ReadFileBytes(Platform::dataPath(u"history-dbu"_s)), QByteArray("enciphered"));
    for (const Command &command : std::as_const(s.launcher.commands))
        QVERIFY(command.command != ILauncherLink::RestoreDatabases);
}

// The databases' writer hands back the error of the write that failed (a
// file too large for the disk, as a full one refuses it), and the person
// reads what it was; the file on the disk stays as it was.
void DatabasesTest::saveTheDiskRefusesSaysWhy()
{
    TestHome home;
    Setup s;
    QVERIFY(s.manager.InitDatabases());
    const QString path = s.manager.GetPath(CDatabaseManager::Address);
    // Taken before the change and checked not to be empty, so that the last comparison cannot pass
    // by comparing two empty reads.
    const QByteArray saved = ReadFileBytes(path);
    QVERIFY(!saved.isEmpty());
    // The database needs a real change here, since a save of unchanged lines writes nothing and so
    // could not fail.
    s.manager.GetDatabase(CDatabaseManager::Address)->GetList().push_back(u"<item url=\"http://new.example/\"/>"_s);

    {
        // The limit of 16 bytes lies far below the size of the file and lasts for this block only,
        // so the read at the end and the tests that follow are not affected.
        const FileSizeLimit limit(rlim_t(16));
        QVERIFY(!s.manager.SaveDatabase(CDatabaseManager::Address, true));
    }
    QCOMPARE(s.notices.size(), 1);
    QVERIFY2(s.notices.first().contains(u"could not save the file that holds the typed addresses"_s), qPrintable(s.notices.first()));
    QVERIFY2(s.notices.first().contains(u"is full"_s), qPrintable(s.notices.first()));
    QCOMPARE(ReadFileBytes(path), saved);
}

void DatabasesTest::undecipherableFileIsSetAside()
{
    TestHome home;
    const QString atRest = Platform::dataPath(QStringLiteral("favorites-dbu"));
    WriteAll(atRest, "enciphered favourites");

    // The launcher answers but never turns this at-rest file into a working file.
    Setup s;
    // The default answer 1 says that the decipher is done, yet no working file appears. That is
    // what marks the at-rest file as undecipherable, unlike a launcher that answers with a
    // failure, which says nothing about the file.
    QVERIFY(s.manager.InitDatabases());
    QCOMPARE(s.manager.DamagedDatabases(), QStringList{QStringLiteral("favorites-dbu")});
    QCOMPARE(s.notices.size(), 1);
    // The at-rest file is already enciphered, so it is kept under a new name with its bytes
    // unchanged, and the defaults are loaded in its place.
    QCOMPARE(ReadFileBytes(atRest + QStringLiteral(".damaged")), QByteArray("enciphered favourites"));
    QVERIFY(Contains(s.manager.GetDatabase(CDatabaseManager::Favorites), QStringLiteral("<database id=\"102\">")));
}

void DatabasesTest::missingFileIsRestoredAndDeciphered()
{
    TestHome home;
    const QString working = Platform::dataPath(QStringLiteral("history-dbu.taldb"));
    const QString atRest = Platform::dataPath(QStringLiteral("history-dbu"));
    const QByteArray backup = Utf16(QStringLiteral("<program>\r\n<database id=\"history\">\r\n<url href=\"b\"/>\r\n"
                                                   "</database>\r\n</program>\r\n"));
    QVERIFY(QDir().mkpath(Platform::dataPath(QStringLiteral("db-bk"))));
    WriteAll(Platform::dataPath(QStringLiteral("db-bk/history-dbu")), backup);
    Setup s;
    // Plays the launcher for the history alone, which it knows by the id 1229. Restore writes the
    // backup to the at-rest path, and decipher copies that file to the working path if it exists.
    // A decipher asked before the restore would therefore yield nothing.
    s.launcher.handler = [&](int command, int argument) {
        if (argument != 1229)
            return command == ILauncherLink::RestoreDatabases ? 2 : 1;
        if (command == ILauncherLink::RestoreDatabases)
            WriteAll(atRest, backup);
        if (command == ILauncherLink::DecipherDatabases && QFile::exists(atRest))
            QFile::copy(atRest, working);
        return 1;
    };
    QVERIFY(s.manager.InitDatabases());
    // The user learns which backup took the missing file's place.
    QCOMPARE(s.notices.size(), 1);
    QVERIFY2(s.notices.first().contains(QStringLiteral("The file that holds the history was missing and was restored from its backup")),
             qPrintable(s.notices.first()));
    QVERIFY(s.notices.first().contains(QDir::toNativeSeparators(QStringLiteral("db-bk/history-dbu"))));
    QVERIFY(Contains(s.manager.GetDatabase(CDatabaseManager::History), QStringLiteral("href=\"b\"")));
    const QList<Command> expected{{ILauncherLink::RestoreDatabases, 1229, true},
                                  {ILauncherLink::DecipherDatabases, 1229, true}};
    // Checked first because indexOf gives -1 when the command is absent, and the next line would
    // then compare the command at position 0. The two must be neighbours: the restored file is
    // enciphered and has to be deciphered before it can be read.
    QVERIFY(s.launcher.commands.indexOf(expected.at(0)) >= 0);
    QCOMPARE(s.launcher.commands.at(s.launcher.commands.indexOf(expected.at(0)) + 1), expected.at(1));
}

void DatabasesTest::startUpSequence()
{
    TestHome home;
    {
        Setup first;
        QVERIFY(first.manager.InitDatabases());
        first.manager.GetDatabase(CDatabaseManager::Gui)->Insert(QStringLiteral("<at-rest/>"), -1);
        // SaveDatabase with All leaves the language file out, so it is saved by a call of its own.
        QVERIFY(first.manager.SaveDatabase(CDatabaseManager::All, true));
        QVERIFY(first.manager.SaveDatabase(CDatabaseManager::Lang, true));
    }
    // Encipher, as the launcher leaves the folder between runs: at-rest
    // files only (a plain copy stands for the cipher here).
    for (int type = 1; type <= CDatabaseManager::Count; ++type) {
        // QFile::rename does not overwrite, so the check also shows that no at-rest file was there
        // before.
        const QString working = Platform::dataPath(CDatabaseManager::GetName(type) + QStringLiteral(".taldb"));
        QVERIFY(QFile::rename(working, Platform::dataPath(CDatabaseManager::GetName(type))));
    }

    Setup s;
    bool loadedBeforeDelete = false;
    s.launcher.handler = [&](int command, int argument) {
        if (command == ILauncherLink::DecipherDatabases && argument == ILauncherLink::AllDatabases) {
            for (int type = 1; type <= CDatabaseManager::Count; ++type) {
                const QString atRest = Platform::dataPath(CDatabaseManager::GetName(type));
                QFile::copy(atRest, atRest + QStringLiteral(".taldb"));
            }
        }
        // Looks into the manager at the moment the launcher is told to delete the plain files. By
        // then the databases and the texts must be in memory, since the plain copies may be gone
        // right after.
        if (command == ILauncherLink::DeleteDatabaseFiles && argument == 1)
            loadedBeforeDelete = Contains(s.manager.GetDatabase(CDatabaseManager::Gui), QStringLiteral("<at-rest/>"))
                                 && !s.lang.GetString(10941, 0).isEmpty();
        return 1;
    };
    QVERIFY(s.manager.InitDatabases());
    const QList<Command> expected{{ILauncherLink::DecipherDatabases, ILauncherLink::AllDatabases, true},
                                  {ILauncherLink::DeleteDatabaseFiles, 1, false},
                                  {ILauncherLink::DeleteDatabaseFiles, 0, false}};
    // The exact list also rules out other requests: with every file at rest and readable, a start
    // asks for no restore, no backup and no single decipher. The decipher is waited for, the two
    // deletions are not.
    QCOMPARE(s.launcher.commands, expected);
    QVERIFY(loadedBeforeDelete);
    QVERIFY(s.notices.isEmpty());
}

// Writes a history database at rest with the line (and the typed addresses
// with theirs), as the launcher leaves them between runs (a plain copy stands
// for the cipher here), and a launcher that deciphers by copying: all, all
// but the history, all but the history and the typed addresses (unless it
// is one that does not know that argument), or one database by its id.
static void PrepareHistoryAtRest(Setup &s, const QString &line, const QString &addressLine = {},
                                 bool knowsAddressesLater = true)
{
    {
        // The caller's Setup already exists, but its manager has not been started, so this first
        // one can write the files and leave before they are read.
        Setup first;
        QVERIFY(first.manager.InitDatabases());
        first.manager.GetDatabase(CDatabaseManager::History)->Insert(line, 2);
        if (!addressLine.isEmpty())
            first.manager.GetDatabase(CDatabaseManager::Address)->Insert(addressLine, 6);
        QVERIFY(first.manager.SaveDatabase(CDatabaseManager::All, true));
        QVERIFY(first.manager.SaveDatabase(CDatabaseManager::Lang, true));
    }
    for (int type = 1; type <= CDatabaseManager::Count; ++type) {
        const QString working = Platform::dataPath(CDatabaseManager::GetName(type) + QStringLiteral(".taldb"));
        QVERIFY(QFile::rename(working, Platform::dataPath(CDatabaseManager::GetName(type))));
    }
    // The flag is captured by value because the handler outlives this function. With
    // knowsAddressesLater false, a request for all but the history and the addresses copies
    // nothing and is still answered with 1, as by a launcher that does not know the argument.
    s.launcher.handler = [knowsAddressesLater](int command, int argument) {
        if (command != ILauncherLink::DecipherDatabases)
            return 1;
        for (int type = 1; type <= CDatabaseManager::Count; ++type) {
            const bool history = type == CDatabaseManager::History;
            const bool address = type == CDatabaseManager::Address;
            const bool allButLeft = (argument == ILauncherLink::AllButHistory && !history)
                                    || (argument == ILauncherLink::AllButHistoryAndAddresses && knowsAddressesLater
                                        && !history && !address);
            if (argument == ILauncherLink::AllDatabases || allButLeft
                || argument == CDatabaseManager::GetLauncherId(type)) {
                // QFile::copy leaves an existing working file alone, so deciphering the same
                // database twice changes nothing.
                const QString atRest = Platform::dataPath(CDatabaseManager::GetName(type));
                QFile::copy(atRest, atRest + QStringLiteral(".taldb"));
            }
        }
        return 1;
    };
}

void DatabasesTest::deferredDatabaseLoadsLater()
{
    TestHome home;
    Setup s;
    const QString line = QStringLiteral("<url href=\"https://later.example/\"/>");
    PrepareHistoryAtRest(s, line);
    const QString working = Platform::dataPath(QStringLiteral("history-dbu.taldb"));

    // The first list names the databases that LoadDeferred loads after the start; a second list,
    // used in later tests, names those loaded when first asked for.
    QVERIFY(s.manager.InitDatabases({CDatabaseManager::History}));
    // The start waits for all but the history; the history is not plain yet.
    const QList<Command> allButHistory{{ILauncherLink::DecipherDatabases, ILauncherLink::AllButHistory, true}};
    // The deletion of the plain files is not asked for yet. It waits until the deferred database
    // has been dealt with, and comes at the end of the list below.
    QCOMPARE(s.launcher.commands, allButHistory);
    QVERIFY(!QFile::exists(working));
    QVERIFY(s.manager.IsLoaded(CDatabaseManager::Gui));

    // Read ahead, it is deciphered by its own id first.
    s.manager.ReadDeferredAhead();
    // Reading ahead deciphers and reads on a worker but does not put the lines into the manager;
    // that is left to LoadDeferred. Until then the history counts as not loaded.
    QVERIFY(!s.manager.IsLoaded(CDatabaseManager::History));
    QVERIFY(!Contains(s.manager.GetDatabase(CDatabaseManager::History), line));
    QTRY_VERIFY(QFile::exists(working));
    // Saving all meanwhile writes no empty history over it.
    QVERIFY(s.manager.SaveDatabase(CDatabaseManager::All, true));
    // Saving all skips a database that is not loaded and still succeeds, while asking for that one
    // by name fails.
    QVERIFY(!s.manager.SaveDatabase(CDatabaseManager::History, true));

    QVERIFY(s.manager.LoadDeferred());
    QVERIFY(s.manager.IsLoaded(CDatabaseManager::History));
    QVERIFY(Contains(s.manager.GetDatabase(CDatabaseManager::History), line));
    const int historyId = CDatabaseManager::GetLauncherId(CDatabaseManager::History);
    // Read from its own enciphered file, it is backed up now.
    const QList<Command> expected{{ILauncherLink::DecipherDatabases, ILauncherLink::AllButHistory, true},
                                  {ILauncherLink::DecipherDatabases, historyId, true},
                                  {ILauncherLink::BackupDatabases, historyId, false},
                                  {ILauncherLink::DeleteDatabaseFiles, 1, false},
                                  {ILauncherLink::DeleteDatabaseFiles, 0, false}};
    // The history's decipher appears once, though both the read ahead and LoadDeferred need its
    // result. The backup is asked for after the load and before the plain files are deleted.
    QCOMPARE(s.launcher.commands, expected);
    QVERIFY(s.notices.isEmpty());
    // Once only.
    QVERIFY(s.manager.LoadDeferred());
    QCOMPARE(s.launcher.commands, expected);
}

void DatabasesTest::deferredDatabaseDroppedIsNeitherSavedNorKeptPlain()
{
    TestHome home;
    Setup s;
    PrepareHistoryAtRest(s, QStringLiteral("<url href=\"https://dropped.example/\"/>"));
    const QString working = Platform::dataPath(QStringLiteral("history-dbu.taldb"));
    QVERIFY(s.manager.InitDatabases({CDatabaseManager::History}));
    // Dropping ends the wait for the deferred database: the two deletions go out at once, and the
    // history is not deciphered at all. Saving all afterwards must not create a file for it.
    s.manager.DropDeferred();
    const QList<Command> expected{{ILauncherLink::DecipherDatabases, ILauncherLink::AllButHistory, true},
                                  {ILauncherLink::DeleteDatabaseFiles, 1, false},
                                  {ILauncherLink::DeleteDatabaseFiles, 0, false}};
    QCOMPARE(s.launcher.commands, expected);
    QVERIFY(!s.manager.IsLoaded(CDatabaseManager::History));
    QVERIFY(s.manager.SaveDatabase(CDatabaseManager::All, true));
    QVERIFY(!QFile::exists(working));
}

void DatabasesTest::firstUseDatabaseLoadsWhenAskedFor_data()
{
    QTest::addColumn<QByteArray>("damage");
    QTest::addColumn<bool>("askedFor");
    QTest::newRow("asked for") << QByteArray() << true;
    QTest::newRow("never asked for, loaded with the rest left") << QByteArray() << false;
    QTest::newRow("damaged, told when asked for") << Utf16(QStringLiteral("garbage\r\n")) << true;
}

void DatabasesTest::firstUseDatabaseLoadsWhenAskedFor()
{
    QFETCH(QByteArray, damage);
    QFETCH(bool, askedFor);
    TestHome home;
    const QString line = QStringLiteral("<url href=\"typed.example\"/>");
    {
        Setup first;
        QVERIFY(first.manager.InitDatabases());
        // The position must lie inside the list of typed addresses, because the test later expects
        // exactly this line from TakeTypedAddressesThatStay.
        first.manager.GetDatabase(CDatabaseManager::Address)->Insert(line, 6);
        QVERIFY(first.manager.SaveDatabase(CDatabaseManager::Address, true));
    }
    const QString working = Platform::dataPath(QStringLiteral("address-dbu.taldb"));
    // The working files of the first run stay plain in the folder, so the damage replaces the one
    // for the addresses directly.
    if (!damage.isEmpty())
        WriteAll(working, damage);

    Setup s;
    QVERIFY(s.manager.InitDatabases({}, {CDatabaseManager::Address}));
    // The start has read the other databases and left this one. A damaged file is therefore not
    // noticed yet, and saving the database is refused because there are no lines to save.
    QVERIFY(!s.manager.IsLoaded(CDatabaseManager::Address));
    QVERIFY(s.manager.IsLoaded(CDatabaseManager::Gui));
    // Its plain file stays until it is loaded, and nothing is told yet.
    const QList<Command> deciphered{{ILauncherLink::DecipherDatabases, ILauncherLink::AllDatabases, true}};
    QCOMPARE(s.launcher.commands, deciphered);
    QVERIFY(s.notices.isEmpty());
    QVERIFY(!s.manager.SaveDatabase(CDatabaseManager::Address, true));

    XmlObj::Lines *lines = nullptr;
    // The two ways to the same state: GetDatabase loads the database when it is asked for, and
    // LoadDeferred loads whatever has not been asked for by then.
    if (askedFor) {
        lines = s.manager.GetDatabase(CDatabaseManager::Address);
    } else {
        QVERIFY(s.manager.LoadDeferred());
        lines = s.manager.GetDatabase(CDatabaseManager::Address);
    }
    QVERIFY(s.manager.IsLoaded(CDatabaseManager::Address));
    QVERIFY(Contains(lines, QStringLiteral("<database id=\"200\">")));
    QCOMPARE(Contains(lines, line), damage.isEmpty());
    // The typed list's lines that stay, found by the worker, serve the load
    // that asked for the file it read, once; a load of other lines or a later
    // access gets none.
    const std::optional<QStringList> staying = s.manager.TakeTypedAddressesThatStay();
    // There is a value only if the database was asked for and its file was good. The call after it
    // gets nothing in any row, since taking the list uses it up.
    QCOMPARE(staying.has_value(), askedFor && damage.isEmpty());
    if (staying)
        QCOMPARE(*staying, QStringList{line});
    QVERIFY(!s.manager.TakeTypedAddressesThatStay());
    // A damaged plain file goes to the launcher, to be kept enciphered aside.
    const QList<Command> setAside{{ILauncherLink::SetAsideWorkingFile, 1225, true}};
    // For a good file the whole run is decipher, delete 1, delete 0. For a damaged one the request
    // to set it aside stands between, and it is waited for, so that the plain file is still there
    // when the launcher takes it.
    const QList<Command> ended = deciphered + (damage.isEmpty() ? QList<Command>() : setAside)
                                 + QList<Command>{{ILauncherLink::DeleteDatabaseFiles, 1, false},
                                                  {ILauncherLink::DeleteDatabaseFiles, 0, false}};
    QCOMPARE(s.launcher.commands, ended);
    QCOMPARE(s.notices.size(), damage.isEmpty() ? 0 : 1);
    if (!damage.isEmpty()) {
        QVERIFY(s.notices.first().contains(QStringLiteral("the typed addresses")));
        QVERIFY(!QFileInfo::exists(working + QStringLiteral(".damaged")));
    }
    // Once only: asked for again, it is what was loaded.
    lines->Insert(QStringLiteral("<url href=\"kept.example\"/>"), 6);
    QVERIFY(Contains(s.manager.GetDatabase(CDatabaseManager::Address), QStringLiteral("kept.example")));
    QCOMPARE(s.launcher.commands, ended);
}

void DatabasesTest::addressesReadOnFirstUseAreDecipheredAfterTheRest_data()
{
    QTest::addColumn<bool>("knowsAddressesLater");
    QTest::newRow("launcher deciphers them after the rest") << true;
    // It answers the argument it does not know having deciphered nothing.
    QTest::newRow("older launcher, each by its id") << false;
}

void DatabasesTest::addressesReadOnFirstUseAreDecipheredAfterTheRest()
{
    QFETCH(bool, knowsAddressesLater);
    TestHome home;
    Setup s;
    const QString historyLine = QStringLiteral("<url href=\"https://later.example/\"/>");
    const QString addressLine = QStringLiteral("<url href=\"typed.example\"/>");
    PrepareHistoryAtRest(s, historyLine, addressLine, knowsAddressesLater);

    // The history is deferred and the addresses are left for their first use, so the start asks
    // for all but these two with a single argument.
    QVERIFY(s.manager.InitDatabases({CDatabaseManager::History}, {CDatabaseManager::Address}));
    QVERIFY(s.manager.IsLoaded(CDatabaseManager::Gui));
    QVERIFY(Contains(s.manager.GetDatabase(CDatabaseManager::Gui), QStringLiteral("<database id=\"100\">")));
    // The start waits for all but the two; the read asks for the addresses by their id.
    XmlObj::Lines *addresses = s.manager.GetDatabase(CDatabaseManager::Address);
    QVERIFY(s.manager.IsLoaded(CDatabaseManager::Address));
    QVERIFY(Contains(addresses, addressLine));
    // An older launcher answers 1 with no files made. The start must not take that for damage, but
    // ask for the databases one by one.
    QVERIFY(s.manager.DamagedDatabases().isEmpty());
    QVERIFY(s.notices.isEmpty());
    const Command allButTwo{ILauncherLink::DecipherDatabases, ILauncherLink::AllButHistoryAndAddresses, true};
    const Command addressesById{ILauncherLink::DecipherDatabases,
                                CDatabaseManager::GetLauncherId(CDatabaseManager::Address), true};
    // The commands are checked by first, contains and last instead of as a whole list, because the
    // older launcher gets further requests for single databases in between.
    QCOMPARE(s.launcher.commands.first(), allButTwo);
    QVERIFY(s.launcher.commands.contains(addressesById));
    // Reading the addresses must not have made a plain copy of the history, which is still
    // deferred.
    QVERIFY(!QFile::exists(Platform::dataPath(QStringLiteral("history-dbu.taldb"))));

    s.manager.ReadDeferredAhead();
    QVERIFY(s.manager.LoadDeferred());
    QVERIFY(Contains(s.manager.GetDatabase(CDatabaseManager::History), historyLine));
    QCOMPARE(s.launcher.commands.last(), (Command{ILauncherLink::DeleteDatabaseFiles, 0, false}));
}

// The start asks for the decipher ahead and goes on while a worker waits for
// the launcher; loading, it waits for that answer and asks nothing again. A
// working file the decipher replaced counts as deciphered, not as one an
// earlier run left.
void DatabasesTest::decipherAskedAheadRunsBesideTheStart()
{
    TestHome home;
    Setup s;
    PrepareHistoryAtRest(s, QStringLiteral("<url href=\"https://later.example/\"/>"));
    const QString gui = Platform::dataPath(QStringLiteral("gui-dbu.taldb"));
    // A plain copy left in the folder as if by an earlier run. The handler below removes it before
    // it deciphers, because the copy in the prepared handler does not overwrite.
    QVERIFY(QFile::copy(Platform::dataPath(CDatabaseManager::GetName(CDatabaseManager::Gui)), gui));
    std::promise<void> release;
    // The handler is stored in a std::function, which needs a target that can be copied; a
    // shared_future can be, a plain future cannot.
    const std::shared_future<void> released = release.get_future().share();
    QThread *const caller = QThread::currentThread();
    std::atomic<bool> besideCaller = false;
    // The prepared handler is captured by value before the new one is assigned, so the call at the
    // end reaches the old handler and not this one again.
    s.launcher.handler = [decipher = s.launcher.handler, released, caller, gui, &besideCaller](int command,
                                                                                                int argument) {
        if (argument == ILauncherLink::AllButHistoryAndAddresses) {
            besideCaller = QThread::currentThread() != caller;
            released.wait();
            QFile::remove(gui);
        }
        return decipher(command, argument);
    };

    // Returns while the worker is still waiting in the handler. If it waited for the launcher
    // itself, the release on the next line would not be reached and the test would hang.
    s.manager.DecipherAhead({CDatabaseManager::History}, {CDatabaseManager::Address});
    release.set_value();
    QVERIFY(s.manager.InitDatabases({CDatabaseManager::History}, {CDatabaseManager::Address}));
    QVERIFY(besideCaller);
    const Command allButTwo{ILauncherLink::DecipherDatabases, ILauncherLink::AllButHistoryAndAddresses, true};
    // InitDatabases uses the answer to the request made ahead, so the launcher hears it once in
    // all.
    QCOMPARE(s.launcher.commands.count(allButTwo), 1);
    QCOMPARE(s.manager.Outcome(CDatabaseManager::Gui).source, CDatabaseManager::LoadOutcome::AtRest);
    QVERIFY(Contains(s.manager.GetDatabase(CDatabaseManager::Gui), QStringLiteral("<database id=\"100\">")));
    QVERIFY(s.notices.isEmpty());
}

void DatabasesTest::launcherTimeOutStopsStartUp_data()
{
    // The column command is the one that fails, and failure is the answer it gets. The restore row
    // needs a first start: with no working files, the history's backup is what makes the manager
    // ask for a restore.
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("firstStart");
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("said");
    const int timedOut = ILauncherLink::TimedOut;
    QTest::newRow("decipher all") << int(ILauncherLink::DecipherDatabases) << false << timedOut << "in time";
    QTest::newRow("restore") << int(ILauncherLink::RestoreDatabases) << true << timedOut << "in time";
    QTest::newRow("decipher all, launcher ended")
        << int(ILauncherLink::DecipherDatabases) << false << int(ILauncherLink::Lost)
        << "its launcher ended while opening the databases";
}

void DatabasesTest::launcherTimeOutStopsStartUp()
{
    QFETCH(int, command);
    QFETCH(bool, firstStart);
    QFETCH(int, failure);
    QFETCH(QString, said);
    TestHome home;
    if (!firstStart) {
        Setup first;
        QVERIFY(first.manager.InitDatabases());
    }
    // A backup for the missing history, so that the start-up asks for it.
    QVERIFY(QDir().mkpath(Platform::dataPath(QStringLiteral("db-bk"))));
    WriteAll(Platform::dataPath(QStringLiteral("db-bk/history-dbu")), "backup");
    Setup s;
    // Every other command succeeds, so the failure of the start can be traced to the command under
    // test.
    s.launcher.handler = [command, failure](int sent, int) { return sent == command ? failure : 1; };
    QVERIFY(!s.manager.InitDatabases());
    QVERIFY2(s.manager.LastError().contains(said), qPrintable(s.manager.LastError()));
    // After a failed start the plain files may be all that is readable, so no deletion may have
    // been sent.
    for (const Command &sent : s.launcher.commands)
        QVERIFY(sent.command != ILauncherLink::DeleteDatabaseFiles);
}

// Which call makes the manager want the database: InitDatabases, the first GetDatabase, or
// LoadDeferred. The values travel through the test data as int.
enum LoadTime { AtStart, OnFirstUse, Later };

void DatabasesTest::launcherGoneLeavesEncipheredDataAlone_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("when");
    QTest::addColumn<bool>("onlyInBackup");
    QTest::addColumn<int>("reply");
    const int gone = ILauncherLink::NoLauncher;
    const int favorites = CDatabaseManager::Favorites;
    const int address = CDatabaseManager::Address;
    const int history = CDatabaseManager::History;
    QTest::newRow("start, decipher, launcher gone") << favorites << int(AtStart) << false << gone;
    QTest::newRow("start, decipher, launcher ended") << favorites << int(AtStart) << false << int(ILauncherLink::Lost);
    QTest::newRow("start, restore, launcher gone") << favorites << int(AtStart) << true << gone;
    QTest::newRow("first use, decipher, launcher gone") << address << int(OnFirstUse) << false << gone;
    QTest::newRow("first use, restore, launcher gone") << address << int(OnFirstUse) << true << gone;
    QTest::newRow("later, decipher, launcher gone") << history << int(Later) << false << gone;
    QTest::newRow("later, decipher, timed out") << history << int(Later) << false << int(ILauncherLink::TimedOut);
}

// A launcher that did not decipher or restore a database says nothing of its
// enciphered file: it is neither called damaged nor set aside, replaced or
// saved over, and the user is told.
void DatabasesTest::launcherGoneLeavesEncipheredDataAlone()
{
    QFETCH(int, type);
    QFETCH(int, when);
    QFETCH(bool, onlyInBackup);
    QFETCH(int, reply);
    TestHome home;
    {
        Setup first;
        QVERIFY(first.manager.InitDatabases());
    }
    Setup s;
    // Without its working file the database exists only as the enciphered file written below,
    // either at rest or as a backup. The first kind leads to a decipher request, the second to a
    // restore request.
    QVERIFY(QFile::remove(s.manager.GetPath(type)));
    QVERIFY(QDir().mkpath(Platform::dataPath(QStringLiteral("db-bk"))));
    const QString kept = onlyInBackup ? s.manager.BackupPath(type, 1) : Platform::dataPath(CDatabaseManager::GetName(type));
    WriteAll(kept, "enciphered data");
    // The decipher of the rest is done; whatever is asked for this database is not.
    s.launcher.handler = [reply](int command, int argument) {
        // Requests that cover many databases succeed although no file appears, and so do
        // deletions. A request for a single database gets the failure under test.
        const bool ofAll = argument == ILauncherLink::AllDatabases || argument == ILauncherLink::AllButHistory
                           || argument == ILauncherLink::AllButHistoryAndAddresses;
        return command == ILauncherLink::DeleteDatabaseFiles || ofAll ? 1 : reply;
    };

    QString told;
    // A database needed at the start makes the start fail and is explained by LastError. One
    // wanted later leaves the start successful and is explained by notices.
    if (when == AtStart) {
        QVERIFY(!s.manager.InitDatabases());
        told = s.manager.LastError();
    } else if (when == OnFirstUse) {
        QVERIFY(s.manager.InitDatabases({}, {type}));
        // Called for its effect only: it triggers the load that the launcher will not serve.
        s.manager.GetDatabase(type);
        told = s.notices.join(QLatin1Char('\n'));
    } else {
        QVERIFY(s.manager.InitDatabases({type}));
        QVERIFY(!s.manager.LoadDeferred());
        told = s.notices.join(QLatin1Char('\n'));
    }
    QVERIFY2(told.contains(DatabaseWords::OfDatabase(type)) || told.contains(QStringLiteral("the databases")),
             qPrintable(told));
    // The person reads what the file holds, not its name on disk.
    QVERIFY2(!told.contains(QStringLiteral("-dbu")), qPrintable(told));
    QVERIFY2(told.contains(reply == ILauncherLink::TimedOut ? QStringLiteral("in time") : QStringLiteral("ended")),
             qPrintable(told));
    QVERIFY2(!told.contains(QStringLiteral("defaults")) && !told.contains(QStringLiteral("could not be read")),
             qPrintable(told));
    QVERIFY(!s.manager.IsLoaded(type));
    QCOMPARE(s.manager.DamagedDatabases(), QStringList());
    // Saving all succeeds and leaves the unloaded database out; no working file may appear, since
    // it would later count as newer than the enciphered data.
    QVERIFY(s.manager.SaveDatabase(CDatabaseManager::All, true));
    QVERIFY(!QFile::exists(s.manager.GetPath(type)));
    QCOMPARE(ReadFileBytes(kept), QByteArray("enciphered data"));
    QCOMPARE(QDir(Platform::dataFolder()).entryList({QStringLiteral("*.damaged*")}, QDir::Files), QStringList());
}

void DatabasesTest::saveRoundTripIsByteIdentical()
{
    TestHome home;
    {
        Setup first;
        QVERIFY(first.manager.InitDatabases());
    }
    QHash<int, QByteArray> before;
    // Reads what the first manager wrote from the defaults, the language file included. Below,
    // that file needs its own save again, because All does not cover it.
    for (int type = 1; type <= CDatabaseManager::Count; ++type)
        before.insert(type, ReadFileBytes(Platform::dataPath(CDatabaseManager::GetName(type) + QStringLiteral(".taldb"))));

    Setup s;
    QVERIFY(s.manager.InitDatabases());
    QVERIFY(s.manager.SaveDatabase(CDatabaseManager::All, true));
    QVERIFY(s.manager.SaveDatabase(CDatabaseManager::Lang, true));
    for (int type = 1; type <= CDatabaseManager::Count; ++type)
        QCOMPARE(ReadFileBytes(s.manager.GetPath(type)), before.value(type));
}

// The shipped wording reaches a fresh home only: a language file a person
// already has keeps its own texts through a start and a save.
void DatabasesTest::languageFileOfAPersonKeepsItsTexts()
{
    TestHome home;
    const QString path = Platform::dataPath(CDatabaseManager::GetName(CDatabaseManager::Lang) + QStringLiteral(".taldb"));
    {
        Setup first;
        QVERIFY(first.manager.InitDatabases());
        QCOMPARE(first.lang.GetString(Text::DownloadPathLabel, 0), QStringLiteral("Download Path:"));
    }
    const QByteArray shipped = ReadFileBytes(path);
    // Two bytes make one code unit, hence half the byte count as the length.
    QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(shipped.constData()), shipped.size() / 2);
    const QString shippedLine = QStringLiteral("<obj id=\"10529\" label=\"Download Path:\"");
    // Without this line in the file the replacement would change nothing, and the test would
    // compare the shipped file with itself.
    QVERIFY(text.contains(shippedLine));
    text.replace(shippedLine, QStringLiteral("<obj id=\"10529\" label=\"Download folder:\""));
    const QByteArray own = Utf16(text);
    WriteAll(path, own);

    Setup s;
    QVERIFY(s.manager.InitDatabases());
    QCOMPARE(s.lang.GetString(Text::DownloadPathLabel, 0), QStringLiteral("Download folder:"));
    QVERIFY(s.manager.SaveDatabase(CDatabaseManager::Lang, true));
    // Both the changed text and the rest of the file must come back byte for byte, so a save must
    // not merge in the shipped wording.
    QCOMPARE(ReadFileBytes(s.manager.GetPath(CDatabaseManager::Lang)), own);
    QVERIFY(s.notices.isEmpty());
}

void DatabasesTest::saveFlagsAndNumbers()
{
    TestHome home;
    {
        Setup first;
        QVERIFY(first.manager.InitDatabases());
    }
    Setup s;
    QVERIFY(s.manager.InitDatabases());
    // With every file gone, a file that exists afterwards was written by the save just called.
    for (int type = 1; type <= CDatabaseManager::Count; ++type)
        QVERIFY(QFile::remove(s.manager.GetPath(type)));

    // With false as second argument the call reports success and writes nothing, as the missing
    // favorites file shows. With true the files come back, except for the language file.
    QVERIFY(s.manager.SaveDatabase(CDatabaseManager::All, false));
    QVERIFY(s.manager.SaveDatabase(CDatabaseManager::Favorites, false));
    QVERIFY(!QFile::exists(s.manager.GetPath(CDatabaseManager::Favorites)));
    QVERIFY(s.manager.SaveDatabase(CDatabaseManager::All, true));
    QVERIFY(QFile::exists(s.manager.GetPath(CDatabaseManager::Favorites)));
    QVERIFY(!QFile::exists(s.manager.GetPath(CDatabaseManager::Lang)));

    // The language file has no list of lines to hand out, and 11 lies beyond the last database.
    // These calls fail quietly, without a notice.
    QVERIFY(!s.manager.GetDatabase(CDatabaseManager::Lang));
    QVERIFY(!s.manager.GetDatabase(11));
    QVERIFY(!s.manager.LoadDatabase(11));
    QVERIFY(!s.manager.SaveDatabase(11, true));
    QVERIFY(s.notices.isEmpty());
}

void DatabasesTest::onlyAChangedDatabaseIsWrittenAgain_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("written");
    QTest::newRow("untouched") << QStringLiteral("none") << false;
    QTest::newRow("a line edited in place") << QStringLiteral("edit") << true;
    QTest::newRow("a character replaced in place") << QStringLiteral("replace") << true;
    QTest::newRow("a line added") << QStringLiteral("add") << true;
    QTest::newRow("edited, then edited back") << QStringLiteral("edit back") << false;
    QTest::newRow("its file rewritten by someone else") << QStringLiteral("file rewritten") << true;
    QTest::newRow("its file gone, nothing at rest") << QStringLiteral("file gone") << true;
    QTest::newRow("its file put at rest and deleted") << QStringLiteral("at rest") << false;
    QTest::newRow("put at rest, then a line added") << QStringLiteral("at rest, add") << true;
}

void DatabasesTest::linesReplacedSinceTheLastWriteGoWithTheProcessAtTheClose_data()
{
    QTest::addColumn<bool>("exiting");
    QTest::newRow("during the run: freed") << false;
    QTest::newRow("at the close: left to the process's end") << true;
}

// The lines as last written may be all that holds the texts a close has
// replaced (the typed list cut from 100,000 lines): at the close they are
// not freed one by one. The save itself is the same.
void DatabasesTest::linesReplacedSinceTheLastWriteGoWithTheProcessAtTheClose()
{
    QFETCH(bool, exiting);
    TestHome home;
    {
        Setup first;
        QVERIFY(first.manager.InitDatabases());
    }
    Setup s;
    QVERIFY(s.manager.InitDatabases());
    // The list itself and not a copy, so the edits below change the loaded database.
    std::list<QString> &lines = s.manager.GetDatabase(CDatabaseManager::Favorites)->GetList();
    // Shares its text with the line in the list and with the manager's record of the lines as last
    // written. The edit on the next line detaches only the list's own string, so afterwards this
    // copy is shared with that record alone.
    const QString replaced = lines.front();
    lines.front()[lines.front().indexOf(QLatin1Char('"')) + 1] = QLatin1Char('X');
    QVERIFY(!replaced.isDetached());
    if (exiting)
        s.manager.LeaveReplacedLinesToProcessEnd();
    // The switch belongs to XmlObj and not to this manager, so it has to be turned back for the
    // tests that follow, also when a check returns early.
    const auto running = qScopeGuard([] { XmlObj::LeaveReplacedLinesToProcessEnd(false); });
    QVERIFY(s.manager.SaveDatabase(CDatabaseManager::Favorites, true));
    QCOMPARE(ReadFileBytes(s.manager.GetPath(CDatabaseManager::Favorites)), FileLines(ListOf(lines)));
    // Tells whether the old line was freed. During the run the save replaces its record, and this
    // copy becomes the sole owner, so isDetached is true. At the close the record is left alone,
    // and the text stays shared.
    QCOMPARE(replaced.isDetached(), !exiting);
}

// What a save leaves on disk for a database loaded at the start and changed
// (or not) since, and what the next start reads.
void DatabasesTest::onlyAChangedDatabaseIsWrittenAgain()
{
    QFETCH(QString, change);
    QFETCH(bool, written);
    TestHome home;
    {
        Setup first;
        QVERIFY(first.manager.InitDatabases());
    }
    Setup s;
    QVERIFY(s.manager.InitDatabases());
    const QString path = s.manager.GetPath(CDatabaseManager::Favorites);
    const QString atRest = Platform::dataPath(CDatabaseManager::GetName(CDatabaseManager::Favorites));
    std::list<QString> &lines = s.manager.GetDatabase(CDatabaseManager::Favorites)->GetList();
    const QByteArray before = ReadFileBytes(path);
    // What the launcher does at a save on idle: the file goes at rest, then the plain copy.
    if (change.startsWith(QStringLiteral("at rest")))
        QVERIFY(QFile::rename(path, atRest));
    // Both rows add a space, and "edit back" removes it again below. The lines then equal those on
    // disk, so nothing is to be written even though the list was touched.
    if (change == QStringLiteral("edit") || change == QStringLiteral("edit back"))
        lines.back().append(QLatin1Char(' '));
    if (change == QStringLiteral("edit back"))
        lines.back().chop(1);
    // Replaces the first character of the first attribute's value. The length stays the same, so
    // the change shows only when the text itself is compared.
    if (change == QStringLiteral("replace"))
        lines.front()[lines.front().indexOf(QLatin1Char('"')) + 1] = QLatin1Char('X');
    if (change.endsWith(QStringLiteral("add")))
        lines.insert(std::prev(lines.end()), QStringLiteral("\t<note/>"));
    // Here the lines in memory are unchanged and the file on disk is not what the manager left, so
    // the save has to write it again.
    if (change == QStringLiteral("file rewritten"))
        WriteAll(path, Utf16(QStringLiteral("<program>\r\n</program>\r\n")));
    if (change == QStringLiteral("file gone"))
        QVERIFY(QFile::remove(path));
    // Taken after the change and before the save; there is no value where the file does not exist.
    // Comparing stamps reveals a write even when it would leave the same bytes.
    const std::optional<FileStamp> stamp = FileStamp::of(path);
    const std::optional<FileStamp> atRestStamp = FileStamp::of(atRest);
    const std::list<QString> expected = lines;

    QVERIFY(s.manager.SaveDatabase(CDatabaseManager::All, true));
    if (!written) {
        QCOMPARE(FileStamp::of(path), stamp);
        QCOMPARE(FileStamp::of(atRest), atRestStamp);
        // In the "at rest" row there is no working file, so the bytes are read from the at-rest
        // file instead.
        QCOMPARE(ReadFileBytes(stamp ? path : atRest), before);
        return;
    }
    QVERIFY(FileStamp::of(path) != stamp);
    QCOMPARE(FileStamp::of(atRest), atRestStamp);
    // Written once: a second save finds it as it left it.
    const std::optional<FileStamp> saved = FileStamp::of(path);
    QVERIFY(s.manager.SaveDatabase(CDatabaseManager::Favorites, true));
    QCOMPARE(FileStamp::of(path), saved);
    // Leaves the new working file as the only source, so that the next start reads what this save
    // wrote.
    if (change.startsWith(QStringLiteral("at rest")))
        QVERIFY(QFile::remove(atRest));
    Setup next;
    QVERIFY(next.manager.InitDatabases());
    const std::list<QString> &reloaded = next.manager.GetDatabase(CDatabaseManager::Favorites)->GetList();
    QVERIFY(reloaded == expected);
}

void DatabasesTest::aChangeAfterASaveIsWrittenWhateverItsRoad_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<bool>("written");
    QTest::newRow("a line added") << QStringLiteral("insert") << true;
    QTest::newRow("a line removed") << QStringLiteral("remove") << true;
    QTest::newRow("a line edited through its node") << QStringLiteral("node") << true;
    QTest::newRow("a line edited in the list handed out") << QStringLiteral("list") << true;
    QTest::newRow("the lines replaced") << QStringLiteral("assign") << true;
    QTest::newRow("the list handed out, left as it was") << QStringLiteral("list untouched") << false;
    QTest::newRow("read line by line") << QStringLiteral("walk") << false;
}

// A save that found the database unchanged, then a change by one of the
// roads a feature has to its document: the next save writes it, and the
// next start reads it.
void DatabasesTest::aChangeAfterASaveIsWrittenWhateverItsRoad()
{
    QFETCH(QString, road);
    QFETCH(bool, written);
    TestHome home;
    {
        Setup first;
        QVERIFY(first.manager.InitDatabases());
    }
    Setup s;
    QVERIFY(s.manager.InitDatabases());
    const QString path = s.manager.GetPath(CDatabaseManager::Favorites);
    const std::optional<FileStamp> loaded = FileStamp::of(path);
    // Nothing has changed since the load, so this save leaves the file alone. It puts the manager
    // in the state the test is about, in which it already knows the database as unchanged.
    QVERIFY(s.manager.SaveDatabase(CDatabaseManager::All, true));
    QCOMPARE(FileStamp::of(path), loaded);

    XmlObj::Lines &lines = *s.manager.GetDatabase(CDatabaseManager::Favorites);
    const QString note = QStringLiteral("\t<note/>");
    if (road == QStringLiteral("insert"))
        lines.Insert(note, 1);
    if (road == QStringLiteral("remove"))
        lines.RemoveAt(1);
    // Edits the string through a pointer into the list, so no method of the list sees the new
    // text.
    if (road == QStringLiteral("node"))
        lines.GetNodeValue(lines.GetNodeAt(1))->append(note);
    if (road == QStringLiteral("list"))
        lines.GetList().front().append(u' ');
    if (road == QStringLiteral("assign")) {
        // The copy is taken through the const access, because the non-const GetList is one of the
        // roads tested here. Only Assign then changes the document.
        std::list<QString> replaced = std::as_const(lines).GetList();
        replaced.insert(std::next(replaced.begin()), note);
        lines.Assign(replaced);
    }
    // Asking for the list in a form that can be edited might mean a change to come, yet without
    // one the save must not write.
    if (road == QStringLiteral("list untouched"))
        lines.GetList();
    QString line;
    if (road == QStringLiteral("walk")) {
        for (bool ok = lines.GetFirst(line); ok; ok = lines.GetNext(line)) {}
    }
    // Read through the const access so that noting the expected lines does not count as another
    // road to the document.
    const std::list<QString> expected = std::as_const(lines).GetList();

    QVERIFY(s.manager.SaveDatabase(CDatabaseManager::All, true));
    QCOMPARE(FileStamp::of(path) != loaded, written);
    // Found as it was left, by its lines or by its revision.
    const std::optional<FileStamp> saved = FileStamp::of(path);
    QVERIFY(s.manager.SaveDatabase(CDatabaseManager::All, true));
    QCOMPARE(FileStamp::of(path), saved);
    Setup next;
    QVERIFY(next.manager.InitDatabases());
    QVERIFY(std::as_const(*next.manager.GetDatabase(CDatabaseManager::Favorites)).GetList() == expected);
}

TALIRO_TEST_GUILESS_MAIN(DatabasesTest)

void DatabasesTest::historyWrittenInBackgroundGoesAtRestWhole_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("unchanged after the copy") << QStringLiteral("none");
    QTest::newRow("changed after the copy") << QStringLiteral("edit");
    QTest::newRow("the write fails") << QStringLiteral("fail");
}

// The close's write of the history on a worker: the launcher is asked to
// encipher only once the file is whole on disk, a save of the same lines
// meanwhile writes nothing more, a change after the copy is written after
// it, and what was written comes back after a restart.
void DatabasesTest::historyWrittenInBackgroundGoesAtRestWhole()
{
    QFETCH(QString, change);
    constexpr int history = CDatabaseManager::History;
    TestHome home;
    {
        Setup first;
        QVERIFY(first.manager.InitDatabases());
    }
    Setup s;
    QVERIFY(s.manager.InitDatabases());
    const QString working = s.manager.GetPath(history);
    const QString atRest = Platform::dataPath(CDatabaseManager::GetName(history));
    // The launcher's encipher (a plain copy stands for the cipher): the file
    // as it finds it goes at rest, then the plain file goes.
    QByteArray enciphered;
    const auto putAtRest = [&] {
        // Read at the moment of the request, so the checks below see the file as the launcher
        // would find it. The old at-rest file is removed first because rename does not overwrite.
        enciphered = ReadFileBytes(working);
        QFile::remove(atRest);
        return QFile::rename(working, atRest);
    };
    s.launcher.handler = [&](int command, int argument) {
        if (command == LauncherCommand::Encipher && argument == CDatabaseManager::GetLauncherId(history))
            putAtRest();
        return 1;
    };
    const QString kept = QStringLiteral("<url href=\"https://kept.example/\"/>");
    const QString later = QStringLiteral("<url href=\"https://later.example/\"/>");
    s.manager.GetDatabase(history)->Insert(kept, 2);
    // A folder where the file goes makes every write of it fail.
    if (change == QStringLiteral("fail"))
        QVERIFY(QFile::remove(working) && QDir().mkdir(working));

    s.manager.SaveInBackground(history);
    // Changes the document after SaveInBackground has taken its lines, so the worker's file must
    // not be expected to hold this line.
    if (change == QStringLiteral("edit"))
        s.manager.GetDatabase(history)->Insert(later, 2);
    QVERIFY(s.manager.SaveDatabase(CDatabaseManager::All, true));
    // Waits for the worker and reports whether its write succeeded. The save of all before it
    // succeeds in every row, even where the background write fails.
    QCOMPARE(s.manager.FinishBackgroundSave(), change != QStringLiteral("fail"));
    const QList<Command> encipher{{LauncherCommand::Encipher, CDatabaseManager::GetLauncherId(history), false}};
    // The first three commands are those of the start: one decipher and two deletions. After a
    // failed write no encipher may follow, since there is no complete file to put at rest.
    QCOMPARE(s.launcher.commands.mid(3), change == QStringLiteral("fail") ? QList<Command>() : encipher);
    if (change == QStringLiteral("fail")) {
        QVERIFY(!QFileInfo::exists(atRest));
        return;
    }
    // The added line and the closing line together show that the file was complete when the
    // launcher was asked.
    QVERIFY(enciphered.contains(Utf16(kept)));
    QVERIFY(enciphered.endsWith(Utf16(QStringLiteral("</program>\r\n"))));
    // The lines at rest are not written again; those changed since are.
    QCOMPARE(QFileInfo::exists(working), change == QStringLiteral("edit"));
    QVERIFY(s.manager.SaveDatabase(CDatabaseManager::All, true));
    QCOMPARE(QFileInfo::exists(working), change == QStringLiteral("edit"));
    // In the "edit" row the newer working file takes the place of the one at rest, as a further
    // encipher would do, so that the restart below reads both lines.
    if (QFileInfo::exists(working))
        QVERIFY(putAtRest());

    Setup next;
    next.launcher.handler = [&](int command, int) {
        if (command == ILauncherLink::DecipherDatabases)
            QFile::copy(atRest, working);
        return 1;
    };
    QVERIFY(next.manager.InitDatabases());
    QVERIFY(Contains(next.manager.GetDatabase(history), QStringLiteral("https://kept.example/")));
    QCOMPARE(Contains(next.manager.GetDatabase(history), QStringLiteral("https://later.example/")),
             change == QStringLiteral("edit"));
}

void DatabasesTest::journalLinesFollowTheDocumentApart_data()
{
    QTest::addColumn<bool>("withDocument");
    QTest::addColumn<int>("journals");
    QTest::newRow("document and a journal") << true << 1;
    QTest::newRow("document and two journals") << true << 2;
    QTest::newRow("a journal only") << false << 1;
}

// What the launcher deciphers from a history with journals appended: the
// document's lines are those before the first marker, checked as ever; the
// journal lines are kept apart for the history store, in file order. A file
// of journals only has no document: the defaults stand in, and the journal
// is written back after them so it is not lost.
void DatabasesTest::journalLinesFollowTheDocumentApart()
{
    QFETCH(bool, withDocument);
    QFETCH(int, journals);
    constexpr int history = CDatabaseManager::History;
    TestHome home;
    {
        Setup first;
        QVERIFY(first.manager.InitDatabases());
    }
    const QString working = Platform::dataPath(CDatabaseManager::GetName(history)) + QStringLiteral(".taldb");
    const QString atRest = Platform::dataPath(CDatabaseManager::GetName(history));
    // Default lines with one more address. Its hits value is 5 here and 6 and 7 in the journals,
    // so lines that ended up on the wrong side would show in the comparison.
    QStringList document = ListOf(CDatabaseManager::DefaultLines(history).GetList());
    document.insert(2, QStringLiteral("<url href=\"https://a.example/\" hits=\"5\"/>"));
    const QStringList first{QStringLiteral("\t\t<url href=\"https://a.example/\" hits=\"6\"/>"),
                            QStringLiteral("\t\t<url href=\"https://b.example/\" hits=\"1\"/>")};
    const QStringList second{QStringLiteral("\t\t<url href=\"https://a.example/\" hits=\"7\"/>")};
    const QString marker = DatabaseJournal::Marker.toString();
    QStringList file = withDocument ? document : QStringList();
    QStringList journal = first;
    // With two journals the file reads: document, marker, two lines, marker, one line. The
    // expected journal is the three lines without the markers.
    file << marker << first;
    if (journals == 2) {
        file << marker << second;
        journal << second;
    }
    QFile::remove(working);
    QVERIFY(WriteFileBytes(atRest, FileLines(file)));
    // Ties the marker's two forms together: the marker written as an ordinary line must give the
    // bytes that MarkerBytes returns.
    QVERIFY(ReadFileBytes(atRest).contains(DatabaseJournal::MarkerBytes()));

    Setup s;
    s.launcher.handler = [&](int command, int) {
        if (command == ILauncherLink::DecipherDatabases && !QFileInfo::exists(working))
            QFile::copy(atRest, working);
        return 1;
    };
    QVERIFY(s.manager.InitDatabases());
    QCOMPARE(s.manager.DamagedDatabases(), QStringList());
    QCOMPARE(s.notices, QStringList());
    const CDatabaseManager::LoadOutcome outcome = s.manager.Outcome(history);
    QCOMPARE(outcome.source, withDocument ? CDatabaseManager::LoadOutcome::AtRest
                                          : CDatabaseManager::LoadOutcome::Defaults);
    QCOMPARE(outcome.repairedSections, QStringList());
    const QStringList expected = withDocument ? document : ListOf(CDatabaseManager::DefaultLines(history).GetList());
    // No journal line may appear among the document's lines; merging them is left to whoever takes
    // the journal.
    QCOMPARE(ListOf(s.manager.GetDatabase(history)->GetList()), expected);
    QVERIFY(s.manager.HasJournal(history));
    if (!withDocument) {
        // The defaults went to the working file with the journal after them.
        CXmlFileStream back;
        // ReadDatabase returns an empty text when the file can be read.
        QCOMPARE(CDatabaseManager::ReadDatabase(working, back), QString());
        QCOMPARE(ListOf(back.GetLines().GetList()), expected);
        QCOMPARE(back.JournalLines(), journal);
    }
    // Taking the journal hands the lines over once; afterwards the manager has none for this
    // database.
    QCOMPARE(s.manager.TakeJournal(history), journal);
    QVERIFY(!s.manager.HasJournal(history));
}

void DatabasesTest::journalIsWholeOnDiskBeforeTheLauncherAppendsIt_data()
{
    QTest::addColumn<bool>("fails");
    QTest::newRow("written") << false;
    QTest::newRow("the write fails") << true;
}

// The exit's journal: written on a worker, complete on disk when the
// launcher is asked to append it, a save of the unchanged lines meanwhile
// writes nothing whole over it; a failed journal makes the whole write.
void DatabasesTest::journalIsWholeOnDiskBeforeTheLauncherAppendsIt()
{
    QFETCH(bool, fails);
    constexpr int history = CDatabaseManager::History;
    TestHome home;
    {
        Setup first;
        QVERIFY(first.manager.InitDatabases());
    }
    const QString working = Platform::dataPath(CDatabaseManager::GetName(history)) + QStringLiteral(".taldb");
    const QString atRest = Platform::dataPath(CDatabaseManager::GetName(history));
    // The document has to be at rest, since the journal is meant to be added behind it.
    QVERIFY(QFile::rename(working, atRest));
    const QByteArray document = ReadFileBytes(atRest);
    QByteArray appended;
    Setup s;
    s.launcher.handler = [&](int command, int argument) {
        if (command == ILauncherLink::DecipherDatabases && !QFileInfo::exists(working))
            QFile::copy(atRest, working);
        // Deciphered unchanged, the working file goes.
        if (command == ILauncherLink::DeleteDatabaseFiles)
            QFile::remove(working);
        // Keeps the bytes found at the moment of the request and removes the working file. It does
        // not append them, so the at-rest file must stay exactly the document in both rows.
        if (command == LauncherCommand::Encipher && argument == CDatabaseManager::GetLauncherId(history)) {
            appended = ReadFileBytes(working);
            QFile::remove(working);
        }
        return 1;
    };
    QVERIFY(s.manager.InitDatabases());
    QVERIFY(!QFileInfo::exists(working));
    QVERIFY(s.manager.CanAppendJournal(history));
    // A link to nowhere: the path reads as free, and every write to it fails.
    if (fails)
        QVERIFY(QFile::link(home.path() + QStringLiteral("/missing/folder/file"), working));
    // Counts the calls of the fallback passed on the next lines, which stands for writing the
    // whole history. It is captured by reference and has to live until FinishBackgroundSave has
    // returned.
    int wholeWrites = 0;
    const QStringList lines{QStringLiteral("\t\t<url href=\"https://visited.example/\"/>")};
    QVERIFY(s.manager.SaveJournalInBackground(history, lines, [&] { return ++wholeWrites > 0; }));
    // With a journal under way and the lines unchanged, neither this call nor the save of all may
    // write the whole document.
    s.manager.SaveInBackground(history);
    QVERIFY(s.manager.SaveDatabase(CDatabaseManager::All, true));
    // True in both rows: when the journal cannot be written, the fallback runs and its success
    // counts.
    QVERIFY(s.manager.FinishBackgroundSave());
    QCOMPARE(wholeWrites, fails ? 1 : 0);
    const auto encipher = [&] {
        return std::count(s.launcher.commands.begin(), s.launcher.commands.end(),
                          Command{LauncherCommand::Encipher, CDatabaseManager::GetLauncherId(history), false});
    };
    // After a failed journal there is no file for the launcher to append, so it is not asked.
    QCOMPARE(encipher(), fails ? 0 : 1);
    QCOMPARE(ReadFileBytes(atRest), document);
    if (fails)
        return;
    // The working file holds the marker and the new line and nothing of the document, which is why
    // it may only be appended and not take the document's place.
    QCOMPARE(appended, DatabaseJournal::MarkerBytes() + FileLines(lines));
    // Once appended, nothing asks for a write of the unchanged lines.
    QVERIFY(s.manager.SaveDatabase(CDatabaseManager::All, true));
    QVERIFY(!QFileInfo::exists(working));
    QCOMPARE(encipher(), 1);
}

void DatabasesTest::journalLeftPlainNeverReplacesTheDocument_data()
{
    QTest::addColumn<QString>("atRestState");
    QTest::newRow("document at rest") << u"document"_s;
    // A launcher killed in its own append left half a journal at the end.
    QTest::newRow("document with a torn end at rest") << u"torn"_s;
    QTest::newRow("nothing at rest") << u"nothing"_s;
}

// The browser puts the working files at rest itself when its launcher has
// ended, as the launcher does: a journal goes after the document at rest
// (enciphered over it, it would leave the few lines it holds in place of the
// whole document). Behind a torn end it would be lost with that end: it
// waits, plain, for the next start, which cuts the tear off first. With
// nothing at rest it is all there is.
void DatabasesTest::journalLeftPlainNeverReplacesTheDocument()
{
    QFETCH(QString, atRestState);
    TestHome home;
    // This test uses the real cipher and a real key instead of the copying launcher, because it
    // checks what the appended bytes decipher to.
    CCryptoInterface crypto;
    QVERIFY(crypto.Init(CCryptoInterface::libraryPath()));
    const DatabaseKey::Result key = DatabaseKey::load(false);
    QVERIFY2(key.error.isEmpty(), qPrintable(key.error));
    const QString name = CDatabaseManager::GetName(CDatabaseManager::History);
    const QString working = Platform::dataPath(name) + QStringLiteral(".taldb");
    const QString atRest = Platform::dataPath(name);
    const QByteArray document = FileLines(ListOf(CDatabaseManager::DefaultLines(CDatabaseManager::History).GetList()));
    // The code under test puts the document at rest itself, so its enciphered form is the one a
    // later append will meet.
    if (atRestState != u"nothing"_s) {
        QVERIFY(WriteFileBytes(working, document));
        QVERIFY(PlainDatabases::PutAtRest(home.dataFolder(), crypto).kept.isEmpty());
        QVERIFY(!QFileInfo::exists(working));
    }
    const QByteArray journal =
        DatabaseJournal::MarkerBytes() + FileLines({QStringLiteral("\t\t<url href=\"https://visited.example/\"/>")});
    // Makes a torn end by enciphering a journal separately and adding the first half of the result
    // behind the document, as an append that stopped midway would leave it.
    if (atRestState == u"torn"_s) {
        QVERIFY(WriteFileBytes(working, journal));
        const QString sealed = home.path() + QStringLiteral("/sealed");
        QVERIFY(crypto.CipherFile(working, sealed, key.key, CCryptoInterface::Encipher));
        const QByteArray whole = ReadFileBytes(sealed);
        QVERIFY(WriteFileBytes(atRest, ReadFileBytes(atRest) + whole.left(whole.size() / 2)));
    }
    // The at-rest file as it is before the second call; it is empty in the "nothing" row, where
    // the startsWith check below then holds for any content.
    const QByteArray enciphered = ReadFileBytes(atRest);
    QVERIFY(WriteFileBytes(working, journal));

    const PlainDatabases::Result result = PlainDatabases::PutAtRest(home.dataFolder(), crypto);
    const QString deciphered = home.path() + QStringLiteral("/deciphered");
    if (atRestState == u"torn"_s) {
        // The journal is reported as kept together with a reason in words, and neither the at-rest
        // file nor the plain journal has changed.
        QCOMPARE(result.kept, QStringList{name + QStringLiteral(".taldb")});
        QVERIFY2(result.keptWhy.constFirst().startsWith(u"the latest changes to the history"_s),
                 qPrintable(result.keptWhy.constFirst()));
        QCOMPARE(ReadFileBytes(atRest), enciphered);
        QCOMPARE(ReadFileBytes(working), journal);
        return;
    }
    QCOMPARE(result.kept, QStringList());
    QVERIFY(!QFileInfo::exists(working));
    // The old enciphered bytes are still in front, so the journal was added behind them and the
    // document was not enciphered anew.
    QVERIFY(ReadFileBytes(atRest).startsWith(enciphered));
    QVERIFY(crypto.CipherFile(atRest, deciphered, key.key, CCryptoInterface::Decipher));
    // One decipher of the joined file must give the document followed by the journal, so the
    // appended part is readable together with what stood before it.
    QCOMPARE(ReadFileBytes(deciphered), atRestState == u"document"_s ? document + journal : journal);
}

#include "tst_databases.moc"
