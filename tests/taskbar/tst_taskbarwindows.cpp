#include "app/mainframe/CMainFrame.h"
#include "app/shell/CBrowserApplication.h"
#include "app/webwindow/CWebFrame.h"
#include "app/webwindow/CWebManager.h"
#include "app/webwindow/CWebThread.h"
#include "core/messages/CommandIds.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/MessageIds.h"
#include "core/messages/PanelMessages.h"
#include "core/options/GeneralOptions.h"
#include "core/options/TaskbarOptions.h"
#include "core/storage/CDatabaseManager.h"
#include "core/windows/IWebWindows.h"
#include "core/windows/MainFrameState.h"
#include "gui/CTalMenu.h"
#include "platform/Messenger.h"
#include "taskbar/CTaskPanel.h"
#include "tests/common/FileBytes.h"
#include "tests/common/MainFrameFixture.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"
#include "tests/common/WaitUntil.h"
#include "tests/common/WhenPopup.h"
#include "tests/webview/WebEngineTestMain.h"
#include "webview/CWebView.h"

#include <QApplication>
#include <QBuffer>
#include <QPointer>
#include <QSignalSpy>
#include <QStringDecoder>
#include <QtTest>

namespace {

constexpr int LoadTimeoutMs = 30000;

QByteArray Png(Qt::GlobalColor colour)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// The task bar of the real main window over real web windows on two sites
// (127.0.0.1 and localhost, one local server).
class TaskBarWindowsTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void groupsBySiteAndSwitchesKind();
    void groupMenuCommandsTakeTheWholeGroup_data();
    void groupMenuCommandsTakeTheWholeGroup();
    void idleWatchSaves();

private:
    CTaskPanel *Panel() const { return m_fixture.frame()->GetTaskPanel(); }
    CTaskCtrl *Bar() const { return Panel()->TaskBar(); }
    bool Open(const QString &url);
    QStringList Tabs() const;
    // The web window showing the address, or null.
    CWebFrame *FrameAt(const QString &url) const;
    // Whether every tab shows a site icon rather than a kind picture.
    bool SiteIconsShown() const;

    MainFrameFixture m_fixture;
};

void TaskBarWindowsTest::initTestCase()
{
    QVERIFY(m_fixture.loadData());
    m_fixture.server().setResponse("/favicon.ico", 200, Png(Qt::red));
    SetAppExiting(false);
    GetGeneralOptions().SetStartupOption(GeneralOptions::NoOpen);
    GetTaskbarOptions().Reset();
    QVERIFY(m_fixture.buildFrame());
}

void TaskBarWindowsTest::cleanupTestCase()
{
    QVERIFY(m_fixture.closeAllFrames());
    QPointer<CMainFrame> frame(m_fixture.releaseFrame());
    frame->CloseOrHide(true, false, true);
    QTRY_VERIFY_WITH_TIMEOUT(frame.isNull(), 10000);
}

bool TaskBarWindowsTest::Open(const QString &url)
{
    CWebManager &manager = CWebManager::Instance();
    const int before = manager.GetFrameCount();
    if (!manager.OpenPath(url, true) || manager.GetFrameCount() != before + 1)
        return false;
    const QList<CWebFrame *> frames = m_fixture.frames();
    CWebFrame *frame = frames.isEmpty() ? nullptr : frames.back();
    // The flat bar shows each window's title: the load has ended once the
    // page's title (its name, as the server gives it) has come.
    const QString title = QUrl(url).fileName();
    return frame && WaitUntil([&] {
        return frame->Thread()->WebView()->GetLocationURL() == url && frame->GetTitle() == title;
    }, LoadTimeoutMs);
}

QStringList TaskBarWindowsTest::Tabs() const
{
    QStringList tabs;
    for (int tab = 0; tab < Bar()->count(); ++tab)
        tabs << Bar()->tabText(tab).trimmed();
    return tabs;
}

