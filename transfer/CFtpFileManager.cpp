#include "transfer/CFtpFileManager.h"

#include "controls/CNameInputDlg.h"
#include "controls/MessageBoxes.h"
#include "core/messages/BarMessages.h"
#include "core/messages/CommandIds.h"
#include "core/messages/FtpViewMessages.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/PanelMessages.h"
#include "core/messages/PostErrorMsg.h"
#include "core/messages/RecordPost.h"
#include "core/messages/StatusMsg.h"
#include "core/program/SysInfo.h"
#include "core/records/CFileProperties.h"
#include "core/records/TalUrl.h"
#include "core/storage/CDatabaseManager.h"
#include "core/storage/CTalFile.h"
#include "core/text/TextIds.h"
#include "core/windows/IWebWindows.h"
#include "core/windows/TargetWindows.h"
#include "gui/CTalMenu.h"
#include "platform/FtpClient.h"
#include "platform/Messenger.h"
#include "transfer/CFileTransferPanel.h"
#include "transfer/CFtpDownload.h"
#include "transfer/CFtpFolderBrowseDlg.h"
#include "transfer/TransferFolders.h"
#include "transfer/CFtpLoginDlgManager.h"
#include "transfer/CFtpOperation.h"
#include "transfer/CFtpUpload.h"
#include "transfer/FtpViewRules.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QLabel>
#include <QLocale>
#include <QStackedLayout>
#include <QStyle>
#include <QThread>
#include <QTreeWidget>

#include <map>
#include <utility>

using Platform::LParam;
using Platform::LResult;
using Platform::WParam;
using namespace Command::FtpViewMenu;

namespace {

// KilobytesRole: what the row adds to its folder's size in the status line.
enum Role { PathRole = Qt::UserRole, FolderRole, ListedRole, RootRole, KilobytesRole };

// What the collector hears from a view that holds nothing worth keeping.
constexpr LResult HoldsNothing = 11;
// The characters no server name may hold here.
const QString InvalidNameCharacters = QStringLiteral("\\/:*?\"<>|");
// The server's answer to a user name and password it does not take.
constexpr int LoginRefusedReply = 530;
constexpr int BusyOn = 1;
constexpr int BusyOff = 0;
// The task bar's pictures of an FTP window and of a local folder's.
constexpr int FtpTaskImage = 4;
constexpr int LocalTaskImage = 5;
// The status bar's computer zone: kind of an FTP site, kind of this computer.
constexpr int SiteZone = 7;
constexpr int ComputerZone = 8;

CFtpFileManager::LocalViewMaker &LocalMaker()
{
    static CFtpFileManager::LocalViewMaker maker;
    return maker;
}

// The item menu's pictures: the transfer panel's row pictures for the two
// transfers, the program's command pictures for the rest; none for the
// commands that have no picture of their own.
QList<QPixmap> FtpMenuPicture(int command)
{
    const QStyle *style = QApplication::style();
    if (command == Upload)
        return {style->standardIcon(QStyle::SP_ArrowUp).pixmap(16, 16)};
    if (command == Download)
        return {style->standardIcon(QStyle::SP_ArrowDown).pixmap(16, 16)};
    static const std::map<int, const char *> names = {
        {AddToFavorites, "starred"}, {NewFolder, "folder-open"}, {Delete, "edit-clear-all"},
        {Refresh, "view-refresh"},   {Stop, "process-stop"},
    };
    const auto found = names.find(command);
    if (found == names.end())
        return {};
    return {QPixmap(QStringLiteral(":/gui/pictures/16/") + QLatin1String(found->second) + QStringLiteral(".png"))};
}

// The download folder chosen last, shared by every view for the whole run.
QString &DownloadFolder()
{
    static QString folder;
    return folder;
}

QString InvalidNameMessage()
{
    QString text = GetLangString(Text::FtpInvalidName) + QStringLiteral("\n\n\t");
    for (const QChar c : InvalidNameCharacters)
        text += (c == u'*' ? QStringLiteral("  ") : QStringLiteral(" ")) + c;
    return text;
}

QString Normalised(const QString &path)
{
    QString text = path;
    while (text.size() > 1 && text.endsWith(u'/'))
        text.chop(1);
    return text.isEmpty() ? QStringLiteral("/") : text;
}

// Sizes in whole kilobytes, as the local file list shows them: a file of 1
// to 1023 bytes is 1 KB, an empty one shows no size.
QString SizeText(quint64 kilobytes)
{
    QString text;
    WinMsgCom::FormatFileSize(text, false, quint32(qMin<quint64>(kilobytes, UINT32_MAX)));
    return text;
}

QString TypeText(const QString &name)
{
    const QString suffix = QFileInfo(name).suffix();
    return suffix.isEmpty() ? GetLangString(Text::AllFiles) : suffix.toUpper();
}

} // namespace

struct CFtpFileManager::ListResult
{
    QString folder;
    QString itemPath;
    int generation = 0;
    bool root = true;
    bool entered = false;
    bool listed = false;
    bool lost = false;
    // Over the listing's limit: what was read is not the whole folder.
    bool cut = false;
    QString serverFolder;
    QString error;
    QList<FtpEntry> entries;
};

void CFtpFileManager::SetLocalViewMaker(LocalViewMaker maker)
{
    LocalMaker() = std::move(maker);
}

CFtpFileManager::CFtpFileManager(QWidget *parent)
    : QWidget(parent), m_siteIcon(style()->standardIcon(QStyle::SP_DriveNetIcon)),
      m_folderIcon(style()->standardIcon(QStyle::SP_DirClosedIcon)), m_fileIcon(style()->standardIcon(QStyle::SP_FileIcon))
{
    m_stack = new QStackedLayout(this);
    m_tree = new QTreeWidget(this);
    m_tree->setColumnCount(ColumnCount);
    m_tree->setHeaderLabels({GetLangString(Text::NameColumn), GetLangString(Text::Size),
                             GetLangString(Text::TypeCaption), GetLangString(Text::AttributesColumn),
                             GetLangString(Text::ModifiedColumn)});
    m_tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    m_tree->header()->setStretchLastSection(false);
    m_tree->header()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    m_tree->installEventFilter(this);
    m_tree->viewport()->installEventFilter(this);
    m_tree->viewport()->setAcceptDrops(true);
    setAcceptDrops(true);
    connect(m_tree, &QTreeWidget::itemExpanded, this, &CFtpFileManager::OnExpanded);
    connect(m_tree, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        ShowItemMenu(m_tree->itemAt(at), m_tree->viewport()->mapToGlobal(at));
    });
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (IsFolderItem(item))
            emit folderSelected(ItemPath(item));
    });
    m_stack->addWidget(m_tree);
    m_localLabel = new QLabel(this);
    m_localLabel->setAlignment(Qt::AlignCenter);
    m_localLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_stack->addWidget(m_localLabel);
}

