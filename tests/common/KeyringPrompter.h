#pragma once

#include <QString>

// The desktop's password prompt, answered by the test: gcr's stand-in
// prompter runs in a thread of the test on the session bus that
// DBUS_SESSION_BUS_ADDRESS names, and gives the password to the one prompt
// it expects. A gnome-keyring-daemon started with GNOME_KEYRING_TEST_PROMPTER
// set to busName() shows its unlock prompts there.
class KeyringPrompter
{
public:
    KeyringPrompter() = default;
    ~KeyringPrompter();
    KeyringPrompter(const KeyringPrompter &) = delete;
    KeyringPrompter &operator=(const KeyringPrompter &) = delete;

    // False, with the reason, when gcr cannot be loaded.
    bool start(const QString &password, QString &why);
    void stop();
    QString busName() const { return m_busName; }
    // The expected prompt came and was given the password.
    bool answered() const;

private:
    void *m_library = nullptr;
    QString m_busName;
};
