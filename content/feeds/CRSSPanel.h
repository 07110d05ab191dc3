#pragma once

#include "controls/ITalInterface.h"
#include "core/stores/feeds/CFeedSubscriptions.h"
#include "core/messages/MessageIds.h"
#include "panels/CTreePanelBase.h"

#include <QHash>
#include <QSet>
#include <QTimer>

#include <memory>

class CRSSTreeCtrl;
namespace IconObjectEx {
class SiteIcon;
}
class CTalMenu;
class QToolButton;
class QTreeWidgetItem;

// The feeds side panel ("rss"): New, Delete and Manage buttons over a tree of
// the subscribed feeds with their items. The subscriptions live in section
// 112 of the feeds database and are read when the panel is made; the first
// activation fetches every feed, and a one-second timer fetches each feed
// again when its refresh interval has run out. Fetch results arrive as
// Message::FeedResult (wParam 1 parsed, 0 failed, 3 a new subscription).
class CRSSPanel : public CTreePanelBase, public ITalInterface
{
    Q_OBJECT

public:
    using CRSSProperties = CFeedSubscriptions::CRSSProperties;
    using RefreshRecord = CFeedSubscriptions::Refresh;

    enum { IDD = 234, IDC_NEW = 674, IDC_DELETE = 681, IDC_MANAGE = 1298, IDC_TREE = 1263 };
    // wParam of Message::FeedResult.
    static constexpr int TickMs = 1000;

    explicit CRSSPanel(QWidget *parent = nullptr, bool autoDelete = false);
    ~CRSSPanel() override;

    // The panel's window while one exists.
    static Platform::Hwnd GetFeedsPanelHwnd();
    // The new-feed prompt: asks for a feed's address and refresh (address
    // given or empty) and hands the subscription to the panel; with
    // showPanel the feeds panel comes forward first. Without a panel the
    // subscription is stored for the panel to read when it is made. False
    // when the user cancels.
    static bool PromptNewChannel(const QString &url, bool showPanel);
    // Adds a subscription where it is kept: to the panel when one exists,
    // else to the stored section.
    static bool Subscribe(const RefreshRecord &refresh);

    CRSSTreeCtrl *Tree() const { return m_tree; }
    CFeedSubscriptions &Subscriptions() { return m_store; }
    // The feed's node, null while it is not shown.
    QTreeWidgetItem *FeedNode(const QString &url) const;
    // The subscription that owns a node (a feed, an item or an error line).
    CRSSProperties *OwnerOf(QTreeWidgetItem *node);
    QTreeWidgetItem *CurrentNode() const { return m_current; }
    void SetCurrentNode(QTreeWidgetItem *node) { m_current = node; }
    // How often the refresh timer ticks (0 stops it); each tick counts as a second.
    void SetTickPeriod(int ms);
    // The refresh timer runs: only while the panel is active.
    bool IsTicking() const { return m_timer.isActive(); }
    // One tick of the refresh timer.
    void OnRefreshTick();
    // The context menu enabled for the node, which becomes the current
    // node; null when there is no node.
    CTalMenu *PrepareMenu(QTreeWidgetItem *node);
    // Runs a panel or menu command on the current node.
    bool RunCommand(int command);

    bool Show(int showCommand) override;
    QIcon GetIcon() override;
    bool OnCommand(int command) override;
    // Fetches every feed once, when not loaded yet.
    void Activate() override;
    // Not loaded any more; saves the subscriptions.
    void Deactivate() override;
    // Fetches every feed anew.
    void Refresh() override;

    int Invoke(int sender, int code, void *data) override;
    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override;

private:
    void FollowTicks();
    void StartFetch(const QString &url);
    Platform::LResult OnFeedResult(Message::FeedResultKind kind, Platform::LParam lParam);
    void OnFetchFailed(const CRSSObject::CChannel &channel);
    void OnNewSubscription(const RefreshRecord &refresh);
    void UpdateFeed(const CRSSObject::CChannel &channel, bool error);
    void AddFeedNode(CRSSProperties &subscription);
    void RefreshFeedNode(CRSSProperties &subscription, const CRSSObject::CChannel &channel);
    void AddItemNodes(CRSSProperties &subscription);
    void ApplySiteIcon(CRSSProperties &subscription);
    void ShowSiteIcon(QTreeWidgetItem *node, const QIcon &icon);
    void RequestSiteIcon(const QString &url);
    Platform::LResult OnSiteIcon(const IconObjectEx::SiteIcon *answer);
    void SetNodeText(CRSSProperties &subscription, const QString &text);
    void ShowLoading(CRSSProperties &subscription);
    bool Describe(QTreeWidgetItem *node, QString &text, bool shorten, bool html);
    void ShowMenuAt(const QPoint &point);
    void BuildMenu();
    void Save();

    void OpenItem(bool newWindow);
    void OpenAllItems();
    void RefreshFeed();
    void DeleteFeed();
    void RenameFeed();
    void AddFeedToFavorites();
    void SaveFeedAsSession();
    void EditProperties();
    void ShowDescription();
    void ManageFeeds();

    CRSSTreeCtrl *m_tree = nullptr;
    CFeedSubscriptions m_store;
    QTimer m_timer;
    int m_tickMs = TickMs;
    QTreeWidgetItem *m_current = nullptr;
    std::unique_ptr<CTalMenu> m_menu;
    // The feed each site-icon request was made for, by the request's item.
    QHash<quintptr, QString> m_iconRequests;
    // New subscriptions whose first fetch has not answered yet.
    QSet<QString> m_unconfirmed;
};
