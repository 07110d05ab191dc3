/*
 * Shows a local folder as a tree with columns and lets the person open, rename, delete and refresh
 * its entries. ListFolder reads a folder, adds its rows through AddItem and finishes in
 * ListingDone; a subfolder is read when it is first opened, by way of RequestList and the event
 * loop. The record behind a row lives in m_entries under its tree node, and a row without a
 * record, such as a placeholder, takes no part in selection or commands. CollectSelection fills
 * m_selection, which OnOpen, OnAddToFavorites and OnRefreshFolder work from, so it must be current
 * before they run. While m_busy is set, item commands and header sorting are refused.
 */
#include "panels/CFileManager.h"

#include "controls/CNameInputDlg.h"
#include "controls/MessageBoxes.h"
#include "core/messages/CommandIds.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/PostErrorMsg.h"
#include "core/messages/RecordPost.h"
#include "core/net/CTalSession.h"
#include "core/records/ListEx.h"
#include "core/records/TalUrl.h"
#include "core/storage/CDatabaseManager.h"
#include "core/storage/CTalFile.h"
#include "core/text/TextIds.h"
#include "core/windows/TalFileIcons.h"
#include "core/windows/TargetWindows.h"
#include "gui/CTalMenu.h"
#include "panels/CDirManagement.h"
#include "panels/CFavoritesPanel.h"

#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QStyle>
#include <QTimer>

#include <algorithm>

using WinMsgCom::CFileProperties;
namespace FileMenu = Command::FileListMenu;

