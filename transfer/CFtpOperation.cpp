/*
 * Runs one FTP transfer on a worker thread while its state, notices and reports are changed on the
 * thread the operation lives on. Init sets the login and entries, Start creates the client and the
 * worker, and RunInThread connects and then hands over to the derived direction's Run. The worker
 * reports back by queued calls, which arrive in the order it made them, and OnRunEnded turns the
 * last one into the final state. Pause, Resume, Stop and the destructor reach the worker through
 * two atomic flags, the client's cancel and two wait conditions, each with its own lock.
 */
#include "transfer/CFtpOperation.h"

#include "controls/COverrideAllDlg.h"
#include "controls/MessageBoxes.h"
#include "core/messages/PostErrorMsg.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "transfer/CFileTransferThread.h"
#include "transfer/CFtpLoginDlgManager.h"

#include <QFileInfo>
#include <QMutexLocker>
#include <QPointer>

namespace {

// A negative answer counts as CancelAll, so a dialog left without a choice ends the run and
// replaces nothing.
int askInDialog(const QString &title, const QString &path)
{
    const int answer = ShowOverrideAllDlg(title, path, true);
    return answer < 0 ? CFtpOperation::CancelAll : answer;
}

} // namespace

// An empty location counts as the root: the name a.txt gives /a.txt there, while /pub and /pub/
// both give /pub/a.txt.
QString FtpItem::RemotePath() const
{
    if (location.isEmpty() || location == QLatin1String("/"))
        return u'/' + name;
    return location.endsWith(u'/') ? QString(location + name) : QString(location + u'/' + name);
}

CFtpOperation::CFtpOperation(bool download, QObject *parent) : CTalOperation(FtpKind, parent)
{
    SetDownload(download);
}

// The worker uses this object, so it has to end first. It may be inside a client call, held by a
// pause or waiting for an answer; the flag is set before the wakes so that each of these waits
// finds it and gives up.
CFtpOperation::~CFtpOperation()
{
    if (m_thread) {
        m_abort = true;
        CancelClient();
        {
            QMutexLocker locker(&m_questionLock);
            m_questionWake.wakeAll();
        }
        m_thread->wait();
    }
}

bool CFtpOperation::MakeEndpoint(const WinMsgCom::TalProperties::FtpLogin &login, Platform::FtpEndpoint &endpoint,
                                 QString *error)
{
    using WinMsgCom::TalProperties::TalLogin;
    QString host = login.GetHost().trimmed();
    int type = login.GetType();
    static const struct { QLatin1String prefix; int type; } prefixes[] = {
        {QLatin1String("ftp-authssl://"), TalLogin::FtpAuthSsl},
        {QLatin1String("ftps://"), TalLogin::Ftps},
        {QLatin1String("ftp://"), TalLogin::Ftp},
    };
    for (const auto &prefix : prefixes) {
        if (host.startsWith(prefix.prefix, Qt::CaseInsensitive)) {
            host = host.mid(prefix.prefix.size());
            // The scheme of the host text says more than a default kind.
            if (prefix.type != TalLogin::Ftp || type == TalLogin::None)
                type = prefix.type;
            break;
        }
    }
    // Drops a path behind the host. This has to follow the removal of the scheme, whose own
    // slashes would otherwise leave just "ftps:" as the host.
    host = host.section(u'/', 0, 0);
    endpoint.host = host;
    endpoint.security = type == TalLogin::Ftps         ? Platform::FtpEndpoint::Implicit
                        : type == TalLogin::FtpAuthSsl ? Platform::FtpEndpoint::Explicit
                                                       : Platform::FtpEndpoint::Plain;
    const quint16 port = login.GetPort();
    endpoint.port = port ? port : endpoint.security == Platform::FtpEndpoint::Implicit ? 990 : 21;
    endpoint.passive = login.IsPassive();
    endpoint.proxy = CFtpLoginDlgManager::FtpProxyUrl();
    endpoint.userName = login.IsAnonymous() ? QString() : login.GetUsername();
    endpoint.password = login.IsAnonymous() ? QString() : login.GetPassword();
    // The kinds are compared by their numeric order, so a new kind numbered above FtpAuthSsl is
    // refused until this test admits it.
    if (host.isEmpty() || type == TalLogin::Sftp || (type > TalLogin::FtpAuthSsl && type != TalLogin::None)) {
        if (error)
            *error = QStringLiteral("The login names no FTP server.");
        return false;
    }
    return true;
}

