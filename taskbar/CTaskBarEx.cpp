/*
 * Drives the task bar whose tabs stand for groups of windows. A click on a group of one goes on to
 * the shared toggle code, while a group of several opens a menu through RunGroupMenu. That method
 * stores the tab in m_menuGroup and the builders fill m_menuItems; the chosen command then comes
 * back through OnCommand, which reads both, so a menu has to be built before its commands can
 * work. State commands go to the window frames first and reach m_model when they succeed, and
 * SyncTabs finally carries the model over to the strip.
 */
#include "taskbar/CTaskBarEx.h"

#include "core/messages/CommandIds.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/WebWindowMessages.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "core/windows/IWebWindows.h"
#include "core/windows/TargetWindows.h"
#include "gui/CTalMenu.h"
#include "platform/Messenger.h"
#include "taskbar/CWindowDomainDlg.h"

#include <QCursor>

using Platform::LParam;

// The true asks the base class for a model that groups windows, and makes it take the object name
// TaskBarEx.
CTaskBarEx::CTaskBarEx(QWidget *parent) : CTaskCtrl(true, parent)
{
}

// The ids are returned as a copy, so a caller can go on looping while its commands change or empty
// the group. A tab outside the strip gives an empty list, and the caller's loop then does nothing.
std::vector<quint32> CTaskBarEx::GroupWindows(int tab) const
{
    std::vector<quint32> ids;
    if (tab < 0 || tab >= m_model.TabCount())
        return ids;
    for (const Window &window : m_model.GroupAt(tab).windows)
        ids.push_back(window.id);
    return ids;
}

// An empty strip counts as all minimized, so a caller that tests this after the last tab has gone
// clears the selection instead of looking for a next window.
bool CTaskBarEx::AllGroupsMinimized() const
{
    for (int tab = 0; tab < m_model.TabCount(); ++tab) {
        if (!m_model.GroupAt(tab).AllMinimized())
            return false;
    }
    return true;
}

// An answer of 0 or less means the frame did not carry out the command, and the model keeps its
// old state. Closed is sent but not recorded as a state: the caller has to take the window out of
// the model itself, as CloseActive does.
void CTaskBarEx::WindowCommand(quint32 id, int state)
{
    if (Frames().SendCommand(id, state) <= 0)
        return;
    // A window that becomes visible is also brought forward; a minimized one must not be. The
    // false leaves out the restore, which the command just sent has already dealt with.
    if (state == CTaskTabModel::Normal || state == CTaskTabModel::Maximized)
        Frames().Activate(id, false);
    if (state >= CTaskTabModel::Minimized && state <= CTaskTabModel::Maximized)
        m_model.SetState(id, state);
}

// Works on the whole group that holds the window, where the base class touches the one window
// alone. Members are activated in turn, so the last of the group is the last to come forward.
void CTaskBarEx::RestoreWindow(quint32 id)
{
    if (m_busy)
        return;
    // Maximized windows come back to their size too, as with the flat bar.
    for (const quint32 member : GroupWindows(m_model.FindTab(id)))
        WindowCommand(member, CTaskTabModel::Normal);
}

// Minimizes every member of the window's group. The message is posted, and the model is marked as
// soon as the post succeeds, so that the AllGroupsMinimized test below already sees the new
// states.
void CTaskBarEx::MinimizeWindow(quint32 id)
{
    if (m_busy)
        return;
    for (const quint32 member : GroupWindows(m_model.FindTab(id))) {
        if (Frames().Post(member, Message::WebFrame::Minimize, 0, 0))
            m_model.SetState(member, CTaskTabModel::Minimized);
    }
    // ClearSelection also syncs the strip. When other groups are still up no sync happens here,
    // and OnCommand does it for the menu commands.
    if (AllGroupsMinimized())
        ClearSelection();
}

// Like RestoreWindow it takes any member's id and covers the whole group, activating each window
// as it is maximized.
void CTaskBarEx::MaximizeWindow(quint32 id)
{
    if (m_busy)
        return;
    for (const quint32 member : GroupWindows(m_model.FindTab(id)))
        WindowCommand(member, CTaskTabModel::Maximized);
}

void CTaskBarEx::OnTabClick(int index)
{
    // With no active web window the tabs have nothing left to stand for, so the strip is emptied;
    // a null list with 0 means every window.
    if (!IWebWindows::active()) {
        RemoveWindows(nullptr, 0);
        return;
    }
    if (index < 0 || index >= m_model.TabCount())
        return;
    if (m_model.GroupAt(index).windows.size() > 1) {
        RunGroupMenu(index, false);
        return;
    }
    const quint32 id = WindowOfTab(index);
    // ToggleWindow answers 0 when nothing came of the click, and the recorded state is then left
    // alone.
    if (const int state = ToggleWindow(index, id))
        m_model.SetState(id, state);
}

