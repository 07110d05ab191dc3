/*
 * Runs a folder choice for an import or export and keeps the outcome in the option that the caller
 * reads after DoModal. The start folder is one static string shared by all instances, so it
 * outlives each dialog object but not the program.
 */
#include "panels/CImportExportFavoritesDlg.h"

#include "controls/MessageBoxes.h"
#include "core/storage/CDatabaseManager.h"
#include "core/storage/CTalFile.h"
#include "core/stores/favourites/CFavouritesStore.h"
#include "core/text/TextIds.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

QString &lastPath()
{
    static QString path;
    return path;
}

bool canEnter(const QString &path)
{
    // Entering a folder needs the execute permission on Unix, and listing its files the read
    // permission.
    const QFileInfo folder(path);
    return folder.isDir() && folder.isExecutable() && folder.isReadable();
}

} // namespace

QString CImportExportFavoritesDlg::LastPath()
{
    return lastPath().isEmpty() ? CFavouritesStore::FavouritesFolder() : lastPath();
}

void CImportExportFavoritesDlg::SetLastPath(const QString &path)
{
    lastPath() = path;
}

int CImportExportFavoritesDlg::DoModal(bool import, QWidget *owner)
{
    m_option.Reset();
    QString path = LastPath();
    const int title = import ? Text::ImportFavorites : Text::ExportFavorites;
    if (CTalFile::BrowseForFolder(GetLangString(title), path, owner, 0) != CTalFile::FolderChosen || path.isEmpty())
        return Cancelled;
    // Stored before the check, so even a refused folder becomes the next starting point.
    lastPath() = path;
    if (!canEnter(path)) {
        ShowMessageBox(GetLangString(Text::FolderCannotBeOpened) + QStringLiteral("\n\n") + path, MB_ICONINFORMATION,
                       owner);
        return Cancelled;
    }
    m_option.kind = DiskFolder;
    m_option.path = path;
    QCoreApplication::processEvents();
    return FolderChosen;
}
