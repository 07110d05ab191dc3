// The way of a history-like database through a start and a save: decipher
// the file at rest, check and load it as the browser's start does, change
// one entry's line and save it; compared with the same decipher followed by
// reading and writing the same bytes raw (same temporary file, flush and
// rename). The two alternate in every round; the median of the per-round
// ratios is printed with N and the smallest and largest. Goal: at most 3x
// raw, and 100,000 entries at most 12x what 10,000 cost.

#include "core/security/CCryptoInterface.h"
#include "core/storage/CDatabaseManager.h"
#include "core/storage/CXmlFileStream.h"
#include "core/storage/XmlLine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

constexpr int kRuns = 9;
const QString kKey = QStringLiteral("{0123ABCD-4567-89AB-CDE-0123-4567-89ABCDEF0123}");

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

// What the start does with the deciphered file: one check while loading.
bool StreamRoundTrip(const QString &path, int entries)
{
    CXmlFileStream stream;
    if (!CDatabaseManager::ReadDatabase(path, stream).isEmpty())
        return false;
    auto &lines = stream.GetLines();
    QString *line = lines.GetNodeValue(lines.GetNodeAt(unsigned(6 + entries / 2)));
    if (!line)
        return false;
    *line = EntryLine(entries / 2, QStringLiteral("Edited title"));
    return stream.Save(path, true);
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

} // namespace

int main(int argc, char *argv[])
{
    // The cipher library is found beside the program.
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    // The cipher library reads its settings from the data folder: a private one.
    qputenv("TALIRO_HOME", QFile::encodeName(dir.path()));
    CCryptoInterface crypto;
    if (!crypto.Init(CCryptoInterface::libraryPath())) {
        out << "cannot load " << CCryptoInterface::libraryPath() << Qt::endl;
        return 1;
    }
    double streamTimes[2] = {};
    const int sizes[2] = {10000, 100000};
    for (int k = 0; k < 2; ++k) {
        const int entries = sizes[k];
        const QString plain = dir.filePath(QStringLiteral("history-%1.taldb").arg(entries));
        const QString atRest = dir.filePath(QStringLiteral("history-%1").arg(entries));
        if (!MakeDatabase(plain, entries) || !crypto.CipherFile(plain, atRest, kKey, CCryptoInterface::Encipher))
            return 1;
        const auto decipher = [&] { return crypto.CipherFile(atRest, plain, kKey, CCryptoInterface::Decipher); };
        std::vector<double> raw;
        std::vector<double> stream;
        std::vector<double> ratios;
        for (int run = 0; run < kRuns; ++run) {
            const auto rawRun = [&] { return Time([&] { return decipher() && RawRoundTrip(plain); }); };
            const auto streamRun = [&] { return Time([&] { return decipher() && StreamRoundTrip(plain, entries); }); };
            // The two take turns at going first.
            double rawMs = 0;
            double streamMs = 0;
            if (run % 2) {
                streamMs = streamRun();
                rawMs = rawRun();
            } else {
                rawMs = rawRun();
                streamMs = streamRun();
            }
            if (rawMs < 0 || streamMs < 0)
                return 1;
            raw.push_back(rawMs);
            stream.push_back(streamMs);
            ratios.push_back(streamMs / rawMs);
        }
        streamTimes[k] = Median(stream);
        const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
        out << entries << " entries (" << QFile(plain).size() / 1024 << " KiB): decipher+raw " << Qt::fixed
            << qSetRealNumberPrecision(2) << Median(raw) << " ms, decipher+check+load+edit+save " << streamTimes[k]
            << " ms (medians), ratio median " << Median(ratios) << "x (" << *low << "-" << *high << "), N " << kRuns
            << " (goal <= 3x)\n";
    }
    out << "100,000 / 10,000 entries: " << streamTimes[1] / streamTimes[0] << "x (goal <= 12x)\n";
    return 0;
}
