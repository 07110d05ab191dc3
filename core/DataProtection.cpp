#include "core/DataProtection.h"

#include "platform/DataFolder.h"

#include <QFile>
#include <QMutex>

#include <sodium.h>

namespace DataProtection {
namespace {

constexpr char kMagic[] = "TPP1";
constexpr int kMagicSize = 4;

QMutex keyMutex;

bool readKey(const QString &path, QByteArray &key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    key = file.read(crypto_secretbox_KEYBYTES + 1);
    return key.size() == crypto_secretbox_KEYBYTES;
}

bool createKey(const QString &path, QByteArray &key)
{
    key.resize(crypto_secretbox_KEYBYTES);
    crypto_secretbox_keygen(reinterpret_cast<unsigned char *>(key.data()));
    return Platform::createPrivateFile(path, key);
}

QByteArray userKey()
{
    static QString cachedPath;
    static QByteArray cached;
    QMutexLocker lock(&keyMutex);
    const QString path = keyFilePath();
    if (path == cachedPath && !cached.isEmpty())
        return cached;
    if (sodium_init() < 0)
        return {};
    QByteArray key;
    if (!readKey(path, key) && !createKey(path, key) && !readKey(path, key))
        return {};
    cachedPath = path;
    cached = key;
    return cached;
}

} // namespace

QString keyFilePath()
{
    return Platform::dataPath(QStringLiteral("protect.key"));
}

QString protect(const QString &plain)
{
    const QByteArray key = userKey();
    if (key.isEmpty())
        return {};
    const QByteArray message = plain.toUtf8();
    QByteArray box(kMagicSize + crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + message.size(), '\0');
    auto *out = reinterpret_cast<unsigned char *>(box.data());
    memcpy(out, kMagic, kMagicSize);
    unsigned char *nonce = out + kMagicSize;
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(message.constData()), message.size(), nonce,
                          reinterpret_cast<const unsigned char *>(key.constData()));
    return QString::fromLatin1(box.toBase64());
}

std::optional<QString> unprotect(const QString &stored)
{
    const auto decoded = QByteArray::fromBase64Encoding(stored.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return {};
    const QByteArray box = *decoded;
    const int header = kMagicSize + crypto_secretbox_NONCEBYTES;
    if (box.size() < header + int(crypto_secretbox_MACBYTES) || !box.startsWith(kMagic))
        return {};
    const QByteArray key = userKey();
    if (key.isEmpty())
        return {};
    const auto *in = reinterpret_cast<const unsigned char *>(box.constData());
    QByteArray message(box.size() - header - crypto_secretbox_MACBYTES, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(message.data()), in + header, box.size() - header,
                                   in + kMagicSize, reinterpret_cast<const unsigned char *>(key.constData()))
        != 0)
        return {};
    return QString::fromUtf8(message);
}

} // namespace DataProtection
