#include "panels/FavouritesFolderImport.h"

#include "core/text/TextIds.h"

#include <QProgressDialog>

#include <limits>

FavouritesFolderImport::FavouritesFolderImport(CFavouritesStore &store, const QModelIndex &target,
                                               const QString &path, QWidget *owner)
    : QObject(owner), m_store(&store), m_target(store.TargetFolder(target)), m_root(path)
{
    m_progress = new QProgressDialog(GetLangString(Text::ImportingFavorites), GetLangString(Text::Cancel), 0, 0, owner);
    m_progress->setWindowModality(Qt::WindowModal);
    // Shown by Start for an import of more than one slice, never by itself.
    m_progress->setMinimumDuration(std::numeric_limits<int>::max());
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    connect(m_progress, &QProgressDialog::canceled, this, [this] { Finish(true); });
    m_slices.setInterval(0);
    connect(&m_slices, &QTimer::timeout, this, &FavouritesFolderImport::RunSlice);
}

FavouritesFolderImport::~FavouritesFolderImport()
{
    delete m_progress.data();
}

void FavouritesFolderImport::Start()
{
    if (m_root.exists())
        List(m_root.path(), -1, 0);
    m_folders.resize(m_entries.size());
    m_progress->setMaximum(Total());
    m_progress->setValue(0);
    // An import of one slice ends at the first turn of the loop: no dialog.
    if (Total() > SliceSize)
        m_progress->show();
    m_slices.start();
}

// The whole tree first, in the order the import takes it: the progress
// knows its end, and a subfolder's entries follow it.
void FavouritesFolderImport::List(const QString &folder, int parent, int depth)
{
    if (depth > CFavouritesStore::MaxImportDepth)
        return;
    for (const QFileInfo &file : CFavouritesStore::ImportEntries(folder)) {
        const int at = int(m_entries.size());
        m_entries.append({file, parent});
        if (file.isDir())
            List(file.filePath(), at, depth + 1);
    }
}

void FavouritesFolderImport::RunSlice()
{
    if (m_finished)
        return;
    if (!m_store) {
        Finish(true);
        return;
    }
    const int end = std::min(m_next + SliceSize, Total());
    for (; m_next < end; ++m_next)
        Take(m_next);
    if (m_progress)
        m_progress->setValue(m_next);
    if (m_next >= Total())
        Finish(false);
}

void FavouritesFolderImport::Take(int at)
{
    const Entry &entry = m_entries.at(at);
    const QPersistentModelIndex target = entry.parent < 0 ? m_target : m_folders.at(entry.parent);
    // A folder the import could not make takes nothing in.
    if (!target.isValid())
        return;
    if (entry.file.isDir())
        m_folders[at] = m_store->ImportSubfolder(target, entry.file);
    else
        m_store->ImportShortcut(target, entry.file, m_root, m_result);
}

void FavouritesFolderImport::Finish(bool stopped)
{
    if (std::exchange(m_finished, true))
        return;
    m_slices.stop();
    if (m_progress)
        m_progress->hide();
    if (m_store)
        m_store->Save();
    emit finished(m_result, stopped);
    deleteLater();
}
