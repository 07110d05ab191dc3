/*
 * Runs a hidden window through which other processes reach the browser and which drives the update
 * checks. Commands come in through the link listener or as window messages and meet in
 * OnLinkCommand, which answers at once. Notices are posted back to this window and handled later
 * by OnNotice, which talks to the person through Notices or opens a handed-over address.
 * Separately, the timer asks m_schedule whether a request to the launcher is due. Create must run
 * first, since the handle, the listener and the timer depend on it.
 */
#include "app/shell/CTaliroComDlg.h"

#include "app/mainframe/MainFrameApi.h"
#include "app/update/UpdateDialogs.h"
#include "core/messages/CommandIds.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/MessageIds.h"
#include "core/net/CTalSession.h"
#include "core/options/AutoUpdateOptions.h"
#include "core/options/COptionsRecord.h"
#include "core/program/LauncherLink.h"
#include "core/program/ProgramEnd.h"
#include "core/program/RegistryValues.h"
#include "core/records/TalUrl.h"
#include "core/windows/MainFrameState.h"
#include "platform/LinkListener.h"
#include "platform/Messenger.h"

#include <QLoggingCategory>

#include <limits>

Q_LOGGING_CATEGORY(lcBrowserLink, "taliro.link")

using Platform::LParam;
using Platform::LResult;
using Platform::Messenger;
using Platform::WParam;

CTaliroComDlg::CTaliroComDlg(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(BrowserWindowTitle);
}

CTaliroComDlg::~CTaliroComDlg() = default;

bool CTaliroComDlg::Create()
{
    setWindowTitle(BrowserWindowTitle);
    hide();
    // A repeated call builds nothing new; it only tries again to take the link title if an earlier
    // attempt failed.
    if (m_created)
        return m_listener->isListening() || Listen();
    m_created = true;
    createHandle();
    m_listener = new Platform::LinkListener(BrowserWindowTitle, this);
    // The listener takes only the link command; other messages are answered with 0 and go no
    // further.
    m_listener->setHandler([this](const Platform::LinkMessage &message) -> qint64 {
        if (message.message != Message::Link::Command)
            return 0;
        return OnLinkCommand(message.wParam, message.lParam);
    });
    connect(GetAutoUpdateOptions().Notifier(), &COptionsNotifier::changed, this,
            &CTaliroComDlg::OnUpdateOptionsChanged);
    // Scheduled before listening, so the update checks run even when the title is taken and Create
    // returns false.
    ScheduleTimer();
    return Listen();
}

bool CTaliroComDlg::Listen()
{
    if (m_listener->listen())
        return true;
    qCWarning(lcBrowserLink, "another window holds the browser's link title");
    return false;
}

void CTaliroComDlg::SetUpdateNotices(IUpdateNotices *notices)
{
    // The pointer is kept but not deleted here, so the object must stay alive while it is set.
    // Null brings back the default dialogs.
    m_notices = notices;
}

IUpdateNotices &CTaliroComDlg::Notices()
{
    if (m_notices)
        return *m_notices;
    // Built on first need, so the dialogs are not created while other notices are set.
    if (!m_defaultNotices)
        m_defaultNotices = std::make_unique<UpdateDialogs>(this);
    return *m_defaultNotices;
}

bool CTaliroComDlg::PostToMainFrame(quint32 msg, WParam wParam, LParam lParam)
{
    // True means the message was posted, not that the main frame has acted on it.
    return Send(WinMsgCom::TargetMainFrame, msg, wParam, lParam, WinMsgCom::ModePost,
                WinMsgCom::DefaultTimeoutMs) == 1;
}

LResult CTaliroComDlg::messageProc(quint32 msg, WParam wParam, LParam lParam)
{
    if (msg == Platform::TimerMessage) {
        if (wParam == TimerId)
            OnTimerWake();
        return 0;
    }
    if (msg == Message::Link::Command)
        return OnLinkCommand(wParam, lParam);
    return OnNotice(msg, lParam);
}

int CTaliroComDlg::OnLinkCommand(quint64 command, qint64 argument)
{
    if (IsAppExiting())
        return Refused;
    try {
        // A code outside the table's range is nobody's command.
        if (command > quint64(std::numeric_limits<int>::max()))
            return Unknown;
        switch (command) {
        case RunBrowserCommand:
            // Only the restart argument leads to an action; with another argument the command is
            // just acknowledged.
            if (argument == RestartArgument)
                PostToMainFrame(Message::MainFrame::RunCommand, Command::Restart, 0);
            return Done;
        case SecondStart:
            PostToMainFrame(Message::ShowFrame, Message::WParamOf(Message::MainFrame::ShowKind::Restore),
                            Message::LParamOf(Message::MainFrame::ShowCode::Restore));
            return Done;
        case IgnoredCode:
            return Done;
        default:
            if (command <= LastIgnoredCode)
                return Done;
            // Reached only by codes above LastIgnoredCode, so a notice numbered at or below that
            // limit would be acknowledged and lost.
            if (!IsNotice(command))
                return Unknown;
            // Notices are handled in the order they arrived, after this reply.
            Messenger::postMessage(handle(), quint32(command), 0, LParam(argument));
            // Done says here that the notice was queued. What its handler returns later does not
            // reach the sender of the link command.
            return Done;
        }
    } catch (...) {
        // An exception ends here and becomes a Refused reply, so the sender still gets an answer.
        // Notices run later, outside this try block.
        qCWarning(lcBrowserLink, "link command %llu failed", static_cast<unsigned long long>(command));
        return Refused;
    }
}

