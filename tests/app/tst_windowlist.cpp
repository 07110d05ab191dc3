/*
 * Opens real web windows in a main frame, with pages served by a local test server, and drives the
 * window list dialog over them. The frame is built once and shared, while each test opens its own
 * windows and cleanup closes them again. A test hands the ids of the open windows to the dialog,
 * waits for its rows to appear, then acts through the tree's selection and checks both the rows
 * and the windows themselves.
 */
#include "app/mainframe/CMainFrame.h"
#include "app/webwindow/CTalFrame.h"
#include "app/webwindow/CWebFrame.h"
#include "app/webwindow/CWebManager.h"
#include "app/webwindow/FramePlacement.h"
#include "app/webwindow/WindowStateQuery.h"
#include "controls/CMessageBox.h"
#include "controls/MessageBoxes.h"
#include "core/messages/MessageIds.h"
#include "core/messages/RecordPost.h"
#include "core/options/GeneralOptions.h"
#include "platform/Messenger.h"
#include "taskbar/CWindowDomainDlg.h"
#include "tests/common/MainFrameFixture.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"
#include "tests/common/WaitUntil.h"
#include "tests/webview/WebEngineTestMain.h"
#include "webview/CCascadeRing.h"

#include <QAbstractButton>
#include <QMdiArea>
#include <QPointer>
#include <QtTest>


using Platform::Messenger;

namespace {

// An upper bound in milliseconds: the waits end as soon as their condition holds. It covers page
// loads and also the closing of a group.
constexpr int ListLoadTimeoutMs = 30000;

} // namespace

class WindowListTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void groupsByDomainAndClosesAGroup();
    void flatListShowsEveryWindow();
    void cascadeButtons_data();
    void cascadeButtons();

private:
    bool Loaded(CWebFrame *frame, const QString &host) const;
    QList<CWindowDomainDlg::Window> Windows() const;

    MainFrameFixture m_fixture;
};

void WindowListTest::initTestCase()
{
    QVERIFY(m_fixture.loadData());
    // The lists hold the windows each test opens, none from the start.
    GetGeneralOptions().SetStartupOption(GeneralOptions::NoOpen);
    // Answers OK whatever the text, so that a message box does not wait for a user.
    CMessageBox::SetAnswerHook([](const QString &, int) { return IDOK; });
    QVERIFY(m_fixture.buildFrame());
    CWindowDomainDlg::SetStateQuery(&QueryWindowState);
    QVERIFY(m_fixture.closeAllFrames());
}

void WindowListTest::cleanup()
{
    QVERIFY(m_fixture.closeAllFrames());
    // The active window decides which row a new list chooses, so a closed window's id must not
    // carry over into the next test.
    CWebManager::Instance().setActiveWindow(0);
}

// Asks the frame for its page by message and accepts it only once the domain matches and a label
// has arrived. A null frame gives false, so a wait simply goes on polling.
bool WindowListTest::Loaded(CWebFrame *frame, const QString &host) const
{
    WinMsgCom::TalUrl page;
    return frame && WinMsgCom::Ask(frame->handle(), Message::QueryPage, 0, page) == 1
        && page.GetDomain() == host && !page.GetLabel().isEmpty();
}

// A snapshot of the frames open at the time of the call, so call it after opening the windows.
QList<CWindowDomainDlg::Window> WindowListTest::Windows() const
{
    QList<CWindowDomainDlg::Window> windows;
    for (const quint32 id : CWebManager::Instance().GetFrameIds())
        windows.append({id, 0});
    return windows;
}

void WindowListTest::groupsByDomainAndClosesAGroup()
{
    const QString port = QString::number(m_fixture.server().url(QStringLiteral("/")).port());
    // QPointer turns null when its frame is destroyed, which is how the test later sees that a
    // window has closed.
    QPointer<CWebFrame> a = m_fixture.openWindow(m_fixture.url("/a"));
    QPointer<CWebFrame> b = m_fixture.openWindow(m_fixture.url("/b"));
    QPointer<CWebFrame> c = m_fixture.openWindow(QStringLiteral("http://localhost:") + port + QStringLiteral("/c"));
    QVERIFY(a && b && c);
    QVERIFY(WaitUntil([&] { return Loaded(a, QStringLiteral("127.0.0.1")); }, ListLoadTimeoutMs));
    QVERIFY(WaitUntil([&] { return Loaded(b, QStringLiteral("127.0.0.1")); }, ListLoadTimeoutMs));
    QVERIFY(WaitUntil([&] { return Loaded(c, QStringLiteral("localhost")); }, ListLoadTimeoutMs));

    CWindowDomainDlg dialog(m_fixture.frame());
    dialog.Prepare(Windows(), {}, true);
    CWebDomainCtrl *tree = dialog.Tree();
    // The dialog fills itself once it runs.
    QTRY_COMPARE(int(tree->Rows().size()), 4);
    ReportTreeNode *header = nullptr;
    ReportTreeNode *single = nullptr;
    // The four rows are one header, its two windows, and the localhost window. A domain with a
    // single window gets no header: its own row is the group entry, without children.
    for (const auto &[node, entry] : tree->Rows()) {
        if (entry.group && entry.children.size() == 2)
            header = node;
        if (entry.group && entry.children.isEmpty())
            single = node;
    }
    QVERIFY(header);
    QVERIFY(single);
    QCOMPARE(tree->Model().GetItemText(header->item, 0), QStringLiteral("127.0.0.1  (2)"));
    QCOMPARE(tree->Rows().at(single).GetDomain(), QStringLiteral("localhost"));
    QCOMPARE(header->parent, tree->RootRow());
    // The root counts windows, not rows: 3 here, although there are four rows.
    QCOMPARE(tree->Model().GetItemText(tree->RootRow()->item, 0).right(3), QStringLiteral("(3)"));
    // The windows' states show beside them.
    QVERIFY(!tree->Model().GetItemText(header->firstChild->item, 2).isEmpty());

    // Selecting the header alone stands for both windows below it.
    tree->SelectTreeItem(header, false);
    dialog.CloseSelectedWindows();
    QTRY_VERIFY_WITH_TIMEOUT(!a && !b, ListLoadTimeoutMs);
    QVERIFY(c);
    QCOMPARE(dialog.Windows().size(), 1);
    QVERIFY(tree->Rows().find(header) == tree->Rows().end());
}