CFtpFileManager::~CFtpFileManager()
{
    Close();
    // A connect under way ends by itself; the view waits so that no
    // thread outlives the program.
    if (m_worker)
        m_worker->wait();
    destroyHandle();
}

bool CFtpFileManager::Create(QWidget *parent)
{
    setParent(parent);
    return createHandle() != 0;
}

std::unique_ptr<CFtpFileManager> CFtpFileManager::Make(QWidget *parent)
{
    auto view = std::make_unique<CFtpFileManager>();
    if (!view->Create(parent))
        return nullptr;
    return view;
}

void CFtpFileManager::SetBrowseOptions(bool itemMenu, bool foldersOnly)
{
    m_itemMenu = itemMenu;
    m_foldersOnly = foldersOnly;
}

bool CFtpFileManager::OpenSite(const FtpLogin &login)
{
    return OpenFtp(login);
}

bool CFtpFileManager::OpenFtp(const FtpLogin &login)
{
    m_hidden = false;
    return Open(login);
}

bool CFtpFileManager::Open(const FtpLogin &login)
{
    Close();
    ClearItems();
    m_login = login;
    m_login.SetFtpHost(login.GetHost());
    m_location = FtpViewRules::LocationOf(m_login);
    ShowLocal(false);
    SendViewType(13);
    SendPageStatus(GetLangString(Text::FtpConnecting) + QStringLiteral("... ") + FtpViewRules::AddressOf(m_login),
                   QString(), 7, true);
    ReportTaskStatus(FtpViewRules::InitialPath(m_login.GetHost()));
    BuildFtpMenu();
    // A login without a password of its own (a reopened window's) takes the
    // one kept for its account; a password typed with the address stands.
    if (m_login.GetPassword().isEmpty())
        CFtpLoginDlgManager::UserSearch(m_login);
    Connect();
    return true;
}

void CFtpFileManager::OpenLocal(const QString &path)
{
    m_hidden = false;
    Close();
    ClearItems();
    m_ftpMode = false;
    m_localPath = path;
    m_localFolder = path;
    m_location = path;
    ShowLocal(true);
    SendViewType(11);
    SendStatusOption2(QString(), QString(), ComputerZone, true);
    if (m_localView)
        m_localView->OpenPath(path);
    else
        m_localLabel->setText(path);
}

void CFtpFileManager::ReportLocalListing(const QString &root, const QString &folder, bool listed)
{
    if (m_ftpMode || m_hidden)
        return;
    if (!listed) {
        if (folder == m_localPath)
            SendPageStatus(GetLangString(Text::AddressCannotBeOpened) + QStringLiteral(": ") + folder, QString(),
                           ComputerZone, true);
        return;
    }
    if (folder == root)
        SendPageStatus(root, QString(), ComputerZone, true);
    m_localFolder = folder;
    const QString &computer = SysInfo::GetComputerName();
    SendStatusOption2(computer, GetLangString(Text::LocalComputer) + u'\n' + computer, ComputerZone, true);
    // The address bar follows the folder listed last, a sub-folder too.
    SetAddressBar(root, folder, computer);
    ReportTaskRecord(root + u'\n' + folder, computer, LocalTaskImage);
}

void CFtpFileManager::ShowLocal(bool local)
{
    if (local && !m_localView && LocalMaker())
        m_localView = LocalMaker()(this);
    if (local && m_localView && m_stack->indexOf(m_localView->Widget()) < 0)
        m_stack->addWidget(m_localView->Widget());
    if (!local)
        m_stack->setCurrentWidget(m_tree);
    else
        m_stack->setCurrentWidget(m_localView ? m_localView->Widget() : static_cast<QWidget *>(m_localLabel));
}

QString CFtpFileManager::GetLocation() const
{
    return m_location;
}

void CFtpFileManager::RefreshFrameState()
{
    if (m_hidden || m_location.isEmpty())
        return;
    // The view's address never holds a password.
    if (m_ftpMode)
        SetAddressBar(m_serverName, m_location, QString());
    else
        SetAddressBar(m_localPath, m_localFolder, SysInfo::GetComputerName());
    if (m_ftpMode && HasConnection())
        ReportTaskStatus(m_serverFolder);
    ShowBusy(m_busy);
    setFocus();
}

void CFtpFileManager::SetAddressBar(const QString &label, const QString &href, const QString &domain)
{
    const quint32 window = quint32(GetWebHandle()->GetId());
    if (window == 0 || IWebWindows::active() != window)
        return;
    auto *url = new WinMsgCom::TalUrl(true);
    url->SetHref(href);
    url->SetLabel(label);
    url->SetDomain(domain);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    url->SetDateCreated(now);
    url->SetLastActive(now);
    SetAddressBarUrl(url);
}

void CFtpFileManager::StartWorker(std::function<void()> work)
{
    QThread *thread = QThread::create(std::move(work));
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    m_worker = thread;
    thread->start();
}

void CFtpFileManager::Connect()
{
    m_ftpMode = true;
    Platform::FtpEndpoint endpoint;
    QString error;
    ShowBusy(true);
    if (!CFtpOperation::MakeEndpoint(m_login, endpoint, &error)) {
        OnConnected(nullptr, error);
        return;
    }
    // The worker never reads the view: the answer goes through the
    // application object and finds the view there, if it still exists.
    QPointer<CFtpFileManager> self(this);
    const int generation = m_generation;
    StartWorker([self, endpoint, generation] {
        auto client = std::make_shared<Platform::FtpClient>(endpoint);
        const bool ok = client->connect();
        const QString error = client->errorText();
        const bool refused = !ok && client->replyCode() == LoginRefusedReply;
        QMetaObject::invokeMethod(qApp, [self, client, ok, error, refused, generation] {
            if (self && self->m_generation == generation)
                self->OnConnected(ok ? client : nullptr, error, refused);
        }, Qt::QueuedConnection);
    });
}

