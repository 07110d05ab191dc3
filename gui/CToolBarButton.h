#pragma once

#include <QToolButton>

class QMenu;
class QTimer;

// One button of a CToolBarEx. A drop-down button has a separate arrow; a
// whole drop-down button opens its menu from anywhere on it. The menus are
// the owner's: the button only reports where it was pressed.
class CToolBarButton : public QToolButton
{
    Q_OBJECT
public:
    enum Kind { Plain, DropDown, WholeDropDown };

    CToolBarButton(int command, Kind kind, QWidget *parent = nullptr);

    int GetCommand() const { return m_command; }
    Kind GetKind() const { return m_kind; }
    // The arrow of a drop-down button, in button coordinates; the whole
    // button for a whole drop-down one, empty for a plain one.
    QRect ArrowRect() const;
    // A press held past the style's pop-up delay asks for the drop-down
    // instead of a click.
    void SetHoldOpensDropDown(bool on) { m_holdOpens = on; }
    bool HoldOpensDropDown() const { return m_holdOpens; }

signals:
    void commandClicked(int command);
    void dropDownPressed(int command);
    void rightPressed(int command, const QPoint &globalPos);
    void doubleClicked(int command);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void OnHeld();

    int m_command;
    Kind m_kind;
    // Only makes the style draw the arrow; it is never shown.
    QMenu *m_arrowMenu = nullptr;
    QTimer *m_holdTimer = nullptr;
    bool m_holdOpens = false;
};
