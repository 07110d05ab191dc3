/*
 * Downloads one address into a partial file on a worker thread and gives the file its final name
 * once the body is complete. Start or Resume calls beginRun, whose worker loops in runWorker; the
 * result is queued back to onRunEnded, where the run becomes Paused, Stopped, Failed or Complete.
 * Stop and Pause only set a flag and cancel the client, so the flag has to be set before the
 * cancel. The byte counts and flags are atomics shared by both threads, and the login fields are
 * guarded by m_loginLock. The partial file may be removed only when no worker is using it.
 */
#include "transfer/CHttpDownload.h"

#include "core/net/HttpStatusText.h"
#include "core/storage/CDatabaseManager.h"
#include "core/storage/SafeFileName.h"
#include "core/text/TextIds.h"
#include "transfer/CHttpLoginDlg.h"
#include "transfer/CInternetSessionEx.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryFile>


namespace {

// Reads and writes go in large blocks; the figures reach the GUI by time.
constexpr int kBufferSize = 512 * 1024;

// Writes the body into the partial file, from the resume offset on.
class PartialFileSink : public Platform::HttpClient::Sink
{
public:
    explicit PartialFileSink(const QString &path) : m_file(path) {}

    // ReadWrite keeps what is already in the file, which a resume needs. A file longer than the
    // offset is cut back, so data left by an earlier attempt does not stay behind the new body.
    bool open(qint64 offset)
    {
        if (!m_file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
            return false;
        // A needless truncation makes some file systems write the whole file out at close.
        return (m_file.size() == offset || m_file.resize(offset)) && m_file.seek(offset);
    }
    // A short write counts as a failure, so a full disk cannot pass for a complete block.
    bool write(const char *data, qint64 size) override { return m_file.write(data, size) == size; }
    bool restart() override { return m_file.resize(0) && m_file.seek(0); }
    bool close()
    {
        // QFile::close returns nothing, so the flush is what tells whether the data was accepted.
        const bool flushed = m_file.flush();
        m_file.close();
        return flushed;
    }
    QString errorString() const { return m_file.errorString(); }

private:
    QFile m_file;
};

} // namespace

CHttpDownload::CHttpDownload(QObject *parent) : CTalOperation(HttpKind, parent)
{
    // The callback only stores the two figures, and PollBytes picks them up. Relaxed order is
    // enough because no other data is published through them.
    m_client.setProgress([this](qint64 bytes, qint64 total) {
        m_doneBytes.store(bytes, std::memory_order_relaxed);
        m_totalBytes.store(total, std::memory_order_relaxed);
    });
}

CHttpDownload::~CHttpDownload()
{
    // Whatever has not ended ends here, with its partial file.
    if (!IsEnded()) {
        m_stopRequested = true;
        m_client.cancel();
        {
            // askLogin tests m_stopRequested and starts its wait under this lock. Taking it here
            // means the wake cannot fall between that test and the wait, which would leave
            // joinWorker blocked.
            QMutexLocker locker(&m_loginLock);
            m_loginWake.wakeAll();
        }
        // The join comes before the removal, so the worker no longer writes to the file, and
        // before the members it uses are destroyed.
        joinWorker();
        removePartial();
    }
}

bool CHttpDownload::Init(const QString &url, const QString &folder, const QString &fileName)
{
    UrlParts parts;
    if (folder.trimmed().isEmpty() || !ParseUrl(url, 1, parts))
        return false;
    if (parts.scheme != QLatin1String("http") && parts.scheme != QLatin1String("https"))
        return false;
    QUrl address(url.trimmed(), QUrl::StrictMode);
    if (address.host().isEmpty())
        address = QUrl(QStringLiteral("http://") + url.trimmed(), QUrl::StrictMode);
    // A login written into the address goes through SetLogin, never in the clear in the figures.
    if (!address.userName().isEmpty())
        SetLogin(address.userName(), address.password());
    address.setUserInfo(QString());
    SetRemoteUrl(address);
    SetLocalFolder(folder.trimmed());
    const QString given = SafeFileName::Clean(fileName);
    // Noted before the name is set, since only a name read from the address may later give way to
    // the server's in takeServerName.
    m_nameFromAddress = given.isEmpty();
    SetName(given.isEmpty() ? parts.localName : given);
    return !SafeFileName::PathInFolder(GetLocalFolder(), GetName()).isEmpty();
}

void CHttpDownload::SetLogin(const QString &userName, const QString &password)
{
    // The worker copies the login in makeRequest, so name and password change together under the
    // lock.
    QMutexLocker locker(&m_loginLock);
    m_userName = userName.trimmed();
    m_password = m_userName.isEmpty() ? QString() : password;
}

QString CHttpDownload::GetUserName() const
{
    QMutexLocker locker(&m_loginLock);
    return m_userName;
}

// Works only from Idle. The folder is made first, then the target is confirmed, and only then is
// the partial file created, so a refusal leaves no file behind.
bool CHttpDownload::Start()
{
    if (GetState() != Idle)
        return false;
    SetErrorText(QString());
    if (!QFileInfo(GetLocalFolder()).isDir() && !QDir().mkpath(GetLocalFolder())) {
        endWithFailure(GetLangString(Text::DownloadNoFolder) + u'\n' + GetLocalFolder());
        return false;
    }
    if (!ConfirmTarget()) {
        SetState(Stopped);
        return false;
    }
    // QTemporaryFile replaces the XXXXXX with a unique part, so "a.zip" may become
    // "a.zip.Ab12Cd.part" and two downloads of one name do not share a file. Auto-removal is off
    // because the file must outlive this local object.
    QTemporaryFile partial(QDir(GetLocalFolder()).filePath(GetName() + QStringLiteral(".XXXXXX.part")));
    partial.setAutoRemove(false);
    if (!partial.open()) {
        endWithFailure(GetLangString(Text::DownloadNoFolder) + u'\n' + partial.errorString());
        return false;
    }
    m_partialPath = partial.fileName();
    return beginRun(0);
}

// True means only that the pause was asked for. The state changes in onRunEnded, and a run that
// finishes before the cancel takes effect still completes.
bool CHttpDownload::Pause()
{
    if (GetState() != Running)
        return false;
    m_pauseRequested = true;
    m_client.cancel();
    return true;
}

// The client's cancel from the pause has to be reset first, or runWorker would end before sending
// a request.
bool CHttpDownload::Resume()
{
    if (GetState() != Paused || m_stopRequested)
        return false;
    // Safe here: pause, resume and stop all run on this thread, and no worker runs.
    m_client.resetCancel();
    return beginRun(m_resumeAt);
}

bool CHttpDownload::Stop()
{
    if (IsEnded())
        return false;
    m_stopRequested = true;
    m_client.cancel();
    {
        QMutexLocker locker(&m_loginLock);
        m_loginWake.wakeAll();
    }
    // While a run is active, the worker may still have the file open, so onRunEnded does the
    // clean-up. When idle or paused there is no worker to report, and it is done here.
    if (GetState() == Running)
        return true; // the worker ends and reports
    removePartial();
    SetState(Stopped);
    return true;
}

void CHttpDownload::PollBytes()
{
    UpdateBytes(m_doneBytes.load(std::memory_order_relaxed), m_totalBytes.load(std::memory_order_relaxed));
}

bool CHttpDownload::beginRun(qint64 offset)
{
    m_pauseRequested = false;
    m_doneBytes = offset;
    // Assigning to a std::thread that is still joinable terminates the program, so the previous
    // run is joined first.
    joinWorker();
    try {
        m_worker = std::thread(&CHttpDownload::runWorker, this, offset);
    } catch (const std::system_error &) {
        endWithFailure(GetLangString(Text::DownloadNotStarted));
        return false;
    }
    // The worker reports its end through a queued call to this object's thread, so a very short
    // run cannot have its end handled before Running is set.
    SetState(Running);
    return true;
}

// Called on the worker for every attempt, so that a login typed after the last refusal goes into
// the next request.
Platform::HttpRequest CHttpDownload::makeRequest(qint64 offset) const
{
    Platform::HttpRequest request;
    CInternetSessionEx session = CInternetSessionEx::ForHttpDownload(GetRemoteUrl().toString(), GetSerial());
    session.PrepareRequest(GetRemoteUrl().toString(), request);
    request.resumeFrom = offset;
    request.pieceSize = kBufferSize;
    request.bufferSize = kBufferSize;
    // Held while all four fields are copied, so a name cannot be paired with the password of
    // another login.
    QMutexLocker locker(&m_loginLock);
    request.userName = m_userName;
    request.password = m_password;
    request.proxyUserName = m_proxyUserName;
    request.proxyPassword = m_proxyPassword;
    return request;
}

// On the worker: one run, with a fresh request after each login given.
void CHttpDownload::runWorker(qint64 offset)
{
    Platform::HttpResult result;
    for (;;) {
        // Catches a stop or pause that came before the request or while the login prompt was open.
        if (m_stopRequested || m_client.isCancelled()) {
            result.error = Platform::HttpResult::Cancelled;
            break;
        }
        // A new sink for each attempt: open cuts the file back to the offset, dropping anything a
        // refused attempt may have written.
        PartialFileSink sink(m_partialPath);
        if (!sink.open(offset)) {
            result.error = Platform::HttpResult::File;
            result.errorText = sink.errorString();
            break;
        }
        result = m_client.receive(makeRequest(offset), sink);
        // A failed flush turns a success into a file error; a result that already failed keeps its
        // own, earlier error.
        if (!sink.close() && result.ok()) {
            result.error = Platform::HttpResult::File;
            result.errorText = sink.errorString();
        }
        if (result.error != Platform::HttpResult::AuthRequired || !askLogin(result.status == 407))
            break;
    }
    QMetaObject::invokeMethod(this, [this, result] { onRunEnded(result); }, Qt::QueuedConnection);
}

// On the worker: waits for the GUI thread's answer, or for a stop.
bool CHttpDownload::askLogin(bool proxy)
{
    QMutexLocker locker(&m_loginLock);
    if (m_stopRequested)
        return false;
    // Set before the question is posted, so the answer cannot be overwritten by Asking. The wait
    // releases the lock for answerLogin, and the loop absorbs wake-ups that bring no answer.
    m_login = Login::Asking;
    QMetaObject::invokeMethod(this, [this, proxy] { answerLogin(proxy); }, Qt::QueuedConnection);
    while (m_login == Login::Asking && !m_stopRequested)
        m_loginWake.wait(&m_loginLock);
    return m_login == Login::Given && !m_stopRequested;
}

void CHttpDownload::answerLogin(bool proxy)
{
    // A stop while the question waited to be asked answers it.
    if (m_stopRequested)
        return;
    LoginQuestion question;
    question.url = GetRemoteUrl();
    question.proxy = proxy;
    question.userName = proxy ? m_proxyUserName : GetUserName();
    const LoginPrompt prompt = m_loginPrompt;
    // A modal prompt runs its own event loop, in which this download may be deleted. After it
    // returns, no member may be touched until this pointer has been checked.
    QPointer<CHttpDownload> self(this);
    const QString site = question.url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery).toString();
    const bool given = prompt ? prompt(question)
                              : CHttpLoginDlg::Ask(site, proxy, question.userName, question.password);
    if (!self)
        return;
    // Locked only after the prompt has closed: Stop takes the same lock on this thread, and would
    // deadlock if it were held while the prompt is open.
    QMutexLocker locker(&m_loginLock);
    const QString user = question.userName.trimmed();
    if (given && !user.isEmpty()) {
        (proxy ? m_proxyUserName : m_userName) = user;
        (proxy ? m_proxyPassword : m_password) = question.password;
    }
    // An accepted prompt with a blank name counts as refused, which ends the run with the
    // AuthRequired result.
    m_login = given && !user.isEmpty() ? Login::Given : Login::Refused;
    m_loginWake.wakeAll();
}

