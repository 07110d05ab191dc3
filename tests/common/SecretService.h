#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A desktop secret service of the test's own: a private session bus and a
// gnome-keyring-daemon on it whose login keyring is made and unlocked with a
// test password, kept in the test's HOME and XDG folders. While it runs,
// DBUS_SESSION_BUS_ADDRESS points at its bus; the destructor ends both
// programs and puts the variable back.
class SecretService
{
public:
    SecretService() = default;
    ~SecretService();

    // False, with the reason, when either program cannot be started.
    bool start(QString &why);
    QString busAddress() const { return m_address; }
    // Runs the command line tool of the Secret Service API on this bus.
    QString lookup(const QString &folder, const QString &name) const;
    bool store(const QString &folder, const QString &name, const QString &secret) const;
    // Locks the default keyring, as a new login that has not unlocked it
    // finds it. Nothing can unlock it again here: the bus has no prompter.
    bool lockDefaultKeyring() const;
    // Records from now on every call that asks the service to unlock.
    bool watchUnlocks(QString &why);
    bool unlockAsked();

private:
    QByteArray callService(const QStringList &arguments) const;
    bool startBus(QString &why);
    bool startKeyring(QString &why);
    bool serviceListens() const;

    QTemporaryDir m_dir;
    QProcess m_bus;
    QProcess m_keyring;
    QProcess m_monitor;
    QByteArray m_monitored;
    QString m_address;
    QByteArray m_savedAddress;
    bool m_saved = false;
};
