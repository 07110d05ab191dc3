/*
 * Keeps the state, paths and figures of one transfer and reports each change, while a subclass
 * moves the bytes. The subclass drives it through SetState: Running puts onTick on the shared
 * ticker, and a change to another state takes it off again. Each tick polls the byte counts, feeds
 * the rate and tells the listeners. ConfirmTarget settles what happens to an existing file, and
 * CommitPartial acts on that answer when it renames the partial file.
 */
#include "transfer/CTalOperation.h"

#include "controls/MessageBoxes.h"
#include "core/program/CRegistry.h"
#include "core/storage/CDatabaseManager.h"
#include "core/storage/SafeFileName.h"
#include "core/text/TextIds.h"
#include "transfer/ProgressTicker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

CTalOperation::ExistsAnswer askInBox(const QString &path)
{
    const QString text = path + QStringLiteral("\n\n") + GetLangString(Text::FileExistsReplace) + u'\n'
                         + GetLangString(Text::FileExistsChoices);
    switch (ShowMessageBox(text, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
        return CTalOperation::Replace;
    case IDNO:
        return CTalOperation::KeepBoth;
    // Closing the box counts as Cancel too, so nothing is replaced without a clear Yes.
    default:
        return CTalOperation::Cancel;
    }
}

// "name (2).ext", "name (3).ext", ... : the first that does not exist.
QString freeName(const QString &folder, const QString &name)
{
    const QFileInfo info(name);
    // The number goes before the last suffix only: "a.tar.gz" gives "a.tar (2).gz". A name such as
    // ".profile" has an empty base, so the whole name is kept and the result is ".profile (2)".
    const QString base = info.completeBaseName().isEmpty() ? name : info.completeBaseName();
    const QString suffix = info.completeBaseName().isEmpty() || info.suffix().isEmpty() ? QString()
                                                                                       : u'.' + info.suffix();
    for (int n = 2;; ++n) {
        const QString candidate = base + QStringLiteral(" (%1)").arg(n) + suffix;
        if (!QFileInfo::exists(QDir(folder).filePath(candidate)))
            return candidate;
    }
}

} // namespace

int CTalOperation::Progress::Percent() const
{
    if (totalBytes <= 0)
        return 0;
    if (doneBytes >= totalBytes)
        return 100;
    // The division rounds down, so 999 of 1000 bytes gives 99; only the check above yields 100.
    return int(doneBytes * 100 / totalBytes);
}

CTalOperation::CTalOperation(Kind kind, QObject *parent)
    : QObject(parent), m_kind(kind), m_serial(CRegistry::NewUniqueId())
{
}

CTalOperation::~CTalOperation()
{
    // The ticker's callback holds this object's pointer, so it has to go before the object does.
    ProgressTicker::Remove(m_serial);
}

void CTalOperation::JoinLocalPath()
{
    // The path stays empty until both parts are known, and ConfirmTarget takes an empty path as
    // nothing to ask about.
    if (m_folder.isEmpty() || m_name.isEmpty()) {
        m_localPath.clear();
        return;
    }
    // A plain file name is joined by hand; anything QDir reads as absolute
    // (a leading slash, a resource or drive prefix) goes through QDir.
    if (m_name.startsWith(u'/') || m_name.contains(u':')) {
        m_localPath = QDir(m_folder).filePath(m_name);
        return;
    }
    // A cleaned folder ends in a slash only when it is a root: "/" and "a.txt" give "/a.txt", not
    // "//a.txt".
    m_localPath = m_folder.endsWith(u'/') ? QString(m_folder + m_name) : QString(m_folder + u'/' + m_name);
}

void CTalOperation::SetName(const QString &name)
{
    m_name = name;
    JoinLocalPath();
}

void CTalOperation::SetLocalFolder(const QString &folder)
{
    // "/tmp/x/" and "/tmp/x" are the same folder; the name is never part of it.
    m_folder = folder.isEmpty() ? QString() : QDir::cleanPath(folder);
    JoinLocalPath();
}

void CTalOperation::SetRemoteUrl(const QUrl &url)
{
    m_url = url;
    m_remoteText = url.toString();
    m_host = url.host();
}

