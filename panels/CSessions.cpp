/*
 * Shows the sessions folder as a tree and carries out the commands on it: open, import, new
 * folder, rename, delete and drag. Rows and their records are kept by CFilesCtrl, while this class
 * works on the disk and keeps the rows in step. Except in a rename, where the edited label comes
 * first, the disk is changed before the row. Paths come from GetItemPath, which works from the row
 * and the root, so a path needed later is taken before the row goes or moves. Commands other than
 * Open act on the current row.
 */
#include "panels/CSessions.h"

#include "controls/CTalFileDlg.h"
#include "controls/MessageBoxes.h"
#include "core/messages/CommandIds.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/MessageIds.h"
#include "core/net/CTalSession.h"
#include "core/program/CRegistry.h"
#include "core/storage/CDatabaseManager.h"
#include "core/storage/CTalFile.h"
#include "core/text/TextIds.h"
#include "core/windows/IWebWindows.h"
#include "core/windows/TargetWindows.h"
#include "gui/CTalMenu.h"
#include "panels/CSessionFile.h"
#include "panels/CSessionPropertiesDlg.h"
#include "platform/AtomicFile.h"
#include "platform/Messenger.h"
#include "platform/WriteRefusal.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QUrl>

#include <cerrno>
#include <cstring>

using WinMsgCom::CFileProperties;
namespace SessionMenu = Command::SessionsMenu;

