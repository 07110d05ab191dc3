/*
 * Keeps the items, columns, rows, selection, focus and tree of a report list. Stored items lie in
 * m_items by item number, m_rows lists item numbers in display order, and GetRowOfItem goes back
 * through a lazily rebuilt map. In owner-data mode GetItemStruct instead asks the owner by
 * notification and caches the answer, so cell readers work alike in both modes. In tree mode the
 * nodes hold the order, and m_rows follows the open branches. As an item or row number, -1 means
 * the new-item row and -2 means none. Inserting, deleting or reordering has to keep rows,
 * selection, nodes and focus in step.
 */
#include "controls/ReportModel.h"

#include <QScopeGuard>
#include <QSet>
#include <QStringBuilder>
#include <QRegularExpression>

#include <algorithm>

namespace {


// Longest text, in UTF-16 units, that a cell stores or hands out. Writers cut to it and the sort
// comparisons look no further, so two texts that first differ at unit 256 sort as equal.
constexpr int kMaxText = 255;
// Stands in for any negative width, both when a sub-item is inserted and when its width is set.
constexpr int kDefaultWidth = 200;

int Sign(int v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

} // namespace

// The root stands for no item; its level of 0 puts top-level nodes at level 1. Cache tags start at
// -2 because 0 is a real item number, so a zeroed tag would claim to hold item 0.
ReportModel::ReportModel()
{
    m_root.level = 0;
    m_root.expanded = true;
    m_cacheTags.fill(-2);
}

// Keeps the low 16 bits of the style. While the owner-data flag stays the same this is a plain
// assignment; switching it throws away selection and cache, and pulls the focus back into the rows
// of the new mode.
void ReportModel::SetStyle(int style)
{
    const bool ownerData = style & RCS_OWNERDATA;
    if (ownerData == IsOwnerData()) {
        m_style = style & 0xFFFF;
        return;
    }
    // Stored items and owner items are different sets: nothing selected or
    // cached in one mode may stand for an item of the other.
    ClearSelection();
    CacheDrop(-2);
    // The flag changes after the clean-up, not before: ClearSelection reaches the stored records
    // through MutableItem, which gives null once owner data is on, and the selected bits would
    // stay behind in them.
    m_style = style & 0xFFFF;
    m_focusedRow = std::min(m_focusedRow, RowCount() - 1);
    m_anchor = 0;
}

// Frees the nodes without sending RCN_ITEMDELETED. A listener that has to release its lParam
// values gets those notices from DeleteAllItems, which must then run first.
ReportModel::~ReportModel()
{
    FreeChildren(&m_root);
}

// Deletes everything below the node but not the node itself, depth first. Item records are left
// alone, so the caller has to remove or renumber them as well.
void ReportModel::FreeChildren(ReportTreeNode *node)
{
    ReportTreeNode *child = node->firstChild;
    while (child) {
        // Read before the delete, since the link to the next sibling lives in the node being
        // freed.
        ReportTreeNode *next = child->nextSibling;
        FreeChildren(child);
        delete child;
        child = next;
    }
    node->firstChild = nullptr;
    node->lastChild = nullptr;
}

// Must run while the record is still in m_items under this number, because the notice carries the
// item's lParam from there.
void ReportModel::NotifyItemDeleted(int item) const
{
    ReportNotify n;
    n.code = RCN_ITEMDELETED;
    n.item = item;
    n.subItem = 0;
    n.lParam = m_items.at(item).lParam;
    Notify(n);
}

// Children before their parent, as a branch is deleted.
void ReportModel::NotifyDeleted(ReportTreeNode *node) const
{
    for (ReportTreeNode *child = node->firstChild; child; child = child->nextSibling) {
        NotifyDeleted(child);
        NotifyItemDeleted(child->item);
    }
}

// The option keeps the values it always took. Cells are kept apart, so
// the separator is in no stored text and a text holding it stays whole.
void ReportModel::SetSeparator(QChar separator)
{
    // A refused character leaves the separator as it was; the caller is not told.
    if (separator.isDigit() || QStringLiteral("(),-\\").contains(separator) || separator.isNull())
        return;
    m_separator = separator;
}


// ---- cells -----------------------------------------------------------------

// An item holds a cell for each sub-item written so far; those after its
// last are empty.
void ReportModel::WriteCell(Item &item, int subItem, const Cell &cell) const
{
    // Growing on demand fills the gap with blank cells: writing sub-item 4 of an item with two
    // cells makes it five, with 2 and 3 empty.
    if (subItem >= item.cells.size())
        item.cells.resize(subItem + 1);
    item.cells[subItem] = cell;
}

// Makes room for a new sub-item so that the cells after it keep belonging to their own sub-items.
// An item whose cells end before the index is lengthened to include it.
void ReportModel::InsertCell(Item &item, int index)
{
    if (index < item.cells.size())
        item.cells.insert(index, Cell());
    else
        item.cells.resize(index + 1);
}

// An item with fewer cells has nothing stored for the sub-item, so there is nothing to take out.
void ReportModel::RemoveCell(Item &item, int index)
{
    if (index < item.cells.size())
        item.cells.removeAt(index);
}

// A negative sub-item reads cell 0, and one past the last stored cell reads as a blank cell. The
// result is a copy, so it outlives a reused cache slot.
ReportModel::Cell ReportModel::CellOf(const Item &record, int subItem)
{
    return record.cells.value(std::max(0, subItem));
}

// Asks for all the cell values at once, so that a cached cell can serve later readers of its text,
// image or check alike. An item that cannot be found gives a blank cell.
ReportModel::Cell ReportModel::ReadCell(int item, int subItem) const
{
    constexpr int cellValues = RCIF_TEXT | RCIF_TEXTCOLOR | RCIF_IMAGE | RCIF_CHECK | RCIF_OVERLAY;
    const Item *record = GetItemStruct(item, std::max(0, subItem), cellValues);
    return record ? CellOf(*record, subItem) : Cell();
}

// Sub-item -1 tells GetItemStruct that no cell is needed, so an owner is asked for just the values
// of the item as a whole. With owner data the pointer leads into the cache and holds until another
// item takes the same slot.
const ReportModel::Item *ReportModel::ItemRecord(int item) const
{
    return GetItemStruct(item, -1, RCIF_BKCOLOR | RCIF_PREVIEW | RCIF_STATE | RCIF_INDENT);
}

const ReportModel::Item *ReportModel::StoredRecord(int item) const
{
    // The new-item row has a record of its own outside m_items; it has no place in the item count.
    if (item == -1)
        return &m_newItem;
    if (item < 0 || item >= m_items.size())
        return nullptr;
    return &m_items.at(item);
}

// Owner items are never written: their values belong to the owner.
ReportModel::Item *ReportModel::MutableItem(int item)
{
    // The record is const just because the look-up is shared with const readers; this method is
    // not const, so writing through it is allowed. Callers must expect null with owner data or a
    // bad number.
    return IsOwnerData() ? nullptr : const_cast<Item *>(StoredRecord(item));
}

// ---- sub-items and columns ---------------------------------------------------

int ReportModel::InsertSubItem(int index, const ReportSubItemInfo &info)
{
    // An index equal to the count appends. The new sub-item is defined but not shown until
    // ActivateColumn gives it a position.
    if (index < 0 || index > SubItemCount())
        return -1;
    ReportSubItemInfo record = info;
    if (record.width < 0)
        record.width = kDefaultWidth;
    if (!(record.format & RCSF_IMAGE))
        record.image = 0;
    m_subItems.insert(index, record);
    // Columns refer to sub-items by number, so those at or after the new one move up. Inserting at
    // 1 turns the columns 0, 1, 2 into 0, 2, 3, and the same sub-items stay on screen.
    for (int &column : m_columns) {
        if (column >= index)
            ++column;
    }
    InsertCell(m_newItem, index);
    if (!(m_style & RCS_OWNERDATA)) {
        for (Item &item : m_items)
            InsertCell(item, index);
    }
    // Cached owner answers hold their cells at the old numbers.
    CacheDrop(-2);
    return index;
}

// Replaces the whole definition. The record goes in first, because SetSubItemWidth then limits the
// width by the new minimum and maximum, not by the old ones.
bool ReportModel::SetSubItem(int index, const ReportSubItemInfo &info)
{
    if (index < 0 || index >= SubItemCount())
        return false;
    ReportSubItemInfo record = info;
    if (!(record.format & RCSF_IMAGE))
        record.image = 0;
    m_subItems[index] = record;
    return SetSubItemWidth(index, info.width);
}

void ReportModel::DefineSubItem(const QString &title, int subItem, int width, int image)
{
    ReportSubItemInfo info;
    // The two formats belong to a title without and with an image; -1 stands for no image.
    // InsertSubItem clears the image number again if the format lacks RCSF_IMAGE.
    info.format = image == -1 ? 0x84000 : 0x11D0800;
    info.width = width;
    info.image = image;
    info.title = title;
    InsertSubItem(subItem, info);
}

// Removes the definition, its column if shown, and the cell of each stored item, then moves the
// higher sub-item numbers down by one.
bool ReportModel::DeleteSubItem(int index)
{
    if (index < 0 || index >= SubItemCount())
        return false;
    // Comes first, while the number still means this sub-item: it takes the column out and also
    // settles the focused column and the sort column.
    DeactivateColumn(index);
    m_subItems.removeAt(index);
    for (int &column : m_columns) {
        if (column > index)
            --column;
    }
    RemoveCell(m_newItem, index);
    for (Item &item : m_items)
        RemoveCell(item, index);
    CacheDrop(-2);
    return true;
}

// Deletes from the front until none is left, so each one goes through the full clean-up of
// columns, cells and cache.
void ReportModel::DeleteAllSubItems()
{
    while (SubItemCount() > 0)
        DeleteSubItem(0);
}

bool ReportModel::SetSubItemWidth(int subItem, int width)
{
    if (subItem < 0 || subItem >= SubItemCount())
        return false;
    ReportSubItemInfo &info = m_subItems[subItem];
    // The order matters: the default replaces a negative width first, then the minimum and last
    // the maximum apply. With a minimum of 50, a width of 20 becomes 50; a maximum of 0 or less
    // sets no limit. If the two limits conflict, the maximum wins.
    if (width < 0)
        width = kDefaultWidth;
    width = std::max(width, info.minWidth);
    if (info.maxWidth > 0)
        width = std::min(width, info.maxWidth);
    info.width = width;
    return true;
}

// Shows a sub-item at a display position and returns the position really used, or -1 if the number
// is bad or the sub-item is already shown. With two columns active, position 9 is taken as 2.
int ReportModel::ActivateColumn(int subItem, int position)
{
    if (subItem < 0 || subItem >= SubItemCount() || IsColumnActive(subItem))
        return -1;
    position = std::clamp(position, 0, GetActiveSubItemCount());
    m_columns.insert(position, subItem);
    // The focus stays on the same column, which has just moved one place to the right.
    if (m_focusedColumn >= position)
        ++m_focusedColumn;
    return position;
}

bool ReportModel::DeactivateColumn(int subItem)
{
    const int position = FindColumn(subItem);
    if (position < 0)
        return false;
    m_columns.removeAt(position);
    // A hidden column cannot stay the sort column, or ReSort would go on asking for it.
    if (m_sortSubItem == subItem)
        m_sortSubItem = -1;
    // The focus is dropped if its own column went, and moves left by one if a column before it
    // went.
    if (m_focusedColumn == position)
        m_focusedColumn = -1;
    else if (m_focusedColumn > position)
        --m_focusedColumn;
    return true;
}

bool ReportModel::MoveColumn(int from, int to)
{
    const int n = GetActiveSubItemCount();
    if (from < 0 || from >= n || to < 0 || to >= n)
        return false;
    // The focus is remembered as a sub-item, since the move can shift its position whether or not
    // it is the column being moved.
    const int focusedSubItem = ColumnToSubItem(m_focusedColumn);
    m_columns.move(from, to);
    if (focusedSubItem >= 0)
        m_focusedColumn = FindColumn(focusedSubItem);
    return true;
}

int ReportModel::TotalWidth() const
{
    int total = 0;
    for (int subItem : m_columns)
        total += m_subItems.at(subItem).width;
    return total;
}

// Writes the counts of defined and active sub-items, then all widths, then the active sub-items in
// display order. Three sub-items of widths 100, 200 and 150, with 2 and 0 shown, give "(3,2) 100
// 200 150 2 0".
QString ReportModel::LayoutText() const
{
    QString text = u'(' % QString::number(SubItemCount()) % u',' % QString::number(GetActiveSubItemCount()) % u')';
    for (const ReportSubItemInfo &info : m_subItems)
        text += u' ' % QString::number(info.width);
    for (int subItem : m_columns)
        text += u' ' % QString::number(subItem);
    return text;
}

// Reads what LayoutText writes. It adds columns but removes none, and ActivateColumn refuses those
// already shown, so the saved order comes out exactly when no column is active beforehand.
bool ReportModel::ApplyLayoutText(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral("^\\((-?\\d+),(-?\\d+)\\)((?:\\s+-?\\d+)*)\\s*$"));
    const QRegularExpressionMatch match = shape.match(text);
    if (!match.hasMatch())
        return false;
    const int defined = match.captured(1).toInt();
    const int shown = match.captured(2).toInt();
    // Widths are matched to sub-items by position alone, so a text made for another number of
    // sub-items cannot be used. Nothing has been changed up to here.
    if (defined != SubItemCount() || shown <= 0)
        return false;
    const QStringList numbers = match.captured(3).split(u' ', Qt::SkipEmptyParts);
    for (int i = 0; i < defined; ++i)
        SetSubItemWidth(i, numbers.value(i).toInt());
    // The column numbers follow the widths. In "(3,2) 100 200 150 2 0" they start at index 3, so
    // sub-item 2 goes to position 0 and sub-item 0 to position 1. A number missing from the text
    // reads as 0.
    for (int i = 0; i < shown; ++i)
        ActivateColumn(numbers.value(defined + i).toInt(), i);
    return true;
}

