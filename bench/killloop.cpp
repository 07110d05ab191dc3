// The kill loop: the two real programs are killed with SIGKILL, or asked to
// end with SIGTERM, at seeded random moments, of eight kinds, again and
// again; the seventh kills the launcher just before its K-th rename of a
// deciphered file during a browser's start, K in turn over every rename of a
// start (the browser it started then closes as a person would); the eighth
// sends SIGTERM to both at once, as a logout does. Between two kills a
// completed session opens a page of a local server, whose address the
// browser saves into its address database and its history, and closes; each
// marker so saved must still be in the enciphered database that held it after
// every later crash and restart, and no plain database may be left at rest
// after a clean close. Plain databases at rest once both programs have ended
// after a kill are counted apart: a launcher killed before it put them at
// rest leaves them to the next start, while one asked to end (the fourth and
// the eighth kinds) leaves none.
//
//   bench_killloop [--seed N] [--kills N] [--kinds LIST] [--keep] [--help]
//
// --kinds takes kind numbers 1-8 separated by commas (all by default), which
// the rounds take in turn. --keep leaves the temporary folder (data folder,
// program logs) in place. --help lists the kinds.
//
// Runs in a private data folder (TALIRO_HOME, HOME and XDG folders in a
// temporary folder, no session bus) on the offscreen platform; prints each
// round and a table per kind at the end. Exit code 1 when saved data was lost.

#include "core/security/CCryptoInterface.h"
#include "core/security/CipherSettings.h"
#include "platform/Registry.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace {

QTextStream out(stdout);

enum Kind { BrowserMidSession, BrowserSaving, LauncherEnciphering, LauncherTerminated, LauncherDeciphering,
            BothStarting, LauncherAtStartRename, BothTerminated, KindCount };

const char *const kKindNames[] = {"browser mid-session", "browser during its save at close",
                                  "launcher mid-encipher", "launcher after SIGTERM",
                                  "launcher at its K-th decipher", "both during start-up",
                                  "launcher at its K-th cipher rename of a start", "both after SIGTERM"};

// The renames of a start: eight databases and the session, then the typed
// addresses, then the history.
constexpr int kStartRenames = 11;

struct Tally
{
    int kills = 0;
    int restartsWithWindow = 0;
    int restartsWithoutWindow = 0;
    // Starts handed to the launcher that was left running, which started no browser.
    int startsLost = 0;
    // Rounds after which a saved marker was missing, one count per database.
    int addressLosses = 0;
    int historyLosses = 0;
    int plaintextLeft = 0;
    // Kills after which both programs had ended with plain databases at rest.
    int plainAfterKill = 0;
};

// An enciphered database the loop checks, and the markers seen in it.
struct Checked
{
    QString label;
    QString atRestName;
    int Tally::*losses;
    QStringList saved;
    int unsaved = 0;
};

bool isAlive(qint64 pid)
{
    return pid > 0 && ::kill(pid_t(pid), 0) == 0;
}

void pause(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, int(qMax<qint64>(1, deadline.remainingTime())));
}

// Waits, serving events, until the condition holds or the time is up.
template<typename Condition>
bool waitFor(Condition condition, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    return true;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Answers every request with a small page titled with its path, and keeps
// the paths asked for.
class PageServer : public QTcpServer
{
public:
    PageServer()
    {
        connect(this, &QTcpServer::newConnection, this, &PageServer::answer);
    }

    QStringList asked;

private:
    void answer()
    {
        while (QTcpSocket *socket = nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                const QByteArray request = socket->readAll();
                const QByteArray path = request.split(' ').value(1);
                asked << QString::fromLatin1(path);
                const QByteArray body = "<html><head><title>" + path + "</title></head><body>" + path
                                        + "</body></html>";
                socket->write("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: "
                              + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                socket->disconnectFromHost();
            });
        }
    }
};

class KillLoop
{
public:
    KillLoop(quint32 seed, int kills, QList<Kind> kinds, bool keep)
        : m_random(seed), m_seed(seed), m_kills(kills), m_kinds(std::move(kinds))
    {
        m_root.setAutoRemove(!keep);
    }