namespace {

// The caption, as a language text id, and the starting width of one column.
struct ColumnSpec
{
    int text;
    int width;
};

// The position in this table is the column number, so the rows must keep the order of the column
// enum. A column added to the enum without a row here would get text id 0 and width 0.
constexpr ColumnSpec kColumns[CFileManager::ColumnCount] = {
    {Text::NameColumn, 250},      {Text::Size, 100},           {Text::TypeCaption, 200},
    {Text::AttributesColumn, 60}, {Text::ModifiedColumn, 150}, {Text::AccessedColumn, 150},
    {Text::CreatedColumn, 150},
};

QList<QPixmap> FileMenuPicture(const char *name)
{
    return {QPixmap(QStringLiteral(":/gui/pictures/16/") + QLatin1String(name) + QStringLiteral(".png"))};
}

// The text of a row that only gives its folder the expand button.
const QString kPlaceholder = QStringLiteral("  ");
// Characters no entry name may hold, here or on the other systems the
// view's names travel to.
const QString kInvalidNameChars = QStringLiteral("\\/:*?\"<>|");

// A folder path as the view shows it: absolute, with one trailing slash.
// Empty when the text is not an existing folder.
QString CleanFolder(const QString &text)
{
    if (text.trimmed().isEmpty())
        return {};
    const QString local = text.startsWith(QLatin1String("file:"), Qt::CaseInsensitive) ? CTalSession::ToLocalPath(text)
                                                                                        : text;
    const QFileInfo info(local);
    if (local.isEmpty() || !info.isDir())
        return {};
    // For example "/home/a/../b" becomes "/home/b/". cleanPath drops a trailing slash except on
    // the root folder, so the test below keeps "/" from turning into "//".
    QString path = QDir::cleanPath(info.absoluteFilePath());
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

QString DateText(qint64 seconds)
{
    QString text;
    WinMsgCom::FormatDateTime(text, seconds);
    return text;
}

QString SizeText(const CFileProperties &entry)
{
    if (entry.IsFolder())
        return {};
    QString text;
    WinMsgCom::FormatFileSize(text, false, entry.GetSize());
    return text;
}

int SortKeyOf(int column)
{
    switch (column) {
    case CFileManager::SizeColumn:
        return CFileProperties::BySize;
    case CFileManager::TypeColumn:
        return CFileProperties::ByType;
    case CFileManager::ModifiedColumn:
        return CFileProperties::ByModified;
    case CFileManager::AccessedColumn:
        return CFileProperties::ByLastActive;
    case CFileManager::CreatedColumn:
        return CFileProperties::ByCreated;
    // The name and attributes columns both end up here, so a click on the attributes header sorts
    // by name.
    default:
        return CFileProperties::ByName;
    }
}

// Which item-menu commands the entry allows; nothing runs while a listing does.
bool CommandAllowed(int command, const CFileProperties &entry, bool busy)
{
    if (busy)
        return false;
    switch (command) {
    case FileMenu::OpenInBrowser:
    case FileMenu::AddToFavorites:
        return entry.IsFolder();
    case FileMenu::OpenWithDesktop:
        return !entry.IsFolder();
    // A folder not listed yet has nothing to refresh; opening it lists it.
    case FileMenu::RefreshFolder:
        return entry.IsFolder() && entry.IsListed();
    case FileMenu::Delete:
    case FileMenu::Rename:
        return true;
    default:
        return false;
    }
}

} // namespace

CFileManager::CFileManager(QWidget *parent) : CReportCtrl(parent, RCS_TREE | RCS_SHOWSELALWAYS)
{
    setObjectName(QStringLiteral("FileList"));
    // Rows refer to these icons by position, so the order must match the image enum. TypeImage
    // appends further icons behind these four and never moves them.
    m_images = {style()->standardIcon(QStyle::SP_FileIcon), style()->standardIcon(QStyle::SP_FileIcon),
                style()->standardIcon(QStyle::SP_DirOpenIcon), style()->standardIcon(QStyle::SP_DirClosedIcon)};
    SetImageList(m_images, QSize(16, 16));
    InitColumns();
    // The model sorts by item numbers; CompareEntries turns them back into records, so sizes and
    // dates compare by value and not by their cell text.
    Model().SetSortCallback(
        [this](int item1, int subItem1, int item2, int) { return CompareEntries(item1, subItem1, item2); });
}

CFileManager::~CFileManager()
{
    m_stop = true;
}

void CFileManager::InitColumns()
{
    for (int column = 0; column < ColumnCount; ++column) {
        DefineSubItem(GetLangString(kColumns[column].text), column, kColumns[column].width);
        ActivateColumn(column, column);
    }
}

// Takes effect late: the menu flag is read at the next right click, the folder filter at the next
// listing. Rows already shown stay as they are.
void CFileManager::SetBrowseOptions(bool menuEnabled, bool foldersOnly)
{
    m_menuEnabled = menuEnabled;
    m_foldersOnly = foldersOnly;
}

bool CFileManager::OpenPath(const QString &path)
{
    return ListFolder(path, nullptr);
}

void CFileManager::OnReload()
{
    // During a listing this only asks it to stop. Otherwise the flag does no harm, because
    // ListFolder clears it before it reads the root again.
    m_stop = true;
    if (m_busy || m_rootPath.isEmpty())
        return;
    m_selection.clear();
    ListFolder(m_rootPath, nullptr);
}

void CFileManager::ClearItems()
{
    // The records are keyed by node pointers, so they and the selection go before the model
    // deletes the nodes they point to.
    m_entries.clear();
    m_selection.clear();
    m_rootItem = nullptr;
    Model().DeleteAllItems();
    Refresh();
}

// Without a parent the path becomes the new root and the view is emptied first, even if the path
// then proves unusable. With a parent only the rows below that node are replaced, and a failure
// returns before they are touched. Both outcomes emit listingFinished, with the path as given on
// failure and the cleaned one on success.
bool CFileManager::ListFolder(const QString &path, ReportTreeNode *parent)
{
    m_stop = false;
    if (!parent) {
        ClearItems();
        // Built anew for each new root, so an upload handler must be set before the path is opened
        // for its item to appear.
        BuildItemMenu();
    }
    const QString folder = CleanFolder(path);
    if (folder.isEmpty()) {
        // Only a failed root is reported in the status text; for a subfolder the signal alone
        // tells of it.
        if (!parent)
            SetStatus(GetLangString(Text::AddressCannotBeOpened) + QStringLiteral(": ") + path);
        emit listingFinished(path, false);
        return false;
    }
    // Hidden and system entries are included. The order does not matter here, as SortChildren
    // arranges the rows at the end.
    const QFileInfoList found = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::NoSort);
    m_currentFolder = folder;
    // Takes away the rows below the folder, its placeholder among them, but keeps the folder's own
    // node, which receives the new rows.
    if (parent)
        Model().DeleteTreeBranch(parent, true);
    else
        parent = SetRoot(folder);
    m_busy = true;
    int count = 0;
    quint32 totalKB = 0;
    for (const QFileInfo &info : found) {
        // Files are counted even when the filter hides them, but only rows that are added give
        // their size. With three folders and five files in folders-only mode the count is 8 and
        // the total 0.
        ++count;
        if (info.isDir() || !m_foldersOnly) {
            CFileProperties entry(info);
            // An entry's href is the folder it lies in, with the trailing slash from CleanFolder;
            // the name is kept apart from it.
            entry.SetHref(folder);
            if (!entry.IsFolder())
                totalKB += entry.GetSize();
            AddItem(parent, entry);
        }
        // Tested after the row is added, so a stopped listing keeps what it has. It is still
        // sorted, totalled over the entries reached and reported as successful.
        if (m_stop)
            break;
    }
    ListingDone(parent, count, totalKB);
    m_busy = false;
    emit listingFinished(folder, true);
    return true;
}