// ---- items -------------------------------------------------------------------

bool ReportModel::GetItem(ReportItemInfo &info) const
{
    if (!ValidItem(info.item) || !ValidSubItem(info.subItem))
        return false;
    // Points at the stored record or into the owner cache. With owner data this call may send a
    // notification before it returns.
    const Item *found = GetItemStruct(info.item, info.subItem, info.mask);
    if (!found)
        return false;
    const Item &record = *found;
    const Cell cell = CellOf(record, info.subItem);
    const bool wantText = info.mask & RCIF_TEXT;
    // On return the mask no longer says what was asked but what the item has; -1, or 0 for the
    // preview height, counts as not set. Text is reported if it was asked for and the cell has
    // one.
    int mask = 0;
    if (record.bkColor >= 0)
        mask |= RCIF_BKCOLOR;
    if (record.previewHeight != 0)
        mask |= RCIF_PREVIEW;
    if (record.indent >= 0)
        mask |= RCIF_INDENT;
    if (wantText && cell.hasText) {
        mask |= RCIF_TEXT;
        info.text = cell.text.left(kMaxText);
    }
    if (cell.image >= 0)
        mask |= RCIF_IMAGE;
    if (cell.overlay >= 0)
        mask |= RCIF_OVERLAY;
    if (cell.check >= 0)
        mask |= RCIF_CHECK;
    if (cell.textColor >= 0)
        mask |= RCIF_TEXTCOLOR;
    info.mask = mask | RCIF_STATE | RCIF_PARAM;
    info.image = cell.image;
    info.overlay = cell.overlay;
    info.check = cell.check;
    info.textColor = cell.textColor;
    info.bkColor = record.bkColor;
    info.previewHeight = record.previewHeight;
    info.indent = record.indent;
    info.state = record.state & ~RCIS_FOCUSED;
    // A hidden item has row -2, the same number that means no focus. Without the test for -1 or
    // above, every hidden item would look focused while nothing is.
    if (m_focusedRow >= -1 && GetRowOfItem(info.item) == m_focusedRow)
        info.state |= RCIS_FOCUSED;
    info.lParam = record.lParam;
    return true;
}

// Writes the values named by the mask and leaves the others as they are. Owner data is refused,
// since those values belong to the owner.
bool ReportModel::SetItem(const ReportItemInfo &info)
{
    if ((m_style & RCS_OWNERDATA) || !ValidItem(info.item) || !ValidSubItem(info.subItem))
        return false;
    Item &record = *MutableItem(info.item);
    Cell cell = ReadCell(info.item, info.subItem);
    if (info.mask & RCIF_TEXT) {
        // A null text takes the text away from the cell, while an empty one counts as a text.
        // Sorting and row texts treat the two differently: a cell without text falls back to its
        // check or image.
        cell.hasText = !info.text.isNull();
        cell.text = info.text.left(kMaxText);
    }
    if (info.mask & RCIF_IMAGE)
        cell.image = info.image;
    if (info.mask & RCIF_OVERLAY)
        cell.overlay = info.overlay;
    if (info.mask & RCIF_CHECK)
        cell.check = info.check;
    if (info.mask & RCIF_TEXTCOLOR)
        cell.textColor = info.textColor;
    WriteCell(record, std::max(0, info.subItem), cell);
    if (info.mask & RCIF_BKCOLOR)
        record.bkColor = info.bkColor;
    if (info.mask & RCIF_PREVIEW) {
        record.previewHeight = info.previewHeight;
        // Is set once any item gets a preview height and stays set until DeleteAllItems, even if
        // that height goes back to 0.
        m_previewGiven = m_previewGiven || info.previewHeight > 0;
    }
    if (info.mask & RCIF_INDENT)
        record.indent = info.indent;
    if (info.mask & RCIF_PARAM)
        record.lParam = info.lParam;
    // These bits mirror the focus, the selection list and the tree. Setting them from outside
    // would make the record disagree with those, so the old bits are carried over.
    constexpr int kept = RCIS_FOCUSED | RCIS_SELECTED | RCIS_COLLAPSED | RCIS_EXPANDED;
    if (info.mask & RCIF_STATE)
        record.state = (info.state & ~kept) | (record.state & kept);
    return true;
}

bool ReportModel::SetItemText(int item, int subItem, const QString &text)
{
    ReportItemInfo info;
    info.mask = RCIF_TEXT;
    info.item = item;
    info.subItem = subItem;
    // Null would mean no text to SetItem, so it is turned into an empty text here.
    info.text = text.isNull() ? QStringLiteral("") : text;
    return SetItem(info);
}

// Writes just when the text differs and returns whether it did, so a caller can leave an unchanged
// cell undrawn. False also covers a bad number and owner data.
bool ReportModel::ChangeItemText(int item, int subItem, const QString &text)
{
    const Item *record = IsOwnerData() ? nullptr : StoredRecord(item);
    if (!record || !ValidSubItem(subItem))
        return false;
    const Cell cell = CellOf(*record, subItem);
    // The new text is cut before the comparison because the stored one was. Otherwise a text of
    // 300 characters would differ from its own stored 255 on each call.
    if (cell.hasText && cell.text == QStringView(text).left(kMaxText))
        return false;
    return SetItemText(item, subItem, text);
}

// Like ChangeItemText, for the image: true means the cell really changed.
bool ReportModel::ChangeItemImage(int item, int subItem, int image)
{
    const Item *record = IsOwnerData() ? nullptr : StoredRecord(item);
    if (!record || !ValidSubItem(subItem) || CellOf(*record, subItem).image == image)
        return false;
    return SetItemImage(item, subItem, image);
}

