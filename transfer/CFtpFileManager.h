#pragma once

#include "core/messages/CTalMsg.h"
#include "core/net/CTalFtpFileFind.h"
#include "core/records/CFileProperties.h"
#include "core/records/TalLogin.h"
#include "platform/MessageReceiver.h"
#include "transfer/ILocalFolderView.h"

#include <QIcon>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace Platform {
class FtpClient;
}
class CTalMenu;
class QLabel;
class QStackedLayout;
class QThread;
class QTreeWidget;
class QTreeWidgetItem;

// The file view of a web window: an FTP site as a tree of folders and files
// (FTP mode) or a folder of the disk through the local folder list (local
// mode). Connecting and listing run on worker threads that hand their
// results to the view's thread; the commands of the item menu (new folder,
// delete, rename) use the view's own connection on the view's thread.
class CFtpFileManager : public QWidget, public Platform::MessageReceiver, public WinMsgCom::CTalMsg
{
    Q_OBJECT

public:
    using FtpLogin = WinMsgCom::TalProperties::FtpLogin;
    using LocalViewMaker = std::function<std::unique_ptr<ILocalFolderView>(QWidget *parent)>;

    // Without a maker a local folder shows only its path.
    static void SetLocalViewMaker(LocalViewMaker maker);

    // Ten minutes without a listing close a connection that does not reconnect by itself.
    static constexpr int DefaultIdleTimeoutMs = 600000;
    // One real keep-alive command every this many ticks.
    static constexpr int KeepAliveTicks = 60;

    // The columns of a row.
    enum Column { NameColumn, SizeColumn, TypeColumn, AttributesColumn, ModifiedColumn, ColumnCount };

    explicit CFtpFileManager(QWidget *parent = nullptr);
    ~CFtpFileManager() override;

    bool Create(QWidget *parent);
    // A file view made and created as a child of parent; null when it cannot be.
    static std::unique_ptr<CFtpFileManager> Make(QWidget *parent);
    // The browse set-up: who hears of a selected folder, whether rows have
    // a menu and whether files are listed.
    void SetBrowseOptions(bool itemMenu, bool foldersOnly);

    // A site opened when the window starts, or later.
    bool OpenSite(const FtpLogin &login);
    bool OpenFtp(const FtpLogin &login);
    // Closes, clears and connects anew with the login.
    bool Open(const FtpLogin &login);
    // Local mode: the folder through the local folder list.
    void OpenLocal(const QString &path);
    // The local list ended a listing of the folder, under the root it shows:
    // the window's caption, its task-bar tab and the status bar's computer
    // zone tell of the local folder.
    void ReportLocalListing(const QString &root, const QString &folder, bool listed);
    // The address the view shows: the site's host text or the local folder.
    QString GetLocation() const;
    // When the window becomes the active one: the bars show the view's
    // address and busy state, and the view takes the focus.
    void RefreshFrameState();

    // Lists the server folder into the row (null: the site's root row) on a worker.
    bool RequestFtpList(const QString &path, QTreeWidgetItem *item);
    bool Reconnect();
    void Close();
    bool SetConnectTimeout(int milliseconds);
    // The keep-alive tick: 1 in FTP mode while connected, else 0.
    int OnKeepAlive();
    bool IsConnected() const;
    bool IsFtpMode() const { return m_ftpMode; }
    bool IsBusy() const { return m_busy; }
    bool HasConnection() const { return m_client != nullptr; }

    // The commands of the item menu, run on the selected rows.
    bool RunCommand(int command);
    void OnDelete();
    void OnRename();
    void OnNewFolder();
    void OnRefresh();
    void OnUploadFiles();
    void OnDownload();
    void OnAddToFavorites();
    void OnLoginManager();
    bool UploadFiles(const QStringList &localPaths, const QString &serverFolder);
    // Local files dropped on a row (null: no row): asks, then uploads them.
    void OnDropFiles(const QStringList &localPaths, QTreeWidgetItem *target);
    // The server folder that files dropped on the row go to: a folder row's
    // own, a file row's folder, else the root row's, else "/".
    QString DropDestination(const QTreeWidgetItem *target) const;

