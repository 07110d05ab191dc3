/*
 * Stores a text report in the data folder, or in the link's folder when that write fails. Readers
 * join both places, so a report is found wherever it landed, and Take empties both.
 */
#include "core/program/LastRunReport.h"

#include "platform/AtomicFile.h"
#include "platform/DataFolder.h"
#include "platform/Link.h"

#include <QFile>

namespace {

const QString kReportName = QStringLiteral("lastrun.txt");

QString reportPath()
{
    return Platform::dataPath(kReportName);
}

// Where the report waits while the data folder refuses it.
QString waitingPath()
{
    const QString folder = Platform::Link::folder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + kReportName;
}

QString readReport(const QString &path)
{
    QFile file(path);
    // At most 64 KiB are read; a missing file counts as an empty report.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.read(64 * 1024)).trimmed() : QString();
}

QString joined(const QString &first, const QString &second)
{
    if (first.isEmpty() || second.isEmpty())
        return first + second;
    return first + QStringLiteral("\n\n") + second;
}

} // namespace

bool LastRunReport::Record(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    if (Platform::AtomicFile::write(reportPath(), bytes) == 0) {
        // The waiting copy would otherwise be joined to the new report at the next read.
        QFile::remove(waitingPath());
        return true;
    }
    const QString waiting = waitingPath();
    // Without a link folder there is nowhere left to write, and the result is false.
    return !waiting.isEmpty() && Platform::AtomicFile::write(waiting, bytes) == 0;
}

bool LastRunReport::Add(const QString &text)
{
    return Record(joined(joined(readReport(reportPath()), readReport(waitingPath())), text));
}

bool LastRunReport::Replace(const QString &old, const QString &text)
{
    if (!Holds(old))
        return Add(text);
    QString recorded = joined(readReport(reportPath()), readReport(waitingPath()));
    return Record(recorded.replace(old, text));
}

bool LastRunReport::Holds(const QString &text)
{
    // The empty text is ruled out first, because a string search finds it in everything.
    return !text.isEmpty() && joined(readReport(reportPath()), readReport(waitingPath())).contains(text);
}

QString LastRunReport::Take()
{
    const QString text = joined(readReport(reportPath()), readReport(waitingPath()));
    QFile::remove(reportPath());
    QFile::remove(waitingPath());
    return text;
}
