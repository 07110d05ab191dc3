/*
 * Tests messages sent between processes to a window title over local sockets. The program plays
 * both sides: linkMain() goes to runHelper() when the first argument is a helper mode and runs the
 * tests otherwise, so startListener() and runHelperProcess() simply start this executable again.
 * Helpers report on standard output, which the tests compare as text. Each test gets a home of its
 * own, and its helpers are ended before that home is dropped. Where a well-behaved helper will not
 * do, a test opens a raw socket or forks a child to be a silent or foreign peer.
 */
#include "platform/DataFolder.h"
#include "platform/Link.h"
#include "platform/LinkFrame.h"
#include "platform/LinkListener.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"

#include <QLocalSocket>
#include <QProcess>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using Platform::Link;
using Platform::LinkListener;
using Platform::LinkMessage;

namespace {

constexpr quint32 kCommand = 1124;
constexpr quint32 kQuit = 18;
const QString kTitle = QStringLiteral("TaliroPro{2EA57866-5C95-18F0-48CD-241A-5477-71DD5F2633C2}");

LinkMessage message(quint32 number, quint64 wParam, qint64 lParam)
{
    return LinkMessage{number, wParam, lParam};
}

// Answers wParam * 10 + lParam and prints every message it gets.
qint64 answer(const LinkMessage &m)
{
    std::printf("%u %llu %lld\n", m.message, static_cast<unsigned long long>(m.wParam), static_cast<long long>(m.lParam));
    std::fflush(stdout);
    return qint64(m.wParam) * 10 + m.lParam;
}

// Second-process helper: "--listen <title>" serves until message 18, on which
// it closes its window as the launcher does when it ends;
// "--send|--post <title> <msg> <w> <l>" prints the reply (or "none"/"posted").
int runHelper(const QStringList &args)
{
    const QString mode = args.value(0);
    const QString title = args.value(1);
    if (mode == QLatin1String("--listen")) {
        LinkListener listener(title);
        listener.setHandler([&listener](const LinkMessage &m) {
            const qint64 result = answer(m);
            if (m.message == kQuit) {
                // Closed from inside the handler, while this message's result is still to be
                // returned. Messages that arrived before the close still come to this handler;
                // closeHandlesWhatArrivedFirst() looks for their lines.
                listener.close();
                QCoreApplication::quit();
            }
            return result;
        });
        if (!listener.listen()) {
            std::printf("taken\n");
            return 3;
        }
        std::printf("ready\n");
        // Output to a pipe is held back until the buffer fills, so without the flush
        // startListener() would wait in vain for this line.
        std::fflush(stdout);
        return QCoreApplication::exec();
    }
    // A missing argument reads as an empty string and becomes 0. Only the last number is signed.
    const LinkMessage m = message(args.value(2).toUInt(), args.value(3).toULongLong(), args.value(4).toLongLong());
    if (mode == QLatin1String("--post")) {
        std::printf(Link::post(title, m) ? "posted" : "none");
        return 0;
    }
    // Ten seconds is less than the twenty runHelperProcess() allows, so a lost reply shows up as
    // "none" and not as "hung".
    const std::optional<qint64> reply = Link::send(title, m, 10000);
    if (reply)
        std::printf("%lld", static_cast<long long>(*reply));
    else
        std::printf("none");
    return 0;
}

} // namespace

class LinkTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    // This slot hides the one in the base class, so that one has to be called by hand.
    void init()
    {
        TaliroTestCase::init();
        m_home.reset(new TestHome);
    }
    void cleanup();

    void folderIsPrivateAndShort();
    void sharedFolderOfAnotherUserRefused();
    void otherProcessAnswers();
    void otherProcessReachesThisOne();
    void closeHandlesWhatArrivedFirst();
    void secondListenerRefused();
    void leftoverOfKilledListenerReplaced();
    void missingWindow();
    void sendTimesOut();
    void silentPeerHoldsUpNobodyElse();
    void refusesOtherUser();

private:
    // Returns null if the helper does not report "ready". The process belongs to m_processes, so
    // callers must not delete it.
    QProcess *startListener(const QString &title);
    QString runHelperProcess(const QStringList &args);
    QScopedPointer<TestHome> m_home;
    QList<QProcess *> m_processes;
};

void LinkTest::cleanup()
{
    // Some helpers have already ended, and killing those does nothing. The wait makes sure each
    // one is gone before its QProcess is deleted and the home is dropped.
    for (QProcess *process : std::as_const(m_processes)) {
        process->kill();
        process->waitForFinished();
        delete process;
    }
    m_processes.clear();
    m_home.reset();
}