void CFtpFileManager::OnConnected(std::shared_ptr<Platform::FtpClient> client, const QString &error,
                                  bool loginRefused)
{
    ShowBusy(false);
    const QString caption = FtpViewRules::CaptionOf(m_login);
    if (!client) {
        SendPageStatus(caption + QStringLiteral(" - ") + GetLangString(Text::FtpConnectFailed), QString(), 7, true);
        SendStatusOption(QString(), QString(), 0, true);
        emit connectFinished(false);
        // A login the server refuses (a stored password gone stale, one
        // mistyped) is asked for again with the login dialog: the site opens
        // in this window with the login confirmed, never in a second one
        // beside it.
        if (loginRefused) {
            OnLoginManager();
            return;
        }
        PostErrorMsg(error + u'\n' + WinMsgCom::TalProperties::HostWithPort(m_login) + QStringLiteral(" - ")
                     + m_login.GetUsername() + QStringLiteral(" [") + GetLangString(Text::FtpConnectFailed) + u']');
        return;
    }
    m_client = client;
    // The window reopened from a session finds the password that logged in.
    CFtpLoginDlgManager::KeepPassword(m_login);
    SetConnectTimeout(DefaultIdleTimeoutMs);
    Platform::FtpEndpoint endpoint;
    CFtpOperation::MakeEndpoint(m_login, endpoint);
    m_serverName = endpoint.host;
    SendPageStatus(caption, QString(), 7, true);
    const bool resume = !m_listingRoot || !m_currentFolder.isEmpty();
    const QString folder = resume ? m_currentFolder : FtpViewRules::InitialPath(m_login.GetHost());
    QTreeWidgetItem *item = m_listingRoot ? nullptr : FindItemByPath(m_listingPath);
    ReportTaskStatus(folder);
    emit connectFinished(true);
    if (RequestFtpList(folder, item))
        m_connected = true;
}

bool CFtpFileManager::RequestFtpList(const QString &path, QTreeWidgetItem *item)
{
    if (m_busy || m_hidden)
        return false;
    m_idleTicks = 0;
    m_stop = false;
    if (!item)
        ClearItems();
    const QString folder = FtpViewRules::ServerForm(path);
    m_currentFolder = folder;
    m_listingRoot = item == nullptr;
    m_listingPath = item ? ItemPath(item) : QString();
    if (!m_client)
        return Reconnect();
    ShowBusy(true);
    m_tree->setEnabled(false);
    SetStatus(GetLangString(Text::FtpReading) + QStringLiteral("... ") + folder + QStringLiteral("*.*"));
    ListResult result;
    result.generation = m_generation;
    result.folder = folder;
    result.itemPath = m_listingPath;
    result.root = m_listingRoot;
    QPointer<CFtpFileManager> self(this);
    std::shared_ptr<Platform::FtpClient> client = m_client;
    StartWorker([self, client, result]() mutable {
        result.entered = client->changeFolder(result.folder, result.serverFolder);
        if (result.entered) {
            CTalFtpFileFind find(client.get());
            result.listed = find.FindFile(result.folder);
            result.entries = find.GetEntries();
            if (!result.listed)
                result.error = find.ErrorText();
        } else {
            result.error = client->errorText();
        }
        result.lost = !result.listed && client->lostConnection();
        result.cut = !result.listed && client->listingOverLimit();
        QMetaObject::invokeMethod(qApp, [self, result] {
            if (self)
                self->OnListed(result);
        }, Qt::QueuedConnection);
    });
    return true;
}

void CFtpFileManager::OnListed(const ListResult &result)
{
    // A listing that a close overtook has nothing more to show.
    if (result.generation != m_generation)
        return;
    m_tree->setEnabled(true);
    ShowBusy(false);
    QTreeWidgetItem *item = result.root ? nullptr : FindItemByPath(result.itemPath);
    if (!result.root && !item) {
        emit listingFinished(result.folder, false);
        return;
    }
    if (result.lost) {
        Reconnect();
        return;
    }
    const QString none = QStringLiteral("0 ") + GetLangString(Text::FtpFiles);
    if (!result.entered) {
        ShowUnlisted(item, result.folder, none, GetLangString(Text::FtpFolderRefused) + u'\n' + result.error);
        return;
    }
    if (m_stop) {
        emit listingFinished(result.folder, false);
        return;
    }
    // A listing cut at its limit shows none of its rows, so that nothing
    // half-read passes for the whole folder.
    if (result.cut) {
        ShowUnlisted(item, result.folder, result.error,
                     result.error + QStringLiteral("\nNone of the folder's entries is shown."));
        return;
    }
    QTreeWidgetItem *parent = item ? item : SetRoot(result.folder);
    qDeleteAll(parent->takeChildren());
    const std::vector<const FtpEntry *> shown = ShownInOrder(result.entries);
    QList<QTreeWidgetItem *> rows;
    rows.reserve(qsizetype(shown.size()));
    for (const FtpEntry *entry : shown)
        rows.append(NewRow(result.folder, *entry));
    // The view takes the whole listing in one insertion: one layout, not one per row.
    parent->addChildren(rows);
    m_serverFolder = result.serverFolder;
    m_statusFolder = ItemPath(parent);
    if (result.listed)
        ShowFolderStatus(parent);
    else
        SetStatus(none);
    SendStatusOption2(m_serverName, m_serverName, SiteZone, true);
    ReportTaskStatus(m_serverFolder);
    if (!item)
        parent->setExpanded(true);
    emit listingFinished(result.folder, result.listed);
}

