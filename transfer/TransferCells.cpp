/*
 * Turns a transfer row into the texts and picture number that a list or a Properties window shows.
 * Text picks the maker for a column, and the other functions read the same row fields: the stage
 * decides first, then whether progress has been reported, then the figures. An empty text stands
 * for a figure that is not known or no longer applies. Only the last formatted time is kept
 * between calls, one for each thread.
 */
#include "transfer/TransferCells.h"

#include "core/records/CFileProperties.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TalUtil.h"
#include "core/text/TextIds.h"

#include <utility>

namespace TransferCells {

namespace {

QString sizeOfBytes(qint64 bytes)
{
    QString text;
    // The formatter takes kilobytes, so the byte count is converted first.
    WinMsgCom::FormatFileSize(text, false, WinMsgCom::CFileProperties::SizeInKB(bytes));
    return text;
}

QString line(int textId, const QString &value)
{
    return GetLangString(textId) + QStringLiteral(": ") + value + u'\n';
}

} // namespace

QString Text(const CProgressObj &row, int column)
{
    switch (column) {
    case Name:
        return row.name;
    case State:
        return StateText(row);
    case Percent:
        return PercentText(row);
    case Speed:
        return SpeedText(row);
    case TimeLeft:
        return TimeLeftText(row);
    case Size:
        return SizeText(row);
    case Modified: {
        // Rows of the same second share their text: each turn of a time into
        // local time asks the system for its time zone again.
        thread_local std::pair<qint64, QString> last{0, QString()};
        if (row.modified != last.first) {
            last.first = row.modified;
            WinMsgCom::FormatDateTime(last.second, row.modified);
        }
        return last.second;
    }
    case From:
        // The row stores its two ends as remote and local, so the direction decides which is the
        // source; To mirrors this.
        return row.IsDownload() ? row.remote : row.local;
    case To:
        return row.IsDownload() ? row.local : row.remote;
    default:
        return {};
    }
}

QString StateText(const CProgressObj &row)
{
    // Each ended or resting stage returns its text here; only Running goes on to the progress
    // checks below. The "Text::" in front of the ids names their scope, not the function Text,
    // since a name before "::" is never looked up as a function.
    switch (row.stage) {
    case CProgressObj::Cancelled:
        return GetLangString(Text::TransferCancelled);
    case CProgressObj::Failed:
        if (row.info.isEmpty())
            return GetLangString(Text::TransferFailed);
        return GetLangString(Text::TransferFailed) + QStringLiteral(": ") + row.info;
    case CProgressObj::Done:
        return GetLangString(Text::TransferDone);
    case CProgressObj::Waiting:
        return GetLangString(Text::TransferWaiting) + QStringLiteral("...");
    case CProgressObj::Paused:
        return GetLangString(Text::PauseTransfer) + QStringLiteral(": ") + sizeOfBytes(row.doneBytes);
    case CProgressObj::Running:
        break;
    }
    // Before the first figures there is no byte count to show, so the row's message stands behind
    // the direction's prefix.
    if (!row.hasProgress) {
        const int prefix = row.IsDownload() ? Text::DownloadPrefix : Text::UploadPrefix;
        return GetLangString(prefix) + QStringLiteral(": ") + row.info;
    }
    if (!row.notice.isEmpty())
        return sizeOfBytes(row.doneBytes) + QStringLiteral(" - ") + row.notice;
    return sizeOfBytes(row.doneBytes);
}

int PercentOf(const CProgressObj &row)
{
    // Also keeps the division below from a size of zero.
    if (!row.hasProgress || row.totalBytes <= 0)
        return -1;
    // Bytes beyond the announced size still show 100, and the whole division below cannot reach
    // 100 early: 999 of 1000 bytes gives 99.
    if (row.doneBytes >= row.totalBytes)
        return 100;
    return int(qMax<qint64>(0, row.doneBytes * 100 / row.totalBytes));
}

QString PercentText(const CProgressObj &row)
{
    // The stage is not asked, unlike for speed and time left, so a paused or failed row keeps the
    // percentage it had reached.
    const int percent = PercentOf(row);
    if (percent < 0)
        return {};
    return QStringLiteral("[ ") + QString::number(percent) + QStringLiteral("% ]");
}

QString SpeedText(const CProgressObj &row)
{
    if (!row.hasProgress || row.stage != CProgressObj::Running || row.bytesPerSecond <= 0)
        return {};
    // 12288 bytes a second give 12 and show as "12 KB/sec"; 512 give 0.5 and fall through to "512
    // Byte/sec".
    const double kilobytes = row.bytesPerSecond / 1024.0;
    if (kilobytes >= 1)
        return QString::asprintf("%0.0f KB/sec", kilobytes);
    return QString::asprintf("%0.0f Byte/sec", row.bytesPerSecond);
}

QString TimeLeftText(const CProgressObj &row)
{
    if (!row.hasProgress || row.stage != CProgressObj::Running || row.totalBytes <= 0 || row.secondsLeft < 0)
        return {};
    // A very slow transfer can have more seconds left than an int holds, so the value is capped
    // before it is narrowed.
    return TalUtil::FormatDuration(int(qMin<qint64>(row.secondsLeft, std::numeric_limits<int>::max())));
}

QString SizeText(const CProgressObj &row)
{
    // The size announced wins, even when a different number of bytes has arrived.
    if (row.totalBytes > 0)
        return sizeOfBytes(row.totalBytes);
    // A finished file whose size was not known in advance is as long as what came.
    if (row.stage == CProgressObj::Done && row.doneBytes > 0)
        return sizeOfBytes(row.doneBytes);
    return {};
}

int StateImage(const CProgressObj &row)
{
    switch (row.stage) {
    case CProgressObj::Failed:
    case CProgressObj::Cancelled:
        return FailedImage;
    case CProgressObj::Waiting:
        return WaitingImage;
    case CProgressObj::Done:
        return row.IsDownload() ? DownloadDoneImage : UploadDoneImage;
    case CProgressObj::Running:
    case CProgressObj::Paused:
        break;
    }
    // A paused row keeps the picture of its direction, as if it were running.
    return row.IsDownload() ? DownloadingImage : UploadingImage;
}

QString InformationText(const CProgressObj &row)
{
    QString modified;
    WinMsgCom::FormatDateTime(modified, row.modified);
    // SizeText may be empty here, which leaves the label with nothing behind it. Text(row, To) and
    // Text(row, From) swap the ends for uploads just as the columns do.
    QString text = line(Text::NameColumn, row.name) + line(Text::Size, SizeText(row))
        + line(Text::TransferModified, modified) + u'\n' + line(Text::TransferTo, Text(row, To))
        + line(Text::TransferFrom, Text(row, From));
    // The message comes last, set off by a blank line, and is left out whole when empty.
    if (!row.info.isEmpty())
        text += u'\n' + row.info + u'\n';
    return text + QStringLiteral("\n\n");
}

QString SiteInformationText(const CProgressObj &site, qint64 bytes)
{
    QString modified;
    WinMsgCom::FormatDateTime(modified, site.modified);
    // The caller adds up the files' bytes, so the site row's own size fields are not read; a site
    // with no bytes yet says "0 KB" where a file row would stay blank.
    const QString size = bytes > 0 ? sizeOfBytes(bytes) : QStringLiteral("0 KB");
    return line(Text::NameColumn, site.SiteText()) + line(Text::Size, size) + line(Text::TransferModified, modified)
        + u'\n' + line(Text::TransferTo, Text(site, To)) + line(Text::TransferFrom, Text(site, From))
        + QStringLiteral("\n\n");
}

} // namespace TransferCells
