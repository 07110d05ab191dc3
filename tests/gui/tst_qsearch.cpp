/*
 * Drives the quick-search bar the way a user would, by typing into it and pressing Enter, and
 * compares what reaches a recording search panel and the query history. Each test starts from two
 * engines, both chosen, and an empty history. The bar gets its engines through a callback that
 * reads the fixture's lists when it is asked, so a test can change the choice while the bar is up.
 * URL building and history storage are also checked directly, without a bar.
 */
#include "controls/CAutoComboBoxCtrl.h"
#include "controls/CTalEditCtrl.h"
#include "core/messages/SearchMessages.h"
#include "core/messages/SearchPanelPage.h"
#include "core/net/UrlEncodeQuery.h"
#include "core/records/TalQuery.h"
#include "core/storage/CDatabaseManager.h"
#include "core/stores/typed/QueryHistory.h"
#include "core/windows/TargetWindows.h"
#include "gui/CQSearchBar.h"
#include "tests/common/RecordingSearchPanel.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"
#include "tests/common/WhenPopup.h"

#include <QtTest>

#include <list>
#include <memory>

using namespace Qt::StringLiterals;


// The quick-search bar: the search URL, the query history and what a
// search hands the search panel.
class QSearchTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void searchUrl_data();
    void searchUrl();
    void historyAddsEachQueryOnce_data();
    void historyAddsEachQueryOnce();
    void historyIsCutToHalfTheLimit();
    void historyReloadsInOrder();
    void searchGoesToTheSearchPanel();
    void noChosenEngineOrEmptyQueryAsks();

private:
    CQSearchBar *MakeBar();
    void Type(const QString &text);

    std::unique_ptr<TestHome> m_home;
    // Parent of the bar under test, so destroying it destroys the bar too.
    std::unique_ptr<QWidget> m_host;
    std::unique_ptr<RecordingSearchPanel> m_panel;
    // The bar is handed pointers to these engines; a list keeps their addresses valid while more
    // are appended.
    std::list<TalQuery> m_engines;
    // Runs parallel to m_engines by position; an engine beyond the end of this list counts as not
    // chosen.
    QList<bool> m_chosen;
    QStringList m_boxes;
};

void QSearchTest::init()
{
    TaliroTestCase::init();
    m_home = std::make_unique<TestHome>();
    QVERIFY(Databases().InitDatabases());
    QueryHistory::Instance().Reset();
    m_engines.clear();
    m_chosen.clear();
    for (const auto &[label, url] : {std::pair{"Find", "http://find.example/?q=<?>"},
                                     std::pair{"Twice", "http://twice.example/<?>?again=<?>"}}) {
        TalQuery &engine = m_engines.emplace_back();
        engine.SetLabel(QString::fromLatin1(label));
        engine.SetQueryUrl(QString::fromLatin1(url));
        m_chosen.append(true);
    }
    // The lambda holds this fixture's address, so cleanup() has to replace it before the fixture
    // goes away.
    CQSearchBar::SetOptionsSource([this] {
        CQSearchBar::SearchOptions options;
        int i = 0;
        for (TalQuery &engine : m_engines)
            options.providers.push_back({&engine, m_chosen.value(i++), QPixmap()});
        return options;
    });
    m_panel = std::make_unique<RecordingSearchPanel>();
    // From here on, messages meant for the search panel go to the recorder.
    WinMsgCom::TargetWindows::Set(WinMsgCom::TargetSearchPanel, m_panel->handle());
}

void QSearchTest::cleanup()
{
    // The bar goes first, while the panel, the options source and the history it works with are
    // still in place.
    m_host.reset();
    // The handle is withdrawn before its window is destroyed, so the target never names a dead
    // window.
    WinMsgCom::TargetWindows::Set(WinMsgCom::TargetSearchPanel, 0);
    m_panel.reset();
    CQSearchBar::SetOptionsSource({});
    QueryHistory::Instance().Reset();
    m_home.reset();
}

