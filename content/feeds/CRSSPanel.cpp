/*
 * Shows the subscribed feeds as a tree and keeps it in step with the subscription list in m_store.
 * A fetch started by StartFetch reports to the panel's window handle; messageProc passes its
 * result to OnFeedResult, which updates the stored channel and then the feed's node. The feed's
 * address links the parts: each top node carries it, and code that has waited for a dialog or a
 * fetch looks the subscription and node up by it again. Menu and button commands meet in
 * RunCommand, and those that need a node start from m_current, so it must never outlive the row it
 * points to. Fetch results change the tree only while the panel is active.
 */
#include "content/feeds/CRSSPanel.h"

#include "content/feeds/CRSSInfoDlg.h"
#include "content/feeds/CRSSManagerDlg.h"
#include "content/feeds/CRSSTreeCtrl.h"
#include "content/feeds/FeedCommands.h"
#include "content/feeds/FeedItemRow.h"
#include "controls/CMessageBox.h"
#include "controls/MessageBoxes.h"
#include "core/messages/CommandIds.h"
#include "core/messages/FeedMessages.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/MessageIds.h"
#include "core/messages/MonitorMessages.h"
#include "core/messages/PanelMessages.h"
#include "core/messages/PostErrorMsg.h"
#include "core/messages/RecordPost.h"
#include "core/program/CRegistry.h"
#include "core/program/ProgramEnd.h"
#include "core/records/ListEx.h"
#include "core/storage/CDatabaseManager.h"
#include "core/stores/feeds/CRSS.h"
#include "core/text/TextIds.h"
#include "core/threads/SiteIcon.h"
#include "core/windows/IWebWindows.h"
#include "core/windows/MainFrameState.h"
#include "core/windows/TargetWindows.h"
#include "gui/CTalMenu.h"
#include "gui/LivePanel.h"
#include "panels/CFavourites.h"
#include "platform/Messenger.h"
#include "webview/CTalView.h"

#include <QCursor>
#include <QToolButton>

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

using Platform::LParam;
using Platform::LResult;
using Platform::WParam;
using CChannel = CRSSObject::CChannel;
using CItem = CRSSObject::CItem;
namespace Menu = Command::FeedsMenu;

namespace {

// The top node's data: the feed's address.
constexpr int UrlRole = Qt::UserRole + 1;

// Feeds are the top-level nodes, with item rows and error lines below them, so climbing to the
// root gives the feed of any row. Null in gives null out.
QTreeWidgetItem *topOf(QTreeWidgetItem *node)
{
    while (node && node->parent())
        node = node->parent();
    return node;
}

// The text stands in front of the feed's usual label, in the form "[ text... ] label". It is put
// on the node alone and not in the channel, so setting the plain label again takes it away.
QString loadingText(const CChannel &channel)
{
    return QStringLiteral("[ ") + GetLangString(Text::FeedUpdating) + QStringLiteral("... ] ")
           + channel.GetLabel(true);
}

// Subscriptions stored while no panel existed whose first fetch is still
// to come: the panel made next treats them as new.
QSet<QString> &storedWithoutPanel()
{
    // Shared by the static Subscribe, which fills it, and the constructor, which empties it. It
    // lives as long as the program but is not written to disk.
    static QSet<QString> urls;
    return urls;
}

// Any value other than FeedImage gets the plain text picture, so item rows and error lines share
// it until a site icon arrives.
QIcon nodeIcon(int image)
{
    if (image == CRSSTreeCtrl::FeedImage)
        return FeedCommands::PanelImage(CRSSTreeCtrl::FeedImage);
    return QIcon(QStringLiteral(":/gui/pictures/16/text-x-generic.png"));
}

} // namespace

// Builds the buttons and the tree, then reads the subscriptions. No fetch starts here and the tree
// stays empty: nodes appear once Activate has fetched the feeds and their results come in.
CRSSPanel::CRSSPanel(QWidget *parent, bool autoDelete) : CTreePanelBase(parent, autoDelete)
{
    setObjectName(QStringLiteral("CRSSPanel"));
    m_label = GetLangString(Text::FeedsPanel);
    AddButton(IDC_NEW, QStringLiteral("window-new"), Text::AddFeed)->setText(GetLangString(Text::New));
    AddButton(IDC_DELETE, QStringLiteral("window-close"), Text::DeleteFeed)->setText(GetLangString(Text::Delete));
    AddButton(IDC_MANAGE, QStringLiteral("emblem-system"), Text::ManageFeeds);
    for (const int id : {IDC_NEW, IDC_DELETE})
        Button(id)->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_tree = new CRSSTreeCtrl(this);
    m_tree->SetOwner(this);
    SetTree(m_tree, IDC_TREE);
    createHandle();
    // A failed load without an error text is not reported; the panel then goes on with whatever
    // the store holds.
    if (!m_store.Load() && !m_store.LastError().isEmpty())
        PostErrorMsg(m_store.LastError());
    // Addresses that are no longer in the store are passed over, so m_unconfirmed starts with
    // stored feeds alone.
    for (const QString &url : std::as_const(storedWithoutPanel())) {
        if (m_store.Find(url))
            m_unconfirmed.insert(url);
    }
    // Emptied once taken over, so that a panel made later does not treat these feeds as new a
    // second time.
    storedWithoutPanel().clear();
    connect(&m_timer, &QTimer::timeout, this, &CRSSPanel::OnRefreshTick);
}

