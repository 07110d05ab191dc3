/*
 * Shows a folder of the disk as a one-column tree whose entries open with one click, are dragged
 * between folders and are renamed in place. Load clears the tree, adds a root row and lists the
 * folder; OnEntry then filters and counts each entry and places it at m_cursor. Apart from the
 * line that marks a cut list, rows are tied to their file records through m_records, keyed by the
 * item pointer, so a record needs its item set before it is registered. Mouse presses lead either
 * to ClickAt or to BeginDrag, DragMove and Drop, while hooks such as OpenItem, OnLabelChanged and
 * OnDropDone let derived trees act on the result.
 */
#include "panels/CFilesCtrl.h"

#include "controls/CMessageBox.h"
#include "controls/MessageBoxes.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "core/windows/TalFileIcons.h"
#include "gui/CTalMenu.h"

#include <QApplication>
#include <QCollator>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

using WinMsgCom::CFileProperties;

namespace {

// Pixels right of and below the cursor, so that the drag picture does not cover the row aimed at:
// a cursor at 100, 200 puts it at 113, 213.
constexpr int TipOffset = 13;

QIcon FolderIcon(QStyle *style, bool open)
{
    const QIcon themed = QIcon::fromTheme(open ? QStringLiteral("folder-open") : QStringLiteral("folder"));
    return themed.isNull() ? style->standardIcon(open ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon) : themed;
}

} // namespace

// The view's own edit triggers, double-click expansion and dragging are off because this class
// drives all three itself. Mouse tracking is on so that moves arrive with no button held, which
// the hand cursor needs.
CFilesCtrl::CFilesCtrl(QWidget *parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setExpandsOnDoubleClick(false);
    setDragEnabled(false);
    setMouseTracking(true);
    // Expanding or collapsing by any route raises the flag. ClickAt reads it to tell that the
    // tree's expand button has already handled the click, and would otherwise toggle the folder
    // straight back.
    connect(this, &QTreeWidget::itemExpanded, this, [this] { m_expanding = true; });
    connect(this, &QTreeWidget::itemCollapsed, this, [this] { m_expanding = true; });
}

CFilesCtrl::~CFilesCtrl()
{
    // The drag picture is a top-level label with no parent, so Qt does not delete it with the
    // tree.
    delete m_dragImage;
}

// ---- listing ---------------------------------------------------------------------

void CFilesCtrl::Clear()
{
    QTreeWidget::clear();
    FileListing::Clear();
    m_cursor.Reset();
    // The items behind these pointers were deleted by the clear above; a later highlight or hover
    // change would otherwise write to a freed item.
    m_rootItem = m_clickedItem = m_hotItem = m_dropHilite = m_dropTarget = m_dragItem = m_pressItem = nullptr;
}

// Returns Stopped as it comes from ListFolder, otherwise 1 for a listed folder and 0 for one that
// cannot be listed. The root row is added first so that the cursor already stands on it when the
// entries arrive.
int CFilesCtrl::Load(const QString &rootPath, const QString &filter, int firstNumber, int lastNumber, bool favourites,
                     bool showFiles)
{
    Clear();
    m_favourites = favourites;
    m_rootItem = nullptr;
    QTreeWidgetItem *top = AddRootItem(m_rootText, nullptr);
    const int result = ListFolder(rootPath, filter, firstNumber, lastNumber, showFiles);
    if (top)
        top->setExpanded(true);
    return result;
}

// Sets up the state that OnEntry reads, so all of it has to be in place before List runs. A
// lastNumber of 0 or less means no limit.
int CFilesCtrl::ListFolder(const QString &rootPath, const QString &filter, int firstNumber, int lastNumber,
                           bool showFiles)
{
    m_loaded = false;
    m_rootPath = rootPath;
    m_fileCounter = firstNumber;
    m_lastNumber = lastNumber;
    m_showFiles = showFiles;
    m_excluded = showFiles ? CFileProperties::Folder
                           : CFileProperties::Folder | CFileProperties::System | CFileProperties::Hidden;
    const int result = List(rootPath, filter, 0);
    // A stopped listing keeps its own result and leaves m_loaded false, so the tree does not pass
    // for a complete one.
    if (result == Stopped)
        return result;
    m_loaded = result != CannotList;
    return m_loaded;
}

