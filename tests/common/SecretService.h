#pragma once

#include "tests/common/KeyringPrompter.h"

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
    // From the next start of the keyring on, a prompter on the bus answers
    // its one unlock prompt with the login password; without it no prompter
    // answers.
    void answerUnlockPrompt() { m_answerUnlock = true; }
    bool unlockPromptAnswered() const { return m_prompter.answered(); }
    QString busAddress() const { return m_address; }
    // Runs the command line tool of the Secret Service API on this bus.
    QString lookup(const QString &folder, const QString &name) const;
    bool store(const QString &folder, const QString &name, const QString &secret) const;
    // Locks the default keyring inside the running keyring. Only the
    // prompter answerUnlockPrompt() asks for can unlock it again.
    bool lockDefaultKeyring() const;
    // Ends the keyring and starts it again over its files without the login
    // password, as a login that did not unlock it finds it: the keyring
    // loads locked from its file.
    bool restartLocked(QString &why);
    // Records from now on every call that asks the service to unlock.
    bool watchUnlocks(QString &why);
    bool unlockAsked();

private:
    QByteArray callService(const QStringList &arguments) const;
    bool startBus(QString &why);
    bool startKeyring(QString &why, bool unlocked);
    bool serviceListens() const;

    QTemporaryDir m_dir;
    QProcess m_bus;
    QProcess m_keyring;
    QProcess m_monitor;
    KeyringPrompter m_prompter;
    bool m_answerUnlock = false;
    QByteArray m_monitored;
    QString m_address;
    QByteArray m_savedAddress;
    bool m_saved = false;
};
