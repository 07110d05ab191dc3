#pragma once

#include <QString>
#include <QTreeWidgetItem>

// One item of a feed on the feeds tree. A feed may hold a hundred thousand
// items: the row keeps only its title, shared with the feed's item, and
// shows the picture its feed's node holds for its items, so a new site icon
// is set once on the feed and not on every row.
class FeedItemRow : public QTreeWidgetItem
{
public:
    static constexpr int RowType = QTreeWidgetItem::UserType + 1;
    // The role of the feed's node that holds its items' picture.
    static constexpr int ItemIconRole = Qt::UserRole + 2;

    explicit FeedItemRow(const QString &title) : QTreeWidgetItem(RowType), m_title(title) {}

    QVariant data(int column, int role) const override;

private:
    QString m_title;
};
