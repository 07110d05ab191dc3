#include "core/program/LauncherLink.h"
#include "core/program/LauncherSettings.h"
#include "platform/DataFolder.h"
#include "tests/launcher/LauncherProcess.h"
#include "tests/launcher/RefusingEnvironment.h"
#include "tests/common/FileBytes.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"

#include <QDirIterator>
#include <QProcess>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// What a run of the stand-in browser said, line by line.
struct SessionRun
{
    int exitCode = -1;
    QStringList lines;

    QStringList said(const QString &kind) const
    {
        QStringList found;
        const QString prefix = kind + u": "_s;
        for (const QString &line : lines) {
            if (line.startsWith(prefix))
                found.append(line.mid(prefix.size()));
        }
        return found;
    }
};

// The text of a 16-bit file as the error log writes it.
QString Utf16Text(const QByteArray &bytes)
{
    return QString(reinterpret_cast<const QChar *>(bytes.constData()), bytes.size() / 2);
}

QByteArray Utf16Bytes(QStringView text)
{
    return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

// Whether the bytes hold database or session text in the clear, 8- or 16-bit.
bool HoldsPlainText(const QByteArray &bytes)
{
    for (const QString &mark : {u"<?xml"_s, u"<program"_s, u"<database"_s, u"<?taliro-journal"_s, u"<item url="_s}) {
        if (bytes.contains(mark.toUtf8()) || bytes.contains(Utf16Bytes(mark)))
            return true;
    }
    return false;
}

} // namespace

// The disk refuses the writes of the launcher and of the browser's database
// side (no space, a read-only folder), each writer at rest in turn: no good
// file is set aside, replaced or pushed out of the backups, the person is
// told what the disk refused, and once writes succeed again the next start
// finds everything the last session saved. Nothing stays plain on the disk.
class DiskRefusalTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void launcherWriteRefused_data();
    void launcherWriteRefused();
    void browserWriteRefused_data();
    void browserWriteRefused();
    void readErrorIsNeitherDamageNorATear_data();
    void readErrorIsNeitherDamageNorATear();
    void backupThatCannotReadItsFileSaysSo();
    void unreadableBackupMovesNoGeneration();
    void workingFileCutInHalfLosesToTheWholeDatabase();
    void killedStartsKeepTheOlderBackups();
    void plainSetAsideOfAnEarlierRunIsEnciphered();

