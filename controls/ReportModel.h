#pragma once

#include <QColor>
#include <QRect>
#include <QList>
#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

class QPainter;

// Style bits of the report control (low 16 bits of its style).
enum ReportStyle : int {
    RCS_SINGLESEL = 0x1,
    RCS_SHOWSELALWAYS = 0x2,
    RCS_KEEPTEXTCOLOR = 0x4,
    RCS_ALTROWCOLOR = 0x8,
    RCS_HGRIDLINES = 0x10,
    RCS_VGRIDLINES = 0x20,
    RCS_NOHEADER = 0x40,
    RCS_NOSORT = 0x80,
    RCS_REMOVECOLUMNS = 0x100,
    RCS_NEWITEMROW = 0x200,
    RCS_GRIDTOBOTTOM = 0x400,
    RCS_OWNERDATA = 0x800,
    RCS_FOCUSCELL = 0x1000,
    RCS_TIPS = 0x2000,
    RCS_TREELIKE = 0x4000,
    RCS_TREE = 0x8000,
};

enum ReportItemState : int {
    RCIS_FOCUSED = 0x1,
    RCIS_SELECTED = 0x2,
    RCIS_BOLD = 0x4,
    RCIS_READONLY = 0x8,
    RCIS_OWNERDRAW = 0x10,
    RCIS_COLLAPSED = 0x20,
    RCIS_EXPANDED = 0x40,
    RCIS_BLEND25 = 0x80,
    RCIS_BLEND50 = 0x100,
};

enum ReportItemMask : int {
    RCIF_TEXT = 0x1,
    RCIF_TEXTCOLOR = 0x2,
    RCIF_IMAGE = 0x4,
    RCIF_CHECK = 0x8,
    RCIF_BKCOLOR = 0x10,
    RCIF_PREVIEW = 0x20,
    RCIF_STATE = 0x40,
    RCIF_PARAM = 0x80,
    RCIF_INDENT = 0x100,
    RCIF_OVERLAY = 0x200,
};

enum ReportSubItemFormat : int {
    RCSF_ALIGNMASK = 0x3,
    RCSF_IMAGE = 0x800,
    RCSF_TITLE = 0x4000,
    RCSF_NOAUTOSIZE = 0x40000,
    RCSF_FORMATTITLE = 0x80000,
    RCSF_RESERVEIMAGE = 0x1000000,
    RCSF_RESERVECHECK = 0x2000000,
    RCSF_NOFOCUS = 0x4000000,
};

enum ReportFindFlags : int {
    RCFI_TEXT = 0x1,
    RCFI_PARTIAL = 0x2,
    RCFI_IMAGE = 0x4,
    RCFI_CHECK = 0x8,
    RCFI_PARAM = 0x10,
    RCFI_WRAP = 0x100,
    RCFI_UP = 0x200,
};

enum ReportNotifyCode : int {
    RCN_ITEMPREVIEW = -2048,
    RCN_ITEMCLICK = -2049,
    RCN_ITEMDBLCLICK = -2050,
    RCN_SELECTIONCHANGING = -2051,
    RCN_SELECTIONCHANGED = -2052,
    RCN_COLUMNCLICK = -2053,
    RCN_COLUMNCHANGED = -2054,
    RCN_ITEMDELETED = -2055,
    RCN_GETITEMDATA = -2056,
    RCN_BEGINEDIT = -2057,
    RCN_ENDEDIT = -2058,
    RCN_KEYDOWN = -2059,
    RCN_DIVIDERDBLCLICK = -2060,
    RCN_ITEMRCLICK = -2061,
    RCN_EDITBUTTON = -2062,
    RCN_ITEMDRAW = -2063,
    RCN_ITEMEXPANDING = -2064,
    RCN_ITEMEXPANDED = -2065,
    RCN_HEADERRCLICK = -2066,
};

enum ReportOption : int {
    RCO_SPACING = 1,
    RCO_CHECKSIZE = 2,
    RCO_EMPTYTEXT = 3,
    RCO_GRIDSTYLE = 4,
    RCO_TITLEFORMAT = 5,
    RCO_NOTIFYMASK = 6,
    RCO_CACHE = 7,
    RCO_SEPARATOR = 8,
    RCO_PREVIEWS = 9,
    RCO_HSCROLL = 10,
    RCO_CHECKLOOK = 11,
    RCO_IMAGEBLEND = 12,
    RCO_BLENDCOLOR = 13,
    RCO_COPYSEPARATOR = 14,
    RCO_INDENTTEXT = 15,
};

