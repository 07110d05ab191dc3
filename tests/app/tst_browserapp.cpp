/*
 * Tests the browser's application object and the program state around it: text size and synch
 * flag, the values written for the hosted control, the message pump, the start without a launcher,
 * exceptions in message handlers and the termination signal. init() resets shared state and makes
 * a new TestHome before each test and data row, so the "missing" rows do not meet values stored
 * earlier. Posted messages arrive only through a pump or an event loop, so the tests pump or wait
 * before they count.
 */
#include "app/shell/CBrowserApp.h"
#include "app/shell/HostedControlSettings.h"
#include "app/shell/PumpPendingMessages.h"
#include "platform/TerminationSignal.h"
#include "app/webwindow/TextSizeProfile.h"
#include "core/program/ProgramEnd.h"
#include "core/windows/MainFrameState.h"
#include "gui/CTalMenu.h"
#include "platform/DataFolder.h"
#include "platform/MessageReceiver.h"
#include "platform/Messenger.h"
#include "platform/Registry.h"
#include "platform/ThreadMessageHandler.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"

#include <QtTest>

#include <csignal>
#include <stdexcept>

using namespace Qt::StringLiterals;
using Platform::Registry;
using Platform::RegistryValue;

namespace {

// Counts its messages; message 7 throws.
class Receiver : public Platform::MessageReceiver
{
public:
    // Throws before it counts, so received holds only the messages handled to the end.
    Platform::LResult messageProc(quint32 msg, Platform::WParam, Platform::LParam) override
    {
        if (msg == 7)
            throw std::runtime_error("handler failed on purpose");
        ++received;
        return 1;
    }
    int received = 0;
};

// The same as a message context on the main thread (a web window's thread).
class ThreadReceiver : public Platform::ThreadMessageHandler
{
public:
    void threadMessageProc(quint32 msg, Platform::WParam, Platform::LParam) override
    {
        if (msg == 7)
            throw std::runtime_error("handler failed on purpose");
        ++received;
    }
    int received = 0;
};

} // namespace

class BrowserAppTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    // QtTest runs the test slots in order, with init() and cleanup() around each test and each
    // data row; a slot ending in _data feeds the test of the same name.
    void init();
    void cleanup();
    void textSizeRead_data();
    void textSizeRead();
    void textSizeWrittenAtExit_data();
    void textSizeWrittenAtExit();
    void synchFlagRead_data();
    void synchFlagRead();
    void controlSettingsWritten_data();
    void controlSettingsWritten();
    void controlSettingsReachTheEngine();
    void pumpCodeServesPendingMessage();
    void pumpWaitsForAnOpenMenu();
    void withoutLauncherEndsQuietly();
    void priorityMessageOnMainThread();
    void handlerExceptionLoggedAndProgramGoesOn_data();
    void handlerExceptionLoggedAndProgramGoesOn();
    void terminationSignalReported();

private:
    std::unique_ptr<TestHome> m_home;
};

void BrowserAppTest::init()
{
    TaliroTestCase::init();
    m_home = std::make_unique<TestHome>();
    // pumpCodeServesPendingMessage() ends the program, and the tests after it need a pump that
    // still works.
    ProgramEnd::Reset();
    SetProgramTextSize(TextSizeProfile::DefaultSize);
    SetSynchText(true);
}

void BrowserAppTest::cleanup()
{
    m_home.reset();
}

void BrowserAppTest::textSizeRead_data()
{
    // The stored column tells a missing value from a stored 0: missing gives size 3, 0 gives size
    // 1. Stored numbers 0 to 4 are sizes 1 to 5, and the larger ones fall back to 3.
    QTest::addColumn<bool>("stored");
    QTest::addColumn<quint32>("number");
    QTest::addColumn<int>("size");
    QTest::newRow("missing") << false << 0u << 3;
    QTest::newRow("0 smallest") << true << 0u << 1;
    QTest::newRow("1") << true << 1u << 2;
    QTest::newRow("2 medium") << true << 2u << 3;
    QTest::newRow("3") << true << 3u << 4;
    QTest::newRow("4 largest") << true << 4u << 5;
    QTest::newRow("5 out of range") << true << 5u << 3;
    QTest::newRow("huge") << true << 0xFFFFFFFFu << 3;
}

