#pragma once

#include <QByteArray>
#include <QString>

// The lock and access passwords are kept only as a salted, deliberately slow hash
// (Argon2id at libsodium's interactive limits): the clear text never stays
// in memory longer than the dialog that read it.
class LockPassword
{
public:
    // The hash string of the text; empty when hashing failed (out of memory).
    static QByteArray Hash(const QString &text);
    // True when the text matches the hash string; false for an empty hash.
    static bool Verify(const QByteArray &hash, const QString &text);
    // Whether a stored value is a hash string (older versions stored the
    // password itself).
    static bool IsHash(const QString &stored);
};