bool ReportModel::SetItemImage(int item, int subItem, int image)
{
    ReportItemInfo info;
    info.mask = RCIF_IMAGE;
    info.item = item;
    info.subItem = subItem;
    info.image = image;
    return SetItem(info);
}

bool ReportModel::SetItemCheck(int item, int subItem, int check)
{
    ReportItemInfo info;
    info.mask = RCIF_CHECK;
    info.item = item;
    info.subItem = subItem;
    info.check = check;
    return SetItem(info);
}

bool ReportModel::SetItemData(int item, qintptr lParam)
{
    ReportItemInfo info;
    info.mask = RCIF_PARAM;
    info.item = item;
    info.subItem = 0;
    info.lParam = lParam;
    return SetItem(info);
}

QString ReportModel::GetItemText(int item, int subItem) const
{
    if (!ValidItem(item) || !ValidSubItem(subItem))
        return QString();
    return ReadCell(item, subItem).text.left(kMaxText);
}

int ReportModel::GetItemImage(int item, int subItem) const
{
    return ValidItem(item) && ValidSubItem(subItem) ? ReadCell(item, subItem).image : -1;
}

int ReportModel::GetItemCheck(int item, int subItem) const
{
    return ValidItem(item) && ValidSubItem(subItem) ? ReadCell(item, subItem).check : -1;
}

qintptr ReportModel::GetItemData(int item) const
{
    // The owner keeps its own values; they are not asked for.
    if (IsOwnerData())
        return 0;
    const Item *record = StoredRecord(item);
    return record ? record->lParam : 0;
}

// Puts a new record into m_items and renumbers what refers to items by number. Tree callers pass
// withRow as false and place the row themselves; they also append, which is why no node numbers
// are adjusted here. Returns the index, or -2 if it is out of range.
int ReportModel::InsertRecord(ReportItemInfo &info, bool withRow)
{
    const int index = info.item;
    if (index < 0 || index > GetItemCount())
        return -2;
    Item fresh;
    fresh.cells.resize(SubItemCount());
    // Moved in: a copy would share its cells, and the first write below
    // would copy them all.
    m_items.insert(index, std::move(fresh));
    const bool appended = index == GetItemCount() - 1;
    if (withRow) {
        if (!appended) {
            // Runs before the new entry goes in, which would otherwise be raised too. Inserting
            // item 1 into the rows 2, 0, 1 first makes them 3, 0, 2.
            for (int &entry : m_rows) {
                if (entry >= index)
                    ++entry;
            }
        }
        // The new row goes to the position equal to the item number, even in a sorted list, or to
        // the end if there are fewer rows.
        const int row = std::min(index, RowCount());
        m_rows.insert(row, index);
        if (m_focusedRow >= row)
            ++m_focusedRow;
    }
    if (!appended) {
        // The selection list holds item numbers, so it needs the same shift as the rows.
        for (int &selected : m_selection) {
            if (selected >= index)
                ++selected;
        }
    }
    // An item added at the end without a row moves no row: the map still holds.
    if (!appended || withRow)
        m_mapStale = true;
    ReportItemInfo values = info;
    // A new item starts neither focused nor selected; a selected bit set here would have no entry
    // in the selection list.
    values.state &= ~(RCIS_FOCUSED | RCIS_SELECTED);
    const int style = m_style;
    // SetItem refuses to write while the owner-data flag is on, so the flag is off for the length
    // of this one write.
    m_style &= ~RCS_OWNERDATA;
    SetItem(values);
    m_style = style;
    return index;
}

// For a flat list. A tree takes new items through InsertTreeNode, which knows their parent, and
// owner data has none to insert; both get -2.
int ReportModel::InsertItem(ReportItemInfo &info)
{
    if (m_style & (RCS_TREE | RCS_OWNERDATA))
        return -2;
    return InsertRecord(info, true);
}

int ReportModel::InsertItem(int index, const QString &text, int image, int check, int textColor)
{
    ReportItemInfo info;
    info.item = index;
    info.subItem = 0;
    info.text = text;
    info.mask = RCIF_TEXT;
    info.image = image;
    info.check = check;
    info.textColor = textColor;
    // -1 stands for not given: those values stay out of the mask, and the cell keeps its unset
    // defaults.
    info.mask |= image >= 0 ? RCIF_IMAGE : 0;
    info.mask |= check >= 0 ? RCIF_CHECK : 0;
    info.mask |= textColor >= 0 ? RCIF_TEXTCOLOR : 0;
    return InsertItem(info);
}

int ReportModel::AddItem(const QString &text, int image, int check, int textColor)
{
    return InsertItem(GetItemCount(), text, image, check, textColor);
}

// Appends an item that takes over the cells of the new-item row. Other values of that record, such
// as its state, are not copied, and the row itself is not emptied.
int ReportModel::CommitNewItem()
{
    ReportItemInfo info;
    info.item = GetItemCount();
    const int item = InsertItem(info);
    if (item < 0)
        return item;
    m_items[item].cells = m_newItem.cells;
    return item;
}

// Removes one record and closes the gap in the numbers held by nodes, rows and selection. In tree
// mode the rows are left outdated, and the caller must call ClearRowOrder. The focus is left to
// the caller as well.
bool ReportModel::DeleteItemData(int item)
{
    if (IsOwnerData() || item < 0 || item >= GetItemCount())
        return false;
    NotifyItemDeleted(item);
    if (m_style & RCS_TREE) {
        // Done while the records still have their old numbers. Each node behind the gap moves down
        // by one, so deleting item 3 turns the node of item 4 into the node of item 3.
        for (int i = item + 1; i < GetItemCount(); ++i) {
            if (m_items.at(i).node)
                --m_items[i].node->item;
        }
    }
    m_items.removeAt(item);
    if (!IsTreeMode()) {
        m_rows.removeOne(item);
        for (int &entry : m_rows) {
            if (entry > item)
                --entry;
        }
    }
    m_selection.removeOne(item);
    for (int &selected : m_selection) {
        if (selected > item)
            --selected;
    }
    m_mapStale = true;
    return true;
}

// Returns -2 in tree or owner-data mode, 0 for a bad number and 1 when the item is gone.
int ReportModel::DeleteItem(int item)
{
    if (m_style & (RCS_TREE | RCS_OWNERDATA))
        return -2;
    if (item < 0 || item >= GetItemCount())
        return false;
    // Looked up before the delete, after which the number belongs to the next item or to none.
    const int row = GetRowOfItem(item);
    DeleteItemData(item);
    // If the row was above the focus, the focus stays on its item. If it was the focused row
    // itself, the focus goes to the row before.
    if (row >= 0 && m_focusedRow >= row)
        --m_focusedRow;
    m_focusedRow = std::min(m_focusedRow, RowCount() - 1);
    if (m_anchor >= RowCount())
        m_anchor = std::max(0, RowCount() - 1);
    return true;
}

// Tells the listener about each item before anything is freed, as the notices read lParam from
// m_items. Then all that refers to items by number is emptied.
bool ReportModel::DeleteAllItems()
{
    if (m_style & RCS_OWNERDATA)
        return false;
    if (m_style & RCS_TREE) {
        NotifyDeleted(&m_root);
        FreeChildren(&m_root);
    } else {
        for (int i = 0; i < GetItemCount(); ++i) {
            NotifyItemDeleted(i);
        }
    }
    m_rows.clear();
    m_items.clear();
    m_previewGiven = false;
    m_selection.clear();
    m_mapStale = true;
    m_focusedRow = -2;
    m_anchor = 0;
    return true;
}

// ---- rows --------------------------------------------------------------------

void ReportModel::RefreshRowMap() const
{
    // Takes one pass over the rows, after which each shown item has its exact row and hidden ones
    // have -2. The insert counter goes back to 0, as no entry lags any more.
    ++m_rowMapBuilds;
    m_insertsSinceMap = 0;
    m_rowOfItem.fill(-2, m_items.size());
    for (int row = 0; row < RowCount(); ++row) {
        const int item = m_rows.at(row);
        if (item >= 0 && item < m_rowOfItem.size())
            m_rowOfItem[item] = row;
    }
    m_mapStale = false;
}

// Gives the row of an item, or -2 if it has none, for example inside a collapsed branch. With
// owner data there is no separate order and the item number is the row.
int ReportModel::GetRowOfItem(int item) const
{
    if (item == -1)
        return -1;
    if (IsOwnerData())
        return item >= 0 && item < m_ownerCount ? item : -2;
    if (m_rows.isEmpty() || item < 0)
        return -2;
    if (m_mapStale)
        RefreshRowMap();
    const int noted = m_rowOfItem.value(item, -2);
    if (noted < 0)
        return noted;
    // InsertRowOf leaves entries lagging by at most one row per insert. With an entry of 5 and two
    // inserts since, the item is in row 5, 6 or 7, so three rows are searched.
    const int last = std::min(noted + m_insertsSinceMap, int(m_rows.size()) - 1);
    for (int row = noted; row <= last; ++row) {
        if (m_rows.at(row) == item)
            return row;
    }
    // Reached when the search does not meet the item; an exact map settles it.
    RefreshRowMap();
    return m_rowOfItem.value(item, -2);
}

// Negative rows are returned unchanged, so -1 stays the new-item row and -2 stays none. A row past
// the end gives -2.
int ReportModel::RowToItem(int row) const
{
    if (row < 0)
        return row;
    if (IsOwnerData())
        return row < m_ownerCount ? row : -2;
    return m_rows.value(row, -2);
}

// Swaps two neighbouring rows and lets the focus follow its item. Item numbers do not change, so
// the selection needs no update.
bool ReportModel::MoveRowUp(int row)
{
    if ((m_style & RCS_OWNERDATA) || row < 1 || row >= RowCount())
        return false;
    m_rows.swapItemsAt(row, row - 1);
    if (m_focusedRow == row)
        m_focusedRow = row - 1;
    else if (m_focusedRow == row - 1)
        m_focusedRow = row;
    m_mapStale = true;
    return true;
}

