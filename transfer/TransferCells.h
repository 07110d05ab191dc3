#pragma once

#include "transfer/CProgressObj.h"

#include <QString>

// The texts of a transfer row's cells, apart from the list that shows them.
namespace TransferCells {

enum Column { Name, State, Percent, Speed, TimeLeft, Size, Modified, From, To, ColumnCount };

// The text of one column of the row.
QString Text(const CProgressObj &row, int column);

QString StateText(const CProgressObj &row);
// "[ 42% ]" while bytes flow and the size is known, else empty.
QString PercentText(const CProgressObj &row);
// "12 KB/sec", or "512 Byte/sec" below one kilobyte a second, while the
// transfer runs and has a speed; else empty.
QString SpeedText(const CProgressObj &row);
// "h:mm:ss" while the transfer runs and the time is known; else empty.
QString TimeLeftText(const CProgressObj &row);
QString SizeText(const CProgressObj &row);

// 0..100, whole; 100 once the bytes reach the size; -1 while unknown.
int PercentOf(const CProgressObj &row);

// The status pictures of the shared file-icon list.
enum Image { FailedImage = 1, UploadingImage = 7, DownloadingImage = 8, SiteHttpImage = 9, SiteFtpImage = 10,
             DownloadDoneImage = 12, UploadDoneImage = 13, WaitingImage = 23 };
int StateImage(const CProgressObj &row);

// The row's information text (Properties): name, size, modified time, where
// it was saved and where it came from, and the transfer's message.
QString InformationText(const CProgressObj &row);
// What Properties tells of a site row: the site, the bytes of its files
// together, and the row's folder and address as they stand in the row.
QString SiteInformationText(const CProgressObj &site, qint64 bytes);

} // namespace TransferCells
