#pragma once

#include "controls/ReportModel.h"

#include <QAbstractScrollArea>
#include <QIcon>
#include <QPixmap>
#include <QVariant>
#include <array>
#include <QPointer>
#include <functional>

class CReportHeaderCtrl;
class CReportSubItemListCtrl;
class CReportTipCtrl;
#include "controls/CReportComboCtrl.h"
#include "controls/CReportEditCtrl.h"
class QStandardItemModel;

enum ReportHitFlags : int {
    RCHT_NOWHERE = 0x1,
    RCHT_ONIMAGE = 0x2,
    RCHT_ONCHECK = 0x4,
    RCHT_ONTEXT = 0x8,
    RCHT_ONPREVIEW = 0x10,
    RCHT_ONBUTTON = 0x20,
    RCHT_ONNEWITEMROW = 0x40,
    RCHT_ABOVE = 0x100,
    RCHT_BELOW = 0x200,
    RCHT_TORIGHT = 0x400,
    RCHT_TOLEFT = 0x800,
};

// The twelve colours the control draws with, taken from the system's.
enum ReportColour : int {
    RCC_BACKGROUND,
    RCC_SELECTION,
    RCC_SELECTIONNOFOCUS,
    RCC_TEXT,
    RCC_SELECTEDTEXT,
    RCC_SELECTEDTEXTNOFOCUS,
    RCC_GRID,
    RCC_DISABLEDBACKGROUND,
    RCC_LIGHT,
    RCC_SHADOW,
    RCC_HIGHLIGHT,
    RCC_DARKSHADOW,
    RCC_COUNT
};

// Parts of a cell for GetItemRect.
enum ReportCellPart : int {
    RCP_CELL = 0,
    RCP_IMAGE = 1,
    RCP_CHECK = 2,
    RCP_TEXT = 3,
    RCP_TEXTTOEND = 4,
};

struct ReportHitTestInfo
{
    QPoint point;
    int flags = 0;
    ReportTreeNode *node = nullptr;
    int item = -2;
    int subItem = -1;
    int row = -2;
    int column = -1;
    QRect rect;
};