ReportTreeNode *CFileManager::SetRoot(const QString &path)
{
    m_rootPath = path;
    m_rootItem = Model().InsertTreeItem(path, FolderOpenImage, -1, -1, TVI_ROOT, TVI_FIRST);
    CFileProperties entry;
    entry.SetItem(quintptr(m_rootItem));
    entry.SetHref(path);
    entry.SetAttributes(CFileProperties::Folder);
    // Marked as listed at once, because ListFolder fills the root straight after this and
    // expanding it must not ask for a second listing.
    entry.SetListed(true);
    m_entries[m_rootItem] = entry;
    return m_rootItem;
}

ReportTreeNode *CFileManager::AddItem(ReportTreeNode *parent, CFileProperties &entry)
{
    const int image = entry.IsFolder() ? int(FolderImage) : TypeImage(entry.GetExtension());
    ReportTreeNode *node = Model().InsertTreeItem(entry.GetName(), image, -1, -1, parent, TVI_FIRST);
    if (!node)
        return nullptr;
    // The node has to be set before the record is copied into m_entries, or the stored copy would
    // lack it.
    entry.SetItem(quintptr(node));
    m_entries[node] = entry;
    const int item = ItemIndex(node);
    const QString cells[ColumnCount] = {
        entry.GetName(),
        SizeText(entry),
        entry.IsFolder() ? QString() : entry.GetTypeText(),
        entry.GetAttributeText(),
        DateText(entry.GetModified()),
        DateText(entry.GetLastActive()),
        DateText(entry.GetCreated()),
    };
    // The name column was filled when the row was inserted, so the loop begins after it. A stop
    // leaves the remaining cells blank.
    for (int column = SizeColumn; column < ColumnCount && !m_stop; ++column)
        Model().SetItemText(item, column, cells[column]);
    // Each folder gets a placeholder without looking inside, so an empty one also shows the expand
    // button until it is listed.
    if (entry.IsFolder())
        AddPlaceholder(node);
    return node;
}

void CFileManager::AddPlaceholder(ReportTreeNode *folder)
{
    Model().InsertTreeItem(kPlaceholder, -1, -1, -1, folder, TVI_LAST);
}

void CFileManager::ListingDone(ReportTreeNode *parent, int count, quint32 totalKB)
{
    auto found = m_entries.find(parent);
    if (found != m_entries.end()) {
        CFileProperties &entry = found->second;
        // Kept in the folder's record so that ShowItemStatus can show the same totals on a later
        // click without reading the folder again.
        entry.SetFileCount(count);
        entry.SetSize(totalKB);
        QString size;
        WinMsgCom::FormatFileSize(size, false, totalKB);
        // The last two texts are filled in together, so a percent sign inside the translated word
        // is not taken for a place to fill.
        SetStatus(QStringLiteral("%1 %2 %3").arg(count).arg(GetLangString(Text::FtpFiles), size).trimmed());
    }
    if (parent == m_rootItem)
        Model().Expand(parent, 1);
    SortChildren(parent);
}

