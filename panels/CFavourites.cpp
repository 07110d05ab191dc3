/*
 * Shows the favourites store as a tree and carries out what the user does with its entries. The
 * view works with proxy indexes and the store with its own, so StoreIndex and ViewIndex translate
 * between them. Clicks, keys and menu commands act on the selected entry, and opening goes through
 * replaceable functions that by default pass requests to the web windows. Site icons are asked for
 * by message through the main frame, return through messageProc and land in a cache shared by the
 * trees. Activate loads the store if needed, and icon answers are ignored until it is loaded.
 */
#include "panels/CFavourites.h"

#include "controls/COverrideAllDlg.h"
#include "controls/MessageBoxes.h"
#include "core/messages/BarMessages.h"
#include "core/messages/CommandIds.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/MessageIds.h"
#include "core/messages/MonitorMessages.h"
#include "core/messages/PanelMessages.h"
#include "core/messages/RecordPost.h"
#include "core/program/CRegistry.h"
#include "core/storage/CDatabaseManager.h"
#include "core/storage/CTalFile.h"
#include "core/text/TextIds.h"
#include "core/threads/CTalMonitor.h"
#include "core/threads/CWebIcon.h"
#include "core/windows/IWebWindows.h"
#include "core/windows/TargetWindows.h"
#include "gui/CTalMenu.h"
#include "panels/CBrowseFavoritesFolderDlg.h"
#include "panels/CFavoritesDlg.h"
#include "panels/CFavoritesDlgManager.h"
#include "panels/CImportExportFavoritesDlg.h"
#include "panels/FavouritesFolderImport.h"
#include "webview/CWebViewDlg.h"

#include <QContextMenuEvent>
#include <QDateTime>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSortFilterProxyModel>
#include <QUrl>

#include <memory>
#include <utility>

using WinMsgCom::CFileProperties;
namespace FavMenu = Command::FavouritesMenu;

namespace {

// The static inside the function is built on the first call, when the GUI application already
// exists. A global pixmap icon would be made too early, before Qt can handle pixmaps.
QIcon folderIcon()
{
    static const QIcon icon(QStringLiteral(":/gui/pictures/16/folder-open.png"));
    return icon;
}

QIcon favouriteIcon()
{
    static const QIcon icon(QStringLiteral(":/gui/pictures/16/web-browser.png"));
    return icon;
}

// Shows only folders in a folders-only tree, with the entries' pictures.
class FolderFilter : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    // A plain field that the proxy does not watch, so whoever changes it has to call invalidate
    // afterwards, as SetOptions does.
    bool foldersOnly = false;

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DecorationRole)
            return QSortFilterProxyModel::data(index, role);
        // These data calls come back into this method with another role and leave by the branch
        // above. Asking for DecorationRole here would recurse without end. A folder's picture
        // comes before a site icon, and a site icon before the plain picture.
        if (index.data(CFavouritesStore::FolderRole).toBool())
            return folderIcon();
        if (index.data(CFavouritesStore::SiteIconRole).toBool())
            return CFavourites::SiteIcon(index.data(CFavouritesStore::HrefRole).toString());
        return favouriteIcon();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override
    {
        if (!foldersOnly)
            return true;
        // Qt passes the parent as an index of the source model, so the row has to be looked up
        // there and not in the proxy.
        return sourceModel()->index(row, 0, parent).data(CFavouritesStore::FolderRole).toBool();
    }
};

// The site icons the monitor found, by host or domain, for the whole run.
struct CachedIcon
{
    // Kept beside the icon because the record sent to the favourites menu carries an image, while
    // the tree paints the icon.
    QImage image;
    QIcon icon;
};

QHash<QString, CachedIcon> &siteIcons()
{
    static QHash<QString, CachedIcon> icons;
    return icons;
}

// The exact host comes before the domain, so a host's own icon wins over the one for the whole
// site. An address without a host gives empty keys, which are passed over. The pointer leads into
// the hash and must not be kept across an insert or a clear.
const CachedIcon *cachedSiteIcon(const QString &host, const QString &domain)
{
    for (const QString &key : {host, domain}) {
        auto found = siteIcons().constFind(key);
        if (!key.isEmpty() && found != siteIcons().constEnd())
            return &*found;
    }
    return nullptr;
}

// A small window of its own in the screen's corner, closed with its own button.
void openPopup(const QString &href)
{
    const QRect rect(0, 0, 400, 400);
    // It deletes itself as it closes; one that cannot show the page is gone already.
    CWebViewDlg::Open(href, &rect, true, false).release();
}

// Used until SetOpener puts another function in its place. Popup, FTP site and login each have
// their own branch; OpenHere and OpenNewWindow share the last request and differ only in its
// target.
void defaultOpen(int how, const CFileProperties &record)
{
    if (how == CFavourites::OpenPopup) {
        openPopup(record.GetHref());
        return;
    }
    if (how == CFavourites::OpenFtpSite) {
        auto login = std::make_shared<WinMsgCom::TalProperties::FtpLogin>();
        login->CopyValues(record);
        // Set after CopyValues, so that the favourite's address is what counts as the FTP host.
        login->SetFtpHost(record.GetHref());
        OpenAddressRequest request{record.GetHref(), AddressKind::Unclassified,
                                   OpenAddressRequest::TargetOf(login->IsOpenNewWindow())};
        request.ftpSite = std::move(login);
        IWebWindows::request(request);
        return;
    }
    if (how == CFavourites::OpenWithLogin) {
        auto page = std::make_shared<WinMsgCom::TalUrl>();
        page->CopyFromFileProperties(record);
        // The target is fixed because OpenRecord picks this way of opening only for a new window.
        OpenAddressRequest request{page->GetHref(), AddressKind::Unclassified, OpenTarget::NewWindow};
        request.page = std::move(page);
        IWebWindows::request(request);
        return;
    }
    IWebWindows::request({record.GetHref(), AddressKind::Unclassified,
                          OpenAddressRequest::TargetOf(how == CFavourites::OpenNewWindow)});
}

