/*
 * Draws and drives a scrollable multi-column list whose items, selection, sort order and tree live
 * in m_model. Keys and clicks become ReportNotify records that Notify offers to the owner; unless
 * the answer is non-zero they change the model, and Refresh then brings the header, scroll bars
 * and painting in line. Rows and columns are display positions, items and sub-items the records
 * behind them; row -1 is the new-item row and -2 means none. Operations that move cells first call
 * EndEdit, and code that reorders or stores columns first takes the extra width off the first one.
 */
#include "controls/CReportCtrl.h"

#include "controls/CReportEditCtrl.h"
#include "controls/CReportHeaderCtrl.h"
#include "controls/CReportSubItemListCtrl.h"
#include "controls/CReportTipCtrl.h"
#include "controls/ControlsProfile.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>

#include <algorithm>
#include <cstdlib>

namespace {

// Height of the frame band under the new-item row, top and bottom.
constexpr int kNewItemFrame = 3;

// Returns the first UTF-16 unit the key typed, or 0 for keys that type nothing, such as the
// arrows. The caller compares it with 32 to keep control characters such as 13 for Enter from
// starting an edit.
int KeyCode(const QKeyEvent *event)
{
    const QString text = event->text();
    return text.isEmpty() ? 0 : int(text.at(0).unicode());
}

constexpr int kDefaultWheelLines = 3;
constexpr int kMaxPreview = 0xFFFF;

// Characters of the cell encoding itself cannot separate cells: a text
// written with one of them would read back as other cells.
bool UsableSeparator(QChar c)
{
    return !c.isNull() && !c.isDigit() && !QStringLiteral("(),-").contains(c);
}

// Accepts a one-character string or a character code: the number 59 gives ';', while the string
// "59" has two characters and is refused. On failure c keeps its old value.
bool ReadChar(const QVariant &value, QChar &c)
{
    if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QChar) {
        const QString text = value.toString();
        if (text.size() != 1)
            return false;
        c = text.at(0);
        return true;
    }
    bool ok = false;
    const uint code = value.toUInt(&ok);
    if (!ok || code > 0xFFFF)
        return false;
    c = QChar(char16_t(code));
    return true;
}

// A colour given as QColor, or as a number 0x00BBGGRR.
QColor ReadColour(const QVariant &value)
{
    if (value.typeId() == QMetaType::QColor)
        return value.value<QColor>();
    // Red sits in the lowest byte, so 0x000080FF reads as red 255, green 128, blue 0; the top byte
    // is ignored.
    const uint v = value.toUInt();
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// The column-title format takes the title for "%s" and "%" for "%%"; any
// other text, including other "%" sequences, stands as it is.
QString ApplyTitleFormat(const QString &format, const QString &title)
{
    QString text;
    bool used = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        // Past the end this is a null character, so a lone "%" at the end of the format falls
        // through to the plain branch.
        const QChar next = i + 1 < format.size() ? format.at(i + 1) : QChar();
        if (c == u'%' && next == u'%') {
            text += u'%';
            ++i;
        } else if (c == u'%' && next == u's' && !used) {
            // The title goes in once: "[%s] 100%%" with the title "Size" gives "[Size] 100%", and
            // a second "%s" would stay as literal text.
            text += title;
            used = true;
            ++i;
        } else {
            text += c;
        }
    }
    return text;
}

QPixmap Blended(const QIcon &icon, QSize size, const QColor &colour, int percent)
{
    QPixmap pixmap = icon.pixmap(size);
    if (percent <= 0 || pixmap.isNull())
        return pixmap;
    QPainter painter(&pixmap);
    // SourceAtop tints only where the icon already has pixels, so its transparent parts stay
    // transparent. The percentage becomes the opacity of the colour: 25 lays it on at 0.25.
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.setOpacity(percent / 100.0);
    painter.fillRect(pixmap.rect(), colour);
    return pixmap;
}

} // namespace

CReportCtrl::CReportCtrl(QWidget *parent, int style)
    : QAbstractScrollArea(parent)
{
    // The style goes in first because UpdateRowHeight and LayoutHeader below read it from the
    // model.
    m_model.SetStyle(style);
    // Events raised by the model take the same road as those of the view, so the notify mask and
    // the owner's handler apply to both.
    m_model.SetNotifier([this](ReportNotify &n) { return Notify(n); });
    m_headerModel = new QStandardItemModel(this);
    m_header = new CReportHeaderCtrl(this);
    m_header->setModel(m_headerModel);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    // OnDraw fills the whole clip itself, with the base colour or the picture, so a fill by Qt
    // beforehand would be wasted.
    viewport()->setAutoFillBackground(false);
    viewport()->setMouseTracking(true);
    m_tip = new CReportTipCtrl(viewport(), m_spacing);
    m_newRow = new QWidget(this);
    // The new-item strip is a plain widget; eventFilter paints it and turns its clicks into clicks
    // on row -1.
    m_newRow->installEventFilter(this);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(m_header, &QHeaderView::sectionResized, this, &CReportCtrl::OnSectionResized);
    connect(m_header, &QHeaderView::sectionClicked, this, &CReportCtrl::OnSectionClicked);
    connect(m_header, &QHeaderView::sectionMoved, this, &CReportCtrl::OnSectionMoved);
    connect(m_header, &QHeaderView::sectionHandleDoubleClicked, this, &CReportCtrl::OnDividerDoubleClicked);
    connect(m_header, &CReportHeaderCtrl::sectionDroppedOutside, this, &CReportCtrl::OnSectionDroppedOutside);
    UpdateRowHeight();
    SetDefaultColors();
    m_wheelLines = GetWheelScrollLines();
    // Comes after UpdateRowHeight, since the height of the new-item band is computed from the row
    // height.
    LayoutHeader();
}

CReportCtrl::~CReportCtrl()
{
    // An editor still open must not report back while the control goes away.
    if (m_editor)
        m_editor->blockSignals(true);
    // The notifier captures this, so it is taken away before the members it would reach are
    // destroyed.
    m_model.SetNotifier(nullptr);
}

// The one gate to the owner. The result 0 means "go on as usual" and is also what a masked code or
// a missing handler gives; callers read other values as handled or refused. The record is passed
// by reference, so fields such as text, key and editor can carry an answer back.
int CReportCtrl::Notify(ReportNotify &n)
{
    // Told before the model changes: the place the view was about to take can still be read.
    if (n.code == RCN_ITEMDELETED && m_scrollTarget && m_model.GetTreeItem(n.item) == m_scrollTarget) {
        // FirstRow still needs m_scrollTarget here, so the row is worked out before the pointer to
        // the departing node is cleared. From then on the waiting scroll is held as a plain row
        // number.
        m_scrollFirst = FirstRow();
        m_scrollTarget = nullptr;
    }
    // Bit n of the mask lets code RCN_ITEMPREVIEW - n through.
    const int bit = RCN_ITEMPREVIEW - n.code;
    // A mask of 1 leaves RCN_ITEMPREVIEW as the only code let through among the 32 that the mask
    // covers; codes outside that span are not filtered.
    if (bit >= 0 && bit < 32 && !(m_notifyMask & (1u << bit)))
        return 0;
    return m_handler ? m_handler(n) : 0;
}

