#include "options/CBrowserLockOptionsPage.h"

#include "controls/MessageBoxes.h"
#include "core/CDatabaseManager.h"
#include "core/TextIds.h"

#include <QInputDialog>

#include <sodium.h>

namespace {

bool IsHash(const QString &stored)
{
    return stored.startsWith(QLatin1String(crypto_pwhash_STRPREFIX));
}

} // namespace

CBrowserLockOptionsPage::Options::Options() : COptionsRecord(QStringLiteral("password_protect"))
{
}

void CBrowserLockOptionsPage::Options::Reset()
{
    m_password.clear();
    m_locked.clear();
    m_disabled = false;
}

bool CBrowserLockOptionsPage::Options::SetPassword(const QString &password)
{
    if (password.isEmpty()) {
        m_password.clear();
        return true;
    }
    if (sodium_init() < 0)
        return false;
    const QByteArray plain = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, plain.constData(), quint64(plain.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return false;
    m_password = QString::fromLatin1(hash);
    return true;
}

bool CBrowserLockOptionsPage::Options::IsPassword(const QString &text) const
{
    if (!HasPassword())
        return false;
    if (!IsHash(m_password))
        return text == m_password;
    if (sodium_init() < 0)
        return false;
    const QByteArray hash = m_password.toLatin1();
    const QByteArray plain = text.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), plain.constData(), quint64(plain.size())) == 0;
}

bool CBrowserLockOptionsPage::Options::IsItemLocked(int item) const
{
    return m_locked.value(item, false);
}

void CBrowserLockOptionsPage::Options::SetItemLocked(int item, bool on)
{
    if (item >= OptionsDialogItem && item <= LastItem)
        m_locked[item] = on;
}

bool CBrowserLockOptionsPage::Options::CheckAccess(int item)
{
    if (m_disabled || !HasPassword() || !IsItemLocked(item))
        return true;
    const std::optional<QString> given = AskPassword();
    if (!given)
        return false;
    if (IsPassword(*given))
        return true;
    if (!m_prompt)
        ShowMessageBox(GetLangString(Text::WrongPassword), MB_ICONEXCLAMATION);
    return false;
}

std::optional<QString> CBrowserLockOptionsPage::Options::AskPassword() const
{
    if (m_prompt)
        return m_prompt();
    bool ok = false;
    const QString text = QInputDialog::getText(nullptr, GetProgramCaption(), GetLangString(Text::LockPassword),
                                               QLineEdit::Password, QString(), &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

void CBrowserLockOptionsPage::Options::ReadProperty(const QString &id, const QString &line)
{
    if (id == QLatin1String("access_password")) {
        // A password an older version wrote in clear is read as it stands
        // and hashed at the next save.
        m_password = XmlObj::GetAttribute(line, QStringLiteral("password"));
        return;
    }
    const bool enable = XmlObj::ToBool(XmlObj::GetAttribute(line, QStringLiteral("enable")));
    if (id == QLatin1String("program_lock"))
        SetItemLocked(XmlObj::ToInt(XmlObj::GetAttribute(line, QStringLiteral("num"))), enable);
    else if (id == QLatin1String("disable_password"))
        m_disabled = enable;
}

bool CBrowserLockOptionsPage::Options::WriteItems(XmlObj::Lines *output, XmlObj::Lines *)
{
    if (!output)
        return false;
    if (HasPassword() && !IsHash(m_password) && !SetPassword(m_password))
        return false;
    AppendProperty(output, BeginProperty(QStringLiteral("access_password"))
                               + XmlObj::Attribute(QStringLiteral("password"), m_password));
    for (int item = OptionsDialogItem; item <= LastItem; ++item) {
        AppendProperty(output, BeginProperty(QStringLiteral("program_lock"))
                                   + XmlObj::Attribute(QStringLiteral("num"), qint64(item))
                                   + XmlObj::Attribute(QStringLiteral("enable"), IsItemLocked(item)));
    }
    AppendProperty(output, BeginProperty(QStringLiteral("disable_password")) + XmlObj::Attribute(QStringLiteral("enable"), m_disabled));
    return true;
}

CBrowserLockOptionsPage::Options &CBrowserLockOptionsPage::GetOptions()
{
    static Options options;
    return options;
}