struct ReportTreeNode
{
    ReportTreeNode *parent = nullptr;
    ReportTreeNode *firstChild = nullptr;
    // The end of the children, so that adding at the end does not walk them.
    ReportTreeNode *lastChild = nullptr;
    ReportTreeNode *nextSibling = nullptr;
    int item = -2;
    int span = -1;
    int level = 0;
    bool expanded = false;
};

// Tree insert positions: the parent "root" and the places among siblings.
inline ReportTreeNode *const TVI_ROOT = reinterpret_cast<ReportTreeNode *>(quintptr(0xFFFF0000));
inline ReportTreeNode *const TVI_FIRST = reinterpret_cast<ReportTreeNode *>(quintptr(0xFFFF0001));
inline ReportTreeNode *const TVI_LAST = reinterpret_cast<ReportTreeNode *>(quintptr(0xFFFF0002));
inline ReportTreeNode *const TVI_SORT = reinterpret_cast<ReportTreeNode *>(quintptr(0xFFFF0003));

struct ReportItemInfo
{
    int mask = 0;
    int item = -2;
    int subItem = -1;
    QString text;
    int textColor = -1;
    int image = -1;
    int check = -1;
    int bkColor = -1;
    int previewHeight = 0;
    int indent = -1;
    int state = 0;
    qintptr lParam = 0;
    int overlay = -1;
};

struct ReportSubItemInfo
{
    int format = RCSF_TITLE;
    int width = -1;
    int minWidth = 0;
    int maxWidth = 0;
    int image = 0;
    QString title;
};

struct ReportFindInfo
{
    int flags = 0;
    QString text;
    int image = -1;
    int check = -1;
    qintptr lParam = 0;
};

// One notification to the owner; fields a code does not use stay at their defaults.
struct ReportNotify
{
    int code = 0;
    int keys = 0;
    int x = 0;
    int y = 0;
    int flags = 0;
    ReportTreeNode *node = nullptr;
    int item = -2;
    int subItem = -1;
    int state = 0;
    qintptr lParam = 0;
    int key = 0;
    QString text;
    bool button = false;
    QObject *editor = nullptr;
    // RCN_ITEMPREVIEW and RCN_ITEMDRAW: where to draw, and with what
    // (RCN_ITEMDRAW also gives the cell in info).
    QPainter *painter = nullptr;
    QRect rect;
    // RCN_GETITEMDATA: the record the owner fills. Its mask names the values
    // asked for; each starts as "none", and clearing a bit also means none.
    ReportItemInfo *info = nullptr;
};

// The report control's data without any widget: sub-items and shown
// columns, items and their cells, the tree, the row order, focus and
// selection, sorting, searching and row texts.
class ReportModel
{
public:
    struct Cell
    {
        int image = -1;
        int overlay = -1;
        int check = -1;
        int textColor = -1;
        bool hasText = false;
        QString text;
        bool present() const { return hasText || image >= 0 || overlay >= 0 || check >= 0 || textColor >= 0; }
    };

    struct Item
    {
        // By sub-item, each written in place.
        QList<Cell> cells;
        int bkColor = -1;
        int indent = -1;
        int previewHeight = 0;
        int state = 0;
        qintptr lParam = 0;
        ReportTreeNode *node = nullptr;
    };

    using Notifier = std::function<int(ReportNotify &)>;
    using SortCallback = std::function<int(int, int, int, int)>;

    ReportModel();
    virtual ~ReportModel();
    ReportModel(const ReportModel &) = delete;
    ReportModel &operator=(const ReportModel &) = delete;

    // The control's texts: its separator, what a copied row's cells are
    // joined with, and what a tree row's text is indented by per level.
    QChar Separator() const { return m_separator; }
    void SetSeparator(QChar separator);
    QString CopySeparator() const { return m_copySeparator; }
    void SetCopySeparator(const QString &separator) { m_copySeparator = separator; }
    QString IndentText() const { return m_indentText; }
    void SetIndentText(const QString &text) { m_indentText = text; }

