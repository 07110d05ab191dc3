/*
 * Exercises the browser's end of the launcher link: a real CTaliroComDlg sits between a fake
 * frame, a fake launcher end and fake update dialogs, and the tests read what reached each of the
 * three. Commands go in over the real link, as posts, or straight into messageProc when the reply
 * is wanted at once. What the link sends the frame arrives later through the message queue, so it
 * is collected behind a marker. The later tests cover when update checks fall due, on plain
 * UpdateCheckSchedule objects and on the link's timer, and how the update options are read from
 * and written to the Gui database. Options, flags and the error handler are shared by the whole
 * process, so init and cleanup put them back around each test.
 */
#include "app/shell/CTaliroComDlg.h"
#include "app/update/IUpdateNotices.h"
#include "app/update/UpdateCheckSchedule.h"
#include "core/messages/MessageIds.h"
#include "core/messages/PostErrorMsg.h"
#include "core/options/AutoUpdateOptions.h"
#include "core/options/COptionsModel.h"
#include "core/storage/CDatabaseManager.h"
#include "core/messages/CommandIds.h"
#include "core/program/LauncherLink.h"
#include "core/windows/MainFrameState.h"
#include "core/messages/MainFrameMessages.h"
#include "core/records/ObjectEx.h"
#include "core/options/OptionsSaveGate.h"
#include "core/program/RegistryValues.h"
#include "platform/DataFolder.h"
#include "platform/Link.h"
#include "platform/Messenger.h"
#include "tests/app/LauncherEnd.h"
#include "tests/common/ProgramPhase.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"
#include "tests/core/FakeWindow.h"

#include <QFile>
#include <QtTest>

#include <chrono>
#include <future>

using namespace Qt::StringLiterals;
using Platform::LinkMessage;

namespace {

// Has to differ from each message the link window sends to the frame, because frameMessages drops
// all calls with this number from its result.
constexpr quint32 Sentinel = 2999;

// One message as the frame received it. The defaulted comparison covers all three fields, so a
// restart with lParam 0 and one with lParam 1 count as different, which the restart rows depend
// on.
struct Posted
{
    quint32 msg;
    Platform::WParam wParam;
    Platform::LParam lParam;
    bool operator==(const Posted &) const = default;
};

// The update dialogs as the link window sees them: records each call with its
// argument, keeps a progress window open from TaskStarted to TaskEnded, and
// answers questions as told.
class FakeNotices : public IUpdateNotices
{
public:
    // Opens the pretend progress window. From here until TaskEnded the three calls that need a
    // window return true.
    void TaskStarted(qint64 total) override
    {
        calls.append(u"TaskStarted %1"_s.arg(total));
        open = true;
    }
    void TaskEnded(int result) override
    {
        calls.append(u"TaskEnded %1"_s.arg(result));
        open = false;
    }
    // Progress, StatusText and InstallEnded return whether the window is open, and the link turns
    // that into its reply: 1 for true, 2 for false. The call is written down in both cases, so a
    // refused notice still shows in the list.
    bool Progress(qint64 bytes) override { return recorded(u"Progress %1"_s.arg(bytes), open); }
    bool StatusText(int id) override { return recorded(u"StatusText %1"_s.arg(id), open); }
    bool InstallEnded(int result) override { return recorded(u"InstallEnded %1"_s.arg(result), open); }
    void NothingNewer() override { calls.append(u"NothingNewer"_s); }
    void CheckFailed(int reason) override { calls.append(u"CheckFailed %1"_s.arg(reason)); }
    // Both questions return the preset answer, which is false in a fresh object. A test that wants
    // a yes must set it before the command goes in, because the question is answered inside the
    // call.
    bool AskDownloadNewer() override { return recorded(u"AskDownloadNewer"_s, answer); }
    bool AskRestart() override { return recorded(u"AskRestart"_s, answer); }
    void Installed() override { calls.append(u"Installed"_s); }
    void LauncherBusy() override { calls.append(u"LauncherBusy"_s); }

    bool recorded(const QString &call, bool result)
    {
        calls.append(call);
        return result;
    }

    // Calls in the order they came, each as its name and, where it has one, its argument. Tests
    // compare whole lines such as "TaskEnded 1".
    QStringList calls;
    bool open = false;
    bool answer = false;
};

// The launcher's side: a command sent over the real link from another
// thread, as a second process would, with the link window's reply.
qint64 sendOverLink(quint64 command, qint64 argument)
{
    // The async policy is needed. With a deferred task wait_for would report deferred and not
    // ready, and the loop below would run forever. The two arguments are captured by value, and
    // send waits at most 10000 ms for the reply.
    auto reply = std::async(std::launch::async, [=] {
        return Platform::Link::send(BrowserWindowTitle, LinkMessage{Message::Link::Command, command, argument}, 10000);
    });
    // The link window lives on this thread, so its events must be processed here while the other
    // thread waits. Calling get() at once would block the very thread that has to answer.
    while (reply.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // No reply becomes -100, a value that none of the expected replies (1, 2 and 5) can match, so
    // a lost command fails the comparison.
    return reply.get().value_or(-100);
}

} // namespace

// Lets a list of Posted be a column of a test table and be taken out by QFETCH. The macro
// specializes a template of the global namespace, so it stands outside the unnamed one.
Q_DECLARE_METATYPE(QList<Posted>)

class BrowserLinkTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    // Qt Test calls initTestCase once before the first test, and init and cleanup around each test
    // function and each row of its table. Every row therefore starts with a new frame, launcher
    // and link.
    void initTestCase();
    void init();
    void cleanup();