// Returning true goes on to the next entry, also for one that was skipped; false is kept for the
// full list. Folders are added before the limit and the filter are looked at, so neither applies
// to them.
bool CFilesCtrl::OnEntry(CFileProperties &record)
{
    if (record.GetAttributes() & (CFileProperties::Hidden | CFileProperties::System))
        return true;
    if (record.IsFolder()) {
        AddFolder(record, m_cursor);
        return true;
    }
    if (record.GetAttributes() & quint32(m_excluded))
        return true;
    // Counting starts at firstNumber, so with 10 and 50 the counter reaches 50 after 40 files, and
    // the next file becomes the closing line.
    if (m_lastNumber > 0 && m_fileCounter >= m_lastNumber) {
        // The list is full: its last line says where it was cut.
        QTreeWidgetItem *parent = m_rootItem ? m_rootItem : invisibleRootItem();
        // This line gets no record, so Record returns null for it: a click opens nothing and
        // MoveTree refuses to move it.
        parent->addChild(new QTreeWidgetItem({record.GetTitle(TitleLength)}));
        return false;
    }
    // An empty filter or one holding *.* lets every file through. Otherwise the whole extension
    // must match in lower case, dot included: .txt accepts A.TXT, while txt without the dot does
    // not.
    const bool listed = m_filter.isEmpty() || m_filter.contains(QStringLiteral("*.*"))
        || std::any_of(m_filter.cbegin(), m_filter.cend(), [&record](const QString &extension) {
               return QString::localeAwareCompare(extension.toLower(), record.GetExtension().toLower()) == 0;
           });
    if (!listed)
        return true;
    ++m_fileCounter;
    AddFile(record, m_cursor);
    return true;
}

// Places the cursor on the given parent, null meaning the top level, and adds a folder row that
// stands for no listed entry. That is why it is registered here, after AddFolder has stored the
// item in the record.
QTreeWidgetItem *CFilesCtrl::AddRootItem(const QString &label, QTreeWidgetItem *parent)
{
    m_cursor.Reset();
    m_cursor.current = parent;
    CFileProperties record;
    record.SetAttributes(CFileProperties::Folder);
    record.SetName(label);
    if (!AddFolder(record, m_cursor))
        return nullptr;
    RegisterItem(record);
    return ItemOf(record);
}

bool CFilesCtrl::AddFolder(CFileProperties &record, FilePtr &cursor)
{
    auto *item = new QTreeWidgetItem({record.GetTitle(TitleLength)});
    (cursor.current ? cursor.current : invisibleRootItem())->addChild(item);
    record.SetItem(quintptr(item));
    // A null record stands for a folder in GetItemImages.
    ApplyImages(item, nullptr);
    cursor.Enter(item);
    return true;
}

bool CFilesCtrl::AddFile(CFileProperties &record, FilePtr &cursor)
{
    // Files left out still report success, so that the listing carries on.
    if (!m_showFiles)
        return true;
    auto *item = new QTreeWidgetItem({record.GetTitle(TitleLength)});
    (cursor.current ? cursor.current : invisibleRootItem())->addChild(item);
    record.SetItem(quintptr(item));
    ApplyImages(item, &record);
    item->setToolTip(0, TipText(record));
    return true;
}

// ---- records, images and paths -----------------------------------------------------------

const CFileProperties *CFilesCtrl::Record(QTreeWidgetItem *item) const
{
    const auto found = m_records.find(item);
    return found == m_records.end() ? nullptr : &found->second;
}

