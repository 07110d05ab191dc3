#pragma once

#include <QByteArray>
#include <QString>

// The checks that make an update trustworthy: a detached Ed25519 signature
// over the update list, and the SHA-256 of every file it names.
class UpdateSignature
{
public:
    // False when the library cannot start; every other call then fails.
    static bool init();

    static bool makeKeyPair(QByteArray *publicKey, QByteArray *secretKey);
    // The detached signature; empty on a bad key.
    static QByteArray sign(const QByteArray &data, const QByteArray &secretKey);
    static bool verify(const QByteArray &data, const QByteArray &signature, const QByteArray &publicKey);
    // Lower-case hexadecimal SHA-256 of the file; empty when it cannot be read.
    static QString fileSha256(const QString &path);
};
