/*
 * Drives the feeds panel against a local HTTP server and checks its tree, its stored subscriptions
 * and the messages it sends. Before each test init() puts a MessageRecorder in the main frame's
 * place and catches error texts and message boxes; cleanup() undoes this. Many tests get their
 * panel from loadedPanel(), which stores the feeds, waits for the first fetch and leaves the timer
 * stopped, so that a test can pass time with OnRefreshTick(). Dialogs and popups block their
 * caller, so WhenModal and WhenPopup are set up before the call that opens them.
 */
#include "content/feeds/CRSSInfoDlg.h"
#include "content/feeds/CRSSPanel.h"
#include "content/feeds/CRSSTreeCtrl.h"
#include "controls/CMessageBox.h"
#include "controls/CNameInputDlg.h"
#include "controls/MessageBoxes.h"
#include "core/messages/CommandIds.h"
#include "core/messages/FeedMessages.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/PanelMessages.h"
#include "core/messages/PostErrorMsg.h"
#include "core/messages/RecordPost.h"
#include "core/program/CRegistry.h"
#include "core/records/ListEx.h"
#include "core/records/ObjectEx.h"
#include "core/storage/CDatabaseManager.h"
#include "core/stores/favourites/CFavouritesStore.h"
#include "core/stores/feeds/CRSS.h"
#include "core/text/TextIds.h"
#include "core/threads/CWebIcon.h"
#include "core/threads/SiteIcon.h"
#include "core/windows/MainFrameState.h"
#include "core/windows/TargetWindows.h"
#include "gui/CTalMenu.h"
#include "panels/CFavoritesDlg.h"
#include "panels/CFavoritesPanel.h"
#include "panels/CSessionObj.h"
#include "platform/Messenger.h"
#include "tests/common/LocalHttpServer.h"
#include "tests/common/MessageRecorder.h"
#include "tests/common/ProgramPhase.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"
#include "tests/common/WhenModal.h"
#include "tests/common/WhenPopup.h"
#include "tests/content/FeedRefresh.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QScreen>
#include <QLineEdit>
#include <QTreeWidgetItem>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;
namespace Menu = Command::FeedsMenu;
using Refresh = CFeedSubscriptions::Refresh;

namespace {

// Titles and links go in unescaped, so callers pass text that is already valid markup. The
// description "About ..." is looked for by menuEntriesByNode and is also the place where
// feedOverTheLimit puts its padding.
QByteArray feedBody(const QByteArray &title, const QList<QPair<QByteArray, QByteArray>> &items)
{
    QByteArray body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><rss version=\"2.0\"><channel><title>" + title
                      + "</title><description>About " + title + "</description>";
    for (const auto &item : items)
        body += "<item><title>" + item.first + "</title><link>" + item.second + "</link></item>";
    return body + "</channel></rss>";
}

// Replaces the stored subscriptions by these.
void storeSubscriptions(const QList<Refresh> &feeds)
{
    CFeedSubscriptions store;
    store.Load();
    store.GetList().clear();
    // The list was cleared directly through GetList(), and with an empty argument no Add follows.
    // The explicit mark is then what tells the store that there is something to save.
    store.MarkDirty();
    for (const Refresh &feed : feeds)
        QVERIFY(store.Add(feed));
    // A failing QVERIFY returns from this helper only. The test is marked as failed, but its
    // caller carries on.
    QVERIFY(store.Save());
}

// A null node gives an empty list, so a missing feed shows as a failed comparison and not as a
// crash.
QStringList childTexts(QTreeWidgetItem *node)
{
    QStringList texts;
    for (int row = 0; node && row < node->childCount(); ++row)
        texts << node->child(row)->text(0);
    return texts;
}

// Entries with command 0 are left out. The result is sorted so that tests compare which commands
// are enabled, not where they stand in the menu.
QList<int> enabledCommands(CTalMenu *menu)
{
    QList<int> enabled;
    for (QAction *action : menu->AllItems()) {
        if (CTalMenu::Command(action) && action->isEnabled())
            enabled << CTalMenu::Command(action);
    }
    std::sort(enabled.begin(), enabled.end());
    return enabled;
}

// When lParam yields no record the result is an empty string, so the caller's comparison fails
// instead of a null pointer being used.
QString takeText(Platform::LParam lParam)
{
    const WinMsgCom::TakenRecord<ObjectWrapperEx::CStringEx> text(lParam);
    return text ? text->String() : QString();
}

} // namespace

class FeedsPanelTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    // Qt Test runs the slots in the order they are declared, and all share one server. This test
    // expects exactly one request for its feed so far, so no test fetching the same feed belongs
    // before it.
    void dueFeedRefreshedAtItsInterval();
    void onlyAnActivePanelTicks();
    void feedWithoutStoredIconAsksTheMonitor();
    void failedFeedKeepsItsErrorLine();
    void fetchStopsWhenTheProgramCloses();
    void itemsSortedAndOnlyWebLinksOpen();
    void menuEntriesByNode();
    void deleteAsksAndHintsWithoutSelection();
    void renameBackToTitle();
    void itemsHandedToSessionsAndFavourites();
    void subscriptionBeforePanelKept();
    void promptSubscribesThroughPanel();
    void newAddressThatIsNoFeedIsNotKept_data();
    void newAddressThatIsNoFeedIsNotKept();
    void keptFeedThatFailsStaysSubscribed_data();
    void keptFeedThatFailsStaysSubscribed();
    void menuStaysOnTheScreen();