// Returns null when the bar cannot be created, so callers verify the result before typing. A
// second call replaces the host and with it the earlier bar.
CQSearchBar *QSearchTest::MakeBar()
{
    m_host = std::make_unique<QWidget>();
    m_host->resize(400, 40);
    auto *bar = new CQSearchBar;
    if (!bar->CreateBar(m_host.get(), 12, 16))
        return nullptr;
    bar->resize(400, bar->height());
    m_host->show();
    return bar;
}

void QSearchTest::searchUrl_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("expected");
    // A space becomes a plus, and ü, the UTF-8 bytes C3 BC, becomes %c3%bc with lower-case hex
    // digits.
    QTest::newRow("Zürich café") << u"Zürich café"_s << u"http://find.example/?q=<?>"_s
                                 << u"http://find.example/?q=Z%c3%bcrich+caf%c3%a9"_s;
    // Both tags are filled, while the question mark between them stays. The escaped & cannot start
    // a new parameter.
    QTest::newRow("tag twice") << u"a&b"_s << u"http://twice.example/<?>?again=<?>"_s
                               << u"http://twice.example/a%26b?again=a%26b"_s;
    QTest::newRow("kept characters") << u"x!'()*-._~"_s << u"http://find.example/?q=<?>"_s
                                     << u"http://find.example/?q=x!'()*-._~"_s;
}

void QSearchTest::searchUrl()
{
    QFETCH(QString, query);
    QFETCH(QString, url);
    QFETCH(QString, expected);
    TalQuery engine;
    engine.SetQueryUrl(url);
    // The query is encoded before it is put into the template, so the template's own ? and = are
    // not escaped.
    QCOMPARE(engine.BuildUrl(UrlEncodeQuery(query)), expected);
}

void QSearchTest::historyAddsEachQueryOnce_data()
{
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("history");
    QTest::newRow("lower case, newest first") << QStringList{u"News"_s, u"Weather"_s} << QStringList{u"weather"_s, u"news"_s};
    // NEWS matches the stored news once it is in lower case, and the match is not moved to the
    // front.
    QTest::newRow("a repeat stays where it is") << QStringList{u"news"_s, u"weather"_s, u"NEWS"_s} << QStringList{u"weather"_s, u"news"_s};
    // A query that begins a stored one is a query of its own.
    QTest::newRow("prefix of a stored query") << QStringList{u"news"_s, u"new"_s} << QStringList{u"new"_s, u"news"_s};
    QTest::newRow("longer than a stored query") << QStringList{u"new"_s, u"news"_s} << QStringList{u"news"_s, u"new"_s};
    QTest::newRow("empty is not kept") << QStringList{u""_s, u"a"_s} << QStringList{u"a"_s};
}

void QSearchTest::historyAddsEachQueryOnce()
{
    QFETCH(QStringList, added);
    QFETCH(QStringList, history);
    for (const QString &query : added)
        QueryHistory::Instance().Add(query);
    QCOMPARE(QueryHistory::Instance().Queries(), history);
}

// With the limit 100 the history grows to 101; the next query first cuts it
// to its 50 newest and then goes in front.
void QSearchTest::historyIsCutToHalfTheLimit()
{
    QueryHistory &history = QueryHistory::Instance();
    history.SetLimit(100);
    for (int i = 0; i < 101; ++i)
        history.Add(QStringLiteral("q%1").arg(i));
    // Adding q100 finds 100 entries, which is not yet over the limit, so nothing has been cut.
    QCOMPARE(history.Queries().size(), 101);
    history.Add(QStringLiteral("next"));
    QCOMPARE(history.Queries().size(), 51);
    QCOMPARE(history.Queries().first(), QStringLiteral("next"));
    QCOMPARE(history.Queries().at(1), QStringLiteral("q100"));
    // The 50 kept are q100 down to q51; q50 and older are gone.
    QCOMPARE(history.Queries().last(), QStringLiteral("q51"));
}

