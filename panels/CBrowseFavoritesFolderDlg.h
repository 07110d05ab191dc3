#pragma once

#include "controls/CRDialog.h"

class CFavourites;
class CFavouritesStore;
class QCheckBox;
class QLabel;

// Asks for one favourites folder (template 231) and whether its subfolders
// count. The subfolders choice lasts for the program's run.
class CBrowseFavoritesFolderDlg : public CRDialog
{
    Q_OBJECT

public:
    enum { IDD = 231, IDC_PROMPT = 664, IDC_TREE = 711, IDC_SUBFOLDERS = 1238 };

    explicit CBrowseFavoritesFolderDlg(QWidget *parent = nullptr, CFavouritesStore *store = nullptr);
    ~CBrowseFavoritesFolderDlg() override;

    // IDOK or IDCANCEL; afterwards ChosenSerial names the folder.
    int DoModal(const QString &prompt);
    // The chosen folder's serial; 0 until OK.
    qint64 ChosenSerial() const { return m_serial; }
    CFavourites *Tree() const { return m_tree; }

    static bool IncludeSubFolders();
    static void SetIncludeSubFolders(bool on);

public slots:
    void accept() override;

private:
    CFavourites *m_tree;
    QLabel *m_prompt;
    QCheckBox *m_subFolders;
    qint64 m_serial = 0;
};
