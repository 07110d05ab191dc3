#include "app/lock/CLockAppDlg.h"
#include "app/lock/CLockController.h"
#include "app/lock/CUnLockAppDlg.h"
#include "app/mainframe/CMainFrame.h"
#include "app/mainframe/MainFrameApi.h"
#include "app/shell/CBrowserApplication.h"
#include "app/webwindow/CTalFrame.h"
#include "app/webwindow/CWebFrame.h"
#include "app/webwindow/CWebManager.h"
#include "app/webwindow/CWebThread.h"
#include "controls/CAutoComboBoxCtrl.h"
#include "controls/CTalEditCtrl.h"
#include "controls/CMessageBox.h"
#include "controls/MessageBoxes.h"
#include "controls/RepaintHold.h"
#include "core/messages/CommandIds.h"
#include "core/messages/PostErrorMsg.h"
#include "core/options/GeneralOptions.h"
#include "core/program/CRegistry.h"
#include "core/program/ILauncherLink.h"
#include "core/storage/CDatabaseManager.h"
#include "core/stores/history/CHistoryManager.h"
#include "core/text/TextIds.h"
#include "core/windows/MainFrameState.h"
#include "gui/CAddressBar.h"
#include "gui/CTalMenu.h"
#include "gui/CTalMenuBar2.h"
#include "gui/CToolbarPanel.h"
#include "platform/Messenger.h"
#include "panels/CFileManager.h"
#include "panels/CTalPanel.h"
#include "tests/app/FakeLauncher.h"
#include "tests/common/LocalFtpServer.h"
#include "tests/common/LocalHttpServer.h"
#include "tests/common/ProgramPhase.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"
#include "tests/webview/WebEngineTestMain.h"
#include "tests/common/WhenModal.h"
#include "transfer/CFileTransferPanel.h"
#include "transfer/CFtpFileManager.h"
#include "webview/CBrowserWnd.h"
#include "webview/CWebView.h"

#include <QDir>
#include <QLineEdit>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <memory>
#include <utility>

namespace {

constexpr int LoadTimeoutMs = 30000;

// Holds every request it gets unanswered until told to answer them all
// (with 404), so a page that asks it for a picture stays loading meanwhile.
class HeldServer : public QObject
{
public:
    bool start()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                m_sockets.append(socket);
                connect(socket, &QTcpSocket::readyRead, this, [this] { ++m_requests; });
            }
        });
        return m_server.listen(QHostAddress::LocalHost);
    }
    QString url(const QString &path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path); }
    int requests() const { return m_requests; }
    void release()
    {
        for (QTcpSocket *socket : std::as_const(m_sockets)) {
            socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
        }
    }

private:
    QTcpServer m_server;
    QList<QTcpSocket *> m_sockets;
    int m_requests = 0;
};

// Types the password into the lock's dialog and presses Enter.
void typeLockPassword(QDialog *dialog, const QString &password)
{
    auto *edit = dialog->findChild<QLineEdit *>();
    edit->setText(password);
    edit->setModified(true);
    dialog->accept();
}

} // namespace

// The road a user takes first: focus the address bar with its key, type an
// address, see the page, its title and address, and find the address again
// after the program started anew.
class MainRoadTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void typedAddressOpensThePage();
    void typedAddressIsDrawnWithItsPage();
    void helpKeyOpensTheHelpPage();
    void typingMeetsTheEndOfTheLastLoad_data();
    void typingMeetsTheEndOfTheLastLoad();
    void failedLoadsAreNoVisits();
    void startLeavesTheKeyboardOutOfTheSidePanel();
    void folderAddressKeepsItsFinalSlash();
    void endWhileLockedKeepsThePanelsShown();
    void repairWithoutARepairProgramSaysSo();

private:
    CMainFrame *StartFrame();
    void TypeAddress(CMainFrame *frame, CAddressBar *bar, const QString &address);
    void EndFrame(CMainFrame *frame);

    std::unique_ptr<TestHome> m_home;
    LocalHttpServer m_server;
    FakeLauncher m_launcher;
    // The frames the running function started: those it leaves, failing
    // half-way, end before the next function starts its own.
    QList<QPointer<CMainFrame>> m_started;
};

