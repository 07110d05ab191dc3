#pragma once

#include <QDialog>

class ITalInterface;

// The modeless dialog that lists the files of a page to download. For now it
// is an empty window that reports to its owner; the list comes later.
class CFilesDownloadDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CFilesDownloadDlg(QWidget *parent = nullptr);

    // Shows the dialog modeless; the owner hears of it through Invoke.
    bool Create(ITalInterface *owner);
    bool HasWindow() const { return m_created; }
    ITalInterface *GetOwner() const { return m_owner; }

private:
    ITalInterface *m_owner = nullptr;
    bool m_created = false;
};