// Joins first, so the worker is done with the file and the figures are final. A stop wins over any
// result, even a finished body.
void CHttpDownload::onRunEnded(Platform::HttpResult result)
{
    joinWorker();
    PollBytes();
    takeServerName(result.contentDisposition);
    if (m_stopRequested) {
        removePartial();
        SetState(Stopped);
        return;
    }
    if (result.error == Platform::HttpResult::Cancelled && m_pauseRequested) {
        // The next run continues from what is really on disk, not from the progress counter: with
        // 3000 bytes in the file, the request asks for the rest from 3000.
        m_resumeAt = QFileInfo(m_partialPath).size();
        UpdateBytes(m_resumeAt, m_totalBytes);
        SetState(Paused);
        return;
    }
    if (!result.ok()) {
        endWithFailure(failureText(result));
        return;
    }
    if (!CommitPartial(m_partialPath)) {
        endWithFailure(GetLangString(Text::DownloadNotFinished) + u'\n' + m_partialPath);
        return;
    }
    m_partialPath.clear();
    SetState(Complete);
}


// A name the server gives stands for the one read from the address, as a
// page's download takes it. A replace agreed to was for the other name.
void CHttpDownload::takeServerName(const QByteArray &disposition)
{
    if (!m_nameFromAddress)
        return;
    const QString name = SafeFileName::FromContentDisposition(disposition);
    if (name.isEmpty() || name == GetName() || SafeFileName::PathInFolder(GetLocalFolder(), name).isEmpty())
        return;
    SetName(name);
    SetOverwrite(false);
}

