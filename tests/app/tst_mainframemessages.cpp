/*
 * Sends messages to a real main frame and checks the answer, the windows that open, the message
 * boxes raised and who releases the record sent along. One frame, created in initTestCase, serves
 * the whole class, while init and cleanup give each test row a fresh fake maker in the web
 * manager. Requests travel from SendToFrame through the frame to the manager and on to the maker,
 * which registers each fake window with the frame before handing it back. Window limit, caption
 * option and tearing-down flag are shared state, so init resets them. Tests that open windows go
 * through OpenWindows first, which clears the setup addresses from the record.
 */
#include "app/mainframe/CMainFrame.h"
#include "app/mainframe/MainFrameApi.h"
#include "app/webwindow/CWebManager.h"
#include "controls/CMessageBox.h"
#include "controls/MessageBoxes.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/WebWindowMessages.h"
#include "core/options/WindowsOptions.h"
#include "core/program/CRegistry.h"
#include "core/program/ILauncherLink.h"
#include "core/storage/CDatabaseManager.h"
#include "core/windows/MainFrameState.h"
#include "core/windows/TargetWindows.h"
#include "panels/CSessionFile.h"
#include "platform/MessageReceiver.h"
#include "platform/Messenger.h"
#include "tests/app/FakeLauncher.h"
#include "tests/common/ProgramPhase.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"

#include <QKeyEvent>
#include <QtTest>

#include <memory>
#include <vector>

using Platform::Hwnd;
using Platform::LParam;
using Platform::LResult;
using Platform::Messenger;
using Platform::WParam;
using Message::MainFrame::OpenType;

namespace {


// Counts its own destruction, so a test sees whether a receiver released it.
template<typename Record>
class Tracked : public Record
{
public:
    explicit Tracked(int *deaths) : m_deaths(deaths) { this->autoDelete = true; }
    // The destructor overrides a virtual one, so a delete through a pointer to the base record
    // still counts.
    ~Tracked() override { ++*m_deaths; }

private:
    // Points at a counter in the test function, which has to outlive the record.
    int *m_deaths;
};

// A web window as the main frame sees one: a message handle whose view is
// registered with the frame, recording what it hears.
class FakeWebFrame : public QWidget, public Platform::MessageReceiver
{
public:
    FakeWebFrame() { createHandle(); }

    // Each message is answered 1 and noted in order. For Navigate the window takes the text out
    // and then releases the record, so a sender must not touch it afterwards.
    LResult messageProc(quint32 msg, WParam, LParam lParam) override
    {
        heard.append(msg);
        if (msg == Message::Navigate && lParam) {
            auto *text = reinterpret_cast<ObjectWrapperEx::CStringEx *>(lParam);
            navigatedTo.append(text->GetString());
            text->Release();
        }
        return 1;
    }

    QList<quint32> heard;
    // Filled on two paths, by a Navigate message and by the maker's NavigateFrame, so a test can
    // check for navigation without knowing which path was taken.
    QStringList navigatedTo;
};

// Makes fake web windows in place of the real ones and records what was asked.
class FakeFrameMaker : public CWebManager::FrameMaker
{
public:
    bool CreateFrame(const WinMsgCom::TalUrl &url, CWebManager::WebFrame &made) override
    {
        opened.append(url.GetHref());
        return Make(made);
    }
    bool CreateFtpFrame(const CWebManager::FtpLogin &login, CWebManager::WebFrame &made) override
    {
        opened.append(QStringLiteral("ftp:") + login.GetHost());
        return Make(made);
    }
    bool CreateNewWindowFrame(bool, CWebManager::WebFrame &made) override
    {
        opened.append(QStringLiteral("new window"));
        return Make(made);
    }
    // Answers as if a login had been picked, with a host that differs from the prefilled one. That
    // lets a test tell whether the frame opens the chosen login or just the one it was given. A
    // call without a prefill is noted as a null string.
    int ShowFtpLoginDialog(const CWebManager::FtpLogin *fill, CWebManager::FtpLogin &chosen) override
    {
        dialogs.append(fill ? fill->GetHost() : QString());
        chosen.SetHost(QStringLiteral("chosen.example"));
        return 1;
    }