namespace {

constexpr int FirstNumber = 7000;
constexpr int LastNumber = 8999;
constexpr int SessionsOptionsPage = 5;
constexpr int SessionTipKind = 5;
// Shown in the message only. HasInvalidChars tests its own list of the same characters, so the two
// have to be changed together.
const QString InvalidChars = QStringLiteral("\\ / : * ? \" < > |");

bool HasInvalidChars(const QString &name)
{
    for (const QChar c : QStringLiteral("\\/:*?\"<>|")) {
        if (name.contains(c))
            return true;
    }
    return false;
}

QPixmap MenuPicture(const char *name)
{
    return QPixmap(QStringLiteral(":/gui/pictures/16/") + QLatin1String(name) + QStringLiteral(".png"));
}

QString WithoutSlash(QString path)
{
    // A lone slash is kept, as it is the root of the file system: "/data//" becomes "/data", but
    // "/" stays.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

} // namespace

CSessions::CSessions(QWidget *parent) : CFilesCtrl(parent)
{
    setObjectName(QStringLiteral("CSessions"));
}

namespace {

CSessions::FolderSource &Source()
{
    // Built at the first call, so the order in which static objects are set up does not matter.
    // All CSessions objects share this one source.
    static CSessions::FolderSource source;
    return source;
}

} // namespace

void CSessions::SetFolderSource(FolderSource source)
{
    Source() = std::move(source);
}

QString CSessions::SessionsFolder()
{
    // The source is asked again on each call, so a changed folder counts from the next call on.
    // With no source, or an empty answer from it, the registry's folder is taken. Callers append
    // names straight to the result and need its closing slash.
    const QString folder = Source() ? Source()() : QString();
    return CDirManagement::AddBackslash(folder.isEmpty() ? CRegistry::GetSessionsFolder() : folder);
}

QString CSessions::DialogFolder(const QString &last)
{
    const QString folder = SessionsFolder();
    const QString root = QDir::cleanPath(folder);
    const QString previous = QDir::cleanPath(last);
    // The last folder is kept only when it lies below the sessions folder. The added slash stops
    // look-alikes: under the root /data/ses, /data/ses/work passes but /data/sessions2 does not.
    // The root itself does not pass either, which gives the same folder anyway.
    return !last.isEmpty() && previous.startsWith(root + u'/') ? last : folder;
}

bool CSessions::IsOpenableAddress(const QString &address)
{
    // Text without a scheme, such as a bare path, yields an empty scheme and is refused.
    const QString scheme = QUrl(address.trimmed()).scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ftp")
        || scheme == QLatin1String("file");
}

// An empty result means no objection. Web and FTP addresses are judged by their scheme alone; only
// local ones are looked up on the disk.
QString CSessions::EntryRefusal(const QString &address)
{
    const QString text = address.trimmed();
    if (text.isEmpty())
        return QStringLiteral("it holds no address");
    // Paths have no scheme and would fail the test below, so they are told apart first: "/home",
    // "~" and "~/notes" count as paths, "~name" does not.
    const bool barePath = text.startsWith(u'/') || text == u"~" || text.startsWith(u"~/");
    if (!barePath && !IsOpenableAddress(text))
        return QStringLiteral("it is not a web, FTP or local address");
    const QUrl url(text);
    if (!barePath && !url.isLocalFile())
        return {};
    // A tilde means nothing to QFileInfo, so a bare path goes through ToLocalPath before it is
    // looked up.
    const QString path = barePath ? CTalSession::ToLocalPath(text) : url.toLocalFile();
    return QFileInfo::exists(path) ? QString() : QStringLiteral("it is no longer there");
}

// ---- loading --------------------------------------------------------------------------

void CSessions::LoadTree()
{
    Clear();
    SetExtensionFilter({CSessionFile::Extension()});
    SetRootText(GetLangString(Text::SessionsPage));
    m_favourites = true;
    m_rootItem = AddRootItem(m_rootText, nullptr);
    ListFolder(SessionsFolder(), CSessionFile::Extension(), FirstNumber, LastNumber, true);
    if (m_rootItem)
        m_rootItem->setExpanded(true);
}

void CSessions::Activate()
{
    LoadTree();
    m_active = true;
}

void CSessions::Deactivate()
{
    // Makes a second call harmless, and lets Refresh call this on a list that was never activated.
    if (!m_active)
        return;
    Clear();
    m_active = false;
}

void CSessions::Refresh()
{
    // Reads the folder again from the disk. Row and record pointers taken before this call must
    // not be used after it.
    Deactivate();
    Activate();
}

// ---- paths ----------------------------------------------------------------------------

QString CSessions::GetItemPath(QTreeWidgetItem *item, bool withExtension) const
{
    QString path = GetPath(item, m_rootItem, SessionsFolder(), withExtension);
    // For file rows only: the root and the folders are directories and must not gain a session
    // file's ending.
    if (withExtension && item != m_rootItem && !IsFolderItem(item))
        CTalFile::EnsureExtension(path, CSessionFile::Extension(), false);
    return path;
}

QTreeWidgetItem *CSessions::GetTargetFolder(QTreeWidgetItem *item, QString *path) const
{
    // A folder row is its own target and a file inside a folder gives that folder. Null, a row
    // without a record and a file directly under the root all give the root.
    QTreeWidgetItem *target = m_rootItem;
    if (item && Record(item)) {
        if (IsFolderItem(item))
            target = item;
        else if (item->parent() && item->parent() != m_rootItem && IsFolderItem(item->parent()))
            target = item->parent();
    }
    // Ends in a slash, so that callers can append a name.
    if (path)
        *path = CDirManagement::AddBackslash(target == m_rootItem ? SessionsFolder() : GetItemPath(target, true));
    return target;
}

QTreeWidgetItem *CSessions::FindChildByPath(const QString &path, QTreeWidgetItem *parent) const
{
    if (!parent)
        return nullptr;
    // Folder paths may come with or without a closing slash, so both sides are brought to one form
    // before they are compared.
    const QString wanted = WithoutSlash(QDir::cleanPath(path));
    for (int i = 0; i < parent->childCount(); ++i) {
        QTreeWidgetItem *child = parent->child(i);
        if (Record(child) && WithoutSlash(QDir::cleanPath(GetItemPath(child, true))) == wanted)
            return child;
    }
    return nullptr;
}

QTreeWidgetItem *CSessions::FindByPath(const QString &path) const
{
    const QString wanted = QDir::cleanPath(path);
    // Goes through the records at every depth, unlike FindChildByPath, which looks at the direct
    // children of one folder.
    for (const auto &[item, record] : m_records) {
        if (item != m_rootItem && QDir::cleanPath(GetItemPath(item, true)) == wanted)
            return item;
    }
    return nullptr;
}

// ---- images and menus -----------------------------------------------------------------

void CSessions::GetItemImages(const CFileProperties *record, int &image, int &selected) const
{
    // A row without a record gets the folder pictures too.
    if (!record || record->IsFolder()) {
        image = FolderImage;
        selected = SessionFolderOpenImage;
        return;
    }
    const QString extension = record->GetExtension().toLower();
    if (extension == QLatin1String(".talfavorites")) {
        image = selected = UrlImage;
        return;
    }
    CFilesCtrl::GetItemImages(record, image, selected);
}

void CSessions::BuildContextMenu()
{
    m_menu = std::make_unique<CTalMenu>(false, this);
    int position = 0;
    m_menu->InsertItem(position++, GetLangString(Text::Open), SessionMenu::Open);
    m_menu->InsertItem(position++, {}, 0);
    m_menu->InsertItem(position++, GetLangString(Text::ImportSessionFile) + QStringLiteral("..."), SessionMenu::Import);
    m_menu->InsertItem(position++, GetLangString(Text::NewFolderMenu) + QStringLiteral("..."), SessionMenu::NewFolder,
                       {MenuPicture("folder-open")});
    m_menu->InsertItem(position++, {}, 0);
    m_menu->InsertItem(position++, GetLangString(Text::Delete), SessionMenu::Delete, {MenuPicture("edit-clear-all")});
    m_menu->InsertItem(position++, GetLangString(Text::Rename) + QStringLiteral("..."), SessionMenu::Rename);
    m_menu->InsertItem(position++, {}, 0);
    m_menu->InsertItem(position++, GetLangString(Text::Properties), SessionMenu::Properties,
                       {MenuPicture("document-properties")});
}

void CSessions::EnableMenuItems(QTreeWidgetItem *item)
{
    if (!m_menu)
        return;
    // The menu is kept between uses, so everything is enabled first; otherwise an entry greyed for
    // the last row would stay grey for this one.
    for (const int command : {SessionMenu::Open, SessionMenu::Import, SessionMenu::NewFolder, SessionMenu::Delete,
                              SessionMenu::Rename, SessionMenu::Properties})
        m_menu->EnableItem(command, true);
    if (item == m_rootItem) {
        // For the root, Delete clears out the folder and Open expands it, so both need at least
        // one child.
        const bool filled = item && item->childCount() > 0;
        m_menu->EnableItem(SessionMenu::Delete, filled);
        m_menu->EnableItem(SessionMenu::Open, filled);
        m_menu->EnableItem(SessionMenu::Rename, false);
    } else if (IsFolderItem(item)) {
        if (item->childCount() == 0)
            m_menu->EnableItem(SessionMenu::Open, false);
    } else {
        m_menu->EnableItem(SessionMenu::Import, false);
        m_menu->EnableItem(SessionMenu::NewFolder, false);
    }
}

void CSessions::ShowContextMenu()
{
    // The commands read currentItem, so the clicked row has to become current before the menu can
    // send one.
    setCurrentItem(m_clickedItem);
    if (!m_menu)
        BuildContextMenu();
    EnableMenuItems(m_clickedItem);
    CFilesCtrl::ShowContextMenu();
}

void CSessions::OnCommand(int command)
{
    switch (command) {
    case SessionMenu::Open:
        OpenCommand();
        break;
    case SessionMenu::Import:
        ImportCommand();
        break;
    case SessionMenu::NewFolder:
        NewFolderCommand();
        break;
    case SessionMenu::Delete:
        DeleteCommand();
        break;
    case SessionMenu::Rename:
        RenameCommand();
        break;
    case SessionMenu::Properties:
        PropertiesCommand();
        break;
    default:
        break;
    }
}

// ---- opening --------------------------------------------------------------------------

void CSessions::OpenCommand()
{
    QTreeWidgetItem *item = m_clickedItem ? m_clickedItem : currentItem();
    if (!item)
        return;
    // A row with children is expanded and not opened. An empty folder passes this test but fails
    // the next one, so nothing happens for it.
    if (item->childCount() > 0) {
        ExpandItem(item, ExpandIt);
        return;
    }
    if (const CFileProperties *record = Record(item); record && !record->IsFolder()) {
        // A copy, so that OpenItem does not depend on the tree's own record staying in place while
        // it runs.
        const CFileProperties copy = *record;
        OpenItem(copy);
    }
}

// A session opens its pages, a shortcut its address; an address from a file
// opens only when it is a web or file address, and any other file only as
// a document on the desktop, never as a program.
void CSessions::OpenItem(const CFileProperties &record)
{
    QTreeWidgetItem *item = ItemOf(record);
    // A record with a row in the tree takes its path from there; one without a row brings its own.
    const QString path = item && Record(item) ? GetItemPath(item, false) : record.GetPath(true);
    const QString extension = record.GetExtension().toLower();
    if (extension == CSessionFile::Extension()) {
        // The session file itself is sent as the address; its pages are not read here.
        IWebWindows::request({path, AddressKind::Unclassified, OpenTarget::NewWindow});
        return;
    }
    QString address;
    if (extension == QLatin1String(".url")) {
        CTalFile file;
        file.ReadValue(address, path, QStringLiteral("URL"));
    } else if (extension == QLatin1String(".talfavorites")) {
        address = record.GetHref();
    } else {
        CTalFile::RunProgram(path, {}, true, CTalFile::RunMode::OpenDocument);
        return;
    }
    // Shift held as it is opened asks for a new window.
    const bool newWindow = QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
    // A shortcut in which no address was found leaves the text empty, and that has no scheme, so
    // nothing is opened.
    if (IsOpenableAddress(address))
        IWebWindows::request({address, AddressKind::Unclassified, OpenAddressRequest::TargetOf(newWindow)});
}

QString CSessions::TipText(const CFileProperties &record) const
{
    return record.GetTipText(SessionTipKind);
}

// ---- import and adding ----------------------------------------------------------------

void CSessions::ImportCommand()
{
    // Static, so the options outlive the call. The parent is set each time because this widget may
    // not be the one of the last import, while an initial folder already there is kept.
    static CTalFileDlg::Options options;
    options.SetTitle(GetLangString(Text::ImportSessionFile));
    options.SetFilter(CTalFileDlg::GetFilterString(1));
    options.SetOpenDialog(true);
    options.SetParentWnd(this);
    options.SetDefExt(CSessionFile::Extension());
    if (options.GetInitialDir().isEmpty())
        options.SetInitialDir(QDir::homePath());
    if (CTalFileDlg::DoModal(options, false) != CTalFileDlg::IDOK_RESULT)
        return;
    AddSessionFile(options.GetPathName(), false);
}

// The copy replaces a file there only once it is written whole; a refused
// write keeps that file and says why.
bool CSessions::CopyWhole(const QString &source, const QString &destination)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = in.readAll();
    // After a read error readAll returns just what it got until then; without this test a part of
    // the source would be written as if it were the whole.
    if (in.error() != QFileDevice::NoError)
        return false;
    const int error = Platform::AtomicFile::write(destination, bytes);
    if (!error)
        return true;
    // Goes to the log only, because the box that follows tells the user.
    Platform::WriteRefusal::report(destination, error, {}, Platform::WriteRefusal::Show::LogOnly);
    ShowMessageBox(Platform::WriteRefusal::describe(destination, error), MB_OK | MB_ICONSTOP, this);
    return false;
}