private:
    QString path(const QString &name) const { return m_home->dataFolder() + u'/' + name; }
    void startLauncher(const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
    void stopLauncher();
    void killLauncher();
    SessionRun runSession(const QStringList &arguments,
                          const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
    // Sessions that type the addresses one by one, each closing in order:
    // the backups then hold three different generations.
    void savedSessions(const QStringList &urls);
    // The enciphered databases and their backups, by path in the data folder.
    QHash<QString, QByteArray> filesAtRest() const;
    // Files anywhere in the data folder that hold database text in the clear.
    QStringList plainLeft() const;
    QString errorLog() const { return Utf16Text(ReadFileBytes(path(u"errorlog.txt"_s))); }
    // A run that shows what the databases hold, with nothing refused.
    SessionRun shown();

    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<QProcess> m_launcher;
};

void DiskRefusalTest::init()
{
    TaliroTestCase::init();
    m_home = std::make_unique<TestHome>();
    // The launcher's start command must not start a real browser: the
    // stand-in browser is run by the test.
    LauncherSettings::setBrowserProgram(u"/bin/true"_s);
}

void DiskRefusalTest::cleanup()
{
    EndLauncherProcess(m_launcher);
    m_home.reset();
}

void DiskRefusalTest::startLauncher(const QProcessEnvironment &environment)
{
    StartLauncherProcess(m_launcher, environment);
}

// The stand-in browser started by the launcher (/bin/true) is gone at once;
// a launcher that has not seen it end yet keeps the exit, so either answer comes.
void DiskRefusalTest::stopLauncher()
{
    const qint64 reply = SendLauncherCommand(LauncherCommand::Exit, 0, true);
    QVERIFY2(reply == 1 || reply == 2, qPrintable(u"the exit answered %1"_s.arg(reply)));
    QVERIFY(m_launcher->waitForFinished(20000));
    QCOMPARE(m_launcher->exitCode(), 0);
}

void DiskRefusalTest::killLauncher()
{
    m_launcher->kill();
    QVERIFY(m_launcher->waitForFinished());
    QTRY_VERIFY(!IsLauncherRunning());
}

SessionRun DiskRefusalTest::runSession(const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess session;
    session.setProcessEnvironment(environment);
    session.setProcessChannelMode(QProcess::SeparateChannels);
    session.setReadChannel(QProcess::StandardOutput);
    session.start(QStringLiteral(TALIRO_DB_SESSION_PROGRAM), arguments);
    SessionRun run;
    if (!session.waitForStarted())
        return run;
    if (session.waitForFinished(60000)) {
        run.exitCode = session.exitCode();
    } else {
        session.kill();
        session.waitForFinished();
    }
    run.lines = QString::fromUtf8(session.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    const QByteArray errors = session.readAllStandardError();
    if (!errors.isEmpty())
        qInfo("the session said on its error output: %s", errors.constData());
    return run;
}

SessionRun DiskRefusalTest::shown()
{
    const SessionRun run = runSession({u"show"_s});
    if (run.exitCode != 0)
        qWarning("the showing session ended with %d: %s", run.exitCode, qPrintable(run.lines.join(u'\n')));
    return run;
}

void DiskRefusalTest::savedSessions(const QStringList &urls)
{
    for (const QString &url : urls) {
        const SessionRun run = runSession({u"type"_s, url});
        QVERIFY2(run.exitCode == 0, qPrintable(run.lines.join(u'\n')));
    }
    // One more start backs up what the last of them saved.
    QCOMPARE(shown().exitCode, 0);
}

QHash<QString, QByteArray> DiskRefusalTest::filesAtRest() const
{
    QHash<QString, QByteArray> files;
    const QDir folder(m_home->dataFolder());
    static const QRegularExpression atRest(u"^(db-bk/)?[a-z]+-dbu?(\\.[0-9])?$|^(db-bk/)?default(\\.[0-9])?$"_s);
    QDirIterator it(m_home->dataFolder(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString relative = folder.relativeFilePath(it.next());
        if (atRest.match(relative).hasMatch())
            files.insert(relative, ReadFileBytes(it.filePath()));
    }
    return files;
}

QStringList DiskRefusalTest::plainLeft() const
{
    QStringList left;
    const QDir folder(m_home->dataFolder());
    QDirIterator it(m_home->dataFolder(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString relative = folder.relativeFilePath(it.next());
        // The web engine keeps its own files in the clear; the error log holds no database.
        if (relative.startsWith(u"webengine/"_s) || relative == u"errorlog.txt"_s)
            continue;
        if (HoldsPlainText(ReadFileBytes(it.filePath())))
            left.append(relative);
    }
    return left;
}

void DiskRefusalTest::launcherWriteRefused_data()
{
    QTest::addColumn<QString>("pathText");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("from");
    // The disk fills just before the close's save, instead of from the start.
    QTest::addColumn<bool>("atClose");
    // The run: typing an address, or a visit saved as the history's journal.
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("told");
    QTest::addColumn<QString>("logged");

    const QString full = u"is full"_s;
    QTest::newRow("decipher, no space") << u"/.ossaril-"_s << u"ENOSPC"_s << 1 << false << u"type"_s << full
                                        << u"could not be deciphered for use"_s;
    QTest::newRow("decipher, disk error") << u"/.ossaril-"_s << u"EIO"_s << 1 << false << u"type"_s
                                          << u"refused to write"_s << u"could not be deciphered for use"_s;
    // Everything in the data folder, the error log too: nothing is logged.
    QTest::newRow("decipher, read-only folder") << u"<data>"_s << u"EROFS"_s << 1 << false << u"type"_s
                                                << u"is read-only"_s << QString();
    QTest::newRow("encipher at the close, no space") << u"/.ossaril-"_s << u"ENOSPC"_s << 1 << true << u"type"_s
                                                     << full << u"could not be put at rest"_s;
    QTest::newRow("journal appended at the close, no space") << u"/history-dbu"_s << u"ENOSPC"_s << 1 << true
                                                             << u"journal"_s << full << u"could not be put at rest"_s;
    // The backup's copy is refused past its first write: half a copy.
    QTest::newRow("backup, no space") << u"/db-bk/"_s << u"ENOSPC"_s << 2 << false << u"type"_s << QString()
                                      << u"was not backed up"_s;
    QTest::newRow("backup, read-only backup folder") << u"/db-bk/"_s << u"EROFS"_s << 1 << false << u"type"_s
                                                     << QString() << u"was not backed up"_s;
}

// The launcher's writers at rest: its decipher into the plain working
// files, its encipher (and journal append) at the close, its backups.
void DiskRefusalTest::launcherWriteRefused()
{
    QFETCH(QString, pathText);
    QFETCH(QString, error);
    QFETCH(int, from);
    QFETCH(bool, atClose);
    QFETCH(QString, mode);
    QFETCH(QString, told);
    QFETCH(QString, logged);

    startLauncher();
    savedSessions({u"http://one.example/"_s, u"http://two.example/"_s, u"http://three.example/"_s});
    QVERIFY(!QTest::currentTestFailed());
    stopLauncher();
    const QHash<QString, QByteArray> before = filesAtRest();
    QVERIFY(before.contains(u"db-bk/address-dbu.3"_s));

    const QString flag = m_home->path() + u"/disk-full"_s;
    Refusal refusal{pathText == u"<data>"_s ? m_home->dataFolder() : pathText, error, from,
                    atClose ? flag : QString()};
    startLauncher(RefusingEnvironment(refusal));
    QProcessEnvironment sessionEnvironment = QProcessEnvironment::systemEnvironment();
    sessionEnvironment.insert(u"TALIRO_DISK_FULL_FLAG"_s, flag);
    const SessionRun run = runSession({mode, u"http://four.example/"_s}, sessionEnvironment);
    if (atClose || told.isEmpty()) {
        QVERIFY2(run.exitCode == 0, qPrintable(run.lines.join(u'\n')));
    } else {
        // The start ends, and says what the disk refused.
        QCOMPARE(run.exitCode, 3);
        QCOMPARE(run.said(u"failed"_s).size(), 1);
        QVERIFY2(run.said(u"failed"_s).first().contains(told), qPrintable(run.lines.join(u'\n')));
        QVERIFY2(run.said(u"failed"_s).first().contains(u"Nothing was lost"_s), qPrintable(run.lines.join(u'\n')));
    }
    // No database taken for damaged, restored, or replaced by its defaults.
    for (const QString &line : run.lines) {
        QVERIFY2(!line.contains(u"deciphered"_s) && !line.contains(u"defaults"_s) && !line.contains(u"restored"_s),
                 qPrintable(line));
    }
    // A backup is made of what changed: the next start's is refused too.
    const bool sessionSaved = told.isEmpty();
    if (sessionSaved)
        QCOMPARE(shown().exitCode, 0);
    QCOMPARE(QDir(m_home->dataFolder()).entryList({u"*.damaged*"_s}, QDir::Files), QStringList());
    stopLauncher();
    if (!logged.isEmpty())
        QVERIFY2(errorLog().contains(logged), qPrintable(errorLog()));

    // No good file was changed or lost (a refused backup's session saved its
    // databases, which only its backups must not show); a close refused
    // leaves its changes plain for the next start, which is told of them.
    const QHash<QString, QByteArray> after = filesAtRest();
    QCOMPARE(after.size(), before.size());
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!sessionSaved || it.key().startsWith(u"db-bk/"_s))
            QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key() + u" changed"_s));
    }
    // What the browser did not wait for is told at the next start.
    // It says what the person made, never a file's name.
    if (atClose || sessionSaved) {
        const QString report = QString::fromUtf8(ReadFileBytes(path(u"lastrun.txt"_s)));
        QVERIFY2(report.contains(sessionSaved ? u"could not be made"_s : told), qPrintable(report));
        QVERIFY2(!report.contains(u"-dbu"_s), qPrintable(report));
        if (atClose)
            QVERIFY2(report.contains(mode == u"journal"_s ? u"the history"_s : u"the typed addresses"_s),
                     qPrintable(report));
    }

    // Writes succeed again: everything the last sessions saved is there.
    QFile::remove(flag);
    startLauncher();
    const SessionRun next = shown();
    QCOMPARE(next.exitCode, 0);
    for (const QString &url : {u"http://one.example/"_s, u"http://two.example/"_s, u"http://three.example/"_s})
        QVERIFY2(next.said(u"typed"_s).contains(url), qPrintable(next.lines.join(u'\n')));
    if (atClose || sessionSaved) {
        const QString kind = mode == u"journal"_s ? u"visited"_s : u"typed"_s;
        QVERIFY2(next.said(kind).contains(u"http://four.example/"_s), qPrintable(next.lines.join(u'\n')));
    }
    QVERIFY2(next.said(u"notice"_s).isEmpty(), qPrintable(next.lines.join(u'\n')));
    stopLauncher();
    QCOMPARE(plainLeft(), QStringList());
}

