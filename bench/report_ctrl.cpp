// Fills a report control with 1,000 and 100,000 rows, sorts them and paints
// one screen offscreen at the top, the middle and the end. Prints the times;
// painting one screen should cost about the same whatever the row count.
// Then paints a control whose owner supplies 10,000,000 rows, with the
// answers cached and with every paint asking the owner again. Last, a list
// with every drawing extra on: grid lines to the bottom, a background
// picture, blended images with overlays, check boxes and row previews.
// The sort of 100,000 rows is also set against a std::sort of the same
// texts, the two alternating in every round (goal: at most 3x).

#include "controls/CReportCtrl.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Returns the mean time in milliseconds of 20 full renders into one image. The scroll and the
// image allocation happen before the timer starts, so only drawing is measured.
double paintMs(CReportCtrl &ctrl, int firstRow)
{
    // A scroll bar clamps values beyond its maximum, so callers can pass the row count to land on
    // the last screen.
    ctrl.verticalScrollBar()->setValue(firstRow);
    QImage image(ctrl.size(), QImage::Format_ARGB32);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 20; ++i)
        ctrl.render(&image);
    // The division by 20 is done in whole nanoseconds, and only the one by 1e6 yields a double:
    // 50,000,000 ns for the loop becomes 2,500,000, then 2.5 ms.
    return timer.nsecsElapsed() / 20 / 1e6;
}

void run(int rows)
{
    CReportCtrl ctrl;
    ctrl.resize(800, 600);
    for (int c = 0; c < 3; ++c) {
        ctrl.DefineSubItem(QStringLiteral("column %1").arg(c), c, 200);
        ctrl.ActivateColumn(c, c);
    }
    // The fixed seed gives the same texts on each run, which keeps the timings comparable.
    QRandomGenerator random(42);
    QElapsedTimer timer;
    // Started after the columns are set up, so the fill time covers making the texts, storing them
    // and the Refresh.
    timer.start();
    ReportModel &model = ctrl.Model();
    for (int i = 0; i < rows; ++i) {
        const int item = model.AddItem(QStringLiteral("name %1").arg(random.bounded(1000000)));
        model.SetItemText(item, 1, QString::number(random.bounded(1000)));
        model.SetItemText(item, 2, QStringLiteral("http://example.com/%1").arg(i));
    }
    ctrl.Refresh();
    const double fillMs = timer.nsecsElapsed() / 1e6;
    timer.restart();
    ctrl.SortItems(0, true);
    const double sortMs = timer.nsecsElapsed() / 1e6;
    const double top = paintMs(ctrl, 0);
    const double middle = paintMs(ctrl, rows / 2);
    const double end = paintMs(ctrl, rows);
    std::printf("%7d rows: fill %8.1f ms, sort %8.1f ms, paint top %6.2f ms, middle %6.2f ms, end %6.2f ms (%d rows painted)\n",
                rows, fillMs, sortMs, top, middle, end, ctrl.PaintedRows());
}

// Builds the same columns and rows as run(), and also appends each name to texts, in row order, so
// that a plain sort can be given the same input. texts must not be null and is not cleared first.
void fill(CReportCtrl &ctrl, int rows, QStringList *texts)
{
    ctrl.resize(800, 600);
    for (int c = 0; c < 3; ++c) {
        ctrl.DefineSubItem(QStringLiteral("column %1").arg(c), c, 200);
        ctrl.ActivateColumn(c, c);
    }
    QRandomGenerator random(42);
    ReportModel &model = ctrl.Model();
    for (int i = 0; i < rows; ++i) {
        const QString name = QStringLiteral("name %1").arg(random.bounded(1000000));
        texts->append(name);
        const int item = model.AddItem(name);
        model.SetItemText(item, 1, QString::number(random.bounded(1000)));
        model.SetItemText(item, 2, QStringLiteral("http://example.com/%1").arg(i));
    }
    ctrl.Refresh();
}

// Takes its values by copy, so sorting them leaves the caller's order alone. An even count
// averages the two middle values: 1, 2, 3, 4 gives 2.5. The vector must not be empty.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Needs at least one round, since the medians and the range are read from what the rounds
// collected.
void runSortRatio(int rows, int rounds)
{
    std::vector<double> ours;
    std::vector<double> plain;
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
        // Both sorts work in place, so each round needs a new control and list; the fixed seed in
        // fill() makes them hold the same unsorted texts again.
        CReportCtrl ctrl;
        QStringList texts;
        fill(ctrl, rows, &texts);
        QElapsedTimer timer;
        const auto timeSort = [&] {
            timer.start();
            ctrl.SortItems(0, true);
            return timer.nsecsElapsed() / 1e6;
        };
        const auto timePlain = [&] {
            timer.start();
            std::sort(texts.begin(), texts.end(), [](const QString &a, const QString &b) {
                return QStringView(a).compare(QStringView(b), Qt::CaseSensitive) < 0;
            });
            return timer.nsecsElapsed() / 1e6;
        };
        // The two take turns at going first.
        double sortMs = 0;
        // With 7 rounds the control goes first in rounds 0, 2, 4 and 6, and std::sort in 1, 3 and
        // 5.
        if (round % 2) {
            plain.push_back(timePlain());
            sortMs = timeSort();
        } else {
            sortMs = timeSort();
            plain.push_back(timePlain());
        }
        ours.push_back(sortMs);
        // plain.back() is this round's own time in either order, so each ratio compares two sorts
        // run right after each other.
        ratios.push_back(sortMs / plain.back());
    }
    const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
    std::printf("%7d rows: sort %.1f ms against std::sort %.1f ms (medians); ratio median %.1fx (%.1f-%.1f), N %d "
                "(goal at most 3x)\n",
                rows, median(ours), median(plain), median(ratios), *low, *high, rounds);
}

