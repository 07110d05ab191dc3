#pragma once

#include <QString>

namespace Platform {

// The one sorting of the errors a disk gives a read or a write, and the one
// set of words that tell them: what happened to the folder, and what the
// person can do. A read that fails is never taken for damage, nor a write
// the disk refused.
class DiskError
{
public:
    enum Kind { Full, ReadOnly, NotAllowed, Gone, ReadFailed, Failed };
    enum class Access { Read, Write };

    // Whether the error is one a disk gives a read or a write it did not
    // do (no space, a read-only disk, no right, an error of the disk
    // itself). A file or folder gone has its kind and words, but is no
    // refusal of the disk: a file that is not there is often as it should be.
    static bool isDiskError(int error);
    // The kind of the error for the access. An error the table does not
    // know counts as an error of the disk in that access.
    static Kind kindOf(int error, Access access);
    // The kind of a refused write; where the error names none (a library
    // that keeps its error to itself), what the folder itself shows.
    static Kind kindOf(int error, const QString &folder);
    // "the disk that holds the folder ... is full", and the like.
    static QString describe(Kind kind, const QString &folder);
    // What the person can do about it.
    static QString remedy(Kind kind);
    // The one sentence of a refusal: "<what> could not be <done>: <the
    // folder's state> (<the system's words for the error>)", without its
    // full stop, so the caller adds what was kept.
    static QString refusal(const QString &what, const QString &done, Kind kind, const QString &folder, int error);
};

} // namespace Platform