void DiskRefusalTest::browserWriteRefused_data()
{
    QTest::addColumn<QString>("pathText");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("told");
    QTest::addColumn<bool>("bytesOnly");

    QTest::newRow("save, no space") << u"/address-dbu.taldb"_s << u"ENOSPC"_s << u"type"_s << u"is full"_s << false;
    QTest::newRow("save, read-only folder") << u"/address-dbu.taldb"_s << u"EROFS"_s << u"type"_s
                                            << u"is read-only"_s << false;
    QTest::newRow("history journal, no space") << u"/history-dbu.taldb"_s << u"ENOSPC"_s << u"journal"_s
                                               << u"is full"_s << false;
    // No free block in the whole data folder (the error log too): a file is
    // made, but takes no byte.
    QTest::newRow("save, not a block free") << u"<data>"_s << u"ENOSPC"_s << u"type"_s << u"is full"_s << true;
    QTest::newRow("history journal, not a block free") << u"<data>"_s << u"ENOSPC"_s << u"journal"_s
                                                       << u"is full"_s << true;
}

// The browser's writers at rest: its save of a database and the history's
// journal. What it could not write is told; the files at rest stay as saved.
void DiskRefusalTest::browserWriteRefused()
{
    QFETCH(QString, pathText);
    QFETCH(QString, error);
    QFETCH(QString, mode);
    QFETCH(QString, told);
    QFETCH(bool, bytesOnly);

    startLauncher();
    savedSessions({u"http://one.example/"_s, u"http://two.example/"_s, u"http://three.example/"_s});
    QVERIFY(!QTest::currentTestFailed());
    const QHash<QString, QByteArray> before = filesAtRest();

    const QString flag = m_home->path() + u"/disk-full"_s;
    const QString refused = pathText == u"<data>"_s ? m_home->dataFolder() : pathText;
    QProcessEnvironment environment = RefusingEnvironment({refused, error, 1, flag, bytesOnly});
    environment.insert(u"TALIRO_DISK_FULL_FLAG"_s, flag);
    const SessionRun run = runSession({mode, u"http://four.example/"_s}, environment);
    QVERIFY2(run.exitCode == 0, qPrintable(run.lines.join(u'\n')));
    const QStringList notices = run.said(u"notice"_s);
    QCOMPARE(notices.size(), 1);
    QVERIFY2(notices.first().contains(u"could not save"_s) && notices.first().contains(told),
             qPrintable(notices.first()));
    // The error log is on the refusing disk too.
    if (pathText != u"<data>"_s)
        QVERIFY2(errorLog().contains(u"could not save"_s), qPrintable(errorLog()));
    QCOMPARE(filesAtRest(), before);

    QFile::remove(flag);
    const SessionRun next = shown();
    for (const QString &url : {u"http://one.example/"_s, u"http://two.example/"_s, u"http://three.example/"_s})
        QVERIFY2(next.said(u"typed"_s).contains(url), qPrintable(next.lines.join(u'\n')));
    QVERIFY2(next.said(u"notice"_s).isEmpty(), qPrintable(next.lines.join(u'\n')));
    stopLauncher();
    QCOMPARE(plainLeft(), QStringList());
}

