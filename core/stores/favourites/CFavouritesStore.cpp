/*
 * Keeps the favourites as a tree of nodes and shows it to views as a Qt item model whose single
 * top row is the root folder. Load parses one section of the favourites document into nodes;
 * inserting, updating, removing and moving change the tree and go through ApplyToStore, which
 * tells the menu and edits the matching document lines. Save rebuilds the item lines from the
 * whole tree and commits them, while CommitStore alone writes the document as it stands. m_serials
 * maps serials to nodes and must follow each change, since drags and lookups go by serial. Entries
 * inside the system favourites folder are also followed on disk when they are moved or removed.
 */
#include "core/stores/favourites/CFavouritesStore.h"

#include "core/messages/BarMessages.h"
#include "core/messages/RecordPost.h"
#include "core/program/LauncherLink.h"
#include "core/storage/CDatabaseManager.h"
#include "core/storage/CTalFile.h"
#include "core/storage/CXmlFileStream.h"
#include "core/storage/SafeFileName.h"
#include "core/text/TextIds.h"
#include "core/windows/TargetWindows.h"
#include "platform/Registry.h"
#include "platform/Shell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QRandomGenerator>
#include <QUrl>

#include <memory>

using WinMsgCom::CFileProperties;
using XmlObj::GetAttribute;
using XmlObj::Lines;

const QString CFavouritesStore::BeginTag = QStringLiteral("<database id=\"102\"");
const QString CFavouritesStore::EndTag = QStringLiteral("</database>");
const QString CFavouritesStore::ItemPrefix = QStringLiteral("<obj");
const QString CFavouritesStore::SystemFolderType = QStringLiteral("system.favorites");
const QString CFavouritesStore::FolderId = QStringLiteral("folder");
const QString CFavouritesStore::FavouriteId = QStringLiteral("favorites.item");
const QString CFavouritesStore::StoreExtension = QStringLiteral(".talfavorites");
const QString CFavouritesStore::MimeType = QStringLiteral("application/x-taliro-favourite");

namespace {

const QString kClosingPrefix = QStringLiteral("</obj");
const QString kSettingsKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\Moravel\\Taliro Pro\\Favorites");
const QString kFolderValue = QStringLiteral("Folder");

// The notice is built at first use and returned by reference, so SetMenuNotice can put another in
// its place.
CFavouritesStore::MenuNotice &menuNotice()
{
    static CFavouritesStore::MenuNotice notice = [](int kind, CFileProperties *copy) {
        using Message::Bars::FavouritesChange;
        using Message::Bars::FavouritesChanged;
        const Platform::Hwnd toolbar = GetToolbarPanelHwnd();
        // Owns the copy from here on. The three known kinds release it to SendRecord; any other
        // kind lets it be deleted on return.
        std::unique_ptr<CFileProperties> record(copy);
        switch (kind) {
        case CFavouritesStore::AddKind:
            WinMsgCom::SendRecord(toolbar, FavouritesChanged.With<FavouritesChange::Added>(), record.release());
            return;
        case CFavouritesStore::UpdateKind:
            WinMsgCom::SendRecord(toolbar, FavouritesChanged.With<FavouritesChange::Renamed>(), record.release());
            return;
        case CFavouritesStore::DeleteKind:
            WinMsgCom::SendRecord(toolbar, FavouritesChanged.With<FavouritesChange::Removed>(), record.release());
            return;
        default:
            return;
        }
    };
    return notice;
}

// A folder's line is left open and needs a closingLine after its children; a favourite's line
// closes itself.
QString entryLine(const CFileProperties &record)
{
    QString attributes;
    record.WriteAttributes(attributes);
    return QStringLiteral("<obj ") + attributes.trimmed() + (record.IsFolder() ? QStringLiteral(">") : QStringLiteral("/>"));
}

QString closingLine(qint64 serial)
{
    return QStringLiteral("</obj serial=\"%1\">").arg(serial);
}

// Whatever stands before the first bracket; empty when the line starts with it or has none.
QString indentOf(const QString &line)
{
    const qsizetype at = line.indexOf(u'<');
    return at > 0 ? line.left(at) : QString();
}

bool isEntryLine(const QString &trimmed)
{
    return trimmed.startsWith(CFavouritesStore::ItemPrefix)
        && !GetAttribute(trimmed, QStringLiteral("id")).startsWith(QLatin1String("append"));
}

// Leaves out the system folder's own line, so searches by serial can't rewrite or delete it. The
// entries inside that folder still count as own.
bool isOwnEntryLine(const QString &trimmed)
{
    return isEntryLine(trimmed) && GetAttribute(trimmed, QStringLiteral("type")) != CFavouritesStore::SystemFolderType;
}

// A missing serial reads as 0, the value ParseLines takes as "has none".
qint64 lineSerial(const QString &trimmed)
{
    return XmlObj::ToInt64(GetAttribute(trimmed, QStringLiteral("serial")));
}

QString shortcutLabel(const QString &fileName)
{
    QString label = fileName;
    label.remove(QStringLiteral(".url"), Qt::CaseInsensitive);
    return label;
}

bool defaultCommit(QString &error)
{
    // The database must be written before the launcher is told to encipher it; a failed save
    // therefore ends here without sending the command.
    if (!SaveDatabase(CDatabaseManager::Favorites, true)) {
        error = GetLangString(Text::FavoritesNotSaved);
        return false;
    }
    const int reply = SendLauncherCommand(LauncherCommand::Encipher, CDatabaseManager::GetLauncherId(CDatabaseManager::Favorites), true);
    // Saved: without a launcher the plain file is put at rest when the
    // browser closes, as every database's is.
    if (reply == LauncherTimedOut || reply == LauncherLost) {
        error = GetLangString(Text::FavoritesNotEnciphered);
        return false;
    }
    return true;
}

} // namespace

int CFavouritesStore::Node::Row() const
{
    if (!parent)
        return 0;
    // A linear search, because nodes don't store their position; inserting and erasing then have
    // no row numbers to mend.
    for (size_t i = 0; i < parent->children.size(); ++i) {
        if (parent->children[i].get() == this)
            return int(i);
    }
    return 0;
}

