/*
 * Qt Test cases that drive a real CToolbarPanel inside a plain QMainWindow and check what it
 * stores, shows and sends. Each case builds its panel after init has reset the shared state: the
 * databases, the query history, the history options, the registry flag and the tearing-down flag.
 * Saving is checked through SaveBars and a fresh load of the settings, and messages through a
 * recorder registered in place of the task panel. Because that state outlives a single case,
 * cleanup puts the flags, options and history back, even after a failed check.
 */
#include "core/messages/CommandIds.h"
#include "core/storage/CDatabaseManager.h"
#include "core/program/CRegistry.h"
#include "core/windows/MainFrameState.h"
#include "core/messages/BarMessages.h"
#include "core/messages/PanelMessages.h"
#include "core/options/HistoryOptions.h"
#include "core/records/ObjectEx.h"
#include "core/records/TalUrl.h"
#include "core/stores/typed/QueryHistory.h"
#include "core/windows/TargetWindows.h"
#include "gui/CAddressBar.h"
#include "gui/CTalToolbar.h"
#include "gui/CToolBarButton.h"
#include "gui/CToolbarPanel.h"
#include "gui/CustomizeToolbarParameter.h"
#include "gui/ToolbarPanelSettings.h"
#include "tests/common/MessageRecorder.h"
#include "tests/common/ProgramPhase.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"

#include <QGraphicsOpacityEffect>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QScopeGuard>
#include <QtTest>

#include <memory>

// What the toolbar panel empties when it saves: with automatic clean-up on,
// the typed addresses, the background pictures and the query history, but
// only when the program exits; the typed addresses also with the
// auto-complete option that clears them at exit. And what it hands to the
// task bar and the main window: its background picture, and where a
// button's drop-down menu opens.
class ToolbarCleanupTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void cleanupWaitsForTheExit_data();
    void cleanupWaitsForTheExit();
    void bandsFadeAsTheyChange();
    void backgroundGoesToTheTaskBar_data();
    void backgroundGoesToTheTaskBar();
    void buttonStripUnderTheButton();

private:
    // Declared before m_frame, so that implicit destruction also takes the window down first and
    // the home last, the order cleanup follows.
    std::unique_ptr<TestHome> m_home;
    // Owns the panels too: each is created with this window as its parent, so resetting the
    // pointer deletes them.
    std::unique_ptr<QMainWindow> m_frame;
};

// Qt Test calls this before each test function and again for each data row, so no row sees the
// addresses or flags of the one before. The home is made before the databases are initialised, and
// a failed QVERIFY here makes Qt Test skip the test function.
void ToolbarCleanupTest::init()
{
    TaliroTestCase::init();
    m_home = std::make_unique<TestHome>();
    QVERIFY(Databases().InitDatabases());
    QueryHistory::Instance().Reset();
    GetHistoryOptions().Reset();
    CRegistry::SetAutoClearWhenExit(false);
    SetTearingDown(false);
}

// Runs after a failed check as well, since QVERIFY and QCOMPARE merely return from the test
// function. The window goes first, so the panel is destroyed while the tearing-down flag, options
// and home are still as the test left them.
void ToolbarCleanupTest::cleanup()
{
    m_frame.reset();
    SetTearingDown(false);
    CRegistry::SetAutoClearWhenExit(false);
    GetHistoryOptions().Reset();
    QueryHistory::Instance().Reset();
    m_home.reset();
}

