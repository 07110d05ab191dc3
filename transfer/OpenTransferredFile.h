#pragma once

#include <QString>

// What is known about a transferred file before it is opened (the
// TransferredFileOpener opens it), and opening its folder.
namespace TransferredFile {

// True for a file that could run code when opened: executable, a script, a
// program or installer format, a desktop launcher, or of no known type.
bool IsRisky(const QString &path);

// Opens the folder that holds the path (or the path itself when a folder).
bool OpenFolder(const QString &path);

} // namespace TransferredFile