// A refused value or unknown option returns false before anything is stored or laid out. Accepted
// ones leave the switch by break and share one relayout and refresh, whichever option changed.
bool CReportCtrl::SetCtrlOption(int option, const QVariant &value)
{
    switch (option) {
    case RCO_SPACING:
        m_spacing = value.toInt();
        m_tip->SetSpacing(m_spacing);
        break;
    case RCO_CHECKSIZE: {
        // Width in the low 16 bits, height in the high 16: 0x00100014 is 20 wide and 16 high.
        const uint size = value.toUInt();
        m_checkSize = QSize(int(size & 0xFFFF), int(size >> 16));
        break;
    }
    case RCO_EMPTYTEXT:
        m_emptyText = value.toString();
        break;
    case RCO_GRIDSTYLE:
        // The range must hold because GridPen uses this value as an index into a table of three
        // pen styles.
        if (value.toInt() < 0 || value.toInt() > 2)
            return false;
        m_gridStyle = value.toInt();
        break;
    case RCO_TITLEFORMAT:
        m_titleFormat = value.toString();
        break;
    case RCO_NOTIFYMASK:
        m_notifyMask = value.toUInt();
        break;
    case RCO_CACHE:
        m_model.SetCacheEnabled(value.toBool());
        break;
    case RCO_SEPARATOR: {
        QChar c;
        if (!ReadChar(value, c) || !UsableSeparator(c))
            return false;
        m_model.SetSeparator(c);
        break;
    }
    case RCO_PREVIEWS:
        m_previews = value.toBool();
        break;
    case RCO_HSCROLL:
        m_hscroll = value.toBool();
        setHorizontalScrollBarPolicy(m_hscroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        break;
    case RCO_CHECKLOOK:
        if (value.toInt() < 0 || value.toInt() > 2)
            return false;
        m_checkLook = value.toInt();
        break;
    case RCO_IMAGEBLEND:
        // Stored without a range check: DrawImage blends nothing for a mode outside 0 to 3.
        m_blendMode = value.toInt();
        break;
    case RCO_BLENDCOLOR:
        m_blendColour = ReadColour(value);
        break;
    case RCO_COPYSEPARATOR:
        m_model.SetCopySeparator(value.toString());
        break;
    case RCO_INDENTTEXT:
        m_model.SetIndentText(value.toString());
        break;
    default:
        return false;
    }
    LayoutHeader();
    Refresh();
    return true;
}

// Gives each option in a form SetCtrlOption takes back, such as the separator as a one-character
// string. An unknown option gives an invalid QVariant.
QVariant CReportCtrl::GetCtrlOption(int option) const
{
    switch (option) {
    case RCO_SPACING:
        return m_spacing;
    case RCO_CHECKSIZE:
        // Each half is cut to 16 bits so that an oversized or negative width cannot spill into the
        // height.
        return uint(m_checkSize.width() & 0xFFFF) | (uint(m_checkSize.height() & 0xFFFF) << 16);
    case RCO_EMPTYTEXT:
        return m_emptyText;
    case RCO_GRIDSTYLE:
        return m_gridStyle;
    case RCO_TITLEFORMAT:
        return m_titleFormat;
    case RCO_NOTIFYMASK:
        return m_notifyMask;
    case RCO_CACHE:
        return m_model.CacheEnabled();
    case RCO_SEPARATOR:
        return QString(m_model.Separator());
    case RCO_PREVIEWS:
        return m_previews;
    case RCO_HSCROLL:
        return m_hscroll;
    case RCO_CHECKLOOK:
        return m_checkLook;
    case RCO_IMAGEBLEND:
        return m_blendMode;
    case RCO_BLENDCOLOR:
        return m_blendColour;
    case RCO_COPYSEPARATOR:
        return m_model.CopySeparator();
    case RCO_INDENTTEXT:
        return m_model.IndentText();
    default:
        return {};
    }
}

// Replaces these entries with colours from the current palette. changeEvent calls it again when
// the palette changes, so whatever the entries held until then is lost.
void CReportCtrl::SetDefaultColors()
{
    const QPalette pal = palette();
    m_colours[RCC_BACKGROUND] = pal.color(QPalette::Base);
    m_colours[RCC_SELECTION] = pal.color(QPalette::Highlight);
    m_colours[RCC_SELECTIONNOFOCUS] = pal.color(QPalette::Button);
    m_colours[RCC_TEXT] = pal.color(QPalette::Text);
    m_colours[RCC_SELECTEDTEXT] = pal.color(QPalette::HighlightedText);
    m_colours[RCC_SELECTEDTEXTNOFOCUS] = pal.color(QPalette::Text);
    m_colours[RCC_GRID] = pal.color(QPalette::Button);
    m_colours[RCC_DISABLEDBACKGROUND] = pal.color(QPalette::Button);
    m_colours[RCC_LIGHT] = pal.color(QPalette::Midlight);
    m_colours[RCC_SHADOW] = pal.color(QPalette::Dark);
    m_colours[RCC_HIGHLIGHT] = pal.color(QPalette::Light);
    m_colours[RCC_DARKSHADOW] = pal.color(QPalette::Shadow);
}

void CReportCtrl::SetRedraw(bool redraw)
{
    m_redraw = redraw;
    viewport()->setUpdatesEnabled(redraw);
    m_newRow->setUpdatesEnabled(redraw);
    m_header->setUpdatesEnabled(redraw);
    if (!redraw)
        return;
    // Repaints at once instead of waiting for the event loop, so the changes made while drawing
    // was off show before the caller goes on.
    viewport()->repaint();
    if (m_newRow->isVisible())
        m_newRow->repaint();
}

// The setting may be stored as a number or as text; text such as " 5 " is trimmed and read as
// decimal. A missing or unreadable value gives kDefaultWheelLines. wheelEvent treats a result of
// -1 as "one page per notch".
int CReportCtrl::GetWheelScrollLines() const
{
    const Platform::RegistryValue value =
        Platform::Registry::value(QStringLiteral("HKEY_CURRENT_USER\\Control Panel\\Desktop"),
                                  QStringLiteral("WheelScrollLines"));
    if (value.type == Platform::RegistryValue::Number)
        return int(value.number);
    if (value.type != Platform::RegistryValue::Text)
        return kDefaultWheelLines;
    bool ok = false;
    const int lines = value.text.trimmed().toInt(&ok, 10);
    return ok ? lines : kDefaultWheelLines;
}

// Bits are removed before others are added, so a bit named in both arguments ends up set: style 6
// with remove 2 and add 1 becomes 5.
bool CReportCtrl::ModifyCtrlStyle(int remove, int add)
{
    EndEdit(true);
    const int old = m_model.Style();
    const int style = (old & ~remove) | add;
    // A column left focused would keep HandleTreeKey from acting, because it handles the arrows
    // only while no column has the focus.
    if ((old & RCS_FOCUSCELL) && !(style & RCS_FOCUSCELL))
        m_model.SetFocusedColumn(-1);
    m_model.SetStyle(style);
    // The horizontal grid takes one pixel of row height, so the height is computed again; false
    // keeps the check box size as it is.
    UpdateRowHeight(false);
    LayoutHeader();
    Refresh();
    return true;
}

void CReportCtrl::SetImageList(const QList<QIcon> &images, QSize size)
{
    m_images = images;
    // An invalid size stands for "no images": UpdateRowHeight, GetItemExtent and GetItemRect test
    // it before they reserve room.
    m_imageSize = images.isEmpty() ? QSize() : size;
    UpdateRowHeight();
    Refresh();
}

bool CReportCtrl::SetImageLists(const QList<QIcon> &items, const QList<QIcon> &states, QSize itemSize, QSize stateSize)
{
    // A list counts as readable when it is empty or its first icon yields a pixmap at the given
    // size; later icons are not tried. Both lists are judged before either is stored, so a refusal
    // leaves the control as it was.
    const auto readable = [](const QList<QIcon> &list, QSize size) {
        return list.isEmpty() || !list.first().pixmap(size).isNull();
    };
    if (!readable(items, itemSize) || !readable(states, stateSize))
        return false;
    m_images = items;
    m_imageSize = items.isEmpty() ? QSize() : itemSize;
    m_stateImages = states;
    if (!states.isEmpty())
        m_checkSize = stateSize;
    // State images bring their own size; the size of drawn boxes is derived from the row height
    // only when there are none.
    UpdateRowHeight(states.isEmpty());
    SyncHeader();
    Refresh();
    return true;
}

void CReportCtrl::SetStateImageList(const QList<QIcon> &images, QSize size)
{
    m_stateImages = images;
    if (!images.isEmpty())
        m_checkSize = size;
    // An emptied list returns to the boxes drawn by DrawCheck, whose size is then derived from the
    // row height again.
    UpdateRowHeight(images.isEmpty());
    Refresh();
}

bool CReportCtrl::SetBkImage(const QString &path)
{
    // The old picture goes first, so a failed load leaves the plain background and returns false.
    // An empty path removes the picture and counts as success.
    m_bkImage = QPixmap();
    const bool loaded = path.isEmpty() || m_bkImage.load(path);
    viewport()->update();
    return loaded;
}

void CReportCtrl::SetRowHeight(int height)
{
    // At least 1, because UniformFit divides by the row height.
    m_rowHeight = std::max(1, height);
    Refresh();
}

// The row is as high as its tallest part. A font height of 16 gives 16 + 2 = 18, or 19 with
// horizontal grid lines; images 24 high raise that to 25, and a derived check box then measures 25
// - 4 = 21. The result replaces a height given through SetRowHeight.
void CReportCtrl::UpdateRowHeight(bool deriveCheck)
{
    const QFontMetrics fm(font());
    m_rowHeight = fm.height() + 2 + ((m_model.Style() & RCS_HGRIDLINES) ? 1 : 0);
    if (m_imageSize.isValid())
        m_rowHeight = std::max(m_rowHeight, m_imageSize.height() + 1);
    if (!m_stateImages.isEmpty())
        m_rowHeight = std::max(m_rowHeight, m_checkSize.height() + 1);
    // State images, or a caller that passes false, keep the present check size.
    if (!deriveCheck || !m_stateImages.isEmpty())
        return;
    const int check = std::max(8, m_rowHeight - 4);
    m_checkSize = QSize(check, check);
}

// ---- columns -------------------------------------------------------------------

void CReportCtrl::DefineSubItem(const QString &title, int subItem, int width, int image)
{
    m_model.DefineSubItem(title, subItem, width, image);
    SyncHeader();
}

int CReportCtrl::ActivateColumn(int subItem, int position)
{
    EndEdit(true);
    // The extra width belongs to whichever sub-item stands first, and this call may change that.
    // It is taken off the old first column and put on the new one afterwards.
    TakeOffFirstExtra();
    const int result = m_model.ActivateColumn(subItem, position);
    PutBackFirstExtra();
    Refresh();
    return result;
}

bool CReportCtrl::DeactivateColumn(int subItem)
{
    EndEdit(true);
    TakeOffFirstExtra();
    const bool result = m_model.DeactivateColumn(subItem);
    PutBackFirstExtra();
    Refresh();
    return result;
}

bool CReportCtrl::DeactivateAllColumns()
{
    EndEdit(true);
    TakeOffFirstExtra();
    // Removing column 0 moves the others up, so the loop works from the front until none is left.
    while (m_model.GetActiveSubItemCount() > 0) {
        if (!m_model.DeactivateColumn(m_model.ColumnToSubItem(0))) {
            Refresh();
            return false;
        }
    }
    // No column is left to carry the extra width, but m_firstExtra keeps its value and the next
    // ActivateColumn adds it again.
    Refresh();
    return true;
}

// Reports the width without the first column's extra: a stored 130 with an extra of 30 reads as
// 100. An unknown sub-item gives -1.
int CReportCtrl::GetSubItemWidth(int subItem) const
{
    if (subItem < 0 || subItem >= m_model.SubItemCount())
        return -1;
    return m_model.SubItem(subItem).width - (subItem == m_extraSubItem ? m_firstExtra : 0);
}

void CReportCtrl::SetFirstColumnExtra(int pixels)
{
    // The old extra must come off while m_firstExtra still holds the amount that was added.
    TakeOffFirstExtra();
    m_firstExtra = pixels;
    PutBackFirstExtra();
    Refresh();
}

// Moves width and limits together, so the extra does not push a column out of its range: width
// 100, minimum 40 and maximum 200 become 130, 70 and 230 with a delta of 30. A maximum of 0 or
// less is left alone.
void CReportCtrl::ChangeSubItemWidths(int subItem, int delta)
{
    ReportSubItemInfo info = m_model.SubItem(subItem);
    info.minWidth += delta;
    if (info.maxWidth > 0)
        info.maxWidth += delta;
    info.width += delta;
    // A column whose extra was most of its width keeps a usable one.
    if (delta < 0 && info.minWidth <= 0 && info.width < 20)
        info.width = 20;
    info.minWidth = std::max(0, info.minWidth);
    m_model.SetSubItem(subItem, info);
}

// m_extraSubItem names the sub-item whose stored width includes the extra, or is -1. Clearing it
// here makes a second call harmless. Callers pair this with PutBackFirstExtra around work on
// widths or column order.
void CReportCtrl::TakeOffFirstExtra()
{
    if (m_extraSubItem < 0)
        return;
    ChangeSubItemWidths(m_extraSubItem, -m_firstExtra);
    m_extraSubItem = -1;
}

void CReportCtrl::PutBackFirstExtra()
{
    const int subItem = m_model.ColumnToSubItem(0);
    // The last test keeps the extra from being added twice while a column still carries it.
    if (m_firstExtra == 0 || subItem < 0 || m_extraSubItem >= 0)
        return;
    ChangeSubItemWidths(subItem, m_firstExtra);
    m_extraSubItem = subItem;
}

void CReportCtrl::RefreshColumnOrder()
{
    const int count = m_model.GetActiveSubItemCount();
    // When columns have gone, the focus moves back to the last one; with no columns left this
    // gives -1, which means no focused column.
    if (m_model.FocusedColumn() >= count)
        m_model.SetFocusedColumn(count - 1);
    Refresh();
}

QString CReportCtrl::TitleText(const ReportSubItemInfo &info) const
{
    if (!(info.format & RCSF_TITLE))
        return {};
    return (info.format & RCSF_FORMATTITLE) ? ApplyTitleFormat(m_titleFormat, info.title) : info.title;
}

// The width is meant without the extra: setting 100 on a first column with an extra of 30 shows it
// 130 wide.
bool CReportCtrl::SetColumnWidth(int subItem, int width)
{
    TakeOffFirstExtra();
    const bool result = m_model.SetSubItemWidth(subItem, width);
    PutBackFirstExtra();
    Refresh();
    return result;
}

bool CReportCtrl::WriteProfile(const QString &section, const QString &entry)
{
    // The saved text must hold plain widths. With the extra included, each save and load would
    // widen the first column once more.
    TakeOffFirstExtra();
    const QString text = m_model.LayoutText();
    PutBackFirstExtra();
    return ControlsProfile::writeString(section, entry, text);
}

bool CReportCtrl::GetProfile(const QString &section, const QString &entry)
{
    // The loaded layout may put another sub-item first, so the extra leaves the old first column
    // before and goes to the new one after.
    TakeOffFirstExtra();
    const bool applied = m_model.ApplyLayoutText(ControlsProfile::getString(section, entry));
    PutBackFirstExtra();
    Refresh();
    return applied;
}

void CReportCtrl::SyncHeader()
{
    // While this is set, the OnSectionResized, OnSectionClicked and OnSectionMoved slots ignore
    // the header. Without it the changes made below would be written back to the model and
    // reported to the owner as if the user had made them.
    m_syncing = true;
    const int count = m_model.GetActiveSubItemCount();
    if (m_headerModel->columnCount() != count)
        m_headerModel->setColumnCount(count);
    for (int position = 0; position < count; ++position) {
        // The model already keeps the columns in display order, so header section n must stand at
        // place n. After a drag the section is moved back here and the titles are written anew,
        // which leaves the picture the user asked for.
        const int visual = m_header->visualIndex(position);
        if (visual != position)
            m_header->moveSection(visual, position);
        const ReportSubItemInfo info = m_model.SubItem(m_model.ColumnToSubItem(position));
        SetHeaderValue(position, Qt::DisplayRole, TitleText(info));
        // Without a shown title the formatted one still names the column.
        SetHeaderValue(position, Qt::ToolTipRole,
                       (info.format & RCSF_FORMATTITLE) ? ApplyTitleFormat(m_titleFormat, info.title) : QString());
        // An image index outside the list leaves the title without a picture.
        const bool image = (info.format & RCSF_IMAGE) && info.image >= 0 && info.image < m_images.size();
        SetHeaderValue(position, Qt::DecorationRole, image ? QVariant(m_images.at(info.image)) : QVariant());
        // The two lowest bits of the format hold the alignment: 1 is right, 2 is centred, other
        // values are left.
        SetHeaderValue(position, Qt::TextAlignmentRole,
                       QVariant::fromValue(Qt::Alignment((info.format & 3) == 1   ? Qt::AlignRight | Qt::AlignVCenter
                                                         : (info.format & 3) == 2 ? Qt::AlignCenter
                                                                                  : Qt::AlignLeft | Qt::AlignVCenter)));
        m_header->SetItemEx(position, {(info.format >> 16) & 0xFF, info.minWidth, info.maxWidth});
        if (m_header->sectionSize(position) != info.width)
            m_header->resizeSection(position, info.width);
    }
    int sortSubItem = -1;
    bool ascending = true;
    m_model.GetSortColumn(sortSubItem, ascending);
    m_header->setSortIndicator(m_model.FindColumn(sortSubItem), ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    m_syncing = false;
}

// A header value set again unchanged would make the header lay itself out
// again: a refresh after every added row would cost as many layouts.
void CReportCtrl::SetHeaderValue(int position, int role, const QVariant &value)
{
    const QVariant current = m_headerModel->headerData(position, Qt::Horizontal, role);
    if (current.isValid() == value.isValid() && current == value)
        return;
    m_headerModel->setHeaderData(position, Qt::Horizontal, value, role);
}

// Runs when the user drags a divider or OnDividerDoubleClicked resizes a section. The size already
// includes the first column's extra, so it goes to the model unchanged apart from the limits.
void CReportCtrl::OnSectionResized(int logical, int, int newSize)
{
    if (m_syncing)
        return;
    const int subItem = m_model.ColumnToSubItem(logical);
    m_model.SetSubItemWidth(subItem, m_header->LimitWidth(logical, newSize));
    // If the limits or the model settled on another width, the header is set back to what the
    // model holds.
    if (m_model.SubItem(subItem).width != newSize)
        SyncHeader();
    ReportNotify n;
    n.code = RCN_COLUMNCHANGED;
    n.subItem = subItem;
    Notify(n);
    UpdateScrollBars();
    viewport()->update();
}

void CReportCtrl::OnSectionClicked(int logical)
{
    if (m_syncing)
        return;
    EndEdit(true);
    const int subItem = m_model.ColumnToSubItem(logical);
    ReportNotify n;
    n.code = RCN_COLUMNCLICK;
    n.subItem = subItem;
    // A non-zero answer means the owner took the click. Otherwise the first click on a column
    // sorts ascending, and another click on the sorted column reverses the order.
    if (Notify(n) == 0 && !(m_model.Style() & (RCS_NOSORT | RCS_OWNERDATA))) {
        int sortSubItem = -1;
        bool ascending = true;
        m_model.GetSortColumn(sortSubItem, ascending);
        SortItems(subItem, sortSubItem == subItem ? !ascending : true);
    }
    // Runs even when no sorting took place, so that the indicator shows the model's sort column.
    SyncHeader();
}

void CReportCtrl::OnSectionMoved(int, int oldVisual, int newVisual)
{
    if (m_syncing)
        return;
    EndEdit(true);
    TakeOffFirstExtra();
    // Visual places equal model columns here, because SyncHeader keeps section n at place n.
    m_model.MoveColumn(oldVisual, newVisual);
    PutBackFirstExtra();
    // Queued because the header is still in the middle of its own move; the refresh moves sections
    // back and rewrites their titles.
    QMetaObject::invokeMethod(this, &CReportCtrl::Refresh, Qt::QueuedConnection);
}

// A column dragged out of the header stays where it was unless the style
// lets the user remove columns that way.
void CReportCtrl::OnSectionDroppedOutside(int logical)
{
    EndEdit(true);
    if (m_model.Style() & RCS_REMOVECOLUMNS)
        DeactivateColumn(m_model.ColumnToSubItem(logical));
}

void CReportCtrl::OnDividerDoubleClicked(int logical)
{
    EndEdit(true);
    const int subItem = m_model.ColumnToSubItem(logical);
    ReportNotify n;
    n.code = RCN_DIVIDERDBLCLICK;
    n.subItem = subItem;
    // The owner's answer, owner-held data or RCSF_NOAUTOSIZE each leave the width alone. With
    // owner data the loop below would have to fetch the text of each item.
    if (Notify(n) != 0 || (m_model.Style() & RCS_OWNERDATA) || (m_model.SubItem(subItem).format & RCSF_NOAUTOSIZE))
        return;
    if (m_model.GetItemCount() == 0)
        return;
    int widest = 0;
    // Goes over items, not rows, so children in closed branches count too.
    for (int item = 0; item < m_model.GetItemCount(); ++item)
        widest = std::max(widest, GetItemExtent(item, subItem));
    // Resizing through the header runs OnSectionResized, which applies the limits and tells the
    // owner.
    m_header->resizeSection(logical, widest);
}

// Adds up the parts of a cell with their gaps: spacing 4, image 16, check 14 and a text of 50 give
// 4 + 20 + 18 + 4 + 50 = 96. Bold items are measured in bold, as DrawRow draws them.
int CReportCtrl::GetItemExtent(int item, int subItem) const
{
    const ReportModel::Cell cell = m_model.ReadCell(item, subItem);
    int width = m_spacing;
    if (cell.image >= 0 && m_imageSize.isValid())
        width += m_imageSize.width() + m_spacing;
    if (cell.check >= 0)
        width += m_checkSize.width() + m_spacing;
    QFont f = font();
    const ReportModel::Item *record = m_model.ItemRecord(item);
    f.setBold(record && (record->state & RCIS_BOLD));
    return width + m_spacing + QFontMetrics(f).horizontalAdvance(cell.text);
}

// ---- layout and scrolling ----------------------------------------------------------

void CReportCtrl::LayoutHeader()
{
    const bool hidden = m_model.Style() & RCS_NOHEADER;
    const int height = hidden ? 0 : m_header->sizeHint().height();
    const int band = NewItemBand();
    // The margins push the item area down and leave room for the header and, below it, the
    // new-item band.
    setViewportMargins(0, height + band, 0, 0);
    // Read after the margins are set, since they move the viewport. With a header of 20, a band of
    // 26 and no frame its top is 46, which puts the header at 0 and the band at 20.
    const QRect vg = viewport()->geometry();
    m_header->setGeometry(vg.left(), vg.top() - band - height, vg.width(), height);
    m_header->setVisible(!hidden);
    m_newRow->setGeometry(vg.left(), vg.top() - band, vg.width(), band);
    m_newRow->setVisible(band > 0);
}

// Height of the new-item row with the framed band below it; 0 without one.
int CReportCtrl::NewItemBand() const
{
    return (m_model.Style() & RCS_NEWITEMROW) ? m_rowHeight + 2 * kNewItemFrame : 0;
}

void CReportCtrl::PaintNewItemRow()
{
    QPainter p(m_newRow);
    p.fillRect(m_newRow->rect(), BaseColour());
    const QRect band(0, m_rowHeight, m_newRow->width(), 2 * kNewItemFrame);
    p.fillRect(band, m_colours[RCC_DISABLEDBACKGROUND]);
    p.setPen(m_colours[RCC_HIGHLIGHT]);
    p.drawLine(band.topLeft(), band.topRight());
    p.setPen(m_colours[RCC_DARKSHADOW]);
    p.drawLine(band.bottomLeft(), band.bottomRight());
    // Row -1 lies just above the item area, at negative y.
    p.translate(0, NewItemBand());
    const QRect rowRect = GetRowRect(-1);
    DrawRow(p, rowRect, -1, false);
    // The frame goes round the whole row only while no column has the focus; a focused cell gets
    // its own frame in DrawRow.
    if (m_hasFocus && !m_editor && !m_combo && m_model.FocusedRow() == -1 && m_model.FocusedColumn() < 0) {
        p.setPen(QPen(m_colours[RCC_TEXT], 1, Qt::DotLine));
        p.drawRect(rowRect.adjusted(0, 0, -1, -1));
    }
}

bool CReportCtrl::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_newRow)
        return QAbstractScrollArea::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Paint:
        PaintNewItemRow();
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // Clicks are handled in the item area's coordinates.
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Moves the point to negative y, where GetRowRect places row -1. With a band of 26, a
        // click at y 5 becomes -21, inside the row's span of -26 to -7.
        const QPointF local = mouse->position() - QPointF(0, NewItemBand());
        QMouseEvent mapped(event->type(), local, mouse->globalPosition(), mouse->button(), mouse->buttons(),
                           mouse->modifiers());
        if (event->type() == QEvent::MouseButtonPress)
            mousePressEvent(&mapped);
        else
            mouseDoubleClickEvent(&mapped);
        return true;
    }
    case QEvent::MouseButtonRelease:
        // The press was the list's, so is its release.
        return true;
    default:
        return false;
    }
}

