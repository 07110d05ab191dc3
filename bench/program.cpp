// The real program against a bare comparator (a QMdiArea window with one
// QWebEngineView per window and a line edit, its windows as large as the real
// program's on the same screen), as a person meets them:
//   start       talirolaunch URL until a top-level window's title shows the page
//               and the page is on screen
//   first start the same in a data folder never used before
//   navigation  Alt+A, the address typed (by xdotool, through the X server),
//               Return, until the window's title shows the page and the page is
//               on screen; ten a session, each position (#01-#10) reported apart
//               and the session's median overall
// Starts and navigations are watched as a window manager watches them
// (ScreenWatch.h): the title from the window's property-change events and
// the key from its key events, both on the X server's clock, and the page
// from the screen's pixels (each page has a background colour of its own).
// Beside that figure each gives the bench's own: from its launch or its
// sending of Return until it had seen the title. A session's navigations
// also give the processor time of the browser's main thread (the bare
// program's) a navigation, typing included.
//   real pages  the same navigation to pages of real size (about 170 KB of text,
//               a style sheet and pictures, none of it cached)
//   memory      PSS of the whole process tree with 1, 5 and 10 windows of one page,
//               and what each window beyond the first adds ((10 windows - 1) / 9),
//               in all, in the browser's own process and in the web engine's
//               processes, with the count of the engine's processes at 1 and 10
//   realmemory  the same with a page of real size in every window
//   rest        the processor time of the browser's main thread over a minute
//               at rest with one window on a small page (--rest-ms sets how long)
//   close       the exit signal (SIGTERM, the browser's exit command) until every
//               process of the tree has ended (1 and 10 windows)
//   big history / big typed  start with 100,000 history lines / typed addresses,
//               against the empty start of the same program
//   big favourites  start with 10,000 favourites in 500 folders and 1,000 feed
//               subscriptions (on the bench's own server), against the empty start
//   big close   with close also wanted, every start of bigdb and bigfav (and
//               their empty start) settles and is closed as the close round
//               does, timed against the close of the empty start; each big
//               start gets its grown files anew, synced to the disk as a
//               person's files are long before their next close
// Every round runs every variant once, in an order that turns each round, so
// load on the machine hits all of them; each figure is the median of the
// per-round ratios to the bare comparator (or to the empty start), with N
// and the smallest and largest ratio. The machine's load averages are printed
// at the start and the end.
//
//   xvfb-run -a env QTWEBENGINE_DISABLE_SANDBOX=1 taskset -c 6,7 bench_program
//       [--rounds N] [--programs [LABEL=]DIR]...
//       [--only start,first,nav,realnav,memory,realmemory,rest,close,bigdb,bigfav] [--close-after MS] [--rest-ms MS]
//
// --close-after sets how long after its page shows each big start is closed
// (default 3000): 0 closes while the history's deferred load still runs.
//
// --programs names a folder holding talirolaunch, taliroweb and libossaril.so
// (default: this program's own folder); several give several variants, e.g.
// a build from before a change beside the one after it. Keys are typed with
// xdotool (Debian package xdotool). The launcher starts the browser as its
// child; the browser is found among the launcher's descendants and watched by
// its own pid, which outlives the launcher when the launcher ends first.

#include "core/security/CCryptoInterface.h"

#include <QApplication>
#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QScreen>
#include <QShortcut>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QToolBar>
#include <QWebEngineProfile>
#include <QWebEnginePage>
#include <QWebEngineView>

// Last: the X headers' names (None, Bool, Status) would break Qt's.
#include "ScreenWatch.h"

#include <algorithm>
#include <csignal>
#include <functional>
#include <map>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>

namespace {

QTextStream out(stdout);

constexpr int StartTimeoutMs = 120000;
constexpr int StepTimeoutMs = 30000;
constexpr int SettleMs = 3000;
constexpr int NavigationsPerSession = 10;
constexpr int RestMs = 60000;
const QString BigDbKeyFile = QStringLiteral("cipher.key");
const QString BigCopySuffix = QStringLiteral(".grown");

// --- small helpers ------------------------------------------------------------

void serve(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, int(qMax<qint64>(1, ms - timer.elapsed())));
        QThread::msleep(1);
    }
}

// Waits, serving events, until the condition holds; the elapsed ms, or nothing on time-out.
std::optional<double> waitFor(const std::function<bool()> &condition, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > ms)
            return std::nullopt;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QThread::usleep(500);
    }
    return timer.nsecsElapsed() / 1e6;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The machine's load averages over 1, 5 and 15 minutes, as /proc/loadavg gives them.
QString loadAverage()
{
    const QList<QByteArray> fields = readFile(QStringLiteral("/proc/loadavg")).split(' ');
    return fields.size() < 3 ? QStringLiteral("unknown")
                             : QString::fromLatin1(fields.at(0) + ' ' + fields.at(1) + ' ' + fields.at(2));
}

// --- processes ------------------------------------------------------------------

struct ProcInfo
{
    qint64 parent = -1;
    char state = '?';
    QByteArray name;
};

std::optional<ProcInfo> procInfo(qint64 pid)
{
    const QByteArray line = readFile(QStringLiteral("/proc/%1/stat").arg(pid));
    const qsizetype open = line.indexOf('(');
    const qsizetype close = line.lastIndexOf(')');
    if (open < 0 || close < 0)
        return std::nullopt;
    const QList<QByteArray> fields = line.mid(close + 1).simplified().split(' ');
    if (fields.size() < 2)
        return std::nullopt;
    return ProcInfo{fields.at(1).toLongLong(), fields.at(0).isEmpty() ? '?' : fields.at(0).at(0),
                    line.mid(open + 1, close - open - 1)};
}

// A zombie has ended; only its parent has not looked yet.
bool alive(qint64 pid)
{
    const std::optional<ProcInfo> info = procInfo(pid);
    return info && info->state != 'Z' && info->state != 'X';
}

std::vector<qint64> descendants(qint64 root)
{
    std::multimap<qint64, qint64> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        if (const std::optional<ProcInfo> info = procInfo(pid))
            children.emplace(info->parent, pid);
    }
    std::vector<qint64> found{root};
    for (size_t i = 0; i < found.size(); ++i) {
        const auto [from, to] = children.equal_range(found[i]);
        for (auto it = from; it != to; ++it)
            found.push_back(it->second);
    }
    return found;
}