    // Only windows made here can be navigated; for another widget, or none, the cast gives null
    // and the answer is false.
    bool NavigateFrame(const CWebManager::WebFrame &frame, const OpenAddressRequest &request) override
    {
        auto *window = dynamic_cast<FakeWebFrame *>(frame.GetWindow());
        if (!window)
            return false;
        window->navigatedTo.append(request.text);
        return true;
    }

    // The index follows creation order. Closing a window in the manager does not shift it, because
    // the entry stays in the list; an index past the end throws.
    FakeWebFrame *Frame(int index) const { return frames.at(index).get(); }

    QStringList opened;
    QStringList dialogs;
    // Owns the fake windows. The manager's WebFrame holds only a plain pointer, so the widgets
    // have to stay here until the manager has closed its frames.
    std::vector<std::unique_ptr<FakeWebFrame>> frames;
    std::vector<quint32> ids;

private:
    // Registers the new widget with the main frame under a fresh id, using the same handle for all
    // three window roles. If the frame does not answer 1, the widget dies on return and both lists
    // stay as they were, although the caller has already noted the address in opened.
    bool Make(CWebManager::WebFrame &made)
    {
        auto frame = std::make_unique<FakeWebFrame>();
        const quint32 id = CRegistry::NewUniqueId();
        CWebHandle handle(id, frame->handle(), frame->handle(), frame->handle());
        if (WinMsgCom::SendRecord(GetMainFrameHwnd(),
                                  Message::MainFrame::RegisterWebHandle.With<Message::MainFrame::ViewRecord::WebView>(),
                                  &handle)
            != 1)
            return false;
        // The pointer is taken before the move; moving the unique_ptr into the list changes the
        // owner but not the widget's address.
        made = CWebManager::WebFrame(id, frame->handle(), frame.get());
        frames.push_back(std::move(frame));
        ids.push_back(id);
        return true;
    }
};

// The record is made on the heap to be handed over with a message; the sending test never deletes
// it.
ObjectWrapperEx::CStringEx *StringRecord(const QString &text)
{
    auto *record = new ObjectWrapperEx::CStringEx(true);
    record->SetString(text);
    return record;
}

// The call returns the handler's own answer, so direct effects can be checked at once. Work that a
// handler only posts needs Settle first.
LResult SendToFrame(quint32 msg, WParam wParam, LParam lParam)
{
    return Messenger::sendMessage(GetMainFrameHwnd(), msg, wParam, lParam);
}

void SetWindowLimit(bool on, int max)
{
    WindowsOptions &options = GetWindowsOptions();
    options.SetWindowLimitOn(on);
    options.SetMaxWindows(max);
}

} // namespace

class MainFrameMessagesTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void navigate_data();
    void navigate();
    void openRequest_data();
    void openRequest();
    void ftpOpenRequests();
    void viewRegistry_data();
    void viewRegistry();
    void closedWindowLeavesTheRegistry();
    void frameCaptionsForwardOnlyOnChange();
    void caption_data();
    void caption();
    void broadcastToEveryWindow_data();
    void broadcastToEveryWindow();
    void messageBoxWhileClosing();
    void controlSiteKeyIsNoShortcut();
    void windowLimitRule_data();
    void windowLimitRule();
    void newWindowAtTheLimit();

private:
    void OpenWindows(int count);
    // Serves what the handlers posted to the frame.
    static void Settle();

    // Declared first and therefore destroyed last, after the frame and the launcher.
    std::unique_ptr<TestHome> m_home;
    // The frame tells the launcher its last commands as it ends: the launcher outlives it.
    FakeLauncher m_launcher;
    std::unique_ptr<CMainFrame> m_frame;
    // Owned here despite the plain pointer: init creates it and cleanup deletes it, so it is set
    // only while a test row runs.
    FakeFrameMaker *m_maker = nullptr;
    // Texts of the message boxes raised since init, collected by the answer hook.
    QStringList m_boxes;
};

void MainFrameMessagesTest::initTestCase()
{
    m_home = std::make_unique<TestHome>();
    CRegistry::LoadPaths();
    QVERIFY(Databases().InitDatabases());
    QVERIFY(CRegistry::LoadEnvironment({}));
    // The hook answers OK for the user, so a test never waits on a box, and keeps the text for
    // later checks.
    CMessageBox::SetAnswerHook([this](const QString &text, int) {
        m_boxes.append(text);
        return IDOK;
    });
    m_frame = std::make_unique<CMainFrame>();
    m_frame->SetLauncherLink(&m_launcher);
    QVERIFY(m_frame->LoadFrame());
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
}