    void SetNotifier(Notifier notifier) { m_notifier = std::move(notifier); }
    int Notify(ReportNotify &n) const { return m_notifier ? m_notifier(n) : 0; }

    int Style() const { return m_style; }
    void SetStyle(int style);
    bool IsTreeMode() const { return m_style & (RCS_TREE | RCS_TREELIKE); }
    bool IsOwnerData() const { return m_style & RCS_OWNERDATA; }

    // Sub-items and shown columns.
    int InsertSubItem(int index, const ReportSubItemInfo &info);
    bool SetSubItem(int index, const ReportSubItemInfo &info);
    void DefineSubItem(const QString &title, int subItem, int width = -1, int image = -1);
    bool DeleteSubItem(int index);
    void DeleteAllSubItems();
    int SubItemCount() const { return int(m_subItems.size()); }
    ReportSubItemInfo SubItem(int index) const { return m_subItems.value(index); }
    bool SetSubItemWidth(int subItem, int width);
    int ActivateColumn(int subItem, int position);
    bool DeactivateColumn(int subItem);
    bool IsColumnActive(int subItem) const { return m_columns.contains(subItem); }
    int FindColumn(int subItem) const { return int(m_columns.indexOf(subItem)); }
    int ColumnToSubItem(int position) const { return position < 0 ? -1 : m_columns.value(position, -1); }
    int GetActiveSubItemCount() const { return int(m_columns.size()); }
    bool MoveColumn(int from, int to);
    int TotalWidth() const;
    QString LayoutText() const;
    bool ApplyLayoutText(const QString &text);

    // Whether some row may be taller than the others: an item was given a
    // preview height since the items were last cleared, or the owner gives
    // the values.
    bool MayHavePreviews() const { return m_previewGiven || IsOwnerData(); }

    // Items. With RCS_OWNERDATA the count is the row count.
    int GetItemCount() const { return IsOwnerData() ? m_ownerCount : int(m_items.size()); }
    bool GetItem(ReportItemInfo &info) const;
    bool SetItem(const ReportItemInfo &info);
    bool SetItemText(int item, int subItem, const QString &text);
    // Write the text or image only where the cell holds another; true
    // when they did.
    bool ChangeItemText(int item, int subItem, const QString &text);
    bool ChangeItemImage(int item, int subItem, int image);
    bool SetItemImage(int item, int subItem, int image);
    bool SetItemCheck(int item, int subItem, int check);
    bool SetItemData(int item, qintptr lParam);
    QString GetItemText(int item, int subItem) const;
    int GetItemImage(int item, int subItem) const;
    int GetItemCheck(int item, int subItem) const;
    qintptr GetItemData(int item) const;
    int InsertItem(ReportItemInfo &info);
    int InsertItem(int index, const QString &text, int image = -1, int check = -1, int textColor = -1);
    int AddItem(const QString &text, int image = -1, int check = -1, int textColor = -1);
    int CommitNewItem();
    int DeleteItem(int item);
    bool DeleteItemData(int item);
    bool DeleteAllItems();
    const Item *ItemRecord(int item) const;
    Cell ReadCell(int item, int subItem) const;

    // Rows. With RCS_OWNERDATA row and item are the same number.
    int RowCount() const { return IsOwnerData() ? m_ownerCount : int(m_rows.size()); }
    int RowToItem(int row) const;
    // A look-up after rows were inserted finds its row among the few rows
    // below where the map last saw it, without building the map again.
    int GetRowOfItem(int item) const;
    // How many times the map from item to row was built whole.
    int RowMapBuilds() const { return m_rowMapBuilds; }
    bool MoveRowUp(int row);
    bool MoveRowDown(int row);
    QList<int> GetRowOrder() const { return m_rows; }
    bool SetRowOrder(const QList<int> &order);