CWebFrame *TaskBarWindowsTest::FrameAt(const QString &url) const
{
    for (CWebFrame *frame : m_fixture.frames()) {
        if (frame->Thread()->WebView()->GetLocationURL() == url)
            return frame;
    }
    return nullptr;
}

bool TaskBarWindowsTest::SiteIconsShown() const
{
    const QRgb red = QColor(Qt::red).rgb();
    for (int tab = 0; tab < Bar()->count(); ++tab) {
        if (Bar()->tabIcon(tab).pixmap(16, 16).toImage().pixel(8, 8) != red)
            return false;
    }
    return Bar()->count() > 0;
}

// Three windows on two sites give one group tab of two and one plain tab;
// switching to the flat bar and back keeps the windows, their order and icons.
void TaskBarWindowsTest::groupsBySiteAndSwitchesKind()
{
    QCOMPARE(Panel()->GetKind(), int(CTaskCtrl::GroupingKind));
    const QString a = m_fixture.server().url(QStringLiteral("/a")).toString();
    const QString b = m_fixture.server().url(QStringLiteral("/b")).toString();
    const QString c = m_fixture.server().url(QStringLiteral("/c"), QStringLiteral("localhost")).toString();
    QVERIFY(Open(a));
    QVERIFY(Open(c));
    QVERIFY(Open(b));
    QVERIFY2(WaitUntil([&] { return Tabs() == QStringList{QStringLiteral("(2) 127.0.0.1     >>"), QStringLiteral("localhost")}; },
                       LoadTimeoutMs),
             qPrintable(Tabs().join(u'|')));
    QVERIFY(WaitUntil([&] { return SiteIconsShown(); }, LoadTimeoutMs));
    const std::vector<quint32> grouped = Panel()->WindowIds();
    QCOMPARE(grouped.size(), size_t(3));

    const Platform::Hwnd panel = Panel()->handle();
    QCOMPARE(Platform::Messenger::sendMessage(panel, Message::TaskPanel::SwitchKind,
                                              Message::WParamOf(Message::TaskPanel::Choice::Toggle), 0),
             1);
    QCOMPARE(Panel()->GetKind(), int(CTaskCtrl::FlatKind));
    QCOMPARE(Tabs(), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    QCOMPARE(Panel()->WindowIds(), grouped);
    QVERIFY(SiteIconsShown());

    QCOMPARE(Platform::Messenger::sendMessage(panel, Message::TaskPanel::SwitchKind,
                                              Message::WParamOf(Message::TaskPanel::Choice::Toggle), 0),
             1);
    QCOMPARE(Tabs(), (QStringList{QStringLiteral("(2) 127.0.0.1     >>"), QStringLiteral("localhost")}));
    QCOMPARE(Panel()->WindowIds(), grouped);
    QVERIFY(SiteIconsShown());
    // The active window's tab is the current one.
    QCOMPARE(Bar()->currentIndex(), 0);
}

void TaskBarWindowsTest::groupMenuCommandsTakeTheWholeGroup_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("groupActive");
    QTest::addColumn<int>("state");
    const int minimized = CTalFrame::StateMinimized;
    const int maximized = CTalFrame::StateMaximized;
    const int closed = int(Message::WebFrame::StateCode::Close);
    using namespace Command::TaskTabs;
    QTest::newRow("minimize, another site's window active") << int(SysMinimize) << false << minimized;
    QTest::newRow("minimize, a window of the group active") << int(SysMinimize) << true << minimized;
    QTest::newRow("maximize, another site's window active") << int(SysMaximize) << false << maximized;
    QTest::newRow("close, another site's window active") << int(SysClose) << false << closed;
    QTest::newRow("close, a window of the group active") << int(SysClose) << true << closed;
}

