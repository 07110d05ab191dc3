/*
 * Runs the browser's database loading against the launcher's file operations in one process and
 * checks which copy of a file wins. Each data row describes a starting folder by short content
 * names: plainContent turns a name into bytes, encipher puts them at rest or among the backups,
 * and classify turns the resulting files back into names. In between, CDatabaseManager reaches
 * CLauncherDlg through InProcessLauncher, on the same folder and key. A second test treats the
 * session file likewise, with raw text in place of named content. Paths come from m_home and
 * enciphering from m_crypto, so init must have run before any helper.
 */
#include "core/security/CCryptoInterface.h"
#include "core/storage/BackupGenerations.h"
#include "core/storage/CDatabaseManager.h"
#include "launcher/CLauncherDlg.h"
#include "launcher/DatabaseFiles.h"
#include "launcher/LauncherHost.h"
#include "tests/common/FileBytes.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using Source = CDatabaseManager::LoadOutcome::Source;

namespace {

// The helpers encipher and decipher with this key and DatabaseFiles is given the same one. If they
// differed, classify would report sound files as "damaged".
const QString kDecisionKey = u"{0123ABCD-4567-89AB-CDE-0123-4567-89ABCDEF0123}"_s;
// The expected messages in decides_data spell this name out, as in "db-bk/address-dbu.2", and
// decides asks for the outcome of CDatabaseManager::Address, so a change here must be made there
// too.
const QString kName = u"address-dbu"_s;

// The browser's start-up talking to the launcher's dispatcher in the same
// process, as the link would carry it.
class InProcessLauncher : public ILauncherLink
{
public:
    explicit InProcessLauncher(CLauncherDlg &dispatcher) : m_dispatcher(dispatcher) {}
    // The command runs to its end before this returns, so the caller gets the dispatcher's own
    // result. The third argument has no effect here.
    int SendCommand(int command, int argument, bool) override { return m_dispatcher.dispatch(command, argument); }

private:
    // Held by reference: the dispatcher must outlive this object, which the tests ensure by
    // declaring it first.
    CLauncherDlg &m_dispatcher;
};

// Gives the text's code units in the machine's byte order, two bytes each, with no byte order
// mark. The bytes are copied, so a temporary may be passed.
QByteArray utf16(const QString &text)
{
    return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

// The address database holding one item that names it.
QString document(const QString &label, bool typedSection = true)
{
    // Section 201 is written in both forms, and the item goes into 200 when that section exists,
    // otherwise into 201. So document("A", false) still names itself "A" though it lacks section
    // 200; classify tells the two forms apart by where the item stands.
    QString text = u"<program name=\"Taliro Pro\" version=\"1.0.1026\">\r\n"_s;
    if (typedSection)
        text += u"\t<database id=\"200\">\r\n\t\t<item url=\""_s + label + u"\"/>\r\n\t</database>\r\n"_s;
    text += u"\t<database id=\"201\">\r\n"_s;
    if (!typedSection)
        text += u"\t\t<item url=\""_s + label + u"\"/>\r\n"_s;
    return text + u"\t</database>\r\n</program>\r\n"_s;
}

// What a row puts in a file, by name: "A" ... a sound database naming
// itself, "damaged" a file that does not decipher, "unreadable: <kind>"
// enciphered content that is not a database, "no 200: <label>" a database
// without its typed-address section, "no sections" and "long line" two
// databases without any.
QByteArray plainContent(const QString &kind)
{
    if (kind == "unreadable: not an element"_L1)
        return utf16(u"<program>\r\ngarbage in a line\r\n</program>\r\n"_s);
    // The capital X of the label is the only one in the document and replace() is case-sensitive,
    // so just the label becomes half of a surrogate pair. The fixed text of document() must stay
    // free of a capital X.
    if (kind == "unreadable: lone surrogate"_L1)
        return utf16(document(u"X"_s).replace(u"X"_s, QString(QChar(0xD800))));
    if (kind == "unreadable: UTF-8"_L1)
        return document(u"X"_s).toUtf8();
    // QString(QChar(0)) is a string of one character, not an empty one, so a real NUL lands in the
    // label.
    if (kind == "unreadable: NUL"_L1)
        return utf16(document(u"X"_s).replace(u"X"_s, QString(QChar(0))));
    // One byte after the last whole code unit makes the size odd, while everything before it is a
    // sound database.
    if (kind == "unreadable: odd byte count"_L1)
        return utf16(document(u"X"_s)) + 'x';
    if (kind == "no sections"_L1)
        return utf16(u"<program name=\"Taliro Pro\">\r\n</program>\r\n"_s);
    // One line of 1,048,579 characters with its line end, opened by "<" and never closed by ">".
    if (kind == "long line"_L1)
        return utf16(u"<"_s + QString(1 << 20, u'x') + u"\r\n"_s);
    // The prefix "no 200: " is 8 characters long, so "no 200: A" leaves the label "A".
    if (kind.startsWith("no 200: "_L1))
        return utf16(document(kind.mid(8), false));
    // Any other kind is taken as a label. A misspelt kind in a row therefore gives a sound
    // database carrying the misspelling as its name, not an error.
    return utf16(document(kind));
}

// A failed check here records the failure and leaves this function only; the caller goes on. The
// file is closed on return, so its bytes can be read at once.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

// The start-up's choice of where each database comes from, with the real
// loader and the real launcher's file operations: what was used, what the
// user is told, and what the backup folder holds afterwards. Backups and
// sources are named by the content they decipher to.
class LoadDecisionsTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void decides_data();
    void decides();
    void restoresPreviousSession_data();
    void restoresPreviousSession();

private:
    QString path(const QString &name) const { return m_home->dataFolder() + u'/' + name; }
    QString backupPath(int generation) const
    {
        // Generations count from 1, the newest. Generation 1 has the bare name and later ones a
        // number, as in address-dbu.2.
        return path(BackupGenerations::folderName() + u'/' + BackupGenerations::fileName(kName, generation));
    }
    void encipher(const QString &kind, const QString &destination);
    void encipherSession(const QString &kind, const QString &destination);
    // What an enciphered file holds: "damaged", "unreadable", "defaults",
    // "none" for no file, or the label of its item (with "+200" when the
    // typed-address section was added back).
    QString classify(const QString &atRestPath);

    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<CCryptoInterface> m_crypto;
};

void LoadDecisionsTest::init()
{
    TaliroTestCase::init();
    m_home = std::make_unique<TestHome>();
    m_crypto = std::make_unique<CCryptoInterface>();
    QVERIFY(m_crypto->Init(CCryptoInterface::libraryPath()));
    // The tests put their backups in this folder before the launcher's code runs, so it has to
    // exist by then.
    QVERIFY(QDir().mkpath(path(BackupGenerations::folderName())));
}

void LoadDecisionsTest::cleanup()
{
    m_crypto.reset();
    m_home.reset();
}

// Enciphers the named content through a temporary plain file, which is removed so that it is not
// left in the folder under test. For "damaged" it then spoils the result.
void LoadDecisionsTest::encipher(const QString &kind, const QString &destination)
{
    const QString plain = path(u"plain.tmp"_s);
    // A damaged file starts as a sound database labelled "D". Should it decipher after all,
    // classify would show "D" and the row would fail.
    writeFile(plain, plainContent(kind == "damaged"_L1 ? u"D"_s : kind));
    QVERIFY(m_crypto->CipherFile(plain, destination, kDecisionKey, CCryptoInterface::Encipher));
    QVERIFY(QFile::remove(plain));
    if (kind != "damaged"_L1)
        return;
    QByteArray bytes = ReadFileBytes(destination);
    // XOR with a value other than zero is certain to change the byte, and the file keeps its
    // length. The file must hold at least 20 bytes.
    bytes[bytes.size() - 20] = char(bytes.at(bytes.size() - 20) ^ 0x5a);
    writeFile(destination, bytes);
}

// The checks go from the outside in: no file, a file that does not decipher, content that is not a
// database, then the item. Each later check needs the earlier ones to have passed.
QString LoadDecisionsTest::classify(const QString &atRestPath)
{
    if (!QFileInfo::exists(atRestPath))
        return u"none"_s;
    const QString plain = path(u"classify.tmp"_s);
    if (!m_crypto->CipherFile(atRestPath, plain, kDecisionKey, CCryptoInterface::Decipher))
        return u"damaged"_s;
    // The size is halved because fromUtf16 counts code units, not bytes. The temporary from
    // ReadFileBytes lives until the statement ends, by which time the text has been copied.
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(ReadFileBytes(plain).constData()),
                                            QFileInfo(plain).size() / 2);
    // Must be asked before the plain file is removed on the next line.
    const bool readable = CDatabaseManager::IsReadableDatabase(plain);
    QFile::remove(plain);
    if (!readable || !text.contains(u"<database id=\"201\">"_s))
        return u"unreadable"_s;
    static const QRegularExpression item(u"<item url=\"([^\"]*)\"/>"_s);
    const QRegularExpressionMatch match = item.match(text);
    // A readable database without an item counts as the defaults, since every database the rows
    // write as sound carries one.
    if (!match.hasMatch())
        return u"defaults"_s;
    // A section 200 that does not open with an item was added by the load. "no 200: A" keeps its
    // item in 201 and gains an empty 200, giving "A+200"; a plain "A" has the item right after the
    // 200 line and gets no suffix.
    const bool added = !text.contains(u"<database id=\"200\">\r\n\t\t<item"_s)
                       && text.contains(u"<database id=\"200\">"_s);
    return match.captured(1) + (added ? u"+200"_s : QString());
}