void CFtpFileManager::ShowFolderStatus(const QTreeWidgetItem *folder)
{
    quint64 kilobytes = 0;
    for (int i = 0; i < folder->childCount(); ++i)
        kilobytes += folder->child(i)->data(NameColumn, KilobytesRole).toULongLong();
    SetStatus(QStringLiteral("%1 %2 %3")
                  .arg(folder->childCount())
                  .arg(GetLangString(Text::FtpFiles), SizeText(kilobytes)));
}

void CFtpFileManager::FollowAddedRow(const QTreeWidgetItem *folder)
{
    if (ItemPath(folder) == m_statusFolder)
        ShowFolderStatus(folder);
}

void CFtpFileManager::ShowUnlisted(QTreeWidgetItem *item, const QString &folder, const QString &status,
                                   const QString &reason)
{
    if (item)
        qDeleteAll(item->takeChildren());
    SetStatus(status);
    PostErrorMsg(folder + QStringLiteral("\n\n") + reason);
    emit listingFinished(folder, false);
}

// The entries the view lists, folders first, then by name ignoring case;
// equal names keep the server's order.
std::vector<const FtpEntry *> CFtpFileManager::ShownInOrder(const QList<FtpEntry> &entries) const
{
    std::vector<const FtpEntry *> shown;
    shown.reserve(size_t(entries.size()));
    for (const FtpEntry &entry : entries) {
        if (entry.folder || !m_foldersOnly)
            shown.push_back(&entry);
    }
    std::stable_sort(shown.begin(), shown.end(), [](const FtpEntry *a, const FtpEntry *b) {
        const bool folderA = a->folder && !a->link;
        const bool folderB = b->folder && !b->link;
        if (folderA != folderB)
            return folderA;
        return a->name.compare(b->name, Qt::CaseInsensitive) < 0;
    });
    return shown;
}

QTreeWidgetItem *CFtpFileManager::SetRoot(const QString &path)
{
    auto *root = new QTreeWidgetItem(m_tree);
    root->setText(NameColumn, FtpViewRules::AddressOf(m_login));
    root->setData(NameColumn, PathRole, path);
    root->setData(NameColumn, FolderRole, true);
    root->setData(NameColumn, ListedRole, true);
    root->setData(NameColumn, RootRole, true);
    root->setIcon(NameColumn, m_siteIcon);
    return root;
}

QTreeWidgetItem *CFtpFileManager::AddEntry(QTreeWidgetItem *parent, const QString &folder, const FtpEntry &entry)
{
    QTreeWidgetItem *row = NewRow(folder, entry);
    parent->addChild(row);
    return row;
}

// A row outside the tree, so that many join it at once; its picture is one
// the view shares among all rows of its kind.
QTreeWidgetItem *CFtpFileManager::NewRow(const QString &folder, const FtpEntry &entry) const
{
    auto *row = new QTreeWidgetItem;
    const bool isFolder = entry.folder && !entry.link;
    row->setText(NameColumn, entry.name);
    row->setData(NameColumn, PathRole, FtpViewRules::JoinPath(folder, entry.name));
    row->setData(NameColumn, FolderRole, isFolder);
    row->setData(NameColumn, ListedRole, false);
    row->setIcon(NameColumn, isFolder ? m_folderIcon : m_fileIcon);
    row->setText(SizeColumn, isFolder ? QString() : SizeText(WinMsgCom::CFileProperties::SizeInKB(entry.size)));
    row->setData(SizeColumn, Qt::UserRole, entry.size);
    row->setData(NameColumn, KilobytesRole,
                 entry.folder ? quint64(0) : WinMsgCom::CFileProperties::SizeInKB(entry.size));
    row->setText(TypeColumn, isFolder ? GetLangString(Text::FtpFolderType) : TypeText(entry.name));
    row->setText(AttributesColumn, entry.link ? QStringLiteral("L") : QString());
    if (entry.modified.isValid()) {
        row->setText(ModifiedColumn, QLocale().toString(entry.modified, QLocale::ShortFormat));
        row->setData(ModifiedColumn, Qt::UserRole, entry.modified);
    }
    if (isFolder)
        AddPlaceholder(row);
    return row;
}

void CFtpFileManager::AddPlaceholder(QTreeWidgetItem *folder)
{
    auto *placeholder = new QTreeWidgetItem(folder);
    placeholder->setText(NameColumn, QStringLiteral("[ ") + GetLangString(Text::OpeningAddresses) + QStringLiteral("... ]"));
}

void CFtpFileManager::SortChildren(QTreeWidgetItem *parent)
{
    QList<QTreeWidgetItem *> rows = parent->takeChildren();
    std::stable_sort(rows.begin(), rows.end(), [](const QTreeWidgetItem *a, const QTreeWidgetItem *b) {
        const bool folderA = IsFolderItem(a);
        const bool folderB = IsFolderItem(b);
        if (folderA != folderB)
            return folderA;
        return a->text(NameColumn).compare(b->text(NameColumn), Qt::CaseInsensitive) < 0;
    });
    parent->addChildren(rows);
}

void CFtpFileManager::OnExpanded(QTreeWidgetItem *item)
{
    if (!m_ftpMode || !IsFolderItem(item) || item->data(NameColumn, ListedRole).toBool())
        return;
    item->setData(NameColumn, ListedRole, true);
    RequestFtpList(ItemPath(item), item);
}

bool CFtpFileManager::Reconnect()
{
    SetStatus(GetLangString(Text::FtpConnecting) + QStringLiteral("... ") + FtpViewRules::AddressOf(m_login));
    const QString folder = m_currentFolder;
    const QString path = m_listingPath;
    const bool root = m_listingRoot;
    Close();
    m_currentFolder = folder;
    m_listingPath = path;
    m_listingRoot = root;
    Connect();
    return true;
}

void CFtpFileManager::Close()
{
    ++m_generation;
    m_connected = false;
    m_idleTicks = 0;
    m_stop = true;
    m_busy = false;
    m_tree->setEnabled(true);
    if (m_client)
        m_client->cancel();
    m_client.reset();
}

bool CFtpFileManager::SetConnectTimeout(int milliseconds)
{
    m_idleTimeoutMs = milliseconds;
    return m_ftpMode && m_client;
}

