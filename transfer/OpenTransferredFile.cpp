#include "transfer/OpenTransferredFile.h"

#include "controls/MessageBoxes.h"
#include "core/CDatabaseManager.h"
#include "core/CTalFile.h"
#include "core/TextIds.h"
#include "platform/Shell.h"

#include <QFileInfo>
#include <QMimeDatabase>

namespace TransferredFile {

namespace {

Question g_question;
Opener g_opener;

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
        if (type.inherits(QLatin1String(name)))
            return true;
    }
    return false;
}

bool ask(const QString &path, QWidget *parent)
{
    if (g_question)
        return g_question(path, parent);
    const QString text = GetLangString(Text::OpenRiskyFile) + QStringLiteral("\n\n") + path;
    return ShowMessageBox(text, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2, parent) == IDYES;
}

bool hand(const QString &path)
{
    return g_opener ? g_opener(path) : Platform::openLocalPath(path);
}

} // namespace

bool IsRisky(const QString &path)
{
    const QFileInfo info(path);
    if (info.isExecutable() && !info.isDir())
        return true;
    const QMimeDatabase types;
    const QMimeType byName = types.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    const QMimeType byContent = types.mimeTypeForFile(path, QMimeDatabase::MatchContent);
    if (isRunnableType(byName) || isRunnableType(byContent))
        return true;
    return byName.isDefault() && byContent.isDefault();
}

bool Open(const QString &path, QWidget *parent)
{
    const QFileInfo info(path);
    if (!info.isFile()) {
        ShowMessageBox(GetLangString(Text::FileNotThere) + QStringLiteral("\n\n") + path, MB_ICONINFORMATION, parent);
        return false;
    }
    if (IsRisky(path) && !ask(path, parent))
        return false;
    if (hand(info.absoluteFilePath()))
        return true;
    ShowMessageBox(GetLangString(Text::FileCannotBeOpened) + QStringLiteral("\n\n") + path, MB_ICONINFORMATION, parent);
    return false;
}

bool OpenFolder(const QString &path)
{
    return CTalFile::OpenFolder(path);
}

void SetQuestion(Question question)
{
    g_question = std::move(question);
}

void SetOpener(Opener opener)
{
    g_opener = std::move(opener);
}

} // namespace TransferredFile
