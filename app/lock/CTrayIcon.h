#pragma once

#include <QObject>
#include <QSystemTrayIcon>

// The main frame's notification-area icon: the program icon with the
// program caption as tip. Clicks come out as the classic mouse messages.
class CTrayIcon : public QObject
{
    Q_OBJECT

public:
    explicit CTrayIcon(QObject *parent = nullptr);

    // Puts the icon up; false when it is up already or no area exists.
    bool Add();
    bool Remove();
    bool IsShown() const { return m_shown; }

signals:
    // 0x0202 for a left click, 0x0205 for a right click.
    void callback(int mouseMessage);

private:
    void OnActivated(QSystemTrayIcon::ActivationReason reason);

    QSystemTrayIcon m_icon;
    bool m_shown = false;
};
