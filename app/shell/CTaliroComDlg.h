#pragma once

#include "app/update/UpdateCheckSchedule.h"
#include "core/messages/CTalMsg.h"
#include "core/messages/LinkMessages.h"
#include "platform/BatchedTicks.h"
#include "platform/MessageReceiver.h"

#include <QDialog>
#include <QString>

#include <memory>

class IUpdateNotices;

namespace Platform {
class LinkListener;
}

// The browser's hidden link window: the launcher finds the running browser by
// its title and posts it commands and update notices. It turns commands into
// main-frame messages, opens URLs a second launcher start hands over, passes
// update notices on to the update dialogs and, once a second, runs the
// schedule of automatic update checks. It only receives; commands to the
// launcher go through SendLauncherCommand.
class CTaliroComDlg : public QDialog, public Platform::MessageReceiver, public WinMsgCom::CTalMsg
{
    Q_OBJECT
public:
    // Codes arriving from the launcher.
    enum Code : int {
        RunBrowserCommand = 1099,
        SecondStart = 1104,
        OpenHandOver = 1107,
        TaskStarted = 1134,
        TaskEnded = 1135,
        TaskProgress = 1136,
        TaskStatus = 1137,
        InstallEnded = 1138,
        CheckFailed = 1326,
        NewerFound = 1327,
        RestartNeeded = 1328,
        Installed = 1329,
        LauncherBusy = 1330,
        IgnoredCode = 1690,
        LastIgnoredCode = 1024,
    };
    enum Reply : int { Done = 1, Refused = 2, Unknown = 5 };

    // The only argument of 1099 that restarts the browser.
    static constexpr qint64 RestartArgument = 9999999;
    static constexpr quintptr TimerId = 218;
    static constexpr int TimerIntervalMs = 1000;

    explicit CTaliroComDlg(QWidget *parent = nullptr);
    ~CTaliroComDlg() override;

    // Takes the browser's title and starts the timer, hidden. Later calls
    // only set the title again and take the link back if it was lost. False
    // when another window holds the title.
    bool Create();
    bool IsCreated() const { return m_created; }

    // Not owned; null restores the update dialogs (UpdateDialogs).
    void SetUpdateNotices(IUpdateNotices *notices);

    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override;

    // A launcher command: 1 taken, 2 while the browser closes or on failure,
    // 5 for a code that is neither a command nor a notice.
    int OnLinkCommand(quint64 command, qint64 argument);

    const UpdateCheckSchedule &Schedule() const { return m_schedule; }

private:
    static bool IsNotice(quint64 code);
    bool Listen();
    int OnNotice(quint32 code, qint64 argument);
    int OnOpenTempUrl();
    // reason: 0 for nothing newer, else the text id of why the check failed.
    int OnCheckFailed(int reason);
    int OnNewerFound();
    int OnRestartNeeded();
    int OnInstalled();
    int OnLauncherBusy();
    // One second of the update schedule.
    void OnTimer();
    // The timer wakes only when a check is due and runs the seconds it stood for.
    void OnTimerWake();
    void ScheduleTimer();
    void OnUpdateOptionsChanged();
    bool PostToMainFrame(quint32 msg, Platform::WParam wParam, Platform::LParam lParam);
    IUpdateNotices &Notices();

    Platform::LinkListener *m_listener = nullptr;
    std::unique_ptr<IUpdateNotices> m_defaultNotices;
    IUpdateNotices *m_notices = nullptr;
    UpdateCheckSchedule m_schedule;
    Platform::BatchedTicks m_ticks{TimerId, TimerIntervalMs};
    QString m_previousUrl;
    bool m_created = false;
};
