#pragma once

#include "transfer/CFtpOperation.h"

#include <QStringList>

struct FtpEntry;

// Downloads the entries, folders with everything in them, into the local
// folder. Each file is written to a partial file beside its target and takes
// the target's name only once complete, so a failure or a stop leaves no
// half file and keeps an older file of that name. Names the server gives are
// used only as single names inside the chosen folder, and folders are made
// without following links.
class CFtpDownload : public CFtpOperation
{
    Q_OBJECT

public:
    explicit CFtpDownload(QObject *parent = nullptr);

    // Drops entries that lie inside a folder entry of the same list.
    static QList<FtpItem> WithoutNested(const QList<FtpItem> &items);

protected:
    bool Run() override;
    QString FailureHeading() const override;

private:
    int DownloadFile(const QString &localFolder, const FtpItem &item);
    int DownloadFolder(const QString &localFolder, const FtpItem &item);

    QStringList m_written;
};