private:
    std::unique_ptr<CRSSPanel> loadedPanel(const QList<Refresh> &feeds);
    QString url(const QByteArray &path) const { return m_server.url(QString::fromLatin1(path)).toString(); }

    // Started once for the whole run. A response set by one test stays in place for the tests
    // after it.
    LocalHttpServer m_server;
    QStringList m_errors;
    // Stands in for the main frame: what the panel sends there ends up in its received list. It is
    // made anew for each test.
    std::unique_ptr<MessageRecorder> m_frame;
    QList<IconObjectEx::SiteIcon> m_iconRequests;
    QList<Platform::WParam> m_iconRequestKinds;
    QStringList m_boxes;
    // Read at the moment a box is asked, so a test can change the answer between two boxes. init()
    // sets it back to yes.
    int m_boxAnswer = IDYES;
};

void FeedsPanelTest::initTestCase()
{
    QVERIFY(Databases().InitDatabases());
    QVERIFY(m_server.start());
    // The titles are out of order so that sorting in the tree can be seen: alpha, beta, delta,
    // gamma. Of the four links only the http and the ftp one may open; the script and file links
    // must be left out wherever items are handed on.
    m_server.setResponse("/news.xml", 200,
                         feedBody("Zeta News", {{"beta", "http://127.0.0.1/b"},
                                                {"alpha", "javascript:alert(1)"},
                                                {"gamma", "ftp://127.0.0.1/g.txt"},
                                                {"delta", "file://localhost/etc/passwd"}}));
    // Its title sorts before "Zeta News", so listing both feeds by label reverses the order in
    // which tests subscribe to them.
    m_server.setResponse("/other.xml", 200, feedBody("Alpha Notes", {{"one", "https://127.0.0.1/1"}}));
    m_server.setResponse("/missing.xml", 404, "gone");
}

void FeedsPanelTest::init()
{
    // This slot hides the base class's init(), which Qt Test would otherwise have run, so it has
    // to be called by hand.
    TaliroTestCase::init();
    m_errors.clear();
    m_boxes.clear();
    m_boxAnswer = IDYES;
    // This handler and the hook below capture the test object, which is why cleanup() sets both
    // back to null.
    SetErrorMsgHandler([this](const QString &text, void *) { m_errors << text; });
    // Without the hook a message box would wait for a user. Here its text is noted and the call
    // returns at once with m_boxAnswer.
    CMessageBox::SetAnswerHook([this](const QString &text, int) {
        m_boxes << text;
        return m_boxAnswer;
    });
    m_frame = std::make_unique<MessageRecorder>();
    WinMsgCom::TargetWindows::Set(WinMsgCom::TargetMainFrame, m_frame->handle());
    // With resource saving on, the panel asks for no site icons, and loadedPanel() would wait in
    // vain for those requests.
    CRegistry::SetMinimizeResource(false);
}

void FeedsPanelTest::cleanup()
{
    // An icon fetched for a site would spare the next test's feeds their request.
    QDir(CRegistry::GetSiteIconFolder()).removeRecursively();
    // The handle is needed to unregister, so this comes before the recorder is destroyed.
    WinMsgCom::TargetWindows::Clear(WinMsgCom::TargetMainFrame, m_frame->handle());
    m_frame.reset();
    // Only fetchStopsWhenTheProgramCloses sets this flag. Resetting it here covers the case that
    // the test fails halfway; left on, it would stop the fetches of later tests.
    SetTearingDown(false);
    CRegistry::SetMinimizeResource(true);
    CMessageBox::SetAnswerHook(nullptr);
    SetErrorMsgHandler(nullptr);
}

// A panel over the stored feeds, activated, once every feed is on the tree
// and the main frame has every feed's site-icon request (kept in
// m_iconRequests, the frame's messages cleared); its timer stands still
// until the test starts it.
std::unique_ptr<CRSSPanel> FeedsPanelTest::loadedPanel(const QList<Refresh> &feeds)
{
    // The subscriptions must be in the store before the panel is built, because the panel lists
    // them from there.
    storeSubscriptions(feeds);
    auto panel = std::make_unique<CRSSPanel>();
    // Set before Activate(), which would otherwise start the timer; ticks at unplanned moments
    // would upset tests that count them.
    panel->SetTickPeriod(0);
    panel->Activate();
    for (const Refresh &feed : feeds) {
        // A feed that does not appear in time gives null, so each caller checks the panel first.
        // QVERIFY cannot be used here, since it returns without a value. A feed whose fetch failed
        // gets a node too and passes this wait.
        if (!QTest::qWaitFor([&] { return panel->FeedNode(feed.GetUrl()) != nullptr; }))
            return nullptr;
    }
    if (!QTest::qWaitFor([&] { return m_frame->count(Message::MainFrame::RegisterWebHandle) >= feeds.size(); }))
        return nullptr;
    m_iconRequests.clear();
    for (const MessageRecorder::Received &message : std::as_const(m_frame->received)) {
        if (message.msg != Message::MainFrame::RegisterWebHandle)
            continue;
        // The request is taken out of its message and copied into the list, so it can still be
        // examined after the messages are cleared.
        const WinMsgCom::TakenRecord<IconObjectEx::SiteIcon> request(message.lParam);
        m_iconRequests.append(*request);
        m_iconRequestKinds.append(message.wParam);
    }
    m_frame->received.clear();
    return panel;
}

