#pragma once

#include "taskbar/CTaskCtrl.h"

#include <map>

// The grouping task bar: one tab per group of windows of the same site. A
// group of one behaves like a tab of the flat bar; a group of several shows
// "(n) " before its site and "  >>" after it, and a click opens a menu of
// its windows and of the commands on the whole group.
class CTaskBarEx : public CTaskCtrl
{
    Q_OBJECT
public:
    explicit CTaskBarEx(QWidget *parent = nullptr);

    void OnCommand(int command) override;
    void BuildWindowsMenu(CTalMenu *menu) override;
    QString TabTip(int index) const override;
    void RestoreWindow(quint32 id) override;
    void MinimizeWindow(quint32 id) override;
    void MaximizeWindow(quint32 id) override;

    // The menu of a group's windows and commands (a left click on a group of several).
    void BuildGroupMenu(CTalMenu *menu, int tab);
    // The commands on a group alone (a right click on a group of several).
    void BuildGroupCommands(CTalMenu *menu, int tab);
    void SetMenuGroup(int tab) { m_menuGroup = tab; }

protected:
    void OnTabClick(int index) override;
    void OnTabRightClick(int index) override;

private:
    // The group's windows, taken before the first command changes them.
    std::vector<quint32> GroupWindows(int tab) const;
    std::vector<quint32> MenuGroupWindows() const { return GroupWindows(m_menuGroup); }
    bool MenuGroupIsCurrent() const { return m_menuGroup >= 0 && m_menuGroup == m_model.Current(); }
    // Sends a state command; the window's record follows when the frame answers.
    void WindowCommand(quint32 id, int state);
    void ArrangeGroup(quint32 msg, Platform::LParam lParam);
    void RunGroupMenu(int tab, bool contextMenu);
    void AddWindowItem(CTalMenu *menu, int position, const Window &window, int command);
    bool AllGroupsMinimized() const;

    int m_menuGroup = -1;
    // The command of each window item of the last menu.
    std::map<int, quint32> m_menuItems;
};
