/*
 * Makes each sender of an open-address request ask for a page and compares what reaches the
 * installed IWebWindows owner, then checks how the real owner, CWebManager, acts on such requests.
 * The data-driven test puts a recorder in the owner's place, runs one AskFrom helper chosen by the
 * row, waits for the request and compares it with the one built from the row. The other two tests
 * leave CWebManager installed and follow frame counts, pages and the active window. One main
 * frame, built once, serves them all, so the web frames are closed and the active window reset
 * after each row.
 */
#include "app/mainframe/CMainFrame.h"
#include "app/webwindow/CWebFrame.h"
#include "app/webwindow/CWebManager.h"
#include "controls/CAutoComboBoxCtrl.h"
#include "controls/CMessageBox.h"
#include "controls/COpenAllDlg.h"
#include "controls/CTalEditCtrl.h"
#include "controls/MessageBoxes.h"
#include "core/messages/MessageIds.h"
#include "core/messages/RecordPost.h"
#include "core/records/TalLogin.h"
#include "core/records/TalUrl.h"
#include "core/storage/CDatabaseManager.h"
#include "core/messages/CommandIds.h"
#include "core/windows/ActiveWindowNotifier.h"
#include "core/windows/IWebWindows.h"
#include "core/stores/favourites/CFavouritesStore.h"
#include "core/stores/history/CHistoryManager.h"
#include "gui/CAddressBar.h"
#include "gui/CTalMenu.h"
#include "gui/CTalMenuBar2.h"
#include "gui/CToolbarPanel.h"
#include "panels/CFavourites.h"
#include "panels/CHistory.h"
#include "panels/CSessionFile.h"
#include "panels/CSessionPropertiesDlg.h"
#include "panels/CTalPanel.h"
#include "panels/CWebPagePanel.h"
#include "platform/Messenger.h"
#include "tests/common/MainFrameFixture.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestPages.h"
#include "tests/common/TestProgram.h"
#include "tests/common/WaitUntil.h"
#include "tests/webview/WebEngineTestMain.h"
#include "webview/CTalWebPage.h"
#include "webview/CWebDlgView.h"
#include "webview/CWebPanelView.h"
#include "webview/CWebViewDlg.h"
#include "webview/CWebViewPanel.h"

#include <QMdiArea>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using Platform::Messenger;

namespace {

constexpr int OpenLoadTimeoutMs = 30000;
// The login of the favourites that carry one.
const QString FavouriteUser = QStringLiteral("tester");
// A favourite that is an FTP site.
const QString FtpSite = QStringLiteral("ftp://ftp.example/");
// The first favourite of the Favorites menu.

// Stands in for the web windows' owner while it lives and keeps what it is
// asked; the owner it replaced comes back after it.
struct RecordingWebWindows : IWebWindows
{
    // The old owner is saved before the body installs this one. The other way round, previous
    // would point at the recorder itself and the forwarding calls below would never end.
    RecordingWebWindows() : previous(IWebWindows::installed()) { IWebWindows::install(this); }
    ~RecordingWebWindows() override { IWebWindows::install(previous); }
    // Answers true without opening anything, so the sender sees a success and no page load or new
    // frame mixes with what is measured.
    bool open(const OpenAddressRequest &request) override
    {
        requests.append(request);
        return true;
    }
    // Windows are still looked up, and the active one kept, as the program does.
    bool lookUp(CWebHandle &handle) const override { return previous && previous->lookUp(handle); }
    // There is room at all times, so a sender that asks first is not held back by the count of
    // open windows.
    bool windowLimitReached() override { return false; }
    // This and the three calls below need a previous owner, so a recorder is made only once one is
    // installed.
    quint32 activeWindow() const override { return previous->activeWindow(); }
    void setActiveWindow(quint32 id) override { previous->setActiveWindow(id); }
    void resetActiveWindow(quint32 id) override { previous->resetActiveWindow(id); }
    ActiveWindowNotifier &activeWindowNotifier() override { return previous->activeWindowNotifier(); }

    // Borrowed, not owned: it has to outlive the recorder, whose destructor installs it again.
    IWebWindows *previous;
    // Kept in order of arrival. The test checks the size as well as the content, so a sender that
    // asks twice fails too.
    QList<OpenAddressRequest> requests;
};

// The address the frame itself reports when asked by message. It is empty for a null frame or an
// answer other than 1, so a wait on it simply goes on while a page or frame is not there.
QString PageOf(CWebFrame *frame)
{
    WinMsgCom::TalUrl page;
    if (!frame || WinMsgCom::Ask(frame->handle(), Message::QueryPage, 0, page) != 1)
        return {};
    return page.GetHref();
}

} // namespace