    void titleIsTakenOnce();
    void launcherCommands_data();
    void launcherCommands();
    void closingBrowserRefusesCommands();
    void handOverOpensOnceInARow();
    void badHandOverOpensNothing_data();
    void badHandOverOpensNothing();
    void noticesReachTheDialogsWithTheirArguments();
    void progressNeedsAnOpenWindow();
    void resultNotices_data();
    void resultNotices();
    void timerRunsTheSchedule();
    void timerWakesOnlyWhenACheckIsDue();

    void dueRequest_data();
    void dueRequest();
    void periodicChecksAreSpaced();
    void checksAtStartOnlyKeepTheCounterAtZero();

    void optionsRead_data();
    void optionsRead();
    void optionsSaveAndReadBack();
    void optionsNotSavedDuringStartup();

private:
    // Posts a marker to the fake frame and waits for it; every message
    // posted before it has then arrived.
    QList<Posted> frameMessages();
    // The same for the fake launcher: commands posted before the marker.

    QScopedPointer<TestHome> m_home;
    // The frame and the launcher are what the link talks to. They are made before it and released
    // after it.
    std::unique_ptr<FakeWindow> m_frame;
    QScopedPointer<CTaliroComDlg> m_link;
    std::unique_ptr<LauncherEnd> m_launcher;
    // Filled by the fake frame with the addresses it was asked to open, oldest first.
    QStringList m_opened;
    // The link keeps a pointer to this object, so cleanup drops the link while the object still
    // exists.
    FakeNotices m_notices;
};

// The save gate set here stays for the whole run. SaveAutoUpdateOptions succeeds or refuses
// depending on the startup flag, which optionsNotSavedDuringStartup turns on and cleanup turns
// off.
void BrowserLinkTest::initTestCase()
{
    m_home.reset(new TestHome);
    // As the application does: options wait while the frame starts.
    SetOptionsSaveGate(&IsStartupInProgress);
}

void BrowserLinkTest::init()
{
    // This init hides the one of the base class, and Qt Test calls only this one, so the base step
    // has to be called by hand.
    TaliroTestCase::init();
    m_opened.clear();
    // Empties the call list, closes the pretend progress window and sets the answer back to no.
    m_notices = FakeNotices();
    m_frame = LauncherEnd::PageOpeningFrame(m_opened);
    m_launcher = std::make_unique<LauncherEnd>();
    QVERIFY(m_launcher->Listen());
    m_link.reset(new CTaliroComDlg);
    // Create fails while another window holds the link title, so it works here only because
    // cleanup has already released the link of the test before.
    QVERIFY(m_link->Create());
    m_link->SetUpdateNotices(&m_notices);
    // The options are one shared object. Without the reset, a test that turned automatic
    // installing off would change which dialogs the next one sees.
    GetAutoUpdateOptions().Reset();
}

void BrowserLinkTest::cleanup()
{
    // The link goes first, because while it exists it can still send to the launcher and the
    // frame.
    m_link.reset();
    m_launcher.reset();
    m_frame.reset();
    // A failing QVERIFY leaves its test at once, so the flags are put back here, where Qt Test
    // comes in either case, and not at the end of the tests that set them.
    SetTearingDown(false);
    SetImmediateDestruction(false);
    SetStartupInProgress(false);
    // The handler set by badHandOverOpensNothing refers to a local list of that function. It must
    // be gone before anything else can report an error.
    SetErrorMsgHandler({});
    // Removes a hand-over file that a failed test left behind, so that the next one does not find
    // its address. When there is none, remove just returns false.
    QFile::remove(Platform::dataPath(u"temp.url"_s));
}

// Returns what reached the frame since the last call, without the marker. Posted messages keep
// their order, so once the marker is the newest call, everything posted earlier is in the list. An
// empty result therefore means that nothing was sent, not that it is still on its way.
QList<Posted> BrowserLinkTest::frameMessages()
{
    Platform::Messenger::postMessage(m_frame->handle(), Sentinel, 0, 0);
    const auto arrived = [this] { return !m_frame->calls.isEmpty() && m_frame->calls.last().msg == Sentinel; };
    // A timeout only prints a warning. The method then returns what did arrive, and the caller's
    // comparison decides the test.
    if (!QTest::qWaitFor(arrived, 10000))
        qWarning("the frame's marker did not arrive");
    QList<Posted> result;
    for (const FakeWindow::Call &call : m_frame->calls) {
        if (call.msg != Sentinel)
            result.append({call.msg, call.wParam, call.lParam});
    }
    // Forgetting the calls lets a test ask several times and get just the newer messages, as each
    // round of handOverOpensOnceInARow does.
    m_frame->calls.clear();
    return result;
}

