#pragma once

#include <QString>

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

    // encipheredDataExists: enciphered database files are in the data
    // folder, so a key that is missing is a key that was lost, and a new one
    // would make them unreadable for good.
    static Result load(bool encipheredDataExists);

    // The name of the key in the secret service.
    static const QString secretName;
};
