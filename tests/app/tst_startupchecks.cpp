#include "app/mainframe/CMainFrame.h"
#include "app/shell/CDefaultBrowserDlg.h"
#include "core/options/GeneralOptions.h"
#include "core/program/CRegistry.h"
#include "core/program/ILauncherLink.h"
#include "core/program/LauncherLink.h"
#include "core/program/LoadExternalInfo.h"
#include "tests/common/MainFrameFixture.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/WaitUntil.h"
#include "tests/common/WhenModal.h"
#include "tests/webview/WebEngineTestMain.h"

#include <QTest>

namespace {

// A launcher that is not the default browser and has no autostart: its
// reply to a waited question says so, while a command only sent is
// reported as having left.
class NotDefaultLauncher : public ILauncherLink
{
public:
    QList<QPair<int, bool>> sent;

    int SendCommand(int command, int, bool wait) override
    {
        sent.append({command, wait});
        const bool question = command == LauncherCommand::IsDefaultBrowser || command == LauncherCommand::IsAutostart;
        return question && wait ? 2 : 1;
    }
};

} // namespace

class StartupChecksTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void checksAtStartReadTheLaunchersAnswer();
    void cleanupTestCase();

private:
    MainFrameFixture m_fixture;
};

void StartupChecksTest::cleanupTestCase()
{
    CRegistry::GetCommandLine().ParseCommand(QStringList());
}

// "Always check the default browser at start" and "Start with my computer"
// hold only if the start asks the launcher and reads its answer: learning
// only that the question left, the program took every answer for yes.
void StartupChecksTest::checksAtStartReadTheLaunchersAnswer()
{
    QVERIFY(m_fixture.loadData());
    GeneralOptions &options = GetGeneralOptions();
    XmlObj::Lines document;
    document.Insert(options.GetBeginTag(), -1);
    document.Insert(QStringLiteral("<property id=\"default_browser\" enable=\"true\"/>"), -1);
    document.Insert(QStringLiteral("<property id=\"app_startup\" enable=\"true\"/>"), -1);
    document.Insert(options.GetEndTag(), -1);
    QVERIFY(options.Load(&document));
    // Started with the desktop: no pages and no start-up question in the way.
    CRegistry::GetCommandLine().ParseCommand({QStringLiteral("-tray")});

    NotDefaultLauncher launcher;
    auto frame = std::make_unique<CMainFrame>();
    frame->SetLauncherLink(&launcher);
    bool asked = false;
    WhenModal<CDefaultBrowserDlg>(frame.get(), [&asked](CDefaultBrowserDlg *dialog) {
        asked = true;
        dialog->done(2);
    });
    QVERIFY(frame->LoadFrame());
    QCOMPARE(frame->StartupBuild(nullptr), int(CMainFrame::BuildDone));
    QVERIFY(WaitUntil([&] { return launcher.sent.contains({int(LauncherCommand::SetAutostart), false}); }));
    QVERIFY(asked);
    QVERIFY(launcher.sent.contains({int(LauncherCommand::IsDefaultBrowser), true}));
    QVERIFY(launcher.sent.contains({int(LauncherCommand::IsAutostart), true}));
}

TALIRO_WEBENGINE_TEST_MAIN(StartupChecksTest)
#include "tst_startupchecks.moc"