// The link title works as a lock for one browser. Asking the holder to create itself again
// succeeds, while a second object is turned away and leaves the first one answering.
void BrowserLinkTest::titleIsTakenOnce()
{
    QCOMPARE(m_link->windowTitle(), BrowserWindowTitle);
    QVERIFY(!m_link->isVisible());
    QVERIFY(Platform::Link::exists(BrowserWindowTitle));
    QVERIFY(m_link->Create());

    CTaliroComDlg second;
    // Has to come before the call that prints the warning. It also makes the warning compulsory:
    // the test fails if Create is refused without this text.
    QTest::ignoreMessage(QtWarningMsg, "another window holds the browser's link title");
    QVERIFY(!second.Create());
    QCOMPARE(sendOverLink(CTaliroComDlg::SecondStart, 0), 1);
}

// Replies tell the launcher how its command fared: 1 for a code the link knows, even one it does
// nothing with, and 5 for one it does not know. An empty frame list is a claim too, that no
// message was sent.
void BrowserLinkTest::launcherCommands_data()
{
    QTest::addColumn<quint64>("command");
    QTest::addColumn<qint64>("argument");
    QTest::addColumn<int>("reply");
    QTest::addColumn<QList<Posted>>("frame");
    // The lParam of 0 marks a restart that came over the link. A restart that the person agreed to
    // in a dialog carries 1, as in resultNotices_data.
    const Posted restart{Message::MainFrame::RunCommand, Command::Restart, 0};
    const Posted raise{Message::ShowFrame, Message::WParamOf(Message::MainFrame::ShowKind::Restore),
                       Message::LParamOf(Message::MainFrame::ShowCode::Restore)};
    QTest::newRow("restart") << quint64(CTaliroComDlg::RunBrowserCommand) << qint64(CTaliroComDlg::RestartArgument) << 1 << QList<Posted>{restart};
    // The start command acts only on RestartArgument. With 1 it is still answered with 1, but
    // nothing goes to the frame.
    QTest::newRow("start command, other argument") << quint64(CTaliroComDlg::RunBrowserCommand) << qint64(1) << 1 << QList<Posted>{};
    QTest::newRow("second start raises the frame") << quint64(CTaliroComDlg::SecondStart) << qint64(0) << 1 << QList<Posted>{raise};
    QTest::newRow("ignored code") << quint64(CTaliroComDlg::IgnoredCode) << qint64(5) << 1 << QList<Posted>{};
    QTest::newRow("low code ignored") << quint64(CTaliroComDlg::LastIgnoredCode) << qint64(5) << 1 << QList<Posted>{};
    QTest::newRow("unknown code") << quint64(1500) << qint64(5) << 5 << QList<Posted>{};
    QTest::newRow("launcher's own command") << quint64(LauncherCommand::Exit) << qint64(0) << 5 << QList<Posted>{};
    // The low 32 bits of this code are exactly SecondStart. If the command were cut to 32 bits on
    // the way, the frame would be raised and the reply would be 1, so the 5 shows that the full 64
    // bits are looked at.
    QTest::newRow("code beyond 32 bits") << (quint64(1) << 40 | CTaliroComDlg::SecondStart) << qint64(0) << 5 << QList<Posted>{};
}

void BrowserLinkTest::launcherCommands()
{
    QFETCH(quint64, command);
    QFETCH(qint64, argument);
    QFETCH(int, reply);
    QFETCH(QList<Posted>, frame);
    QCOMPARE(sendOverLink(command, argument), reply);
    QCOMPARE(frameMessages(), frame);
    QVERIFY(m_notices.calls.isEmpty());
}

// Both codes get a 1 from a running browser, as other tests show. While it is being torn down they
// get 2, and neither the frame nor the dialogs hear of them.
void BrowserLinkTest::closingBrowserRefusesCommands()
{
    SetTearingDown(true);
    QCOMPARE(sendOverLink(CTaliroComDlg::SecondStart, 0), 2);
    QCOMPARE(sendOverLink(CTaliroComDlg::TaskStarted, 100), 2);
    QVERIFY(frameMessages().isEmpty());
    QVERIFY(m_notices.calls.isEmpty());
}