CFavouritesStore::CFavouritesStore(QObject *parent) : QAbstractItemModel(parent), m_committer(&defaultCommit)
{
    Clear();
}

CFavouritesStore::~CFavouritesStore() = default;

// Kept for the life of the process: trees may outlive one another in any order.
CFavouritesStore &CFavouritesStore::Shared()
{
    static CFavouritesStore *store = new CFavouritesStore;
    return *store;
}

void CFavouritesStore::SetMenuNotice(MenuNotice notice)
{
    menuNotice() = std::move(notice);
}

Lines *CFavouritesStore::Document() const
{
    // A document set in m_document goes before the favourites database. Callers have to allow for
    // null.
    return m_document ? m_document : GetDatabase(CDatabaseManager::Favorites);
}

QString CFavouritesStore::FavouritesFolder()
{
    // A missing or blank setting falls back to the platform's own favourites folder.
    const QString folder = Platform::Registry::text(kSettingsKey, kFolderValue).trimmed();
    return folder.isEmpty() ? Platform::specialFolder(Platform::SpecialFolder::Favorites) : folder;
}

bool CFavouritesStore::SetFavouritesFolder(const QString &folder)
{
    return Platform::Registry::setText(kSettingsKey, kFolderValue, folder);
}

void CFavouritesStore::Clear()
{
    // Frees the old nodes, so the map must be emptied with them. Model indexes hold raw node
    // pointers too, which is why Load and Unload call this inside a model reset.
    m_serials.clear();
    m_root = std::make_unique<Node>();
    m_root->record.SetId(FolderId);
    m_root->record.SetAttributes(CFileProperties::Folder);
    m_root->record.SetExtension(QStringLiteral(".root"));
    m_root->record.SetName(GetLangString(Text::FavoritesPanel));
}

bool CFavouritesStore::Load()
{
    beginResetModel();
    Clear();
    m_loaded = false;
    m_dirty = false;
    Lines section;
    Lines *document = Document();
    // The section is copied with its lines trimmed, and ParseLines relies on that when it tests
    // how a line starts. Without a document or section the tree keeps just its root and m_loaded
    // stays false.
    const bool found = document && XmlObj::ReadXmlSection(BeginTag, EndTag, document, &section);
    if (found)
        m_loaded = ParseLines(section, m_root.get(), false);
    endResetModel();
    return m_loaded;
}

void CFavouritesStore::Unload()
{
    // Nothing loaded means nothing to save: after a failed Load the near-empty tree is not written
    // over the document.
    if (!m_loaded)
        return;
    Save();
    beginResetModel();
    Clear();
    m_loaded = false;
    endResetModel();
}

// Folders open with their line and close with a closing line; a closing line
// too many is ignored. Lines of another file lose their logins and its
// system favourites folder.
bool CFavouritesStore::ParseLines(const Lines &section, Node *target, bool outside)
{
    // The last element is the folder now open. The target stays at the bottom and is never taken
    // off, so there is a parent for each entry.
    QList<Node *> stack{target};
    int skipping = 0;
    for (const QString &line : section.GetList()) {
        if (line.startsWith(BeginTag))
            continue;
        // While a subtree is skipped, its closing lines only lower the counter. Taking them off
        // the stack would close a folder that was never put on it.
        if (line.startsWith(kClosingPrefix)) {
            if (skipping > 0)
                --skipping;
            else if (stack.size() > 1)
                stack.removeLast();
            continue;
        }
        // The section's end line and lines of other kinds drop out here.
        if (!isEntryLine(line))
            continue;
        const QString id = GetAttribute(line, QStringLiteral("id"));
        const bool folder = id == FolderId;
        // Counts the folders open inside the skipped subtree. A system folder with one subfolder
        // goes to 1, then 2, and the two closing lines bring it back to 0, where reading resumes.
        if (skipping > 0 || (outside && folder && GetAttribute(line, QStringLiteral("type")) == SystemFolderType)) {
            skipping += folder ? 1 : 0;
            continue;
        }
        CFileProperties record;
        record.ReadAttributes(line);
        // Even a line that is dropped makes the store dirty when its serial
        // is missing, so the next save replaces it.
        if (record.GetSerial() == 0 || m_serials.contains(record.GetSerial())) {
            record.SetSerial(NewSerial());
            m_dirty = true;
        }
        if (!folder && id != FavouriteId)
            continue;
        // The import path: an empty login is copied over whatever the foreign line carried.
        if (outside)
            record.CopyValues(WinMsgCom::TalProperties::TalLogin());
        record.SetExtension(StoreExtension);
        // Entries are appended as they come, so the tree has the order of the lines.
        Node *node = AddNode(stack.last(), record);
        node->system = folder && !outside && GetAttribute(line, QStringLiteral("type")) == SystemFolderType;
        if (folder)
            stack.append(node);
    }
    return true;
}

// Sends no model signals itself: InsertAt brackets it with row signals, and ParseLines runs inside
// a reset. Children are held by unique_ptr, so the raw pointer kept in m_serials and in indexes
// stays good when the vector grows. A row out of range appends.
CFavouritesStore::Node *CFavouritesStore::AddNode(Node *parent, const CFileProperties &record, int row)
{
    auto node = std::make_unique<Node>();
    node->record = record;
    node->parent = parent;
    Node *raw = node.get();
    if (row < 0 || row > int(parent->children.size()))
        parent->children.push_back(std::move(node));
    else
        parent->children.insert(parent->children.begin() + row, std::move(node));
    m_serials.insert(record.GetSerial(), raw);
    return raw;
}

void CFavouritesStore::MapSubtree(Node *node, bool map)
{
    // On removal a serial is dropped only while it still points at this node, so an entry that has
    // since taken the serial keeps its mapping. RemoveEntry calls this before the nodes are freed,
    // which would otherwise leave dead pointers in the map.
    if (map)
        m_serials.insert(node->record.GetSerial(), node);
    else if (m_serials.value(node->record.GetSerial()) == node)
        m_serials.remove(node->record.GetSerial());
    for (const auto &child : node->children)
        MapSubtree(child.get(), map);
}