// An empty atRest or newerPlain means that the file does not exist. Backups are listed newest
// first, generation is 0 when no backup was used, and backupsAfter has one entry for each
// generation kept, "none" included.
void LoadDecisionsTest::decides_data()
{
    QTest::addColumn<QString>("atRest");
    QTest::addColumn<QString>("newerPlain");
    QTest::addColumn<QStringList>("backups");
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("generation");
    QTest::addColumn<QString>("told");
    QTest::addColumn<QStringList>("backupsAfter");
    QTest::addColumn<QString>("atRestAfter");

    // The values are held as int because QTest wants the type streamed into a row to match the
    // type of its column.
    const int atRest = Source::AtRest;
    const int recovered = Source::Recovered;
    const int backup = Source::Backup;
    const int defaults = Source::Defaults;
    const QString silent;
    // This %1 takes the reason. Rows append a second " %1" for the backup's time only after
    // calling arg(), which would otherwise fill both places with the reason.
    const QString restored =
        u"The file that holds the typed addresses could not be read (%1) and was restored from its backup of"_s;
    const QString undecipherable = u"it cannot be deciphered"_s;

    // A sound file moves into generation 1 and pushes B to 2. In the rows restored from a backup,
    // the generations stay where they were.
    QTest::newRow("sound at-rest file") << "A" << "" << QStringList{u"B"_s} << atRest << 0 << silent
                                        << QStringList{u"A"_s, u"B"_s, u"none"_s} << "A";
    QTest::newRow("damaged at-rest file") << "damaged" << "" << QStringList{u"B"_s, u"C"_s} << backup << 1
                                          << restored.arg(undecipherable) + u" %1 (db-bk/address-dbu)"_s
                                          << QStringList{u"B"_s, u"C"_s, u"none"_s} << "B";
    // The search passes over the spoiled generation 1 and takes C from generation 2; the spoiled
    // backup is left in place.
    QTest::newRow("damaged at-rest file and newest backup")
        << "damaged" << "" << QStringList{u"damaged"_s, u"C"_s, u"E"_s} << backup << 2
        << restored.arg(undecipherable) + u" %1 (db-bk/address-dbu.2)"_s
        << QStringList{u"damaged"_s, u"C"_s, u"E"_s} << "C";
    const QList<QPair<QString, QString>> unreadable = {
        {u"unreadable: not an element"_s, u"a line of it is not an element"_s},
        {u"unreadable: lone surrogate"_s, u"it holds a broken character"_s},
        {u"unreadable: UTF-8"_s, u"it is not 16-bit text"_s},
        {u"unreadable: NUL"_s, u"it holds characters that are not text"_s},
        {u"unreadable: odd byte count"_s, u"it is not 16-bit text"_s},
    };
    for (const auto &[kind, reason] : unreadable) {
        QTest::newRow(qPrintable(kind)) << kind << "" << QStringList{u"B"_s} << backup << 1 << restored.arg(reason)
                                        << QStringList{u"B"_s, u"none"_s, u"none"_s} << "B";
    }
    QTest::newRow("empty structure: no sections")
        << "no sections" << "" << QStringList{u"B"_s} << backup << 1
        << restored.arg(u"it holds none of its sections"_s) << QStringList{u"B"_s, u"none"_s, u"none"_s} << "B";
    QTest::newRow("empty structure: one long line")
        << "long line" << "" << QStringList{u"B"_s} << backup << 1
        << restored.arg(u"it holds none of its sections"_s) << QStringList{u"B"_s, u"none"_s, u"none"_s} << "B";
    // With no backups at all, the defaults become generation 1. Compare "everything damaged"
    // below, where unusable backups exist and are not pushed along.
    QTest::newRow("empty structure, no backup")
        << "no sections" << "" << QStringList{} << defaults << 0
        << u"no backup of it could be read: it was replaced by its defaults"_s
        << QStringList{u"defaults"_s, u"none"_s, u"none"_s} << "defaults";
    QTest::newRow("section missing") << "no 200: A" << "" << QStringList{u"B"_s} << atRest << 0
                                     << u"typed addresses lacked the sections <database id=\"200\"; they were"_s
                                     << QStringList{u"A+200"_s, u"B"_s, u"none"_s} << "A+200";
    // The plain file P wins over the sound A, and it is P that enters the backups; A is not kept.
    QTest::newRow("newer plain file") << "A" << "P" << QStringList{u"B"_s} << recovered << 0 << silent
                                      << QStringList{u"P"_s, u"B"_s, u"none"_s} << "P";
    QTest::newRow("newer plain file, damaged at-rest file")
        << "damaged" << "P" << QStringList{u"B"_s, u"C"_s} << recovered << 0 << silent
        << QStringList{u"P"_s, u"B"_s, u"C"_s} << "P";
    // An unreadable plain file does not cost the sound file at rest: A is used and backed up, but
    // the user is told that changes were lost.
    QTest::newRow("newer plain file unreadable")
        << "A" << "unreadable: not an element" << QStringList{u"B"_s} << atRest << 0
        << u"Changes to the typed addresses that were not saved"_s
        << QStringList{u"A"_s, u"B"_s, u"none"_s} << "A";
    QTest::newRow("missing, with a backup") << "" << "" << QStringList{u"B"_s} << backup << 1
                                            << u"holds the typed addresses was missing and was restored from its backup"_s
                                            << QStringList{u"B"_s, u"none"_s, u"none"_s} << "B";
    // Defaults without a notice: with neither a file nor a backup, nothing has been lost.
    QTest::newRow("first start") << "" << "" << QStringList{} << defaults << 0 << silent
                                 << QStringList{u"defaults"_s, u"none"_s, u"none"_s} << "defaults";
    QTest::newRow("everything damaged")
        << "damaged" << "" << QStringList{u"damaged"_s, u"unreadable: NUL"_s} << defaults << 0
        << u"no backup of it could be read: it was replaced by its defaults"_s
        << QStringList{u"damaged"_s, u"unreadable"_s, u"none"_s} << "defaults";
}

