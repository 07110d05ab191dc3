#pragma once

#include <QString>
#include <QStringList>

// What each stored file holds, in the words of the person who made it: the
// file names are the program's own, and a person never saw them. What a
// box or a report says a file kept or lost, it says in these words.
namespace DatabaseWords {

// By database number, 1 to 10: "the history", "the typed addresses and FTP
// logins" and the like. Empty for any other number.
QString OfDatabase(int type);
// By a file's name in the data folder, plain or at rest, of either form:
// a database's, or the previous session's ("the open windows"). Empty for
// any other file.
QString OfFile(const QString &fileName);
// The words of each file, once each and in the order given; a file
// without words keeps its name.
QStringList OfFiles(const QStringList &fileNames);
// "a, b and c".
QString Listed(const QStringList &items);
// The words as a sentence begins with them.
QString Capitalized(const QString &words);

} // namespace DatabaseWords