void CFtpOperation::Init(const WinMsgCom::TalProperties::FtpLogin &login, const QString &folder,
                         const QList<FtpItem> &items, bool prompt)
{
    m_login = login;
    m_dir = folder;
    m_items = items;
    m_prompt = prompt;
    if (IsDownload())
        SetLocalFolder(folder);
    if (items.isEmpty()) {
        // With empty paths ShowFile sets the address and leaves the name and local folder as they
        // are.
        ShowFile(QString(), QString());
        return;
    }
    // An upload's location is its local path, so a temporary item holding the remote folder builds
    // the remote one: /pub and a.txt give /pub/a.txt.
    const FtpItem &first = items.first();
    if (IsDownload())
        ShowFile(folder + u'/' + first.LocalName(), first.RemotePath());
    else
        ShowFile(first.location, FtpItem{folder, first.name}.RemotePath());
}

void CFtpOperation::ShowFile(const QString &localPath, const QString &remotePath)
{
    Platform::FtpEndpoint endpoint;
    MakeEndpoint(m_login, endpoint);
    QUrl url;
    url.setScheme(endpoint.security == Platform::FtpEndpoint::Implicit   ? QStringLiteral("ftps")
                  : endpoint.security == Platform::FtpEndpoint::Explicit ? QStringLiteral("ftp-authssl")
                                                                         : QStringLiteral("ftp"));
    url.setHost(endpoint.host);
    url.setPort(endpoint.port);
    // The user's name (never the password) lets a restart find the stored login.
    url.setUserName(endpoint.userName);
    url.setPath(remotePath);
    SetRemoteUrl(url);
    if (localPath.isEmpty())
        return;
    const QFileInfo local(localPath);
    SetName(local.fileName());
    SetLocalFolder(local.path());
}

bool CFtpOperation::IsSameHost(const CFtpOperation &other) const
{
    return m_login.GetHost() == other.m_login.GetHost();
}

bool CFtpOperation::Start()
{
    if (GetState() != Idle)
        return false;
    SetErrorText(QString());
    Platform::FtpEndpoint endpoint;
    QString error;
    if (!MakeEndpoint(m_login, endpoint, &error)) {
        SetErrorText(error);
        SetState(Failed);
        return false;
    }
    m_client = std::make_unique<Platform::FtpClient>(endpoint);
    // Without the prompt the run begins as if "yes to all" had been answered, so ConfirmReplace
    // never asks.
    m_answer = m_prompt ? 0 : 1;
    m_thread = new CFileTransferThread([this] { RunInThread(); }, this);
    SetState(Running);
    m_thread->start();
    // A short run may already be over here, so only a thread that is neither running nor finished
    // counts as not started.
    if (!m_thread->isRunning() && !m_thread->isFinished()) {
        SetErrorText(GetLangString(IsDownload() ? Text::DownloadNotStarted : Text::UploadNotStarted));
        SetState(Failed);
        return false;
    }
    return true;
}

// True means the pause was requested, not reached: the state stays Running until HoldWhilePaused
// posts Paused. The flag is set before the cancel so that a worker whose call breaks off can tell
// a pause from an error.
bool CFtpOperation::Pause()
{
    if (!CanPause() || GetState() != Running)
        return false;
    // The worker halts at its next block and tells the state.
    m_pauseRequested = true;
    CancelClient();
    return true;
}