// "Open this address" from each place a person asks it reaches the one
// owner of the web windows as the same request, and the owner opens it in
// the active window or a new one.
class OpenRoadTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test runs this after each data row, not just after each test function.
    void cleanup();
    void everySenderAsksTheOneOwner_data();
    void everySenderAsksTheOneOwner();
    void ownerOpensInTheActiveWindowOrANewOne();
    void ownerKeepsTheActiveWindow();

private:
    // Each helper brings up one sender and makes it ask. They return void because QVERIFY and
    // QCOMPARE leave the enclosing function with a plain return when they fail.
    void AskFromAddressBar(Qt::KeyboardModifiers modifiers);
    void AskFromHistory(Qt::KeyboardModifiers modifiers);
    void AskFromFavourites(Qt::KeyboardModifiers modifiers, const QString &href, const QString &user);
    void AskFromSessionPages();
    void AskFromOpenAll();
    void AskFromSidePanelPage();
    void AskFromFavouritesMenu(Qt::KeyboardModifiers modifiers);
    void AskFromWebDialog();
    // Takes the recorder because it has to see the request arrive before it takes its panel down.
    void AskFromIconView(const RecordingWebWindows &owner);

    MainFrameFixture m_fixture;
    QString m_address;
};

// The order matters: the favourites go into the database after loadData and before buildFrame, so
// the main frame is built with them in place.
void OpenRoadTest::initTestCase()
{
    QVERIFY(m_fixture.loadData());
    m_address = m_fixture.url("/a");
    // The Favorites menu's first favourite.
    XmlObj::Lines *favourites = GetDatabase(CDatabaseManager::Favorites);
    // One list entry for each line of the document. The arg call belongs to the third literal
    // alone and puts the address of page /a into its href.
    const QStringList lines{QStringLiteral("<program>"), QStringLiteral("\t<database id=\"102\">"),
                            QStringLiteral("\t\t<obj id=\"favorites.item\" label=\"Page a\" href=\"%1\" serial=\"11\"/>")
                                .arg(m_address),
                            QStringLiteral("\t</database>"), QStringLiteral("</program>")};
    favourites->Assign({lines.begin(), lines.end()});
    // Message boxes get IDOK from the hook, so none waits for a person and stops the run.
    CMessageBox::SetAnswerHook([](const QString &, int) { return IDOK; });
    QVERIFY(m_fixture.buildFrame());
    // The tests start from no web frames; ownerOpensInTheActiveWindowOrANewOne counts 1, 2 and 3
    // frames from there.
    QVERIFY(m_fixture.closeAllFrames());
}

// The recorder is a local of the test function and is gone by now, so this works on the real
// owner. Resetting the id to 0 keeps the id of a closed frame from reaching the next row.
void OpenRoadTest::cleanup()
{
    QVERIFY(m_fixture.closeAllFrames());
    CWebManager::Instance().setActiveWindow(0);
}

// Gives 15 rows: four senders with and without Shift, and seven single ones. The sender column
// picks the helper, while the row name is only what the report shows.
void OpenRoadTest::everySenderAsksTheOneOwner_data()
{
    QTest::addColumn<QString>("sender");
    QTest::addColumn<bool>("shift");
    // Where it opens, whatever the key.
    QTest::addColumn<bool>("newWindow");
    // The login it carries: none, the page's or the FTP site's.
    QTest::addColumn<QString>("login");
    // For these four the key decides the target: plain goes to the active window, Shift to a new
    // one.
    for (const char *sender : {"address bar", "history entry", "favourite in the panel", "favourites menu"}) {
        QTest::addRow("%s", sender) << QString::fromLatin1(sender) << false << false << QString();
        QTest::addRow("%s with Shift", sender) << QString::fromLatin1(sender) << true << true << QString();
    }
    // These two are tried without a key only and stay with the active window.
    QTest::newRow("web dialog") << QStringLiteral("web dialog") << false << false << QString();
    QTest::newRow("icon view") << QStringLiteral("icon view") << false << false << QString();
    // The last column names which record of the request carries the login, "page" or "ftp site",
    // not the user name, which is the same in each case.
    QTest::newRow("favourite with a login, Shift")
        << QStringLiteral("favourite with a login") << true << true << QStringLiteral("page");
    // An FTP site's login opens it in a window of its own unless it says otherwise.
    QTest::newRow("FTP site in the favourites")
        << QStringLiteral("FTP site") << false << true << QStringLiteral("ftp site");
    // The last three ask for a new window although no key is held.
    QTest::newRow("a session's pages") << QStringLiteral("session pages") << false << true << QString();
    QTest::newRow("Open All") << QStringLiteral("open all") << false << true << QStringLiteral("page");
    QTest::newRow("side panel's page") << QStringLiteral("side panel page") << false << true << QString();
}

