#include "core/program/LastRunReport.h"
#include "core/program/LauncherLink.h"
#include "core/security/CCryptoInterface.h"
#include "core/security/CipherSettings.h"
#include "core/security/DatabaseKey.h"
#include "core/storage/BackupGenerations.h"
#include "core/storage/CDatabaseManager.h"
#include "core/storage/DatabaseJournal.h"
#include "core/storage/FileStamp.h"
#include "panels/CSessionFile.h"
#include "platform/Link.h"
#include "tests/common/FileBytes.h"
#include "tests/common/LocalHttpServer.h"
#include "tests/common/RealPrograms.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"

#include <QtTest>

#include <QDirIterator>

#include <csignal>
#include <sys/stat.h>
#include <sys/types.h>

using namespace Qt::StringLiterals;

// The two real programs: the launcher starts the browser, which has its
// databases deciphered, loaded and their plain files deleted, builds its
// main frame and asks for the backup; at SIGTERM it saves, has the launcher
// encipher, and both end.
class EndToEndTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startedByLauncherEndsEnciphered();
    void exitKeepsTheOpenWindowsAndWritesOnlyTheDataFolder();
    void withoutLauncherEndsAtOnce();
    void onlyChangedDatabasesAreWrittenAtClose();
    void visitsAreAppendedToTheHistoryAtRest();
    void keyThatDoesNotFitChangesNothing();
    void historyThatDoesNotReadKeepsItsLastGoodBackup();
    void endWhileTheStartAsksEndsInOrder_data();
    void endWhileTheStartAsksEndsInOrder();
    void endWhileLockedEndsInOrder_data();
    void endWhileLockedEndsInOrder();

private:
    QString dataFolder() const { return m_programs->home().dataFolder(); }
    QString data(const QString &name) const { return m_programs->dataFile(name); }
    QString browserLog() const { return m_programs->browserLog(); }
    // The browser the last launcher started.
    qint64 browserPid() const;
    QStringList plainFiles() const;
    QStringList missingAtRest() const;
    // Files and folders of the data folder that others may read, write or enter.
    QStringList openToOthers() const;
    QStringList filesOutsideTheDataFolder() const;
    QStringList lastSession() const;
    // The text of a database's enciphered file.
    QString atRestText(int type) const;
    // The text of an enciphered file of the data folder; empty when it does not decipher.
    QString decipheredText(const QString &name) const;
    // Every file of the data folder, by its path there, with its bytes.
    QMap<QString, QByteArray> everyFile() const;
    // Runs that visit a page and close, so the history at rest and its
    // newest backup hold the visit; its address.
    QString historyWithAVisit(LocalHttpServer &server);
    using AtRestFiles = QHash<int, QPair<QByteArray, std::optional<FileStamp>>>;
    // Each enciphered database's bytes, with the file's stamp.
    AtRestFiles atRestFiles() const;
    // The databases whose enciphered file is not as it was: other bytes, or written again.
    QStringList writtenSince(const AtRestFiles &before) const;
    // Adds as many entries visited now to the enciphered history, enciphered
    // as the launcher does.
    void growHistoryAtRest(int entries);
    // Replaces an enciphered file of the data folder with the text, enciphered as the launcher does.
    void writeAtRest(const QString &name, const QString &text);
    // One run that opens the address, waits for its page and closes.
    void visitAndClose(const QString &address);
    void startLauncher(const QStringList &arguments);
    void runOnce(int run);

    std::unique_ptr<RealPrograms> m_programs;
    QProcess *m_launcher = nullptr;
};

void EndToEndTest::init()
{
    TaliroTestCase::init();
    m_programs = std::make_unique<RealPrograms>();
    QVERIFY(m_programs->prepare());
}

void EndToEndTest::cleanup()
{
    qunsetenv("TALIRO_MESSAGE_BOX_ANSWER");
    m_launcher = nullptr;
    m_programs.reset();
}

qint64 EndToEndTest::browserPid() const
{
    const QList<qint64> starts = m_programs->browserStarts();
    return starts.isEmpty() ? 0 : starts.last();
}

static bool isAlive(qint64 pid)
{
    return pid > 0 && ::kill(pid_t(pid), 0) == 0;
}

QStringList EndToEndTest::plainFiles() const
{
    return QDir(dataFolder()).entryList({u"*.taldb"_s}, QDir::Files);
}

