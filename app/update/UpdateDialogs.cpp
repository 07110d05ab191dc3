/*
 * Turns update notices into windows: one progress dialog kept as a member for the life of this
 * object, and message boxes or a question made for each call. Reports on a running task first ask
 * whether the progress window is open and return false if not, so one that comes after the user
 * closed it shows nothing.
 */
#include "app/update/UpdateDialogs.h"

#include "app/update/CNewUpdateAvailableDlg.h"
#include "controls/MessageBoxes.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"

int UpdateDialogs::ShowBox(int textId, int style)
{
    return ShowMessageBox(GetLangString(textId), style, m_boxParent);
}

void UpdateDialogs::TaskStarted(qint64 totalBytes)
{
    // A second start of a task only brings the open window forward.
    if (m_progress.IsCreated()) {
        m_progress.CreateAndShow();
        return;
    }
    m_progress.CreateAndShow();
    // Opening the window does not reset the total, so without this line the bar would measure
    // against the previous task's size.
    m_progress.SetTotalSize(totalBytes);
}

void UpdateDialogs::TaskEnded(int)
{
    m_progress.Destroy();
}

bool UpdateDialogs::Progress(qint64 bytes)
{
    if (!m_progress.IsCreated())
        return false;
    m_progress.OnProgress(bytes);
    return true;
}

bool UpdateDialogs::StatusText(int textId)
{
    if (!m_progress.IsCreated())
        return false;
    m_progress.SetStatusText(textId);
    return true;
}

bool UpdateDialogs::InstallEnded(int result)
{
    if (!m_progress.IsCreated())
        return false;
    m_progress.InstallEnded(result);
    return true;
}

void UpdateDialogs::NothingNewer()
{
    ShowBox(Text::UpToDate, MB_ICONINFORMATION);
}

void UpdateDialogs::CheckFailed(int reasonTextId)
{
    QString text = GetLangString(Text::UpdateCheckFailed);
    const QString reason = GetLangString(reasonTextId);
    // A reason without text is left out together with its blank line, and the hint to the log
    // follows directly.
    if (!reason.isEmpty())
        text += QStringLiteral("\n\n") + reason;
    text += QStringLiteral("\n\n") + GetLangString(Text::SeeUpdateLog);
    ShowMessageBox(text, MB_ICONWARNING, m_boxParent);
}

bool UpdateDialogs::AskDownloadNewer()
{
    CNewUpdateAvailableDlg dialog(m_boxParent);
    // The dialog lives only for this question; every answer other than IDOK counts as no.
    return dialog.DoModal(QString()) == IDOK;
}

bool UpdateDialogs::AskRestart()
{
    return ShowBox(Text::RestartForUpdate, MB_YESNO | MB_ICONINFORMATION) == IDYES;
}

void UpdateDialogs::Installed()
{
    ShowBox(Text::UpdateInstalled, MB_ICONINFORMATION);
}

void UpdateDialogs::LauncherBusy()
{
    ShowBox(Text::LauncherBusy, MB_ICONINFORMATION);
}
