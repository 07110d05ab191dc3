#include "app/mainframe/CMainFrame.h"
#include "core/program/CRegistry.h"
#include "core/program/LoadExternalInfo.h"
#include "tests/common/MainFrameFixture.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/webview/WebEngineTestMain.h"

#include <QEvent>
#include <QTest>

namespace {

// Notes whether the main window came on screen in any state but minimised.
class TrayShownWatch : public QObject
{
public:
    bool shownUnminimised = false;
    bool shown = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *frame = qobject_cast<CMainFrame *>(watched);
        if (frame && event->type() == QEvent::Show) {
            shown = true;
            shownUnminimised = shownUnminimised || !frame->isMinimized();
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

class TrayStartTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void trayStartWithoutNotificationAreaOnlyMinimises();
    void cleanupTestCase();

private:
    MainFrameFixture m_fixture;
};

void TrayStartTest::cleanupTestCase()
{
    QVERIFY(m_fixture.closeAllFrames());
    CRegistry::GetCommandLine().ParseCommand(QStringList());
}

// Started with the desktop, the program stays out of the way: with no
// notification area to hide in, its window is minimised from the first
// moment. Shown in its normal state first, a window manager may take that
// state and leave the window up in front of the person.
void TrayStartTest::trayStartWithoutNotificationAreaOnlyMinimises()
{
    QVERIFY(m_fixture.loadData());
    CRegistry::GetCommandLine().ParseCommand({QStringLiteral("-tray")});
    auto frame = std::make_unique<CMainFrame>();
    frame->SetLauncherLink(nullptr);
    TrayShownWatch watch;
    frame->installEventFilter(&watch);
    QVERIFY(frame->LoadFrame());
    QCOMPARE(frame->StartupBuild(nullptr), int(CMainFrame::BuildDone));
    frame->removeEventFilter(&watch);
    QVERIFY(watch.shown);
    QVERIFY(!watch.shownUnminimised);
    QVERIFY(frame->isMinimized());
}

TALIRO_WEBENGINE_TEST_MAIN(TrayStartTest)
#include "tst_traystart.moc"
