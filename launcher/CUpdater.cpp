/*
 * Moves an update through stages that share a few members. A signed list is fetched to m_listPath
 * and parsed into m_remoteEntries, its files go to the pending folder, all are checked against
 * their hashes, and then they replace the program's files and the list becomes the new info file.
 * RunUpdateTask() hands the work to m_taskDlg, whose worker calls back into RunTask(). Comparing
 * m_localVersion with m_latestVersion decides whether there is anything to do, and
 * m_installPending marks a downloaded update that still waits to be installed. Stop() interrupts
 * from another thread through m_stop, the downloader and m_wake.
 */
#include "launcher/CUpdater.h"

#include "core/security/CCryptoInterface.h"
#include "core/storage/XmlLine.h"
#include "core/text/TextIds.h"
#include "launcher/CUpdateTaskDlg.h"
#include "launcher/LauncherHost.h"
#include "launcher/UpdateSignature.h"
#include "platform/AtomicFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMutexLocker>

#include <cerrno>
#include <cstring>

namespace {

const QString kListPath = QStringLiteral("/taliro/U/update.xml");
const QString kInfoName = QStringLiteral("update.infou");
const QString kLogName = QStringLiteral("update.txt");
const QString kBeginTag = QStringLiteral("<database id=\"taliropro_update\"");
const QString kEndTag = QStringLiteral("</database>");
const QString kItemPrefix = QStringLiteral("<update");

// Upper-case digits fail here, so FromLine() lower-cases the attribute first; stageEntry() later
// compares the text as it stands.
bool isSha256(const QString &text)
{
    if (text.size() != 64)
        return false;
    for (const QChar c : text) {
        if (!c.isDigit() && (c < u'a' || c > u'f'))
            return false;
    }
    return true;
}

QStringList readLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    // Trimming drops the carriage return and any indent, so parseEntries() can test how a line
    // starts. An empty file still gives one empty line; an empty list means the file could not be
    // opened.
    for (QString &line : lines)
        line = line.trimmed();
    return lines;
}

// The copy takes the destination's name only when it is whole. A file of
// the data folder is made the user's alone.
bool copyFile(const QString &source, const QString &destination,
              Platform::AtomicFile::NewFile mode = Platform::AtomicFile::NewFile::Private)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    return Platform::AtomicFile::write(destination, [&in](int fd) {
        while (!in.atEnd()) {
            const QByteArray piece = in.read(1 << 16);
            // Nothing read before the end of the file is a read error. Returning it keeps a
            // shortened copy from taking the destination's name.
            if (piece.isEmpty())
                return EIO;
            if (const int error = Platform::AtomicFile::writeAll(fd, piece))
                return error;
        }
        return 0;
    }, mode) == 0;
}

// Execute for each class that may read the file.
QFile::Permissions executeBits(QFile::Permissions permissions)
{
    // The owner gets execute in any case, the others only where they may read: mode 0644 becomes
    // 0755, and 0640 becomes 0750.
    QFile::Permissions bits = QFile::ExeOwner | QFile::ExeUser;
    if (permissions & QFile::ReadGroup)
        bits |= QFile::ExeGroup;
    if (permissions & QFile::ReadOther)
        bits |= QFile::ExeOther;
    return bits;
}

} // namespace

CUpdater::UpdateItem CUpdater::UpdateItem::FromLine(const QString &line)
{
    using namespace XmlObj;
    UpdateItem item;
    item.id = GetAttribute(line, QStringLiteral("id"));
    item.ver = quint32(ToInt64(GetAttribute(line, QStringLiteral("ver"))));
    item.is_restart = ToBool(GetAttribute(line, QStringLiteral("is_restart")));
    // A negative size counts as 0, because sizes are added up for the progress notice and serve as
    // the download limit.
    item.size = qMax<qint64>(0, ToInt64(GetAttribute(line, QStringLiteral("size"))));
    item.remote = GetAttribute(line, QStringLiteral("remote"));
    item.local = GetAttribute(line, QStringLiteral("local"));
    item.is_need_unlock = ToBool(GetAttribute(line, QStringLiteral("is_need_unlock")));
    item.is_exec = ToBool(GetAttribute(line, QStringLiteral("is_exec")));
    item.note = GetAttribute(line, QStringLiteral("note"));
    item.sha256 = GetAttribute(line, QStringLiteral("sha256")).toLower();
    return item;
}

