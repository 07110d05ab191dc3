#pragma once

#include <QString>
#include <QtGlobal>

// The one notice at the end of a transfer, in the main frame's download
// message window: whether it succeeded, where it came from and where it went.
// Given only while transfers show in the panel and the downloads options ask
// for it; the panel's row gives it once per run of its transfer (a restart
// runs again in the same row). True when the notice was handed over.
bool NotifyTransferComplete(const QString &remote, const QString &local, bool isDownload, bool succeeded);
// The notice's text.
QString TransferNoticeText(const QString &remote, const QString &local, bool isDownload, bool succeeded);