// A group's menu, opened by a click on its tab: its Minimize, Maximize and
// Close take every window of the group and leave the other site's window be.
void TaskBarWindowsTest::groupMenuCommandsTakeTheWholeGroup()
{
    QFETCH(int, command);
    QFETCH(bool, groupActive);
    QFETCH(int, state);
    QCOMPARE(Panel()->GetKind(), int(CTaskCtrl::GroupingKind));
    QCOMPARE(Platform::Messenger::sendMessage(m_fixture.frame()->handle(), Message::MainFrame::CloseAll,
                                              Message::WParamOf(Message::MainFrame::CloseAllKind::Every), 0),
             1);
    QTRY_COMPARE(Bar()->count(), 0);
    const QString a = m_fixture.server().url(QStringLiteral("/a")).toString();
    const QString b = m_fixture.server().url(QStringLiteral("/b")).toString();
    const QString c = m_fixture.server().url(QStringLiteral("/c"), QStringLiteral("localhost")).toString();
    QVERIFY(Open(a));
    QVERIFY(Open(b));
    QVERIFY(Open(c));
    const QString group = QStringLiteral("(2) 127.0.0.1     >>");
    QVERIFY2(WaitUntil([&] { return Tabs() == QStringList{group, QStringLiteral("localhost")}; }, LoadTimeoutMs),
             qPrintable(Tabs().join(u'|')));
    const QPointer<CWebFrame> first = FrameAt(a);
    const QPointer<CWebFrame> second = FrameAt(b);
    const QPointer<CWebFrame> other = FrameAt(c);
    QVERIFY(first && second && other);
    CWebFrame *active = groupActive ? first.data() : other.data();
    QCOMPARE(Platform::Messenger::sendMessage(active->handle(), Message::Activated, 0, 1), Platform::LResult(1));
    QTRY_COMPARE(quintptr(IWebWindows::active()), active->GetWindowId());

    bool chosen = false;
    QObject watch;
    WhenPopup<CTalMenu>(&watch, [&](CTalMenu *menu) {
        for (QAction *item : menu->actions()) {
            if (CTalMenu::Command(item) != command)
                continue;
            chosen = true;
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
            return;
        }
        menu->close();
    });
    QTest::mouseClick(Bar(), Qt::LeftButton, {}, Bar()->tabRect(Tabs().indexOf(group)).center());
    QVERIFY(chosen);

    if (state == int(Message::WebFrame::StateCode::Close)) {
        QTRY_VERIFY(first.isNull() || !m_fixture.frames().contains(first.data()));
        QTRY_VERIFY(second.isNull() || !m_fixture.frames().contains(second.data()));
        QTRY_COMPARE(Tabs(), QStringList{QStringLiteral("localhost")});
    } else {
        QTRY_COMPARE(first->GetState(), state);
        QTRY_COMPARE(second->GetState(), state);
    }
    QVERIFY(other && m_fixture.frames().contains(other.data()));
    QCOMPARE(other->GetState(), int(CTalFrame::StateNormal));
}

// Ten still minutes of the idle watch make the main frame save the options.
void TaskBarWindowsTest::idleWatchSaves()
{
    GetTaskbarOptions().SetInsert(TaskbarOptions::Back);
    const QString path = Databases().GetPath(CDatabaseManager::Gui);
    // The database is UTF-16 text.
    const auto saved = [&path] { return QStringDecoder(QStringDecoder::Utf16).decode(ReadFileBytes(path)).operator QString(); };
    const QString insertBack = QStringLiteral("<property id=\"insert\" option=\"back\"/>");
    QVERIFY(!saved().contains(insertBack));
    CIdleWatch &watch = Panel()->IdleWatch();
    for (int tick = 0; tick <= CIdleWatch::IdleSeconds / (CIdleWatch::TickMs / 1000) + 1; ++tick)
        watch.Tick();
    QVERIFY(WaitUntil([&] { return saved().contains(insertBack); }, 10000));
    GetTaskbarOptions().Reset();
}

TALIRO_WEBENGINE_TEST_MAIN_WITH(CBrowserApplication, TaskBarWindowsTest)

#include "tst_taskbarwindows.moc"