// A feed whose site has no stored icon asks the monitor for one, to be
// fetched from the site, on the feed's own port; the answer marks the feed
// and its items.
void FeedsPanelTest::feedWithoutStoredIconAsksTheMonitor()
{
    // A plain red icon is easy to recognise in the tree later. It is written as PNG into memory
    // and served as the site's icon.
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    QVERIFY(buffer.open(QIODevice::WriteOnly) && red.save(&buffer, "PNG"));
    m_server.setResponse("/favicon.ico", 200, png);
    const QString feed = url("/other.xml");
    auto panel = loadedPanel({refreshOf(feed, 0)});
    QVERIFY(panel);
    QCOMPARE(m_iconRequests.size(), 1);
    QCOMPARE(m_iconRequestKinds.first(), Message::WParamOf(Message::MainFrame::ViewRecord::SiteIcon));
    const IconObjectEx::SiteIcon &request = m_iconRequests.first();
    // The request names just scheme, host and port, without the feed's path. Losing the port would
    // send the icon fetch to a different server.
    QCOMPARE(request.GetUrl(), u"http://127.0.0.1:"_s + QString::number(m_server.port()));
    QCOMPARE(request.GetOwnerWnd(), panel->handle());
    QVERIFY(!request.IsCacheOnly());
    QVERIFY(request.IsNoCache());

    // The monitor's fetcher reads the icon from the feed's own site.
    IconObjectEx::SiteIcon answer(request);
    CWebIcon fetcher;
    // The test plays the monitor's part: it fills a copy of the request by a real fetch, so the
    // request itself stays as the panel sent it.
    QCOMPARE(fetcher.Fetch(&answer, 64 * 1024), CWebIcon::Loaded);
    QCOMPARE(m_server.requestsFor("/favicon.ico").size(), 1);
    QVERIFY(answer.HasIcon());
    // The message carries a pointer to a local object. sendMessage returns only after the panel
    // has handled it, so the object lives long enough; 1 is the panel's reply that it took the
    // icon.
    QCOMPARE(Platform::Messenger::sendMessage(panel->handle(), Message::Status, Message::WParamOf(Message::StatusKind::SiteIcon),
                                              reinterpret_cast<Platform::LParam>(&answer)),
             Platform::LResult(1));
    // Comparing one pixel in the middle of the 16 by 16 icon is enough, because the whole image
    // has one colour.
    const auto isRed = [](QTreeWidgetItem *node) {
        return node->icon(0).pixmap(16, 16).toImage().pixelColor(8, 8) == QColor(Qt::red);
    };
    QTreeWidgetItem *node = panel->FeedNode(feed);
    QVERIFY(isRed(node));
    QCOMPARE(node->childCount(), 1);
    QVERIFY(isRed(node->child(0)));

    // Saving resources, nothing is asked.
    CRegistry::SetMinimizeResource(true);
    m_frame->received.clear();
    // The number of requests so far is the starting point, so the wait below is for one more fetch
    // and not for a fixed total.
    const qsizetype fetched = m_server.requestsFor("/other.xml").size();
    panel->SetCurrentNode(node);
    QVERIFY(panel->RunCommand(Menu::Refresh));
    QTRY_COMPARE(m_server.requestsFor("/other.xml").size(), fetched + 1);
    // The refresh has to be over before icon requests are counted. While the "[ " prefix still
    // shows, a count of 0 could simply be too early.
    QTRY_VERIFY(!panel->FeedNode(feed)->text(0).startsWith(u"[ "_s));
    QCOMPARE(m_frame->count(Message::MainFrame::RegisterWebHandle), 0);
}

// Each tick is a second: a 30-second feed is fetched on the 30th tick, not
// the 31st, and the timer does it by itself at an injected pace.
// The feeds' intervals are counted only while the panel is active: an
// inactive panel does not wake the program each second.
void FeedsPanelTest::onlyAnActivePanelTicks()
{
    const QString feed = url("/news.xml");
    storeSubscriptions({refreshOf(feed, 30)});
    // Built by hand, since loadedPanel() stops the timer, and the timer is what this test looks
    // at.
    CRSSPanel panel;
    QVERIFY(!panel.IsTicking());
    panel.Activate();
    QVERIFY(panel.IsTicking());
    panel.Deactivate();
    QVERIFY(!panel.IsTicking());
    // Refresh() sets the timer going again after Deactivate() has stopped it.
    panel.Refresh();
    QVERIFY(panel.IsTicking());
    panel.SetTickPeriod(0);
    QVERIFY(!panel.IsTicking());
    // Stopping the timer does not call off the fetch: the feed still arrives on the tree.
    QTRY_VERIFY(panel.FeedNode(feed));
}

void FeedsPanelTest::dueFeedRefreshedAtItsInterval()
{
    const QString feed = url("/news.xml");
    auto panel = loadedPanel({refreshOf(feed, 30)});
    QVERIFY(panel);
    QTreeWidgetItem *node = panel->FeedNode(feed);
    QCOMPARE(node->text(0), u"Zeta News (4)"_s);
    QCOMPARE(m_server.requestsFor("/news.xml").size(), 1);
    // Runs ticks 1 to 29, one short of the 30-second interval, so the label must not change yet.
    // The next call is the 30th tick and starts the fetch.
    for (int tick = 1; tick < 30; ++tick)
        panel->OnRefreshTick();
    QCOMPARE(node->text(0), u"Zeta News (4)"_s);
    panel->OnRefreshTick();
    // Checked without waiting: the updating prefix is put before the old label within the tick
    // itself, and the old items stay until the answer is in.
    QCOMPARE(node->text(0), u"[ "_s + GetLangString(Text::FeedUpdating) + u"... ] Zeta News (4)"_s);
    QTRY_COMPARE(m_server.requestsFor("/news.xml").size(), 2);
    QTRY_COMPARE(node->text(0), u"Zeta News (4)"_s);
    // A refresh updates the node in place. Were it replaced, the pointer held here, like a user's
    // selection, would be lost.
    QCOMPARE(panel->FeedNode(feed), node);
    QCOMPARE(node->childCount(), 4);

    // Now the panel's own timer has to deliver the ticks. The interval counts ticks and not clock
    // time, so at this short period the third request comes well before the long timeout.
    panel->SetTickPeriod(5);
    QTRY_COMPARE_WITH_TIMEOUT(m_server.requestsFor("/news.xml").size(), 3, 10000);
    QVERIFY(m_errors.isEmpty());
}

