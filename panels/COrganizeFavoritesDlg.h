#pragma once

#include "controls/CRDialog.h"

class CFavourites;
class CFavouritesStore;

// The whole favourites tree in a resizable window (template 220) with a
// column of buttons that run the tree's commands on its selection. It
// reopens where it was last closed.
class COrganizeFavoritesDlg : public CRDialog
{
    Q_OBJECT

public:
    enum { IDD = 220, IDC_TREE = 711, IDC_NEW_FOLDER = 717, IDC_RENAME = 718, IDC_DELETE = 719, IDC_ADD = 674,
           IDC_IMPORT = 721, IDC_EXPORT = 720, IDC_PROPERTIES = 723 };

    explicit COrganizeFavoritesDlg(QWidget *parent = nullptr, CFavouritesStore *store = nullptr);
    ~COrganizeFavoritesDlg() override;

    int DoModal();
    CFavourites *Tree() const { return m_tree; }
    // Runs the tree command of a button; false for other ids.
    bool OnButton(int id);

private:
    CFavourites *m_tree;
};
