// Loads a history-like database, changes one entry's line and saves it, and
// compares that with reading and writing the same bytes raw (same temporary
// file, flush and rename). Goal: at most 3x raw, and 100,000 entries at most
// 12x what 10,000 cost.

#include "core/CXmlFileStream.h"
#include "core/XmlLine.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>

namespace {

constexpr int kRuns = 7;

QString EntryLine(int i, const QString &title)
{
    QString line = QStringLiteral("\t\t<url ") + XmlObj::Attribute(QStringLiteral("href"),
        QStringLiteral("https://www.site%1.example/articles/%2/index.html?ref=history").arg(i % 997).arg(i))
        + XmlObj::Attribute(QStringLiteral("title"), title)
        + XmlObj::Attribute(QStringLiteral("date_created"), qint64(1700000000) + i)
        + XmlObj::Attribute(QStringLiteral("last_active"), qint64(1760000000) + i);
    XmlObj::CloseItem(line);
    return line;
}

bool MakeDatabase(const QString &path, int entries)
{
    CXmlFileStream stream;
    stream.CreateDefault(QStringLiteral("<database id=\"history\">"), QStringLiteral("<url "), QStringLiteral("</database>"));
    auto &lines = stream.GetLines().GetList();
    auto where = std::next(lines.begin(), 6);
    for (int i = 0; i < entries; ++i)
        lines.insert(where, EntryLine(i, QStringLiteral("Article %1 \"on\" things & more").arg(i)));
    return stream.Save(path, true);
}

// The fastest plain copy: the same bytes through a reused 1 MiB buffer.
bool RawRoundTrip(const QString &path)
{
    QFile in(path);
    QSaveFile out(path);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        return false;
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 got = in.read(block.data(), block.size());
        if (got < 0)
            return false;
        if (got == 0)
            break;
        if (out.write(block.constData(), got) != got)
            return false;
    }
    return out.commit();
}

bool StreamRoundTrip(const QString &path, int entries)
{
    CXmlFileStream stream;
    if (!stream.Load(path, true))
        return false;
    auto &lines = stream.GetLines();
    QString *line = lines.GetNodeValue(lines.GetNodeAt(unsigned(6 + entries / 2)));
    if (!line)
        return false;
    *line = EntryLine(entries / 2, QStringLiteral("Edited title"));
    return stream.Save(path, true);
}

// Milliseconds of one run, or -1 when it failed.
double Time(const std::function<bool()> &run)
{
    QElapsedTimer timer;
    timer.start();
    return run() ? timer.nsecsElapsed() / 1e6 : -1;
}

} // namespace

int main()
{
    QTextStream out(stdout);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    double streamTimes[2] = {};
    const int sizes[2] = {10000, 100000};
    for (int k = 0; k < 2; ++k) {
        const int entries = sizes[k];
        const QString path = dir.filePath(QStringLiteral("history-%1.taldb").arg(entries));
        if (!MakeDatabase(path, entries))
            return 1;
        // Alternate the two and keep the best of each, so a busy machine
        // slows both alike.
        double raw = 1e300;
        double stream = 1e300;
        for (int run = 0; run < kRuns; ++run) {
            const double rawRun = Time([&] { return RawRoundTrip(path); });
            const double streamRun = Time([&] { return StreamRoundTrip(path, entries); });
            if (rawRun < 0 || streamRun < 0)
                return 1;
            raw = std::min(raw, rawRun);
            stream = std::min(stream, streamRun);
        }
        streamTimes[k] = stream;
        out << entries << " entries (" << QFile(path).size() / 1024 << " KiB): raw " << Qt::fixed
            << qSetRealNumberPrecision(2) << raw << " ms, load+edit+save " << stream << " ms, ratio "
            << stream / raw << "x (goal <= 3x)\n";
    }
    out << "100,000 / 10,000 entries: " << streamTimes[1] / streamTimes[0] << "x (goal <= 12x)\n";
    return 0;
}
