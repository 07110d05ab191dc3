#include "app/mainframe/CMainFrame.h"
#include "app/shell/CTaliroComDlg.h"
#include "app/shell/MainFrameStartup.h"
#include "app/webwindow/CWebFrame.h"
#include "app/webwindow/CWebThread.h"
#include "content/search/CSearchPanel.h"
#include "controls/RepaintHold.h"
#include "core/program/CRegistry.h"
#include "core/program/LoadExternalInfo.h"
#include "core/storage/CDatabaseManager.h"
#include "core/stores/history/CHistoryManager.h"
#include "core/messages/CommandIds.h"
#include "core/windows/MainFrameState.h"
#include "core/windows/TargetWindows.h"
#include "gui/CToolbarPanel.h"
#include "options/CTalOptionsDlg.h"
#include "panels/CTalPanel.h"
#include "taskbar/CTaskPanel.h"
#include "tests/common/MainFrameFixture.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"
#include "tests/common/WaitUntil.h"
#include "tests/webview/WebEngineTestMain.h"
#include "transfer/CFileTransferPanel.h"
#include "webview/CTalWebPage.h"
#include "webview/CWebView.h"

#include <QChildEvent>
#include <QPointer>
#include <QtTest>

#include <algorithm>
#include <optional>

namespace {

// What of the main frame was built when its first web window came.
struct Built
{
    bool startingUp = false;
    bool taskBar = false;
    bool addressBar = false;
    bool busyPicture = false;
    bool sidePanels = false;
    bool searchPanel = false;
    bool transferPanel = false;
    bool linkWindow = false;
    bool history = false;
    bool historyLines = false;
    bool paintHeld = false;
};

const QString HistoryLine = QStringLiteral("<url href=\"https://visited.example/\"/>");

bool HasHistoryLine()
{
    const XmlObj::Lines *lines = GetDatabase(CDatabaseManager::History);
    return lines && std::find(lines->GetList().begin(), lines->GetList().end(), HistoryLine) != lines->GetList().end();
}

// Notes what is built the moment the first web window joins a desktop,
// whether the main window drew anything while it was built, and the first
// page's title once the busy picture, the first of the later parts, is there.
class FirstWindowWatch : public QObject
{
public:
    std::optional<Built> seen;
    std::optional<QString> titleAtLaterParts;
    bool paintedWhileBuilt = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            NotePaint(watched);
        if (event->type() != QEvent::ChildAdded)
            return QObject::eventFilter(watched, event);
        if (seen) {
            NoteLaterParts();
            return QObject::eventFilter(watched, event);
        }
        auto *window = qobject_cast<CWebFrame *>(static_cast<QChildEvent *>(event)->child());
        auto *frame = window ? qobject_cast<CMainFrame *>(window->window()) : nullptr;
        if (frame) {
            seen = Note(*frame);
            m_window = window;
            m_frame = frame;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QString FirstTitle() const
    {
        CWebView *view = m_window && m_window->Thread() ? m_window->Thread()->WebView() : nullptr;
        return view && view->Page() ? view->Page()->title() : QString();
    }

    void NotePaint(QObject *watched)
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && qobject_cast<CMainFrame *>(widget->window()) && IsStartupInProgress())
            paintedWhileBuilt = true;
    }

    void NoteLaterParts()
    {
        if (titleAtLaterParts || !m_frame || !m_frame->GetToolbarPanel()->GetAnimatedBar())
            return;
        titleAtLaterParts = FirstTitle();
    }

    QPointer<CWebFrame> m_window;
    QPointer<CMainFrame> m_frame;

    static Built Note(const CMainFrame &frame)
    {
        Built built;
        built.startingUp = IsStartupInProgress();
        built.taskBar = frame.GetTaskPanel()->handle() != 0;
        built.addressBar = frame.GetToolbarPanel()->GetAddressBar() != nullptr;
        built.busyPicture = frame.GetToolbarPanel()->GetAnimatedBar() != nullptr;
        built.sidePanels = frame.GetTalPanel()->handle() != 0;
        built.searchPanel = frame.GetSearchPanel()->handle() != 0;
        built.transferPanel = !frame.findChildren<CFileTransferPanel *>().isEmpty();
        built.linkWindow = frame.GetLinkWindow() != nullptr;
        built.history = CHistoryManager::Instance().IsLoaded() || Databases().IsLoaded(CDatabaseManager::History);
        built.historyLines = HasHistoryLine();
        built.paintHeld = RepaintHold::IsHeld(&frame);
        return built;
    }
};

} // namespace

// The start-up asks for the first page as soon as the desktop and the bars
// that a web window reports to exist; the rest is built once it has its
// response.
class StartupOrderTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void firstPageComesBeforeTheLaterParts();
    void partsNoStartShowsAreMadeAtTheirFirstUse();

private:
    MainFrameFixture m_fixture;
};