// One opener serves all the trees. The reference lets SetOpener replace the function that
// OpenRecord and OnOpenInPopup call.
CFavourites::Opener &opener()
{
    static CFavourites::Opener open = &defaultOpen;
    return open;
}

void defaultOpenList(const QStringList &addresses)
{
    // Not deleted here: the list is posted and not sent, so it has to outlive this call.
    auto *list = new STLContainerEx::ListEx<QString>(true);
    for (const QString &address : addresses)
        list->GetList().push_back(address);
    WinMsgCom::PostRecord(WinMsgCom::TargetWindows::Get(WinMsgCom::TargetMainFrame), Message::MainFrame::OpenList, 0,
                          list);
}

CFavourites::ListOpener &listOpener()
{
    static CFavourites::ListOpener open = &defaultOpenList;
    return open;
}

bool isWebAddress(const QString &address)
{
    // fromUserInput adds a scheme to an address typed without one. A bare host name becomes http
    // and counts as a web address, but one that starts with "ftp." becomes ftp and does not.
    const QString scheme = QUrl::fromUserInput(address.trimmed()).scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QPixmap menuPicture(const char *name)
{
    return QPixmap(QStringLiteral(":/gui/pictures/16/") + QLatin1String(name) + QStringLiteral(".png"));
}

} // namespace

// Without a store of its own the tree shows the shared one, so an edit in one such tree appears in
// the others at once.
CFavourites::CFavourites(QWidget *parent, CFavouritesStore *store)
    : QTreeView(parent), ITalPanel(false), m_store(store ? store : &CFavouritesStore::Shared()),
      m_proxy(new FolderFilter(this))
{
    setObjectName(QStringLiteral("CFavourites"));
    createHandle();
    m_label = GetLangString(Text::FavoritesPanel);
    m_proxy->setSourceModel(m_store);
    setModel(m_proxy);
    setHeaderHidden(true);
    // Only the platform's edit key opens the name editor from the view itself. A click must not,
    // because it already opens the favourite or the folder.
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    // One click opens a favourite and opens or closes a folder; Return opens
    // from the keyboard. The second click of a double click does nothing more.
    setExpandsOnDoubleClick(false);
    connect(this, &QTreeView::clicked, this, &CFavourites::OnClicked);
    // A load resets the model, and the view then forgets which folders were open, so the root is
    // opened again. This connection is made after setSourceModel, so the proxy has already taken
    // in the reset when ViewIndex maps the root.
    connect(m_store, &QAbstractItemModel::modelReset, this, [this] { expand(ViewIndex(m_store->RootIndex())); });
}

CFavourites::~CFavourites() = default;

QString CFavourites::HostDomain(const QString &host)
{
    QString domain = host;
    if (domain.startsWith(QLatin1String("www.")))
        domain = domain.mid(4);
    const qsizetype lastDot = domain.lastIndexOf(u'.');
    // A country code at the end keeps three labels, anything else two.
    const int keep = lastDot >= 0 && domain.size() - lastDot - 1 == 2 ? 3 : 2;
    QStringList labels = domain.split(u'.');
    while (labels.size() > keep)
        labels.removeFirst();
    return labels.join(u'.');
}

// Gives one lower-case form of the host for requests, cache keys and the check of answers, so that
// they can be compared directly. It is empty for an address without a host, such as a local file.
QString CFavourites::UrlHost(const QString &address)
{
    return QUrl::fromUserInput(address.trimmed()).host().toLower();
}

// The site's icon by its host, else by its domain, once the monitor found
// it; the favourite's own picture until then.
QIcon CFavourites::SiteIcon(const QString &href)
{
    const QString host = UrlHost(href);
    const CachedIcon *cached = cachedSiteIcon(host, HostDomain(host));
    return cached ? cached->icon : favouriteIcon();
}

// Unlike SiteIcon, this goes past the icons gathered in this run and asks LoadCachedSiteIcon. It
// returns a null icon, not the plain picture, when neither key has an image, so the caller can
// tell that nothing was found.
QIcon CFavourites::StoredSiteIcon(const QString &address)
{
    const QString host = UrlHost(address);
    if (host.isEmpty())
        return {};
    // The domain first: one icon serves every host of a site.
    for (const QString &key : {HostDomain(host), host}) {
        const QImage image = LoadCachedSiteIcon(key);
        if (!image.isNull())
            return QIcon(QPixmap::fromImage(image));
    }
    return {};
}

// Rows painted after this show the plain picture until the monitor's answers have filled the cache
// again.
void CFavourites::ForgetSiteIcons()
{
    siteIcons().clear();
}

