/*
 * Runs the real main frame and its web windows against a local HTTP server, to check how sessions
 * are written, merged, reopened and turned down. One frame, launcher link and server are set up
 * once and shared by the tests, while cleanup closes the windows, empties the recorded boxes and
 * resets the window options after each row. Message boxes go through a hook that records the text
 * in m_boxes and returns m_answer, so a test sets m_answer before the call that may ask. Most
 * checks write a session file, open it through CWebManager or save over it, then compare addresses
 * in order.
 */
#include "app/mainframe/CMainFrame.h"
#include "app/mainframe/SessionSave.h"
#include "app/webwindow/CWebFrame.h"
#include "app/webwindow/CWebManager.h"
#include "app/webwindow/CWebThread.h"
#include "controls/CMessageBox.h"
#include "controls/MessageBoxes.h"
#include "core/messages/CommandIds.h"
#include "core/options/GeneralOptions.h"
#include "core/options/WindowsOptions.h"
#include "core/program/CRegistry.h"
#include "core/program/ILauncherLink.h"
#include "core/storage/CDatabaseManager.h"
#include "core/storage/CXmlFileStream.h"
#include "core/stores/history/CHistoryManager.h"
#include "core/threads/CTalGC.h"
#include "core/threads/CTalMonitor.h"
#include "core/windows/MainFrameState.h"
#include "panels/CFavoritesDlg.h"
#include "panels/CSessionFile.h"
#include "platform/Messenger.h"
#include "taskbar/CTaskPanel.h"
#include "tests/app/FakeLauncher.h"
#include "tests/common/FileBytes.h"
#include "tests/common/LocalHttpServer.h"
#include "tests/common/SessionAddresses.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"
#include "tests/common/WhenModal.h"
#include "tests/webview/WebEngineTestMain.h"
#include "webview/CWebView.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using Platform::Messenger;
using WinMsgCom::TalUrl;

namespace {

// The label is the text after the last slash: an address ending in /two is labelled "two", and one
// ending in a slash gets an empty label.
STLContainerEx::ListEx<TalUrl> Windows(const QStringList &addresses)
{
    STLContainerEx::ListEx<TalUrl> windows;
    for (const QString &address : addresses) {
        TalUrl url;
        url.SetHref(address);
        url.SetLabel(address.section(QLatin1Char('/'), -1));
        // Position -1 adds at the end, so the list keeps the order of the addresses, which the
        // order tests depend on.
        windows.Insert(url, -1);
    }
    return windows;
}

} // namespace

class SessionsTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    // Qt Test runs the test slots in the order declared here. It calls cleanup after each row, and
    // a slot ending in _data first, to fill the rows for the test of the same name.
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void sessionOpensTheSameWindowsInOrder();
    void lastSessionListsTheOpenWindowsInOrder();
    void saveTo_data();
    void saveTo();
    void openList_data();
    void openList();
    void loginInAddressIsKeptOutOfStoredFiles();
    void previousSessionThatOpensNothingIsTold_data();
    void previousSessionThatOpensNothingIsTold();

private:
    void CloseAll();

    // Declared first and so destroyed last: the home folder is still there while the frame and the
    // server end.
    std::unique_ptr<TestHome> m_home;
    // The frame tells the launcher its last commands as it ends: the launcher outlives it.
    FakeLauncher m_launcher;
    std::unique_ptr<CMainFrame> m_frame;
    LocalHttpServer m_server;
    // Texts of the boxes shown since the last cleanup, oldest first.
    QStringList m_boxes;
    // What the hook answers to the next box; cleanup puts it back to IDOK, so a row that needs
    // another answer sets it itself.
    int m_answer = IDOK;
};

void SessionsTest::initTestCase()
{
    m_home = std::make_unique<TestHome>();
    CRegistry::LoadPaths();
    QVERIFY(Databases().InitDatabases());
    QVERIFY(CRegistry::LoadEnvironment({}));
    CTalMonitor::SetTickPeriod(60000);
    // The hook keeps a pointer to this object, which is why cleanupTestCase takes it out again. It
    // is in place before the frame is built, so a box shown during the start is answered too and
    // cannot hold up the run.
    CMessageBox::SetAnswerHook([this](const QString &text, int) {
        m_boxes.append(text);
        return m_answer;
    });
    // Each page's body is its own path, so the three pages differ.
    for (const char *path : {"/one", "/two", "/three"})
        m_server.setResponse(path, 200, QByteArray("<html><body>") + path + "</body></html>");
    QVERIFY(m_server.start());
    m_frame = std::make_unique<CMainFrame>();
    m_frame->SetLauncherLink(&m_launcher);
    QVERIFY(m_frame->LoadFrame());
    // The build has to be finished in this one call, as every test works on the complete frame.
    QCOMPARE(m_frame->StartupBuild(nullptr), int(CMainFrame::BuildDone));
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
    // Windows opened by the start itself are closed here, since the first test counts the open
    // windows from zero.
    CloseAll();
}

