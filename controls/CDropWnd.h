#pragma once

#include "controls/ListItem.h"

#include <QRect>
#include <QWidget>

class CAutoComboBoxCtrl;
class CDropListBox;
class CDropScrollBar;
class QSizeGrip;

// The auto-complete combo box's drop-down: a frameless top-most window with
// its rows, a scroll bar and a size grip. It chooses its own place below
// (or, short of room, above) the combo box. A click outside it closes it.
class CDropWnd : public QWidget
{
    Q_OBJECT

public:
    struct GeometryInput
    {
        QRect combo;      // the combo box's window rectangle, screen coordinates
        int clientWidth = 0;
        int rowHeight = 1;
        int itemCount = 0;
        int rowLimit = -1;
        int minRowsBelow = 5;
        QRect screen;     // the whole screen
        int scrollExtent = 16;
    };

    CDropWnd(CAutoComboBoxCtrl *owner, const ListItems &items, int styleFlags);
    ~CDropWnd() override;

    // Builds the rows and places the window; it is shown by the caller.
    void Create();
    // New rows for the window as it stands, which takes the place they need.
    void SetItems(const ListItems &items);
    // The window again for a new opening: its style and rows as if new.
    void Reuse(const ListItems &items, int styleFlags);

    static QRect ComputeGeometry(const GeometryInput &in);

    CDropListBox *List() const { return m_list; }
    CDropScrollBar *ScrollBar() const { return m_scrollBar; }
    const ListItems &Items() const { return m_items; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CloseUp();
    QRect Placement() const;

    CAutoComboBoxCtrl *m_owner;
    ListItems m_items;
    int m_style;
    CDropListBox *m_list = nullptr;
    CDropScrollBar *m_scrollBar = nullptr;
    QSizeGrip *m_grip = nullptr;
};
