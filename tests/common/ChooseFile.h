#pragma once

#include <QFileDialog>
#include <QWidget>

// Chooses `path` in a file dialog drawn with Qt's own widgets, as typing it
// does. QFileDialog::selectFile writes the name into the dialog's name box
// only while that box lacks the keyboard focus, and the box takes the focus
// once the dialog is activated: a test that came after the activation left
// the dialog's own suggestion there, so the file went elsewhere.
inline void ChooseFile(QFileDialog *dialog, const QString &path)
{
    if (QWidget *focused = dialog->focusWidget())
        focused->clearFocus();
    dialog->selectFile(path);
}
