// A 200 MB download from a local HTTP server through the program's HTTP
// download (CHttpDownload: its worker, partial file and rename), compared
// with the curl command-line tool fetching the same file from the same
// server in the same run. The two alternate in every round; the median of
// the per-round speed ratios (curl's time / ours) is printed with N and the
// smallest and largest. Goal: at least 0.9x.

#include "tests/common/LocalHttpServer.h"
#include "transfer/CHttpDownload.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {

constexpr int kRuns = 15;
constexpr qint64 kSize = 200LL * 1024 * 1024;

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Bytes that do not repeat in a short period, written in 1 MiB blocks.
bool MakeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (qint64 done = 0; done < kSize; done += block.size()) {
        for (int i = 0; i < block.size(); ++i)
            block[i] = char(((done + i) * 7 + (done + i) / 251) & 0xff);
        if (file.write(block) != block.size())
            return false;
    }
    return true;
}

// Milliseconds for our download into the folder; -1 when it failed.
double OurDownload(const QUrl &url, const QString &folder)
{
    CHttpDownload download;
    if (!download.Init(url.toString(), folder))
        return -1;
    QEventLoop loop;
    QObject::connect(&download, &CTalOperation::finished, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    if (!download.Start())
        return -1;
    loop.exec();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    const bool whole = download.GetState() == CTalOperation::Complete && QFileInfo(download.GetLocalPath()).size() == kSize;
    QFile::remove(download.GetLocalPath());
    return whole ? ms : -1;
}

// Milliseconds for curl's download into the file; -1 when it failed.
double CurlDownload(const QString &curl, const QUrl &url, const QString &target)
{
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.start(curl, {QStringLiteral("--silent"), QStringLiteral("--fail"), QStringLiteral("--noproxy"),
                         QStringLiteral("*"), QStringLiteral("--output"), target, url.toString()});
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return -1;
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    const bool whole = QFileInfo(target).size() == kSize;
    QFile::remove(target);
    return whole ? ms : -1;
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir dir;
    qputenv("TALIRO_HOME", QFile::encodeName(dir.path()));
    // Both clients go straight to the local server.
    for (const char *name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        qunsetenv(name);
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
    if (curl.isEmpty()) {
        out << "the curl command-line tool is missing (scripts/setup installs it)\n";
        return 1;
    }
    const QString source = dir.filePath(QStringLiteral("source.bin"));
    const QString ours = dir.filePath(QStringLiteral("ours"));
    if (!MakeFile(source) || !QDir().mkpath(ours))
        return 1;
    LocalHttpServer server;
    if (!server.start())
        return 1;
    LocalHttpServer::Response response;
    response.bodyFile = source;
    server.setResponse("/big.bin", response);
    const QUrl url = server.url(QStringLiteral("/big.bin"));

    std::vector<double> ourTimes;
    std::vector<double> curlTimes;
    std::vector<double> ratios;
    for (int run = 0; run < kRuns; ++run) {
        double ourMs = 0;
        double curlMs = 0;
        // The two take turns at going first.
        if (run % 2) {
            curlMs = CurlDownload(curl, url, dir.filePath(QStringLiteral("curl.bin")));
            ourMs = OurDownload(url, ours);
        } else {
            ourMs = OurDownload(url, ours);
            curlMs = CurlDownload(curl, url, dir.filePath(QStringLiteral("curl.bin")));
        }
        if (ourMs < 0 || curlMs < 0) {
            out << "a download failed in round " << run + 1 << "\n";
            return 1;
        }
        ourTimes.push_back(ourMs);
        curlTimes.push_back(curlMs);
        ratios.push_back(curlMs / ourMs);
    }
    const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
    const double mb = double(kSize) / (1024 * 1024);
    out << Qt::fixed << qSetRealNumberPrecision(2) << "200 MB from a local server: ours " << Median(ourTimes) << " ms ("
        << mb * 1000 / Median(ourTimes) << " MB/s), curl " << Median(curlTimes) << " ms (" << mb * 1000 / Median(curlTimes)
        << " MB/s) (medians); speed ratio (curl's time / ours) median " << Median(ratios) << "x (" << *low << "-"
        << *high << "), N " << kRuns << " (goal >= 0.9x)\n";
    return 0;
}
