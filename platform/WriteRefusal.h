#pragma once

#include <QString>

#include <functional>

namespace Platform {

// A write the disk refused, told in words: which file and folder, why (the
// kinds and words of DiskError: full, read-only, not allowed, gone, an error
// of the disk) and what to do. Never damage: the file that was there is left
// as it was.
class WriteRefusal
{
public:
    // How a report reaches the person: in a box and the error log, or in the
    // log alone when the caller shows the words itself.
    enum class Show { Box, LogOnly };

    using Listener = std::function<void(const QString &text, Show show)>;

    // The words for a refused write of path, then the outcome: what the
    // program keeps meanwhile (by default, that the old file is as it was).
    static QString describe(const QString &path, int error, const QString &outcome = {});

    // The program that can tell the person sets this; without one a report
    // in a box is a warning on the error output.
    static void setListener(Listener listener);

    // Tells a refused write once: a file of the same folder refused for the
    // same reason, with the same outcome, is not told again until a file of
    // that folder has been written.
    static void report(const QString &path, int error, const QString &outcome = {}, Show show = Show::Box);
    // The file was written: a later refusal in its folder is told again.
    static void written(const QString &path);
};

} // namespace Platform