void CFileManager::SortChildren(ReportTreeNode *node)
{
    // Goes to the model directly: ListingDone calls this while m_busy is still set, and SortItems
    // would refuse.
    Model().SortTreeChildren(m_sortColumn, node, m_sortAscending, true);
    // Applies the state the node already has, open or closed, again after its children have been
    // rearranged.
    Model().Expand(node, node->expanded ? 1 : 0);
    Refresh();
}

bool CFileManager::SortItems(int subItem, bool ascending)
{
    // A refused sort leaves the remembered column and direction alone, so the listing in progress
    // is still arranged by the old ones.
    if (m_busy || (GetCtrlStyle() & RCS_NOSORT))
        return false;
    m_sortColumn = subItem;
    m_sortAscending = ascending;
    return CReportCtrl::SortItems(subItem, ascending);
}

int CFileManager::CompareEntries(int item1, int subItem, int item2) const
{
    const CFileProperties *a = Entry(Model().GetTreeItem(item1));
    const CFileProperties *b = Entry(Model().GetTreeItem(item2));
    if (!a || !b)
        return -1;
    return a->Compare(*b, SortKeyOf(subItem));
}

// Gives the icon number for a file extension and looks each extension up once. Extensions without
// a known picture are remembered too, with the plain file icon, so they are not searched for
// again.
int CFileManager::TypeImage(const QString &extension)
{
    const auto known = m_typeImages.constFind(extension);
    if (known != m_typeImages.constEnd())
        return *known;
    const int type = extension.isEmpty() ? -1 : TalFileIcons::global().FindType(extension);
    const QImage picture = type < 0 ? QImage() : TalFileIcons::global().smallImage(type);
    int image = FileImage;
    if (!picture.isNull()) {
        // The number is taken before the append: with the four starting icons in place, the first
        // type picture gets number 4. The longer list must then be handed to the control again.
        image = int(m_images.size());
        m_images.append(QIcon(QPixmap::fromImage(picture)));
        SetImageList(m_images, QSize(16, 16));
    }
    m_typeImages.insert(extension, image);
    return image;
}

const CFileProperties *CFileManager::Entry(ReportTreeNode *node) const
{
    const auto found = m_entries.find(node);
    return found == m_entries.end() ? nullptr : &found->second;
}

ReportTreeNode *CFileManager::FindItemByPath(const QString &path, bool foldersOnly) const
{
    // Goes through all records and compares the full path exactly, so the path should come from
    // FullPath, as it does in RequestList. A folder path with a trailing slash added could miss
    // its row.
    for (const auto &[node, entry] : m_entries) {
        if (foldersOnly && !entry.IsFolder())
            continue;
        if (FullPath(entry) == path)
            return node;
    }
    return nullptr;
}

// Replaces m_selection with the selected rows that have a record, from top to bottom. Callers may
// therefore use Entry on the result without a null check, and the first element is the topmost
// row, the one that decides which commands are enabled.
QList<ReportTreeNode *> CFileManager::CollectSelection()
{
    m_selection.clear();
    QList<int> items = GetSelectedItems();
    std::sort(items.begin(), items.end(),
              [this](int a, int b) { return Model().GetRowOfItem(a) < Model().GetRowOfItem(b); });
    for (int item : std::as_const(items)) {
        ReportTreeNode *node = Model().GetTreeItem(item);
        if (node && m_entries.count(node))
            m_selection.append(node);
    }
    return m_selection;
}

QStringList CFileManager::SelectedPaths()
{
    QStringList paths;
    for (ReportTreeNode *node : CollectSelection())
        paths.append(FullPath(*Entry(node)));
    return paths;
}

QString CFileManager::GetSelectedPath()
{
    const QStringList paths = SelectedPaths();
    return paths.isEmpty() ? QString() : paths.first();
}

// Asks for a folder's first listing. True means the folder is listed or its listing is on the way;
// false means the row has no record.
bool CFileManager::RequestList(ReportTreeNode *node)
{
    auto found = m_entries.find(node);
    if (found == m_entries.end())
        return false;
    if (found->second.IsListed())
        return true;
    // Set before the listing runs, so a double click that also expands the row, or a second click,
    // does not queue another one.
    found->second.SetListed(true);
    // The listing runs from the event loop, after the click that asked for it.
    const QString path = FullPath(found->second);
    // The path is kept instead of the node, since the row may be gone by the time the timer fires.
    // It is looked up again, and nothing happens when it is not found.
    QTimer::singleShot(0, this, [this, path] {
        if (ReportTreeNode *folder = FindItemByPath(path, true))
            ListFolder(path, folder);
    });
    return true;
}