// Draws random 32-bit values, negative ones included, until one is free. Zero is refused because
// it stands for "no serial" in records and for the root in IndexOfSerial. The serial is not
// reserved: the caller must enter it in m_serials before asking for the next.
qint64 CFavouritesStore::NewSerial() const
{
    for (;;) {
        const qint64 candidate = qint32(QRandomGenerator::global()->generate());
        if (candidate != 0 && !m_serials.contains(candidate))
            return candidate;
    }
}

// Always gives false, so a caller can report and return in one statement. The reason is kept in
// m_lastError as well as sent by the signal.
bool CFavouritesStore::Fail(const QString &why)
{
    m_lastError = why;
    emit saveFailed(why);
    return false;
}

bool CFavouritesStore::Save()
{
    // With no change since the last commit the document is left alone and the call counts as a
    // success.
    if (!m_dirty)
        return true;
    Lines *document = Document();
    if (!document)
        return Fail(GetLangString(Text::FavoritesNotSaved));
    // The new document is made whole before anything is replaced, so the
    // file is written once and never empty; lines outside the section stay.
    Lines rebuilt(*document);
    const Lines items = WriteItems();
    if (!XmlObj::ReplaceXmlSection(BeginTag, EndTag, ItemPrefix, &items, &rebuilt))
        return Fail(GetLangString(Text::FavoritesNotSaved));
    // The document in memory now has the new lines even if the commit below fails; m_dirty then
    // stays set, so the next Save tries again.
    document->Assign(rebuilt.GetList());
    return CommitStore();
}

bool CFavouritesStore::CommitStore()
{
    QString error;
    // Without a committer the commit counts as done. The dirty flag and the old error are cleared
    // only after success.
    if (m_committer && !m_committer(error))
        return Fail(error);
    m_lastError.clear();
    m_dirty = false;
    return true;
}

Lines CFavouritesStore::WriteItems() const
{
    // The root itself gets no line; only what is below it is stored.
    Lines out;
    for (const auto &child : m_root->children)
        WriteTree(out, child.get(), QString());
    return out;
}

void CFavouritesStore::WriteTree(Lines &out, const Node *node, const QString &indent) const
{
    if (node->record.IsFolder()) {
        out.Insert(entryLine(node->record), -1);
        for (const auto &child : node->children)
            WriteTree(out, child.get(), indent + u'\t');
        // Comes after the last child, where ParseLines needs it to leave the folder.
        // DeleteStoreLines finds the folder's end by the serial on this line.
        out.Insert(closingLine(node->record.GetSerial()), -1);
        return;
    }
    out.Insert(indent + entryLine(node->record), -1);
}

// Casts the index's pointer without a check, so the index must come from this model. An invalid
// index gives null, which callers have to test.
CFavouritesStore::Node *CFavouritesStore::NodeOf(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<Node *>(index.internalPointer()) : nullptr;
}

QModelIndex CFavouritesStore::IndexOf(const Node *node) const
{
    if (!node)
        return {};
    // The row is read from the parent's children, so the node must already stand in its place
    // there.
    return createIndex(node->Row(), 0, const_cast<Node *>(node));
}

QModelIndex CFavouritesStore::RootIndex() const
{
    return IndexOf(m_root.get());
}

QModelIndex CFavouritesStore::IndexOfSerial(qint64 serial) const
{
    if (serial == 0)
        return RootIndex();
    // An unknown serial looks up as null and so gives an invalid index.
    return IndexOf(m_serials.value(serial));
}

CFileProperties CFavouritesStore::Record(const QModelIndex &index) const
{
    const Node *node = NodeOf(index);
    return node ? node->record : CFileProperties();
}

bool CFavouritesStore::IsFolder(const QModelIndex &index) const
{
    const Node *node = NodeOf(index);
    return node && node->record.IsFolder();
}

bool CFavouritesStore::IsRoot(const QModelIndex &index) const
{
    // The root has a valid index of its own; an invalid index gives null here and is not the root.
    return NodeOf(index) == m_root.get();
}

bool CFavouritesStore::IsSystemFolder(const QModelIndex &index) const
{
    const Node *node = NodeOf(index);
    return node && node->system;
}

bool CFavouritesStore::InSystem(const Node *node) const
{
    // Starts with the node itself, so the system folder counts as inside itself.
    for (; node; node = node->parent) {
        if (node->system)
            return true;
    }
    return false;
}

bool CFavouritesStore::IsInsideSystemFolder(const QModelIndex &index) const
{
    return InSystem(NodeOf(index));
}

// Turns any selection into a folder that can take new entries: a folder stands for itself and a
// favourite for the folder it is in. With nothing selected, or anything in the system folder, it
// is the root.
QModelIndex CFavouritesStore::TargetFolder(const QModelIndex &selected) const
{
    const Node *node = NodeOf(selected);
    if (!node || InSystem(node))
        return RootIndex();
    if (!node->record.IsFolder())
        return IndexOf(node->parent ? node->parent : m_root.get());
    return IndexOf(node);
}

QModelIndex CFavouritesStore::InsertRecord(const CFileProperties &source, const QModelIndex &parent, bool flush)
{
    Q_UNUSED(flush);
    return InsertAt(source, parent, -1);
}

QModelIndex CFavouritesStore::InsertNewFolder(const CFileProperties &source, const QModelIndex &parent)
{
    CFileProperties record(source);
    record.SetId(FolderId);
    record.SetAttributes(record.GetAttributes() | CFileProperties::Folder);
    const Node *folder = NodeOf(parent);
    if (!folder || !folder->record.IsFolder())
        folder = m_root.get();
    // A new folder comes first among its siblings, but in the root it goes after the last system
    // folder: with system folders at rows 0 and 2 it gets row 3.
    int row = 0;
    if (folder == m_root.get()) {
        for (int at = 0; at < int(folder->children.size()); ++at) {
            if (folder->children[at]->system)
                row = at + 1;
        }
    }
    return InsertAt(record, IndexOf(folder), row);
}