CUpdater::CUpdater(LauncherHost &host, CCryptoInterface &crypto, const UpdateSettings &settings, QObject *parent)
    : QObject(parent), m_host(host), m_crypto(crypto), m_settings(settings),
      m_taskDlg(std::make_unique<CUpdateTaskDlg>(*this))
{
    // Update files come only over verified https, from the server's
    // certificate authority or the one the settings name.
    m_downloader.SetHttpsOnly(true);
    m_downloader.SetCaFile(m_settings.caFile);
    m_downloader.SetStopFlag(&m_stop);
    // Paths are built by plain joining, so both folders must end with a slash before the first
    // path is made.
    if (!m_settings.programFolder.endsWith(u'/'))
        m_settings.programFolder += u'/';
    if (!m_settings.updateFolder.endsWith(u'/'))
        m_settings.updateFolder += u'/';
    // Without a usable update folder, the info file, the log and the pending files live in the
    // program folder.
    if (!QDir().mkpath(m_settings.updateFolder))
        m_settings.updateFolder = m_settings.programFolder;
    m_listPath = downloadPath();
    // The order matters: restorePending() compares the kept list with the installed version, so
    // the info file has to be read first. DeleteTempFiles() looks at the update folder itself and
    // not below it, so the pending files survive.
    ReadUpdateFile(LocalInfo, true);
    DeleteTempFiles();
    restorePending();
}

CUpdater::~CUpdater()
{
    // Destroying the task object cancels a running task while the members its worker uses still
    // exist. IsBusy() then finds a null pointer and answers false, which lets the cleanup go
    // ahead.
    m_taskDlg.reset();
    DeleteTempFiles();
}

QString CUpdater::infoPath() const
{
    return m_settings.updateFolder + kInfoName;
}

QString CUpdater::logPath() const
{
    return m_settings.updateFolder + kLogName;
}

QString CUpdater::downloadPath() const
{
    // The list lands in update.infou.tmp and its signature in update.infou.tmp.sig, which is why
    // DeleteTempFiles() needs two patterns.
    return infoPath() + QStringLiteral(".tmp");
}

QString CUpdater::pendingFolder() const
{
    return m_settings.updateFolder + QStringLiteral("pending/");
}

QString CUpdater::pendingListPath() const
{
    return pendingFolder() + QStringLiteral("update.xml");
}

QString CUpdater::signaturePath(const QString &listPath)
{
    return listPath + QStringLiteral(".sig");
}

QUrl CUpdater::listUrl() const
{
    return QUrl(QStringLiteral("https://") + m_settings.server + kListPath);
}

bool CUpdater::IsBusy() const
{
    return m_taskDlg && m_taskDlg->isRunning();
}

bool CUpdater::IsNewer() const
{
    // Equal versions are not newer; refuseList() relies on this when it sets the latest version to
    // the local one.
    return m_localVersion < m_latestVersion;
}

int CUpdater::post(int command, int argument)
{
    return m_host.postToBrowser(command, argument);
}

QString CUpdater::now()
{
    // The C locale keeps day and month names in the log the same whatever language the system
    // uses.
    return QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("h:mm:ss AP, ddd dd-MMM-yyyy"));
}

void CUpdater::appendLog(const QString &line)
{
    {
        // The inner block releases the mutex before WriteLog() locks it again; QMutex is not
        // recursive by default, so holding it across the call would deadlock.
        QMutexLocker lock(&m_logMutex);
        m_log.append(line);
    }
    // Written at once, so that a refused update is on record even when
    // nothing gets installed.
    WriteLog();
}

QStringList CUpdater::logLines() const
{
    QMutexLocker lock(&m_logMutex);
    return m_log;
}