void CTaskBarEx::OnTabRightClick(int index)
{
    if (index < 0 || index >= m_model.TabCount())
        return;
    // When no web window is active even a group of several goes to the base class, which empties
    // the strip instead of opening a menu.
    if (m_model.GroupAt(index).windows.size() > 1 && IWebWindows::active()) {
        RunGroupMenu(index, true);
        return;
    }
    CTaskCtrl::OnTabRightClick(index);
}

void CTaskBarEx::RunGroupMenu(int tab, bool contextMenu)
{
    // RecreateMenu destroys the previous menu, so a second one must not start while the first is
    // open. The other flags keep a menu from being built on a model that is being changed.
    if (m_menuOpen || m_busy || m_adding || m_updating)
        return;
    CTalMenu *menu = RecreateMenu();
    if (contextMenu)
        BuildGroupCommands(menu, tab);
    else
        BuildGroupMenu(menu, tab);
    // Set before the menu is shown, because OnCommand finds the group through this index when an
    // item is chosen.
    m_menuGroup = tab;
    m_menuOpen = true;
    connect(menu, &CTalMenu::commandChosen, this, [this](int command) { OnCommand(command); });
    // tabRect answers in the strip's own coordinates, and the popup is placed in screen
    // coordinates.
    QRect place = tabRect(tab);
    place.moveTopLeft(mapToGlobal(place.topLeft()));
    if (contextMenu)
        menu->TrackPopupMenu(CTalMenu::RightButton | CTalMenu::AlignBottom, QCursor::pos(), this);
    else
        CTalMenu::TrackPopupAt(menu, CTalMenu::AboveTowardsCursor, &place, this);
    m_menuOpen = false;
    // Brings the strip in line with whatever the chosen command did to the model.
    SyncTabs();
}

// Inserts the item and records its window together, since OnCommand finds the window by looking
// the command up in m_menuItems. A command must therefore be used once per menu: a second use
// would replace the first window's id.
void CTaskBarEx::AddWindowItem(CTalMenu *menu, int position, const Window &window, int command)
{
    // The secure picture takes precedence over the site's own icon.
    const int image = window.secureIcon == CTaskTabModel::SecureImage ? int(CTaskTabModel::SecureImage) : window.icon;
    menu->InsertItem(position, MenuLabel(window.label), command, {Image(image).pixmap(16, 16)});
    m_menuItems[command] = window.id;
}

// Fills either the right-click menu or the options popup inside the group menu, so it leaves
// m_menuItems alone.
void CTaskBarEx::BuildGroupCommands(CTalMenu *menu, int tab)
{
    struct Item
    {
        int text;
        int command;
        MenuImage image;
    };
    static constexpr Item items[] = {
        {Text::CascadeVertically, Command::TaskTabs::CascadeGroupVertically, CascadeVerticallyImage},
        {Text::Cascade, Command::TaskTabs::CascadeGroup, CascadeImage},
        {Text::TileVertically, Command::TaskTabs::TileGroupVertically, TileVerticallyImage},
        {Text::TileHorizontally, Command::TaskTabs::TileGroupHorizontally, TileHorizontallyImage},
        {Text::MaximizeGroup, Command::TaskTabs::MaximizeGroup, MaximizeImage},
        {Text::RestoreGroup, Command::TaskTabs::RestoreGroup, RestoreImage},
        {Text::MinimizeGroup, Command::TaskTabs::MinimizeGroup, MinimizeImage},
        {0, 0, NoImage},
        {Text::CloseGroup, Command::TaskTabs::CloseGroup, CloseImage},
        {Text::RefreshGroup, Command::TaskTabs::RefreshGroup, NoImage},
        {Text::KeepGroupOpen, Command::TaskTabs::KeepGroupOpen, NoImage},
        {0, 0, NoImage},
        {Text::WindowListTitle, Command::TaskTabs::WindowList, NoImage},
    };
    for (const Item &item : items) {
        // A row with command 0 stands for a separator.
        if (item.command)
            menu->InsertItem(-1, GetLangString(item.text), item.command, MenuPicture(item.image));
        else
            menu->AddSeparator();
    }
    // Captionless windows are not arranged by the desktop's own cascade and tiles.
    if (CWindowDomainDlg::IsCaptionEnabled()) {
        // CascadeGroupVertically is not in this list and stays available.
        for (const int command : {Command::TaskTabs::CascadeGroup, Command::TaskTabs::TileGroupVertically,
                                  Command::TaskTabs::TileGroupHorizontally})
            menu->EnableItem(command, false);
    }
    // For a tab that does not exist the items stay in the menu, but without the check mark and the
    // greying that depend on the group.
    if (tab < 0 || tab >= m_model.TabCount())
        return;
    const auto &group = m_model.GroupAt(tab);
    menu->CheckItem(Command::TaskTabs::KeepGroupOpen, group.keepOpen);
    // One of the two is greyed: Minimize when every window of the group is down already, otherwise
    // Restore.
    menu->EnableItem(group.AllMinimized() ? Command::TaskTabs::MinimizeGroup : Command::TaskTabs::RestoreGroup, false);
}

