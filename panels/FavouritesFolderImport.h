#pragma once

#include "core/stores/favourites/CFavouritesStore.h"

#include <QFileInfo>
#include <QList>
#include <QObject>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTimer>

class QProgressDialog;
class QWidget;

// Imports a folder of shortcut files into the favourites a slice at a time
// on the event loop, with a progress dialog whose Cancel stops it: ten
// thousand shortcuts take seconds, and the window keeps answering
// meanwhile. What came in before a stop stays; the store is saved at the end.
class FavouritesFolderImport : public QObject
{
    Q_OBJECT
public:
    // Entries taken between two turns of the event loop.
    static constexpr int SliceSize = 100;

    FavouritesFolderImport(CFavouritesStore &store, const QModelIndex &target, const QString &path, QWidget *owner);
    ~FavouritesFolderImport() override;

    // Lists the folder and begins; finished follows, also for an empty folder.
    void Start();
    int Total() const { return int(m_entries.size()); }

signals:
    // stopped: the person's Cancel (or the program's end) cut it short.
    void finished(const CFavouritesStore::FolderImport &result, bool stopped);

private:
    struct Entry
    {
        QFileInfo file;
        // The entry's folder in the list, -1 for the import's target.
        int parent = -1;
    };

    void List(const QString &folder, int parent, int depth);
    void RunSlice();
    void Take(int at);
    void Finish(bool stopped);

    QPointer<CFavouritesStore> m_store;
    QPersistentModelIndex m_target;
    QDir m_root;
    QList<Entry> m_entries;
    // The folder each listed subfolder became, by its place in the list.
    QList<QPersistentModelIndex> m_folders;
    int m_next = 0;
    CFavouritesStore::FolderImport m_result;
    QPointer<QProgressDialog> m_progress;
    QTimer m_slices;
    bool m_finished = false;
};
