// The history at 1,000, 10,000 and 100,000 entries, spread over a year of
// days and 5,000 sites, offscreen:
// - the by-visits and this-session views of the history panel's tree (their
//   first 1,000 rows), and its month view (the panel's first), date view and
//   site view, against a floor in the same run: a plain scan of every entry
//   (its visits and title) and a plain QTreeWidget showing 1,000 of them
//   with one shared icon; then, in the site view, a person's next steps:
//   the first site opened, and a visit to a page of a site not opened, taken
//   into the view;
// - the close: the store's save at the main frame's exit and the writing of
//   the history database, untouched and after one visit, against the same
//   steps with an empty history (the empty close); and the read of the same
//   database at the start, for comparison. The databases are those of a
//   start after the first. The untouched close is also timed a second time
//   at once: the first, right after the read, pays for the heap the read
//   left (the allocator's first requests after it are slower), which a
//   close after a session does not.
// Arms alternate in every round; each line gives the medians with the
// median and the range of the per-round ratios and N.
// Goal: the views within 3x the plain scan, growing linearly, each of the
// month, date and site views within 0.5 s at 100,000 entries; the close
// within 1.5x the empty close.
// Options: --rounds N (default 5), --sizes 1000,10000,100000.

#include "bench/HistoryFrameStandIn.h"
#include "bench/RoundStats.h"
#include "core/options/HistoryOptions.h"
#include "core/records/TalUrl.h"
#include "core/storage/CDatabaseManager.h"
#include "core/storage/XmlLine.h"
#include "core/stores/history/CHistoryManager.h"
#include "panels/CHistory.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QStyle>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <functional>
#include <memory>

namespace {

constexpr int kSites = 5000;
constexpr int kDays = 360;
constexpr int kShown = 1000;

WinMsgCom::TalUrl Entry(int i, qint64 now)
{
    WinMsgCom::TalUrl page;
    page.SetId(i + 1);
    page.SetHref(QStringLiteral("https://www.site%1.example/articles/%2/index.html").arg(i % kSites).arg(i));
    page.SetLabel(QStringLiteral("Article %1 on things").arg(i % 7919));
    page.SetDomain(QStringLiteral("site%1.example").arg(i % kSites));
    page.SetHits(1 + (i * 37) % 101);
    const qint64 when = now - qint64(i % kDays) * 86400 - (i / kDays) % 86000;
    page.SetDateCreated(when);
    page.SetLastActive(when);
    return page;
}

XmlObj::Lines Document(int entries)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    XmlObj::Lines lines;
    lines.Insert(QStringLiteral("<program name=\"Taliro Pro\">"), -1);
    lines.Insert(QStringLiteral("<database id=\"history\">"), -1);
    for (int i = 0; i < entries; ++i) {
        QString line;
        Entry(i, now).Write(line, QStringLiteral("url"));
        lines.Insert(line, -1);
    }
    lines.Insert(QStringLiteral("</database>"), -1);
    lines.Insert(QStringLiteral("</program>"), -1);
    return lines;
}

double Time(const std::function<bool()> &run)
{
    QElapsedTimer timer;
    timer.start();
    return run() ? double(timer.nsecsElapsed()) / 1e6 : -1;
}

double OurView(int view)
{
    CHistory tree;
    tree.resize(300, 600);
    tree.show();
    tree.ResetCurrentView();
    return Time([&] {
        tree.BuildView(view);
        QApplication::processEvents();
        tree.viewport()->repaint();
        return tree.topLevelItemCount() > 0;
    });
}

struct SiteSteps
{
    double open = -1;
    double visit = -1;
};

// The site view shown and heard from the store; then its first site opened,
// and a visit to the last entry's page, whose site is not open, until the
// view has it selected.
SiteSteps OurSiteSteps(int entries)
{
    CHistory tree;
    tree.resize(300, 600);
    tree.show();
    tree.ResetCurrentView();
    tree.BuildView(CHistory::ViewBySite);
    QApplication::processEvents();
    QTreeWidgetItem *first = tree.topLevelItem(0);
    if (!first)
        return {};
    CHistoryManager::RegisterHistoryWindow(tree.handle());
    SiteSteps steps;
    steps.open = Time([&] {
        first->setExpanded(true);
        QApplication::processEvents();
        tree.viewport()->repaint();
        return first->childCount() > 0;
    });
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    WinMsgCom::TalUrl page = Entry(entries - 1, now);
    page.SetLabel(QStringLiteral("Visited again"));
    page.SetLastActive(now);
    const auto placed = [&] {
        const WinMsgCom::TalUrl *record = tree.Record(tree.currentItem());
        return record && record->GetHref() == page.GetHref();
    };
    steps.visit = Time([&] {
        CHistoryManager::Instance().AddUrl(page, true);
        for (int i = 0; i < 100 && !placed(); ++i)
            QApplication::processEvents();
        tree.viewport()->repaint();
        return placed();
    });
    CHistoryManager::UnregisterHistoryWindow(tree.handle());
    return steps;
}

// Every entry read once, and 1,000 of them shown.
double PlainScan()
{
    QTreeWidget tree;
    tree.resize(300, 600);
    tree.show();
    const QIcon icon = tree.style()->standardIcon(QStyle::SP_FileIcon);
    return Time([&] {
        CHistoryManager::HistoryMap map;
        CHistoryManager::Instance().GetHistoryMap(&map);
        qint64 hits = 0;
        qsizetype letters = 0;
        QList<QTreeWidgetItem *> rows;
        for (const WinMsgCom::TalUrl &entry : std::as_const(map)) {
            hits += entry.GetHits();
            letters += entry.GetLabel().size();
            if (rows.size() < kShown) {
                rows.append(new QTreeWidgetItem(QStringList{entry.GetLabel()}));
                rows.last()->setIcon(0, icon);
            }
        }
        tree.addTopLevelItems(rows);
        QApplication::processEvents();
        tree.viewport()->repaint();
        return hits > 0 && letters > 0;
    });
}

