#include "transfer/CFilesDownloadDlg.h"

CFilesDownloadDlg::CFilesDownloadDlg(QWidget *parent) : QDialog(parent)
{
    setModal(false);
}

bool CFilesDownloadDlg::Create(ITalInterface *owner)
{
    m_owner = owner;
    m_created = true;
    show();
    return true;
}