qint64 pssKb(qint64 pid)
{
    qint64 total = 0;
    const QList<QByteArray> lines = readFile(QStringLiteral("/proc/%1/smaps_rollup").arg(pid)).split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith("Pss:"))
            total += line.mid(4).simplified().split(' ').value(0).toLongLong();
    }
    return total;
}

// The PSS of a process tree, and where it lies: the browser's own process and
// the web engine's processes (renderers, zygotes, helpers), whose count tells
// whether windows share a renderer and whether a passing one was caught.
struct TreeMemory
{
    double totalMb = 0;
    double browserMb = 0;
    double engineMb = 0;
    int engineProcesses = 0;
};

TreeMemory treeMemory(const std::vector<qint64> &roots, qint64 browser)
{
    TreeMemory memory;
    std::vector<qint64> seen;
    for (const qint64 root : roots) {
        for (const qint64 pid : descendants(root)) {
            if (std::find(seen.begin(), seen.end(), pid) != seen.end())
                continue;
            seen.push_back(pid);
            const double mb = pssKb(pid) / 1024.0;
            memory.totalMb += mb;
            const std::optional<ProcInfo> info = procInfo(pid);
            if (pid == browser) {
                memory.browserMb += mb;
            } else if (info && info->name.startsWith("QtWebEngine")) {
                memory.engineMb += mb;
                ++memory.engineProcesses;
            }
        }
    }
    return memory;
}

// --- the display ----------------------------------------------------------------

// A window may go between listing and reading it; that is no reason to end.
int ignoreXError(::Display *, XErrorEvent *)
{
    return 0;
}

class Display
{
public:
    Display() : m_display(XOpenDisplay(nullptr))
    {
        XSetErrorHandler(ignoreXError);
        if (m_display) {
            m_netName = XInternAtom(m_display, "_NET_WM_NAME", False);
            m_utf8 = XInternAtom(m_display, "UTF8_STRING", False);
        }
    }
    ~Display()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    bool isOpen() const { return m_display; }

    // A top-level window whose title holds the text; 0 when there is none.
    unsigned long findTitle(const QString &text)
    {
        ::Window root = 0;
        ::Window parent = 0;
        ::Window *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count))
            return 0;
        unsigned long found = 0;
        for (unsigned int i = 0; i < count && !found; ++i) {
            if (title(children[i]).contains(text))
                found = children[i];
        }
        if (children)
            XFree(children);
        return found;
    }

private:
    QString title(::Window window) { return WindowTitle(m_display, window, m_netName, m_utf8); }

    ::Display *m_display;
    Atom m_netName = 0;
    Atom m_utf8 = 0;
};

bool xdotool(const QStringList &arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// --- the page server --------------------------------------------------------------

// A page of real size: about 110 KB of text, a 16 KB style sheet and five
// pictures of 9 KB each that do not compress, about 170 KB in all. Made once,
// the same bytes for every variant.
struct RealPage
{
    static constexpr int Pictures = 5;

    RealPage()
    {
        const QStringList words = QStringLiteral("river stone market evening letter harbour window garden "
                                                 "winter engine valley station morning paper lantern bridge")
                                      .split(QLatin1Char(' '));
        QString body;
        for (int paragraph = 0; body.size() < 110000; ++paragraph) {
            if (paragraph % 12 == 0)
                body += QStringLiteral("<h2 class=\"s%1\">Section %1</h2>\n").arg(paragraph / 12);
            if (paragraph % 24 == 5)
                body += QStringLiteral("<img class=\"p\" src=\"/asset/pic%1.png\" width=\"96\" height=\"96\">\n")
                            .arg((paragraph / 24) % Pictures);
            body += QStringLiteral("<p class=\"c%1\">").arg(paragraph % 40);
            for (int word = 0; word < 90; ++word)
                body += words.at((paragraph * 7 + word * 3) % words.size()) + QLatin1Char(' ');
            body += QStringLiteral("</p>\n");
        }
        text = body.toUtf8();
        for (int rule = 0; style.size() < 16000; ++rule)
            style += QStringLiteral(".c%1 { margin: %2px 0; line-height: 1.%3; color: #%4; }\n"
                                    "h2.s%1 { font-size: %5px; border-bottom: 1px solid #ccc; }\n")
                         .arg(rule).arg(rule % 9).arg(rule % 7 + 2).arg(0x202020 + rule * 0x010203, 6, 16, QLatin1Char('0'))
                         .arg(18 + rule % 6).toUtf8();
        for (int i = 0; i < Pictures; ++i) {
            // Noise, so the picture keeps its size however it is packed.
            QImage image(56, 56, QImage::Format_RGB32);
            quint32 seed = 2654435761u * quint32(i + 1);
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    seed = seed * 1664525u + 1013904223u;
                    image.setPixel(x, y, seed >> 8);
                }
            }
            QBuffer buffer(&pictures[i]);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
        }
    }

    QByteArray html(const QByteArray &title, const QByteArray &background) const
    {
        return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title
               + "</title><link rel=\"stylesheet\" href=\"/asset/style.css\"></head><body style=\"background:"
               + background + "\"><h1>" + title + "</h1>\n" + text + "</body></html>";
    }

    qsizetype totalBytes() const
    {
        qsizetype total = html(QByteArray(), QByteArray()).size() + style.size();
        for (const QByteArray &picture : pictures)
            total += picture.size();
        return total;
    }

    QByteArray text;
    QByteArray style;
    QByteArray pictures[Pictures];
};

// Answers every request with a small page titled with its path; a path that
// ends in "-real" gets the page of real size, whose style sheet and pictures
// come from "/asset/".
class PageServer : public QTcpServer
{
public:
    PageServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
            }
        });
    }

    QString url(const QString &path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path); }
    const RealPage &realPage() const { return m_real; }