    bool setUp();
    int run();

private:
    QString data(const QString &name) const { return m_dataFolder + QLatin1Char('/') + name; }
    QString bin(const QString &name) const
    {
        return QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
    }
    // The browser's wrapper, its pid and its log lie outside the data folder.
    QString tool(const QString &name) const { return m_root.filePath(name); }
    int count(const QString &what) const
    {
        return int(readFile(tool(QStringLiteral("browser.sh.log"))).count(what.toLatin1()));
    }
    qint64 browserPid() const { return readFile(tool(QStringLiteral("browser.sh.pid"))).trimmed().toLongLong(); }
    int between(int low, int high) { return low + int(m_random.bounded(quint32(high - low + 1))); }

    // With killAtRename, the launcher dies just before that rename of a deciphered file.
    void startLauncher(const QString &url, int killAtRename = 0);
    bool waitForWindow(int builtBefore);
    // Ends the browser (SIGTERM, then SIGKILL) and waits for both programs.
    bool closeCleanly();
    void killLauncher();
    void killBrowser();
    // SIGTERM to the launcher, and to the browser too when asked; waits for
    // the launcher's orderly end (killed if it has not come in a minute).
    QString terminate(bool browserToo);
    void settle();

    bool cleanSession(int round, Tally *tally);
    void killRound(int round, Kind kind);
    void verify(int round, Kind kind, bool hadWindow);

    QStringList plaintextAtRest() const;
    std::optional<QByteArray> atRest(const QString &atRestName, QString &why);
    static bool holds(const QByteArray &database, const QString &marker);

    QTemporaryDir m_root;
    QString m_dataFolder;
    PageServer m_server;
    CCryptoInterface m_crypto;
    QRandomGenerator m_random;
    quint32 m_seed;
    int m_kills;
    QList<Kind> m_kinds;
    std::unique_ptr<QProcess> m_launcher;
    Checked m_checked[2] = {{QStringLiteral("typed addresses"), QStringLiteral("address-dbu"), &Tally::addressLosses, {}, 0},
                            {QStringLiteral("history"), QStringLiteral("history-dbu"), &Tally::historyLosses, {}, 0}};
    Tally m_tally[KindCount];
    QStringList m_lossReports;
    QStringList m_plaintextReports;
};

bool KillLoop::setUp()
{
    if (!m_root.isValid())
        return false;
    const char *const folders[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR",
                                   "TALIRO_HOME"};
    for (const char *name : folders) {
        const QString path = m_root.filePath(QString::fromLatin1(name).toLower());
        QDir().mkpath(path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(name, QFile::encodeName(path));
    }
    m_dataFolder = m_root.filePath(QStringLiteral("taliro_home"));
    qputenv("DBUS_SESSION_BUS_ADDRESS", QFile::encodeName(m_root.filePath(QStringLiteral("no-session-bus"))).prepend("unix:path="));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TALIRO_MESSAGE_BOX_ANSWER", "default");
    qputenv("QT_LOGGING_RULES", "taliro.app*=true");
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");

    // The launcher starts this wrapper in place of the browser: it keeps the
    // browser's pid and log.
    const QString wrapper = tool(QStringLiteral("browser.sh"));
    QFile file(wrapper);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The preloaded killer is for the launcher alone.
    file.write("#!/bin/sh\nunset LD_PRELOAD TALIRO_KILL_AT_RENAME TALIRO_KILL_RENAME_PREFIX\necho $$ > \"$0.pid\"\nexec \"" + QFile::encodeName(bin(QStringLiteral("taliroweb")))
               + "\" \"$@\" 2>>\"$0.log\"\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Platform::Registry::setText(QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Moravel\\Taliro Pro\\Launcher"),
                                QStringLiteral("BrowserProgram"), wrapper);
    return m_server.listen(QHostAddress::LocalHost) && m_crypto.Init(CCryptoInterface::libraryPath());
}