    QTreeWidget *Tree() const { return m_tree; }
    QTreeWidgetItem *RootItem() const;
    QTreeWidgetItem *FindItemByPath(const QString &path) const;
    // The server path of a row; empty for a row without an entry.
    static QString ItemPath(const QTreeWidgetItem *item);
    static bool IsFolderItem(const QTreeWidgetItem *item);
    // The record of a listed row: its name, folder, size, kind and the time
    // the server gave (now when it gave none).
    static WinMsgCom::CFileProperties ListedEntry(const QTreeWidgetItem *entry);
    // The state the item menu is enabled for (FtpViewRules).
    int MenuState(const QTreeWidgetItem *item) const;
    QString GetSelectedPath() const;
    QString CurrentFolder() const { return m_currentFolder; }
    const FtpLogin &Login() const { return m_login; }
    QString LastStatus() const { return m_status; }

    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override;

signals:
    // A listing ended, with rows (listed) or without.
    void listingFinished(const QString &folder, bool listed);
    void connectFinished(bool connected);
    // A folder row was selected (its server path).
    void folderSelected(const QString &path);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    struct ListResult;

    void Connect();
    void OnConnected(std::shared_ptr<Platform::FtpClient> client, const QString &error, bool loginRefused = false);
    void OnListed(const ListResult &result);
    // A folder whose listing could not be had: no rows, the status and the reason told.
    void ShowUnlisted(QTreeWidgetItem *item, const QString &folder, const QString &status, const QString &reason);
    // The status line's count of the folder's rows and their size.
    void ShowFolderStatus(const QTreeWidgetItem *folder);
    // A row added to the folder the status line counts is counted with it.
    void FollowAddedRow(const QTreeWidgetItem *folder);
    void OnKeepAliveAnswer(bool alive, bool lost);
    void StartWorker(std::function<void()> work);
    void ShowBusy(bool busy);
    void SetStatus(const QString &text);
    // The window's task-bar tab: the login's caption, the server folder under
    // it, and the site that groups it with others (from the connecting on).
    void ReportTaskStatus(const QString &serverFolder);
    // The task-bar tab's record: its caption and address ("caption\naddress"),
    // the name that groups it and its picture.
    void ReportTaskRecord(const QString &text, const QString &group, int image);
    void ClearItems();
    QTreeWidgetItem *SetRoot(const QString &path);
    QTreeWidgetItem *AddEntry(QTreeWidgetItem *parent, const QString &folder, const FtpEntry &entry);
    QTreeWidgetItem *NewRow(const QString &folder, const FtpEntry &entry) const;
    std::vector<const FtpEntry *> ShownInOrder(const QList<FtpEntry> &entries) const;
    static void AddPlaceholder(QTreeWidgetItem *folder);
    void SortChildren(QTreeWidgetItem *parent);
    void OnExpanded(QTreeWidgetItem *item);
    void ShowItemMenu(QTreeWidgetItem *item, const QPoint &at);
    void BuildFtpMenu();
    QList<QTreeWidgetItem *> SelectedEntries() const;
    // The connection answers; otherwise offers to connect again. False when the command cannot go on.
    bool ConnectionTest();
    // Removes what the server folder holds, depth first; false at the first failure (already told).
    bool DeleteContents(const QString &path);
    void PostServerError(const QString &fallback);
    void RemoveRow(QTreeWidgetItem *item);
    void ShowLocal(bool local);
    // The address bar shows the address, while this view's window is the active one.
    void SetAddressBar(const QString &label, const QString &href, const QString &domain);
    QString ServerAddress() const;

    QStackedLayout *m_stack = nullptr;
    QTreeWidget *m_tree = nullptr;
    QLabel *m_localLabel = nullptr;
    // The pictures of the rows, one per kind, shared by every row.
    const QIcon m_siteIcon;
    const QIcon m_folderIcon;
    const QIcon m_fileIcon;
    std::unique_ptr<ILocalFolderView> m_localView;
    std::unique_ptr<CTalMenu> m_menu;
    FtpLogin m_login;
    std::shared_ptr<Platform::FtpClient> m_client;
    QPointer<QThread> m_worker;
    QString m_location;
    QString m_localPath;
    // The local folder listed last: the root or a sub-folder opened in the list.
    QString m_localFolder;
    QString m_serverName;
    QString m_serverFolder;
    QString m_currentFolder;
    QString m_status;
    // The folder whose rows the status line counts, by its path.
    QString m_statusFolder;
    // The row whose listing ran last, by its path; empty with m_listingRoot for the root.
    QString m_listingPath;
    bool m_listingRoot = true;
    int m_idleTimeoutMs = DefaultIdleTimeoutMs;
    int m_idleTicks = 0;
    // Grows with every close: a worker's answer for an older connection is dropped.
    int m_generation = 0;
    bool m_ftpMode = false;
    bool m_connected = false;
    bool m_busy = false;
    bool m_hidden = false;
    bool m_itemMenu = true;
    bool m_foldersOnly = false;
    std::atomic<bool> m_stop{false};
};