private:
    void answer(QTcpSocket *socket) const
    {
        QByteArray request = socket->property("request").toByteArray() + socket->readAll();
        socket->setProperty("request", request);
        if (!request.contains("\r\n\r\n"))
            return;
        const QByteArray path = request.split(' ').value(1);
        QByteArray type = "text/html; charset=utf-8";
        QByteArray body;
        if (path == "/asset/style.css") {
            type = "text/css";
            body = m_real.style;
        } else if (path.startsWith("/asset/pic")) {
            type = "image/png";
            body = m_real.pictures[qBound(0, path.mid(10, 1).toInt(), RealPage::Pictures - 1)];
        } else if (path.startsWith("/feed/")) {
            type = "application/rss+xml";
            body = feed(path);
        } else if (path.endsWith("-real")) {
            body = m_real.html(path, background(path));
        } else {
            body = "<!DOCTYPE html><html><head><title>" + path + "</title></head><body style=\"background:"
                   + background(path) + "\"><h1>" + path + "</h1><p>A small local page for the benchmark.</p></body></html>";
        }
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nCache-Control: no-store\r\n"
                      "Connection: close\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    // Each page its own colour, which tells the bench when it is on screen.
    static QByteArray background(const QByteArray &path)
    {
        return ScreenWatch::CssColour(QString::fromLatin1(path)).toLatin1();
    }

    // A small feed of ten items.
    static QByteArray feed(const QByteArray &path)
    {
        QByteArray items;
        for (int i = 0; i < 10; ++i)
            items += "<item><title>Item " + QByteArray::number(i) + "</title><link>http://127.0.0.1/item" + QByteArray::number(i)
                     + "</link><description>News of the day.</description></item>";
        return "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>Feed " + path + "</title><link>http://127.0.0.1/</link>"
               + items + "</channel></rss>";
    }

    RealPage m_real;
};

// --- one running program -------------------------------------------------------------

struct Variant
{
    QString label;
    QString folder; // empty for the bare comparator
    bool bare() const { return folder.isEmpty(); }
};

// One start or navigation, each figure in ms from its beginning (the launch,
// or the Return key's press as the X server got it): the title on the X
// server, the page on screen, both, and (the bench's own figure) until the
// bench had seen the title, from the moment it launched or sent the key.
struct Timing
{
    double title = 0;
    double drawn = 0;
    double shown = 0;
    double benchSeesTitle = 0;

    static Timing Since(double from, const ScreenWatch::Seen &seen)
    {
        return {*seen.title - from, *seen.drawn - from, *seen.Shown() - from, *seen.titleSeenByBench - from};
    }
};

class Session
{
public:
    Session(const Variant &variant, const QString &home, Display &display, ScreenWatch &watch)
        : m_variant(variant), m_home(home), m_display(display), m_watch(watch)
    {
    }
    ~Session() { end(); }

    // Starts the program on the address: the ms from the launch until a
    // window's title shows the page and the page is on screen.
    std::optional<Timing> start(const QString &url, const QString &marker)
    {
        m_first = std::make_unique<QProcess>();
        m_first->setProcessEnvironment(environment());
        m_first->setStandardOutputFile(m_home + QStringLiteral("/output.log"), QIODevice::Append);
        m_first->setStandardErrorFile(m_home + QStringLiteral("/output.log"), QIODevice::Append);
        m_watch.Sync();
        m_watch.Drain();
        const double launched = ScreenWatch::BenchNowMs();
        if (m_variant.bare())
            m_first->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--bare"), m_home, url});
        else
            m_first->start(m_variant.folder + QStringLiteral("/talirolaunch"), {url});
        if (!m_first->waitForStarted())
            return std::nullopt;
        const ScreenWatch::Seen seen =
            m_watch.WaitShown(marker, ScreenWatch::ColourOf(marker), StartTimeoutMs, &m_window);
        m_main = m_first->processId();
        m_browser = m_variant.bare() ? m_main : findBrowser();
        if (!seen.Complete())
            return std::nullopt;
        return Timing::Since(launched, seen);
    }

    // One more window on the address (a second start handing it over, as a person would).
    bool openWindow(const QString &url, const QString &marker)
    {
        if (m_variant.bare()) {
            QLocalSocket socket;
            socket.connectToServer(m_home + QStringLiteral("/bare.sock"));
            if (!socket.waitForConnected(5000))
                return false;
            socket.write(url.toUtf8() + '\n');
            socket.waitForBytesWritten(5000);
            socket.disconnectFromServer();
        } else {
            QProcess second;
            second.setProcessEnvironment(environment());
            second.start(m_variant.folder + QStringLiteral("/talirolaunch"), {url});
            if (!second.waitForFinished(StepTimeoutMs))
                return false;
        }
        return waitFor([&] { return m_display.findTitle(marker) != 0; }, StepTimeoutMs).has_value();
    }

    // Alt+A, the address typed, then Return: the ms from the Return key's
    // press on the X server until the title shows the page and the page is
    // on screen.
    std::optional<Timing> navigate(const QString &url, const QString &marker)
    {
        if (!m_window)
            return std::nullopt;
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(m_window)});
        xdotool({QStringLiteral("key"), QStringLiteral("alt+a")});
        serve(150);
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("1"), url});
        serve(150);
        m_watch.Follow(m_window);
        m_watch.Sync();
        m_watch.Drain();
        const double sent = ScreenWatch::BenchNowMs();
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        const ScreenWatch::Seen seen = m_watch.WaitShown(marker, ScreenWatch::ColourOf(marker), StepTimeoutMs);
        if (!seen.Complete() || !seen.key)
            return std::nullopt;
        Timing timing = Timing::Since(*seen.key, seen);
        timing.benchSeesTitle = *seen.titleSeenByBench - sent;
        return timing;
    }

    TreeMemory memory() const { return treeMemory(roots(), m_browser); }

    // The processor time the browser's main thread (the bare program's) has had, in ms.
    std::optional<double> mainThreadCpuMs() const
    {
        const QByteArray line = readFile(QStringLiteral("/proc/%1/task/%1/schedstat").arg(m_browser));
        bool ok = false;
        const double ns = line.split(' ').value(0).toDouble(&ok);
        return ok ? std::optional<double>(ns / 1e6) : std::nullopt;
    }
    const QString &label() const { return m_variant.label; }

    // The exit signal to the browser; the ms until every process of the tree has ended.
    std::optional<double> close()
    {
        std::vector<qint64> tree;
        for (const qint64 root : roots()) {
            for (const qint64 pid : descendants(root))
                tree.push_back(pid);
        }
        QElapsedTimer timer;
        timer.start();
        ::kill(pid_t(m_browser), SIGTERM);
        const auto allEnded = [&] {
            if (m_first)
                m_first->waitForFinished(0);
            return std::none_of(tree.begin(), tree.end(), alive);
        };
        const std::optional<double> ms = waitFor([&] {
            if (!m_launcherEndMs && m_main != m_browser && !alive(m_main))
                m_launcherEndMs = timer.nsecsElapsed() / 1e6;
            if (!m_browserEndMs && !alive(m_browser))
                m_browserEndMs = timer.nsecsElapsed() / 1e6;
            return allEnded();
        }, StartTimeoutMs);
        m_closed = ms.has_value();
        if (m_first)
            m_first->waitForFinished(5000);
        return ms;
    }

    // How much later than the launcher the browser ended (negative: before it).
    std::optional<double> browserAfterLauncherMs() const
    {
        if (!m_launcherEndMs || !m_browserEndMs)
            return std::nullopt;
        return *m_browserEndMs - *m_launcherEndMs;
    }

    void end()
    {
        if (m_closed || !m_first)
            return;
        for (const qint64 root : roots()) {
            for (const qint64 pid : descendants(root))
                ::kill(pid_t(pid), SIGKILL);
        }
        m_first->waitForFinished(5000);
        m_closed = true;
    }