// row -1 appends.
QModelIndex CFavouritesStore::InsertAt(const CFileProperties &source, const QModelIndex &parent, int row)
{
    Node *folder = NodeOf(parent);
    if (!folder || !folder->record.IsFolder())
        folder = m_root.get();
    CFileProperties record(source);
    // ApplyToStore refuses a record with any other extension, so this has to be set before the
    // entry gets there.
    record.SetExtension(StoreExtension);
    // The folder flag is set before the id is filled in, as the id and icon below are chosen by
    // IsFolder.
    if (record.GetId() == FolderId)
        record.SetAttributes(record.GetAttributes() | CFileProperties::Folder);
    if (record.GetId().isEmpty())
        record.SetId(record.IsFolder() ? FolderId : FavouriteId);
    // A copy of an entry already in the tree arrives with a taken serial and gets a new one; kept,
    // it would push the original out of m_serials.
    if (record.GetSerial() == 0 || m_serials.contains(record.GetSerial()))
        record.SetSerial(NewSerial());
    if (record.GetIconIndex() == -1)
        record.SetIconIndex(record.IsFolder() ? CFileProperties::FolderIcon : CFileProperties::FileIcon);
    if (row < 0 || row > int(folder->children.size()))
        row = int(folder->children.size());
    // Views must hear of the row before the tree has it, and the row must be a real one by now:
    // the request to append, -1, has been turned into the child count above.
    beginInsertRows(IndexOf(folder), row, row);
    Node *node = AddNode(folder, record, row);
    endInsertRows();
    m_dirty = true;
    // Uses the node's record rather than the source, so the line carries the final serial, id and
    // icon.
    ApplyToStore(node->record, folder, AddKind);
    return IndexOf(node);
}

// Looks only at the folder's direct children, ignoring case, and passes over folders of that name.
QModelIndex CFavouritesStore::FindFavourite(const QModelIndex &folder, const QString &name) const
{
    const Node *node = NodeOf(folder);
    if (!node)
        return {};
    for (const auto &child : node->children) {
        if (!child->record.IsFolder() && child->record.GetName().compare(name, Qt::CaseInsensitive) == 0)
            return IndexOf(child.get());
    }
    return {};
}

bool CFavouritesStore::UpdateRecord(const QModelIndex &index, const CFileProperties &source)
{
    Node *node = NodeOf(index);
    if (!node || node == m_root.get())
        return false;
    CFileProperties record(source);
    // Serial, id and attributes stay those of the node whatever the caller's record holds. An edit
    // can't turn a favourite into a folder or part the node from its entry in m_serials and its
    // line.
    record.SetSerial(node->record.GetSerial());
    record.SetExtension(StoreExtension);
    record.SetId(node->record.GetId());
    record.SetAttributes(node->record.GetAttributes());
    node->record = record;
    m_dirty = true;
    emit dataChanged(index, index);
    // The system favourites folder's own line is never rewritten in place.
    if (!node->system)
        ApplyToStore(node->record, node->parent, UpdateKind);
    return true;
}

bool CFavouritesStore::Rename(const QModelIndex &index, const QString &label)
{
    // Refuses a label of blanks only, and the names of the root and the system folder.
    if (label.trimmed().isEmpty() || IsRoot(index) || IsSystemFolder(index))
        return false;
    CFileProperties record = Record(index);
    record.SetName(label.trimmed());
    return UpdateRecord(index, record);
}

bool CFavouritesStore::Touch(const QModelIndex &index)
{
    CFileProperties record = Record(index);
    // An invalid index yields an empty record, which would pass the folder test, so validity is
    // asked separately.
    if (!index.isValid() || record.IsFolder())
        return false;
    record.SetHits(record.GetHits() + 1, true);
    return UpdateRecord(index, record);
}

bool CFavouritesStore::RemoveEntry(const QModelIndex &index)
{
    Node *node = NodeOf(index);
    if (!node || node == m_root.get() || node->system)
        return false;
    // Done while the node is still in the tree, since DiskPathOf climbs its parents. The empty
    // target means removal; outside the system folder the path is empty too and nothing happens.
    FollowOnDisk(node, DiskPathOf(node), QString());
    Node *parent = node->parent;
    // A copy, because the erase below frees the node and its whole subtree while the store lines
    // still have to be found by its serial.
    const CFileProperties record = node->record;
    const int row = node->Row();
    beginRemoveRows(IndexOf(parent), row, row);
    MapSubtree(node, false);
    parent->children.erase(parent->children.begin() + row);
    endRemoveRows();
    m_dirty = true;
    ApplyToStore(record, parent, DeleteKind);
    return true;
}

bool CFavouritesStore::CanMove(const QModelIndex &index, const QModelIndex &newParent) const
{
    const Node *node = NodeOf(index);
    const Node *target = NodeOf(newParent);
    if (!node || !target || node == m_root.get() || node->system || !target->record.IsFolder() || target->system)
        return false;
    // A move within the same folder is refused: a moved entry goes to the end of its new folder,
    // so there is no reordering.
    if (target == node->parent)
        return false;
    // Climbs from the target to the root. Meeting the entry on the way means the target is the
    // entry itself or lies below it, and the move would cut a closed loop out of the tree.
    for (const Node *up = target; up; up = up->parent) {
        if (up == node)
            return false;
    }
    return true;
}

// The entry's lines leave its old place and are written again under the new
// parent; a moved folder, at every level, takes a new serial.
QModelIndex CFavouritesStore::MoveEntry(const QModelIndex &index, const QModelIndex &newParent)
{
    if (!CanMove(index, newParent))
        return {};
    Node *node = NodeOf(index);
    Node *target = NodeOf(newParent);
    Node *oldParent = node->parent;
    // Read before the move, as the path is made from the parents the node has now.
    const QString oldDisk = DiskPathOf(node);
    const int row = node->Row();
    // The child count is the row after the target's last child. Removing the entry doesn't shift
    // it, since CanMove has ruled out moves within one parent.
    const int destination = int(target->children.size());
    // The old lines go first, while the tree still has the serials they were written with; after
    // RenewSerials a moved folder's lines could no longer be found.
    ApplyToStore(node->record, oldParent, DeleteKind);
    beginMoveRows(IndexOf(oldParent), row, row, IndexOf(target), destination);
    // Only ownership moves, not the node itself, so the pointer held in node stays good for the
    // steps below.
    std::unique_ptr<Node> owned = std::move(oldParent->children[size_t(row)]);
    oldParent->children.erase(oldParent->children.begin() + row);
    owned->parent = target;
    target->children.push_back(std::move(owned));
    endMoveRows();
    // Comes before the lines are written, so that they carry the new serials.
    RenewSerials(node);
    AddMovedLines(node);
    m_dirty = true;
    FollowOnDisk(node, oldDisk, DiskPathOf(node));
    return IndexOf(node);
}

