#pragma once

#include "transfer/ILocalFolderView.h"

#include <QPointer>

class CFileManager;

// The web window's file view shows a folder of the disk through the local
// file list; its status texts go to the window's status bar, and each
// listing it ends to the file view, which tells the window of the folder.
class CLocalFolderView : public ILocalFolderView
{
public:
    explicit CLocalFolderView(QWidget *parent);

    QWidget *Widget() override;
    void OpenPath(const QString &path) override;
    QStringList SelectedPaths() const override;

private:
    // Owned by the file view it is placed in.
    QPointer<CFileManager> m_list;
};
