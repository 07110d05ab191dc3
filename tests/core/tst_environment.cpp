/*
 * Checks the command line parser and the process-wide settings that CRegistry hands out: folders,
 * start page, options, user agent, ids and registered views. The parser tests work on an Info
 * object of their own, while most others call static CRegistry functions whose state outlives a
 * single test. Tests that depend on folders therefore create a TestHome first, then call
 * LoadPaths, and then LoadEnvironment where they need what it sets up. The table-driven tests take
 * one row per call, and those that change shared values set them again before checking.
 */
#include "core/program/CRegistry.h"
#include "core/program/LoadExternalInfo.h"
#include "core/records/CTalFont.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QThread>

using Info = CRegistry::LoadExternalInfo;
// Needed for the table columns that hold a single entry or a list of entries.
Q_DECLARE_METATYPE(Info::Entry)

namespace {

// Holds no password attribute, so the parser should give it back unchanged and the rows can
// compare the text directly.
const QString kFtp = QStringLiteral("<ftp op=\"DL\" host=\"ftp.example.com\" username=\"u\" port=\"21\" remote=\"/a\"/>");

} // namespace

class EnvironmentTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void commandLine_data();
    void commandLine();
    void passwordNeverKept_data();
    void passwordNeverKept();
    void reparseClearsEntries();

    void folders();
    void appDirPlaceholder_data();
    void appDirPlaceholder();
    void startPage();
    void cachedOptions();
    void userAgent_data();
    void userAgent();

    void uniqueIdsSkipZeroAndRegistered();
    void uniqueIdsAcrossThreads();
    void viewRegistry();
    void defaultFont();
};