void OpenRoadTest::everySenderAsksTheOneOwner()
{
    QFETCH(QString, sender);
    QFETCH(bool, shift);
    QFETCH(bool, newWindow);
    QFETCH(QString, login);
    // Installed before the helper runs and taken out when the function returns, also when a failed
    // check returns early.
    RecordingWebWindows owner;
    const Qt::KeyboardModifiers modifiers = shift ? Qt::ShiftModifier : Qt::NoModifier;
    // Compares the sender column, not the row name. A text without a branch ends in the icon view,
    // so a new sender needs its own branch ahead of the last else.
    if (sender == QLatin1String("address bar"))
        AskFromAddressBar(modifiers);
    else if (sender == QLatin1String("history entry"))
        AskFromHistory(modifiers);
    else if (sender == QLatin1String("favourite in the panel"))
        AskFromFavourites(modifiers, m_address, QString());
    else if (sender == QLatin1String("favourite with a login"))
        AskFromFavourites(modifiers, m_address, FavouriteUser);
    else if (sender == QLatin1String("FTP site"))
        AskFromFavourites(modifiers, FtpSite, FavouriteUser);
    else if (sender == QLatin1String("session pages"))
        AskFromSessionPages();
    else if (sender == QLatin1String("open all"))
        AskFromOpenAll();
    else if (sender == QLatin1String("side panel page"))
        AskFromSidePanelPage();
    else if (sender == QLatin1String("favourites menu"))
        AskFromFavouritesMenu(modifiers);
    else if (sender == QLatin1String("web dialog"))
        AskFromWebDialog();
    else
        AskFromIconView(owner);
    // The request may come through the event loop after the helper has returned, so this keeps
    // handling events until it is there or the time is up.
    QTRY_COMPARE(owner.requests.size(), 1);
    // Done for each Shift row, though AskFromFavouritesMenu is the one helper that leaves the key
    // down when it returns.
    if (shift)
        QTest::keyRelease(m_fixture.frame(), Qt::Key_Shift);
    // The same request for the same address and target. The address bar
    // classifies what is typed as it takes it; the others leave the kind to
    // the window, which classifies what comes unclassified.
    const AddressKind kind = sender == QLatin1String("address bar") ? AddressKind::Web : AddressKind::Unclassified;
    // A reference into the recorder's list. It is last used before processEvents below, which
    // could append another request and move the elements.
    const OpenAddressRequest &asked = owner.requests.first();
    // The FTP row, for example, expects FtpSite, Unclassified and the target for true. TargetOf is
    // checked on its own by the later compare of the target with the plain enum value.
    OpenAddressRequest expected{sender == QLatin1String("FTP site") ? FtpSite : m_address, kind,
                                OpenAddressRequest::TargetOf(newWindow)};
    // The login travels with the request, as the favourite or list keeps it.
    QCOMPARE(bool(asked.page), login == QLatin1String("page"));
    // A row names at most one of the two records, so the other has to be empty, and both are for a
    // row without a login.
    QCOMPARE(bool(asked.ftpSite), login == QLatin1String("ftp site"));
    if (asked.page) {
        QCOMPARE(asked.page->GetHref(), m_address);
        QCOMPARE(asked.page->GetUsername(), FavouriteUser);
        // The login's content is checked by now, so the expected request takes the same record and
        // the full compare below covers what remains.
        expected.page = asked.page;
    }
    if (asked.ftpSite) {
        QCOMPARE(asked.ftpSite->GetUsername(), FavouriteUser);
        // Asks only that the host contains the name, so anything the record keeps around it does
        // not fail the row.
        QVERIFY(asked.ftpSite->GetHost().contains(QLatin1String("ftp.example")));
        expected.ftpSite = asked.ftpSite;
    }
    QCOMPARE(asked, expected);
    QCOMPARE(asked.target, newWindow ? OpenTarget::NewWindow : OpenTarget::ActiveWindow);
    // One request: nothing of it is left in the queue to come after.
    QCoreApplication::processEvents();
    QCOMPARE(owner.requests.size(), 1);
}