// Multi-column list and tree of many rows. The data live in a ReportModel;
// the control paints only the rows in view, so its cost does not grow with
// the number of rows. The owner hears about clicks, selection changes,
// edits and deletions through Notify (0: go on as usual).
class CReportCtrl : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit CReportCtrl(QWidget *parent = nullptr, int style = 0);
    ~CReportCtrl() override;

    ReportModel &Model() { return m_model; }
    const ReportModel &Model() const { return m_model; }
    CReportHeaderCtrl *GetHeaderCtrl() const { return m_header; }
    // Binds the column chooser, kept in step with the shown columns.
    void SetSubItemList(CReportSubItemListCtrl *list);
    CReportSubItemListCtrl *GetSubItemList() const;
    // The window showing cut-off cell texts under the mouse (RCS_TIPS).
    CReportTipCtrl *TipCtrl() const { return m_tip; }

    using NotifyHandler = std::function<int(ReportNotify &)>;
    void SetNotifyHandler(NotifyHandler handler) { m_handler = std::move(handler); }
    virtual int Notify(ReportNotify &n);

    int GetCtrlStyle() const { return m_model.Style(); }
    // Options RCO_*: numbers as int, texts as QString, the blend colour as
    // QColor. False, with nothing changed, for an unknown option or a value
    // the option does not take.
    bool SetCtrlOption(int option, const QVariant &value);
    QVariant GetCtrlOption(int option) const;
    // Takes the twelve colours from the widget palette; runs again whenever
    // the palette changes.
    virtual void SetDefaultColors();
    QColor GetDefaultColor(int which) const { return m_colours.at(which); }
    // Off: nothing is painted until it is turned on again, which repaints at once.
    void SetRedraw(bool redraw);
    bool GetRedraw() const { return m_redraw; }
    // The wheel setting: lines per notch, -1 a page per notch.
    virtual int GetWheelScrollLines() const;
    int WheelScrollLines() const { return m_wheelLines; }
    // Reads the wheel setting again (after the user changed it).
    void RefreshWheelScrollLines() { m_wheelLines = GetWheelScrollLines(); }
    bool ModifyCtrlStyle(int remove, int add);
    void SetImageList(const QList<QIcon> &images, QSize size);
    // Both lists in one call: the item images (also the header's) and the
    // state images that replace the drawn check boxes. Each list's image 0
    // gives its size and raises the row height to fit it. False, with
    // nothing changed, when a list given has no image 0.
    bool SetImageLists(const QList<QIcon> &items, const QList<QIcon> &states, QSize itemSize = QSize(16, 16),
                       QSize stateSize = QSize(16, 16));
    // State images replace the drawn check boxes: image n for check state n.
    void SetStateImageList(const QList<QIcon> &images, QSize size);
    // A picture tiled under rows that have no colour of their own; false,
    // with the old one gone, when the file cannot be read. An empty path removes it.
    bool SetBkImage(const QString &path);
    int GetRowHeight() const { return m_rowHeight; }
    void SetRowHeight(int height);
    int Spacing() const { return m_spacing; }

    // Column operations that keep the header in step with the model.
    void DefineSubItem(const QString &title, int subItem, int width = -1, int image = -1);
    int ActivateColumn(int subItem, int position);
    bool DeactivateColumn(int subItem);
    bool DeactivateAllColumns();
    bool SetColumnWidth(int subItem, int width);
    // Without the first-column extra.
    int GetSubItemWidth(int subItem) const;
    // Pixels added to the width and the limits of whichever column stands
    // first (room for a tree's indent); the extra never shows in the stored
    // widths or the layout text.
    void SetFirstColumnExtra(int pixels);
    int GetFirstColumnExtra() const { return m_firstExtra; }
    // Takes a column order the user made in the header, keeps the focused
    // column on its sub-item and refills the column chooser.
    void RefreshColumnOrder();
    bool WriteProfile(const QString &section, const QString &entry);
    bool GetProfile(const QString &section, const QString &entry);

    // RCS_OWNERDATA: sets the number of rows the owner supplies; false in other
    // modes. Answers cached for rows below the count stay: when the owner's
    // data change, Model().CacheDrop (item, or -2 for all) before repainting.
    bool SetItemCount(int count);
    virtual bool SortItems(int subItem, bool ascending);
    bool Expand(ReportTreeNode *node, int code);
    void CopyToClipboard() const;
    // Call after changing the model directly: scroll bars, header and paint follow.
    void Refresh();
    // The same at the next turn of the event loop, once for any number of calls:
    // for changes that come one row at a time.
    void RefreshLater();

    int HitTest(ReportHitTestInfo &info) const;
    // The first row shown, or while a selection's scroll waits, the first row
    // the view is about to show.
    int FirstRow() const;
    int FittingRows(int first) const;
    // Rows that fit from `first` (negative: the first row shown) down, or with
    // backwards from `last` up; the other end comes back in first or last.
    int GetFittingRows(bool whole, int &first, int &last, bool backwards = false) const;
    // Bar 0 horizontal (pixels), 1 vertical (the first row shown); with
    // tracking the thumb's place while it is dragged. Limited to the content.
    int GetScrollPosition(int bar, bool tracking = false) const;
    // Sets only the position; redraw repaints at once.
    void SetScrollPosition(int bar, int position, bool redraw);
    // After a tree change: the page keeps ending on the last row when the
    // rows shrank under it.
    void SettlePage();
    void ScrollPageUp();
    void ScrollPageDown();
    bool EnsureVisible(int item, bool whole);
    void EnsureColumnVisible(int position);
    void InvalidateRows(int first, int last, bool updateNow = false);
    void InvalidateItem(int item, bool updateNow = false);
    // A part of a cell in item-area coordinates; null when the cell is not
    // in view or has no such part.
    QRect GetItemRect(int item, int subItem, int part) const;
    int GetTextHeight(const QFont &font, int lines) const;
    // Height of the text wrapped at words in the width of `rect` (null: the total width).
    int GetTextBlockHeight(const QFont &font, const QString &text, const QRect *rect = nullptr) const;
    bool IsItemVisible(int item, bool whole) const;
    QRect GetRowRect(int row) const;
    QRect GetCellRect(int row, int column) const;
    int GetItemExtent(int item, int subItem) const;

    // Selection; the Select functions send no notifications.
    void SelectItems(const QList<int> &items, bool keep);
    int SelectItemsByData(int subItem, qintptr limit, bool keep);
    QList<int> GetSelectedItems() const;

    // Tree: opens the ancestors, then scrolls the node's row into view.
    bool RevealTreeItem(ReportTreeNode *node, bool whole);
    void SelectTreeItem(ReportTreeNode *node, bool keep);
    // The same, but the view scrolls to the row with the next refresh (at the
    // latest at the next turn of the event loop): rows selected one by one as
    // they are added scroll the view once.
    void SelectTreeItemDeferringScroll(ReportTreeNode *node, bool keep);
    void SelectTreeItems(const QList<ReportTreeNode *> &nodes, bool keep);
    int ColumnLeft(int column) const;

    virtual bool BeginEdit(int row, int column, int key);
    void EndEdit(bool commit);
    CReportEditCtrl *Editor() const { return m_editor; }
    // The owner's combo editor while one is open (see BeginEdit).
    CReportComboCtrl *ComboEditor() const { return m_combo; }
    bool HasFocus() const { return m_hasFocus; }
    int PaintedRows() const { return m_paintedRows; }
    // The strip under the header showing the new-item row (RCS_NEWITEMROW).
    QWidget *NewItemRowWidget() const { return m_newRow; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Drawing, in the order it runs; a derived control overrides any step.
    virtual void OnDraw(QPainter &p, const QRect &clip);
    virtual bool DrawBackground(QPainter &p, const QRect &rect, const QColor &colour);
    virtual void DrawRow(QPainter &p, const QRect &rowRect, int row, bool odd);
    virtual void DrawItem(QPainter &p, const QRect &cell, const ReportItemInfo &info, int subItem, bool selected);
    // Each answers the width it used (0: drew nothing).
    virtual int DrawItemImage(QPainter &p, const QRect &cell, const ReportItemInfo &info, int subItem);
    virtual int DrawItemCheck(QPainter &p, const QRect &cell, const ReportItemInfo &info, int subItem);
    virtual int DrawItemText(QPainter &p, const QRect &cell, const ReportItemInfo &info, int subItem, bool selected);
    // Called before a cut-off text is shown in the tip; nothing in the base.
    virtual void PreShowTip(ReportItemInfo &info);
    virtual QRect DrawTreeButton(QPainter &p, const QRect &square, bool expanded);

private:
    void SyncHeader();
    void SetHeaderValue(int position, int role, const QVariant &value);
    void UpdateScrollBars();
    void SetRowRange(int last);
    void UpdateRowHeight(bool deriveCheck = true);
    void LayoutHeader();
    int NewItemBand() const;
    void PaintNewItemRow();
    void OnSectionResized(int logical, int oldSize, int newSize);
    void OnSectionClicked(int logical);
    void OnSectionMoved(int logical, int oldVisual, int newVisual);
    void OnDividerDoubleClicked(int logical);
    void OnSectionDroppedOutside(int logical);
    void OnEditEnded(CReportEditCtrl *editor);
    bool ShowTipAt(const QPoint &point);
    void OnComboEnded(CReportComboCtrl *combo);
    bool StartCombo(CReportComboCtrl *combo, const QRect &cell, const QString &text, int key);
    void EndEditWith(int key, const QString &text, bool button, QObject *editor);
    void OnEditButton(CReportEditCtrl *editor);
    int RowIndent(int row) const;
    QColor CellTextColour(const ReportItemInfo &info, bool selected) const;
    void SelectRows(int first, int last, bool select, bool keep, bool invert, bool notify);
    void ScrollToRow(int row);
    void MoveFocusColumn(int step);
    bool HandleTreeKey(int key);
    int LastFittingRow() const;
    int RowHeight(int row) const;
    // The first row of a view at `first` once it has moved the least that
    // shows the row (whole, or in part).
    int FirstRowShowing(int row, int first, bool whole) const;
    // Opens the node's closed ancestors; false for a node not in the tree.
    bool OpenAncestors(ReportTreeNode *node);
    // Moves the view to the row a selection left waiting.
    void SettleScroll();
    // No row is taller than the plain row height.
    bool UniformRows() const;
    // How many rows of the plain height fit in the room: whole ones, or
    // also the one cut off at the bottom.
    int UniformFit(int room, bool whole) const;
    int RowTop(int row) const;
    void NotifyPreview(QPainter &p, const QRect &area, int row);
    QPen GridPen() const;
    QRect FocusFrame(const QRect &r) const;
    void PaintEmptyText(QPainter &p);
    void PaintGrid(QPainter &p, const QRect &clip, int rowsBottom);
    QRect DrawCheck(QPainter &p, const QRect &box, int check);
    void DrawImage(QPainter &p, const QRect &r, const ReportItemInfo &info);
    QColor BaseColour() const;
    void TakeOffFirstExtra();
    void PutBackFirstExtra();
    void ChangeSubItemWidths(int subItem, int delta);
    QString TitleText(const ReportSubItemInfo &info) const;

    ReportModel m_model;
    CReportHeaderCtrl *m_header = nullptr;
    QStandardItemModel *m_headerModel = nullptr;
    QPointer<CReportEditCtrl> m_editor;
    QPointer<CReportComboCtrl> m_combo;
    QPointer<QObject> m_subItemList;
    CReportTipCtrl *m_tip = nullptr;
    QWidget *m_newRow = nullptr;
    NotifyHandler m_handler;
    QList<QIcon> m_images;
    QSize m_imageSize;
    QSize m_checkSize{13, 13};
    int m_rowHeight = 18;
    int m_firstExtra = 0;
    // The sub-item the extra is applied to, -1 none.
    int m_extraSubItem = -1;
    int m_spacing = 6;
    int m_editItem = -2;
    int m_editSubItem = -1;
    bool m_hasFocus = false;
    bool m_typeToEdit = false;
    bool m_syncing = false;
    bool m_refreshPending = false;
    // Where the view goes at the next refresh: to show the node a selection
    // left waiting, or (that node deleted meanwhile) to the first row it was
    // about to show. Null and -1 while nothing waits.
    ReportTreeNode *m_scrollTarget = nullptr;
    int m_scrollFirst = -1;
    int m_paintedRows = 0;
    std::array<QColor, RCC_COUNT> m_colours;
    QString m_emptyText;
    QString m_titleFormat = QStringLiteral("%s");
    int m_gridStyle = 0;
    quint32 m_notifyMask = 0xFFFFFFFFu;
    bool m_previews = true;
    bool m_hscroll = true;
    int m_checkLook = 0;
    int m_blendMode = 0;
    QColor m_blendColour = Qt::white;
    bool m_redraw = true;
    int m_wheelLines = 3;
    QList<QIcon> m_stateImages;
    QPixmap m_bkImage;
    // Colour of the row being drawn, the background images blend with.
    QColor m_rowColour;
};