// Brings a file into the folder of the current row and lists it. With quiet set nothing is copied
// or asked, so a file must already be at the destination or the later isFile test ends the call.
bool CSessions::AddSessionFile(const QString &path, bool quiet)
{
    const QFileInfo source(path);
    if (!source.isFile())
        return false;
    // A file that is already in the tree is shown instead of being added twice; the result is
    // still false, as nothing was added.
    if (QTreeWidgetItem *listed = FindByPath(source.absoluteFilePath())) {
        if (!quiet)
            ShowMessageBox(GetLangString(Text::SessionAlreadyListed) + QStringLiteral("\n\n") + path, MB_OK, this);
        SelectAndHighlight(listed);
        return false;
    }
    QString folder;
    QTreeWidgetItem *target = GetTargetFolder(currentItem(), &folder);
    QString name;
    QString extension;
    CTalFile::SplitFileSpec(source.fileName(), name, extension, QStringLiteral("/"));
    // Percent escapes are decoded: "My%20pages.tal" becomes "My pages.tal".
    name = QUrl::fromPercentEncoding(source.fileName().toUtf8());
    // Any ending that begins with "tal" is kept, so a .talfavorites file stays one. "news.txt"
    // becomes "news.txt.tal" and "news" becomes "news.tal".
    if (!QFileInfo(name).suffix().startsWith(QLatin1String("tal"), Qt::CaseInsensitive)
        || !name.contains(QLatin1Char('.')))
        name += CSessionFile::Extension();
    const QString destination = folder + name;
    // A file that already lies at the destination needs no copy, only a row.
    if (!quiet && QFileInfo(destination).absoluteFilePath() != source.absoluteFilePath()) {
        if (QFileInfo::exists(destination)) {
            if (ShowMessageBox(GetLangString(Text::FileExistsReplace) + QStringLiteral("\n\n") + destination,
                               MB_YESNO | MB_ICONINFORMATION, this)
                != IDYES)
                return false;
        }
        if (!CopyWhole(source.absoluteFilePath(), destination))
            return false;
        // The replaced file's row goes, or the same path would be listed twice after the insert
        // below.
        if (QTreeWidgetItem *old = FindByPath(destination))
            DeleteTreeItem(old);
    }
    const QFileInfo copied(destination);
    if (!copied.isFile())
        return false;
    CFileProperties record(copied);
    if (!InsertFileItem(target, record))
        return false;
    SelectAndHighlight(ItemOf(record));
    return true;
}

