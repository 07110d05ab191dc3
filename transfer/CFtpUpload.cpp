/*
 * Sends local files and folder trees to a remote folder over the connection that CFtpOperation's
 * worker has opened. Run walks the entries and passes each to UploadFile or UploadFolder, which
 * calls itself for subfolders. Their step results carry a cancel up through the recursion, while
 * progress, questions and failures go through the base class helpers.
 */
#include "transfer/CFtpUpload.h"

#include "core/net/CTalFtpFileFind.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString joinRemote(const QString &folder, const QString &name)
{
    return folder.endsWith(u'/') ? QString(folder + name) : QString(folder + u'/' + name);
}

} // namespace

// The false marks the operation as an upload, which CanPause refuses to pause.
CFtpUpload::CFtpUpload(QObject *parent) : CFtpOperation(false, parent)
{
}

FtpItem CFtpUpload::ItemForPath(const QString &localPath)
{
    const QFileInfo info(localPath);
    return FtpItem{info.absoluteFilePath(), info.fileName(), info.isDir(), info.isDir() ? 0 : info.size()};
}

QString CFtpUpload::FailureHeading() const
{
    return GetLangString(Text::UploadPrefix);
}

// The disk decides whether an entry is a folder, not the item's folder flag. A failed or skipped
// entry lets the next one begin.
bool CFtpUpload::Run()
{
    for (const FtpItem &item : GetItems()) {
        if (IsAbort())
            return false;
        const int result = QFileInfo(item.location).isDir() ? UploadFolder(GetFolder(), item.location)
                                                            : UploadFile(GetFolder(), item.location);
        // StepCancel comes from the user's cancel and from a stop alike; true is returned for the
        // user's cancel only.
        if (result == StepCancel)
            return !IsAbort();
    }
    return false;
}

int CFtpUpload::UploadFile(const QString &remoteFolder, const QString &localPath)
{
    const QString name = QFileInfo(localPath).fileName();
    const QString remote = joinRemote(remoteFolder, name);
    // Checked before the first server call, so a refused name never becomes part of a command.
    if (!CTalFtpFileFind::IsSafeName(name)) {
        Fail(localPath, remote, QStringLiteral("The name cannot be sent to the server."));
        return StepFailed;
    }
    if (Client().fileExists(remote)) {
        bool cancel = false;
        if (!ConfirmReplace(GetLangString(Text::ReplaceFile), remote, cancel)) {
            // A skipped file is begun as well as ended, so listeners get both signals for it.
            BeginFile(localPath, remote, 0);
            EndFile(localPath, remote, FileReport::Skipped, 0);
            return cancel ? StepCancel : StepSkipped;
        }
    }
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly)) {
        Fail(localPath, remote, file.errorString());
        return StepFailed;
    }
    BeginFile(localPath, remote, file.size());
    qint64 bytes = 0;
    const bool sent = Client().upload(remote, [&](char *data, qint64 size, qint64 &got) {
        // A read error gives a negative count and makes the callback return false; the count is
        // tested before it is added to the total.
        got = file.read(data, size);
        if (got < 0)
            return false;
        bytes += got;
        SetBytes(bytes);
        return true;
    });
    file.close();
    // Tested before the result, because a stop also breaks off the upload and would otherwise be
    // reported as a failed file.
    if (IsAbort()) {
        Client().removeFile(remote);
        return StepCancel;
    }
    if (!sent) {
        Fail(localPath, remote, Client().errorText());
        return StepFailed;
    }
    EndFile(localPath, remote, FileReport::Written, bytes);
    return StepDone;
}

int CFtpUpload::UploadFolder(const QString &remoteFolder, const QString &localPath)
{
    const QString name = QFileInfo(localPath).fileName();
    const QString remote = joinRemote(remoteFolder, name);
    if (!CTalFtpFileFind::IsSafeName(name)) {
        Fail(localPath, remote, QStringLiteral("The name cannot be sent to the server."));
        return StepFailed;
    }
    // The user may go on: the folder's files then fail one by one.
    if (!Client().folderExists(remote) && !Client().makeFolder(remote)
        && !AskGoOn(GetLangString(Text::FtpFolderNotOpened) + u'\n' + remote + QStringLiteral("\n\n")
                    + GetLangString(Text::FtpContinueOtherFiles)))
        return IsAbort() ? StepCancel : StepFailed;
    const QFileInfoList entries = QDir(localPath).entryInfoList(
        QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (IsAbort())
            return StepCancel;
        int result = StepSkipped;
        // This covers links found inside a folder. A linked folder that is itself an entry of the
        // list is walked by Run, and links to files are uploaded as files.
        if (entry.isSymLink() && entry.isDir()) {
            // A linked folder may lead back up the tree; it is not followed.
            BeginFile(entry.filePath(), joinRemote(remote, entry.fileName()), 0);
            EndFile(entry.filePath(), joinRemote(remote, entry.fileName()), FileReport::Skipped, 0);
        } else {
            result = entry.isDir() ? UploadFolder(remote, entry.filePath()) : UploadFile(remote, entry.filePath());
        }
        if (result == StepCancel || result == StepFailed)
            return result;
    }
    return StepDone;
}