void QSearchTest::historyReloadsInOrder()
{
    QueryHistory &history = QueryHistory::Instance();
    for (const QString &query : {QStringLiteral("one"), QStringLiteral("two & <three>"), QStringLiteral("four")})
        history.Add(query);
    QVERIFY(history.Save());
    // A second save has nothing new to write and reports that by returning false.
    QVERIFY(!history.Save());
    const QStringList written = history.Queries();
    const auto &stored = GetDatabase(CDatabaseManager::Query)->GetList();
    // The stored line must be escaped as XML; trimming makes the check independent of indentation.
    QVERIFY(std::any_of(stored.cbegin(), stored.cend(), [](const QString &line) {
        return line.trimmed() == QStringLiteral("<query val=\"two &amp; &lt;three&gt;\"/>");
    }));
    // Emptying the list in memory means the queries compared below can only come from storage.
    history.Reset();
    QVERIFY(history.Load());
    QCOMPARE(history.Queries(), written);
    QVERIFY(!history.IsModified());
    // The bar's drop-down lists the history in the same order.
    CQSearchBar *bar = MakeBar();
    QVERIFY(bar);
    QCOMPARE(bar->Combo()->GetCount(), 3);
    QString first;
    bar->Combo()->GetLBText(0, first);
    QCOMPARE(first, QStringLiteral("four"));
}

// Needs a bar from MakeBar(). The key goes to the combo's inner edit and is delivered before the
// call returns, so callers can check the results at once.
void QSearchTest::Type(const QString &text)
{
    CQSearchBar *bar = m_host->findChild<CQSearchBar *>();
    bar->Combo()->SetEditText(text);
    QTest::keyClick(bar->Combo()->Edit(), Qt::Key_Return);
}

// Enter hands each chosen engine's page to the search panel; the next
// search loads the same pages.
void QSearchTest::searchGoesToTheSearchPanel()
{
    QVERIFY(MakeBar());
    // The leading spaces are missing from the URL and the history. The URL keeps the capital Z,
    // while the history stores lower case.
    Type(QStringLiteral("  Zürich café"));
    QCOMPARE(m_panel->pages.size(), 2);
    QCOMPARE(m_panel->pages.at(0).href, QStringLiteral("http://find.example/?q=Z%c3%bcrich+caf%c3%a9"));
    // No page exists for the engine yet, hence -1; after the search the engine holds id 40, which
    // the next search sends back.
    QCOMPARE(m_panel->pages.at(0).id, -1);
    QCOMPARE(m_panel->pages.at(1).href,
             QStringLiteral("http://twice.example/Z%c3%bcrich+caf%c3%a9?again=Z%c3%bcrich+caf%c3%a9"));
    QVERIFY(m_panel->count(Message::SearchPanel::Show) >= 1);
    QCOMPARE(m_engines.front().GetPanelPageId(), 40);
    QCOMPARE(QueryHistory::Instance().Queries(), QStringList{QStringLiteral("zürich café")});

    // The existing bar picks up the new choice, so only the first engine is searched.
    m_chosen = {true, false};
    m_panel->pages.clear();
    Type(QStringLiteral("tea"));
    QCOMPARE(m_panel->pages.size(), 1);
    QCOMPARE(m_panel->pages.at(0).id, 40);
    QCOMPARE(m_panel->pages.at(0).mode, int(Message::SearchPanel::LoadAddress));
    QCOMPARE(m_panel->pages.at(0).href, QStringLiteral("http://find.example/?q=tea"));
    QCOMPARE(QueryHistory::Instance().Queries().first(), QStringLiteral("tea"));
}

void QSearchTest::noChosenEngineOrEmptyQueryAsks()
{
    QVERIFY(MakeBar());
    m_chosen = {false, false};
    // Without a chosen engine Enter opens the engines' menu.
    bool menuShown = false;
    QObject watch;
    // Set up before Enter is pressed, because the menu opens during Type() and has to be closed
    // from there.
    WhenPopup(&watch, [&menuShown](QWidget *menu) {
        menuShown = true;
        menu->close();
    });
    Type(QStringLiteral("tea"));
    QVERIFY(menuShown);
    QVERIFY(m_panel->pages.isEmpty());
    // A query that was sent to no engine is not remembered either.
    QVERIFY(QueryHistory::Instance().Queries().isEmpty());
}

TALIRO_TEST_MAIN(QSearchTest)
#include "tst_qsearch.moc"