// The address travels in the file temp.url and the command only says that it is there. The same
// address three times running opens at the first and third hand-over: the second is swallowed as a
// repeat, and after that the address counts as new again.
void BrowserLinkTest::handOverOpensOnceInARow()
{
    const QString url = u"https://example.com/page?a=1&b=2"_s;
    const QString tempUrl = Platform::dataPath(u"temp.url"_s);
    // Unlike the raise for a second start, this one carries lParam 0 instead of the restore code.
    const Posted raise{Message::ShowFrame, Message::WParamOf(Message::MainFrame::ShowKind::Restore), 0};
    // Pages opened in total after each round: the first opens one, the repeat adds none, the third
    // makes it two.
    const QList<int> expectedOpened{1, 1, 2};
    for (int round = 0; round < 3; ++round) {
        QVERIFY(WriteTempUrlFile(url));
        QVERIFY(LauncherEnd::Post(CTaliroComDlg::OpenHandOver, 0));
        // The removed file is the sign that the command was handled. In the second round the count
        // is already 1 before anything happens, so waiting for the count alone would prove
        // nothing.
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(tempUrl), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(m_opened.size(), expectedOpened[round], 10000);
        // The frame is raised before any other message goes to it, and that holds in the second
        // round as well, where no page is opened.
        QCOMPARE(frameMessages().first(), raise);
    }
    QCOMPARE(m_opened, QStringList({url, url}));

    // Another address in between lets the first one open again.
    for (const QString &next : {u"https://example.org/"_s, url}) {
        QVERIFY(WriteTempUrlFile(next));
        QVERIFY(LauncherEnd::Post(CTaliroComDlg::OpenHandOver, 0));
        // The last opened address differs from the next one at the start of each pass, first url
        // against example.org and then the other way round, so an earlier page cannot satisfy the
        // wait.
        QTRY_COMPARE_WITH_TIMEOUT(m_opened.last(), next, 10000);
    }
}

void BrowserLinkTest::badHandOverOpensNothing_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("reported");
    QTest::newRow("scheme no view shows") << u"gopher://example.com/"_s << true;
    QTest::newRow("shell folder name") << u"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}"_s << true;
    QTest::newRow("empty file") << QString() << false;
    QTest::newRow("no file") << u"<none>"_s << false;
}

void BrowserLinkTest::badHandOverOpensNothing()
{
    QFETCH(QString, content);
    QFETCH(bool, reported);
    QStringList errors;
    // The handler collects the error texts in a local list instead of showing them, so it is only
    // valid while this function runs.
    SetErrorMsgHandler([&errors](const QString &text, void *) { errors.append(text); });
    if (content != u"<none>"_s)
        QVERIFY(WriteTempUrlFile(content));

    // The message goes straight into the link window, so the reply, the file and the error list
    // can be checked right away. All four rows reply 2.
    QCOMPARE(m_link->messageProc(CTaliroComDlg::OpenHandOver, 0, 0), 2);
    // A refused address does not stay in the file either, where a later command could pick it up
    // again.
    QVERIFY(!QFile::exists(Platform::dataPath(u"temp.url"_s)));
    QVERIFY(frameMessages().isEmpty());
    QVERIFY(m_opened.isEmpty());
    QCOMPARE(errors.size(), reported ? 1 : 0);
    // The message quotes the refused address after a colon and an empty line, so the person can
    // see what was turned down.
    if (reported)
        QVERIFY(errors.first().contains(u":\n\n"_s + content));
}

// Each notice reaches its own dialog call with the number unchanged. CheckFailed is the exception:
// reason 0 means that nothing newer was found and becomes NothingNewer, while 12641 arrives as a
// failure with that number.
void BrowserLinkTest::noticesReachTheDialogsWithTheirArguments()
{
    // With automatic installing on and no manual check, NewerFound and CheckFailed with 0 would
    // pass without a dialog, and the expected list would be shorter.
    GetAutoUpdateOptions().SetAutoInstall(false);
    const QList<std::pair<int, qint64>> notices{
        {CTaliroComDlg::TaskStarted, 7340032}, {CTaliroComDlg::TaskStatus, 10527},
        {CTaliroComDlg::TaskProgress, 5000000}, {CTaliroComDlg::InstallEnded, 1}, {CTaliroComDlg::TaskEnded, 1},
        {CTaliroComDlg::CheckFailed, 0}, {CTaliroComDlg::CheckFailed, 12641}, {CTaliroComDlg::NewerFound, 0},
        {CTaliroComDlg::RestartNeeded, 0}, {CTaliroComDlg::Installed, 0}, {CTaliroComDlg::LauncherBusy, 0},
    };
    // The posts do not wait for a reply. They are handled in the order they were sent, so one
    // comparison of the whole list at the end checks the order as well.
    for (const auto &[code, argument] : notices)
        QVERIFY(LauncherEnd::Post(quint64(code), argument));
    const QStringList expected{
        u"TaskStarted 7340032"_s, u"StatusText 10527"_s, u"Progress 5000000"_s, u"InstallEnded 1"_s,
        u"TaskEnded 1"_s, u"NothingNewer"_s, u"CheckFailed 12641"_s, u"AskDownloadNewer"_s, u"AskRestart"_s, u"Installed"_s,
        u"LauncherBusy"_s,
    };
    QTRY_COMPARE_WITH_TIMEOUT(m_notices.calls, expected, 10000);
}