void DiskRefusalTest::readErrorIsNeitherDamageNorATear_data()
{
    QTest::addColumn<QString>("how");
    // The history loads after the start, as the browser loads it, while
    // an address is typed and saved.
    QTest::addColumn<bool>("later");
    QTest::newRow("its end, at the start") << u"end"_s << false;
    QTest::newRow("its end, loaded later") << u"end"_s << true;
    QTest::newRow("every read, at the start") << u"all"_s << false;
    QTest::newRow("every read, loaded later") << u"all"_s << true;
    QTest::newRow("one read, at the start") << u"once"_s << false;
}

// The disk fails reads of the enciphered history, whose last segment is
// the journal of the last session: it is neither cut as a torn end nor
// set aside as damaged, no backup replaces it or is pushed out by it, the
// database is not used or saved in that run, and the person reads that the
// disk could not read it and what to do. Once the disk reads again, the
// next start finds every entry.
void DiskRefusalTest::readErrorIsNeitherDamageNorATear()
{
    QFETCH(QString, how);
    QFETCH(bool, later);

    startLauncher();
    savedSessions({u"http://one.example/"_s, u"http://two.example/"_s, u"http://three.example/"_s});
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(runSession({u"journal"_s, u"http://visit-a.example/"_s, u"http://visit-b.example/"_s}).exitCode, 0);
    QCOMPARE(shown().exitCode, 0);
    stopLauncher();
    const QHash<QString, QByteArray> before = filesAtRest();
    QVERIFY(before.contains(u"db-bk/history-dbu"_s));

    startLauncher(ReadFailingEnvironment(path(u"history-dbu"_s), how));
    const SessionRun run =
        runSession(later ? QStringList{u"later"_s, u"http://four.example/"_s} : QStringList{u"show"_s});
    QStringList told = run.said(later ? u"notice"_s : u"failed"_s);
    QCOMPARE(run.exitCode, later ? 0 : 3);
    QCOMPARE(told.size(), 1);
    // What could not be read is named as the person knows it.
    for (const QString &words : {u"the history"_s, u"could not be read from the disk"_s, u"Nothing was lost"_s,
                                 u"Copy the data folder to another disk"_s, u"check the disk"_s})
        QVERIFY2(told.first().contains(words), qPrintable(run.lines.join(u'\n')));
    QVERIFY2(!told.first().contains(u"-dbu"_s), qPrintable(told.first()));
    for (const QString &line : run.lines) {
        QVERIFY2(!line.contains(u"cut short"_s) && !line.contains(u"defaults"_s) && !line.contains(u"restored"_s)
                     && !line.contains(u"refused to write"_s),
                 qPrintable(line));
    }
    stopLauncher();
    QVERIFY2(errorLog().contains(u"history-dbu could not be deciphered for use"_s), qPrintable(errorLog()));

    // The history and its backups as they were, byte for byte; nothing set aside.
    const QHash<QString, QByteArray> after = filesAtRest();
    QCOMPARE(after.size(), before.size());
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!later || it.key().contains(u"history"_s))
            QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key() + u" changed"_s));
    }
    QCOMPARE(QDir(m_home->dataFolder()).entryList({u"*.damaged*"_s}, QDir::Files), QStringList());

    startLauncher();
    const SessionRun next = shown();
    QCOMPARE(next.exitCode, 0);
    QStringList typed{u"http://one.example/"_s, u"http://two.example/"_s, u"http://three.example/"_s};
    if (later)
        typed.append(u"http://four.example/"_s);
    for (const QString &url : std::as_const(typed))
        QVERIFY2(next.said(u"typed"_s).contains(url), qPrintable(next.lines.join(u'\n')));
    for (const QString &url : {u"http://visit-a.example/"_s, u"http://visit-b.example/"_s})
        QVERIFY2(next.said(u"visited"_s).contains(url), qPrintable(next.lines.join(u'\n')));
    QVERIFY2(next.said(u"notice"_s).isEmpty(), qPrintable(next.lines.join(u'\n')));
    stopLauncher();
    QCOMPARE(plainLeft(), QStringList());
}

