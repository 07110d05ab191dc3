#include "launcher/UpdateSettings.h"

#include "core/CTalFile.h"
#include "core/DataProtection.h"
#include "platform/DataFolder.h"
#include "platform/Registry.h"

#include <QLoggingCategory>

#include <sodium.h>

Q_LOGGING_CATEGORY(lcUpdateSettings, "taliro.launcher.update")

namespace {

const QString kServer = QStringLiteral("Server");
const QString kUserName = QStringLiteral("UserName");
const QString kPassword = QStringLiteral("Password");
const QString kCipherKey = QStringLiteral("UpdateKey");
const QString kPublicKey = QStringLiteral("PublicKey");

// The shipped values; each can be replaced by its setting.
const QString kDefaultServer = QStringLiteral("update.taliro.pro");
const QString kDefaultUserName = QStringLiteral("taliropro");
const QString kDefaultPassword = QStringLiteral("7C0F3A9E51B2D4");
const QString kDefaultCipherKey = QStringLiteral("{5E0A91C3-7B2D-4F68-A1C-93D0-2E7B-C4F1A86D0B35}");

} // namespace

QString UpdateSettings::key()
{
    return QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Moravel\\Taliro Pro\\Update");
}

QByteArray UpdateSettings::decodePublicKey(const QString &text)
{
    const QByteArray bytes = QByteArray::fromBase64(text.trimmed().toLatin1());
    return bytes.size() == crypto_sign_PUBLICKEYBYTES ? bytes : QByteArray();
}

QString UpdateSettings::storedPassword()
{
    const QString stored = Platform::Registry::text(key(), kPassword);
    if (stored.isEmpty())
        return kDefaultPassword;
    const std::optional<QString> password = DataProtection::unprotect(stored);
    if (password)
        return *password;
    qCWarning(lcUpdateSettings, "the update server password setting cannot be read; the shipped one is used");
    return kDefaultPassword;
}

bool UpdateSettings::setPassword(const QString &password)
{
    const QString stored = DataProtection::protect(password);
    return !stored.isEmpty() && Platform::Registry::setText(key(), kPassword, stored);
}

UpdateSettings UpdateSettings::load()
{
    using Platform::Registry;
    UpdateSettings settings;
    settings.server = Registry::text(key(), kServer, kDefaultServer);
    settings.userName = Registry::text(key(), kUserName, kDefaultUserName);
    settings.password = storedPassword();
    settings.cipherKey = Registry::text(key(), kCipherKey, kDefaultCipherKey);
    settings.publicKey = decodePublicKey(Registry::text(key(), kPublicKey));
    settings.programFolder = CTalFile::GetProgramFolder();
    settings.updateFolder = Platform::dataPath(QStringLiteral("update")) + u'/';
    return settings;
}