void CTaskBarEx::BuildGroupMenu(CTalMenu *menu, int tab)
{
    // Commands are numbered from FirstWindow again for each menu, so entries of an earlier one
    // would point to the wrong windows.
    m_menuItems.clear();
    if (tab < 0 || tab >= m_model.TabCount())
        return;
    const auto &group = m_model.GroupAt(tab);
    const quint32 active = IWebWindows::active();
    int activeCommand = 0;
    CTalMenu *more = nullptr;
    // Commands follow the group's order although the items at the top level read upwards: windows
    // A, B and C get FirstWindow, FirstWindow + 1 and FirstWindow + 2, and appear as C, B, A.
    // Inside the further popup items are appended and read downwards.
    int command = Command::TaskTabs::FirstWindow;
    for (size_t n = 0; n < group.windows.size(); ++n, ++command) {
        // The command range is used up, so one item that opens the window list stands in for all
        // the remaining windows.
        if (command > int(Command::TaskTabs::LastWindow)) {
            (more ? more : menu)->InsertItem(more ? -1 : 0, GetLangString(Text::MoreWindows) + QStringLiteral("..."),
                                             Command::TaskTabs::WindowList);
            break;
        }
        // The further windows go into a popup at the top, above a separator.
        if (!more && int(n) >= MenuItemsAtTop) {
            menu->AddSeparator(false);
            more = menu->InsertPopup(GetLangString(Text::MoreWindows), 0);
        }
        // The first window lowest: each goes in at the top.
        AddWindowItem(more ? more : menu, more ? -1 : 0, group.windows[n], command);
        if (group.windows[n].id == active)
            activeCommand = command;
    }
    menu->AddSeparator();
    menu->InsertItem(-1, GetLangString(Text::Maximize), Command::TaskTabs::SysMaximize);
    menu->InsertItem(-1, GetLangString(Text::Minimize), Command::TaskTabs::SysMinimize);
    menu->InsertItem(-1, GetLangString(Text::Close), Command::TaskTabs::SysClose);
    menu->AddSeparator();
    menu->InsertItem(-1, GetLangString(Text::PopOutWindow), Command::PopOut);
    menu->InsertItem(-1, GetLangString(Text::KeepOpen), Command::TaskTabs::KeepOpen);
    CTalMenu *commands = menu->InsertPopup(GetLangString(Text::OptionsMenu), -1, MenuPicture(OptionsImage));
    if (commands)
        BuildGroupCommands(commands, tab);
    // Keep open and pop out act on the active window, not on the group. They are offered only when
    // that window is listed in this menu and the group's tab is the current one.
    const bool activeHere = tab == m_model.Current() && activeCommand;
    menu->EnableItem(Command::TaskTabs::KeepOpen, activeHere);
    menu->EnableItem(Command::PopOut, activeHere);
    if (!activeHere)
        return;
    menu->CheckRadioItem(Command::TaskTabs::FirstWindow, Command::TaskTabs::WindowList, activeCommand);
    menu->MarkItemChecked(activeCommand);
    // Starts as false so that the item stays unchecked if the query sets nothing.
    bool keepOpen = false;
    Frames().QueryState(active, &keepOpen);
    menu->CheckItem(Command::TaskTabs::KeepOpen, keepOpen);
}