// The history changed since its last backup deciphers, but its copy into
// the backup folder cannot read it: that is told as a read error, not as a
// backup folder that refused to write, and no generation moves.
void DiskRefusalTest::backupThatCannotReadItsFileSaysSo()
{
    startLauncher();
    savedSessions({u"http://one.example/"_s, u"http://two.example/"_s, u"http://three.example/"_s});
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(runSession({u"journal"_s, u"http://visit-a.example/"_s}).exitCode, 0);
    stopLauncher();
    const QHash<QString, QByteArray> before = filesAtRest();

    startLauncher(ReadFailingEnvironment(path(u"history-dbu"_s), u"large"_s));
    const SessionRun run = shown();
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.said(u"visited"_s).contains(u"http://visit-a.example/"_s), qPrintable(run.lines.join(u'\n')));
    stopLauncher();
    QCOMPARE(filesAtRest(), before);
    QVERIFY2(errorLog().contains(u"history-dbu was not backed up: a file in the folder"_s), qPrintable(errorLog()));
    const QString report = QString::fromUtf8(ReadFileBytes(path(u"lastrun.txt"_s)));
    QVERIFY2(report.contains(u"The backups of the history could not be made"_s)
                 && report.contains(u"could not be read from the disk"_s) && report.contains(u"Copy the data folder"_s),
             qPrintable(report));
    QVERIFY2(!report.contains(u"refused to write"_s) && !report.contains(u"-dbu"_s), qPrintable(report));
}