CRSSPanel::~CRSSPanel()
{
    m_timer.stop();
    Save();
    destroyHandle();
}

// Gives 0 when there is no panel; Subscribe relies on that to choose between asking the panel and
// writing to the store itself.
Platform::Hwnd CRSSPanel::GetFeedsPanelHwnd()
{
    const CRSSPanel *panel = LivePanel<CRSSPanel>();
    return panel ? panel->handle() : 0;
}

// ---- the side panels' page --------------------------------------------------

bool CRSSPanel::Show(int showCommand)
{
    // The base reports whether the panel was visible before the call. The fade therefore runs on a
    // change from hidden to shown, not when a visible panel is shown again.
    const bool wasVisible = CTreePanelBase::Show(showCommand);
    if (showCommand == ShowPanel && !wasVisible)
        FadeIn();
    return wasVisible;
}

QIcon CRSSPanel::GetIcon()
{
    return FeedCommands::PanelImage(0);
}

// Selecting the tab loads the feeds when the panel is not active yet, while the activation notice
// goes out on every selection. Commands other than the tab and the three buttons return false, as
// not handled.
bool CRSSPanel::OnCommand(int command)
{
    if (command == Message::Panels::SelectTab) {
        if (!m_active)
            Activate();
        NotifyActivate();
        return true;
    }
    if (command == IDC_NEW || command == IDC_DELETE || command == IDC_MANAGE)
        return RunCommand(command);
    return false;
}

void CRSSPanel::Activate()
{
    if (m_active)
        return;
    // Each fetch is just started here; the nodes are added one by one as the answers arrive, in
    // whatever order the sites reply.
    for (const CRSSProperties &subscription : std::as_const(m_store.GetList()))
        StartFetch(subscription.refresh.GetUrl());
    m_active = true;
    FollowTicks();
}

// Stops the countdown but leaves the tree as it is. Fetches still running are not stopped here;
// UpdateFeed drops their results, and the next Activate fetches every feed again.
void CRSSPanel::Deactivate()
{
    m_active = false;
    FollowTicks();
    Save();
}

void CRSSPanel::Refresh()
{
    // Activate returns at once on an active panel, so the flag is cleared first to make it fetch
    // again.
    m_active = false;
    Activate();
}

void CRSSPanel::Save()
{
    if (!m_store.Save())
        PostErrorMsg(m_store.LastError());
}

// ---- fetching ---------------------------------------------------------------

// The program's closing flag stops the fetch, so none holds the program up.
void CRSSPanel::StartFetch(const QString &url)
{
    // The panel keeps no pointer to the fetch and hears of it through the handle passed to Start.
    // If Start fails, no result will come and the object is released here.
    auto *rss = new CRSS(true);
    if (!rss->Start(url, handle(), CRegistry::GetUserAgent(), AppExitingFlag()))
        rss->Release();
}

void CRSSPanel::SetTickPeriod(int ms)
{
    m_tickMs = ms;
    // FollowTicks leaves a running timer alone, so without this stop a new period would not take
    // effect.
    m_timer.stop();
    FollowTicks();
}

// Only an active panel counts the feeds' intervals down.
void CRSSPanel::FollowTicks()
{
    // A period of 0 or less stops the timer even on an active panel.
    if (!m_active || m_tickMs <= 0) {
        m_timer.stop();
        return;
    }
    if (!m_timer.isActive())
        m_timer.start(m_tickMs);
}

// A feed is fetched again once its interval has run out, never after a
// failed fetch (the user refreshes it).
void CRSSPanel::OnRefreshTick()
{
    if (!m_active)
        return;
    // The tick passes the fixed TickMs, not the timer's real period. With SetTickPeriod(10), 60
    // ticks take about 0.6 seconds but count as 60 seconds of each feed's interval.
    for (const QString &url : m_store.Tick(TickMs)) {
        if (CRSSProperties *subscription = m_store.Find(url)) {
            ShowLoading(*subscription);
            StartFetch(url);
        }
    }
}

