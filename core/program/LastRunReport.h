#pragma once

#include <QString>

// What the programs found out about a run that ended abnormally or could not
// save, kept in the data folder ("lastrun.txt", 0600) until the next browser
// start tells the user. When the data folder's disk refuses the file (full,
// read-only), it waits in the link's private folder instead, which lives
// until the user's session ends.
class LastRunReport
{
public:
    static bool Record(const QString &text);
    // Adds a paragraph to what is recorded, keeping what was there.
    static bool Add(const QString &text);
    // The recorded text, once: the file is removed. Empty when none.
    static QString Take();
};