void KillLoop::startLauncher(const QString &url, int killAtRename)
{
    QFile::remove(tool(QStringLiteral("browser.sh.pid")));
    m_launcher = std::make_unique<QProcess>();
    if (killAtRename > 0) {
        QProcessEnvironment killing = QProcessEnvironment::systemEnvironment();
        killing.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(TALIRO_KILL_AT_RENAME_LIBRARY));
        killing.insert(QStringLiteral("TALIRO_KILL_AT_RENAME"), QString::number(killAtRename));
        killing.insert(QStringLiteral("TALIRO_KILL_RENAME_PREFIX"), QStringLiteral(".ossaril-"));
        m_launcher->setProcessEnvironment(killing);
    }
    m_launcher->setStandardOutputFile(tool(QStringLiteral("launcher.log")), QIODevice::Append);
    m_launcher->setStandardErrorFile(tool(QStringLiteral("launcher.log")), QIODevice::Append);
    m_launcher->start(bin(QStringLiteral("talirolaunch")), url.isEmpty() ? QStringList() : QStringList{url});
    m_launcher->waitForStarted();
}

bool KillLoop::waitForWindow(int builtBefore)
{
    return waitFor([&] { return count(QStringLiteral("main frame built")) > builtBefore; }, 90000);
}

void KillLoop::killLauncher()
{
    if (m_launcher && m_launcher->state() != QProcess::NotRunning) {
        ::kill(pid_t(m_launcher->processId()), SIGKILL);
        m_launcher->waitForFinished();
    }
}

QString KillLoop::terminate(bool browserToo)
{
    QElapsedTimer ending;
    ending.start();
    ::kill(pid_t(m_launcher->processId()), SIGTERM);
    if (browserToo)
        ::kill(pid_t(browserPid()), SIGTERM);
    const bool ended = waitFor([this] { return m_launcher->state() == QProcess::NotRunning; }, 60000);
    const qint64 took = ending.elapsed();
    killLauncher();
    return ended ? QStringLiteral("the launcher ended in %1 ms").arg(took)
                 : QStringLiteral("the launcher did not end within a minute and was killed");
}

void KillLoop::killBrowser()
{
    const qint64 pid = browserPid();
    if (isAlive(pid))
        ::kill(pid_t(pid), SIGKILL);
    waitFor([pid] { return !isAlive(pid); }, 10000);
}

bool KillLoop::closeCleanly()
{
    const qint64 pid = browserPid();
    if (isAlive(pid))
        ::kill(pid_t(pid), SIGTERM);
    const bool browserEnded = waitFor([pid] { return !isAlive(pid); }, 60000);
    if (!browserEnded)
        killBrowser();
    const bool launcherEnded = waitFor([this] { return !m_launcher || m_launcher->state() == QProcess::NotRunning; },
                                       30000);
    if (!launcherEnded)
        killLauncher();
    return browserEnded && launcherEnded;
}

// After a kill, lets what still runs end by itself before the next start.
void KillLoop::settle()
{
    const qint64 pid = browserPid();
    if (!waitFor([pid] { return !isAlive(pid); }, 30000))
        killBrowser();
}

bool KillLoop::cleanSession(int round, Tally *tally)
{
    const QString marker = QStringLiteral("/marker-%1-%2").arg(m_seed).arg(round);
    const QString url = QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(marker);
    const int built = count(QStringLiteral("main frame built"));
    bool window = false;
    if (m_launcher && m_launcher->state() != QProcess::NotRunning) {
        // A launcher left running by the kill: this start hands over to it,
        // or becomes the launcher when that one is ending.
        auto second = std::make_unique<QProcess>();
        second->setStandardOutputFile(tool(QStringLiteral("launcher.log")), QIODevice::Append);
        second->setStandardErrorFile(tool(QStringLiteral("launcher.log")), QIODevice::Append);
        second->start(bin(QStringLiteral("talirolaunch")), {url});
        window = waitFor([&] { return count(QStringLiteral("main frame built")) > built; }, 30000);
        if (second->state() != QProcess::NotRunning) {
            waitFor([this] { return m_launcher->state() == QProcess::NotRunning; }, 10000);
            m_launcher = std::move(second);
        }
        if (!window && tally) {
            ++tally->startsLost;
            out << "  the start handed over to the launcher left running started no browser" << Qt::endl;
        }
    }
    if (!window) {
        closeCleanly();
        startLauncher(url);
        window = waitForWindow(built);
    }
    const bool asked = window && waitFor([&] { return m_server.asked.contains(marker); }, 30000);
    // The page's address and its visit are saved once the page has loaded.
    pause(1500);
    closeCleanly();
    for (Checked &checked : m_checked) {
        QString why;
        const std::optional<QByteArray> database = atRest(checked.atRestName, why);
        if (asked && database && holds(*database, marker))
            checked.saved << marker;
        else
            ++checked.unsaved;
    }
    return window;
}

