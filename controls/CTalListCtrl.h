#pragma once

#include <QTreeWidget>

class ITalInterface;

// What the owner of a list fills in to show a tip for an item.
struct ListTipRequest
{
    int index = -1;
    QString text;
};

// List with hot tracking, one-click activation and item tips supplied by
// an owner (asked with its id as sender, code 0, a ListTipRequest).
class CTalListCtrl : public QTreeWidget
{
    Q_OBJECT

public:
    explicit CTalListCtrl(QWidget *parent = nullptr);

    bool Setup(ITalInterface *owner, int id, bool tips, const QSize &smallIconSize = QSize());
    bool SelectItem(int item);
    void ClearSelection();
    int GetSelectedItem() const;
    int HoveredItem() const { return m_hovered; }

protected:
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    ITalInterface *m_owner = nullptr;
    int m_id = 0;
    int m_remembered = -1;
    int m_hovered = -1;
    bool m_tips = false;
};