void MainRoadTest::initTestCase()
{
    m_home = std::make_unique<TestHome>();
    CRegistry::LoadPaths();
    QVERIFY(Databases().InitDatabases());
    QVERIFY(CRegistry::LoadEnvironment({}));
    QVERIFY(m_server.start());
    m_server.setResponse("/road.html", 200,
                         "<html><head><title>Road Page</title></head><body><p>On the main road.</p></body></html>");
    m_server.setResponse("/next.html", 200,
                         "<html><head><title>Next Page</title></head><body><p>Further down the road.</p></body></html>");
}

void MainRoadTest::cleanup()
{
    const QList<QPointer<CMainFrame>> started = std::exchange(m_started, {});
    for (const QPointer<CMainFrame> &frame : started) {
        if (frame && !frame->IsClosing())
            EndFrame(frame);
        QTRY_VERIFY_WITH_TIMEOUT(frame.isNull(), 10000);
    }
}

CMainFrame *MainRoadTest::StartFrame()
{
    SetTearingDown(false);
    GetGeneralOptions().SetStartupOption(GeneralOptions::NoOpen);
    auto *frame = new CMainFrame;
    m_started.append(frame);
    frame->SetLauncherLink(&m_launcher);
    if (!frame->LoadFrame() || frame->StartupBuild(nullptr) != CMainFrame::BuildDone) {
        delete frame;
        return nullptr;
    }
    frame->show();
    frame->activateWindow();
    return frame;
}

// Focuses the address bar with its key, replaces its text and presses Enter.
void MainRoadTest::TypeAddress(CMainFrame *frame, CAddressBar *bar, const QString &address)
{
    QTest::keyClick(frame, Qt::Key_A, Qt::AltModifier);
    QTRY_VERIFY(QApplication::focusWidget() && bar->isAncestorOf(QApplication::focusWidget()));
    QWidget *edit = QApplication::focusWidget();
    // The edit may have kept the focus, and then its text is not selected.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, address);
    QTest::keyClick(edit, Qt::Key_Return);
}

// The program's own closing road, to the end of the frame.
void MainRoadTest::EndFrame(CMainFrame *frame)
{
    QPointer<CMainFrame> alive(frame);
    QSignalSpy destroyed(frame, &CMainFrame::windowDestroyed);
    frame->EndProgram(ProgramEnd::Asker::Program);
    QTRY_VERIFY_WITH_TIMEOUT(!destroyed.isEmpty(), 10000);
    QTRY_VERIFY(alive.isNull());
}

