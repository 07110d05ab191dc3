#include "app/mainframe/CMainFrame.h"
#include "app/shell/CBrowserApplication.h"
#include "app/webwindow/CWebFrame.h"
#include "app/webwindow/CWebManager.h"
#include "app/webwindow/CWebThread.h"
#include "core/messages/CommandIds.h"
#include "core/messages/PostErrorMsg.h"
#include "core/options/GeneralOptions.h"
#include "core/windows/MainFrameState.h"
#include "gui/CAddressBar.h"
#include "gui/CTalMenu.h"
#include "gui/CTalMenuBar2.h"
#include "gui/CTalToolbar.h"
#include "gui/CToolBarButton.h"
#include "gui/CToolbarPanel.h"
#include "tests/common/LocalFtpServer.h"
#include "tests/common/MainFrameFixture.h"
#include "tests/common/ProgramPhase.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"
#include "tests/common/WhenPopup.h"
#include "tests/webview/PageLoaded.h"
#include "tests/webview/WebEngineTestMain.h"
#include "transfer/CFtpFileManager.h"
#include "webview/CBrowserWnd.h"
#include "webview/CWebView.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTcpServer>
#include <QtTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

constexpr int PageListsTimeoutMs = 30000;

} // namespace

// The Back and Forward lists of a web window in a person's hands: addresses
// typed into the address bar of the real main window, the buttons' drop-down
// lists and Alt+Left and Alt+Right on the page, with pages from a local
// server.
class PageListsTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void pickedPageStepsOverThoseInFront();
    void typedAddressLeavesNothingAhead();
    void serverErrorPageLeadsBack();
    void pageShownBeforeItsEndJoinsBack();
    void listingLeadsBackToPageBefore();

private:
    CWebFrame *OpenWindow(const char *path);
    void Type(CWebFrame *window, const char *path);
    // Types the address into the address bar and presses Enter, waiting for nothing.
    void TypeAddress(const QString &address);
    void PressKey(CWebFrame *window, Qt::Key key, const char *arrivesAt);
    // The titles the button's drop-down offers, newest first; empty when it
    // shows none. With pick, that entry is chosen with the keys.
    QStringList DropDown(int button, const QString &pick = {});
    bool Enabled(int command, int button) const;
    QString Url(const char *path) const { return m_fixture.url(path); }
    static CWebView *View(CWebFrame *window) { return window->Thread()->WebView(); }
    // Types the FTP site's address and waits for its listing in the window.
    CFtpFileManager *TypeSite(CWebFrame *window);

    MainFrameFixture m_fixture;
    LocalFtpServer m_ftp;
    QTemporaryDir m_ftpRoot;
    CMainFrame *m_frame = nullptr;
    QStringList m_errors;
};

void PageListsTest::initTestCase()
{
    QVERIFY(m_fixture.loadData());
    for (const char *page : {"2", "6", "7", "8", "9"})
        m_fixture.server().setResponse("/p"_ba + page, 200, MainFrameFixture::page("Page "_ba + page));
    m_fixture.server().setResponse("/missing", 404, MainFrameFixture::page("Missing Page"));
    // A page shown at once whose load goes on for minutes.
    LocalHttpServer::Response endless;
    endless.body = MainFrameFixture::page("Page Shown") + QByteArray(1 << 20, ' ');
    endless.pace = 64;
    m_fixture.server().setResponse("/endless", endless);
    QVERIFY(QDir().mkpath(m_ftpRoot.filePath(u"pub"_s)));
    QVERIFY2(m_ftp.start(m_ftpRoot.path()), qPrintable(m_ftp.errorText()));
    SetTearingDown(false);
    GetGeneralOptions().SetStartupOption(GeneralOptions::NoOpen);
    QVERIFY(m_fixture.buildFrame());
    m_frame = m_fixture.frame();
    SetErrorMsgHandler([this](const QString &text, void *) { m_errors.append(text); });
}

void PageListsTest::cleanupTestCase()
{
    SetErrorMsgHandler({});
    QVERIFY(m_fixture.endFrame(10000));
}

void PageListsTest::init()
{
    TaliroTestCase::init();
    m_frame->activateWindow();
    m_errors.clear();
}