bool CFtpFileManager::IsConnected() const
{
    if (m_busy)
        return true;
    return m_ftpMode && m_client && m_connected;
}

int CFtpFileManager::OnKeepAlive()
{
    if (!m_ftpMode || !m_connected)
        return 0;
    ++m_idleTicks;
    if (!m_login.IsAutoReconnect() && m_idleTicks >= m_idleTimeoutMs / 1000) {
        Close();
        SendStatusOption(QString(), QString(), 0, true);
        return 1;
    }
    if (m_busy || !m_client || m_idleTicks % KeepAliveTicks != 0)
        return 1;
    // A command the server must answer keeps the connection open and tells whether it still is.
    m_busy = true;
    QPointer<CFtpFileManager> self(this);
    std::shared_ptr<Platform::FtpClient> client = m_client;
    const int generation = m_generation;
    StartWorker([self, client, generation] {
        const bool alive = client->noop();
        const bool lost = client->lostConnection();
        QMetaObject::invokeMethod(qApp, [self, alive, lost, generation] {
            if (self && self->m_generation == generation)
                self->OnKeepAliveAnswer(alive, lost);
        }, Qt::QueuedConnection);
    });
    return 1;
}

void CFtpFileManager::OnKeepAliveAnswer(bool alive, bool lost)
{
    m_busy = false;
    if (alive || !lost)
        return;
    SendStatusOption2(QString(), QString(), SiteZone, true);
    Close();
}

void CFtpFileManager::ShowBusy(bool busy)
{
    m_busy = busy;
    Send(WinMsgCom::TargetToolbarPanel, Message::Bars::Busy, 0, busy ? BusyOn : BusyOff, WinMsgCom::ModePost,
         WinMsgCom::DefaultTimeoutMs);
}

void CFtpFileManager::SetStatus(const QString &text)
{
    m_status = text;
    SendStatusOption(text, QString(), 0, true);
}

void CFtpFileManager::ReportTaskStatus(const QString &serverFolder)
{
    // The site is known before the server answers, and stays when it refuses the login.
    Platform::FtpEndpoint endpoint;
    CFtpOperation::MakeEndpoint(m_login, endpoint);
    ReportTaskRecord(FtpViewRules::CaptionOf(m_login) + u'\n' + serverFolder,
                     WinMsgCom::GetSiteDomain(endpoint.host, true), FtpTaskImage);
}

void CFtpFileManager::ReportTaskRecord(const QString &text, const QString &group, int image)
{
    // A view in the folder chooser belongs to no window.
    const quintptr windowId = GetWebHandle()->GetId();
    if (m_hidden || !windowId)
        return;
    MessageCode::StatusMsg status;
    status.SetId(windowId);
    status.SetIsSet(true);
    status.SetMsg(text);
    status.SetDocType(group);
    status.SetIcon(image);
    SendRecord(WinMsgCom::TargetTaskPanel,
               Message::TaskPanel::WindowStatus.With<Message::TaskPanel::Report::WindowUpdate>(), &status);
}

void CFtpFileManager::ClearItems()
{
    m_tree->clear();
    m_currentFolder.clear();
    m_listingPath.clear();
    m_listingRoot = true;
}

QTreeWidgetItem *CFtpFileManager::RootItem() const
{
    return m_tree->topLevelItemCount() > 0 ? m_tree->topLevelItem(0) : nullptr;
}

QString CFtpFileManager::ItemPath(const QTreeWidgetItem *item)
{
    return item ? item->data(NameColumn, PathRole).toString() : QString();
}

bool CFtpFileManager::IsFolderItem(const QTreeWidgetItem *item)
{
    return item && item->data(NameColumn, FolderRole).toBool();
}

QTreeWidgetItem *CFtpFileManager::FindItemByPath(const QString &path) const
{
    const QString wanted = Normalised(path);
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        const QString itemPath = ItemPath(*it);
        if (!itemPath.isEmpty() && Normalised(itemPath) == wanted)
            return *it;
    }
    return nullptr;
}

int CFtpFileManager::MenuState(const QTreeWidgetItem *item) const
{
    if (ItemPath(item).isEmpty())
        return FtpViewRules::NoEntryState;
    if (item->data(NameColumn, RootRole).toBool())
        return FtpViewRules::RootRowState;
    return IsFolderItem(item) ? FtpViewRules::FolderAttribute : 0;
}

QString CFtpFileManager::GetSelectedPath() const
{
    return ItemPath(m_tree->currentItem());
}

void CFtpFileManager::BuildFtpMenu()
{
    m_menu = std::make_unique<CTalMenu>(false, this);
    m_menu->Create(QSize(16, 16), QSize(16, 16), QSize(16, 16));
    for (const int command : FtpViewRules::MenuCommands()) {
        if (command == 0) {
            m_menu->AddSeparator();
            continue;
        }
        const bool dots = command == Upload || command == Download || command == NewFolder || command == Rename
                          || command == LoginManager;
        const QString text = command == Stop ? GetLangString(Text::Stop) : GetLangString(command);
        m_menu->InsertItem(-1, dots ? text + QStringLiteral("...") : text, command, FtpMenuPicture(command));
    }
}

void CFtpFileManager::ShowItemMenu(QTreeWidgetItem *item, const QPoint &at)
{
    if (!m_itemMenu || !m_ftpMode || !m_menu)
        return;
    const QSet<int> enabled = FtpViewRules::EnabledCommands(MenuState(item), m_busy);
    for (const int command : FtpViewRules::MenuCommands()) {
        if (command)
            m_menu->EnableItem(command, enabled.contains(command));
    }
    const int chosen = m_menu->TrackPopupMenu(CTalMenu::RightButton, at, this);
    if (chosen)
        RunCommand(chosen);
}

bool CFtpFileManager::RunCommand(int command)
{
    switch (command) {
    case Upload:
        OnUploadFiles();
        return true;
    case Download:
        OnDownload();
        return true;
    case AddToFavorites:
        OnAddToFavorites();
        return true;
    case NewFolder:
        OnNewFolder();
        return true;
    case Delete:
        OnDelete();
        return true;
    case Rename:
        OnRename();
        return true;
    case Refresh:
        OnRefresh();
        return true;
    case Stop:
        m_stop = true;
        return true;
    case LoginManager:
        OnLoginManager();
        return true;
    case Reopen:
        Open(FtpLogin(m_login));
        return true;
    case Disconnect:
        Close();
        ClearItems();
        return true;
    default:
        return false;
    }
}

