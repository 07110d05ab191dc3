#pragma once

#include <QString>
#include <QStringList>

class CCryptoInterface;

// What the launcher does with the plain databases when the browser closes,
// done by the browser itself once the launcher has ended, the same way: each
// working file that reads whole is enciphered over its at-rest file, and a
// journal is added to it, and then removed, so no plain database outlives
// the session.
class PlainDatabases
{
public:
    struct Result
    {
        // Working files now at rest.
        QStringList atRest;
        // Working files left in place.
        QStringList kept;
        // For each of those, in the same order, what it holds and why it
        // stayed, in words for the person.
        QStringList keptWhy;
        // Why nothing could be put at rest; empty otherwise.
        QString error;
    };

    // The working files of the folder; the key is loaded only when there
    // are any. A working file that does not read as a database is left for
    // the next start, which sets it aside; as is a journal that the at-rest
    // file would not decipher with (a torn end the next start cuts off
    // first). The cipher library's unfinished files a killed launcher left go.
    static Result PutAtRest(const QString &folder, CCryptoInterface &crypto);
};
