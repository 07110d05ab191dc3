/*
 * Keeps the window state and the lock, tray and icon flags in step, and touches no widget itself.
 * The member functions change the record, while the static ones only map a command, or a click and
 * the lock flag passed in, to an answer. A change refused with false leaves the record as it was.
 */
#include "app/lock/CLockState.h"

#include "core/messages/CommandIds.h"
#include "core/text/TextIds.h"
CLockState::CLockState(bool trayAvailable)
    : m_tray(trayAvailable)
{
}

void CLockState::HideToTray()
{
    if (!m_tray) {
        // A locked frame is already Hidden, so it must not be turned into a minimised one here.
        if (!m_locked)
            m_window = Window::Minimised;
        return;
    }
    m_window = Window::Hidden;
    m_inTray = true;
    m_icon = true;
}

bool CLockState::Lock()
{
    if (m_locked)
        return false;
    m_locked = true;
    m_window = Window::Hidden;
    // Set even without a notification area; Unlock clears it again.
    m_inTray = true;
    // One icon, also when the lock came from the icon's own menu.
    m_icon = m_tray;
    return true;
}

bool CLockState::Unlock(bool stayHidden)
{
    if (!m_locked)
        return false;
    // Must come before Restore, which refuses a locked frame.
    m_locked = false;
    if (!stayHidden)
        return Restore();
    if (!m_tray) {
        // No icon to come back through: the frame waits minimised.
        m_inTray = false;
        m_window = Window::Minimised;
    }
    return true;
}

bool CLockState::Restore()
{
    if (m_locked)
        return false;
    m_inTray = false;
    m_icon = false;
    m_window = Window::Shown;
    return true;
}

CLockState::Plan CLockState::PlanCommand(int id, bool locked)
{
    const UnlockFirst first = locked ? UnlockFirst::StayHidden : UnlockFirst::None;
    switch (id) {
    case Command::TrayOpenAddress:
        return {first, Action::OpenUrl};
    case Command::TrayOpenSession:
        return {first, Action::OpenSession};
    case Command::TrayFtpLogin:
        return {first, Action::FtpLogin};
    case Command::TrayAbout:
        return {first, Action::About};
    case Command::TrayExit:
        return {first, Action::Exit};
    case Command::TrayLockToggle:
        return locked ? Plan{UnlockFirst::Show, Action::None} : Plan{UnlockFirst::None, Action::Lock};
    // Ids without a case of their own count as a restore too.
    default:
        // Restoring a locked frame goes through the unlock dialog.
        return locked ? Plan{UnlockFirst::Show, Action::None} : Plan{UnlockFirst::None, Action::Restore};
    }
}

int CLockState::TrayCallbackAnswer(int mouseMessage, bool lockedAfter)
{
    if (mouseMessage == LeftButtonUp && lockedAfter)
        return 0;
    return 2;
}

int CLockState::ToggleTextId(bool locked)
{
    return locked ? Text::UnlockTaliro : Text::LockTaliro;
}

int CLockState::DefaultCommand(bool locked)
{
    // Either default brings the frame back: locked, the toggle plans {Show, None}; unlocked, the
    // restore id falls to PlanCommand's default case.
    return locked ? Command::TrayLockToggle : Command::TrayRestore;
}
