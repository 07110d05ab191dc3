#pragma once

#include <QByteArray>
#include <QString>

// The cipher library's settings: the text it accepts its callers by, and
// the installation's key for the database files.
class CipherSettings
{
public:
    // The acceptance-text setting; the library's built-in text by default.
    static QByteArray acceptanceText();

    // The key file of the database key (see DatabaseKey).
    static QString databaseKeyPath();

    // A new random key: 39 upper-case hexadecimal digits in braces, grouped
    // 8, 4, 4, 3, 4, 4 and 12 by dashes (47 characters).
    static QString makeKey();
    static bool isKey(const QString &text);
};