CFileProperties *CFilesCtrl::MutableRecord(QTreeWidgetItem *item)
{
    const auto found = m_records.find(item);
    return found == m_records.end() ? nullptr : &found->second;
}

// Stores a copy under the item held in the record, replacing an earlier one. Later changes to the
// caller's record do not reach the tree.
void CFilesCtrl::RegisterItem(const CFileProperties &record)
{
    m_records[ItemOf(record)] = record;
}

void CFilesCtrl::UnregisterItem(const CFileProperties &record)
{
    m_records.erase(ItemOf(record));
}

// Gives the path held in the stored record, not one built from the item's place in the tree as
// GetPath does. Without a record the result is empty and the caller's record is left untouched.
QString CFilesCtrl::GetItemFile(QTreeWidgetItem *item, CFileProperties *record) const
{
    const CFileProperties *stored = Record(item);
    if (!stored)
        return {};
    if (record)
        *record = *stored;
    return stored->GetPath(true);
}

bool CFilesCtrl::IsFolderItem(QTreeWidgetItem *item) const
{
    const CFileProperties *record = Record(item);
    return record && record->IsFolder();
}

// Walks up from the item's parent, so an item is not its own ancestor; callers that must also
// refuse the item itself test for that separately.
bool CFilesCtrl::IsAncestor(QTreeWidgetItem *item, QTreeWidgetItem *candidate)
{
    for (QTreeWidgetItem *parent = item ? item->parent() : nullptr; parent; parent = parent->parent()) {
        if (parent == candidate)
            return true;
    }
    return false;
}

void CFilesCtrl::GetItemImages(const CFileProperties *record, int &image, int &selected) const
{
    if (!record || record->IsFolder()) {
        image = FolderImage;
        selected = FolderOpenImage;
        return;
    }
    const QString extension = record->GetExtension().toLower();
    if (extension == QLatin1String(".url")) {
        image = selected = UrlImage;
        return;
    }
    if (extension == QLatin1String(".tal")) {
        image = selected = SessionImage;
        return;
    }
    // File types are numbered from FileTypeImage upwards, and ImageIcon subtracts it again: type 2
    // becomes FileTypeImage + 2 and comes back as small image 2. An unknown type gets image 0.
    const int type = TalFileIcons::global().FindType(extension);
    image = selected = type < 0 ? 0 : FileTypeImage + type;
}