void OpenRoadTest::AskFromAddressBar(Qt::KeyboardModifiers modifiers)
{
    CAddressBar *bar = m_fixture.frame()->GetToolbarPanel()->GetAddressBar();
    QVERIFY(bar);
    // The real edit field gets the text and the key, so the bar's own handling of Return makes the
    // request and classifies the address.
    CTalEditCtrl *edit = bar->Combo()->Edit();
    edit->setFocus();
    // insert adds at the cursor, so text left in the bar from an earlier row would join the
    // address if it were not cleared.
    edit->clear();
    edit->insert(m_address);
    QTest::keyClick(edit, Qt::Key_Return, modifiers);
}

void OpenRoadTest::AskFromHistory(Qt::KeyboardModifiers modifiers)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    WinMsgCom::TalUrl visit;
    visit.SetHref(m_address);
    visit.SetLabel(QStringLiteral("Page a"));
    visit.SetDomain(QStringLiteral("127.0.0.1"));
    visit.SetHits(1);
    visit.SetDateCreated(now);
    visit.SetLastActive(now);
    // The visit goes into the shared history before the tree is built, as BuildView has to find it
    // there.
    CHistoryManager::Instance().AddUrl(visit, false);
    CHistory tree;
    tree.resize(300, 400);
    tree.BuildView(CHistory::ViewByHits);
    tree.show();
    // The item's rectangle is asked for only once the window is exposed, when the tree has its
    // size and layout.
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    QTreeWidgetItem *item = tree.ItemOfHref(m_address);
    QVERIFY(item);
    // Item views take mouse events on their viewport, and visualItemRect is given in the
    // viewport's coordinates.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, modifiers, tree.visualItemRect(item).center());
}

// Builds a store and panel of its own from a one-item document, apart from the program's
// favourites. An empty user gives username="", and the row then expects a request with no login
// record.
void OpenRoadTest::AskFromFavourites(Qt::KeyboardModifiers modifiers, const QString &href, const QString &user)
{
    // The bars separate the lines until the split below, so neither href nor user may contain one.
    // Both places are filled by one arg call, so a percent sign in the address is not taken for
    // the second place.
    const QString document =
        QStringLiteral("<program>|\t<database id=\"102\">|\t\t<obj id=\"favorites.item\" serial=\"2\" label=\"Page a\" "
                       "href=\"%1\" username=\"%2\"/>|\t</database>|</program>")
            .arg(href, user);
    XmlObj::Lines lines;
    const QStringList split = document.split(QLatin1Char('|'));
    lines.Assign({split.begin(), split.end()});
    // The document, the store and the panel are declared in the order they depend on each other.
    // They are destroyed in reverse, so no pointer handed on outlives its target.
    CFavouritesStore store;
    store.SetDocument(&lines);
    // Accepts each commit without writing anything.
    store.SetCommitter([](QString &) { return true; });
    CFavourites panel(nullptr, &store);
    panel.Activate();
    panel.resize(300, 400);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    // Searches below the root at any depth and stops at the first hit, so a size of 1 shows that
    // the item is there, not that it is the only one.
    const QModelIndexList found =
        store.match(store.RootIndex(), Qt::EditRole, QStringLiteral("Page a"), 1, Qt::MatchExactly | Qt::MatchRecursive);
    QCOMPARE(found.size(), 1);
    // The panel shows indexes of its own, so the store's index is translated before its rectangle
    // is asked for.
    const QPoint point = panel.visualRect(panel.ViewIndex(found.first())).center();
    QTest::mouseClick(panel.viewport(), Qt::LeftButton, modifiers, point);
}

// Uses the main frame's own menu, whose first favourite is the item initTestCase put into the
// database.
void OpenRoadTest::AskFromFavouritesMenu(Qt::KeyboardModifiers modifiers)
{
    CTalMenuBar2 *menuBar = m_fixture.frame()->GetToolbarPanel()->GetMenuBar();
    QVERIFY(menuBar);
    QAction *item = menuBar->FavoritesMenu()->FindCommand(Command::FirstFavoriteItem);
    QVERIFY(item);
    // The key is held while the item is chosen, as a person holds it; the
    // test lets it go once the request came.
    if (modifiers)
        QTest::keyPress(m_fixture.frame(), Qt::Key_Shift, modifiers);
    // A triggered action carries no key state of its own, which is why Shift has to be pressed on
    // the frame beforehand.
    item->trigger();
}

