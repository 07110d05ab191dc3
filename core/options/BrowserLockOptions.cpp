/*
 * Decides whether a guarded action may run and keeps the password it is checked against.
 * CheckAccess looks the item up in the list, asks through a callback when it is locked and
 * compares the answer with the stored password. That is held either as a hash in m_verifier or,
 * when hashing a value read in clear failed, as text in m_plain; the code that sets one clears the
 * other. Both empty means the empty password.
 */
#include "core/options/BrowserLockOptions.h"

#include "core/security/LockPassword.h"
#include "core/storage/XmlLine.h"

BrowserLockOptions::BrowserLockOptions() : COptionsRecord(QStringLiteral("password_protect"))
{
}

void BrowserLockOptions::Reset()
{
    // The callbacks are left alone: Load calls Reset, and the dialogs set at start-up have to
    // outlive it.
    m_verifier.clear();
    m_plain.clear();
    m_items.clear();
    m_disabled = false;
}

bool BrowserLockOptions::SetAccessPassword(const QString &text)
{
    if (text.isEmpty()) {
        m_verifier.clear();
        m_plain.clear();
        return true;
    }
    // Hashed before any field changes, so a failure leaves the earlier password in force.
    const QByteArray hash = LockPassword::Hash(text);
    if (hash.isEmpty())
        return false;
    m_verifier = QString::fromLatin1(hash);
    m_plain.clear();
    return true;
}

bool BrowserLockOptions::VerifyPassword(const QString &text) const
{
    if (!m_plain.isEmpty())
        return text == m_plain;
    // With no password set, only an empty answer matches.
    if (m_verifier.isEmpty())
        return text.isEmpty();
    return LockPassword::Verify(m_verifier.toLatin1(), text);
}

bool BrowserLockOptions::IsLocked(int item) const
{
    if (m_disabled)
        return false;
    // The first entry decides: with 15003 off listed before 15003 on, the item is not locked.
    for (const PasswordID &entry : m_items) {
        if (entry.num == item)
            return entry.enable;
    }
    return false;
}

void BrowserLockOptions::SetItemLocked(int item, bool on)
{
    for (PasswordID &entry : m_items) {
        if (entry.num == item) {
            entry.enable = on;
            return;
        }
    }
    m_items.append({item, on});
}

bool BrowserLockOptions::CheckAccess(int item)
{
    if (!IsLocked(item))
        return true;
    // A cancelled prompt refuses without the wrong-password notice; so does having no dialog at
    // all.
    const std::optional<QString> given = AskPassword();
    if (!given)
        return false;
    if (VerifyPassword(*given))
        return true;
    if (!m_prompt && m_wrongPassword)
        m_wrongPassword();
    return false;
}

void BrowserLockOptions::SetPasswordDialogs(PasswordPrompt dialog, std::function<void()> wrongPassword)
{
    m_dialog = std::move(dialog);
    m_wrongPassword = std::move(wrongPassword);
}

std::optional<QString> BrowserLockOptions::AskPassword() const
{
    if (m_prompt)
        return m_prompt();
    if (m_dialog)
        return m_dialog();
    return std::nullopt;
}

void BrowserLockOptions::ReadProperty(const QString &id, const QString &line)
{
    if (id == QLatin1String("access_password")) {
        // Older versions wrote the value as "password".
        QString stored = ReadText(line, QStringLiteral("val"));
        if (stored.isEmpty())
            stored = ReadText(line, QStringLiteral("password"));
        m_plain.clear();
        m_verifier.clear();
        if (LockPassword::IsHash(stored)) {
            m_verifier = stored;
            return;
        }
        // A password stored in clear is hashed now; the next save writes the hash.
        if (!SetAccessPassword(stored))
            m_plain = stored;
        return;
    }
    // Entries are appended without looking for the same num, so this relies on Load having emptied
    // the list first.
    if (id == QLatin1String("program_lock"))
        m_items.append({ReadNumber(line, QStringLiteral("num")), ReadFlag(line, QStringLiteral("enable"))});
    else if (id == QLatin1String("disable_password"))
        m_disabled = ReadFlag(line, QStringLiteral("enable"));
}

// A failure returns before any line is appended, and a value kept in clear gets another try at
// hashing here.
bool BrowserLockOptions::WriteItems(XmlObj::Lines *output, XmlObj::Lines *)
{
    // A password that could not be hashed yet is never written in clear.
    if (!output || (!m_plain.isEmpty() && !SetAccessPassword(m_plain)))
        return false;
    AppendProperty(output, BeginProperty(QStringLiteral("access_password")) + XmlObj::Attribute(QStringLiteral("val"), m_verifier));
    for (const PasswordID &entry : std::as_const(m_items)) {
        AppendProperty(output, BeginProperty(QStringLiteral("program_lock"))
                                   + XmlObj::Attribute(QStringLiteral("num"), qint64(entry.num))
                                   + XmlObj::Attribute(QStringLiteral("enable"), entry.enable));
    }
    AppendProperty(output, BeginProperty(QStringLiteral("disable_password")) + XmlObj::Attribute(QStringLiteral("enable"), m_disabled));
    return true;
}