void KillLoop::killRound(int round, Kind kind)
{
    const int built = count(QStringLiteral("main frame built"));
    const QString url = QStringLiteral("http://127.0.0.1:%1/unsaved-%2").arg(m_server.serverPort()).arg(round);
    QString detail;
    switch (kind) {
    case BrowserMidSession: {
        startLauncher(url);
        waitForWindow(built);
        const int wait = between(0, 3000);
        pause(wait);
        killBrowser();
        detail = QStringLiteral("browser killed %1 ms after its window").arg(wait);
        break;
    }
    case BrowserSaving: {
        startLauncher(url);
        waitForWindow(built);
        pause(between(300, 1500));
        const int wait = between(0, 1200);
        ::kill(pid_t(browserPid()), SIGTERM);
        pause(wait);
        killBrowser();
        detail = QStringLiteral("browser killed %1 ms after SIGTERM").arg(wait);
        break;
    }
    case LauncherEnciphering: {
        startLauncher(url);
        waitForWindow(built);
        pause(between(300, 1500));
        const int wait = between(0, 1500);
        ::kill(pid_t(browserPid()), SIGTERM);
        pause(wait);
        killLauncher();
        detail = QStringLiteral("launcher killed %1 ms after the browser's SIGTERM").arg(wait);
        break;
    }
    case LauncherTerminated: {
        startLauncher(url);
        waitForWindow(built);
        const int wait = between(0, 2000);
        pause(wait);
        const QString ended = terminate(false);
        closeCleanly();
        detail = QStringLiteral("launcher terminated %1 ms into the session, %2").arg(wait).arg(ended);
        break;
    }
    case BothTerminated: {
        startLauncher(url);
        waitForWindow(built);
        const int wait = between(0, 2000);
        pause(wait);
        const QString ended = terminate(true);
        closeCleanly();
        detail = QStringLiteral("both terminated %1 ms into the session, %2").arg(wait).arg(ended);
        break;
    }
    case LauncherDeciphering: {
        // The K-th plain or temporary file the decipher makes; files left
        // from before do not count. At most ten are there at once: the nine
        // databases with the session's temporary file, then the history's.
        const int k = between(1, 10);
        const auto made = [this] {
            return QDir(m_dataFolder).entryList({QStringLiteral("*.taldb"), QStringLiteral(".ossaril-*")},
                                                QDir::Files | QDir::Hidden);
        };
        const QStringList before = made();
        startLauncher(url);
        const bool reached = waitFor([&] {
            const QStringList now = made();
            return std::count_if(now.begin(), now.end(), [&](const QString &name) { return !before.contains(name); })
                   >= k;
        }, 60000);
        killLauncher();
        detail = QStringLiteral("launcher killed at decipher %1%2").arg(k).arg(reached ? QString() : QStringLiteral(" (not reached)"));
        break;
    }
    case LauncherAtStartRename: {
        // Each rename in turn; the browser either ends at once, telling why,
        // or comes up without what was left to decipher, and is then closed.
        const int k = m_tally[kind].kills % kStartRenames + 1;
        startLauncher(url, k);
        m_launcher->waitForFinished(60000);
        const bool killed = m_launcher->exitStatus() == QProcess::CrashExit;
        const bool window = waitFor([&] {
            return count(QStringLiteral("main frame built")) > built || !isAlive(browserPid());
        }, 90000) && isAlive(browserPid());
        closeCleanly();
        // The browser puts at rest what it holds plain itself, its launcher gone.
        const QStringList plain = plaintextAtRest();
        if (!plain.isEmpty()) {
            ++m_tally[kind].plaintextLeft;
            m_plaintextReports << QStringLiteral("round %1 (%2, after the browser closed): %3")
                                      .arg(round).arg(QLatin1String(kKindNames[kind]), plain.join(QLatin1Char(' ')));
        }
        detail = QStringLiteral("launcher killed at rename %1%2, the browser %3%4")
                     .arg(k)
                     .arg(killed ? QString() : QStringLiteral(" (not reached)"),
                          window ? QStringLiteral("came up and was closed") : QStringLiteral("ended at its start"),
                          plain.isEmpty() ? QString() : QStringLiteral(", plain files left: ") + plain.join(QLatin1Char(' ')));
        break;
    }
    case BothStarting: {
        startLauncher(url);
        const int wait = between(0, 4000);
        pause(wait);
        killLauncher();
        killBrowser();
        detail = QStringLiteral("both killed %1 ms after the start").arg(wait);
        break;
    }
    case KindCount:
        break;
    }
    ++m_tally[kind].kills;
    settle();
    // A launcher that outlived the kill ends by itself without its browser.
    const bool bothEnded = waitFor([this] { return !m_launcher || m_launcher->state() == QProcess::NotRunning; }, 5000);
    const QStringList plain = bothEnded ? plaintextAtRest() : QStringList();
    if (!plain.isEmpty()) {
        ++m_tally[kind].plainAfterKill;
        detail += QStringLiteral("; with both ended, plain at rest: ") + plain.join(QLatin1Char(' '));
    }
    out << "round " << round << ": " << kKindNames[kind] << ": " << detail << Qt::endl;
}