void OpenRoadTest::AskFromWebDialog()
{
    // Nothing here deletes the dialog. It has to go by itself after the command, and the QPointer
    // turns null when it does.
    QPointer<CWebViewDlg> dialog = new CWebViewDlg(true);
    QVERIFY(dialog->ShowPage(m_address, nullptr, true, false));
    // The command hands on the page the dialog shows, so the load is awaited first. View may still
    // be null at that point.
    QVERIFY(WaitUntil([&] { return dialog->View() && dialog->View()->GetLocationURL() == m_address; },
                      OpenLoadTimeoutMs));
    dialog->WindowMenu()->FindCommand(CWebViewDlg::OpenInBrowser)->trigger();
    QTRY_VERIFY(dialog.isNull());
}

void OpenRoadTest::AskFromSessionPages()
{
    // Declared first so that the folder, which removes itself with the file in it, outlasts the
    // dialog reading it.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("s.tal"));
    WinMsgCom::TalUrl page;
    page.SetHref(m_address);
    page.SetLabel(QStringLiteral("Page a"));
    CSessionFile session;
    session.AddUrl(page);
    // The session goes through a real file: saved here and read back by Prepare, so the address
    // has to survive both.
    QVERIFY(session.Save(path));
    CSessionPropertiesDlg dialog;
    QVERIFY(dialog.Prepare(path));
    dialog.OpenPages(true);
}

void OpenRoadTest::AskFromOpenAll()
{
    STLContainerEx::ListEx<QString> pages;
    // The list holds markup rather than records. The user name in it is what the row expects to
    // find in the request's page login.
    pages.Insert(QStringLiteral("<obj href=\"%1\" username=\"%2\" label=\"Page a\"/>").arg(m_address, FavouriteUser), -1);
    COpenAllDlg box;
    // The result says nothing about the page being asked for; that shows only in the recorder.
    QCOMPARE(box.Show(&pages), IDCANCEL);
}

// The side panels' "open this page" for the web page they show.
void OpenRoadTest::AskFromSidePanelPage()
{
    CTalPanel *panels = m_fixture.frame()->GetTalPanel();
    QVERIFY(panels);
    auto *page = new CWebPagePanel(true);
    QVERIFY(panels->AddPanel(page, true, false) >= 0);
    page->OpenHref(m_address);
    // The command opens the page the panel is showing, so that page has to be the wanted one
    // before the command is sent.
    QVERIFY(WaitUntil([&] { return page->CurrentUrl() == m_address; }, OpenLoadTimeoutMs));
    QVERIFY(panels->OnCommand(CTalPanel::OpenPageCommand));
}

// A side panel's page, whose link names the main window.
void OpenRoadTest::AskFromIconView(const RecordingWebWindows &owner)
{
    m_fixture.server().setResponse(
        "/links", 200, PageWithTitle("links", "<a id=\"main\" href=\"" + m_address.toUtf8() + "\" target=\"_main\">main</a>"));
    // Declared before the panel and destroyed after it, since the panel is created inside it and
    // deleted at the end of the function.
    QWidget container;
    container.resize(300, 400);
    QPointer<CWebViewPanel> panel = new CWebViewPanel(true);
    panel->SetHref(m_fixture.url("/links"));
    QVERIFY(panel->Create(&container, QRect(0, 0, 300, 400)));
    container.show();
    QVERIFY(panel->Show(true));
    panel->Activate();
    CWebPanelView *view = panel->View();
    // The click is sent only after the view knows the page's frame targets, which shows that the
    // page has come in.
    QVERIFY(WaitUntil([&] { return !view->FrameTargets().IsEmpty(); }, OpenLoadTimeoutMs));
    view->Page()->runJavaScript(QStringLiteral("document.getElementById('main').click();"));
    // Awaited here and not only in the caller, because the panel and its view are gone once this
    // function returns.
    QVERIFY(WaitUntil([&] { return !owner.requests.isEmpty(); }, OpenLoadTimeoutMs));
    // The panel still shows its own page, so the link went to the owner and did not move the
    // panel.
    QCOMPARE(view->GetLocationURL(), m_fixture.url("/links"));
    QVERIFY(panel->Close());
    // Deleting through the QPointer does nothing if Close has already ended the panel.
    delete panel;
}

