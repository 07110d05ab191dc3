/*
 * Checks what the task bar options page sends to the task panel, what it stores, and that it
 * agrees with the bar itself. init registers a MessageRecorder as the target window for the task
 * panel, so the page's messages are kept in order and compared as text lines. Choices made on the
 * page are held until Apply or the sheet's OK. The last test takes the recorder out and uses a
 * real CTaskPanel, changing it first and then opening the sheet. cleanup ends the registration
 * before the recorder goes.
 */
#include "core/messages/PanelMessages.h"
#include "core/options/CClockOption.h"
#include "core/options/TaskbarOptions.h"
#include "core/storage/CDatabaseManager.h"
#include "core/windows/TargetWindows.h"
#include "options/CTalOptionsDlg.h"
#include "options/CTaskbarOptionsPage.h"
#include "taskbar/clock/CClockConfigDlg.h"
#include "taskbar/CTaskCtrl.h"
#include "taskbar/CTaskPanel.h"
#include "tests/common/MessageRecorder.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"
#include "tests/options/OptionsPageProbe.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QMainWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace Qt::StringLiterals;
using TaskbarOptionsPage = CTaskbarOptionsPage;
namespace TaskPanel = Message::TaskPanel;

class TaskbarPageTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void applyTellsTheTaskPanelInOrder_data();
    void applyTellsTheTaskPanelInOrder();
    void customizeClockRunsTheClockDialog();
    void sheetHoldsThePage();
    void barChoiceStaysThroughOptionsOk_data();
    void barChoiceStaysThroughOptionsOk();

private:
    // The messages the recording task panel got, as "msg wParam lParam".
    QStringList Received() const;
    static QString Line(quint32 msg, Platform::WParam wParam, Platform::LParam lParam);

    QScopedPointer<TestHome> m_home;
    std::unique_ptr<MessageRecorder> m_taskPanel;
};

void TaskbarPageTest::initTestCase()
{
    m_home.reset(new TestHome);
    SetLangDatabaseTags(GetStringTable());
    QVERIFY(GetStringTable().LoadLines(CDatabaseManager::DefaultLines(CDatabaseManager::Lang), QString()));
}

void TaskbarPageTest::init()
{
    TaliroTestCase::init();
    QVERIFY(CreateDefaultDatabase(CDatabaseManager::Gui));
    // Loaded after the database is made anew, so the global records start from its defaults rather
    // than from what the last test saved.
    QVERIFY(CTalOptionsDlg::LoadOptions());
    m_taskPanel = std::make_unique<MessageRecorder>();
    WinMsgCom::TargetWindows::Set(WinMsgCom::TargetTaskPanel, m_taskPanel->handle());
}

void TaskbarPageTest::cleanup()
{
    // Unregistered first: the handle comes from the recorder, and the target must not outlive it.
    WinMsgCom::TargetWindows::Clear(WinMsgCom::TargetTaskPanel, m_taskPanel->handle());
    m_taskPanel.reset();
}

QStringList TaskbarPageTest::Received() const
{
    QStringList lines;
    for (const MessageRecorder::Received &m : m_taskPanel->received)
        lines << Line(m.msg, m.wParam, m.lParam);
    return lines;
}

QString TaskbarPageTest::Line(quint32 msg, Platform::WParam wParam, Platform::LParam lParam)
{
    return u"%1 %2 %3"_s.arg(msg).arg(wParam).arg(lParam);
}

void TaskbarPageTest::applyTellsTheTaskPanelInOrder_data()
{
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("styleLine");
    // Flat or standard buttons, then the kind (grouped 1), the default style, the clock.
    namespace Panel = Message::TaskPanel;
    // With this wParam the wanted state is in lParam: 1 for grouped or default style, 0 for not.
    // Flat and standard buttons are two separate messages with zero parameters.
    const Platform::WParam set = Message::WParamOf(Panel::Choice::Set);
    const QString standard = Line(Panel::StandardButtons, 0, 0);
    const QString flat = Line(Panel::FlatButtons, 0, 0);
    const QString grouped = Line(Panel::SwitchKind, set, 1);
    const QString ungrouped = Line(Panel::SwitchKind, set, 0);
    const QString defaultStyle = Line(Panel::ToggleGradient, set, 1);
    const QString ownStyle = Line(Panel::ToggleGradient, set, 0);
    const QString clock = Line(Panel::WindowStatus, Message::WParamOf(Panel::Report::ClockOptionsChanged), 0);
    // Apply sends the full state without comparing it with the old one, so four messages come even
    // when nothing was clicked.
    QTest::newRow("nothing changed") << QList<int>{} << QStringList{standard, grouped, defaultStyle, clock}
                                     << u"<property id=\"style\" option=\"std_button\"/>"_s;
    QTest::newRow("flat, ungrouped, own style")
        << QList<int>{TaskbarOptionsPage::IDC_FLAT, TaskbarOptionsPage::IDC_AUTO_GROUP, TaskbarOptionsPage::IDC_DEFAULT_STYLE}
        << QStringList{flat, ungrouped, ownStyle, clock} << u"<property id=\"style\" option=\"flat_button\"/>"_s;
    // The button style ends where it began, so the messages match the first row, but the page
    // still counts as modified. IDC_BACK adds no message of its own.
    QTest::newRow("flat and back to standard") << QList<int>{TaskbarOptionsPage::IDC_FLAT, TaskbarOptionsPage::IDC_STANDARD, TaskbarOptionsPage::IDC_BACK}
                                               << QStringList{standard, grouped, defaultStyle, clock}
                                               << u"<property id=\"style\" option=\"std_button\"/>"_s;
}

