#pragma once

#include <QString>

// What the launcher found out about a browser run that ended abnormally,
// kept in the data folder ("lastrun.txt", 0600) until the next browser start
// tells the user.
class LastRunReport
{
public:
    static bool Record(const QString &text);
    // Adds a paragraph to what is recorded, keeping what was there.
    static bool Add(const QString &text);
    // The recorded text, once: the file is removed. Empty when none.
    static QString Take();
};