void BrowserAppTest::textSizeRead()
{
    QFETCH(bool, stored);
    QFETCH(quint32, number);
    QFETCH(int, size);
    // Starts from 1, which only the "0 smallest" row expects, so in the others the size has to
    // come from Load().
    SetProgramTextSize(1);
    if (stored)
        QVERIFY(Registry::setNumber(TextSizeProfile::Key(), u"TextSize"_s, number));
    TextSizeProfile::Load();
    QCOMPARE(GetProgramTextSize(), size);
}

void BrowserAppTest::textSizeWrittenAtExit_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<quint32>("stored");
    QTest::newRow("1") << 1 << 0u;
    QTest::newRow("2") << 2 << 1u;
    QTest::newRow("3 as 2") << 3 << 2u;
    QTest::newRow("4") << 4 << 3u;
    QTest::newRow("5") << 5 << 4u;
    // Sizes outside 1 to 5 are stored as 2, the number of the medium size 3.
    QTest::newRow("0 out of range") << 0 << 2u;
    QTest::newRow("6 out of range") << 6 << 2u;
}

void BrowserAppTest::textSizeWrittenAtExit()
{
    QFETCH(int, size);
    QFETCH(quint32, stored);
    QCOMPARE(TextSizeProfile::StoredFromSize(size), stored);
    SetProgramTextSize(size);
    SetSynchText(false);
    QVERIFY(TextSizeProfile::Save());
    const QString key = TextSizeProfile::Key();
    QCOMPARE(Registry::value(key, u"TextSize"_s).type, RegistryValue::Number);
    // 99 is the fallback for a missing value and matches no row, so a value that was not written
    // fails.
    QCOMPARE(Registry::number(key, u"TextSize"_s, 99), stored);
    QCOMPARE(Registry::number(key, u"IEFontSize"_s, 99), stored);
    QCOMPARE(Registry::number(key, u"isSynchText"_s, 99), 0u);
    QCOMPARE(Registry::text(key, u"IEFixedFontName"_s), u"Courier"_s);
    QCOMPARE(Registry::text(key, u"IEPropFontName"_s), u"Comic Sans MS"_s);
    // What was written reads back as the same size.
    TextSizeProfile::Load();
    QCOMPARE(GetProgramTextSize(), size >= 1 && size <= 5 ? size : 3);
}

void BrowserAppTest::synchFlagRead_data()
{
    QTest::addColumn<bool>("stored");
    QTest::addColumn<quint32>("number");
    QTest::addColumn<bool>("synch");
    QTest::newRow("missing") << false << 0u << true;
    QTest::newRow("0") << true << 0u << false;
    QTest::newRow("1") << true << 1u << true;
    QTest::newRow("other non-zero") << true << 7u << true;
}

void BrowserAppTest::synchFlagRead()
{
    QFETCH(bool, stored);
    QFETCH(quint32, number);
    QFETCH(bool, synch);
    // Starts from the opposite of the expected flag, so Load() has to change it in every row, the
    // missing value included.
    SetSynchText(!synch);
    if (stored)
        QVERIFY(Registry::setNumber(TextSizeProfile::Key(), u"isSynchText"_s, number));
    TextSizeProfile::Load();
    QCOMPARE(IsSynchText(), synch);
}

void BrowserAppTest::controlSettingsWritten_data()
{
    QTest::addColumn<QString>("subKey");
    QTest::addColumn<QString>("name");
    QTest::addColumn<RegistryValue>("expected");
    // Only type and text are set; number and bytes keep a new RegistryValue's defaults, which the
    // test compares as well.
    const auto text = [](const char *value) {
        RegistryValue v;
        v.type = RegistryValue::Text;
        v.text = QString::fromLatin1(value);
        return v;
    };
    RegistryValue one;
    one.type = RegistryValue::Number;
    one.number = 1;
    RegistryValue zeroByte;
    zeroByte.type = RegistryValue::Bytes;
    zeroByte.bytes = QByteArray(1, '\0');
    const struct
    {
        const char *subKey;
        const char *name;
        RegistryValue value;
    } rows[] = {
        {"Main", "Use_DlgBox_Colors", text("no")},
        {"Main", "Display Inline Images", text("yes")},
        {"Main", "Display Inline Videos", text("yes")},
        {"Main", "Enable AutoImageResize", text("yes")},
        {"Main", "Enable Browser Extensions", text("yes")},
        {"Main", "AllowWindowReuse", one},
        {"Main", "Disable Script Debugger", text("yes")},
        {"Main", "SuppressScriptErrors", text("yes")},
        {"Main", "DisableScriptDebuggerIE", text("yes")},
        {"Main", "Error Dlg Displayed On Every Error", text("no")},
        {"Main", "Error Dlg Details Pane Open", text("no")},
        {"Main", "Use FormSuggest", text("yes")},
        {"Settings", "Anchor Color", text("0,0,255")},
        {"Settings", "Text Color", text("0,0,0")},
        {"Settings", "Background Color", text("255,255,255")},
        {"Settings", "Anchor Color Visited", text("128,0,128")},
        {"Settings", "Use Anchor Hover Color", text("yes")},
        {"International\\Scripts", "Default_Script", zeroByte},
    };
    for (const auto &row : rows)
        QTest::newRow(row.name) << QString::fromLatin1(row.subKey) << QString::fromLatin1(row.name) << row.value;
}

