#pragma once

#include "core/CFavouritesStore.h"
#include "core/CTalMsg.h"
#include "gui/ITalPanel.h"

#include <QPointer>
#include <QTreeView>

#include <memory>

class CTalMenu;
class QSortFilterProxyModel;

// A tree of the favourites. Every tree shows the one shared store, so an
// add, rename, move or delete in one tree shows in all of them at once.
// Hosts configure it (can it open, does it show only folders, its menu,
// dragging) before it is activated.
class CFavourites : public QTreeView, public ITalPanel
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
    enum OpenHow { OpenHere = 0, OpenNewWindow = 1, OpenFtpSite = 2 };

    explicit CFavourites(QWidget *parent = nullptr, CFavouritesStore *store = nullptr);
    ~CFavourites() override;

    CFavouritesStore &Store() const { return *m_store; }
    void SetOptions(const Options &options);
    const Options &GetOptions() const { return m_options; }
    // Replaces how entries are opened (tests); the main frame's messages otherwise.
    static void SetOpener(Opener opener);
    // The part of a host that names the site: two labels, three under a country code.
    static QString HostDomain(const QString &host);
    // The icon a favourite shows when it shows its site's own.
    static QIcon SiteIcon(const QString &href);

    // The store index of a view row and back.
    QModelIndex StoreIndex(const QModelIndex &viewIndex) const;
    QModelIndex ViewIndex(const QModelIndex &storeIndex) const;
    QModelIndex SelectedEntry() const;
    qint64 GetSelectedSerial() const;
    void SelectEntry(const QModelIndex &storeIndex);

    // Opens a favourite as its address and login ask; false when its address may not be opened.
    bool OpenRecord(const QModelIndex &storeIndex, bool newWindow);
    // Adds the page under the selected folder through the add dialog.
    bool AddToFavorites(const WinMsgCom::TalUrl &page);
    void OnAddCurrentPage();
    void OnNewFolder();
    void OnRename();
    void OnDelete();
    void OnImport();
    void OnExport();
    void OnProperties();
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

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void BuildContextMenu();
    void EnableMenuItems(const QModelIndex &entry);
    void OnActivated(const QModelIndex &viewIndex);
    void SelectStartFolder();

    CFavouritesStore *m_store;
    QSortFilterProxyModel *m_proxy;
    Options m_options;
    std::unique_ptr<CTalMenu> m_menu;
    WinMsgCom::CTalMsg m_link;
    int m_imageIndex = 0;
};