// Enter holds the main window's painting until the page has named itself
// and drawn, so the window's own changes and the new page are composed
// together: the address the engine gives as the title before the page
// names itself does not end the hold, and the page's next frame does, while
// its pictures still load.
void MainRoadTest::typedAddressIsDrawnWithItsPage()
{
    HeldServer held;
    QVERIFY(held.start());
    LocalHttpServer::Response late;
    // About 0.8 s between the first bytes and the title.
    late.body = "<html><body><p>Named late.</p>" + QByteArray(1300, ' ') + "<title>Late Page</title></body></html>";
    late.headers = {{"Content-Type", "text/html"}};
    late.pace = 16;
    m_server.setResponse("/late.html", late);
    m_server.setResponse("/pictured.html", 200,
                         "<html><head><title>Pictured Page</title></head><body><img src=\""
                             + held.url(QStringLiteral("/held.png")).toUtf8() + "\"></body></html>");
    CMainFrame *frame = StartFrame();
    QVERIFY(frame);
    CAddressBar *bar = frame->GetToolbarPanel()->GetAddressBar();
    QVERIFY(bar);
    // A window is open and at rest first: making one on a loaded machine may
    // outlast the hold's own limit.
    TypeAddress(frame, bar, m_server.url(QStringLiteral("/road.html")).toString());
    QTRY_COMPARE_WITH_TIMEOUT(frame->windowTitle(), QStringLiteral("Road Page - ") + GetProgramCaption(),
                              LoadTimeoutMs);
    const std::vector<CWebManager::WebFrame> frames = CWebManager::Instance().GetFramesSnapshot();
    QCOMPARE(frames.size(), size_t(1));
    auto *view = frames.front().GetWindow()->findChild<CWebView *>();
    QVERIFY(view);
    QTRY_VERIFY_WITH_TIMEOUT(!view->GetBusy(), LoadTimeoutMs);
    QCoreApplication::sendPostedEvents();

    const auto holdForLong = [frame] {
        QVERIFY(RepaintHold::IsHeld(frame));
        RepaintHold::Release(frame);
        RepaintHold::Hold(frame, 100 * LoadTimeoutMs);
    };

    const QUrl lateAddress = m_server.url(QStringLiteral("/late.html"));
    TypeAddress(frame, bar, lateAddress.toString());
    holdForLong();
    QTRY_VERIFY_WITH_TIMEOUT(frame->windowTitle().startsWith(lateAddress.authority() + lateAddress.path()),
                             LoadTimeoutMs);
    QVERIFY(RepaintHold::IsHeld(frame));
    QTRY_COMPARE_WITH_TIMEOUT(frame->windowTitle(), QStringLiteral("Late Page - ") + GetProgramCaption(),
                              LoadTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!RepaintHold::IsHeld(frame), LoadTimeoutMs);

    QTRY_VERIFY_WITH_TIMEOUT(!view->GetBusy(), LoadTimeoutMs);
    TypeAddress(frame, bar, m_server.url(QStringLiteral("/pictured.html")).toString());
    holdForLong();
    QTRY_VERIFY_WITH_TIMEOUT(!RepaintHold::IsHeld(frame), LoadTimeoutMs);
    QCOMPARE(frame->windowTitle(), QStringLiteral("Pictured Page - ") + GetProgramCaption());
    QVERIFY(view->GetBusy());
    held.release();
    EndFrame(frame);
}