// An icon known already is shown at once and handed on to the favourites
// menu; the others are asked of the monitor, which reads them only from
// the browser's own site-icon cache.
void CFavourites::RequestSiteIcons(const QModelIndexList &entries, bool single)
{
    if (CRegistry::IsMinimizeResource())
        return;
    // Owned here until it is posted, so the early returns below free it by themselves.
    auto requests = std::make_unique<IconObjectEx::SiteIconList>(true);
    for (const QModelIndex &entry : entries) {
        const CFileProperties record = m_store->Record(entry);
        // An invalid index is skipped like a folder or a favourite whose site icon is off, because
        // callers pass on the result of an insert unchecked.
        if (!entry.isValid() || record.IsFolder() || !record.IsWebsiteIcon())
            continue;
        const QString host = UrlHost(record.GetHref());
        if (host.isEmpty() || ApplyCachedSiteIcon(entry))
            continue;
        IconObjectEx::SiteIcon request;
        // The serial travels with the request because a model index may no longer fit when the
        // answer comes. OnSiteIcon finds the entry again by it.
        request.SetItem(quintptr(record.GetSerial()));
        request.SetOwnerWnd(handle());
        request.SetUrl(host);
        request.SetDomain(HostDomain(host));
        request.SetCacheOnly(true);
        // Set for the one favourite just opened, added or edited, but not for the rounds over
        // many.
        request.SetNoCache(single);
        requests->GetList().push_back(request);
    }
    const Platform::Hwnd frame = WinMsgCom::TargetWindows::Get(WinMsgCom::TargetMainFrame);
    if (requests->GetList().empty())
        return;
    // A lone request goes out as a single record under its own message kind, even if the caller
    // passed more entries and the others dropped out above. It is copied to the heap because the
    // list is destroyed on return.
    if (single && requests->GetList().size() == 1) {
        auto *request = new IconObjectEx::SiteIcon(true);
        request->Copy(requests->GetList().front());
        WinMsgCom::PostRecord(frame, Message::MainFrame::RegisterWebHandle.With<Message::MainFrame::ViewRecord::FavouriteIcon>(), request);
        return;
    }
    // Ownership is given up with the post. If the unique_ptr kept it, the list would be deleted
    // while the message is still waiting.
    WinMsgCom::PostRecord(frame, Message::MainFrame::RegisterWebHandle.With<Message::MainFrame::ViewRecord::FavouriteIcons>(), requests.release());
}

// Returns false when the icon is not known yet, which tells RequestSiteIcons to ask for it. The
// tree needs only a change notice, because its proxy reads the cache as it paints, while the
// favourites menu gets a record of its own with the image.
bool CFavourites::ApplyCachedSiteIcon(const QModelIndex &entry)
{
    const CFileProperties record = m_store->Record(entry);
    const QString host = UrlHost(record.GetHref());
    const CachedIcon *cached = cachedSiteIcon(host, HostDomain(host));
    if (!cached)
        return false;
    m_store->NotifyIconChanged(entry);
    auto *copy = new IconObjectEx::SiteIcon(true);
    copy->SetItem(quintptr(record.GetSerial()));
    copy->SetOwnerWnd(handle());
    copy->SetUrl(host);
    copy->SetDomain(HostDomain(host));
    copy->SetCacheOnly(true);
    copy->SetIcon(cached->image);
    WinMsgCom::SendRecord(GetToolbarPanelHwnd(),
                          Message::Bars::FavouritesChanged.With<Message::Bars::FavouritesChange::SiteIcon>(), copy);
    return true;
}

// The monitor's answer lives only while it is sent: what is kept is copied.
Platform::LResult CFavourites::OnSiteIcon(const IconObjectEx::SiteIcon *answer)
{
    // Without a loaded store the serial in the answer cannot be matched to an entry.
    if (!answer || !m_store->IsLoaded())
        return 0;
    const QModelIndex entry = m_store->IndexOfSerial(qint64(answer->GetItem()));
    const CFileProperties record = m_store->Record(entry);
    // The favourite may have gone, or moved to another site meanwhile.
    if (!entry.isValid() || record.IsFolder() || answer->GetUrl() != UrlHost(record.GetHref()))
        return 1;
    if (!answer->IsLoaded() || !answer->HasIcon())
        return 1;
    // The answer says whether its icon belongs to the domain or only to the host. Kept under the
    // domain example.com, it also serves news.example.com, because the lookup tries both keys.
    const QString key = answer->IsKeyByDomain() ? answer->GetDomain() : answer->GetUrl();
    // The first icon for a key stays; later answers for it do not replace the one already shown.
    if (!siteIcons().contains(key))
        siteIcons().insert(key, {answer->CopyIcon(), QIcon(QPixmap::fromImage(answer->GetIcon()))});
    // The icon is cached either way, so it is at hand once IsMinimizeResource is off again; only
    // showing it is held back.
    if (!CRegistry::IsMinimizeResource())
        ApplyCachedSiteIcon(entry);
    return 1;
}

// Returns 0 for a message that is not the monitor's status, and 1 for a status of another kind,
// which is accepted without doing anything.
Platform::LResult CFavourites::messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam)
{
    using Message::IconAsker::Status;
    if (msg != Status)
        return 0;
    if (wParam != Message::WParamOf(Message::StatusKind::SiteIcon))
        return 1;
    return OnSiteIcon(WinMsgCom::AskedOf(Status.With<Message::StatusKind::SiteIcon>(), lParam));
}

// An empty function brings the default back, so opener() holds something callable and OpenRecord
// need not check it.
void CFavourites::SetOpener(Opener open)
{
    opener() = open ? std::move(open) : Opener(&defaultOpen);
}

void CFavourites::SetListOpener(ListOpener open)
{
    listOpener() = open ? std::move(open) : ListOpener(&defaultOpenList);
}

void CFavourites::SetOptions(const Options &options)
{
    m_options = options;
    static_cast<FolderFilter *>(m_proxy)->foldersOnly = options.foldersOnly;
    // Makes the proxy run its filter again over the rows it already has; setting foldersOnly alone
    // would leave the old rows in sight.
    m_proxy->invalidate();
    setDragEnabled(options.canDrag);
    setAcceptDrops(options.canDrag);
    setDragDropMode(options.canDrag ? QAbstractItemView::InternalMove : QAbstractItemView::NoDragDrop);
}

QModelIndex CFavourites::StoreIndex(const QModelIndex &viewIndex) const
{
    return m_proxy->mapToSource(viewIndex);
}

// Invalid for an entry the filter hides, such as a favourite in a folders-only tree, so callers
// must be ready for that.
QModelIndex CFavourites::ViewIndex(const QModelIndex &storeIndex) const
{
    return m_proxy->mapFromSource(storeIndex);
}

QModelIndex CFavourites::SelectedEntry() const
{
    return StoreIndex(currentIndex());
}

qint64 CFavourites::GetSelectedSerial() const
{
    const QModelIndex entry = SelectedEntry();
    // 0 stands for no selection.
    return entry.isValid() ? m_store->Record(entry).GetSerial() : 0;
}