// What the engine has a setting for is read back from where the program
// wrote it: the inline pictures and videos.
void BrowserAppTest::controlSettingsReachTheEngine()
{
    QVERIFY(HostedControlSettings::Write());
    CWebProfile::ControlSettings settings = HostedControlSettings::EngineSettings();
    QVERIFY(settings.inlineImages && settings.inlineVideos);

    // Only the videos are turned off, which shows that the engine's settings follow the registry
    // and that the two are read apart from each other.
    QVERIFY(Registry::setText(HostedControlSettings::RootKey() + u"\\Main"_s, u"Display Inline Videos"_s, u"no"_s));
    settings = HostedControlSettings::EngineSettings();
    QVERIFY(settings.inlineImages);
    QVERIFY(!settings.inlineVideos);
}

void BrowserAppTest::controlSettingsWritten()
{
    QFETCH(QString, subKey);
    QFETCH(QString, name);
    QFETCH(RegistryValue, expected);
    // A user's edit is put right at the next start.
    const QString key = u"HKEY_CURRENT_USER\\Software\\Moravel\\Taliro Pro\\"_s + subKey;
    // The edit is a text for every row, so for the number and the byte value Write() has to
    // restore the type too.
    QVERIFY(Registry::setText(key, name, u"edited"_s));
    QVERIFY(HostedControlSettings::Write());
    const RegistryValue value = Registry::value(key, name);
    QCOMPARE(value.type, expected.type);
    QCOMPARE(value.text, expected.text);
    QCOMPARE(value.number, expected.number);
    QCOMPARE(value.bytes, expected.bytes);
}

void BrowserAppTest::pumpCodeServesPendingMessage()
{
    CBrowserApp app;
    Receiver receiver;
    receiver.createHandle();
    QVERIFY(Platform::Messenger::postMessage(receiver.handle(), 1, 0, 0));
    QCOMPARE(receiver.received, 0);
    // 0 means the code was served and 1 that it was not, as for code 2099 below and for the pump
    // after the program's end.
    QCOMPARE(app.Invoke(0, CBrowserApp::CodePump, nullptr), 0);
    QCOMPARE(receiver.received, 1);
    // Other codes are not the application's.
    QCOMPARE(app.Invoke(0, 2099, nullptr), 1);
    // Once the loop ends nothing is pumped any more.
    ProgramEnd::End();
    QVERIFY(Platform::Messenger::postMessage(receiver.handle(), 1, 0, 0));
    QCOMPARE(app.Invoke(0, CBrowserApp::CodePump, nullptr), 1);
    QVERIFY(!PumpPendingMessages());
    QCOMPARE(receiver.received, 1);
    receiver.destroyHandle();
}

void BrowserAppTest::pumpWaitsForAnOpenMenu()
{
    Receiver receiver;
    receiver.createHandle();
    CTalMenu menu;
    menu.InsertItem(-1, u"Item"_s, 1);
    menu.popup(QPoint(10, 10));
    // The message is posted only after this wait, because the wait runs the event loop and could
    // deliver it too early.
    QTRY_VERIFY(CTalMenu::IsTracking());
    // The menu's own loop serves what waits; the pump leaves it there.
    QVERIFY(Platform::Messenger::postMessage(receiver.handle(), 1, 0, 0));
    // True says that the program goes on, not that a message was served: the count is still 0.
    QVERIFY(PumpPendingMessages());
    QCOMPARE(receiver.received, 0);
    menu.hide();
    QVERIFY(!CTalMenu::IsTracking());
    QVERIFY(PumpPendingMessages());
    QCOMPARE(receiver.received, 1);
    receiver.destroyHandle();
}