void LoadDecisionsTest::decides()
{
    QFETCH(QString, atRest);
    QFETCH(QString, newerPlain);
    QFETCH(QStringList, backups);
    QFETCH(int, source);
    QFETCH(int, generation);
    QFETCH(QString, told);
    QFETCH(QStringList, backupsAfter);
    QFETCH(QString, atRestAfter);

    for (int each = 0; each < backups.size(); ++each)
        encipher(backups.at(each), backupPath(each + 1));
    if (!atRest.isEmpty())
        encipher(atRest, path(kName));
    if (!newerPlain.isEmpty()) {
        // What a browser that ended during its save at close leaves.
        writeFile(path(kName + u".taldb"_s), plainContent(newerPlain));
        QFile plain(path(kName + u".taldb"_s));
        QVERIFY(plain.open(QIODevice::ReadWrite));
        // A minute ahead makes the plain file clearly newer than the one enciphered a moment ago,
        // even where file times are coarse. The file is opened without truncation, since
        // setFileTime needs it open and its content must stay.
        QVERIFY(plain.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    }

    LauncherHost host;
    DatabaseFiles files(m_home->dataFolder(), *m_crypto, kDecisionKey);
    CLauncherDlg dispatcher(host, files, nullptr);
    // The launcher refers to the dispatcher and the manager is handed the launcher's address, so
    // the objects are declared in this order and destroyed in the reverse one.
    InProcessLauncher launcher(dispatcher);
    CStringTable lang;
    CDatabaseManager manager(lang);
    manager.SetFolder(m_home->dataFolder());
    manager.SetLauncher(&launcher);
    QStringList notices;
    manager.SetNoticeHandler([&notices](const QString &text) { notices.append(text); });

    QVERIFY2(manager.InitDatabases(), qPrintable(manager.LastError()));
    // The browser's backup once its window is built.
    QCOMPARE(dispatcher.dispatch(CLauncherDlg::Backup, DatabaseFiles::AllDatabases), 1);

    const CDatabaseManager::LoadOutcome outcome = manager.Outcome(CDatabaseManager::Address);
    QCOMPARE(int(outcome.source), source);
    QCOMPARE(outcome.generation, generation);
    // Drops the suffix: "A+200" gives "A", the label to look for in the loaded lines. "defaults"
    // is no item's label, so there the search must find nothing.
    const QString label = atRestAfter.section(u'+', 0, 0);
    const auto &loaded = std::as_const(*manager.GetDatabase(CDatabaseManager::Address)).GetList();
    const bool loadedOwnItem = std::any_of(loaded.cbegin(), loaded.cend(), [&label](const QString &line) {
        return line.contains(u"url=\""_s + label + u'"');
    });
    QCOMPARE(loadedOwnItem, label != "defaults"_L1);

    if (told.isEmpty()) {
        QCOMPARE(notices, QStringList());
    } else {
        QCOMPARE(notices.size(), 1);
        // The time is read after the load and the backup. That works because rows with a %1 expect
        // their backups to stay in place, so the file still has the time the message named.
        const QString expected = told.contains(u"%1"_s)
            ? told.arg(QLocale().toString(QFileInfo(backupPath(generation)).lastModified(), QLocale::ShortFormat))
            : told;
        QVERIFY2(notices.first().contains(expected), qPrintable(notices.first() + u"\n--- expected: "_s + expected));
    }

    QStringList after;
    // The rows list three generations, so a change of BackupGenerations::Count means extending or
    // cutting every backupsAfter list.
    for (int each = 1; each <= BackupGenerations::Count; ++each)
        after << classify(backupPath(each));
    QCOMPARE(after, backupsAfter);
    // What the browser uses is what is at rest, and no plain database is left.
    QCOMPARE(classify(path(kName)), atRestAfter);
    QCOMPARE(QDir(m_home->dataFolder()).entryList({u"*.taldb"_s}, QDir::Files), QStringList());
}

// A session file is enciphered plain text; "damaged" does not decipher.
void LoadDecisionsTest::encipherSession(const QString &kind, const QString &destination)
{
    const QString plain = path(u"plain.tmp"_s);
    writeFile(plain, kind.toUtf8());
    QVERIFY(m_crypto->CipherFile(plain, destination, kDecisionKey, CCryptoInterface::Encipher));
    QVERIFY(QFile::remove(plain));
    if (kind != "damaged"_L1)
        return;
    QByteArray bytes = ReadFileBytes(destination);
    // Shortens the file, unlike encipher, which changes a byte and keeps the length.
    bytes.chop(7);
    writeFile(destination, bytes);
}

void LoadDecisionsTest::restoresPreviousSession_data()
{
    QTest::addColumn<QString>("atRest");
    QTest::addColumn<QStringList>("backups");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<int>("generation");
    QTest::addColumn<QString>("told");

    // %2 is filled with replace(), because arg() would fill the lowest number first, and %1 has to
    // wait for the backup's time. Generation 1 gives "db-bk/default" and generation 2
    // "db-bk/default.2".
    const QString restored = u"The previous session (\"default\") could not be read (it cannot be deciphered) and "
                             "was restored from its backup of %1 (db-bk/default%2)."_s;
    QTest::newRow("sound") << "windows A" << QStringList{u"windows B"_s} << "windows A" << 0 << "";
    QTest::newRow("cut, newest backup sound")
        << "damaged" << QStringList{u"windows B"_s, u"windows C"_s} << "windows B" << 1 << QString(restored).replace(u"%2"_s, QString());
    QTest::newRow("cut, newest backup cut too")
        << "damaged" << QStringList{u"damaged"_s, u"windows C"_s} << "windows C" << 2 << QString(restored).replace(u"%2"_s, u".2"_s);
    QTest::newRow("cut, no backup") << "damaged" << QStringList{} << "" << 0
                                    << u"no backup of it could be read: its windows cannot be opened again."_s;
}

// The previous session has no defaults: a file that does not decipher gives
// way to its newest backup that does, the person is told which, and the
// unusable file is kept aside.
void LoadDecisionsTest::restoresPreviousSession()
{
    QFETCH(QString, atRest);
    QFETCH(QStringList, backups);
    QFETCH(QString, opened);
    QFETCH(int, generation);
    QFETCH(QString, told);

    // The folder is already part of this name, so fileName gets a whole path here, whereas
    // backupPath puts the folder before a bare name.
    const QString sessionBackups = path(BackupGenerations::folderName() + u"/default"_s);
    for (int each = 0; each < backups.size(); ++each)
        encipherSession(backups.at(each), BackupGenerations::fileName(sessionBackups, each + 1));
    encipherSession(atRest, path(u"default"_s));

    LauncherHost host;
    DatabaseFiles files(m_home->dataFolder(), *m_crypto, kDecisionKey);
    CLauncherDlg dispatcher(host, files, nullptr);
    InProcessLauncher launcher(dispatcher);
    CStringTable lang;
    CDatabaseManager manager(lang);
    manager.SetFolder(m_home->dataFolder());
    manager.SetLauncher(&launcher);
    QStringList notices;
    manager.SetNoticeHandler([&notices](const QString &text) { notices.append(text); });
    QVERIFY2(manager.InitDatabases(), qPrintable(manager.LastError()));

    // What the start-up opens is the deciphered working file.
    const QString working = path(u"default.tal"_s);
    // A missing working file compares as an empty string, which is what the row without a backup
    // expects.
    QCOMPARE(QFileInfo::exists(working) ? QString::fromUtf8(ReadFileBytes(working)) : QString(), opened);
    if (told.isEmpty()) {
        QCOMPARE(notices, QStringList());
        // A sound session must not be set aside, so this row ends here; the checks below are for
        // rows with a notice.
        QVERIFY(!QFileInfo::exists(path(u"default.damaged"_s)));
        return;
    }
    QCOMPARE(notices.size(), 1);
    const QString expected = told.contains(u"%1"_s)
        ? told.arg(QLocale().toString(QFileInfo(BackupGenerations::fileName(sessionBackups, generation)).lastModified(),
                                      QLocale::ShortFormat))
        : told;
    QVERIFY2(notices.first().contains(expected), qPrintable(notices.first() + u"\n--- expected: "_s + expected));
    QVERIFY2(notices.first().contains(u"default.damaged"_s), qPrintable(notices.first()));
    QVERIFY(QFileInfo::exists(path(u"default.damaged"_s)));
    // The backups stay as they were for the next start.
    for (int each = 0; each < backups.size(); ++each)
        QVERIFY(QFileInfo::exists(BackupGenerations::fileName(sessionBackups, each + 1)));
}

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included here,
// after the class.
TALIRO_TEST_GUILESS_MAIN(LoadDecisionsTest)
#include "tst_loaddecisions.moc"
