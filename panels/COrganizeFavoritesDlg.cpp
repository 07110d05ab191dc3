/*
 * Builds a window around a favourites tree and a column of buttons that are described by one
 * static table. The constructor makes a push button from each row, and a click goes through
 * OnButton, which finds the row again by control id and hands its command to the tree. The dialog
 * changes no favourites itself, so another button for a tree command needs just a row here and an
 * id in the header.
 */
#include "panels/COrganizeFavoritesDlg.h"

#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"
#include "controls/MessageBoxes.h"
#include "core/messages/CommandIds.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "panels/CFavourites.h"

#include <QCoreApplication>
#include <QPushButton>

namespace FavMenu = Command::FavouritesMenu;

namespace {

// One row of the button column: a tip of 0 means no tool tip, and ellipsis adds three dots to the
// caption.
struct Button
{
    int id;
    int text;
    int tip;
    bool ellipsis;
    int command;
};

const Button kButtons[] = {
    {COrganizeFavoritesDlg::IDC_NEW_FOLDER, Text::NewFolderName, 0, false, FavMenu::NewFolder},
    {COrganizeFavoritesDlg::IDC_RENAME, Text::Rename, 0, false, FavMenu::Rename},
    {COrganizeFavoritesDlg::IDC_DELETE, Text::Delete, 0, false, FavMenu::Delete},
    {COrganizeFavoritesDlg::IDC_ADD, Text::New, Text::AddToFavorites, false, FavMenu::AddCurrentPage},
    {COrganizeFavoritesDlg::IDC_IMPORT, Text::ImportList, Text::ImportFavorites, true, FavMenu::Import},
    {COrganizeFavoritesDlg::IDC_EXPORT, Text::ExportList, Text::ExportFavorites, true, FavMenu::Export},
    {COrganizeFavoritesDlg::IDC_PROPERTIES, Text::Properties, 0, false, FavMenu::Properties},
};

} // namespace

COrganizeFavoritesDlg::COrganizeFavoritesDlg(QWidget *parent, CFavouritesStore *store)
    : CRDialog(parent), m_tree(new CFavourites(nullptr, store))
{
    setObjectName(QStringLiteral("COrganizeFavoritesDlg"));
    setWindowTitle(GetProgramCaption() + QStringLiteral(" - ") + GetLangString(Text::OrganizeFavorites));
    DialogTemplate tpl(this);
    tpl.resizeDialog(260, 190);
    tpl.add(IDC_TREE, m_tree, QRect(7, 7, 180, 176));
    int top = 7;
    for (const Button &button : kButtons) {
        QString text = GetLangString(button.text);
        if (button.ellipsis)
            text += QStringLiteral("...");
        auto *push = tpl.add(button.id, new QPushButton(text), QRect(195, top, 58, 14));
        if (button.tip)
            push->setToolTip(GetLangString(button.tip));
        connect(push, &QPushButton::clicked, this, [this, id = button.id] { OnButton(id); });
        AddAnchor(button.id, ANCHOR_TOP_RIGHT);
        // A button is 14 units high with a gap of 4 below it: the seven start at 7, 25 and so on
        // to 115 and end at 129, clear of Close at 169.
        top += 18;
    }
    auto *close = tpl.add(IDOK, new QPushButton(GetLangString(Text::Close)), QRect(195, 169, 58, 14));
    connect(close, &QPushButton::clicked, this, [this] {
        accept();
        // accept has hidden the window by now; handling the waiting events lets the windows
        // beneath repaint before exec returns.
        QCoreApplication::processEvents();
    });
    DialogHelpers::SetWindowFont(this, nullptr);
    AddAnchor(IDC_TREE, ANCHOR_TOP_LEFT, ANCHOR_BOTTOM_RIGHT);
    AddAnchor(IDOK, ANCHOR_BOTTOM_RIGHT);
    CFavourites::Options options;
    options.canOpen = false;
    m_tree->SetOptions(options);
}

COrganizeFavoritesDlg::~COrganizeFavoritesDlg() = default;

int COrganizeFavoritesDlg::DoModal()
{
    m_tree->Activate();
    OnInitDialog();
    EnableSaveRestore(QStringLiteral("Window\\OrganizeFavoritesDlg"), QStringLiteral("Winpos"));
    return exec();
}

// For a known id the answer is whatever the tree returns. IDOK is not in the table, so Close does
// not come through here.
bool COrganizeFavoritesDlg::OnButton(int id)
{
    for (const Button &button : kButtons) {
        if (button.id == id)
            return m_tree->OnCommand(button.command);
    }
    return false;
}
