/*
 * Builds the closing message of a transfer and hands it to the download message window.
 * NotifyTransferComplete first checks the start mode and the prompt option, then passes the text
 * from TransferNoticeText on and returns what the window's function returns.
 */
#include "transfer/TransferNotice.h"

#include "controls/MessageBoxes.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "transfer/TransferOptions.h"

namespace {

int resultText(bool isDownload, bool succeeded)
{
    if (isDownload)
        return succeeded ? Text::DownloadComplete : Text::DownloadFailed;
    return succeeded ? Text::UploadComplete : Text::UploadFailed;
}

} // namespace

// A download comes from the address to the file, an upload from the file to
// the address, as the panel's row says.
QString TransferNoticeText(const QString &remote, const QString &local, bool isDownload, bool succeeded)
{
    // References to the caller's strings, so nothing is copied; a failed transfer names both ends
    // too.
    const QString &from = isDownload ? remote : local;
    const QString &to = isDownload ? local : remote;
    return GetLangString(resultText(isDownload, succeeded)) + QStringLiteral("\n\n") + GetLangString(Text::TransferFrom)
        + QStringLiteral(":\n") + from + QStringLiteral("\n\n") + GetLangString(Text::TransferTo)
        + QStringLiteral(":\n") + to;
}

bool NotifyTransferComplete(const QString &remote, const QString &local, bool isDownload, bool succeeded)
{
    // In the dialog and silent modes the result is false before any text is built.
    if (TransferOptions::GetStartMode() != TransferOptions::InPanel)
        return false;
    if (!TransferOptions::IsPromptComplete())
        return false;
    return PostDownloadMessage(TransferNoticeText(remote, local, isDownload, succeeded), local, false, true);
}