void EnvironmentTest::commandLine_data()
{
    // The set column lists all entries a row may leave set; the test requires the others to be
    // unset. An empty warning means the row expects no message.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QList<Info::Entry>>("set");
    QTest::addColumn<Info::Entry>("textEntry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("warning");

    const QString http = QStringLiteral("<http href=\"http://example.com/\"/>");
    const QString open = QStringLiteral("<open href=\"http://example.com/\"/>");
    QTest::newRow("nothing") << QStringList() << QList<Info::Entry>() << Info::Command << QString() << QString();
    QTest::newRow("url") << QStringList{QStringLiteral("http://example.com/")} << QList{Info::Command}
                         << Info::Command << QStringLiteral("http://example.com/") << QString();
    QTest::newRow("file with blanks") << QStringList{QStringLiteral("/tmp/my page.html")} << QList{Info::Command}
                                      << Info::Command << QStringLiteral("/tmp/my page.html") << QString();
    QTest::newRow("ftp element") << QStringList{QStringLiteral("-ftp"), kFtp} << QList{Info::Ftp} << Info::Ftp << kFtp
                                 << QString();
    QTest::newRow("http element") << QStringList{QStringLiteral("-http"), http} << QList{Info::Http} << Info::Http
                                  << http << QString();
    QTest::newRow("open element") << QStringList{QStringLiteral("-open"), open} << QList{Info::Open} << Info::Open
                                  << open << QString();
    // The address after -http is not an http element, so the switch is dropped without a warning
    // and the address is taken as the command.
    QTest::newRow("switch without its element")
        << QStringList{QStringLiteral("-http"), QStringLiteral("http://example.com/")} << QList{Info::Command}
        << Info::Command << QStringLiteral("http://example.com/") << QString();
    // The open element comes first on the line and still loses, so the choice does not follow the
    // order of the arguments.
    QTest::newRow("ftp wins over open")
        << QStringList{QStringLiteral("-open"), open, QStringLiteral("-ftp"), kFtp} << QList{Info::Ftp} << Info::Ftp
        << kFtp << QString();
    QTest::newRow("ftp then tray") << QStringList{QStringLiteral("-ftp"), kFtp, QStringLiteral("-tray")}
                                   << QList{Info::Ftp, Info::Tray} << Info::Ftp << kFtp << QString();
    QTest::newRow("tray alone") << QStringList{QStringLiteral("-tray")} << QList{Info::Tray} << Info::Tray << QString()
                                << QString();
    // The address is dropped, not just hidden: Command must be unset and its text empty.
    QTest::newRow("tray keeps no address")
        << QStringList{QStringLiteral("-tray"), QStringLiteral("http://example.com/")} << QList{Info::Tray}
        << Info::Command << QString() << QString();
    QTest::newRow("lockapp") << QStringList{QStringLiteral("-lockapp")} << QList{Info::LockApp} << Info::LockApp
                             << QString() << QString();
    QTest::newRow("autoexit element")
        << QStringList{QStringLiteral("-autoexit"), QStringLiteral("<autoexit autoexit=\"30\"/>")} << QList{Info::AutoExit}
        << Info::AutoExit << QStringLiteral("<autoexit autoexit=\"30\"/>") << QString();
    QTest::newRow("unknown switch ignored") << QStringList{QStringLiteral("-bogus"), QStringLiteral("a.html")}
                                            << QList{Info::Command} << Info::Command << QStringLiteral("a.html")
                                            << u"Unknown switch ignored: \"-bogus\""_qs;
    // Reading stops at this switch, so --disable-gpu is neither reported as unknown nor taken for
    // an address, and the result equals that of an empty command line.
    QTest::newRow("engine arguments end ours")
        << QStringList{QStringLiteral("--webEngineArgs"), QStringLiteral("--disable-gpu")} << QList<Info::Entry>()
        << Info::Command << QString() << QString();

    // Switch text inside an address is part of the address.
    QTest::newRow("tray inside url") << QStringList{QStringLiteral("http://example.com/a-tray")} << QList{Info::Command}
                                     << Info::Command << QStringLiteral("http://example.com/a-tray") << QString();
    QTest::newRow("lockapp inside url") << QStringList{QStringLiteral("http://x/?q=-lockapp")} << QList{Info::Command}
                                        << Info::Command << QStringLiteral("http://x/?q=-lockapp") << QString();
    QTest::newRow("ftp element inside url")
        << QStringList{QStringLiteral("http://x/ -ftp <ftp host=\"evil\"/>")} << QList{Info::Command} << Info::Command
        << QStringLiteral("http://x/ -ftp <ftp host=\"evil\"/>") << QString();
    // Once an address has begun, the later arguments are joined to it with single blanks, so
    // neither LockApp nor Ftp is set.
    QTest::newRow("switches after the url")
        << QStringList{QStringLiteral("http://x/"), QStringLiteral("-lockapp"), QStringLiteral("-ftp"), kFtp}
        << QList{Info::Command} << Info::Command << QStringLiteral("http://x/ -lockapp -ftp ") + kFtp << QString();
    // The double dash itself is not kept; what follows it is text even where it looks like a
    // switch.
    QTest::newRow("everything after double dash")
        << QStringList{QStringLiteral("--"), QStringLiteral("-tray")} << QList{Info::Command} << Info::Command
        << QStringLiteral("-tray") << QString();
    // A switch counts only as an argument of its own. The warning shows the argument in quotes
    // with its inner quotes escaped, hence the backslashes in the expected message.
    QTest::newRow("switch glued to its element")
        << QStringList{QStringLiteral("-http<http href=\"x\"/>")} << QList<Info::Entry>() << Info::Http << QString()
        << u"Unknown switch ignored: \"-http<http href=\\\"x\\\"/>\""_qs;
}

void EnvironmentTest::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QList<Info::Entry>, set);
    QFETCH(Info::Entry, textEntry);
    QFETCH(QString, warning);
    // Must come before the parse that prints the message. It also makes the warning compulsory,
    // since QTest fails a test when an announced message does not appear.
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    Info info;
    // The return value tells whether something was set, not whether the line was free of mistakes:
    // an unknown switch followed by a.html still gives true.
    QCOMPARE(info.ParseCommand(arguments), !set.isEmpty());
    QCOMPARE(info.HasArguments(), !set.isEmpty());
    // Goes through the whole range of entries, so one that is set by mistake fails the row as
    // surely as one that is missing.
    for (int entry = 0; entry < Info::EntryCount; ++entry)
        QCOMPARE(info.IsSet(Info::Entry(entry)), set.contains(Info::Entry(entry)));
    QTEST(info.GetText(textEntry), "text");
}

