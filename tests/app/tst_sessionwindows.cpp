/*
 * Works the sessions panel with clicks, keys and the file dialog, to check that folder windows and
 * pages come back from a session and that a window which cannot is named in a box. Sessions come
 * from the panel's Save button or are written byte by byte as older files. OpenFromPanel then
 * finds the session in the tree and clicks it, FolderWindow and PageWindow wait for the expected
 * windows, and OpenAllDone waits for the rest. Only after that are windows and boxes counted, as a
 * late one would otherwise be missed.
 */
#include "app/mainframe/CMainFrame.h"
#include "app/shell/CBrowserApplication.h"
#include "app/webwindow/CWebFrame.h"
#include "app/webwindow/CWebManager.h"
#include "app/webwindow/CWebThread.h"
#include "controls/CMessageBox.h"
#include "controls/COpenAllDlg.h"
#include "controls/MessageBoxes.h"
#include "core/options/GeneralOptions.h"
#include "panels/CFileManager.h"
#include "panels/CSessionFile.h"
#include "panels/CSessions.h"
#include "panels/CSessionsPanel.h"
#include "tests/common/ChooseFile.h"
#include "tests/common/FileBytes.h"
#include "tests/common/MainFrameFixture.h"
#include "tests/common/SessionAddresses.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/WaitUntil.h"
#include "tests/common/WhenModal.h"
#include "tests/webview/PageLoaded.h"
#include "tests/webview/WebEngineTestMain.h"
#include "transfer/CFtpFileManager.h"
#include "webview/CBrowserWnd.h"
#include "webview/CWebView.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtEndian>
#include <QtTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int LoadTimeoutMs = 30000;

// A session file as the program has always written it: 16-bit little-endian
// characters, CR LF line ends, each window an item line.
QByteArray SessionBytes(const QStringList &items)
{
    QStringList lines{u"<session id=\"1700000000\" description=\"Taliro Pro session file\">"_s};
    lines << items << u"</session>"_s;
    QByteArray bytes;
    for (const QString &line : std::as_const(lines)) {
        const QString withEnd = line + u"\r\n"_s;
        // The offset is taken before the resize and the data pointer after it, since growing the
        // array may move its buffer.
        const qsizetype at = bytes.size();
        bytes.resize(at + withEnd.size() * 2);
        // Two bytes per character, low byte first on any machine: the closing line with its CR LF
        // is 12 characters and so 24 bytes. No byte order mark is written.
        qToLittleEndian<quint16>(withEnd.utf16(), withEnd.size(), bytes.data() + at);
    }
    return bytes;
}

// A window's item line: a local folder window keeps its bare path, with the
// domain type of local addresses.
QString ItemLine(const QString &href, int domainType)
{
    // The address goes in as it stands, without escaping, so it must not hold a quote or an
    // ampersand.
    return u"<url id=\"0\" label=\"\" href=\"%1\" domain=\"\" domain_type=\"%2\" icon=\"\" hit=\"1\" "
           "date_created=\"1700000000\" last_active=\"1700000000\" type=\"\" host=\"\" port=\"139\" "
           "is_anonymous=\"true\"/>"_s.arg(href)
        .arg(domainType);
}

// The local file list of a window that shows a folder; null for any other window.
CFileManager *FolderList(CWebFrame *window)
{
    CWebThread *thread = window ? window->Thread() : nullptr;
    // The kind is checked before the file view is asked for, so a page window ends here.
    if (!thread || thread->GetViewKind() != CWebThread::KindFile)
        return nullptr;
    auto *view = qobject_cast<CFtpFileManager *>(thread->FileView());
    // The same view class shows FTP and local folders; only one that is not in FTP mode counts.
    return view && !view->IsFtpMode() ? view->findChild<CFileManager *>() : nullptr;
}

} // namespace

// A local folder window in a session comes back as a folder window with its
// folder, from a session saved now or written before; a window that cannot
// come back is said, never dropped without a word.
class SessionWindowsTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void savedSessionBringsBackTheFolderWindow();
    void sessionWindowsOpenOrAreSaid_data();
    void sessionWindowsOpenOrAreSaid();

