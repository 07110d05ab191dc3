/*
 * Runs the main menu bar: it keeps one record for each top-level menu, turns the records into
 * buttons, and passes chosen commands on to the main frame. Rebuild clears the old records, lets
 * BuildMenus add new ones through AppendMenu, then makes the buttons. A choice travels from the
 * menu's commandChosen signal to PostCommand, which posts it and emits the bar's own signal. In
 * the other direction, messageProc receives requests to open, clear, rebuild or change item
 * states.
 */
#include "gui/CTalMenuBar.h"

#include "core/messages/RecordPost.h"
#include "core/windows/TargetWindows.h"
#include "gui/CTalMenu.h"
#include "platform/Messenger.h"

#include <QCoreApplication>

#include <utility>

using Platform::LParam;
using Platform::LResult;
using Platform::WParam;

CTalMenuBar::MenuObj::~MenuObj()
{
    // QMenuBar::addMenu takes no ownership of a menu, so the record has to delete it.
    delete menu;
}

CTalMenuBar::CTalMenuBar(QWidget *parent) : QMenuBar(parent)
{
    // The bar is a band of the bar container, never the desktop's global menu.
    setNativeMenuBar(false);
}

CTalMenuBar::~CTalMenuBar()
{
    Clear();
    WinMsgCom::TargetWindows::Clear(WinMsgCom::TargetMenuBar, handle());
}

bool CTalMenuBar::Create(QWidget *parent, CTalMenu *extra)
{
    m_parentWnd = parent;
    m_extraMenu = extra;
    if (parent && parentWidget() != parent)
        setParent(parent);
    setObjectName(QStringLiteral("MenuBar%1").arg(ControlId));
    createHandle();
    // Needed after setParent, which hides a widget even if it was visible before.
    show();
    return true;
}

bool CTalMenuBar::Rebuild()
{
    // The old menus go before the build is tried, so a false result does not bring them back.
    Clear();
    if (!BuildMenus())
        return false;
    QMenuBar::clear();
    for (MenuObj *record : std::as_const(m_menus)) {
        record->menu->setTitle(record->label);
        QAction *button = addMenu(record->menu);
        button->setData(record->id);
        button->setEnabled(true);
    }
    return true;
}

bool CTalMenuBar::BuildMenus()
{
    return true;
}

void CTalMenuBar::Clear()
{
    // Stops a nested call while the records are being deleted.
    if (m_clearing)
        return;
    m_clearing = true;
    QMenuBar::clear();
    // The member list is emptied first, so MenuAt finds no half-deleted record during the loop.
    const QList<MenuObj *> menus = std::exchange(m_menus, {});
    for (MenuObj *record : menus)
        delete record;
    m_openIndex = -1;
    m_tracking = false;
    m_clearing = false;
    update();
}

bool CTalMenuBar::PumpPending()
{
    if (QCoreApplication::closingDown())
        return false;
    QCoreApplication::processEvents();
    // Asked again because the events just served may have begun the shutdown.
    return !QCoreApplication::closingDown();
}

void CTalMenuBar::TrackPopup(int index, const QRect &rect)
{
    MenuObj *record = MenuAt(index);
    if (!record)
        return;
    // The point is taken as screen coordinates, and popup returns without waiting for a choice.
    // QRect's bottom is top + height - 1, so a rectangle at (10, 0) sized 50 x 20 gives (10, 19).
    record->menu->popup(rect.bottomLeft());
}

void CTalMenuBar::OpenPopup(int index)
{
    MenuObj *record = MenuAt(index);
    if (!record)
        return;
    m_openIndex = index;
    setActiveAction(record->menu->menuAction());
}

CTalMenuBar::MenuObj *CTalMenuBar::MenuAt(int index) const
{
    return index >= 0 && index < m_menus.size() ? m_menus.at(index) : nullptr;
}

int CTalMenuBar::IndexOfId(int id) const
{
    for (int i = 0; i < m_menus.size(); ++i) {
        if (m_menus.at(i)->id == id)
            return i;
    }
    return -1;
}

QString CTalMenuBar::ButtonText(int id) const
{
    // An unknown id gives index -1, which MenuAt turns into null.
    const MenuObj *record = MenuAt(IndexOfId(id));
    return record ? record->label : QString();
}

void CTalMenuBar::AppendMenu(MenuObj *record)
{
    m_menus.append(record);
    ConnectMenu(record->menu);
    // The position is captured by value, so records must keep their order until Clear drops them
    // all.
    const int index = int(m_menus.size()) - 1;
    connect(record->menu, &QMenu::aboutToShow, this, [this, index] {
        m_openIndex = index;
        m_tracking = true;
    });
    connect(record->menu, &QMenu::aboutToHide, this, [this] { m_tracking = false; });
}

void CTalMenuBar::ConnectMenu(CTalMenu *menu)
{
    // A top-level menu also reports the items of its submenus.
    connect(menu, &CTalMenu::commandChosen, this, &CTalMenuBar::PostCommand);
}

void CTalMenuBar::PostCommand(int command)
{
    if (command == 0)
        return;
    // For example, 16 and 19 go out as system commands, while 17 goes as an ordinary one.
    const quint32 msg = IsSystemCommand(command) ? Platform::SysCommandMessage : Platform::CommandMessage;
    Platform::Messenger::postMessage(GetMainFrameHwnd(), msg, WParam(command), 0);
    emit commandChosen(command);
}

bool CTalMenuBar::ApplyItemState(quint32 msg, const ItemState &state)
{
    for (MenuObj *record : std::as_const(m_menus)) {
        // The search includes submenus and goes by GetId alone, even for a radio range; the first
        // menu holding the command settles the result.
        if (!record->menu->FindCommandMenu(state.GetId()))
            continue;
        switch (msg) {
        case Message::MenuEnable:
            return record->menu->EnableItem(state.GetId(), state.GetState());
        case Message::MenuCheck:
            return record->menu->CheckItem(state.GetId(), state.GetState());
        case Message::MenuRadio:
            return record->menu->CheckRadioItem(state.GetFirst(), state.GetLast(), state.GetId());
        default:
            return false;
        }
    }
    return false;
}

LResult CTalMenuBar::messageProc(quint32 msg, WParam wParam, LParam lParam)
{
    Q_UNUSED(wParam);
    switch (msg) {
    case Message::MenuBar::OpenPopup:
        // The answer is 1 even when no menu has that index.
        OpenPopup(int(lParam));
        return 1;
    case Message::MenuBar::Clear:
        Clear();
        return 1;
    case Message::MenuBar::BuildMenus:
        // The buttons belong to the menus, so they are made again with them.
        return Rebuild() ? 1 : 0;
    case Message::MenuEnable:
    case Message::MenuCheck:
    case Message::MenuRadio: {
        // The three lend the same record, which stays the sender's.
        const ItemState *state = WinMsgCom::AskedOf(Message::MenuEnable, lParam);
        if (!state)
            return 0;
        return ApplyItemState(msg, *state) ? 1 : 0;
    }
    default:
        return 0;
    }
}