// The history database holds the entries, read as a start reads it.
bool Stored(int entries)
{
    CHistoryManager &store = CHistoryManager::Instance();
    XmlObj::Lines document = Document(entries);
    store.ResetForTest();
    return store.LoadFrom(&document) && store.Count() == entries && store.Save(true);
}

double Read()
{
    CHistoryManager &store = CHistoryManager::Instance();
    store.ResetForTest();
    return Time([&] { return Databases().LoadDatabase(CDatabaseManager::History) && store.LoadFrom(nullptr); });
}

// What the close does with the history: the store's save at exit, then every database written.
double CloseNow()
{
    return Time([] {
        CHistoryManager::Instance().SaveAtMainFrameSave(true);
        return Databases().SaveDatabase(CDatabaseManager::All, true);
    });
}

// The close right after the history is read.
double Close(bool visit)
{
    if (Read() < 0)
        return -1;
    if (visit) {
        WinMsgCom::TalUrl page;
        page.SetHref(QStringLiteral("https://visited.example/now.html"));
        page.SetLabel(QStringLiteral("Visited now"));
        page.SetLastActive(QDateTime::currentSecsSinceEpoch());
        CHistoryManager::Instance().AddUrl(page, false);
    }
    return CloseNow();
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir dir;
    qputenv("TALIRO_HOME", QFile::encodeName(dir.path()));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A start after the first, as a person's close with a long history is:
    // the first start makes the language database and writes it at every
    // save of all, which would add its write to both arms of the close.
    if (!Databases().InitDatabases() || !Databases().SaveDatabase(CDatabaseManager::All, true)
        || !Databases().InitDatabases())
        return 1;
    HistoryFrameStandIn frame;
    // Every generated entry is within the days kept; this session began a month ago.
    GetHistoryOptions().SetDaysTrack(365);
    GetHistoryOptions().SetAutoCleanup(false);
    CHistoryManager::Instance().SetSessionStart(QDateTime::currentSecsSinceEpoch() - 30 * 86400);
    const int rounds = RoundsArgument(argc, argv, 5);
    for (const int entries : SizesArgument(argc, argv, {1000, 10000, 100000})) {
        RoundStats byVisits;
        RoundStats session;
        RoundStats byMonth;
        RoundStats byDate;
        RoundStats bySite;
        RoundStats siteOpened;
        RoundStats siteVisited;
        RoundStats closeUntouched;
        RoundStats closeAgain;
        RoundStats closeVisited;
        RoundStats read;
        for (int round = 0; round < rounds; ++round) {
            const bool oursFirst = round % 2 == 0;
            if (!Stored(entries))
                return 1;
            const double floor = oursFirst ? 0 : PlainScan();
            const double hits = OurView(CHistory::ViewByHits);
            const double mine = OurView(CHistory::ViewSessionHistory);
            const double month = OurView(CHistory::ViewByMonth);
            const double date = OurView(CHistory::ViewByDate);
            const double site = OurView(CHistory::ViewBySite);
            const SiteSteps steps = OurSiteSteps(entries);
            const double scan = oursFirst ? PlainScan() : floor;
            if (!Stored(0))
                return 1;
            const double emptyFirst = oursFirst ? -2 : Close(false);
            const double emptyAgainFirst = oursFirst ? -2 : CloseNow();
            if (!Stored(entries))
                return 1;
            const double untouched = Close(false);
            const double again = CloseNow();
            const double readMs = Read();
            const double visited = Close(true);
            if (!Stored(0))
                return 1;
            const double empty = oursFirst ? Close(false) : emptyFirst;
            const double emptyAgain = oursFirst ? CloseNow() : emptyAgainFirst;
            if (hits < 0 || mine < 0 || month < 0 || date < 0 || site < 0 || steps.open < 0 || steps.visit < 0 || scan < 0 || untouched < 0 || again < 0 || visited < 0 || empty < 0 || emptyAgain < 0 || readMs < 0) {
                std::printf("%d entries: a step failed\n", entries);
                return 1;
            }
            byVisits.Add(hits, scan);
            session.Add(mine, scan);
            byMonth.Add(month, scan);
            byDate.Add(date, scan);
            bySite.Add(site, scan);
            siteOpened.Add(steps.open, scan);
            siteVisited.Add(steps.visit, scan);
            closeUntouched.Add(untouched, empty);
            closeAgain.Add(again, emptyAgain);
            closeVisited.Add(visited, empty);
            read.Add(visited, readMs);
        }
        const QByteArray label = QByteArray::number(entries) + " entries: ";
        byVisits.Print(label + "by visits / plain scan");
        session.Print(label + "this session / plain scan");
        byMonth.Print(label + "by month / plain scan");
        byDate.Print(label + "by date / plain scan");
        bySite.Print(label + "by site / plain scan");
        siteOpened.Print(label + "by site, a site opened / plain scan");
        siteVisited.Print(label + "by site, a visit to a closed site / plain scan");
        closeUntouched.Print(label + "close untouched / empty");
        closeAgain.Print(label + "close untouched again / empty again");
        closeVisited.Print(label + "close after a visit / empty");
        read.Print(label + "close after a visit / read");
    }
    return 0;
}
