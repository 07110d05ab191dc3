// The history store with 100,000 entries: reading the history section into
// the store (with the age clean-up at load), the date view's ordering over
// it, and the history panel's tree by date built from it (offscreen), for
// 10,000 and 100,000 entries spread over a year of days and 5,000 sites.
// Prints the median of each step with N and the smallest and largest.
// Goal: 100,000 entries loaded and shown by date in under two seconds, and
// at most 12x what 10,000 cost.

#include "bench/HistoryFrameStandIn.h"
#include "core/options/HistoryOptions.h"
#include "core/records/TalUrl.h"
#include "core/storage/XmlLine.h"
#include "core/stores/history/CHistoryManager.h"
#include "panels/CHistory.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

constexpr int kRuns = 7;
constexpr int kSites = 5000;
constexpr int kDays = 360;

XmlObj::Lines Document(int entries)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    XmlObj::Lines lines;
    lines.Insert(QStringLiteral("<program name=\"Taliro Pro\">"), -1);
    lines.Insert(QStringLiteral("<database id=\"history\">"), -1);
    for (int i = 0; i < entries; ++i) {
        WinMsgCom::TalUrl page;
        page.SetId(i + 1);
        page.SetHref(QStringLiteral("https://www.site%1.example/articles/%2/index.html").arg(i % kSites).arg(i));
        page.SetLabel(QStringLiteral("Article %1 \"on\" things & more").arg(i));
        page.SetDomain(QStringLiteral("site%1.example").arg(i % kSites));
        page.SetHits(1 + i % 7);
        // Spread over the year, several an hour.
        const qint64 when = now - qint64(i % kDays) * 86400 - (i / kDays) % 86000;
        page.SetDateCreated(when);
        page.SetLastActive(when);
        QString line;
        page.Write(line, QStringLiteral("url"));
        lines.Insert(line, -1);
    }
    lines.Insert(QStringLiteral("</database>"), -1);
    lines.Insert(QStringLiteral("</program>"), -1);
    return lines;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Milliseconds of one run, or -1 when it failed.
double Time(const std::function<bool()> &run)
{
    QElapsedTimer timer;
    timer.start();
    return run() ? timer.nsecsElapsed() / 1e6 : -1;
}

QString Summary(const std::vector<double> &times)
{
    const auto [low, high] = std::minmax_element(times.begin(), times.end());
    return QStringLiteral("%1 ms (%2-%3)").arg(Median(times), 0, 'f', 1).arg(*low, 0, 'f', 1).arg(*high, 0, 'f', 1);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    HistoryFrameStandIn frame;
    QTextStream out(stdout);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    qputenv("TALIRO_HOME", QFile::encodeName(dir.path()));
    // Every generated entry is within the days kept.
    GetHistoryOptions().SetDaysTrack(365);
    CHistoryManager &store = CHistoryManager::Instance();
    double totals[2] = {};
    const int sizes[2] = {10000, 100000};
    for (int k = 0; k < 2; ++k) {
        const int entries = sizes[k];
        const XmlObj::Lines source = Document(entries);
        std::vector<double> loads;
        std::vector<double> orders;
        std::vector<double> trees;
        for (int run = 0; run < kRuns; ++run) {
            XmlObj::Lines document = source;
            store.ResetForTest();
            const double load = Time([&] { return store.LoadFrom(&document) && store.Count() == entries; });
            CHistoryManager::DateList byDate;
            const double order = Time([&] { return store.GetHistoryByDate(&byDate) && byDate.size() == entries; });
            CHistory tree;
            const double built = Time([&] {
                tree.BuildView(CHistory::ViewByDate);
                return tree.topLevelItemCount() > 0;
            });
            if (load < 0 || order < 0 || built < 0)
                return 1;
            loads.push_back(load);
            orders.push_back(order);
            trees.push_back(built);
        }
        totals[k] = Median(loads) + Median(trees);
        out << entries << " entries: load " << Summary(loads) << ", date ordering " << Summary(orders)
            << ", tree by date " << Summary(trees) << ", N " << kRuns << " (medians, smallest-largest)\n";
    }
    out << "100,000 entries loaded and shown by date: " << Qt::fixed << qSetRealNumberPrecision(1) << totals[1]
        << " ms (goal < 2000 ms); 100,000 / 10,000 entries: " << totals[1] / totals[0] << "x (goal <= 12x)\n";
    store.ResetForTest();
    return 0;
}