void EnvironmentTest::passwordNeverKept_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<bool>("reported");
    // The attribute goes together with one of the blanks around it, so exactly one blank is left
    // between host and port.
    QTest::newRow("quoted") << QStringLiteral("<ftp host=\"h\" password=\"secret\" port=\"21\"/>")
                            << QStringLiteral("<ftp host=\"h\" port=\"21\"/>") << true;
    QTest::newRow("last attribute") << QStringLiteral("<ftp host=\"h\" password=\"secret\"/>")
                                    << QStringLiteral("<ftp host=\"h\"/>") << true;
    // Without quotes the value ends at the next blank, and host must survive.
    QTest::newRow("unquoted") << QStringLiteral("<ftp password=secret host=\"h\"/>")
                              << QStringLiteral("<ftp host=\"h\"/>") << true;
    // Here the text password= lies inside the quoted value of remote. A plain text search would
    // cut the path, so the parser has to respect quotes.
    QTest::newRow("inside another value") << QStringLiteral("<ftp remote=\"/a password=b\"/>")
                                          << QStringLiteral("<ftp remote=\"/a password=b\"/>") << false;
    // The attribute's name must match as a whole, not just at its end.
    QTest::newRow("longer name") << QStringLiteral("<ftp oldpassword=\"x\"/>")
                                 << QStringLiteral("<ftp oldpassword=\"x\"/>") << false;
}

void EnvironmentTest::passwordNeverKept()
{
    QFETCH(QString, element);
    QFETCH(bool, reported);
    if (reported)
        QTest::ignoreMessage(QtWarningMsg, "A password on the command line was ignored; the FTP login asks for it.");
    Info info;
    QVERIFY(info.ParseCommand({QStringLiteral("-ftp"), element}));
    QTEST(info.GetText(Info::Ftp), "kept");
}

void EnvironmentTest::reparseClearsEntries()
{
    Info info;
    info.ParseCommand({QStringLiteral("-tray")});
    // An empty list sets nothing and so returns false, but it must still clear the Tray entry left
    // by the first parse.
    QVERIFY(!info.ParseCommand({}));
    QVERIFY(!info.IsSet(Info::Tray));
}

void EnvironmentTest::folders()
{
    TestHome home;
    // Comes after TestHome, because the paths read here must point into the test's own data
    // folder.
    CRegistry::LoadPaths();
    // The application and program folders end in a slash, so file names can be appended directly.
    // The sessions folder does not.
    const QString data = QDir(home.dataFolder()).absolutePath() + QLatin1Char('/');
    QCOMPARE(CRegistry::GetAppFolder(), data);
    QCOMPARE(CRegistry::GetProgramFolder(), QCoreApplication::applicationDirPath() + QLatin1Char('/'));
    QCOMPARE(CRegistry::GetProgramPath(), QCoreApplication::applicationFilePath());
    QCOMPARE(CRegistry::GetSessionsFolder(), data + QStringLiteral("sessions"));

    // Creates the data folders; LoadPaths alone is not asked to do so.
    QVERIFY(CRegistry::LoadEnvironment({}));
    for (const QString &folder : CRegistry::DataFolders)
        QVERIFY2(QFileInfo(data + folder).isDir(), qPrintable(folder));
    // A second start finds them and changes nothing.
    QVERIFY(CRegistry::LoadEnvironment({}));
    QCOMPARE(CRegistry::GetOSVersion().code, 20u);
}

void EnvironmentTest::appDirPlaceholder_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("relative");
    // Stored paths may use backslashes, which expanding turns into slashes.
    QTest::newRow("placeholder path") << QStringLiteral("<appdir>res\\talicon\\talicon.gif")
                                      << QStringLiteral("res/talicon/talicon.gif");
    QTest::newRow("plain slash path") << QStringLiteral("<appdir>siteicon/a.ico") << QStringLiteral("siteicon/a.ico");
}