// ---- new folder and rename --------------------------------------------------------------

void CSessions::NewFolderCommand()
{
    QString folder;
    QTreeWidgetItem *target = GetTargetFolder(currentItem(), &folder);
    if (!target)
        return;
    QString name = GetLangString(Text::NewFolderName);
    QString path;
    CTalFile::MakeUniqueFolderName(folder, name, path);
    // Put together after the call, because the name is handed over to be made unique and may have
    // changed.
    path = folder + name;
    // mkdir fails for a folder that already exists, and then no row is added.
    if (!QDir().mkdir(path))
        return;
    CFileProperties record{QFileInfo(path)};
    record.SetShortName(name);
    // Gives a later edit of this row's label an old path to start from, as RenameCommand does.
    record.SetPreviousLocation(path);
    CreateFolderItem(target, record);
}

void CSessions::RenameCommand()
{
    QTreeWidgetItem *item = currentItem();
    CFileProperties *record = MutableRecord(item);
    if (!record || item == m_rootItem)
        return;
    // Saved before the edit starts: RestoreName needs the old name to undo it, and OnLabelChanged
    // needs the old path to move the entry.
    record->SetShortName(record->GetName());
    // GetItemPath ends a folder in a slash, which is cut off: "/ses/work/" is kept as "/ses/work",
    // the form OnLabelChanged compares with.
    record->SetPreviousLocation(GetItemPath(item, true).chopped(record->IsFolder() ? 1 : 0));
    StartLabelEdit(item);
}

