#include "core/CDatabaseManager.h"
#include "core/CRegistry.h"
#include "core/HistoryOptions.h"
#include "core/MainFrameState.h"
#include "core/TalUrl.h"
#include "gui/CAddressBar.h"
#include "gui/CToolbarPanel.h"
#include "gui/QueryHistory.h"
#include "gui/ToolbarPanelSettings.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMainWindow>
#include <QtTest>

#include <memory>

// What the toolbar panel empties when it saves: with automatic clean-up on,
// the typed addresses, the background pictures and the query history, but
// only when the program exits; the typed addresses also with the
// auto-complete option that clears them at exit.
class ToolbarCleanupTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void cleanupWaitsForTheExit_data();
    void cleanupWaitsForTheExit();
    void bandsFadeAsTheyChange();

private:
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<QMainWindow> m_frame;
};

void ToolbarCleanupTest::init()
{
    TaliroTestCase::init();
    m_home = std::make_unique<TestHome>();
    QVERIFY(Databases().InitDatabases());
    QueryHistory::Instance().Reset();
    GetHistoryOptions().Reset();
    CRegistry::SetAutoClearWhenExit(false);
    SetAppExiting(false);
}

void ToolbarCleanupTest::cleanup()
{
    m_frame.reset();
    SetAppExiting(false);
    CRegistry::SetAutoClearWhenExit(false);
    GetHistoryOptions().Reset();
    QueryHistory::Instance().Reset();
    m_home.reset();
}

void ToolbarCleanupTest::cleanupWaitsForTheExit_data()
{
    QTest::addColumn<bool>("autoCleanup");
    QTest::addColumn<bool>("clearAddressesAtExit");
    QTest::addColumn<bool>("exiting");
    QTest::addColumn<bool>("addressesKept");
    QTest::addColumn<bool>("othersKept");
    QTest::newRow("idle save with clean-up") << true << false << false << true << true;
    QTest::newRow("exit with clean-up") << true << false << true << false << false;
    QTest::newRow("exit without clean-up") << false << false << true << true << true;
    QTest::newRow("exit, addresses cleared at exit") << false << true << true << false << true;
    QTest::newRow("idle save, addresses cleared at exit") << false << true << false << true << true;
}

void ToolbarCleanupTest::cleanupWaitsForTheExit()
{
    QFETCH(bool, autoCleanup);
    QFETCH(bool, clearAddressesAtExit);
    QFETCH(bool, exiting);
    QFETCH(bool, addressesKept);
    QFETCH(bool, othersKept);
    m_frame = std::make_unique<QMainWindow>();
    auto *panel = new CToolbarPanel(m_frame.get());
    QVERIFY(panel->Create(m_frame.get()));
    CAddressBar *address = panel->GetAddressBar();
    QVERIFY(address);
    WinMsgCom::TalUrl url;
    url.SetHref(QStringLiteral("http://typed.example/page"));
    address->AddUrl(&url, false, true);
    QueryHistory::Instance().Add(QStringLiteral("weather"));
    delete panel;
    ToolbarPanelSettings stored;
    stored.background.enabled = true;
    stored.background.current = 0;
    stored.background.paths = {QStringLiteral("/srv/art/sky.bmp")};
    QVERIFY(stored.Save());
    panel = new CToolbarPanel(m_frame.get());
    QVERIFY(panel->Create(m_frame.get()));
    QVERIFY(!panel->GetAddressBar()->GetUrlList().isEmpty());

    GetHistoryOptions().SetAutoCleanup(autoCleanup);
    CRegistry::SetAutoClearWhenExit(clearAddressesAtExit);
    SetAppExiting(exiting);
    panel->SaveBars();
    QCOMPARE(panel->GetAddressBar()->GetUrlList().isEmpty(), !addressesKept);
    QCOMPARE(QueryHistory::Instance().Queries().isEmpty(), !othersKept);
    ToolbarPanelSettings read;
    QVERIFY(read.Load());
    QCOMPARE(read.background.paths.isEmpty(), !othersKept);
    QCOMPARE(read.background.enabled, othersKept);
}

// Showing or hiding a band from a command fades the panel's old picture
// out over the change; the start-up's own showing does not.
void ToolbarCleanupTest::bandsFadeAsTheyChange()
{
    m_frame = std::make_unique<QMainWindow>();
    auto *panel = new CToolbarPanel(m_frame.get());
    QVERIFY(panel->Create(m_frame.get()));
    m_frame->setMenuWidget(panel);
    m_frame->resize(600, 300);
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
    const auto fading = [this] {
        int copies = 0;
        for (const QLabel *label : m_frame->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
            copies += label->graphicsEffect() && qobject_cast<QGraphicsOpacityEffect *>(label->graphicsEffect()) ? 1 : 0;
        return copies;
    };
    panel->ShowBand(CToolbarPanel::AddressBand, false, false);
    QCOMPARE(fading(), 0);
    panel->ShowBand(CToolbarPanel::AddressBand, true, true);
    QCOMPARE(fading(), 1);
    QVERIFY(panel->IsBandVisible(CToolbarPanel::AddressBand));
    QTRY_COMPARE(fading(), 0);
}

QTEST_MAIN(ToolbarCleanupTest)
#include "tst_toolbarcleanup.moc"
