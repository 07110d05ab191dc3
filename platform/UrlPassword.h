#pragma once

#include <QString>

namespace Platform {

// Passwords written into addresses ("scheme://user:password@host/"): shown,
// stored and put on command lines nowhere.
class UrlPassword
{
public:
    // The address without its password; the user name stays. Anything
    // without one is returned as it is, character for character.
    static QString remove(const QString &address);
    // Whether remove would change the address.
    static bool isIn(QStringView address);
    // The password written into the address, decoded; empty without one.
    static QString of(const QString &address);
    // The address with the password put back after its user name. An
    // address without a user name, or with a password already, is returned
    // as it is.
    static QString put(const QString &address, const QString &password);

    // Overwrites every password in the process's own arguments, which other
    // users read in /proc/<pid>/cmdline. Read the arguments before.
    static void hideInArguments(int argc, char **argv);
};

} // namespace Platform