// A failed feed is listed with its error, said once in the error list, and
// not fetched again until the user refreshes it.
void FeedsPanelTest::failedFeedKeepsItsErrorLine()
{
    const QString feed = url("/missing.xml");
    auto panel = loadedPanel({refreshOf(feed, 30)});
    QVERIFY(panel);
    QTreeWidgetItem *node = panel->FeedNode(feed);
    // The error takes the place of the items: one child whose text holds the HTTP status.
    QCOMPARE(node->childCount(), 1);
    QVERIFY(node->child(0)->text(0).contains(u"404"_s));
    QCOMPARE(m_errors.size(), 1);
    QVERIFY(m_errors.first().contains(feed));
    QVERIFY(panel->Subscriptions().Find(feed)->hasError);

    // Forty ticks are more than the interval of 30, so a fetch would have begun by now if the
    // error did not hold it back. The missing updating prefix shows that none did.
    for (int tick = 0; tick < 40; ++tick)
        panel->OnRefreshTick();
    QVERIFY(!node->text(0).startsWith(u"[ "_s));

    panel->SetCurrentNode(node);
    QVERIFY(panel->RunCommand(Menu::Refresh));
    // The user's refresh clears the error as soon as the command runs, before the server has
    // answered. The second 404 then sets it again and is reported once more.
    QVERIFY(!panel->Subscriptions().Find(feed)->hasError);
    QTRY_COMPARE(m_server.requestsFor("/missing.xml").size(), 2);
    QTRY_COMPARE(m_errors.size(), 2);
    QVERIFY(panel->Subscriptions().Find(feed)->hasError);
    QCOMPARE(panel->FeedNode(feed), node);
}

// A fetch under way when the program starts closing stops and brings the
// panel nothing: the feed stays as it was shown.
void FeedsPanelTest::fetchStopsWhenTheProgramCloses()
{
    LocalHttpServer::Response slow;
    // The blanks after the feed add 16 KB, sent at a pace of 1024, so the fetch is still running
    // when the closing flag is set.
    slow.body = feedBody("Slow News", {{"late", "http://127.0.0.1/late"}}) + QByteArray(16 * 1024, ' ');
    slow.pace = 1024;
    // The first answer is quick and has no items. It lets loadedPanel() finish, and any item seen
    // later could only come from the slow answer.
    m_server.setResponse("/slow.xml", 200, feedBody("Slow News", {}));
    const QString feed = url("/slow.xml");
    auto panel = loadedPanel({refreshOf(feed, 30)});
    QVERIFY(panel);
    QTreeWidgetItem *node = panel->FeedNode(feed);
    QCOMPARE(node->text(0), u"Slow News (0)"_s);

    m_server.setResponse("/slow.xml", slow);
    for (int tick = 0; tick < 30; ++tick)
        panel->OnRefreshTick();
    // Waits until the slow fetch has reached the server. Setting the flag earlier could stop it
    // before it began, which would be a different case.
    QTRY_COMPARE(m_server.requestsFor("/slow.xml").size(), 2);
    const QString loading = node->text(0);
    SetTearingDown(true);
    // The same slow feed fetched afterwards without the flag answers after
    // the stopped one has ended.
    MessageRecorder control;
    auto *rss = new CRSS(true);
    QVERIFY(rss->Start(feed, control.handle(), {}, nullptr));
    QTRY_COMPARE_WITH_TIMEOUT(control.count(Message::FeedResult), 1, 20000);
    // The label is still the one noted while loading, updating prefix included: the stopped fetch
    // gave neither a result nor an error.
    QCOMPARE(node->text(0), loading);
    QCOMPARE(node->childCount(), 0);
    QVERIFY(m_errors.isEmpty());
}

