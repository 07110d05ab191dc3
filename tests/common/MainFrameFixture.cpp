/*
 * Builds the program's main frame for a test and takes it down again. One of the two load methods
 * comes first, then buildFrame(), then any web windows; endAll() closes the web windows before the
 * frame, and both buildFrame() and the destructor go through it. Windows that close by themselves
 * are watched through QPointer, so waiting for the end means waiting for the pointer to turn null.
 */
#include "tests/common/MainFrameFixture.h"

#include "app/mainframe/CMainFrame.h"
#include "app/shell/CBrowserApp.h"
#include "app/webwindow/CWebFrame.h"
#include "app/webwindow/CWebManager.h"
#include "core/messages/WebWindowMessages.h"
#include "core/program/CRegistry.h"
#include "core/storage/CDatabaseManager.h"
#include "gui/CAddressBar.h"
#include "gui/CToolbarPanel.h"
#include "core/threads/CTalGC.h"
#include "platform/Messenger.h"
#include "tests/common/TestPages.h"
#include "tests/common/WaitUntil.h"

#include <QApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

MainFrameFixture::MainFrameFixture() = default;

MainFrameFixture::~MainFrameFixture()
{
    endAll(30000);
}

bool MainFrameFixture::loadData()
{
    m_home = std::make_unique<TestHome>();
    CRegistry::LoadPaths();
    if (!Databases().InitDatabases() || !CRegistry::LoadEnvironment({}))
        return false;
    // path + 1 skips the slash, so "/a" gets a page titled "a". The server starts only once, so a
    // second load on the same fixture returns false.
    for (const char *path : {"/a", "/b", "/c"})
        m_server.setResponse(path, 200, page(path + 1));
    return m_server.start();
}

bool MainFrameFixture::loadStoredData()
{
    CRegistry::LoadPaths();
    if (!Databases().InitDatabases() || !CRegistry::LoadEnvironment(CBrowserApp::LoadStartOptions()))
        return false;
    for (const char *path : {"/a", "/b", "/c"})
        m_server.setResponse(path, 200, page(path + 1));
    return m_server.start();
}

bool MainFrameFixture::buildFrame(int buildAfterMs)
{
    if (m_frame && !endAll(30000))
        return false;
    m_frame = std::make_unique<CMainFrame>();
    m_frame->SetLauncherLink(&m_launcher);
    if (!m_frame->LoadFrame())
        return false;
    // The wait runs the event loop, so events already pending are handled between the load and the
    // build.
    if (buildAfterMs > 0)
        QTest::qWait(buildAfterMs);
    if (m_frame->StartupBuild(nullptr) != CMainFrame::BuildDone)
        return false;
    m_frame->resize(1400, 1000);
    m_frame->show();
    m_frame->activateWindow();
    return QTest::qWaitForWindowExposed(m_frame.get());
}

QByteArray MainFrameFixture::page(const QByteArray &title)
{
    return PageWithTitle(title, "<p>" + title + "</p>");
}

QList<CWebFrame *> MainFrameFixture::frames() const
{
    QList<CWebFrame *> frames;
    // A window that is not a CWebFrame stays in the list as null, so callers have to expect one.
    for (const CWebManager::WebFrame &entry : CWebManager::Instance().GetFramesSnapshot())
        frames.append(qobject_cast<CWebFrame *>(entry.GetWindow()));
    return frames;
}

CWebFrame *MainFrameFixture::openWindow(const QString &address)
{
    CWebManager &manager = CWebManager::Instance();
    const int before = manager.GetFrameCount();
    if (!manager.OpenPath(address, true) || manager.GetFrameCount() != before + 1)
        return nullptr;
    // The highest id is taken for the new window, which relies on the manager handing out rising
    // ids.
    const std::vector<quint32> ids = manager.GetFrameIds();
    CWebManager::WebFrame entry;
    manager.FindFrame(*std::max_element(ids.begin(), ids.end()), entry);
    auto *frame = qobject_cast<CWebFrame *>(entry.GetWindow());
    m_opened.append(frame);
    return frame;
}

bool MainFrameFixture::endFrame(int timeoutMs)
{
    // Ownership is given up before the close, since the frame is expected to delete itself; a
    // unique_ptr still holding it would delete it twice. The spy is set up before EndProgram() so
    // that an early signal is not missed.
    QPointer<CMainFrame> frame(releaseFrame());
    if (!frame)
        return false;
    QSignalSpy destroyed(frame.data(), &CMainFrame::windowDestroyed);
    frame->EndProgram(ProgramEnd::Asker::Program);
    return QTest::qWaitFor([&] { return !destroyed.isEmpty() && frame.isNull(); }, timeoutMs);
}

bool MainFrameFixture::closeAllFrames()
{
    // Windows opened here may have left the manager's list while still closing, so both lists are
    // joined. One in both appears twice, which does no harm to the wait as its pointers turn null
    // together.
    QList<QPointer<CWebFrame>> open = m_opened;
    m_opened.clear();
    for (CWebFrame *frame : frames())
        open.append(frame);
    CTalGC::ObjectList closed;
    CWebManager::Instance().CloseAllFrames(&closed, 0);
    for (const QPointer<CWebFrame> &frame : std::as_const(open)) {
        if (frame)
            Platform::Messenger::sendMessage(frame->handle(), Message::WebFrame::Teardown, 0, 0);
    }
    for (const QPointer<CWebFrame> &frame : std::as_const(open)) {
        if (!WaitUntil([&frame] { return frame.isNull(); }))
            return false;
    }
    return CWebManager::Instance().GetFrameCount() == 0;
}

bool MainFrameFixture::endAll(int timeoutMs)
{
    // Kept in a variable so that the frame is ended even when a web window did not close.
    const bool closed = closeAllFrames();
    return (!m_frame || endFrame(timeoutMs)) && closed;
}

// A failing QVERIFY leaves only this function, so the calling test goes on unless it checks for
// the failure.
void MainFrameFixture::typeAddress(const QString &address)
{
    QVERIFY(m_frame);
    CAddressBar *bar = m_frame->GetToolbarPanel()->GetAddressBar();
    m_frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
    bar->FocusEdit();
    QTRY_VERIFY(QApplication::focusWidget() && bar->isAncestorOf(QApplication::focusWidget()));
    QWidget *edit = QApplication::focusWidget();
    // Ctrl+A selects the old address, so the first typed character replaces it.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, address);
    QTest::keyClick(edit, Qt::Key_Return);
}