QStringList EndToEndTest::openToOthers() const
{
    QStringList open;
    const auto check = [&open, this](const QString &entry) {
        struct stat status;
        if (::lstat(QFile::encodeName(entry).constData(), &status) == 0 && !S_ISLNK(status.st_mode)
            && (status.st_mode & 077))
            open << QDir(dataFolder()).relativeFilePath(entry) + u' ' + QString::number(status.st_mode & 0777, 8);
    };
    check(dataFolder());
    QDirIterator it(dataFolder(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        check(it.next());
    return open;
}

QStringList EndToEndTest::missingAtRest() const
{
    QStringList missing;
    for (int type = 1; type <= CDatabaseManager::Count; ++type) {
        const QString name = CDatabaseManager::GetName(type);
        if (!QFileInfo::exists(data(name)))
            missing << name;
    }
    return missing;
}

// Every file under the private home and XDG folders, which the programs
// must leave alone while TALIRO_HOME names the data folder.
QStringList EndToEndTest::filesOutsideTheDataFolder() const
{
    QStringList found;
    for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        const QString folder = qEnvironmentVariable(name);
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            found.append(it.next());
    }
    return found;
}

// The addresses of the previous-session file, deciphered from its at-rest form.
QStringList EndToEndTest::lastSession() const
{
    CCryptoInterface crypto;
    if (!crypto.Init(CCryptoInterface::libraryPath()))
        return {u"cipher library: "_s + crypto.errorText()};
    const QString plain = data(u"plain.tal"_s);
    if (!crypto.CryptFile(data(u"default"_s), plain, DatabaseKey::load(true).key, CCryptoInterface::Decipher))
        return {u"default.tal cannot be deciphered"_s};
    CSessionFile session;
    STLContainerEx::ListEx<QString> addresses;
    session.Open(plain);
    session.GetAddressList(addresses);
    return QStringList(addresses.GetList().begin(), addresses.GetList().end());
}

QString EndToEndTest::atRestText(int type) const
{
    return decipheredText(CDatabaseManager::GetName(type));
}

QString EndToEndTest::decipheredText(const QString &name) const
{
    CCryptoInterface crypto;
    QTemporaryDir plainFolder;
    const QString plain = plainFolder.filePath(u"plain"_s);
    if (!crypto.Init(CCryptoInterface::libraryPath())
        || !crypto.CryptFile(data(name), plain, DatabaseKey::load(true).key, CCryptoInterface::Decipher))
        return {};
    QFile file(plain);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
}

QMap<QString, QByteArray> EndToEndTest::everyFile() const
{
    QMap<QString, QByteArray> files;
    QDirIterator it(dataFolder(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        files.insert(QDir(dataFolder()).relativeFilePath(file), ReadFileBytes(file));
    }
    return files;
}

EndToEndTest::AtRestFiles EndToEndTest::atRestFiles() const
{
    AtRestFiles files;
    for (int type = 1; type <= CDatabaseManager::Count; ++type) {
        QFile file(data(CDatabaseManager::GetName(type)));
        if (file.open(QIODevice::ReadOnly))
            files.insert(type, {file.readAll(), FileStamp::of(file.fileName())});
    }
    return files;
}

QStringList EndToEndTest::writtenSince(const AtRestFiles &before) const
{
    const AtRestFiles now = atRestFiles();
    QStringList written;
    for (int type = 1; type <= CDatabaseManager::Count; ++type) {
        if (!before.contains(type) || now.value(type) != before.value(type))
            written.append(CDatabaseManager::GetName(type));
    }
    return written;
}

void EndToEndTest::growHistoryAtRest(int entries)
{
    QString text = atRestText(CDatabaseManager::History);
    const QString begin = u"<database id=\"history\">\r\n"_s;
    const qsizetype at = text.indexOf(begin);
    QVERIFY(at >= 0);
    QString items;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (int i = 0; i < entries; ++i)
        items += u"\t\t<url label=\"Stored %1\" href=\"https://stored%1.example/\" hit=\"1\" date_created=\"%2\" "
                 u"last_active=\"%2\"/>\r\n"_s.arg(i).arg(now);
    text.insert(at + begin.size(), items);
    writeAtRest(CDatabaseManager::GetName(CDatabaseManager::History), text);
}

void EndToEndTest::writeAtRest(const QString &name, const QString &text)
{
    QTemporaryDir plainFolder;
    const QString plain = plainFolder.filePath(u"plain"_s);
    QFile file(plain);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    file.close();
    CCryptoInterface crypto;
    QVERIFY(crypto.Init(CCryptoInterface::libraryPath()));
    QVERIFY(crypto.CryptFile(plain, data(name), DatabaseKey::load(true).key, CCryptoInterface::Encipher));
}

void EndToEndTest::visitAndClose(const QString &address)
{
    const int built = int(browserLog().count(u"main frame built"_s));
    startLauncher({address});
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY_WITH_TIMEOUT(browserLog().count(u"main frame built"_s) == built + 1, 60000);
    QTRY_COMPARE_WITH_TIMEOUT(plainFiles(), QStringList(), 30000);
    const qint64 pid = browserPid();
    QCOMPARE(::kill(pid_t(pid), SIGTERM), 0);
    QTRY_VERIFY_WITH_TIMEOUT(m_launcher->state() == QProcess::NotRunning, 60000);
    QCOMPARE(m_launcher->exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!isAlive(pid), 30000);
    QCOMPARE(plainFiles(), QStringList());
    QCOMPARE(missingAtRest(), QStringList());
}

QString EndToEndTest::historyWithAVisit(LocalHttpServer &server)
{
    server.setResponse("/visited", 200, "<html><head><title>Visited page</title></head><body>here</body></html>");
    if (!server.start())
        return {};
    const QString visited = server.url(u"/visited"_s).toString();
    runOnce(1);
    if (QTest::currentTestFailed())
        return {};
    visitAndClose(visited);
    if (QTest::currentTestFailed())
        return {};
    // The next start backs up the history that holds the visit.
    runOnce(3);
    return atRestText(CDatabaseManager::History).contains(visited)
                   && decipheredText(u"db-bk/history-dbu"_s).contains(visited)
               ? visited
               : QString();
}

void EndToEndTest::startLauncher(const QStringList &arguments)
{
    m_launcher = m_programs->startLauncher(arguments);
    QVERIFY(m_launcher->waitForStarted());
}

void EndToEndTest::runOnce(int run)
{
    startLauncher({});
    if (QTest::currentTestFailed())
        return;

    QTRY_COMPARE_WITH_TIMEOUT(m_programs->browserStarts().size(), run, 30000);
    const qint64 pid = browserPid();
    // The backup (1096) follows the main frame's build.
    QTRY_VERIFY_WITH_TIMEOUT(browserLog().count(u"main frame built"_s) == run, 60000);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(data(u"db-bk"_s)).isDir(), 30000);
    QCOMPARE(browserLog().count(u"databases loaded"_s), run);
    // The web engine starts before the databases load, so its processes come up meanwhile.
    QCOMPARE(browserLog().count(u"web engine started"_s), run);
    QVERIFY(browserLog().lastIndexOf(u"web engine started"_s) < browserLog().lastIndexOf(u"databases loaded"_s));
    // The plain files go once all are loaded (1103); the history loads a
    // moment after the build.
    QTRY_COMPARE_WITH_TIMEOUT(plainFiles(), QStringList(), 30000);
    QVERIFY(isAlive(pid));

    QCOMPARE(::kill(pid_t(pid), SIGTERM), 0);
    // Encipher (1100) and exit (1098) end the launcher once the browser is gone.
    QTRY_VERIFY_WITH_TIMEOUT(m_launcher->state() == QProcess::NotRunning, 60000);
    QCOMPARE(m_launcher->exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_launcher->exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!isAlive(pid), 30000);
    QVERIFY2(browserLog().contains(u"main frame closed"_s), qPrintable(browserLog()));
    QCOMPARE(plainFiles(), QStringList());
    QCOMPARE(missingAtRest(), QStringList());
}

void EndToEndTest::startedByLauncherEndsEnciphered()
{
    // An existing data folder that others may enter is closed at the start.
    QVERIFY(QFile::setPermissions(dataFolder(), QFile::Permissions(0x7755)));
    runOnce(1);
    if (QTest::currentTestFailed())
        return;
    // The second run works from the enciphered files: deciphered (1101),
    // read without damage, and backed up.
    runOnce(2);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(QDir(dataFolder()).entryList({u"*.damaged"_s}, QDir::Files), QStringList());
    for (int type = 1; type <= CDatabaseManager::Count; ++type)
        QVERIFY2(QFileInfo::exists(data(u"db-bk/"_s + CDatabaseManager::GetName(type))),
                 qPrintable(CDatabaseManager::GetName(type)));
    // Nothing the two programs keep is open to others, and the backup holds
    // enciphered files only.
    QCOMPARE(openToOthers(), QStringList());
    QVERIFY(!QFileInfo::exists(data(u"db-bk/default.tal"_s)));
}

void EndToEndTest::exitKeepsTheOpenWindowsAndWritesOnlyTheDataFolder()
{
    // Each page asks for a picture once its address is the window's.
    LocalHttpServer server;
    for (const QByteArray name : {"one", "two"}) {
        server.setResponse("/" + name, 200,
                           "<html><head><title>" + name + "</title></head><body><img src=\"/" + name
                               + ".png\"></body></html>");
        server.setResponse("/" + name + ".png", 404);
    }
    QVERIFY(server.start());
    const QString one = server.url(u"/one"_s).toString();
    const QString two = server.url(u"/two"_s).toString();

    startLauncher({one});
    QTRY_VERIFY_WITH_TIMEOUT(browserLog().contains(u"main frame built"_s), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(!server.requestsFor("/one.png").isEmpty(), 30000);
    // A second start hands its address to the browser, which opens a second window.
    QProcess second;
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(RealPrograms::binary(u"talirolaunch"_s), {two});
    QVERIFY(second.waitForFinished(30000));
    QTRY_VERIFY_WITH_TIMEOUT(!server.requestsFor("/two.png").isEmpty(), 30000);

    const qint64 pid = browserPid();
    QCOMPARE(::kill(pid_t(pid), SIGTERM), 0);
    QTRY_VERIFY_WITH_TIMEOUT(m_launcher->state() == QProcess::NotRunning, 60000);
    QCOMPARE(m_launcher->exitCode(), 0);

    // The session keeps the task bar's order, which sorts one site's windows
    // by their titles as they arrive; only the set is certain here.
    QStringList session = lastSession();
    session.sort();
    QCOMPARE(session, QStringList({one, two}));
    const QStringList outside = filesOutsideTheDataFolder();
    QVERIFY2(outside.isEmpty(), qPrintable(outside.join(u", "_s)));
}

void EndToEndTest::withoutLauncherEndsAtOnce()
{
    QVERIFY(!Platform::Link::exists(LauncherWindowTitle));
    QProcess browser;
    browser.setProcessChannelMode(QProcess::ForwardedChannels);
    browser.start(RealPrograms::binary(u"taliroweb"_s), {});
    QVERIFY(browser.waitForStarted());
    // A message box or a window would keep it running.
    QVERIFY(browser.waitForFinished(20000));
    QCOMPARE(browser.exitStatus(), QProcess::NormalExit);
    QCOMPARE(browser.exitCode(), 1);
    QCOMPARE(plainFiles(), QStringList());
    QCOMPARE(missingAtRest().size(), CDatabaseManager::Count);
}

// The close writes a database only when its data changed in the run; what
// it leaves alone stays enciphered as it was, and a changed one comes back
// after a restart.
void EndToEndTest::onlyChangedDatabasesAreWrittenAtClose()
{
    LocalHttpServer server;
    server.setResponse("/visited", 200, "<html><head><title>Visited page</title></head><body>here</body></html>");
    QVERIFY(server.start());
    const QString visited = server.url(u"/visited"_s).toString();
    runOnce(1);
    if (QTest::currentTestFailed())
        return;
    const AtRestFiles first = atRestFiles();
    QCOMPARE(first.size(), CDatabaseManager::Count);

    // A run that changes nothing writes nothing: every enciphered file keeps its bytes and its time.
    runOnce(2);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(writtenSince(first), QStringList());
    const AtRestFiles second = atRestFiles();

    // A run that visits a page writes the history.
    visitAndClose(visited);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!server.requestsFor("/visited").isEmpty());
    const QStringList written = writtenSince(second);
    QVERIFY2(written.contains(CDatabaseManager::GetName(CDatabaseManager::History)), qPrintable(written.join(u' ')));
    QVERIFY2(atRestText(CDatabaseManager::History).contains(visited), qPrintable(browserLog()));
    for (int type : {CDatabaseManager::Favorites, CDatabaseManager::Rss, CDatabaseManager::Url, CDatabaseManager::Query})
        QVERIFY2(!written.contains(CDatabaseManager::GetName(type)), qPrintable(written.join(u' ')));

    // After a restart and a close the visit is still there.
    runOnce(4);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(atRestText(CDatabaseManager::History).contains(visited));
}

// A close after a visit adds only a journal of the changed entries to the
// enciphered history: every byte it held stays as it was, and it grows by
// far less than the document. The next start reads the visit back, and a
// close without a visit writes nothing of it.
void EndToEndTest::visitsAreAppendedToTheHistoryAtRest()
{
    LocalHttpServer server;
    server.setResponse("/first", 200, "<html><head><title>First page</title></head><body>one</body></html>");
    server.setResponse("/second", 200, "<html><head><title>Second page</title></head><body>two</body></html>");
    QVERIFY(server.start());
    const QString first = server.url(u"/first"_s).toString();
    const QString second = server.url(u"/second"_s).toString();
    runOnce(1);
    if (QTest::currentTestFailed())
        return;
    growHistoryAtRest(2000);
    if (QTest::currentTestFailed())
        return;
    const QString marker = DatabaseJournal::Marker.toString();
    QByteArray before = atRestFiles().value(CDatabaseManager::History).first;
    const qsizetype document = before.size();
    for (const QString &visited : {first, second}) {
        visitAndClose(visited);
        if (QTest::currentTestFailed())
            return;
        const QByteArray after = atRestFiles().value(CDatabaseManager::History).first;
        QVERIFY2(after.size() > before.size() && after.startsWith(before), qPrintable(browserLog()));
        QVERIFY2(after.size() - before.size() < document / 20,
                 qPrintable(u"%1 bytes added to %2"_s.arg(after.size() - before.size()).arg(document)));
        const QString text = atRestText(CDatabaseManager::History);
        QVERIFY(text.mid(text.lastIndexOf(marker)).contains(visited));
        before = after;
    }

    // A run without a visit leaves the history at rest as it was, byte for
    // byte, its journals and their visits with it.
    runOnce(4);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(atRestFiles().value(CDatabaseManager::History).first, before);
    const QString text = atRestText(CDatabaseManager::History);
    QCOMPARE(text.count(marker), 2);
    QVERIFY(text.contains(first) && text.contains(second));
    QVERIFY(text.contains(u"https://stored1999.example/"_s));
}

// One hex digit of the key file changed: the key deciphers no database and
// no backup. The launcher stops before it changes anything and says which
// key does not fit and what to do; with the right key back, the next start
// finds everything as it was.
void EndToEndTest::keyThatDoesNotFitChangesNothing()
{
    qputenv("TALIRO_MESSAGE_BOX_ANSWER", "default");
    LocalHttpServer server;
    const QString visited = historyWithAVisit(server);
    QVERIFY2(!visited.isEmpty(), qPrintable(browserLog()));
    const QString keyPath = CipherSettings::databaseKeyPath();
    const QByteArray rightKey = ReadFileBytes(keyPath);
    QVERIFY(CipherSettings::isKey(QString::fromLatin1(rightKey.trimmed())));
    QByteArray wrongKey = rightKey;
    wrongKey[1] = wrongKey.at(1) == '0' ? '1' : '0';
    QVERIFY(WriteFileBytes(keyPath, wrongKey));
    QMap<QString, QByteArray> before = everyFile();

    startLauncher({});
    QVERIFY(m_launcher->waitForFinished(60000));
    QCOMPARE(m_launcher->exitCode(), 1);
    const QByteArray log = ReadFileBytes(data(u"errorlog.txt"_s));
    const QString told = QString::fromUtf16(reinterpret_cast<const char16_t *>(log.constData()), log.size() / 2);
    QVERIFY2(told.contains(u"The database key file %1 does not fit your databases"_s.arg(keyPath))
                 && told.contains(u"Put back the key file that belongs to them"_s),
             qPrintable(told));
    // Beside the error log not a file was written, renamed, set aside or backed up, and no browser started.
    // The earlier runs may have logged too, on a busy machine.
    before.remove(u"errorlog.txt"_s);
    QMap<QString, QByteArray> after = everyFile();
    after.remove(u"errorlog.txt"_s);
    QCOMPARE(after.keys(), before.keys());
    QVERIFY(after == before);
    QCOMPARE(m_programs->browserStarts().size(), 3);

    // The right key back: the history holds the visit, and nothing was taken for damaged.
    QVERIFY(WriteFileBytes(keyPath, rightKey));
    runOnce(4);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(atRestText(CDatabaseManager::History).contains(visited));
    for (const QString &name : everyFile().keys())
        QVERIFY2(!name.contains(u".damaged"_s), qPrintable(name));
}

// The history's enciphered file deciphers, but holds no database, at each of
// three starts. The start-up backup does not copy it before the browser has
// read it, so the backups keep the good history and it is restored each time.
void EndToEndTest::historyThatDoesNotReadKeepsItsLastGoodBackup()
{
    qputenv("TALIRO_MESSAGE_BOX_ANSWER", "default");
    LocalHttpServer server;
    const QString visited = historyWithAVisit(server);
    QVERIFY2(!visited.isEmpty(), qPrintable(browserLog()));
    CCryptoInterface crypto;
    QVERIFY(crypto.Init(CCryptoInterface::libraryPath()));
    const QString notADatabase = data(u"not-a-database"_s);
    for (int run = 4; run <= 6; ++run) {
        QVERIFY(WriteFileBytes(notADatabase, "no database in here\n"));
        QVERIFY(crypto.CryptFile(notADatabase, data(CDatabaseManager::GetName(CDatabaseManager::History)),
                                 DatabaseKey::load(true).key, CCryptoInterface::Encipher));
        QVERIFY(QFile::remove(notADatabase));
        runOnce(run);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(atRestText(CDatabaseManager::History).contains(visited), qPrintable(u"run %1"_s.arg(run)));
    }
    // Every backup of the history still reads, and the newest holds the visit.
    const QString name = CDatabaseManager::GetName(CDatabaseManager::History);
    for (int generation = 1; generation <= BackupGenerations::Count; ++generation) {
        const QString backup = u"db-bk/"_s + BackupGenerations::fileName(name, generation);
        if (QFileInfo::exists(data(backup)))
            QVERIFY2(decipheredText(backup).contains(u"<database id=\"history\">"_s), qPrintable(backup));
    }
    QVERIFY(decipheredText(u"db-bk/"_s + name).contains(visited));
}

void EndToEndTest::endWhileTheStartAsksEndsInOrder_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<bool>("toLauncher");
    // The report of a run that ended abnormally comes in a box once the
    // main frame is built; the start-up prompt asks while it is built.
    QTest::newRow("box after the start, SIGTERM to the browser") << u"CMessageBox"_s << false;
    QTest::newRow("box after the start, SIGTERM to the launcher") << u"CMessageBox"_s << true;
    QTest::newRow("start-up prompt, SIGTERM to the browser") << u"CStartupPromptDlg"_s << false;
    QTest::newRow("start-up prompt, SIGTERM to the launcher") << u"CStartupPromptDlg"_s << true;
}