// Items are listed by title and feeds by label; only web and FTP links
// open, one at a time or all together.
void FeedsPanelTest::itemsSortedAndOnlyWebLinksOpen()
{
    const QString news = url("/news.xml");
    const QString other = url("/other.xml");
    auto panel = loadedPanel({refreshOf(news, 0), refreshOf(other, 0)});
    QVERIFY(panel);
    CRSSTreeCtrl *tree = panel->Tree();
    // The feeds were stored in the opposite order, so this order can only come from sorting by
    // label.
    QCOMPARE(tree->topLevelItem(0)->text(0), u"Alpha Notes (1)"_s);
    QCOMPARE(tree->topLevelItem(1)->text(0), u"Zeta News (4)"_s);
    QTreeWidgetItem *node = panel->FeedNode(news);
    QCOMPARE(childTexts(node), (QStringList{u"alpha"_s, u"beta"_s, u"delta"_s, u"gamma"_s}));

    struct Case
    {
        // Counts in the sorted order of the tree, not in the order of the feed's text.
        int row;
        int command;
        quint32 message;
        QString link;
    };
    // Rows 0 and 2 are the script and the file link, rows 1 and 3 the http and the ftp one.
    // Message 0 marks a link that must not open; RunCommand still returns true for it, so true
    // only says that the command was handled.
    const Case cases[] = {{0, Menu::Open, 0, {}},
                          {2, Menu::OpenInNewWindow, 0, {}},
                          {1, Menu::Open, Message::Navigate, u"http://127.0.0.1/b"_s},
                          {3, Menu::OpenInNewWindow, Message::MainFrame::OpenRequest, u"ftp://127.0.0.1/g.txt"_s}};
    for (const Case &c : cases) {
        m_frame->received.clear();
        panel->SetCurrentNode(node->child(c.row));
        QVERIFY(panel->RunCommand(c.command));
        if (c.message) {
            // The message may arrive after RunCommand has returned, so the test waits for it and
            // expects exactly one.
            QTRY_COMPARE(m_frame->received.size(), 1);
            QCOMPARE(m_frame->received.first().msg, c.message);
            QCOMPARE(takeText(m_frame->received.first().lParam), c.link);
        }
    }
    // A left click opens an item in the active window: nothing for a script link.
    m_frame->received.clear();
    QCOMPARE(panel->Invoke(CRSSTreeCtrl::Id, CRSSTreeCtrl::OpenCode, node->child(0)), 1);
    // Both clicks count as handled, yet only this one may send something. The single message
    // checked below has to carry beta's address.
    QCOMPARE(panel->Invoke(CRSSTreeCtrl::Id, CRSSTreeCtrl::OpenCode, node->child(1)), 1);
    QTRY_COMPARE(m_frame->received.size(), 1);
    QCOMPARE(takeText(m_frame->received.first().lParam), u"http://127.0.0.1/b"_s);

    m_frame->received.clear();
    panel->SetCurrentNode(node->child(1));
    // The current node is an item, but the command covers its whole feed: both links that open
    // travel together in one message.
    QVERIFY(panel->RunCommand(Menu::OpenAll));
    QTRY_COMPARE(m_frame->count(Message::MainFrame::OpenList), 1);
    const WinMsgCom::TakenRecord<STLContainerEx::ListEx<QString>> links(m_frame->received.first().lParam);
    const QStringList opened(links->GetList().cbegin(), links->GetList().cend());
    QCOMPARE(opened, (QStringList{u"http://127.0.0.1/b"_s, u"ftp://127.0.0.1/g.txt"_s}));
}

void FeedsPanelTest::menuEntriesByNode()
{
    const QString news = url("/news.xml");
    const QString missing = url("/missing.xml");
    auto panel = loadedPanel({refreshOf(news, 0), refreshOf(missing, 0)});
    QVERIFY(panel);
    // Both lists are written in a readable order and sorted only for the comparison, as
    // enabledCommands() sorts too. Items lack the entries that act on a whole feed, such as
    // refresh, delete and rename.
    const QList<int> feedEntries{Menu::OpenAll, Menu::NewFeed, Menu::Refresh, Menu::DeleteFeed, Menu::FeedProperties,
                                 Menu::ShowDescription, Menu::AddToFavorites, Menu::Rename, Menu::SaveAsSession};
    const QList<int> itemEntries{Menu::NewFeed, Menu::ShowDescription, Menu::Open, Menu::OpenInNewWindow,
                                 Menu::AddToFavorites};
    auto sorted = [](QList<int> list) {
        std::sort(list.begin(), list.end());
        return list;
    };
    QTreeWidgetItem *feedNode = panel->FeedNode(news);
    QCOMPARE(enabledCommands(panel->PrepareMenu(feedNode)), sorted(feedEntries));
    // PrepareMenu() also makes its node the current one, so a command chosen from the menu acts on
    // the node that was clicked.
    QCOMPARE(panel->CurrentNode(), feedNode);
    QCOMPARE(enabledCommands(panel->PrepareMenu(feedNode->child(0))), sorted(itemEntries));
    // The child of a failed feed is its error line and not an item, so the menu is made but
    // nothing in it can be chosen.
    QCOMPARE(enabledCommands(panel->PrepareMenu(panel->FeedNode(missing)->child(0))), QList<int>());
    // Without a node there is no menu at all, so the caller has to expect null.
    QVERIFY(!panel->PrepareMenu(nullptr));

    // The describe request answers for feeds and items, not for error lines.
    QVERIFY(panel->Tree()->Describe(feedNode, true, false).contains(u"About Zeta News"_s));
    QVERIFY(panel->Tree()->Describe(feedNode->child(1), true, false).contains(u"beta"_s));
    QVERIFY(panel->Tree()->Describe(panel->FeedNode(missing)->child(0), true, false).isEmpty());
}