// No row is added to the model here: only a count is set, and the handler makes up each cell's
// text when asked.
void runOwnerData(int rows)
{
    CReportCtrl ctrl(nullptr, RCS_OWNERDATA);
    ctrl.resize(800, 600);
    for (int c = 0; c < 3; ++c) {
        ctrl.DefineSubItem(QStringLiteral("column %1").arg(c), c, 200);
        ctrl.ActivateColumn(c, c);
    }
    long long requests = 0;
    ctrl.SetNotifyHandler([&requests](ReportNotify &n) {
        // Requests with a negative subItem are neither counted nor answered.
        if (n.code == RCN_GETITEMDATA && n.subItem >= 0) {
            ++requests;
            n.info->text = QStringLiteral("row %1 column %2").arg(n.item).arg(n.subItem);
        }
        return 0;
    });
    ctrl.SetItemCount(rows);
    ctrl.Refresh();
    const double cachedTop = paintMs(ctrl, 0);
    const double cachedEnd = paintMs(ctrl, rows);
    ctrl.Model().SetCacheEnabled(false);
    // Drops the requests counted during the cached paints.
    requests = 0;
    const double askedTop = paintMs(ctrl, 0);
    // The 20 is the number of renders in paintMs() and must change with it. It is worked out
    // before the paint at the end adds its own requests.
    const long long perPaint = requests / 20;
    const double askedEnd = paintMs(ctrl, rows);
    std::printf("%7d owner rows: paint cached top %6.2f ms, end %6.2f ms; uncached top %6.2f ms, end %6.2f ms "
                "(%lld cell requests a paint)\n",
                rows, cachedTop, cachedEnd, askedTop, askedEnd, perPaint);
}

void runDressed(int rows)
{
    CReportCtrl ctrl(nullptr, RCS_HGRIDLINES | RCS_VGRIDLINES | RCS_GRIDTOBOTTOM);
    ctrl.resize(800, 600);
    QPixmap icon(16, 16);
    icon.fill(Qt::darkCyan);
    // Two entries, because the rows below use index 0 as image and index 1 as overlay.
    ctrl.SetImageList({QIcon(icon), QIcon(icon)}, QSize(16, 16));
    // Deletes the folder and the tile when it goes out of scope, so it has to last until both
    // paints are done.
    QTemporaryDir dir;
    QImage tile(64, 64, QImage::Format_RGB32);
    tile.fill(QColor(240, 240, 220));
    tile.save(dir.filePath(QStringLiteral("tile.png")));
    ctrl.SetBkImage(dir.filePath(QStringLiteral("tile.png")));
    ctrl.SetCtrlOption(RCO_GRIDSTYLE, 2);
    for (int c = 0; c < 3; ++c) {
        ctrl.DefineSubItem(QStringLiteral("column %1").arg(c), c, 200);
        ctrl.ActivateColumn(c, c);
    }
    ctrl.SetNotifyHandler([](ReportNotify &n) {
        if (n.code == RCN_ITEMPREVIEW)
            n.painter->drawText(n.rect, QStringLiteral("preview of %1").arg(n.item));
        return 0;
    });
    ReportModel &model = ctrl.Model();
    for (int i = 0; i < rows; ++i) {
        ReportItemInfo info;
        info.mask = RCIF_TEXT | RCIF_IMAGE | RCIF_OVERLAY | RCIF_CHECK | RCIF_STATE | RCIF_PREVIEW;
        info.item = i;
        info.subItem = 0;
        info.text = QStringLiteral("name %1").arg(i);
        info.image = 0;
        info.overlay = 1;
        // The remainders vary the rows: row 10 gets check 2, RCIS_BLEND25 and a preview 30 high,
        // while row 7 gets check 7, RCIS_BLEND50 and no preview.
        info.check = i % 8;
        info.state = i % 2 ? RCIS_BLEND50 : RCIS_BLEND25;
        info.previewHeight = i % 5 == 0 ? 30 : 0;
        model.InsertItem(info);
        // Uses i as the row index, which relies on the rows being inserted in order into an empty
        // model.
        model.SetItemText(i, 1, QString::number(i));
    }
    ctrl.Refresh();
    const double top = paintMs(ctrl, 0);
    const double end = paintMs(ctrl, rows);
    std::printf("%7d dressed rows: paint top %6.2f ms, end %6.2f ms (%d rows painted)\n", rows, top, end, ctrl.PaintedRows());
}

} // namespace

// The exit code is 0 whatever the timings are, so the goals have to be judged from the printed
// lines.
int main(int argc, char **argv)
{
    // Has to come before the QApplication, which picks its platform plugin when constructed. It
    // replaces any value already set in the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    run(1000);
    run(100000);
    runSortRatio(100000, 7);
    runOwnerData(10000000);
    runDressed(100000);
    return 0;
}