// F1 opens the help page that comes with the program, which answers
// without a network.
void MainRoadTest::helpKeyOpensTheHelpPage()
{
    CMainFrame *frame = StartFrame();
    QVERIFY(frame);
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    QTest::keyClick(frame, Qt::Key_F1);
    QTRY_COMPARE_WITH_TIMEOUT(CWebManager::Instance().GetFrameCount(), 1, LoadTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(frame->windowTitle(), QStringLiteral("Taliro Pro Help - ") + GetProgramCaption(),
                              LoadTimeoutMs);
    EndFrame(frame);
}

void MainRoadTest::typedAddressOpensThePage()
{
    const QString address = m_server.url(QStringLiteral("/road.html")).toString();
    CMainFrame *frame = StartFrame();
    QVERIFY(frame);
    CAddressBar *bar = frame->GetToolbarPanel()->GetAddressBar();
    QVERIFY(bar);

    QTest::keyClick(frame, Qt::Key_A, Qt::AltModifier);
    QTRY_VERIFY(QApplication::focusWidget() && bar->isAncestorOf(QApplication::focusWidget()));
    QWidget *edit = QApplication::focusWidget();
    QTest::keyClicks(edit, address);
    QTest::keyClick(edit, Qt::Key_Return);

    QTRY_COMPARE_WITH_TIMEOUT(CWebManager::Instance().GetFrameCount(), 1, LoadTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(frame->windowTitle(), QStringLiteral("Road Page - ") + GetProgramCaption(),
                              LoadTimeoutMs);
    QVERIFY(!m_server.requestsFor("/road.html").isEmpty());
    // The bar shows the address as its history keeps it.
    QTRY_COMPARE_WITH_TIMEOUT(bar->GetText(), CAddressBar::NormalizeUrl(address), LoadTimeoutMs);

    // A second address typed into the open window goes to that window, and
    // brings it back when it was minimised.
    const std::vector<CWebManager::WebFrame> frames = CWebManager::Instance().GetFramesSnapshot();
    QCOMPARE(frames.size(), size_t(1));
    QPointer<CTalFrame> web = qobject_cast<CTalFrame *>(frames.front().GetWindow());
    QVERIFY(web);
    // The first page has loaded whole: a load still going on would take the
    // next one in without a new report of its start.
    auto *view = web->findChild<CWebView *>();
    QVERIFY(view);
    QTRY_VERIFY_WITH_TIMEOUT(!view->GetBusy(), LoadTimeoutMs);
    web->Minimize();
    QCOMPARE(web->GetState(), int(CTalFrame::StateMinimized));
    const QString next = m_server.url(QStringLiteral("/next.html")).toString();
    TypeAddress(frame, bar, next);
    // Enter holds the main window's painting until the web window shows the
    // page's title; held anew for far longer here, only the title (or the
    // load's end) can end it.
    QVERIFY(RepaintHold::IsHeld(frame));
    RepaintHold::Release(frame);
    RepaintHold::Hold(frame, 100 * LoadTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!RepaintHold::IsHeld(frame), LoadTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(frame->windowTitle(), QStringLiteral("Next Page - ") + GetProgramCaption(),
                              LoadTimeoutMs);
    QVERIFY(!m_server.requestsFor("/next.html").isEmpty());
    QCOMPARE(CWebManager::Instance().GetFrameCount(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(bar->GetText(), CAddressBar::NormalizeUrl(next), LoadTimeoutMs);
    QVERIFY(web && web->isVisible() && web->GetState() != CTalFrame::StateMinimized);

    // An FTP site or a folder goes to the same window's file view. The
    // window is on the GUI thread, so it has changed when Enter returns.
    auto *webFrame = qobject_cast<CWebFrame *>(web.data());
    QVERIFY(webFrame && webFrame->Thread());
    LocalFtpServer ftp;
    QVERIFY(QDir(m_home->path()).mkpath(QStringLiteral("site/pub")));
    QVERIFY2(ftp.start(m_home->path() + QStringLiteral("/site")), qPrintable(ftp.errorText()));
    const QString site = QStringLiteral("ftp://127.0.0.1:%1/pub/").arg(ftp.port());
    for (const QString &other : {site, m_home->path()}) {
        TypeAddress(frame, bar, other);
        QCOMPARE(webFrame->Thread()->GetViewKind(), int(CWebThread::KindFile));
        auto *fileView = qobject_cast<CFtpFileManager *>(webFrame->Thread()->FileView());
        QVERIFY(fileView);
        QCOMPARE(fileView->GetLocation(), other);
        if (other == site)
            QTRY_COMPARE_WITH_TIMEOUT(fileView->CurrentFolder(), QStringLiteral("/pub/"), LoadTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!fileView->IsBusy(), LoadTimeoutMs);
        if (other == site)
            continue;
        // A folder of the disk shows in the local file list, its entries below it.
        auto *list = fileView->findChild<CFileManager *>();
        QVERIFY(list && list->isVisible());
        QCOMPARE(list->RootPath(), other + QLatin1Char('/'));
        QVERIFY(list->FindItemByPath(other + QStringLiteral("/site"), true));
    }

    // An address handed over without its kind (here by the program's own
    // hand-over) is decided by the window: a refused one is told once and
    // opens nothing. What is handed over next comes after anything it queued.
    QStringList errors;
    SetErrorMsgHandler([&](const QString &text, void *) { errors.append(text); });
    const auto restoreHandler = qScopeGuard([] { InstallMessageBoxHandlers(); });
    QVERIFY(PostOpenUrl(QStringLiteral("res:handed-over")));
    QTRY_COMPARE(errors.size(), 1);
    QVERIFY(errors.first().contains(QLatin1String("res:handed-over")));
    QVERIFY(PostOpenUrl(address));
    QTRY_COMPARE_WITH_TIMEOUT(frame->windowTitle(), QStringLiteral("Road Page - ") + GetProgramCaption(),
                              LoadTimeoutMs);
    QCOMPARE(errors.size(), 1);
    QCOMPARE(CWebManager::Instance().GetFrameCount(), 1);

    EndFrame(frame);
    const QString typed = CAddressBar::NormalizeUrl(address);
    QFile stored(Databases().GetPath(CDatabaseManager::Address));
    QVERIFY(stored.open(QIODevice::ReadOnly));
    const QByteArray bytes = stored.readAll();
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
    QVERIFY2(text.contains(typed), qPrintable(text.left(2000)));
    stored.close();

    // Started anew from the files on disk, the drop-down offers the address.
    QVERIFY(Databases().InitDatabases());
    CMainFrame *again = StartFrame();
    QVERIFY(again);
    CAddressBar *newBar = again->GetToolbarPanel()->GetAddressBar();
    QVERIFY(newBar);
    QVERIFY(newBar->Combo()->FindStringExact(-1, typed) >= 0 || newBar->Combo()->FindStringExact(-1, address) >= 0);
    EndFrame(again);
}

void MainRoadTest::typingMeetsTheEndOfTheLastLoad_data()
{
    QTest::addColumn<QString>("typedBefore");
    QTest::addColumn<QString>("typedAfter");
    QTest::addColumn<bool>("rightAfterEnter");
    QTest::addColumn<bool>("windowLeft");
    // Text no address typed before holds, so no suggestion list opens.
    QTest::newRow("the load ends before typing") << QString() << "wqz.example" << false << false;
    QTest::newRow("the load ends while typing") << "wqz." << "example" << false << false;
    // Keys a busy program had queued: Alt+A and the next address come right
    // after Enter, before the window has drawn the address it opened.
    QTest::newRow("typed before the window drew the address") << "wqz." << "example" << true << false;
    // Another window is active from the first keys until the load has ended;
    // then the person comes back and types on.
    QTest::newRow("the window is left while typing") << "wqz." << "example" << false << true;
}

// The title of a page comes before its load ends. A person who presses
// Alt+A on seeing the title (or at once) and types the next address while
// the load ends sees only what they type, whether their window kept the
// focus or not: the load's reports of the page's address neither replace
// the text nor take away the selection typing replaces. Escape gives the
// typed text up for the page's address.
void MainRoadTest::typingMeetsTheEndOfTheLastLoad()
{
    QFETCH(QString, typedBefore);
    QFETCH(QString, typedAfter);
    QFETCH(bool, rightAfterEnter);
    QFETCH(bool, windowLeft);
    HeldServer held;
    QVERIFY(held.start());
    m_server.setResponse("/held.html", 200,
                         "<html><head><title>Held Page</title></head><body><img src=\""
                             + held.url(QStringLiteral("/held.png")).toUtf8() + "\"></body></html>");
    CMainFrame *frame = StartFrame();
    QVERIFY(frame);
    CAddressBar *bar = frame->GetToolbarPanel()->GetAddressBar();
    QVERIFY(bar);
    CTalEditCtrl *edit = bar->Combo()->Edit();
    const QString address = m_server.url(QStringLiteral("/held.html")).toString();
    TypeAddress(frame, bar, address);
    if (rightAfterEnter) {
        QTest::keyClick(frame, Qt::Key_A, Qt::AltModifier);
        QTest::keyClicks(edit, typedBefore);
    }
    QTRY_COMPARE_WITH_TIMEOUT(frame->windowTitle(), QStringLiteral("Held Page - ") + GetProgramCaption(),
                              LoadTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(held.requests() > 0, LoadTimeoutMs);
    const std::vector<CWebManager::WebFrame> frames = CWebManager::Instance().GetFramesSnapshot();
    QCOMPARE(frames.size(), size_t(1));
    auto *view = frames.front().GetWindow()->findChild<CWebView *>();
    QVERIFY(view && view->GetBusy());

    if (!rightAfterEnter) {
        QTest::keyClick(frame, Qt::Key_A, Qt::AltModifier);
        QTRY_VERIFY(edit->hasFocus());
        QCOMPARE(edit->selectedText(), bar->GetText());
        QTest::keyClicks(edit, typedBefore);
    }
    std::unique_ptr<QWidget> elsewhere;
    if (windowLeft) {
        elsewhere = std::make_unique<QWidget>();
        elsewhere->show();
        elsewhere->activateWindow();
        QTRY_VERIFY(!frame->isActiveWindow());
    }
    held.release();
    QTRY_VERIFY_WITH_TIMEOUT(!view->GetBusy(), LoadTimeoutMs);
    // The end's reports are posted: they arrive before what is typed next.
    QCoreApplication::sendPostedEvents();
    if (windowLeft) {
        elsewhere.reset();
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame));
        QTRY_VERIFY(edit->hasFocus());
    }
    QTest::keyClicks(edit, typedAfter);
    QCOMPARE(bar->GetText(), typedBefore + typedAfter);
    QTest::keyClick(edit, Qt::Key_Escape);
    QCOMPARE(bar->GetText(), CAddressBar::NormalizeUrl(address));
    EndFrame(frame);
}

// A page that could not be opened (no server at the address, an answer the
// engine cannot read, a server's "not found") is no visit: the history
// keeps neither the address nor our error page's title. Opened at last
// with F5, the page is a visit under its own title.
void MainRoadTest::failedLoadsAreNoVisits()
{
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const QString refused = QStringLiteral("http://127.0.0.1:%1/refused.html").arg(closed.serverPort());
    closed.close();
    LocalHttpServer::Response unreadable;
    unreadable.body = "<html><head><title>Flaky Page</title></head></html>";
    unreadable.headers = {{"Content-Type", "text/html"}, {"Content-Encoding", "gzip"}};
    m_server.setResponse("/flaky.html", unreadable);
    m_server.setResponse("/missing.html", 404,
                         "<html><head><title>Missing Page</title></head><body><p>Not here.</p></body></html>");
    const QString missing = m_server.url(QStringLiteral("/missing.html")).toString();
    const QString flaky = m_server.url(QStringLiteral("/flaky.html")).toString();
    const QString road = m_server.url(QStringLiteral("/road.html")).toString();
    QStringList errors;
    SetErrorMsgHandler([&](const QString &text, void *) { errors.append(text); });
    const auto restoreHandler = qScopeGuard([] { InstallMessageBoxHandlers(); });

    CMainFrame *frame = StartFrame();
    QVERIFY(frame);
    CAddressBar *bar = frame->GetToolbarPanel()->GetAddressBar();
    QVERIFY(bar);
    const QString notOpened = GetLangString(Text::PageNotOpened) + QStringLiteral(" - ") + GetProgramCaption();
    TypeAddress(frame, bar, refused);
    QTRY_COMPARE_WITH_TIMEOUT(frame->windowTitle(), notOpened, LoadTimeoutMs);
    TypeAddress(frame, bar, missing);
    QTRY_COMPARE_WITH_TIMEOUT(frame->windowTitle(), QStringLiteral("Missing Page - ") + GetProgramCaption(),
                              LoadTimeoutMs);
    TypeAddress(frame, bar, flaky);
    QTRY_COMPARE_WITH_TIMEOUT(frame->windowTitle(), notOpened, LoadTimeoutMs);

    m_server.setResponse("/flaky.html", 200,
                         "<html><head><title>Flaky Page</title></head><body><p>Here at last.</p></body></html>");
    const std::vector<CWebManager::WebFrame> frames = CWebManager::Instance().GetFramesSnapshot();
    QCOMPARE(frames.size(), size_t(1));
    auto *view = frames.front().GetWindow()->findChild<CWebView *>();
    QVERIFY(view);
    QWidget *page = view->Browser()->focusProxy();
    QVERIFY(page);
    page->setFocus();
    const qsizetype asked = m_server.requestsFor("/flaky.html").size();
    QTest::keyClick(page, Qt::Key_F5);
    QTRY_COMPARE_WITH_TIMEOUT(m_server.requestsFor("/flaky.html").size(), asked + 1, LoadTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(frame->windowTitle(), QStringLiteral("Flaky Page - ") + GetProgramCaption(),
                              LoadTimeoutMs);
    // A page is a visit when its load ends; one left before that end is not.
    QTRY_VERIFY_WITH_TIMEOUT(!view->GetBusy(), LoadTimeoutMs);
    TypeAddress(frame, bar, road);
    QTRY_COMPARE_WITH_TIMEOUT(frame->windowTitle(), QStringLiteral("Road Page - ") + GetProgramCaption(),
                              LoadTimeoutMs);

    CHistoryManager::HistoryMap visited;
    QTRY_VERIFY_WITH_TIMEOUT(CHistoryManager::Instance().GetHistoryMap(&visited) && visited.contains(road),
                             LoadTimeoutMs);
    QVERIFY2(!visited.contains(refused) && !visited.contains(missing), qPrintable(visited.keys().join(u' ')));
    QCOMPARE(visited.value(flaky).GetLabel(), QStringLiteral("Flaky Page"));
    for (const WinMsgCom::TalUrl &entry : std::as_const(visited))
        QVERIFY2(entry.GetLabel() != GetLangString(Text::PageNotOpened), qPrintable(entry.GetHref()));
    EndFrame(frame);
}

// The side panel's page chosen at start comes forward without the keyboard,
// which stays where the start put it (the address bar, no page being open):
// what a person types first goes there, not into the favourites' list,
// shown or not.
void MainRoadTest::startLeavesTheKeyboardOutOfTheSidePanel()
{
    CMainFrame *frame = StartFrame();
    QVERIFY(frame);
    QVERIFY(QTest::qWaitForWindowActive(frame));
    const CTalPanel *sides = frame->GetTalPanel();
    QVERIFY(sides);
    QCOMPARE(sides->CurrentKind(), QStringLiteral("favorites"));
    CAddressBar *bar = frame->GetToolbarPanel()->GetAddressBar();
    QTRY_VERIFY2(QApplication::focusWidget() && bar->isAncestorOf(QApplication::focusWidget()),
                 QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    EndFrame(frame);
}

// A folder's address shown in the bar and opened again from it (Alt+A, End,
// Enter) is still the folder's, not the file of the same name without "/".
void MainRoadTest::folderAddressKeepsItsFinalSlash()
{
    LocalHttpServer::Response folder;
    folder.body = "<html><head><title>Feeds Folder</title></head><body><p>The feeds.</p></body></html>";
    folder.headers.append(qMakePair(QByteArray("Cache-Control"), QByteArray("no-store")));
    m_server.setResponse("/feeds/", folder);
    const QString address = m_server.url(QStringLiteral("/feeds/")).toString();
    CMainFrame *frame = StartFrame();
    QVERIFY(frame);
    CAddressBar *bar = frame->GetToolbarPanel()->GetAddressBar();
    QVERIFY(bar);
    const QString caption = QStringLiteral("Feeds Folder - ") + GetProgramCaption();

    TypeAddress(frame, bar, address);
    QTRY_COMPARE_WITH_TIMEOUT(frame->windowTitle(), caption, LoadTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(bar->GetText(), QStringLiteral("127.0.0.1:%1/feeds/").arg(m_server.port()),
                              LoadTimeoutMs);
    QCOMPARE(m_server.requestsFor("/feeds/").size(), 1);

    QTest::keyClick(frame, Qt::Key_A, Qt::AltModifier);
    QTRY_VERIFY(QApplication::focusWidget() && bar->isAncestorOf(QApplication::focusWidget()));
    QWidget *edit = QApplication::focusWidget();
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClick(edit, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(m_server.requestsFor("/feeds/").size(), 2, LoadTimeoutMs);
    QVERIFY(m_server.requestsFor("/feeds").isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(frame->windowTitle(), caption, LoadTimeoutMs);
    EndFrame(frame);
}

// The lock (Alt+L) hides the side panels and the transfer panel; a program
// ended while locked (a logout, as the session's end closes it) starts again
// with both shown, as the person had them, not as the lock hid them.
void MainRoadTest::endWhileLockedKeepsThePanelsShown()
{
    CMainFrame *frame = StartFrame();
    QVERIFY(frame);
    QVERIFY(QTest::qWaitForWindowActive(frame));
    const QList<std::pair<int, QWidget *>> panels{{Command::SidePanels, frame->GetTalPanel()},
                                                  {Command::FileTransfers, frame->GetFileTransferPanel()}};
    for (const auto &[command, panel] : panels) {
        QVERIFY(panel);
        // View, Side Panels and View, File Transfers, as the menu runs them.
        if (panel->isHidden())
            QVERIFY(Platform::Messenger::postMessage(frame->handle(), Platform::CommandMessage, command, 0));
        QTRY_VERIFY(!panel->isHidden());
    }

    QPointer<CMainFrame> alive(frame);
    QSignalSpy destroyed(frame, &CMainFrame::windowDestroyed);
    bool endedLocked = false;
    // Without a notification area the locked frame asks for the password at
    // once: the end comes while it asks, then the prompt, in the window the
    // end has disabled, is answered.
    QObject unlockWatch;
    WhenModal<CUnLockAppDlg>(&unlockWatch, [&](CUnLockAppDlg *dialog) {
        endedLocked = CLockController::Instance()->IsLocked();
        frame->EndProgram(ProgramEnd::Asker::Program);
        auto *edit = dialog->findChild<QLineEdit *>();
        edit->setText(QStringLiteral("secret"));
        edit->setModified(true);
        dialog->accept();
    });
    WhenModal<CLockAppDlg>(this, [](CLockAppDlg *dialog) { typeLockPassword(dialog, QStringLiteral("secret")); });
    // Alt+L where the keyboard is: the address bar, after the start.
    QTRY_VERIFY(QApplication::focusWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_L, Qt::AltModifier);
    QTRY_VERIFY(endedLocked || (CLockController::Instance() && CLockController::Instance()->IsLocked()));
    if (!endedLocked) {
        for (const auto &[command, panel] : panels)
            QVERIFY(panel->isHidden());
        endedLocked = true;
        frame->EndProgram(ProgramEnd::Asker::Program);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!destroyed.isEmpty(), 10000);
    QTRY_VERIFY(alive.isNull());

    QVERIFY(Databases().InitDatabases());
    CMainFrame *again = StartFrame();
    QVERIFY(again);
    QVERIFY(!again->GetTalPanel()->isHidden());
    QVERIFY(!again->GetFileTransferPanel()->isHidden());
    EndFrame(again);
}

// Tools > Repair and Restart where no repair program is set up: the person
// is told so in words, and the program goes on rather than end unrepaired.
void MainRoadTest::repairWithoutARepairProgramSaysSo()
{
    CMainFrame *frame = StartFrame();
    QVERIFY(frame);
    QStringList told;
    CMessageBox::SetAnswerHook([&told](const QString &text, int) {
        told.append(text);
        return IDOK;
    });
    const auto restoreHook = qScopeGuard([] { CMessageBox::SetAnswerHook(nullptr); });
    CTalMenu *tools = frame->GetToolbarPanel()->GetMenuBar()->MenuById(Command::ToolsMenu);
    QVERIFY(tools);
    QAction *repair = tools->FindCommand(Command::RepairAndRestart);
    QVERIFY(repair);
    repair->trigger();

    QTRY_COMPARE(told.size(), 1);
    QVERIFY2(told.first().contains(QStringLiteral("cannot repair this installation")), qPrintable(told.first()));
    QVERIFY(!frame->IsClosing());
    QVERIFY(!frame->IsRepairRequested());
    QVERIFY(frame->isVisible());
    EndFrame(frame);
}

TALIRO_WEBENGINE_TEST_MAIN_WITH(CBrowserApplication, MainRoadTest)

#include "tst_mainroad.moc"