void SessionsTest::cleanupTestCase()
{
    CMessageBox::SetAnswerHook(nullptr);
}

// Qt Test calls this after a failed row as well, so the next row starts without windows or boxes
// left by it.
void SessionsTest::cleanup()
{
    CloseAll();
    m_boxes.clear();
    m_answer = IDOK;
    GetWindowsOptions().Reset();
}

void SessionsTest::CloseAll()
{
    // A QPointer turns null when its widget is destroyed, which is what the wait at the end looks
    // for. The windows are collected first, before the manager is told to close them.
    QList<QPointer<QWidget>> windows;
    for (const CWebManager::WebFrame &entry : CWebManager::Instance().GetFramesSnapshot())
        windows.append(entry.GetWindow());
    CTalGC::ObjectList closed;
    // The manager fills the list with what it closed, and each window in it is then sent its
    // teardown message directly.
    CWebManager::Instance().CloseAllFrames(&closed, 0);
    for (const CTalGC::Object &entry : closed.GetList())
        Messenger::sendMessage(entry.GetWindow(), Message::WebFrame::Teardown, 0, 0);
    // QTRY_VERIFY runs the event loop between tries, so deletions that are still pending can take
    // place.
    for (const QPointer<QWidget> &window : std::as_const(windows))
        QTRY_VERIFY(!window);
    // The id of a closed window must not stay behind as the active one; the login test sets it by
    // hand.
    CWebManager::Instance().setActiveWindow(0);
}

void SessionsTest::sessionOpensTheSameWindowsInOrder()
{
    QStringList addresses;
    // This order is neither alphabetical nor the one in which the pages were registered, so a list
    // sorted on the way would fail the comparison.
    for (const char *path : {"/two", "/one", "/three"})
        addresses.append(m_server.url(QString::fromLatin1(path)).toString());
    const QString path = m_home->path() + QStringLiteral("/three.tal");
    QVERIFY(WriteSessionFile(Windows(addresses), path));
    // The file is checked before it is opened, which tells a writing failure from an opening
    // failure.
    QCOMPARE(SessionAddresses(path), addresses);

    QVERIFY(CWebManager::Instance().OpenSessionFile(path, nullptr));
    const std::vector<CWebManager::WebFrame> frames = CWebManager::Instance().GetFramesSnapshot();
    QCOMPARE(int(frames.size()), addresses.size());
    QStringList opened;
    for (const CWebManager::WebFrame &entry : frames) {
        auto *frame = qobject_cast<CWebFrame *>(entry.GetWindow());
        QVERIFY(frame);
        // The view has no address until its navigation has got under way, so each window is waited
        // for before its address is read.
        QTRY_VERIFY(!frame->Thread()->WebView()->GetLocationURL().isEmpty());
        opened.append(frame->Thread()->WebView()->GetLocationURL());
    }
    QCOMPARE(opened, addresses);
}

void SessionsTest::lastSessionListsTheOpenWindowsInOrder()
{
    QStringList addresses;
    for (const char *path : {"/three", "/one", "/two"})
        addresses.append(m_server.url(QString::fromLatin1(path)).toString());
    const QString path = m_home->path() + QStringLiteral("/open.tal");
    QVERIFY(WriteSessionFile(Windows(addresses), path));
    QVERIFY(CWebManager::Instance().OpenSessionFile(path, nullptr));
    // QPointer is used because one of these windows is closed further down and may be deleted
    // while the list still holds it.
    QList<QPointer<CWebFrame>> frames;
    for (const CWebManager::WebFrame &entry : CWebManager::Instance().GetFramesSnapshot()) {
        auto *frame = qobject_cast<CWebFrame *>(entry.GetWindow());
        QVERIFY(frame);
        QTRY_VERIFY(!frame->Thread()->WebView()->GetLocationURL().isEmpty());
        frames.append(frame);
    }
    QCOMPARE(frames.size(), 3);

    // A window closed before the exit is not in the session.
    const auto closedId = quint32(frames.at(1)->GetWindowId());
    // The middle window is closed, so a session that merely dropped its first or last entry would
    // not pass. Its id was read beforehand, while the window was certain to exist.
    frames.at(1)->close();
    // Held by reference, so each try of the wait below sees the panel's current ids. The session
    // is saved only after the closed id has gone from them.
    const std::vector<quint32> &listed = m_frame->GetTaskPanel()->WindowIds();
    QTRY_VERIFY(std::find(listed.begin(), listed.end(), closedId) == listed.end());
    m_frame->SaveLastSession();
    // Of /three, /one and /two, the first and the last remain, still in that order.
    QCOMPARE(SessionAddresses(CSessionFile::GetDefaultSessionPath()), (QStringList{addresses.at(0), addresses.at(2)}));
}