void CReportCtrl::SetSubItemList(CReportSubItemListCtrl *list)
{
    // The old list lets go before the new one is bound; passing null just unbinds.
    if (CReportSubItemListCtrl *old = GetSubItemList())
        old->Unbind();
    m_subItemList = list;
    if (list)
        list->Bind(this);
}

CReportSubItemListCtrl *CReportCtrl::GetSubItemList() const
{
    return qobject_cast<CReportSubItemListCtrl *>(m_subItemList.data());
}

// Brings all that depends on the model up to date. The pending flag is cleared first, so a refresh
// queued by RefreshLater finds nothing left to do. A waiting scroll is settled before the bars are
// recomputed, because it names a row and not a bar value.
void CReportCtrl::Refresh()
{
    m_refreshPending = false;
    SettleScroll();
    SyncHeader();
    m_newRow->update();
    if (CReportSubItemListCtrl *list = GetSubItemList())
        list->Refill();
    UpdateScrollBars();
    viewport()->update();
}

// Merges a burst of changes: ten calls before the event loop runs lead to one Refresh. A direct
// Refresh in between clears the flag, and the queued call then does nothing.
void CReportCtrl::RefreshLater()
{
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_refreshPending)
                Refresh();
        },
        Qt::QueuedConnection);
}

// Gives the top row the view is meant to have, including a move the scroll bar has not made yet. A
// fixed row in m_scrollFirst comes first, then the row that brings m_scrollTarget into view, then
// the bar's value. Painting and hit testing both use it, so they agree while a move waits.
int CReportCtrl::FirstRow() const
{
    if (m_scrollFirst >= 0)
        return m_scrollFirst;
    const int first = verticalScrollBar()->value();
    const int row = m_scrollTarget ? m_model.GetRowOfItem(m_scrollTarget->item) : -1;
    return row >= 0 ? FirstRowShowing(row, first, true) : first;
}

// Finds the smallest move that shows a row. With 10 rows fitting and 20 on top, row 25 keeps 20,
// row 12 becomes the top itself, and row 35 goes to the bottom, which makes 26 the top. A row too
// tall to fit becomes the top row.
int CReportCtrl::FirstRowShowing(int row, int first, bool whole) const
{
    if (row < first)
        return row;
    int last = -1;
    GetFittingRows(whole, first, last);
    if (row <= last)
        return first;
    last = row;
    int top = first;
    GetFittingRows(whole, top, last, true);
    return top;
}

void CReportCtrl::SettleScroll()
{
    // FirstRow is evaluated before ScrollToRow clears the waiting move. Code that sets the bar
    // directly calls this first, or the waiting move would take its place later.
    if (m_scrollTarget || m_scrollFirst >= 0)
        ScrollToRow(FirstRow());
}

// A row is one row height, plus its preview while previews are on.
int CReportCtrl::RowHeight(int row) const
{
    // Places outside the list count with the plain height, which FittingRows relies on when it
    // counts past the last row.
    if (UniformRows() || row < 0 || row >= m_model.RowCount())
        return m_rowHeight;
    const ReportModel::Item *record = m_model.ItemRecord(m_model.RowToItem(row));
    // Bounded so that sums of the rows in view cannot overflow.
    return m_rowHeight + (record ? std::clamp(record->previewHeight, 0, kMaxPreview) : 0);
}

// Adds up the heights from the top row, previews included. A row above the top gets a negative
// place by plain heights: with 10 on top and a height of 20, row 8 lies at -40.
int CReportCtrl::RowTop(int row) const
{
    int top = 0;
    int r = FirstRow();
    for (; r < row && top <= viewport()->height(); ++r)
        top += RowHeight(r);
    // Rows far below the view are not drawn: plain heights place them well enough.
    return top + (row - r) * m_rowHeight;
}

bool CReportCtrl::UniformRows() const
{
    return !m_previews || !m_model.MayHavePreviews();
}

// While every row has the same height the rows that fit are counted by a
// division instead of row by row: the count is asked for at each row added.
int CReportCtrl::UniformFit(int room, bool whole) const
{
    if (room <= 0)
        return 0;
    // With 105 pixels of room and a height of 20, 5 rows fit whole and 6 at least in part.
    return whole ? room / m_rowHeight : (room + m_rowHeight - 1) / m_rowHeight;
}

// Whole rows that fit from `first`; past the last row, rows of plain height
// count, so a short list still has a full page.
int CReportCtrl::FittingRows(int first) const
{
    int room = viewport()->height();
    if (UniformRows())
        return UniformFit(room, true);
    int count = 0;
    for (int row = first; room >= RowHeight(row); ++row, ++count)
        room -= RowHeight(row);
    return count;
}

// Counts at least one row, so paging still works when the top row is taller than the view, and
// stops at the last row. An empty list gives -1.
int CReportCtrl::LastFittingRow() const
{
    return std::min(FirstRow() + std::max(1, FittingRows(FirstRow())) - 1, m_model.RowCount() - 1);
}

void CReportCtrl::UpdateScrollBars()
{
    const int fitting = FittingRows(FirstRow());
    verticalScrollBar()->setPageStep(std::max(1, fitting));
    verticalScrollBar()->setSingleStep(1);
    // The last page ends with the last row at the bottom.
    int lastPage = 0;
    int lastRow = m_model.RowCount() - 1;
    // Filled backwards from the last row: with 100 rows and 10 fitting, the last page starts at 90
    // and the bar runs from 0 to 90. A last row that does not fit whole is a page of its own.
    if (lastRow >= 0 && GetFittingRows(true, lastPage, lastRow, true) == 0)
        lastPage = lastRow;
    SetRowRange(std::max(0, lastPage));
    const int area = viewport()->width();
    horizontalScrollBar()->setPageStep(std::max(1, area));
    horizontalScrollBar()->setSingleStep(std::max(1, area / 8));
    horizontalScrollBar()->setRange(0, std::max(0, m_model.TotalWidth() - area));
    // A smaller range can move the bar's value, so the header's offset is taken from it last.
    m_header->setOffset(horizontalScrollBar()->value());
}