void CSessions::RestoreName(QTreeWidgetItem *item, CFileProperties &record)
{
    record.SetName(record.GetShortName());
    item->setText(0, record.GetTitle(TitleLength));
}

bool CSessions::OnLabelChanged(QTreeWidgetItem *item)
{
    // The record already holds the new name at this point, so GetItemPath gives the new path while
    // the previous location still holds the old one. Each way out that refuses the new name calls
    // RestoreName, so the row goes back to matching the disk.
    CFileProperties *record = MutableRecord(item);
    if (!record || record->GetPreviousLocation().isEmpty())
        return true;
    if (HasInvalidChars(record->IsFolder() ? record->GetName() : QFileInfo(record->GetName()).completeBaseName())) {
        ShowMessageBox(GetLangString(Text::SessionNameInvalid) + QStringLiteral("\n\n") + InvalidChars,
                       MB_OK | MB_ICONSTOP, this);
        RestoreName(item, *record);
        return false;
    }
    QString newPath = GetItemPath(item, false);
    if (!record->IsFolder())
        CTalFile::EnsureExtension(newPath, CSessionFile::Extension(), false);
    newPath = WithoutSlash(newPath);
    const QString previous = record->GetPreviousLocation();
    // Without this an unchanged name would find the entry itself at the new path and offer to
    // replace it.
    if (newPath == previous)
        return false;
    const QFileInfo existing(newPath);
    // exists follows links, so a link whose target is gone reads as missing; isSymLink catches it,
    // as the name is taken all the same.
    if (existing.exists() || existing.isSymLink()) {
        // A folder is not put in place of anything, while a session may replace what is there
        // after a yes.
        if (record->IsFolder()) {
            ShowMessageBox(GetLangString(Text::FolderNameTaken) + QStringLiteral("\n\n") + newPath,
                           MB_OK | MB_ICONINFORMATION, this);
            RestoreName(item, *record);
            return false;
        }
        if (ShowMessageBox(GetLangString(Text::FileExistsReplace) + QStringLiteral("\n\n") + newPath,
                           MB_YESNO | MB_ICONINFORMATION, this)
            != IDYES
            || !DeleteEntryAt(newPath, item->parent())) {
            RestoreName(item, *record);
            return false;
        }
        // DeleteEntryAt may have removed a row with its record, so the pointer is fetched again.
        record = MutableRecord(item);
    }
    if (!CDirManagement::MoveFile(previous, newPath)) {
        // Read first, because the calls below may overwrite errno.
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        RestoreName(item, *record);
        ShowMessageBox(GetLangString(Text::EntryNotRenamed) + QStringLiteral("\n\n") + previous + QStringLiteral("\n\n")
                           + reason,
                       MB_OK | MB_ICONSTOP, this);
        return false;
    }
    // The new name and path become the old ones for the next edit.
    record->SetShortName(record->GetName());
    record->SetPreviousLocation(newPath);
    return true;
}

