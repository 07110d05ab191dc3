#include "core/program/LauncherLink.h"
#include "core/security/CCryptoInterface.h"
#include "core/storage/CDatabaseManager.h"
#include "core/storage/CXmlFileStream.h"
#include "core/storage/DatabaseJournal.h"
#include "core/storage/PlainDatabases.h"
#include "core/program/LauncherSettings.h"
#include "core/storage/BackupGenerations.h"
#include "launcher/DatabaseFiles.h"
#include "platform/DataFolder.h"
#include "platform/Link.h"
#include "tests/launcher/LauncherProcess.h"
#include "tests/common/FileBytes.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"

#include <QDirIterator>
#include <QProcess>
#include <QtTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// The browser's side of a start-up and a session: its own database loader
// over the real link.
struct BrowserSession
{
    CLauncherLink link;
    CStringTable lang;
    CDatabaseManager manager{lang};

    const QString folder;

    QStringList notices;

    explicit BrowserSession(const QString &dataFolder) : folder(dataFolder)
    {
        manager.SetFolder(folder);
        manager.SetLauncher(&link);
        manager.SetNoticeHandler([this](const QString &text) { notices.append(text); });
    }

    XmlObj::Lines &typed() { return *manager.GetDatabase(CDatabaseManager::Address); }

    // A typed address, at the top of the typed-address section.
    void type(const QString &url)
    {
        auto &lines = typed().GetList();
        const auto section = std::find_if(lines.begin(), lines.end(), [](const QString &line) {
            return line.trimmed().startsWith(u"<database id=\"200\">"_s);
        });
        QVERIFY(section != lines.end());
        lines.insert(std::next(section), u"\t\t<item url=\""_s + url + u"\"/>"_s);
    }

    // History entries, at the top of the history section.
    void visit(const QStringList &urls)
    {
        auto &lines = manager.GetDatabase(CDatabaseManager::History)->GetList();
        const auto section = std::find_if(lines.begin(), lines.end(), [](const QString &line) {
            return line.trimmed().startsWith(u"<database id=\"history\">"_s);
        });
        QVERIFY(section != lines.end());
        for (const QString &url : urls)
            lines.insert(std::next(section), u"\t\t"_s + historyLine(url));
    }

    // The addresses the history holds as its store reads it: the document's
    // entries, then the journals' after it.
    QStringList historyAddresses()
    {
        static const QRegularExpression href(u"href=\"([^\"]+)\""_s);
        const auto &document = std::as_const(*manager.GetDatabase(CDatabaseManager::History)).GetList();
        QStringList lines(document.begin(), document.end());
        lines += manager.TakeJournal(CDatabaseManager::History);
        QStringList addresses;
        for (const QString &line : std::as_const(lines)) {
            const QRegularExpressionMatch match = href.match(line);
            if (match.hasMatch() && !addresses.contains(match.captured(1)))
                addresses.append(match.captured(1));
        }
        addresses.sort();
        return addresses;
    }

    static QString historyLine(const QString &url)
    {
        return u"<url label=\"Page\" href=\"%1\" hit=\"1\" date_created=\"%2\" last_active=\"%2\"/>"_s.arg(
            url, QString::number(QDateTime::currentSecsSinceEpoch()));
    }

    bool holds(const QString &url)
    {
        const auto &lines = std::as_const(typed()).GetList();
        return std::any_of(lines.cbegin(), lines.cend(),
                           [&url](const QString &line) { return line.contains(u"url=\""_s + url + u'"'); });
    }

    // The close's write of the files. The start posted the launcher a
    // delete of the plain files; a save made before the launcher has done it
    // could be the file it deletes, or puts at rest before it goes.
    void save()
    {
        QTRY_VERIFY(QDir(folder).entryList({u"*.taldb"_s}, QDir::Files).isEmpty());
        QVERIFY(manager.SaveDatabase(CDatabaseManager::All, true));
    }

    // The save at close: the files are written, then enciphered.
    void saveAndEncipher()
    {
        save();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(manager.SaveDatabase(CDatabaseManager::Lang, true));
        QCOMPARE(SendLauncherCommand(LauncherCommand::Encipher, ILauncherLink::AllDatabases, true), 1);
    }
};

} // namespace