bool CFtpOperation::Resume()
{
    if (GetState() != Paused || m_abort)
        return false;
    {
        // Clearing the flag under the lock keeps the wake from falling between the worker's test
        // of the flag and its wait, which would leave it asleep.
        QMutexLocker locker(&m_pauseLock);
        m_pauseRequested = false;
        m_pauseWake.wakeAll();
    }
    SetState(Running);
    return true;
}

void CFtpOperation::CancelClient()
{
    QMutexLocker locker(&m_pauseLock);
    if (m_client)
        m_client->cancel();
    m_pauseWake.wakeAll();
}

bool CFtpOperation::HoldWhilePaused()
{
    QMutexLocker locker(&m_pauseLock);
    if (m_pauseRequested && !m_abort) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                // A stop may have ended the operation before this queued call is delivered; the
                // state must not go back to Paused then.
                if (GetState() != Running)
                    return;
                PollBytes();
                SetState(Paused);
            },
            Qt::QueuedConnection);
        while (m_pauseRequested && !m_abort)
            m_pauseWake.wait(&m_pauseLock);
    }
    if (m_abort)
        return false;
    // Under the lock: a stop that comes later cancels the next call again.
    m_client->resetCancel();
    return true;
}

void CFtpOperation::Notice(const QString &text)
{
    QMetaObject::invokeMethod(
        this,
        [this, text] {
            SetNoticeText(text);
            ReportProgress();
        },
        Qt::QueuedConnection);
}

bool CFtpOperation::Stop()
{
    if (IsEnded())
        return false;
    m_abort = true;
    CancelClient();
    {
        QMutexLocker locker(&m_questionLock);
        m_questionWake.wakeAll();
    }
    // Blocking here cannot deadlock with the worker's messages, since it posts them without
    // waiting for delivery, and a question it was waiting on has just been woken.
    if (m_thread)
        m_thread->wait();
    SetState(Stopped);
    return true;
}

void CFtpOperation::PollBytes()
{
    UpdateBytes(m_doneBytes.load(), m_totalBytes.load());
}

// A pause cancels connect, which then fails just as an error does. The flag tells the two apart:
// with a pause pending the worker holds and connects again after the resume, otherwise the failure
// ends the run.
void CFtpOperation::RunInThread()
{
    bool connected = m_client->connect();
    // A pause while connecting holds the run before it begins.
    while (!connected && IsPauseRequested() && HoldWhilePaused())
        connected = m_client->connect();
    if (!connected) {
        const QString error = m_client->errorText();
        QMetaObject::invokeMethod(this, [this, error] { OnRunEnded(false, false, error); }, Qt::QueuedConnection);
        return;
    }
    const bool cancelled = Run();
    QMetaObject::invokeMethod(this, [this, cancelled] { OnRunEnded(true, cancelled, QString()); },
                              Qt::QueuedConnection);
}

void CFtpOperation::OnRunEnded(bool connected, bool cancelled, const QString &error)
{
    // Stop waits for the worker and sets the state itself, so the end that the worker queued
    // meanwhile must not change it again.
    if (IsEnded())
        return;
    // This call was posted from inside the worker, which may still be returning. Once it has
    // ended, its plain members m_failures and m_firstFailure can be read without a lock.
    m_thread->wait();
    if (!connected) {
        const QString text = FailureHeading() + QStringLiteral("\n\n") + GetHost()
                             + QStringLiteral("\n\n") + error;
        PostErrorMsg(text);
        SetErrorText(text);
        SetState(Failed);
        return;
    }
    // Tested before the failures, so a run that was called off ends as Stopped even if some files
    // had failed.
    if (m_abort || cancelled) {
        SetState(Stopped);
        return;
    }
    if (m_failures > 0) {
        SetErrorText(QStringLiteral("%1 of the files could not be transferred. %2").arg(m_failures).arg(m_firstFailure));
        SetState(Failed);
        return;
    }
    SetState(Complete);
}

bool CFtpOperation::ConnectClient()
{
    return m_client && m_client->connect();
}