void TaskbarPageTest::applyTellsTheTaskPanelInOrder()
{
    QFETCH(QList<int>, clicks);
    QFETCH(QStringList, messages);
    QFETCH(QString, styleLine);
    TaskbarOptionsPage page;
    for (int id : clicks)
        item<QAbstractButton>(&page, id)->click();
    QCOMPARE(page.IsModified(), !clicks.isEmpty());
    QVERIFY(m_taskPanel->received.isEmpty());
    QVERIFY(page.OnApply());
    QCOMPARE(Received(), messages);
    QVERIFY2(section(GetTaskbarOptions()).contains(styleLine), qPrintable(section(GetTaskbarOptions()).join(u'\n')));
}

void TaskbarPageTest::customizeClockRunsTheClockDialog()
{
    TaskbarOptionsPage page;
    QPointer<CClockConfigDlg> shown;
    // The click below blocks in the dialog's modal loop, so the closing step is queued before it
    // and runs inside that loop.
    QTimer::singleShot(0, this, [&shown] {
        shown = qobject_cast<CClockConfigDlg *>(QApplication::activeModalWidget());
        if (shown)
            shown->accept();
    });
    item<QAbstractButton>(&page, TaskbarOptionsPage::IDC_CUSTOMIZE_CLOCK)->click();
    // QPointer goes null when its object is destroyed, so this also needs the dialog to exist
    // still after the click has returned.
    QVERIFY(shown);
    QVERIFY(page.IsModified());
    // OK saved the clock options and had the clock made again.
    QVERIFY(section(GetClockOptions()).value(1).startsWith(u"<format id=\"100\" "_s));
    // The one message comes from the dialog's OK; the page itself hasn't been applied, so no
    // button or grouping message is there.
    QCOMPARE(Received(),
             QStringList{Line(Message::TaskPanel::WindowStatus,
                              Message::WParamOf(Message::TaskPanel::Report::ClockOptionsChanged), 0)});
}

void TaskbarPageTest::sheetHoldsThePage()
{
    CTalOptionsDlg sheet;
    QVERIFY(sheet.OpenAtPage(CTalOptionsDlg::TaskbarPage));
    auto *page = qobject_cast<TaskbarOptionsPage *>(sheet.PageWidget(CTalOptionsDlg::TaskbarPage));
    QVERIFY(page);
    QCOMPARE(sheet.Pages()->currentWidget(), page);
    QCOMPARE(sheet.Pages()->tabText(sheet.Pages()->currentIndex()), u"Task Bar"_s);
    item<QAbstractButton>(page, TaskbarOptionsPage::IDC_FRONT)->click();
    sheet.Buttons()->button(QDialogButtonBox::Ok)->click();
    QVERIFY(!sheet.IsOpen());
    QCOMPARE(GetTaskbarOptions().GetInsert(), int(TaskbarOptions::Front));
    // Four is one Apply's worth: button style, kind, gradient and clock. The insert position just
    // changed sends none, and eight would mean a second Apply.
    QCOMPARE(Received().size(), 4);
}

void TaskbarPageTest::barChoiceStaysThroughOptionsOk_data()
{
    QTest::addColumn<quint32>("menuMessage");
    QTest::addColumn<int>("shownChecked");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("style");
    // Kind and style are independent: FlatKind is the ungrouped bar and here keeps standard
    // buttons, while the FlatButton style keeps grouping.
    QTest::newRow("grouping off") << quint32(TaskPanel::SwitchKind) << int(TaskbarOptionsPage::IDC_STANDARD)
                                  << int(CTaskCtrl::FlatKind) << int(TaskbarOptions::StandardButton);
    QTest::newRow("flat buttons") << quint32(TaskPanel::FlatButtons) << int(TaskbarOptionsPage::IDC_FLAT)
                                  << int(CTaskCtrl::GroupingKind) << int(TaskbarOptions::FlatButton);
}

// A choice made in the task bar's own menu is what the options page shows,
// and the page's OK keeps it.
void TaskbarPageTest::barChoiceStaysThroughOptionsOk()
{
    QFETCH(quint32, menuMessage);
    QFETCH(int, shownChecked);
    QFETCH(int, kind);
    QFETCH(int, style);
    WinMsgCom::TargetWindows::Clear(WinMsgCom::TargetTaskPanel, m_taskPanel->handle());
    // The frame owns the panel it holds.
    QMainWindow frame;
    auto *panel = new CTaskPanel;
    QVERIFY(panel->Create(&frame));
    QCOMPARE(panel->GetKind(), int(CTaskCtrl::GroupingKind));
    // What the bar's menu posts.
    QCOMPARE(panel->messageProc(menuMessage, 0, 0), 1);
    QCOMPARE(panel->GetKind(), kind);

    CTalOptionsDlg sheet;
    QVERIFY(sheet.OpenAtPage(CTalOptionsDlg::TaskbarPage));
    QWidget *page = sheet.PageWidget(CTalOptionsDlg::TaskbarPage);
    QCOMPARE(item<QAbstractButton>(page, TaskbarOptionsPage::IDC_AUTO_GROUP)->isChecked(), kind == CTaskCtrl::GroupingKind);
    QVERIFY(item<QAbstractButton>(page, shownChecked)->isChecked());
    // Nothing is clicked on the page before OK. Apply sends the whole state, so a page showing old
    // values could switch the panel back here; the checks below cover both panel and record.
    sheet.Buttons()->button(QDialogButtonBox::Ok)->click();
    QVERIFY(!sheet.IsOpen());
    QCOMPARE(panel->GetKind(), kind);
    QCOMPARE(GetTaskbarOptions().IsAutoGroupWindows(), kind == CTaskCtrl::GroupingKind);
    QCOMPARE(GetTaskbarOptions().GetStyle(), style);
}

TALIRO_TEST_MAIN(TaskbarPageTest)
#include "tst_taskbarpage.moc"