bool ReportModel::MoveRowDown(int row)
{
    // The same swap seen from the row below. For the last row, row + 1 is out of range and
    // MoveRowUp refuses it.
    return row >= 0 && MoveRowUp(row + 1);
}

// Takes a whole new order, but just a true rearrangement of the current rows.
bool ReportModel::SetRowOrder(const QList<int> &order)
{
    if (IsOwnerData() || order.size() != m_rows.size())
        return false;
    // Comparing sorted copies finds a missing, foreign or repeated item in one test. For the rows
    // 0, 1, 2 the order 2, 0, 1 passes and 2, 0, 0 does not.
    QList<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    QList<int> current = m_rows;
    std::sort(current.begin(), current.end());
    if (sorted != current)
        return false;
    const int focusedItem = RowToItem(m_focusedRow);
    m_rows = order;
    // Has to come before GetRowOfItem below, which would otherwise answer from the old order.
    m_mapStale = true;
    if (focusedItem >= 0)
        m_focusedRow = GetRowOfItem(focusedItem);
    return true;
}

// ---- owner data --------------------------------------------------------------

bool ReportModel::SetItemCount(int count)
{
    if (!IsOwnerData() || count < 0)
        return false;
    // The owner's item count may change at any time. Focus, anchor, selection and cache entries
    // past the new end are cut off; what lies before it stays, cached answers included.
    m_ownerCount = count;
    m_focusedRow = std::min(m_focusedRow, count - 1);
    m_anchor = std::min(m_anchor, std::max(0, count - 1));
    m_selection.removeIf([count](int item) { return item >= count; });
    if (m_ownerSelected.size() > size_t(count))
        m_ownerSelected.resize(size_t(count));
    for (int &tag : m_cacheTags) {
        if (tag >= count)
            tag = -2;
    }
    return true;
}

// With the cache off, answers still pass through the same slots, but GetItemStruct asks the owner
// again on each read.
void ReportModel::SetCacheEnabled(bool on)
{
    m_cacheOn = on;
    CacheDrop(-2);
}

// Each item has one possible slot, its number modulo kCacheSize, and the tag says which item is in
// it now. Items 3 and kCacheSize + 3 share a slot and push each other out. The new-item row has
// its own entry.
ReportModel::Item *ReportModel::CacheLookup(int item) const
{
    if (item == -1)
        return m_cacheNewTag == -1 ? &m_cacheNewItem : nullptr;
    if (item < 0 || m_cacheTags[size_t(item % kCacheSize)] != item)
        return nullptr;
    return &m_cache[size_t(item % kCacheSize)];
}

// Hands the slot to the item without clearing it. The caller must call ResetEntry, or cells of the
// previous holder would pass for this item's.
ReportModel::Item *ReportModel::CacheClaim(int item) const
{
    if (item == -1) {
        m_cacheNewTag = -1;
        return &m_cacheNewItem;
    }
    if (item < 0)
        return nullptr;
    m_cacheTags[size_t(item % kCacheSize)] = item;
    return &m_cache[size_t(item % kCacheSize)];
}

// Forgets one item, or all of them with -2. Just the tags are reset; the old values stay in the
// slots but can no longer be found.
void ReportModel::CacheDrop(int item) const
{
    if (item == -2) {
        m_cacheTags.fill(-2);
        m_cacheNewTag = -2;
        return;
    }
    if (item == -1)
        m_cacheNewTag = -2;
    else if (CacheLookup(item))
        m_cacheTags[size_t(item % kCacheSize)] = -2;
}

void ReportModel::ResetEntry(Item &entry) const
{
    entry = Item();
    entry.cells.resize(SubItemCount());
}

// The one way to a record in both modes. Stored items are returned directly; for owner data an
// entry is used if it holds the wanted cell, and otherwise the owner is asked. Null means the
// number is out of range.
const ReportModel::Item *ReportModel::GetItemStruct(int item, int subItem, int mask) const
{
    if (!IsOwnerData())
        return StoredRecord(item);
    if (item < -1 || item >= m_ownerCount)
        return nullptr;
    Item *entry = m_cacheOn ? CacheLookup(item) : nullptr;
    // An entry can know the item but lack this cell, as cells are fetched one by one. It is then
    // kept, and the owner is asked to fill in the missing cell.
    if (entry && (subItem < 0 || CellOf(*entry, subItem).present()))
        return entry;
    if (!entry) {
        entry = CacheClaim(item);
        ResetEntry(*entry);
    }
    RequestItemData(*entry, item, subItem, mask);
    return entry;
}

// The entry is shared by every later reader of the item, so the owner is
// asked for all values an entry keeps, not only those of the current reader.
bool ReportModel::RequestItemData(Item &record, int item, int subItem, int mask) const
{
    // With nobody to ask, the entry stays as ResetEntry left it: blank cells and default values.
    if (!m_notifier)
        return false;
    constexpr int itemValues = RCIF_BKCOLOR | RCIF_PREVIEW | RCIF_STATE | RCIF_INDENT;
    constexpr int cellValues = RCIF_TEXT | RCIF_TEXTCOLOR | RCIF_IMAGE | RCIF_CHECK | RCIF_OVERLAY;
    ReportItemInfo info;
    // lParam is left out since the owner's own values are not asked for, and cell values are left
    // out when no sub-item is wanted.
    info.mask = (mask & ~RCIF_PARAM) | itemValues | (subItem >= 0 ? cellValues : 0);
    info.item = item;
    info.subItem = subItem;
    info.text = QStringLiteral("");
    ReportNotify n;
    n.code = RCN_GETITEMDATA;
    n.item = item;
    n.subItem = subItem;
    n.info = &info;
    Notify(n);
    if (subItem >= 0) {
        // The mask as the owner leaves it decides what is taken over. A value whose bit is gone is
        // stored as unset, so an older answer cannot remain.
        Cell cell;
        cell.hasText = info.mask & RCIF_TEXT;
        cell.text = cell.hasText ? info.text.left(kMaxText) : QString();
        cell.textColor = (info.mask & RCIF_TEXTCOLOR) ? info.textColor : -1;
        cell.image = (info.mask & RCIF_IMAGE) ? info.image : -1;
        cell.check = (info.mask & RCIF_CHECK) ? info.check : -1;
        cell.overlay = (info.mask & RCIF_OVERLAY) ? info.overlay : -1;
        WriteCell(record, subItem, cell);
    }
    record.bkColor = (info.mask & RCIF_BKCOLOR) ? info.bkColor : -1;
    record.previewHeight = (info.mask & RCIF_PREVIEW) ? info.previewHeight : 0;
    record.indent = (info.mask & RCIF_INDENT) ? info.indent : -1;
    // Focus and selection are the control's own, whatever the owner says.
    const int state = (info.mask & RCIF_STATE) ? info.state & ~(RCIS_FOCUSED | RCIS_SELECTED) : 0;
    record.state = state | (OwnerSelected(item) ? RCIS_SELECTED : 0);
    return true;
}

// ---- focus and selection ------------------------------------------------------

bool ReportModel::OwnerSelected(int item) const
{
    if (item == -1)
        return m_ownerNewItemSelected;
    // The list of flags grows on demand, so an item past its end was simply never selected since
    // the last clearing.
    return item >= 0 && size_t(item) < m_ownerSelected.size() && m_ownerSelected[size_t(item)];
}

// The state as far as it is known without asking the owner; the selected
// bit always comes from the control's own record of the selection.
int ReportModel::SelectionState(int item) const
{
    if (!IsOwnerData()) {
        const Item *record = StoredRecord(item);
        return record ? record->state : 0;
    }
    const Item *entry = CacheLookup(item);
    const int state = entry ? entry->state & ~RCIS_SELECTED : 0;
    return state | (OwnerSelected(item) ? RCIS_SELECTED : 0);
}

// Expects a valid item, which FlipSelected has checked. With owner data the lasting record is
// m_ownerSelected; a cached entry is updated too, so readers of the cache see the same bit.
void ReportModel::StoreSelected(int item, bool selected)
{
    if (!IsOwnerData()) {
        Item *record = MutableItem(item);
        record->state = selected ? (record->state | RCIS_SELECTED) : (record->state & ~RCIS_SELECTED);
        return;
    }
    if (item == -1) {
        m_ownerNewItemSelected = selected;
    } else {
        if (size_t(item) >= m_ownerSelected.size())
            m_ownerSelected.resize(size_t(item) + 1, false);
        m_ownerSelected[size_t(item)] = selected;
    }
    if (Item *entry = CacheLookup(item))
        entry->state = selected ? (entry->state | RCIS_SELECTED) : (entry->state & ~RCIS_SELECTED);
}

// Changes the item's selected bit, leaving the selection list to the caller.
bool ReportModel::FlipSelected(int item, bool selected, bool notify)
{
    if (!ValidItem(item))
        return false;
    // False covers three cases: a bad number, no change, and a listener that refused. A caller
    // that must tell them apart has to read SelectionState afterwards.
    const int old = SelectionState(item);
    const int state = selected ? (old | RCIS_SELECTED) : (old & ~RCIS_SELECTED);
    if (state == old)
        return false;
    ReportNotify n;
    n.item = item;
    n.subItem = -1;
    n.state = state;
    if (notify) {
        n.code = RCN_SELECTIONCHANGING;
        // Any answer other than 0 to this notice forbids the change, and nothing has been written
        // yet.
        if (Notify(n) != 0)
            return false;
    }
    // Written before the second notice, so a listener that reads the item sees its new state. The
    // selection list is not yet updated at that moment.
    StoreSelected(item, selected);
    if (notify) {
        n.code = RCN_SELECTIONCHANGED;
        Notify(n);
    }
    return true;
}

// Keeps the selected bit and the selection list in step for one item. The list changes just after
// a real flip, so an item cannot be appended twice.
bool ReportModel::ChangeSelected(int item, bool selected, bool notify)
{
    if (!FlipSelected(item, selected, notify))
        return false;
    if (selected)
        m_selection.append(item);
    else
        m_selection.removeOne(item);
    return true;
}