private:
    CSessionsPanel *ShownPanel();
    QTreeWidgetItem *Listed(CSessionsPanel *panel, const QString &name);
    // A click on the session in the panel, as a person opens it.
    void OpenFromPanel(const QString &name);
    // Once the session's windows are open and its boxes told.
    bool OpenAllDone();
    // The window showing the folder, with its entries listed.
    CWebFrame *FolderWindow(const QString &folder);
    CWebFrame *PageWindow(const QString &address);

    MainFrameFixture m_fixture;
    // Holds kept.txt, the entry by which FolderWindow knows that the folder has really been
    // listed. Shared by all rows, so no test may change it.
    QTemporaryDir m_folder;
    QStringList m_boxes;
};

void SessionWindowsTest::initTestCase()
{
    QVERIFY(m_fixture.loadData());
    // Set before the frame is built, so the start opens no windows that would spoil the counts.
    GetGeneralOptions().SetStartupOption(GeneralOptions::NoOpen);
    CMessageBox::SetAnswerHook([this](const QString &text, int) {
        m_boxes << text;
        return IDOK;
    });
    QVERIFY(WriteFileBytes(m_folder.filePath(u"kept.txt"_s), "kept"));
    QVERIFY(m_fixture.buildFrame());
    // The rows write session files straight into this folder, so it has to exist first.
    QVERIFY(QDir().mkpath(CSessions::SessionsFolder()));
}

void SessionWindowsTest::cleanup()
{
    // The windows go first and the texts after, so a box shown while closing does not count
    // against the next row.
    QVERIFY(m_fixture.closeAllFrames());
    m_boxes.clear();
}

void SessionWindowsTest::cleanupTestCase()
{
    // The hook stays in until the windows are closed, so a box that appears meanwhile is still
    // answered.
    QVERIFY(m_fixture.closeAllFrames());
    CMessageBox::SetAnswerHook(nullptr);
}

// Ctrl+G brings the sessions panel forward, unless it is.
CSessionsPanel *SessionWindowsTest::ShownPanel()
{
    CMainFrame *frame = m_fixture.frame();
    // Gives the panel only when it exists, is visible and its tree has a root item; until then it
    // gives null, and the wait at the end tries again.
    const auto shown = [frame] {
        auto *panel = frame->findChild<CSessionsPanel *>();
        return panel && panel->isVisible() && panel->Tree()->RootItem() ? panel : nullptr;
    };
    if (!shown()) {
        // The shortcut is sent as a key press, so the main window must be active first. The key
        // goes to the widget with the focus, or to the frame if none has it.
        frame->activateWindow();
        if (!QTest::qWaitForWindowActive(frame))
            return nullptr;
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : frame, Qt::Key_G,
                        Qt::ControlModifier);
    }
    return WaitUntil([&] { return shown() != nullptr; }, LoadTimeoutMs) ? shown() : nullptr;
}

QTreeWidgetItem *SessionWindowsTest::Listed(CSessionsPanel *panel, const QString &name)
{
    // Only the direct children of the root are compared, by their exact text in the first column;
    // null when there is no root or no match.
    QTreeWidgetItem *root = panel->Tree()->RootItem();
    for (int i = 0; root && i < root->childCount(); ++i) {
        if (root->child(i)->text(0) == name)
            return root->child(i);
    }
    return nullptr;
}

