#pragma once

#include "controls/ListItem.h"

#include <QListWidget>

class CAutoComboBoxCtrl;

// The rows of the auto-complete drop-down: the selection follows the
// cursor, releasing the button over a row chooses it, disabled rows can
// neither be selected nor chosen.
class CDropListBox : public QListWidget
{
    Q_OBJECT

public:
    explicit CDropListBox(CAutoComboBoxCtrl *owner, QWidget *parent = nullptr);

    int AddItem(const ListItem &item);
    // The rows given anew: none is current and the first shows at the top.
    void SetItems(const ListItems &items);
    const ListItem &Item(int row) const { return m_items.at(row); }
    bool IsRowDisabled(int row) const;
    int SelectRow(int row);
    void SetTopRow(int row);
    int GetTopRow() const;
    int GetBottomRow() const;
    void SetCtrlStyle(int flags) { m_style = flags; }
    int CtrlStyle() const { return m_style; }
    int RowHeight() const;

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    CAutoComboBoxCtrl *m_owner;
    ListItems m_items;
    int m_style = 0;
};