QString CFavouritesStore::DiskPath(const QModelIndex &index) const
{
    return DiskPathOf(NodeOf(index));
}

QString CFavouritesStore::DiskPathOf(const Node *node) const
{
    // Empty for the system folder itself and for anything outside it, which is how FollowOnDisk
    // learns which side of a move has a file.
    if (!node || node->system || !InSystem(node))
        return {};
    QStringList names;
    // Built from the entry upwards and stopped below the system folder, which stands for the
    // favourites folder on disk. A favourite "Site" in a subfolder "News" becomes News/Site.url
    // there.
    for (const Node *up = node; up && !up->system; up = up->parent) {
        names.prepend(up->record.IsFolder() ? ExportName(up->record.GetName())
                                            : ExportName(up->record.GetTitle(TitleLength)) + QStringLiteral(".url"));
    }
    const QString folder = FavouritesFolder();
    const QString path = QDir::cleanPath(folder + u'/' + names.join(u'/'));
    // A path that leaves the favourites folder, through a link for instance, is given as empty and
    // so is not touched on disk.
    return IsInsideFolder(path, folder) ? path : QString();
}

bool CFavouritesStore::IsInsideFolder(const QString &path, const QString &folder)
{
    if (path.isEmpty() || folder.isEmpty())
        return false;
    const QString base = QDir::cleanPath(QDir(folder).absolutePath());
    const QString clean = QDir::cleanPath(QDir(base).absoluteFilePath(path));
    // The slash matters: without it "/fav2" would pass as inside "/fav". The folder itself is not
    // inside either.
    if (!clean.startsWith(base + u'/'))
        return false;
    // Empty when the folder doesn't exist, and then nothing counts as inside it.
    const QString realBase = QFileInfo(base).canonicalFilePath();
    if (realBase.isEmpty())
        return false;
    // The nearest level on the way that exists must resolve inside as well.
    QString level = QFileInfo(clean).absolutePath();
    // With "/fav/a/b/x.url" where only "/fav/a" exists, this climbs from "/fav/a/b" to "/fav/a".
    // The length test stops it at the base, which is known to exist.
    while (!QFileInfo::exists(level) && level.size() > base.size())
        level = QFileInfo(level).absolutePath();
    // Links are resolved here, so a subfolder that is a link to a place elsewhere fails although
    // its path reads as inside.
    const QString real = QFileInfo(level).canonicalFilePath();
    return real == realBase || real.startsWith(realBase + u'/');
}

// The favourites folder on disk follows an entry that leaves, enters or
// moves inside the system favourites folder. Nothing there is ever
// replaced: a name already taken keeps its file.
void CFavouritesStore::FollowOnDisk(const Node *node, const QString &from, const QString &to)
{
    // Which paths are empty decides the work: both set is a move, only from is a removal, only to
    // is a new arrival.
    if (from.isEmpty() && to.isEmpty())
        return;
    const QFileInfo source(from);
    if (!from.isEmpty() && !to.isEmpty()) {
        // A link whose target is gone doesn't count as existing, so links are asked about
        // separately.
        if ((source.exists() || source.isSymLink()) && !QFileInfo::exists(to)
            && CTalFile::CreateDirectories(QFileInfo(to).absolutePath()))
            QDir().rename(from, to);
        return;
    }
    if (!from.isEmpty()) {
        // Links are tested before folders. A link to a folder also answers as a folder, and it is
        // the link that must go, not the contents it leads to.
        if (source.isSymLink() || source.isFile())
            QFile::remove(from);
        else if (source.isDir())
            QDir(from).removeRecursively();
        return;
    }
    const QString parent = QFileInfo(to).absolutePath();
    if (QFileInfo::exists(to) || !CTalFile::CreateDirectories(parent))
        return;
    if (node->record.IsFolder()) {
        // Answers No for each file that exists already, so the export adds only what is missing.
        const auto keep = [](const QString &, bool) { return OverwriteNo; };
        // Export makes the folder below parent from the same ExportName that DiskPathOf used, so
        // it ends up at the path in to.
        Export(IndexOf(node), parent, keep);
        return;
    }
    CTalFile file;
    file.WriteInternetShortcut(node->record.GetHref(), to);
}

void CFavouritesStore::RenewSerials(Node *node)
{
    // Favourites keep their serials; only folders change theirs.
    if (!node->record.IsFolder())
        return;
    // The old serial leaves the map before the new one enters, so no lookup by the old number
    // reaches the node.
    m_serials.remove(node->record.GetSerial());
    node->record.SetSerial(NewSerial());
    m_serials.insert(node->record.GetSerial(), node);
    for (const auto &child : node->children)
        RenewSerials(child.get());
}

void CFavouritesStore::AddMovedLines(Node *node)
{
    // The parent's line has to be written before its children's, because InsertStoreLines places
    // each of them by finding the parent's line.
    ApplyToStore(node->record, node->parent, AddKind);
    for (const auto &child : node->children)
        AddMovedLines(child.get());
}

bool CFavouritesStore::ApplyToStore(const CFileProperties &record, const Node *parent, int kind)
{
    if (!parent || record.GetExtension() != StoreExtension)
        return false;
    m_dirty = true;
    // The menu is told before the lines are edited, whether or not a matching line is then found.
    NotifyMenu(kind, record, parent);
    switch (kind) {
    case AddKind:
        return InsertStoreLines(record, parent);
    case UpdateKind:
        return UpdateStoreLine(record, parent);
    case DeleteKind:
        return DeleteStoreLines(record, parent);
    default:
        return false;
    }
}

// An added entry's copy names its folder by serial in its id.
void CFavouritesStore::NotifyMenu(int kind, const CFileProperties &record, const Node *parent)
{
    if (!menuNotice())
        return;
    // The notice takes over this copy and has to delete it or pass it on.
    auto *copy = new CFileProperties(true);
    copy->Copy(record);
    if (kind == AddKind)
        copy->SetId(QString::number(parent->record.GetSerial()));
    menuNotice()(kind, copy);
}

