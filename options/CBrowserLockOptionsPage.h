#pragma once

#include "core/COptionsRecord.h"

#include <QMap>

#include <functional>
#include <optional>

// The Password Protect options page. Its record holds the browser password
// (stored as a salted hash) and which places ask for it.
class CBrowserLockOptionsPage
{
public:
    class Options : public COptionsRecord
    {
    public:
        // The places the password can guard.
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

        Options();

        void Reset() override;
        bool WriteItems(XmlObj::Lines *output, XmlObj::Lines *document) override;

        // True when the item is not guarded, or the user gave the password.
        bool CheckAccess(int item);
        bool IsItemLocked(int item) const;
        void SetItemLocked(int item, bool on);
        bool IsPasswordDisabled() const { return m_disabled; }
        void SetPasswordDisabled(bool on) { m_disabled = on; }
        bool HasPassword() const { return !m_password.isEmpty(); }
        // Keeps only a salted slow hash of the password; false when hashing failed.
        bool SetPassword(const QString &password);
        bool IsPassword(const QString &text) const;
        // Replaces the password dialog (tests answer without a user).
        void SetPasswordPrompt(PasswordPrompt prompt) { m_prompt = std::move(prompt); }

    protected:
        void ReadProperty(const QString &id, const QString &line) override;

    private:
        std::optional<QString> AskPassword() const;

        // The password's hash, or a password stored in clear by an older version.
        QString m_password;
        QMap<int, bool> m_locked;
        bool m_disabled = false;
        PasswordPrompt m_prompt;
    };

    static Options &GetOptions();
};