private:
    std::vector<qint64> roots() const
    {
        std::vector<qint64> list{m_main};
        if (m_browser != m_main && m_browser > 0)
            list.push_back(m_browser);
        return list;
    }

    qint64 findBrowser() const
    {
        for (const qint64 pid : descendants(m_main)) {
            const std::optional<ProcInfo> info = procInfo(pid);
            if (info && info->name == "taliroweb")
                return pid;
        }
        return m_main;
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR",
                                 "TALIRO_HOME"}) {
            const QString path = m_home + QLatin1Char('/') + QString::fromLatin1(name).toLower();
            QDir().mkpath(path);
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            env.insert(QString::fromLatin1(name), path);
        }
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + m_home + QStringLiteral("/no-bus"));
        env.insert(QStringLiteral("TALIRO_MESSAGE_BOX_ANSWER"), QStringLiteral("default"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.remove(QStringLiteral("QT_LOGGING_RULES"));
        // Each build's programs take their own libraries, wherever they were copied to.
        if (!m_variant.bare())
            env.insert(QStringLiteral("LD_LIBRARY_PATH"), m_variant.folder);
        return env;
    }

    Variant m_variant;
    QString m_home;
    Display &m_display;
    ScreenWatch &m_watch;
    std::unique_ptr<QProcess> m_first;
    qint64 m_main = 0;
    qint64 m_browser = 0;
    unsigned long m_window = 0;
    bool m_closed = false;
    std::optional<double> m_launcherEndMs;
    std::optional<double> m_browserEndMs;
};

// --- figures ------------------------------------------------------------------------

struct Figure
{
    std::vector<double> values;
    std::vector<double> ratios;
};

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

QString spread(const std::vector<double> &values, int precision)
{
    if (values.empty())
        return QStringLiteral("no figure");
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return QStringLiteral("%1 (%2-%3)").arg(median(values), 0, 'f', precision).arg(*low, 0, 'f', precision)
        .arg(*high, 0, 'f', precision);
}

class Results
{
public:
    void add(const QString &what, const QString &variant, std::optional<double> value)
    {
        if (!value)
            ++m_failures[what + QLatin1Char('|') + variant];
        else
            m_round[what][variant] = *value;
    }

    // Ratios against the base variant of the same round.
    void endRound(const QString &baseVariant)
    {
        finishRound([&](const QString &what, const QString &variant) {
            return variant == baseVariant ? 0.0 : m_round.value(what).value(baseVariant, 0.0);
        });
    }

    // Ratios against another figure of the same variant in the same round.
    void endRoundAgainst(const QString &baseWhat)
    {
        finishRound([&](const QString &what, const QString &variant) {
            return what == baseWhat ? 0.0 : m_round.value(baseWhat).value(variant, 0.0);
        });
    }

    void print(const QString &unitNote) const
    {
        out << "\n| what | variant | N | median (min-max) | ratio median (min-max) |\n|---|---|---|---|---|\n";
        for (auto it = m_figures.begin(); it != m_figures.end(); ++it) {
            for (auto v = it->second.begin(); v != it->second.end(); ++v) {
                const Figure &figure = v->second;
                out << "| " << it->first << " | " << v->first << " | " << figure.values.size() << " | "
                    << spread(figure.values, 1) << " | "
                    << (figure.ratios.empty() ? QStringLiteral("-") : spread(figure.ratios, 2) + QLatin1Char('x'))
                    << " |\n";
            }
        }
        for (auto it = m_failures.begin(); it != m_failures.end(); ++it)
            out << "failed: " << it.key() << " x" << it.value() << "\n";
        out << unitNote << Qt::endl;
    }

private:
    void finishRound(const std::function<double(const QString &, const QString &)> &base)
    {
        for (auto it = m_round.cbegin(); it != m_round.cend(); ++it) {
            for (auto v = it.value().cbegin(); v != it.value().cend(); ++v) {
                Figure &figure = m_figures[it.key()][v.key()];
                figure.values.push_back(v.value());
                const double b = base(it.key(), v.key());
                if (b > 0)
                    figure.ratios.push_back(v.value() / b);
            }
        }
        m_round.clear();
    }

    QHash<QString, QHash<QString, double>> m_round;
    std::map<QString, std::map<QString, Figure>> m_figures;
    QHash<QString, int> m_failures;
};

// --- data folders with big databases ---------------------------------------------------

// Visits of the last 23 days, within the 30 a new data folder keeps: older
// ones the start's age clean-up drops, and the history would be empty.
QString historyLine(int i)
{
    static const qint64 now = QDateTime::currentSecsSinceEpoch();
    const qint64 lastActive = now - qint64(i) * 20;
    return QStringLiteral("\t\t<url href=\"https://www.site%1.example/articles/%2/index.html?ref=history\" "
                          "title=\"Article %2 &quot;on&quot; things &amp; more\" date_created=\"%3\" "
                          "last_active=\"%4\"/>")
        .arg(i % 997).arg(i).arg(lastActive - 86400).arg(lastActive);
}

QString typedLine(int i)
{
    return QStringLiteral("\t\t<url href=\"https://www.site%1.example/typed/%2\"/>").arg(i % 997).arg(i);
}

QString manyLines(const std::function<QString(int)> &line, int count)
{
    QString lines;
    for (int i = 0; i < count; ++i)
        lines += line(i) + QStringLiteral("\r\n");
    return lines;
}

