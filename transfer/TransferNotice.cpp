#include "transfer/TransferNotice.h"

#include "controls/MessageBoxes.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "transfer/TransferOptions.h"

#include <atomic>

namespace {

std::atomic<quint32> lastNotified = 0;

int resultText(bool isDownload, bool succeeded)
{
    if (isDownload)
        return succeeded ? Text::DownloadComplete : Text::DownloadFailed;
    return succeeded ? Text::UploadComplete : Text::UploadFailed;
}

} // namespace

QString TransferNoticeText(const QString &remote, const QString &local, bool isDownload, bool succeeded)
{
    return GetLangString(resultText(isDownload, succeeded)) + QStringLiteral("\n\n") + GetLangString(Text::TransferFrom)
        + QStringLiteral(":\n") + remote + QStringLiteral("\n\n") + GetLangString(Text::TransferTo)
        + QStringLiteral(":\n") + local;
}

bool NotifyTransferComplete(const QString &remote, const QString &local, quint32 serial, bool isDownload,
                            bool succeeded)
{
    if (TransferOptions::GetStartMode() != TransferOptions::InPanel)
        return false;
    if (lastNotified.exchange(serial) == serial)
        return false;
    if (!TransferOptions::IsPromptComplete())
        return false;
    return PostDownloadMessage(TransferNoticeText(remote, local, isDownload, succeeded), local, false, true);
}