// ---- delete ----------------------------------------------------------------------------

bool CSessions::DeleteEntryAt(const QString &path, QTreeWidgetItem *parent)
{
    const QFileInfo info(path);
    // Stays true when nothing lies at the path, so callers can clear a destination without looking
    // first.
    bool gone = true;
    // A link to a folder is handled as a file: the link has to go, not the contents of the folder
    // behind it.
    if (info.isDir() && !info.isSymLink())
        gone = m_dir.DeleteDir(path, false, true);
    else if (info.exists() || info.isSymLink())
        gone = m_dir.DeleteFile(path);
    if (QTreeWidgetItem *entry = FindChildByPath(path, parent))
        DeleteTreeItem(entry);
    return gone;
}

void CSessions::DeleteCommand()
{
    QTreeWidgetItem *item = currentItem();
    const CFileProperties *record = Record(item);
    if (!record)
        return;
    if (item == m_rootItem) {
        if (ShowMessageBox(GetLangString(Text::DeleteEverythingInFolder) + QStringLiteral("\n\n") + SessionsFolder(),
                           MB_OKCANCEL | MB_ICONQUESTION, this)
            != IDOK)
            return;
        m_dir.DeleteDir(SessionsFolder(), true, true);
        // The tree is built anew, so item and record are not touched after this.
        Refresh();
        return;
    }
    // Taken while the row exists. In the test below hidden and system entries count as well, so a
    // folder that looks empty in the tree may still lead to the question.
    const QString path = GetItemPath(item, !record->IsFolder());
    // A session file or an empty folder goes at once; nothing brings a
    // folder's sessions back, so for one that holds entries the person says
    // yes first.
    if (record->IsFolder()
        && !QDir(WithoutSlash(path)).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)
        && ShowMessageBox(GetLangString(Text::DeleteEntryAsk) + QStringLiteral("\n\n") + path,
                          MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, this)
               != IDYES)
        return;
    if (record->IsFolder())
        m_dir.DeleteDir(WithoutSlash(path), false, true);
    else
        m_dir.DeleteFile(path);
    // Last, because the record read above belongs to this row.
    DeleteTreeItem(item);
}

// ---- properties -------------------------------------------------------------------------