void FeedsPanelTest::deleteAsksAndHintsWithoutSelection()
{
    const QString news = url("/news.xml");
    const QString other = url("/other.xml");
    auto panel = loadedPanel({refreshOf(news, 0), refreshOf(other, 0)});
    QVERIFY(panel);
    // The panel's current node and the tree's own current item are separate, and both must be
    // empty to get the case without a selection.
    panel->SetCurrentNode(nullptr);
    panel->Tree()->setCurrentItem(nullptr);
    QVERIFY(panel->OnCommand(CRSSPanel::IDC_DELETE));
    // The only box is the hint, not a question. The prepared answer is still yes, so the unchanged
    // list shows that the answer to this box deletes nothing.
    QCOMPARE(m_boxes, QStringList(GetLangString(Text::SelectFeedToDelete)));
    QCOMPARE(panel->Subscriptions().GetList().size(), 2);

    m_boxes.clear();
    m_boxAnswer = IDNO;
    // An item is chosen here, not the feed, and the command still asks about the feed it belongs
    // to: the question ends with the feed's label and address.
    panel->SetCurrentNode(panel->FeedNode(news)->child(2));
    QVERIFY(panel->RunCommand(Menu::DeleteFeed));
    QCOMPARE(m_boxes.size(), 1);
    QVERIFY(m_boxes.first().endsWith(u"Zeta News (4)\n"_s + news));
    QCOMPARE(panel->Subscriptions().GetList().size(), 2);
    // A refused deletion also leaves no current node, so the next step has to choose the feed
    // again.
    QVERIFY(!panel->CurrentNode());

    m_boxAnswer = IDYES;
    panel->SetCurrentNode(panel->FeedNode(news));
    QVERIFY(panel->RunCommand(Menu::DeleteFeed));
    QVERIFY(!panel->FeedNode(news));
    QCOMPARE(panel->Tree()->topLevelItemCount(), 1);
    // Read back through a second store object, which shows that the deletion was saved and not
    // just made in the panel's list.
    CFeedSubscriptions stored;
    QVERIFY(stored.Load());
    QCOMPARE(stored.GetList().size(), 1);
    QCOMPARE(stored.GetList().first().refresh.GetUrl(), other);
}

// The own name goes when "use the feed's title" is checked, and the stored
// line loses it.
void FeedsPanelTest::renameBackToTitle()
{
    const QString news = url("/news.xml");
    auto panel = loadedPanel({refreshOf(news, 0)});
    QVERIFY(panel);
    QTreeWidgetItem *node = panel->FeedNode(news);
    panel->SetCurrentNode(node);
    // A feed without its own name starts with "use the title" checked.
    WhenModal<CNameInputDlg>(this, [](CNameInputDlg *dialog) {
        QCheckBox *useTitle = dialog->findChild<QCheckBox *>();
        QVERIFY(useTitle->isChecked());
        // The box starts checked, so this click clears it and the typed name counts. The slash is
        // allowed here; only session names have it replaced.
        useTitle->click();
        dialog->findChild<QLineEdit *>()->setText(u"My/Feed"_s);
        dialog->accept();
    });
    QVERIFY(panel->RunCommand(Menu::Rename));
    QCOMPARE(node->text(0), u"My/Feed (4)"_s);
    CFeedSubscriptions stored;
    QVERIFY(stored.Load());
    QCOMPARE(stored.GetList().first().channel.GetAltName(), u"My/Feed"_s);

    WhenModal<CNameInputDlg>(this, [](CNameInputDlg *dialog) {
        QCheckBox *useTitle = dialog->findChild<QCheckBox *>();
        // The feed has its own name by now, so the box starts cleared and one click checks it. The
        // name field is left alone: the box decides.
        useTitle->click();
        dialog->accept();
    });
    QVERIFY(panel->RunCommand(Menu::Rename));
    QCOMPARE(node->text(0), u"Zeta News (4)"_s);
    // Loads into the object that still holds the old name. An empty name afterwards shows that
    // Load() replaces its contents.
    QVERIFY(stored.Load());
    QVERIFY(stored.GetList().first().channel.GetAltName().isEmpty());
}

// Only the items that open are handed on. A session is named after the
// feed as a file name; several pages reach the favourites' folder at once.
void FeedsPanelTest::itemsHandedToSessionsAndFavourites()
{
    const QString news = url("/news.xml");
    auto panel = loadedPanel({refreshOf(news, 0)});
    QVERIFY(panel);
    // Holds two characters that do not belong in a file name. The session gets "a-b-c", with a
    // dash for each.
    panel->Subscriptions().Find(news)->channel.SetAltName(u"a/b:c"_s);
    QTreeWidgetItem *node = panel->FeedNode(news);
    panel->SetCurrentNode(node);
    QVERIFY(panel->RunCommand(Menu::SaveAsSession));
    QTRY_COMPARE(m_frame->count(Message::MainFrame::Sessions), 1);
    QCOMPARE(m_frame->received.first().wParam, Message::WParamOf(Message::MainFrame::SessionKind::Named));
    {
        const WinMsgCom::TakenRecord<CSessionObj> session(m_frame->received.first().lParam);
        QCOMPARE(session->GetName(), u"a-b-c"_s);
        QStringList hrefs;
        for (const WinMsgCom::TalUrl &page : session->GetPages().GetList())
            hrefs << page.GetHref();
        // Two of the four items are left: the script and the file link are not passed on as pages.
        QCOMPARE(hrefs, (QStringList{u"http://127.0.0.1/b"_s, u"ftp://127.0.0.1/g.txt"_s}));
    }

    m_frame->received.clear();
    QVERIFY(panel->RunCommand(Menu::AddToFavorites));
    QTRY_COMPARE(m_frame->count(Message::MainFrame::FavoritesPanel), 1);
    // The record is not taken out here as it was for the session, because the message is passed on
    // below to the favourites panel, which is to receive it.
    const MessageRecorder::Received handed = m_frame->received.first();
    QCOMPARE(handed.wParam, Message::WParamOf(Message::MainFrame::FavouritesKind::PageList));
    const auto favouritePages = [] {
        QStringList pages;
        for (const WinMsgCom::TalUrl &page : CFavouritesStore::Shared().SearchRecords(u"127.0.0.1"_s))
            pages << page.GetLabel() + u" "_s + page.GetHref();
        return pages;
    };
    CFavoritesPanel favourites;
    favourites.Activate();
    QStringList added = favouritePages();
    // The shared store may already hold pages that match the search, so the earlier ones are noted
    // and only the difference is checked.
    const QStringList before = added;
    // The favourites ask once for the folder of all the pages.
    WhenModal<CFavoritesDlg>(this, [](CFavoritesDlg *dialog) { dialog->accept(); });
    // Sent and not posted, so the call returns after the folder dialog was accepted and the pages
    // can be looked up straight away.
    Platform::Messenger::sendMessage(favourites.handle(), Message::Panels::AddFavorite, handed.wParam, handed.lParam);
    added = favouritePages();
    // Takes away one entry for each page that was there before, so a page added a second time
    // would still be counted as new.
    for (const QString &page : before)
        added.removeOne(page);
    added.sort();
    QCOMPARE(added, (QStringList{u"beta http://127.0.0.1/b"_s, u"gamma ftp://127.0.0.1/g.txt"_s}));
}