QProcess *LinkTest::startListener(const QString &title)
{
    auto process = new QProcess;
    // Listed before it starts, so cleanup() also frees it when this method gives up and returns
    // null.
    m_processes.append(process);
    process->start(QCoreApplication::applicationFilePath(), TestProgram::Arguments({QStringLiteral("--listen"), title}));
    QSignalSpy output(process, &QProcess::readyReadStandardOutput);
    while (!process->canReadLine()) {
        if (!output.wait(10000))
            return nullptr;
    }
    // Takes the first line out of the output, so what a test reads later holds only the printed
    // messages. A helper that found the title in use says "taken" and gives null here.
    return process->readLine() == "ready\n" ? process : nullptr;
}

// Runs a helper to its end while this process keeps serving its own listeners.
QString LinkTest::runHelperProcess(const QStringList &args)
{
    QProcess process;
    QSignalSpy finished(&process, &QProcess::finished);
    process.start(QCoreApplication::applicationFilePath(), TestProgram::Arguments(args));
    // The spy's wait runs the event loop, which listeners in this process need to accept and
    // answer. QProcess::waitForFinished() would block them, and a sending helper would get no
    // reply.
    if (!finished.wait(20000))
        return QStringLiteral("hung");
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

void LinkTest::folderIsPrivateAndShort()
{
    const QString folder = Link::folder();
    QVERIFY(folder.startsWith(QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"))));
    struct stat info;
    // lstat() does not follow links, so a symbolic link in place of the folder would be seen as a
    // link with its own mode.
    QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, 0700u);
    // A Linux socket address has 108 bytes for the path, which leaves 107 and a closing zero.
    QVERIFY(Link::socketPath(kTitle).toUtf8().size() <= 107);
    QVERIFY(Link::socketPath(kTitle) != Link::socketPath(kTitle + QLatin1Char('x')));

    // A runtime folder too deep for a socket address falls back to /tmp.
    const QString deep = m_home->path() + QLatin1Char('/') + QString(90, QLatin1Char('d'));
    // The last name alone takes 90 of the 107 bytes, before the home path and the socket's own
    // name are added.
    QVERIFY(QDir().mkpath(deep));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(deep));
    QVERIFY(Link::folder().startsWith(QStringLiteral("/tmp/")));
    QVERIFY(Link::socketPath(kTitle).toUtf8().size() <= 107);
    // This folder lies outside the test home, so it is removed by hand.
    QDir(Link::folder()).removeRecursively();
}

// Without a runtime folder the folder in /tmp has a name anyone can guess;
// one that another user made first is refused aloud, and the programs meet in
// a fresh private folder.
void LinkTest::sharedFolderOfAnotherUserRefused()
{
    if (::geteuid() != 0)
        QSKIP("needs root to make a folder owned by another user");
    qunsetenv("XDG_RUNTIME_DIR");
    // Builds the same name as Link does: the user id and the first 12 hex digits of the SHA-256 of
    // the data folder's path. For root that is /tmp/taliro-link-0- and the digits. If the naming
    // in Link changes, this must follow, or the wrong folder gets occupied.
    const QByteArray hash = QCryptographicHash::hash(Platform::dataFolder().toUtf8(), QCryptographicHash::Sha256).toHex();
    const QString taken = QStringLiteral("/tmp/taliro-link-%1-%2").arg(::geteuid()).arg(QString::fromLatin1(hash.left(12)));
    QVERIFY(QDir().mkpath(taken));
    // A guard, because a failed check returns from the test at once and would skip a removal
    // written at the end.
    const auto removeTaken = qScopeGuard([&] { QDir(taken).removeRecursively(); });
    QCOMPARE(::chown(QFile::encodeName(taken).constData(), 65534, 65534), 0);

    // Must be set before folder() is called. The test also fails if the warning never comes, so
    // this checks that the refusal is reported.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Link: the folder %1 is not this user's "
                                                                         "private folder \\(owner uid 65534\\); using /tmp/")
                                                              .arg(QRegularExpression::escape(taken))));
    const QString folder = Link::folder();
    QVERIFY(folder.startsWith(QStringLiteral("/tmp/taliro-link-")));
    const auto removeFolder = qScopeGuard([&] { QDir(folder).removeRecursively(); });
    QVERIFY(folder != taken);
    struct stat info;
    QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &info), 0);
    QCOMPARE(info.st_uid, ::geteuid());
    QCOMPARE(info.st_mode & 0777, 0700u);
    QVERIFY(QDir(taken).isEmpty());

    // Another process of the same data folder finds the same folder.
    LinkListener listener(kTitle);
    listener.setHandler([](const LinkMessage &) { return 7; });
    QVERIFY(listener.listen());
    // The helper works out the folder afresh in its own process. The reply 7 shows that it came to
    // the replacement folder and not to the refused one.
    QCOMPARE(runHelperProcess({QStringLiteral("--send"), kTitle, QString::number(kCommand), QStringLiteral("0"),
                               QStringLiteral("0")}),
             QStringLiteral("7"));
    QCOMPARE(Link::folder(), folder);
}

