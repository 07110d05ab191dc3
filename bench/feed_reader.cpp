// The feed reader (the channel found in the fetched text, then read with its
// items) over feeds of 40 KB, 400 KB and 4 MB, the most a fetched text may
// hold, against a plain QXmlStreamReader pass over the same text. Two kinds
// of feed: small items with a title, a link and a description, and empty
// "<item/>" elements, the most items a text of that size can hold.
// Arms alternate in every round; for each feed it prints the medians with
// the median and the range of the per-round ratios (reader / stream pass)
// and N, and how much each size costs against the one ten times smaller.
// Goal: time grows linearly with the size (about 10x a step), a 4 MB feed
// of small items is read well under a second, within 1.5x the stream pass.
// Options: --rounds N (default 7).

#include "bench/RoundStats.h"
#include "core/net/DownloadUrlToFile.h"
#include "core/stores/feeds/CRSSObject.h"
#include "core/stores/feeds/FeedText.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QXmlStreamReader>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

constexpr int kRounds = 7;

QString smallItem(int i)
{
    return QStringLiteral("<item><title>Item %1</title><link>http://example.com/news/%1</link>"
                          "<description>Short text &amp; more %1</description></item>\n")
        .arg(i);
}

QString emptyItem(int)
{
    return QStringLiteral("<item/>");
}

// A whole feed of about `size` characters, never more.
QString Feed(qsizetype size, const std::function<QString(int)> &item)
{
    const QString head = QStringLiteral("<?xml version=\"1.0\"?>\n<rss version=\"2.0\"><channel>"
                                        "<title>Bench</title><link>http://example.com/</link>"
                                        "<description>Feed</description>\n");
    const QString tail = QStringLiteral("</channel></rss>\n");
    QString feed = head;
    for (int i = 0;; ++i) {
        const QString next = item(i);
        if (feed.size() + next.size() + tail.size() > size)
            break;
        feed += next;
    }
    return feed + tail;
}

double Milliseconds(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

qsizetype ReadFeed(const QString &feed)
{
    CRSSObject::CChannel channel;
    channel.Parse(FeedText::ChannelText(feed));
    return channel.GetItems().size();
}

qsizetype StreamPass(const QString &feed)
{
    QXmlStreamReader reader(feed);
    qsizetype elements = 0;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement)
            ++elements;
    }
    return elements;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int rounds = RoundsArgument(argc, argv, kRounds);
    const qsizetype limit = TalServer::DownloadTextLimit;
    const std::vector<qsizetype> sizes{limit / 100, limit / 10, limit};
    const std::vector<std::pair<QString, std::function<QString(int)>>> kinds{{QStringLiteral("small items"), smallItem},
                                                                              {QStringLiteral("<item/>"), emptyItem}};
    for (const auto &[kind, item] : kinds) {
        double previous = 0;
        for (const qsizetype size : sizes) {
            // Characters of plain ASCII: the text's size is the fetched size.
            const QString feed = Feed(size, item);
            RoundStats stats;
            qsizetype items = 0;
            for (int round = 0; round < rounds; ++round) {
                // The arm that goes first turns each round, so the heap's state hits both.
                double reader = 0;
                double stream = 0;
                if (round % 2 == 0) {
                    reader = Milliseconds([&] { items = ReadFeed(feed); });
                    stream = Milliseconds([&] { StreamPass(feed); });
                } else {
                    stream = Milliseconds([&] { StreamPass(feed); });
                    reader = Milliseconds([&] { items = ReadFeed(feed); });
                }
                stats.Add(reader, stream);
            }
            const QByteArray what = QStringLiteral("%1, %2 KB, %3 items").arg(kind).arg(feed.size() / 1024).arg(items).toUtf8();
            stats.Print(what);
            if (previous > 0)
                std::printf("%-34s against the size ten times smaller %.1fx\n", what.constData(), stats.OursMedian() / previous);
            previous = stats.OursMedian();
        }
    }
    return 0;
}
