#pragma once

#include "panels/FileListing.h"

#include <QIcon>
#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <QTreeWidget>

#include <memory>

class CTalMenu;
class QLabel;

// A folder of the disk as a tree of folders and files: listing (folders
// first), images by extension, a click opens a file or toggles a folder,
// label editing only when the program starts it, and a drag with the mouse
// that moves entries. What touches the disk or opens something is left to
// the derived trees (sessions, favourites) through the virtual operations.
class CFilesCtrl : public QTreeWidget, public FileListing
{
    Q_OBJECT

public:
    // The parent cursor while listing: a folder entered becomes current.
    struct FilePtr
    {
        QList<QTreeWidgetItem *> stack;
        QTreeWidgetItem *parent = nullptr;
        QTreeWidgetItem *current = nullptr;
        virtual ~FilePtr() = default;
        virtual void Reset()
        {
            stack.clear();
            parent = current = nullptr;
        }
        void Enter(QTreeWidgetItem *item)
        {
            stack.append(parent);
            parent = current;
            current = item;
        }
        void Leave()
        {
            current = parent;
            parent = stack.isEmpty() ? nullptr : stack.takeLast();
        }
    };

    // Image numbers: folders, their open look, shortcuts and sessions; file
    // types from the file-icon cache count from FileTypeImage.
    enum Image { FolderOpenImage = 2, FolderImage = 3, UrlImage = 14, SessionFolderOpenImage = 17, SessionImage = 18,
                 FileTypeImage = 1000 };
    enum ExpandCode { Collapse = 0, ExpandIt = 1, Toggle = 2 };
    static constexpr int TitleLength = 50;

    explicit CFilesCtrl(QWidget *parent = nullptr);
    ~CFilesCtrl() override;

    virtual int Load(const QString &rootPath, const QString &filter, int firstNumber, int lastNumber, bool favourites,
                     bool showFiles);
    virtual int ListFolder(const QString &rootPath, const QString &filter, int firstNumber, int lastNumber,
                           bool showFiles);
    // The item's full path (empty without a record); the record is copied out.
    virtual QString GetItemFile(QTreeWidgetItem *item, WinMsgCom::CFileProperties *record = nullptr) const;
    virtual void ExpandItem(QTreeWidgetItem *item, int code);
    // Marks the item with the image of its kind; the former hot item gets
    // the previous image of its kind back.
    virtual bool SetHotItem(QTreeWidgetItem *item, int folderImage, int fileImage, int previousFolderImage,
                            int previousFileImage);
    virtual void GetItemImages(const WinMsgCom::CFileProperties *record, int &image, int &selected) const;
    virtual QTreeWidgetItem *MoveItem(QTreeWidgetItem *item, QTreeWidgetItem *newParent);
    virtual bool AddFolder(WinMsgCom::CFileProperties &record, FilePtr &cursor);
    virtual bool AddFile(WinMsgCom::CFileProperties &record, FilePtr &cursor);
    virtual void OpenItem(const WinMsgCom::CFileProperties &record);
    // The tip an entry shows under the mouse; none in the base.
    virtual QString TipText(const WinMsgCom::CFileProperties &record) const;
    virtual void ShowContextMenu();
    virtual void BuildContextMenu();
    // The command chosen, 0 when none.
    virtual int TrackContextMenu();
    // A context-menu command of the derived tree.
    virtual void OnCommand(int command);
    virtual bool CanDrag(QTreeWidgetItem *item);
    virtual bool CanDropOn(QTreeWidgetItem *target);
    virtual void RegisterItem(const WinMsgCom::CFileProperties &record);
    virtual void UnregisterItem(const WinMsgCom::CFileProperties &record);
    virtual void OnDropDone();
    virtual bool InsertFileItem(QTreeWidgetItem *parent, WinMsgCom::CFileProperties &record, int image = -1,
                                int selected = -1);
    virtual bool OnLabelChanged(QTreeWidgetItem *item);
    virtual bool SelectAndHighlight(QTreeWidgetItem *item);

    void Clear() override;
    bool OnEntry(WinMsgCom::CFileProperties &record) override;
    void OnFolderEnd() override { m_cursor.Leave(); }