// Selects or inverts a range given in either direction and makes its first row the focused one.
// With select false it moves the focus and nothing else. Unless keep is set, the selection outside
// the range goes.
void ReportModel::SelectRows(int first, int last, bool select, bool keep, bool invert, bool notify)
{
    m_focusedRow = first;
    if (m_style & RCS_SINGLESEL)
        last = first;
    // The range is cut to rows that exist; row -1 counts just with RCS_NEWITEMROW.
    const int low = std::max(std::min(first, last), (m_style & RCS_NEWITEMROW) ? -1 : 0);
    const int high = std::min(std::max(first, last), RowCount() - 1);
    if (!select)
        return;
    bool removed = false;
    for (int row = low; row <= high; ++row) {
        const int item = RowToItem(row);
        const bool selected = SelectionState(item) & RCIS_SELECTED;
        if (!FlipSelected(item, invert ? !selected : true, notify))
            continue;
        // A flip of an item that was selected can happen here just when inverting, since selecting
        // it again changes nothing and was skipped above.
        if (selected)
            removed = true;
        else
            m_selection.append(item);
    }
    // Deselected items leave the list in one pass, however long the range.
    if (removed)
        m_selection.removeIf([this](int item) { return !(SelectionState(item) & RCIS_SELECTED); });
    if (!keep || (m_style & RCS_SINGLESEL))
        DeselectOthers(low, high, notify);
}

bool ReportModel::DeselectOthers(int first, int last, bool notify)
{
    // The kept entries replace the list in one go, so a long selection is
    // walked once.
    const QList<int> walk = m_selection;
    QList<int> kept;
    kept.reserve(walk.size());
    for (int item : walk) {
        // A selected item hidden in a collapsed branch has row -2, falls outside the range and is
        // deselected.
        const int row = GetRowOfItem(item);
        const bool inRange = row >= first && row <= last && row >= -1;
        if (inRange || !FlipSelected(item, false, notify)) {
            // A flip also fails when the listener refuses. The item is then still selected and has
            // to stay in the list.
            if (SelectionState(item) & RCIS_SELECTED)
                kept.append(item);
        }
    }
    m_selection = kept;
    return true;
}

// The focused bit is worked out from m_focusedRow, and whatever the record holds for it is
// ignored, so moving the focus needs no write to any record.
int ReportModel::GetRowState(int row) const
{
    const Item *record = ItemRecord(RowToItem(row));
    if (!record)
        return 0;
    int state = record->state & ~RCIS_FOCUSED;
    if (row == m_focusedRow)
        state |= RCIS_FOCUSED;
    return state;
}

// Changes the state bits named by the mask, without notices. The selected bit goes through
// ChangeSelected so that the list follows, and the focused bit is ignored.
void ReportModel::SetRowState(int row, int state, int mask)
{
    const int item = RowToItem(row);
    if (!ValidItem(item))
        return;
    if (mask & RCIS_SELECTED)
        ChangeSelected(item, state & RCIS_SELECTED, false);
    mask &= ~(RCIS_SELECTED | RCIS_FOCUSED);
    if (Item *record = MutableItem(item))
        record->state = (record->state & ~mask) | (state & mask);
    // The owner's state of the item may have changed: ask again on the next read.
    CacheDrop(item);
}

// Moves the focus or changes nothing at all: both tests come before the first write. Row -1 is the
// new-item row, row -2 no row and column -1 no column.
bool ReportModel::SetFocusCell(int row, int column)
{
    const int subItem = ColumnToSubItem(column);
    if (subItem >= 0 && (m_subItems.at(subItem).format & RCSF_NOFOCUS))
        return false;
    if (row < -2 || row >= RowCount() || column < -1 || column >= GetActiveSubItemCount())
        return false;
    m_focusedRow = row;
    m_focusedColumn = column;
    return true;
}

// Searches upwards by item number, starting after the given one, and returns -2 when no more are
// selected. Starting from -2 includes the new-item row, and starting from -1 begins with item 0.
int ReportModel::GetNextSelectedRow(int after) const
{
    if (IsOwnerData()) {
        if (after < -1 && m_ownerNewItemSelected)
            return -1;
        for (size_t item = size_t(std::max(after + 1, 0)); item < m_ownerSelected.size(); ++item) {
            if (m_ownerSelected[item])
                return int(item);
        }
        return -2;
    }
    for (int item = std::max(after + 1, -1); item < GetItemCount(); ++item) {
        if (ItemRecord(item)->state & RCIS_SELECTED)
            return item;
    }
    return -2;
}

// Clears the bit in stored records and in cached entries, whichever the mode has, before the list
// that names them is emptied. No notices are sent.
void ReportModel::ClearSelection()
{
    for (int item : std::as_const(m_selection)) {
        if (Item *record = MutableItem(item))
            record->state &= ~RCIS_SELECTED;
        if (Item *entry = CacheLookup(item))
            entry->state &= ~RCIS_SELECTED;
    }
    m_selection.clear();
    m_ownerSelected.clear();
    m_ownerNewItemSelected = false;
}

void ReportModel::InvertSelection()
{
    // SelectRows puts the focus on row 0, so the old one is saved here and put back.
    const int focused = m_focusedRow;
    if (RowCount() > 0)
        SelectRows(0, RowCount() - 1, true, true, true, false);
    m_focusedRow = focused;
}

// Inverting an empty selection selects each row. Items without a row, such as those in a collapsed
// branch, are not selected.
void ReportModel::SelectAll()
{
    ClearSelection();
    if (RowCount() > 0)
        InvertSelection();
}

void ReportModel::SelectItem(int item, bool keep)
{
    // A hidden item has row -2 and is left alone; the new-item row, -1, may be selected.
    const int row = GetRowOfItem(item);
    if (row >= -1)
        SelectRows(row, row, true, keep, false, false);
}

void ReportModel::SelectMatching(int subItem, const QString &pattern, bool keep)
{
    if (!keep)
        ClearSelection();
    // Goes through the rows, so items in collapsed branches are not tested. No notices are sent,
    // and items already selected stay so without a second list entry.
    for (int row = 0; row < RowCount(); ++row) {
        const int item = RowToItem(row);
        if (MatchWildcard(GetItemText(item, subItem), pattern))
            ChangeSelected(item, true, false);
    }
}

// ---- sorting and searching -------------------------------------------------

int ReportModel::CompareItems(int item1, int subItem1, int item2, int subItem2) const
{
    // Compares two cells for sorting. A callback decides alone if there is one; otherwise text
    // counts when either cell has it, then the check, then the image.
    if (m_sortCallback)
        return m_sortCallback(item1, subItem1, item2, subItem2);
    // Cells may be copied into these because two items can share a cache slot, so reading the
    // second could overwrite the first.
    Cell scratchA;
    Cell scratchB;
    const Cell &a = SortCell(item1, subItem1, scratchA);
    const Cell &b = SortCell(item2, subItem2, scratchB);
    if (!a.hasText && !b.hasText) {
        // An unset check is -1 and comes before 0 when ascending. The same holds for images below.
        if (a.check >= 0 || b.check >= 0)
            return Sign(a.check - b.check);
        return Sign(a.image - b.image);
    }
    return Sign(QStringView(a.text).left(kMaxText).compare(QStringView(b.text).left(kMaxText), Qt::CaseSensitive));
}

// While SortItems runs, each item's cell is read once and kept for later comparisons. Outside a
// sort, or for the new-item row, the cell is read into the scratch, and the reference lives as
// long as that does.
const ReportModel::Cell &ReportModel::SortCell(int item, int subItem, Cell &scratch) const
{
    if (!m_sortCells || item < 0 || item >= int(m_sortCells->size())) {
        scratch = ReadCell(item, subItem);
        return scratch;
    }
    SortEntry &entry = (*m_sortCells)[size_t(item)];
    // There is one kept cell per item, so asking for another sub-item reads again and replaces it.
    if (entry.subItem != subItem) {
        entry.cell = ReadCell(item, subItem);
        entry.subItem = subItem;
    }
    return entry.cell;
}

// The same order as the default of CompareItems, but for two loose records: values missing from a
// mask count as empty text or -1.
int ReportModel::CompareItemInfo(const ReportItemInfo &a, const ReportItemInfo &b) const
{
    const QString textA = (a.mask & RCIF_TEXT) ? a.text : QString();
    const QString textB = (b.mask & RCIF_TEXT) ? b.text : QString();
    if (!textA.isEmpty() || !textB.isEmpty())
        return Sign(QStringView(textA).left(kMaxText).compare(QStringView(textB).left(kMaxText), Qt::CaseSensitive));
    if ((a.mask | b.mask) & RCIF_CHECK)
        return Sign(((a.mask & RCIF_CHECK) ? a.check : -1) - ((b.mask & RCIF_CHECK) ? b.check : -1));
    return Sign(((a.mask & RCIF_IMAGE) ? a.image : -1) - ((b.mask & RCIF_IMAGE) ? b.image : -1));
}

// A quicksort over item numbers in m_rows. Rows that compare equal may end in another order than
// before.
void ReportModel::SortRows(int subItem, int first, int last, bool ascending)
{
    // Partition in place; recurse into the smaller stretch so deep input cannot exhaust the stack.
    while (first < last) {
        // Held as an item number, not a position, since swaps may move the pivot's row during the
        // partition.
        const int pivot = m_rows.at((first + last) / 2);
        int i = first;
        int j = last;
        const int dir = ascending ? 1 : -1;
        while (i <= j) {
            // The scans have no end test of their own. They stop at the pivot or at a row already
            // swapped, so the comparison, a callback included, must find an item equal to itself
            // and keep one consistent order.
            while (dir * CompareItems(m_rows.at(i), subItem, pivot, subItem) < 0)
                ++i;
            while (dir * CompareItems(m_rows.at(j), subItem, pivot, subItem) > 0)
                --j;
            if (i <= j) {
                if (i != j)
                    m_rows.swapItemsAt(i, j);
                ++i;
                --j;
            }
        }
        // With rows 0 to 9, j = 2 and i = 4, the spans are 2 and 5: rows 0 to 2 are sorted by
        // recursion and the loop goes on with 4 to 9. The recursion thus gets at most about half
        // of the rows each time.
        if (j - first < last - i) {
            SortRows(subItem, first, j, ascending);
            first = i;
        } else {
            SortRows(subItem, i, last, ascending);
            last = j;
        }
    }
}

