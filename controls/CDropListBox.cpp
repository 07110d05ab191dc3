/*
 * Shows the drop-down's rows and reports the chosen one to the owning combo box. Each row exists
 * twice, as a QListWidget item and as a ListItem record under the same index, and the delegate
 * paints from the record. Mouse moves set the current row, and a release hands that row to the
 * owner and then asks it to close the drop-down. Both requests are queued.
 */
#include "controls/CDropListBox.h"

#include "controls/CAutoComboBoxCtrl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace {

// Paints a row from its ListItem, with an optional tick column at the left, and gives each row the
// height that the list also uses for its own row arithmetic.
class DropRowDelegate : public QStyledItemDelegate
{
public:
    explicit DropRowDelegate(CDropListBox *list) : QStyledItemDelegate(list), m_list(list) {}

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return QSize(10, m_list->RowHeight());
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const ListItem &item = m_list->Item(index.row());
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette &pal = option.palette;
        QRect rect = option.rect;
        if (m_list->CtrlStyle() & CAutoComboBoxCtrl::ACBS_CHECKBOXES) {
            // The tick column is a square as high as the row. For a row 18 high at 0,0 the tick
            // runs through (4,8), (7,13) and (13,4), and the text area starts at 14, right after
            // it.
            const QRect box(rect.left(), rect.top(), rect.height(), rect.height());
            if (item.checked) {
                painter->save();
                painter->setPen(QPen(pal.color(QPalette::Text), 2));
                const QRect r = box.adjusted(4, 4, -4, -4);
                painter->drawPolyline(QPolygon({QPoint(r.left(), r.center().y()), QPoint(r.center().x() - 1, r.bottom()),
                                                QPoint(r.right(), r.top())}));
                painter->restore();
            }
            rect.setLeft(rect.left() + rect.height() - 4);
        }
        QColor text = pal.color(QPalette::Text);
        // A row that is both selected and disabled gets no fill, so it never looks chosen.
        if (!selected) {
            painter->fillRect(rect, pal.color(QPalette::Base));
        } else if (!item.disabled) {
            painter->fillRect(rect, pal.color(QPalette::Highlight));
            text = pal.color(QPalette::HighlightedText);
        }
        if (item.disabled)
            text = pal.color(QPalette::Disabled, QPalette::Text);
        painter->save();
        painter->setPen(text);
        painter->drawText(rect.adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, item.text);
        painter->restore();
    }

private:
    CDropListBox *m_list;
};

} // namespace

CDropListBox::CDropListBox(CAutoComboBoxCtrl *owner, QWidget *parent)
    : QListWidget(parent)
    , m_owner(owner)
{
    setItemDelegate(new DropRowDelegate(this));
    // Without tracking, move events would come only while a button is held, and the selection
    // could not follow the cursor.
    setMouseTracking(true);
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Scrolling by item makes the scroll bar's value a row number, which SetTopRow, GetTopRow and
    // GetBottomRow rely on. The built-in bars are hidden but still hold the position.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFocusPolicy(Qt::NoFocus);
    if (owner && owner->GetFont())
        setFont(*owner->GetFont());
}

int CDropListBox::RowHeight() const
{
    return fontMetrics().height() + 2;
}

int CDropListBox::AddItem(const ListItem &item)
{
    // The record goes in before the row, so Item is valid for each row the view knows; SetItems
    // clears in the opposite order for the same reason.
    m_items.append(item);
    addItem(item.text);
    return count() - 1;
}

void CDropListBox::SetItems(const ListItems &items)
{
    clear();
    m_items.clear();
    for (const ListItem &item : items)
        AddItem(item);
}

bool CDropListBox::IsRowDisabled(int row) const
{
    return row >= 0 && row < m_items.size() && m_items.at(row).disabled;
}

// Skips disabled rows in the direction of travel. With row 4 current, asking for a disabled row 2
// tries 1, then 0; without a current row the search goes down. If no enabled row is found, the
// selection stays and the disabled row asked for is returned. A row out of range gives -1.
int CDropListBox::SelectRow(int row)
{
    const int current = currentRow();
    int target = row;
    if (IsRowDisabled(target)) {
        const int step = (current >= 0 && target < current) ? -1 : 1;
        int probe = target;
        while (probe >= 0 && probe < count() && IsRowDisabled(probe))
            probe += step;
        if (probe >= 0 && probe < count())
            target = probe;
    }
    if (IsRowDisabled(target))
        return target;
    if (target < 0 || target >= count())
        return -1;
    setCurrentRow(target);
    return target;
}

void CDropListBox::SetTopRow(int row)
{
    verticalScrollBar()->setValue(row);
}

int CDropListBox::GetTopRow() const
{
    return verticalScrollBar()->value();
}

int CDropListBox::GetBottomRow() const
{
    // Top row plus the whole rows that fit: top 3, height 100 and rows of 18 give 8. The result is
    // not limited to the last row.
    return GetTopRow() + viewport()->height() / qMax(1, RowHeight());
}

void CDropListBox::mouseMoveEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && index.row() != currentRow() && !IsRowDisabled(index.row()))
        setCurrentRow(index.row());
    QListWidget::mouseMoveEvent(event);
}

void CDropListBox::mousePressEvent(QMouseEvent *event)
{
    // The choice is made on release; a press only must not move the rows.
    event->accept();
}

void CDropListBox::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // A release over a disabled row leaves the drop-down open. One beyond the rows still chooses
    // the current row, if there is one.
    const QModelIndex under = indexAt(event->position().toPoint());
    if (under.isValid() && IsRowDisabled(under.row()))
        return;
    const int row = currentRow();
    if (row >= 0 && IsRowDisabled(row))
        return;
    if (!m_owner)
        return;
    // Queued calls run after this handler has returned, so the owner may hide or delete the list
    // in them. They run in the order posted: the choice first, then the closing.
    if (row >= 0)
        QMetaObject::invokeMethod(m_owner, [owner = m_owner, row] { owner->OnSelectItem(row); }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(m_owner, [owner = m_owner] { owner->OnCloseDropDown(); }, Qt::QueuedConnection);
}