void SessionWindowsTest::OpenFromPanel(const QString &name)
{
    CSessionsPanel *panel = ShownPanel();
    QVERIFY(panel);
    // A session file written straight to disk is not in the tree until it is refreshed.
    if (!Listed(panel, name))
        QTest::mouseClick(panel->Button(CSessionsPanel::IDC_REFRESH), Qt::LeftButton);
    QTRY_VERIFY(Listed(panel, name));
    CSessions *tree = panel->Tree();
    // Looked up again after the wait, as a refresh may have replaced the items.
    QTreeWidgetItem *item = Listed(panel, name);
    // Scrolled into view first, so the middle of the item's rectangle lies inside the viewport and
    // the click lands on it.
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

bool SessionWindowsTest::OpenAllDone()
{
    // True while a COpenAllDlg is visible. If none has appeared yet the wait ends at once, so
    // callers first wait for the windows they expect.
    const auto opening = [] {
        const QWidgetList windows = QApplication::topLevelWidgets();
        return std::any_of(windows.begin(), windows.end(), [](QWidget *window) {
            return qobject_cast<COpenAllDlg *>(window) && window->isVisible();
        });
    };
    if (!WaitUntil([&opening] { return !opening(); }, LoadTimeoutMs))
        return false;
    // The boxes are posted to the main window as the last window opens.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return true;
}

CWebFrame *SessionWindowsTest::FolderWindow(const QString &folder)
{
    const QString listed = QDir(folder).filePath(u"kept.txt"_s);
    CWebFrame *found = nullptr;
    WaitUntil(
        [&] {
            // The window list is read again on each try, as windows are still being added while
            // the session opens.
            for (CWebFrame *window : m_fixture.frames()) {
                CFileManager *list = FolderList(window);
                // Cleaned paths are compared, so a slash at the end makes no difference. The
                // folder must also list kept.txt, since the root path alone does not show that the
                // entries have arrived.
                if (list && QDir::cleanPath(list->RootPath()) == QDir::cleanPath(folder)
                    && list->FindItemByPath(listed)) {
                    found = window;
                    return true;
                }
            }
            return false;
        },
        LoadTimeoutMs);
    // Null if no window showed the folder in time, which fails the caller's QVERIFY.
    return found;
}

CWebFrame *SessionWindowsTest::PageWindow(const QString &address)
{
    CWebFrame *found = nullptr;
    WaitUntil(
        [&] {
            // A window without a thread is passed over and looked at again on the next try.
            for (CWebFrame *window : m_fixture.frames()) {
                if (window && window->Thread() && PageLoaded(window->Thread()->WebView(), address)) {
                    found = window;
                    return true;
                }
            }
            return false;
        },
        LoadTimeoutMs);
    return found;
}

// A folder window and a page open, the session saved with the sessions
// panel's Save button, the windows closed and the session opened from the
// panel again: both windows come back, the folder window with its folder.
void SessionWindowsTest::savedSessionBringsBackTheFolderWindow()
{
    QVERIFY(m_fixture.openWindow(m_folder.path()));
    // The folder and the page must both be loaded before the save, so that the session gets their
    // final addresses.
    QVERIFY(FolderWindow(m_folder.path()));
    CWebFrame *page = m_fixture.openWindow(m_fixture.url("/a"));
    QVERIFY(page);
    QVERIFY(PageWindow(m_fixture.url("/a")));

    CSessionsPanel *panel = ShownPanel();
    QVERIFY(panel);
    // Folder and name are joined without a separator, so SessionsFolder has to end with one.
    const QString saved = CSessions::SessionsFolder() + u"with-folder.tal"_s;
    bool asked = false;
    // Prepared before the click, because the dialog is modal. The name is given without its
    // extension, which the save has to add to produce the file awaited below.
    WhenModal<QFileDialog>(this, [&asked](QFileDialog *dialog) {
        asked = true;
        ChooseFile(dialog, u"with-folder"_s);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    QTest::mouseClick(panel->Button(CSessionsPanel::IDC_SAVE), Qt::LeftButton);
    QTRY_VERIFY(asked);
    QTRY_VERIFY_WITH_TIMEOUT(SessionAddresses(saved).size() == 2, LoadTimeoutMs);
    QVERIFY2(SessionAddresses(saved).contains(m_folder.path()), qPrintable(SessionAddresses(saved).join(u' ')));

    // With every window closed, those found afterwards can only come from the session.
    QVERIFY(m_fixture.closeAllFrames());
    OpenFromPanel(u"with-folder"_s);
    // A failed QVERIFY leaves only the function it stands in, so a failure inside OpenFromPanel
    // has to be asked for here.
    if (QTest::currentTestFailed())
        return;
    QVERIFY(FolderWindow(m_folder.path()));
    QVERIFY(PageWindow(m_fixture.url("/a")));
    QVERIFY(OpenAllDone());
    QCOMPARE(m_fixture.frames().size(), 2);
    QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'\n')));
}