void LinkTest::otherProcessAnswers()
{
    QProcess *launcher = startListener(kTitle);
    QVERIFY(launcher);
    QVERIFY(Link::exists(kTitle));
    QVERIFY(!Link::exists(QStringLiteral("TaliroPro{another}")));

    // Posts and sends from one sender are handled in the order they left.
    QVERIFY(Link::post(kTitle, message(kCommand, 1103, 1)));
    QVERIFY(Link::post(kTitle, message(kCommand, 1103, 0)));
    // answer() gives 1101 * 10 + 1224 = 12234. The reply also shows that the two posts before it
    // have been handled.
    QCOMPARE(Link::send(kTitle, message(kCommand, 1101, 1224), 10000), std::optional<qint64>(11010 + 1224));
    // With wParam 0 the reply is lParam itself, so this shows a negative number surviving both
    // ways.
    QCOMPARE(Link::send(kTitle, message(kCommand, 0, -5), 10000), std::optional<qint64>(-5));
    QVERIFY(Link::post(kTitle, message(kQuit, 0, 0)));
    QSignalSpy finished(launcher, &QProcess::finished);
    QVERIFY(finished.wait(10000));
    QCOMPARE(QString::fromLocal8Bit(launcher->readAllStandardOutput()),
             QStringLiteral("1124 1103 1\n1124 1103 0\n1124 1101 1224\n1124 0 -5\n18 0 0\n"));
    QVERIFY(!Link::exists(kTitle));
}

void LinkTest::otherProcessReachesThisOne()
{
    LinkListener browser(kTitle);
    QList<LinkMessage> received;
    browser.setHandler([&](const LinkMessage &m) {
        received.append(m);
        // The two results differ so that the printed 1 can only be the answer to the command.
        return m.message == kCommand ? 1 : 5;
    });
    QSignalSpy spy(&browser, &LinkListener::messageReceived);
    QVERIFY(browser.listen());

    const QString title = browser.title();
    QCOMPARE(runHelperProcess({QStringLiteral("--send"), title, QString::number(kCommand), QStringLiteral("1107"),
                               QStringLiteral("0")}),
             QStringLiteral("1"));
    QCOMPARE(runHelperProcess({QStringLiteral("--post"), title, QStringLiteral("77"), QStringLiteral("1104"),
                               QStringLiteral("9")}),
             QStringLiteral("posted"));
    // "posted" says only that the bytes were handed over, so the second message may still be on
    // its way and has to be waited for.
    QTRY_COMPARE(spy.size(), 2);
    QCOMPARE(received.at(0).wParam, 1107u);
    QCOMPARE(received.at(1).message, 77u);
    QCOMPARE(received.at(1).lParam, 9);
}

// A post returns once its bytes are in the socket: the window that closes
// after it still handles it, and every message that came before its close.
void LinkTest::closeHandlesWhatArrivedFirst()
{
    QProcess *launcher = startListener(kTitle);
    QVERIFY(launcher);
    // Held still, it finds all three waiting once it runs again.
    ::kill(pid_t(launcher->processId()), SIGSTOP);
    // The quit goes first, so the two commands behind it are handled only if closing deals with
    // what is already waiting. The outcome is checked after SIGCONT, since a failed check here
    // would return and leave the helper stopped.
    const bool posted = Link::post(kTitle, message(kQuit, 0, 0)) && Link::post(kTitle, message(kCommand, 1100, 1))
                        && Link::post(kTitle, message(kCommand, 1100, 2));
    ::kill(pid_t(launcher->processId()), SIGCONT);
    QVERIFY(posted);
    QSignalSpy finished(launcher, &QProcess::finished);
    QVERIFY(finished.wait(10000));
    QCOMPARE(QString::fromLocal8Bit(launcher->readAllStandardOutput()),
             QStringLiteral("18 0 0\n1124 1100 1\n1124 1100 2\n"));
    QVERIFY(!Link::exists(kTitle));
    QVERIFY(!Link::post(kTitle, message(kCommand, 1100, 3)));
}

