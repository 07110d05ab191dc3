/*
 * Checks that the data folder follows TALIRO_HOME, exists once it has been asked for, and is
 * closed to other users.
 */
#include "platform/DataFolder.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"

#include <QFileInfo>
#include <QtTest>

class DataFolderTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void usesTaliroHomeAndMakesItPrivate();
};

void DataFolderTest::usesTaliroHomeAndMakesItPrivate()
{
    TestHome home;
    const QString wanted = home.path() + QStringLiteral("/fresh/data");
    qputenv("TALIRO_HOME", QFile::encodeName(wanted));
    QCOMPARE(Platform::dataFolder(), wanted);
    const QFileInfo info(wanted);
    QVERIFY(info.isDir());
    // An empty Permissions() means none of the three bits may be set; mode 0755 would leave all
    // three and fail.
    QCOMPARE(info.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther), QFile::Permissions());
    QCOMPARE(Platform::dataPath(QStringLiteral("errorlog.txt")), wanted + QStringLiteral("/errorlog.txt"));
}

TALIRO_TEST_GUILESS_MAIN(DataFolderTest)
#include "tst_datafolder.moc"
