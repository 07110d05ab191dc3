#include "panels/CFavourites.h"

#include "controls/COverrideAllDlg.h"
#include "controls/MessageBoxes.h"
#include "core/ActiveWebWindow.h"
#include "core/CDatabaseManager.h"
#include "core/CTalFile.h"
#include "core/CWebIcon.h"
#include "core/CommandIds.h"
#include "core/MessageIds.h"
#include "core/RecordPost.h"
#include "core/TargetWindows.h"
#include "core/TextIds.h"
#include "core/messages/MainFrameMessages.h"
#include "gui/CTalMenu.h"
#include "panels/CFavoritesDlg.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QSortFilterProxyModel>
#include <QUrl>

using WinMsgCom::CFileProperties;
namespace Menu = Command::FavouritesMenu;

namespace {

// The kinds of the main frame's open request that the favourites use.
enum : int { OpenRequestText = 0, OpenRequestFtpLogin = 1 };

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
    bool foldersOnly = false;

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DecorationRole)
            return QSortFilterProxyModel::data(index, role);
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
        return sourceModel()->index(row, 0, parent).data(CFavouritesStore::FolderRole).toBool();
    }
};

// Site icons by host or domain, once per process; a miss is kept too, until
// a tree is refreshed.
QHash<QString, QIcon> &siteIcons()
{
    static QHash<QString, QIcon> icons;
    return icons;
}

QIcon cachedSiteIcon(const QString &key)
{
    if (key.isEmpty())
        return {};
    auto found = siteIcons().constFind(key);
    if (found != siteIcons().constEnd())
        return *found;
    const QImage image = LoadCachedSiteIcon(key);
    const QIcon icon = image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
    siteIcons().insert(key, icon);
    return icon;
}

void defaultOpen(int how, const CFileProperties &record)
{
    const Platform::Hwnd frame = WinMsgCom::TargetWindows::Get(WinMsgCom::TargetMainFrame);
    if (how == CFavourites::OpenFtpSite) {
        auto *login = new WinMsgCom::TalProperties::FtpLogin(true);
        login->CopyValues(record);
        login->SetFtpHost(record.GetHref());
        WinMsgCom::PostRecord(frame, Message::MainFrame::OpenRequest, OpenRequestFtpLogin, login);
        return;
    }
    if (how == CFavourites::OpenNewWindow)
        WinMsgCom::PostText(frame, Message::MainFrame::OpenRequest, OpenRequestText, record.GetHref());
    else
        WinMsgCom::PostText(frame, Message::Navigate, 0, record.GetHref());
}

CFavourites::Opener &opener()
{
    static CFavourites::Opener open = &defaultOpen;
    return open;
}

bool isWebAddress(const QString &address)
{
    const QString scheme = QUrl::fromUserInput(address.trimmed()).scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QPixmap menuPicture(const char *name)
{
    return QPixmap(QStringLiteral(":/gui/pictures/16/") + QLatin1String(name) + QStringLiteral(".png"));
}

} // namespace

CFavourites::CFavourites(QWidget *parent, CFavouritesStore *store)
    : QTreeView(parent), ITalPanel(false), m_store(store ? store : &CFavouritesStore::Shared()),
      m_proxy(new FolderFilter(this))
{
    setObjectName(QStringLiteral("CFavourites"));
    m_label = GetLangString(Text::FavoritesPanel);
    m_proxy->setSourceModel(m_store);
    setModel(m_proxy);
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    connect(this, &QTreeView::activated, this, &CFavourites::OnActivated);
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

// The site's stored icon by its host, else by its domain; the favourite's
// own picture when the browser has none stored.
QIcon CFavourites::SiteIcon(const QString &href)
{
    const QString host = QUrl::fromUserInput(href.trimmed()).host().toLower();
    QIcon icon = cachedSiteIcon(host);
    if (icon.isNull())
        icon = cachedSiteIcon(HostDomain(host));
    return icon.isNull() ? favouriteIcon() : icon;
}

void CFavourites::SetOpener(Opener open)
{
    opener() = open ? std::move(open) : Opener(&defaultOpen);
}

void CFavourites::SetOptions(const Options &options)
{
    m_options = options;
    static_cast<FolderFilter *>(m_proxy)->foldersOnly = options.foldersOnly;
    m_proxy->invalidate();
    setDragEnabled(options.canDrag);
    setAcceptDrops(options.canDrag);
    setDragDropMode(options.canDrag ? QAbstractItemView::InternalMove : QAbstractItemView::NoDragDrop);
}

QModelIndex CFavourites::StoreIndex(const QModelIndex &viewIndex) const
{
    return m_proxy->mapToSource(viewIndex);
}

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
    return entry.isValid() ? m_store->Record(entry).GetSerial() : 0;
}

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
    if (!m_store->IsLoaded())
        m_store->Load();
    m_active = true;
    SelectStartFolder();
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
    siteIcons().clear();
    m_store->Save();
    m_store->Load();
    SelectStartFolder();
}

