/*
 * Gathers the update configuration into one value: server and login come from the update account,
 * the keys from the same registry key that account uses, and the folders from the program and data
 * locations. load() leaves caFile and releaseWaitMs at the struct's defaults.
 */
#include "launcher/UpdateSettings.h"

#include "core/net/UpdateServerAccount.h"
#include "core/storage/CTalFile.h"
#include "platform/DataFolder.h"
#include "platform/Registry.h"

#include <sodium.h>

namespace {

const QString kCipherKey = QStringLiteral("UpdateKey");
const QString kPublicKey = QStringLiteral("PublicKey");

// The shipped values; each can be replaced by its setting.
const QString kDefaultCipherKey = QStringLiteral("{5E0A91C3-7B2D-4F68-A1C-93D0-2E7B-C4F1A86D0B35}");

} // namespace

QString UpdateSettings::key()
{
    return UpdateServerAccount::key();
}

QByteArray UpdateSettings::decodePublicKey(const QString &text)
{
    // Spaces and line ends around the text are dropped first. Text that does not decode to exactly
    // 32 bytes gives an empty key, which UpdateSignature::verify refuses by its size.
    const QByteArray bytes = QByteArray::fromBase64(text.trimmed().toLatin1());
    return bytes.size() == crypto_sign_PUBLICKEYBYTES ? bytes : QByteArray();
}

UpdateSettings UpdateSettings::load()
{
    using Platform::Registry;
    UpdateSettings settings;
    const UpdateServerAccount account = UpdateServerAccount::load();
    settings.server = account.server;
    settings.userName = account.userName;
    settings.password = account.password;
    settings.cipherKey = Registry::text(key(), kCipherKey, kDefaultCipherKey);
    settings.publicKey = decodePublicKey(Registry::text(key(), kPublicKey));
    settings.programFolder = CTalFile::GetProgramFolder();
    settings.updateFolder = Platform::dataPath(QStringLiteral("update")) + u'/';
    return settings;
}
