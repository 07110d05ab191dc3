/*
 * Derives a file name from a link's address and fits it to the path the user picks; ExtensionOf
 * and WithExtension both rest on FileNameOf, so a name it rejects adds no extension.
 */
#include "webview/SaveTargetPath.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool isUsableName(const QString &name)
{
    if (name.isEmpty() || name == u'.' || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

} // namespace

QString SaveTargetPath::FileNameOf(const QUrl &url)
{
    // Decoding comes before the check, so an escaped backslash (%5C) is caught by isUsableName.
    const QString name = url.fileName(QUrl::FullyDecoded);
    if (!isUsableName(name))
        return {};
    const qsizetype dot = name.lastIndexOf(u'.');
    // Rejects "readme", ".profile" and "name.".
    if (dot <= 0 || dot == name.size() - 1)
        return {};
    return name;
}

QString SaveTargetPath::ExtensionOf(const QUrl &url)
{
    const QString name = FileNameOf(url);
    return name.isEmpty() ? QString() : name.mid(name.lastIndexOf(u'.') + 1);
}

QString SaveTargetPath::WithExtension(const QString &chosenPath, const QUrl &url)
{
    const QString extension = ExtensionOf(url);
    // For a target report.pdf, "notes" becomes "notes.pdf" and "notes.txt" stays.
    if (chosenPath.isEmpty() || extension.isEmpty() || QFileInfo(chosenPath).fileName().contains(u'.'))
        return chosenPath;
    return chosenPath + u'.' + extension;
}

QString SaveTargetPath::InFolder(const QString &folder, const QString &fileName)
{
    if (folder.isEmpty())
        return fileName;
    return QDir::cleanPath(QDir(folder).filePath(fileName));
}
