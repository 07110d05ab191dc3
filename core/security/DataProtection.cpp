#include "core/security/DataProtection.h"

#include "core/program/ErrorLog.h"
#include "platform/DataFolder.h"

#include <QFile>
#include <QMutex>

#include <utility>

#include <sodium.h>

namespace DataProtection {
namespace {

constexpr char kMagic[] = "TPP1";
constexpr int kMagicSize = 4;

QMutex keyMutex;

enum class KeyFile { Missing, Valid, Damaged };

KeyFile readKey(const QString &path, QByteArray &key)
{
    QFile file(path);
    if (!file.exists())
        return KeyFile::Missing;
    if (!file.open(QIODevice::ReadOnly))
        return KeyFile::Damaged;
    key = file.read(crypto_secretbox_KEYBYTES + 1);
    return key.size() == crypto_secretbox_KEYBYTES ? KeyFile::Valid : KeyFile::Damaged;
}

// A damaged key file is kept for the user to put right, and said once a run:
// a new key would make every stored password unreadable for good.
void reportDamaged(const QString &path)
{
    static bool reported = false;
    if (std::exchange(reported, true))
        return;
    const QString text = QStringLiteral("The key file %1 of the stored passwords is damaged: stored passwords cannot be "
                                        "read, and new ones are not stored. They stay as they are; put back a good "
                                        "copy of the file.")
                             .arg(path);
    qWarning("%s", qPrintable(text));
    ErrorLog::Write(text, true, QStringLiteral("DataProtection"));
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
    KeyFile file = readKey(path, key);
    // Another process may make it first; its key counts.
    if (file == KeyFile::Missing)
        file = createKey(path, key) ? KeyFile::Valid : readKey(path, key);
    if (file == KeyFile::Damaged)
        reportDamaged(path);
    if (file != KeyFile::Valid)
        return {};
    cachedPath = path;
    cached = key;
    return cached;
}

// The protected value's bytes; empty when the text is not one.
QByteArray sealedBox(const QString &stored)
{
    const auto decoded = QByteArray::fromBase64Encoding(stored.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return {};
    const QByteArray box = *decoded;
    const int smallest = kMagicSize + crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    return box.size() < smallest || !box.startsWith(kMagic) ? QByteArray() : box;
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

bool isProtected(const QString &stored)
{
    return !sealedBox(stored).isEmpty();
}

std::optional<QString> unprotect(const QString &stored)
{
    const QByteArray box = sealedBox(stored);
    if (box.isEmpty())
        return {};
    const int header = kMagicSize + crypto_secretbox_NONCEBYTES;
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
