/*
 * Docks a search panel in a main window and drives it mostly by messages to its handle, with pages
 * from a local HTTP server. Qt Test calls init() and cleanup() around each test, so each gets its
 * own frame, while the server and the language texts stay for the whole run. Start() puts the
 * panel's settings line into the Gui database and then creates the panel, which takes its place
 * from there; AddPage() and PageUrl() need it to have run. Pages load asynchronously, so their
 * results are polled for.
 */
#include "content/search/CSearchPanel.h"
#include "core/messages/PostErrorMsg.h"
#include "core/messages/RecordPost.h"
#include "core/messages/SearchMessages.h"
#include "core/messages/SearchPanelPage.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "gui/CPanelTab.h"
#include "gui/CTalMenu.h"
#include "panels/CWebPagePanel.h"
#include "tests/common/LocalHttpServer.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestPages.h"
#include "tests/common/TestProgram.h"
#include "tests/webview/FakeMainFrame.h"
#include "tests/webview/WebEngineTestMain.h"
#include "webview/CTalWebPage.h"
#include "webview/CWebPanelView.h"
#include "webview/CWebViewPanel.h"

#include <QMainWindow>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Longer than the 5 seconds the QTRY macros wait by default, as a web page has to be set up and
// loaded within it.
constexpr int PageWaitMs = 15000;

XmlObj::Lines GuiDocument(const QString &panelLine)
{
    QStringList lines{u"<program name=\"Taliro Pro\" version=\"1\">"_s, SearchPanelSettings::BeginTag()};
    // Splitting an empty string gives one empty line, not none, so the section is left without any
    // line here. A text with line feeds plants several lines.
    if (!panelLine.isEmpty())
        lines << panelLine.split(u'\n');
    lines << SearchPanelSettings::EndTag() << u"</program>"_s;
    XmlObj::Lines document;
    document.Assign(std::list<QString>(lines.begin(), lines.end()));
    return document;
}

QStringList Lines(XmlObj::Lines &document)
{
    return QStringList(document.GetList().begin(), document.GetList().end());
}

// Opens the panel's size rule to the test.
class SearchPanelProbe : public CSearchPanel
{
public:
    using CSearchPanel::CSearchPanel;
    using CSearchPanel::OnSize;
};

} // namespace

class SearchPanelTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void settingsLine_data();
    void settingsLine();
    void placementComesBackAndIsSaved();
    void draggedSizesAreKeptWithinBounds();
    void pagesAreAddedReusedAndClosedById();
    void closeIsGreyOverEmptyTabSpace();
    void titleNamesTheSearchPanel();
    void unreachableEngineEndsItsProgress();

private:
    void Start(const QString &panelLine);
    int AddPage(int id, const QString &path, int mode);
    QString PageUrl(int id) const;

    LocalHttpServer m_server;
    std::unique_ptr<FakeMainFrame> m_mainFrame;
    std::unique_ptr<QMainWindow> m_frame;
    // Owned by m_frame, its parent, and so valid only between Start() and cleanup().
    SearchPanelProbe *m_panel = nullptr;
};

void SearchPanelTest::initTestCase()
{
    // The title and error tests compare with GetLangString(), so the default texts are loaded
    // before any test runs.
    SetLangDatabaseTags(GetStringTable());
    QVERIFY(GetStringTable().LoadLines(CDatabaseManager::DefaultLines(CDatabaseManager::Lang), QString()));
    QVERIFY(m_server.start());
    for (const QByteArray name : {"one", "two", "three"})
        m_server.setResponse("/" + name, 200, PageWithTitle("Result " + name));
}

void SearchPanelTest::init()
{
    // This init() takes the place of the base class's, which therefore has to be called by hand.
    TaliroTestCase::init();
    m_mainFrame = std::make_unique<FakeMainFrame>();
    m_frame = std::make_unique<QMainWindow>();
    m_frame->setCentralWidget(new QWidget);
    m_frame->resize(1000, 700);
}

void SearchPanelTest::cleanup()
{
    // The frame deletes the panel with itself, so the pointer is cleared first. The frame then
    // goes before the main frame, in the reverse order of init().
    m_panel = nullptr;
    m_frame.reset();
    m_mainFrame.reset();
}