void EnvironmentTest::appDirPlaceholder()
{
    QFETCH(QString, stored);
    QFETCH(QString, relative);
    TestHome home;
    CRegistry::LoadPaths();
    const QString expanded = CRegistry::ExpandAppDir(stored);
    QCOMPARE(expanded, CRegistry::GetAppFolder() + relative);
    // The round trip gives back the slash form, not the stored text:
    // <appdir>res\talicon\talicon.gif returns as <appdir>res/talicon/talicon.gif.
    QCOMPARE(CRegistry::CollapseAppDir(expanded), QStringLiteral("<appdir>") + relative);
    // Text without the placeholder keeps its backslash, and a path outside the application folder
    // is not collapsed.
    QCOMPARE(CRegistry::ExpandAppDir(QStringLiteral("http://a\\b")), QStringLiteral("http://a\\b"));
    QCOMPARE(CRegistry::CollapseAppDir(QStringLiteral("/elsewhere/x")), QStringLiteral("/elsewhere/x"));
}

void EnvironmentTest::startPage()
{
    TestHome home;
    CRegistry::LoadPaths();
    QVERIFY(CRegistry::LoadEnvironment({}));
    QCOMPARE(CRegistry::GetStartPageUrl(), QStringLiteral("about:blank"));
    QCOMPARE(CRegistry::GetBlankPageUrl(), QStringLiteral("about:blank"));

    // An empty file is enough, since its presence decides and not its content. After the next
    // LoadEnvironment its path takes the place of about:blank.
    const QString page = CRegistry::GetAppFolder() + CRegistry::StartPageFileName;
    QFile file(page);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(CRegistry::LoadEnvironment({}));
    QCOMPARE(CRegistry::GetStartPageUrl(), page);
}

void EnvironmentTest::cachedOptions()
{
    TestHome home;
    CRegistry::LoadPaths();
    CRegistry::Options options;
    options.homePage = QStringLiteral("http://home.example/");
    // Three switches are turned off and two left at their defaults, which must read as on. A
    // getter wired to the wrong option would show up here.
    options.minimizeResource = false;
    options.webSearchAutoComplete = false;
    options.ftpLoginAutoComplete = false;
    QVERIFY(CRegistry::LoadEnvironment(options));
    QCOMPARE(CRegistry::GetHomePage(), QStringLiteral("http://home.example/"));
    QVERIFY(!CRegistry::IsMinimizeResource());
    QVERIFY(CRegistry::IsWebAddressAutoComplete());
    QVERIFY(!CRegistry::IsWebSearchAutoComplete());
    QVERIFY(CRegistry::IsWebFormAutoComplete());
    QVERIFY(!CRegistry::IsFtpLoginAutoComplete());
    QCOMPARE(CRegistry::GetTimeStampFormat(), QStringLiteral("%#I:%M:%S %p, %a %d-%b-%Y"));
}

void EnvironmentTest::userAgent_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("sent");
    const QString engine = QStringLiteral("Mozilla/5.0 (X11; Linux x86_64) Engine/1.0");
    QTest::newRow("default sends the engine's own") << engine << QStringLiteral("default") << engine;
    QTest::newRow("empty means default") << engine << QString() << engine;
    QTest::newRow("own text") << engine << QStringLiteral("MyAgent/2") << QStringLiteral("MyAgent/2");
    // The carriage return and line feed are removed and the rest joined, so the value cannot start
    // a second header line.
    QTest::newRow("header break dropped") << engine << QStringLiteral("A/1\r\nX-Injected: 1")
                                          << QStringLiteral("A/1X-Injected: 1");
}

void EnvironmentTest::userAgent()
{
    QFETCH(QString, engine);
    QFETCH(QString, setting);
    // The engine's text is static and remains from the row before. It is emptied first to check
    // the fallback, which must name the program when no engine text is known.
    CRegistry::SetEngineUserAgent({});
    CRegistry::SetUserAgent(QStringLiteral("default"));
    QVERIFY(CRegistry::GetUserAgent().contains(QLatin1String("Taliro-Pro")));

    CRegistry::SetEngineUserAgent(engine);
    CRegistry::SetUserAgent(setting);
    QTEST(CRegistry::GetUserAgent(), "sent");
    // The default stays the engine's text whatever the setting, even in the row that sends
    // MyAgent/2.
    QCOMPARE(CRegistry::BuildDefaultUserAgent(), engine);
}

