#pragma once

#include <QTreeWidget>

class ITalInterface;
class QTreeWidgetItem;

// The feeds panel's tree: a feed per top node, its items below. A left
// click opens an item in the active window, a right click asks for the
// menu, and hovering shows the node's description as a tip while the side
// panels are docked. It asks its owner through ITalInterface.
class CRSSTreeCtrl : public QTreeWidget
{
    Q_OBJECT

public:
    // Codes of the owner's Invoke.
    enum Code : int { DescribeCode = 1, OpenCode = 2, MenuCode = 3 };
    // The data of Describe: the node, and the text the owner fills.
    struct DescribeRequest
    {
        QTreeWidgetItem *node = nullptr;
        QString text;
        bool shorten = false;
        bool html = false;
    };
    // The data of Menu: a point in the tree's viewport.
    using MenuPoint = QPoint;

    static constexpr int Id = 1263;
    // The node pictures: a feed and an item (or error line).
    enum Image : int { ItemImage = 4, FeedImage = 5 };

    explicit CRSSTreeCtrl(QWidget *parent = nullptr);

    void SetOwner(ITalInterface *owner) { m_owner = owner; }
    // The node's description from the owner; empty when it has none.
    QString Describe(QTreeWidgetItem *node, bool shorten, bool html) const;
    // Shows the hover tip of the node under the viewport point; false when none shows.
    bool ShowTipAt(const QPoint &point);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    ITalInterface *m_owner = nullptr;
    // The node whose tip was asked for last, so moving within it asks no more.
    QTreeWidgetItem *m_tipNode = nullptr;
};