bool CTaliroComDlg::IsNotice(quint64 code)
{
    // The ranges rely on the numeric order of the codes. A new notice must fall inside one of them
    // and also get a case in OnNotice; without the case it is accepted and then dropped.
    return code == OpenHandOver || (code >= TaskStarted && code <= InstallEnded)
           || (code >= CheckFailed && code <= LauncherBusy);
}

int CTaliroComDlg::OnNotice(quint32 code, qint64 argument)
{
    switch (code) {
    case OpenHandOver:
        return OnOpenTempUrl();
    case TaskStarted:
        Notices().TaskStarted(argument);
        return Done;
    case TaskEnded:
        Notices().TaskEnded(int(argument));
        return Done;
    case TaskProgress:
        return Notices().Progress(argument) ? Done : Refused;
    case TaskStatus:
        return Notices().StatusText(int(argument)) ? Done : Refused;
    case InstallEnded:
        return Notices().InstallEnded(int(argument)) ? Done : Refused;
    case CheckFailed:
        return OnCheckFailed(int(argument));
    case NewerFound:
        return OnNewerFound();
    case RestartNeeded:
        return OnRestartNeeded();
    case Installed:
        return OnInstalled();
    case LauncherBusy:
        return OnLauncherBusy();
    default:
        return 0;
    }
}

int CTaliroComDlg::OnOpenTempUrl()
{
    WinMsgCom::TalUrl url;
    // The notice carries no address; its argument is unused and the address is read from the
    // hand-over file.
    url.SetHref(ReadTempUrlFile());
    // A missing or empty hand-over file opens nothing and tells nobody.
    if (url.GetHref().isEmpty())
        return Refused;
    const AddressKind kind = CTalSession::ClassifyAndReport(url.GetHref());
    if (!CTalSession::IsOpenable(kind))
        return Refused;
    // Decided here, the kind goes with the address to the window that opens it.
    url.SetAddressKind(kind);
    // Sent before the test for a repeat, so handing over the same address again still brings the
    // main window up.
    PostToMainFrame(Message::ShowFrame, Message::WParamOf(Message::MainFrame::ShowKind::Restore), 0);
    // The same address handed over twice in a row opens once.
    if (url.GetHref() == m_previousUrl) {
        // Forgetting the address limits the rule to one repeat: of three equal hand-overs in a row
        // the first opens, the second is refused and the third opens again.
        m_previousUrl.clear();
        return Refused;
    }
    // Remembered before opening, so an address that fails to open also counts as the previous one.
    m_previousUrl = url.GetHref();
    return OpenTalUrl(&url, true) ? Done : Refused;
}

int CTaliroComDlg::OnCheckFailed(int reason)
{
    AutoUpdateOptions &options = GetAutoUpdateOptions();
    // A check nobody asked for stays silent when updates install themselves. A manual check, or
    // one without automatic installing, reports its outcome.
    if (options.IsAutoInstall() && !options.IsManualCheck())
        return Done;
    options.SetManualCheck(false);
    // Reason 0 means that the check found nothing newer; other values are passed on as the cause
    // of the failure.
    if (reason == 0)
        Notices().NothingNewer();
    else
        Notices().CheckFailed(reason);
    return Done;
}

int CTaliroComDlg::OnNewerFound()
{
    AutoUpdateOptions &options = GetAutoUpdateOptions();
    if (!options.IsAutoInstall() || options.IsManualCheck()) {
        // Cleared before the question, so the manual mark is gone whatever the answer is. Without
        // a question, in a fully automatic check, it is not set anyway.
        options.SetManualCheck(false);
        if (!Notices().AskDownloadNewer())
            return Refused;
    }
    // Posted, never waited for: the launcher may be inside a modal task.
    SendLauncherCommand(LauncherCommand::Update, LauncherCommand::DownloadNewer, false);
    return Done;
}

int CTaliroComDlg::OnRestartNeeded()
{
    if (GetAutoUpdateOptions().IsAutoInstall()) {
        // With automatic installing nobody is asked and no restart is posted; only this flag is
        // set.
        SetImmediateDestruction(true);
        return Done;
    }
    if (!Notices().AskRestart())
        return Refused;
    // Posted with 1, while the restart that comes in over the link is posted with 0.
    PostToMainFrame(Message::MainFrame::RunCommand, Command::Restart, 1);
    return Done;
}

int CTaliroComDlg::OnInstalled()
{
    if (!GetAutoUpdateOptions().IsAutoInstall())
        Notices().Installed();
    return Done;
}

int CTaliroComDlg::OnLauncherBusy()
{
    Notices().LauncherBusy();
    return Done;
}

void CTaliroComDlg::OnTimer()
{
    // Tick returns 0 when nothing is due; another value is the request handed to the launcher,
    // which is not waited for.
    const int request = m_schedule.Tick(GetAutoUpdateOptions());
    if (request)
        SendLauncherCommand(LauncherCommand::Update, request, false);
}

void CTaliroComDlg::OnTimerWake()
{
    m_ticks.Wake([this] {
        OnTimer();
        return true;
    });
    // Set again after the ticks were counted, so the next wake is worked out from the schedule as
    // they left it.
    ScheduleTimer();
}

void CTaliroComDlg::ScheduleTimer()
{
    // Before Create there is no window handle to receive the timer message. After it, the wake is
    // set for the number of ticks left until the next request is due.
    if (m_created)
        m_ticks.Schedule(handle(), m_schedule.TicksToDue(GetAutoUpdateOptions()));
}

// The seconds gone by count as they were, then the schedule follows the new choice.
void CTaliroComDlg::OnUpdateOptionsChanged()
{
    m_ticks.CatchUp([this] {
        OnTimer();
        return true;
    });
    ScheduleTimer();
}
