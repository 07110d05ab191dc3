#include "app/mainframe/CMainFrame.h"
#include "app/shell/MainFrameStartup.h"
#include "app/webwindow/CWebFrame.h"
#include "app/webwindow/CWebThread.h"
#include "controls/RepaintHold.h"
#include "core/program/CRegistry.h"
#include "tests/common/MainFrameFixture.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/webview/WebEngineTestMain.h"
#include "webview/CTalWebPage.h"
#include "webview/CWebView.h"

#include <QChildEvent>
#include <QPointer>
#include <QtTest>

namespace {

// Whether the main window was held when its first web window came, and
// whether it drew anything before that window's page had a title.
class FirstTitleWatch : public QObject
{
public:
    bool heldAtFirstWindow = false;
    bool paintedBeforeTitle = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        auto *frame = widget ? qobject_cast<CMainFrame *>(widget->window()) : nullptr;
        if (frame && event->type() == QEvent::Paint && FirstTitle().isEmpty())
            paintedBeforeTitle = true;
        if (frame && !m_window && event->type() == QEvent::ChildAdded) {
            if (auto *window = qobject_cast<CWebFrame *>(static_cast<QChildEvent *>(event)->child())) {
                m_window = window;
                heldAtFirstWindow = RepaintHold::IsHeld(frame);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QString FirstTitle() const
    {
        CWebView *view = m_window && m_window->Thread() ? m_window->Thread()->WebView() : nullptr;
        return view && view->Page() ? view->Page()->title() : QString();
    }

    QPointer<CWebFrame> m_window;
};

} // namespace

// On a loaded machine the main frame's load, the web engine's start and
// the first page's own start take long; the main window still draws nothing
// before the first page has its title.
class StartupLateShowTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void windowShownLateWaitsForTheFirstTitle();

private:
    MainFrameFixture m_fixture;
};

namespace {

// Long enough for a local page's title on a busy test machine.
constexpr int HoldMs = 3000;

} // namespace

void StartupLateShowTest::initTestCase()
{
    MainFrameStartup::SetFirstPageWait(60000);
    MainFrameStartup::SetFirstPagePaintHold(HoldMs);
    QVERIFY(m_fixture.loadData());
}

void StartupLateShowTest::cleanupTestCase()
{
    MainFrameStartup::SetFirstPageWait(MainFrameStartup::FirstPageWaitMs);
    MainFrameStartup::SetFirstPagePaintHold(MainFrameStartup::FirstPagePaintHoldMs);
    QVERIFY(m_fixture.closeAllFrames());
    CRegistry::GetCommandLine().ParseCommand(QStringList());
}

void StartupLateShowTest::windowShownLateWaitsForTheFirstTitle()
{
    CRegistry::GetCommandLine().ParseCommand({m_fixture.url("/a")});
    FirstTitleWatch watch;
    qApp->installEventFilter(&watch);
    // The build starts after the hold's whole limit has passed since the frame's load.
    const bool built = m_fixture.buildFrame(HoldMs + 500);
    qApp->removeEventFilter(&watch);
    QVERIFY(built);
    QVERIFY(watch.heldAtFirstWindow);
    QVERIFY(!watch.paintedBeforeTitle);
    QVERIFY(!RepaintHold::IsHeld(m_fixture.frame()));
}

TALIRO_WEBENGINE_TEST_MAIN(StartupLateShowTest)
#include "tst_startuplateshow.moc"
