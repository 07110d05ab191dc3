#pragma once

#include "core/options/COptionsRecord.h"

#include <QList>

#include <functional>
#include <optional>

// The password protection: the access password (only as a salted slow
// hash) and which actions ask for it. Stored as "<options_password_protect>"
// in the gui database.
class BrowserLockOptions : public COptionsRecord
{
public:
    // One guarded action and whether it asks for the password.
    struct PasswordID
    {
        int num = 0;
        bool enable = false;
        bool operator==(const PasswordID &other) const = default;
    };

    // The places the password can guard; the last one locks the browser
    // with the access password instead of asking for a lock password.
    enum Item {
        OptionsDialogItem = 15001,
        InternetControlPanelItem = 15002,
        StartupItem = 15003,
        CustomizePanelsItem = 15004,
        BarsItem = 15005,
        LastItem = 15006,
    };
    // Asks the user for the password; nothing when the user cancels.
    using PasswordPrompt = std::function<std::optional<QString>()>;

    BrowserLockOptions();

    void Reset() override;
    bool WriteItems(XmlObj::Lines *output, XmlObj::Lines *document) override;

    // True when the action may run: not guarded, or the user gave the password.
    bool CheckAccess(int item);
    // Whether the item is guarded now: the first listed item of that id decides.
    bool IsLocked(int item) const;
    bool IsItemLocked(int item) const { return IsLocked(item); }
    // Sets the first listed item of that id, or lists it.
    void SetItemLocked(int item, bool on);
    QList<PasswordID> &GetLockItems() { return m_items; }
    const QList<PasswordID> &GetLockItems() const { return m_items; }
    bool IsPasswordDisabled() const { return m_disabled; }
    void SetPasswordDisabled(bool on) { m_disabled = on; }
    // Replaces the verifier with one for the text (a new salt); the
    // empty text is the empty password. False when hashing failed.
    bool SetAccessPassword(const QString &text);
    bool VerifyPassword(const QString &text) const;
    bool HasPassword() const { return !m_verifier.isEmpty() || !m_plain.isEmpty(); }
    // What the section's val holds: empty, or the hash.
    QString GetVerifier() const { return m_verifier; }
    // The password dialog and the notice of a wrong password, which the
    // user interface sets at start-up; without a dialog a guarded action is refused.
    void SetPasswordDialogs(PasswordPrompt dialog, std::function<void()> wrongPassword);
    // Replaces the password dialog, without the notice (tests answer without a user).
    void SetPasswordPrompt(PasswordPrompt prompt) { m_prompt = std::move(prompt); }

protected:
    void ReadProperty(const QString &id, const QString &line) override;

private:
    std::optional<QString> AskPassword() const;

    // The hash of the password; empty for the empty password. A value
    // an older version stored in clear is hashed as it is read.
    QString m_verifier;
    // Set only when such a value could not be hashed: it is never written.
    QString m_plain;
    QList<PasswordID> m_items;
    bool m_disabled = false;
    PasswordPrompt m_prompt;
    PasswordPrompt m_dialog;
    std::function<void()> m_wrongPassword;
};

// The program's record, held by the options model.
BrowserLockOptions &GetBrowserLockOptions();
