#pragma once

#include "controls/CReportCtrl.h"
#include "core/records/CFileProperties.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

class CTalMenu;

// A folder of the disk as a tree report: the folder as the root row, its
// entries below it (folders first), and a sub-folder's entries listed only
// when it is first expanded. The item menu opens entries in the browser or
// with the desktop, adds them to the favourites, deletes and renames them;
// deleting and renaming go through the link-safe folder operations.
class CFileManager : public CReportCtrl
{
    Q_OBJECT

public:
    enum Column { NameColumn, SizeColumn, TypeColumn, AttributesColumn, ModifiedColumn, AccessedColumn,
                  CreatedColumn, ColumnCount };
    enum Image { FileImage = 0, FolderOpenImage = 2, FolderImage = 3, FirstTypeImage = 4 };

    explicit CFileManager(QWidget *parent = nullptr);
    ~CFileManager() override;

    // Lists the folder as a new root; false, with an empty view, when it is not a folder.
    bool OpenPath(const QString &path);
    // Lists the folder into the row (null: as a new root).
    bool ListFolder(const QString &path, ReportTreeNode *parent);
    // Lists the root folder again.
    void OnReload();
    // Stops a running listing after its current entry.
    void Stop() { m_stop = true; }
    void ClearItems();
    // Ignored while a listing runs; remembered for the folders listed later.
    bool SortItems(int subItem, bool ascending) override;

    // The item menu off, or folders only, for a view used to pick a folder.
    void SetBrowseOptions(bool menuEnabled, bool foldersOnly);
    // With a handler the item menu starts with Upload, which hands the
    // selection to the FTP side.
    void SetUploadHandler(std::function<void()> handler) { m_upload = std::move(handler); }

    // The item menu's commands on the selected rows; false for a command
    // that is not the menu's or is not enabled for the selection.
    bool RunCommand(int command);
    bool IsCommandEnabled(int command);
    void OnOpen(bool inBrowser);
    void OnAddToFavorites();
    void OnDelete();
    void OnRename();
    // Gives the row's entry the new name; every refusal is shown and changes nothing.
    bool RenameEntry(ReportTreeNode *node, const QString &newName);
    void OnRefreshFolder();

    // Full paths of the selected entries in row order.
    QStringList SelectedPaths();
    QString GetSelectedPath();
    QList<ReportTreeNode *> CollectSelection();
    ReportTreeNode *FindItemByPath(const QString &path, bool foldersOnly = false) const;
    const WinMsgCom::CFileProperties *Entry(ReportTreeNode *node) const;
    static QString FullPath(const WinMsgCom::CFileProperties &entry) { return entry.GetPath(true); }

    ReportTreeNode *RootItem() const { return m_rootItem; }
    QString RootPath() const { return m_rootPath; }
    QString CurrentFolder() const { return m_currentFolder; }
    QString StatusText() const { return m_statusText; }
    bool IsBusy() const { return m_busy; }
    CTalMenu *ItemMenu() const { return m_menu.get(); }

    // The report's clicks: a folder is listed when first expanded, a file
    // opens on a double-click, a right-click shows the item menu.
    int Notify(ReportNotify &n) override;

signals:
    // A listing ended (the folder listed, or a root that could not be opened).
    void listingFinished(const QString &folder, bool listed);
    void statusChanged(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool RequestList(ReportTreeNode *node);
    void OpenItem(ReportTreeNode *node);
    void ShowItemMenu(ReportTreeNode *node);
    void ShowItemStatus(ReportTreeNode *node);
    void BuildItemMenu();
    void EnableItemMenu(ReportTreeNode *node);
    void InitColumns();
    ReportTreeNode *SetRoot(const QString &path);
    ReportTreeNode *AddItem(ReportTreeNode *parent, WinMsgCom::CFileProperties &entry);
    void AddPlaceholder(ReportTreeNode *folder);
    void ListingDone(ReportTreeNode *parent, int count, quint32 totalKB);
    void SortChildren(ReportTreeNode *node);
    void RemoveRow(ReportTreeNode *node);
    int CompareEntries(int item1, int subItem, int item2) const;
    int TypeImage(const QString &extension);
    void SetStatus(const QString &text);
    int ItemIndex(ReportTreeNode *node) const { return Model().GetTreeItemIndex(node); }

    std::map<ReportTreeNode *, WinMsgCom::CFileProperties> m_entries;
    std::unique_ptr<CTalMenu> m_menu;
    std::function<void()> m_upload;
    QList<ReportTreeNode *> m_selection;
    QList<QIcon> m_images;
    QHash<QString, int> m_typeImages;
    QString m_rootPath;
    QString m_currentFolder;
    QString m_statusText;
    ReportTreeNode *m_rootItem = nullptr;
    int m_sortColumn = NameColumn;
    bool m_sortAscending = true;
    bool m_busy = false;
    bool m_stop = false;
    bool m_menuEnabled = true;
    bool m_foldersOnly = false;
};