void CRSSPanel::ShowLoading(CRSSProperties &subscription)
{
    SetNodeText(subscription, loadingText(subscription.channel));
}

// Handles two messages: a site icon answer and a feed result. Anything else returns 0.
LResult CRSSPanel::messageProc(quint32 msg, WParam wParam, LParam lParam)
{
    using Message::IconAsker::Status;
    if (msg == Status && wParam == Message::WParamOf(Message::StatusKind::SiteIcon))
        return OnSiteIcon(WinMsgCom::AskedOf(Status.With<Message::StatusKind::SiteIcon>(), lParam));
    return msg == Message::FeedResult ? OnFeedResult(Message::CodeOf<Message::FeedResultKind>(wParam), lParam) : 0;
}

LResult CRSSPanel::OnFeedResult(Message::FeedResultKind kind, LParam lParam)
{
    // The cases below dereference the record, so a message without one ends here.
    if (!lParam)
        return 0;
    using Message::FeedResult;
    using Message::FeedResultKind;
    try {
        switch (kind) {
        case FeedResultKind::Failed:
            OnFetchFailed(*WinMsgCom::AskedOf(FeedResult.With<FeedResultKind::Failed>(), lParam));
            break;
        case FeedResultKind::Parsed:
            UpdateFeed(*WinMsgCom::AskedOf(FeedResult.With<FeedResultKind::Parsed>(), lParam), false);
            break;
        case FeedResultKind::NewSubscription:
            OnNewSubscription(*WinMsgCom::AskedOf(FeedResult.With<FeedResultKind::NewSubscription>(), lParam));
            break;
        default:
            break;
        }
    } catch (const std::exception &) {
        // A fetch waits for this answer; a result that cannot be taken is dropped.
    }
    return 0;
}

// Said in the error list; a feed shown keeps its items, one never shown
// gets its error line. Either way it waits for the user's refresh. A new
// subscription whose address answers with something that is no feed (or
// one too large to read) is not kept, so its error does not come back.
void CRSSPanel::OnFetchFailed(const CChannel &channel)
{
    QString text = GetLangString(Text::DownloadPrefix) + QStringLiteral("\n") + channel.GetUrl()
                   + QStringLiteral("\n\n") + channel.GetErrorText();
    // Taking the address out tells whether this was the feed's first answer and at the same time
    // ends that state. A new feed that fails for another reason, such as no connection, therefore
    // stays subscribed and later counts as an old one.
    const bool firstFetch = m_unconfirmed.remove(channel.GetUrl());
    // The order matters: Remove runs only when the first two tests hold, so a feed that has
    // answered before is not lost because its site once sends something else.
    if (firstFetch && channel.IsNotAFeed() && m_store.Remove(channel.GetUrl())) {
        Save();
        PostErrorMsg(text + QStringLiteral("\nThe address was not added to the feeds."));
        return;
    }
    PostErrorMsg(text);
    CRSSProperties *subscription = m_store.Find(channel.GetUrl());
    if (!subscription || !m_active)
        return;
    // Set after the check for an active panel, so a failure that arrives while the panel is
    // inactive is reported but leaves no mark on the feed.
    subscription->hasError = true;
    if (!FeedNode(channel.GetUrl())) {
        // No node yet: UpdateFeed copies the failed channel, error text included, and AddFeedNode
        // then makes the error line from it.
        UpdateFeed(channel, true);
        return;
    }
    subscription->channel.SetErrorText(channel.GetErrorText());
    // Puts the label back in place of the loading text; the rows of the last good fetch stay below
    // it.
    SetNodeText(*subscription, subscription->channel.GetLabel(true));
}

void CRSSPanel::OnNewSubscription(const RefreshRecord &refresh)
{
    // A second subscription to the same address changes nothing in the store. The feed already
    // there is opened and selected, if it has a node.
    if (m_store.Find(refresh.GetUrl())) {
        if (QTreeWidgetItem *node = FeedNode(refresh.GetUrl())) {
            node->setExpanded(true);
            m_tree->setCurrentItem(node);
            m_current = node;
        }
        return;
    }
    if (!m_store.Add(refresh))
        return;
    // Marked before the fetch starts, so that OnFetchFailed can recognise the first answer. On an
    // inactive panel the mark waits until Activate fetches the whole list.
    m_unconfirmed.insert(refresh.GetUrl());
    Save();
    if (m_active)
        StartFetch(refresh.GetUrl());
}

