#include "core/program/RegistryValues.h"
#include "launcher/CLauncherApp.h"
#include "platform/Registry.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"

#include <QtTest>

#include <sys/stat.h>

namespace {

// Every replace of the registry file gives it a new inode.
ino_t registryInode()
{
    struct stat info {};
    return ::stat(QFile::encodeName(Platform::Registry::filePath()).constData(), &info) == 0 ? info.st_ino : ino_t(0);
}

} // namespace

class FeatureControlsTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void writtenOnceThenLeftAlone();
};

// The first start stores every value; a later start that finds them all in
// place leaves the file as it is.
void FeatureControlsTest::writtenOnceThenLeftAlone()
{
    TestHome home;
    const QString key = HkeyLocalMachine + QLatin1Char('\\')
                        + CLauncherApp::featureControlKey(QStringLiteral("FEATURE_BROWSER_EMULATION"));
    CLauncherApp::writeFeatureControls();
    QCOMPARE(Platform::Registry::number(key, CLauncherApp::featureValueName), 10000u);
    QCOMPARE(Platform::Registry::value(key, CLauncherApp::featureValueName).type, Platform::RegistryValue::Number);
    const ino_t first = registryInode();
    QVERIFY(first != 0);
    CLauncherApp::writeFeatureControls();
    QCOMPARE(registryInode(), first);
}

TALIRO_TEST_GUILESS_MAIN(FeatureControlsTest)
#include "tst_featurecontrols.moc"