// The Gui document has to be in place before the panel is created, since its dock side and tab
// position come from the line there. The whole document is replaced, so nothing saved by an
// earlier panel is left.
void SearchPanelTest::Start(const QString &panelLine)
{
    *GetDatabase(CDatabaseManager::Gui) = GuiDocument(panelLine);
    m_panel = new SearchPanelProbe(m_frame.get());
    QVERIFY(m_panel->Create(m_frame.get()));
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
    m_panel->show();
}

// Returns the page's id, which is the answer to the message. An id of -1 asks for a new tab; the
// id of an open page reuses that page. The record is handed over with the send and is neither used
// nor deleted here afterwards.
int SearchPanelTest::AddPage(int id, const QString &path, int mode)
{
    auto *page = new SearchPanelPage(true);
    page->id = id;
    page->label = path;
    page->href = m_server.url(path).toString();
    return int(WinMsgCom::SendRecord(m_panel->handle(), Message::SearchPanel::AddPage, Platform::WParam(mode), page));
}

// Gives an empty string while there is no such page, so that it can be polled.
QString SearchPanelTest::PageUrl(int id) const
{
    auto *page = dynamic_cast<CWebPagePanel *>(m_panel->FindPanel(id));
    return page ? page->CurrentUrl() : QString();
}

void SearchPanelTest::settingsLine_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QString>("dock");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("tabs");
    QTest::addColumn<bool>("autoHide");

    const QString prefix = SearchPanelSettings::ItemPrefix();
    QTest::newRow("no line") << QString() << false << u"right"_s << 400 << 300 << 0 << false;
    QTest::newRow("as written") << prefix + uR"( dock="left" d_width="250" d_height="180" tab_pos="1" autohide="true"/>)"_s
                                << true << u"left"_s << 250 << 180 << 1 << true;
    // A size out of range is not moved to the nearest bound but replaced by the default: width 5
    // gives 400 and height 0 gives 300. The dock side of the same line still counts.
    QTest::newRow("too narrow, too low") << prefix + uR"( dock="top" d_width="5" d_height="0"/>)"_s << true << u"top"_s
                                         << 400 << 300 << 0 << false;
    QTest::newRow("too wide, too high") << prefix + uR"( dock="bottom" d_width="900" d_height="700"/>)"_s << true
                                        << u"bottom"_s << 400 << 300 << 0 << false;
    // The second line's dock side is ignored. The sizes of 20 also show that small values above
    // the lower bound are kept.
    QTest::newRow("only the first line counts")
        << prefix + uR"( dock="top" d_width="20" d_height="20"/>)"_s + u'\n' + prefix + uR"( dock="left"/>)"_s << true
        << u"top"_s << 20 << 20 << 0 << false;
}

void SearchPanelTest::settingsLine()
{
    QFETCH(QString, stored);
    XmlObj::Lines document = GuiDocument(stored);
    SearchPanelSettings settings;
    // QTEST compares with the column of that name in the current row. Without a line Load()
    // returns false and the fields hold their defaults.
    QTEST(settings.Load(&document), "loaded");
    QTEST(settings.dock, "dock");
    QTEST(settings.dWidth, "width");
    QTEST(settings.dHeight, "height");
    QTEST(settings.tabPos, "tabs");
    QTEST(settings.autoHide, "autoHide");
}

// A panel stored on a side docks there again, and closing writes its line
// in the exact stored form.
void SearchPanelTest::placementComesBackAndIsSaved()
{
    Start(SearchPanelSettings::ItemPrefix() + uR"( dock="left" d_width="250" d_height="180" tab_pos="1" autohide="false"/>)"_s);
    QCOMPARE(m_frame->dockWidgetArea(m_panel), Qt::LeftDockWidgetArea);
    QCOMPARE(m_panel->TabPosition(), 1);
    QVERIFY(m_panel->SaveSettings());
    // The line was planted without a tab in front, so finding it with one proves that
    // SaveSettings() wrote it anew. The list is searched for a whole line, not for a part of one.
    QVERIFY2(Lines(*GetDatabase(CDatabaseManager::Gui))
                .contains(u'\t' + SearchPanelSettings::ItemPrefix()
                          + uR"( dock="left" d_width="250" d_height="180" tab_pos="1" autohide="false"/>)"_s),
             qPrintable(Lines(*GetDatabase(CDatabaseManager::Gui)).join(u'\n')));

    // A second panel in a new frame, with no stored line, has to fall back to the right side and
    // tab position 0, whatever was saved just before.
    cleanup();
    init();
    Start(QString());
    QCOMPARE(m_frame->dockWidgetArea(m_panel), Qt::RightDockWidgetArea);
    QCOMPARE(m_panel->TabPosition(), 0);
}