void BrowserAppTest::withoutLauncherEndsQuietly()
{
    CBrowserApp app;
    // No launcher end is set up here, so the start is refused: there is no main frame, and
    // ExitInstance() gives back the code it was handed.
    QVERIFY(!app.InitInstance());
    QVERIFY(!app.GetMainFrame());
    QCOMPARE(app.ExitInstance(CBrowserApp::ExitNotStarted), int(CBrowserApp::ExitNotStarted));
    // No database, registry or log file was made.
    QCOMPARE(QDir(Platform::dataFolder()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
}

void BrowserAppTest::priorityMessageOnMainThread()
{
    CBrowserApp app;
    // The result is left unchecked: withoutLauncherEndsQuietly() shows that it is false with no
    // launcher, and the main thread's id has to be there even so.
    app.InitInstance();
    QVERIFY(GetMainThreadId() != 0);
    QCOMPARE(GetMainThreadId(), app.threadId());
    // The last argument carries the priority. Two values are sent in turn, so one that already
    // stood there cannot pass for the message's effect.
    QVERIFY(Platform::Messenger::postThreadMessage(GetMainThreadId(), Message::MainFrame::ThreadPriority, 0, 1));
    QTRY_COMPARE(app.GetThreadPriority(), 1);
    QVERIFY(Platform::Messenger::postThreadMessage(GetMainThreadId(), Message::MainFrame::ThreadPriority, 0, 2));
    QTRY_COMPARE(app.GetThreadPriority(), 2);
}

void BrowserAppTest::handlerExceptionLoggedAndProgramGoesOn_data()
{
    QTest::addColumn<bool>("threadMessage");
    QTest::newRow("window message") << false;
    QTest::newRow("thread message") << true;
}

void BrowserAppTest::handlerExceptionLoggedAndProgramGoesOn()
{
    QFETCH(bool, threadMessage);
    CBrowserApp app;
    app.InitInstance();
    Receiver receiver;
    receiver.createHandle();
    ThreadReceiver context;
    const Platform::ThreadId contextId = context.createThreadId();
    if (threadMessage) {
        // Message 7 throws and message 1 follows it to the same receiver; a count of 1 shows that
        // delivery went on after the exception.
        QVERIFY(Platform::Messenger::postThreadMessage(contextId, 7, 0, 0));
        QVERIFY(Platform::Messenger::postThreadMessage(contextId, 1, 0, 0));
        QTRY_COMPARE(context.received, 1);
    } else {
        QVERIFY(Platform::Messenger::postMessage(receiver.handle(), 7, 0, 0));
        QVERIFY(Platform::Messenger::postMessage(receiver.handle(), 1, 0, 0));
        QTRY_COMPARE(receiver.received, 1);
    }
    QFile log(Platform::dataPath(u"errorlog.txt"_s));
    QVERIFY(log.open(QIODevice::ReadOnly));
    // The log is read as UTF-16, so its size in bytes is halved to get code units. fromUtf16()
    // copies them before the temporary array from readAll() goes at the end of the statement.
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(log.readAll().constData()),
                                            log.size() / 2);
    QVERIFY2(text.contains(u"handler failed on purpose"_s), qPrintable(text));
    receiver.destroyHandle();
}

void BrowserAppTest::terminationSignalReported()
{
    // The watcher has to be installed before the raise: by default SIGTERM would end the test
    // program itself.
    Platform::TerminationSignal watcher;
    QVERIFY(watcher.IsInstalled());
    QSignalSpy received(&watcher, &Platform::TerminationSignal::received);
    ::raise(SIGTERM);
    // wait() succeeds only for an emission that comes after it starts, so the watcher has to
    // report from the event loop and not from inside raise().
    QVERIFY(received.wait());
    QCOMPARE(received.first().value(0).toInt(), SIGTERM);
}

TALIRO_TEST_MAIN(BrowserAppTest)
#include "tst_browserapp.moc"
