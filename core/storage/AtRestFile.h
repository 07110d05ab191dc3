#pragma once

#include <QString>

class CCryptoInterface;

// How a plain database file goes at rest, the same for the launcher and for
// a browser whose launcher has ended: enciphered beside its at-rest file,
// whole and synced, then renamed over it; a journal (only the lines changed
// since the last whole write) is appended to it instead, so that a decipher
// yields the document followed by its journals. A failure leaves the
// at-rest file exactly as it was. The plain file is the caller's to remove.
namespace AtRestFile {

enum class Result {
    Done,
    // Not done, for the error of the step that failed.
    Failed,
    // The plain file changed while it was enciphered: which state the copy
    // holds is unknown, so it went, and the at-rest file is as it was.
    Changed,
    // The journal was added, but the at-rest file did not decipher with it
    // (its end was torn or damaged before): it was cut back to what it held.
    Undeciphered,
};
// The result with the system's error of the step that failed (the beside
// file made, the cipher's read or write, the rename or append); 0 where
// none did.
struct Outcome
{
    Result result = Result::Done;
    int error = 0;
};
enum class Way { Replace, Append };

Outcome put(CCryptoInterface &crypto, const QString &key, const QString &plain, const QString &atRest, Way way);
// A journal is appended only where the whole file then deciphers: behind a
// torn or damaged end it would be lost with that end. The database with
// every journal is deciphered into `whole` when one is named, else only
// checked. Any failure leaves the at-rest file with the bytes it had.
Outcome appendJournal(CCryptoInterface &crypto, const QString &key, const QString &journal, const QString &atRest,
                      const QString &whole = {});

// Adds the bytes of `from` at the end of `to` and syncs them. On any failure
// `to` is cut back to its old size: it keeps exactly the bytes it had, and
// errno says why.
bool append(const QString &from, const QString &to);
// Cuts the file to `size` bytes, synced: what came after is gone for good.
bool cutTo(const QString &file, qint64 size);
// Renames over an existing destination.
bool replace(const QString &from, const QString &to);
// The name of a file written beside `name` before it takes that name's
// place ("<name>.XXXXXX"); one a killed program left is removed at the next
// start.
QString besideTemplate(const QString &name);

} // namespace AtRestFile