// The scroll area answers each change of a bar's range with a queued
// relayout that only shows or hides that bar. Rows revealed one by one
// change the range at each row; while the bar stays shown and its value in
// range, that relayout would change nothing, so it is not asked for.
void CReportCtrl::SetRowRange(int last)
{
    QScrollBar *bar = verticalScrollBar();
    // True when the bar is shown before and after and its value needs no correction, so no signal
    // that matters is held back. Otherwise the blocker gets null and blocks nothing.
    const bool stays = bar->minimum() == 0 && bar->maximum() > 0 && last > 0 && bar->value() <= last;
    const QSignalBlocker quiet(stays ? bar : nullptr);
    bar->setRange(0, last);
}

void CReportCtrl::resizeEvent(QResizeEvent *event)
{
    m_tip->Hide();
    // An open editor sits at coordinates worked out for the old size, so its text is stored and it
    // closes.
    EndEdit(true);
    QAbstractScrollArea::resizeEvent(event);
    LayoutHeader();
    UpdateScrollBars();
}

// Runs on each change of a bar's value. The item area is redrawn in full, since the background
// picture does not move with the rows. An open editor would stay behind while its cell moves, so
// it is committed.
void CReportCtrl::scrollContentsBy(int, int)
{
    m_newRow->update();
    m_tip->Hide();
    EndEdit(true);
    m_header->setOffset(horizontalScrollBar()->value());
    viewport()->update();
}

void CReportCtrl::ScrollToRow(int row)
{
    // A move asked for now replaces one that waits; the rows it waited for
    // are in the bar's range first.
    if (m_scrollTarget || m_scrollFirst >= 0) {
        // Both fields are cleared before UpdateScrollBars, which asks FirstRow and would otherwise
        // still get the old waiting move.
        m_scrollTarget = nullptr;
        m_scrollFirst = -1;
        UpdateScrollBars();
    }
    // The bar limits the value to its range, so callers may pass a row past the last page, as the
    // End key does with the last row.
    verticalScrollBar()->setValue(row);
}

// Returns false when the item has no row, as inside a closed branch. The new-item row lies outside
// the scrolled area and needs no move. With whole set, a row that is cut off at the bottom is
// scrolled in fully.
bool CReportCtrl::EnsureVisible(int item, bool whole)
{
    SettleScroll();
    const int row = m_model.GetRowOfItem(item);
    if (row < -1)
        return false;
    if (row < 0)
        return true;
    const int first = FirstRow();
    const int target = FirstRowShowing(row, first, whole);
    if (target != first)
        ScrollToRow(target);
    return true;
}

bool CReportCtrl::IsItemVisible(int item, bool whole) const
{
    const int row = m_model.GetRowOfItem(item);
    int first = -1;
    int last = -1;
    GetFittingRows(whole, first, last);
    return row >= first && row <= last;
}

// Counts the rows that fit the view. Forwards it starts at first, where a negative value means the
// current top, and fills in last; backwards it starts at last and fills in first. With whole set a
// row must fit entirely, otherwise a visible strip is enough.
int CReportCtrl::GetFittingRows(bool whole, int &first, int &last, bool backwards) const
{
    const int rows = m_model.RowCount();
    int room = viewport()->height();
    int count = 0;
    auto takes = [&](int row) { return room > 0 && !(whole && room < RowHeight(row)); };
    if (!backwards) {
        if (first < 0)
            first = FirstRow();
        if (UniformRows()) {
            // The clamp turns a start past the end of the list into a count of 0; last then lies
            // one before first.
            count = std::clamp(rows - first, 0, UniformFit(room, whole));
            last = first + count - 1;
            return count;
        }
        for (int row = first; row < rows && takes(row); ++row, ++count)
            room -= RowHeight(row);
        last = first + count - 1;
        return count;
    }
    last = std::min(last, rows - 1);
    if (UniformRows()) {
        count = std::clamp(last + 1, 0, UniformFit(room, whole));
    } else {
        for (int row = last; row >= 0 && takes(row); --row, ++count)
            room -= RowHeight(row);
    }
    // With 10 rows fitting and last at 29, first becomes 20. When nothing fits, first equals last,
    // and FirstRowShowing uses that to put a tall row on top.
    first = count > 0 ? last - count + 1 : last;
    return count;
}

int CReportCtrl::GetScrollPosition(int bar, bool tracking) const
{
    const QScrollBar *scroll = bar == 0 ? horizontalScrollBar() : bar == 1 ? verticalScrollBar() : nullptr;
    if (!scroll)
        return 0;
    // Bar 0 is horizontal and 1 vertical. The vertical place comes from FirstRow, so it counts a
    // scroll that is still waiting.
    int position = bar == 1 ? FirstRow() : scroll->value();
    if (tracking && scroll->isSliderDown())
        position = scroll->sliderPosition();
    const int limit = bar == 0 ? m_model.TotalWidth() : m_model.RowCount();
    return std::clamp(position, 0, std::max(0, limit));
}

void CReportCtrl::SetScrollPosition(int bar, int position, bool redraw)
{
    QScrollBar *scroll = bar == 0 ? horizontalScrollBar() : bar == 1 ? verticalScrollBar() : nullptr;
    if (!scroll)
        return;
    // Settled first, so that a waiting move cannot override the requested position at the next
    // refresh.
    if (bar == 1)
        SettleScroll();
    scroll->setValue(position);
    if (redraw)
        viewport()->repaint();
}

// Chooses the page after Expand has added or removed rows. It finds the last whole row of the
// current page and fills the page backwards from there, so that the page ends with a whole row.
void CReportCtrl::SettlePage()
{
    UpdateScrollBars();
    int first = FirstRow();
    int last = -1;
    GetFittingRows(true, first, last);
    const int focused = m_model.FocusedRow();
    // With the focused row two or more rows below the page, the current top row is kept.
    if (focused > first && last < focused - 1) {
        ScrollToRow(std::max(0, first));
        return;
    }
    // The page ends with the last row that fits from the first one, or with
    // the last row when fewer are left.
    last = std::max(last, std::min(first, m_model.RowCount() - 1));
    GetFittingRows(true, first, last, true);
    ScrollToRow(std::max(0, first));
}

void CReportCtrl::ScrollPageUp()
{
    int first = -1;
    int last = -1;
    // A page is the number of whole rows in view: with 10 fitting, a top row of 25 becomes 15. At
    // least one row is taken, so a row taller than the view does not stop the scrolling.
    const int n = std::max(1, GetFittingRows(true, first, last));
    ScrollToRow(std::max(0, first - n));
}

void CReportCtrl::ScrollPageDown()
{
    int first = -1;
    int last = -1;
    const int n = std::max(1, GetFittingRows(true, first, last));
    // The bar's range ends where the last row sits at the bottom of the page.
    ScrollToRow(first + n);
}

void CReportCtrl::EnsureColumnVisible(int position)
{
    if (position < 0 || position >= m_model.GetActiveSubItemCount())
        return;
    const int view = horizontalScrollBar()->value();
    // ColumnLeft counts from the view's edge; adding the bar's value gives the place within the
    // content, which is what the bar is set to.
    const int left = ColumnLeft(position) + view;
    const int right = left + m_model.SubItem(m_model.ColumnToSubItem(position)).width;
    // A column cut off on either side moves to the left edge. With the bar at 100 and a view 300
    // wide, a column from 350 to 450 ends past 400, so the bar goes to 350.
    if (left < view || right > view + viewport()->width())
        horizontalScrollBar()->setValue(left);
}

// Takes the two rows in either order. Row -1 lives in its own strip and is updated there; the part
// above the top row is dropped. With updateNow the repaint happens at once, unless SetRedraw has
// switched drawing off.
void CReportCtrl::InvalidateRows(int first, int last, bool updateNow)
{
    if (first > last)
        std::swap(first, last);
    if (first <= -1 && last >= -1)
        m_newRow->update();
    const int top = std::max(first, FirstRow());
    if (last >= top) {
        const int y = RowTop(top);
        // The top of the row after the last serves as the lower edge, so the last row's preview is
        // included.
        const QRect rows(0, y, viewport()->width(), RowTop(last + 1) - y);
        viewport()->update(rows.intersected(viewport()->rect()));
    }
    if (updateNow && m_redraw) {
        viewport()->repaint();
        if (m_newRow->isVisible())
            m_newRow->repaint();
    }
}

void CReportCtrl::InvalidateItem(int item, bool updateNow)
{
    const int row = m_model.GetRowOfItem(item);
    if (row >= -1)
        InvalidateRows(row, row, updateNow);
}

// Gives the rectangle of a cell or of one part of it, or a null one if the row is out of view, the
// column is not active or the part is absent. A row that shows only in part still counts as in
// view.
QRect CReportCtrl::GetItemRect(int item, int subItem, int part) const
{
    const int row = m_model.GetRowOfItem(item);
    // RCP_TEXTTOEND runs from the first column to the end of the last one, wherever the given
    // sub-item stands.
    const int column = part == RCP_TEXTTOEND ? 0 : m_model.FindColumn(subItem);
    const QRect rowRect = GetRowRect(row);
    if (part < RCP_CELL || part > RCP_TEXTTOEND || row < -1 || column < 0 || rowRect.isNull()
        || subItem < 0 || subItem >= m_model.SubItemCount())
        return {};
    int first = -1;
    int lastInView = -1;
    GetFittingRows(false, first, lastInView);
    if (row > lastInView)
        return {};
    int left = ColumnLeft(column);
    const int right = part == RCP_TEXTTOEND ? ColumnLeft(m_model.GetActiveSubItemCount())
                                            : left + m_model.SubItem(m_model.ColumnToSubItem(column)).width;
    if (part == RCP_CELL)
        return QRect(left, rowRect.top(), right - left, m_rowHeight);
    if (column == 0)
        left += RowIndent(row);
    if (left > right)
        return {};
    const ReportModel::Cell cell = m_model.ReadCell(item, subItem);
    const int format = m_model.SubItem(subItem).format;
    // A reserved image or check takes its room even when the cell has none, which keeps the texts
    // of a column in line.
    const bool image = cell.image >= 0 || (format & RCSF_RESERVEIMAGE);
    const bool check = cell.check >= 0 || (format & RCSF_RESERVECHECK);
    int x = left + m_spacing;
    QRect r;
    if (part == RCP_IMAGE) {
        if (cell.image < 0 || !m_imageSize.isValid())
            return {};
        r = QRect(x, rowRect.top(), m_imageSize.width(), m_rowHeight);
    } else {
        if (image && m_imageSize.isValid())
            x += m_imageSize.width() + m_spacing;
        if (part == RCP_CHECK) {
            if (cell.check < 0)
                return {};
            r = QRect(x, rowRect.top(), m_checkSize.width(), m_rowHeight);
        } else {
            if (check)
                x += m_checkSize.width() + m_spacing;
            // With a cell from 0 to 100, spacing 4, image 16 and check 14, the image starts at 4,
            // the check at 24 and the text at 42, which leaves the text 54 wide.
            r = QRect(x, rowRect.top(), right - m_spacing - x, m_rowHeight);
        }
    }
    // A part that has no width left or reaches the cell's right edge counts as not shown.
    return r.width() > 0 && r.right() < right ? r : QRect();
}

int CReportCtrl::GetTextHeight(const QFont &font, int lines) const
{
    const QFontMetrics fm(font);
    return lines * (fm.height() + fm.leading());
}

// Measures the text wrapped to the rectangle's width, or to the width of the columns together when
// there is none. The height of 1 << 20 merely leaves the text unbounded downwards.
int CReportCtrl::GetTextBlockHeight(const QFont &font, const QString &text, const QRect *rect) const
{
    const int width = rect ? rect->width() : m_model.TotalWidth();
    const QRect bounds = QFontMetrics(font).boundingRect(QRect(0, 0, std::max(1, width), 1 << 20),
                                                          Qt::TextWordWrap | Qt::TextExpandTabs, text);
    return text.isEmpty() ? 0 : bounds.height();
}

// ---- selection and tree helpers ----------------------------------------------------------

void CReportCtrl::SelectItems(const QList<int> &items, bool keep)
{
    // With keep false the first item replaces the selection and the later ones add to it. An empty
    // list changes nothing.
    for (qsizetype i = 0; i < items.size(); ++i)
        m_model.SelectItem(items.at(i), keep || i > 0);
    viewport()->update();
    m_newRow->update();
}

// Goes over the rows in display order and selects those whose item data is at most the limit;
// items without a row, as in closed branches, are not visited.
int CReportCtrl::SelectItemsByData(int, qintptr limit, bool keep)
{
    if (!keep)
        m_model.ClearSelection();
    for (int row = 0; row < m_model.RowCount(); ++row) {
        if (m_model.GetItemData(m_model.RowToItem(row)) <= limit)
            m_model.SelectRows(row, row, true, true, false, false);
    }
    viewport()->update();
    return m_model.RowCount();
}