std::list<QString>::iterator CFavouritesStore::SectionEnd() const
{
    // Doesn't test for a missing document: FindParentLine checks it first, and the other callers
    // come here only after that has succeeded.
    auto &lines = Document()->GetList();
    bool inside = false;
    for (auto it = lines.begin(); it != lines.end(); ++it) {
        const QString trimmed = it->trimmed();
        if (!inside) {
            inside = trimmed.startsWith(BeginTag);
            continue;
        }
        if (trimmed.startsWith(EndTag))
            return it;
    }
    // Also the answer when the section never begins, so one comparison covers both a missing
    // section and a missing end line.
    return lines.end();
}

// The parent's opening line; for the root the first entry line of the
// section, or its end line when it has none.
bool CFavouritesStore::FindParentLine(const Node *parent, std::list<QString>::iterator &at, QString &indent) const
{
    Lines *document = Document();
    if (!document)
        return false;
    auto &lines = document->GetList();
    // Bounds the search, so that an equal serial in another section of the document can't match.
    const auto end = SectionEnd();
    if (end == lines.end())
        return false;
    bool inside = false;
    for (auto it = lines.begin(); it != end; ++it) {
        const QString trimmed = it->trimmed();
        if (!inside) {
            inside = trimmed.startsWith(BeginTag);
            continue;
        }
        if (!isOwnEntryLine(trimmed))
            continue;
        if (parent == m_root.get() || lineSerial(trimmed) == parent->record.GetSerial()) {
            at = it;
            indent = indentOf(*it);
            return true;
        }
    }
    if (parent != m_root.get())
        return false;
    // An empty section has no line to copy the indent from; it is made one tab deeper than the end
    // line.
    at = end;
    indent = indentOf(*end) + u'\t';
    return true;
}

bool CFavouritesStore::InsertStoreLines(const CFileProperties &record, const Node *parent)
{
    std::list<QString>::iterator at;
    QString indent;
    if (!FindParentLine(parent, at, indent))
        return false;
    auto &lines = Document()->GetList();
    const bool underRoot = parent == m_root.get();
    if (record.IsFolder()) {
        // A new folder is its parent's first child in the lines.
        const QString childIndent = underRoot ? indent : indent + u'\t';
        const auto where = underRoot ? at : std::next(at);
        // Both lines go in before the same position, so the closing line lands right after the
        // opening one and the folder starts out empty.
        lines.insert(where, childIndent + entryLine(record));
        lines.insert(where, childIndent + closingLine(record.GetSerial()));
        return true;
    }
    const auto end = SectionEnd();
    if (underRoot) {
        lines.insert(end, indent + entryLine(record));
        return true;
    }
    // Finds the parent's own closing line. A subfolder raises the depth to 1 and its closing line
    // brings it back to 0; the next closing line belongs to the parent, and the favourite goes in
    // before it as the last child.
    int depth = 0;
    auto it = std::next(at);
    for (; it != end; ++it) {
        const QString trimmed = it->trimmed();
        if (trimmed.startsWith(kClosingPrefix)) {
            if (depth == 0)
                break;
            --depth;
        } else if (trimmed.startsWith(ItemPrefix) && GetAttribute(trimmed, QStringLiteral("id")) == FolderId) {
            ++depth;
        }
    }
    lines.insert(it, indent + u'\t' + entryLine(record));
    return true;
}

bool CFavouritesStore::UpdateStoreLine(const CFileProperties &record, const Node *parent)
{
    std::list<QString>::iterator at;
    QString indent;
    if (!FindParentLine(parent, at, indent))
        return false;
    const auto end = SectionEnd();
    // Starts at the parent's line, since an entry always stands below it. For a folder only the
    // opening line is rewritten; its closing line holds nothing but the serial, which an update
    // doesn't change.
    for (auto it = at; it != end; ++it) {
        const QString trimmed = it->trimmed();
        if (isOwnEntryLine(trimmed) && lineSerial(trimmed) == record.GetSerial()) {
            *it = indentOf(*it) + entryLine(record);
            return true;
        }
    }
    return false;
}

bool CFavouritesStore::DeleteStoreLines(const CFileProperties &record, const Node *parent)
{
    std::list<QString>::iterator at;
    QString indent;
    if (!FindParentLine(parent, at, indent))
        return false;
    auto &lines = Document()->GetList();
    const auto end = SectionEnd();
    for (auto it = at; it != end; ++it) {
        const QString trimmed = it->trimmed();
        if (!isOwnEntryLine(trimmed) || lineSerial(trimmed) != record.GetSerial())
            continue;
        // A folder goes with everything in it. The closing line is matched by serial, so those of
        // subfolders are erased on the way without ending the loop.
        if (GetAttribute(trimmed, QStringLiteral("id")) == FolderId) {
            auto inner = std::next(it);
            while (inner != end) {
                const QString line = inner->trimmed();
                const bool closing = line.startsWith(kClosingPrefix) && lineSerial(line.mid(5)) == record.GetSerial();
                inner = lines.erase(inner);
                if (closing)
                    break;
            }
        }
        // The opening line is still there to erase: removing other elements of a std::list leaves
        // this iterator and end valid.
        lines.erase(it);
        return true;
    }
    return false;
}

bool CFavouritesStore::ImportFile(const QModelIndex &target, const QString &path)
{
    CXmlFileStream stream;
    // A non-empty answer is the reason the file didn't read as a database; it is then tried
    // through stream.Load before the import gives up.
    if (!CDatabaseManager::ReadDatabase(path, stream).isEmpty() && !stream.Load(path, false))
        return false;
    Lines section;
    if (!XmlObj::ReadXmlSection(BeginTag, EndTag, &stream.GetLines(), &section))
        return false;
    Node *folder = NodeOf(TargetFolder(target));
    // One reset covers all the new rows, as ParseLines sends no row signals.
    beginResetModel();
    ParseLines(section, folder, true);
    endResetModel();
    // ParseLines fills only the tree, so the document's lines come from the rebuild in Save, which
    // would do nothing without this flag.
    m_dirty = true;
    return Save();
}