void CUpdater::WriteLog()
{
    QMutexLocker lock(&m_logMutex);
    // With no lines yet, the log of an earlier run stays on disk. The first line of this run
    // replaces it, since the whole of m_log is written each time and old lines are not loaded.
    if (m_log.isEmpty())
        return;
    QByteArray bytes;
    for (const QString &line : std::as_const(m_log))
        bytes += line.toUtf8() + "\r\n";
    if (const int error = Platform::AtomicFile::write(logPath(), bytes))
        qWarning("The update log %s could not be written: %s", qPrintable(logPath()), std::strerror(error));
}

void CUpdater::DeleteTempFiles()
{
    if (IsBusy())
        return;
    const QDir folder(m_settings.updateFolder);
    const QStringList names = folder.entryList({QStringLiteral("*.tmp"), QStringLiteral("*.tmp.sig")}, QDir::Files);
    for (const QString &name : names)
        QFile::remove(folder.filePath(name));
}

// The result tells whether the request was taken up, not how the task ended: 1 also comes back
// when a check found nothing or a download failed. 2 means busy, nothing pending or an unknown
// request.
int CUpdater::RunUpdateTask(int request)
{
    if (IsBusy())
        return 2;
    switch (request) {
    case SilentCheck:
    case ReportingCheck:
        m_taskDlg->StartTask(CheckTask, request == SilentCheck, m_totalSize);
        return 1;
    case DownloadNewer:
        // A pending update is not downloaded again, because DownloadFiles() begins by deleting the
        // pending folder.
        if (IsNewer() && !m_installPending)
            m_taskDlg->StartTask(DownloadTask, false, m_totalSize);
        return 1;
    case CheckAndInstall:
        // This first check runs on the calling thread. Only when it finds a newer version does a
        // worker fetch the list again, download and install.
        if (CheckForUpdate(true) == Newer)
            m_taskDlg->StartTask(RecheckTask, false, m_totalSize);
        return 1;
    case BeforeBackup:
    case BeforeExit:
    case BeforeBrowserStart:
        if (!m_installPending)
            return 2;
        // Asks the server whether the kept download is still its latest version before installing
        // it. This too runs on the calling thread, ahead of the worker.
        if (IsDownloadCurrent()) {
            m_taskDlg->StartTask(ApplyTask, false, m_totalSize);
            return 1;
        }
        if (ReadUpdateFile(UpdateList, true) == 1 && IsNewer())
            return RunUpdateTask(CheckAndInstall);
        return 2;
    default:
        return 2;
    }
}

int CUpdater::CancelTask()
{
    if (IsBusy())
        m_taskDlg->Cancel();
    return 1;
}

// Three ways to reach a task: the flag is seen between steps, closing the handles is meant for a
// transfer in progress, and the semaphore ends the wait at the start of ApplyUpdate().
void CUpdater::Stop()
{
    m_stop = true;
    m_downloader.CloseHandles();
    m_wake.release();
}

void CUpdater::PrepareTask()
{
    m_stop = false;
    // Takes back permits left by earlier stops. After two calls of Stop(), two would remain, and
    // the next ApplyUpdate() would take one for a fresh stop and give up.
    m_wake.tryAcquire(m_wake.available());
}

// The flag means automatic for a download and silent for a check; the other tasks ignore it. A
// check returns a CheckResult from 10 to 12, the others 1 or 2.
int CUpdater::RunTask(int type, bool flag)
{
    switch (type) {
    case DownloadTask:
        return DownloadFiles(flag);
    case ApplyTask:
        return ApplyUpdate();
    case RecheckTask:
        return RecheckUpdate();
    case CheckTask:
        return CheckForUpdate(flag);
    default:
        return 2;
    }
}

bool CUpdater::fetch(const QUrl &url, const QString &path, bool reportProgress, qint64 sizeLimit)
{
    m_downloader.SetSizeLimit(sizeLimit);
    if (reportProgress)
        m_downloader.SetProgressHandler([this](qint64 bytes) { post(Progress, int(qMin<qint64>(bytes, INT_MAX))); });
    else
        m_downloader.SetProgressHandler({});
    const QUrl server = listUrl();
    // The account belongs to the update server and goes nowhere else.
    const bool toServer = url.scheme() == server.scheme() && url.host() == server.host()
                          && url.port(443) == server.port(443);
    const QString userName = toServer ? m_settings.userName : QString();
    const QString password = toServer ? m_settings.password : QString();
    return m_downloader.Download(url.toString(QUrl::FullyEncoded), path, userName, password, 0)
           == CUrlFileDownloader::Succeeded;
}