// Qt Test calls this before each data row, not just before each function. It hides the base class
// slot of the same name, so that one has to be called explicitly.
void MainFrameMessagesTest::init()
{
    TaliroTestCase::init();
    SetTearingDown(false);
    SetWindowLimit(false, 99);
    GetWindowsOptions().SetCaptionEnabled(false);
    m_boxes.clear();
    m_maker = new FakeFrameMaker;
    CWebManager::Instance().SetFrameMaker(m_maker);
}

// Runs after a failed row as well. The order matters: the manager closes its frames while the fake
// widgets still exist, then the ids leave the registry, and the maker is deleted only after the
// manager has let go of it.
void MainFrameMessagesTest::cleanup()
{
    SetTearingDown(false);
    CTalGC::ObjectList closed;
    CWebManager::Instance().CloseAllFrames(&closed, 0);
    for (const quint32 id : m_maker->ids) {
        CWebHandle handle;
        // The id alone identifies the entry to remove. Ids of windows that a test closed itself
        // are in the list too.
        handle.SetId(id);
        CRegistry::UnregisterWebHandle(handle);
    }
    CWebManager::Instance().setActiveWindow(0);
    CWebManager::Instance().SetFrameMaker(nullptr);
    delete m_maker;
    m_maker = nullptr;
}

// Expects a manager without windows, since the final count must equal the number opened here. A
// failed check returns from this helper only, and the calling test goes on.
void MainFrameMessagesTest::OpenWindows(int count)
{
    for (int i = 0; i < count; ++i)
        QVERIFY(CWebManager::Instance().OpenPath(QStringLiteral("http://open%1.example/").arg(i), true));
    QCOMPARE(CWebManager::Instance().GetFrameCount(), count);
    m_maker->opened.clear();
}