void BrowserLinkTest::progressNeedsAnOpenWindow()
{
    // Each step is a code, its argument and the expected reply. The first three come before
    // TaskStarted and get 2, the next five run from TaskStarted to TaskEnded and get 1, and the
    // last finds the window closed again and gets 2.
    const QList<std::tuple<int, qint64, int>> steps{
        {CTaliroComDlg::TaskProgress, 10, 2}, {CTaliroComDlg::TaskStatus, 10651, 2},
        {CTaliroComDlg::InstallEnded, 1, 2}, {CTaliroComDlg::TaskStarted, 500, 1},
        {CTaliroComDlg::TaskProgress, 100, 1}, {CTaliroComDlg::TaskStatus, 10652, 1},
        {CTaliroComDlg::InstallEnded, 2, 1}, {CTaliroComDlg::TaskEnded, 1, 1}, {CTaliroComDlg::TaskProgress, 200, 2},
    };
    for (const auto &[code, argument, reply] : steps)
        QCOMPARE(m_link->messageProc(quint32(code), 0, argument), reply);
    // Nine steps give nine calls. The refusals come from the dialogs' own answer, so the link
    // passes a notice on even when no window is open.
    QCOMPARE(m_notices.calls.size(), steps.size());
}

// A check result (CheckFailed, NewerFound) stays silent only when updates install alone and nobody
// asked for the check. RestartNeeded and Installed look at automatic installing alone and stay
// silent even after a manual check. LauncherBusy is shown with automatic installing on too. An
// empty text in the "shown" column means no dialog, and a declined question replies 2.
void BrowserLinkTest::resultNotices_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("autoInstall");
    QTest::addColumn<bool>("manualCheck");
    QTest::addColumn<bool>("userSaysYes");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("reply");
    QTest::addColumn<QStringList>("launcher");
    QTest::addColumn<QList<Posted>>("frame");
    QTest::addColumn<bool>("immediateDestruction");

    const QStringList none;
    // Written the way the fake launcher lists what it received: the command, a space and the
    // argument.
    const QStringList download{u"%1 %2"_s.arg(LauncherCommand::Update).arg(LauncherCommand::DownloadNewer)};
    const QList<Posted> quiet;
    const QList<Posted> restart{{Message::MainFrame::RunCommand, Command::Restart, 1}};
    QTest::newRow("nothing newer, installs alone") << int(CTaliroComDlg::CheckFailed) << true << false << false << QString() << 1 << none << quiet << false;
    QTest::newRow("nothing newer, asked for") << int(CTaliroComDlg::CheckFailed) << true << true << false << u"NothingNewer"_s << 1 << none << quiet << false;
    QTest::newRow("nothing newer, installs on request") << int(CTaliroComDlg::CheckFailed) << false << false << false << u"NothingNewer"_s << 1 << none << quiet << false;
    QTest::newRow("newer, installs alone") << int(CTaliroComDlg::NewerFound) << true << false << false << QString() << 1 << download << quiet << false;
    QTest::newRow("newer, asked for, accepted") << int(CTaliroComDlg::NewerFound) << true << true << true << u"AskDownloadNewer"_s << 1 << download << quiet << false;
    QTest::newRow("newer, declined") << int(CTaliroComDlg::NewerFound) << false << false << false << u"AskDownloadNewer"_s << 2 << none << quiet << false;
    // The person would say yes here, but is not asked. No restart goes to the frame; what changes
    // is the flag for immediate destruction.
    QTest::newRow("restart, installs alone") << int(CTaliroComDlg::RestartNeeded) << true << true << true << QString() << 1 << none << quiet << true;
    QTest::newRow("restart accepted") << int(CTaliroComDlg::RestartNeeded) << false << false << true << u"AskRestart"_s << 1 << none << restart << false;
    QTest::newRow("restart declined") << int(CTaliroComDlg::RestartNeeded) << false << true << false << u"AskRestart"_s << 2 << none << quiet << false;
    QTest::newRow("installed, alone") << int(CTaliroComDlg::Installed) << true << true << false << QString() << 1 << none << quiet << false;
    QTest::newRow("installed, on request") << int(CTaliroComDlg::Installed) << false << false << false << u"Installed"_s << 1 << none << quiet << false;
    QTest::newRow("launcher busy") << int(CTaliroComDlg::LauncherBusy) << true << false << false << u"LauncherBusy"_s << 1 << none << quiet << false;
}

