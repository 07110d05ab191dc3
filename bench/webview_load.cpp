// Compares our page adapter (CTalWebPage on CWebProfile's profile) and our
// whole web view (CWebView with its reports and policies) with a bare
// QWebEngineView on the default page: the time from asking for a small
// local page to loadFinished(true), median of 15 loads, and the memory (PSS of
// this process and its web engine helpers) with 1 and 10 open views, median
// of 3 rounds. Goals: time at most 1.2x and memory at most 1.1x the bare view.
//
// Run offscreen; as root the engine's sandbox must be turned off by the
// person running it:
//   QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 bench_webview_load

#include "tests/webview/WebEngineArgs.h"
#include "webview/CBrowserWnd.h"
#include "webview/CTalWebPage.h"
#include "webview/CWebView.h"
#include "webview/CWebProfile.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <unistd.h>

namespace {

constexpr int LoadRuns = 15;
constexpr int MemoryRounds = 3;
constexpr int LoadTimeoutMs = 30000;

// Answers every request with the same small page and closes the connection.
class PageServer : public QTcpServer
{
public:
    PageServer()
    {
        connect(this, &QTcpServer::newConnection, this, &PageServer::onNewConnection);
    }

private:
    void onNewConnection()
    {
        while (QTcpSocket *socket = nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, socket, [socket] { answer(socket); });
        }
    }

    static void answer(QTcpSocket *socket)
    {
        QByteArray &request = pending()[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        pending().remove(socket);
        const QByteArray body = "<!DOCTYPE html><html><head><title>bench</title></head>"
                                "<body><h1>Bench page</h1><p>A small local page.</p>"
                                "<a href=\"/other\">a link</a></body></html>";
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n"
                      "Cache-Control: no-store\r\nConnection: close\r\nContent-Length: "
                      + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    static QHash<QTcpSocket *, QByteArray> &pending()
    {
        static QHash<QTcpSocket *, QByteArray> requests;
        return requests;
    }
};

struct Variant
{
    const char *name;
    std::function<QWebEngineView *()> makeView;
    std::function<void(QWebEngineView *, const QUrl &)> load;
};

// Starts the loads and waits until each page finished; false on a failed
// load or a timeout.
bool loadAll(const Variant &variant, const std::vector<QWebEngineView *> &views, const QUrl &url)
{
    QEventLoop loop;
    int waiting = int(views.size());
    bool allOk = true;
    std::vector<QMetaObject::Connection> connections;
    for (QWebEngineView *view : views) {
        connections.push_back(QObject::connect(view->page(), &QWebEnginePage::loadFinished, &loop,
                                               [&](bool ok) {
                                                   allOk = allOk && ok;
                                                   if (--waiting == 0)
                                                       loop.quit();
                                               }));
    }
    QTimer::singleShot(LoadTimeoutMs, &loop, [&] {
        allOk = false;
        loop.quit();
    });
    for (QWebEngineView *view : views)
        variant.load(view, url);
    loop.exec();
    for (const QMetaObject::Connection &connection : connections)
        QObject::disconnect(connection);
    return allOk && waiting == 0;
}

// Lets the event loop run, so closed pages and their helpers can go away.
void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

qint64 parentOf(const QString &pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    // The command name may hold spaces and brackets; the fields after its
    // last ')' are state, then the parent's id.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 1).simplified().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() : -1;
}

std::vector<qint64> selfAndDescendants()
{
    QHash<qint64, std::vector<qint64>> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (isPid)
            children[parentOf(entry)].push_back(pid);
    }
    std::vector<qint64> found{qint64(getpid())};
    for (size_t i = 0; i < found.size(); ++i) {
        const std::vector<qint64> kids = children.value(found[i]);
        found.insert(found.end(), kids.begin(), kids.end());
    }
    return found;
}

qint64 pssKb(qint64 pid)
{
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!rollup.open(QIODevice::ReadOnly))
        return 0;
    // Files under /proc report no size, so atEnd() is true at once; read all.
    qint64 total = 0;
    const QList<QByteArray> lines = rollup.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith("Pss:"))
            total += line.mid(4).simplified().split(' ').value(0).toLongLong();
    }
    return total;
}

double totalPssMb()
{
    qint64 kb = 0;
    for (qint64 pid : selfAndDescendants())
        kb += pssKb(pid);
    return kb / 1024.0;
}

void closeViews(std::vector<QWebEngineView *> &views)
{
    // A web view's engine view lives inside it: the window goes whole.
    for (QWebEngineView *view : views)
        delete view->window();
    views.clear();
    settle(1000);
}