// Leaves the menu's group as the one not minimized before the main frame is asked to arrange: the
// other groups go down first, then the group's own windows come up, and the message is posted
// last.
void CTaskBarEx::ArrangeGroup(quint32 msg, LParam lParam)
{
    const std::vector<quint32> own = MenuGroupWindows();
    for (int tab = 0; tab < m_model.TabCount(); ++tab) {
        if (tab == m_menuGroup)
            continue;
        for (const quint32 id : GroupWindows(tab))
            WindowCommand(id, CTaskTabModel::Minimized);
    }
    for (const quint32 id : own) {
        // The true also restores a minimized window, which is why Normal is recorded here.
        if (Frames().Activate(id, true) > 0)
            m_model.SetState(id, CTaskTabModel::Normal);
    }
    if (const Platform::Hwnd frame = GetMainFrameHwnd())
        Platform::Messenger::postMessage(frame, msg, 0, lParam);
    m_model.SetCurrent(m_menuGroup);
    SyncTabs();
}

void CTaskBarEx::OnCommand(int command)
{
    using namespace Command::TaskTabs;
    const quint32 active = IWebWindows::active();
    if (command >= int(FirstWindow) && command <= int(LastWindow)) {
        const auto item = m_menuItems.find(command);
        if (item == m_menuItems.end() || m_busy)
            return;
        // The -1 makes ToggleWindow decide by window instead of by tab: the active window is
        // minimized, and another one is brought forward.
        if (const int state = ToggleWindow(-1, item->second))
            m_model.SetState(item->second, state);
        m_menuItems.clear();
        // Asked again because the toggle may have changed the active window since it was read at
        // the top.
        ActivateWindow(IWebWindows::active());
        return;
    }
    switch (command) {
    case RestoreActive:
        // Commands on the active window count only if the menu was opened on the current group;
        // otherwise they would reach a window of some other group.
        if (MenuGroupIsCurrent())
            WindowCommand(active, CTaskTabModel::Normal);
        return;
    case MinimizeActive:
        if (!MenuGroupIsCurrent())
            return;
        WindowCommand(active, CTaskTabModel::Minimized);
        if (AllGroupsMinimized())
            ClearSelection();
        else
            ActivateNext(active, CTaskTabModel::Minimized);
        return;
    case MaximizeActive:
        if (MenuGroupIsCurrent())
            WindowCommand(active, CTaskTabModel::Maximized);
        return;
    case CloseActive:
        if (!MenuGroupIsCurrent())
            return;
        WindowCommand(active, CTaskTabModel::Closed);
        // WindowCommand does not record Closed, so the tab is taken off here, and RemoveWindow
        // brings the next window forward.
        RemoveWindow(active);
        return;
    case Command::PopOut:
        Frames().SendCommand(active, int(Message::WebFrame::StateCode::PopOut));
        return;
    case KeepOpen:
        Frames().SendCommand(active, int(Message::WebFrame::StateCode::KeepOpenToggle));
        return;
    case KeepGroupOpen: {
        if (m_menuGroup < 0 || m_menuGroup >= m_model.TabCount())
            return;
        bool &keep = m_model.GroupAt(m_menuGroup).keepOpen;
        // The group's flag is flipped once and each window is then told the resulting value, on or
        // off. Sending a toggle would leave windows that differed before still different.
        keep = !keep;
        const Message::WebFrame::StateCode code =
            keep ? Message::WebFrame::StateCode::KeepOpenOn : Message::WebFrame::StateCode::KeepOpenOff;
        for (const quint32 id : MenuGroupWindows())
            Frames().SendCommand(id, int(code));
        return;
    }
    case RefreshGroup:
        for (const quint32 id : MenuGroupWindows())
            Frames().SendCommand(id, int(Message::WebFrame::StateCode::Refresh));
        return;
    // The group menu's own Minimize, Maximize and Close name no window: they
    // act on the group whose menu it is, whichever window is active.
    case SysClose:
    case CloseGroup:
        // The loop runs over copied ids, so it does not matter that m_menuGroup may mean another
        // tab once the group is gone. The model is changed directly because the class's own
        // RemoveWindow would bring another window forward after each close.
        for (const quint32 id : MenuGroupWindows()) {
            Frames().SendCommand(id, CTaskTabModel::Closed);
            m_model.RemoveWindow(id);
        }
        SyncTabs();
        return;
    case SysMinimize:
    case MinimizeGroup:
        // Any member's id will do, since MinimizeWindow extends the command to its whole group; 0
        // means the group no longer exists.
        if (const quint32 first = WindowOfTab(m_menuGroup))
            MinimizeWindow(first);
        // If everything is minimized, MinimizeWindow has already cleared the selection and synced
        // the strip.
        if (!AllGroupsMinimized())
            SyncTabs();
        return;
    case RestoreGroup:
        if (const quint32 first = WindowOfTab(m_menuGroup))
            RestoreWindow(first);
        // Restoring the windows does not move the model's selection, so the group's tab is made
        // current here.
        m_model.SetCurrent(m_menuGroup);
        SyncTabs();
        return;
    case SysMaximize:
    case MaximizeGroup:
        if (const quint32 first = WindowOfTab(m_menuGroup))
            MaximizeWindow(first);
        m_model.SetCurrent(m_menuGroup);
        SyncTabs();
        return;
    case CascadeGroup:
        ArrangeGroup(Message::MainFrame::Cascade, Message::LParamOf(Message::MainFrame::CascadeKind::Overlapping));
        return;
    case CascadeGroupVertically:
        ArrangeGroup(Message::MainFrame::Cascade, Message::LParamOf(Message::MainFrame::CascadeKind::OwnPlacement));
        return;
    case TileGroupVertically:
        ArrangeGroup(Message::MainFrame::TileVertical, 0);
        return;
    case TileGroupHorizontally:
        ArrangeGroup(Message::MainFrame::TileHorizontal, 0);
        return;
    default:
        // Commands on all windows and on the look of the bar are the same for both kinds of bar.
        CTaskCtrl::OnCommand(command);
        return;
    }
}