// Sorts by a shown sub-item and remembers it for ReSort. In a flat list just m_rows changes; in a
// tree the siblings are relinked. Item numbers and the selection stay valid either way.
bool ReportModel::SortItems(int subItem, bool ascending)
{
    if ((m_style & RCS_OWNERDATA) || !IsColumnActive(subItem))
        return false;
    m_sortSubItem = subItem;
    m_sortAscending = ascending;
    // A comparison would otherwise find and decode both cells again each time.
    std::vector<SortEntry> cells(size_t(m_items.size()));
    m_sortCells = &cells;
    // m_sortCells points at a local vector, so it must be reset on every way out, or SortCell
    // would later read freed memory.
    const auto done = qScopeGuard([this] { m_sortCells = nullptr; });
    if (m_style & RCS_TREE) {
        // The focus is carried over as a node, since the rows are built anew below.
        ReportTreeNode *focused = TakeFocusedItem();
        SortTreeChildren(subItem, &m_root, ascending, true);
        ClearRowOrder();
        FocusTreeItem(focused);
        return true;
    }
    // The sort column is already noted here, so a later ReSort sorts the items added meanwhile.
    if (m_rows.isEmpty())
        return false;
    const int focusedItem = RowToItem(m_focusedRow);
    SortRows(subItem, 0, RowCount() - 1, ascending);
    m_mapStale = true;
    if (focusedItem >= 0)
        m_focusedRow = GetRowOfItem(focusedItem);
    return true;
}

bool ReportModel::ReSort()
{
    return m_sortSubItem >= 0 && SortItems(m_sortSubItem, m_sortAscending);
}

// Both values are filled in even when there is no sort column; the sub-item is then -1 and the
// result false.
bool ReportModel::GetSortColumn(int &subItem, bool &ascending) const
{
    subItem = m_sortSubItem;
    ascending = m_sortAscending;
    return m_sortSubItem >= 0;
}

int ReportModel::FindItem(const ReportFindInfo &find, int subItem, int start) const
{
    if (m_style & RCS_OWNERDATA)
        return 0;
    const int last = GetItemCount() - 1;
    const bool wrap = find.flags & RCFI_WRAP;
    const int step = (find.flags & RCFI_UP) ? -1 : 1;
    int item = start;
    // Every item and the new-item row at most once, whatever start is.
    for (int visits = 0; visits <= last + 2; ++visits) {
        item += step;
        // Passing the last item leads to the new-item row, and passing that row upwards leads to
        // the last item. Without RCFI_WRAP the search ends there with -2.
        if (item > last) {
            if (!wrap)
                return -2;
            item = -1;
        } else if (item < -1) {
            if (!wrap)
                return -2;
            item = last;
        }
        // With RCFI_WRAP the search has come full circle; the start itself is not tested.
        if (item == start)
            return -2;
        const Cell cell = ReadCell(item, subItem);
        // The conditions named by the flags must all hold. The text is compared case-sensitively,
        // from its start with RCFI_PARTIAL and as a whole without it.
        if ((find.flags & RCFI_TEXT)
            && (!cell.hasText || ((find.flags & RCFI_PARTIAL) ? !cell.text.startsWith(find.text) : cell.text != find.text)))
            continue;
        if ((find.flags & RCFI_IMAGE) && (cell.image < 0 || cell.image != find.image))
            continue;
        if ((find.flags & RCFI_CHECK) && (cell.check < 0 || cell.check != find.check))
            continue;
        if ((find.flags & RCFI_PARAM) && GetItemData(item) != find.lParam)
            continue;
        return item;
    }
    return -2;
}

// Compares without regard to case. A question mark stands for one character, a star for a run of
// them, and the whole text must be covered: "a*c" matches "ABC" but not "abcd".
bool ReportModel::MatchWildcard(const QString &textIn, const QString &patternIn)
{
    const QString text = textIn.toLower();
    const QString pattern = patternIn.toLower();
    int t = 0;
    int p = 0;
    while (t < text.size()) {
        if (p >= pattern.size())
            return false;
        const QChar c = pattern.at(p);
        if (c == u'*') {
            ++p;
            if (p == pattern.size())
                return true;
            // The run is the plain text between this star and the next star or question mark; it
            // can be searched for in one step.
            int runEnd = p;
            while (runEnd < pattern.size() && pattern.at(runEnd) != u'*' && pattern.at(runEnd) != u'?')
                ++runEnd;
            if (runEnd == p)
                continue;
            const QString run = pattern.mid(p, runEnd - p);
            // A last run has to stand at the very end of the text. The length test keeps it from
            // using characters already matched: "ab*bc" does not match "abc", as one character is
            // left for a run of two.
            if (runEnd == pattern.size())
                return text.size() - t >= run.size() && text.endsWith(run);
            const int found = int(text.indexOf(run, t));
            if (found < 0)
                return false;
            // Moves to where the run was found; the loop then compares it character by character,
            // and the star is already passed.
            t = found;
            continue;
        }
        if (c != u'?' && c != text.at(t))
            return false;
        ++t;
        ++p;
    }
    // Stars left at the end may stand for nothing, so "abc*" matches "abc".
    while (p < pattern.size() && pattern.at(p) == u'*')
        ++p;
    return p == pattern.size();
}

// ---- row texts -------------------------------------------------------------------

QString ReportModel::GetRowText(int item, const QString &separator) const
{
    // Stays usable during the loop: with owner data the ReadCell calls are for the same item and
    // so use the same cache slot.
    const Item *record = ItemRecord(item);
    if (!record)
        return QString();
    QString line;
    for (int position = 0; position < GetActiveSubItemCount(); ++position) {
        const Cell cell = ReadCell(item, m_columns.at(position));
        // The first column shows the place in the tree. A top-level item has indent 1 and gets no
        // indent text, one at level 3 gets it twice; then comes a minus for open, a plus for
        // collapsed or a space for no children.
        if (position == 0 && IsTreeMode() && record->indent >= 0) {
            line += m_indentText.repeated(std::max(0, record->indent - 1));
            if (record->state & RCIS_EXPANDED)
                line += u'-';
            else if (record->state & RCIS_COLLAPSED)
                line += u'+';
            else
                line += u' ';
        }
        if (cell.hasText) {
            QString text = cell.text.left(kMaxText);
            // Each character of the separator found in the text becomes a space, so the line still
            // splits into the right number of columns.
            for (const QChar c : separator)
                text.replace(c, u' ');
            line += text;
        } else if (cell.image >= 0) {
            line += QString::number(cell.image);
        } else if (cell.check >= 0) {
            line += QString::number(cell.check);
        }
        line += position + 1 < GetActiveSubItemCount() ? separator : QStringLiteral("\n");
    }
    return line;
}

// Copies the selected rows in display order, not in the order they were selected. The new-item
// row, -1, comes first, and selected items without a row are left out.
QString ReportModel::ClipboardText() const
{
    QList<int> rows;
    for (int item : m_selection) {
        const int row = GetRowOfItem(item);
        if (row >= -1)
            rows.append(row);
    }
    std::sort(rows.begin(), rows.end());
    QString text;
    for (int row : std::as_const(rows))
        text += GetRowText(RowToItem(row), m_copySeparator);
    return text;
}

// ---- palette -----------------------------------------------------------------------

int ReportModel::InsertColor(int index, const QColor &colour)
{
    // Any index out of range appends. Colours behind the new one move up by one, and colour
    // numbers noted elsewhere are not adjusted here.
    index = (index < 0 || index > m_palette.size()) ? int(m_palette.size()) : index;
    m_palette.insert(index, colour);
    return index;
}

bool ReportModel::SetColor(int index, const QColor &colour)
{
    if (index < 0 || index >= m_palette.size())
        return false;
    m_palette[index] = colour;
    return true;
}

// Moves the later colours down by one, again without adjusting numbers noted elsewhere.
bool ReportModel::DeleteColor(int index)
{
    if (index < 0 || index >= m_palette.size())
        return false;
    m_palette.removeAt(index);
    return true;
}

std::optional<QColor> ReportModel::PaletteColor(int index) const
{
    if (index < 0 || index >= m_palette.size())
        return std::nullopt;
    return m_palette.at(index);
}

// ---- tree --------------------------------------------------------------------------

ReportTreeNode *ReportModel::InsertTreeItem(const QString &text, int image, int check, int textColor,
                                            ReportTreeNode *parent, ReportTreeNode *after, int span)
{
    ReportItemInfo info;
    info.mask = RCIF_TEXT;
    info.text = text;
    info.image = image;
    info.check = check;
    info.textColor = textColor;
    info.mask |= image >= 0 ? RCIF_IMAGE : 0;
    info.mask |= check >= 0 ? RCIF_CHECK : 0;
    info.mask |= textColor >= 0 ? RCIF_TEXTCOLOR : 0;
    return InsertTreeNode(info, parent, after, span);
}

