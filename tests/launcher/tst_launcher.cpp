#include "core/program/LauncherLink.h"
#include "core/program/RegistryValues.h"
#include "core/security/CCryptoInterface.h"
#include "core/security/CipherSettings.h"
#include "launcher/CLauncherApp.h"
#include "launcher/CLauncherDlg.h"
#include "launcher/DatabaseFiles.h"
#include "launcher/LauncherHost.h"
#include "core/program/LauncherSettings.h"
#include "platform/DataFolder.h"
#include "platform/Link.h"
#include "platform/LinkListener.h"
#include "platform/Registry.h"
#include "tests/common/FileBytes.h"
#include "tests/common/JammedLinkWindow.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"

#include <QLockFile>
#include <QProcess>
#include <QtTest>

#include <csignal>

using namespace Qt::StringLiterals;

// The real launcher program, two of it at once, with a fake browser: a
// script that writes each start's arguments to a log.
class LauncherTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void secondStartHandsOverAndEnds_data();
    void secondStartHandsOverAndEnds();
    void secondStartWithoutUrlWakesRunningBrowser();
    void exitEndsTheLauncher();
    void startsTheBrowserWithoutADisplay();
    void browserStartsBeforeTheLauncherEndsItsSetUp();
    void dataFolderIsClosedToOthers();
    void leftHandOverFileIsRemoved_data();
    void leftHandOverFileIsRemoved();
    void runsWithoutTheTransferLibrary();
    void encipherBehindTheExitIsDone();
    void startHandedToAnEndingLauncherIsNotLost();
    void postThatCannotLeaveIsLogged();
    void signalEndsTheLauncherInOrder_data();
    void signalEndsTheLauncherInOrder();
    void browserThatOutlastsTheEndIsLeftRunning();

private:
    QString launcher() const { return QStringLiteral(TALIRO_BINARY_DIR "/bin/talirolaunch"); }
    // One entry per browser start: its arguments, joined by blanks.
    QStringList browserStarts() const;
    int runSecond(const QStringList &arguments);
    qint64 send(int command, int argument = 0);
    static bool post(int command, int argument);
    // The process ids of the process's children that are not reaped yet.
    static QStringList children(qint64 pid);
    void browserEnds(QProcess &launcher);
    // A plain working file the launcher finds when it ends.
    QString writePlain(const QString &name, const QByteArray &bytes) const;
    // What an enciphered file of the data folder holds.
    QByteArray decipheredAtRest(const QString &name) const;

    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<QProcess> m_first;
};

void LauncherTest::init()
{
    TaliroTestCase::init();
    m_home = std::make_unique<TestHome>();
    const QString script = m_home->path() + u"/fakebrowser"_s;
    QFile file(script);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The start address is read from the standard input, as the browser does.
    file.write("#!/bin/sh\n{ printf 'start'; for a in \"$@\"; do if [ \"$a\" = -starturl ]; then "
               "printf ' url=%s' \"$(cat)\"; else printf ' %s' \"$a\"; fi; done; echo; } >> \"$0.log\"\n");
    file.close();
    QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    LauncherSettings::setBrowserProgram(script);

    m_first = std::make_unique<QProcess>();
    m_first->setProcessChannelMode(QProcess::ForwardedChannels);
    m_first->start(launcher(), {u"-tray"_s});
    QVERIFY(m_first->waitForStarted());
    QTRY_VERIFY(Platform::Link::exists(LauncherWindowTitle));
    // The first start hands its own switch to the browser.
    QTRY_COMPARE(browserStarts(), QStringList{u"start -tray"_s});
}

void LauncherTest::cleanup()
{
    if (m_first && m_first->state() != QProcess::NotRunning) {
        m_first->kill();
        m_first->waitForFinished();
    }
    m_first.reset();
    m_home.reset();
}

QString LauncherTest::writePlain(const QString &name, const QByteArray &bytes) const
{
    const QString path = m_home->dataFolder() + u'/' + name;
    return WriteFileBytes(path, bytes) ? path : QString();
}