// 10,000 favourites in 500 folders of 20, as the favourites database keeps them.
QString favouriteLines()
{
    constexpr int Folders = 500;
    constexpr int PerFolder = 20;
    QString lines;
    int serial = 1000;
    for (int folder = 0; folder < Folders; ++folder) {
        const int folderSerial = ++serial;
        lines += QStringLiteral("\t\t<obj id=\"folder\" serial=\"%1\" label=\"Folder %2\">\r\n").arg(folderSerial).arg(folder);
        for (int i = 0; i < PerFolder; ++i) {
            const int n = folder * PerFolder + i;
            lines += QStringLiteral("\t\t\t<obj id=\"favorites.item\" serial=\"%1\" label=\"Page %2 of site %3\" "
                                    "href=\"https://www.site%3.example/pages/%2.html\"/>\r\n")
                         .arg(++serial).arg(n).arg(n % 997);
        }
        lines += QStringLiteral("\t\t</obj serial=\"%1\">\r\n").arg(folderSerial);
    }
    return lines;
}

// A feed subscription on the bench's own server, which answers it with a small feed.
QString feedLine(int i, const QString &url)
{
    return QStringLiteral("\t\t<obj id=\"channel\" url=\"%1\" ttl=\"3600\"/>").arg(url.arg(i));
}

// Adds the lines after the section's begin tag of the enciphered database.
bool growDatabase(CCryptoInterface &crypto, const QString &dataFolder, const QString &name, const QString &section,
                  const QString &added)
{
    const QString key = QString::fromLatin1(readFile(dataFolder + QLatin1Char('/') + BigDbKeyFile).trimmed());
    const QString atRest = dataFolder + QLatin1Char('/') + name;
    const QString plain = atRest + QStringLiteral(".bench");
    if (!crypto.CipherFile(atRest, plain, key, CCryptoInterface::Decipher))
        return false;
    const QByteArray bytes = readFile(plain);
    QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
    const qsizetype at = text.indexOf(section);
    if (at < 0)
        return false;
    const qsizetype after = text.indexOf(QLatin1Char('\n'), at) + 1;
    text.insert(after, added);
    QFile file(plain);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    file.close();
    const bool done = crypto.CipherFile(plain, atRest, key, CCryptoInterface::Encipher);
    QFile::remove(plain);
    return done && QFile::copy(atRest, atRest + BigCopySuffix);
}

// The copy on the disk as well as in the page cache: a file a person's
// launcher wrote was synced long before its next close, whereas the bench's
// fresh copy left the close's first sync of it (the journal's append) to
// write 37 MB of the bench's own making.
bool syncFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && ::fsync(file.handle()) == 0;
}

// A start trims what it loads (the typed list to its length, the history to
// its days) and saves it at exit: each big start gets the grown file again.
bool restoreDatabase(const QString &dataFolder, const QString &name)
{
    const QString atRest = dataFolder + QLatin1Char('/') + name;
    QFile::remove(atRest + QStringLiteral(".taldb"));
    QFile::remove(atRest);
    return QFile::copy(atRest + BigCopySuffix, atRest) && syncFile(atRest);
}

// --- the benchmark ----------------------------------------------------------------------

// The figures of a start or a navigation, by the names the tables give them.
std::vector<std::pair<QString, double Timing::*>> timingParts()
{
    return {{QStringLiteral("key to shown"), &Timing::shown},
            {QStringLiteral("key to title"), &Timing::title},
            {QStringLiteral("key to drawn"), &Timing::drawn},
            {QStringLiteral("bench sees title"), &Timing::benchSeesTitle}};
}

class Bench
{
public:
    Bench(std::vector<Variant> variants, int rounds, QStringList only, int closeAfterMs, int restMs)
        : m_variants(std::move(variants))
        , m_rounds(rounds)
        , m_only(std::move(only))
        , m_closeAfterMs(closeAfterMs)
        , m_restMs(restMs)
    {
    }

    int run();

private:
    bool wanted(const QString &what) const { return m_only.isEmpty() || m_only.contains(what); }
    QString home(const Variant &variant, const QString &kind) const
    {
        return m_root.filePath(variant.label + QLatin1Char('-') + kind);
    }
    QString marker(const QString &what) { return QStringLiteral("/b%1-%2").arg(++m_serial).arg(what); }
    // The variants of the round, turned by one each round.
    std::vector<Variant> order(int round) const
    {
        std::vector<Variant> turned = m_variants;
        std::rotate(turned.begin(), turned.begin() + (round % turned.size()), turned.end());
        return turned;
    }
    bool prepare(const Variant &variant, const QString &kind);
    void startRound(int round);
    void sessionRound(int round);
    void navigations(Session &session, const QString &kind, const QString &what);
    void rest(Session &session);
    bool windowsMemory(Session &session, const QString &kind, const QString &what);
    void addStart(const QString &what, const QString &variant, const std::optional<Timing> &timing);
    void closeRound(int round);
    void bigDbRound(int round);

    std::vector<Variant> m_variants;
    int m_rounds;
    QStringList m_only;
    int m_closeAfterMs;
    int m_restMs;
    QTemporaryDir m_root;
    Display m_display;
    ScreenWatch m_watch;
    PageServer m_server;
    int m_serial = 0;
    Results m_start;
    Results m_session;
    Results m_close;
    Results m_big;
    Results m_bigClose;
    CCryptoInterface m_crypto;
    bool m_cryptoReady = false;
};

// A data folder that has seen one start and a clean close.
bool Bench::prepare(const Variant &variant, const QString &kind)
{
    Session session(variant, home(variant, kind), m_display, m_watch);
    const QString path = marker(QStringLiteral("prepare"));
    return session.start(m_server.url(path), path) && session.close();
}

void Bench::startRound(int round)
{
    for (const Variant &variant : order(round)) {
        if (wanted(QStringLiteral("start"))) {
            Session session(variant, home(variant, QStringLiteral("warm")), m_display, m_watch);
            const QString path = marker(QStringLiteral("start"));
            addStart(QStringLiteral("start"), variant.label, session.start(m_server.url(path), path));
            session.close();
        }
        if (wanted(QStringLiteral("first"))) {
            const QString fresh = home(variant, QStringLiteral("first-%1").arg(round));
            Session session(variant, fresh, m_display, m_watch);
            const QString path = marker(QStringLiteral("first"));
            addStart(QStringLiteral("first start"), variant.label, session.start(m_server.url(path), path));
            session.close();
            QDir(fresh).removeRecursively();
        }
    }
    m_start.endRound(QStringLiteral("bare"));
}