// Without a panel the subscription is stored, and the panel made later
// lists and fetches it.
void FeedsPanelTest::subscriptionBeforePanelKept()
{
    storeSubscriptions({});
    // The test needs a state without a panel. One left over from an earlier test would receive the
    // subscription instead of the store.
    QVERIFY(!CRSSPanel::GetFeedsPanelHwnd());
    const QString other = url("/other.xml");
    QVERIFY(CRSSPanel::Subscribe(refreshOf(other, 900)));
    CRSSPanel panel;
    // The list is filled as soon as the panel is built, before Activate(); fetching the feed comes
    // after that.
    QCOMPARE(panel.Subscriptions().GetList().size(), 1);
    QCOMPARE(panel.Subscriptions().GetList().first().refresh.IntervalSeconds(), 900);
    panel.Activate();
    QTRY_VERIFY(panel.FeedNode(other));
}

// The prompt hands the address and interval to the panel, which fetches the
// new feed; the same address again only brings its node forward.
void FeedsPanelTest::promptSubscribesThroughPanel()
{
    const QString news = url("/news.xml");
    auto panel = loadedPanel({});
    QVERIFY(panel);
    // This handle is how the static calls reach the living panel, here PromptNewChannel().
    QCOMPARE(CRSSPanel::GetFeedsPanelHwnd(), panel->handle());
    WhenModal<CRSSInfoDlg>(this, [](CRSSInfoDlg *dialog) { dialog->accept(); });
    QVERIFY(CRSSPanel::PromptNewChannel(news, true));
    // An accepted prompt also sends the main frame the command of the feeds button, next to adding
    // the subscription to the panel's list.
    QTRY_COMPARE(m_frame->count(Message::MainFrame::RunCommand), 1);
    QCOMPARE(m_frame->received.first().wParam, Platform::WParam(Command::FeedsButton));
    QCOMPARE(panel->Subscriptions().GetList().size(), 1);
    QTRY_VERIFY(panel->FeedNode(news));
    CFeedSubscriptions stored;
    QVERIFY(stored.Load());
    QCOMPARE(stored.GetList().size(), 1);

    WhenModal<CRSSInfoDlg>(this, [](CRSSInfoDlg *dialog) { dialog->reject(); });
    // A cancelled dialog gives false, and the address must not end up in the list.
    QVERIFY(!CRSSPanel::PromptNewChannel(u"http://127.0.0.1/never.xml"_s, false));
    QCOMPARE(panel->Subscriptions().GetList().size(), 1);
}

// Answers that hold no feed the panel can read: a page, and a feed just
// over the size limit.
const QByteArray noFeedPage = "<html><body>Just a page</body></html>";

QByteArray feedOverTheLimit()
{
    // The padding alone is as long as the limit, so the markup around it takes the body just over.
    // The tag occurs once in the body, so the padding goes in once. The feed is otherwise
    // readable, which leaves its size as the only reason to refuse it.
    const QByteArray padded = QByteArray("<description>").append(CRSS::BodyLimit, 'x');
    return feedBody("Big", {{"one", "http://127.0.0.1/1"}}).replace("<description>", padded);
}

void FeedsPanelTest::newAddressThatIsNoFeedIsNotKept_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("beforePanel");
    QTest::addColumn<QString>("said");
    QTest::newRow("a page") << noFeedPage << false << GetLangString(Text::NotAFeed);
    QTest::newRow("a feed just over the size limit") << feedOverTheLimit() << false << u"larger than its limit"_s;
    // The download hand-off asks before the panel it brings forward is made.
    QTest::newRow("over the limit, added before the panel is made") << feedOverTheLimit() << true
                                                                     << u"larger than its limit"_s;
}