void BrowserLinkTest::resultNotices()
{
    QFETCH(int, code);
    QFETCH(bool, autoInstall);
    QFETCH(bool, manualCheck);
    QFETCH(bool, userSaysYes);
    QFETCH(QString, shown);
    QFETCH(int, reply);
    QFETCH(QStringList, launcher);
    QFETCH(QList<Posted>, frame);
    QFETCH(bool, immediateDestruction);
    AutoUpdateOptions &options = GetAutoUpdateOptions();
    options.SetAutoInstall(autoInstall);
    options.SetManualCheck(manualCheck);
    // Set before the message, because the question is asked and answered within messageProc.
    m_notices.answer = userSaysYes;

    QCOMPARE(m_link->messageProc(quint32(code), 0, 0), reply);
    QCOMPARE(m_notices.calls, shown.isEmpty() ? QStringList() : QStringList{shown});
    QCOMPARE(m_launcher->Received(), launcher);
    QCOMPARE(frameMessages(), frame);
    // cleanup sets this flag back to false after each row, so a true here comes from the one
    // command just handled.
    QCOMPARE(IsImmediateDestruction(), immediateDestruction);
    // Only the check results clear a manual check.
    QCOMPARE(options.IsManualCheck(), manualCheck && (code == CTaliroComDlg::RestartNeeded || code == CTaliroComDlg::Installed
                                                     || code == CTaliroComDlg::LauncherBusy));
}

// A link that was not created has no threshold yet (-1) and draws one at its first tick. Ticks are
// fed in by hand, so hours of waiting pass in a moment.
void BrowserLinkTest::timerRunsTheSchedule()
{
    // The first threshold is drawn when the link starts its schedule.
    CTaliroComDlg link;
    QCOMPARE(link.Schedule().ThresholdMinutes(), -1);
    QVERIFY(m_link->Schedule().ThresholdMinutes() >= 5);

    // A check that is due goes to the launcher with the install choice.
    AutoUpdateOptions &options = GetAutoUpdateOptions();
    options.SetAutoInstall(false);
    // These are 3841 ticks of one second. The first check comes after 64 minutes at the latest,
    // which is tick 3841, and the next one at least 2880 minutes later, so the loop sees exactly
    // one request.
    for (int tick = 0; tick < 64 * 60 + 1; ++tick)
        link.messageProc(Platform::TimerMessage, CTaliroComDlg::TimerId, 0);
    QCOMPARE(m_launcher->Received(),
             QStringList{u"%1 %2"_s.arg(LauncherCommand::Update).arg(AutoUpdateOptions::CheckOnlyRequest)});
    // Another timer's ticks are not the schedule's.
    const int threshold = link.Schedule().ThresholdMinutes();
    link.messageProc(Platform::TimerMessage, CTaliroComDlg::TimerId + 1, 0);
    QCOMPARE(link.Schedule().ThresholdMinutes(), threshold);
    // The check has drawn a new and much longer wait, which the foreign timer's tick above left as
    // it was.
    QVERIFY(threshold >= 2880);
}

// The schedule's timer sleeps until a check is due and runs the seconds it
// stood for; without periodic checks it does not run at all.
void BrowserLinkTest::timerWakesOnlyWhenACheckIsDue()
{
    AutoUpdateOptions &options = GetAutoUpdateOptions();
    options.SetAutoUpdate(true);
    options.SetUpdateCheck(AutoUpdateOptions::PeriodicCheck);
    GetOptionsModel().Commit(options);
    // Reads the timer that is really running for the link window; -1 means that none is.
    const auto interval = [this] { return Platform::Messenger::timerInterval(m_link->handle(), CTaliroComDlg::TimerId); };
    // The check falls on the tick after the threshold's last second. A threshold of 5 minutes
    // gives 5 * 60 + 1 = 301 tick lengths.
    const auto dueIn = [this] { return (m_link->Schedule().ThresholdMinutes() * 60 + 1) * CTaliroComDlg::TimerIntervalMs; };
    const int threshold = m_link->Schedule().ThresholdMinutes();
    QVERIFY(threshold >= UpdateCheckSchedule::FirstDelayMinutes);
    QCOMPARE(interval(), dueIn());

    options.SetAutoUpdate(false);
    // Changing the options object alone is not enough. The timer is set anew when the options are
    // committed, so each change here is followed by a Commit before the interval is read.
    GetOptionsModel().Commit(options);
    QCOMPARE(interval(), -1);
    options.SetAutoUpdate(true);
    options.SetUpdateCheck(AutoUpdateOptions::CheckAtStart);
    GetOptionsModel().Commit(options);
    QCOMPARE(interval(), -1);
    options.SetUpdateCheck(AutoUpdateOptions::PeriodicCheck);
    GetOptionsModel().Commit(options);
    QCOMPARE(interval(), dueIn());
    // Switching the periodic checks off and on again keeps the drawn threshold and starts the full
    // wait over. It does not draw a new one.
    QCOMPARE(m_link->Schedule().ThresholdMinutes(), threshold);

    // One tick stands for the whole sleep, so this single message brings the check at once,
    // however long the threshold was.
    m_link->messageProc(Platform::TimerMessage, CTaliroComDlg::TimerId, 0);
    QCOMPARE(m_launcher->Received(), QStringList{u"%1 %2"_s.arg(LauncherCommand::Update).arg(options.CheckRequest())});
    QVERIFY(m_link->Schedule().ThresholdMinutes() >= UpdateCheckSchedule::NextDelayMinutes);
    // The tick that asked is the first second of the next wait.
    QCOMPARE(interval(), dueIn() - CTaliroComDlg::TimerIntervalMs);
}