// The rows follow two rules. Addresses are lost when exiting and either option is on; the
// background and the queries are lost when exiting with autoCleanup on. With false, true, true the
// addresses go and the others stay.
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
    // Shows that the option alone empties nothing: without the exit, both expectations stay true.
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
    // Deleting the panel by hand also removes it from the frame's children, so the frame will not
    // delete it again. The settings saved next are in place before the second panel is created.
    delete panel;
    ToolbarPanelSettings stored;
    stored.background.enabled = true;
    stored.background.current = 0;
    stored.background.paths = {QStringLiteral("/srv/art/sky.bmp")};
    QVERIFY(stored.Save());
    panel = new CToolbarPanel(m_frame.get());
    QVERIFY(panel->Create(m_frame.get()));
    // The typed address must have survived the change of panels; otherwise an empty list after
    // SaveBars would prove nothing.
    QVERIFY(!panel->GetAddressBar()->GetUrlList().isEmpty());

    // The flags are set only now, after both panels are built and the first is gone, so that
    // SaveBars is the one save of this panel made under them.
    GetHistoryOptions().SetAutoCleanup(autoCleanup);
    CRegistry::SetAutoClearWhenExit(clearAddressesAtExit);
    SetTearingDown(exiting);
    panel->SaveBars();
    QCOMPARE(panel->GetAddressBar()->GetUrlList().isEmpty(), !addressesKept);
    QCOMPARE(QueryHistory::Instance().Queries().isEmpty(), !othersKept);
    // Read back into a fresh object, so the check covers what was stored and not what the panel
    // holds in memory. A clean-up must drop the paths and switch the background off as well.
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
    // Counts the fading copies: labels that are direct children of the frame and carry an opacity
    // effect. Labels deeper down, such as those inside the panel, are left out.
    const auto fading = [this] {
        int copies = 0;
        for (const QLabel *label : m_frame->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
            copies += label->graphicsEffect() && qobject_cast<QGraphicsOpacityEffect *>(label->graphicsEffect()) ? 1 : 0;
        return copies;
    };
    // Hiding the band without the fade gives the next call a real change to show, and checks that
    // no copy appears when the last argument is false.
    panel->ShowBand(CToolbarPanel::AddressBand, false, false);
    QCOMPARE(fading(), 0);
    panel->ShowBand(CToolbarPanel::AddressBand, true, true);
    QCOMPARE(fading(), 1);
    QVERIFY(panel->IsBandVisible(CToolbarPanel::AddressBand));
    // The copy has to disappear by itself; QTRY_COMPARE keeps the event loop running while it
    // waits, which the fade needs to advance.
    QTRY_COMPARE(fading(), 0);
}

void ToolbarCleanupTest::backgroundGoesToTheTaskBar_data()
{
    QTest::addColumn<bool>("loads");
    QTest::addColumn<int>("wParam");
    QTest::newRow("a picture") << true << int(Message::TaskPanel::Background::Picture);
    QTest::newRow("a file that is no picture") << false << int(Message::TaskPanel::Background::None);
}

