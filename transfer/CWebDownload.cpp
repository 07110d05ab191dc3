#include "transfer/CWebDownload.h"

#include "core/program/CRegistry.h"
#include "core/storage/CDatabaseManager.h"
#include "core/storage/SafeFileName.h"
#include "core/text/TextIds.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWebEngineDownloadRequest>


namespace {

// A name for the partial file that nothing in the folder has. It is not
// made here: the engine would take an existing file as a reason to pick
// another name.
QString freePartialName(const QString &folder, const QString &name)
{
    for (;;) {
        const QString candidate = name + u'.' + QString::number(CRegistry::NewUniqueId(), 36) + QStringLiteral(".part");
        if (!QFileInfo::exists(QDir(folder).filePath(candidate)))
            return candidate;
    }
}

} // namespace

CWebDownload::CWebDownload(QWebEngineDownloadRequest *request, QObject *parent)
    : CTalOperation(WebKind, parent), m_request(request)
{
    if (!request)
        return;
    SetRemoteUrl(request->url());
    SetName(SafeFileName::Clean(request->downloadFileName(), request->url()));
    connect(request, &QWebEngineDownloadRequest::stateChanged, this, &CWebDownload::onEngineStateChanged);
    connect(request, &QWebEngineDownloadRequest::isPausedChanged, this, &CWebDownload::onEngineStateChanged);
    // The engine drops its requests with its profile, at exit.
    connect(request, &QObject::destroyed, this, [this] {
        if (!IsEnded())
            SetState(Stopped);
    });
}

CWebDownload::~CWebDownload()
{
    if (!m_request)
        return;
    disconnect(m_request, nullptr, this, nullptr);
    if (!m_request->isFinished())
        m_request->cancel();
    // The engine keeps every request it made until the profile goes.
    m_request->deleteLater();
}

bool CWebDownload::Init(const QString &folder, const QString &fileName)
{
    if (!m_request || m_request->state() != QWebEngineDownloadRequest::DownloadRequested || folder.trimmed().isEmpty())
        return false;
    SetLocalFolder(folder.trimmed());
    const QString given = SafeFileName::Clean(fileName);
    if (!given.isEmpty())
        SetName(given);
    if (GetName().isEmpty())
        SetName(QStringLiteral("talfile-") + QString::number(CRegistry::NewUniqueId()));
    return !SafeFileName::PathInFolder(GetLocalFolder(), GetName()).isEmpty();
}

bool CWebDownload::Start()
{
    if (GetState() != Idle || !m_request || m_request->state() != QWebEngineDownloadRequest::DownloadRequested)
        return false;
    if (!QFileInfo(GetLocalFolder()).isDir() && !QDir().mkpath(GetLocalFolder())) {
        endWithFailure(GetLangString(Text::DownloadNoFolder) + u'\n' + GetLocalFolder());
        return false;
    }
    if (!ConfirmTarget()) {
        m_request->cancel();
        SetState(Stopped);
        return false;
    }
    m_partialName = freePartialName(GetLocalFolder(), GetName());
    m_request->setDownloadDirectory(GetLocalFolder());
    m_request->setDownloadFileName(m_partialName);
    m_request->accept();
    SetState(Running);
    return true;
}

bool CWebDownload::Pause()
{
    if (GetState() != Running || !m_request)
        return false;
    m_request->pause();
    return true;
}

bool CWebDownload::Resume()
{
    if (GetState() != Paused || !m_request)
        return false;
    m_request->resume();
    return true;
}

bool CWebDownload::Stop()
{
    if (IsEnded())
        return false;
    if (m_request && !m_request->isFinished())
        m_request->cancel();
    // The engine deletes its partial file when it cancels; one it left goes too.
    if (!m_partialName.isEmpty())
        QFile::remove(GetPartialPath());
    SetState(Stopped);
    return true;
}

QString CWebDownload::GetPartialPath() const
{
    if (!m_request || m_partialName.isEmpty())
        return {};
    return QDir(m_request->downloadDirectory()).filePath(m_request->downloadFileName());
}

void CWebDownload::PollBytes()
{
    if (m_request)
        UpdateBytes(m_request->receivedBytes(), m_request->totalBytes());
}

void CWebDownload::onEngineStateChanged()
{
    if (!m_request || IsEnded())
        return;
    PollBytes();
    switch (m_request->state()) {
    case QWebEngineDownloadRequest::DownloadInProgress:
        SetState(m_request->isPaused() ? Paused : Running);
        break;
    case QWebEngineDownloadRequest::DownloadCompleted:
        if (!CommitPartial(GetPartialPath())) {
            endWithFailure(GetLangString(Text::DownloadNotFinished) + u'\n' + GetPartialPath());
            break;
        }
        m_partialName.clear();
        SetState(Complete);
        break;
    case QWebEngineDownloadRequest::DownloadCancelled:
        SetState(Stopped);
        break;
    case QWebEngineDownloadRequest::DownloadInterrupted:
        endWithFailure(m_request->interruptReasonString());
        break;
    default:
        break;
    }
}


void CWebDownload::endWithFailure(const QString &text)
{
    // The engine's own report of the cancel below is not this transfer's end.
    if (m_request)
        disconnect(m_request, nullptr, this, nullptr);
    // An interrupted download could be taken up again; ending it lets the
    // engine delete what it wrote.
    if (m_request && !m_request->isFinished())
        m_request->cancel();
    if (!m_partialName.isEmpty())
        QFile::remove(GetPartialPath());
    SetErrorText(text);
    SetState(Failed);
}
