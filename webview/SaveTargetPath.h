#pragma once

#include <QString>
#include <QUrl>

// File names and paths for saving a link's target: what the save dialog
// proposes and where the file finally goes.
class SaveTargetPath
{
public:
    // The address's last path segment when it is a usable file name with
    // an extension ("report.pdf"), else empty.
    static QString FileNameOf(const QUrl &url);
    // That name's extension without the dot, else empty.
    static QString ExtensionOf(const QUrl &url);
    // The chosen path, with the address's extension appended when the chosen
    // file name has none. A dot in a folder name does not count.
    static QString WithExtension(const QString &chosenPath, const QUrl &url);
    // The file of that name inside the folder, with exactly one separator
    // between them.
    static QString InFolder(const QString &folder, const QString &fileName);
};