void SearchPanelTest::draggedSizesAreKeptWithinBounds()
{
    Start(SearchPanelSettings::ItemPrefix() + uR"( dock="top" d_width="250" d_height="180"/>)"_s);
    // Only the height is taken over while the panel is docked at the top, so the test waits for
    // that state before it sends sizes.
    QTRY_VERIFY(m_panel->IsDockedHorizontally());
    // 600 is too high and gives 300, the value a stored height out of range also loads as. Later,
    // 5 is too low and leaves the 240 set before it. The width of 500 is passed each time, yet the
    // stored 250 stays.
    m_panel->OnSize(500, 600);
    QCOMPARE(m_panel->Settings().dHeight, 300);
    m_panel->OnSize(500, 240);
    QCOMPARE(m_panel->Settings().dHeight, 240);
    m_panel->OnSize(500, 5);
    QCOMPARE(m_panel->Settings().dHeight, 240);
    QCOMPARE(m_panel->Settings().dWidth, 250);
}

// An engine's second query loads in its page; a new engine gets a tab of
// its own; pages close by their entry and all at once.
void SearchPanelTest::pagesAreAddedReusedAndClosedById()
{
    Start(QString());
    const int one = AddPage(-1, u"/one"_s, Message::SearchPanel::LoadAddress);
    QVERIFY(one > 0);
    QVERIFY(m_panel->PageAdded());
    QTRY_COMPARE_WITH_TIMEOUT(PageUrl(one), m_server.url(u"/one"_s).toString(), PageWaitMs);
    const int two = AddPage(-1, u"/two"_s, Message::SearchPanel::LoadAddress);
    QVERIFY(two > 0 && two != one);
    QCOMPARE(m_panel->PanelCount(), 2);

    // With the id of an open page the address loads in that page: the same id comes back, the
    // count stays at 2 and the page becomes the current one.
    QCOMPARE(AddPage(one, u"/three"_s, Message::SearchPanel::LoadAddress), one);
    QCOMPARE(m_panel->PanelCount(), 2);
    QCOMPARE(m_panel->Current(), m_panel->FindPanel(one));
    QTRY_COMPARE_WITH_TIMEOUT(PageUrl(one), m_server.url(u"/three"_s).toString(), PageWaitMs);
    // Only brought forward: the page keeps its address.
    QCOMPARE(AddPage(two, u"/one"_s, Message::SearchPanel::BringForward), two);
    QCOMPARE(m_panel->Current(), m_panel->FindPanel(two));

    // A copy is sent because the record is given away with the message, while the panel's own
    // entry stays in its list. The first entry belongs to page one, the page that is gone
    // afterwards.
    auto *entry = new PanelInfo(true);
    entry->Copy(m_panel->Entries().at(0));
    QCOMPARE(WinMsgCom::SendRecord(m_panel->handle(),
                                   Message::SearchPanel::RemoveItem.With<Message::SearchPanel::RemoveKind::Entry>(), entry),
             0);
    QCOMPARE(m_panel->PanelCount(), 1);
    QVERIFY(!m_panel->FindPanel(one));
    QCOMPARE(Platform::Messenger::sendMessage(m_panel->handle(), Message::SearchPanel::RemoveItem,
                                              Message::WParamOf(Message::SearchPanel::RemoveKind::AllPages), 0),
             0);
    QCOMPARE(m_panel->PanelCount(), 0);
}

void SearchPanelTest::closeIsGreyOverEmptyTabSpace()
{
    Start(QString());
    const int one = AddPage(-1, u"/one"_s, Message::SearchPanel::LoadAddress);
    QVERIFY(one > 0);
    // Position -1 stands for the space beside the tabs, where there is no page to close; 0 is the
    // first tab.
    CTalMenu *menu = m_panel->BuildSearchMenu(-1);
    QVERIFY(!menu->FindCommand(CSearchPanel::ClosePageCommand)->isEnabled());
    QVERIFY(menu->FindCommand(CTalPanel::FirstPageCommand)->isChecked());
    menu = m_panel->BuildSearchMenu(0);
    QVERIFY(menu->FindCommand(CSearchPanel::ClosePageCommand)->isEnabled());
    // The command goes without a position, so it follows the menu built last, the one for tab 0.
    QVERIFY(m_panel->OnSearchCommand(CSearchPanel::ClosePageCommand));
    QCOMPARE(m_panel->PanelCount(), 0);
}