// An entry this tree does not show leaves the selection as it was. The folders above the entry are
// opened so that it can be seen, but a folder selected here is not opened itself.
void CFavourites::SelectEntry(const QModelIndex &storeIndex)
{
    const QModelIndex view = ViewIndex(storeIndex);
    if (!view.isValid())
        return;
    for (QModelIndex up = view.parent(); up.isValid(); up = up.parent())
        expand(up);
    setCurrentIndex(view);
    scrollTo(view);
}

void CFavourites::Activate()
{
    // Loaded on the first activation only. Later ones show what is in memory, but they go back to
    // the start folder and ask for missing icons again.
    if (!m_store->IsLoaded())
        m_store->Load();
    m_active = true;
    SelectStartFolder();
    RequestAllSiteIcons();
}

// One request for every favourite that shows its site's icon, sent at once.
void CFavourites::RequestAllSiteIcons()
{
    // No favourite is visible in such a tree, so there is nothing to show an icon on.
    if (m_options.foldersOnly)
        return;
    QModelIndexList favourites;
    // Held in a std::function because a plain lambda has no name by which it could call itself for
    // the subfolders.
    const std::function<void(const QModelIndex &)> collect = [&](const QModelIndex &folder) {
        for (int row = 0; row < m_store->rowCount(folder); ++row) {
            const QModelIndex child = m_store->index(row, 0, folder);
            if (m_store->IsFolder(child))
                collect(child);
            else
                favourites.append(child);
        }
    };
    collect(m_store->RootIndex());
    RequestSiteIcons(favourites, false);
}

// Nothing is written here: every edit already reached the in-memory lines,
// which the program writes and has enciphered with all its databases. A
// write while the program closes could come after that and stay plain.
void CFavourites::Deactivate()
{
    m_active = false;
}

void CFavourites::Refresh()
{
    // Saved before the load, so that edits still only in memory are not lost when the entries are
    // read in again.
    m_store->Save();
    m_store->Load();
    SelectStartFolder();
    RequestAllSiteIcons();
}

void CFavourites::SelectStartFolder()
{
    const QModelIndex root = ViewIndex(m_store->RootIndex());
    expand(root);
    QModelIndex start = m_store->IndexOfSerial(m_options.startFolder);
    // The start folder's serial may be unset, or its folder may have been deleted; the root then
    // takes its place.
    if (!start.isValid() || !m_store->IsFolder(start))
        start = m_store->RootIndex();
    SelectEntry(start);
    // SelectEntry opens only the folders above its entry, so the start folder needs this step. The
    // root was already opened at the top.
    if (start != m_store->RootIndex())
        expand(ViewIndex(start));
}

bool CFavourites::Create(QWidget *parent, ITalInterface *owner, const QRect &rect, int panelId)
{
    return CreateWidgetPage(*this, parent, owner, rect, panelId);
}

// Returns whether the tree was visible before the call, as ShowWindow does on Windows. Any command
// but ShowPanel hides it.
bool CFavourites::Show(int showCommand)
{
    const bool wasVisible = isVisible();
    setVisible(showCommand == ShowPanel);
    return wasVisible;
}

QIcon CFavourites::GetIcon()
{
    return QIcon(QStringLiteral(":/gui/pictures/16/starred.png"));
}

QString CFavourites::GetLabel() const
{
    return GetLangString(Text::FavoritesPanel);
}

// A click (or Enter) opens a favourite; a folder only opens and closes.
void CFavourites::OnClicked(const QModelIndex &viewIndex)
{
    if (m_store->IsFolder(StoreIndex(viewIndex))) {
        setExpanded(viewIndex, !isExpanded(viewIndex));
        return;
    }
    OnActivated(viewIndex);
}

// A double click arrives as press, release, double click, release, and the first release has
// already opened the entry. The flag marks the second release to be swallowed. Otherwise clicked
// would come twice, and a page would open again or a folder would close at once.
void CFavourites::mouseDoubleClickEvent(QMouseEvent *event)
{
    m_doubleClicked = true;
    event->accept();
}

void CFavourites::mouseReleaseEvent(QMouseEvent *event)
{
    // Reads and clears the flag in one step, so only the one release after a double click is
    // dropped.
    if (std::exchange(m_doubleClicked, false)) {
        event->accept();
        return;
    }
    QTreeView::mouseReleaseEvent(event);
}

void CFavourites::OnActivated(const QModelIndex &viewIndex)
{
    const QModelIndex entry = StoreIndex(viewIndex);
    // With canOpen off a click or Enter leaves a favourite alone; EnableMenuItems applies the same
    // option to the menu.
    if (!m_options.canOpen || m_store->IsFolder(entry))
        return;
    OpenRecord(entry, false);
}

// Only web, FTP and file addresses open; Shift opens a new window. A
// favourite with a login opens as an FTP site when its address is one; with
// a web address it is a page.
bool CFavourites::OpenRecord(const QModelIndex &storeIndex, bool newWindow)
{
    const CFileProperties record = m_store->Record(storeIndex);
    if (!storeIndex.isValid() || record.IsFolder() || !CFavouritesStore::IsOpenableAddress(record.GetHref()))
        return false;
    // Comes after the address check, so a favourite that is refused does not gain a hit.
    m_store->Touch(storeIndex);
    RequestSiteIcons({storeIndex}, true);
    const bool login = !record.GetUsername().isEmpty();
    newWindow = newWindow || (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier);
    // Opened anew, a favourite with a login takes its login along to the new window.
    if (login && newWindow) {
        opener()(OpenWithLogin, record);
        return true;
    }
    // Only a login opened in place gets this far. Of the addresses that may open, web and file
    // ones are ruled out here, which leaves FTP.
    if (login && !isWebAddress(record.GetHref()) && !QUrl::fromUserInput(record.GetHref()).isLocalFile()) {
        opener()(OpenFtpSite, record);
        return true;
    }
    opener()(newWindow ? OpenNewWindow : OpenHere, record);
    return true;
}

