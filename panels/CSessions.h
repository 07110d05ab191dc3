#pragma once

#include "panels/CDirManagement.h"
#include "panels/CFilesCtrl.h"
#include "panels/IPanelTree.h"

#include <functional>

// The sessions folder as a tree: its sub-folders and the session files
// (".tal") in them. Opening a session brings its pages back; new folder,
// rename, delete, drag and import change the folder on disk.
class CSessions : public CFilesCtrl, public IPanelTree
{
    Q_OBJECT

public:
    explicit CSessions(QWidget *parent = nullptr);

    // The sessions folder as the options say, with a trailing "/"; the
    // program sets where the options keep it (the default folder without).
    using FolderSource = std::function<QString()>;
    static void SetFolderSource(FolderSource source);
    static QString SessionsFolder();
    // Where a session file dialog starts: where the last one went while that
    // lies in the sessions folder, else the sessions folder itself.
    static QString DialogFolder(const QString &last);

    void LoadTree();
    // The panel's part: loads on activation, empties on deactivation.
    void Activate() override;
    void Deactivate() override;
    void Refresh() override;
    bool IsActive() const { return m_active; }

    QString GetItemPath(QTreeWidgetItem *item, bool withExtension) const;
    // The folder a new entry goes into, and its path with a trailing "/".
    QTreeWidgetItem *GetTargetFolder(QTreeWidgetItem *item, QString *path = nullptr) const;
    QTreeWidgetItem *FindChildByPath(const QString &path, QTreeWidgetItem *parent) const;
    QTreeWidgetItem *FindByPath(const QString &path) const;
    // Takes a session file into the selected folder: copied (asking before it
    // replaces one there) unless quiet, when it lies there already.
    bool AddSessionFile(const QString &path, bool quiet);
    void EnableMenuItems(QTreeWidgetItem *item);

    // The context menu's commands, also reachable from the panel's buttons.
    void OnCommand(int command) override;
    void OpenCommand();
    void ImportCommand();
    void NewFolderCommand();
    void DeleteCommand();
    void RenameCommand();
    void PropertiesCommand();

    void GetItemImages(const WinMsgCom::CFileProperties *record, int &image, int &selected) const override;
    QTreeWidgetItem *MoveItem(QTreeWidgetItem *item, QTreeWidgetItem *newParent) override;
    void OpenItem(const WinMsgCom::CFileProperties &record) override;
    QString TipText(const WinMsgCom::CFileProperties &record) const override;
    void ShowContextMenu() override;
    void BuildContextMenu() override;
    bool CanDrag(QTreeWidgetItem *item) override;
    bool CanDropOn(QTreeWidgetItem *target) override;
    bool OnLabelChanged(QTreeWidgetItem *item) override;

    // Whether an address from a file may be opened: only web and file addresses.
    static bool IsOpenableAddress(const QString &address);
    // Why a session's window cannot be opened again, in the words the person
    // is told; empty when it can. A local folder window is kept as its bare
    // path, which opens as long as the folder is there.
    static QString EntryRefusal(const QString &address);

private:
    bool CopyWhole(const QString &source, const QString &destination);
    void RestoreName(QTreeWidgetItem *item, WinMsgCom::CFileProperties &record);
    // Removes the entry of the path from disk and tree; false when the user keeps it.
    bool DeleteEntryAt(const QString &path, QTreeWidgetItem *parent);
    void ShowFolderProperties(QTreeWidgetItem *item);

    CDirManagement m_dir;
    bool m_active = false;
};
