/*
 * Judges from a file's permissions, name and content whether opening it could run code, and passes
 * the opening of its folder on to CTalFile. The type list serves both the judgement by name and
 * the one by content.
 */
#include "transfer/OpenTransferredFile.h"

#include "core/storage/CTalFile.h"

#include <QFileInfo>
#include <QMimeDatabase>

namespace TransferredFile {

namespace {

// Types the desktop would start rather than show.
constexpr const char *kRunnableTypes[] = {
    "application/x-executable",
    "application/x-sharedlib",
    "application/x-pie-executable",
    "application/x-shellscript",
    "application/x-desktop",
    "application/x-msdownload",
    "application/x-ms-dos-executable",
    "application/vnd.microsoft.portable-executable",
    "application/x-msi",
    "application/x-java-archive",
    "application/x-java-jnlp-file",
    "application/vnd.appimage",
    "application/x-deb",
    "application/vnd.debian.binary-package",
    "application/x-rpm",
    "application/x-perl",
    "application/x-ruby",
    "text/x-python",
    "text/x-python3",
    "application/x-php",
    "application/x-csh",
    "application/x-executable-script",
    "text/x-script",
};

bool isRunnableType(const QMimeType &type)
{
    for (const char *name : kRunnableTypes) {
        // Matches subtypes as well as the type itself, so a format derived from a listed one needs
        // no entry.
        if (type.inherits(QLatin1String(name)))
            return true;
    }
    return false;
}

} // namespace

bool IsRisky(const QString &path)
{
    const QFileInfo info(path);
    // Folders carry the executable bit too, where it only means they may be entered.
    if (info.isExecutable() && !info.isDir())
        return true;
    const QMimeDatabase types;
    // Name and content are judged apart, and either is enough: a shell script named "photo.png"
    // looks like a picture by name but is caught by its content.
    const QMimeType byName = types.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    const QMimeType byContent = types.mimeTypeForFile(path, QMimeDatabase::MatchContent);
    if (isRunnableType(byName) || isRunnableType(byContent))
        return true;
    // Unknown counts as risky only when both lookups fall back to the default type; a file
    // recognised by just one of them passes.
    return byName.isDefault() && byContent.isDefault();
}

bool OpenFolder(const QString &path)
{
    return CTalFile::OpenFolder(path);
}

} // namespace TransferredFile