// In the updateCheck column 0 is the periodic check and 1 the check at program start. The
// threshold itself counts as reached: 30 of 30 minutes asks, 29 does not. A request of 0 means
// nothing to ask for, and 5000 minutes do not change that when updates are off or wait for the
// next start.
void BrowserLinkTest::dueRequest_data()
{
    QTest::addColumn<bool>("autoUpdate");
    QTest::addColumn<int>("updateCheck");
    QTest::addColumn<bool>("autoInstall");
    QTest::addColumn<int>("elapsed");
    QTest::addColumn<int>("threshold");
    QTest::addColumn<int>("request");
    QTest::newRow("periodic, reached, installs") << true << 0 << true << 30 << 30 << int(AutoUpdateOptions::CheckAndInstallRequest);
    QTest::newRow("periodic, past, only checks") << true << 0 << false << 31 << 30 << int(AutoUpdateOptions::CheckOnlyRequest);
    QTest::newRow("periodic, not yet") << true << 0 << true << 29 << 30 << 0;
    QTest::newRow("at start only") << true << 1 << true << 5000 << 30 << 0;
    QTest::newRow("updates off") << false << 0 << true << 5000 << 30 << 0;
}

void BrowserLinkTest::dueRequest()
{
    QFETCH(bool, autoUpdate);
    QFETCH(int, updateCheck);
    QFETCH(bool, autoInstall);
    QFETCH(int, elapsed);
    QFETCH(int, threshold);
    QFETCH(int, request);
    AutoUpdateOptions options;
    options.SetAutoUpdate(autoUpdate);
    options.SetUpdateCheck(updateCheck);
    options.SetAutoInstall(autoInstall);
    QCOMPARE(UpdateCheckSchedule::DueRequest(options, elapsed, threshold), request);
}

// Ticks a schedule with default options second by second and notes when it asks. Those defaults
// must have updates on and periodic, or the loop would end without two checks.
void BrowserLinkTest::periodicChecksAreSpaced()
{
    AutoUpdateOptions options;
    UpdateCheckSchedule schedule;
    QList<int> checkedAt;
    // Long enough for the latest possible second check: the first by second 3840 and the longest
    // gap of 4326 * 60 = 259560 seconds make 263400, below the 263462 counted here.
    const int horizon = 64 * 60 + 2 + 4327 * 60;
    for (int second = 0; second < horizon && checkedAt.size() < 2; ++second) {
        if (schedule.Tick(options))
            checkedAt.append(second);
    }
    QCOMPARE(checkedAt.size(), 2);
    // The first check falls between 5 and 64 minutes after the start, both ends included.
    QVERIFY2(checkedAt[0] >= 5 * 60 && checkedAt[0] <= 64 * 60, qPrintable(QString::number(checkedAt[0])));
    const int gap = checkedAt[1] - checkedAt[0];
    // The next one follows 2880 to 4326 minutes after the first, which is 172800 to 259560
    // seconds.
    QVERIFY2(gap >= 2880 * 60 && gap <= 4326 * 60, qPrintable(QString::number(gap)));
}

void BrowserLinkTest::checksAtStartOnlyKeepTheCounterAtZero()
{
    AutoUpdateOptions options;
    options.SetUpdateCheck(AutoUpdateOptions::CheckAtStart);
    UpdateCheckSchedule schedule;
    // Five hours are 18000 ticks, well beyond the 64 minutes within which a periodic schedule
    // would have asked for the first time.
    for (int second = 0; second < 5 * 3600; ++second)
        QCOMPARE(schedule.Tick(options), 0);
    QCOMPARE(schedule.Elapsed().GetTotalSeconds(), 0);

    // Switched to periodic checks, the counting starts then.
    options.SetUpdateCheck(AutoUpdateOptions::PeriodicCheck);
    schedule.Tick(options);
    // One second and not 18001: the time spent in the other mode is not counted towards the first
    // periodic check.
    QCOMPARE(schedule.Elapsed().GetTotalSeconds(), 1);
}

