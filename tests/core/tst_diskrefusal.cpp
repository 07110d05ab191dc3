#include "core/program/ILauncherLink.h"
#include "core/storage/DiskRefusal.h"
#include "platform/WriteRefusal.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"

#include <QDir>
#include <QTest>

#include <cerrno>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(DiskRefusal::Kind)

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
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("refusal");
    QTest::addColumn<DiskRefusal::Kind>("written");
    QTest::addColumn<DiskRefusal::Kind>("read");
    QTest::addColumn<int>("writeReply");
    QTest::addColumn<QString>("words");

    QTest::newRow("ENOSPC") << ENOSPC << true << DiskRefusal::Full << DiskRefusal::Full << ILauncherLink::DiskFull
                            << u"is full"_s;
    QTest::newRow("EDQUOT") << EDQUOT << true << DiskRefusal::Full << DiskRefusal::Full << ILauncherLink::DiskFull
                            << u"is full"_s;
    QTest::newRow("EFBIG") << EFBIG << true << DiskRefusal::Full << DiskRefusal::Full << ILauncherLink::DiskFull
                           << u"is full"_s;
    QTest::newRow("EROFS") << EROFS << true << DiskRefusal::ReadOnly << DiskRefusal::ReadOnly
                           << ILauncherLink::FolderReadOnly << u"is read-only"_s;
    QTest::newRow("EACCES") << EACCES << true << DiskRefusal::NotAllowed << DiskRefusal::NotAllowed
                            << ILauncherLink::FolderNotAllowed << u"you are not allowed to use the folder"_s;
    QTest::newRow("EPERM") << EPERM << true << DiskRefusal::NotAllowed << DiskRefusal::NotAllowed
                           << ILauncherLink::FolderNotAllowed << u"you are not allowed to use the folder"_s;
    QTest::newRow("ENOENT") << ENOENT << false << DiskRefusal::Gone << DiskRefusal::Gone << ILauncherLink::FolderGone
                            << u"is gone"_s;
    QTest::newRow("EIO") << EIO << true << DiskRefusal::Failed << DiskRefusal::ReadFailed
                         << ILauncherLink::DiskFailed << u"refused to write"_s;
    QTest::newRow("another error") << EINVAL << false << DiskRefusal::Failed << DiskRefusal::ReadFailed
                                   << ILauncherLink::DiskFailed << u"refused to write"_s;
}

void DiskRefusalTest::everyErrorHasOneKindAndOneSetOfWords()
{
    QFETCH(int, error);
    QFETCH(bool, refusal);
    QFETCH(DiskRefusal::Kind, written);
    QFETCH(DiskRefusal::Kind, read);
    QFETCH(int, writeReply);
    QFETCH(QString, words);
    TestHome home;
    const QString folder = home.dataFolder();
    QVERIFY(QDir().mkpath(folder));

    QCOMPARE(DiskRefusal::isRefusal(error), refusal);
    QCOMPARE(DiskRefusal::kindOf(error, DiskRefusal::Access::Write), written);
    QCOMPARE(DiskRefusal::kindOf(error, DiskRefusal::Access::Read), read);
    if (refusal || error == ENOENT)
        QCOMPARE(DiskRefusal::kindOf(error, folder), written);

    // The launcher's reply carries the kind to the browser and back.
    QCOMPARE(DiskRefusal::reply(written), writeReply);
    QCOMPARE(DiskRefusal::fromReply(writeReply), std::optional(written));
    QVERIFY(ILauncherLink::WriteRefused(writeReply));
    const int readReply = DiskRefusal::reply(read);
    QCOMPARE(DiskRefusal::fromReply(readReply), std::optional(read));
    QVERIFY(ILauncherLink::DiskRefused(readReply));
    QCOMPARE(ILauncherLink::WriteRefused(readReply), read != DiskRefusal::ReadFailed);

    // A refused write of another file is told in the same words as the databases'.
    const QString describe = DiskRefusal::describe(written, folder);
    QVERIFY2(describe.contains(words) && describe.contains(QDir::toNativeSeparators(folder)), qPrintable(describe));
    const QString told = Platform::WriteRefusal::describe(folder + u"/registry.json"_s, error);
    QVERIFY2(told.contains(describe) && told.contains(DiskRefusal::remedy(written)), qPrintable(told));
    QVERIFY2(told.contains(u"left as it was"_s), qPrintable(told));
    if (read == DiskRefusal::ReadFailed) {
        const QString unread = DiskRefusal::describe(read, folder);
        QVERIFY2(unread.contains(u"could not be read from the disk"_s), qPrintable(unread));
        QVERIFY2(DiskRefusal::remedy(read).contains(u"Copy the data folder to another disk"_s),
                 qPrintable(DiskRefusal::remedy(read)));
    }
}

TALIRO_TEST_GUILESS_MAIN(DiskRefusalTest)
#include "tst_diskrefusal.moc"
