#pragma once

#include <QString>

class QWidget;

// Asks for the disk folder that favourites are imported from or exported
// to. The folder chosen last is where the next choice starts, for the rest
// of the program's run.
class CImportExportFavoritesDlg
{
public:
    enum Result { FolderChosen = 1, Cancelled = 2 };
    enum Kind { NoKind = 1, DiskFolder = 2 };

    struct Option
    {
        int kind = NoKind;
        QString path;
        void Reset() { *this = Option(); }
    };

    // FolderChosen with the folder in GetOption, or Cancelled; a folder that
    // cannot be entered is refused with a message and answers Cancelled.
    int DoModal(bool import, QWidget *owner);
    const Option &GetOption() const { return m_option; }

    // Where the next choice starts; the favourites folder until one was chosen.
    static QString LastPath();
    static void SetLastPath(const QString &path);

private:
    Option m_option;
};