CFavouritesStore::FolderImport CFavouritesStore::ImportFolder(const QModelIndex &target, const QString &path)
{
    FolderImport result;
    if (!QFileInfo(path).isDir())
        return result;
    ImportFolderLevel(TargetFolder(target), QDir(path), path, 0, result);
    m_dirty = true;
    // Saved once after the whole folder is in. A failure doesn't show in the result; it is sent by
    // saveFailed.
    Save();
    return result;
}

void CFavouritesStore::ImportFolderLevel(const QModelIndex &target, const QDir &root, const QString &path, int depth,
                                         FolderImport &result)
{
    // The chosen folder is depth 0. The limit also ends a walk through a link that leads back to a
    // folder above it. A folder one level past the limit is still added but stays empty.
    if (depth > MaxImportDepth)
        return;
    for (const QFileInfo &entry : ImportEntries(path)) {
        if (entry.isDir())
            ImportFolderLevel(ImportSubfolder(target, entry), root, entry.filePath(), depth + 1, result);
        else
            ImportShortcut(target, entry, root, result);
    }
}

QFileInfoList CFavouritesStore::ImportEntries(const QString &folder)
{
    return QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                      QDir::DirsFirst | QDir::Name | QDir::IgnoreCase);
}

QModelIndex CFavouritesStore::ImportSubfolder(const QModelIndex &target, const QFileInfo &folder)
{
    CFileProperties record;
    record.SetWebsiteIcon(false);
    record.SetId(FolderId);
    record.SetAttributes(CFileProperties::Folder);
    record.SetName(folder.fileName());
    return InsertRecord(record, target, false);
}

// A shortcut whose address no favourite can open (a script, say) is passed
// over like one without an address: kept, it would be an entry that does
// nothing, or runs a stranger's script, when clicked. A file far larger than
// a shortcut is not read at all: its address would fill the database.
void CFavouritesStore::ImportShortcut(const QModelIndex &target, const QFileInfo &file, const QDir &root,
                                      FolderImport &result)
{
    // Relative to the folder the user chose, so equal file names in different subfolders can be
    // told apart in the result.
    const QString shown = root.relativeFilePath(file.filePath());
    if (file.size() > ShortcutSizeLimit) {
        // Rounded up to whole KB: 4097 bytes plus 1023 gives 5120, shown as 5 KB.
        result.tooLarge.append(QStringLiteral("%1 (%2 KB)").arg(shown).arg((file.size() + 1023) / 1024));
        return;
    }
    QString url;
    CTalFile().ReadValue(url, file.filePath(), QStringLiteral("URL"));
    url = url.trimmed();
    if (url.isEmpty() || !IsOpenableAddress(url)) {
        result.skipped.append(shown);
        return;
    }
    CFileProperties record;
    record.SetWebsiteIcon(true);
    record.SetId(FavouriteId);
    record.SetName(shortcutLabel(file.fileName()));
    record.SetHref(url);
    InsertRecord(record, target, false);
    ++result.added;
}

QString CFavouritesStore::ExportName(const QString &label)
{
    // A label made only of dots or blanks cleans to nothing, and the fixed name stands in so that
    // the entry still gets a file.
    const QString name = SafeFileName::Clean(label);
    return name.isEmpty() ? QStringLiteral("favorite") : name;
}

// Gives the number of shortcuts written, or -1 when a folder can't be made or the user cancels. A
// folder is exported into a subfolder with its own name.
int CFavouritesStore::Export(const QModelIndex &index, const QString &folder, const OverwriteQuestion &question)
{
    const Node *node = NodeOf(index);
    if (!node || folder.isEmpty())
        return -1;
    if (!CTalFile::CreateDirectories(folder))
        return -1;
    if (!node->record.IsFolder())
        return ExportOne(node, folder, question);
    // Passed by reference through all levels, so an answer "to all" given in one subfolder holds
    // for the rest of the export.
    int decision = 0;
    const QString inner = SafeFileName::PathInFolder(folder, ExportName(node->record.GetName()));
    if (inner.isEmpty() || !CTalFile::CreateDirectories(inner))
        return -1;
    return ExportNode(node, inner, question, decision);
}

int CFavouritesStore::ExportNode(const Node *node, const QString &folder, const OverwriteQuestion &question,
                                 int &decision)
{
    int written = 0;
    for (const auto &child : node->children) {
        if (child->record.IsFolder()) {
            const QString inner = SafeFileName::PathInFolder(folder, ExportName(child->record.GetName()));
            if (inner.isEmpty() || !CTalFile::CreateDirectories(inner))
                return -1;
            // A negative count is passed up at once and ends the export. Files already written
            // stay.
            const int below = ExportNode(child.get(), inner, question, decision);
            if (below < 0)
                return -1;
            written += below;
            continue;
        }
        // False may mean skipped or not written; neither is counted, and the loop goes on. Only
        // the cancelled state tested below ends it.
        if (WriteShortcut(child.get(), folder, question, decision))
            ++written;
        if (decision == -2)
            return -1;
    }
    return written;
}

// One favourite is asked about whether or not its file exists.
int CFavouritesStore::ExportOne(const Node *node, const QString &folder, const OverwriteQuestion &question)
{
    const QString path = ShortcutPath(node, folder);
    if (path.isEmpty())
        return 0;
    // Without a question the file is written unasked, replacing what is there.
    if (question) {
        switch (question(path, false)) {
        case OverwriteNo:
        case OverwriteNoToAll:
            return 0;
        case OverwriteCancel:
            return -1;
        default:
            break;
        }
    }
    CTalFile file;
    return file.WriteInternetShortcut(node->record.GetHref(), path) ? 1 : 0;
}

QString CFavouritesStore::ShortcutPath(const Node *node, const QString &folder)
{
    // The ending is added after cleaning, and PathInFolder gives an empty path if the joined name
    // is not one plain component.
    return SafeFileName::PathInFolder(folder, ExportName(node->record.GetTitle(TitleLength)) + QStringLiteral(".url"));
}