QStringList KillLoop::plaintextAtRest() const
{
    QStringList found;
    QDirIterator files(m_dataFolder, {QStringLiteral("*.taldb"), QStringLiteral("*.tal"), QStringLiteral(".ossaril-*")},
                       QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext())
        found << QDir(m_dataFolder).relativeFilePath(files.next());
    return found;
}

std::optional<QByteArray> KillLoop::atRest(const QString &atRestName, QString &why)
{
    const QString key = QString::fromLatin1(readFile(CipherSettings::databaseKeyPath()).trimmed());
    QTemporaryDir scratch;
    const QString plain = scratch.filePath(QStringLiteral("plain"));
    if (!QFile::exists(data(atRestName))) {
        why = atRestName + QStringLiteral(" is missing");
        return std::nullopt;
    }
    if (!m_crypto.CipherFile(data(atRestName), plain, key, CCryptoInterface::Decipher)) {
        why = atRestName + QStringLiteral(" does not decipher with the key");
        return std::nullopt;
    }
    return readFile(plain);
}

bool KillLoop::holds(const QByteArray &database, const QString &marker)
{
    const QByteArray wide(reinterpret_cast<const char *>(marker.utf16()), marker.size() * 2);
    return database.contains(marker.toUtf8()) || database.contains(wide);
}

void KillLoop::verify(int round, Kind kind, bool hadWindow)
{
    Tally &tally = m_tally[kind];
    ++(hadWindow ? tally.restartsWithWindow : tally.restartsWithoutWindow);
    for (Checked &checked : m_checked) {
        QString why;
        const std::optional<QByteArray> database = atRest(checked.atRestName, why);
        QStringList lost;
        for (const QString &marker : std::as_const(checked.saved)) {
            if (!database || !holds(*database, marker))
                lost << marker;
        }
        if (lost.isEmpty())
            continue;
        ++(tally.*checked.losses);
        m_lossReports << QStringLiteral("round %1 (%2): the %3 lost %4 %5")
                             .arg(round)
                             .arg(QLatin1String(kKindNames[kind]), checked.label, lost.join(QLatin1Char(' ')), why);
        out << "  LOSS: " << m_lossReports.last() << Qt::endl;
        // Counted once: later rounds look only for what is saved from here on.
        for (const QString &marker : std::as_const(lost))
            checked.saved.removeAll(marker);
    }
    const QStringList plain = plaintextAtRest();
    if (!plain.isEmpty()) {
        ++tally.plaintextLeft;
        m_plaintextReports << QStringLiteral("round %1 (%2): %3").arg(round).arg(QLatin1String(kKindNames[kind]))
                                  .arg(plain.join(QLatin1Char(' ')));
        out << "  plaintext left: " << plain.join(QLatin1Char(' ')) << Qt::endl;
    }
}