QByteArray LauncherTest::decipheredAtRest(const QString &name) const
{
    CCryptoInterface crypto;
    const QString deciphered = m_home->path() + u"/deciphered"_s;
    QFile::remove(deciphered);
    if (!crypto.Init(CCryptoInterface::libraryPath())
        || !crypto.CipherFile(m_home->dataFolder() + u'/' + name, deciphered,
                              QString::fromLatin1(ReadFileBytes(CipherSettings::databaseKeyPath()).trimmed()),
                              CCryptoInterface::Decipher))
        return {};
    return ReadFileBytes(deciphered);
}

QStringList LauncherTest::browserStarts() const
{
    QFile file(m_home->path() + u"/fakebrowser.log"_s);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A start still being written is not one yet: "start" alone would pass
    // for a start without arguments.
    QByteArray written = file.readAll();
    written.truncate(written.lastIndexOf('\n') + 1);
    return QString::fromUtf8(written).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

int LauncherTest::runSecond(const QStringList &arguments)
{
    QProcess second;
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(launcher(), arguments);
    if (!second.waitForFinished(30000))
        return -1;
    return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
}

qint64 LauncherTest::send(int command, int argument)
{
    const Platform::LinkMessage message{Message::Link::Command, quint64(command), argument};
    return Platform::Link::send(LauncherWindowTitle, message, 10000).value_or(-1);
}

bool LauncherTest::post(int command, int argument)
{
    const Platform::LinkMessage message{Message::Link::Command, quint64(command), argument};
    return Platform::Link::post(LauncherWindowTitle, message);
}

QStringList LauncherTest::children(qint64 pid)
{
    QStringList found;
    const QDir tasks(u"/proc/%1/task"_s.arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile file(tasks.filePath(task + u"/children"_s));
        if (file.open(QIODevice::ReadOnly))
            found += QString::fromLatin1(file.readAll()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    return found;
}

// The browser tells of its end while it still runs: a launcher that has not
// yet seen it go refuses, keeps the exit and ends once it has; one that has
// ends at once. The fake browser ends right after its start is logged, so
// either answer may come.
void LauncherTest::browserEnds(QProcess &launcher)
{
    const qint64 reply = send(CLauncherDlg::Exit);
    QVERIFY2(reply == 1 || reply == 2, qPrintable(u"send(%1) answered %2"_s.arg(CLauncherDlg::Exit).arg(reply)));
    QVERIFY(launcher.waitForFinished(10000));
    QCOMPARE(launcher.exitStatus(), QProcess::NormalExit);
    QCOMPARE(launcher.exitCode(), 0);
}

void LauncherTest::secondStartHandsOverAndEnds_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("browserStart");
    QTest::newRow("url") << QStringList{u"http://example.com/a b"_s} << u"start url=http://example.com/a b"_s;
    QTest::newRow("leading blanks dropped") << QStringList{u"  http://example.com/"_s} << u"start url=http://example.com/"_s;
    QTest::newRow("url that looks like a switch") << QStringList{u"--"_s, u"-lockapp"_s} << u"start url=-lockapp"_s;
    QTest::newRow("no url") << QStringList{} << u"start"_s;
    // With no browser running, the one the hand-over starts gets the switches.
    QTest::newRow("only a switch") << QStringList{u"-tray"_s} << u"start -tray"_s;
    QTest::newRow("auto-exit and its element")
        << QStringList{u"-autoexit"_s, u"<x autoexit=\"1\"/>"_s} << u"start -autoexit <x autoexit=\"1\"/>"_s;
    QTest::newRow("switches and a url") << QStringList{u"-lockapp"_s, u"-tray"_s, u"http://example.com/"_s}
                                        << u"start -lockapp -tray url=http://example.com/"_s;
    QTest::newRow("an unknown switch stays out") << QStringList{u"-nosuchswitch"_s} << u"start"_s;
}

void LauncherTest::secondStartHandsOverAndEnds()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, browserStart);
    QCOMPARE(runSecond(arguments), 0);
    QTRY_COMPARE(browserStarts(), (QStringList{u"start -tray"_s, browserStart}));
    QCOMPARE(m_first->state(), QProcess::Running);
}

