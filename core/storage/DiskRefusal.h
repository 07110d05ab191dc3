#pragma once

#include "platform/DiskError.h"

#include <QString>

#include <optional>

// A read or a write the disk refused (no space, a read-only or vanished
// folder, no right, an error of the disk), told apart from a damaged file:
// the file is good, or at least left as it was, and the person is told what
// the disk refused and what to do, never that a database is damaged. The
// kinds and their words are the platform's one table; this adds the
// launcher's replies for them.
class DiskRefusal : public Platform::DiskError
{
public:
    using Platform::DiskError::kindOf;

    // Whether the errno is one a disk refuses a read or a write with.
    static bool isRefusal(int error) { return isDiskError(error); }
    // The kind of refusal of a write an errno names; where it names none (a
    // library that keeps its error to itself), what the folder itself shows.
    static Kind kindOf(int error, const QString &folder);
    // The launcher's reply for the kind, and back; nothing for other replies.
    static int reply(Kind kind);
    static std::optional<Kind> fromReply(int reply);
};