// decision: 0 ask, 1 replace all, -1 skip all, -2 cancelled. After "No To
// All" nothing more is written, whether its file exists or not.
bool CFavouritesStore::WriteShortcut(const Node *node, const QString &folder, const OverwriteQuestion &question,
                                     int &decision)
{
    if (decision == -1)
        return false;
    const QString path = ShortcutPath(node, folder);
    if (path.isEmpty())
        return false;
    // Asks only when the file exists. A plain Yes leaves decision at 0, so the next existing file
    // is asked about again.
    if (decision == 0 && question && QFileInfo::exists(path)) {
        switch (question(path, true)) {
        case OverwriteYesToAll:
            decision = 1;
            break;
        case OverwriteYes:
            break;
        case OverwriteNoToAll:
            decision = -1;
            return false;
        case OverwriteNo:
            return false;
        case OverwriteCancel:
            decision = -2;
            return false;
        }
    }
    CTalFile file;
    return file.WriteInternetShortcut(node->record.GetHref(), path);
}

QList<WinMsgCom::TalUrl> CFavouritesStore::SearchRecords(const QString &text) const
{
    QList<WinMsgCom::TalUrl> found;
    if (text.isEmpty())
        return found;
    // A std::function, because the lambda has to call itself for the levels below.
    std::function<void(const Node *)> visit = [&](const Node *node) {
        for (const auto &child : node->children) {
            // Case matters here, unlike in FindFavourite, and folders are matched too. Results
            // come in tree order, a folder before its contents.
            if (child->record.GetName().contains(text) || child->record.GetHref().contains(text)) {
                WinMsgCom::TalUrl url;
                url.CopyFromFileProperties(child->record);
                found.append(url);
            }
            visit(child.get());
        }
    };
    visit(m_root.get());
    return found;
}

bool CFavouritesStore::IsOpenableAddress(const QString &address)
{
    // fromUserInput completes what people type, so "example.com" gets the http scheme and passes.
    // An address that can't be read has an empty scheme and fails.
    const QString scheme = QUrl::fromUserInput(address.trimmed()).scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ftp")
        || scheme == QLatin1String("file");
}

QModelIndex CFavouritesStore::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return {};
    // The invalid index has exactly one child, the root folder; all other entries hang below that.
    if (!parent.isValid())
        return row == 0 ? createIndex(0, 0, m_root.get()) : QModelIndex();
    const Node *node = NodeOf(parent);
    if (row >= int(node->children.size()))
        return {};
    return createIndex(row, 0, node->children[size_t(row)].get());
}

QModelIndex CFavouritesStore::parent(const QModelIndex &child) const
{
    const Node *node = NodeOf(child);
    // The root has no parent node, so its parent is the invalid index, which matches what index
    // and rowCount answer.
    if (!node || !node->parent)
        return {};
    return IndexOf(node->parent);
}

int CFavouritesStore::rowCount(const QModelIndex &parent) const
{
    if (parent.column() > 0)
        return 0;
    if (!parent.isValid())
        return 1;
    return int(NodeOf(parent)->children.size());
}

int CFavouritesStore::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant CFavouritesStore::data(const QModelIndex &index, int role) const
{
    const Node *node = NodeOf(index);
    if (!node)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        // The title made for TitleLength is for show. Editing below starts from the name itself,
        // since Rename stores whatever the editor gives back.
        return node->record.GetTitle(TitleLength);
    case Qt::EditRole:
        return node->record.GetName();
    case Qt::ToolTipRole:
        return node->record.GetTipText(0);
    case SerialRole:
        return node->record.GetSerial();
    case FolderRole:
        return node->record.IsFolder();
    case RootRole:
        return node == m_root.get();
    case SystemFolderRole:
        return node->system;
    case HrefRole:
        return node->record.GetHref();
    case SiteIconRole:
        return node->record.IsWebsiteIcon();
    default:
        return {};
    }
}

bool CFavouritesStore::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole)
        return false;
    // False for a refused label tells the view that the old name stands.
    return Rename(index, value.toString());
}

Qt::ItemFlags CFavouritesStore::flags(const QModelIndex &index) const
{
    const Node *node = NodeOf(index);
    if (!node)
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Neither the root nor the system folder can be renamed or dragged, the same limits that
    // Rename and CanMove apply.
    if (node != m_root.get() && !node->system)
        flags |= Qt::ItemIsEditable | Qt::ItemIsDragEnabled;
    // The root takes drops and so do folders inside the system folder; the system folder itself
    // doesn't, as in CanMove.
    if (node->record.IsFolder() && !node->system)
        flags |= Qt::ItemIsDropEnabled;
    return flags;
}

QStringList CFavouritesStore::mimeTypes() const
{
    return {MimeType};
}

QMimeData *CFavouritesStore::mimeData(const QModelIndexList &indexes) const
{
    if (indexes.isEmpty())
        return nullptr;
    auto *data = new QMimeData;
    // Only the first entry is carried, as its serial in decimal digits. A pointer could be dead by
    // the time of the drop, while a serial that is gone simply isn't found.
    data->setData(MimeType, QByteArray::number(Record(indexes.first()).GetSerial()));
    return data;
}

Qt::DropActions CFavouritesStore::supportedDropActions() const
{
    return Qt::MoveAction;
}

Qt::DropActions CFavouritesStore::supportedDragActions() const
{
    return Qt::MoveAction;
}

bool CFavouritesStore::canDropMimeData(const QMimeData *data, Qt::DropAction, int, int,
                                       const QModelIndex &parent) const
{
    if (!data || !data->hasFormat(MimeType))
        return false;
    // Text that is no number reads as 0, which looks up the root, and CanMove refuses to move
    // that.
    return CanMove(IndexOfSerial(data->data(MimeType).toLongLong()), parent);
}

// The move is done here; the view's own removal after a move drop finds
// nothing to remove, since false is answered.
bool CFavouritesStore::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                                    const QModelIndex &parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    // MoveEntry edits the document's lines itself, so only the commit is left to do. The row of
    // the drop is not used: the entry goes to the end of the folder.
    if (MoveEntry(IndexOfSerial(data->data(MimeType).toLongLong()), parent).isValid())
        CommitStore();
    return false;
}
