#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Per-user protection of stored secrets (login passwords). The key is random,
// made once and kept in a file only the user can read, beside the data.
namespace DataProtection {

// Protects the text and returns it as base64; empty when the key cannot be made.
QString protect(const QString &plain);

// Gives back the protected text, or nothing when the text is not a value
// protected for this user.
std::optional<QString> unprotect(const QString &stored);

// Whether the text has the form of a protected value, whether or not this
// user's key opens it.
bool isProtected(const QString &stored);

// The file that holds the key (in the data folder).
QString keyFilePath();

} // namespace DataProtection
