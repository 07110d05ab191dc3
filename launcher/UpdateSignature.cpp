/*
 * Wraps libsodium's detached signatures and its SHA-256 in calls on Qt types. The functions that
 * need the library start it through init() themselves, so callers have no order to keep. A failure
 * comes back as false, or as an empty array or string.
 */
#include "launcher/UpdateSignature.h"

#include <QFile>

#include <sodium.h>

bool UpdateSignature::init()
{
    // sodium_init returns 1 when the library was started before, so repeated calls succeed too;
    // only -1 is a failure.
    return sodium_init() >= 0;
}

bool UpdateSignature::makeKeyPair(QByteArray *publicKey, QByteArray *secretKey)
{
    if (!init())
        return false;
    publicKey->resize(crypto_sign_PUBLICKEYBYTES);
    secretKey->resize(crypto_sign_SECRETKEYBYTES);
    return crypto_sign_keypair(reinterpret_cast<unsigned char *>(publicKey->data()),
                               reinterpret_cast<unsigned char *>(secretKey->data())) == 0;
}

QByteArray UpdateSignature::sign(const QByteArray &data, const QByteArray &secretKey)
{
    // libsodium takes a bare pointer without a length, so a shorter key would be read past its
    // end.
    if (!init() || secretKey.size() != crypto_sign_SECRETKEYBYTES)
        return {};
    QByteArray signature(crypto_sign_BYTES, '\0');
    if (crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char *>(data.constData()), quint64(data.size()),
                             reinterpret_cast<const unsigned char *>(secretKey.constData())) != 0)
        return {};
    return signature;
}

bool UpdateSignature::verify(const QByteArray &data, const QByteArray &signature, const QByteArray &publicKey)
{
    // Both sizes are checked for the same reason as in sign; an empty public key ends here as a
    // failed check.
    if (!init() || signature.size() != crypto_sign_BYTES || publicKey.size() != crypto_sign_PUBLICKEYBYTES)
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.constData()),
                                       reinterpret_cast<const unsigned char *>(data.constData()), quint64(data.size()),
                                       reinterpret_cast<const unsigned char *>(publicKey.constData())) == 0;
}

QString UpdateSignature::fileSha256(const QString &path)
{
    QFile file(path);
    if (!init() || !file.open(QIODevice::ReadOnly))
        return {};
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    while (!file.atEnd()) {
        // Read in pieces of 65536 bytes, so a large file is not held in memory whole.
        const QByteArray piece = file.read(1 << 16);
        // Without this, a read error midway would give the hash of only the part read so far.
        if (piece.isEmpty() && file.error() != QFileDevice::NoError)
            return {};
        crypto_hash_sha256_update(&state, reinterpret_cast<const unsigned char *>(piece.constData()),
                                  quint64(piece.size()));
    }
    QByteArray digest(crypto_hash_sha256_BYTES, '\0');
    crypto_hash_sha256_final(&state, reinterpret_cast<unsigned char *>(digest.data()));
    return QString::fromLatin1(digest.toHex());
}
