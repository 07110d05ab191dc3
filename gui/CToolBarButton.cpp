/*
 * Sorts the mouse input of one toolbar button into signals that carry its command: a click, a
 * drop-down request, a right press or a double click. mousePressEvent decides by mouse button and
 * position, and a left press outside the arrow goes on to QToolButton, where it can become a
 * click. With hold enabled that press also starts a timer, and OnHeld turns it into a drop-down
 * request unless the release stops the timer first.
 */
#include "gui/CToolBarButton.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QTimer>

CToolBarButton::CToolBarButton(int command, Kind kind, QWidget *parent)
    : QToolButton(parent), m_command(command), m_kind(kind)
{
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    if (kind != Plain) {
        m_arrowMenu = new QMenu(this);
        setMenu(m_arrowMenu);
        setPopupMode(kind == DropDown ? MenuButtonPopup : InstantPopup);
    }
    connect(this, &QToolButton::clicked, this, [this] { emit commandClicked(m_command); });
    m_holdTimer = new QTimer(this);
    m_holdTimer->setSingleShot(true);
    connect(m_holdTimer, &QTimer::timeout, this, &CToolBarButton::OnHeld);
}

QRect CToolBarButton::ArrowRect() const
{
    switch (m_kind) {
    case Plain:
        return {};
    case WholeDropDown:
        return rect();
    case DropDown:
        break;
    }
    QStyleOptionToolButton option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, this);
}

void CToolBarButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        emit rightPressed(m_command, event->globalPosition().toPoint());
        event->accept();
        return;
    }
    // Taken before QToolButton sees it, which would otherwise open the empty arrow menu. On a
    // whole drop-down button this catches every left press, so the mouse never makes it click.
    if (event->button() == Qt::LeftButton && m_kind != Plain && ArrowRect().contains(event->position().toPoint())) {
        event->accept();
        if (isEnabled())
            emit dropDownPressed(m_command);
        return;
    }
    QToolButton::mousePressEvent(event);
    // isDown() is true only once the base class has accepted the press, hence the test after the
    // call.
    if (m_holdOpens && event->button() == Qt::LeftButton && isDown())
        m_holdTimer->start(style()->styleHint(QStyle::SH_ToolButton_PopupDelay, nullptr, this));
}

void CToolBarButton::mouseReleaseEvent(QMouseEvent *event)
{
    // A release before the delay ends the hold, and the base class makes an ordinary click of it.
    m_holdTimer->stop();
    QToolButton::mouseReleaseEvent(event);
}

void CToolBarButton::contextMenuEvent(QContextMenuEvent *event)
{
    // Its right press opened the button's own list: the bars' menu stays shut.
    if (m_holdOpens) {
        event->accept();
        return;
    }
    QToolButton::contextMenuEvent(event);
}

void CToolBarButton::OnHeld()
{
    // A press dragged off the button is no longer held on it.
    if (!isDown() || !isEnabled())
        return;
    // Up again, the release that follows clicks nothing.
    setDown(false);
    emit dropDownPressed(m_command);
}

void CToolBarButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit doubleClicked(m_command);
    QToolButton::mouseDoubleClickEvent(event);
}