// A logout (SIGTERM to either program) while the start asks something that
// nobody will answer: the question is closed, the browser closes in order
// without a crash, everything goes at rest, and a start cut short keeps the
// previous session as it was.
void EndToEndTest::endWhileTheStartAsksEndsInOrder()
{
    QFETCH(QString, dialog);
    QFETCH(bool, toLauncher);
    LocalHttpServer server;
    server.setResponse("/kept", 200, "<html><head><title>Kept page</title></head><body>kept</body></html>");
    QVERIFY(server.start());
    const QString kept = server.url(u"/kept"_s).toString();
    visitAndClose(kept);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(lastSession(), QStringList{kept});

    const bool prompt = dialog == u"CStartupPromptDlg"_s;
    const QByteArray quiet = qgetenv("TALIRO_NO_STARTUP_PROMPT");
    const auto restore = qScopeGuard([quiet] { qputenv("TALIRO_NO_STARTUP_PROMPT", quiet); });
    if (prompt)
        qunsetenv("TALIRO_NO_STARTUP_PROMPT");
    else
        QVERIFY(LastRunReport::Record(u"The last run ended abnormally (a test's report)."_s));
    const QString opens = u"a modal %1 opens"_s.arg(dialog);
    const QString closed = u"main frame closed"_s;
    const qsizetype closes = browserLog().count(closed);
    startLauncher({});
    QTRY_VERIFY_WITH_TIMEOUT(browserLog().contains(opens), 60000);
    const qint64 pid = browserPid();
    const qint64 signalled = toLauncher ? m_launcher->processId() : pid;
    QCOMPARE(::kill(pid_t(signalled), SIGTERM), 0);

    QTRY_VERIFY_WITH_TIMEOUT(m_launcher->state() == QProcess::NotRunning, 60000);
    QCOMPARE(m_launcher->exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_launcher->exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!isAlive(pid), 30000);
    QVERIFY2(browserLog().count(closed) == closes + 1, qPrintable(browserLog()));
    // The launcher records a browser that died (a crash) for the next start.
    QVERIFY2(!QFileInfo::exists(data(u"lastrun.txt"_s)), ReadFileBytes(data(u"lastrun.txt"_s)).constData());
    QCOMPARE(plainFiles(), QStringList());
    QCOMPARE(missingAtRest(), QStringList());
    if (prompt)
        QCOMPARE(lastSession(), QStringList{kept});
}