// A new subscription whose address answers with something that is no feed
// it can read is said once and not kept, so no refresh and no restart
// brings its error back; a feed already kept that fails stays, with its
// error line, or with the items it showed.
void FeedsPanelTest::newAddressThatIsNoFeedIsNotKept()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, beforePanel);
    QFETCH(QString, said);
    const QByteArray path = "/answer.xml";
    m_server.setResponse(path, 200, answer);
    const QString address = url(path);
    // The rows share one path on one server, so earlier requests are counted first and the end of
    // the test looks for exactly one more.
    const qsizetype asked = m_server.requestsFor(path).size();
    // Set up ahead of both branches, since each of them opens the dialog once.
    WhenModal<CRSSInfoDlg>(this, [](CRSSInfoDlg *dialog) { dialog->accept(); });
    std::unique_ptr<CRSSPanel> panel;
    if (beforePanel) {
        // Here the address is added while no panel exists. The panel made afterwards does the
        // fetching, and so it has to know that this subscription is still on trial.
        storeSubscriptions({});
        QVERIFY(CRSSPanel::PromptNewChannel(address, false));
        panel = std::make_unique<CRSSPanel>();
        panel->SetTickPeriod(0);
        panel->Activate();
    } else {
        panel = loadedPanel({});
        QVERIFY(panel);
        QVERIFY(CRSSPanel::PromptNewChannel(address, false));
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_errors.size(), 1, 10000);
    QVERIFY2(m_errors.first().contains(said), qPrintable(m_errors.first()));
    // These words set a refused new address apart from a kept feed that failed;
    // keptFeedThatFailsStaysSubscribed checks that they are missing there.
    QVERIFY2(m_errors.first().contains(u"not added"_s), qPrintable(m_errors.first()));
    QVERIFY(panel->Subscriptions().GetList().isEmpty());
    QVERIFY(!panel->FeedNode(address));
    QVERIFY(Databases().LoadDatabase(CDatabaseManager::Rss));
    CFeedSubscriptions stored;
    QVERIFY(stored.Load());
    QVERIFY(stored.GetList().isEmpty());

    // With the address gone there is nothing to refresh. A fetch started here would show up in the
    // request count at the end.
    panel->Refresh();
    // The next start fetches nothing and says nothing.
    panel.reset();
    // A second panel over the same store plays the part of a restart. The first one is destroyed
    // before it, so only one exists at a time.
    CRSSPanel next;
    next.SetTickPeriod(0);
    next.Activate();
    QVERIFY(next.Subscriptions().GetList().isEmpty());
    QCOMPARE(m_server.requestsFor(path).size(), asked + 1);
    QCOMPARE(m_errors.size(), 1);
}

void FeedsPanelTest::keptFeedThatFailsStaysSubscribed_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("said");
    QTest::newRow("a page") << noFeedPage << GetLangString(Text::NotAFeed);
    QTest::newRow("a feed just over the size limit") << feedOverTheLimit() << u"larger than its limit"_s;
}

// A kept feed whose site answers for now with no feed stays subscribed:
// never shown, with its error line; shown, with the items it had.
void FeedsPanelTest::keptFeedThatFailsStaysSubscribed()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, said);
    const QByteArray path = "/kept.xml";
    m_server.setResponse(path, 200, answer);
    const QString address = url(path);
    // The subscription is written straight to the store, so it counts as kept although it has
    // never been shown. That is the difference from an address coming through the prompt.
    auto panel = loadedPanel({refreshOf(address, 900)});
    QVERIFY(panel);
    QCOMPARE(m_errors.size(), 1);
    QTreeWidgetItem *node = panel->FeedNode(address);
    QCOMPARE(node->childCount(), 1);
    QVERIFY2(node->child(0)->text(0).contains(said), qPrintable(node->child(0)->text(0)));

    m_server.setResponse(path, 200, feedBody("Kept", {{"one", "http://127.0.0.1/1"}}));
    panel->SetCurrentNode(node);
    QVERIFY(panel->RunCommand(Menu::Refresh));
    // The good answer puts the item in place of the error line and gives the feed a title, so the
    // next failure meets a feed that has something to lose.
    QTRY_COMPARE(node->text(0), u"Kept (1)"_s);
    m_server.setResponse(path, 200, answer);
    // The node is still the current one after the first refresh, so it need not be chosen again.
    QVERIFY(panel->RunCommand(Menu::Refresh));
    QTRY_COMPARE_WITH_TIMEOUT(m_errors.size(), 2, 10000);
    QVERIFY2(m_errors.last().contains(said) && !m_errors.last().contains(u"not added"_s), qPrintable(m_errors.last()));
    // The error is remembered even though the tree does not show it: the node, its item and its
    // label stay as the last good answer left them.
    QVERIFY(panel->Subscriptions().Find(address)->hasError);
    QCOMPARE(panel->FeedNode(address), node);
    QCOMPARE(childTexts(node), QStringList{u"one"_s});
    QCOMPARE(node->text(0), u"Kept (1)"_s);
    CFeedSubscriptions stored;
    QVERIFY(stored.Load());
    QCOMPARE(stored.GetList().size(), 1);
}

// A right click at the screen's corner opens the feed's menu within the screen.
void FeedsPanelTest::menuStaysOnTheScreen()
{
    const QString feed = url("/news.xml");
    auto panel = loadedPanel({refreshOf(feed, 0)});
    QVERIFY(panel);
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Three pixels from the corner there is no room for a menu to the right or below, so it has to
    // be moved to fit.
    QCursor::setPos(screen.bottomRight() - QPoint(3, 3));
    QRect shown;
    // An open menu holds up the click that opened it. The callback notes its place and closes it,
    // so the test can go on.
    WhenPopup(panel.get(), [&shown](QWidget *popup) {
        shown = popup->geometry();
        popup->close();
    });
    QTreeWidgetItem *node = panel->FeedNode(feed);
    // The click goes to the middle of the feed's row, which decides the node, while the cursor has
    // been placed in the corner.
    QTest::mouseClick(panel->Tree()->viewport(), Qt::RightButton, {}, panel->Tree()->visualItemRect(node).center());
    // A default QRect is not valid, so this waits until the callback has really seen a menu.
    QTRY_VERIFY(shown.isValid());
    QVERIFY2(screen.contains(shown), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height())));
}

// The class uses Q_OBJECT and is defined in this .cpp file, so the .moc include has to stay below
// it.
TALIRO_TEST_MAIN(FeedsPanelTest)
#include "tst_feedspanel.moc"
