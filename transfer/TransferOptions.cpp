/*
 * Passes each call straight on to the downloads options and keeps no copy, so a changed option
 * counts from the next call.
 */
#include "transfer/TransferOptions.h"

#include "core/options/DownloadsOptions.h"

namespace TransferOptions {

StartMode GetStartMode()
{
    switch (GetDownloadsOptions().GetStartDownload()) {
    case DownloadsOptions::InDialog:
        return InDialog;
    case DownloadsOptions::Silent:
        return Silent;
    default:
        // Any value without a case above also means the panel.
        return InPanel;
    }
}

bool IsPromptComplete()
{
    return GetDownloadsOptions().IsPromptComplete();
}

void SetPromptComplete(bool on)
{
    GetDownloadsOptions().SetPromptComplete(on);
}

} // namespace TransferOptions
