#include "core/ActiveWebWindow.h"
#include "core/ListEx.h"
#include "core/SiteIcon.h"
#include "core/StatusMsg.h"
#include "core/TalUrl.h"
#include "taskbar/CTaskPanel.h"
#include "tests/common/TaliroTestCase.h"

#include <QtTest>

#include <vector>

namespace {

// Records that count their own end, to see who releases them.
int released = 0;

class CountedStatus : public MessageCode::StatusMsg
{
public:
    explicit CountedStatus(quintptr id) : StatusMsg(true) { SetId(id); }
    ~CountedStatus() override { ++released; }
};

class CountedIcon : public IconObjectEx::SiteIcon
{
public:
    CountedIcon() : SiteIcon(true) {}
    ~CountedIcon() override { ++released; }
};

} // namespace

class TaskPanelTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void init();
    void windowsListedInTheOrderTheyCame();
    void statusRecordsAreReleased_data();
    void statusRecordsAreReleased();

private:
    void add(quint32 id);
    std::vector<quint32> ids() const { return m_panel->WindowIds(); }

    std::unique_ptr<CTaskPanel> m_panel;
};

void TaskPanelTest::init()
{
    TaliroTestCase::init();
    m_panel = std::make_unique<CTaskPanel>();
    released = 0;
}

void TaskPanelTest::add(quint32 id)
{
    // A frame sends its own record, which stays the frame's.
    MessageCode::StatusMsg record;
    record.SetId(id);
    QCOMPARE(m_panel->messageProc(2053, 0, reinterpret_cast<Platform::LParam>(&record)), 1);
}

void TaskPanelTest::windowsListedInTheOrderTheyCame()
{
    for (const quint32 id : {30u, 10u, 20u, 10u, 40u, 50u})
        add(id);
    QCOMPARE(ids(), (std::vector<quint32>{30, 10, 20, 40, 50}));

    // One window closes (2055); the main frame closes some (2056 with a list).
    SetActiveWebWindowId(20);
    QCOMPARE(m_panel->messageProc(2055, 14, 10), 1);
    QCOMPARE(m_panel->messageProc(2055, 0, 0), 0);
    auto *closed = new STLContainerEx::ListEx<unsigned long>(true);
    closed->Insert(30, -1);
    closed->Insert(99, -1);
    QCOMPARE(m_panel->messageProc(2056, 0, reinterpret_cast<Platform::LParam>(closed)), 1);
    QCOMPARE(ids(), (std::vector<quint32>{20, 40, 50}));
    QCOMPARE(ActiveWebWindowId(), 20u);

    // All but one, then all; with none left there is no active window.
    QCOMPARE(m_panel->messageProc(2056, 1, 40), 1);
    QCOMPARE(ids(), (std::vector<quint32>{40}));
    QCOMPARE(m_panel->messageProc(2055, 0, 40), 1);
    QVERIFY(ids().empty());
    QCOMPARE(ActiveWebWindowId(), 0u);
    add(60);
    QCOMPARE(m_panel->messageProc(2056, 0, 0), 1);
    QVERIFY(ids().empty());

    // Without a main frame no window answers, and the list stays empty.
    add(70);
    WinMsgCom::TalUrlList windows;
    QCOMPARE(m_panel->messageProc(2125, 0, reinterpret_cast<Platform::LParam>(&windows)), 1);
    QCOMPARE(windows.GetCount(), 0);
    QCOMPARE(m_panel->messageProc(2125, 0, 0), 0);
}

void TaskPanelTest::statusRecordsAreReleased_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("window update") << 0;
    QTest::newRow("site icon") << 1;
    QTest::newRow("title") << 2;
}

void TaskPanelTest::statusRecordsAreReleased()
{
    QFETCH(int, kind);
    ObjectWrapperEx::ObjectEx *record = kind == 1 ? static_cast<ObjectWrapperEx::ObjectEx *>(new CountedIcon)
                                                  : new CountedStatus(5);
    QCOMPARE(m_panel->messageProc(2064, Platform::WParam(kind), reinterpret_cast<Platform::LParam>(record)), 1);
    QCOMPARE(released, 1);
    // The kinds that carry no record.
    QCOMPARE(m_panel->messageProc(2064, 4, 1), 1);
    QCOMPARE(m_panel->messageProc(2064, 3, 0), 1);
    QCOMPARE(released, 1);
}

QTEST_MAIN(TaskPanelTest)
#include "tst_taskpanel.moc"
