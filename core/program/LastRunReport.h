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
    // Puts the text in place of a paragraph added before; added when that
    // one is no longer there (a start took it). False when the text is
    // not recorded.
    static bool Replace(const QString &old, const QString &text);
    // Whether the paragraph is still recorded, for the next start to tell.
    static bool Holds(const QString &text);
    // The recorded text, once: the file is removed. Empty when none.
    static QString Take();
};