QIcon CFilesCtrl::ImageIcon(int image) const
{
    switch (image) {
    case FolderImage:
        return FolderIcon(style(), false);
    case FolderOpenImage:
    case SessionFolderOpenImage:
        return FolderIcon(style(), true);
    case UrlImage:
        return QIcon::fromTheme(QStringLiteral("text-html"), style()->standardIcon(QStyle::SP_FileLinkIcon));
    case SessionImage:
        return QIcon::fromTheme(QStringLiteral("document-open-recent"), style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    default:
        break;
    }
    const QImage type = image >= FileTypeImage ? TalFileIcons::global().smallImage(image - FileTypeImage) : QImage();
    return type.isNull() ? style()->standardIcon(QStyle::SP_FileIcon) : QIcon(QPixmap::fromImage(type));
}

void CFilesCtrl::ApplyImages(QTreeWidgetItem *item, const CFileProperties *record)
{
    int image = 0;
    int selected = 0;
    GetItemImages(record, image, selected);
    QIcon icon = ImageIcon(image);
    // One icon carries both pictures, so the view swaps a closed folder for an open one on
    // selection without any code running.
    if (selected != image)
        icon.addPixmap(ImageIcon(selected).pixmap(16, 16), QIcon::Selected);
    item->setIcon(0, icon);
}

// Joins the record names from below the stop item down to this item and puts the base in front.
// With base /data and the root as stop, c.txt in folder b gives /data/b/c.txt, folder b with
// folderSlash gives /data/b/, and the stop item itself gives /data/. A parent without a record
// ends the walk.
QString CFilesCtrl::GetPath(QTreeWidgetItem *item, QTreeWidgetItem *stop, const QString &base, bool folderSlash) const
{
    QString prefix = base;
    if (!prefix.isEmpty() && !prefix.endsWith(QLatin1Char('/')))
        prefix += QLatin1Char('/');
    if (item == stop)
        return prefix;
    const CFileProperties *own = Record(item);
    QString path = own ? own->GetName() : QString();
    for (QTreeWidgetItem *parent = item ? item->parent() : nullptr; parent && parent != stop; parent = parent->parent()) {
        const CFileProperties *record = Record(parent);
        if (!record)
            break;
        path = record->GetName() + QLatin1Char('/') + path;
    }
    path = prefix + path;
    if (folderSlash && IsFolderItem(item) && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

// ---- inserting and moving -----------------------------------------------------------------

bool CFilesCtrl::InsertFileItem(QTreeWidgetItem *parent, CFileProperties &record, int image, int selected)
{
    if (!parent)
        return false;
    // If either image is -1, both are chosen from the record, and a single image passed in is
    // replaced too.
    if (image == -1 || selected == -1)
        GetItemImages(record.IsFolder() ? nullptr : &record, image, selected);
    auto *item = new QTreeWidgetItem({record.GetTitle(TitleLength)});
    // Keeps folders ahead of files without sorting: a new folder becomes the first child and a new
    // file the last.
    if (record.IsFolder())
        parent->insertChild(0, item);
    else
        parent->addChild(item);
    QIcon icon = ImageIcon(image);
    if (selected != image)
        icon.addPixmap(ImageIcon(selected).pixmap(16, 16), QIcon::Selected);
    item->setIcon(0, icon);
    // The item goes into the caller's record as well, which is how CreateFolderItem finds the new
    // row afterwards.
    record.SetItem(quintptr(item));
    item->setToolTip(0, TipText(record));
    RegisterItem(record);
    parent->setExpanded(true);
    setCurrentItem(item);
    return true;
}

QTreeWidgetItem *CFilesCtrl::MoveItem(QTreeWidgetItem *item, QTreeWidgetItem *newParent)
{
    QTreeWidgetItem *moved = MoveTree(item, newParent, IsFolderItem(item) ? 0 : -1);
    if (moved)
        SelectAndHighlight(moved);
    return moved;
}

// Moves the item with everything below it; an index that is negative or past the end appends. It
// refuses rows without a record and a target that is the item itself or lies beneath it, which
// would cut the branch off from the tree. Records are keyed by item, so they stay attached and are
// not changed here.
QTreeWidgetItem *CFilesCtrl::MoveTree(QTreeWidgetItem *item, QTreeWidgetItem *newParent, int index)
{
    if (!item || !newParent || !Record(item) || item == newParent || IsAncestor(newParent, item))
        return nullptr;
    // A top-level item has no parent() and hangs from the invisible root.
    QTreeWidgetItem *oldParent = item->parent() ? item->parent() : invisibleRootItem();
    // The expanded state belongs to the view and is lost when the item is taken out, so it is read
    // before and put back after.
    const bool expanded = item->isExpanded();
    oldParent->removeChild(item);
    if (index < 0 || index > newParent->childCount())
        newParent->addChild(item);
    else
        newParent->insertChild(index, item);
    // The item carries its children with it, in their order.
    item->setExpanded(expanded);
    return item;
}

bool CFilesCtrl::SelectAndHighlight(QTreeWidgetItem *item)
{
    if (!item)
        return false;
    setCurrentItem(item);
    SetDropHighlight(item);
    return true;
}

// At most one row is highlighted. An empty value, not a colour, is written to the old row so that
// the view's normal background returns.
void CFilesCtrl::SetDropHighlight(QTreeWidgetItem *item)
{
    if (m_dropHilite == item)
        return;
    if (m_dropHilite)
        m_dropHilite->setData(0, Qt::BackgroundRole, QVariant());
    m_dropHilite = item;
    if (item)
        item->setBackground(0, palette().brush(QPalette::Inactive, QPalette::Highlight));
}

// Removes the records of the item and all its descendants and clears every held pointer to them,
// but deletes no item. It must run while the children can still be reached.
void CFilesCtrl::ForgetSubtree(QTreeWidgetItem *item)
{
    for (int i = 0; i < item->childCount(); ++i)
        ForgetSubtree(item->child(i));
    m_records.erase(item);
    for (QTreeWidgetItem **held : {&m_rootItem, &m_clickedItem, &m_hotItem, &m_dropHilite, &m_dropTarget, &m_dragItem,
                                   &m_pressItem, &m_editItem}) {
        if (*held == item)
            *held = nullptr;
    }
}

void CFilesCtrl::DeleteTreeItem(QTreeWidgetItem *item)
{
    if (!item)
        return;
    // Deleting an item deletes its children too, so the whole branch has to be forgotten first.
    ForgetSubtree(item);
    delete item;
}

// Orders the direct children only, folders first and then by label regardless of case. The stable
// sort keeps labels that compare equal in their present order.
void CFilesCtrl::SortChildren(QTreeWidgetItem *parent)
{
    if (!parent)
        return;
    QList<QTreeWidgetItem *> children = parent->takeChildren();
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(children.begin(), children.end(), [this, &collator](QTreeWidgetItem *a, QTreeWidgetItem *b) {
        const bool folderA = IsFolderItem(a);
        const bool folderB = IsFolderItem(b);
        if (folderA != folderB)
            return folderA;
        return collator.compare(a->text(0), b->text(0)) < 0;
    });
    parent->addChildren(children);
}

// Works out the path the dragged entry would get and asks only when something already exists
// there; nothing is moved or replaced here. With extension .tal, a file named report is checked as
// report.tal, while report.TAL stays as it is.
bool CFilesCtrl::isDragDropOK(QTreeWidgetItem *dragged, QTreeWidgetItem *target, QTreeWidgetItem *root,
                              const QString &rootPath, const QString &extension)
{
    const CFileProperties *record = Record(dragged);
    if (!record)
        return false;
    QString destination = GetPath(target, root, rootPath, true) + record->GetName();
    if (!record->IsFolder() && !destination.endsWith(extension, Qt::CaseInsensitive))
        destination += extension;
    const QFileInfo existing(destination);
    if (!existing.exists())
        return true;
    const int text = existing.isDir() ? Text::FolderExistsUse : Text::FileExistsReplace;
    return ShowMessageBox(GetLangString(text) + QStringLiteral("\n\n") + destination, MB_YESNO | MB_ICONINFORMATION,
                          this)
        == IDYES;
}

bool CFilesCtrl::CreateFolderItem(QTreeWidgetItem *parent, CFileProperties &record)
{
    // Set before the insert, which takes the row's position and images from it.
    record.SetAttributes(CFileProperties::Folder);
    if (!InsertFileItem(parent, record))
        return false;
    QTreeWidgetItem *item = ItemOf(record);
    SetDropHighlight(item);
    StartLabelEdit(item);
    return true;
}

void CFilesCtrl::BeginRename()
{
    StartLabelEdit(currentItem());
}

// ---- opening, menus and dropping: the derived trees decide ----------------------------------

void CFilesCtrl::ExpandItem(QTreeWidgetItem *item, int code)
{
    if (item)
        item->setExpanded(code == Toggle ? !item->isExpanded() : code == ExpandIt);
    // setExpanded has just raised this flag through the signals; left up, it would make a later
    // click look already handled.
    m_expanding = false;
}

// Gives the row that was hot its earlier image back before marking the new one. A null item only
// clears the hot row and returns false.
bool CFilesCtrl::SetHotItem(QTreeWidgetItem *item, int folderImage, int fileImage, int previousFolderImage,
                            int previousFileImage)
{
    if (m_hotItem && m_hotItem != item)
        m_hotItem->setIcon(0, ImageIcon(IsFolderItem(m_hotItem) ? previousFolderImage : previousFileImage));
    m_hotItem = item;
    if (!item)
        return false;
    item->setIcon(0, ImageIcon(IsFolderItem(item) ? folderImage : fileImage));
    return true;
}

void CFilesCtrl::OpenItem(const CFileProperties &)
{
}

QString CFilesCtrl::TipText(const CFileProperties &) const
{
    return {};
}

void CFilesCtrl::BuildContextMenu()
{
}

void CFilesCtrl::OnCommand(int)
{
}

int CFilesCtrl::TrackContextMenu()
{
    m_menuTracking = true;
    const int command = m_menu->TrackPopupMenu(0, QCursor::pos(), this);
    m_menuTracking = false;
    return command;
}

void CFilesCtrl::ShowContextMenu()
{
    setFocus();
    if (m_menu && m_menu->ItemCount() > 0) {
        // A result of 0 means that the menu was closed without a choice.
        if (const int command = TrackContextMenu())
            OnCommand(command);
    }
    viewport()->repaint();
}

bool CFilesCtrl::CanDrag(QTreeWidgetItem *)
{
    return true;
}

// Only the branch below the dragged item is refused here; DragMove and Drop rule out the item
// itself. It relies on m_dragItem, which must stay set until the drop has been checked.
bool CFilesCtrl::CanDropOn(QTreeWidgetItem *target)
{
    return !IsAncestor(target, m_dragItem);
}

void CFilesCtrl::OnDropDone()
{
}

bool CFilesCtrl::OnLabelChanged(QTreeWidgetItem *)
{
    return true;
}

// ---- label editing ---------------------------------------------------------------------

void CFilesCtrl::StartLabelEdit(QTreeWidgetItem *item)
{
    if (!item)
        return;
    m_editAllowed = true;
    m_committed = false;
    m_editItem = item;
    // The item is editable only while the editor is being opened, so no other route can start an
    // edit on it later.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    scrollToItem(item);
    editItem(item, 0);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    m_editAllowed = false;
    m_editing = true;
}

// The text is taken here and stored by the end of the edit: the record's
// name and the label change together.
void CFilesCtrl::commitData(QWidget *editor)
{
    if (const auto *line = qobject_cast<QLineEdit *>(editor)) {
        m_editText = line->text();
        // Qt's delegate commits before it closes the editor, and Escape closes without committing.
        // The flag therefore tells closeEditor whether the text is to be kept.
        m_committed = true;
    }
}

void CFilesCtrl::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTreeWidget::closeEditor(editor, hint);
    // Closing an editor that StartLabelEdit did not open changes no record.
    if (!m_editing)
        return;
    m_editing = false;
    QTreeWidgetItem *item = m_editItem;
    m_editItem = nullptr;
    if (!item)
        return;
    CFileProperties *record = MutableRecord(item);
    if (m_committed && record && !m_editText.isEmpty()) {
        // A file keeps its extension: the label shows only the title.
        const QString extension = record->IsFolder() ? QString() : record->GetExtension();
        // Typing plan over the label of notes.txt stores plan.txt. An empty text never gets here,
        // so the old name stays.
        record->SetName(m_editText + extension);
        item->setText(0, record->GetTitle(TitleLength));
    }
    m_committed = false;
    // Runs after a cancelled edit as well, with name and label unchanged, and once the edit's own
    // state has been cleared.
    OnLabelChanged(item);
}

// ---- mouse ---------------------------------------------------------------------------

void CFilesCtrl::mousePressEvent(QMouseEvent *event)
{
    if (m_dragging)
        return;
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::RightButton) {
        QTreeWidgetItem *item = itemAt(pos);
        m_clickedItem = item;
        if (!item)
            return;
        SelectAndHighlight(item);
        // After the press: a menu run inside it would keep the press's
        // mouse grab, and the tree would see no click after it.
        QMetaObject::invokeMethod(this, &CFilesCtrl::ShowContextMenu, Qt::QueuedConnection);
        return;
    }
    if (event->button() != Qt::LeftButton) {
        QTreeWidget::mousePressEvent(event);
        return;
    }
    m_leftDown = true;
    m_pressPos = pos;
    m_pressItem = itemAt(pos);
    // Lowered before the base class sees the press, because the expand button may act inside that
    // call and raise it again.
    m_expanding = false;
    QTreeWidget::mousePressEvent(event);
}

// The press over an item has shown the tree's own menu; the context-menu
// event that follows it must not reach the container, whose menu would open too.
void CFilesCtrl::contextMenuEvent(QContextMenuEvent *event)
{
    if (event->reason() == QContextMenuEvent::Mouse && itemAt(event->pos())) {
        event->accept();
        return;
    }
    QTreeWidget::contextMenuEvent(event);
}

void CFilesCtrl::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (m_dragging) {
        DragMove(pos);
        return;
    }
    if (m_leftDown) {
        // The distance is the sum of both axes, so a move of 6 across and 5 down counts as 11.
        // Until the limit is reached the press can still become a click.
        if (m_pressItem && (pos - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
            BeginDrag(m_pressItem, pos);
            // BeginDrag may decline, and then the next move with the button held tries again.
            if (m_dragging)
                DragMove(pos);
        }
        return;
    }
    // Entries are opened with one click: the hand says so.
    viewport()->setCursor(itemAt(pos) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QTreeWidget::mouseMoveEvent(event);
}

void CFilesCtrl::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // Releasing either button drops the item; the base class is not told, so no click follows.
    if (m_dragging && (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)) {
        m_leftDown = false;
        Drop();
        viewport()->unsetCursor();
        return;
    }
    const bool click = m_leftDown && event->button() == Qt::LeftButton;
    m_leftDown = false;
    // The base class goes first, since some styles work the expand button on release; ClickAt then
    // finds m_expanding already raised.
    QTreeWidget::mouseReleaseEvent(event);
    if (click)
        ClickAt(pos);
}

// Qt sends this event in place of the second press, so without the forwarding m_leftDown would
// stay false and the second release would not count as a click.
void CFilesCtrl::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A second click toggles or opens like the first; no edit starts.
    mousePressEvent(event);
}