// Reads what the downloader remembers of its last transfer, so it has to be called before the next
// fetch().
int CUpdater::lastFailure() const
{
    const int error = m_downloader.GetLastError();
    if (error == Platform::HttpResult::AuthRequired || m_downloader.GetLastStatus() == 401)
        return Text::UpdateAccountRefused;
    switch (error) {
    case Platform::HttpResult::Cancelled:
        return Text::UpdateCheckCancelled;
    case Platform::HttpResult::File:
        return Text::UpdateListNotSaved;
    case Platform::HttpResult::BadUrl:
    case Platform::HttpResult::Network:
        return Text::UpdateServerUnreachable;
    default:
        return Text::UpdateListNotSent;
    }
}

bool CUpdater::fetchList(const QString &path, bool reportProgress)
{
    if (!fetch(listUrl(), path, reportProgress, ListLimit)) {
        m_checkFailure = lastFailure();
        appendLog(m_checkFailure == Text::UpdateAccountRefused
                      ? QStringLiteral("[ update server refused the account ] HTTP %1").arg(m_downloader.GetLastStatus())
                      : QStringLiteral("[ update list not received ] %1").arg(m_downloader.GetLastErrorText()));
        return false;
    }
    QUrl signatureUrl = listUrl();
    // The suffix is added to the path part of the address, matching signaturePath() for the local
    // file.
    signatureUrl.setPath(signatureUrl.path() + QStringLiteral(".sig"));
    if (!fetch(signatureUrl, signaturePath(path), false, SignatureLimit)) {
        // A list the server has no signature for is an unsigned list.
        const int failure = lastFailure();
        m_checkFailure = failure == Text::UpdateListNotSent ? int(Text::UpdateListNotSigned) : failure;
        appendLog(QStringLiteral("[ update list signature not received ] %1").arg(m_downloader.GetLastErrorText()));
        // A list without its signature is of no use to ReadUpdateFile(), so it does not stay
        // behind.
        QFile::remove(path);
        return false;
    }
    return true;
}

bool CUpdater::listVerifies(const QString &path)
{
    QFile list(path);
    QFile signature(signaturePath(path));
    if (!list.open(QIODevice::ReadOnly) || !signature.open(QIODevice::ReadOnly))
        return false;
    // The signature covers the bytes as served, still enciphered. ReadUpdateFile() therefore
    // verifies first and deciphers afterwards.
    return UpdateSignature::verify(list.readAll(), signature.readAll(), m_settings.publicKey);
}

// Verifies, deciphers, parses and, for an update list, checks the entries, in that order. A result
// of 1 does not promise entries: a list with nothing but an info item also loads.
int CUpdater::ReadUpdateFile(int mode, bool silent)
{
    m_mode = mode;
    const QString source = mode == UpdateList ? m_listPath : mode == Reread ? downloadPath() : infoPath();
    // The info file is exempt because ApplyUpdate() copies the list there without its signature.
    if (mode != LocalInfo && !listVerifies(source)) {
        if (m_settings.publicKey.isEmpty()) {
            appendLog(QStringLiteral("[ update list refused ] no update public key is set"));
            return refuseList(mode, Text::NoUpdateKey);
        }
        if (QFile::exists(source))
            appendLog(QStringLiteral("[ update list refused ] the signature does not verify"));
        return refuseList(mode, Text::UpdateListNotSigned);
    }
    const QString temporary = source + CCryptoInterface::MakeRandomName(5);
    const bool deciphered = m_crypto.CryptFile(source, temporary, m_settings.cipherKey, CCryptoInterface::Decipher);
    const QStringList lines = deciphered ? readLines(temporary) : QStringList();
    // The deciphered text is removed as soon as it has been read, also when deciphering failed and
    // may have left part of a file.
    QFile::remove(temporary);
    if (lines.isEmpty())
        return refuseList(mode, Text::UpdateListUnreadable);
    const bool parsed = parseEntries(mode, lines);
    if (mode == UpdateList && !entriesAreSafe())
        return refuseList(mode, Text::UpdateListUnreadable);
    // Nothing is announced for a newer list that names no files, since parseEntries() then returns
    // false.
    if (parsed && mode == UpdateList && IsNewer() && !silent)
        post(NewerFound, 0);
    return 1;
}