void StartupOrderTest::initTestCase()
{
    // The order does not depend on how fast a loaded machine shows the page.
    MainFrameStartup::SetFirstPageWait(60000);
    MainFrameStartup::SetFirstPagePaintHold(60000);
    QVERIFY(m_fixture.loadData());
    // A history the start-up leaves until the first page is asked for.
    GetDatabase(CDatabaseManager::History)->Insert(HistoryLine, 2);
    QVERIFY(SaveDatabase(CDatabaseManager::History, true));
    QVERIFY(Databases().InitDatabases({CDatabaseManager::History}));
}

void StartupOrderTest::cleanupTestCase()
{
    MainFrameStartup::SetFirstPageWait(MainFrameStartup::FirstPageWaitMs);
    MainFrameStartup::SetFirstPagePaintHold(MainFrameStartup::FirstPagePaintHoldMs);
    QVERIFY(m_fixture.closeAllFrames());
    CRegistry::GetCommandLine().ParseCommand(QStringList());
}

void StartupOrderTest::firstPageComesBeforeTheLaterParts()
{
    CRegistry::GetCommandLine().ParseCommand({m_fixture.url("/a")});
    FirstWindowWatch watch;
    qApp->installEventFilter(&watch);
    const bool built = m_fixture.buildFrame();
    qApp->removeEventFilter(&watch);
    QVERIFY(built);

    QVERIFY(watch.seen);
    const Built &first = *watch.seen;
    QVERIFY(first.startingUp);
    // What the window reports its title and address to is there ...
    QVERIFY(first.taskBar);
    QVERIFY(first.addressBar);
    // ... the rest comes after it.
    QVERIFY(!first.busyPicture);
    QVERIFY(!first.sidePanels);
    QVERIFY(!first.searchPanel);
    QVERIFY(!first.transferPanel);
    QVERIFY(!first.linkWindow);
    QVERIFY(!first.history);
    QVERIFY(!first.historyLines);
    // The first page had its response before the later parts were built: it
    // shows a title (its address until its own).
    QVERIFY(watch.titleAtLaterParts);
    QVERIFY(!watch.titleAtLaterParts->isEmpty());
    // The main window draws nothing while the first page is on its way and
    // the later parts come (each drawing composes the whole window and holds
    // the page back); it draws once, whole, when all is built.
    QVERIFY(first.paintHeld);
    QVERIFY(!watch.paintedWhileBuilt);

    CMainFrame *frame = m_fixture.frame();
    QVERIFY(!RepaintHold::IsHeld(frame));
    QVERIFY(frame->GetToolbarPanel()->GetAnimatedBar());
    QVERIFY(frame->GetTalPanel()->handle() != 0);
    QVERIFY(frame->GetSearchPanel()->handle() != 0);
    QVERIFY(frame->GetLinkWindow());
    // The history arrives after the build, once the page had its turn.
    QVERIFY(WaitUntil([] { return CHistoryManager::Instance().IsLoaded(); }));
    QVERIFY(HasHistoryLine());
    // The search panel starts hidden, as it did when it was built before the page.
    QVERIFY(!frame->GetSearchPanel()->isVisible());
    const QList<CWebFrame *> windows = m_fixture.frames();
    QCOMPARE(windows.size(), 1);
    QVERIFY(WaitUntil([&] { return windows.first()->windowTitle() == QLatin1String("a"); }));
}

// The transfer panel (its stored state has it hidden) and the options sheet
// do not exist after a start; the first use makes each, once, and later uses
// find the one made.
void StartupOrderTest::partsNoStartShowsAreMadeAtTheirFirstUse()
{
    CMainFrame *frame = m_fixture.frame();
    QVERIFY(frame);
    const auto transferPanels = [frame] { return frame->findChildren<CFileTransferPanel *>().size(); };
    const auto optionSheets = [frame] { return frame->findChildren<CTalOptionsDlg *>().size(); };
    QCOMPARE(transferPanels(), 0);
    QCOMPARE(optionSheets(), 0);

    // A link saved to the transfer panel reaches it by its handle.
    const Platform::Hwnd panel = GetFileTransferPanelHwnd();
    QVERIFY(panel != 0);
    QCOMPARE(transferPanels(), 1);
    QCOMPARE(GetFileTransferPanelHwnd(), panel);
    // View, File Transfers shows that panel.
    QVERIFY(frame->OnCommand(Command::FileTransfers));
    QCOMPARE(transferPanels(), 1);
    QTRY_VERIFY(frame->GetFileTransferPanel()->isVisible());
    QCOMPARE(frame->GetFileTransferPanel()->handle(), panel);

    for (int use = 0; use < 2; ++use) {
        QVERIFY(frame->OnCommand(Command::Options));
        QCOMPARE(optionSheets(), 1);
        CTalOptionsDlg *sheet = frame->GetOptionsDlg();
        QTRY_VERIFY(sheet->IsOpen());
        sheet->EndSheet(2);
        QTRY_VERIFY(!sheet->IsOpen());
    }
    QCOMPARE(optionSheets(), 1);
}

TALIRO_WEBENGINE_TEST_MAIN(StartupOrderTest)
#include "tst_startuporder.moc"
