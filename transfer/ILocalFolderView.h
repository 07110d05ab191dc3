#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The local folder list that the file view shows for a folder of the disk.
// The file view owns it and places its widget; the local list registers
// its maker with CFtpFileManager::SetLocalViewMaker.
class ILocalFolderView
{
public:
    virtual ~ILocalFolderView() = default;
    virtual QWidget *Widget() = 0;
    virtual void OpenPath(const QString &path) = 0;
    // The full paths of the selected entries, in order.
    virtual QStringList SelectedPaths() const = 0;
};
