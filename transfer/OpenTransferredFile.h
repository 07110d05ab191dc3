#pragma once

#include <QString>

#include <functional>

class QWidget;

// Opening a transferred file. It is never run: the desktop opens it with the
// program it names for the file's type, in view of the user. A file that
// could be a program, or whose type the desktop does not know, is opened
// only after the user says yes.
namespace TransferredFile {

// True for a file that could run code when opened: executable, a script, a
// program or installer format, a desktop launcher, or of no known type.
bool IsRisky(const QString &path);

// Opens the file, asking first when it is risky; false when the file is
// gone, the user said no, or the desktop could not open it. Missing and
// failed files are reported in a box over the parent.
bool Open(const QString &path, QWidget *parent = nullptr);
// Opens the folder that holds the path (or the path itself when a folder).
bool OpenFolder(const QString &path);

// What asks whether to open a risky file (true: open) and what hands a file
// to the desktop. Null restores the program's own.
using Question = std::function<bool(const QString &path, QWidget *parent)>;
using Opener = std::function<bool(const QString &path)>;
void SetQuestion(Question question);
void SetOpener(Opener opener);

} // namespace TransferredFile