// Only an update list changes stored state here. A refused Reread leaves the pending entries and
// their version alone, which IsDownloadCurrent() depends on.
int CUpdater::refuseList(int mode, int failure)
{
    if (mode == UpdateList) {
        // Nothing of a refused list may look newer or be downloaded.
        m_remoteEntries.clear();
        m_latestVersion = m_localVersion;
        m_checkFailure = failure;
    }
    return 2;
}

bool CUpdater::parseEntries(int mode, const QStringList &lines)
{
    if (mode == LocalInfo)
        m_localEntries.clear();
    else if (mode == UpdateList)
        m_remoteEntries.clear();
    if (mode == Reread)
        m_rereadVersion = 0;

    qsizetype begin = 0;
    // Without the opening tag, begin stops at the size of the list and the loop below does not
    // run. A missing closing tag just means reading to the last line.
    while (begin < lines.size() && !lines.at(begin).startsWith(kBeginTag))
        ++begin;
    for (qsizetype i = begin + 1; i < lines.size() && !lines.at(i).startsWith(kEndTag); ++i) {
        if (!lines.at(i).startsWith(kItemPrefix))
            continue;
        const UpdateItem item = UpdateItem::FromLine(lines.at(i));
        if (mode == LocalInfo) {
            if (item.isInfo())
                m_localVersion = item.ver;
            else
                m_localEntries.append(item);
        } else if (mode == UpdateList) {
            // The item with id "info" describes the update as a whole: its version, whether it
            // needs a restart, and the total size. Other items are files to install.
            if (item.isInfo()) {
                m_latestVersion = item.ver;
                m_restart = item.is_restart;
                m_totalSize = item.size;
            } else {
                m_remoteEntries.append(item);
            }
        } else if (item.isInfo()) {
            m_rereadVersion = item.ver;
            m_totalSize = item.size;
            break;
        }
    }
    if (mode == LocalInfo)
        return !m_localEntries.isEmpty();
    if (mode == UpdateList)
        return !m_remoteEntries.isEmpty();
    return m_rereadVersion != 0;
}

// One bad entry refuses the whole list, before anything is downloaded. ApplyUpdate() checks the
// paths again, because links in the program folder may have changed by then.
bool CUpdater::entriesAreSafe()
{
    for (const UpdateItem &entry : std::as_const(m_remoteEntries)) {
        QString reason;
        if (SafeDestination(m_settings.programFolder, entry.local).isEmpty())
            reason = QStringLiteral("the path leaves the program folder: ") + entry.local;
        else if (!isSha256(entry.sha256))
            reason = QStringLiteral("no file hash for ") + entry.local;
        if (reason.isEmpty())
            continue;
        appendLog(QStringLiteral("[ update list refused ] ") + reason);
        return false;
    }
    return true;
}

QString CUpdater::SafeDestination(const QString &folder, const QString &local)
{
    QString relative = local;
    relative.replace(u'\\', u'/');
    if (relative.isEmpty() || relative.startsWith(u'/') || QDir::isAbsolutePath(relative))
        return {};
    const QStringList parts = relative.split(u'/', Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.contains(QStringLiteral("..")) || parts.contains(QStringLiteral(".")))
        return {};
    // Links in the folder's own path are resolved first, or the comparison with canonical paths
    // below would fail. A folder that does not exist gives an empty root and is refused.
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty())
        return {};
    // Every step that exists must stay inside, so no link leads out.
    QString path = root;
    for (const QString &part : parts) {
        path += u'/' + part;
        const QFileInfo info(path);
        // exists() follows links and is false for a dangling one, so the link test has to come
        // first. Below a step that is really missing there is nothing left to check.
        if (!info.isSymLink() && !info.exists())
            break;
        // A dangling link has an empty canonical path and is refused as well. The added slash
        // keeps /opt/app2 from passing as part of /opt/app.
        if (info.isSymLink() && !info.canonicalFilePath().startsWith(root + u'/'))
            return {};
    }
    return root + u'/' + parts.join(u'/');
}