void CSessions::PropertiesCommand()
{
    QTreeWidgetItem *item = currentItem();
    if (!Record(item))
        return;
    if (item == m_rootItem) {
        // The root has no file of its own, so the main frame is asked to show the options instead,
        // with the page number sent along.
        Platform::Messenger::postMessage(WinMsgCom::TargetWindows::Get(WinMsgCom::TargetMainFrame),
                                         Message::MainFrame::RunCommand, Command::PopupOptions, SessionsOptionsPage);
        return;
    }
    if (IsFolderItem(item)) {
        ShowFolderProperties(item);
        return;
    }
    CSessionPropertiesDlg dialog(this);
    dialog.Run(GetItemPath(item, true));
}

void CSessions::ShowFolderProperties(QTreeWidgetItem *item)
{
    // The slash has to go, because QFileInfo::fileName is empty for a path that ends in one.
    const QString path = WithoutSlash(GetItemPath(item, true));
    const QFileInfo info(path);
    if (!info.exists())
        return;
    const auto time = [](const QDateTime &when) { return QLocale().toString(when, QLocale::ShortFormat); };
    // The size is in whole units of 1024 bytes and at least 1: 500 bytes show as 1 and 5000 as 4.
    // Where the file system gives no creation time, the time of the last metadata change is shown.
    const QString text = GetLangString(Text::NameColumn) + QStringLiteral(": ") + info.fileName() + QLatin1Char('\n')
        + GetLangString(Text::Size) + QStringLiteral(": ") + QString::number(std::max<qint64>(1, info.size() / 1024))
        + QLatin1Char('\n') + GetLangString(Text::Location) + QStringLiteral(": ") + path + QLatin1Char('\n')
        + GetLangString(Text::Created) + QStringLiteral(": ") + time(info.birthTime().isValid() ? info.birthTime() : info.metadataChangeTime())
        + QLatin1Char('\n') + GetLangString(Text::LastVisited) + QStringLiteral(": ") + time(info.lastRead())
        + QLatin1Char('\n');
    ShowMessageBox(text, MB_OK | MB_ICONINFORMATION, this);
}

// ---- dragging ---------------------------------------------------------------------------

bool CSessions::CanDrag(QTreeWidgetItem *item)
{
    // The root is the sessions folder itself and cannot be moved inside its own tree.
    return item && item != m_rootItem;
}

// Nothing goes back into the folder it lies in: that would replace itself.
bool CSessions::CanDropOn(QTreeWidgetItem *target)
{
    if (!CFilesCtrl::CanDropOn(target))
        return false;
    // With no row being dragged there is no parent to compare, and the base class's answer stands.
    return !DraggedItem() || target != DraggedItem()->parent();
}

QTreeWidgetItem *CSessions::MoveItem(QTreeWidgetItem *item, QTreeWidgetItem *newParent)
{
    // A drop on a file means the folder that file lies in.
    QTreeWidgetItem *target = IsFolderItem(newParent) ? newParent : newParent->parent();
    // The test for the same parent matters: the destination would be the entry's own path, and the
    // clearing below would delete what is to be moved.
    if (!target || target == item->parent() || !Record(item))
        return nullptr;
    if (!isDragDropOK(item, target, m_rootItem, SessionsFolder(), CSessionFile::Extension()))
        return nullptr;
    const bool folder = IsFolderItem(item);
    // Both paths are worked out while the row is still in its old place.
    QString source = WithoutSlash(GetItemPath(item, true));
    QString destination = CDirManagement::AddBackslash(target == m_rootItem ? SessionsFolder() : GetItemPath(target, true))
        + Record(item)->GetName();
    if (!folder)
        CTalFile::EnsureExtension(destination, CSessionFile::Extension(), false);
    // An entry of the same name goes first, together with its row, so the tree does not show two
    // rows for one path.
    if (!DeleteEntryAt(destination, target))
        return nullptr;
    if (!CDirManagement::MoveFile(source, destination)) {
        ShowMessageBox(GetLangString(Text::EntryNotRenamed) + QStringLiteral("\n\n") + source, MB_OK | MB_ICONSTOP, this);
        return nullptr;
    }
    // The row moves only after the disk has, so a refused move leaves it where it was.
    return CFilesCtrl::MoveItem(item, target);
}