QList<int> CReportCtrl::GetSelectedItems() const
{
    QList<int> items;
    // The walk ends at a value below -1, because -1 itself is a valid answer: the new-item row.
    for (int item = m_model.GetFirstSelectedRow(); item >= -1; item = m_model.GetNextSelectedRow(item))
        items << item;
    return items;
}

// Every closed ancestor opens, nearest first.
bool CReportCtrl::OpenAncestors(ReportTreeNode *node)
{
    // Null, TVI_ROOT and nodes that do not hang under this model's root are refused before any
    // branch is touched. The node itself is not opened, just those above it.
    if (!node || node == TVI_ROOT || !m_model.IsTreeAncestor(m_model.Root(), node))
        return false;
    EndEdit(true);
    for (ReportTreeNode *parent = node->parent; parent && parent != m_model.Root(); parent = parent->parent) {
        if (!parent->expanded)
            m_model.Expand(parent, 1);
    }
    return true;
}

bool CReportCtrl::RevealTreeItem(ReportTreeNode *node, bool whole)
{
    if (!OpenAncestors(node))
        return false;
    // Only the scroll range must be right before the row is brought into view;
    // the header and the rest follow once for a run of rows.
    UpdateScrollBars();
    RefreshLater();
    return EnsureVisible(node->item, whole);
}

// The node is revealed before it is selected: a node inside a closed branch has no row to select.
void CReportCtrl::SelectTreeItem(ReportTreeNode *node, bool keep)
{
    if (!RevealTreeItem(node, true))
        return;
    m_model.SelectItem(node->item, keep);
    viewport()->update();
}

// Moving the scroll bar tells the accessibility layer each time, whether
// anything listens or not: a burst of rows moves it once, at the refresh.
void CReportCtrl::SelectTreeItemDeferringScroll(ReportTreeNode *node, bool keep)
{
    if (!OpenAncestors(node))
        return;
    m_model.SelectItem(node->item, keep);
    m_scrollTarget = node;
    // FirstRow prefers a fixed row to a target node, so an older one must be cleared for this
    // target to count.
    m_scrollFirst = -1;
    RefreshLater();
    viewport()->update();
}

void CReportCtrl::SelectTreeItems(const QList<ReportTreeNode *> &nodes, bool keep)
{
    bool first = true;
    for (ReportTreeNode *node : nodes) {
        if (!node || node == TVI_ROOT || !m_model.IsTreeAncestor(m_model.Root(), node))
            continue;
        // The flag counts nodes selected, not places in the list: for a null followed by two
        // nodes, the first real node still replaces the selection and the second adds to it.
        m_model.SelectItem(node->item, keep || !first);
        first = false;
    }
    viewport()->update();
}

// Left edge of a column relative to the view, negative when scrolled off. Passing the number of
// columns gives the right edge of the last one, which GetItemRect and PaintGrid use.
int CReportCtrl::ColumnLeft(int column) const
{
    int left = -horizontalScrollBar()->value();
    for (int position = 0; position < column; ++position)
        left += m_model.SubItem(m_model.ColumnToSubItem(position)).width;
    return left;
}

// Covers the cells of a row without its preview. The new-item row lies at negative y; rows above
// the top row or past the end give a null rectangle, while rows below the view still get one.
QRect CReportCtrl::GetRowRect(int row) const
{
    if (row == -1 && (m_model.Style() & RCS_NEWITEMROW))
        return QRect(-horizontalScrollBar()->value(), -NewItemBand(), m_model.TotalWidth(), m_rowHeight);
    if (row < FirstRow() || row >= m_model.RowCount())
        return QRect();
    return QRect(-horizontalScrollBar()->value(), RowTop(row), m_model.TotalWidth(), m_rowHeight);
}

int CReportCtrl::RowIndent(int row) const
{
    const ReportModel::Item *record = m_model.ItemRecord(m_model.RowToItem(row));
    if (!record || !m_model.IsTreeMode() || record->indent < 0)
        return 0;
    // One row height per level: indent 2 with rows of 20 moves the cell in by 40, and the tree
    // button is drawn in the last 20 of that.
    return record->indent * m_rowHeight;
}

QRect CReportCtrl::GetCellRect(int row, int column) const
{
    const QRect rowRect = GetRowRect(row);
    const int subItem = m_model.ColumnToSubItem(column);
    if (rowRect.isNull() || subItem < 0)
        return QRect();
    QRect cell(ColumnLeft(column), rowRect.top(), m_model.SubItem(subItem).width, m_rowHeight);
    // Only the left edge moves in; the right edge stays at the column's end, so a deep level
    // leaves less room for the text.
    if (column == 0)
        cell.setLeft(cell.left() + RowIndent(row));
    return cell;
}

// ---- hit test ------------------------------------------------------------------------

int CReportCtrl::HitTest(ReportHitTestInfo &info) const
{
    info.flags = 0;
    // -2 stands for no row or item, because -1 is taken by the new-item row.
    info.item = info.row = -2;
    info.subItem = info.column = -1;
    info.node = nullptr;
    const QPoint pt = info.point;
    const QRect area = viewport()->rect();
    // Tested before the item area, since this row has negative y and would otherwise be reported
    // as above it.
    const QRect newRow = GetRowRect(-1);
    if (!newRow.isNull() && pt.y() >= newRow.top() && pt.y() <= newRow.bottom() && area.left() <= pt.x()
        && pt.x() <= area.right()) {
        info.item = info.row = -1;
        info.flags = RCHT_ONNEWITEMROW;
        for (int column = 0; column < m_model.GetActiveSubItemCount(); ++column) {
            const QRect cell = GetCellRect(-1, column);
            if (pt.x() >= cell.left() && pt.x() <= cell.right()) {
                info.column = column;
                info.subItem = m_model.ColumnToSubItem(column);
                info.rect = cell;
            }
        }
        return -1;
    }
    if (!area.contains(pt)) {
        info.flags |= pt.y() < area.top() ? RCHT_ABOVE : 0;
        info.flags |= pt.y() > area.bottom() ? RCHT_BELOW : 0;
        info.flags |= pt.x() < area.left() ? RCHT_TOLEFT : 0;
        info.flags |= pt.x() > area.right() ? RCHT_TORIGHT : 0;
        return -2;
    }
    int row = FirstRow();
    int top = 0;
    for (; row < m_model.RowCount() && top + RowHeight(row) <= pt.y(); ++row)
        top += RowHeight(row);
    if (row >= m_model.RowCount()) {
        info.flags = RCHT_NOWHERE;
        return -2;
    }
    info.row = row;
    info.item = m_model.RowToItem(row);
    info.node = m_model.GetTreeItem(info.item);
    // Past the plain height but still inside the row lies the preview. A row at 40 with height 20
    // and a preview of 30 has cells down to 59 and preview from 60 to 89.
    if (pt.y() >= top + m_rowHeight) {
        info.flags = RCHT_ONPREVIEW;
        info.rect = QRect(-horizontalScrollBar()->value(), top + m_rowHeight, m_model.TotalWidth(), RowHeight(row) - m_rowHeight);
        return info.item;
    }
    // A node with a span shows one sub-item's text across the whole row, so it is a text hit in
    // column 0 wherever the point lies.
    if (info.node && info.node->span >= 0) {
        info.subItem = info.node->span;
        info.column = 0;
        info.rect = GetRowRect(row);
        info.flags = RCHT_ONTEXT;
        return info.item;
    }
    for (int column = 0; column < m_model.GetActiveSubItemCount(); ++column) {
        const int left = ColumnLeft(column);
        const int width = m_model.SubItem(m_model.ColumnToSubItem(column)).width;
        if (pt.x() >= left && pt.x() < left + width) {
            info.column = column;
            info.subItem = m_model.ColumnToSubItem(column);
            break;
        }
    }
    if (info.column < 0) {
        info.flags = RCHT_NOWHERE;
        return info.item;
    }
    const QRect cell = GetCellRect(row, info.column);
    info.rect = cell;
    const ReportModel::Item *record = m_model.ItemRecord(info.item);
    if (info.column == 0 && record && record->indent >= 0 && m_model.IsTreeMode()
        && (record->state & (RCIS_EXPANDED | RCIS_COLLAPSED))) {
        // The button's square lies directly left of the indented cell, so it is tested apart from
        // the cell's parts.
        const QRect square(cell.left() - m_rowHeight, cell.top(), m_rowHeight, m_rowHeight);
        if (square.contains(pt)) {
            info.flags = RCHT_ONBUTTON;
            info.rect = square;
            return info.item;
        }
    }
    const ReportModel::Cell data = m_model.ReadCell(info.item, info.subItem);
    const int L = cell.left();
    const int R = cell.left() + cell.width();
    int partEnd = L;
    if (data.image >= 0) {
        // The gaps on both sides belong to the image: with the cell at 0, spacing 4 and image 16,
        // points below 24 hit it. A check of 14 then reaches to 20 + 4 + 14 = 38, and the text
        // follows up to 4 before the cell's end.
        if (pt.x() < L + 2 * m_spacing + m_imageSize.width()) {
            info.flags = RCHT_ONIMAGE;
            return info.item;
        }
        partEnd = L + m_spacing + m_imageSize.width();
    }
    if (data.check >= 0) {
        const int checkEnd = partEnd + m_spacing + m_checkSize.width();
        info.flags = pt.x() < checkEnd ? RCHT_ONCHECK : (pt.x() < R - m_spacing ? RCHT_ONTEXT : RCHT_NOWHERE);
        return info.item;
    }
    const int textStart = data.image >= 0 ? partEnd : L + m_spacing;
    info.flags = pt.x() >= textStart && pt.x() < R - m_spacing ? RCHT_ONTEXT : RCHT_NOWHERE;
    return info.item;
}

// ---- painting ------------------------------------------------------------------------

QColor CReportCtrl::BaseColour() const
{
    return isEnabled() ? m_colours[RCC_BACKGROUND] : m_colours[RCC_DISABLEDBACKGROUND];
}

// Inside the grid lines, so they stay whole under the focus.
QRect CReportCtrl::FocusFrame(const QRect &r) const
{
    const bool grid = m_model.Style() & (RCS_HGRIDLINES | RCS_VGRIDLINES);
    return grid ? r.adjusted(1, 0, -2, -2) : r.adjusted(0, 0, -1, -1);
}

QPen CReportCtrl::GridPen() const
{
    static constexpr Qt::PenStyle kStyles[] = {Qt::DotLine, Qt::DashLine, Qt::SolidLine};
    // Style 0 is dotted, 1 dashed and 2 solid; SetCtrlOption lets no other number in.
    return QPen(m_colours[RCC_GRID], 1, kStyles[m_gridStyle]);
}

// The background picture scrolls sideways with the content but stays put vertically.
bool CReportCtrl::DrawBackground(QPainter &p, const QRect &rect, const QColor &colour)
{
    if (m_bkImage.isNull()) {
        p.fillRect(rect, colour);
        return false;
    }
    const QRect area = rect.intersected(viewport()->rect());
    const int w = m_bkImage.width();
    const int h = m_bkImage.height();
    // Adding the size after the first remainder keeps the offset from being negative: -10 in a
    // picture 64 wide gives 54.
    const QPoint offset(((horizontalScrollBar()->value() + area.left()) % w + w) % w, (area.top() % h + h) % h);
    p.drawTiledPixmap(area, m_bkImage, offset);
    return true;
}

void CReportCtrl::paintEvent(QPaintEvent *event)
{
    QPainter p(viewport());
    OnDraw(p, event->rect());
}

void CReportCtrl::OnDraw(QPainter &p, const QRect &clip)
{
    DrawBackground(p, clip, BaseColour());
    m_paintedRows = 0;
    const int rows = m_model.RowCount();
    if (rows == 0) {
        PaintEmptyText(p);
        PaintGrid(p, clip, 0);
        return;
    }
    const int total = m_model.TotalWidth();
    const int left = -horizontalScrollBar()->value();
    int y = 0;
    // Starts at the top row and measures rows above the clip without drawing them; the loop ends
    // once a row would begin below the clip.
    for (int row = FirstRow(); row < rows && y <= clip.bottom(); ++row) {
        const QRect rowRect(left, y, total, RowHeight(row));
        y += rowRect.height();
        if (rowRect.bottom() < clip.top())
            continue;
        DrawRow(p, rowRect, row, row % 2 == 1);
        ++m_paintedRows;
        if (rowRect.height() > m_rowHeight)
            NotifyPreview(p, rowRect.adjusted(0, m_rowHeight, 0, 0), row);
        if (m_model.Style() & RCS_HGRIDLINES) {
            p.setPen(GridPen());
            p.drawLine(rowRect.left(), rowRect.bottom(), rowRect.right(), rowRect.bottom());
        }
        const bool focusCell = (m_model.Style() & RCS_FOCUSCELL) && m_model.FocusedColumn() >= 0;
        // The row gets the focus frame only when no single cell has it, and not while an edit
        // control is open.
        if (m_hasFocus && !m_editor && row == m_model.FocusedRow() && !focusCell) {
            p.setPen(QPen(m_colours[RCC_TEXT], 1, Qt::DotLine));
            p.drawRect(FocusFrame(rowRect));
        }
    }
    // y is now the lower edge of the last row passed, where the grid ends unless it runs to the
    // bottom.
    PaintGrid(p, clip, y);
}