void OpenRoadTest::ownerOpensInTheActiveWindowOrANewOne()
{
    CWebManager &owner = CWebManager::Instance();
    // Shows that the recorder of the earlier test has put the real owner back.
    QCOMPARE(IWebWindows::installed(), &owner);
    QPointer<CWebFrame> first = m_fixture.openWindow(m_fixture.url("/a"));
    QVERIFY(first);
    QVERIFY(WaitUntil([&] { return PageOf(first) == m_fixture.url("/a"); }, OpenLoadTimeoutMs));
    // The id is set by hand, so the test does not depend on when the frame reports its own
    // activation.
    owner.setActiveWindow(quint32(first->GetWindowId()));

    // The active window takes the address: no window more, and its page
    // is on its way when the call returns.
    QVERIFY(owner.open({m_fixture.url("/b"), AddressKind::Unclassified, OpenTarget::ActiveWindow}));
    QCOMPARE(owner.GetFrameCount(), 1);
    QVERIFY(WaitUntil([&] { return PageOf(first) == m_fixture.url("/b"); }, OpenLoadTimeoutMs));

    // A new window is made at once.
    QVERIFY(owner.open({m_fixture.url("/c"), AddressKind::Web, OpenTarget::NewWindow}));
    // Counted with no wait, so the frame has to exist when open returns, while its page may still
    // be loading.
    QCOMPARE(owner.GetFrameCount(), 2);
    QCOMPARE(PageOf(first), m_fixture.url("/b"));

    // An active window that is no longer known leaves the address to a new one.
    owner.setActiveWindow(quint32(first->GetWindowId()) + 1000);
    QVERIFY(owner.open({m_fixture.url("/c"), AddressKind::Unclassified, OpenTarget::ActiveWindow}));
    QCOMPARE(owner.GetFrameCount(), 3);
    // The first window still shows /b, so the address did not fall back to a window that happened
    // to be open.
    QCOMPARE(PageOf(first), m_fixture.url("/b"));
}

// The frames tell the owner which window is active; the bars and the
// main window read it from there and follow it.
void OpenRoadTest::ownerKeepsTheActiveWindow()
{
    CWebManager &owner = CWebManager::Instance();
    // Created before any window opens, so no notice of an activation is missed.
    QSignalSpy changed(&owner.activeWindowNotifier(), &ActiveWindowNotifier::changed);
    QPointer<CWebFrame> first = m_fixture.openWindow(m_fixture.url("/a"));
    QPointer<CWebFrame> second = m_fixture.openWindow(m_fixture.url("/b"));
    QVERIFY(first && second);
    QVERIFY(WaitUntil([&] { return PageOf(first) == m_fixture.url("/a") && PageOf(second) == m_fixture.url("/b"); },
                      OpenLoadTimeoutMs));
    const auto firstId = quint32(first->GetWindowId());
    const auto secondId = quint32(second->GetWindowId());
    // The window opened last becomes the active one. The id arrives through events, hence the
    // wait.
    QTRY_COMPARE(owner.activeWindow(), secondId);
    // The static call asks the installed owner, so both ways of reading the id have to agree.
    QCOMPARE(IWebWindows::active(), secondId);
    // Looks for the id among all the notices, since opening the first window may have caused
    // others.
    QVERIFY(changed.contains(QVariantList{QVariant::fromValue(secondId)}));

    // From here the spy holds only what the switch to the first window causes.
    changed.clear();
    m_fixture.frame()->GetMdiClient()->setActiveSubWindow(first);
    QTRY_COMPARE(owner.activeWindow(), firstId);
    QCOMPARE(changed.last().at(0).value<quint32>(), firstId);
    CAddressBar *bar = m_fixture.frame()->GetToolbarPanel()->GetAddressBar();
    // The bar shows a web address without its scheme.
    QTRY_COMPARE(bar->GetText(), m_fixture.url("/a").mid(QStringLiteral("http://").size()));
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.frame()->windowTitle(), QStringLiteral("a - ") + GetProgramCaption(),
                              OpenLoadTimeoutMs);
}

// The test class is declared in a source file, so its moc output is included below instead of
// being built from a header.
TALIRO_WEBENGINE_TEST_MAIN(OpenRoadTest)

#include "tst_openroad.moc"
