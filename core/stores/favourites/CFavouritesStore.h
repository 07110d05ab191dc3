#pragma once

#include "core/records/CFileProperties.h"
#include "core/records/TalUrl.h"
#include "core/storage/XmlLine.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// The user's favourites: the nested folders and favourites of section 102 of
// the favourites database, as one model that every favourites tree shows.
// Each edit changes the in-memory lines of the section at once, so the
// favourites menu sees it before the file is written; a full save rebuilds
// the section from the model and writes the file once.
class CFavouritesStore : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Kind { AddKind = 0, UpdateKind = 1, DeleteKind = 2 };
    enum Role { SerialRole = Qt::UserRole + 1, FolderRole, RootRole, SystemFolderRole, HrefRole, SiteIconRole };
    // Answers of the overwrite question while exporting.
    enum Overwrite { OverwriteYes, OverwriteYesToAll, OverwriteNo, OverwriteNoToAll, OverwriteCancel };

    static constexpr int TitleLength = 50;
    static const QString BeginTag;
    static const QString EndTag;
    static const QString ItemPrefix;
    static const QString SystemFolderType;
    static const QString FolderId;
    static const QString FavouriteId;
    static const QString StoreExtension;
    static const QString MimeType;

    // Writes the document's file and has it enciphered; an error text on failure.
    using Committer = std::function<bool(QString &error)>;
    // Asked before an export writes a shortcut file: for one favourite
    // always, without the "to all" answers; within a folder only when the
    // file exists, with them.
    using OverwriteQuestion = std::function<Overwrite(const QString &path, bool toAll)>;
    // Hands the changed entry to the favourites menu; the callee owns the copy.
    using MenuNotice = std::function<void(int kind, WinMsgCom::CFileProperties *copy)>;

    explicit CFavouritesStore(QObject *parent = nullptr);
    ~CFavouritesStore() override;

    // The program-wide store that every favourites tree shows.
    static CFavouritesStore &Shared();

    // The lines edited and saved; the favourites database unless set (not owned).
    void SetDocument(XmlObj::Lines *document) { m_document = document; }
    XmlObj::Lines *Document() const;
    void SetCommitter(Committer committer) { m_committer = std::move(committer); }
    static void SetMenuNotice(MenuNotice notice);

    // The folder of Internet shortcut files the menus and imports use; the
    // "favorites" folder of the data folder unless the user named another.
    static QString FavouritesFolder();
    static bool SetFavouritesFolder(const QString &folder);

    bool Load();
    void Unload();
    bool IsLoaded() const { return m_loaded; }
    bool IsDirty() const { return m_dirty; }
    void SetDirty() { m_dirty = true; }
    // Rebuilds the section from the model and writes the file, when dirty.
    bool Save();
    // Writes the in-memory lines as they are.
    bool CommitStore();
    QString LastError() const { return m_lastError; }

    qint64 NewSerial() const;

    QModelIndex RootIndex() const;
    QModelIndex IndexOfSerial(qint64 serial) const;
    WinMsgCom::CFileProperties Record(const QModelIndex &index) const;
    bool IsFolder(const QModelIndex &index) const;
    bool IsRoot(const QModelIndex &index) const;
    bool IsSystemFolder(const QModelIndex &index) const;
    bool IsInsideSystemFolder(const QModelIndex &index) const;
    // The folder a new entry goes to for this selection: the root for none
    // or the system favourites folder, the parent for a favourite.
    QModelIndex TargetFolder(const QModelIndex &selected) const;
    // The favourite of that name in the folder itself, letter case aside;
    // invalid when there is none.
    QModelIndex FindFavourite(const QModelIndex &folder, const QString &name) const;

    // Adds a favourite or folder under the folder (the root when invalid);
    // the record gets a serial when it has none.
    QModelIndex InsertRecord(const WinMsgCom::CFileProperties &record, const QModelIndex &parent, bool flush = true);
    // Adds a new folder where new folders go: first in its folder, and in
    // the root just after the system favourites folder.
    QModelIndex InsertNewFolder(const WinMsgCom::CFileProperties &record, const QModelIndex &parent);
    // Replaces the entry's record; the line is rewritten in place.
    bool UpdateRecord(const QModelIndex &index, const WinMsgCom::CFileProperties &record);
    bool Rename(const QModelIndex &index, const QString &label);
    // One more hit, last active now.
    bool Touch(const QModelIndex &index);
    // Removes the entry with its subtree, from the model and from the lines.
    bool RemoveEntry(const QModelIndex &index);
    // Moves the entry (with its subtree) to the end of the folder; moved
    // folders get new serials, favourites keep theirs.
    QModelIndex MoveEntry(const QModelIndex &index, const QModelIndex &newParent);
    bool CanMove(const QModelIndex &index, const QModelIndex &newParent) const;

    // Imports the section 102 of another favourites file under the folder.
    bool ImportFile(const QModelIndex &target, const QString &path);
    // What an import from a folder brought in: the number of favourites
    // added, the files passed over (by their path in the folder) that hold
    // no address a favourite can open, and those passed over unread as far
    // larger than any shortcut (with their size).
    struct FolderImport
    {
        int added = 0;
        QStringList skipped;
        QStringList tooLarge;
    };
    // A shortcut file is a few lines: a larger one is not read.
    static constexpr qint64 ShortcutSizeLimit = 64 * 1024;
    // How deep an import goes into subfolders, so a folder linked into itself ends.
    static constexpr int MaxImportDepth = 32;
    // Imports a folder of Internet shortcut files, subfolders as folders.
    FolderImport ImportFolder(const QModelIndex &target, const QString &path);
    // One entry of an import, for an import a step at a time: what a folder
    // holds in the order the import takes it (subfolders first, by name);
    // a subfolder made a folder under the target (its index); a shortcut
    // file made a favourite there, or passed over into the result, named by
    // its path below the import's root.
    static QFileInfoList ImportEntries(const QString &folder);
    QModelIndex ImportSubfolder(const QModelIndex &target, const QFileInfo &folder);
    void ImportShortcut(const QModelIndex &target, const QFileInfo &file, const QDir &root, FolderImport &result);
    // Writes the entry (a favourite, or a folder with its subtree) as
    // Internet shortcut files into the folder; -1 when cancelled or the
    // folder cannot be made, else the number of files written.
    int Export(const QModelIndex &index, const QString &folder, const OverwriteQuestion &question = {});

    // The disk entry a favourite or folder inside the system favourites
    // folder stands for: the favourites folder plus one safe name per level.
    // Empty outside it, for the system folder itself, and when the path
    // would leave the favourites folder (through a link as well).
    QString DiskPath(const QModelIndex &index) const;
    // Whether the path lies inside the folder, also once the links on its
    // way are resolved; the path's own last part may itself be a link.
    static bool IsInsideFolder(const QString &path, const QString &folder);

    // Every favourite or folder whose name or address contains the text.
    QList<WinMsgCom::TalUrl> SearchRecords(const QString &text) const;

    // Only http, https, ftp and file addresses are opened from favourites.
    static bool IsOpenableAddress(const QString &address);
    // The name of an entry as one safe file-name component.
    static QString ExportName(const QString &label);

    // The entry's picture changed (its site's icon arrived).
    void NotifyIconChanged(const QModelIndex &index) { emit dataChanged(index, index, {Qt::DecorationRole}); }

    // The section's lines as a full save writes them, without indentation.
    XmlObj::Lines WriteItems() const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