QList<QTreeWidgetItem *> CFtpFileManager::SelectedEntries() const
{
    QList<QTreeWidgetItem *> entries;
    for (QTreeWidgetItem *item : m_tree->selectedItems()) {
        if (!ItemPath(item).isEmpty())
            entries.append(item);
    }
    return entries;
}

bool CFtpFileManager::ConnectionTest()
{
    if (m_busy)
        return false;
    if (m_client && m_connected && m_client->noop())
        return true;
    if (ShowMessageBox(GetLangString(Text::FtpReconnectQuestion), MB_YESNO | MB_ICONQUESTION, this) == IDYES)
        Reconnect();
    return false;
}

void CFtpFileManager::PostServerError(const QString &fallback)
{
    const QString text = m_client ? m_client->errorText() : QString();
    if (!text.isEmpty())
        PostErrorMsg(text);
    else if (!fallback.isEmpty())
        PostErrorMsg(fallback);
}

void CFtpFileManager::RemoveRow(QTreeWidgetItem *item)
{
    delete item;
}

void CFtpFileManager::OnDelete()
{
    if (!m_ftpMode || !ConnectionTest())
        return;
    const QList<QTreeWidgetItem *> entries = SelectedEntries();
    if (entries.isEmpty())
        return;
    QString question = GetLangString(Text::FtpDeleteQuestion) + QStringLiteral("\n\n");
    for (const QTreeWidgetItem *item : entries)
        question += ItemPath(item) + u'\n';
    // Deleting cannot be undone: Return answers No.
    if (ShowMessageBox(question, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, this) != IDYES)
        return;
    m_tree->setEnabled(false);
    for (QTreeWidgetItem *item : entries) {
        const QString path = ItemPath(item);
        SetStatus(GetLangString(Text::FtpDeleting) + QStringLiteral("...") + path);
        if (item->data(NameColumn, RootRole).toBool())
            continue;
        bool removed = false;
        if (IsFolderItem(item)) {
            if (!DeleteContents(path))
                break;
            removed = m_client->removeFolder(path);
        } else {
            removed = m_client->removeFile(path);
        }
        if (!removed) {
            PostServerError(QString());
            break;
        }
        RemoveRow(item);
        QCoreApplication::processEvents();
    }
    m_tree->setEnabled(true);
    SendStatusOption(QString(), QString(), 0, false);
}

bool CFtpFileManager::DeleteContents(const QString &path)
{
    const QString folder = Normalised(path);
    QString serverFolder;
    if (!m_client->changeFolder(folder, serverFolder)) {
        PostServerError(QString());
        return false;
    }
    // A folder that leads elsewhere (a link the server follows) is not emptied.
    if (Normalised(serverFolder) != folder) {
        PostErrorMsg(folder + QStringLiteral("\n\n") + serverFolder);
        return false;
    }
    CTalFtpFileFind find(m_client.get());
    if (!find.FindFile(folder)) {
        PostErrorMsg(find.ErrorText());
        return false;
    }
    if (!find.Refused().isEmpty()) {
        PostErrorMsg(folder + QStringLiteral("\n\n") + find.Refused().join(u'\n'));
        return false;
    }
    QStringList folders;
    for (const FtpEntry &entry : find.GetEntries()) {
        const QString entryPath = FtpViewRules::JoinPath(folder, entry.name);
        if (entry.folder && !entry.link) {
            folders.append(entryPath);
            continue;
        }
        if (!m_client->removeFile(entryPath)) {
            PostServerError(QString());
            return false;
        }
        QCoreApplication::processEvents();
    }
    for (const QString &sub : std::as_const(folders)) {
        if (!DeleteContents(sub))
            return false;
        if (!m_client->removeFolder(sub)) {
            PostServerError(QString());
            return false;
        }
        QCoreApplication::processEvents();
    }
    return true;
}

void CFtpFileManager::OnRename()
{
    if (!m_ftpMode || !ConnectionTest())
        return;
    const QList<QTreeWidgetItem *> entries = SelectedEntries();
    if (entries.isEmpty() || entries.first()->data(NameColumn, RootRole).toBool())
        return;
    QTreeWidgetItem *item = entries.first();
    const QString oldPath = ItemPath(item);
    CNameInputDlg dialog(this);
    dialog.SetCheckOption(InvalidNameCharacters, InvalidNameMessage(), false, false);
    dialog.SetName(item->text(NameColumn));
    if (dialog.Show(GetLangString(Text::Rename), GetLangString(Text::FtpNewName), QString()) != IDOK)
        return;
    const QString newPath = FtpViewRules::JoinPath(FtpViewRules::ParentFolder(oldPath), dialog.GetName());
    if (!m_client->fileExists(oldPath) && !m_client->folderExists(oldPath)) {
        PostErrorMsg(GetLangString(Text::FtpRenameMissing) + QStringLiteral(":\n") + oldPath + QStringLiteral("\n\n")
                     + GetLangString(Text::FtpRenameMissingHint));
        return;
    }
    if (m_client->fileExists(newPath) || m_client->folderExists(newPath)) {
        ShowMessageBox(GetLangString(Text::FtpNameExists) + QStringLiteral("\n\n") + newPath, MB_ICONINFORMATION,
                       this);
        return;
    }
    if (!m_client->rename(oldPath, newPath)) {
        PostServerError(GetLangString(Text::FtpOperationFailed));
        return;
    }
    item->setText(NameColumn, dialog.GetName());
    item->setData(NameColumn, PathRole, newPath);
}