// A click on a label opens the file, or toggles the folder unless its
// button already did.
void CFilesCtrl::ClickAt(const QPoint &pos)
{
    QTreeWidgetItem *item = itemAt(pos);
    // A press that ends over another row, or over none, is not a click.
    if (!item || item != m_pressItem) {
        m_expanding = false;
        return;
    }
    m_clickedItem = item;
    SetDropHighlight(item);
    if (currentItem() == item) {
        if (IsFolderItem(item)) {
            if (!m_expanding)
                ExpandItem(item, Toggle);
        } else if (const CFileProperties *record = Record(item); record && !record->GetPath(true).isEmpty()) {
            // OpenItem may lead to the tree being listed again, which would destroy the stored
            // record while it is in use; a copy outlasts that.
            const CFileProperties copy = *record;
            OpenItem(copy);
        }
    }
    m_expanding = false;
}

// ---- dragging --------------------------------------------------------------------------

void CFilesCtrl::BeginDrag(QTreeWidgetItem *item, const QPoint &pos)
{
    if (!CanDrag(item))
        return;
    const QRect rect = visualItemRect(item);
    // A row that is not laid out, such as one inside a collapsed folder, has no picture to drag.
    if (rect.isEmpty())
        return;
    m_dragItem = item;
    m_dropTarget = nullptr;
    m_dragging = true;
    m_dragImage = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
    // The picture must let the mouse through, or it could take the moves and the release meant for
    // the tree.
    m_dragImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_dragImage->setPixmap(viewport()->grab(rect));
    m_dragImage->move(viewport()->mapToGlobal(pos) + QPoint(TipOffset, TipOffset));
    m_dragImage->show();
}