// Median time in ms from the load request to loadFinished(true); -1 on failure.
double loadMs(const Variant &variant, const QUrl &url)
{
    std::vector<QWebEngineView *> views{variant.makeView()};
    // The first load starts the helper process; it is not what we measure.
    if (!loadAll(variant, views, url)) {
        closeViews(views);
        return -1;
    }
    std::vector<double> times;
    for (int run = 0; run < LoadRuns; ++run) {
        QUrl runUrl = url;
        runUrl.setQuery(QStringLiteral("run=%1").arg(run));
        QElapsedTimer timer;
        timer.start();
        if (!loadAll(variant, views, runUrl)) {
            closeViews(views);
            return -1;
        }
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    closeViews(views);
    return median(times);
}

// Median PSS in MB with count views open on the page; -1 on failure.
double memoryMb(const Variant &variant, const QUrl &url, int count)
{
    std::vector<double> rounds;
    for (int round = 0; round < MemoryRounds; ++round) {
        std::vector<QWebEngineView *> views;
        for (int i = 0; i < count; ++i)
            views.push_back(variant.makeView());
        if (!loadAll(variant, views, url)) {
            closeViews(views);
            return -1;
        }
        settle(500);
        rounds.push_back(totalPssMb());
        closeViews(views);
    }
    return median(rounds);
}

void printRatio(const char *what, const char *name, const char *unit, double ours, double bare, double goal)
{
    if (ours <= 0 || bare <= 0) {
        std::printf("%-18s %-8s %9.1f %s, bare %9.1f %s: no figure (a load failed or timed out)\n", what, name,
                    ours, unit, bare, unit);
        return;
    }
    const double ratio = ours / bare;
    std::printf("%-18s %-8s %9.1f %s, bare %9.1f %s, ratio %.2fx (goal at most %.1fx: %s)\n", what, name, ours,
                unit, bare, unit, ratio, goal, ratio <= goal ? "met" : "MISSED");
}

} // namespace

int main(int argc, char *argv[])
{
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
        std::fprintf(stderr, "Running as root: the web engine's sandbox refuses to start. Run again with "
                             "QTWEBENGINE_DISABLE_SANDBOX=1 set, or as an ordinary user.\n");
        return 2;
    }
    // Keeps the profile's cookies and cache out of a user's data folder.
    QTemporaryDir home;
    if (qEnvironmentVariableIsEmpty("TALIRO_HOME")) {
        if (!home.isValid()) {
            std::fprintf(stderr, "Cannot make a temporary data folder.\n");
            return 1;
        }
        qputenv("TALIRO_HOME", QFile::encodeName(home.path()));
    }

    WebEngineArgs appArgs(argc, argv);
    QApplication app(appArgs.Count(), appArgs.Values());

    PageServer server;
    if (!server.listen(QHostAddress::LocalHost)) {
        std::fprintf(stderr, "Cannot listen on 127.0.0.1: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/page").arg(server.serverPort()));

    CWebProfile profile;
    const Variant adapter{
        "adapter",
        [&profile] {
            auto *view = new QWebEngineView;
            view->setPage(new CTalWebPage(profile.profile(), view));
            view->resize(800, 600);
            view->show();
            return view;
        },
        [](QWebEngineView *view, const QUrl &target) { static_cast<CTalWebPage *>(view->page())->navigate(target); }};
    quint32 nextWindowId = 1;
    const Variant webView{
        "web view",
        [&nextWindowId] {
            auto *view = new CWebView;
            view->Create(nullptr, nextWindowId++);
            view->resize(800, 600);
            view->show();
            return static_cast<QWebEngineView *>(view->Browser());
        },
        [](QWebEngineView *view, const QUrl &target) {
            static_cast<CBrowserWnd *>(view)->View()->Navigate(target.toString());
        }};
    const Variant bare{"bare",
                       [] {
                           auto *view = new QWebEngineView;
                           view->resize(800, 600);
                           view->show();
                           return view;
                       },
                       [](QWebEngineView *view, const QUrl &target) { view->load(target); }};

    std::printf("Page %s; %d loads per variant, %d memory rounds\n", qPrintable(url.toString()), LoadRuns,
                MemoryRounds);
    const double bareLoad = loadMs(bare, url);
    printRatio("load time", "adapter", "ms", loadMs(adapter, url), bareLoad, 1.2);
    printRatio("load time", "web view", "ms", loadMs(webView, url), bareLoad, 1.2);
    for (int count : {1, 10}) {
        const double bareMemory = memoryMb(bare, url, count);
        const QByteArray what = QByteArray::number(count) + (count == 1 ? " view memory" : " views memory");
        printRatio(what.constData(), "adapter", "MB", memoryMb(adapter, url, count), bareMemory, 1.1);
        printRatio(what.constData(), "web view", "MB", memoryMb(webView, url, count), bareMemory, 1.1);
    }
    return 0;
}
