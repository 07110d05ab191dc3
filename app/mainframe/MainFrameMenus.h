#pragma once

#include <QMetaObject>
#include <QObject>

class CMainFrame;
class QAction;
class QMdiSubWindow;
class QMenu;
class QPoint;
class QRect;
class QShortcut;

// The main frame's own menus and command sources: the window menu (Alt+Space:
// always on top, to the notification area and, while every top band is
// hidden, show the menu bar), the desktop's right-click menu, the toolbar's
// drop-down menus, and the window title that follows the active web window.
class MainFrameMenus : public QObject
{
    Q_OBJECT
public:
    explicit MainFrameMenus(CMainFrame &frame) : m_frame(frame) {}

    // The window menu, made on first use.
    QMenu *SystemMenu();
    // The menu's show-menu-bar item is there only while every top band is hidden.
    void SyncSystemMenu();
    void SetSystemMenu(bool fill);
    // Always on top (16), to the notification area (19), show the menu bar (2035).
    bool OnSysCommand(int id);
    bool IsAlwaysOnTop() const;
    bool EveryTopBandHidden() const;
    // The menu of the bars, made anew for a right click on the task bar's
    // free end or the clock: the View menu's own bar commands, ticked as the
    // bars show, so that a bar hidden there comes back from the View menu.
    QMenu *BarsMenu();
    // The desktop's right-click menu, as it would show now.
    QMenu *ClientMenu();
    // The desktop's right-click menu at a screen point; runs the chosen command.
    void ShowClientMenu(const QPoint &globalPos);
    // The menu of a toolbar drop-down button under its screen rectangle.
    void OnToolbarDropDown(int button, const QRect &buttonRect);
    // The toolbar's drop-downs reach OnToolbarDropDown, the window menu
    // opens with its key, and the main window's title follows the active web
    // window's: "<page title> - <program name>", the program name alone without one.
    void ConnectCommandSources();

private:
    void ShowTitleOf(QMdiSubWindow *window);

    CMainFrame &m_frame;
    QMetaObject::Connection m_titleConnection;
    QMenu *m_systemMenu = nullptr;
    QAction *m_topmostAction = nullptr;
    QAction *m_trayAction = nullptr;
    QAction *m_showMenuBarAction = nullptr;
    QMenu *m_clientMenu = nullptr;
    QAction *m_clientMenuBarSeparator = nullptr;
    QAction *m_clientShowMenuBar = nullptr;
    QShortcut *m_systemMenuKey = nullptr;
    bool m_dropDownBack = false;
    bool m_dropDownForward = false;
};