bool CFavourites::AddToFavorites(const WinMsgCom::TalUrl &page)
{
    const QModelIndex folder = m_store->TargetFolder(SelectedEntry());
    CFileProperties record;
    record.CopyValues(page);
    record.SetId(CFavouritesStore::FavouriteId);
    record.SetName(page.GetLabel());
    record.SetHref(page.GetHref());
    record.SetWebsiteIcon(true);
    // While a form runs, the serial names the folder the favourite is to go into, not the
    // favourite itself. The folder proposed is the one that TargetFolder finds for the selection.
    record.SetSerial(m_store->Record(folder).GetSerial());
    // The page's own date: a file of an FTP listing keeps the server's. A
    // page that brings none is dated now.
    if (page.GetDateCreated() > 0)
        record.SetCreated(page.GetDateCreated());
    CFavoritesDlgManager &forms = CFavoritesDlgManager::Instance();
    // Goes round again only when the user refuses to replace a favourite of the same name. A
    // cancel, a stored entry or a replaced one ends it.
    for (;;) {
        if (forms.Run(&record, window(), m_store) != CFavoritesDlgManager::ResultOk)
            return false;
        CFileProperties chosen = forms.GetRecord();
        QModelIndex target = m_store->IndexOfSerial(chosen.GetSerial());
        // The serial that comes back may not lead to a folder; the favourite then goes into the
        // root.
        if (!target.isValid() || !m_store->IsFolder(target))
            target = m_store->RootIndex();
        // The folder's serial has done its work by now. Left in place, it would give the favourite
        // the serial of its own folder.
        chosen.SetSerial(0);
        const QModelIndex same = m_store->FindFavourite(target, chosen.GetName());
        if (!same.isValid())
            return StoreAdded(m_store->InsertRecord(chosen, target));
        // Two favourites of one name in a folder cannot be told apart, and
        // their shortcut files would be one file: replace the one there, or
        // go back to the form for another name or folder.
        const QString question = GetLangString(Text::FavoriteNameTaken) + QStringLiteral("\n\n") + chosen.GetName();
        // Selecting and saving follow only when the update succeeded. If it fails, the method
        // returns false.
        if (ShowMessageBox(question, MB_YESNO | MB_ICONQUESTION, window()) == IDYES)
            return m_store->UpdateRecord(same, chosen) && StoreAdded(same);
        // Taken from the forms again and not from chosen, whose serial is 0 by now: the form needs
        // the folder's serial to come up with the same folder, and it keeps the text just typed.
        record = forms.GetRecord();
    }
}

// The common end of adding and replacing. The index may be invalid after a failed insert;
// selecting and the icon request then do nothing, and the result is false.
bool CFavourites::StoreAdded(const QModelIndex &entry)
{
    SelectEntry(entry);
    m_store->Save();
    RequestSiteIcons({entry}, true);
    return entry.isValid();
}

// The active window's page, when the main frame still knows the window.
void CFavourites::OnAddCurrentPage()
{
    const quint32 id = IWebWindows::active();
    WinMsgCom::TalUrl page;
    // The window fills in the page while the query is being sent, and the wait is limited by the
    // timeout. Any answer but 1 means that the page cannot be used, so no form is shown.
    if (!id
        || m_link.AskView(id, Message::QueryPage, 0, page, WinMsgCom::ModeSend, WinMsgCom::DefaultTimeoutMs) != 1)
        return;
    AddToFavorites(page);
}

void CFavourites::OnNewFolder()
{
    const QModelIndex target = m_store->TargetFolder(SelectedEntry());
    CFileProperties record;
    record.SetId(CFavouritesStore::FolderId);
    record.SetAttributes(CFileProperties::Folder);
    record.SetName(GetLangString(Text::NewFolderMenu));
    const QModelIndex folder = m_store->InsertNewFolder(record, target);
    // Saved under its preset name before the editor opens, so the folder stays even if the user
    // leaves the editor without typing a name.
    m_store->Save();
    // Must come before edit, because it opens the folders above and gives the editor a visible
    // row.
    SelectEntry(folder);
    edit(ViewIndex(folder));
}

void CFavourites::OnRename()
{
    const QModelIndex view = currentIndex();
    // The store's flags decide which entries can be renamed. The check is needed here because this
    // command does not depend on the menu item being enabled.
    if (view.isValid() && (m_store->flags(StoreIndex(view)) & Qt::ItemIsEditable))
        edit(view);
}

// Deleting reaches every tree at once: they all show the one store. A single
// favourite goes at once; nothing brings a deleted folder back, so for one
// that holds entries the person says yes first: a slip of the Delete key
// would otherwise take all of them with it.
void CFavourites::OnDelete()
{
    const QModelIndex entry = SelectedEntry();
    if (!entry.isValid() || m_store->IsRoot(entry) || m_store->IsSystemFolder(entry))
        return;
    const QString question = GetLangString(Text::DeleteEntryAsk) + QStringLiteral("\n\n") + entry.data().toString();
    // An empty folder goes without a question, like a favourite. MB_DEFBUTTON2 makes No the preset
    // button, so Enter pressed by habit deletes nothing.
    if (m_store->hasChildren(entry)
        && ShowMessageBox(question, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, window()) != IDYES)
        return;
    if (!m_store->RemoveEntry(entry))
        return;
    m_store->Save();
}

void CFavourites::OnImport()
{
    CImportExportFavoritesDlg chooser;
    if (chooser.DoModal(true, this) != CImportExportFavoritesDlg::FolderChosen)
        return;
    // The target is worked out after the chooser has closed, from the entry selected at that
    // moment; TargetFolder turns it into a folder.
    ImportFolder(m_store->TargetFolder(SelectedEntry()), chooser.GetOption().path);
}

