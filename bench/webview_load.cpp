// Compares our page adapter (CTalWebPage on CWebProfile's profile) and our
// whole web view (CWebView with its reports and policies) with a bare
// QWebEngineView on a page of a persistent profile of its own (the same kind
// as ours): the time from asking for a small local page to loadFinished(true),
// and the memory (PSS of a process of its own and its web engine helpers)
// with 1 and 10 open views. Every round runs every variant once, in an order
// that turns each round; each figure is the median of the per-round ratios to
// the bare view, with N and the smallest and largest ratio. Goals: time at
// most 1.2x and memory at most 1.1x the bare view.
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
#include <QProcess>
#include <QWebEngineProfile>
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

constexpr int LoadRounds = 15;
constexpr int MemoryRounds = 5;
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
}

// PSS in MB with count views of the variant open on the page, in this
// process of its own; -1 on failure.
double memoryMb(const Variant &variant, const QUrl &url, int count)
{
    std::vector<QWebEngineView *> views;
    for (int i = 0; i < count; ++i)
        views.push_back(variant.makeView());
    double mb = -1;
    if (loadAll(variant, views, url)) {
        settle(2000);
        mb = totalPssMb();
    }
    // The pages go before their profiles.
    closeViews(views);
    return mb;
}

struct Figure
{
    std::vector<double> values;
    std::vector<double> ratios;
};

void printFigure(const char *what, const char *name, const char *unit, const Figure &figure, double goal)
{
    if (figure.ratios.empty()) {
        std::printf("%-18s %-8s no figure (a load failed or timed out)\n", what, name);
        return;
    }
    const auto [low, high] = std::minmax_element(figure.ratios.begin(), figure.ratios.end());
    const double ratio = median(figure.ratios);
    std::printf("%-18s %-8s %9.1f %s (median), ratio %.2fx (%.2f-%.2f), N %zu (goal at most %.1fx: %s)\n", what, name,
                median(figure.values), unit, ratio, *low, *high, figure.ratios.size(), goal,
                ratio <= goal ? "met" : "MISSED");
}

// Records each variant's value of one round and its ratio to the bare one (the last).
void addRound(std::vector<Figure> &figures, const std::vector<double> &values)
{
    const double bare = values.back();
    for (size_t i = 0; i < values.size(); ++i) {
        if (values[i] <= 0 || bare <= 0)
            continue;
        figures[i].values.push_back(values[i]);
        if (i + 1 < values.size())
            figures[i].ratios.push_back(values[i] / bare);
    }
}

// The variants in the order of the round: turned by one each round.
std::vector<size_t> roundOrder(size_t count, int round)
{
    std::vector<size_t> order(count);
    for (size_t i = 0; i < count; ++i)
        order[i] = (i + size_t(round)) % count;
    return order;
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
    QTemporaryDir bareFolder;
    auto *bareProfile = new QWebEngineProfile(QStringLiteral("bare"), &app);
    bareProfile->setPersistentStoragePath(bareFolder.path());
    bareProfile->setCachePath(bareFolder.filePath(QStringLiteral("cache")));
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
                       [bareProfile] {
                           auto *view = new QWebEngineView;
                           view->setPage(new QWebEnginePage(bareProfile, view));
                           view->resize(800, 600);
                           view->show();
                           return view;
                       },
                       [](QWebEngineView *view, const QUrl &target) { view->load(target); }};
    const std::vector<const Variant *> variants{&adapter, &webView, &bare};

    // A child run: one variant's memory, printed for the parent.
    const QStringList arguments = app.arguments();
    if (arguments.value(1) == QLatin1String("--memory")) {
        const Variant *variant = variants.at(size_t(arguments.value(2).toInt()));
        std::printf("%f\n", memoryMb(*variant, url, arguments.value(3).toInt()));
        return 0;
    }

    std::printf("Page %s; %d load rounds, %d memory rounds\n", qPrintable(url.toString()), LoadRounds, MemoryRounds);
    // Each variant keeps one view; its first load starts the helper process
    // and is not what is measured.
    std::vector<std::vector<QWebEngineView *>> views;
    for (const Variant *variant : variants) {
        views.push_back({variant->makeView()});
        if (!loadAll(*variant, views.back(), url)) {
            std::fprintf(stderr, "the first load of %s failed\n", variant->name);
            return 1;
        }
    }
    std::vector<Figure> loads(variants.size());
    for (int round = 0; round < LoadRounds; ++round) {
        std::vector<double> values(variants.size(), -1);
        for (const size_t i : roundOrder(variants.size(), round)) {
            QUrl runUrl = url;
            runUrl.setQuery(QStringLiteral("run=%1").arg(round));
            QElapsedTimer timer;
            timer.start();
            if (loadAll(*variants[i], views[i], runUrl))
                values[i] = timer.nsecsElapsed() / 1e6;
        }
        addRound(loads, values);
    }
    for (auto &each : views)
        closeViews(each);
    printFigure("load time", "adapter", "ms", loads[0], 1.2);
    printFigure("load time", "web view", "ms", loads[1], 1.2);

    // Memory: each figure from a process of its own, so no variant pays for another's leftovers.
    const auto childMemory = [&](size_t variant, int count) {
        QProcess child;
        // A data folder of its own: two processes never share a profile's storage.
        QTemporaryDir childHome;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TALIRO_HOME"), childHome.path());
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--memory"), QString::number(variant), QString::number(count)});
        if (!child.waitForFinished(120000))
            return -1.0;
        bool ok = false;
        const double mb = child.readAllStandardOutput().trimmed().split('\n').last().toDouble(&ok);
        return ok ? mb : -1.0;
    };
    for (int count : {1, 10}) {
        std::vector<Figure> memory(variants.size());
        for (int round = 0; round < MemoryRounds; ++round) {
            std::vector<double> values(variants.size(), -1);
            for (const size_t i : roundOrder(variants.size(), round))
                values[i] = childMemory(i, count);
            addRound(memory, values);
        }
        const QByteArray what = QByteArray::number(count) + (count == 1 ? " view memory" : " views memory");
        printFigure(what.constData(), "adapter", "MB", memory[0], 1.1);
        printFigure(what.constData(), "web view", "MB", memory[1], 1.1);
    }
    return 0;
}