// Ten navigations to pages whose paths end in the kind, each figure under its
// position in the session (a cost that grows with the session shows in the
// later positions), and the median of the ten under the overall name.
void Bench::navigations(Session &session, const QString &kind, const QString &what)
{
    std::vector<Timing> timings;
    const std::optional<double> cpuBefore = session.mainThreadCpuMs();
    for (int position = 1; position <= NavigationsPerSession; ++position) {
        const QString path = marker(kind);
        const std::optional<Timing> timing = session.navigate(m_server.url(path), path);
        const QString at = QStringLiteral("%1 #%2").arg(what).arg(position, 2, 10, QLatin1Char('0'));
        m_session.add(at + QStringLiteral(", key to shown (ms)"), session.label(),
                      timing ? std::optional<double>(timing->shown) : std::nullopt);
        m_session.add(at + QStringLiteral(", bench sees title (ms)"), session.label(),
                      timing ? std::optional<double>(timing->benchSeesTitle) : std::nullopt);
        if (timing)
            timings.push_back(*timing);
    }
    // The typing counts too, the same for every program.
    const std::optional<double> cpuAfter = session.mainThreadCpuMs();
    m_session.add(what + QStringLiteral(", main thread CPU a navigation (ms)"), session.label(),
                  cpuBefore && cpuAfter ? std::optional<double>((*cpuAfter - *cpuBefore) / NavigationsPerSession)
                                        : std::nullopt);
    const auto sessionMedian = [&](double Timing::*part) -> std::optional<double> {
        if (timings.empty())
            return std::nullopt;
        std::vector<double> values;
        for (const Timing &timing : timings)
            values.push_back(timing.*part);
        return median(values);
    };
    for (const auto &[name, part] : timingParts())
        m_session.add(what + QStringLiteral(", ") + name + QStringLiteral(" (ms)"), session.label(), sessionMedian(part));
}

void Bench::addStart(const QString &what, const QString &variant, const std::optional<Timing> &timing)
{
    for (const auto &[name, part] : timingParts()) {
        m_start.add(what + QStringLiteral(", ") + QString(name).replace(QStringLiteral("key"), QStringLiteral("launch")), variant,
                    timing ? std::optional<double>((*timing).*part) : std::nullopt);
    }
}

// The main thread's processor time while nobody touches the window: what
// its clock, caret and status cost.
void Bench::rest(Session &session)
{
    serve(SettleMs);
    const std::optional<double> before = session.mainThreadCpuMs();
    serve(m_restMs);
    const std::optional<double> after = session.mainThreadCpuMs();
    m_session.add(QStringLiteral("main thread CPU at rest, %1 s (ms)").arg(m_restMs / 1000), session.label(),
                  before && after ? std::optional<double>(*after - *before) : std::nullopt);
}

// Memory with 1, 5 and 10 windows of pages whose paths end in the kind, and
// what each window beyond the first adds; false when a window did not open.
bool Bench::windowsMemory(Session &session, const QString &kind, const QString &what)
{
    serve(SettleMs);
    const TreeMemory one = session.memory();
    m_session.add(what + QStringLiteral(" 1 window (MB)"), session.label(), one.totalMb);
    const QString processes = kind.isEmpty() ? QString() : QStringLiteral(", ") + what;
    m_session.add(QStringLiteral("web engine processes, 1 window") + processes, session.label(), one.engineProcesses);
    std::optional<TreeMemory> ten;
    for (int count = 2; count <= 10; ++count) {
        const QString path = marker(QStringLiteral("w%1%2").arg(count).arg(kind));
        if (!session.openWindow(m_server.url(path), path))
            break;
        if (count == 5 || count == 10) {
            serve(SettleMs);
            const TreeMemory memory = session.memory();
            m_session.add(what + QStringLiteral(" %1 windows (MB)").arg(count), session.label(), memory.totalMb);
            if (count == 10)
                ten = memory;
        }
    }
    const auto perExtra = [&](double TreeMemory::*part) -> std::optional<double> {
        if (!ten)
            return std::nullopt;
        return ((*ten).*part - one.*part) / 9;
    };
    m_session.add(what + QStringLiteral(" each extra window (MB)"), session.label(), perExtra(&TreeMemory::totalMb));
    m_session.add(what + QStringLiteral(" each extra window, browser process (MB)"), session.label(),
                  perExtra(&TreeMemory::browserMb));
    m_session.add(what + QStringLiteral(" each extra window, web engine processes (MB)"), session.label(),
                  perExtra(&TreeMemory::engineMb));
    m_session.add(QStringLiteral("web engine processes, 10 windows") + processes, session.label(),
                  ten ? std::optional<double>(ten->engineProcesses) : std::nullopt);
    return ten.has_value();
}

// One session per variant: the rest, navigation, memory with 1, 5 and 10
// windows and the close of 10 windows; the memory of real pages in a session
// of its own, started on one.
void Bench::sessionRound(int round)
{
    for (const Variant &variant : order(round)) {
        Session session(variant, home(variant, QStringLiteral("warm")), m_display, m_watch);
        const QString path = marker(QStringLiteral("w1"));
        if (!session.start(m_server.url(path), path)) {
            m_session.add(QStringLiteral("memory 1 window (MB)"), variant.label, std::nullopt);
            continue;
        }
        if (wanted(QStringLiteral("rest")))
            rest(session);
        if (wanted(QStringLiteral("nav")))
            navigations(session, QStringLiteral("nav"), QStringLiteral("navigation"));
        if (wanted(QStringLiteral("realnav")))
            navigations(session, QStringLiteral("real"), QStringLiteral("navigation real pages"));
        if (wanted(QStringLiteral("memory")) && windowsMemory(session, QString(), QStringLiteral("memory")))
            m_session.add(QStringLiteral("close 10 windows (ms)"), variant.label, session.close());
        else
            session.close();
        if (!wanted(QStringLiteral("realmemory")))
            continue;
        Session real(variant, home(variant, QStringLiteral("warm")), m_display, m_watch);
        const QString realPath = marker(QStringLiteral("w1-real"));
        if (real.start(m_server.url(realPath), realPath))
            windowsMemory(real, QStringLiteral("-real"), QStringLiteral("memory real pages"));
        else
            m_session.add(QStringLiteral("memory real pages 1 window (MB)"), variant.label, std::nullopt);
        real.close();
    }
    m_session.endRound(QStringLiteral("bare"));
}