void SessionsTest::saveTo_data()
{
    // The column "existing" is a file put in the folder beforehand, "chosen" is the name given to
    // the save and "written" is the file read back. An answer of 0 means that no box may appear.
    QTest::addColumn<QString>("existing");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("written");
    QTest::addColumn<int>("windowsInFile");
    // Existing files: a session of one window, or some other file.
    QTest::newRow("a new name gets the extension") << QString() << "s" << 0 << true << "s.tal" << 2;
    // The old session has one window and two are saved: appending gives 3, replacing gives 2, and
    // cancelling leaves 1.
    QTest::newRow("existing session, Yes appends") << "s.tal" << "s.tal" << IDYES << true << "s.tal" << 3;
    QTest::newRow("existing session, No replaces") << "s.tal" << "s.tal" << IDNO << true << "s.tal" << 2;
    QTest::newRow("existing session, Cancel keeps it") << "s.tal" << "s.tal" << IDCANCEL << false << "s.tal" << 1;
    QTest::newRow("chosen without the extension asks about the session")
        << "s.tal" << "s" << IDYES << true << "s.tal" << 3;
    // The extension is added to the whole name, so notes.txt leads to notes.txt.tal. That file
    // does not exist yet, and so nothing is asked.
    QTest::newRow("another file is never replaced") << "notes.txt" << "notes.txt" << 0 << true << "notes.txt.tal" << 2;
}

void SessionsTest::saveTo()
{
    QFETCH(QString, existing);
    QFETCH(QString, chosen);
    QFETCH(int, answer);
    QFETCH(bool, saved);
    QFETCH(QString, written);
    QFETCH(int, windowsInFile);
    // Each row has a folder of its own, so a file saved by one row cannot raise the question in
    // the next.
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    const QByteArray otherContent("keep me");
    if (existing.endsWith(CSessionFile::Extension())) {
        QVERIFY(WriteSessionFile(Windows({QStringLiteral("http://old.example/")}), folder + existing));
    } else if (!existing.isEmpty()) {
        // The file closes at the end of this block, which puts its bytes on disk before the save
        // runs.
        QFile other(folder + existing);
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write(otherContent);
    }
    m_answer = answer;
    const QStringList windows{QStringLiteral("http://a.example/"), QStringLiteral("http://b.example/")};
    QCOMPARE(SaveSessionTo(Windows(windows), folder + chosen), saved);
    QCOMPARE(SessionAddresses(folder + written).size(), windowsInFile);
    QCOMPARE(m_boxes.size(), answer ? 1 : 0);
    // The box begins with the full path of the file in question, extension included: choosing "s"
    // asks about "s.tal".
    if (answer)
        QVERIFY(m_boxes.first().startsWith(folder + written));
    // The file that is not a session must still hold exactly its old bytes.
    if (!existing.isEmpty() && !existing.endsWith(CSessionFile::Extension())) {
        QFile other(folder + existing);
        QVERIFY(other.open(QIODevice::ReadOnly));
        QCOMPARE(other.readAll(), otherContent);
    }
}

void SessionsTest::openList_data()
{
    // The two rows sit on either side of the limit: 31 addresses ask and 30 do not. A maxWindows
    // of 0 switches the window limit off; the first row needs none, as the answer No opens
    // nothing.
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("maxWindows");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<int>("opened");
    // Answered No; a window limit keeps a long list cheap.
    QTest::newRow("31 addresses ask first") << 31 << 0 << true << 0;
    // With the limit at 1, thirty addresses end in a single window.
    QTest::newRow("30 addresses open without asking") << 30 << 1 << false << 1;
}