void CFavourites::ImportFolder(const QModelIndex &target, const QString &path)
{
    auto *import = new FavouritesFolderImport(*m_store, target, path, this);
    // Connected before Start, so that an import that finishes at once is still reported.
    connect(import, &FavouritesFolderImport::finished, this,
            [this](const CFavouritesStore::FolderImport &result, bool stopped) { ShowImportSummary(result, stopped); });
    import->Start();
}

void CFavourites::ShowImportSummary(const CFavouritesStore::FolderImport &result, bool stopped)
{
    // The names of the files passed over are listed up to this many.
    constexpr int ListedFiles = 10;
    // Puts each name on its own line below a blank one. With 12 files, the first 10 are listed and
    // "..." stands for the other 2, while the count in front of the list still says 12.
    const auto listed = [](const QStringList &files) {
        QString text = QStringLiteral("\n\n") + files.mid(0, ListedFiles).join(u'\n');
        if (files.size() > ListedFiles)
            text += QStringLiteral("\n...");
        return text;
    };
    QString report = GetLangString(Text::FavoritesImported) + u' ' + QString::number(result.added);
    if (stopped)
        report += u'\n' + GetLangString(Text::ImportStopped);
    if (!result.skipped.isEmpty())
        report += u'\n' + GetLangString(Text::ShortcutsPassedOver) + u' ' + QString::number(result.skipped.size())
                  + listed(result.skipped);
    // The list of skipped files ends without a line break, so a blank line sets this part off from
    // it. Without that list, a single break after the line above is enough.
    if (!result.tooLarge.isEmpty())
        report += (result.skipped.isEmpty() ? QStringLiteral("\n") : QStringLiteral("\n\n"))
                  + GetLangString(Text::ShortcutsTooLarge) + u' '
                  + QString::number(result.tooLarge.size()) + listed(result.tooLarge);
    ShowMessageBox(report, MB_OK | MB_ICONINFORMATION, window());
}

void CFavourites::OnExport()
{
    QModelIndex entry = SelectedEntry();
    // With nothing selected, the whole store is exported.
    if (!entry.isValid())
        entry = m_store->RootIndex();
    CImportExportFavoritesDlg chooser;
    if (chooser.DoModal(false, this) != CImportExportFavoritesDlg::FolderChosen)
        return;
    const QString folder = chooser.GetOption().path;
    // Passed to the store, which asks through it about files already there, so the store itself
    // needs no dialog. The dialog's answers are mapped one by one, and anything else, such as
    // closing it, counts as a cancel.
    const auto ask = [](const QString &path, bool toAll) {
        switch (ShowOverrideAllDlg(GetLangString(Text::ExportFavorites), path, toAll)) {
        case COverrideAllDlg::YesToAll:
            return CFavouritesStore::OverwriteYesToAll;
        case COverrideAllDlg::Yes:
            return CFavouritesStore::OverwriteYes;
        case COverrideAllDlg::NoToAll:
            return CFavouritesStore::OverwriteNoToAll;
        case COverrideAllDlg::No:
            return CFavouritesStore::OverwriteNo;
        default:
            return CFavouritesStore::OverwriteCancel;
        }
    };
    // Only a negative result means failure; 0 or more passes without a message.
    if (m_store->Export(entry, folder, ask) < 0)
        ShowMessageBox(GetLangString(Text::FolderCannotBeOpened) + QStringLiteral("\n\n") + folder, MB_ICONINFORMATION,
                       this);
}

// The root counts itself among the folders; a folder counts what is below it.
QString CFavourites::FolderSummary(const QModelIndex &folder) const
{
    // For a root that holds one folder with two favourites, favourites becomes 2 and folders 2,
    // the root included. The text then gives 4 entries, made up of 2 favourites and 2 folders.
    int favourites = 0;
    int folders = m_store->IsRoot(folder) ? 1 : 0;
    const std::function<void(const QModelIndex &)> count = [&](const QModelIndex &parent) {
        for (int row = 0; row < m_store->rowCount(parent); ++row) {
            const QModelIndex child = m_store->index(row, 0, parent);
            if (!m_store->IsFolder(child)) {
                ++favourites;
                continue;
            }
            ++folders;
            count(child);
        }
    };
    count(folder);
    return m_store->Record(folder).GetTipText(0) + u'\n' + GetLangString(Text::EntriesCount) + QStringLiteral(": ")
        + QString::number(favourites + folders) + u' ' + GetLangString(Text::FilesCount) + u'\n'
        + GetLangString(Text::ContentsCount) + QStringLiteral(": ") + QString::number(favourites) + u' '
        + GetLangString(Text::FavoritesPanel) + QStringLiteral(", ") + QString::number(folders) + u' '
        + GetLangString(Text::FoldersCount);
}

void CFavourites::OnProperties()
{
    const QModelIndex entry = SelectedEntry();
    if (!entry.isValid())
        return;
    if (m_store->IsFolder(entry)) {
        ShowMessageBox(FolderSummary(entry), MB_ICONINFORMATION, this);
        return;
    }
    CFileProperties record = m_store->Record(entry);
    const qint64 serial = record.GetSerial();
    // The form reads the serial as the folder's, as it does when adding, so the entry's own serial
    // is put aside and the parent's goes in.
    record.SetSerial(m_store->Record(entry.parent()).GetSerial());
    CFavoritesDlg dialog(this, m_store);
    if (dialog.DoModal(record, CFavoritesDlg::PropertiesMode) != CFavoritesDlg::ResultOk)
        return;
    CFileProperties changed = dialog.GetRecord();
    // The entry gets its own serial back before it is stored. Pending icon answers and other
    // lookups by serial would otherwise miss it.
    changed.SetSerial(serial);
    m_store->UpdateRecord(entry, changed);
    // A changed address may belong to another site, and the icon may just have been switched on,
    // so it is asked for again.
    RequestSiteIcons({entry}, true);
}

// The menu's Open All: the favourites directly in the clicked folder.
void CFavourites::OnOpenAll()
{
    OpenAll(m_store->TargetFolder(SelectedEntry()), false);
}