// Takes a channel into the subscription. The first result makes the node; a later good one
// replaces its rows, which also clears an error line left by a failed first fetch.
void CRSSPanel::UpdateFeed(const CChannel &channel, bool error)
{
    if (!m_active)
        return;
    // Comes after the check for an active panel: a result dropped there does not confirm the feed,
    // and its next fetch still counts as the first.
    m_unconfirmed.remove(channel.GetUrl());
    CRSSProperties *subscription = m_store.Find(channel.GetUrl());
    // The feed may have been deleted while its fetch was running; the result is then dropped.
    if (!subscription)
        return;
    subscription->hasError = error;
    if (!FeedNode(channel.GetUrl())) {
        // Copy overwrites the whole channel with what the site sent, so the name the user gave the
        // feed is saved and put back afterwards.
        const QString altName = subscription->channel.GetAltName();
        subscription->channel.Copy(channel);
        subscription->channel.SetAltName(altName);
        AddFeedNode(*subscription);
        return;
    }
    if (!error)
        RefreshFeedNode(*subscription, channel);
}

// ---- the tree ---------------------------------------------------------------

QTreeWidgetItem *CRSSPanel::FeedNode(const QString &url) const
{
    for (int row = 0; row < m_tree->topLevelItemCount(); ++row) {
        QTreeWidgetItem *node = m_tree->topLevelItem(row);
        if (node->data(0, UrlRole).toString() == url)
            return node;
    }
    return nullptr;
}

// Works through the address on the top node rather than a stored pointer, so it gives null once
// the subscription has left the store, even if a node is still there.
CRSSPanel::CRSSProperties *CRSSPanel::OwnerOf(QTreeWidgetItem *node)
{
    QTreeWidgetItem *top = topOf(node);
    return top ? m_store.Find(top->data(0, UrlRole).toString()) : nullptr;
}

void CRSSPanel::SetNodeText(CRSSProperties &subscription, const QString &text)
{
    if (QTreeWidgetItem *node = FeedNode(subscription.refresh.GetUrl()))
        node->setText(0, text);
}

// Items are listed by title and feeds by label; equal texts keep their order.
void CRSSPanel::AddFeedNode(CRSSProperties &subscription)
{
    auto *node = new QTreeWidgetItem(QStringList(subscription.channel.GetLabel(true)));
    node->setData(0, UrlRole, subscription.refresh.GetUrl());
    node->setIcon(0, nodeIcon(CRSSTreeCtrl::FeedImage));
    node->setData(0, FeedItemRow::ItemIconRole, nodeIcon(CRSSTreeCtrl::ItemImage));
    // The node must be in the tree before the steps below: AddItemNodes and ApplySiteIcon find it
    // through FeedNode, which searches the tree's top level.
    m_tree->addTopLevelItem(node);
    if (subscription.hasError) {
        auto *line = new QTreeWidgetItem(
            QStringList(GetLangString(Text::DownloadPrefix) + QStringLiteral(": ") + subscription.channel.GetErrorText()));
        line->setIcon(0, nodeIcon(CRSSTreeCtrl::ItemImage));
        node->addChild(line);
    } else {
        AddItemNodes(subscription);
    }
    // The feeds alone: each feed's items are in order already.
    m_tree->invisibleRootItem()->sortChildren(0, Qt::AscendingOrder);
    ApplySiteIcon(subscription);
    m_tree->setCurrentItem(node);
    m_current = node;
}

