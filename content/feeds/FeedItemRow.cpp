#include "content/feeds/FeedItemRow.h"

QVariant FeedItemRow::data(int column, int role) const
{
    if (column != 0)
        return QTreeWidgetItem::data(column, role);
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        // A text set on the row itself wins over the item's title.
        const QVariant own = QTreeWidgetItem::data(column, role);
        return own.isValid() ? own : QVariant(m_title);
    }
    if (role == Qt::DecorationRole && parent())
        return parent()->data(0, ItemIconRole);
    return QTreeWidgetItem::data(column, role);
}