void PageListsTest::cleanup()
{
    QVERIFY(m_fixture.closeAllFrames());
}

CWebFrame *PageListsTest::OpenWindow(const char *path)
{
    CWebFrame *window = m_fixture.openWindow(Url(path));
    if (!window || !QTest::qWaitFor([&] { return PageLoaded(View(window), Url(path)); }, PageListsTimeoutMs))
        return nullptr;
    // The bars serve the active window: the one just opened.
    if (!QTest::qWaitFor([&] { return CWebManager::Instance().activeWindow() == window->GetWindowId(); }))
        return nullptr;
    return window;
}

// Focuses the address bar with its key, replaces its text and presses Enter.
void PageListsTest::TypeAddress(const QString &address)
{
    CAddressBar *bar = m_frame->GetToolbarPanel()->GetAddressBar();
    QTest::keyClick(m_frame, Qt::Key_A, Qt::AltModifier);
    QTRY_VERIFY(QApplication::focusWidget() && bar->isAncestorOf(QApplication::focusWidget()));
    QWidget *edit = QApplication::focusWidget();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, address);
    QTest::keyClick(edit, Qt::Key_Return);
}

void PageListsTest::Type(CWebFrame *window, const char *path)
{
    TypeAddress(Url(path));
    QTRY_VERIFY_WITH_TIMEOUT(PageLoaded(View(window), Url(path)), PageListsTimeoutMs);
}

// Types the key on the page and waits for the page it leads to.
void PageListsTest::PressKey(CWebFrame *window, Qt::Key key, const char *arrivesAt)
{
    QWidget *browser = View(window)->Browser();
    QWidget *page = browser->focusProxy() ? browser->focusProxy() : browser;
    QTest::keyClick(page, key, Qt::AltModifier);
    QTRY_VERIFY2_WITH_TIMEOUT(PageLoaded(View(window), Url(arrivesAt)),
                              qPrintable(u"shows "_s + View(window)->GetLocationURL()), PageListsTimeoutMs);
}

CFtpFileManager *PageListsTest::TypeSite(CWebFrame *window)
{
    TypeAddress(u"ftp://127.0.0.1:%1/"_s.arg(m_ftp.port()));
    auto *view = qobject_cast<CFtpFileManager *>(window->Thread()->FileView());
    const bool listed = QTest::qWaitFor(
        [&] { return view && view->isVisible() && view->RootItem() && view->RootItem()->childCount() > 0; },
        PageListsTimeoutMs);
    return listed ? view : nullptr;
}

QStringList PageListsTest::DropDown(int button, const QString &pick)
{
    QStringList offered;
    QObject watch;
    WhenPopup<CTalMenu>(&watch, [&](CTalMenu *menu) {
        QAction *chosen = nullptr;
        for (QAction *item : menu->actions()) {
            offered << item->text();
            if (item->text() == pick)
                chosen = item;
        }
        menu->setActiveAction(chosen);
        QTest::keyClick(menu, chosen ? Qt::Key_Return : Qt::Key_Escape);
    });
    emit m_frame->GetToolbarPanel()->dropDownRequested(button, QRect(40, 10, 24, 20));
    return offered;
}

bool PageListsTest::Enabled(int command, int button) const
{
    CToolBarButton *shown = m_frame->GetToolbarPanel()->GetToolbar()->ButtonOf(button);
    CTalMenu *go = m_frame->GetToolbarPanel()->GetMenuBar()->MenuById(Command::GoMenu);
    QAction *item = go ? go->FindCommand(command) : nullptr;
    return shown && shown->isEnabled() && item && item->isEnabled();
}