void CFileManager::OpenItem(ReportTreeNode *node)
{
    const CFileProperties *entry = Entry(node);
    if (!entry || entry->IsFolder())
        return;
    m_selection = {node};
    OnOpen(false);
}

int CFileManager::Notify(ReportNotify &n)
{
    ReportTreeNode *node = n.node ? n.node : Model().GetTreeItem(n.item);
    switch (n.code) {
    case RCN_ITEMRCLICK:
        // A right click on a row outside the selection makes that row the selection; inside a
        // selection of several rows, the selection stays.
        if (node && Entry(node)) {
            if (!GetSelectedItems().contains(ItemIndex(node)))
                SelectTreeItem(node, false);
            ShowItemMenu(node);
        }
        return 1;
    case RCN_ITEMDBLCLICK:
        // A row without children is a file or a listed folder that turned out empty, and OpenItem
        // ignores the folder. A folder with children, even just its placeholder, is listed when it
        // is about to open.
        if (node && !node->firstChild)
            OpenItem(node);
        else if (node && !node->expanded)
            RequestList(node);
        return 0;
    case RCN_ITEMEXPANDING:
        // The flag still holds the old state here: false means the node is opening, so closing a
        // folder asks for nothing.
        if (node && !node->expanded)
            RequestList(node);
        return 0;
    case RCN_ITEMCLICK:
        if (node)
            ShowItemStatus(node);
        return 0;
    case RCN_ITEMEXPANDED:
        if (const CFileProperties *entry = Entry(node); entry && entry->IsFolder())
            Model().SetItemImage(ItemIndex(node), NameColumn, node->expanded ? FolderOpenImage : FolderImage);
        return 0;
    case RCN_HEADERRCLICK:
        return 1;
    default:
        return CReportCtrl::Notify(n);
    }
}

void CFileManager::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Delete:
        OnDelete();
        return;
    case Qt::Key_F2:
        OnRename();
        return;
    case Qt::Key_F5:
        OnReload();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // Also fills m_selection for OnOpen. When the topmost selected row is a folder, the key
        // goes on to the base class.
        const QList<ReportTreeNode *> selected = CollectSelection();
        if (!selected.isEmpty() && !Entry(selected.first())->IsFolder()) {
            OnOpen(false);
            return;
        }
        break;
    }
    default:
        break;
    }
    CReportCtrl::keyPressEvent(event);
}

void CFileManager::ShowItemStatus(ReportTreeNode *node)
{
    const CFileProperties *entry = Entry(node);
    if (m_busy || !entry)
        return;
    if (!entry->IsFolder()) {
        SetStatus(GetLangString(Text::TypeCaption) + QStringLiteral(": ") + entry->GetTypeText()
                  + QStringLiteral(", Size: ") + SizeText(*entry));
        return;
    }
    // Clears the text for a folder whose stored count is zero instead of showing a total of
    // nothing.
    if (entry->GetFileCount() == 0) {
        SetStatus({});
        return;
    }
    QString size;
    WinMsgCom::FormatFileSize(size, false, entry->GetSize());
    SetStatus(QStringLiteral("%1 %2 %3").arg(entry->GetFileCount()).arg(GetLangString(Text::FtpFiles), size).trimmed());
}

void CFileManager::SetStatus(const QString &text)
{
    m_statusText = text;
    emit statusChanged(text);
}