// The real launcher killed, or its browser dead, at the moments that lost
// data or left plaintext behind: what was saved is there at the next start,
// and no plain database is left on the disk.
class CrashTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void recoveredDataSurvivesASessionThatDies();
    void decipherKilledAtARename_data();
    void decipherKilledAtARename();
    void startKilledAtEachCipherRename_data();
    void startKilledAtEachCipherRename();
    void dataFolderIsPrivate();
    void leftJournalOutlivesALauncherKilledAtItsAppend_data();
    void leftJournalOutlivesALauncherKilledAtItsAppend();
    void historyCutShortLosesAtMostItsLastSegment();
    void backupKilledTwiceKeepsEveryGeneration_data();
    void backupKilledTwiceKeepsEveryGeneration();

private:
    QString path(const QString &name) const { return m_home->dataFolder() + u'/' + name; }
    void startLauncher(const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
    // A launcher that dies just before its K-th rename of a deciphered or
    // enciphered file, or of a file whose name starts with the prefix.
    void startLauncherKilledAt(int rename, const QString &prefix = u".ossaril-"_s);
    // A launcher that dies at its first write to the history's enciphered
    // file, after half of that write's bytes when `half`.
    void startLauncherKilledAtHistoryWrite(bool half);
    void stopLauncher();
    // Plain databases and the cipher's unfinished files, anywhere in the data folder.
    QStringList plaintextLeft() const;
    // Files and folders others may read, write or enter.
    QStringList openToOthers() const;
    // A first session that leaves the databases enciphered, holding one typed address.
    void firstSession(const QString &url);
    // A first session that leaves the history enciphered, holding the addresses.
    void historySession(const QStringList &urls);
    // A session whose close writes the visits as the history's journal, as
    // the browser does after a few visits, and has the launcher add it.
    void journalSession(const QStringList &visits);
    // An orderly start with the history loaded after the rest, as the
    // browser has it: what its history holds, and what it was told.
    void startWithHistory(bool close, QStringList &addresses, QStringList &told);

    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<QProcess> m_launcher;
};

void CrashTest::initTestCase()
{
    // This process stands in for the browser, whose main does the same.
    Platform::keepNewFilesPrivate();
}

void CrashTest::init()
{
    TaliroTestCase::init();
    m_home = std::make_unique<TestHome>();
    // The launcher's start command must not start a real browser: this test is the browser.
    LauncherSettings::setBrowserProgram(u"/bin/true"_s);
}

void CrashTest::cleanup()
{
    EndLauncherProcess(m_launcher);
    m_home.reset();
}

void CrashTest::startLauncher(const QProcessEnvironment &environment)
{
    StartLauncherProcess(m_launcher, environment);
}

void CrashTest::startLauncherKilledAt(int rename, const QString &prefix)
{
    QProcessEnvironment killing = QProcessEnvironment::systemEnvironment();
    killing.insert(u"LD_PRELOAD"_s, QStringLiteral(TALIRO_KILL_AT_RENAME_LIBRARY));
    killing.insert(u"TALIRO_KILL_AT_RENAME"_s, QString::number(rename));
    killing.insert(u"TALIRO_KILL_RENAME_PREFIX"_s, prefix);
    // A sanitizer build's runtime would refuse to come after the preloaded library.
    killing.insert(u"ASAN_OPTIONS"_s, killing.value(u"ASAN_OPTIONS"_s) + u":verify_asan_link_order=0"_s);
    StartLauncherProcess(m_launcher, killing, true);
}

// The exit the browser sends as it ends. The stand-in browser the launcher
// started ends at once; a launcher that has not yet seen it end refuses the
// exit, keeps it, and ends once it has, so either answer may come.
void CrashTest::startLauncherKilledAtHistoryWrite(bool half)
{
    QProcessEnvironment killing = QProcessEnvironment::systemEnvironment();
    killing.insert(u"LD_PRELOAD"_s, QStringLiteral(TALIRO_KILL_AT_WRITE_LIBRARY));
    killing.insert(u"TALIRO_KILL_AT_WRITE"_s, u"1"_s);
    killing.insert(u"TALIRO_KILL_WRITE_FILE"_s, u"/history-dbu"_s);
    killing.insert(u"TALIRO_KILL_WRITE_HALF"_s, half ? u"1"_s : u"0"_s);
    killing.insert(u"ASAN_OPTIONS"_s, killing.value(u"ASAN_OPTIONS"_s) + u":verify_asan_link_order=0"_s);
    startLauncher(killing);
}

