// The feed reader (the channel found in the fetched text, then read with its
// items) over feeds of 40 KB, 400 KB and 4 MB, the most a fetched text may
// hold, against a plain QXmlStreamReader pass over the same text. Two kinds
// of feed: small items with a title, a link and a description, and empty
// "<item/>" elements, the most items a text of that size can hold.
// Prints the median of each with N and the smallest and largest, and how
// much each size costs against the one ten times smaller.
// Goal: time grows linearly with the size (about 10x a step), and a 4 MB
// feed of small items is read well under a second.

#include "core/net/DownloadUrlToFile.h"
#include "core/stores/feeds/CRSSObject.h"
#include "core/stores/feeds/FeedText.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <QXmlStreamReader>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

constexpr int kRuns = 5;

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

struct Runs
{
    std::vector<double> times;
    double median() const
    {
        std::vector<double> sorted = times;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }
};

QString Summary(const Runs &runs)
{
    const auto [low, high] = std::minmax_element(runs.times.begin(), runs.times.end());
    return QStringLiteral("%1 ms (%2-%3)").arg(runs.median(), 0, 'f', 2).arg(*low, 0, 'f', 2).arg(*high, 0, 'f', 2);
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
    QTextStream out(stdout);
    const qsizetype limit = TalServer::DownloadTextLimit;
    const std::vector<qsizetype> sizes{limit / 100, limit / 10, limit};
    const std::vector<std::pair<QString, std::function<QString(int)>>> kinds{{QStringLiteral("small items"), smallItem},
                                                                              {QStringLiteral("<item/>"), emptyItem}};
    for (const auto &[kind, item] : kinds) {
        double previous = 0;
        for (const qsizetype size : sizes) {
            // Characters of plain ASCII: the text's size is the fetched size.
            const QString feed = Feed(size, item);
            Runs reader;
            Runs stream;
            qsizetype items = 0;
            for (int run = 0; run < kRuns; ++run) {
                reader.times.push_back(Milliseconds([&] { items = ReadFeed(feed); }));
                stream.times.push_back(Milliseconds([&] { StreamPass(feed); }));
            }
            out << kind << ", " << feed.size() / 1024 << " KB, " << items << " items read: reader " << Summary(reader)
                << ", stream pass " << Summary(stream) << ", reader/stream "
                << QString::number(reader.median() / stream.median(), 'f', 1) << "x";
            if (previous > 0)
                out << ", against the size ten times smaller " << QString::number(reader.median() / previous, 'f', 1)
                    << "x";
            out << ", N " << kRuns << " (medians, smallest-largest)\n";
            out.flush();
            previous = reader.median();
        }
    }
    return 0;
}
