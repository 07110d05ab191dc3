// The feeds panel taking one fetched feed of 1,440, 14,400 and 144,000 small
// items (a 4 MB text holds about 144,000 of the smallest): how long the
// window's thread is held while the feed's rows are made, and how much memory
// the panel keeps for them afterwards. Offscreen, in a private data folder;
// each size in a fresh panel.
// Medians with N and min-max.
// Goal: the largest feed holds the window well under a second and keeps
// memory in proportion to its items, a few hundred bytes each.

#include "content/feeds/CRSSPanel.h"
#include "core/messages/FeedMessages.h"
#include "core/messages/RecordPost.h"
#include "core/storage/CDatabaseManager.h"
#include "core/stores/feeds/CRSSObject.h"
#include "core/stores/feeds/FeedText.h"
#include "core/program/ProgramEnd.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTreeWidgetItem>

#include <algorithm>
#include <vector>

#include <malloc.h>

namespace {

constexpr int kRuns = 3;
const QString kFeed = QStringLiteral("http://127.0.0.1:9/big.xml");

QString BigFeed(int items)
{
    QString text = QStringLiteral("<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>Big</title>"
                                  "<link>http://127.0.0.1/</link><description>Many items</description>");
    for (int i = 0; i < items; ++i)
        text += QStringLiteral("<item><title>Item %1</title></item>").arg((i * 7919) % items);
    return text + QStringLiteral("</channel></rss>");
}

// The heap's bytes in use, in kilobytes.
qint64 HeapKB()
{
    const struct mallinfo2 heap = mallinfo2();
    return qint64(heap.uordblks + heap.hblkhd) / 1024;
}

double Milliseconds(QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

QString Summary(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return QStringLiteral("%1 (%2-%3)")
        .arg(values[values.size() / 2], 0, 'f', 1)
        .arg(values.front(), 0, 'f', 1)
        .arg(values.back(), 0, 'f', 1);
}

struct Result
{
    double rowsMs = -1;
    qint64 keptKB = 0;
};

// A fresh panel subscribed to the feed takes the parsed feed as its fetch
// would hand it over.
Result HandOver(QApplication &app, int items)
{
    const qint64 before = HeapKB();
    CRSSObject::CChannel channel;
    channel.SetUrl(kFeed);
    if (!channel.Parse(FeedText::ChannelText(BigFeed(items))))
        return {};
    CRSSPanel panel;
    panel.SetTickPeriod(0);
    panel.Subscriptions().GetList().clear();
    CFeedSubscriptions::Refresh refresh;
    refresh.SetUrl(kFeed);
    panel.Subscriptions().Add(refresh);
    // The panel's own fetch (of a closed port) ends without an answer while
    // the program is said to be closing: the bench hands it the feed.
    ProgramEnd::Ask(ProgramEnd::Asker::Program);
    ProgramEnd::BeginTearDown();
    panel.Activate();
    QThread::msleep(200);
    app.processEvents();
    ProgramEnd::Reset();

    Result result;
    QElapsedTimer timer;
    timer.start();
    WinMsgCom::Ask(panel.handle(), Message::FeedResult.With<Message::FeedResultKind::Parsed>(), channel);
    result.rowsMs = Milliseconds(timer);
    QTreeWidgetItem *node = panel.FeedNode(kFeed);
    if (!node || node->childCount() != items)
        return {};
    channel = CRSSObject::CChannel();
    app.processEvents();
    result.keptKB = HeapKB() - before;
    return result;
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir dir;
    qputenv("TALIRO_HOME", QFile::encodeName(dir.path()));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!Databases().InitDatabases())
        return 1;
    QTextStream out(stdout);
    for (const int items : {1440, 14400, 144000}) {
        std::vector<double> rows;
        std::vector<double> kept;
        for (int run = 0; run < kRuns; ++run) {
            const Result result = HandOver(app, items);
            if (result.rowsMs < 0)
                return 1;
            rows.push_back(result.rowsMs);
            kept.push_back(double(result.keptKB) * 1024 / items);
        }
        out << QStringLiteral("%1 items: rows %2 ms, kept %3 bytes an item (N=%4)\n")
                   .arg(items)
                   .arg(Summary(rows))
                   .arg(Summary(kept))
                   .arg(kRuns);
        out.flush();
    }
    return 0;
}