// The stored background picture reaches the task bar as the panel is made:
// the task panel gets ButtonBand with the file in a text record, or with nothing
// when the bands can show no picture. Turned off in the customisation
// sheet, the picture leaves the task bar too.
void ToolbarCleanupTest::backgroundGoesToTheTaskBar()
{
    QFETCH(bool, loads);
    QFETCH(int, wParam);
    const QString file = m_home->path() + (loads ? QStringLiteral("/sky.png") : QStringLiteral("/sky.txt"));
    QImage sky(8, 8, QImage::Format_RGB32);
    sky.fill(Qt::blue);
    QFile text(file);
    // With loads true the image is written by QImage and the QFile stays unopened; otherwise
    // opening it for writing creates an empty file, which exists but holds no picture.
    QVERIFY(loads ? sky.save(file, "PNG") : text.open(QIODevice::WriteOnly));
    text.close();
    ToolbarPanelSettings stored;
    stored.background.enabled = true;
    stored.background.current = 0;
    stored.background.paths = {file};
    QVERIFY(stored.Save());
    MessageRecorder taskPanel;
    // The recorder must be registered before the panel is created, because the message under test
    // is sent during creation.
    WinMsgCom::TargetWindows::Set(WinMsgCom::TargetTaskPanel, taskPanel.handle());
    // Declared after the recorder, so it runs before the recorder is destroyed, also when a check
    // returns early. No handle of a dead recorder stays registered for later rows.
    const auto clear = qScopeGuard([&taskPanel] {
        WinMsgCom::TargetWindows::Clear(WinMsgCom::TargetTaskPanel, taskPanel.handle());
    });
    m_frame = std::make_unique<QMainWindow>();
    auto *panel = new CToolbarPanel(m_frame.get());
    QVERIFY(panel->Create(m_frame.get()));
    QCOMPARE(taskPanel.count(quint32(Message::TaskPanel::ButtonBand)), 1);
    const MessageRecorder::Received message = taskPanel.received.constLast();
    QCOMPARE(int(message.wParam), wParam);
    // The lParam carries a pointer to a text record, or zero when there is no picture. The
    // receiver has to release the record, which the test does once it has compared the text.
    auto *record = reinterpret_cast<ObjectWrapperEx::CStringEx *>(message.lParam);
    QCOMPARE(record != nullptr, wParam == int(Message::TaskPanel::Background::Picture));
    if (record) {
        QCOMPARE(record->String(), file);
        record->Release();
    }

    CustomizeToolbarParameter choices;
    // The panel fills in its current choices first, so the Apply below differs from them only in
    // the two fields set here.
    QCOMPARE(panel->messageProc(Message::Bars::FillCustomise, 0, reinterpret_cast<Platform::LParam>(&choices)), 1);
    choices.changed = true;
    choices.background.enabled = false;
    // Forgets the message from creation, so the count of 1 below belongs to Apply alone.
    taskPanel.received.clear();
    QCOMPARE(panel->messageProc(Message::Bars::ApplyCustomise,
                                Message::WParamOf(Message::Bars::CustomiseChoice::Apply),
                                reinterpret_cast<Platform::LParam>(&choices)), 1);
    QCOMPARE(taskPanel.count(quint32(Message::TaskPanel::ButtonBand)), 1);
    QCOMPARE(taskPanel.received.constFirst().wParam, Message::WParamOf(Message::TaskPanel::Background::None));
    QCOMPARE(taskPanel.received.constFirst().lParam, Platform::LParam(0));
}

// The strip under a toolbar button, where its drop-down menu opens: the
// button's bottom edge on the screen, as wide as the button.
void ToolbarCleanupTest::buttonStripUnderTheButton()
{
    m_frame = std::make_unique<QMainWindow>();
    auto *panel = new CToolbarPanel(m_frame.get());
    QVERIFY(panel->Create(m_frame.get()));
    m_frame->resize(800, 300);
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
    CTalToolbar *toolbar = panel->GetToolbar();
    QVERIFY(toolbar);
    CToolBarButton *button = toolbar->ButtonOf(Command::BackButton);
    QVERIFY(button);
    QRect strip;
    QVERIFY(panel->GetToolbarButtonRect(Command::BackButton, &strip));
    // The strip starts at the button's lower left corner in screen coordinates. A button 24 wide
    // and 22 high at screen position (10, 20) gives a strip at (10, 42), 24 wide and 0 high.
    QCOMPARE(strip.topLeft(), button->mapToGlobal(QPoint(0, button->height())));
    QCOMPARE(strip.width(), button->width());
    QCOMPARE(strip.height(), 0);
    // A recognisable value shows that a failed lookup, here for an id with no button, returns
    // false and leaves the caller's rectangle alone.
    const QRect untouched(1, 2, 3, 4);
    strip = untouched;
    QVERIFY(!panel->GetToolbarButtonRect(4242, &strip));
    QCOMPARE(strip, untouched);
    // A null rectangle is refused with false even though the button exists.
    QVERIFY(!panel->GetToolbarButtonRect(Command::BackButton, nullptr));
}

TALIRO_TEST_MAIN(ToolbarCleanupTest)
#include "tst_toolbarcleanup.moc"
