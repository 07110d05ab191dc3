/*
 * Wraps the system tray icon: Add and Remove keep m_shown in step with it, and activations leave
 * through the callback signal as mouse message numbers.
 */
#include "app/lock/CTrayIcon.h"

#include "app/lock/CLockState.h"
#include "app/shell/ShellPictures.h"
#include "core/storage/CDatabaseManager.h"

CTrayIcon::CTrayIcon(QObject *parent)
    : QObject(parent)
{
    connect(&m_icon, &QSystemTrayIcon::activated, this, &CTrayIcon::OnActivated);
}

bool CTrayIcon::Add()
{
    if (m_shown || !QSystemTrayIcon::isSystemTrayAvailable())
        return false;
    // Set before show, since Qt has nothing to draw for an icon without a picture.
    m_icon.setIcon(ShellPictures::ProgramIcon());
    m_icon.setToolTip(GetProgramCaption());
    m_icon.show();
    m_shown = true;
    return true;
}

bool CTrayIcon::Remove()
{
    if (!m_shown)
        return false;
    m_icon.hide();
    m_shown = false;
    return true;
}

void CTrayIcon::OnActivated(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        emit callback(CLockState::LeftButtonUp);
        break;
    case QSystemTrayIcon::Context:
        emit callback(CLockState::RightButtonUp);
        break;
    // Double and middle clicks send nothing.
    default:
        break;
    }
}