void WindowListTest::flatListShowsEveryWindow()
{
    QPointer<CWebFrame> a = m_fixture.openWindow(m_fixture.url("/a"));
    QPointer<CWebFrame> b = m_fixture.openWindow(m_fixture.url("/b"));
    QVERIFY(WaitUntil([&] { return Loaded(a, QStringLiteral("127.0.0.1")); }, ListLoadTimeoutMs));
    QVERIFY(WaitUntil([&] { return Loaded(b, QStringLiteral("127.0.0.1")); }, ListLoadTimeoutMs));
    CWindowDomainDlg dialog(m_fixture.frame());
    dialog.Prepare(Windows(), {}, false);
    CWebDomainCtrl *tree = dialog.Tree();
    QTRY_COMPARE(int(tree->Rows().size()), 2);
    // Without grouping there are no header rows: each window hangs directly from the root and
    // shows its domain in column 1.
    for (const auto &[node, entry] : tree->Rows()) {
        QCOMPARE(node->parent, tree->RootRow());
        QCOMPARE(tree->Model().GetItemText(node->item, 1), QStringLiteral("127.0.0.1"));
    }
    // The active window's row is chosen; with none chosen every window counts.
    QCOMPARE(dialog.CollectUrls().GetList().size(), size_t(1));
    tree->Model().ClearSelection();
    QCOMPARE(dialog.CollectUrls().GetList().size(), size_t(2));
}

void WindowListTest::cascadeButtons_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("ownPlaces");
    QTest::newRow("vertical cascade: the program's own places") << int(CWindowDomainDlg::IDC_VCASCADE) << true;
    QTest::newRow("cascade: a caption lower each") << int(CWindowDomainDlg::IDC_CASCADE) << false;
}

// The list's cascade buttons arrange the windows chosen in it.
void WindowListTest::cascadeButtons()
{
    QFETCH(int, button);
    QFETCH(bool, ownPlaces);
    QList<QPointer<CWebFrame>> frames;
    // Only the geometry matters here, so the test does not wait for the pages to load.
    for (const char *path : {"/a", "/b", "/c"}) {
        frames.append(m_fixture.openWindow(m_fixture.url(path)));
        QVERIFY(frames.constLast());
    }
    // Starts the windows at (150, 30), (110, 50) and (70, 70). The vertical cascade must therefore
    // reverse their left-to-right order as well as move them to the top.
    for (int i = 0; i < frames.size(); ++i)
        frames.at(i)->setGeometry(QRect(150 - 40 * i, 30 + 20 * i, 300, 200));
    CWindowDomainDlg dialog(m_fixture.frame());
    dialog.Prepare(Windows(), {}, false);
    CWebDomainCtrl *tree = dialog.Tree();
    QTRY_COMPARE(int(tree->Rows().size()), 3);
    for (const auto &[node, entry] : tree->Rows())
        tree->SelectTreeItem(node, true);
    QCOMPARE(tree->GetSelectedWindows(true).size(), qsizetype(3));
    auto *press = qobject_cast<QAbstractButton *>(dialog.GetDlgItem(button));
    // A click on a disabled button does nothing in Qt, so this has to hold before the press.
    QVERIFY(press && press->isEnabled());
    press->click();

    // The active window is the last opened: it comes last, on top.
    QCOMPARE(CWebManager::Instance().activeWindow(), quint32(frames.constLast()->GetWindowId()));
    const int desktopHeight = m_fixture.frame()->GetMdiClient()->viewport()->height();
    for (int i = 0; i < frames.size(); ++i) {
        if (ownPlaces) {
            // The first window stands one step in from the left, the third three steps, all at the
            // top edge.
            QTRY_COMPARE(frames.at(i)->geometry().topLeft(), QPoint(CCascadeRing::Step * (i + 1), 0));
            QTRY_COMPARE(frames.at(i)->geometry().height(), desktopHeight - FramePlacement::EdgeGap);
        } else if (i > 0) {
            QTRY_VERIFY(frames.at(i)->geometry().top() > frames.at(i - 1)->geometry().top());
        }
    }
}

// The macro supplies the program's entry point. The moc output is included below it because the
// Q_OBJECT class is declared in this source file.
TALIRO_WEBENGINE_TEST_MAIN(WindowListTest)
#include "tst_windowlist.moc"