void CHttpDownload::endWithFailure(const QString &text)
{
    // A failed download starts again from the beginning, so its part is of no use.
    removePartial();
    SetErrorText(text);
    SetState(Failed);
}

// Must not run while a worker is writing. Calling it again, or before a partial file exists, does
// nothing because the path is then empty.
void CHttpDownload::removePartial()
{
    if (!m_partialPath.isEmpty())
        QFile::remove(m_partialPath);
    m_partialPath.clear();
    m_resumeAt = 0;
}

// Blocks until the run has ended, so it must not be called on the worker itself. The test covers
// the time before the first run and after an earlier join, when join would throw.
void CHttpDownload::joinWorker()
{
    if (m_worker.joinable())
        m_worker.join();
}

QString CHttpDownload::failureText(const Platform::HttpResult &result) const
{
    using Platform::HttpResult;
    switch (result.error) {
    case HttpResult::Status:
    case HttpResult::AuthRequired: {
        const QString reason = result.reason.isEmpty() ? HttpStatusText::Text(result.status) : result.reason;
        // Status 404 with the reason "Not Found" gives "404 Not Found"; trimming removes the
        // trailing space when there is no reason text.
        const QString status = QString(QString::number(result.status) + u' ' + reason).trimmed();
        const QString head = result.error == HttpResult::AuthRequired ? GetLangString(Text::DownloadLoginRefused) + u' '
                                                                        : QString();
        return head + GetLangString(Text::ServerAnsweredError) + u' ' + status;
    }
    case HttpResult::File:
        return GetLangString(Text::DownloadNoFolder) + u'\n' + result.errorText;
    case HttpResult::BadUrl:
        return GetLangString(Text::InvalidAddress) + u' ' + result.errorText;
    default:
        // A connection lost after the answer began is a failed read.
        return GetLangString(result.received > 0 ? Text::ReadingFailed : Text::RequestNotSent) + u' ' + result.errorText;
    }
}
