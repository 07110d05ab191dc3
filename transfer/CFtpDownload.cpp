#include "transfer/CFtpDownload.h"

#include "core/net/CTalFtpFileFind.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"

#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Makes the folder, or takes one that is there already when it is a real
// folder: a link in its place is never followed.
bool makeLocalFolder(const QString &path, QString &error)
{
    const QByteArray name = QFile::encodeName(path);
    if (::mkdir(name.constData(), 0777) == 0)
        return true;
    const int made = errno;
    struct stat status {};
    if (made == EEXIST && ::lstat(name.constData(), &status) == 0 && S_ISDIR(status.st_mode))
        return true;
    error = made == EEXIST ? QStringLiteral("Something that is not a folder has its name.") : systemText(made);
    return false;
}

bool existsHere(const QString &path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

// A paused download's part is written out and seen under its name (a
// temporary file may have none until asked for it).
bool keepPartial(QTemporaryFile &partial)
{
    return !partial.fileName().isEmpty() && partial.flush();
}

} // namespace

CFtpDownload::CFtpDownload(QObject *parent) : CFtpOperation(true, parent)
{
}

QString CFtpDownload::FailureHeading() const
{
    return GetLangString(Text::DownloadPrefix);
}

QList<FtpItem> CFtpDownload::WithoutNested(const QList<FtpItem> &items)
{
    QList<FtpItem> kept;
    for (const FtpItem &item : items) {
        const QString path = item.RemotePath();
        const bool nested = std::any_of(items.begin(), items.end(), [&](const FtpItem &other) {
            return other.folder && path.startsWith(other.RemotePath() + u'/');
        });
        if (!nested)
            kept.append(item);
    }
    return kept;
}

bool CFtpDownload::Run()
{
    QList<FtpItem> folders;
    for (const FtpItem &item : WithoutNested(GetItems())) {
        if (IsAbort())
            return false;
        if (item.folder) {
            folders.append(item);
            continue;
        }
        if (DownloadFile(LocalFolder(), item) == StepCancel)
            return true;
    }
    for (const FtpItem &folder : folders) {
        if (IsAbort())
            return false;
        if (DownloadFolder(LocalFolder(), folder) == StepCancel)
            return !IsAbort();
    }
    return false;
}

int CFtpDownload::DownloadFile(const QString &localFolder, const FtpItem &item)
{
    const QString remote = item.RemotePath();
    const QString localName = item.LocalName();
    if (!CTalFtpFileFind::IsSafeName(item.name) || !CTalFtpFileFind::IsSafeName(localName)) {
        Fail(localFolder, remote, QStringLiteral("The server gave a name that is no plain file name."));
        return StepFailed;
    }
    const QString local = localFolder + u'/' + localName;
    if (m_written.contains(local))
        return StepDone;
    if (existsHere(local)) {
        bool cancel = false;
        if (!ConfirmReplace(GetLangString(Text::DownloadingFile), local, cancel)) {
            BeginFile(local, remote, 0);
            EndFile(local, remote, FileReport::Skipped, 0);
            return cancel ? StepCancel : StepSkipped;
        }
    }
    if (!HoldWhilePaused())
        return StepCancel;
    QTemporaryFile partial(localFolder + u'/' + localName.left(100) + QStringLiteral(".XXXXXX.part"));
    if (!partial.open()) {
        Fail(local, remote, partial.errorString());
        return StepFailed;
    }
    BeginFile(local, remote, item.size);
    qint64 bytes = 0;
    const auto sink = [&](const char *data, qint64 size) {
        if (partial.write(data, size) != size)
            return false;
        bytes += size;
        SetBytes(bytes);
        return true;
    };
    bool received = Client().download(remote, sink);
    // A pause ends the transfer; the resume asks the server for the rest.
    while (!received && !IsAbort()) {
        if (bytes > 0 && Client().offsetRefused()) {
            // Appending at an offset the server did not take would corrupt the file.
            if (!partial.resize(0) || !partial.seek(0)) {
                Fail(local, remote, partial.errorString());
                return StepFailed;
            }
            bytes = 0;
            SetBytes(0);
            Notice(QStringLiteral("The server cannot resume a file: it comes again from the beginning."));
        } else if (!IsPauseRequested() || !keepPartial(partial) || !HoldWhilePaused()) {
            break;
        }
        received = Client().download(remote, sink, bytes);
    }
    if (IsAbort())
        return StepCancel;
    if (!received || !partial.flush()) {
        Fail(local, remote, received ? partial.errorString() : Client().errorText());
        return StepFailed;
    }
    partial.close();
    // The rename replaces whatever has the name, a link included, without following it.
    if (::rename(QFile::encodeName(partial.fileName()).constData(), QFile::encodeName(local).constData()) != 0) {
        Fail(local, remote, systemText(errno));
        return StepFailed;
    }
    partial.setAutoRemove(false);
    m_written.append(local);
    EndFile(local, remote, FileReport::Written, bytes);
    return StepDone;
}

int CFtpDownload::DownloadFolder(const QString &localFolder, const FtpItem &item)
{
    const QString remote = item.RemotePath();
    if (!CTalFtpFileFind::IsSafeName(item.name)) {
        Fail(localFolder, remote, QStringLiteral("The server gave a name that is no plain folder name."));
        return StepFailed;
    }
    const QString local = localFolder + u'/' + item.name;
    QString error;
    // The user may go on: the folder's files then fail one by one.
    if (!makeLocalFolder(local, error)
        && !AskGoOn(error + QStringLiteral("\n\n") + GetLangString(Text::FtpContinueOtherFiles)))
        return IsAbort() ? StepCancel : StepSkipped;
    CTalFtpFileFind find(&Client());
    if (!find.FindFile(remote)) {
        if (IsAbort())
            return StepCancel;
        Fail(local, remote, find.ErrorText());
        return StepFailed;
    }
    for (const QString &name : find.Refused())
        Fail(local, remote + u'/' + name.toHtmlEscaped(), QStringLiteral("The server gave a name that is no plain file name."));
    QList<FtpItem> folders;
    while (find.FindNextFile()) {
        const FtpEntry &entry = find.GetEntry();
        FtpItem child{remote, entry.name, entry.folder, entry.size};
        if (entry.folder) {
            folders.append(child);
            continue;
        }
        if (DownloadFile(local, child) == StepCancel || IsAbort())
            return StepCancel;
    }
    int result = StepDone;
    for (const FtpItem &folder : folders) {
        result = DownloadFolder(local, folder);
        if (result == StepCancel || IsAbort())
            return StepCancel;
    }
    return result;
}
