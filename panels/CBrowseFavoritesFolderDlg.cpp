/*
 * Lets the user pick a folder from a CFavourites tree and choose whether its subfolders are
 * included. The constructor builds and anchors the controls, DoModal prepares and runs the dialog,
 * and accept records the chosen serial in m_serial. The check box state is held in one static
 * shared by all instances, so it outlives each dialog but not the process.
 */
#include "panels/CBrowseFavoritesFolderDlg.h"

#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"
#include "controls/MessageBoxes.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "panels/CFavourites.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace {

// Returns a reference so that the setter can assign through it.
bool &includeSubFolders()
{
    static bool on = false;
    return on;
}

} // namespace

CBrowseFavoritesFolderDlg::CBrowseFavoritesFolderDlg(QWidget *parent, CFavouritesStore *store)
    : CRDialog(parent), m_tree(new CFavourites(nullptr, store)), m_prompt(new QLabel),
      m_subFolders(new QCheckBox(GetLangString(Text::IncludeSubFolders)))
{
    setObjectName(QStringLiteral("CBrowseFavoritesFolderDlg"));
    setWindowTitle(GetLangString(Text::BrowseForFolder));
    DialogTemplate tpl(this);
    tpl.resizeDialog(180, 200);
    tpl.add(IDC_PROMPT, m_prompt, QRect(7, 5, 166, 18));
    m_prompt->setWordWrap(true);
    tpl.add(IDC_TREE, m_tree, QRect(7, 25, 166, 135));
    tpl.add(IDC_SUBFOLDERS, m_subFolders, QRect(7, 164, 166, 12));
    auto *ok = tpl.add(IDOK, new QPushButton(GetLangString(Text::Ok)), QRect(68, 180, 50, 14));
    auto *cancel = tpl.add(IDCANCEL, new QPushButton(GetLangString(Text::Cancel)), QRect(123, 180, 50, 14));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CBrowseFavoritesFolderDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CBrowseFavoritesFolderDlg::reject);
    // Stored on each toggle rather than on OK, so a change is kept even when the dialog is
    // cancelled.
    connect(m_subFolders, &QCheckBox::toggled, this, &CBrowseFavoritesFolderDlg::SetIncludeSubFolders);
    DialogHelpers::SetWindowFont(this, nullptr);
    AddAnchor(IDC_PROMPT, ANCHOR_TOP_LEFT, ANCHOR_TOP_RIGHT);
    AddAnchor(IDC_TREE, ANCHOR_TOP_LEFT, ANCHOR_BOTTOM_RIGHT);
    AddAnchor(IDC_SUBFOLDERS, ANCHOR_BOTTOM_LEFT);
    AddAnchor(IDOK, ANCHOR_BOTTOM_RIGHT);
    AddAnchor(IDCANCEL, ANCHOR_BOTTOM_RIGHT);
    CFavourites::Options options;
    options.foldersOnly = true;
    options.canOpen = false;
    options.hasMenu = false;
    options.canDrag = false;
    m_tree->SetOptions(options);
}

CBrowseFavoritesFolderDlg::~CBrowseFavoritesFolderDlg() = default;

bool CBrowseFavoritesFolderDlg::IncludeSubFolders()
{
    return includeSubFolders();
}

void CBrowseFavoritesFolderDlg::SetIncludeSubFolders(bool on)
{
    includeSubFolders() = on;
}

int CBrowseFavoritesFolderDlg::DoModal(const QString &prompt)
{
    m_prompt->setText(prompt);
    // Read again for each run, since the shared value may have changed after this dialog was
    // built.
    m_subFolders->setChecked(includeSubFolders());
    // Cleared so that a cancelled run does not keep the serial of an earlier one.
    m_serial = 0;
    m_tree->Activate();
    OnInitDialog();
    EnableSaveRestore(QStringLiteral("Window\\BrowseFavoritesDlg"), QStringLiteral("Winpos"));
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CBrowseFavoritesFolderDlg::accept()
{
    // Taken before the base class closes the dialog, so the serial is ready when exec returns in
    // DoModal.
    m_serial = m_tree->GetSelectedSerial();
    CRDialog::accept();
}