// The newest backup of the typed addresses, which holds what is at rest,
// cannot be read (a bad block in the backup folder): whether it holds the
// database is unknown, so no start copies the database again or moves a
// generation; each says that a backup could not be read, and the
// databases are used as they are.
void DiskRefusalTest::unreadableBackupMovesNoGeneration()
{
    const QStringList typed{u"http://one.example/"_s, u"http://two.example/"_s, u"http://three.example/"_s};
    startLauncher();
    savedSessions(typed);
    QVERIFY(!QTest::currentTestFailed());
    stopLauncher();
    const QHash<QString, QByteArray> before = filesAtRest();
    QVERIFY(before.contains(u"db-bk/address-dbu.3"_s));
    QCOMPARE(before.value(u"db-bk/address-dbu"_s), before.value(u"address-dbu"_s));

    for (int start = 0; start < 3; ++start) {
        startLauncher(ReadFailingEnvironment(path(u"db-bk/address-dbu"_s), u"all"_s));
        const SessionRun run = shown();
        QCOMPARE(run.exitCode, 0);
        for (const QString &url : typed)
            QVERIFY2(run.said(u"typed"_s).contains(url), qPrintable(run.lines.join(u'\n')));
        stopLauncher();
    }
    QCOMPARE(filesAtRest(), before);
    QVERIFY2(errorLog().contains(u"address-dbu was not backed up: its backup db-bk/address-dbu could not be read "
                                 u"from the disk"_s),
             qPrintable(errorLog()));
    const QString report = QString::fromUtf8(ReadFileBytes(path(u"lastrun.txt"_s)));
    QVERIFY2(report.contains(u"could not be read from the disk"_s) && report.contains(u"Copy the data folder"_s),
             qPrintable(report));
    QCOMPARE(plainLeft(), QStringList());
}