void Bench::closeRound(int round)
{
    for (const Variant &variant : order(round)) {
        Session session(variant, home(variant, QStringLiteral("warm")), m_display, m_watch);
        const QString path = marker(QStringLiteral("close"));
        if (!session.start(m_server.url(path), path)) {
            m_close.add(QStringLiteral("close 1 window (ms)"), variant.label, std::nullopt);
            continue;
        }
        serve(SettleMs);
        m_close.add(QStringLiteral("close 1 window (ms)"), variant.label, session.close());
        if (!variant.bare())
            m_close.add(QStringLiteral("browser ends after launcher (ms)"), variant.label, session.browserAfterLauncherMs());
    }
    m_close.endRound(QStringLiteral("bare"));
}

// The databases each kind of big start grows, restored before each of its starts.
QStringList grownDatabases(const QString &kind)
{
    if (kind == QLatin1String("history"))
        return {QStringLiteral("history-dbu")};
    if (kind == QLatin1String("typed"))
        return {QStringLiteral("address-dbu")};
    if (kind == QLatin1String("favourites"))
        return {QStringLiteral("favorites-dbu"), QStringLiteral("rss-dbu")};
    return {};
}

// The real programs only: the start with big databases against the empty start.
void Bench::bigDbRound(int round)
{
    QStringList kinds{QStringLiteral("warm")};
    if (wanted(QStringLiteral("bigdb")))
        kinds << QStringLiteral("history") << QStringLiteral("typed");
    if (wanted(QStringLiteral("bigfav")))
        kinds << QStringLiteral("favourites");
    for (const Variant &variant : order(round)) {
        if (variant.bare())
            continue;
        for (const QString &kind : std::as_const(kinds)) {
            const QStringList grown = grownDatabases(kind);
            const bool restored = std::all_of(grown.begin(), grown.end(), [&](const QString &name) {
                return restoreDatabase(home(variant, kind) + QStringLiteral("/taliro_home"), name);
            });
            if (!restored) {
                m_big.add(QStringLiteral("start ") + kind, variant.label, std::nullopt);
                continue;
            }
            Session session(variant, home(variant, kind), m_display, m_watch);
            const QString path = marker(kind);
            const std::optional<Timing> started = session.start(m_server.url(path), path);
            m_big.add(QStringLiteral("start ") + kind, variant.label,
                      started ? std::optional<double>(started->shown) : std::nullopt);
            if (!started || !wanted(QStringLiteral("close"))) {
                session.close();
                continue;
            }
            // By default settled as in the close round, so the history's later load is done.
            serve(m_closeAfterMs);
            m_bigClose.add(QStringLiteral("close ") + kind, variant.label, session.close());
        }
    }
    m_big.endRoundAgainst(QStringLiteral("start warm"));
    m_bigClose.endRoundAgainst(QStringLiteral("close warm"));
}

int Bench::run()
{
    if (!m_display.isOpen() || !m_watch.IsOpen()) {
        out << "no X display: run under xvfb-run -a" << Qt::endl;
        return 2;
    }
    if (!m_root.isValid() || !m_server.listen(QHostAddress::LocalHost))
        return 2;
    const bool navigating = wanted(QStringLiteral("nav")) || wanted(QStringLiteral("realnav"));
    if (navigating && QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("version")}) != 0) {
        out << "navigation needs xdotool (Debian package xdotool)" << Qt::endl;
        return 2;
    }
    for (const Variant &variant : m_variants) {
        if (!prepare(variant, QStringLiteral("warm"))) {
            out << "cannot start " << variant.label << Qt::endl;
            return 1;
        }
        const bool bigDb = wanted(QStringLiteral("bigdb"));
        const bool bigFav = wanted(QStringLiteral("bigfav"));
        if ((bigDb || bigFav) && !variant.bare()) {
            // One library for all: the file format is the same in every build.
            if (!m_cryptoReady && !(m_cryptoReady = m_crypto.Init(variant.folder + QStringLiteral("/libossaril.so")))) {
                out << "cannot load the cipher library of " << variant.label << Qt::endl;
                return 1;
            }
            const auto data = [&](const QString &kind) -> QString { return home(variant, kind) + QStringLiteral("/taliro_home"); };
            const bool historyGrown = !bigDb
                || (prepare(variant, QStringLiteral("history")) && prepare(variant, QStringLiteral("typed"))
                    && growDatabase(m_crypto, data(QStringLiteral("history")), QStringLiteral("history-dbu"),
                                    QStringLiteral("<database id=\"history\">"), manyLines(historyLine, 100000))
                    && growDatabase(m_crypto, data(QStringLiteral("typed")), QStringLiteral("address-dbu"),
                                    QStringLiteral("<database id=\"200\">"), manyLines(typedLine, 100000)));
            const QString feedUrl = m_server.url(QStringLiteral("/feed/%1.xml"));
            const bool favouritesGrown = !bigFav
                || (prepare(variant, QStringLiteral("favourites"))
                    && growDatabase(m_crypto, data(QStringLiteral("favourites")), QStringLiteral("favorites-dbu"),
                                    QStringLiteral("<database id=\"102\">"), favouriteLines())
                    && growDatabase(m_crypto, data(QStringLiteral("favourites")), QStringLiteral("rss-dbu"),
                                    QStringLiteral("<database id=\"112\">"),
                                    manyLines([&](int i) { return feedLine(i, feedUrl); }, 1000)));
            if (!historyGrown || !favouritesGrown) {
                out << "cannot make the big databases for " << variant.label << Qt::endl;
                return 1;
            }
        }
    }
    out << "variants:";
    for (const Variant &variant : m_variants)
        out << ' ' << variant.label << (variant.bare() ? QString() : QStringLiteral(" (") + variant.folder + QLatin1Char(')'));
    out << "; " << m_rounds << " rounds; a real page is " << m_server.realPage().totalBytes() / 1024 << " KB"
        << Qt::endl;
    out << "load at start: " << loadAverage() << Qt::endl;
    for (int round = 0; round < m_rounds; ++round) {
        if (wanted(QStringLiteral("start")) || wanted(QStringLiteral("first")))
            startRound(round);
        if (wanted(QStringLiteral("close")))
            closeRound(round);
        if (navigating || wanted(QStringLiteral("memory")) || wanted(QStringLiteral("realmemory"))
            || wanted(QStringLiteral("rest")))
            sessionRound(round);
        if (wanted(QStringLiteral("bigdb")) || wanted(QStringLiteral("bigfav")))
            bigDbRound(round);
        out << "round " << round + 1 << " done" << Qt::endl;
    }
    m_start.print(QStringLiteral("start: ms from the launch until the page's title shows on the X server (title), the page "
                                 "is on screen (drawn), both (shown), and until the bench saw the title; ratio to bare "
                                 "in the same round"));
    m_close.print(QStringLiteral("close: ms from SIGTERM until every process of the tree ended"));
    m_session.print(QStringLiteral("memory: PSS of the process tree; navigation: ms from the Return key's press on the X "
                                   "server until the title shows there (title), the page is on screen (drawn), both "
                                   "(shown), and, the bench's own figure, from sending Return until the bench saw the "
                                   "title; #N the Nth navigation of the session, without a number the median of the %1 "
                                   "of a session; ratio to bare").arg(NavigationsPerSession));
    m_big.print(QStringLiteral("big databases: ratio to the empty start of the same program in the same round"));
    m_bigClose.print(QStringLiteral("big databases' close: ms from SIGTERM until every process of the tree ended, "
                                    "%1 ms after the page showed; ratio to the close of the empty start in the same round")
                         .arg(m_closeAfterMs));
    out << "load at end: " << loadAverage() << Qt::endl;
    return 0;
}

