#include "app/UpdateDialogs.h"

#include "app/CNewUpdateAvailableDlg.h"
#include "controls/MessageBoxes.h"
#include "core/CDatabaseManager.h"

namespace {

constexpr int NothingNewerText = 10647;
constexpr int RestartText = 10648;
constexpr int InstalledText = 10649;
constexpr int BusyText = 10650;
constexpr int CheckFailedText = 12640;
constexpr int SeeUpdateLogText = 12648;

} // namespace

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
    ShowBox(NothingNewerText, MB_ICONINFORMATION);
}

void UpdateDialogs::CheckFailed(int reasonTextId)
{
    QString text = GetLangString(CheckFailedText);
    const QString reason = GetLangString(reasonTextId);
    if (!reason.isEmpty())
        text += QStringLiteral("\n\n") + reason;
    text += QStringLiteral("\n\n") + GetLangString(SeeUpdateLogText);
    ShowMessageBox(text, MB_ICONWARNING, m_boxParent);
}

bool UpdateDialogs::AskDownloadNewer()
{
    CNewUpdateAvailableDlg dialog(m_boxParent);
    return dialog.DoModal(QString()) == IDOK;
}

bool UpdateDialogs::AskRestart()
{
    return ShowBox(RestartText, MB_YESNO | MB_ICONINFORMATION) == IDYES;
}

void UpdateDialogs::Installed()
{
    ShowBox(InstalledText, MB_ICONINFORMATION);
}

void UpdateDialogs::LauncherBusy()
{
    ShowBox(BusyText, MB_ICONINFORMATION);
}
