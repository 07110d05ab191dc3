/*
 * Lets the user pick a folder in a Qt file dialog and reports the outcome as a CTalFile result
 * code, with Install registering it as the browser CTalFile calls.
 */
#include "controls/CFolderChooser.h"

#include "controls/ControlsText.h"
#include "core/storage/CTalFile.h"
#include "core/text/TextIds.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QWidget>

int CFolderChooser::Browse(const QString &title, QString &path, QObject *owner, int)
{
    QFileDialog dialog(qobject_cast<QWidget *>(owner), title);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A path that is not an existing folder is ignored, and the dialog keeps its own starting
    // place.
    if (QFileInfo(path).isDir())
        dialog.setDirectory(path);
    dialog.setLabelText(QFileDialog::Accept, ControlsText::get(Text::Ok));
    dialog.setLabelText(QFileDialog::Reject, ControlsText::get(Text::Cancel));
    if (dialog.exec() != QDialog::Accepted)
        return CTalFile::BrowseCancelled;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return CTalFile::BrowseCancelled;
    if (!QFileInfo(chosen.first()).isDir())
        return CTalFile::NotAFileSystemFolder;
    // The caller's path is written only here, so it keeps its old value on cancel or error.
    path = QFileInfo(chosen.first()).absoluteFilePath();
    return CTalFile::FolderChosen;
}

void CFolderChooser::Install()
{
    CTalFile::SetFolderBrowser(&CFolderChooser::Browse);
}