void EnvironmentTest::uniqueIdsSkipZeroAndRegistered()
{
    // The next candidates around the 32-bit wrap, one of them registered.
    const quint32 tick = 0xFFFFFFF0u;
    const quint32 first = CRegistry::NewUniqueId(tick);
    // Registers the number that would come next, so the following id must be first + 2.
    const quint32 taken = first + 1;
    QVERIFY(CRegistry::RegisterWebHandle(CWebHandle(taken, 1, 2, 3)));
    const quint32 second = CRegistry::NewUniqueId(tick);
    QVERIFY(second != taken && second != 0);
    QCOMPARE(second, first + 2);

    QSet<quint32> seen;
    for (int i = 0; i < 64; ++i) {
        const quint32 id = CRegistry::NewUniqueId(tick);
        QVERIFY(id != 0 && id != taken && !seen.contains(id));
        seen.insert(id);
    }
    // The id alone identifies the entry, as the window values differ from those registered.
    // Removing it also keeps it out of the tests that follow.
    QVERIFY(CRegistry::UnregisterWebHandle(CWebHandle(taken, 0, 0, 0)));
}

void EnvironmentTest::uniqueIdsAcrossThreads()
{
    constexpr int perThread = 2000;
    // Each thread appends to a list of its own, so the test needs no lock and the id generator is
    // what the threads share.
    QList<quint32> ids[4];
    QList<QThread *> threads;
    for (auto &list : ids) {
        // QThread::create does not start the thread, so start is called separately.
        threads.append(QThread::create([&list] {
            for (int i = 0; i < perThread; ++i)
                list.append(CRegistry::NewUniqueId(7));
        }));
        threads.last()->start();
    }
    QSet<quint32> all;
    for (int t = 0; t < 4; ++t) {
        // The list may be read only once its thread has ended, so the wait comes before both the
        // delete and the loop.
        QVERIFY(threads[t]->wait(30000));
        delete threads[t];
        for (quint32 id : ids[t])
            all.insert(id);
    }
    // The same tick is passed by all four threads. A number given out twice would be stored once
    // in the set and leave it below 8000.
    QCOMPARE(all.size(), 4 * perThread);
}

void EnvironmentTest::viewRegistry()
{
    CWebHandle first(5001, 11, 12, 13);
    QVERIFY(CRegistry::RegisterWebHandle(first));
    // Registering an id again succeeds and replaces its windows: the query below must find 21, 22
    // and 23, not 11, 12 and 13.
    QVERIFY(CRegistry::RegisterWebHandle(CWebHandle(5001, 21, 22, 23)));
    // Zero is refused as an id, in keeping with NewUniqueId, which skips it.
    QVERIFY(!CRegistry::RegisterWebHandle(CWebHandle(0, 1, 1, 1)));

    // Goes in with the id alone; the query fills in the three window values.
    CWebHandle query(5001, 0, 0, 0);
    QVERIFY(CRegistry::QueryWebHandle(query));
    QCOMPARE(query.GetId(), quintptr(5001));
    QCOMPARE(query.GetFrameHwnd(), Platform::Hwnd(21));
    QCOMPARE(query.GetViewHwnd(), Platform::Hwnd(22));
    QCOMPARE(query.GetFileViewHwnd(), Platform::Hwnd(23));

    QVERIFY(CRegistry::UnregisterWebHandle(query));
    // Returns true only when an entry was removed, so the second call for the same id gives false.
    QVERIFY(!CRegistry::UnregisterWebHandle(query));
    CWebHandle gone(5001, 0, 0, 0);
    QVERIFY(!CRegistry::QueryWebHandle(gone));
    // A failed query must not leave the values of the removed entry in the handle.
    QCOMPARE(gone.GetFrameHwnd(), Platform::Hwnd(0));
}

void EnvironmentTest::defaultFont()
{
    CTalFont font;
    // Fills the font passed in. The exact values are pinned below, so a change to the default has
    // to be made here too.
    GetDefaultFont(font);
    QVERIFY(font.HasFont());
    QCOMPARE(font.GetFaceName(), QStringLiteral("Tahoma"));
    QCOMPARE(font.GetHeight(), -11);
    QCOMPARE(font.GetCharSet(), quint8(1));
    QCOMPARE(font.GetWeight(), 0);
}

TALIRO_TEST_MAIN(EnvironmentTest)
#include "tst_environment.moc"