void CFavourites::SelectStartFolder()
{
    const QModelIndex root = ViewIndex(m_store->RootIndex());
    expand(root);
    QModelIndex start = m_store->IndexOfSerial(m_options.startFolder);
    if (!start.isValid() || !m_store->IsFolder(start))
        start = m_store->RootIndex();
    SelectEntry(start);
    if (start != m_store->RootIndex())
        expand(ViewIndex(start));
}

bool CFavourites::Create(QWidget *parent, ITalInterface *owner, const QRect &rect, int panelId)
{
    return CreateWidgetPage(*this, parent, owner, rect, panelId);
}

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
void CFavourites::OnActivated(const QModelIndex &viewIndex)
{
    const QModelIndex entry = StoreIndex(viewIndex);
    if (!m_options.canOpen || m_store->IsFolder(entry))
        return;
    OpenRecord(entry, QGuiApplication::keyboardModifiers() & Qt::ShiftModifier);
}

// Only web, FTP and file addresses open. A favourite with a login opens as
// an FTP site when its address is one; with a web address it is a page.
bool CFavourites::OpenRecord(const QModelIndex &storeIndex, bool newWindow)
{
    const CFileProperties record = m_store->Record(storeIndex);
    if (!storeIndex.isValid() || record.IsFolder() || !CFavouritesStore::IsOpenableAddress(record.GetHref()))
        return false;
    m_store->Touch(storeIndex);
    if (!record.GetUsername().isEmpty() && !isWebAddress(record.GetHref())
        && !QUrl::fromUserInput(record.GetHref()).isLocalFile()) {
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
    record.SetSerial(m_store->Record(folder).GetSerial());
    CFavoritesDlg dialog(this, m_store);
    if (dialog.DoModal(record, CFavoritesDlg::AddMode) != CFavoritesDlg::ResultOk)
        return false;
    CFileProperties chosen = dialog.GetRecord();
    QModelIndex target = m_store->IndexOfSerial(chosen.GetSerial());
    if (!target.isValid() || !m_store->IsFolder(target))
        target = m_store->RootIndex();
    chosen.SetSerial(0);
    const QModelIndex added = m_store->InsertRecord(chosen, target);
    SelectEntry(added);
    m_store->Save();
    return added.isValid();
}

// The active window's page, when the main frame still knows the window.
void CFavourites::OnAddCurrentPage()
{
    const quint32 id = ActiveWebWindowId();
    WinMsgCom::TalUrl page;
    if (!id || !m_link.QueryWebHandleById(id)
        || m_link.SendToView(id, Message::QueryPage, 0, reinterpret_cast<Platform::LParam>(&page), WinMsgCom::ModeSend,
                             WinMsgCom::DefaultTimeoutMs)
               != 1)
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
    const QModelIndex folder = m_store->InsertRecord(record, target);
    m_store->Save();
    SelectEntry(folder);
    edit(ViewIndex(folder));
}

void CFavourites::OnRename()
{
    const QModelIndex view = currentIndex();
    if (view.isValid() && (m_store->flags(StoreIndex(view)) & Qt::ItemIsEditable))
        edit(view);
}

// Deleting reaches every tree at once: they all show the one store.
void CFavourites::OnDelete()
{
    const QModelIndex entry = SelectedEntry();
    if (!m_store->RemoveEntry(entry))
        return;
    m_store->Save();
}

void CFavourites::OnImport()
{
    QString folder = CFavouritesStore::FavouritesFolder();
    if (CTalFile::BrowseForFolder(GetLangString(Text::ImportFavorites), folder, this, 0) != CTalFile::FolderChosen)
        return;
    m_store->ImportFolder(m_store->TargetFolder(SelectedEntry()), folder);
}

void CFavourites::OnExport()
{
    QModelIndex entry = SelectedEntry();
    if (!entry.isValid())
        entry = m_store->RootIndex();
    QString folder = CFavouritesStore::FavouritesFolder();
    if (CTalFile::BrowseForFolder(GetLangString(Text::ExportFavorites), folder, this, 0) != CTalFile::FolderChosen)
        return;
    const auto ask = [](const QString &path) {
        switch (ShowOverrideAllDlg(GetLangString(Text::ExportFavorites), path, true)) {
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
    if (m_store->Export(entry, folder, ask) < 0)
        ShowMessageBox(GetLangString(Text::FtpFolderNotOpened) + QStringLiteral("\n\n") + folder, MB_ICONINFORMATION, this);
}

void CFavourites::OnProperties()
{
    const QModelIndex entry = SelectedEntry();
    if (!entry.isValid())
        return;
    if (m_store->IsFolder(entry)) {
        ShowMessageBox(m_store->Record(entry).GetTipText(0), MB_ICONINFORMATION, this);
        return;
    }
    CFileProperties record = m_store->Record(entry);
    const qint64 serial = record.GetSerial();
    record.SetSerial(m_store->Record(entry.parent()).GetSerial());
    CFavoritesDlg dialog(this, m_store);
    if (dialog.DoModal(record, CFavoritesDlg::PropertiesMode) != CFavoritesDlg::ResultOk)
        return;
    CFileProperties changed = dialog.GetRecord();
    changed.SetSerial(serial);
    m_store->UpdateRecord(entry, changed);
}

// Opens every favourite directly in the selected folder.
void CFavourites::OnOpenAll()
{
    const QModelIndex folder = m_store->TargetFolder(SelectedEntry());
    for (int row = 0; row < m_store->rowCount(folder); ++row) {
        const QModelIndex child = m_store->index(row, 0, folder);
        if (!m_store->IsFolder(child))
            OpenRecord(child, true);
    }
}

bool CFavourites::OnCommand(int command)
{
    switch (command) {
    case Menu::Open:
        OpenRecord(SelectedEntry(), false);
        return true;
    case Menu::OpenInNewWindow:
        OpenRecord(SelectedEntry(), true);
        return true;
    case Menu::OpenAll:
        OnOpenAll();
        return true;
    case Menu::AddCurrentPage:
        OnAddCurrentPage();
        return true;
    case Menu::NewFolder:
        OnNewFolder();
        return true;
    case Menu::Rename:
        OnRename();
        return true;
    case Menu::Delete:
        OnDelete();
        return true;
    case Menu::Import:
        OnImport();
        return true;
    case Menu::Export:
        OnExport();
        return true;
    case Menu::Properties:
        OnProperties();
        return true;
    default:
        return false;
    }
}

void CFavourites::BuildContextMenu()
{
    m_menu = std::make_unique<CTalMenu>(false, this);
    int position = 0;
    m_menu->InsertItem(position++, GetLangString(Text::Open), Menu::Open);
    m_menu->InsertItem(position++, GetLangString(Text::OpenInNewWindow), Menu::OpenInNewWindow);
    m_menu->InsertItem(position++, GetLangString(Text::OpenAllFavorites), Menu::OpenAll);
    m_menu->InsertItem(position++, {}, 0);
    m_menu->InsertItem(position++, GetLangString(Text::AddToFavorites) + QStringLiteral("..."), Menu::AddCurrentPage,
                       {menuPicture("starred")});
    m_menu->InsertItem(position++, GetLangString(Text::NewFolderMenu) + QStringLiteral("..."), Menu::NewFolder,
                       {menuPicture("folder-open")});
    m_menu->InsertItem(position++, {}, 0);
    m_menu->InsertItem(position++, GetLangString(Text::Rename) + QStringLiteral("..."), Menu::Rename);
    m_menu->InsertItem(position++, GetLangString(Text::Delete), Menu::Delete, {menuPicture("edit-clear-all")});
    m_menu->InsertItem(position++, {}, 0);
    m_menu->InsertItem(position++, GetLangString(Text::ImportFavorites) + QStringLiteral("..."), Menu::Import);
    m_menu->InsertItem(position++, GetLangString(Text::ExportFavorites) + QStringLiteral("..."), Menu::Export);
    m_menu->InsertItem(position++, {}, 0);
    m_menu->InsertItem(position++, GetLangString(Text::Properties), Menu::Properties,
                       {menuPicture("document-properties")});
}

void CFavourites::EnableMenuItems(const QModelIndex &entry)
{
    for (const int command : {Menu::Open, Menu::OpenInNewWindow, Menu::OpenAll, Menu::AddCurrentPage, Menu::NewFolder,
                              Menu::Rename, Menu::Delete, Menu::Import, Menu::Export, Menu::Properties})
        m_menu->EnableItem(command, true);
    for (const int command : {Menu::Open, Menu::OpenInNewWindow, Menu::OpenAll})
        m_menu->EnableItem(command, m_options.canOpen);
    if (m_store->IsFolder(entry)) {
        m_menu->EnableItem(Menu::Open, false);
        m_menu->EnableItem(Menu::OpenInNewWindow, false);
        m_menu->EnableItem(Menu::OpenAll, m_options.canOpen && m_store->rowCount(entry) > 0);
        if (m_store->IsRoot(entry)) {
            m_menu->EnableItem(Menu::Delete, false);
            m_menu->EnableItem(Menu::Rename, false);
        }
        return;
    }
    for (const int command : {Menu::AddCurrentPage, Menu::NewFolder, Menu::Import, Menu::OpenAll})
        m_menu->EnableItem(command, false);
}

void CFavourites::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex view = indexAt(event->pos());
    if (view.isValid())
        setCurrentIndex(view);
    const QModelIndex entry = StoreIndex(view.isValid() ? view : currentIndex());
    if (!m_options.hasMenu || !entry.isValid() || m_store->IsSystemFolder(entry))
        return;
    if (!m_menu)
        BuildContextMenu();
    EnableMenuItems(entry);
    if (const int command = m_menu->TrackPopupMenu(0, event->globalPos(), this))
        OnCommand(command);
}

void CFavourites::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete && state() != QAbstractItemView::EditingState) {
        OnDelete();
        return;
    }
    QTreeView::keyPressEvent(event);
}