// Picking a page further back in Back's list steps over the pages in front
// of it: they wait in Forward's list in their order, and the first page of
// the window has nothing behind it.
void PageListsTest::pickedPageStepsOverThoseInFront()
{
    CWebFrame *window = OpenWindow("/p2");
    QVERIFY(window);
    for (const char *path : {"/p6", "/p7", "/p8"})
        Type(window, path);
    QTRY_COMPARE(DropDown(Command::BackButton), QStringList({u"Page 7"_s, u"Page 6"_s, u"Page 2"_s}));

    QCOMPARE(DropDown(Command::BackButton, u"Page 6"_s).size(), 3);
    QTRY_VERIFY_WITH_TIMEOUT(PageLoaded(View(window), Url("/p6")), PageListsTimeoutMs);
    QTRY_COMPARE(DropDown(Command::ForwardButton), QStringList({u"Page 7"_s, u"Page 8"_s}));
    QCOMPARE(DropDown(Command::BackButton), QStringList({u"Page 2"_s}));
    PressKey(window, Qt::Key_Right, "/p7");
    QTRY_COMPARE(DropDown(Command::BackButton), QStringList({u"Page 6"_s, u"Page 2"_s}));
    QCOMPARE(DropDown(Command::ForwardButton), QStringList({u"Page 8"_s}));

    DropDown(Command::BackButton, u"Page 2"_s);
    QTRY_VERIFY_WITH_TIMEOUT(PageLoaded(View(window), Url("/p2")), PageListsTimeoutMs);
    QTRY_VERIFY(!Enabled(Command::Back, Command::BackButton));
    QVERIFY(DropDown(Command::BackButton).isEmpty());
    QCOMPARE(DropDown(Command::ForwardButton), QStringList({u"Page 6"_s, u"Page 7"_s, u"Page 8"_s}));
    // Alt+Left from the first page leads nowhere: Alt+Right is the next step.
    QWidget *page = View(window)->Browser()->focusProxy();
    QTest::keyClick(page, Qt::Key_Left, Qt::AltModifier);
    PressKey(window, Qt::Key_Right, "/p6");
    QTRY_COMPARE(DropDown(Command::BackButton), QStringList({u"Page 2"_s}));
    QCOMPARE(DropDown(Command::ForwardButton), QStringList({u"Page 7"_s, u"Page 8"_s}));
}

// An address typed after steps back empties Forward: Alt+Right then leads
// nowhere, and Back holds the pages in the order they were shown.
void PageListsTest::typedAddressLeavesNothingAhead()
{
    CWebFrame *window = OpenWindow("/p2");
    QVERIFY(window);
    Type(window, "/p6");
    Type(window, "/p7");
    PressKey(window, Qt::Key_Left, "/p6");
    QTRY_VERIFY(Enabled(Command::Forward, Command::ForwardButton));

    Type(window, "/p8");
    Type(window, "/p9");
    QTRY_VERIFY(!Enabled(Command::Forward, Command::ForwardButton));
    QVERIFY(DropDown(Command::ForwardButton).isEmpty());
    QCOMPARE(DropDown(Command::BackButton), QStringList({u"Page 8"_s, u"Page 6"_s, u"Page 2"_s}));
    QWidget *page = View(window)->Browser()->focusProxy();
    QTest::keyClick(page, Qt::Key_Right, Qt::AltModifier);
    PressKey(window, Qt::Key_Left, "/p8");
}

// The server's own page for a missing address stays shown under that
// address: Back is offered from it and leads to the page before, and
// Forward then leads to it again.
void PageListsTest::serverErrorPageLeadsBack()
{
    CWebFrame *window = OpenWindow("/p2");
    QVERIFY(window);
    Type(window, "/missing");
    QTRY_COMPARE(View(window)->GetLocationName(), u"Missing Page"_s);
    QTRY_VERIFY(Enabled(Command::Back, Command::BackButton));
    QCOMPARE(DropDown(Command::BackButton), QStringList({u"Page 2"_s}));
    // The server's answer is reported too.
    QTRY_COMPARE(m_errors.filter(Url("/missing")).size(), 1);

    PressKey(window, Qt::Key_Left, "/p2");
    QTRY_VERIFY(!Enabled(Command::Back, Command::BackButton));
    QVERIFY(Enabled(Command::Forward, Command::ForwardButton));
    QCOMPARE(DropDown(Command::ForwardButton), QStringList({u"Missing Page"_s}));
    PressKey(window, Qt::Key_Right, "/missing");
    QTRY_COMPARE(DropDown(Command::BackButton), QStringList({u"Page 2"_s}));
}