void CRSSPanel::AddItemNodes(CRSSProperties &subscription)
{
    QTreeWidgetItem *node = FeedNode(subscription.refresh.GetUrl());
    if (!node)
        return;
    // Ordered by title before any row is made, with the titles themselves.
    QList<CItem> &items = subscription.channel.GetItems();
    // Each title is paired with its item's place in the channel, so the sort moves these pairs and
    // the channel's own list keeps the feed's order. Titles "b", "a", "b" give (a,1), (b,0),
    // (b,2): the equal titles stay in feed order.
    std::vector<std::pair<QString, qsizetype>> order;
    order.reserve(size_t(items.size()));
    for (qsizetype at = 0; at < items.size(); ++at)
        order.emplace_back(std::as_const(items)[at].GetTitle(), at);
    std::stable_sort(order.begin(), order.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<QTreeWidgetItem *> children;
    children.reserve(items.size());
    for (const auto &[title, at] : order) {
        auto *child = new FeedItemRow(title);
        // The row's address becomes the item's key. Describe, OpenItem and the menu pass a row to
        // FindItem to get its item back, so rows and user data must be renewed together.
        items[at].SetUserData(reinterpret_cast<quintptr>(child));
        children.append(child);
    }
    node->addChildren(children);
}

void CRSSPanel::RefreshFeedNode(CRSSProperties &subscription, const CChannel &channel)
{
    QTreeWidgetItem *node = FeedNode(subscription.refresh.GetUrl());
    if (!node)
        return;
    // The rows below are about to be deleted. A current item row of this feed is replaced by the
    // feed node, as m_current would otherwise point to freed memory.
    if (m_current && topOf(m_current) == node && m_current != node)
        m_current = node;
    qDeleteAll(node->takeChildren());
    const QString altName = subscription.channel.GetAltName();
    // The new items do not belong to any row yet; AddItemNodes below gives them their keys.
    subscription.channel.Copy(channel);
    subscription.channel.SetAltName(altName);
    node->setText(0, subscription.channel.GetLabel(true));
    AddItemNodes(subscription);
    ApplySiteIcon(subscription);
}

// The site's stored icon, when the browser has one, marks the feed and its
// items; otherwise the monitor is asked to fetch it, unless the program
// saves its resources.
void CRSSPanel::ApplySiteIcon(CRSSProperties &subscription)
{
    // Looks the node up by address, so it must be called after the node has joined the tree.
    QTreeWidgetItem *node = FeedNode(subscription.refresh.GetUrl());
    if (!node)
        return;
    const QIcon icon = CFavourites::StoredSiteIcon(subscription.refresh.GetUrl());
    if (!icon.isNull())
        ShowSiteIcon(node, icon);
    else if (!CRegistry::IsMinimizeResource())
        RequestSiteIcon(subscription.refresh.GetUrl());
}

// The item rows show their feed's picture; only the error line has its own.
void CRSSPanel::ShowSiteIcon(QTreeWidgetItem *node, const QIcon &icon)
{
    node->setIcon(0, icon);
    node->setData(0, FeedItemRow::ItemIconRole, icon);
    // The error line is a plain tree item, not of the FeedItemRow type, and it is the sole child
    // when present, so testing the first child is enough.
    if (node->childCount() > 0 && node->child(0)->type() != FeedItemRow::RowType)
        node->child(0)->setIcon(0, icon);
    // The item rows' own data has not changed, so the view is told to repaint them with the new
    // picture.
    m_tree->viewport()->update();
}

void CRSSPanel::RequestSiteIcon(const QString &url)
{
    const Platform::Hwnd frame = WinMsgCom::TargetWindows::Get(WinMsgCom::TargetMainFrame);
    const QString host = CFavourites::UrlHost(url);
    // Asked as a window asks, by the site's scheme, host and port: a feed
    // on another port gets the icon of its own site.
    const QString site = CTalView::SiteIconKey(QUrl(url));
    // Checked before the request is made, so nothing is allocated or noted when there is no main
    // frame or the address has no usable site.
    if (!frame || host.isEmpty() || site.isEmpty())
        return;
    auto *request = new IconObjectEx::SiteIcon(true);
    const quintptr item = quintptr(CRegistry::NewUniqueId());
    request->SetItem(item);
    request->SetOwnerWnd(handle());
    request->SetUrl(site);
    request->SetDomain(CFavourites::HostDomain(host));
    // The panel reads the feed from its site anyway: the monitor may fetch the icon there too.
    request->SetCacheOnly(false);
    request->SetNoCache(true);
    // Noted before posting, so the answer finds its feed by the item number. The address is kept
    // rather than the node, which may be gone by then.
    m_iconRequests.insert(item, url);
    WinMsgCom::PostRecord(frame, Message::MainFrame::RegisterWebHandle.With<Message::MainFrame::ViewRecord::SiteIcon>(), request);
}

// The answer lives only while it is sent.
LResult CRSSPanel::OnSiteIcon(const IconObjectEx::SiteIcon *answer)
{
    if (!answer || !m_active)
        return 0;
    // Taking the entry out means a number is answered once. An unknown number gives an empty
    // address, and a feed deleted meanwhile gives no node; both leave the tree alone.
    const QString url = m_iconRequests.take(answer->GetItem());
    QTreeWidgetItem *node = url.isEmpty() ? nullptr : FeedNode(url);
    // The image is turned into a pixmap of the panel's own, because the answer does not last
    // beyond this call.
    if (node && answer->HasIcon())
        ShowSiteIcon(node, QIcon(QPixmap::fromImage(answer->GetIcon())));
    return 1;
}

// ---- requests of the tree ---------------------------------------------------

bool CRSSPanel::Describe(QTreeWidgetItem *node, QString &text, bool shorten, bool html)
{
    CRSSProperties *subscription = OwnerOf(node);
    if (!subscription)
        return false;
    if (!node->parent()) {
        subscription->channel.GetDescription(text, shorten, html);
        return true;
    }
    const CItem *item = subscription->channel.FindItem(reinterpret_cast<quintptr>(node));
    if (!item)
        return false;
    item->GetDescription(text, shorten, html);
    return true;
}

// Answers the tree's requests; the type behind data depends on the code. For a description, 0
// means the text was filled in and 1 that there is none.
int CRSSPanel::Invoke(int, int code, void *data)
{
    switch (code) {
    case CRSSTreeCtrl::DescribeCode: {
        auto *request = static_cast<CRSSTreeCtrl::DescribeRequest *>(data);
        return request && Describe(request->node, request->text, request->shorten, request->html) ? 0 : 1;
    }
    case CRSSTreeCtrl::OpenCode:
        m_current = static_cast<QTreeWidgetItem *>(data);
        OpenItem(false);
        return 1;
    case CRSSTreeCtrl::MenuCode: {
        // The menu runs after the click that asked for it has ended.
        const QPoint point = *static_cast<const QPoint *>(data);
        QTimer::singleShot(0, this, [this, point] { ShowMenuAt(point); });
        return 0;
    }
    default:
        return 1;
    }
}

// ---- the menu ---------------------------------------------------------------

void CRSSPanel::BuildMenu()
{
    m_menu = std::make_unique<CTalMenu>(false, this);
    m_menu->SetItemSize(QSize(16, 16));
    FeedCommands::FillMenu(*m_menu, true);
}

// A feed offers everything but opening one item; an item what works on
// it; an error line nothing.
CTalMenu *CRSSPanel::PrepareMenu(QTreeWidgetItem *node)
{
    if (!node)
        return nullptr;
    if (!m_menu)
        BuildMenu();
    // RunCommand takes no node, so the one the menu is for has to become the current one before a
    // command is chosen.
    m_current = node;
    const int all[] = {Menu::Open, Menu::OpenInNewWindow, Menu::OpenAll, Menu::Refresh, Menu::NewFeed,
                       Menu::DeleteFeed, Menu::Rename, Menu::AddToFavorites, Menu::SaveAsSession,
                       Menu::FeedProperties, Menu::ShowDescription};
    // The same menu object is used for every node, so what the last node enabled is switched off
    // first. On an error line everything stays off, but the menu is still returned.
    for (const int command : all)
        m_menu->EnableItem(command, false);
    CRSSProperties *subscription = OwnerOf(node);
    if (!subscription)
        return m_menu.get();
    QList<int> enabled;
    if (!node->parent())
        enabled = {Menu::OpenAll, Menu::NewFeed, Menu::Refresh, Menu::DeleteFeed, Menu::Rename,
                   Menu::AddToFavorites, Menu::SaveAsSession, Menu::FeedProperties, Menu::ShowDescription};
    else if (subscription->channel.FindItem(reinterpret_cast<quintptr>(node)))
        enabled = {Menu::Open, Menu::OpenInNewWindow, Menu::NewFeed, Menu::AddToFavorites, Menu::ShowDescription};
    for (const int command : std::as_const(enabled))
        m_menu->EnableItem(command, true);
    return m_menu.get();
}

void CRSSPanel::ShowMenuAt(const QPoint &point)
{
    // The row is looked up when the menu opens, not when it was asked for, so a row removed in
    // between is not used. Empty space gives no node and no menu.
    QTreeWidgetItem *node = m_tree->itemAt(point);
    CTalMenu *menu = PrepareMenu(node);
    if (!menu)
        return;
    m_tree->setCurrentItem(node);
    // 0 means the menu was closed without a choice.
    if (const int command = menu->TrackPopupMenu(0, QCursor::pos(), this))
        RunCommand(command);
}

// ---- commands ---------------------------------------------------------------

bool CRSSPanel::RunCommand(int command)
{
    switch (command) {
    case Menu::Open:
        OpenItem(false);
        return true;
    case Menu::OpenInNewWindow:
        OpenItem(true);
        return true;
    case Menu::OpenAll:
        OpenAllItems();
        return true;
    case Menu::Refresh:
        RefreshFeed();
        return true;
    case Menu::NewFeed:
    case IDC_NEW:
        PromptNewChannel(QString(), false);
        return true;
    case Menu::DeleteFeed:
    case IDC_DELETE:
        DeleteFeed();
        return true;
    case Menu::Rename:
        RenameFeed();
        return true;
    case Menu::AddToFavorites:
        AddFeedToFavorites();
        return true;
    case Menu::SaveAsSession:
        SaveFeedAsSession();
        return true;
    case Menu::FeedProperties:
        EditProperties();
        return true;
    case Menu::ShowDescription:
        ShowDescription();
        return true;
    case IDC_MANAGE:
        ManageFeeds();
        return true;
    default:
        return false;
    }
}

void CRSSPanel::OpenItem(bool newWindow)
{
    CRSSProperties *subscription = OwnerOf(m_current);
    // A null m_current has no owner, so the first test keeps the second from dereferencing it. A
    // feed node has no link to open and ends here too.
    if (!subscription || !m_current->parent())
        return;
    const CItem *item = subscription->channel.FindItem(reinterpret_cast<quintptr>(m_current));
    if (!item || !FeedCommands::IsOpenableLink(item->GetLink()))
        return;
    IWebWindows::request({item->GetLink().trimmed(), AddressKind::Unclassified, OpenAddressRequest::TargetOf(newWindow)});
}

// The main frame asks before it opens more than a few windows.
void CRSSPanel::OpenAllItems()
{
    // The owner is found from any row of the feed, so this works with an item current as well as
    // with the feed itself.
    CRSSProperties *subscription = OwnerOf(m_current);
    if (!subscription)
        return;
    auto links = std::make_unique<STLContainerEx::ListEx<QString>>(true);
    for (const CItem &item : FeedCommands::OpenableItems(subscription->channel.GetItems()))
        links->GetList().push_back(item.GetLink().trimmed());
    // The pointer is let go only when the list is posted; an empty list is freed here and no
    // message is sent.
    if (!links->GetList().empty())
        WinMsgCom::PostRecord(GetMainFrameHwnd(), Message::MainFrame::OpenList, 0, links.release());
}

void CRSSPanel::RefreshFeed()
{
    CRSSProperties *subscription = OwnerOf(m_current);
    if (!subscription)
        return;
    // Clears the mark of a failed fetch, so that the feed can take part in the timed refreshes
    // again.
    subscription->hasError = false;
    ShowLoading(*subscription);
    // The interval starts over from this fetch, so the timer does not soon follow with another.
    subscription->refresh.SetCount(0);
    StartFetch(subscription->refresh.GetUrl());
}

void CRSSPanel::DeleteFeed()
{
    // Falls back on the tree's selected row when no current node is set, as the Delete button can
    // be pressed without a menu having been opened.
    QTreeWidgetItem *node = m_current ? m_current : m_tree->currentItem();
    if (!node) {
        ShowMessageBox(GetLangString(Text::SelectFeedToDelete), MB_OK | MB_ICONINFORMATION, this);
        return;
    }
    // Dropped before the question, since the node may be deleted below. After a No it stays null,
    // and the next delete uses the tree's selection.
    m_current = nullptr;
    CRSSProperties *subscription = OwnerOf(node);
    if (!subscription)
        return;
    // Copied as text: results may arrive while the question is open, and node and subscription are
    // then found again by address.
    const QString url = subscription->refresh.GetUrl();
    const QString question = GetLangString(Text::DeleteFeed) + QStringLiteral("?\n\n")
                             + subscription->channel.GetLabel(true) + QStringLiteral("\n") + url;
    if (ShowMessageBox(question, MB_YESNO | MB_ICONINFORMATION, this) != IDYES)
        return;
    // Deleting a tree item also removes it from the tree along with its rows. With an item row
    // chosen, it is still the whole feed that goes.
    delete FeedNode(url);
    m_store.Remove(url);
    Save();
}

// The dialogs run modally while results arrive, so the feed is looked up
// again by its address afterwards.
void CRSSPanel::RenameFeed()
{
    const CRSSProperties *subscription = OwnerOf(m_current);
    if (!subscription || m_current->parent())
        return;
    const QString url = subscription->refresh.GetUrl();
    // The dialog edits a copy, from which only the new name is taken over, so items fetched while
    // it was open are kept.
    CChannel channel(subscription->channel);
    if (!FeedCommands::Rename(this, channel))
        return;
    CRSSProperties *renamed = m_store.Find(url);
    if (!renamed)
        return;
    renamed->channel.SetAltName(channel.GetAltName());
    SetNodeText(*renamed, renamed->channel.GetLabel(true));
    // The label is what feeds are sorted by, so a new name can change the feed's place.
    m_tree->sortItems(0, Qt::AscendingOrder);
    m_store.MarkDirty();
    Save();
}

void CRSSPanel::AddFeedToFavorites()
{
    CRSSProperties *subscription = OwnerOf(m_current);
    if (!subscription)
        return;
    if (!m_current->parent()) {
        FeedCommands::AddToFavourites(FeedCommands::OpenableItems(subscription->channel.GetItems()));
        return;
    }
    const CItem *item = subscription->channel.FindItem(reinterpret_cast<quintptr>(m_current));
    // The single item goes through the same filter as a whole feed, so one without an openable
    // link adds nothing.
    if (item)
        FeedCommands::AddToFavourites(FeedCommands::OpenableItems({*item}));
}

void CRSSPanel::SaveFeedAsSession()
{
    CRSSProperties *subscription = OwnerOf(m_current);
    if (!subscription || m_current->parent())
        return;
    FeedCommands::SaveAsSession(FeedCommands::OpenableItems(subscription->channel.GetItems()),
                                FeedCommands::SessionName(subscription->channel));
}

void CRSSPanel::EditProperties()
{
    const CRSSProperties *subscription = OwnerOf(m_current);
    if (!subscription || m_current->parent())
        return;
    const QString url = subscription->refresh.GetUrl();
    CRSSInfoDlg dialog(this);
    dialog.SetInfo(subscription->refresh, false);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Both are looked up again, as the feed may have been removed while the dialog was open; the
    // edit is then dropped.
    CRSSProperties *edited = m_store.Find(url);
    QTreeWidgetItem *node = FeedNode(url);
    if (!edited || !node)
        return;
    edited->refresh.Copy(dialog.GetInfo());
    m_store.MarkDirty();
    Save();
    // RefreshFeed works on the current node, which may have changed during the dialog, so it is
    // set to the edited feed first.
    m_current = node;
    RefreshFeed();
}

void CRSSPanel::ShowDescription()
{
    QString text;
    if (m_current && Describe(m_current, text, false, false))
        FeedCommands::ShowText(text);
}

// The manager works on copies; only its OK with a change replaces the list,
// and every feed is then fetched anew.
void CRSSPanel::ManageFeeds()
{
    CRSSManagerDlg dialog(this);
    if (dialog.DoModal(m_store.GetList()) != QDialog::Accepted || !dialog.IsChanged())
        return;
    // Cleared before the tree, whose clear deletes every node, so no pointer to a deleted one is
    // left.
    m_current = nullptr;
    m_tree->clear();
    m_store.GetList() = dialog.GetList();
    m_store.MarkDirty();
    Save();
    // The tree is empty at this point; each feed gets its node back when its new fetch answers.
    Refresh();
}

// ---- the new-feed prompt ----------------------------------------------------

bool CRSSPanel::PromptNewChannel(const QString &url, bool showPanel)
{
    // The interval stays as the last use of the prompt left it.
    static RefreshRecord record(false);
    // The address and the active flag are set afresh each time, so nothing but the other settings
    // carries over from the last accepted prompt.
    record.SetUrl(url);
    record.SetActive(true);
    // This method is static and may run without a panel, so the main window is the dialog's
    // parent.
    CRSSInfoDlg dialog(CMessageBox::MainFrameWidget());
    dialog.SetInfo(record, true);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    record.Copy(dialog.GetInfo());
    // Nothing here waits for the panel to be made. If none exists when Subscribe looks for one,
    // the subscription is stored and the panel reads it when it is created.
    if (showPanel)
        Platform::Messenger::postMessage(GetMainFrameHwnd(), Message::MainFrame::RunCommand, Command::FeedsButton, 1);
    // The result is not passed on: true from this method means that the user accepted the dialog,
    // not that the feed was stored.
    Subscribe(record);
    return true;
}

// A panel takes the subscription at once; without one it is stored, so the
// panel finds it when it is made.
bool CRSSPanel::Subscribe(const RefreshRecord &refresh)
{
    if (const Platform::Hwnd panel = GetFeedsPanelHwnd()) {
        RefreshRecord copy(refresh);
        bool delivered = false;
        WinMsgCom::Ask(panel, Message::FeedResult.With<Message::FeedResultKind::NewSubscription>(), copy, &delivered);
        return delivered;
    }
    // A damaged section is left as it is; the subscription is then said lost.
    CFeedSubscriptions store;
    store.Load();
    // Add can refuse an address that is already there, and the caller has then got what it wanted,
    // so finding it counts as success.
    if (!store.Add(refresh))
        return store.Find(refresh.GetUrl()) != nullptr;
    if (store.Save()) {
        // Noted only after a successful save, so the next panel treats the feed as new and drops
        // it if its first answer is no feed.
        storedWithoutPanel().insert(refresh.GetUrl());
        return true;
    }
    PostErrorMsg(store.LastError());
    return false;
}
