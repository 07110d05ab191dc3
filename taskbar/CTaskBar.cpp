#include "taskbar/CTaskBar.h"

#include "core/messages/CommandIds.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "core/windows/IWebWindows.h"
#include "gui/CTalMenu.h"

namespace {
constexpr int LastListedWindow = 2250;
} // namespace

CTaskBar::CTaskBar(QWidget *parent) : CTaskCtrl(false, parent)
{
}

void CTaskBar::OnTabClick(int index)
{
    if (!IWebWindows::active()) {
        RemoveWindows(nullptr, 0);
        return;
    }
    const quint32 id = WindowOfTab(index);
    if (const int state = ToggleWindow(index, id))
        m_model.SetState(id, state);
}

void CTaskBar::OnCommand(int command)
{
    const int first = Command::TaskTabs::FirstWindow;
    if (command < first || command > int(Command::TaskTabs::LastWindow) || m_busy) {
        CTaskCtrl::OnCommand(command);
        return;
    }
    const quint32 id = WindowOfTab(command - first);
    if (!id)
        return;
    if (const int state = ToggleWindow(-1, id))
        m_model.SetState(id, state);
}

void CTaskBar::BuildWindowsMenu(CTalMenu *menu)
{
    if (m_model.TabCount() == 0) {
        BuildContextMenu(menu, true);
        return;
    }
    BuildContextMenu(menu, false);
    CTalMenu *more = nullptr;
    const quint32 active = IWebWindows::active();
    int activeCommand = 0;
    for (int tab = 0; tab < m_model.TabCount(); ++tab) {
        const int command = Command::TaskTabs::FirstWindow + tab;
        CTalMenu *target = more ? more : menu;
        if (command > LastListedWindow) {
            target->InsertItem(more ? -1 : 0, GetLangString(Text::MoreWindows) + QStringLiteral("..."),
                               Command::TaskTabs::WindowList);
            break;
        }
        if (!more && menu->ItemCount() >= MenuItemsAtTop) {
            menu->AddSeparator(false);
            more = menu->InsertPopup(GetLangString(Text::MoreWindows), 0);
            target = more;
        }
        const Window &window = m_model.GroupAt(tab).windows.front();
        const QPixmap picture = tabIcon(tab).pixmap(16, 16);
        target->InsertItem(more ? -1 : 0, MenuLabel(window.label), command, {picture});
        if (window.id == active)
            activeCommand = command;
    }
    if (activeCommand) {
        menu->CheckRadioItem(Command::TaskTabs::FirstWindow, Command::TaskTabs::WindowList, activeCommand);
        menu->MarkItemChecked(activeCommand);
    }
}

QString CTaskBar::TabTip(int index) const
{
    if (m_adding || index < 0 || index >= m_model.TabCount())
        return {};
    const Window &window = m_model.GroupAt(index).windows.front();
    return window.ShortLabel(50) + u'\n' + window.ShortUrl();
}