void CrashTest::stopLauncher()
{
    const qint64 reply = SendLauncherCommand(LauncherCommand::Exit, 0, true);
    QVERIFY2(reply == 1 || reply == 2, qPrintable(u"the exit answered %1"_s.arg(reply)));
    QVERIFY(m_launcher->waitForFinished(LauncherWaitMs));
    QCOMPARE(m_launcher->exitCode(), 0);
}

QStringList CrashTest::plaintextLeft() const
{
    QStringList left;
    QDirIterator it(m_home->dataFolder(), {u"*.taldb"_s, u".ossaril-*"_s, u"*.tal"_s},
                    QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        left << QDir(m_home->dataFolder()).relativeFilePath(it.next());
    return left;
}

QStringList CrashTest::openToOthers() const
{
    QStringList open;
    QDirIterator it(m_home->dataFolder(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const auto check = [&open, this](const QString &entry) {
        struct stat status;
        if (::lstat(QFile::encodeName(entry).constData(), &status) == 0 && !S_ISLNK(status.st_mode)
            && (status.st_mode & 077))
            open << QDir(m_home->dataFolder()).relativeFilePath(entry) + u' '
                        + QString::number(status.st_mode & 0777, 8);
    };
    check(m_home->dataFolder());
    while (it.hasNext())
        check(it.next());
    return open;
}

void CrashTest::firstSession(const QString &url)
{
    BrowserSession session(m_home->dataFolder());
    QVERIFY2(session.manager.InitDatabases(), qPrintable(session.manager.LastError()));
    session.type(url);
    session.saveAndEncipher();
}

void CrashTest::historySession(const QStringList &urls)
{
    BrowserSession session(m_home->dataFolder());
    QVERIFY2(session.manager.InitDatabases(), qPrintable(session.manager.LastError()));
    session.visit(urls);
    session.saveAndEncipher();
}

void CrashTest::journalSession(const QStringList &visits)
{
    BrowserSession session(m_home->dataFolder());
    QVERIFY2(session.manager.InitDatabases(), qPrintable(session.manager.LastError()));
    QTRY_COMPARE(plaintextLeft(), QStringList());
    QStringList lines;
    for (const QString &url : visits)
        lines.append(BrowserSession::historyLine(url));
    QVERIFY(CXmlFileStream::SaveJournal(path(u"history-dbu.taldb"_s), lines));
    SendLauncherCommand(LauncherCommand::Encipher, ILauncherLink::AllDatabases, true);
}

void CrashTest::startWithHistory(bool close, QStringList &addresses, QStringList &told)
{
    BrowserSession session(m_home->dataFolder());
    QVERIFY2(session.manager.InitDatabases({CDatabaseManager::History}, {CDatabaseManager::Address}),
             qPrintable(session.manager.LastError()));
    session.manager.ReadDeferredAhead();
    session.manager.LoadDeferred();
    addresses = session.historyAddresses();
    told = session.notices;
    if (close)
        session.saveAndEncipher();
    else
        QTRY_COMPARE(plaintextLeft(), QStringList());
}

// A browser that died during its save at close left newer plain files; the
// next session reads them and dies before its own save. What the first
// wrote is still there at the start after.
void CrashTest::recoveredDataSurvivesASessionThatDies()
{
    startLauncher();
    firstSession(u"http://saved.example/"_s);
    if (QTest::currentTestFailed())
        return;
    {
        BrowserSession diesAtClose(m_home->dataFolder());
        QVERIFY(diesAtClose.manager.InitDatabases());
        diesAtClose.type(u"http://recovered.example/"_s);
        // Written, never enciphered: the browser is gone.
        diesAtClose.save();
    }
    if (QTest::currentTestFailed())
        return;
    {
        BrowserSession diesEarly(m_home->dataFolder());
        QVERIFY(diesEarly.manager.InitDatabases());
        QCOMPARE(diesEarly.manager.Outcome(CDatabaseManager::Address).source,
                 CDatabaseManager::LoadOutcome::Recovered);
        QVERIFY(diesEarly.holds(u"http://recovered.example/"_s));
        // The plain files go (DeleteDatabaseFiles) and this browser dies before it saves.
        QTRY_COMPARE(plaintextLeft(), QStringList());
    }
    // Both programs gone for good, as after a power cut.
    m_launcher->kill();
    QVERIFY(m_launcher->waitForFinished());

    startLauncher();
    BrowserSession next(m_home->dataFolder());
    QVERIFY2(next.manager.InitDatabases(), qPrintable(next.manager.LastError()));
    QVERIFY(next.holds(u"http://saved.example/"_s));
    QVERIFY(next.holds(u"http://recovered.example/"_s));
    QCOMPARE(next.manager.DamagedDatabases(), QStringList());
    next.saveAndEncipher();
    stopLauncher();
    QCOMPARE(plaintextLeft(), QStringList());
}

void CrashTest::decipherKilledAtARename_data()
{
    QTest::addColumn<int>("renameToDieAt");
    QTest::newRow("first file") << 1;
    QTest::newRow("sixth file") << 6;
    QTest::newRow("session file, the last") << 11;
}

// The launcher killed while it deciphers at a browser's start: the browser
// says what happened, the next launcher removes the half-made plain file,
// and every database is whole.
void CrashTest::decipherKilledAtARename()
{
    QFETCH(int, renameToDieAt);
    startLauncher();
    {
        BrowserSession first(m_home->dataFolder());
        QVERIFY(first.manager.InitDatabases());
        first.type(u"http://kept.example/"_s);
        // The session file is deciphered last.
        QFile session(path(u"default.tal"_s));
        QVERIFY(session.open(QIODevice::WriteOnly));
        session.write("<session/>\r\n");
        session.close();
        first.saveAndEncipher();
    }
    stopLauncher();
    QCOMPARE(plaintextLeft(), QStringList());
    QMap<QString, QByteArray> atRest;
    for (const QString &name : QDir(m_home->dataFolder()).entryList(QDir::Files)) {
        if (!name.contains(u'.'))
            atRest.insert(name, ReadFileBytes(path(name)));
    }

    startLauncherKilledAt(renameToDieAt);
    {
        BrowserSession killed(m_home->dataFolder());
        QVERIFY(!killed.manager.InitDatabases());
        QVERIFY2(killed.manager.LastError().contains(u"launcher ended while opening the databases"_s),
                 qPrintable(killed.manager.LastError()));
    }
    QVERIFY(m_launcher->waitForFinished(LauncherWaitMs));
    QCOMPARE(m_launcher->exitStatus(), QProcess::CrashExit);
    // The file it was about to rename is whole, and plain.
    const QStringList unfinished = QDir(m_home->dataFolder()).entryList({u".ossaril-*"_s}, QDir::Files | QDir::Hidden);
    QCOMPARE(unfinished.size(), 1);

    startLauncher();
    QTRY_COMPARE(plaintextLeft().filter(u".ossaril-"_s), QStringList());
    {
        BrowserSession next(m_home->dataFolder());
        QVERIFY2(next.manager.InitDatabases(), qPrintable(next.manager.LastError()));
        QVERIFY(next.holds(u"http://kept.example/"_s));
        QCOMPARE(next.manager.DamagedDatabases(), QStringList());
        QCOMPARE(ReadFileBytes(path(u"default.tal"_s)), QByteArray("<session/>\r\n"));
        QFile::remove(path(u"default.tal"_s));
        QTRY_COMPARE(plaintextLeft(), QStringList());
    }
    for (auto it = atRest.cbegin(); it != atRest.cend(); ++it)
        QVERIFY2(QFileInfo::exists(path(it.key())), qPrintable(it.key()));
    stopLauncher();
}

void CrashTest::startKilledAtEachCipherRename_data()
{
    // The browser has all but the typed addresses and the history
    // deciphered (eight databases, then the session), then the addresses,
    // then the history: eleven renames.
    QTest::addColumn<int>("renameToDieAt");
    for (int rename = 1; rename <= 11; ++rename)
        QTest::addRow("rename %d", rename) << rename;
}

// The launcher killed at each rename of a browser's start, as the browser
// starts: the browser says that the launcher ended, calls nothing damaged,
// saves nothing over what it could not read and puts what it holds plain at
// rest itself when it closes. The next start finds every database as it was
// saved, with what was typed in the session whose launcher ended.
void CrashTest::startKilledAtEachCipherRename()
{
    QFETCH(int, renameToDieAt);
    CCryptoInterface crypto;
    QVERIFY(crypto.Init(CCryptoInterface::libraryPath()));
    startLauncher();
    QHash<int, QStringList> saved;
    {
        BrowserSession first(m_home->dataFolder());
        QVERIFY(first.manager.InitDatabases());
        first.type(u"http://kept.example/"_s);
        QFile session(path(u"default.tal"_s));
        QVERIFY(session.open(QIODevice::WriteOnly));
        session.write("<session/>\r\n");
        session.close();
        for (int type = 1; type <= CDatabaseManager::Count; ++type) {
            if (const XmlObj::Lines *lines = first.manager.GetDatabase(type))
                saved.insert(type, QStringList(lines->GetList().begin(), lines->GetList().end()));
        }
        first.saveAndEncipher();
    }
    stopLauncher();

    startLauncherKilledAt(renameToDieAt);
    bool typed = false;
    {
        BrowserSession killed(m_home->dataFolder());
        const bool started = killed.manager.InitDatabases({CDatabaseManager::History}, {CDatabaseManager::Address});
        // The first nine renames are of the decipher the start waits for.
        QCOMPARE(started, renameToDieAt > 9);
        if (started) {
            killed.manager.GetDatabase(CDatabaseManager::Address);
            typed = killed.manager.IsLoaded(CDatabaseManager::Address);
            if (typed)
                killed.type(u"http://typed.example/"_s);
            killed.manager.ReadDeferredAhead();
            killed.manager.LoadDeferred();
        }
        QVERIFY(m_launcher->waitForFinished(LauncherWaitMs));
        QCOMPARE(m_launcher->exitStatus(), QProcess::CrashExit);
        const QString told = started ? killed.notices.join(u'\n') : killed.manager.LastError();
        QVERIFY2(told.contains(u"launcher ended while opening the databases"_s)
                     || told.contains(u"launcher ended while opening the file that holds "_s)
                     || told.contains(u"launcher of Taliro Pro ended while opening the file that holds "_s),
                 qPrintable(told));
        QVERIFY2(!told.contains(u"-dbu"_s), qPrintable(told));
        QCOMPARE(killed.manager.DamagedDatabases(), QStringList());

        // The close: saved, then put at rest by the browser, whose launcher is gone.
        QVERIFY(killed.manager.SaveDatabase(CDatabaseManager::All, true));
        QVERIFY(!IsLauncherRunning());
        const PlainDatabases::Result atRest = PlainDatabases::PutAtRest(m_home->dataFolder(), crypto);
        QVERIFY2(atRest.error.isEmpty() && atRest.kept.isEmpty(),
                 qPrintable(atRest.error + atRest.kept.join(u' ')));
    }
    QCOMPARE(plaintextLeft(), QStringList());

    startLauncher();
    {
        BrowserSession next(m_home->dataFolder());
        QVERIFY2(next.manager.InitDatabases(), qPrintable(next.manager.LastError()));
        QCOMPARE(next.notices, QStringList());
        QCOMPARE(next.manager.DamagedDatabases(), QStringList());
        QVERIFY(next.holds(u"http://kept.example/"_s));
        QCOMPARE(next.holds(u"http://typed.example/"_s), typed);
        for (auto it = saved.cbegin(); it != saved.cend(); ++it) {
            if (it.key() == CDatabaseManager::Address)
                continue;
            const XmlObj::Lines *lines = next.manager.GetDatabase(it.key());
            QCOMPARE(QStringList(lines->GetList().begin(), lines->GetList().end()), it.value());
        }
        QCOMPARE(ReadFileBytes(path(u"default.tal"_s)), QByteArray("<session/>\r\n"));
        QFile::remove(path(u"default.tal"_s));
        next.saveAndEncipher();
    }
    stopLauncher();
    QCOMPARE(plaintextLeft(), QStringList());
    QDirIterator setAside(m_home->dataFolder(), {u"*.damaged*"_s}, QDir::Files, QDirIterator::Subdirectories);
    QVERIFY2(!setAside.hasNext(), qPrintable(setAside.hasNext() ? setAside.next() : QString()));
}

// A data folder made open by hand, or by an earlier version: the launcher
// closes it, and nothing the programs write is open to others.
void CrashTest::dataFolderIsPrivate()
{
    QVERIFY(QDir().mkpath(path(u"db-bk"_s)));
    QFile oldSessionBackup(path(u"db-bk/default.tal"_s));
    QVERIFY(oldSessionBackup.open(QIODevice::WriteOnly));
    oldSessionBackup.write("<session>http://old.example/</session>\r\n");
    oldSessionBackup.close();
    for (const QString &name : {QString(), u"db-bk"_s, u"db-bk/default.tal"_s, u"registry.json"_s})
        QVERIFY(::chmod(QFile::encodeName(path(name)).constData(), name.contains(u'.') ? 0644 : 0755) == 0);
    QVERIFY(!openToOthers().isEmpty());

    // The launcher tidies once it holds its title, so the test waits for it.
    startLauncher();
    QTRY_COMPARE(openToOthers(), QStringList());
    // The backup keeps no plain session, only its enciphered copy.
    QTRY_VERIFY(!QFileInfo::exists(path(u"db-bk/default.tal"_s)));
    QVERIFY(QFileInfo::exists(path(u"db-bk/default"_s)));

    firstSession(u"http://private.example/"_s);
    {
        BrowserSession second(m_home->dataFolder());
        QVERIFY(second.manager.InitDatabases());
        QCOMPARE(SendLauncherCommand(LauncherCommand::Backup, ILauncherLink::AllDatabases, true), 1);
        QTRY_COMPARE(plaintextLeft(), QStringList());
        second.saveAndEncipher();
    }
    stopLauncher();
    QCOMPARE(openToOthers(), QStringList());
    QVERIFY(QFileInfo::exists(path(u"db-bk/address-dbu"_s)));
}

void CrashTest::leftJournalOutlivesALauncherKilledAtItsAppend_data()
{
    QTest::addColumn<bool>("atStart");
    QTest::addColumn<bool>("half");
    QTest::newRow("the close's append, before its first byte") << false << false;
    QTest::newRow("the close's append, torn at half") << false << true;
    QTest::newRow("the start's append of a left journal, before its first byte") << true << false;
    QTest::newRow("the start's append of a left journal, torn at half") << true << true;
}

// The launcher dies while it adds a close's journal to the history at rest,
// at the close or at the start that adds a journal a dead launcher left
// plain, as a kill or a power cut does. The browser whose launcher died
// says so and never takes the journal for the history; at its close it adds
// the journal itself where the history at rest ends whole, else the plain
// journal waits. The next orderly start and close keep every entry, with
// nothing to tell.
void CrashTest::leftJournalOutlivesALauncherKilledAtItsAppend()
{
    QFETCH(bool, atStart);
    QFETCH(bool, half);
    QStringList stored;
    for (int i = 0; i < 50; ++i)
        stored.append(u"https://stored%1.example/"_s.arg(i));
    const QStringList visits{u"https://visit1.example/"_s, u"https://visit2.example/"_s};
    startLauncher();
    historySession(stored);
    if (QTest::currentTestFailed())
        return;
    stopLauncher();
    const qint64 atRestSize = QFileInfo(path(u"history-dbu"_s)).size();

    if (atStart) {
        // What a launcher that died before the close's append leaves.
        QStringList lines;
        for (const QString &url : visits)
            lines.append(BrowserSession::historyLine(url));
        QVERIFY(CXmlFileStream::SaveJournal(path(u"history-dbu.taldb"_s), lines));
        startLauncherKilledAtHistoryWrite(half);
        BrowserSession killed(m_home->dataFolder());
        QVERIFY(killed.manager.InitDatabases({CDatabaseManager::History}, {CDatabaseManager::Address}));
        killed.manager.ReadDeferredAhead();
        QVERIFY(!killed.manager.LoadDeferred());
        QVERIFY(m_launcher->waitForFinished(LauncherWaitMs));
        QCOMPARE(m_launcher->exitStatus(), QProcess::CrashExit);
        QVERIFY2(killed.notices.join(u'\n').contains(
                     u"launcher of Taliro Pro ended while opening the file that holds the history. Nothing was lost"_s),
                 qPrintable(killed.notices.join(u'\n')));
        QVERIFY(!killed.manager.IsLoaded(CDatabaseManager::History));
        QCOMPARE(killed.manager.DamagedDatabases(), QStringList());
        // Its close, with the launcher gone: the journal goes after the
        // history at rest, unless the torn append is in the way: it waits.
        QVERIFY(killed.manager.SaveDatabase(CDatabaseManager::All, true));
        CCryptoInterface crypto;
        QVERIFY(crypto.Init(CCryptoInterface::libraryPath()));
        const PlainDatabases::Result atRest = PlainDatabases::PutAtRest(m_home->dataFolder(), crypto);
        QCOMPARE(atRest.kept, half ? QStringList{u"history-dbu.taldb"_s} : QStringList());
    } else {
        startLauncherKilledAtHistoryWrite(half);
        journalSession(visits);
        QVERIFY(m_launcher->waitForFinished(LauncherWaitMs));
        QCOMPARE(m_launcher->exitStatus(), QProcess::CrashExit);
    }
    const bool journalWaits = !atStart || half;
    QCOMPARE(QFileInfo::exists(path(u"history-dbu.taldb"_s)), journalWaits);
    if (journalWaits)
        QVERIFY(ReadFileBytes(path(u"history-dbu.taldb"_s)).startsWith(DatabaseJournal::MarkerBytes()));
    QCOMPARE(QFileInfo(path(u"history-dbu"_s)).size() > atRestSize, half || !journalWaits);

    QStringList all = stored + visits;
    all.sort();
    startLauncher();
    QStringList addresses;
    QStringList told;
    startWithHistory(true, addresses, told);
    QCOMPARE(told, QStringList());
    QCOMPARE(addresses, all);
    stopLauncher();
    QCOMPARE(plaintextLeft(), QStringList());
    // As the next start finds it.
    startLauncher();
    startWithHistory(false, addresses, told);
    QCOMPARE(told, QStringList());
    QCOMPARE(addresses, all);
    stopLauncher();
}

// A history at rest cut by a few bytes at its end, as a disk that lost the
// end of a write leaves it: only its last journal is lost, the person is
// told so, and the file reads whole again afterwards.
void CrashTest::historyCutShortLosesAtMostItsLastSegment()
{
    QStringList stored;
    for (int i = 0; i < 50; ++i)
        stored.append(u"https://stored%1.example/"_s.arg(i));
    startLauncher();
    historySession(stored);
    for (const QString &visit : {u"https://first.example/"_s, u"https://second.example/"_s}) {
        if (QTest::currentTestFailed())
            return;
        journalSession({visit});
    }
    stopLauncher();
    QFile atRest(path(u"history-dbu"_s));
    QVERIFY(atRest.resize(atRest.size() - 3));

    QStringList kept = stored + QStringList{u"https://first.example/"_s};
    kept.sort();
    startLauncher();
    QStringList addresses;
    QStringList told;
    startWithHistory(true, addresses, told);
    QCOMPARE(addresses, kept);
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.constFirst().contains(u"The last changes saved to the file that holds the history were cut short"_s),
             qPrintable(told.constFirst()));
    stopLauncher();
    startLauncher();
    startWithHistory(false, addresses, told);
    QCOMPARE(told, QStringList());
    QCOMPARE(addresses, kept);
    stopLauncher();
    QCOMPARE(plaintextLeft(), QStringList());
}

void CrashTest::backupKilledTwiceKeepsEveryGeneration_data()
{
    // A backup of the typed addresses renames its copy into place as
    // "<name>.new" (the first rename), then moves the generations.
    QTest::addColumn<int>("renameToDieAt");
    QTest::newRow("before the oldest goes aside") << 2;
    QTest::newRow("before the second becomes the third") << 3;
    QTest::newRow("before the newest becomes the second") << 4;
    QTest::newRow("before the copy becomes the newest") << 5;
}

// Two launchers in a row die at the same rename among the backups (the
// second may die finishing the first one's move, or in a backup of its
// own), and the file at rest changed between them. A full start after them
// keeps the three newest copies ever made, none older skipped.
void CrashTest::backupKilledTwiceKeepsEveryGeneration()
{
    QFETCH(int, renameToDieAt);
    const QString atRest = u"address-dbu"_s;
    const auto backup = [this, &atRest](int generation) {
        return ReadFileBytes(path(BackupGenerations::folderName() + u'/'
                                  + BackupGenerations::fileName(atRest, generation)));
    };
    startLauncher();
    for (int session = 1; session <= 4; ++session) {
        firstSession(u"http://session%1.example/"_s.arg(session));
        if (QTest::currentTestFailed())
            return;
        if (session < 4)
            QCOMPARE(SendLauncherCommand(LauncherCommand::Backup, DatabaseFiles::AddressDatabase, true), 1);
    }
    stopLauncher();
    // Newest first: the file at rest, then its backups.
    QByteArrayList copies{ReadFileBytes(path(atRest)), backup(1), backup(2), backup(3)};

    CCryptoInterface crypto;
    QVERIFY(crypto.Init(CCryptoInterface::libraryPath()));
    for (int death = 1; death <= 2; ++death) {
        startLauncherKilledAt(renameToDieAt, atRest);
        {
            BrowserSession killed(m_home->dataFolder());
            if (killed.manager.InitDatabases()) {
                QTRY_COMPARE(plaintextLeft(), QStringList());
                SendLauncherCommand(LauncherCommand::Backup, DatabaseFiles::AddressDatabase, true);
            }
            // The second may have died as it started, before the session asked anything.
            QVERIFY(m_launcher->state() == QProcess::NotRunning || m_launcher->waitForFinished(LauncherWaitMs));
            QCOMPARE(m_launcher->exitStatus(), QProcess::CrashExit);
            if (death == 1) {
                // Its browser goes on and puts a change at rest itself.
                killed.type(u"http://after.example/"_s);
                QVERIFY(killed.manager.SaveDatabase(CDatabaseManager::All, true));
                const PlainDatabases::Result putAtRest = PlainDatabases::PutAtRest(m_home->dataFolder(), crypto);
                QVERIFY2(putAtRest.error.isEmpty() && putAtRest.kept.isEmpty(), qPrintable(putAtRest.error));
                copies.prepend(ReadFileBytes(path(atRest)));
            }
        }
        QCOMPARE(plaintextLeft(), QStringList());
    }

    startLauncher();
    {
        BrowserSession next(m_home->dataFolder());
        QVERIFY2(next.manager.InitDatabases(), qPrintable(next.manager.LastError()));
        QVERIFY(next.holds(u"http://after.example/"_s));
        QCOMPARE(next.manager.DamagedDatabases(), QStringList());
        QCOMPARE(SendLauncherCommand(LauncherCommand::Backup, DatabaseFiles::AddressDatabase, true), 1);
        QTRY_COMPARE(plaintextLeft(), QStringList());
    }
    stopLauncher();
    QCOMPARE(QDir(path(BackupGenerations::folderName())).entryList({atRest + u'*'}, QDir::Files | QDir::Hidden),
             (QStringList{atRest, atRest + u".2"_s, atRest + u".3"_s}));
    for (int generation = 1; generation <= BackupGenerations::Count; ++generation)
        QVERIFY2(backup(generation) == copies.at(generation - 1), qPrintable(u"generation %1"_s.arg(generation)));
}

TALIRO_TEST_GUILESS_MAIN(CrashTest)
#include "tst_crashes.moc"