void LinkTest::secondListenerRefused()
{
    QVERIFY(startListener(kTitle));
    LinkListener second(kTitle);
    QVERIFY(!second.listen());
    // 1 * 10 + 1 = 11 comes from the first listener, so the refused attempt has not taken over or
    // removed its socket.
    QVERIFY(Link::send(kTitle, message(kCommand, 1, 1), 10000) == 11);

    const QString other = QStringLiteral("TaliroPro{1A2C17F0-4D1D-6B0A-1F38-6C5B-5C26-3D6A2690A6E9}");
    LinkListener here(other);
    QVERIFY(here.listen());
    // The same rule the other way round: this process holds the title and the helper is turned
    // away. After close() a new helper can have it.
    QCOMPARE(runHelperProcess({QStringLiteral("--listen"), other}), QStringLiteral("taken\n"));
    here.close();
    QVERIFY(startListener(other));
}

void LinkTest::leftoverOfKilledListenerReplaced()
{
    QProcess *killed = startListener(kTitle);
    QVERIFY(killed);
    ::kill(pid_t(killed->processId()), SIGKILL);
    // Until the process is really gone its socket may still accept connections, and the checks
    // below would depend on timing.
    QVERIFY(killed->waitForFinished());
    // SIGKILL gives the listener no chance to remove its socket file. The file is there but nobody
    // answers, so exists() must not go by the file alone.
    QVERIFY(QFile::exists(Link::socketPath(kTitle)));
    QVERIFY(!Link::exists(kTitle));

    LinkListener replacement(kTitle);
    replacement.setHandler([](const LinkMessage &) { return 42; });
    // Binding to a path that already exists fails, so listen() has to clear the dead file away
    // first.
    QVERIFY(replacement.listen());
    QCOMPARE(runHelperProcess({QStringLiteral("--send"), kTitle, QString::number(kCommand), QStringLiteral("0"),
                               QStringLiteral("0")}),
             QStringLiteral("42"));
}

void LinkTest::missingWindow()
{
    QVERIFY(!Link::exists(kTitle));
    QVERIFY(!Link::post(kTitle, message(kCommand, 1098, 0)));
    QCOMPARE(Link::send(kTitle, message(kCommand, 1101, 1224), 10000), std::nullopt);
}

// A window that takes the connection but never answers.
void LinkTest::sendTimesOut()
{
    const QByteArray path = QFile::encodeName(Link::socketPath(kTitle));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // Zeroed, so the path copied in below, at most 107 bytes long, still ends with a zero byte.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    // The system completes connections up to the backlog without any accept(), so the sender
    // connects and writes normally and then waits for a reply that never comes.
    QCOMPARE(::listen(fd, 4), 0);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(Link::send(kTitle, message(kCommand, 1101, 1224), 300), std::nullopt);
    // Far above the 300 ms limit, to allow for a slow machine, yet low enough to catch a send that
    // ignores its limit.
    QVERIFY(clock.elapsed() < 5000);
    ::close(fd);
}

// Another process connects and says nothing; a third one's message is
// handled while that connection is still open.
void LinkTest::silentPeerHoldsUpNobodyElse()
{
    LinkListener listener(kTitle);
    bool silentStillOpen = false;
    // The handler holds this by reference and sees the child's id, which is set by fork() before
    // any message is sent.
    pid_t silent = 0;
    listener.setHandler([&](const LinkMessage &) {
        for (QLocalSocket *socket : listener.findChildren<QLocalSocket *>()) {
            ucred peer{};
            socklen_t size = sizeof peer;
            // Asks the system which process is at the other end, so the silent connection is told
            // apart from the one that brought the message. This relies on accepted sockets being
            // children of the listener.
            if (socket->state() == QLocalSocket::ConnectedState
                && ::getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0
                && peer.pid == silent)
                silentStillOpen = true;
        }
        return 1;
    });
    QSignalSpy received(&listener, &LinkListener::messageReceived);
    QVERIFY(listener.listen());

    const QByteArray path = QFile::encodeName(Link::socketPath(kTitle));
    // Carries one byte from the child once it is connected, so the post is not sent before the
    // silent connection exists.
    int connected[2];
    QCOMPARE(::pipe(connected), 0);
    silent = ::fork();
    // The child leaves only through _exit(), which skips destructors and exit handlers. A normal
    // exit could clean up things that the parent still uses.
    if (silent == 0) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
            ::_exit(3);
        if (::write(connected[1], "c", 1) != 1)
            ::_exit(4);
        ::pause();
        ::_exit(0);
    }
    QVERIFY(silent > 0);
    ::close(connected[1]);
    char byte = 0;
    // The parent has closed its own writing end, so if the child ends without writing, this read
    // returns 0 instead of blocking for good.
    const bool peerConnected = ::read(connected[0], &byte, 1) == 1;
    ::close(connected[0]);

    const QString posted = runHelperProcess({QStringLiteral("--post"), kTitle, QString::number(kCommand),
                                             QStringLiteral("1104"), QStringLiteral("0")});
    // The message may already have been handled while runHelperProcess() ran the event loop.
    // Waiting then would lose ten seconds on a signal that has come and gone.
    if (received.isEmpty())
        received.wait(10000);
    ::kill(silent, SIGKILL);
    ::waitpid(silent, nullptr, 0);
    // The checks come after the child is killed and reaped, so a failure does not leave it behind,
    // paused.
    QVERIFY(peerConnected);
    QCOMPARE(posted, QStringLiteral("posted"));
    QCOMPARE(received.size(), 1);
    QVERIFY(silentStillOpen);
}

