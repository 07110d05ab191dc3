/*
 * Runs Platform::AtomicFile against real files in a fresh temporary folder per test run, checking
 * what it leaves on disk, the error numbers it returns and the permission bits of the result.
 * Plant puts files in place beforehand and ModeOf reads modes back afterwards. Two of the tests
 * are table-driven: their rows give file names and contents for the sweep of leftovers, and umasks
 * for newly made shared files.
 */
#include "platform/AtomicFile.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <sys/stat.h>

using Platform::AtomicFile;
using namespace Qt::StringLiterals;

namespace {

// Sixteen bytes: eight characters, each followed by a zero byte. The literal macro takes its
// length from the array, so the embedded zeros count; building from a plain char pointer would
// stop after the first byte.
const QByteArray SessionStart = QByteArrayLiteral("<\0s\0e\0s\0s\0i\0o\0n\0");

// Creates missing parent folders first, so a row may name a nested path. The file closes when the
// local QFile is destroyed, which flushes the bytes before the caller looks at them.
bool Plant(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).absolutePath()) && file.open(QIODevice::WriteOnly)
           && file.write(bytes) == bytes.size();
}

// Keeps the permission, set-id and sticky bits and drops the file type. A failed stat gives 0,
// which matches none of the modes expected here, so a missing file fails the comparison.
unsigned ModeOf(const QString &path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? unsigned(info.st_mode & 07777) : 0u;
}

} // namespace

// QtTest pairs each slot with the one of the same name ending in _data, and runs the test once per
// row.
class AtomicFileTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void startRemovesOnlyKilledWritesTemporaries_data();
    void startRemovesOnlyKilledWritesTemporaries();
    void writeReplacesWholeOrSaysWhyNot();
    void sharedNewFileTakesTheUmasksMode_data();
    void sharedNewFileTakesTheUmasksMode();
};

void AtomicFileTest::startRemovesOnlyKilledWritesTemporaries_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("removed");
    QTest::newRow("session cut in its write") << u"kept.tal.Ab12Cd"_s << SessionStart + "<\0u" << true;
    // Five bytes are shorter than the full opening, so a file that holds only part of it must
    // still count as a match.
    QTest::newRow("session cut in its first line") << u"kept.tal.x9Y8z7"_s << SessionStart.left(5) << true;
    QTest::newRow("killed before it wrote") << u"kept.tal.QwErTy"_s << QByteArray() << true;
    QTest::newRow("extension in capitals") << u"KEPT.TAL.a1B2c3"_s << SessionStart << true;
    QTest::newRow("one level down") << u"work/kept.tal.Ab12Cd"_s << SessionStart << true;
    QTest::newRow("deeper than looked into") << u"a/b/kept.tal.Ab12Cd"_s << SessionStart << false;
    // "backup" is six letters, so the name alone fits the pattern; only the contents keep this
    // file from being removed.
    QTest::newRow("the person's own backup") << u"notes.tal.backup"_s << QByteArray("mine") << false;
    QTest::newRow("the session itself") << u"kept.tal"_s << SessionStart << false;
    QTest::newRow("five characters") << u"kept.tal.Ab12C"_s << SessionStart << false;
    QTest::newRow("not a letter or digit") << u"kept.tal.Ab-2Cd"_s << SessionStart << false;
    QTest::newRow("another kind of file") << u"kept.taldb.Ab12Cd"_s << SessionStart << false;
    QTest::newRow("a session named by its extension alone") << u".tal.Ab12Cd"_s << SessionStart << true;
}

// What a start sweeps from a sessions folder (looked into one level down):
// a temporary of a session write, never a file of the person's own.
void AtomicFileTest::startRemovesOnlyKilledWritesTemporaries()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, removed);
    QTemporaryDir folder;
    const QString path = folder.filePath(name);
    QVERIFY(Plant(path, bytes));
    const QStringList gone = AtomicFile::removeTemporaries(folder.path(), {u".tal"_s, SessionStart}, 1);
    QCOMPARE(QFileInfo::exists(path), !removed);
    // The returned list must hold exactly the full path removed, or be empty when the file stays.
    QCOMPARE(gone, removed ? QStringList{path} : QStringList());
}

// A folder that is gone refuses the write and says so; a written file is
// the user's alone when new, keeps its mode when replaced, and no
// temporary stays beside it.
void AtomicFileTest::writeReplacesWholeOrSaysWhyNot()
{
    QTemporaryDir folder;
    QCOMPARE(AtomicFile::write(folder.filePath(u"gone/kept.tal"_s), "bytes"), ENOENT);
    QVERIFY(!QFileInfo::exists(folder.filePath(u"gone"_s)));

    const QString fresh = folder.filePath(u"fresh.tal"_s);
    const QString shared = folder.filePath(u"shared.tal"_s);
    QVERIFY(Plant(shared, "old"));
    // Sets the mode explicitly, because the one Plant leaves depends on the umask of whoever runs
    // the test.
    QVERIFY(::chmod(QFile::encodeName(shared).constData(), 0644) == 0);
    QCOMPARE(AtomicFile::write(fresh, "new"), 0);
    QCOMPARE(AtomicFile::write(shared, "new"), 0);
    QCOMPARE(ModeOf(fresh), 0600u);
    QCOMPARE(ModeOf(shared), 0644u);
    for (const QString &path : {fresh, shared}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("new"));
    }
    // Hidden is included so that a leftover whose name starts with a dot would show up too.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{u"fresh.tal"_s, u"shared.tal"_s}));
}

void AtomicFileTest::sharedNewFileTakesTheUmasksMode_data()
{
    QTest::addColumn<unsigned>("mask");
    QTest::addColumn<unsigned>("mode");
    // Expected modes are 0666 with the mask's bits cleared: 0666 without 022 is 0644.
    QTest::newRow("022") << 022u << 0644u;
    QTest::newRow("027") << 027u << 0640u;
    QTest::newRow("077") << 077u << 0600u;
}

// A file shared with others (a download, a desktop file) is made as open()
// makes one; a file it replaces keeps its own mode.
void AtomicFileTest::sharedNewFileTakesTheUmasksMode()
{
    QFETCH(unsigned, mask);
    QFETCH(unsigned, mode);
    QTemporaryDir folder;
    const QString fresh = folder.filePath(u"fresh.html"_s);
    const QString kept = folder.filePath(u"kept.html"_s);
    QVERIFY(Plant(kept, "old"));
    // None of the masks turns 0666 into 0604, so a replacement that took its mode from the umask
    // would be noticed.
    QVERIFY(::chmod(QFile::encodeName(kept).constData(), 0604) == 0);

    // The umask belongs to the whole process, and a failing QCOMPARE returns at once. Results are
    // therefore stored and checked only after the old mask is back, so a failure can't leak the
    // mask into later rows.
    const mode_t old = ::umask(mask);
    const int freshError = AtomicFile::write(fresh, "new", AtomicFile::NewFile::Shared);
    const int keptError = AtomicFile::write(kept, "new", AtomicFile::NewFile::Shared);
    ::umask(old);

    QCOMPARE(freshError, 0);
    QCOMPARE(keptError, 0);
    QCOMPARE(ModeOf(fresh), mode);
    QCOMPARE(ModeOf(kept), 0604u);
}

TALIRO_TEST_GUILESS_MAIN(AtomicFileTest)
#include "tst_atomicfile.moc"