// The bar's title is the shown page's label and the search panel's own
// name, never the side panel's.
void SearchPanelTest::titleNamesTheSearchPanel()
{
    Start(QString());
    const QString name = GetLangString(Text::SearchPanelTitle);
    QCOMPARE(m_panel->windowTitle(), name);
    QVERIFY(AddPage(-1, u"/one"_s, Message::SearchPanel::LoadAddress) > 0);
    // The title follows the page's label, which may still change while the page loads, so only its
    // end is compared.
    QTRY_VERIFY2(m_panel->windowTitle().endsWith(u" - "_s + name), qPrintable(m_panel->windowTitle()));
    QVERIFY(!m_panel->windowTitle().contains(GetLangString(Text::SidePanels)));
    QCOMPARE(Platform::Messenger::sendMessage(m_panel->handle(), Message::SearchPanel::RemoveItem,
                                              Message::WParamOf(Message::SearchPanel::RemoveKind::AllPages), 0),
             0);
    QTRY_COMPARE(m_panel->windowTitle(), name);
}

// An engine that cannot be reached is said in the error list, and its
// page's tab then tells why instead of a share loaded.
void SearchPanelTest::unreachableEngineEndsItsProgress()
{
    QStringList errors;
    SetErrorMsgHandler([&errors](const QString &text, void *) { errors.append(text); });
    Start(QString());
    QString address;
    {
        // The server is started only to get a port that was free. It is gone at the end of the
        // block, so nothing answers at the address any more.
        LocalHttpServer gone;
        QVERIFY(gone.start());
        address = gone.url(u"/search?q=words"_s).toString();
    }
    auto *page = new SearchPanelPage(true);
    page->label = u"Engine"_s;
    page->href = address;
    const int id = int(WinMsgCom::SendRecord(m_panel->handle(), Message::SearchPanel::AddPage,
                                             Platform::WParam(Message::SearchPanel::LoadAddress), page));
    auto *pagePanel = dynamic_cast<CWebPagePanel *>(m_panel->FindPanel(id));
    QVERIFY(pagePanel && pagePanel->WebPanel());
    QStringList told;
    // Connected once the page exists, so told gathers the tab's texts from here on, in their
    // order.
    connect(pagePanel->WebPanel(), &CWebViewPanel::tabTextChanged, this, [&told](const QString &text) { told << text; });
    // The view is made some time after the page, so its pointer can be taken only after this wait.
    QTRY_VERIFY_WITH_TIMEOUT(pagePanel->WebPanel()->View(), PageWaitMs);
    const CWebPanelView *view = pagePanel->WebPanel()->View();
    // All three have to hold at once: the error was reported, the page shows about:blank, and that
    // blank page has finished loading too. Checking earlier could miss a late progress text.
    QTRY_VERIFY_WITH_TIMEOUT(!errors.isEmpty() && view->GetLocationURL() == u"about:blank"_s && !view->Page()->isLoading(),
                             PageWaitMs);
    const QString failure = GetLangString(Text::PageNotOpened);
    QVERIFY2(errors.first().startsWith(failure + u'\n' + address), qPrintable(errors.first()));
    QTRY_VERIFY(told.contains(failure));
    // From the first failure text on, no text may hold a loaded share, which ends in a percent
    // sign and a bracket. The wait above makes sure that indexOf() finds the failure text.
    QVERIFY2(told.last() == failure && told.mid(told.indexOf(failure)).filter(u"%)"_s).isEmpty(),
             qPrintable(told.join(u" | "_s)));
    // The tab shows the text cut to the label length, so the expected text goes through the same
    // formatting.
    QCOMPARE(m_panel->Tabs()->tabText(m_panel->PositionOf(id)), CPanelTab::FormatLabel(failure, CPanelTab::LabelLength));
    // The handler refers to the local list of errors, so it is taken out before that list is gone.
    SetErrorMsgHandler({});
}

TALIRO_WEBENGINE_TEST_MAIN(SearchPanelTest)

#include "tst_searchpanel.moc"