void SessionsTest::openList()
{
    QFETCH(int, count);
    QFETCH(int, maxWindows);
    QFETCH(bool, asked);
    QFETCH(int, opened);
    WindowsOptions &options = GetWindowsOptions();
    options.SetWindowLimitOn(maxWindows > 0);
    options.SetMaxWindows(maxWindows);
    // Set for both rows, though only the row with 31 addresses gets to use it.
    m_answer = IDNO;
    STLContainerEx::ListEx<QString> addresses;
    for (int i = 0; i < count; ++i)
        addresses.Insert(m_server.url(QStringLiteral("/one")).toString(), -1);
    // OpenUrlList returns false when the question is answered No, and true when the list is opened
    // without asking.
    QCOMPARE(CWebManager::Instance().OpenUrlList(&addresses), !asked);
    // The expected question is made from the program's own language text with the count filled in,
    // so the check does not depend on the wording.
    const QString question = GetLangString(10746).replace(QStringLiteral("%d"), QString::number(count));
    QCOMPARE(m_boxes.contains(question), asked);
    QCOMPARE(CWebManager::Instance().GetFrameCount(), opened);
}

// The bytes of a stored file as text, a database read as the program reads it.
static QString StoredText(const QString &path, bool database)
{
    // A file that cannot be opened gives an empty text, so callers that look for a missing word
    // must also check that something expected is there.
    if (!database) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    CXmlFileStream stream;
    // A result that is not empty means the database could not be read, and an empty text is
    // returned.
    if (!CDatabaseManager::ReadDatabase(path, stream).isEmpty())
        return {};
    const std::list<QString> &lines = stream.GetLines().GetList();
    return QStringList(lines.begin(), lines.end()).join(QLatin1Char('\n'));
}

// A page visited with its login written into the address: the server gets
// the login, the history, the favourites and the last session keep the
// address without the password, and the session reopened logs in again.
void SessionsTest::loginInAddressIsKeptOutOfStoredFiles()
{
    const QByteArray password("SECRETWORD");
    LocalHttpServer::Response guarded;
    guarded.body = "<html><head><title>Guarded</title></head><body>in</body></html>";
    guarded.authorization = "Basic " + QByteArray("user:" + password).toBase64();
    m_server.setResponse("/guarded", guarded);
    // Only requests carrying exactly the expected header are counted, so a first request sent
    // without the login adds nothing. The count runs over the whole test: 1 after the first visit,
    // 2 after the session is reopened.
    const auto loggedIn = [this, &guarded] {
        int count = 0;
        for (const LocalHttpServer::Request &request : m_server.requestsFor("/guarded"))
            count += request.headers.value("authorization") == guarded.authorization;
        return count;
    };
    QUrl address = m_server.url(QStringLiteral("/guarded"));
    address.setUserName(QStringLiteral("user"));
    address.setPassword(QString::fromLatin1(password));
    if (!CHistoryManager::Instance().IsLoaded())
        QVERIFY(CHistoryManager::Instance().Load());

    QVERIFY(CWebManager::Instance().OpenPath(address.toString(), true));
    QTRY_COMPARE_WITH_TIMEOUT(loggedIn(), 1, 30000);
    QList<QPointer<CWebFrame>> frames;
    for (const CWebManager::WebFrame &entry : CWebManager::Instance().GetFramesSnapshot())
        frames.append(qobject_cast<CWebFrame *>(entry.GetWindow()));
    QCOMPARE(frames.size(), 1);
    QVERIFY(frames.first());
    QTRY_VERIFY_WITH_TIMEOUT(!frames.first()->Thread()->WebView()->GetBusy(), 30000);
    CWebManager::Instance().setActiveWindow(quint32(frames.first()->GetWindowId()));

    // The form expected in all three files keeps the user name and drops the password:
    // "user:SECRETWORD@" becomes "user@".
    const QString stored = QStringLiteral("http://user@127.0.0.1:%1/guarded").arg(m_server.port());
    // The macro evaluates its expression on each try, so the lambda fetches a fresh copy of the
    // history every time.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&stored] {
            CHistoryManager::HistoryMap map;
            CHistoryManager::Instance().GetHistoryMap(&map);
            return map.contains(stored);
        }(),
        30000);
    // Set up before the command, because the modal dialog has to be accepted while the command is
    // still running.
    WhenModal<CFavoritesDlg>(this, [](CFavoritesDlg *dialog) { dialog->accept(); });
    QVERIFY(m_frame->OnCommand(Command::AddToFavorites));
    const QString favourites = Databases().GetPath(CDatabaseManager::Favorites);
    QTRY_VERIFY_WITH_TIMEOUT(StoredText(favourites, true).contains(stored), 30000);
    QVERIFY(CHistoryManager::Instance().Save(true));
    m_frame->SaveLastSession();

    const QString history = Databases().GetPath(CDatabaseManager::History);
    const QString session = CSessionFile::GetDefaultSessionPath();
    // The address must be found in the file first; otherwise the search for the password would
    // also pass on an empty or unreadable file.
    QVERIFY2(StoredText(history, true).contains(stored), qPrintable(StoredText(history, true)));
    QCOMPARE(SessionAddresses(session), QStringList{stored});
    const QString utf16 = QString::fromLatin1(password);
    // The same password as 16-bit characters: 10 characters make 20 bytes, in the byte order of
    // the machine.
    const QByteArray wide(reinterpret_cast<const char *>(utf16.utf16()), utf16.size() * 2);
    // Each file is searched three ways: for the password in single bytes, in 16-bit characters,
    // and in the text StoredText gives. The databases are decoded for the last one, as their raw
    // bytes need not show the text.
    for (const QString &path : {favourites, history, session}) {
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        const QByteArray bytes = file.readAll();
        QVERIFY2(!bytes.contains(password) && !bytes.contains(wide), qPrintable(path));
        QVERIFY2(!StoredText(path, path != session).contains(utf16), qPrintable(path));
    }

    // The last session reopened: the window gets the login again.
    CloseAll();
    // The file holds no password, as checked above, so a second login shows that reopening gets it
    // from somewhere else.
    QVERIFY(CWebManager::Instance().OpenSessionFile(session, nullptr));
    QTRY_COMPARE_WITH_TIMEOUT(loggedIn(), 2, 30000);
}