void LauncherTest::secondStartWithoutUrlWakesRunningBrowser()
{
    Platform::LinkListener browser(BrowserWindowTitle);
    browser.setHandler([](const Platform::LinkMessage &) { return 1; });
    QVERIFY(browser.listen());
    QSignalSpy received(&browser, &Platform::LinkListener::messageReceived);
    // The browser answers while the second start runs.
    QProcess second;
    QSignalSpy finished(&second, &QProcess::finished);
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(launcher(), {});
    QVERIFY(finished.wait(30000));
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(received.size(), 1);
    QCOMPARE(received.first().value(0).toUInt(), Message::Link::Command);
    QCOMPARE(received.first().value(1).toULongLong(), 1104u);
    QCOMPARE(browserStarts().size(), 1);
}

void LauncherTest::exitEndsTheLauncher()
{
    QCOMPARE(send(CLauncherDlg::PresenceTest), 1);
    QCOMPARE(send(1102), 5);
    browserEnds(*m_first);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!Platform::Link::exists(LauncherWindowTitle));
}

void LauncherTest::startsTheBrowserWithoutADisplay()
{
    browserEnds(*m_first);
    if (QTest::currentTestFailed())
        return;
    // The launcher shows no window, so it needs no display to start the
    // browser and serve it; none can be reached here.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"no-such-platform"_s);
    environment.remove(u"DISPLAY"_s);
    environment.remove(u"WAYLAND_DISPLAY"_s);
    QProcess launcher;
    launcher.setProcessEnvironment(environment);
    launcher.setProcessChannelMode(QProcess::ForwardedChannels);
    launcher.start(this->launcher(), {u"http://example.com/"_s});
    QVERIFY(launcher.waitForStarted());
    QTRY_COMPARE(browserStarts(), (QStringList{u"start -tray"_s, u"start url=http://example.com/"_s}));
    QCOMPARE(send(CLauncherDlg::PresenceTest), 1);
    browserEnds(launcher);
}

// The browser starts once the launcher holds its title, its key and tidy
// databases; the feature values and the updater come meanwhile, and what the
// browser asks waits for them.
void LauncherTest::browserStartsBeforeTheLauncherEndsItsSetUp()
{
    browserEnds(*m_first);
    if (QTest::currentTestFailed())
        return;
    const QString key = HkeyLocalMachine + u"\\"_s + CLauncherApp::featureControlKey(u"FEATURE_BROWSER_EMULATION"_s);
    QVERIFY(Platform::Registry::removeValue(key, CLauncherApp::featureValueName));
    // The feature values wait for the registry while the test holds it.
    QLockFile registry(Platform::Registry::filePath() + u".lock"_s);
    QVERIFY(registry.lock());
    QProcess launcher;
    launcher.setProcessChannelMode(QProcess::ForwardedChannels);
    launcher.start(this->launcher(), {u"http://example.com/"_s});
    QVERIFY(launcher.waitForStarted());
    QTRY_COMPARE(browserStarts(), (QStringList{u"start -tray"_s, u"start url=http://example.com/"_s}));
    QCOMPARE(Platform::Registry::value(key, CLauncherApp::featureValueName).type, Platform::RegistryValue::None);
    registry.unlock();
    QCOMPARE(send(CLauncherDlg::PresenceTest), 1);
    QCOMPARE(Platform::Registry::number(key, CLauncherApp::featureValueName), 10000u);
    browserEnds(launcher);
}