// The items are the lines between the section's tags. What is missing from them keeps its default,
// here periodic checks with installing and updating on.
void BrowserLinkTest::optionsRead_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("updateCheck");
    QTest::addColumn<bool>("autoInstall");
    QTest::addColumn<bool>("autoUpdate");
    QTest::newRow("empty section keeps defaults") << QStringList() << 0 << true << true;
    QTest::newRow("all set") << QStringList{
        u"<property id=\"update_check\" option=\"program_start\"/>"_s,
        u"<property id=\"auto_install\" enable=\"false\"/>"_s,
        u"<property id=\"auto_update\" enable=\"false\"/>"_s,
    } << 1 << false << false;
    // An option that is present but unknown is not the same as a missing one. It reads as 1, the
    // check at start, although the default is 0.
    QTest::newRow("unknown option reads as at start") << QStringList{u"<property id=\"update_check\" option=\"hourly\"/>"_s}
                                                      << 1 << true << true;
    // The comparison is by exact case, so "TRUE" switches updates off even though the default is
    // on.
    QTest::newRow("only exact true enables") << QStringList{u"<property id=\"auto_update\" enable=\"TRUE\"/>"_s}
                                             << 0 << true << false;
    // The id has to match as a whole: "auto_installer" only begins like a known id. The second
    // line has its familiar-looking word in the option and not in the id.
    QTest::newRow("other ids ignored") << QStringList{u"<property id=\"auto_installer\" enable=\"false\"/>"_s,
                                                      u"<property id=\"x\" option=\"auto_check\" enable=\"false\"/>"_s}
                                       << 0 << true << true;
}

void BrowserLinkTest::optionsRead()
{
    QFETCH(QStringList, items);
    QFETCH(int, updateCheck);
    QFETCH(bool, autoInstall);
    QFETCH(bool, autoUpdate);
    XmlObj::Lines document;
    // Each Insert with -1 puts its line after those already there, so the tags and items end up in
    // reading order.
    document.Insert(u"<gui>"_s, -1);
    document.Insert(u"\t<options_auto_update>"_s, -1);
    for (const QString &item : items)
        document.Insert(u"\t\t"_s + item, -1);
    document.Insert(u"\t</options_auto_update>"_s, -1);
    document.Insert(u"</gui>"_s, -1);
    *GetDatabase(CDatabaseManager::Gui) = document;

    // Turned on first so that the last check means something: loading the options ends a manual
    // check that was under way.
    GetAutoUpdateOptions().SetManualCheck(true);
    QVERIFY(LoadAutoUpdateOptions());
    const AutoUpdateOptions &options = GetAutoUpdateOptions();
    QCOMPARE(options.GetUpdateCheck(), updateCheck);
    QCOMPARE(options.IsAutoInstall(), autoInstall);
    QCOMPARE(options.IsAutoUpdate(), autoUpdate);
    QVERIFY(!options.IsManualCheck());
}

void BrowserLinkTest::optionsSaveAndReadBack()
{
    // Replaces whatever document an earlier test left in the Gui database.
    QVERIFY(CreateDefaultDatabase(CDatabaseManager::Gui));
    AutoUpdateOptions &options = GetAutoUpdateOptions();
    options.SetUpdateCheck(AutoUpdateOptions::CheckAtStart);
    options.SetAutoInstall(false);
    QVERIFY(SaveAutoUpdateOptions());
    XmlObj::Lines section;
    // The section comes back with its two tags and without the indentation, so the expected lines
    // start at the bracket.
    QVERIFY(XmlObj::ReadXmlSection(options.GetBeginTag(), options.GetEndTag(), GetDatabase(CDatabaseManager::Gui),
                                   &section));
    const QStringList expected{
        u"<options_auto_update>"_s,
        u"<property id=\"update_check\" option=\"program_start\"/>"_s,
        u"<property id=\"auto_install\" enable=\"false\"/>"_s,
        u"<property id=\"auto_update\" enable=\"true\"/>"_s,
        u"</options_auto_update>"_s,
    };
    QCOMPARE(QStringList(section.GetList().begin(), section.GetList().end()), expected);

    // Saved twice, the section still holds three items.
    QVERIFY(SaveAutoUpdateOptions());
    QVERIFY(LoadAutoUpdateOptions());
    QCOMPARE(options.GetUpdateCheck(), int(AutoUpdateOptions::CheckAtStart));
    QVERIFY(!options.IsAutoInstall());
    QVERIFY(options.IsAutoUpdate());
}

void BrowserLinkTest::optionsNotSavedDuringStartup()
{
    QVERIFY(CreateDefaultDatabase(CDatabaseManager::Gui));
    // Copied by value. A reference would follow the database, and the comparison at the end would
    // hold the document against itself.
    const XmlObj::Lines before = *GetDatabase(CDatabaseManager::Gui);
    // A real change, which would turn the auto_update line to "false" if the save got through.
    // Without it, an unchanged document would prove nothing.
    GetAutoUpdateOptions().SetAutoUpdate(false);
    SetStartupInProgress(true);
    QVERIFY(!SaveAutoUpdateOptions());
    const XmlObj::Lines &after = *GetDatabase(CDatabaseManager::Gui);
    QVERIFY(after.GetList() == before.GetList());
}

// The class has Q_OBJECT inside a .cpp file, so the moc file is included after it. Qt Test finds
// the private slots through that meta-object and runs them in the order they are declared.
TALIRO_TEST_MAIN(BrowserLinkTest)
#include "tst_browserlink.moc"
