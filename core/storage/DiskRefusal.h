#pragma once

#include <QString>

#include <optional>

// A write the disk refused (no space, a read-only or vanished folder, an
// error of the disk), told apart from a damaged file: the file it was to
// replace is good, and the person is told what the disk refused and what to
// do, never that a database is damaged.
class DiskRefusal
{
public:
    enum Kind { Full, ReadOnly, Failed };

    // Whether the errno is one a disk refuses a write with (no space, a
    // read-only or forbidden folder, an error of the disk).
    static bool isRefusal(int error);
    // The kind of refusal an errno names; where it names none (a library
    // that keeps its error to itself), what the folder itself shows.
    static Kind kindOf(int error, const QString &folder);
    // The launcher's reply for the kind, and back; nothing for other replies.
    static int reply(Kind kind);
    static std::optional<Kind> fromReply(int reply);
    // "the disk that holds the folder ... is full", and the like.
    static QString describe(Kind kind, const QString &folder);
    // What the person can do about it.
    static QString remedy(Kind kind);
};