// The previous session opened at the start is nonsense, cut short or holds
// no window that may open: the start opens no window and says so in words.
void SessionsTest::previousSessionThatOpensNothingIsTold_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("told");
    QTest::newRow("nonsense") << QByteArray("\x89PNG\r\n\x1a\n not a session, at all")
                              << QStringLiteral("is damaged (it is not a session file)");
    // The text constructor stops at the first zero byte, so the file holds the single byte "<",
    // which is half of a 16-bit character.
    QTest::newRow("cut in a character") << QByteArray("<\0s\0e\0s")
                                        << QStringLiteral("is damaged (it ends in the middle of a character)");
    QTest::newRow("no window") << QByteArray() << QStringLiteral("holds no window to open");
    QTest::newRow("only a script") << QByteArray("javascript:alert(1)") << QStringLiteral("holds no window to open");
}

void SessionsTest::previousSessionThatOpensNothingIsTold()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, told);
    const QString path = CSessionFile::GetDefaultSessionPath();
    // The empty and the script row become well-formed session files with no window or one script
    // window. The other rows are written to disk byte for byte.
    if (bytes.isEmpty() || bytes.startsWith("javascript:")) {
        const QStringList pages = bytes.isEmpty() ? QStringList() : QStringList{QString::fromLatin1(bytes)};
        QVERIFY(WriteSessionFile(Windows(pages), path));
    } else {
        QVERIFY(WriteFileBytes(path, bytes));
    }
    GeneralOptions &general = GetGeneralOptions();
    // Both settings are needed: the option chooses the previous session, and the startup address
    // names the file to open.
    general.SetStartupOption(GeneralOptions::OpenPrevious);
    general.SetStartupUrl(path);
    CWebManager::Instance().OpenStartupPages();
    QTRY_COMPARE(m_boxes.size(), 1);
    // The box must name the file as the platform writes paths and also give the reason, so the
    // right text about another file would fail.
    QVERIFY2(m_boxes.first().contains(QDir::toNativeSeparators(path)) && m_boxes.first().contains(told),
             qPrintable(m_boxes.first()));
    QCOMPARE(CWebManager::Instance().GetFrameCount(), 0);
    // Removed so that no later row or test finds this file as its last session.
    QFile::remove(path);
}

TALIRO_WEBENGINE_TEST_MAIN(SessionsTest)
#include "tst_sessions.moc"