// The owner draws the preview under the row's cells.
void CReportCtrl::NotifyPreview(QPainter &p, const QRect &area, int row)
{
    const int item = m_model.RowToItem(row);
    const ReportModel::Item *record = m_model.ItemRecord(item);
    ReportNotify n;
    n.code = RCN_ITEMPREVIEW;
    n.item = item;
    n.state = record ? record->state : 0;
    n.lParam = m_model.IsOwnerData() ? 0 : m_model.GetItemData(item);
    n.painter = &p;
    n.rect = area;
    // Saved so that pens, fonts or clipping the owner sets do not carry over to the next row.
    p.save();
    Notify(n);
    p.restore();
}

void CReportCtrl::PaintEmptyText(QPainter &p)
{
    if (m_emptyText.isEmpty())
        return;
    const QRect box(0, 2, std::min(viewport()->width(), m_model.TotalWidth()), m_rowHeight);
    p.setFont(font());
    p.setPen(m_colours[RCC_TEXT]);
    p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, p.fontMetrics().elidedText(m_emptyText, Qt::ElideRight, box.width()));
}

// Lines framing the rows and between the columns, down to the last row or,
// with RCS_GRIDTOBOTTOM, to the bottom of the item area.
void CReportCtrl::PaintGrid(QPainter &p, const QRect &clip, int rowsBottom)
{
    const int style = m_model.Style();
    if (!(style & (RCS_HGRIDLINES | RCS_VGRIDLINES)))
        return;
    const bool toBottom = style & RCS_GRIDTOBOTTOM;
    // Without rows and without RCS_GRIDTOBOTTOM this is -1, and then no vertical lines are drawn.
    const int bottom = toBottom ? viewport()->height() - 1 : rowsBottom - 1;
    const int left = -horizontalScrollBar()->value();
    const int right = left + m_model.TotalWidth() - 1;
    p.setPen(GridPen());
    if (bottom >= 0) {
        p.drawLine(left, 0, left, bottom);
        p.drawLine(right, 0, right, bottom);
    }
    if ((style & RCS_HGRIDLINES) && toBottom) {
        // Continues the rows' lines below the list at the plain height: rows ending at 100 with a
        // height of 20 give lines at 119, 139 and so on.
        for (int y = rowsBottom + m_rowHeight - 1; y <= clip.bottom(); y += m_rowHeight)
            p.drawLine(left, y, right, y);
    }
    if (!(style & RCS_VGRIDLINES) || bottom < 0)
        return;
    for (int column = 1; column <= m_model.GetActiveSubItemCount(); ++column) {
        // One pixel before the next column starts, so the line lies inside the column it closes.
        const int x = ColumnLeft(column) - 1;
        if (x > clip.right())
            break;
        p.drawLine(x, 0, x, bottom);
    }
}

QColor CReportCtrl::CellTextColour(const ReportItemInfo &info, bool selected) const
{
    const std::optional<QColor> own = m_model.PaletteColor(info.textColor);
    // Selection colours apply only while the selection is shown, that is with the focus or with
    // RCS_SHOWSELALWAYS. A cell's own colour gives way to them unless RCS_KEEPTEXTCOLOR is set.
    if (selected && (m_hasFocus || (m_model.Style() & RCS_SHOWSELALWAYS))) {
        if (own && (m_model.Style() & RCS_KEEPTEXTCOLOR))
            return *own;
        return m_hasFocus ? m_colours[RCC_SELECTEDTEXT] : m_colours[RCC_SELECTEDTEXTNOFOCUS];
    }
    return own.value_or(m_colours[RCC_TEXT]);
}

// Draws a row's background and cells. The background is chosen in steps where the later one wins:
// base colour, alternate colour for odd rows, the item's own colour, then the selection if it is
// shown.
void CReportCtrl::DrawRow(QPainter &p, const QRect &rowRect, int row, bool odd)
{
    const int item = m_model.RowToItem(row);
    const ReportModel::Item *record = m_model.ItemRecord(item);
    if (!record)
        return;
    const QColor base = BaseColour();
    QColor colour = base;
    if (odd && (m_model.Style() & RCS_ALTROWCOLOR))
        colour = m_model.PaletteColor(0).value_or(base);
    colour = m_model.PaletteColor(record->bkColor).value_or(colour);
    const bool selected = record->state & RCIS_SELECTED;
    const bool showSelection = selected && (m_hasFocus || (m_model.Style() & RCS_SHOWSELALWAYS));
    if (showSelection)
        colour = m_hasFocus ? m_colours[RCC_SELECTION] : m_colours[RCC_SELECTIONNOFOCUS];
    // Kept for DrawImage, which blends images of selected items with it in modes 1 and 3.
    m_rowColour = colour;
    // Rows of the plain colour let the background picture show.
    if (m_bkImage.isNull() || colour != base || row == -1)
        p.fillRect(rowRect, colour);
    QFont f = font();
    f.setBold(record->state & RCIS_BOLD);
    p.setFont(f);
    const int clipRight = viewport()->width();
    for (int column = 0; column < m_model.GetActiveSubItemCount(); ++column) {
        QRect cell = GetCellRect(row, column);
        if (cell.left() > clipRight)
            break;
        int subItem = m_model.ColumnToSubItem(column);
        const ReportTreeNode *node = m_model.GetTreeItem(item);
        if (column == 0 && (record->state & (RCIS_EXPANDED | RCIS_COLLAPSED)))
            DrawTreeButton(p, QRect(cell.left() - m_rowHeight, cell.top(), m_rowHeight, m_rowHeight),
                           record->state & RCIS_EXPANDED);
        const bool span = node && node->span >= 0;
        if (span) {
            subItem = node->span;
            // The spanned text reaches to the end of the row, and the loop stops after drawing it.
            cell.setRight(rowRect.right());
        }
        if (cell.right() < 0)
            continue;
        ReportItemInfo info;
        info.mask = RCIF_TEXT;
        info.item = item;
        info.subItem = subItem;
        m_model.GetItem(info);
        const bool focusedCell = row == m_model.FocusedRow() && column == m_model.FocusedColumn()
            && (row == -1 || (m_model.Style() & RCS_FOCUSCELL));
        // The focused cell goes back to the base colour and is drawn as not selected, so it stands
        // out in a selected row.
        if (focusedCell)
            p.fillRect(cell, base);
        DrawItem(p, cell.adjusted(m_spacing, 0, -m_spacing, 0), info, subItem, showSelection && !focusedCell);
        if (focusedCell && m_hasFocus && !m_editor) {
            p.setPen(QPen(m_colours[RCC_TEXT], 1, Qt::DotLine));
            p.drawRect(FocusFrame(cell));
        }
        if (span)
            break;
    }
}

void CReportCtrl::DrawItem(QPainter &p, const QRect &cellIn, const ReportItemInfo &info, int subItem, bool selected)
{
    if (info.state & RCIS_OWNERDRAW) {
        ReportNotify n;
        n.code = RCN_ITEMDRAW;
        n.item = info.item;
        n.subItem = subItem;
        // The owner gets a copy, so what it changes does not reach the usual drawing that follows
        // when it answers 0.
        ReportItemInfo cell = info;
        n.info = &cell;
        n.painter = &p;
        n.rect = cellIn;
        p.save();
        const int drawn = Notify(n);
        p.restore();
        if (drawn != 0)
            return;
    }
    QRect cell = cellIn;
    // Image, check and text are laid from left to right; each part returns the width it took, and
    // the cell shrinks by that plus a gap before the next.
    const int imageWidth = DrawItemImage(p, cell, info, subItem);
    // A cell whose image found no room shows nothing after it.
    if (info.image >= 0 && imageWidth == 0)
        return;
    if (imageWidth > 0)
        cell.setLeft(cell.left() + imageWidth + m_spacing);
    const int checkWidth = DrawItemCheck(p, cell, info, subItem);
    if (info.check >= 0 && checkWidth == 0)
        return;
    if (checkWidth > 0)
        cell.setLeft(cell.left() + checkWidth + m_spacing);
    DrawItemText(p, cell, info, subItem, selected);
}

// Returns the width taken. A reserved but missing image takes its width with nothing drawn; with
// no image list the size is invalid and has width -1, hence the lower bound of 0.
int CReportCtrl::DrawItemImage(QPainter &p, const QRect &cell, const ReportItemInfo &info, int subItem)
{
    const int width = m_imageSize.width();
    if (info.image < 0)
        return (m_model.SubItem(subItem).format & RCSF_RESERVEIMAGE) ? std::max(0, width) : 0;
    if (width <= 0 || width > cell.width())
        return 0;
    // Centres the image in the row: for a cell from 0 with height 20 the centre is 9, so an image
    // 16 high starts at 9 - 8 + 1 = 2, with 2 pixels free above and below.
    DrawImage(p, QRect(cell.left(), cell.center().y() - m_imageSize.height() / 2 + 1, width, m_imageSize.height()), info);
    return width;
}

int CReportCtrl::DrawItemCheck(QPainter &p, const QRect &cell, const ReportItemInfo &info, int subItem)
{
    if (info.check < 0)
        return (m_model.SubItem(subItem).format & RCSF_RESERVECHECK) ? m_checkSize.width() : 0;
    // A box must be narrower than the room left; one of equal width is not drawn, and DrawItem
    // then leaves out the text as well.
    if (m_checkSize.width() >= cell.width())
        return 0;
    DrawCheck(p, QRect(cell.left(), cell.center().y() - m_checkSize.height() / 2 + 1, m_checkSize.width(), m_checkSize.height()),
              info.check);
    return m_checkSize.width();
}

int CReportCtrl::DrawItemText(QPainter &p, const QRect &cell, const ReportItemInfo &info, int subItem, bool selected)
{
    if (!(info.mask & RCIF_TEXT) || cell.width() < 1)
        return 0;
    const int align = m_model.SubItem(subItem).format & 3;
    const Qt::Alignment alignment = Qt::AlignVCenter | (align == 1 ? Qt::AlignRight : align == 2 ? Qt::AlignHCenter : Qt::AlignLeft);
    p.setPen(CellTextColour(info, selected));
    p.drawText(cell, int(alignment) | Qt::TextSingleLine, p.fontMetrics().elidedText(info.text, Qt::ElideRight, cell.width()));
    return std::min(p.fontMetrics().horizontalAdvance(info.text), cell.width());
}

// The image, then its overlay, each blended as the blend mode and item state ask.
void CReportCtrl::DrawImage(QPainter &p, const QRect &r, const ReportItemInfo &info)
{
    const bool selected = info.state & RCIS_SELECTED;
    const bool focused = info.state & RCIS_FOCUSED;
    QColor colour = m_rowColour;
    int percent = 0;
    // Mode 0 follows the item's own blend flags and the set blend colour. Mode 1 tints selected
    // items by half with the row colour, mode 2 focused ones by a quarter with the background, and
    // mode 3 does both, with selection going first.
    switch (m_blendMode) {
    case 1:
        percent = selected ? 50 : 0;
        break;
    case 2:
        percent = focused ? 25 : 0;
        colour = m_colours[RCC_BACKGROUND];
        break;
    case 3:
        percent = selected ? 50 : focused ? 25 : 0;
        colour = selected ? m_rowColour : m_colours[RCC_BACKGROUND];
        break;
    case 0:
        percent = (info.state & RCIS_BLEND25) ? 25 : (info.state & RCIS_BLEND50) ? 50 : 0;
        colour = m_blendColour;
        break;
    default:
        break;
    }
    for (int image : {info.image, info.overlay}) {
        // A negative index, as for a cell without overlay, or one past the list is skipped.
        if (image >= 0 && image < m_images.size())
            p.drawPixmap(r, Blended(m_images.at(image), r.size(), colour, percent));
    }
}