void CFilesCtrl::DragMove(const QPoint &pos)
{
    if (m_dragImage)
        m_dragImage->move(viewport()->mapToGlobal(pos) + QPoint(TipOffset, TipOffset));
    QTreeWidgetItem *hit = itemAt(pos);
    if (hit && hit != m_dragItem && CanDropOn(hit)) {
        // Dropping into the folder the item already lies in would not take it elsewhere, so that
        // folder is not highlighted; the root is excepted.
        const bool ownParent = hit == m_dragItem->parent() && hit != m_rootItem;
        if (IsFolderItem(hit) && !ownParent) {
            SetDropHighlight(hit);
            viewport()->setCursor(Qt::ArrowCursor);
            m_noCursor = false;
        } else if (!IsFolderItem(hit) && !m_noCursor) {
            SetDropHighlight(nullptr);
        }
    } else if (hit && hit->parent() == m_dragItem->parent()) {
        // With the base CanDropOn, only the dragged item itself gets here. No refusal is shown
        // over it, and Drop does nothing with it.
        viewport()->setCursor(Qt::ArrowCursor);
        m_noCursor = false;
        SetDropHighlight(hit);
    } else {
        viewport()->setCursor(Qt::ForbiddenCursor);
        m_noCursor = true;
        SetDropHighlight(nullptr);
    }
    // Stored even when the row was refused, since Drop runs CanDropOn again. Over empty space it
    // becomes null and the drop has no effect.
    m_dropTarget = hit;
    if (!hit)
        return;
    // Holding the cursor on the first row shown scrolls upwards.
    if (hit == itemAt(QPoint(1, 1))) {
        if (QTreeWidgetItem *above = itemAbove(hit))
            scrollToItem(above);
    } else {
        // Brings a row cut off at the lower edge fully into view, which is what scrolls the tree
        // downwards during a drag.
        scrollToItem(hit);
    }
}

