/*
 * Hashes a password into a libsodium string and checks a text against one. Both operations first
 * make sure the library is initialised, and both hold the UTF-8 copy in a buffer wiped on every
 * return path.
 */
#include "core/security/LockPassword.h"

#include <sodium.h>

namespace {

bool sodiumReady()
{
    // sodium_init() returns 1 when already initialised, hence >= 0. The static keeps the first
    // answer, so a failure lasts for the whole run.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// The UTF-8 text in a buffer that is wiped when it goes.
class WipedBytes
{
public:
    explicit WipedBytes(const QString &text) : m_bytes(text.toUtf8()) {}
    ~WipedBytes() { sodium_memzero(m_bytes.data(), size_t(m_bytes.size())); }
    const char *data() const { return m_bytes.constData(); }
    unsigned long long size() const { return quint64(m_bytes.size()); }

private:
    QByteArray m_bytes;
};

} // namespace

QByteArray LockPassword::Hash(const QString &text)
{
    if (!sodiumReady())
        return {};
    const WipedBytes clear(text);
    char out[crypto_pwhash_STRBYTES];
    // Each call draws a new salt and stores it in the string with the limits, so Verify needs
    // nothing else.
    if (crypto_pwhash_str(out, clear.data(), clear.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        return {};
    return QByteArray(out);
}

bool LockPassword::Verify(const QByteArray &hash, const QString &text)
{
    if (hash.isEmpty() || !sodiumReady())
        return false;
    const WipedBytes clear(text);
    return crypto_pwhash_str_verify(hash.constData(), clear.data(), clear.size()) == 0;
}

bool LockPassword::IsHash(const QString &stored)
{
    return stored.startsWith(QLatin1String(crypto_pwhash_argon2id_STRPREFIX));
}