void SessionWindowsTest::sessionWindowsOpenOrAreSaid_data()
{
    // An empty "told" means that no box may appear. The column "withPage" puts a good page before
    // the window under test, to show that one bad window does not stop the others.
    QTest::addColumn<QString>("href");
    QTest::addColumn<int>("domainType");
    QTest::addColumn<bool>("withPage");
    QTest::addColumn<bool>("folderOpens");
    QTest::addColumn<QString>("told");
    // "<folder>" stands for a folder that is there, "<gone>" for one removed since.
    QTest::newRow("a folder written before, as a bare path")
        << u"<folder>"_s << 2 << true << true << QString();
    QTest::newRow("a folder written before, without a domain type")
        << u"<folder>"_s << 0 << false << true << QString();
    QTest::newRow("a folder removed since")
        << u"<gone>"_s << 2 << true << false << u"<gone>: it is no longer there"_s;
    QTest::newRow("a damaged window without an address")
        << QString() << 2 << true << false << u"a window: it holds no address"_s;
    QTest::newRow("a script") << u"javascript:alert(1)"_s << 0 << true << false
                              << u"javascript:alert(1): it is not a web, FTP or local address"_s;
    // When nothing at all can open, the box first says so and gives the reason for each window
    // after a blank line.
    QTest::newRow("only a folder removed since")
        << u"<gone>"_s << 2 << false << false << u"holds no window to open.\n\n<gone>: it is no longer there"_s;
}

void SessionWindowsTest::sessionWindowsOpenOrAreSaid()
{
    QFETCH(QString, href);
    QFETCH(int, domainType);
    QFETCH(bool, withPage);
    QFETCH(bool, folderOpens);
    QFETCH(QString, told);
    // The path is kept and the folder then removed, so it names a place that did exist but is
    // gone.
    QTemporaryDir removed;
    const QString gone = removed.path();
    removed.remove();
    // Takes the text by value because replace changes it. It serves both the address and the
    // expected message, so the two name the same folder.
    const auto placed = [&](QString text) {
        return text.replace(u"<folder>"_s, m_folder.path()).replace(u"<gone>"_s, gone);
    };
    QStringList items;
    if (withPage)
        items << ItemLine(m_fixture.url("/b"), 0);
    items << ItemLine(placed(href), domainType);
    // A short name: the panel shortens long ones.
    static int written = 0;
    // Each row gets a new name, written-1, written-2 and so on, so a session listed by an earlier
    // row cannot be clicked by mistake.
    const QString name = u"written-%1"_s.arg(++written);
    QVERIFY(WriteFileBytes(CSessions::SessionsFolder() + name + u".tal"_s, SessionBytes(items)));

    OpenFromPanel(name);
    if (QTest::currentTestFailed())
        return;
    if (withPage)
        QVERIFY(PageWindow(m_fixture.url("/b")));
    if (folderOpens)
        QVERIFY(FolderWindow(m_folder.path()));
    QVERIFY(OpenAllDone());
    // Each flag counts as 0 or 1: a page beside a removed folder gives 1 + 0, one window.
    QCOMPARE(m_fixture.frames().size(), int(withPage) + int(folderOpens));
    if (told.isEmpty()) {
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'\n')));
        return;
    }
    // Exactly one box for the session, naming its file and the window that did not open together
    // with the reason.
    QTRY_COMPARE(m_boxes.size(), 1);
    QVERIFY2(m_boxes.first().contains(QDir::toNativeSeparators(CSessions::SessionsFolder() + name + u".tal"_s))
                 && m_boxes.first().contains(placed(told)),
             qPrintable(m_boxes.first()));
}

TALIRO_WEBENGINE_TEST_MAIN_WITH(CBrowserApplication, SessionWindowsTest)
#include "tst_sessionwindows.moc"
