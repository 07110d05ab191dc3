#pragma once

#include "app/lock/CLockState.h"
#include "platform/MessageTypes.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include <functional>

class CAutoHidePanel;
class CLockAppDlg;
class CMainFrame;
class CTrayIcon;
class CUnLockAppDlg;
class QMenu;
class QWidget;

// The main frame's side of the lock and the notification area: locking and
// unlocking, hiding to and restoring from the tray, the tray icon and its
// menu, and the commands 4550-4557. One per main frame; the frame's message
// handlers reach it through Instance(). The lock password is held only as a
// hash, in memory. When the access password guards the lock (item 15006 of
// the browser-lock options, with a password set), locking asks nothing and
// unlocking asks for the access password. Popups stay blocked while the
// frame is in the notification area.
class CLockController : public QObject
{
    Q_OBJECT

public:
    explicit CLockController(QWidget *frame, bool trayAvailable = DefaultTrayAvailable());
    ~CLockController() override;

    static CLockController *Instance();
    static bool DefaultTrayAvailable();

    // The transfer panel is made at its first use: it is asked for as it is
    // at each lock (null while there is none).
    void SetPanels(CAutoHidePanel *sidePanels, std::function<CAutoHidePanel *()> transferPanel);

    const CLockState &State() const { return m_state; }
    bool IsLocked() const { return m_state.IsLocked(); }

    bool LockApp(bool fromTray);
    bool UnlockApp(bool stayHidden);
    void HideToTray();
    void RestoreFromTray();
    // The program ends: the open lock or unlock box closes; none opens
    // again once the end is asked (ProgramEnd), so nothing waits for a
    // password nobody will type.
    void EndPrompts();

    // The frame's tray and lock messages (2109-2120, 2142); 0 for others.
    Platform::LResult OnMessage(quint32 msg, Platform::WParam wParam, Platform::LParam lParam);
    // 2109: puts the icon up.
    bool AddIcon();
    // 2111: the icon's callback; 0 when a left click leaves the frame locked, else 2.
    int OnTrayCallback(int mouseMessage);
    // 2112: the tray menu at the cursor; ignored while it is open.
    void ShowTrayMenu();
    // 2120: restores from the tray, or hides to it; answers 1.
    int OnTrayToggle();
    // 2142: 1 locks, anything else unlocks.
    void OnLockMessage(Platform::WParam wParam);
    // Commands 4550-4600; false for other ids. Open URL and About run the
    // main frame's own commands, Open Session and FTP Login the web windows'
    // registry's dialogs.
    bool OnCommand(int id);

    CLockAppDlg *LockDialog();
    CUnLockAppDlg *UnlockDialog();
    CTrayIcon *TrayIcon() const { return m_icon; }
    QMenu *TrayMenu();

signals:
    // 4556: the orderly end of the program, after the unlock it asks first.
    void exitRequested();

private:
    void HidePanels();
    void ShowPanels();
    void ApplyWindow();
    void SyncIcon();
    void PromptWhileLocked();
    void BlockPopups(bool block);
    static bool LockUsesAccessPassword();
    static void BringUp(QWidget *window);
    CMainFrame *MainFrame() const;

    QPointer<QWidget> m_frame;
    CLockState m_state;
    CTrayIcon *m_icon;
    QPointer<CAutoHidePanel> m_sidePanels;
    std::function<CAutoHidePanel *()> m_transferPanel;
    // The transfer panel held hidden by the lock, released at the unlock.
    QPointer<CAutoHidePanel> m_heldTransferPanel;
    QByteArray m_hash;
    bool m_usesAccessPassword = false;
    bool m_popupsBlocked = false;
    bool m_unlocking = false;
    QPointer<CLockAppDlg> m_lockDialog;
    QPointer<CUnLockAppDlg> m_unlockDialog;
    QPointer<QMenu> m_menu;
};