// Runs on the worker. "Yes to all" and "no to all" are kept in m_answer for the rest of the run,
// while "yes" and "no" settle this file alone. A stop during the question comes back as CancelAll
// and sets cancel.
bool CFtpOperation::ConfirmReplace(const QString &title, const QString &path, bool &cancel)
{
    cancel = false;
    if (m_answer == 1)
        return true;
    if (m_answer == -1)
        return false;
    // The lambda holds copies, the callback included, so the question stays valid even if the
    // operation is deleted while it is open.
    const auto ask = [title, path, question = m_overwriteQuestion] {
        return question ? question(title, path) : askInDialog(title, path);
    };
    switch (AskOnGui(ask, CancelAll)) {
    case YesToAll:
        m_answer = 1;
        return true;
    case Yes:
        return true;
    case No:
        return false;
    case NoToAll:
        m_answer = -1;
        return false;
    default:
        cancel = true;
        return false;
    }
}

bool CFtpOperation::AskGoOn(const QString &text)
{
    const auto ask = [text, question = m_folderQuestion] {
        if (question)
            return int(question(text));
        return int(ShowMessageBox(text, MB_OKCANCEL | MB_ICONQUESTION) == IDOK);
    };
    // An answer can arrive together with a stop, so a yes counts only while the run is not
    // aborted.
    return AskOnGui(ask, 0) == 1 && !IsAbort();
}

// The lock is taken before the question is posted and released only by the wait, so an answer
// cannot be stored before the worker is ready to see it. The GUI side takes the lock after ask has
// returned; holding it while the dialog is open would block Stop.
int CFtpOperation::AskOnGui(const std::function<int()> &ask, int whenStopped)
{
    QMutexLocker locker(&m_questionLock);
    m_questionAnswered = false;
    QPointer<CFtpOperation> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, ask] {
            const int answer = ask();
            // The transfer may have gone while the question was open.
            if (!self)
                return;
            QMutexLocker answerLocker(&self->m_questionLock);
            self->m_questionAnswer = answer;
            self->m_questionAnswered = true;
            self->m_questionWake.wakeAll();
        },
        Qt::QueuedConnection);
    while (!m_questionAnswered && !m_abort)
        m_questionWake.wait(&m_questionLock);
    return m_questionAnswered ? m_questionAnswer : whenStopped;
}

void CFtpOperation::BeginFile(const QString &localPath, const QString &remotePath, qint64 size)
{
    m_doneBytes = 0;
    // An unknown or zero size is stored as -1, the same value the total has before any file
    // begins.
    m_totalBytes = size > 0 ? size : -1;
    QMetaObject::invokeMethod(
        this,
        [this, localPath, remotePath] {
            SetNoticeText(QString());
            ShowFile(localPath, remotePath);
            emit fileBegun(this, localPath, remotePath);
        },
        Qt::QueuedConnection);
}

void CFtpOperation::EndFile(const QString &localPath, const QString &remotePath, FileReport::Outcome outcome,
                            qint64 bytes, const QString &text)
{
    FileReport report;
    report.localPath = localPath;
    report.remotePath = remotePath;
    report.outcome = outcome;
    report.bytes = bytes;
    report.text = text;
    QMetaObject::invokeMethod(
        this,
        [this, report] {
            // m_reports is appended to on the operation's thread, not by the worker, so it needs
            // no lock.
            m_reports.append(report);
            emit fileEnded(this, report);
        },
        Qt::QueuedConnection);
}

// Counts the failure and keeps the first text, which OnRunEnded quotes beside the count. The run
// itself is not ended here; the caller decides that by the step result it returns.
void CFtpOperation::Fail(const QString &localPath, const QString &remotePath, const QString &text)
{
    if (m_failures++ == 0)
        m_firstFailure = text;
    PostErrorMsg(FailureHeading() + QStringLiteral("\n\n") + GetHost() + remotePath + QStringLiteral("\n\n")
                 + localPath + QStringLiteral("\n\n") + text);
    EndFile(localPath, remotePath, FileReport::Failed, m_doneBytes.load(), text);
}