// Returns how many addresses were handed on. With none, the opener is not called at all.
int CFavourites::OpenAll(const QModelIndex &folder, bool recursive)
{
    QStringList addresses;
    CollectUrls(folder, recursive, addresses);
    if (!addresses.isEmpty())
        listOpener()(addresses);
    return int(addresses.size());
}

void CFavourites::OpenAllChosen()
{
    CBrowseFavoritesFolderDlg chooser(window(), m_store);
    if (chooser.DoModal(GetLangString(Text::ChooseFolderPrompt)) != IDOK)
        return;
    QModelIndex folder = m_store->IndexOfSerial(chooser.ChosenSerial());
    // A serial that leads to no folder falls back to the root, so everything directly in it is
    // opened.
    if (!m_store->IsFolder(folder))
        folder = m_store->RootIndex();
    OpenAll(folder, CBrowseFavoritesFolderDlg::IncludeSubFolders());
}

// Only web, FTP and file addresses are collected; each one opened counts a hit.
void CFavourites::CollectUrls(const QModelIndex &folder, bool recursive, QStringList &addresses)
{
    for (int row = 0; row < m_store->rowCount(folder); ++row) {
        const QModelIndex child = m_store->index(row, 0, folder);
        if (m_store->IsFolder(child)) {
            // Addresses from a subfolder come at the place where the folder stands among its
            // neighbours, so pages open in the order of the tree. Without recursion the subfolder
            // is left out.
            if (recursive)
                CollectUrls(child, true, addresses);
            continue;
        }
        const QString href = m_store->Record(child).GetHref();
        // Skipped before Touch, so an address that is not opened gets no hit.
        if (!CFavouritesStore::IsOpenableAddress(href))
            continue;
        m_store->Touch(child);
        addresses.append(href);
    }
}

void CFavourites::OnOpenInPopup()
{
    const QModelIndex entry = SelectedEntry();
    if (!m_options.canOpen || !entry.isValid() || m_store->IsFolder(entry))
        return;
    const CFileProperties record = m_store->Record(entry);
    const QString href = record.GetHref().trimmed();
    // An empty address or a blank page, in whatever letter case, gets no popup of its own.
    if (href.isEmpty() || href.compare(QLatin1String("about:blank"), Qt::CaseInsensitive) == 0
        || !CFavouritesStore::IsOpenableAddress(href))
        return;
    opener()(OpenPopup, record);
}

// The open windows as the task panel lists them.
void CFavourites::OnAddOpenWindows()
{
    WinMsgCom::TalUrlList windows;
    // The task panel fills the list while the message is being sent. Any answer but 1, as when the
    // timeout runs out, adds nothing and shows no form.
    if (m_link.SendReply(WinMsgCom::TargetTaskPanel, Message::TaskPanel::FillWindowList, 0, windows,
                         WinMsgCom::ModeSend, WinMsgCom::DefaultTimeoutMs)
        != 1)
        return;
    AddOpenWindows(QList<WinMsgCom::TalUrl>(windows.GetList().begin(), windows.GetList().end()));
}

bool CFavourites::AddOpenWindows(const QList<WinMsgCom::TalUrl> &pages)
{
    if (pages.isEmpty())
        return false;
    // One form serves all the pages. Its record is a model that gives each favourite the shared
    // choices, and the loop below puts in what differs from page to page.
    CFileProperties model;
    model.SetId(CFavouritesStore::FavouriteId);
    model.SetCreated(QDateTime::currentSecsSinceEpoch());
    model.SetWebsiteIcon(true);
    model.SetSerial(m_store->Record(m_store->TargetFolder(SelectedEntry())).GetSerial());
    CFavoritesDlg dialog(this, m_store);
    if (dialog.DoModal(model, CFavoritesDlg::FolderMode) != CFavoritesDlg::ResultOk)
        return false;
    model = dialog.GetRecord();
    QModelIndex folder = m_store->IndexOfSerial(model.GetSerial());
    if (!m_store->IsFolder(folder))
        folder = m_store->RootIndex();
    QModelIndex added;
    QModelIndexList favourites;
    for (const WinMsgCom::TalUrl &page : pages) {
        CFileProperties record(model);
        // The model's serial is the chosen folder's, so it must not reach the new favourites.
        record.SetSerial(0);
        // A page without a title takes its address as the name, so the entry does not show up
        // blank.
        record.SetName(page.GetLabel().isEmpty() ? page.GetHref() : page.GetLabel());
        record.SetHref(page.GetHref());
        // A page reported with 0 hits is stored with 1, and one with 5 keeps its 5.
        record.SetHits(unsigned(qMax(1, page.GetHits())), true);
        added = m_store->InsertRecord(record, folder, false);
        favourites.append(added);
    }
    // Marked and saved once for the whole batch, not after each page.
    m_store->SetDirty();
    m_store->Save();
    // After the loop this is the last favourite inserted, so the view scrolls to the end of the
    // batch.
    SelectEntry(added);
    RequestSiteIcons(favourites, false);
    return true;
}

// True means that the command belongs to the favourites, even if it had nothing to do, for
// instance with no entry selected. False leaves an unknown command to the caller.
bool CFavourites::OnCommand(int command)
{
    switch (command) {
    case FavMenu::Open:
        OpenRecord(SelectedEntry(), false);
        return true;
    case FavMenu::OpenInNewWindow:
        OpenRecord(SelectedEntry(), true);
        return true;
    case FavMenu::OpenInPopup:
        OnOpenInPopup();
        return true;
    case FavMenu::OpenAll:
        OnOpenAll();
        return true;
    case FavMenu::AddCurrentPage:
        OnAddCurrentPage();
        return true;
    case FavMenu::AddOpenWindows:
        OnAddOpenWindows();
        return true;
    case FavMenu::NewFolder:
        OnNewFolder();
        return true;
    case FavMenu::Rename:
        OnRename();
        return true;
    case FavMenu::Delete:
        OnDelete();
        return true;
    case FavMenu::Import:
        OnImport();
        return true;
    case FavMenu::Export:
        OnExport();
        return true;
    case FavMenu::Properties:
        OnProperties();
        return true;
    default:
        return false;
    }
}