void MainFrameMessagesTest::Settle()
{
    // The second pass serves events that were posted while the first one ran.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

void MainFrameMessagesTest::navigate_data()
{
    QTest::addColumn<bool>("activeWindow");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<bool>("newWindow");
    QTest::newRow("the active window navigates") << true << false << false;
    QTest::newRow("shift opens a new window") << true << true << true;
    QTest::newRow("without a window a new one opens") << false << false << true;
}

void MainFrameMessagesTest::navigate()
{
    QFETCH(bool, activeWindow);
    QFETCH(bool, shift);
    QFETCH(bool, newWindow);
    if (activeWindow) {
        OpenWindows(1);
        CWebManager::Instance().setActiveWindow(CWebManager::Instance().GetFrameIds().front());
    }
    QWindow *window = m_frame->windowHandle();
    // The message carries no modifier, so Shift has to be down as real keyboard state while the
    // frame handles it.
    if (shift)
        QTest::keyPress(window, Qt::Key_Shift, Qt::ShiftModifier);
    QCOMPARE(SendToFrame(Message::Navigate, 0, LParam(StringRecord(QStringLiteral("http://next.example/")))), 1);
    if (shift)
        QTest::keyRelease(window, Qt::Key_Shift);
    Settle();

    const QStringList expectedOpened = newWindow ? QStringList{QStringLiteral("http://next.example/")} : QStringList();
    QCOMPARE(m_maker->opened, expectedOpened);
    // The window opened beforehand must have navigated exactly when no new one was expected, so an
    // address that went to both places fails the row.
    if (activeWindow)
        QCOMPARE(m_maker->Frame(0)->navigatedTo.isEmpty(), newWindow);
}

void MainFrameMessagesTest::openRequest_data()
{
    QTest::addColumn<OpenType>("type");
    QTest::addColumn<bool>("limitReached");
    QTest::addColumn<LResult>("answer");
    QTest::addColumn<QStringList>("opened");
    QTest::addColumn<int>("boxes");
    const QString address = QStringLiteral("http://asked.example/");
    const QStringList session{QStringLiteral("http://s1.example/"), QStringLiteral("http://s2.example/")};
    QTest::newRow("text opens a new window") << OpenType::Text << false << LResult(1) << QStringList{address} << 0;
    QTest::newRow("text at the limit opens nothing") << OpenType::Text << true << LResult(0) << QStringList() << 1;
    QTest::newRow("session opens every window") << OpenType::SessionFile << false << LResult(1) << session << 0;
    // Unlike a text request, a session is answered 1 even when the limit stops it. Its two
    // addresses raise one box, not two.
    QTest::newRow("session at the limit opens nothing") << OpenType::SessionFile << true << LResult(1) << QStringList() << 1;
}

void MainFrameMessagesTest::openRequest()
{
    QFETCH(OpenType, type);
    QFETCH(bool, limitReached);
    QFETCH(LResult, answer);
    QFETCH(QStringList, opened);
    QFETCH(int, boxes);
    QString payload = QStringLiteral("http://asked.example/");
    // For a session the payload is the path of a file holding both addresses, not an address
    // itself.
    if (type == OpenType::SessionFile) {
        CSessionFile session;
        for (const QString &href : {QStringLiteral("http://s1.example/"), QStringLiteral("http://s2.example/")}) {
            WinMsgCom::TalUrl url;
            url.SetHref(href);
            session.AddUrl(url);
        }
        payload = m_home->path() + QStringLiteral("/asked.tal");
        QVERIFY(session.Save(payload));
    }
    // A limit of zero is already reached with no window open, so these rows need no windows
    // beforehand.
    if (limitReached)
        SetWindowLimit(true, 0);
    int deaths = 0;
    auto *record = new Tracked<ObjectWrapperEx::CStringEx>(&deaths);
    record->SetString(payload);

    QCOMPARE(SendToFrame(Message::MainFrame::OpenRequest, Message::WParamOf(type), LParam(record)), answer);
    // The frame releases the record exactly once, whether the request was carried out or refused.
    QCOMPARE(deaths, 1);
    QCOMPARE(m_maker->opened, opened);
    QCOMPARE(m_boxes.size(), boxes);
}

void MainFrameMessagesTest::ftpOpenRequests()
{
    // A request without a record is answered 0. It opens nothing either, as the comparison of
    // opened below would show an extra entry.
    QCOMPARE(SendToFrame(Message::MainFrame::OpenRequest, Message::WParamOf(OpenType::Text), 0), 0);

    auto *login = new WinMsgCom::TalProperties::FtpLogin(true);
    login->SetHost(QStringLiteral("files.example"));
    QCOMPARE(SendToFrame(Message::MainFrame::OpenRequest, Message::WParamOf(OpenType::FtpLogin), LParam(login)), 1);
    QCOMPARE(m_maker->opened, QStringList{QStringLiteral("ftp:files.example")});

    int deaths = 0;
    auto *fill = new Tracked<WinMsgCom::TalProperties::FtpLogin>(&deaths);
    fill->SetHost(QStringLiteral("fill.example"));
    QCOMPARE(SendToFrame(Message::MainFrame::OpenRequest, Message::WParamOf(OpenType::FtpLoginDialog), LParam(fill)), 1);
    QCOMPARE(deaths, 1);
    QCOMPARE(m_maker->dialogs, QStringList{QStringLiteral("fill.example")});
    // The window opens for the login the dialog returned, not for the prefilled one.
    QCOMPARE(m_maker->opened.last(), QStringLiteral("ftp:chosen.example"));

    // From another thread the worker hands the login over.
    WinMsgCom::TalProperties::FtpLogin async;
    async.SetHost(QStringLiteral("async.example"));
    QVERIFY(OpenFtpLoginAsync(async));
    // The wait keeps the event loop running, so the frame can serve the request when it arrives.
    // Calling last() is fine here because the earlier requests have already filled the list.
    QTRY_VERIFY(m_maker->opened.last().endsWith(QStringLiteral("async.example")));
}

void MainFrameMessagesTest::viewRegistry_data()
{
    QTest::addColumn<WParam>("kind");
    QTest::addColumn<LResult>("answer");
    QTest::addColumn<bool>("taken");
    QTest::newRow("web view") << Message::WParamOf(Message::MainFrame::ViewRecord::WebView) << LResult(1) << true;
    QTest::newRow("unknown kind") << WParam(99) << LResult(0) << false;
}

// A record the frame takes is released by the frame; one of an unknown kind is answered 0 and
// stays with the sender, which then has to delete it.
void MainFrameMessagesTest::viewRegistry()
{
    QFETCH(WParam, kind);
    QFETCH(LResult, answer);
    QFETCH(bool, taken);
    FakeWebFrame view;
    const quint32 id = CRegistry::NewUniqueId();
    int deaths = 0;
    auto *handle = new Tracked<CWebHandle>(&deaths);
    handle->SetId(id);
    handle->SetFrameHwnd(view.handle());
    handle->SetViewHwnd(view.handle());
    handle->SetFileViewHwnd(view.handle());

    QCOMPARE(SendToFrame(Message::MainFrame::RegisterWebHandle, kind, LParam(handle)), answer);
    QCOMPARE(deaths, taken ? 1 : 0);
    if (!taken)
        delete handle;

    // Serves as both question and answer: the id goes in and the frame fills in the window
    // handles. For an unknown id they stay 0.
    CWebHandle query;
    query.SetId(id);
    QCOMPARE(SendToFrame(Message::MainFrame::QueryWebHandle, Message::WParamOf(Message::MainFrame::ViewRecord::WebView), LParam(&query)), taken ? 1 : 0);
    QCOMPARE(query.GetViewHwnd(), taken ? view.handle() : Hwnd(0));
    // Unregistering is answered 1 even in the row where nothing was registered, so only the query
    // that follows tells whether the id is gone.
    QCOMPARE(SendToFrame(Message::MainFrame::UnregisterWebHandle, Message::WParamOf(Message::MainFrame::ViewRecord::WebView), LParam(&query)), 1);
    QCOMPARE(SendToFrame(Message::MainFrame::QueryWebHandle, Message::WParamOf(Message::MainFrame::ViewRecord::WebView), LParam(&query)), 0);
}

void MainFrameMessagesTest::closedWindowLeavesTheRegistry()
{
    OpenWindows(2);
    const quint32 closing = CWebManager::Instance().GetFrameIds().front();
    // The handle is lent: the frame leaves it with its sender, even one made
    // to be released.
    int deaths = 0;
    const auto handle = std::make_unique<Tracked<CWebHandle>>(&deaths);
    handle->SetId(closing);
    handle->SetType(CWebHandle::WebViewType);
    QCOMPARE(SendToFrame(Message::MainFrame::WindowClosed, 0, LParam(handle.get())), 1);
    QCOMPARE(deaths, 0);
    QCOMPARE(CWebManager::Instance().GetFrameCount(), 1);
    CWebManager::WebFrame left;
    QVERIFY(!CWebManager::Instance().FindFrame(closing, left));
}

// Traced through the three sends: captions on gives one forward per window, on again adds none,
// and off brings each count to two. The option's value decides, not the arrival of the message.
void MainFrameMessagesTest::frameCaptionsForwardOnlyOnChange()
{
    OpenWindows(2);
    // The frame passes the change on as CommandState, not under the number it received.
    auto heardCaptions = [this](int frame) { return m_maker->Frame(frame)->heard.count(Message::CommandState); };
    GetWindowsOptions().SetCaptionEnabled(true);
    QCOMPARE(SendToFrame(Message::MainFrame::FrameCaptions, Message::WParamOf(Message::WebFrame::FrameState::Caption), 0), 1);
    QCOMPARE(SendToFrame(Message::MainFrame::FrameCaptions, Message::WParamOf(Message::WebFrame::FrameState::Caption), 0), 1);
    QCOMPARE(heardCaptions(0), 1);
    QCOMPARE(heardCaptions(1), 1);

    GetWindowsOptions().SetCaptionEnabled(false);
    QCOMPARE(SendToFrame(Message::MainFrame::FrameCaptions, Message::WParamOf(Message::WebFrame::FrameState::Caption), 0), 1);
    QCOMPARE(heardCaptions(0), 2);
    QCOMPARE(heardCaptions(1), 2);
}

void MainFrameMessagesTest::caption_data()
{
    QTest::addColumn<bool>("withRecord");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    const QString program = GetProgramCaption();
    // The title is trimmed before the program caption is joined on. A title of blanks trims to
    // nothing and then gets no separator, the same result as sending no record.
    QTest::newRow("page title") << true << QStringLiteral(" News ") << QStringLiteral("News - ") + program;
    QTest::newRow("blank title") << true << QStringLiteral("  ") << program;
    QTest::newRow("no record") << false << QString() << program;
}

void MainFrameMessagesTest::caption()
{
    QFETCH(bool, withRecord);
    QFETCH(QString, text);
    QFETCH(QString, caption);
    QCOMPARE(SendToFrame(Message::MainFrame::Caption, 0, withRecord ? LParam(StringRecord(text)) : 0), 1);
    QCOMPARE(m_frame->windowTitle(), caption);
    QCOMPARE(m_frame->GetCaption(), caption);
}

// Each row pairs the message sent to the frame with the different one its windows should hear,
// such as RefreshAll arriving as Refresh.
void MainFrameMessagesTest::broadcastToEveryWindow_data()
{
    QTest::addColumn<quint32>("message");
    QTest::addColumn<quint32>("heard");
    QTest::newRow("refresh all") << quint32(Message::MainFrame::RefreshAll) << quint32(Message::MainFrame::Refresh);
    QTest::newRow("stop all") << quint32(Message::MainFrame::StopAll) << quint32(Message::MainFrame::StopPage);
    QTest::newRow("text size") << quint32(Message::MainFrame::TextSize) << quint32(Message::WebFrame::TextSize);
}

void MainFrameMessagesTest::broadcastToEveryWindow()
{
    QFETCH(quint32, message);
    QFETCH(quint32, heard);
    OpenWindows(3);
    QCOMPARE(SendToFrame(message, 0, 4), 1);
    // Comparing the whole list means each window heard this one message once and nothing else, not
    // even while it was being opened.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(m_maker->Frame(i)->heard, QList<quint32>{heard});
}

void MainFrameMessagesTest::messageBoxWhileClosing()
{
    SetTearingDown(true);
    int deaths = 0;
    auto *text = new Tracked<ObjectWrapperEx::CStringEx>(&deaths);
    text->SetString(QStringLiteral("never shown"));
    // While tearing down, the frame answers -1 without raising a box, yet it still releases the
    // text.
    QCOMPARE(SendToFrame(Message::MainFrame::MessageBox, MB_OK, LParam(text)), -1);
    QCOMPARE(deaths, 1);
    QVERIFY(m_boxes.isEmpty());
}

// The same F5 press is given to both ways in: the frame's shortcut handling answers 0, while
// TranslateHostAccelerator answers 1.
void MainFrameMessagesTest::controlSiteKeyIsNoShortcut()
{
    QKeyEvent key(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QCOMPARE(SendToFrame(Message::Shortcut, 0, LParam(&key)), 0);
    QCOMPARE(TranslateHostAccelerator(&key), 1);
}

// The count is of windows already open, before the new one. With a maximum of 2, one open window
// leaves room for a second, while two or three refuse; with the limit off, even 50 open windows do
// not matter.
void MainFrameMessagesTest::windowLimitRule_data()
{
    QTest::addColumn<bool>("limitOn");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("open");
    QTest::addColumn<bool>("refused");
    QTest::newRow("limit off") << false << 2 << 50 << false;
    QTest::newRow("below the limit") << true << 2 << 1 << false;
    QTest::newRow("at the limit") << true << 2 << 2 << true;
    QTest::newRow("above the limit") << true << 2 << 3 << true;
    QTest::newRow("a limit of one") << true << 1 << 1 << true;
}

void MainFrameMessagesTest::windowLimitRule()
{
    QFETCH(bool, limitOn);
    QFETCH(int, max);
    QFETCH(int, open);
    QFETCH(bool, refused);
    QCOMPARE(IsWindowLimitExceeded(limitOn, max, open), refused);
}

// With one of two windows open, the first request fits and raises no box. The second finds two
// open, is answered 0, leaves the count at two and raises a single box.
void MainFrameMessagesTest::newWindowAtTheLimit()
{
    SetWindowLimit(true, 2);
    OpenWindows(1);
    QVERIFY(SendToFrame(Message::NewWindow, 1, 0) != 0);
    QCOMPARE(CWebManager::Instance().GetFrameCount(), 2);
    QVERIFY(m_boxes.isEmpty());

    QCOMPARE(SendToFrame(Message::NewWindow, 1, 0), 0);
    QCOMPARE(CWebManager::Instance().GetFrameCount(), 2);
    QCOMPARE(m_boxes, QStringList{GetLangString(10312)});
}

TALIRO_TEST_MAIN(MainFrameMessagesTest)
#include "tst_mainframemessages.moc"