// Takes down the visible side of the drag but leaves m_dragItem and m_dropTarget to Drop, which
// still needs them.
void CFilesCtrl::EndDrag()
{
    m_dragging = false;
    m_noCursor = false;
    delete m_dragImage;
    m_dragImage = nullptr;
    SetDropHighlight(nullptr);
    viewport()->update();
}

void CFilesCtrl::Drop()
{
    QTreeWidgetItem *dragged = m_dragItem;
    QTreeWidgetItem *target = m_dropTarget;
    EndDrag();
    if (dragged && target && target != dragged && CanDropOn(target))
        DropOn(dragged, target);
    // Cleared only now because CanDropOn compares the target with m_dragItem.
    m_dragItem = nullptr;
    m_dropTarget = nullptr;
}

void CFilesCtrl::DropOn(QTreeWidgetItem *dragged, QTreeWidgetItem *target)
{
    if (target->parent() == dragged->parent() && !IsFolderItem(target) && !IsFolderItem(dragged)) {
        // Within a folder the order is the tree's alone.
        QTreeWidgetItem *parent = dragged->parent() ? dragged->parent() : invisibleRootItem();
        parent->removeChild(dragged);
        // The target's index is looked up after the removal, which may have shifted it. Dragging A
        // onto C in A, B, C leaves B, C with C at 1, so A goes in at 2 and the order becomes B, C,
        // A.
        parent->insertChild(parent->indexOfChild(target) + 1, dragged);
        OnDropDone();
        return;
    }
    // A file takes a drop only from another file of its own folder; any other drop on it is
    // ignored.
    if (!IsFolderItem(target))
        return;
    if (target != m_rootItem) {
        if (IsAncestor(target, dragged))
            return;
        target->setExpanded(true);
    }
    // A folder lands first in the target and a file last, also when the target is the folder it
    // was already in.
    MoveItem(dragged, target);
    OnDropDone();
}