int CUpdater::CheckForUpdate(bool silent)
{
    // With an update pending, m_listPath names the kept list; a new check would point it elsewhere
    // and replace the entries waiting to be installed.
    if (m_installPending)
        return NotNewer;
    post(Status, Text::CheckingForUpdates);
    m_listPath = downloadPath();
    if (!fetchList(m_listPath, true)) {
        appendLog(QStringLiteral("[ last update check failed ] ") + now());
        if (!silent)
            post(CheckFailed, m_checkFailure);
        return CheckDownloadFailed;
    }
    appendLog(QStringLiteral("[ last update check ok ] ") + now());
    // Set before reading, so that refuseList() can overwrite it. The notice below then carries
    // either the reason for a refusal or plain "nothing newer".
    m_checkFailure = NothingNewer;
    // False whatever this method's own silent is: a silent check hides failures, but a newer
    // version that lists files is still announced.
    ReadUpdateFile(UpdateList, false);
    if (IsNewer()) {
        appendLog(QStringLiteral("[ version ] previous = %1, lastest = %2").arg(m_localVersion).arg(m_latestVersion));
        appendLog(QString());
        return Newer;
    }
    // A refused list was a failed check: it says so once, and why.
    if (!silent)
        post(CheckFailed, m_checkFailure);
    QFile::remove(m_listPath);
    QFile::remove(signaturePath(m_listPath));
    return NotNewer;
}

bool CUpdater::downloadEntry(UpdateItem &entry)
{
    // The list may leave out the scheme, and https is then assumed. A scheme that is given stays,
    // subject to the downloader's https-only setting.
    const QUrl url(entry.remote.contains(QStringLiteral("://")) ? entry.remote : QStringLiteral("https://") + entry.remote);
    // The signed list gives the size: a longer answer is cut off, not fetched
    // whole only for its hash to be refused. An empty file still needs a limit.
    if (fetch(url, entry.temporaryPath, true, qMax<qint64>(entry.size, 1)))
        return true;
    if (m_downloader.GetLastError() == Platform::HttpResult::SizeLimit)
        appendLog(QStringLiteral("[ download refused ] the file is larger than the signed list says: ") + entry.remote);
    return false;
}

int CUpdater::DownloadFiles(bool automatic)
{
    appendLog(QStringLiteral("[ last file download ] ") + now());
    if (m_remoteEntries.isEmpty()) {
        // Only a new version number: nothing gets installed, so nothing is reported as installed.
        appendLog(QStringLiteral("[ nothing to install ] the update lists no files"));
        appendLog(QString());
        return 2;
    }
    // Files are named by position, so leftovers of an earlier list could be taken for files of
    // this one.
    clearPending();
    QDir().mkpath(pendingFolder());
    for (qsizetype i = 0; i < m_remoteEntries.size() && !m_stop; ++i) {
        UpdateItem &entry = m_remoteEntries[i];
        if (entry.remote.isEmpty())
            continue;
        post(Status, Text::DownloadingFile);
        // The third entry is saved as 2.dat. restorePending() rebuilds the same names from the
        // list order, so both places must agree.
        entry.temporaryPath = pendingFolder() + QString::number(i) + QStringLiteral(".dat");
        // A failed download does not end the loop. The missing or damaged file is caught by
        // stageEntry(), which makes ApplyUpdate() refuse the whole update.
        const bool ok = downloadEntry(entry);
        appendLog((ok ? QStringLiteral("[ download ok ] ") : QStringLiteral("[ download failed ] ")) + entry.remote);
    }
    // The list has not been copied to the pending folder yet, so files left by a stop are not
    // taken for a pending update at the next start.
    if (m_stop)
        return 2;

    int result = 1;
    if (m_restart) {
        keepPending();
        // An answer of 6 means there is no browser to restart, so installation goes ahead at once.
        // Otherwise the files stay pending, and the result 1 then means downloaded, not installed.
        // An automatic run does not post the notice at all.
        if (!automatic && post(RestartNeeded, 0) == 6)
            return ApplyUpdate();
    } else {
        result = ApplyUpdate();
        if (!automatic && result == 1)
            post(Installed, 0);
    }
    appendLog(QString());
    return result;
}

