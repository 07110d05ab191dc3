#include "app/DefaultUpdateNotices.h"

#include "app/MessageBoxes.h"
#include "core/CDatabaseManager.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcUpdateNotices, "taliro.update")

namespace {

constexpr int NothingNewerText = 10647;
constexpr int RestartText = 10648;
constexpr int InstalledText = 10649;
constexpr int BusyText = 10650;

} // namespace

int DefaultUpdateNotices::ShowBox(int textId, int style)
{
    return ShowMessageBox(GetLangString(textId), style, m_boxParent);
}

void DefaultUpdateNotices::TaskStarted(qint64 totalBytes)
{
    m_progressOpen = true;
    m_totalBytes = totalBytes;
    qCInfo(lcUpdateNotices, "update task started: %lld bytes", totalBytes);
}

void DefaultUpdateNotices::TaskEnded(int result)
{
    m_progressOpen = false;
    qCInfo(lcUpdateNotices, "update task ended: %d", result);
}

bool DefaultUpdateNotices::Progress(qint64 bytes)
{
    if (!m_progressOpen)
        return false;
    qCInfo(lcUpdateNotices, "update progress: %lld of %lld bytes", bytes, m_totalBytes);
    return true;
}

bool DefaultUpdateNotices::StatusText(int textId)
{
    if (!m_progressOpen)
        return false;
    qCInfo(lcUpdateNotices, "update status: %s", qPrintable(GetLangString(textId)));
    return true;
}

bool DefaultUpdateNotices::InstallEnded(int result)
{
    if (!m_progressOpen)
        return false;
    qCInfo(lcUpdateNotices, "update installation %s", result == 1 ? "done" : "failed");
    return true;
}

void DefaultUpdateNotices::NothingNewer()
{
    ShowBox(NothingNewerText, MB_ICONINFORMATION);
}

bool DefaultUpdateNotices::AskDownloadNewer()
{
    qCInfo(lcUpdateNotices, "a newer version is available; it is not downloaded without the user's consent");
    return false;
}

bool DefaultUpdateNotices::AskRestart()
{
    return ShowBox(RestartText, MB_YESNO | MB_ICONINFORMATION) == IDYES;
}

void DefaultUpdateNotices::Installed()
{
    ShowBox(InstalledText, MB_ICONINFORMATION);
}

void DefaultUpdateNotices::LauncherBusy()
{
    ShowBox(BusyText, MB_ICONINFORMATION);
}