// Runs once, before the menu is first shown; the same menu object is used again after that.
// Entries without text and with id 0 divide the groups.
void CFavourites::BuildContextMenu()
{
    m_menu = std::make_unique<CTalMenu>(false, this);
    int position = 0;
    m_menu->InsertItem(position++, GetLangString(Text::Open), FavMenu::Open);
    m_menu->InsertItem(position++, GetLangString(Text::OpenInNewWindow), FavMenu::OpenInNewWindow);
    m_menu->InsertItem(position++, GetLangString(Text::OpenInPopup), FavMenu::OpenInPopup);
    m_menu->InsertItem(position++, GetLangString(Text::OpenAllFavorites), FavMenu::OpenAll);
    m_menu->InsertItem(position++, {}, 0);
    m_menu->InsertItem(position++, GetLangString(Text::AddToFavorites) + QStringLiteral("..."), FavMenu::AddCurrentPage,
                       {menuPicture("starred")});
    m_menu->InsertItem(position++, GetLangString(Text::AddOpenWindows) + QStringLiteral("..."),
                       FavMenu::AddOpenWindows);
    m_menu->InsertItem(position++, GetLangString(Text::NewFolderMenu) + QStringLiteral("..."), FavMenu::NewFolder,
                       {menuPicture("folder-open")});
    m_menu->InsertItem(position++, {}, 0);
    m_menu->InsertItem(position++, GetLangString(Text::Rename) + QStringLiteral("..."), FavMenu::Rename);
    m_menu->InsertItem(position++, GetLangString(Text::Delete), FavMenu::Delete, {menuPicture("edit-clear-all")});
    m_menu->InsertItem(position++, {}, 0);
    m_menu->InsertItem(position++, GetLangString(Text::ImportFavorites) + QStringLiteral("..."), FavMenu::Import);
    m_menu->InsertItem(position++, GetLangString(Text::ExportFavorites) + QStringLiteral("..."), FavMenu::Export);
    m_menu->InsertItem(position++, {}, 0);
    m_menu->InsertItem(position++, GetLangString(Text::Properties), FavMenu::Properties,
                       {menuPicture("document-properties")});
}

void CFavourites::EnableMenuItems(const QModelIndex &entry)
{
    // The menu still holds the states set for the entry before, so everything is enabled first and
    // then switched off as this entry requires.
    for (const int command : {FavMenu::Open, FavMenu::OpenInNewWindow, FavMenu::OpenInPopup, FavMenu::OpenAll,
                              FavMenu::AddCurrentPage, FavMenu::AddOpenWindows, FavMenu::NewFolder, FavMenu::Rename,
                              FavMenu::Delete, FavMenu::Import, FavMenu::Export, FavMenu::Properties})
        m_menu->EnableItem(command, true);
    for (const int command : {FavMenu::Open, FavMenu::OpenInNewWindow, FavMenu::OpenInPopup, FavMenu::OpenAll})
        m_menu->EnableItem(command, m_options.canOpen);
    if (m_store->IsFolder(entry)) {
        m_menu->EnableItem(FavMenu::Open, false);
        m_menu->EnableItem(FavMenu::OpenInNewWindow, false);
        m_menu->EnableItem(FavMenu::OpenInPopup, false);
        // An empty folder has nothing to open, so Open All needs at least one row in it.
        m_menu->EnableItem(FavMenu::OpenAll, m_options.canOpen && m_store->rowCount(entry) > 0);
        if (m_store->IsRoot(entry)) {
            m_menu->EnableItem(FavMenu::Delete, false);
            m_menu->EnableItem(FavMenu::Rename, false);
        }
        return;
    }
    // These commands work on a folder, so they are offered only when one was clicked. Export,
    // Rename, Delete and Properties stay enabled for a favourite.
    for (const int command :
         {FavMenu::AddCurrentPage, FavMenu::AddOpenWindows, FavMenu::NewFolder, FavMenu::Import, FavMenu::OpenAll})
        m_menu->EnableItem(command, false);
}

void CFavourites::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex view = indexAt(event->pos());
    // The commands work on the selection, so the entry under the pointer is made current before
    // the menu appears.
    if (view.isValid())
        setCurrentIndex(view);
    // Away from the rows there is no entry under the pointer, and the menu then belongs to the
    // current one.
    const QModelIndex entry = StoreIndex(view.isValid() ? view : currentIndex());
    if (!m_options.hasMenu || !entry.isValid() || m_store->IsSystemFolder(entry))
        return;
    if (!m_menu)
        BuildContextMenu();
    EnableMenuItems(entry);
    // 0 means that the menu was closed without a choice. Commands run through OnCommand, the same
    // way as those sent by the panel.
    if (const int command = m_menu->TrackPopupMenu(0, event->globalPos(), this))
        OnCommand(command);
}

void CFavourites::keyPressEvent(QKeyEvent *event)
{
    // While a name is being edited, Delete must not remove the entry whose name is being typed.
    if (event->key() == Qt::Key_Delete && state() != QAbstractItemView::EditingState) {
        OnDelete();
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // A tree of folders to choose from leaves Return to its form, which takes
    // the folder chosen as OK does.
    if (enter && m_options.foldersOnly && state() != QAbstractItemView::EditingState) {
        // An ignored key event passes on to the parent widget, which is how it reaches the form
        // around the tree.
        event->ignore();
        return;
    }
    if (enter && state() != QAbstractItemView::EditingState && currentIndex().isValid()) {
        OnActivated(currentIndex());
        return;
    }
    QTreeView::keyPressEvent(event);
}