// Others' rights go from what the data folder holds, in its sub-folders too,
// while the browser starts.
void LauncherTest::dataFolderIsClosedToOthers()
{
    browserEnds(*m_first);
    if (QTest::currentTestFailed())
        return;
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                      | QFile::WriteOther | QFile::ExeOther;
    const QString folder = m_home->dataFolder() + u"/webengine/cache"_s;
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | others));
    const QString file = folder + u"/entry"_s;
    QVERIFY(WriteFileBytes(file, "cached"));
    QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    QProcess launcher;
    launcher.setProcessChannelMode(QProcess::ForwardedChannels);
    launcher.start(this->launcher(), {});
    QVERIFY(launcher.waitForStarted());
    QTRY_COMPARE(QFile::permissions(file) & others, QFile::Permissions());
    QTRY_COMPARE(QFile::permissions(folder) & others, QFile::Permissions());
    QCOMPARE(QFile::permissions(file) & (QFile::ReadOwner | QFile::WriteOwner), QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(send(CLauncherDlg::PresenceTest), 1);
    browserEnds(launcher);
}

// The start file of an earlier version, left by a browser killed before it
// read it, may hold a password: a launcher's start removes it.
void LauncherTest::leftHandOverFileIsRemoved_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("a second start's, killed before it was read") << u"temp.url"_s;
    QTest::newRow("an earlier version's start address") << u"start.url"_s;
}

void LauncherTest::leftHandOverFileIsRemoved()
{
    QFETCH(QString, file);
    browserEnds(*m_first);
    if (QTest::currentTestFailed())
        return;
    const QString old = writePlain(file, "ftp://ann:s3cretpw@example.com/");
    QVERIFY(!old.isEmpty());
    QProcess launcher;
    launcher.setProcessChannelMode(QProcess::ForwardedChannels);
    launcher.start(this->launcher(), {});
    QVERIFY(launcher.waitForStarted());
    QTRY_COMPARE(browserStarts(), (QStringList{u"start -tray"_s, u"start"_s}));
    QVERIFY(!QFileInfo::exists(old));
    QCOMPARE(send(CLauncherDlg::PresenceTest), 1);
    browserEnds(launcher);
}

// The transfer library and all it pulls in are loaded by the first update
// check, not at every start before the browser's.
void LauncherTest::runsWithoutTheTransferLibrary()
{
    QCOMPARE(send(CLauncherDlg::PresenceTest), 1);
    QFile maps(u"/proc/%1/maps"_s.arg(m_first->processId()));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    QVERIFY(mapped.contains("libQt6Core"));
    QVERIFY(!mapped.contains("libcurl"));
}

// What is in the link when the launcher ends is handled before it goes: an
// encipher that came in right behind the exit still puts its database at
// rest instead of leaving it plain.
void LauncherTest::encipherBehindTheExitIsDone()
{
    // The fake browser has ended and the launcher has reaped it.
    QTRY_VERIFY(children(m_first->processId()).isEmpty());
    const QString plain = writePlain(u"util-dbu.taldb"_s, "<util>kept</util>\n");
    // Held still, the launcher finds both waiting once it runs again.
    ::kill(pid_t(m_first->processId()), SIGSTOP);
    const bool posted = post(CLauncherDlg::Exit, 0) && post(CLauncherDlg::Encipher, 1232);
    ::kill(pid_t(m_first->processId()), SIGCONT);
    QVERIFY(posted);
    QVERIFY(m_first->waitForFinished(10000));

    QVERIFY(!QFile::exists(plain));
    QCOMPARE(decipheredAtRest(u"util-dbu"_s), QByteArray("<util>kept</util>\n"));
}

// A start that handed its address to a launcher as it ends gets no answer
// from it, and becomes the launcher itself.
void LauncherTest::startHandedToAnEndingLauncherIsNotLost()
{
    QTRY_VERIFY(children(m_first->processId()).isEmpty());
    ::kill(pid_t(m_first->processId()), SIGSTOP);
    const bool posted = post(CLauncherDlg::Exit, 0);
    QProcess second;
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(launcher(), {u"http://example.com/late"_s});
    // Its hand-over waits in the link beside the exit.
    QTest::qWait(1000);
    ::kill(pid_t(m_first->processId()), SIGCONT);
    QVERIFY(posted);
    QVERIFY(m_first->waitForFinished(10000));
    QTRY_COMPARE(browserStarts(), (QStringList{u"start -tray"_s, u"start url=http://example.com/late"_s}));
    QCOMPARE(second.state(), QProcess::Running);
    browserEnds(second);
}