void CTaskBarEx::BuildWindowsMenu(CTalMenu *menu)
{
    // With no tabs the menu holds just the options popup, its window commands greyed.
    if (m_model.TabCount() == 0) {
        BuildContextMenu(menu, true);
        return;
    }
    BuildContextMenu(menu, false);
    m_menuItems.clear();
    int command = Command::TaskTabs::FirstWindow;
    CTalMenu *more = nullptr;
    const quint32 active = IWebWindows::active();
    int activeCommand = 0;
    // In the further popup the item is appended; at the top level it goes in above everything
    // else.
    const auto addMore = [&](CTalMenu *target) {
        target->InsertItem(target == more ? -1 : 0, GetLangString(Text::MoreWindows) + QStringLiteral("..."),
                           Command::TaskTabs::WindowList);
    };
    for (int tab = 0; tab < m_model.TabCount(); ++tab) {
        CTalMenu *target = more ? more : menu;
        const int position = more ? -1 : 0;
        if (command > int(Command::TaskTabs::LastWindow)) {
            addMore(target);
            break;
        }
        const auto &group = m_model.GroupAt(tab);
        if (group.windows.size() == 1) {
            if (group.windows.front().id == active)
                activeCommand = command;
            // The item takes the current number and the counter moves on afterwards, so numbers
            // run on across tabs and not per group.
            AddWindowItem(target, position, group.windows.front(), command++);
        } else {
            // A group of several becomes a popup titled with the site of its first window.
            QString title = group.windows.front().type;
            title = MenuLabel(title);
            CTalMenu *popup = target->InsertPopup(title, position, {Image(group.image).pixmap(16, 16)});
            for (const Window &window : group.windows) {
                if (command > int(Command::TaskTabs::LastWindow)) {
                    addMore(target);
                    break;
                }
                if (window.id == active)
                    activeCommand = command;
                if (popup)
                    AddWindowItem(popup, -1, window, command);
                // Counted even when no popup could be made, so the numbers do not depend on that.
                ++command;
            }
        }
        // Tests the items in the menu and not the windows, because a group takes up one item
        // however many windows it has.
        if (!more && menu->ItemCount() > MenuItemsAtTop - 1) {
            menu->AddSeparator(false);
            more = menu->InsertPopup(GetLangString(Text::MoreWindows), 0);
        }
    }
    // Zero means the active window is not among the items, and nothing is marked.
    if (activeCommand) {
        menu->CheckRadioItem(Command::TaskTabs::FirstWindow, Command::TaskTabs::WindowList, activeCommand);
        menu->MarkItemChecked(activeCommand);
    }
}

// The first line is the site, with a count for several windows: three windows of example.org give
// "(3) example.org". Label and address follow when one window can be singled out, which is the
// active one on the current tab or the sole one on another tab.
QString CTaskBarEx::TabTip(int index) const
{
    if (m_busy || index < 0 || index >= m_model.TabCount())
        return {};
    const auto &group = m_model.GroupAt(index);
    const size_t count = group.windows.size();
    QString tip = count == 1 ? group.type : u'(' + QString::number(count) + QStringLiteral(") ") + group.type;
    const Window *window = nullptr;
    if (index == m_model.Current()) {
        for (const Window &member : group.windows) {
            if (member.id == IWebWindows::active())
                window = &member;
        }
    } else if (count == 1) {
        window = &group.windows.front();
    }
    if (window)
        tip += u'\n' + window->ShortLabel(50) + u'\n' + window->ShortUrl();
    return tip;
}