void CFileManager::BuildItemMenu()
{
    m_menu = std::make_unique<CTalMenu>(false, this);
    m_menu->Create(QSize(16, 16), QSize(16, 16), QSize(16, 16));
    int position = 0;
    if (m_upload) {
        // The picture of an upload's row in the transfer panel.
        const QPixmap upload = style()->standardIcon(QStyle::SP_ArrowUp).pixmap(16, 16);
        m_menu->InsertItem(position++, GetLangString(Text::FtpUpload) + QStringLiteral("..."),
                           Command::FtpViewMenu::Upload, {upload});
        m_menu->InsertItem(position++, {}, 0);
    }
    m_menu->InsertItem(position++, GetLangString(Text::AddToFavorites), FileMenu::AddToFavorites,
                       FileMenuPicture("starred"));
    m_menu->InsertItem(position++, GetLangString(Text::OpenInNewWindow), FileMenu::OpenInBrowser);
    m_menu->InsertItem(position++, GetLangString(Text::OpenWithDesktop), FileMenu::OpenWithDesktop);
    m_menu->InsertItem(position++, {}, 0);
    m_menu->InsertItem(position++, GetLangString(Text::Rename) + QStringLiteral("..."), FileMenu::Rename);
    m_menu->InsertItem(position++, GetLangString(Text::Delete), FileMenu::Delete, FileMenuPicture("edit-clear-all"));
    m_menu->InsertItem(position++, {}, 0);
    m_menu->InsertItem(position++, GetLangString(Text::Refresh), FileMenu::RefreshFolder,
                       FileMenuPicture("view-refresh"));
}

void CFileManager::EnableItemMenu(ReportTreeNode *node)
{
    const CFileProperties *entry = Entry(node);
    // The first selected entry decides for the whole selection. The upload item is not in this
    // list and keeps its state; RunCommand checks it by itself.
    for (int command : {FileMenu::OpenInBrowser, FileMenu::OpenWithDesktop, FileMenu::AddToFavorites,
                        FileMenu::RefreshFolder, FileMenu::Delete, FileMenu::Rename})
        m_menu->EnableItem(command, entry && CommandAllowed(command, *entry, m_busy));
}

void CFileManager::ShowItemMenu(ReportTreeNode *node)
{
    if (!m_menuEnabled || !m_menu || !Entry(node))
        return;
    const QList<ReportTreeNode *> selection = CollectSelection();
    EnableItemMenu(selection.isEmpty() ? node : selection.first());
    const int command = m_menu->TrackPopupMenu(0, QCursor::pos(), this);
    // Puts the selection back as it was before the menu, because RunCommand collects it afresh
    // from the view.
    SelectTreeItems(selection, true);
    if (command)
        RunCommand(command);
}

bool CFileManager::IsCommandEnabled(int command)
{
    // Collecting here has a second use: RunCommand calls this first, and the handlers it then
    // starts read the m_selection filled by it.
    const QList<ReportTreeNode *> selection = CollectSelection();
    return !selection.isEmpty() && CommandAllowed(command, *Entry(selection.first()), m_busy);
}

bool CFileManager::RunCommand(int command)
{
    // Stop and upload are handled ahead of the general check, because CommandAllowed knows neither
    // of them and refuses everything during a listing, which is just when a stop is wanted.
    if (command == FileMenu::Stop) {
        Stop();
        return true;
    }
    if (command == int(Command::FtpViewMenu::Upload)) {
        if (!m_upload || CollectSelection().isEmpty())
            return false;
        m_upload();
        return true;
    }
    if (!IsCommandEnabled(command))
        return false;
    switch (command) {
    case FileMenu::OpenInBrowser:
        OnOpen(true);
        return true;
    case FileMenu::OpenWithDesktop:
        OnOpen(false);
        return true;
    case FileMenu::AddToFavorites:
        OnAddToFavorites();
        return true;
    case FileMenu::RefreshFolder:
        OnRefreshFolder();
        return true;
    case FileMenu::Delete:
        OnDelete();
        return true;
    case FileMenu::Rename:
        OnRename();
        return true;
    default:
        return false;
    }
}

