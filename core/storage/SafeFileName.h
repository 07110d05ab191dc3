#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// File names that come from outside (a server's suggestion, the last part of
// an address) become one plain file-name component that is safe to create
// in a folder the user chose.
namespace SafeFileName {

// No path separators, no "..", no leading or trailing dots, no control
// characters, at most 200 bytes in UTF-8 (cut before the extension, which
// stays); empty when nothing usable is left. The address's last path segment (decoded) stands in for an empty
// suggestion.
QString Clean(const QString &suggested, const QUrl &url = QUrl());

// The last segment of an address's path, decoded, "" for a path ending in "/".
QString LastSegment(const QUrl &url);

// The file name a server's "Content-Disposition" header gives ("filename*="
// in its encoded form before a plain "filename="), cleaned as Clean cleans
// it; empty when the header gives none.
QString FromContentDisposition(const QByteArray &header);

// The path of name inside folder; empty when the name is not one safe
// component or the joined path would leave the folder. A folder given with
// a trailing "/" is the same folder.
QString PathInFolder(const QString &folder, const QString &name);

} // namespace SafeFileName