ReportTreeNode *ReportModel::InsertTreeNode(ReportItemInfo &info, ReportTreeNode *parentIn, ReportTreeNode *after, int span)
{
    // Owner data stores no items, so no tree node can hold one.
    if (!(m_style & RCS_TREE) || IsOwnerData())
        return nullptr;
    ReportTreeNode *parent = ResolveParent(parentIn);
    // Inserting the row may move the focused one, so the focus is held as a node and set again on
    // both ways out.
    ReportTreeNode *focused = TakeFocusedItem();
    // Tree items are appended to m_items whatever their place in the tree, so no existing number
    // changes. The caller finds the new number in info.
    info.item = GetItemCount();
    info.subItem = 0;
    if (InsertRecord(info, false) < 0) {
        FocusTreeItem(focused);
        return nullptr;
    }
    auto *node = new ReportTreeNode;
    node->item = info.item;
    node->span = span;
    const int key = span >= 0 ? span : 0;
    // The sibling the node goes after; null: it goes first.
    ReportTreeNode *previous = nullptr;
    if (after == TVI_FIRST || !parent->firstChild) {
        previous = nullptr;
    } else if (after == TVI_SORT) {
        // Expects the siblings in ascending order. The new node goes before the first one it does
        // not exceed: among "a" and "c", a new "b" gets "a" as its previous, and among equals it
        // comes first.
        for (ReportTreeNode *c = parent->firstChild; c && CompareItems(node->item, key, c->item, SortKey(c, 0)) > 0;
             c = c->nextSibling)
            previous = c;
    } else if (after != TVI_LAST && after && after->parent == parent) {
        // Reached for a real sibling under the same parent. A node from elsewhere, or null, falls
        // through to the end of the list.
        previous = after;
    } else {
        previous = parent->lastChild;
    }
    // A reference to the link itself, so one piece of code serves both the first place and a place
    // after a sibling.
    ReportTreeNode *&link = previous ? previous->nextSibling : parent->firstChild;
    node->nextSibling = link;
    link = node;
    if (!node->nextSibling)
        parent->lastChild = node;
    node->parent = parent;
    node->level = parent->level + 1;
    m_items[node->item].node = node;
    // Needs the node fully linked, its level set and its record in place: all three are read
    // there.
    InsertRowOf(node, previous);
    FocusTreeItem(focused);
    return node;
}

// True when every node above is open. The root is skipped, and the node's own expanded flag does
// not matter.
bool ReportModel::IsShown(const ReportTreeNode *node) const
{
    for (const ReportTreeNode *p = node->parent; p && p != &m_root; p = p->parent) {
        if (!p->expanded)
            return false;
    }
    return true;
}

// The rows after the new one move down by one, and their entries in the row
// map are left as they were: a look-up searches the few rows below an entry,
// as many as rows were inserted since the map was exact. The map is made
// exact again after about the square root of the row count of inserts, so
// adding rows one by one anywhere in the list stays close to linear.
void ReportModel::InsertRowOf(ReportTreeNode *node, ReportTreeNode *previous)
{
    Item &record = m_items[node->item];
    record.indent = node->level;
    record.state &= ~(RCIS_COLLAPSED | RCIS_EXPANDED);
    ReportTreeNode *parent = node->parent;
    // The parent may have just got its first child, and its record then needs the open or
    // collapsed mark it did not have before.
    if (parent != &m_root) {
        Item &parentRecord = m_items[parent->item];
        parentRecord.state &= ~(RCIS_COLLAPSED | RCIS_EXPANDED);
        parentRecord.state |= parent->expanded ? RCIS_EXPANDED : RCIS_COLLAPSED;
    }
    if (!IsShown(node))
        return;
    // The row before the new one: the last open descendant of the sibling before it, else its parent.
    ReportTreeNode *before = previous;
    while (before && before->expanded && before->lastChild)
        before = before->lastChild;
    if (!before && parent != &m_root)
        before = parent;
    // A node that comes first under the root has nothing before it and gets row 0.
    const int row = before ? GetRowOfItem(before->item) + 1 : 0;
    // If the row before could not be found, the rows are built anew from the tree, which includes
    // the new node.
    if (row < 0 || row > m_rows.size()) {
        ClearRowOrder();
        return;
    }
    m_rows.insert(row, node->item);
    if (m_mapStale)
        return;
    if (m_rowOfItem.size() < m_items.size())
        m_rowOfItem.resize(m_items.size(), -2);
    // The entry is exact now and may lag after later inserts, like the others. A map that is
    // already stale is left for the next look-up to rebuild.
    m_rowOfItem[node->item] = row;
    ++m_insertsSinceMap;
    // With 100 rows, ten inserts give 100 against 110 rows and the map stays; the eleventh gives
    // 121 against 111 and marks it stale.
    if (qint64(m_insertsSinceMap) * m_insertsSinceMap > m_rows.size())
        m_mapStale = true;
}

// Builds the rows anew from the open branches. The focus is not touched, so callers save it first
// and set it afterwards.
void ReportModel::ClearRowOrder()
{
    m_rows.clear();
    AppendRows(&m_root);
    m_mapStale = true;
}

// Adds the children in order, each followed by its own open branch, and refreshes indent and mark
// on the way. Records in a collapsed branch are not visited until it opens.
void ReportModel::AppendRows(ReportTreeNode *node)
{
    for (ReportTreeNode *child = node->firstChild; child; child = child->nextSibling) {
        m_rows.append(child->item);
        Item &record = m_items[child->item];
        record.indent = child->level;
        record.state &= ~(RCIS_COLLAPSED | RCIS_EXPANDED);
        if (child->firstChild)
            record.state |= child->expanded ? RCIS_EXPANDED : RCIS_COLLAPSED;
        if (child->expanded)
            AppendRows(child);
    }
}

// Holds the focus as a node while rows and numbers change, and leaves no row focused meanwhile. It
// has to be followed by FocusTreeItem once the rows are right again.
ReportTreeNode *ReportModel::TakeFocusedItem()
{
    ReportTreeNode *node = m_focusedRow >= 0 ? GetTreeItem(RowToItem(m_focusedRow)) : nullptr;
    m_focusedRow = -2;
    return node;
}

void ReportModel::FocusTreeItem(ReportTreeNode *node)
{
    // No node means the focus goes to -1, the new-item row, whether nothing was focused before or
    // the focused item went away. A hidden node gives -2.
    if (!node || node == &m_root) {
        m_focusedRow = -1;
        return;
    }
    m_focusedRow = GetRowOfItem(node->item);
}

ReportTreeNode *ReportModel::GetTreeItem(int item) const
{
    return item >= 0 && item < m_items.size() ? m_items.at(item).node : nullptr;
}

// A node is not its own ancestor. The walk includes the root, so asking with the root tells
// whether a node is linked into this tree.
bool ReportModel::IsTreeAncestor(const ReportTreeNode *ancestor, const ReportTreeNode *node) const
{
    if (!ancestor || !node)
        return false;
    for (const ReportTreeNode *p = node->parent; p; p = p->parent) {
        if (p == ancestor)
            return true;
    }
    return false;
}

// Covers the whole branch at any depth, without notices.
void ReportModel::DeselectDescendants(ReportTreeNode *node)
{
    for (ReportTreeNode *child = node->firstChild; child; child = child->nextSibling) {
        ChangeSelected(child->item, false, false);
        DeselectDescendants(child);
    }
}

// Code 0 collapses, 1 expands and 2 toggles. The rows are built anew, and a focus that would be
// hidden goes to a visible ancestor.
bool ReportModel::Expand(ReportTreeNode *node, int code)
{
    if (!IsTreeMode() || code < 0 || code > 2 || !node || node == TVI_ROOT || node == &m_root)
        return false;
    node->expanded = code == 2 ? !node->expanded : code == 1;
    // Read before the rebuild, while m_focusedRow still refers to the old rows.
    const int focusedItem = RowToItem(m_focusedRow);
    ClearRowOrder();
    ReportTreeNode *focused = GetTreeItem(focusedItem);
    if (!focused) {
        m_focusedRow = std::min(m_focusedRow, RowCount() - 1);
        return true;
    }
    // The focus may not stay on a row that is now hidden: it goes to the
    // outermost collapsed ancestor.
    QList<ReportTreeNode *> path;
    // Prepending puts the outermost ancestor first, so the loop below stops at the topmost
    // collapsed one, which is the one still visible.
    for (ReportTreeNode *p = focused->parent; p && p != &m_root; p = p->parent)
        path.prepend(p);
    ReportTreeNode *target = focused;
    for (ReportTreeNode *p : std::as_const(path)) {
        if (!p->expanded) {
            target = p;
            break;
        }
    }
    m_focusedRow = GetRowOfItem(target->item);
    // Hidden descendants of the focused node do not stay selected.
    if (!target->expanded)
        DeselectDescendants(target);
    return true;
}

// The depth counts down to 0, so 1 reaches just the children. A negative depth does not meet 0 and
// goes through the whole branch.
bool ReportModel::ExpandDescendants(ReportTreeNode *node, int code, int depth)
{
    if (depth == 0)
        return true;
    for (ReportTreeNode *child = node->firstChild; child; child = child->nextSibling) {
        if (!Expand(child, code) || !ExpandDescendants(child, code, depth - 1))
            return false;
    }
    return true;
}

bool ReportModel::ExpandBranch(ReportTreeNode *nodeIn, int code, int depth)
{
    if (!IsTreeMode() || code < 0 || code > 2)
        return false;
    ReportTreeNode *node = ResolveParent(nodeIn);
    // The root has no row and Expand refuses it, so for the root just its descendants are changed.
    if (node != &m_root && !Expand(node, code))
        return false;
    return ExpandDescendants(node, code, depth);
}