    // The path of the item: the base, then the names of its folders up to
    // (not including) the stop item, then its own name.
    QString GetPath(QTreeWidgetItem *item, QTreeWidgetItem *stop, const QString &base, bool folderSlash) const;
    // Asks before a drop would replace an entry of the target folder.
    bool isDragDropOK(QTreeWidgetItem *dragged, QTreeWidgetItem *target, QTreeWidgetItem *root,
                      const QString &rootPath, const QString &extension);
    // Moves the item with everything below it under the new parent at the
    // index (-1: last); the order of its children stays.
    QTreeWidgetItem *MoveTree(QTreeWidgetItem *item, QTreeWidgetItem *newParent, int index);
    bool IsFolderItem(QTreeWidgetItem *item) const;
    static bool IsAncestor(QTreeWidgetItem *item, QTreeWidgetItem *candidate);
    QTreeWidgetItem *AddRootItem(const QString &label, QTreeWidgetItem *parent);
    bool CreateFolderItem(QTreeWidgetItem *parent, WinMsgCom::CFileProperties &record);
    void BeginRename();
    // Folders before files, then names in the locale's order without regard to case.
    void SortChildren(QTreeWidgetItem *parent);
    void SetRootText(const QString &text) { m_rootText = text; }
    void SetExtensionFilter(const QStringList &filter) { m_filter = filter; }

    // The stored record of an item, null without one.
    const WinMsgCom::CFileProperties *Record(QTreeWidgetItem *item) const;
    WinMsgCom::CFileProperties *MutableRecord(QTreeWidgetItem *item);
    // Removes the item and its sub-tree from the tree and the record map.
    void DeleteTreeItem(QTreeWidgetItem *item);
    QTreeWidgetItem *RootItem() const { return m_rootItem; }
    QTreeWidgetItem *ClickedItem() const { return m_clickedItem; }
    bool IsLoaded() const { return m_loaded; }
    bool IsDragging() const { return m_dragging; }
    bool IsEditing() const { return m_editing; }
    QTreeWidgetItem *DropHighlight() const { return m_dropHilite; }
    // The item being dragged, null outside a drag.
    QTreeWidgetItem *DraggedItem() const { return m_dragItem; }
    int RecordCount() const { return int(m_records.size()); }
    QIcon ImageIcon(int image) const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void commitData(QWidget *editor) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

    // Starts a label edit the program asked for.
    void StartLabelEdit(QTreeWidgetItem *item);
    void SetDropHighlight(QTreeWidgetItem *item);
    void ApplyImages(QTreeWidgetItem *item, const WinMsgCom::CFileProperties *record);

    FilePtr m_cursor;
    QTreeWidgetItem *m_rootItem = nullptr;
    QTreeWidgetItem *m_clickedItem = nullptr;
    QTreeWidgetItem *m_hotItem = nullptr;
    std::unique_ptr<CTalMenu> m_menu;
    QString m_rootPath;
    QString m_rootText;
    QStringList m_filter;
    bool m_favourites = false;

private:
    void BeginDrag(QTreeWidgetItem *item, const QPoint &pos);
    void DragMove(const QPoint &pos);
    void Drop();
    void DropOn(QTreeWidgetItem *dragged, QTreeWidgetItem *target);
    void EndDrag();
    void ClickAt(const QPoint &pos);
    void ForgetSubtree(QTreeWidgetItem *item);

    int m_fileCounter = 0;
    int m_lastNumber = 0;
    bool m_loaded = false;
    int m_excluded = WinMsgCom::CFileProperties::Folder;
    bool m_showFiles = true;
    bool m_menuTracking = false;
    bool m_editAllowed = false;
    bool m_editing = false;
    bool m_committed = false;
    QString m_editText;
    QPointer<QWidget> m_editor;
    QTreeWidgetItem *m_editItem = nullptr;
    bool m_expanding = false;
    bool m_leftDown = false;
    QPoint m_pressPos;
    QTreeWidgetItem *m_pressItem = nullptr;
    bool m_dragging = false;
    QTreeWidgetItem *m_dragItem = nullptr;
    QTreeWidgetItem *m_dropTarget = nullptr;
    QTreeWidgetItem *m_dropHilite = nullptr;
    bool m_noCursor = false;
    QLabel *m_dragImage = nullptr;
};