void CFtpFileManager::OnNewFolder()
{
    if (!m_ftpMode || m_busy)
        return;
    if (!m_client) {
        if (ShowMessageBox(GetLangString(Text::FtpReconnectQuestion), MB_YESNO | MB_ICONQUESTION, this) == IDYES)
            Reconnect();
        return;
    }
    QList<QTreeWidgetItem *> entries = SelectedEntries();
    QTreeWidgetItem *parent = entries.isEmpty() ? RootItem() : entries.first();
    if (!IsFolderItem(parent))
        return;
    CNameInputDlg dialog(this);
    dialog.SetCheckOption(InvalidNameCharacters, InvalidNameMessage(), false, false);
    if (dialog.Show(GetLangString(Text::FtpNewFolderCaption), GetLangString(Text::FtpFolderName), QString()) != IDOK
        || !m_client)
        return;
    const QString path = FtpViewRules::JoinPath(ItemPath(parent), dialog.GetName());
    if (!m_client->makeFolder(path)) {
        const QString text = m_client->errorText();
        ShowMessageBox(text.isEmpty() ? GetLangString(Text::FtpOperationFailed) : text, MB_ICONWARNING, this);
        return;
    }
    FtpEntry entry;
    entry.name = dialog.GetName();
    entry.folder = true;
    AddEntry(parent, ItemPath(parent), entry);
    FollowAddedRow(parent);
    parent->setExpanded(true);
}

void CFtpFileManager::OnRefresh()
{
    for (QTreeWidgetItem *item : SelectedEntries()) {
        if (!IsFolderItem(item))
            continue;
        qDeleteAll(item->takeChildren());
        item->setData(NameColumn, ListedRole, true);
        RequestFtpList(ItemPath(item), item->data(NameColumn, RootRole).toBool() ? nullptr : item);
        return;
    }
}

bool CFtpFileManager::UploadFiles(const QStringList &localPaths, const QString &serverFolder)
{
    if (localPaths.isEmpty())
        return false;
    auto *upload = new CFtpUpload;
    QList<FtpItem> items;
    for (const QString &path : localPaths) {
        const QFileInfo info(path);
        if (!info.exists())
            continue;
        FtpItem item;
        item.location = info.absoluteFilePath();
        item.name = info.fileName();
        item.folder = info.isDir();
        item.size = info.size();
        items.append(item);
    }
    upload->Init(m_login, serverFolder, items, true);
    const QString folder = Normalised(serverFolder);
    QPointer<CFtpFileManager> self(this);
    connect(upload, &CFtpOperation::fileEnded, this, [self, folder](CFtpOperation *, const CFtpOperation::FileReport &report) {
        if (!self || report.outcome != CFtpOperation::FileReport::Written)
            return;
        QTreeWidgetItem *parent = self->FindItemByPath(FtpViewRules::ParentFolder(report.remotePath));
        if (!parent || self->FindItemByPath(report.remotePath) || parent->data(NameColumn, ListedRole).toBool() == false)
            return;
        FtpEntry entry;
        entry.name = report.remotePath.section(u'/', -1);
        entry.size = report.bytes;
        // The server wrote the file just now: its time is the upload's end.
        entry.modified = QDateTime::currentDateTime();
        self->AddEntry(parent, self->ItemPath(parent), entry);
        self->SortChildren(parent);
        self->FollowAddedRow(parent);
    });
    CFileTransferPanel *panel = CFileTransferPanel::Instance();
    if (!panel) {
        delete upload;
        return false;
    }
    return panel->AddTransfer(upload);
}

void CFtpFileManager::OnUploadFiles()
{
    if (!m_ftpMode) {
        const QStringList selected = m_localView ? m_localView->SelectedPaths() : QStringList();
        if (selected.isEmpty())
            return;
        CFtpFolderBrowseDlg browse(this);
        if (browse.Show(GetLangString(Text::FtpChooseFolder)) != IDOK)
            return;
        m_login = browse.GetInfo().login;
        UploadFiles(selected, browse.GetInfo().path);
        return;
    }
    const QList<QTreeWidgetItem *> entries = SelectedEntries();
    if (entries.isEmpty() || !IsFolderItem(entries.first()))
        return;
    const QString destination = ItemPath(entries.first());
    const QStringList files = QFileDialog::getOpenFileNames(this, GetLangString(Text::FtpUpload) + QStringLiteral(": ")
                                                                      + destination);
    if (files.isEmpty())
        return;
    UploadFiles(files, destination);
}

void CFtpFileManager::OnDownload()
{
    const QList<QTreeWidgetItem *> entries = SelectedEntries();
    if (!m_ftpMode || entries.isEmpty())
        return;
    QString &folder = DownloadFolder();
    if (folder.isEmpty())
        folder = TransferFolders::DefaultFolder();
    // A fresh home has no download folder yet, and the prompt would open in
    // whatever folder the program was started from: the default one is made
    // on first use, as a page's download makes it.
    if (!QFileInfo(folder).isDir() && QDir::cleanPath(folder) == QDir::cleanPath(TransferFolders::DefaultFolder())) {
        const QString made = TransferFolders::MakeDefaultFolder();
        if (!made.isEmpty())
            folder = made;
    }
    const QString title = GetLangString(Text::FtpDownloadTo) + u' ' + QString::number(entries.size()) + u' '
                          + GetLangString(Text::FtpFiles);
    for (;;) {
        const int answer = CTalFile::BrowseForFolder(title, folder, this, 1);
        if (answer == CTalFile::FolderChosen)
            break;
        if (answer != CTalFile::NotAFileSystemFolder)
            return;
        ShowMessageBox(GetLangString(Text::FolderCannotBeOpened), MB_ICONINFORMATION, this);
    }
    QList<FtpItem> items;
    for (const QTreeWidgetItem *entry : entries) {
        if (entry->data(NameColumn, RootRole).toBool())
            continue;
        FtpItem item;
        const QString path = ItemPath(entry);
        item.location = Normalised(FtpViewRules::ParentFolder(path));
        item.name = entry->text(NameColumn);
        item.folder = IsFolderItem(entry);
        item.size = entry->data(SizeColumn, Qt::UserRole).toLongLong();
        items.append(item);
    }
    CFileTransferPanel *panel = CFileTransferPanel::Instance();
    if (items.isEmpty() || !panel)
        return;
    auto *download = new CFtpDownload;
    download->Init(m_login, folder, items, true);
    panel->AddTransfer(download);
}

