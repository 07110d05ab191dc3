#pragma once

#include "core/messages/CTalMsg.h"
#include "core/stores/favourites/CFavouritesStore.h"
#include "gui/ITalPanel.h"
#include "panels/IPanelTree.h"
#include "platform/MessageReceiver.h"

#include <QPointer>
#include <QTreeView>

#include <memory>

class CTalMenu;
class QSortFilterProxyModel;
namespace IconObjectEx {
class SiteIcon;
}

// A tree of the favourites. Every tree shows the one shared store, so an
// add, rename, move or delete in one tree shows in all of them at once.
// Hosts configure it (can it open, does it show only folders, its menu,
// dragging) before it is activated. Favourites show their sites' icons,
// which the tree asks of the monitor (through the main frame) and passes on
// to the favourites menu.
class CFavourites : public QTreeView, public ITalPanel, public IPanelTree, public Platform::MessageReceiver
{
    Q_OBJECT

public:
    struct Options
    {
        qint64 startFolder = 0;
        bool foldersOnly = false;
        bool canOpen = true;
        bool hasMenu = true;
        bool canDrag = true;
    };

    // How an entry is opened: in the current window, in a new one, or as an FTP site.
    using Opener = std::function<void(int how, const WinMsgCom::CFileProperties &record)>;
    enum OpenHow { OpenHere = 0, OpenNewWindow = 1, OpenFtpSite = 2, OpenPopup = 3, OpenWithLogin = 4 };
    // Opens several addresses at once, each in a window of its own.
    using ListOpener = std::function<void(const QStringList &addresses)>;

    explicit CFavourites(QWidget *parent = nullptr, CFavouritesStore *store = nullptr);
    ~CFavourites() override;

    CFavouritesStore &Store() const { return *m_store; }
    void SetOptions(const Options &options);
    const Options &GetOptions() const { return m_options; }
    // Replaces how entries are opened (tests); the main frame's messages otherwise.
    static void SetOpener(Opener opener);
    static void SetListOpener(ListOpener opener);
    // The part of a host that names the site: two labels, three under a country code.
    static QString HostDomain(const QString &host);
    // The host part of an address, in lower case.
    static QString UrlHost(const QString &address);
    // The icon a favourite shows when it shows its site's own.
    static QIcon SiteIcon(const QString &href);
    // The icon of the address's site in the local icon cache, by its domain
    // and else by its host; null when there is none. Never asks the network.
    static QIcon StoredSiteIcon(const QString &address);
    // Forgets the site icons found so far (tests).
    static void ForgetSiteIcons();

    // Shows the icons known already and asks the monitor for the others:
    // one request for a single favourite, else one list for them all.
    void RequestSiteIcons(const QModelIndexList &entries, bool single);
    void RequestAllSiteIcons();

    // The store index of a view row and back.
    QModelIndex StoreIndex(const QModelIndex &viewIndex) const;
    QModelIndex ViewIndex(const QModelIndex &storeIndex) const;
    QModelIndex SelectedEntry() const;
    qint64 GetSelectedSerial() const;
    void SelectEntry(const QModelIndex &storeIndex);

    // Opens a favourite as its address and login ask; false when its address may not be opened.
    bool OpenRecord(const QModelIndex &storeIndex, bool newWindow);
    // Adds the page under the selected folder through the add dialog; a
    // name already in the chosen folder is replaced, or chosen anew, as the
    // person answers.
    bool AddToFavorites(const WinMsgCom::TalUrl &page);
    void OnAddCurrentPage();
    // Adds the pages under a folder chosen in the dialog, one favourite each.
    bool AddOpenWindows(const QList<WinMsgCom::TalUrl> &pages);
    void OnAddOpenWindows();
    void OnOpenInPopup();
    // Opens the favourites of the folder (and of its subfolders when
    // recursive), one more hit each; the number of addresses opened.
    int OpenAll(const QModelIndex &folder, bool recursive);
    // Asks for the folder and whether its subfolders count, then opens them.
    void OpenAllChosen();
    void OnNewFolder();
    void OnRename();
    void OnDelete();
    void OnImport();
    // Imports the folder of shortcuts under the target, a slice at a time
    // with a progress dialog, and tells what came in and what was passed over.
    void ImportFolder(const QModelIndex &target, const QString &path);
    void ShowImportSummary(const CFavouritesStore::FolderImport &result, bool stopped);
    void OnExport();
    void OnProperties();
    // What Properties says of a folder: its entries, favourites and folders.
    QString FolderSummary(const QModelIndex &folder) const;
    void OnOpenAll();
    bool OnCommand(int command) override;

    bool Create(QWidget *parent, ITalInterface *owner, const QRect &rect, int panelId) override;
    bool Close() override { return true; }
    bool Show(int showCommand) override;
    void Move(const QRect &rect) override { setGeometry(rect); }
    QIcon GetIcon() override;
    void SetAnimate(bool) override {}
    int GetImageIndex() const override { return m_imageIndex; }
    void SetImageIndex(int index) override { m_imageIndex = index; }
    QString GetLabel() const override;
    void SetGUIStyle(const GUIStyle &) override {}
    // Loads the shared store when no tree has.
    void Activate() override;
    void Deactivate() override;
    void Refresh() override;
    QWidget *Widget() override { return this; }

    // Takes the monitor's site icons (Status, 2031).
    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void CollectUrls(const QModelIndex &folder, bool recursive, QStringList &addresses);
    // Selects a favourite just added or replaced, saves and asks for its icon.
    bool StoreAdded(const QModelIndex &entry);
    void BuildContextMenu();
    void EnableMenuItems(const QModelIndex &entry);
    void OnActivated(const QModelIndex &viewIndex);
    void OnClicked(const QModelIndex &viewIndex);
    void SelectStartFolder();
    bool ApplyCachedSiteIcon(const QModelIndex &entry);
    Platform::LResult OnSiteIcon(const IconObjectEx::SiteIcon *answer);

    CFavouritesStore *m_store;
    QSortFilterProxyModel *m_proxy;
    Options m_options;
    // Between the second press of a double click and its release: no click.
    bool m_doubleClicked = false;
    std::unique_ptr<CTalMenu> m_menu;
    WinMsgCom::CTalMsg m_link;
    int m_imageIndex = 0;
};
