#pragma once

#include "transfer/CFtpOperation.h"

// Uploads local files and folders (with everything in them) into the remote
// folder. A file that already exists there is asked about; a stop removes
// the partly written remote file.
class CFtpUpload : public CFtpOperation
{
    Q_OBJECT

public:
    explicit CFtpUpload(QObject *parent = nullptr);

    // An entry for a local file or folder.
    static FtpItem ItemForPath(const QString &localPath);

protected:
    bool Run() override;
    QString FailureHeading() const override;

private:
    int UploadFile(const QString &remoteFolder, const QString &localPath);
    int UploadFolder(const QString &remoteFolder, const QString &localPath);
};