int KillLoop::run()
{
    QElapsedTimer clock;
    clock.start();
    out << "seed " << m_seed << ", " << m_kills << " kills, data folder " << m_dataFolder << Qt::endl;
    cleanSession(0, nullptr);
    for (int round = 1; round <= m_kills; ++round) {
        const Kind kind = m_kinds.at((round - 1) % m_kinds.size());
        killRound(round, kind);
        // The restart after the kill is the next completed session.
        const bool window = cleanSession(round, &m_tally[kind]);
        verify(round, kind, window);
    }

    int losses = 0;
    out << Qt::endl
        << "| kind | kills | restarts with window | without | starts lost | address losses | history losses "
           "| plaintext left | plain after the kill |"
        << Qt::endl
        << "|---|---|---|---|---|---|---|---|---|" << Qt::endl;
    for (int kind = 0; kind < KindCount; ++kind) {
        const Tally &t = m_tally[kind];
        out << "| " << kKindNames[kind] << " | " << t.kills << " | " << t.restartsWithWindow << " | "
            << t.restartsWithoutWindow << " | " << t.startsLost << " | " << t.addressLosses << " | " << t.historyLosses
            << " | " << t.plaintextLeft << " | " << t.plainAfterKill << " |" << Qt::endl;
        losses += t.addressLosses + t.historyLosses;
    }
    out << Qt::endl;
    for (const Checked &checked : m_checked)
        out << checked.label << ": markers saved and still there: " << checked.saved.size()
            << ", sessions whose marker was not saved: " << checked.unsaved << Qt::endl;
    out << "minutes: " << clock.elapsed() / 60000.0 << Qt::endl;
    for (const QString &report : std::as_const(m_lossReports))
        out << "loss: " << report << Qt::endl;
    for (const QString &report : std::as_const(m_plaintextReports))
        out << "plaintext: " << report << Qt::endl;
    out << "loss events: " << losses << Qt::endl;
    return losses == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.contains(QStringLiteral("--help"))) {
        out << "bench_killloop [--seed N] [--kills N (77)] [--kinds LIST] [--keep]" << Qt::endl
            << "kinds, taken in turn (all by default):" << Qt::endl;
        for (int kind = 0; kind < KindCount; ++kind)
            out << "  " << kind + 1 << "  " << kKindNames[kind] << Qt::endl;
        return 0;
    }
    const auto option = [&](const QString &name, quint32 fallback) {
        const int at = arguments.indexOf(name);
        return at > 0 && at + 1 < arguments.size() ? arguments.at(at + 1).toUInt() : fallback;
    };
    const quint32 seed = option(QStringLiteral("--seed"), quint32(QDateTime::currentSecsSinceEpoch()));
    QList<Kind> kinds;
    const int kindsAt = arguments.indexOf(QStringLiteral("--kinds"));
    if (kindsAt > 0 && kindsAt + 1 < arguments.size()) {
        for (const QString &number : arguments.at(kindsAt + 1).split(QLatin1Char(','))) {
            const int kind = number.toInt() - 1;
            if (kind < 0 || kind >= KindCount) {
                out << "--kinds takes kind numbers from 1 to " << KindCount << Qt::endl;
                return 2;
            }
            kinds.append(Kind(kind));
        }
    }
    if (kinds.isEmpty()) {
        for (int kind = 0; kind < KindCount; ++kind)
            kinds.append(Kind(kind));
    }
    KillLoop loop(seed, int(option(QStringLiteral("--kills"), 77)), kinds, arguments.contains(QStringLiteral("--keep")));
    if (!loop.setUp()) {
        out << "cannot set up the data folder, the page server or the cipher library" << Qt::endl;
        return 2;
    }
    return loop.run();
}