// --- the bare comparator ------------------------------------------------------------------

int g_signalPipe[2] = {-1, -1};

void onTerm(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(g_signalPipe[1], &byte, 1);
}

int runBare(int argc, char *argv[])
{
    [[maybe_unused]] static const QMetaObject *engine = &QWebEngineView::staticMetaObject;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QCoreApplication::setAttribute(Qt::AA_DisableShaderDiskCache);
    QApplication app(argc, argv);
    const QString home = app.arguments().value(2);
    const QUrl first(app.arguments().value(3));

    auto *profile = new QWebEngineProfile(QStringLiteral("bare"), &app);
    profile->setPersistentStoragePath(home + QStringLiteral("/profile"));
    profile->setCachePath(home + QStringLiteral("/profile/cache"));

    QMainWindow window;
    auto *area = new QMdiArea;
    window.setCentralWidget(area);
    auto *bar = window.addToolBar(QStringLiteral("Address"));
    auto *address = new QLineEdit;
    bar->addWidget(address);
    const auto showTitle = [&] {
        QMdiSubWindow *active = area->activeSubWindow();
        window.setWindowTitle(active ? active->windowTitle() : QStringLiteral("bare"));
    };
    QObject::connect(area, &QMdiArea::subWindowActivated, &window, showTitle);
    const auto open = [&](const QUrl &url) {
        auto *view = new QWebEngineView;
        view->setPage(new QWebEnginePage(profile, view));
        QMdiSubWindow *sub = area->addSubWindow(view);
        QObject::connect(view, &QWebEngineView::titleChanged, sub, [sub, showTitle](const QString &title) {
            sub->setWindowTitle(title);
            showTitle();
        });
        // The real program's first window on this screen: about 80% of its width and 86% of its height.
        const QSize screen = window.screen()->size();
        sub->resize(screen.width() * 4 / 5, screen.height() * 86 / 100);
        sub->show();
        area->setActiveSubWindow(sub);
        view->load(url);
    };
    new QShortcut(QKeySequence(QStringLiteral("Alt+A")), &window, [address] {
        address->setFocus();
        address->selectAll();
    });
    QObject::connect(address, &QLineEdit::returnPressed, &window, [&] {
        if (QMdiSubWindow *active = area->activeSubWindow())
            static_cast<QWebEngineView *>(active->widget())->load(QUrl::fromUserInput(address->text()));
    });

    QLocalServer server;
    QLocalServer::removeServer(home + QStringLiteral("/bare.sock"));
    server.listen(home + QStringLiteral("/bare.sock"));
    QObject::connect(&server, &QLocalServer::newConnection, &window, [&] {
        while (QLocalSocket *socket = server.nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, &open] {
                if (socket->canReadLine())
                    open(QUrl(QString::fromUtf8(socket->readLine().trimmed())));
            });
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });

    ::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe);
    QSocketNotifier notifier(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    std::signal(SIGTERM, onTerm);

    // As large as the real program's main window, which fills the screen.
    window.resize(window.screen()->size());
    window.show();
    open(first);
    const int code = app.exec();
    delete area;
    return code;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], "--bare") == 0)
        return runBare(argc, argv);
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    int rounds = 5;
    int closeAfterMs = SettleMs;
    int restMs = RestMs;
    QStringList only;
    std::vector<Variant> variants;
    for (int i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("--rounds")) {
            rounds = qMax(1, arguments.at(++i).toInt());
        } else if (arguments.at(i) == QLatin1String("--close-after")) {
            closeAfterMs = qMax(0, arguments.at(++i).toInt());
        } else if (arguments.at(i) == QLatin1String("--rest-ms")) {
            restMs = qMax(1000, arguments.at(++i).toInt());
        } else if (arguments.at(i) == QLatin1String("--only")) {
            only = arguments.at(++i).split(QLatin1Char(','));
        } else if (arguments.at(i) == QLatin1String("--programs")) {
            const QString value = arguments.at(++i);
            const qsizetype eq = value.indexOf(QLatin1Char('='));
            const QString folder = QDir(eq < 0 ? value : value.mid(eq + 1)).absolutePath();
            variants.push_back({eq < 0 ? QDir(folder).dirName() : value.left(eq), folder});
        }
    }
    if (variants.empty())
        variants.push_back({QStringLiteral("taliro"), QCoreApplication::applicationDirPath()});
    variants.push_back({QStringLiteral("bare"), QString()});
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
        out << "running as root: set QTWEBENGINE_DISABLE_SANDBOX=1" << Qt::endl;
        return 2;
    }
    // The cipher library reads its settings from a data folder: a private one.
    QTemporaryDir settings;
    qputenv("TALIRO_HOME", QFile::encodeName(settings.path()));
    Bench bench(std::move(variants), rounds, only, closeAfterMs, restMs);
    return bench.run();
}