signals:
    // A commit did not reach the disk or the launcher; the store stays unsaved.
    void saveFailed(const QString &why);

private:
    struct Node
    {
        WinMsgCom::CFileProperties record;
        Node *parent = nullptr;
        std::vector<std::unique_ptr<Node>> children;
        bool system = false;
        int Row() const;
    };

    Node *NodeOf(const QModelIndex &index) const;
    QModelIndex IndexOf(const Node *node) const;
    void Clear();
    bool ParseLines(const XmlObj::Lines &section, Node *target, bool outside);
    Node *AddNode(Node *parent, const WinMsgCom::CFileProperties &record, int row = -1);
    QModelIndex InsertAt(const WinMsgCom::CFileProperties &source, const QModelIndex &parent, int row);
    void MapSubtree(Node *node, bool map);
    bool InSystem(const Node *node) const;
    void WriteTree(XmlObj::Lines &out, const Node *node, const QString &indent) const;
    bool ApplyToStore(const WinMsgCom::CFileProperties &record, const Node *parent, int kind);
    void NotifyMenu(int kind, const WinMsgCom::CFileProperties &record, const Node *parent);
    bool InsertStoreLines(const WinMsgCom::CFileProperties &record, const Node *parent);
    bool UpdateStoreLine(const WinMsgCom::CFileProperties &record, const Node *parent);
    bool DeleteStoreLines(const WinMsgCom::CFileProperties &record, const Node *parent);
    bool FindParentLine(const Node *parent, std::list<QString>::iterator &at, QString &indent) const;
    std::list<QString>::iterator SectionEnd() const;
    void RenewSerials(Node *node);
    void AddMovedLines(Node *node);
    void ImportFolderLevel(const QModelIndex &target, const QDir &root, const QString &path, int depth,
                           FolderImport &result);
    int ExportNode(const Node *node, const QString &folder, const OverwriteQuestion &question, int &decision);
    int ExportOne(const Node *node, const QString &folder, const OverwriteQuestion &question);
    static QString ShortcutPath(const Node *node, const QString &folder);
    bool WriteShortcut(const Node *node, const QString &folder, const OverwriteQuestion &question, int &decision);
    bool Fail(const QString &why);
    QString DiskPathOf(const Node *node) const;
    void FollowOnDisk(const Node *node, const QString &from, const QString &to);

    std::unique_ptr<Node> m_root;
    QHash<qint64, Node *> m_serials;
    XmlObj::Lines *m_document = nullptr;
    Committer m_committer;
    bool m_loaded = false;
    bool m_dirty = false;
    QString m_lastError;
};
