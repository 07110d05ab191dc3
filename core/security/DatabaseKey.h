#pragma once

#include <QString>

#include <functional>

// The key of the database files. Where the desktop's secret service runs it
// is kept there, so the key does not lie beside the data it protects; the key
// file "cipher.key" in the data folder serves machines without one. A key
// file found while the service runs is moved into it: written, read back,
// and only then is the file removed.
class DatabaseKey
{
public:
    // The key, or why there is none; with an error the caller must not
    // encipher or decipher anything.
    struct Result
    {
        QString key;
        QString error;
    };

    // Whether a key deciphers the enciphered database files.
    using FitCheck = std::function<bool(const QString &key)>;

    // encipheredDataExists: enciphered database files are in the data
    // folder, so a key that is missing is a key that was lost, and a new one
    // would make them unreadable for good. A key found, in the key file or
    // the secret service, must then pass fits (when given) before it is used
    // or moved: one that does not fit is an error, and nothing is changed.
    static Result load(bool encipheredDataExists, const FitCheck &fits = {});

    // The name of the key in the secret service.
    static const QString secretName;
};