    // Focus and selection.
    int FocusedRow() const { return m_focusedRow; }
    int FocusedColumn() const { return m_focusedColumn; }
    void SetFocusedColumn(int column) { m_focusedColumn = column; }
    int Anchor() const { return m_anchor; }
    void SetAnchor(int row) { m_anchor = row; }
    void SelectRows(int first, int last, bool select, bool keep, bool invert, bool notify);
    int GetRowState(int row) const;
    void SetRowState(int row, int state, int mask);
    bool SetFocusCell(int row, int column);
    int GetFirstSelectedRow() const { return GetNextSelectedRow(-2); }
    int GetNextSelectedRow(int after) const;
    QList<int> SelectedItems() const { return m_selection; }
    void ClearSelection();
    void SelectAll();
    void InvertSelection();
    void SelectItem(int item, bool keep);
    void SelectMatching(int subItem, const QString &pattern, bool keep);

    // Owner data (RCS_OWNERDATA): the model stores no items; the owner
    // answers RCN_GETITEMDATA for each item read, and the answers are kept in
    // a small cache of recently read items.
    bool SetItemCount(int count);
    void SetCacheEnabled(bool on);
    bool CacheEnabled() const { return m_cacheOn; }
    virtual const Item *GetItemStruct(int item, int subItem, int mask) const;
    virtual bool RequestItemData(Item &record, int item, int subItem, int mask) const;
    virtual Item *CacheLookup(int item) const;
    virtual Item *CacheClaim(int item) const;
    // Frees the item's entry, so the next read asks the owner again; -2 frees all.
    virtual void CacheDrop(int item) const;

    // Sorting and searching.
    bool SortItems(int subItem, bool ascending);
    bool ReSort();
    bool GetSortColumn(int &subItem, bool &ascending) const;
    void SetSortCallback(SortCallback callback) { m_sortCallback = std::move(callback); }
    SortCallback GetSortCallback() const { return m_sortCallback; }
    virtual int CompareItems(int item1, int subItem1, int item2, int subItem2) const;
    // The same order on two cells already read: texts when either has one,
    // else check states when either has one, else images.
    virtual int CompareItemInfo(const ReportItemInfo &a, const ReportItemInfo &b) const;
    int FindItem(const ReportFindInfo &find, int subItem, int start) const;
    static bool MatchWildcard(const QString &text, const QString &pattern);

    // Texts of rows.
    QString GetRowText(int item, const QString &separator) const;
    QString ClipboardText() const;

    // Palette; colour indices outside it give no colour.
    int InsertColor(int index, const QColor &colour);
    bool SetColor(int index, const QColor &colour);
    bool DeleteColor(int index);
    void DeleteAllColors() { m_palette.clear(); }
    std::optional<QColor> PaletteColor(int index) const;

