/*
 * Runs a table of errno values through DiskError, ILauncherLink and WriteRefusal and checks that
 * they agree with one another. Each row states what one error should become. The test sorts the
 * error into a kind for writing and a kind for reading, turns each kind into a launcher reply and
 * back, and then looks for the expected words in the sentences built from it. Both kinds come from
 * the same error number, so a row where they differ shows what depends on the access alone.
 */
#include "core/program/ILauncherLink.h"
#include "platform/DiskError.h"
#include "platform/WriteRefusal.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"

#include <QDir>
#include <QTest>

#include <cerrno>

using namespace Qt::StringLiterals;
using Platform::DiskError;

// Lets the kind be a column type, since the test table stores and fetches its cells through Qt's
// meta-type system.
Q_DECLARE_METATYPE(DiskError::Kind)

// The one table that sorts what the disk answered a read or a write, and
// its words, as the databases, the launcher and the other files' writers
// each tell it: a kind by the error and the access, a launcher reply for
// each kind and back, and the same words wherever it is told.
class DiskRefusalTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void everyErrorHasOneKindAndOneSetOfWords_data();
    void everyErrorHasOneKindAndOneSetOfWords();
};

void DiskRefusalTest::everyErrorHasOneKindAndOneSetOfWords_data()
{
    // The reply and the words belong to the written kind. What the read kind should give is worked
    // out in the test itself, because it differs from the written one in the last two rows alone.
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("refusal");
    QTest::addColumn<DiskError::Kind>("written");
    QTest::addColumn<DiskError::Kind>("read");
    QTest::addColumn<int>("writeReply");
    QTest::addColumn<QString>("words");

    QTest::newRow("ENOSPC") << ENOSPC << true << DiskError::Full << DiskError::Full << ILauncherLink::DiskFull
                            << u"is full"_s;
    QTest::newRow("EDQUOT") << EDQUOT << true << DiskError::Full << DiskError::Full << ILauncherLink::DiskFull
                            << u"is full"_s;
    QTest::newRow("EFBIG") << EFBIG << true << DiskError::Full << DiskError::Full << ILauncherLink::DiskFull
                           << u"is full"_s;
    QTest::newRow("EROFS") << EROFS << true << DiskError::ReadOnly << DiskError::ReadOnly
                           << ILauncherLink::FolderReadOnly << u"is read-only"_s;
    QTest::newRow("EACCES") << EACCES << true << DiskError::NotAllowed << DiskError::NotAllowed
                            << ILauncherLink::FolderNotAllowed << u"you are not allowed to use the folder"_s;
    QTest::newRow("EPERM") << EPERM << true << DiskError::NotAllowed << DiskError::NotAllowed
                           << ILauncherLink::FolderNotAllowed << u"you are not allowed to use the folder"_s;
    // ENOENT has a kind although isDiskError does not count it as a refusal, which is why the test
    // names it separately when it asks by folder.
    QTest::newRow("ENOENT") << ENOENT << false << DiskError::Gone << DiskError::Gone << ILauncherLink::FolderGone
                            << u"is gone"_s;
    QTest::newRow("EIO") << EIO << true << DiskError::Failed << DiskError::ReadFailed
                         << ILauncherLink::DiskFailed << u"refused to write"_s;
    // EINVAL stands for errors with no kind of their own: it gets the same kinds as EIO, but
    // isDiskError must answer false.
    QTest::newRow("another error") << EINVAL << false << DiskError::Failed << DiskError::ReadFailed
                                   << ILauncherLink::DiskFailed << u"refused to write"_s;
}

void DiskRefusalTest::everyErrorHasOneKindAndOneSetOfWords()
{
    QFETCH(int, error);
    QFETCH(bool, refusal);
    QFETCH(DiskError::Kind, written);
    QFETCH(DiskError::Kind, read);
    QFETCH(int, writeReply);
    QFETCH(QString, words);
    TestHome home;
    const QString folder = home.dataFolder();
    // The folder exists in every row, so the ENOENT row must give Gone from the error number even
    // though the folder is there.
    QVERIFY(QDir().mkpath(folder));

    QCOMPARE(DiskError::isDiskError(error), refusal);
    QCOMPARE(DiskError::kindOf(error, DiskError::Access::Write), written);
    QCOMPARE(DiskError::kindOf(error, DiskError::Access::Read), read);
    // Asked with a folder instead of an access, kindOf must give the write kind: Failed for EIO,
    // not ReadFailed. The EINVAL row is left out, being neither a refusal nor ENOENT.
    if (refusal || error == ENOENT)
        QCOMPARE(DiskError::kindOf(error, folder), written);

    // The launcher's reply carries the kind to the browser and back.
    QCOMPARE(ILauncherLink::DiskReply(written), writeReply);
    QCOMPARE(ILauncherLink::DiskErrorOf(writeReply), std::optional(written));
    QVERIFY(ILauncherLink::WriteRefused(writeReply));
    const int readReply = ILauncherLink::DiskReply(read);
    QCOMPARE(ILauncherLink::DiskErrorOf(readReply), std::optional(read));
    QVERIFY(ILauncherLink::DiskRefused(readReply));
    // For ENOSPC the read kind is Full, so its reply still counts as a refused write. For EIO it
    // is ReadFailed, whose reply counts as a disk refusal but not as a refused write.
    QCOMPARE(ILauncherLink::WriteRefused(readReply), read != DiskError::ReadFailed);

    // A refused write of another file is told in the same words as the databases'.
    const QString describe = DiskError::describe(written, folder);
    QVERIFY2(describe.contains(words) && describe.contains(QDir::toNativeSeparators(folder)), qPrintable(describe));
    // The call gets a file's path, yet the text must contain the description of the folder that
    // holds it.
    const QString told = Platform::WriteRefusal::describe(folder + u"/registry.json"_s, error);
    QVERIFY2(told.contains(describe) && told.contains(DiskError::remedy(written)), qPrintable(told));
    QVERIFY2(told.contains(u"left as it was"_s), qPrintable(told));
    if (read == DiskError::ReadFailed) {
        const QString unread = DiskError::describe(read, folder);
        QVERIFY2(unread.contains(u"could not be read from the disk"_s), qPrintable(unread));
        QVERIFY2(DiskError::remedy(read).contains(u"Copy the data folder to another disk"_s),
                 qPrintable(DiskError::remedy(read)));
    }
}

TALIRO_TEST_GUILESS_MAIN(DiskRefusalTest)
#include "tst_diskrefusal.moc"