void CFileManager::OnOpen(bool inBrowser)
{
    if (m_selection.isEmpty())
        return;
    if (!inBrowser) {
        // Documents go to the desktop's opener; a program is never started from here.
        for (ReportTreeNode *node : std::as_const(m_selection)) {
            if (const CFileProperties *entry = Entry(node))
                CTalFile::RunProgram(FullPath(*entry), {}, false, CTalFile::RunMode::OpenDocument);
        }
        return;
    }
    // One message carries the paths of the whole selection. The list is not deleted here, as it
    // travels with the posted message.
    auto *list = new STLContainerEx::ListEx<QString>(true);
    for (ReportTreeNode *node : std::as_const(m_selection)) {
        if (const CFileProperties *entry = Entry(node))
            list->GetList().push_back(FullPath(*entry));
    }
    WinMsgCom::PostRecord(GetMainFrameHwnd(), Message::MainFrame::OpenList, 0, list);
}

void CFileManager::OnAddToFavorites()
{
    for (ReportTreeNode *node : std::as_const(m_selection)) {
        const CFileProperties *entry = Entry(node);
        if (!entry)
            continue;
        auto *page = new WinMsgCom::TalUrl(true);
        page->CopyFromFileProperties(*entry);
        // The record's own href names only the containing folder, so the full path of the entry
        // replaces it.
        page->SetHref(FullPath(*entry));
        WinMsgCom::PostRecord(GetMainFrameHwnd(), Message::MainFrame::FavoritesPanel.With<Message::MainFrame::FavouritesKind::OnePage>(), page);
    }
}

void CFileManager::OnDelete()
{
    CollectSelection();
    if (m_selection.isEmpty() || m_busy)
        return;
    QString question = GetLangString(Text::FtpDeleteQuestion) + QStringLiteral("\n\n");
    for (ReportTreeNode *node : std::as_const(m_selection))
        question += FullPath(*Entry(node)) + QLatin1Char('\n');
    // Deleting cannot be undone: Return answers No.
    if (ShowMessageBox(question, MB_YESNO | MB_DEFBUTTON2, this) != IDYES)
        return;
    setEnabled(false);
    // Works on a copy, because RemoveRow takes rows out of m_selection and the failure branch
    // below replaces it.
    const QList<ReportTreeNode *> selection = m_selection;
    for (ReportTreeNode *node : selection) {
        // A row inside a folder deleted before it is gone already.
        const CFileProperties *entry = Entry(node);
        if (!entry)
            continue;
        const QString path = FullPath(*entry);
        SetStatus(GetLangString(Text::FtpDeleting) + QStringLiteral("...") + path);
        CDirManagement folders;
        // A link to a folder is deleted as a file, so that only the link goes and not the contents
        // of the folder it points to.
        const bool folder = QFileInfo(path).isDir() && !QFileInfo(path).isSymLink();
        if (folder ? folders.DeleteDir(path, false, true) : folders.DeleteFile(path)) {
            RemoveRow(node);
            continue;
        }
        if (folder) {
            // What could not be removed shows again below its folder.
            m_selection = {node};
            OnRefreshFolder();
            // The refresh has rebuilt the rows below this folder, and nodes still waiting in the
            // copy may be old ones from there, so the rest is left alone. A file that could not be
            // deleted keeps its row, and the loop goes on.
            break;
        }
    }
    SetStatus({});
    setEnabled(true);
}

void CFileManager::RemoveRow(ReportTreeNode *node)
{
    // Collects the row and everything below it, level by level; the list grows while the loop
    // walks it, hence the index. A folder with two files gives three nodes. All links are read
    // before the model deletes any node.
    QList<ReportTreeNode *> branch{node};
    for (int i = 0; i < branch.size(); ++i) {
        for (ReportTreeNode *child = branch.at(i)->firstChild; child; child = child->nextSibling)
            branch.append(child);
    }
    for (ReportTreeNode *gone : std::as_const(branch)) {
        m_entries.erase(gone);
        m_selection.removeAll(gone);
    }
    if (node == m_rootItem)
        m_rootItem = nullptr;
    Model().DeleteTreeItem(node);
    Refresh();
}