// Check boxes and radio buttons in the chosen look; states 2, 3, 6 and 7 carry a
// red cross; state images replace the drawing when there are any.
QRect CReportCtrl::DrawCheck(QPainter &p, const QRect &box, int check)
{
    if (!m_stateImages.isEmpty()) {
        if (check < m_stateImages.size())
            m_stateImages.at(check).paint(&p, box);
        return box;
    }
    // 0 to 3 are check boxes and 4 to 7 radio buttons, and the odd ones are on: 7 is a radio
    // button that is on and crossed. Other values draw an empty box.
    const bool known = check >= 0 && check <= 7;
    const bool radio = known && check >= 4;
    const bool on = known && (check == 1 || check == 3 || check == 5 || check == 7);
    const bool cross = known && (check == 2 || check == 3 || check == 6 || check == 7);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, radio);
    // Qt draws an outline one pixel beyond the rectangle's width and height, so it is made smaller
    // to stay inside the box.
    const QRect inner = box.adjusted(0, 0, -1, -1);
    p.setBrush(m_colours[RCC_BACKGROUND]);
    if (m_checkLook == 2) {
        // Sunken: dark edges top-left, light ones bottom-right.
        p.setPen(Qt::NoPen);
        radio ? p.drawEllipse(inner) : p.drawRect(inner);
        p.setPen(m_colours[RCC_SHADOW]);
        p.drawLine(inner.topLeft(), inner.topRight());
        p.drawLine(inner.topLeft(), inner.bottomLeft());
        p.setPen(m_colours[RCC_HIGHLIGHT]);
        p.drawLine(inner.bottomLeft(), inner.bottomRight());
        p.drawLine(inner.topRight(), inner.bottomRight());
    } else {
        p.setPen(m_checkLook == 1 ? m_colours[RCC_TEXT] : m_colours[RCC_SHADOW]);
        radio ? p.drawEllipse(inner) : p.drawRect(inner);
    }
    if (on) {
        p.setPen(Qt::NoPen);
        p.setBrush(m_colours[RCC_TEXT]);
        const QRect mark = box.adjusted(3, 3, -3, -3);
        radio ? p.drawEllipse(mark) : p.drawRect(mark);
    }
    if (cross) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(Qt::red, 2));
        const QRect lines = box.adjusted(1 + (radio ? 1 : 0), 1, -1, -1);
        p.drawLine(lines.topLeft(), lines.bottomRight());
        p.drawLine(lines.topRight(), lines.bottomLeft());
    }
    p.restore();
    return box;
}

QRect CReportCtrl::DrawTreeButton(QPainter &p, const QRect &square, bool expanded)
{
    if (square.right() < square.left())
        return square;
    const int h = square.height();
    const int x = square.left() + h / 2;
    const int y = square.center().y();
    // A 9 by 9 square in shadow colour under one of 7 by 7 leaves a one-pixel frame. The size is
    // fixed and does not grow with the row.
    p.fillRect(QRect(x - 4, y - 4, 9, 9), m_colours[RCC_SHADOW]);
    p.fillRect(QRect(x - 3, y - 3, 7, 7), m_colours[RCC_BACKGROUND]);
    p.setPen(QPen(m_colours[RCC_TEXT], 1));
    p.drawLine(x - 2, y, x + 2, y);
    // The upright stroke turns the minus of an open node into the plus of a closed one.
    if (!expanded)
        p.drawLine(x, y - 2, x, y + 2);
    return square;
}

// ---- selection, keys and mouse ---------------------------------------------------------

void CReportCtrl::SelectRows(int first, int last, bool select, bool keep, bool invert, bool notify)
{
    m_model.SelectRows(first, last, select, keep, invert, notify);
    viewport()->update();
}

// Moves the cell focus by one step, passing over columns marked RCSF_NOFOCUS. To the right it
// stays put when no column can take it; to the left it falls back to -1, which gives the focus to
// the whole row.
void CReportCtrl::MoveFocusColumn(int step)
{
    const int count = m_model.GetActiveSubItemCount();
    int column = m_model.FocusedColumn();
    for (int next = column + step; next >= 0 && next < count; next += step) {
        if (!(m_model.SubItem(m_model.ColumnToSubItem(next)).format & RCSF_NOFOCUS)) {
            column = next;
            break;
        }
        if (step < 0 && next == 0)
            column = -1;
    }
    if (step < 0 && column == m_model.FocusedColumn())
        column = -1;
    m_model.SetFocusedColumn(column);
    if (column >= 0) {
        const int left = ColumnLeft(column) + horizontalScrollBar()->value();
        const int width = m_model.SubItem(m_model.ColumnToSubItem(column)).width;
        const int view = horizontalScrollBar()->value();
        // A column that is not fully in view is scrolled to the left edge.
        if (left < view || left + width > view + viewport()->width())
            horizontalScrollBar()->setValue(left);
    }
    viewport()->update();
}

// Left closes an open node, else goes to the parent, else to the new-item row; Right opens a
// closed node, else goes to its first child. Returning false leaves the key to the cell focus or
// the horizontal scrolling, as Right on a node without children does.
bool CReportCtrl::HandleTreeKey(int key)
{
    const int item = m_model.RowToItem(m_model.FocusedRow());
    ReportTreeNode *node = m_model.GetTreeItem(item);
    if (!m_model.IsTreeMode() || m_model.FocusedColumn() >= 0 || item < 0 || !node)
        return false;
    if (key == Qt::Key_Left) {
        if (node->firstChild && node->expanded) {
            Expand(node, 0);
        } else if (ReportTreeNode *parent = m_model.GetNextTreeItem(node, 3)) {
            SelectRows(m_model.GetRowOfItem(parent->item), m_model.GetRowOfItem(parent->item), true, false, false, true);
            EnsureVisible(parent->item, true);
        } else if (m_model.Style() & RCS_NEWITEMROW) {
            SelectRows(-1, -1, true, false, false, true);
        }
        return true;
    }
    if (!node->firstChild)
        return false;
    if (node->expanded) {
        const int row = m_model.GetRowOfItem(node->firstChild->item);
        SelectRows(row, row, true, false, false, true);
        EnsureVisible(node->firstChild->item, true);
    } else {
        Expand(node, 1);
    }
    return true;
}

void CReportCtrl::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const int focused = m_model.FocusedRow();
    ReportNotify n;
    n.code = RCN_KEYDOWN;
    n.keys = key;
    n.item = m_model.RowToItem(focused);
    n.subItem = m_model.ColumnToSubItem(m_model.FocusedColumn());
    n.lParam = m_model.GetItemData(n.item);
    m_typeToEdit = false;
    // Here a non-zero answer hands the key to the base class and the list does nothing with it.
    if (Notify(n) != 0) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const int rows = m_model.RowCount();
    const int anchor = m_model.Anchor();
    // Ctrl moves the focus without selecting, Shift selects from the anchor to the target and
    // leaves the anchor, and a plain key selects the target alone and makes it the anchor.
    auto moveTo = [&](int target) {
        if (ctrl) {
            SelectRows(target, target, false, false, false, true);
            m_model.SetAnchor(target);
        } else if (shift) {
            SelectRows(target, anchor, true, false, false, true);
        } else {
            m_model.SetAnchor(target);
            SelectRows(target, target, true, false, false, true);
        }
    };
    switch (key) {
    case Qt::Key_Escape:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    case Qt::Key_Space:
        // Adds the focused row to the selection; with Ctrl the row's state is inverted instead.
        SelectRows(focused, focused, true, true, ctrl, true);
        return;
    case Qt::Key_PageUp: {
        if (rows == 0)
            return;
        // The first press goes to the top row of the page and the next one scrolls. With 10 rows
        // from 20 and the focus on 25, the focus goes to 20, then the page moves to 10 and the
        // focus with it.
        if (focused == FirstRow())
            ScrollToRow(std::max(0, FirstRow() - std::max(1, FittingRows(FirstRow()))));
        moveTo(std::min(FirstRow(), LastFittingRow()));
        return;
    }
    case Qt::Key_PageDown: {
        if (rows == 0)
            return;
        // The same towards the end: from 25 the focus goes to 29, then the page starts at 30 and
        // the focus lands on 39.
        if (focused == LastFittingRow())
            ScrollToRow(FirstRow() + std::max(1, FittingRows(FirstRow())));
        moveTo(LastFittingRow());
        return;
    }
    case Qt::Key_Home:
        if (rows == 0)
            return;
        ScrollToRow(0);
        if (!shift)
            m_model.SetAnchor(0);
        // With Shift the anchor was left alone, so this selects from row 0 to it. With Ctrl
        // nothing is selected and just the focus moves.
        SelectRows(0, m_model.Anchor(), !ctrl, false, false, true);
        return;
    case Qt::Key_End:
        if (rows == 0)
            return;
        ScrollToRow(rows - 1);
        if (!shift)
            m_model.SetAnchor(rows - 1);
        SelectRows(rows - 1, m_model.Anchor(), !ctrl, false, false, true);
        return;
    case Qt::Key_Up:
        // From row 0 the focus can go up to the new-item row, but only when the style shows one.
        if (focused > 0 || (focused == 0 && (m_model.Style() & RCS_NEWITEMROW))) {
            moveTo(focused - 1);
            EnsureVisible(m_model.RowToItem(focused - 1), true);
        }
        return;
    case Qt::Key_Down: {
        int from = focused;
        // Without a new-item row, a missing focus of -2 is treated as -1, so Down lands on row 0.
        if (from < 0 && !(m_model.Style() & RCS_NEWITEMROW))
            from = -1;
        if (from < rows - 1) {
            moveTo(from + 1);
            EnsureVisible(m_model.RowToItem(from + 1), true);
        }
        return;
    }
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (HandleTreeKey(key))
            return;
        if (m_model.Style() & RCS_FOCUSCELL) {
            MoveFocusColumn(key == Qt::Key_Left ? -1 : 1);
            return;
        }
        horizontalScrollBar()->triggerAction(key == Qt::Key_Left ? QAbstractSlider::SliderSingleStepSub
                                                                 : QAbstractSlider::SliderSingleStepAdd);
        return;
    default:
        // Typing starts an edit in the focused cell, and the typed character goes along as the key
        // so that it is not lost. Combinations with Ctrl are kept out.
        m_typeToEdit = !ctrl;
        if (m_typeToEdit && KeyCode(event) >= 32 && m_model.FocusedColumn() >= 0
            && (focused == -1 || (m_model.Style() & RCS_FOCUSCELL))
            && BeginEdit(focused, m_model.FocusedColumn(), KeyCode(event)))
            return;
        QAbstractScrollArea::keyPressEvent(event);
    }
}

void CReportCtrl::mousePressEvent(QMouseEvent *event)
{
    // Taking the focus makes an open editor finish, so its text is stored before the selection
    // moves.
    setFocus(Qt::MouseFocusReason);
    ReportHitTestInfo hit;
    hit.point = event->position().toPoint();
    HitTest(hit);
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    ReportNotify n;
    n.keys = int(event->modifiers());
    n.x = hit.point.x();
    n.y = hit.point.y();
    n.flags = hit.flags;
    n.node = hit.node;
    n.item = hit.item;
    n.subItem = hit.subItem;
    if (event->button() == Qt::RightButton) {
        n.code = RCN_ITEMRCLICK;
        if (Notify(n) == 0 && hit.row >= -1 && hit.item >= -1 && !ctrl && !shift) {
            m_model.SetAnchor(hit.row);
            SelectRows(hit.row, hit.row, true, false, false, true);
        }
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    if ((hit.flags & RCHT_ONBUTTON) && hit.node) {
        n.code = RCN_ITEMEXPANDING;
        // If the owner refuses the expanding, the press is handled as an ordinary click on the
        // row.
        if (Notify(n) == 0) {
            Expand(hit.node, 2);
            n.code = RCN_ITEMEXPANDED;
            Notify(n);
            return;
        }
    }
    n.code = RCN_ITEMCLICK;
    if (Notify(n) != 0)
        return;
    // Read before the focus moves: the test at the end needs to know whether this cell already had
    // the focus.
    const int oldRow = m_model.FocusedRow();
    const int oldColumn = m_model.FocusedColumn();
    const bool focusable = hit.column >= 0 && !(m_model.SubItem(hit.subItem).format & RCSF_NOFOCUS);
    m_model.SetFocusedColumn((m_model.Style() & RCS_FOCUSCELL) && focusable ? hit.column : -1);
    if (hit.item < -1) {
        viewport()->update();
        return;
    }
    const int r = hit.row;
    if (shift && !ctrl) {
        // Shift selects the range from the anchor and leaves the anchor; Ctrl inverts the one row;
        // both together add the range to the selection. The two forms with Ctrl make the row the
        // new anchor.
        SelectRows(r, m_model.Anchor(), true, false, false, true);
    } else if (ctrl && !shift) {
        SelectRows(r, r, true, true, true, true);
        m_model.SetAnchor(r);
    } else if (ctrl && shift) {
        SelectRows(r, m_model.Anchor(), true, true, false, true);
        m_model.SetAnchor(r);
    } else {
        SelectRows(r, r, true, false, false, true);
        m_model.SetAnchor(r);
        const int column = m_model.FocusedColumn();
        // The first click on a cell focuses it and a second one edits it. The key 1 marks a start
        // by mouse, for which the combo's PlaceCaret inserts nothing.
        if (r == oldRow && column == oldColumn && column >= 0 && (r == -1 || (m_model.Style() & RCS_FOCUSCELL)))
            BeginEdit(r, column, 1);
    }
}

void CReportCtrl::mouseReleaseEvent(QMouseEvent *event)
{
    // A click acts on the press; its release is taken here so that it does not
    // reach the widgets around the list.
    event->accept();
}

void CReportCtrl::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (m_model.GetItemCount() == 0 || event->button() != Qt::LeftButton)
        return;
    ReportHitTestInfo hit;
    hit.point = event->position().toPoint();
    HitTest(hit);
    ReportNotify n;
    n.code = RCN_ITEMDBLCLICK;
    n.x = hit.point.x();
    n.y = hit.point.y();
    n.flags = hit.flags;
    n.node = hit.node;
    n.item = hit.item;
    n.subItem = hit.subItem;
    // A double click on the tree button is left out, because its first press has already toggled
    // the node.
    if (Notify(n) != 0 || !hit.node || !hit.node->firstChild || (hit.flags & RCHT_ONBUTTON))
        return;
    Expand(hit.node, 2);
    n.code = RCN_ITEMEXPANDED;
    Notify(n);
}

