/*
 * Connects the local file list to the file view it sits in. The constructor makes the list a child
 * of the given parent and, if that is a CFtpFileManager, routes uploads, status texts and finished
 * listings to it; later calls go straight to the list.
 */
#include "app/webwindow/CLocalFolderView.h"

#include "core/messages/CommandIds.h"
#include "panels/CFileManager.h"
#include "transfer/CFtpFileManager.h"

CLocalFolderView::CLocalFolderView(QWidget *parent) : m_list(new CFileManager(parent))
{
    auto *fileView = qobject_cast<CFtpFileManager *>(parent);
    if (!fileView)
        return;
    m_list->SetUploadHandler([fileView] { fileView->RunCommand(Command::FtpViewMenu::Upload); });
    QObject::connect(m_list, &CFileManager::statusChanged, fileView,
                     [fileView](const QString &text) { fileView->SendStatusOption(text, QString(), 0, true); });
    // A plain copy, so the lambda does not depend on this object, which may go before the list.
    CFileManager *list = m_list;
    QObject::connect(m_list, &CFileManager::listingFinished, fileView,
                     [fileView, list](const QString &folder, bool listed) {
                         fileView->ReportLocalListing(list->RootPath(), folder, listed);
                     });
}

QWidget *CLocalFolderView::Widget()
{
    return m_list;
}

void CLocalFolderView::OpenPath(const QString &path)
{
    // The parent may delete the list first; the guarded pointer is null then.
    if (m_list)
        m_list->OpenPath(path);
}

QStringList CLocalFolderView::SelectedPaths() const
{
    return m_list ? m_list->SelectedPaths() : QStringList();
}