// Returns the path of the file that is ready to install, or an empty string if it was refused.
// Whatever should be deleted afterwards is added to temporaries.
QString CUpdater::stageEntry(const UpdateItem &entry, QStringList &temporaries)
{
    if (entry.temporaryPath.isEmpty() || !QFileInfo::exists(entry.temporaryPath)) {
        appendLog(QStringLiteral("[ file not downloaded ] ") + entry.local);
        return {};
    }
    temporaries.append(entry.temporaryPath);
    // The hash is that of the file as served, so it is compared before any deciphering.
    if (UpdateSignature::fileSha256(entry.temporaryPath) != entry.sha256) {
        appendLog(QStringLiteral("[ file refused ] the hash does not match the signed list: ") + entry.local);
        return {};
    }
    if (!entry.is_need_unlock)
        return entry.temporaryPath;
    const QString unlocked = entry.temporaryPath + QStringLiteral(".plain");
    // Listed before deciphering starts, so a partly written file is deleted too.
    temporaries.append(unlocked);
    if (!m_crypto.CryptFile(entry.temporaryPath, unlocked, m_settings.cipherKey, CCryptoInterface::Decipher))
        return {};
    return unlocked;
}

bool CUpdater::installFile(const QString &source, const QString &destination, bool executable)
{
    if (destination.isEmpty() || !QDir().mkpath(QFileInfo(destination).path()))
        return false;
    // Both must be read before the copy, which puts a new file with its own mode in place of the
    // old one.
    const bool existed = QFileInfo::exists(destination);
    const QFile::Permissions kept = QFile::permissions(destination);
    // Written beside the destination and renamed over it: never half a file.
    if (!copyFile(source, destination, Platform::AtomicFile::NewFile::Shared))
        return false;
    // A replaced file keeps its mode; a new one has the mode a new file gets.
    QFile::Permissions permissions = existed ? kept : QFile::permissions(destination);
    if (executable)
        permissions |= executeBits(permissions);
    return QFile::setPermissions(destination, permissions);
}

