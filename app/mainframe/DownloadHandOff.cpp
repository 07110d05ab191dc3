/*
 * Keeps the download question and the last address asked about in one object per web profile,
 * found again as a direct child of it.
 */
#include "app/mainframe/DownloadHandOff.h"

#include "controls/CMessageBox.h"
#include "controls/MessageBoxes.h"
#include "transfer/CUnknownFileDlg.h"
#include "webview/CWebProfile.h"

DownloadHandOff::DownloadHandOff(QObject *profile) : QObject(profile)
{
}

DownloadHandOff &DownloadHandOff::Of(CWebProfile *profile)
{
    if (auto *handOff = profile->findChild<DownloadHandOff *>(QString(), Qt::FindDirectChildrenOnly))
        return *handOff;
    return *new DownloadHandOff(profile);
}

DownloadChoice DownloadHandOff::Ask(const QString &url, const QString &fileName) const
{
    if (m_question)
        return m_question(url, fileName);
    CUnknownFileDlg dialog(CMessageBox::MainFrameWidget());
    dialog.SetUrl(url);
    DownloadChoice choice;
    // Closing the dialog without OK returns the untouched choice, whose action starts out as
    // Cancel.
    if (dialog.DoModal() != IDOK)
        return choice;
    choice.action = dialog.GetChoice() == CUnknownFileDlg::SaveFile ? DownloadChoice::Save : DownloadChoice::Open;
    choice.useDefaultFolder = CUnknownFileDlg::IsDefaultDirectory();
    return choice;
}

bool DownloadHandOff::IsRepeat(const QString &url)
{
    // Only the latest address is remembered: a, b, a gives false three times.
    if (url == m_lastUrl)
        return true;
    m_lastUrl = url;
    return false;
}