// A browser that ended during its save left its working file plain and
// newer than the enciphered one; half of it is all that reached the disk.
// The whole enciphered database is used, the half is kept enciphered aside,
// and the notice says which.
void DiskRefusalTest::workingFileCutInHalfLosesToTheWholeDatabase()
{
    const QStringList saved{u"http://a.example/"_s, u"http://b.example/"_s, u"http://c.example/"_s,
                            u"http://d.example/"_s, u"http://e.example/"_s};
    startLauncher();
    for (const QString &url : saved)
        QCOMPARE(runSession({u"type"_s, url}).exitCode, 0);
    QCOMPARE(runSession({u"leave"_s, u"http://f.example/"_s}).exitCode, 0);
    // Both programs gone before the save was put at rest.
    killLauncher();
    const QString working = path(u"address-dbu.taldb"_s);
    QByteArray bytes = ReadFileBytes(working);
    QVERIFY(bytes.size() > 200);
    bytes.truncate(bytes.size() / 4 * 2);
    QVERIFY(WriteFileBytes(working, bytes));
    QVERIFY(QFileInfo(working).lastModified() > QFileInfo(path(u"address-dbu"_s)).lastModified());

    startLauncher();
    const SessionRun run = shown();
    QCOMPARE(run.exitCode, 0);
    for (const QString &url : saved)
        QVERIFY2(run.said(u"typed"_s).contains(url), qPrintable(run.lines.join(u'\n')));
    const QStringList notices = run.said(u"notice"_s);
    QCOMPARE(notices.size(), 1);
    QVERIFY2(notices.first().contains(u"address-dbu.damaged"_s), qPrintable(notices.first()));
    QVERIFY2(notices.first().contains(u"last saved state is in use"_s), qPrintable(notices.first()));
    QVERIFY2(!notices.first().contains(u"added back empty"_s), qPrintable(notices.first()));
    stopLauncher();
    QVERIFY(QFileInfo::exists(path(u"address-dbu.damaged"_s)));
    QCOMPARE(plainLeft(), QStringList());
}

// Starts whose launcher dies while the databases are plain: the next start
// puts them at rest anew, in new cipher bytes of the same text, and backs up
// only what differs in text; the three generations stay.
void DiskRefusalTest::killedStartsKeepTheOlderBackups()
{
    startLauncher();
    savedSessions({u"http://one.example/"_s, u"http://two.example/"_s, u"http://three.example/"_s});
    QVERIFY(!QTest::currentTestFailed());
    stopLauncher();
    const QStringList generations{u"db-bk/address-dbu"_s, u"db-bk/address-dbu.2"_s, u"db-bk/address-dbu.3"_s};
    QHash<QString, QByteArray> before;
    for (const QString &name : generations)
        before.insert(name, ReadFileBytes(path(name)));
    QCOMPARE(QSet<QByteArray>(before.cbegin(), before.cend()).size(), 3);

    for (int killed = 0; killed < 2; ++killed) {
        startLauncher();
        QCOMPARE(runSession({u"plain"_s}).exitCode, 0);
        killLauncher();
    }
    startLauncher();
    const SessionRun run = shown();
    QCOMPARE(run.exitCode, 0);
    for (const QString &url : {u"http://one.example/"_s, u"http://two.example/"_s, u"http://three.example/"_s})
        QVERIFY2(run.said(u"typed"_s).contains(url), qPrintable(run.lines.join(u'\n')));
    stopLauncher();
    // And once more, after the orderly start put everything at rest.
    startLauncher();
    QCOMPARE(shown().exitCode, 0);
    stopLauncher();
    for (const QString &name : generations)
        QVERIFY2(ReadFileBytes(path(name)) == before.value(name), qPrintable(name + u" was pushed out"_s));
    QCOMPARE(plainLeft(), QStringList());
}

// An earlier version set unusable plain databases aside in the clear.
void DiskRefusalTest::plainSetAsideOfAnEarlierRunIsEnciphered()
{
    const QByteArray plain = Utf16Bytes(u"<program name=\"Taliro Pro\">\r\n<database id=\"102\">\r\n"_s);
    QVERIFY(QDir().mkpath(m_home->dataFolder()));
    QVERIFY(WriteFileBytes(path(u"favorites-dbu.taldb.damaged"_s), plain));
    startLauncher();
    QTRY_VERIFY(!QFileInfo::exists(path(u"favorites-dbu.taldb.damaged"_s)));
    QVERIFY(QFileInfo::exists(path(u"favorites-dbu.damaged"_s)));
    QCOMPARE(runSession({u"show"_s}).exitCode, 0);
    stopLauncher();
    QCOMPARE(plainLeft(), QStringList());
}

TALIRO_TEST_GUILESS_MAIN(DiskRefusalTest)
#include "tst_diskrefusal.moc"