// A page the window showed, though its load had not ended, is left for a
// typed address: it joins Back's list. An address whose server never
// answered showed nothing and does not.
void PageListsTest::pageShownBeforeItsEndJoinsBack()
{
    CWebFrame *window = OpenWindow("/p2");
    QVERIFY(window);
    TypeAddress(Url("/endless"));
    QTRY_COMPARE_WITH_TIMEOUT(View(window)->GetLocationName(), u"Page Shown"_s, PageListsTimeoutMs);
    QVERIFY(View(window)->GetBusy());
    Type(window, "/p6");
    QTRY_COMPARE(DropDown(Command::BackButton), QStringList({u"Page Shown"_s, u"Page 2"_s}));

    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    TypeAddress(u"http://127.0.0.1:%1/silent"_s.arg(silent.serverPort()));
    QTRY_VERIFY(silent.hasPendingConnections());
    Type(window, "/p7");
    QTRY_COMPARE(DropDown(Command::BackButton), QStringList({u"Page 6"_s, u"Page Shown"_s, u"Page 2"_s}));
    PressKey(window, Qt::Key_Left, "/p6");
    QTRY_COMPARE(DropDown(Command::BackButton), QStringList({u"Page Shown"_s, u"Page 2"_s}));
}

// An FTP address typed into a window turns it into the listing; the page
// left for it is the one Back offers, in its drop-down too, and Alt+Left
// lands on, not the page before that. A window that showed no page first
// has no way back.
void PageListsTest::listingLeadsBackToPageBefore()
{
    CWebFrame *window = OpenWindow("/p6");
    QVERIFY(window);
    Type(window, "/p7");
    CFtpFileManager *listing = TypeSite(window);
    QVERIFY(listing);
    QTRY_VERIFY(Enabled(Command::Back, Command::BackButton));
    QVERIFY(!Enabled(Command::Forward, Command::ForwardButton));
    QCOMPARE(DropDown(Command::BackButton), QStringList({u"Page 7"_s}));
    QCOMPARE(DropDown(Command::ForwardButton), QStringList());
    QTest::keyClick(listing, Qt::Key_Right, Qt::AltModifier);
    QTest::qWait(200);
    QCOMPARE(window->Thread()->GetViewKind(), int(CWebThread::KindFile));

    QTest::keyClick(listing, Qt::Key_Left, Qt::AltModifier);
    QTRY_COMPARE(window->Thread()->GetViewKind(), int(CWebThread::KindWeb));
    QTRY_VERIFY_WITH_TIMEOUT(PageLoaded(View(window), Url("/p7")), PageListsTimeoutMs);
    QCOMPARE(DropDown(Command::BackButton), QStringList({u"Page 6"_s}));
    QVERIFY(Enabled(Command::Back, Command::BackButton));
    PressKey(window, Qt::Key_Left, "/p6");
    Type(window, "/p8");
    QVERIFY(TypeSite(window));
    QCOMPARE(DropDown(Command::BackButton, u"Page 8"_s), QStringList({u"Page 8"_s}));
    QTRY_COMPARE(window->Thread()->GetViewKind(), int(CWebThread::KindWeb));
    QTRY_VERIFY_WITH_TIMEOUT(PageLoaded(View(window), Url("/p8")), PageListsTimeoutMs);

    QVERIFY(m_fixture.closeAllFrames());
    window = m_fixture.openWindow(u"ftp://127.0.0.1:%1/"_s.arg(m_ftp.port()));
    QVERIFY(window);
    auto *alone = qobject_cast<CFtpFileManager *>(window->Thread()->FileView());
    QTRY_VERIFY_WITH_TIMEOUT(alone->isVisible() && alone->RootItem() && alone->RootItem()->childCount() > 0,
                             PageListsTimeoutMs);
    QTRY_COMPARE(CWebManager::Instance().activeWindow(), window->GetWindowId());
    QVERIFY(!Enabled(Command::Back, Command::BackButton));
    QCOMPARE(DropDown(Command::BackButton), QStringList());
    QTest::keyClick(alone, Qt::Key_Left, Qt::AltModifier);
    QTest::qWait(200);
    QCOMPARE(window->Thread()->GetViewKind(), int(CWebThread::KindFile));
}

TALIRO_WEBENGINE_TEST_MAIN_WITH(CBrowserApplication, PageListsTest)

#include "tst_pagelists.moc"