int CUpdater::ApplyUpdate()
{
    // The semaphore serves as a sleep that can be interrupted: running out of time is the normal
    // case, and getting a permit means Stop() was called. Returning here leaves a pending update
    // untouched for a later try.
    if (m_settings.releaseWaitMs > 0 && m_wake.tryAcquire(1, m_settings.releaseWaitMs))
        return 2;
    if (m_stop)
        return 2;
    appendLog(QStringLiteral("[ last file update ] ") + now());

    // Every file is checked before any is installed, so a bad file leaves
    // the program as it was.
    QStringList temporaries;
    QStringList staged;
    bool verified = true;
    for (const UpdateItem &entry : std::as_const(m_remoteEntries)) {
        post(Status, Text::InstallingFile);
        const QString shown = m_settings.programFolder + entry.local;
        const QString file = SafeDestination(m_settings.programFolder, entry.local).isEmpty()
            ? QString() : stageEntry(entry, temporaries);
        // Empty results are added too, so that staged and m_remoteEntries keep the same positions
        // for the second loop.
        staged.append(file);
        if (file.isEmpty()) {
            verified = false;
            appendLog((entry.is_need_unlock ? QStringLiteral("[ file update unlock failed ] ")
                                            : QStringLiteral("[ file update failed ] ")) + shown);
        }
    }

    bool installed = verified;
    qint64 total = 0;
    for (qsizetype i = 0; verified && i < m_remoteEntries.size(); ++i) {
        const UpdateItem &entry = m_remoteEntries.at(i);
        const QString shown = m_settings.programFolder + entry.local;
        // After a stop the remaining files are skipped, while those already replaced stay. The
        // version does not change, so the next check offers the update again.
        const bool ok = !m_stop && installFile(staged.at(i), SafeDestination(m_settings.programFolder, entry.local),
                                                 entry.is_exec);
        installed = installed && ok;
        if (entry.is_need_unlock)
            appendLog((ok ? QStringLiteral("[ file update unlock ok ] ") : QStringLiteral("[ file update unlock failed ] ")) + shown);
        else
            appendLog((ok ? QStringLiteral("[ file update ok ] ") : QStringLiteral("[ file update failed ] ")) + shown);
        total += entry.size;
        post(Progress, int(qMin<qint64>(total, INT_MAX)));
    }
    for (const QString &path : std::as_const(temporaries))
        QFile::remove(path);

    bool infoOk = false;
    if (installed) {
        // The info file is written last and records the new version, so a failed installation
        // still counts as the old one. It has to happen before the cleanup below, which deletes
        // the file m_listPath names.
        infoOk = copyFile(m_listPath, infoPath());
        if (infoOk) {
            m_localEntries = m_remoteEntries;
            m_localVersion = m_latestVersion;
        }
    } else {
        appendLog(QStringLiteral("[ update not installed ] a file was refused or failed; the version stays"));
    }
    appendLog((infoOk ? QStringLiteral("[ info update ok ] ") : QStringLiteral("[ info update failed ] ")) + infoPath());
    QFile::remove(downloadPath());
    QFile::remove(signaturePath(downloadPath()));
    // Also done after a failure: a pending update gets one attempt, and after that its files must
    // be downloaded again.
    clearPending();
    appendLog(QString());
    return infoOk ? 1 : 2;
}

// Fetches the list afresh on the worker and goes straight on to an automatic download, without a
// notice if the check fails.
int CUpdater::RecheckUpdate()
{
    if (m_installPending)
        return 2;
    m_listPath = downloadPath();
    if (!fetchList(m_listPath, true))
        return 2;
    appendLog(QStringLiteral("[ last update check ok ] ") + now());
    if (ReadUpdateFile(UpdateList, true) == 1 && IsNewer())
        return DownloadFiles(true);
    return 2;
}

bool CUpdater::IsDownloadCurrent()
{
    // When the server cannot be reached or its list is refused, the kept download counts as
    // current, so a pending update can be installed offline.
    if (!fetchList(downloadPath(), false) || ReadUpdateFile(Reread, true) != 1)
        return true;
    return m_latestVersion == m_rereadVersion;
}

void CUpdater::keepPending()
{
    // The list and its signature go beside the files, so the installation
    // can still happen after the launcher starts again.
    if (m_listPath != pendingListPath()) {
        copyFile(m_listPath, pendingListPath());
        copyFile(signaturePath(m_listPath), signaturePath(pendingListPath()));
        m_listPath = pendingListPath();
    }
    m_installPending = true;
}

void CUpdater::restorePending()
{
    if (!QFileInfo::exists(pendingListPath()))
        return;
    m_listPath = pendingListPath();
    // The kept list is verified again like a fresh one. It is dropped with its files if it is
    // refused, names no files or is no newer than what is installed.
    if (ReadUpdateFile(UpdateList, true) != 1 || !IsNewer() || m_remoteEntries.isEmpty()) {
        clearPending();
        return;
    }
    for (qsizetype i = 0; i < m_remoteEntries.size(); ++i) {
        const QString path = pendingFolder() + QString::number(i) + QStringLiteral(".dat");
        // A missing file leaves temporaryPath empty, and stageEntry() then refuses the update at
        // installation.
        if (QFileInfo::exists(path))
            m_remoteEntries[i].temporaryPath = path;
    }
    m_installPending = true;
}

void CUpdater::clearPending()
{
    // The list is about to be deleted with its folder, so m_listPath must not go on naming it.
    if (m_listPath == pendingListPath())
        m_listPath = downloadPath();
    QDir(pendingFolder()).removeRecursively();
    m_installPending = false;
}