void CFileManager::OnRename()
{
    const QList<ReportTreeNode *> selection = CollectSelection();
    if (selection.isEmpty() || m_busy)
        return;
    ReportTreeNode *node = selection.first();
    const CFileProperties *entry = Entry(node);
    // SetRoot gives the root's record no name, so the root does not get as far as the dialog.
    if (!entry || entry->GetName().isEmpty())
        return;
    QString invalid = GetLangString(Text::FtpInvalidName) + QStringLiteral("\n\n\t");
    for (QChar c : kInvalidNameChars)
        invalid += (c == QLatin1Char('*') ? QStringLiteral("  ") : QStringLiteral(" ")) + c;
    CNameInputDlg dialog(this);
    dialog.SetCheckOption(kInvalidNameChars, invalid, false, false);
    dialog.SetName(entry->GetName());
    if (dialog.Show(GetLangString(Text::Rename), GetLangString(Text::FtpNewName), {}) != IDOK)
        return;
    RenameEntry(node, dialog.GetName());
}

bool CFileManager::RenameEntry(ReportTreeNode *node, const QString &newName)
{
    auto found = m_entries.find(node);
    // Holds for callers that do not come through the dialog too: the root stays, and a name that
    // is empty, a dot entry or contains a slash would lead to another folder.
    if (found == m_entries.end() || node == m_rootItem || newName.isEmpty() || newName == QLatin1String(".")
        || newName == QLatin1String("..") || newName.contains(QLatin1Char('/')))
        return false;
    CFileProperties &entry = found->second;
    const QString oldPath = FullPath(entry);
    const QString newPath = entry.GetPath(false) + newName;
    if (newPath == oldPath)
        return true;
    const QFileInfo old(oldPath);
    // exists() follows links and is false for a link whose target is missing, so the link itself
    // is asked for as well. The same goes for the new name below.
    if (!old.exists() && !old.isSymLink()) {
        PostErrorMsg(GetLangString(Text::FtpRenameMissing) + QStringLiteral(":\n") + oldPath + QStringLiteral("\n\n")
                     + GetLangString(Text::FtpRenameMissingHint));
        return false;
    }
    const QFileInfo target(newPath);
    if (target.exists() || target.isSymLink()) {
        const int text = target.isDir() ? Text::FolderExists : Text::FtpNameExists;
        ShowMessageBox(GetLangString(text) + QStringLiteral("\n\n") + newPath, MB_ICONINFORMATION, this);
        return false;
    }
    if (!CDirManagement::MoveFile(oldPath, newPath))
        return false;
    // Rows below a renamed folder keep pointing into it.
    const QString oldPrefix = oldPath + QLatin1Char('/');
    const QString newPrefix = newPath + QLatin1Char('/');
    // Renaming /d/old to /d/new turns a record in /d/old/sub/ into one in /d/new/sub/. The slash
    // at the end of the prefix keeps /d/older/ out of it. The renamed entry itself lies in /d/ and
    // does not match; only its name changes.
    for (auto &[row, below] : m_entries) {
        if (below.GetPath(false).startsWith(oldPrefix))
            below.SetHref(newPrefix + below.GetPath(false).mid(oldPrefix.size()));
    }
    entry.SetName(newName);
    const int item = ItemIndex(node);
    Model().SetItemText(item, NameColumn, newName);
    // A new name can bring a new extension, so the type text and icon of a file follow it. They
    // are set after the name, once the file has really moved.
    if (!entry.IsFolder()) {
        entry.SetExtension(CTalFile::GetExtension(newName));
        entry.SetTypeName(WinMsgCom::GetShellTypeName(entry.GetExtension()));
        Model().SetItemText(item, TypeColumn, entry.GetTypeText());
        Model().SetItemImage(item, NameColumn, TypeImage(entry.GetExtension()));
    }
    Refresh();
    return true;
}

void CFileManager::OnRefreshFolder()
{
    if (m_selection.isEmpty())
        return;
    ReportTreeNode *node = m_selection.first();
    auto found = m_entries.find(node);
    if (found == m_entries.end() || !found->second.IsFolder())
        return;
    const QString path = FullPath(found->second);
    // The root is listed by m_rootPath but with its node as parent, so its row and the menu stay,
    // unlike with OnReload, which starts the whole view again.
    const bool listed = node == m_rootItem ? ListFolder(m_rootPath, node) : ListFolder(path, node);
    // Looked up again because the listing has changed m_entries meanwhile. After a failure the
    // folder counts as not listed, so the next attempt to open it tries again.
    if (const auto again = m_entries.find(node); again != m_entries.end())
        again->second.SetListed(listed);
}
