#pragma once

#include "controls/CEnTabCtrl.h"
#include "platform/MessageReceiver.h"

#include <QIcon>
#include <QList>

class ITalInterface;

// The tab strip of a side-panel container: one tab per page, with the
// page's picture and label. It asks its owner (ITalInterface, sender its
// id) for what it cannot know:
//   0 the selection changed;
//   1 a right click on the strip;
//   2 a tip for the tab at the MessageCode::CTipMsg's index (0: filled);
//   3 a drag of one tab over another, data a pair of ints (0: moved).
// The tips show in the program's own tip, which sees every mouse message
// of the strip. Message PendingMove runs the move of a drag in progress
// again, towards the tab last under the pointer.
class CPanelTab : public CEnTabCtrl, public Platform::MessageReceiver
{
    Q_OBJECT

public:
    // Where the tabs sit.
    enum Placement : int { TabsTop = 10, TabsBottom = 11, TabsLeft = 12, TabsRight = 13 };
    enum Request : int { SelectionChanged = 0, RightClick = 1, TabTip = 2, TabMoved = 3 };
    enum : quint32 { PendingMove = 2128 };
    // The picture a page gets when it has none of its own.
    static constexpr int DefaultImage = 3;
    // Tab labels are at most this long.
    static constexpr int LabelLength = 30;

    explicit CPanelTab(QWidget *parent = nullptr);

    bool Create(QWidget *parent, ITalInterface *owner, int placement, int id);
    void SetPlacement(int placement);
    int GetPlacement() const { return m_placement; }
    int GetId() const { return m_id; }

    // Appends the picture; a null icon adds nothing. Answers its index, -1 for none.
    int AddIcon(const QIcon &icon);
    QIcon Image(int index) const { return Images().value(index); }
    int ImageCount() const { return int(Images().size()); }
    const QList<QIcon> &Images() const;

    // A label as a tab shows it: without the address's scheme and "www.",
    // cut to length with "...", trimmed.
    static QString FormatLabel(const QString &text, int length = LabelLength);

    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override;

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    int Ask(int code, void *data = nullptr);
    void ShowTabTip(const QPoint &point, const QPoint &globalPoint);
    void MoveToHover();

    ITalInterface *m_owner = nullptr;
    int m_id = 0;
    int m_placement = TabsTop;
    // Read when first asked for: a strip made at start shows its pictures
    // only once its pages come.
    mutable QList<QIcon> m_images;
    int m_dragSource = -1;
    int m_hover = -1;
    int m_lastMoved = -1;
    bool m_buttonDown = false;
    bool m_moving = false;
};