// Deletes from the leaves upwards, one item at a time; each DeleteItemData renumbers the nodes
// that are left, so their item numbers stay right all the way. Rows and focus are left to
// DeleteTreeBranch.
void ReportModel::DeleteSubtree(ReportTreeNode *node, bool childrenOnly)
{
    ReportTreeNode *child = node->firstChild;
    while (child) {
        ReportTreeNode *next = child->nextSibling;
        DeleteSubtree(child, true);
        DeleteItemData(child->item);
        delete child;
        child = next;
    }
    node->firstChild = nullptr;
    node->lastChild = nullptr;
    if (childrenOnly)
        return;
    DeleteItemData(node->item);
    ReportTreeNode *parent = node->parent;
    ReportTreeNode *previous = nullptr;
    // Siblings are linked in one direction, so the link to this node is searched from the parent's
    // first child. The node before it is noted in case it becomes the last child.
    ReportTreeNode **link = &parent->firstChild;
    while (*link && *link != node) {
        previous = *link;
        link = &(*link)->nextSibling;
    }
    if (*link)
        *link = node->nextSibling;
    if (parent->lastChild == node)
        parent->lastChild = previous;
    delete node;
}

bool ReportModel::DeleteTreeItem(ReportTreeNode *node)
{
    return DeleteTreeBranch(node, false);
}

// Deletes a node with its branch, or with childrenOnly just what is below it. The root itself
// cannot be deleted, but its children can.
bool ReportModel::DeleteTreeBranch(ReportTreeNode *nodeIn, bool childrenOnly)
{
    if (!(m_style & RCS_TREE) || !nodeIn)
        return false;
    ReportTreeNode *node = ResolveParent(nodeIn);
    if (node == &m_root && !childrenOnly)
        return false;
    ReportTreeNode *focused = TakeFocusedItem();
    // Worked out while the nodes still exist. The new focus is the node itself if it stays, else
    // its next sibling, else its parent; for a top-level node without a next sibling there is
    // none.
    const bool focusDeleted = IsTreeAncestor(node, focused) || (focused == node && !childrenOnly);
    if (focusDeleted) {
        if (childrenOnly)
            focused = node;
        else if (node->nextSibling)
            focused = node->nextSibling;
        else
            focused = node->parent != &m_root ? node->parent : nullptr;
    }
    DeleteSubtree(node, childrenOnly);
    ClearRowOrder();
    FocusTreeItem(focused);
    return true;
}

// Deletes many branches with one renumbering at the end, where DeleteTreeItem would shift all
// later items for each one. Null, the root, nodes outside this tree and repeated nodes are
// skipped.
bool ReportModel::DeleteTreeItems(const QList<ReportTreeNode *> &nodes)
{
    if (!(m_style & RCS_TREE))
        return false;
    // Indexed by the item numbers as they are now, so no number may change until the records are
    // packed below.
    std::vector<char> doomed(size_t(m_items.size()), 0);
    QList<ReportTreeNode *> tops;
    for (ReportTreeNode *node : nodes) {
        if (!node || node == TVI_ROOT || node == &m_root || !IsTreeAncestor(&m_root, node) || doomed[size_t(node->item)])
            continue;
        tops.append(node);
        QList<ReportTreeNode *> branch{node};
        while (!branch.isEmpty()) {
            ReportTreeNode *each = branch.takeLast();
            doomed[size_t(each->item)] = 1;
            for (ReportTreeNode *c = each->firstChild; c; c = c->nextSibling)
                branch.append(c);
        }
    }
    if (tops.isEmpty())
        return false;
    // A node listed after one of its ancestors went with that ancestor's branch.
    tops.removeIf([&](const ReportTreeNode *node) {
        // This catches a node listed before its ancestor: it was taken on its own and then covered
        // again by the ancestor. Left in the list, it would be freed twice.
        for (const ReportTreeNode *p = node->parent; p && p != &m_root; p = p->parent) {
            if (doomed[size_t(p->item)])
                return true;
        }
        return false;
    });
    // Must come before the relinking, as it follows the sibling links of the doomed nodes.
    ReportTreeNode *focused = FocusAfterDeleting(TakeFocusedItem(), doomed);
    QList<ReportTreeNode *> parents;
    QSet<const ReportTreeNode *> seen;
    for (ReportTreeNode *node : std::as_const(tops)) {
        // Each parent is taken once, however many of its children go, so its list is relinked in a
        // single pass.
        if (!seen.contains(node->parent)) {
            seen.insert(node->parent);
            parents.append(node->parent);
        }
    }
    for (ReportTreeNode *parent : std::as_const(parents)) {
        // Rebuilds the list in place: link points to where the next kept child has to be entered.
        // With children A, B, C and B doomed, A's link is set to C and C becomes the last child.
        ReportTreeNode **link = &parent->firstChild;
        parent->lastChild = nullptr;
        for (ReportTreeNode *c = parent->firstChild; c; c = c->nextSibling) {
            if (doomed[size_t(c->item)])
                continue;
            *link = c;
            link = &c->nextSibling;
            parent->lastChild = c;
        }
        *link = nullptr;
    }
    // All records are still in place, so each notice carries a valid number and lParam. Going down
    // from the highest number fits a listener that removes its own entries by position.
    for (int item = int(m_items.size()) - 1; item >= 0; --item) {
        if (!doomed[size_t(item)])
            continue;
        NotifyItemDeleted(item);
    }
    for (ReportTreeNode *node : std::as_const(tops)) {
        FreeChildren(node);
        delete node;
    }
    // Maps old numbers to new ones. If 1 and 3 of the items 0 to 4 go, then 0, 2 and 4 become 0, 1
    // and 2, and the others keep -2.
    QList<int> renumbered(m_items.size(), -2);
    QList<Item> kept;
    kept.reserve(m_items.size());
    for (int item = 0; item < m_items.size(); ++item) {
        if (doomed[size_t(item)])
            continue;
        renumbered[item] = int(kept.size());
        kept.append(std::move(m_items[item]));
        if (kept.last().node)
            kept.last().node->item = renumbered[item];
    }
    m_items = std::move(kept);
    QList<int> selection;
    for (const int item : std::as_const(m_selection)) {
        if (item >= 0 && item < renumbered.size() && renumbered[item] >= 0)
            selection.append(renumbered[item]);
    }
    m_selection = std::move(selection);
    ClearRowOrder();
    FocusTreeItem(focused);
    return true;
}

// Looks for the nearest survivor: the node itself, then its later siblings, then the same one
// level up. Null means none was found that way, and the focus goes to -1.
ReportTreeNode *ReportModel::FocusAfterDeleting(ReportTreeNode *focused, const std::vector<char> &doomed)
{
    for (ReportTreeNode *node = focused; node && node != &m_root; node = node->parent) {
        if (!doomed[size_t(node->item)])
            return node;
        for (ReportTreeNode *s = node->nextSibling; s; s = s->nextSibling) {
            if (!doomed[size_t(s->item)])
                return s;
        }
    }
    return nullptr;
}

// Relation 0 gives the top-level ancestor, 1 the next sibling, 2 the previous one, 3 the parent, 4
// the first child and 5 the focused node, whatever node is passed. Null means there is none.
ReportTreeNode *ReportModel::GetNextTreeItem(ReportTreeNode *nodeIn, int relation) const
{
    auto *self = const_cast<ReportModel *>(this);
    ReportTreeNode *node = self->ResolveParent(nodeIn);
    if (relation == 5)
        return m_focusedRow >= 0 ? GetTreeItem(RowToItem(m_focusedRow)) : nullptr;
    if (relation == 4)
        return node->firstChild;
    // The other relations need a parent, which the root lacks; it does have a first child, so that
    // case comes earlier.
    if (node == &m_root)
        return nullptr;
    switch (relation) {
    case 0: {
        ReportTreeNode *top = node;
        while (top->parent && top->parent != &m_root)
            top = top->parent;
        return top;
    }
    case 1:
        return node->nextSibling;
    case 2: {
        ReportTreeNode *prev = nullptr;
        // Nodes have no link back, so the previous sibling is found by walking from the first.
        for (ReportTreeNode *c = node->parent->firstChild; c && c != node; c = c->nextSibling)
            prev = c;
        return prev;
    }
    case 3:
        return node->parent != &m_root ? node->parent : nullptr;
    default:
        return nullptr;
    }
}

// Counts the direct children or, with recursive, the whole branch, whether open or collapsed.
int ReportModel::GetChildCount(ReportTreeNode *nodeIn, bool recursive) const
{
    const ReportTreeNode *node = const_cast<ReportModel *>(this)->ResolveParent(nodeIn);
    int count = 0;
    for (ReportTreeNode *c = node->firstChild; c; c = c->nextSibling)
        count += 1 + (recursive ? GetChildCount(c, true) : 0);
    return count;
}

void ReportModel::SetTreeItemSpan(ReportTreeNode *node, int subItem)
{
    if (node && node != TVI_ROOT)
        node->span = subItem;
}

// Relinks the children in sorted order, lower levels first if recurse is set. m_rows is not
// touched, so ClearRowOrder has to follow, as it does in SortItems.
void ReportModel::SortTreeChildren(int subItem, ReportTreeNode *nodeIn, bool ascending, bool recurse)
{
    ReportTreeNode *node = ResolveParent(nodeIn);
    QList<ReportTreeNode *> children;
    for (ReportTreeNode *c = node->firstChild; c; c = c->nextSibling)
        children.prepend(c);
    if (recurse) {
        for (ReportTreeNode *c : std::as_const(children)) {
            if (c->firstChild)
                SortTreeChildren(subItem, c, ascending, true);
        }
    }
    // Each child goes before the first one it compares equal or less with,
    // so equal children end in reverse order: a stable sort of the reversed list.
    std::stable_sort(children.begin(), children.end(), [&](const ReportTreeNode *a, const ReportTreeNode *b) {
        const int c = CompareItems(a->item, SortKey(a, subItem), b->item, SortKey(b, subItem));
        return ascending ? c < 0 : c > 0;
    });
    node->firstChild = nullptr;
    node->lastChild = children.isEmpty() ? nullptr : children.last();
    // Goes from the last child to the first and puts each in front, which leaves them in sorted
    // order. The last one gets a null link, because firstChild was cleared before.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        (*it)->nextSibling = node->firstChild;
        node->firstChild = *it;
    }
}