// Nobody waits for a command posted to the browser: one that the link could
// not deliver is kept in the error log.
void LauncherTest::postThatCannotLeaveIsLogged()
{
    const JammedLinkWindow browser(BrowserWindowTitle);
    QVERIFY(browser.isOpen());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"The browser did not get command 1330"_s));
    LauncherHost host;
    QCOMPARE(host.postToBrowser(CLauncherDlg::UpdateRefused, 0), 0);
    const QByteArray log = ReadFileBytes(Platform::dataPath(u"errorlog.txt"_s));
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(log.constData()), log.size() / 2);
    QVERIFY2(text.contains(u"talirolaunch : The browser did not get command 1330 (argument 0)"_s), qPrintable(text));
}

void LauncherTest::signalEndsTheLauncherInOrder_data()
{
    QTest::addColumn<int>("number");
    QTest::newRow("SIGTERM, as a logout or kill sends") << int(SIGTERM);
    QTest::newRow("SIGINT, as the terminal's Ctrl+C sends") << int(SIGINT);
    QTest::newRow("SIGHUP, as a closed terminal sends") << int(SIGHUP);
}

// Asked to end from outside with its browser gone, the launcher puts what
// is plain at rest and ends as at its exit command.
void LauncherTest::signalEndsTheLauncherInOrder()
{
    QFETCH(int, number);
    QTRY_VERIFY(children(m_first->processId()).isEmpty());
    const QString plain = writePlain(u"util-dbu.taldb"_s, "<util>kept</util>\n");
    QVERIFY(!plain.isEmpty());
    QCOMPARE(::kill(pid_t(m_first->processId()), number), 0);
    QVERIFY(m_first->waitForFinished(10000));
    QCOMPARE(m_first->exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_first->exitCode(), 0);
    QVERIFY(!Platform::Link::exists(LauncherWindowTitle));
    QVERIFY(!QFile::exists(plain));
    QCOMPARE(decipheredAtRest(u"util-dbu"_s), QByteArray("<util>kept</util>\n"));
}

// A browser that takes no notice of the request to end: once the wait is
// over the launcher ends without it, leaving it running rather than killing
// it in the middle of its save, and its plain files as they were.
void LauncherTest::browserThatOutlastsTheEndIsLeftRunning()
{
    const QString script = m_home->path() + u"/stubborn"_s;
    QVERIFY(WriteFileBytes(script, "#!/bin/sh\ntrap '' TERM\necho $$ > \"$0.pid\"\nexec sleep 600\n"));
    QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    LauncherSettings::setBrowserProgram(script);
    const QString plain = writePlain(u"gui-dbu.taldb"_s, "gui of the stubborn browser");
    CCryptoInterface crypto;
    QVERIFY(crypto.Init(CCryptoInterface::libraryPath()));
    qint64 pid = 0;
    {
        LauncherHost host;
        const QString key = QString::fromLatin1(ReadFileBytes(CipherSettings::databaseKeyPath()).trimmed());
        DatabaseFiles files(m_home->dataFolder(), crypto, key);
        CLauncherDlg dialog(host, files, nullptr);
        dialog.setEndWait(200);
        QVERIFY(host.startBrowser({}, {}));
        QTRY_VERIFY((pid = ReadFileBytes(script + u".pid"_s).trimmed().toLongLong()) > 0);
        QSignalSpy ended(&dialog, &CLauncherDlg::ended);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"the launcher ends before the browser"_s));
        dialog.requestEnd();
        QTRY_COMPARE(ended.size(), 1);
    }
    const bool alive = ::kill(pid_t(pid), 0) == 0;
    ::kill(pid_t(pid), SIGKILL);
    QVERIFY(alive);
    QCOMPARE(ReadFileBytes(plain), QByteArray("gui of the stubborn browser"));
}

TALIRO_TEST_GUILESS_MAIN(LauncherTest)
#include "tst_launcher.moc"