void LinkTest::refusesOtherUser()
{
    if (::geteuid() != 0)
        QSKIP("needs root to run a peer as another user");
    LinkListener listener(kTitle);
    bool handled = false;
    listener.setHandler([&](const LinkMessage &) {
        handled = true;
        return 1;
    });
    QVERIFY(listener.listen());

    // Open the way to the socket for this test only.
    const QByteArray path = QFile::encodeName(Link::socketPath(kTitle));
    // Mode 0711 lets others pass through a folder without listing it. With 0700 the system itself
    // would stop the child, and the listener's own check of the user would never run.
    for (const QString &folder : {m_home->path(), QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR")), Link::folder()})
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0711), 0);
    // Connecting to a local socket needs write permission on its file.
    QCOMPARE(::chmod(path.constData(), 0777), 0);

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("refused a connection .* from uid 65534")));
    const QByteArray frame = Platform::LinkFrame::encode(Platform::LinkFrame::Send, message(kCommand, 1101, 1224));
    const pid_t child = ::fork();
    // The group is changed first, because a process that has given up root may no longer change
    // it. The exit code names the step that failed: 2 for the ids, 3 for connecting, 4 for the
    // exchange.
    if (child == 0) {
        // Raw system calls: the C library's set-id calls may wait for threads
        // that do not exist in a forked child.
        if (::syscall(SYS_setresgid, 65534, 65534, 65534) != 0 || ::syscall(SYS_setresuid, 65534, 65534, 65534) != 0)
            ::_exit(2);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
            ::_exit(3);
        char reply[8];
        // Without MSG_NOSIGNAL, writing to a closed connection would kill the child by SIGPIPE,
        // and the parent would see no exit code. A read that gives 0 or an error then means no
        // reply; a single reply byte makes the code 4.
        const ssize_t written = ::send(fd, frame.constData(), size_t(frame.size()), MSG_NOSIGNAL);
        // A listener that closed before the frame was all sent refused it too.
        const bool sentOrRefused = written == frame.size() || (written < 0 && (errno == EPIPE || errno == ECONNRESET));
        ::_exit(sentOrRefused && ::read(fd, reply, sizeof reply) <= 0 ? 0 : 4);
    }
    QVERIFY(child > 0);
    int status = 0;
    bool reaped = false;
    // Polls because a blocking waitpid() would stop the event loop in which the listener refuses
    // the child, while the child waits for that. QTRY_VERIFY may evaluate this more than once, and
    // a second waitpid() on a reaped child fails, so the success is remembered.
    QTRY_VERIFY(reaped || (reaped = ::waitpid(child, &status, WNOHANG) == child));
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QVERIFY(!handled);
    // The listener goes on serving its own user.
    QCOMPARE(runHelperProcess({QStringLiteral("--send"), kTitle, QString::number(kCommand), QStringLiteral("0"),
                               QStringLiteral("0")}),
             QStringLiteral("1"));
    QVERIFY(handled);
}

static int linkMain(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QStringList helperModes = {QStringLiteral("--listen"), QStringLiteral("--send"), QStringLiteral("--post")};
    // Decided before qExec() sees the arguments, as Qt Test would reject the helper modes as
    // unknown options. The program name is dropped, so the mode comes first in the list for
    // runHelper().
    if (helperModes.contains(args.value(1)))
        return runHelper(args.mid(1));
    LinkTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
TALIRO_TEST_REGISTER(linkMain)

#include "tst_link.moc"
