/*
 * Loads the update server account from the settings, with a built-in value for a field that has
 * none stored. Server and user name are kept as plain text, while the password passes through
 * DataProtection when it is stored and when it is read.
 */
#include "core/net/UpdateServerAccount.h"

#include "core/security/DataProtection.h"
#include "platform/Registry.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcUpdateAccount, "taliro.core.updateaccount")

namespace {

const QString kServer = QStringLiteral("Server");
const QString kUserName = QStringLiteral("UserName");
const QString kPassword = QStringLiteral("Password");

// The shipped values; each can be replaced by its setting.
const QString kDefaultServer = QStringLiteral("update.taliro.pro");
const QString kDefaultUserName = QStringLiteral("taliropro");
const QString kDefaultPassword = QStringLiteral("7C0F3A9E51B2D4");

} // namespace

QString UpdateServerAccount::key()
{
    return QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Moravel\\Taliro Pro\\Update");
}

QString UpdateServerAccount::storedPassword()
{
    const QString stored = Platform::Registry::text(key(), kPassword);
    // Having no password setting is a normal case, so it gives no warning.
    if (stored.isEmpty())
        return kDefaultPassword;
    const std::optional<QString> password = DataProtection::unprotect(stored);
    // The test is for a readable value, not a filled one: a password that comes back empty is
    // still returned.
    if (password)
        return *password;
    qCWarning(lcUpdateAccount, "the update server password setting cannot be read; the shipped one is used");
    return kDefaultPassword;
}

bool UpdateServerAccount::setPassword(const QString &password)
{
    const QString stored = DataProtection::protect(password);
    // An empty result from protect counts as a failure and nothing is written, so an earlier
    // setting stays in place.
    return !stored.isEmpty() && Platform::Registry::setText(key(), kPassword, stored);
}

UpdateServerAccount UpdateServerAccount::load()
{
    using Platform::Registry;
    UpdateServerAccount account;
    account.server = Registry::text(key(), kServer, kDefaultServer);
    account.userName = Registry::text(key(), kUserName, kDefaultUserName);
    account.password = storedPassword();
    return account;
}