    // Tree.
    ReportTreeNode *InsertTreeItem(const QString &text, int image, int check, int textColor,
                                   ReportTreeNode *parent, ReportTreeNode *after, int span = -1);
    ReportTreeNode *InsertTreeNode(ReportItemInfo &info, ReportTreeNode *parent, ReportTreeNode *after, int span = -1);
    bool DeleteTreeItem(ReportTreeNode *node);
    bool DeleteTreeBranch(ReportTreeNode *node, bool childrenOnly);
    // Deletes the nodes with their branches in one pass: the items that stay
    // are renumbered once. They are told deleted from the last item to the
    // first. A focus that goes with them moves to the next sibling that
    // stays, else to the nearest ancestor that stays.
    bool DeleteTreeItems(const QList<ReportTreeNode *> &nodes);
    bool Expand(ReportTreeNode *node, int code);
    bool ExpandBranch(ReportTreeNode *node, int code, int depth);
    bool ItemHasChildren(const ReportTreeNode *node) const { return node && node->firstChild; }
    ReportTreeNode *GetTreeItem(int item) const;
    int GetTreeItemIndex(const ReportTreeNode *node) const { return node ? node->item : -2; }
    ReportTreeNode *GetNextTreeItem(ReportTreeNode *node, int relation) const;
    int GetChildCount(ReportTreeNode *node, bool recursive) const;
    bool IsTreeAncestor(const ReportTreeNode *ancestor, const ReportTreeNode *node) const;
    void SetTreeItemSpan(ReportTreeNode *node, int subItem);
    void FocusTreeItem(ReportTreeNode *node);
    ReportTreeNode *TakeFocusedItem();
    void ClearRowOrder();
    void SortTreeChildren(int subItem, ReportTreeNode *node, bool ascending, bool recurse);
    ReportTreeNode *Root() { return &m_root; }

private:
    static Cell CellOf(const Item &record, int subItem);
    const Item *StoredRecord(int item) const;
    void ResetEntry(Item &entry) const;
    int SelectionState(int item) const;
    void StoreSelected(int item, bool selected);
    bool OwnerSelected(int item) const;
    bool FlipSelected(int item, bool selected, bool notify);
    void WriteCell(Item &item, int subItem, const Cell &cell) const;
    Item *MutableItem(int item);
    bool ValidItem(int item) const { return item >= -1 && item < GetItemCount(); }
    bool ValidSubItem(int subItem) const { return subItem < SubItemCount(); }
    void SortRows(int subItem, int first, int last, bool ascending);
    bool ChangeSelected(int item, bool selected, bool notify);
    int InsertRecord(ReportItemInfo &info, bool withRow);
    void InsertCell(Item &item, int index);
    void RemoveCell(Item &item, int index);
    bool DeselectOthers(int first, int last, bool notify);
    void RefreshRowMap() const;
    ReportTreeNode *ResolveParent(ReportTreeNode *parent) { return parent == TVI_ROOT || !parent ? &m_root : parent; }
    void DeleteSubtree(ReportTreeNode *node, bool childrenOnly);
    static void FreeChildren(ReportTreeNode *node);
    void NotifyItemDeleted(int item) const;
    void NotifyDeleted(ReportTreeNode *node) const;
    void AppendRows(ReportTreeNode *node);
    // Puts a new node's row in place among the rows, if its branch is open.
    void InsertRowOf(ReportTreeNode *node, ReportTreeNode *previous);
    bool IsShown(const ReportTreeNode *node) const;
    ReportTreeNode *FocusAfterDeleting(ReportTreeNode *focused, const std::vector<char> &doomed);
    void DeselectDescendants(ReportTreeNode *node);
    bool ExpandDescendants(ReportTreeNode *node, int code, int depth);
    int SortKey(const ReportTreeNode *node, int subItem) const { return node->span >= 0 ? node->span : subItem; }
    // An item's cell as a sort compares it: read once per sort and kept.
    struct SortEntry
    {
        int subItem = -2;
        Cell cell;
    };
    const Cell &SortCell(int item, int subItem, Cell &scratch) const;

    int m_style = 0;
    QChar m_separator = u'|';
    QString m_copySeparator = QStringLiteral("\t");
    QString m_indentText = QStringLiteral("  ");
    QList<ReportSubItemInfo> m_subItems;
    QList<int> m_columns;
    QList<Item> m_items;
    Item m_newItem;
    QList<int> m_rows;
    bool m_previewGiven = false;
    mutable QList<int> m_rowOfItem;
    mutable bool m_mapStale = true;
    // Rows inserted since m_rowOfItem was last made exact: each row's entry
    // is at most this many rows above where the row now is.
    mutable int m_insertsSinceMap = 0;
    mutable int m_rowMapBuilds = 0;
    int m_focusedRow = -1;
    int m_focusedColumn = -1;
    int m_anchor = 0;
    QList<int> m_selection;
    int m_sortSubItem = -1;
    bool m_sortAscending = true;
    SortCallback m_sortCallback;
    // Set only while SortItems runs.
    mutable std::vector<SortEntry> *m_sortCells = nullptr;
    QList<QColor> m_palette;
    ReportTreeNode m_root;
    Notifier m_notifier;

    static constexpr int kCacheSize = 128;
    int m_ownerCount = 0;
    bool m_cacheOn = true;
    mutable std::array<Item, kCacheSize> m_cache;
    mutable std::array<int, kCacheSize> m_cacheTags;
    mutable Item m_cacheNewItem;
    mutable int m_cacheNewTag = -2;
    // Selected owner-data items by number, grown only as far as the highest
    // one, so a huge count costs nothing until rows are selected.
    std::vector<bool> m_ownerSelected;
    bool m_ownerNewItemSelected = false;
};

// Items and cells hold only implicitly shared lists, strings and plain
// values: the lists that keep them grow by moving their bytes, not each
// item in turn.
Q_DECLARE_TYPEINFO(ReportModel::Cell, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(ReportModel::Item, Q_RELOCATABLE_TYPE);