void EndToEndTest::endWhileLockedEndsInOrder_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM to the launcher") << int(SIGTERM);
    QTest::newRow("SIGHUP to the launcher, as a logout") << int(SIGHUP);
}

// The browser locked with its access password, its unlock box waiting
// (no notification area): asked to end, the launcher has the box closed and
// the browser close in order within its wait, and nothing stays plain. The
// lock's options are kept: the next start locks again without asking for a
// lock password, and ends the same way.
void EndToEndTest::endWhileLockedEndsInOrder()
{
    QFETCH(int, signalNumber);
    runOnce(1);
    if (QTest::currentTestFailed())
        return;
    QString gui = atRestText(CDatabaseManager::Gui);
    const QString noPassword = u"<property id=\"access_password\" val=\"\"/>"_s;
    const QString lockUnguarded = u"num=\"15006\" enable=\"false\""_s;
    QVERIFY(gui.contains(noPassword) && gui.contains(lockUnguarded));
    // A password kept in clear, as an older version kept it, is hashed as it is read.
    gui.replace(noPassword, u"<property id=\"access_password\" val=\"open sesame\"/>"_s);
    gui.replace(lockUnguarded, u"num=\"15006\" enable=\"true\""_s);
    writeAtRest(CDatabaseManager::GetName(CDatabaseManager::Gui), gui);

    const QString unlockAsked = u"a modal CUnLockAppDlg opens"_s;
    const QString closed = u"main frame closed"_s;
    for (int run = 2; run <= 3; ++run) {
        startLauncher({u"-lockapp"_s});
        QTRY_VERIFY2_WITH_TIMEOUT(browserLog().count(unlockAsked) == run - 1, qPrintable(browserLog()), 60000);
        const qint64 pid = browserPid();
        QCOMPARE(::kill(pid_t(m_launcher->processId()), signalNumber), 0);
        QVERIFY(m_launcher->waitForFinished(60000));
        QCOMPARE(m_launcher->exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_launcher->exitCode(), 0);
        // The launcher ended once its browser had: none was left behind.
        QVERIFY2(!isAlive(pid), qPrintable(browserLog()));
        QVERIFY2(browserLog().count(closed) == run, qPrintable(browserLog()));
        QCOMPARE(browserLog().count(unlockAsked), run - 1);
        QCOMPARE(plainFiles(), QStringList());
        QVERIFY(!QFileInfo::exists(data(u"default.tal"_s)));
        QCOMPARE(missingAtRest(), QStringList());
    }
    // The lock asked for no password of its own: the access password guards it still.
    QVERIFY2(!browserLog().contains(u"a modal CLockAppDlg opens"_s), qPrintable(browserLog()));
    QVERIFY(atRestText(CDatabaseManager::Gui).contains(u"num=\"15006\" enable=\"true\""_s));
}

TALIRO_TEST_GUILESS_MAIN(EndToEndTest)
#include "tst_endtoend.moc"