void CReportCtrl::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    if (m_wheelLines == -1) {
        // A notch of the wheel is 120 units, and in this mode each full notch moves one page.
        const int pages = delta / 120;
        for (int i = 0; i < std::abs(pages); ++i)
            pages > 0 ? ScrollPageUp() : ScrollPageDown();
    } else {
        SettleScroll();
        // With 3 lines set, a turn of 120 from row 50 gives 47 and one of -240 gives 56; a fine
        // turn of 40 still moves one row. The 64-bit product cannot overflow, whatever line count
        // the settings hold.
        const qint64 lines = qint64(m_wheelLines) * delta / 120;
        const qint64 target = std::clamp<qint64>(FirstRow() - lines, 0, verticalScrollBar()->maximum());
        verticalScrollBar()->setValue(int(target));
    }
    event->accept();
}

void CReportCtrl::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    m_hasFocus = true;
    viewport()->update();
}

void CReportCtrl::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    const QWidget *now = QApplication::focusWidget();
    // The control still counts as focused while the focus is in a child such as an editor, so the
    // selection keeps its focused colours.
    if (!now || !isAncestorOf(now))
        m_hasFocus = false;
    if (now != m_tip)
        m_tip->Hide();
    viewport()->update();
}

void CReportCtrl::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        SetDefaultColors();
        viewport()->update();
        m_newRow->update();
    }
    if (event->type() == QEvent::FontChange) {
        // The header's font goes first, because its size hint gives the header height. The row
        // height follows, since LayoutHeader needs it for the new-item band.
        m_header->setFont(font());
        UpdateRowHeight();
        LayoutHeader();
        Refresh();
    }
}

// ---- operations that repaint -------------------------------------------------------------

bool CReportCtrl::SortItems(int subItem, bool ascending)
{
    EndEdit(true);
    const bool sorted = m_model.SortItems(subItem, ascending);
    // In a flat list the view goes to the focused row as numbered after the sort; a tree keeps its
    // scroll position.
    if (sorted && m_model.FocusedRow() >= 0 && !m_model.IsTreeMode())
        ScrollToRow(m_model.FocusedRow());
    Refresh();
    return sorted;
}

bool CReportCtrl::SetItemCount(int count)
{
    // Read before the count changes, since the top row is to be kept as far as the new range
    // allows.
    const int first = FirstRow();
    if (!m_model.IsOwnerData() || count < 0)
        return false;
    // An editor on an item that is about to vanish is closed without storing. Without an edit
    // m_editItem is -2, which no valid count reaches.
    if (m_editItem >= count)
        EndEdit(false);
    m_model.SetItemCount(count);
    UpdateScrollBars();
    // From 1000 items with 400 on top down to 50 items, this asks for row 50, and the bar limits
    // it to the last page, row 40 when 10 fit.
    ScrollToRow(std::min(count, first));
    m_newRow->update();
    viewport()->update();
    return true;
}

// The callers here pass 0 to close, 1 to open and 2 for a click that switches the state. The
// refresh comes before SettlePage, which needs the scroll range of the new rows.
bool CReportCtrl::Expand(ReportTreeNode *node, int code)
{
    EndEdit(true);
    const bool done = m_model.Expand(node, code);
    Refresh();
    SettlePage();
    return done;
}

void CReportCtrl::CopyToClipboard() const
{
    const QString text = m_model.ClipboardText();
    // With nothing to copy the clipboard is emptied, so a later paste does not bring up older
    // text.
    if (text.isEmpty())
        QGuiApplication::clipboard()->clear();
    else
        QGuiApplication::clipboard()->setText(text);
}

// ---- in-place editing ------------------------------------------------------------------------

void CReportCtrl::PreShowTip(ReportItemInfo &)
{
}

void CReportCtrl::mouseMoveEvent(QMouseEvent *event)
{
    if (!ShowTipAt(event->position().toPoint()) && m_tip->isVisible())
        m_tip->Hide();
    QAbstractScrollArea::mouseMoveEvent(event);
}

// Shows the tip for the cell under the pointer. A false result makes mouseMoveEvent hide a tip
// still shown from another cell. Without the focus, with a button down or during an edit there is
// none.
bool CReportCtrl::ShowTipAt(const QPoint &point)
{
    const bool buttons = QGuiApplication::mouseButtons() != Qt::NoButton;
    if (!m_hasFocus || buttons || !(m_model.Style() & RCS_TIPS) || m_editor || m_combo)
        return false;
    ReportHitTestInfo hit;
    hit.point = point;
    if (HitTest(hit) < 0 || !(hit.flags & RCHT_ONTEXT))
        return false;
    ReportItemInfo info;
    info.mask = RCIF_TEXT | RCIF_STATE | RCIF_IMAGE | RCIF_CHECK;
    info.item = hit.item;
    info.subItem = hit.subItem;
    if (!m_model.GetItem(info) || info.text.isEmpty())
        return false;
    // Rebuilds the area the text was drawn in: the cell without its side gaps, then without the
    // image and the check if the cell has them.
    QRect text = hit.rect.adjusted(m_spacing, 0, -m_spacing, 0);
    if (info.image >= 0)
        text.setLeft(text.left() + m_imageSize.width() + m_spacing);
    if (info.check >= 0)
        text.setLeft(text.left() + m_checkSize.width() + m_spacing);
    // Passed by reference, so a change made there to the text or the bold state shows in the tip.
    PreShowTip(info);
    QFont f = font();
    f.setBold(info.state & RCIS_BOLD);
    return m_tip->Show(text, info.text, &f);
}

// Starts an edit unless there is no such row or column, an editor is already open, or the cell is
// read-only, out of view or refused by the owner. The result tells the key handler whether the
// typed character was used.
bool CReportCtrl::BeginEdit(int row, int column, int key)
{
    if (row == -2 || column < 0 || (row == -1 && !(m_model.Style() & RCS_NEWITEMROW)) || m_editor || m_combo)
        return false;
    m_editItem = m_model.RowToItem(row);
    m_editSubItem = m_model.ColumnToSubItem(column);
    ReportItemInfo info;
    info.mask = RCIF_TEXT;
    info.item = m_editItem;
    info.subItem = m_editSubItem;
    if (!m_model.GetItem(info) || (info.state & RCIS_READONLY))
        return false;
    const QRect cell = GetCellRect(row, column);
    if (cell.isNull())
        return false;
    ReportNotify n;
    n.code = RCN_BEGINEDIT;
    n.item = m_editItem;
    n.subItem = m_editSubItem;
    n.key = key;
    n.text = info.text;
    n.lParam = info.lParam;
    // The owner may answer with its own combo editor in n.editor; it is
    // placed and ended like the edit.
    const int answer = Notify(n);
    auto *combo = qobject_cast<CReportComboCtrl *>(n.editor);
    // The view owns a combo the owner handed over, so it is deleted when the edit does not start.
    if (answer != 0 || !(info.mask & RCIF_TEXT)) {
        delete combo;
        return false;
    }
    if (combo)
        return StartCombo(combo, row == -1 ? cell.translated(0, NewItemBand()) : cell, info.text, key);
    // The new-item row lies outside the item area, in its own strip.
    QWidget *host = row == -1 ? m_newRow : viewport();
    // Moves the new-item cell from its negative y down into the strip: with a band of 26, -26
    // becomes 0.
    const QRect placed = row == -1 ? cell.translated(0, NewItemBand()) : cell;
    auto *editor = new CReportEditCtrl(m_editItem, m_editSubItem, n.button, host);
    QFont f = font();
    f.setBold(info.state & RCIS_BOLD);
    editor->setFont(f);
    editor->Place(placed.adjusted(m_spacing, 0, -m_spacing, 0));
    editor->setText(info.text);
    editor->PlaceCaret(key);
    connect(editor, &CReportEditCtrl::ended, this, &CReportCtrl::OnEditEnded);
    connect(editor, &CReportEditCtrl::buttonPressed, this, &CReportCtrl::OnEditButton);
    // Set before the editor is shown and focused, so that painting leaves out the focus frame and
    // OnEditEnded recognises the sender.
    m_editor = editor;
    editor->show();
    editor->setFocus(Qt::OtherFocusReason);
    return true;
}

bool CReportCtrl::StartCombo(CReportComboCtrl *combo, const QRect &cell, const QString &text, int key)
{
    // Changing the parent hides a widget in Qt, which is why show is called again below.
    combo->setParent(m_editItem == -1 ? m_newRow : viewport());
    combo->setFont(font());
    combo->setGeometry(cell.adjusted(m_spacing, 0, -m_spacing, 0));
    // The cell's text picks the matching choice. A text that is not in the list can be kept only
    // by an editable combo.
    const int index = combo->findText(text);
    if (index >= 0)
        combo->setCurrentIndex(index);
    else if (combo->isEditable())
        combo->setEditText(text);
    combo->PlaceCaret(key);
    connect(combo, &CReportComboCtrl::ended, this, &CReportCtrl::OnComboEnded);
    m_combo = combo;
    combo->show();
    combo->setFocus(Qt::OtherFocusReason);
    return true;
}

void CReportCtrl::OnEditEnded(CReportEditCtrl *editor)
{
    // A signal from an editor that EndEdit has already let go is ignored.
    if (editor != m_editor)
        return;
    EndEditWith(editor->LastKey(), editor->text(), editor->HasButton(), editor);
}

void CReportCtrl::OnComboEnded(CReportComboCtrl *combo)
{
    if (combo != m_combo)
        return;
    EndEditWith(combo->LastKey(), combo->currentText(), false, combo);
}

void CReportCtrl::EndEditWith(int key, const QString &text, bool button, QObject *editor)
{
    ReportNotify n;
    n.code = RCN_ENDEDIT;
    n.item = m_editItem;
    n.subItem = m_editSubItem;
    n.key = key;
    n.text = text;
    n.button = button;
    n.editor = editor;
    const bool refused = Notify(n) != 0;
    // n.key is read after the owner has seen the record, so an owner that sets it to 27, the
    // Escape code, cancels the edit just as the user would.
    EndEdit(!refused && n.key != 27);
}

void CReportCtrl::OnEditButton(CReportEditCtrl *editor)
{
    ReportNotify n;
    n.code = RCN_EDITBUTTON;
    n.item = editor->Item();
    n.subItem = editor->SubItem();
    n.button = true;
    n.editor = editor;
    n.text = editor->text();
    // The answer 1 means the owner put a new text into the record; other answers leave the
    // editor's text alone.
    if (Notify(n) == 1)
        editor->setText(n.text);
    editor->setFocus(Qt::OtherFocusReason);
}

// Closes whichever editor is open and does nothing without one, so code that is about to move
// cells can call it freely. With commit the text goes to the model, cut to 255 characters; with
// owner data it is not stored here.
void CReportCtrl::EndEdit(bool commit)
{
    QWidget *editor = m_editor ? static_cast<QWidget *>(m_editor) : static_cast<QWidget *>(m_combo);
    if (!editor)
        return;
    const QString text = m_editor ? m_editor->text() : m_combo->currentText();
    // Both pointers are cleared before the model is touched, so a call that comes back here during
    // the store or the closing finds no editor and returns.
    m_editor = nullptr;
    m_combo = nullptr;
    if (commit && !(m_model.Style() & RCS_OWNERDATA))
        m_model.SetItemText(m_editItem, m_editSubItem, text.left(255));
    // The owner may have taken the edited text: show its answer, not the cached one.
    if (m_model.Style() & RCS_OWNERDATA)
        m_model.CacheDrop(m_editItem);
    // Asked before the editor closes, because closing moves the focus elsewhere.
    const QWidget *focused = QApplication::focusWidget();
    const bool hadFocus = focused && (focused == editor || editor->isAncestorOf(focused));
    // The end is already being handled; without this, the focus lost in closing would report it
    // again.
    editor->blockSignals(true);
    editor->close();
    // The list takes the focus back only if the editor had it, so an edit ended by a click in
    // another widget does not pull the focus away from there.
    if (hadFocus)
        setFocus(Qt::OtherFocusReason);
    else if (!hasFocus())
        m_hasFocus = false;
    // Back to the values that mean no edit; SetItemCount compares m_editItem with the new count.
    m_editItem = -2;
    m_editSubItem = -1;
    viewport()->update();
}