QString CFtpFileManager::ServerAddress() const
{
    return FtpViewRules::SiteOf(m_login);
}

void CFtpFileManager::OnAddToFavorites()
{
    const Platform::Hwnd panel = GetFavoritesPanelHwnd();
    const QList<QTreeWidgetItem *> entries = SelectedEntries();
    if (!panel || entries.isEmpty() || !m_ftpMode)
        return;
    for (const QTreeWidgetItem *entry : entries) {
        const bool root = entry->data(NameColumn, RootRole).toBool();
        WinMsgCom::CFileProperties file = ListedEntry(entry);
        // The login's host carries no password: the address never holds one.
        file.SetHref(root ? FtpViewRules::AddressOf(m_login) : ServerAddress() + ItemPath(entry));
        auto *url = new WinMsgCom::TalUrl(true);
        url->CopyFromFileProperties(file);
        if (root)
            url->SetLabel(m_serverName);
        WinMsgCom::PostRecord(panel, Message::Panels::AddFavorite.With<Message::MainFrame::FavouritesKind::OnePage>(), url);
    }
}

WinMsgCom::CFileProperties CFtpFileManager::ListedEntry(const QTreeWidgetItem *entry)
{
    const QString path = ItemPath(entry);
    const QDateTime modified = entry->data(ModifiedColumn, Qt::UserRole).toDateTime();
    WinMsgCom::CFileProperties file;
    const qint64 seconds = modified.isValid() ? modified.toSecsSinceEpoch() : QDateTime::currentSecsSinceEpoch();
    file.FillFromListing(entry->text(NameColumn), path.section(u'/', 0, -2),
                         entry->data(SizeColumn, Qt::UserRole).toLongLong(), IsFolderItem(entry), seconds);
    return file;
}

void CFtpFileManager::OnLoginManager()
{
    CFtpLoginDlgManager manager(this);
    manager.Load();
    if (manager.ShowLoginDialog(&m_login, this, false) != CFtpLoginDlgManager::Connected)
        return;
    Open(manager.GetLogin());
}

QString CFtpFileManager::DropDestination(const QTreeWidgetItem *target) const
{
    QString destination = ItemPath(RootItem());
    if (destination.isEmpty())
        destination = QStringLiteral("/");
    if (ItemPath(target).isEmpty())
        return destination;
    if (IsFolderItem(target))
        return ItemPath(target);
    const QString folder = ItemPath(target->parent());
    return folder.isEmpty() ? destination : folder;
}

void CFtpFileManager::OnDropFiles(const QStringList &localPaths, QTreeWidgetItem *target)
{
    if (localPaths.isEmpty())
        return;
    QString destination = DropDestination(target);
    QString question = GetLangString(Text::FtpCopyFilesTo)
                           .replace(QStringLiteral("%s"), m_ftpMode ? m_serverName + destination : QStringLiteral("FTP"));
    question += QStringLiteral("\n\n");
    for (const QString &path : localPaths)
        question += path + u'\n';
    if (ShowMessageBox(question, MB_OKCANCEL | MB_ICONQUESTION, this) != IDOK)
        return;
    if (!m_ftpMode) {
        CFtpFolderBrowseDlg browse(this);
        if (browse.Show(GetLangString(Text::FtpChooseFolder)) != IDOK)
            return;
        destination = browse.GetInfo().path;
        m_login = browse.GetInfo().login;
    }
    UploadFiles(localPaths, destination);
}

static QStringList LocalFilesOf(const QMimeData *data)
{
    QStringList paths;
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}

void CFtpFileManager::dragEnterEvent(QDragEnterEvent *event)
{
    if (!LocalFilesOf(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void CFtpFileManager::dropEvent(QDropEvent *event)
{
    const QStringList paths = LocalFilesOf(event->mimeData());
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    OnDropFiles(paths, nullptr);
}

bool CFtpFileManager::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tree->viewport()) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto *drag = static_cast<QDragMoveEvent *>(event);
            if (LocalFilesOf(drag->mimeData()).isEmpty())
                return false;
            drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            const QStringList paths = LocalFilesOf(drop->mimeData());
            if (paths.isEmpty())
                return false;
            drop->acceptProposedAction();
            OnDropFiles(paths, m_tree->itemAt(drop->position().toPoint()));
            return true;
        }
        default:
            return false;
        }
    }
    if (watched == m_tree && event->type() == QEvent::KeyRelease
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        Platform::Messenger::postMessage(handle(), Message::FtpView::Notify, Message::FtpView::NotifyDeleteKey, 0);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

LResult CFtpFileManager::messageProc(quint32 msg, WParam wParam, LParam lParam)
{
    switch (msg) {
    case Message::PrepareToClose:
        Close();
        destroyHandle();
        hide();
        return 1;
    case Message::QueryState:
        return HoldsNothing;
    case Message::QueryPage: {
        auto *url = WinMsgCom::AskedOf(Message::QueryPage, lParam);
        if (!url)
            return 0;
        // The login's host never holds the password, nor does the record.
        url->SetHref(m_location);
        if (m_ftpMode) {
            url->SetLabel(m_serverName);
            url->SetUsername(m_login.GetUsername());
            url->SetPassword(QString());
            url->SetPort(m_login.GetPort());
            url->SetAnonymous(m_login.IsAnonymous());
        }
        return 1;
    }
    case Message::FtpView::Hide:
        m_menu.reset();
        Close();
        // The view's counts and reports leave the status bar with it: the
        // window's next page has its own.
        if (!std::exchange(m_hidden, true))
            SendStatusOption(QString(), QString(), 0, false);
        return 1;
    case Message::FtpView::Show:
        m_hidden = false;
        return 1;
    case Message::Tick:
        return OnKeepAlive();
    case Message::FtpView::Reload:
        if (m_ftpMode)
            Open(FtpLogin(m_login));
        else
            OpenLocal(m_localPath);
        return 0;
    case Message::FtpView::Notify:
        if (wParam != Message::FtpView::NotifyDeleteKey)
            return 0;
        if (m_ftpMode)
            OnDelete();
        return 1;
    default:
        return 0;
    }
}
