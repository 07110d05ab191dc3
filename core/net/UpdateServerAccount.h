#pragma once

#include <QString>

// The account of the maker's update server, which also publishes the search
// providers and answers the program's server requests. The shipped values
// can each be replaced by a setting; the password setting is stored
// protected for the user and is never logged or shown.
struct UpdateServerAccount
{
    // Host name (with an optional ":port"); spoken to over HTTPS only.
    QString server;
    QString userName;
    QString password;

    static UpdateServerAccount load();
    static QString storedPassword();
    static bool setPassword(const QString &password);
    // The settings key the account lives under.
    static QString key();
};