void CTalOperation::SetState(State state)
{
    // Setting the same state again does nothing, so an end reported twice, by a stop and by the
    // worker, emits finished once.
    if (state == m_state)
        return;
    const State before = m_state;
    m_state = state;
    if (state == Running) {
        // Only the first start sets the clock. A resume comes from Paused and leaves it running,
        // so elapsedMs includes the time spent paused.
        if (before == Idle) {
            m_startTime = QDateTime::currentDateTimeUtc();
            m_sinceStart.start();
            m_progress.elapsedMs = 0;
        }
        // Samples from before a pause would distort the average, so the rate starts afresh at each
        // run.
        m_rate.Restart();
        ProgressTicker::Instance().Add(m_serial, [this] { onTick(); });
    } else {
        ProgressTicker::Remove(m_serial);
        m_progress.bytesPerSecond = 0;
        m_progress.secondsLeft = state == Complete ? 0 : -1;
    }
    // A transfer whose size was never known ends with total -1; after 5000 bytes the total becomes
    // 5000 and Percent gives 100.
    if (state == Complete && m_progress.totalBytes < m_progress.doneBytes)
        m_progress.totalBytes = m_progress.doneBytes;
    // Listeners hear of the state first, then the last figures, then the end. Members are still
    // used after each emit, so a slot that lets the transfer go must use deleteLater, not delete.
    // The listener is read anew each time and may be cleared in between.
    emit stateChanged(this, state);
    if (m_listener)
        m_listener->TransferStateChanged(this);
    // The ticker is off by now, so this is the report that shows the speed back at zero.
    if (state != Running)
        TellProgress();
    switch (state) {
    case Complete:
        emit finished(this, ResultDone);
        break;
    case Failed:
        emit finished(this, ResultFailed);
        break;
    case Stopped:
        emit finished(this, ResultAborted);
        break;
    default:
        return;
    }
    if (m_listener)
        m_listener->TransferFinished(this);
}

void CTalOperation::TellProgress()
{
    emit progressChanged(this);
    if (m_listener)
        m_listener->TransferProgressed(this);
}

void CTalOperation::UpdateBytes(qint64 done, qint64 total)
{
    // Nothing is emitted here; the counts go out with the next tick or halt.
    m_progress.doneBytes = done;
    m_progress.totalBytes = total;
}

void CTalOperation::ReportProgress()
{
    onTick();
}

void CTalOperation::onTick()
{
    // The poll comes first, so that the sample and the report below use the latest counts.
    PollBytes();
    if (m_sinceStart.isValid())
        m_progress.elapsedMs = m_sinceStart.elapsed();
    // ReportProgress can come here in any state; outside Running the speed and time left that
    // SetState put in place must stand.
    if (m_state == Running) {
        m_rate.AddSample(m_progress.elapsedMs, m_progress.doneBytes);
        m_progress.bytesPerSecond = m_rate.BytesPerSecond();
        m_progress.secondsLeft = m_rate.SecondsLeft(m_progress.doneBytes, m_progress.totalBytes);
    }
    TellProgress();
}

bool CTalOperation::ConfirmTarget()
{
    const QString path = GetLocalPath();
    if (m_overwrite || path.isEmpty() || !QFileInfo::exists(path))
        return true;
    switch (m_existsQuestion ? m_existsQuestion(path) : askInBox(path)) {
    case Replace:
        // Remembered for CommitPartial, which would otherwise pick a free name at the end.
        m_overwrite = true;
        return true;
    case KeepBoth:
        SetName(freeName(m_folder, m_name));
        return true;
    default:
        return false;
    }
}

bool CTalOperation::CommitPartial(const QString &partialPath)
{
    // The target may have appeared since ConfirmTarget looked, so it is checked once more just
    // before the rename.
    if (!m_overwrite && QFileInfo::exists(GetLocalPath()))
        SetName(freeName(m_folder, m_name));
    // rename(2) replaces the old file in one step; QFile::rename would refuse.
    if (std::rename(QFile::encodeName(partialPath).constData(), QFile::encodeName(GetLocalPath()).constData()) != 0)
        return false;
    // The size on disk replaces the counted bytes, so done and total agree at the end.
    const qint64 size = QFileInfo(GetLocalPath()).size();
    UpdateBytes(size, size);
    return true;
}

bool CTalOperation::ParseUrl(const QString &text, int kind, UrlParts &parts)
{
    if (kind != 0 && kind != 1)
        return false;
    const QString trimmed = text.trimmed();
    QUrl url(trimmed, QUrl::StrictMode);
    // An address without a scheme can still parse: "ftp.a.org:2121/x" reads as scheme "ftp.a.org"
    // with no host. The empty host is what sends it to the second try with a scheme in front.
    if (!url.isValid() || url.host().isEmpty()) {
        const QString scheme = kind == 0 ? QStringLiteral("ftp://") : QStringLiteral("http://");
        url = QUrl(scheme + trimmed, QUrl::StrictMode);
        if (!url.isValid() || url.host().isEmpty())
            return false;
    }
    parts.scheme = url.scheme().toLower();
    parts.server = url.host();
    parts.objectPath = url.path(QUrl::FullyEncoded);
    if (url.hasQuery())
        parts.objectPath += u'?' + url.query(QUrl::FullyEncoded);
    const int defaultPort = parts.scheme == QLatin1String("https") ? 443 : parts.scheme == QLatin1String("ftp") ? 21 : 80;
    parts.port = quint16(url.port(defaultPort));
    parts.localName = SafeFileName::Clean(QString(), url);
    if (parts.localName.isEmpty())
        parts.localName = QStringLiteral("talfile-") + QString::number(CRegistry::NewUniqueId());
    return true;
}
