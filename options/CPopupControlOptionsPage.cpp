/*
 * Sets up the generic site list page for the allowed popup sites and adds the popup mode and its
 * flags around the list. The controls are filled from the shared record once, in the constructor.
 * From then on the mode lives in m_mode and the flags in their check boxes until OnApply writes
 * them all back and saves. The list works on the record's own site list instead, so its edits do
 * not wait for OnApply.
 */
#include "options/CPopupControlOptionsPage.h"

#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "options/CSiteEntryPrompt.h"
#include "options/CTalOptionsDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

namespace {

constexpr int PopupPageIcon = 12;

CSiteListPage::Setup PopupSetup()
{
    CSiteListPage::Setup setup;
    setup.title = Text::PopupWindowsPage;
    setup.header = Text::DomainColumn;
    setup.editCaption = Text::EditDomain;
    setup.editPrompt = Text::DomainColumn;
    setup.icon = PopupPageIcon;
    setup.extension = QStringLiteral(".bpop");
    setup.sectionLine = QStringLiteral("<database id=\"popup_allowed\">");
    setup.itemPrefix = QStringLiteral("<obj id=\"popup_allowed\"");
    // Hands out a reference to the record's list, not a copy, so what the base page changes
    // through it changes the record itself.
    setup.list = []() -> QStringList & { return GetPopupControlOptions().GetAllowedSites(); };
    // Passes false for useActivePage, so an entry added from the page is never prefilled with the
    // address of the active page.
    setup.add = [](QString &text, int *index) { return AddAllowedSite(text, false, index, CTalOptionsDlg::GetSheetWindow()); };
    return setup;
}

} // namespace

// Leaves the edited address in text and works directly on the record's list. Saving is left to the
// caller.
bool AddAllowedSite(QString &text, bool useActivePage, int *index, QWidget *parent)
{
    const CSiteEntryPrompt::Texts texts{Text::AllowedSite, Text::SiteAddressPrompt, PopupPageIcon};
    return CSiteEntryPrompt::Add(GetPopupControlOptions().GetAllowedSites(), texts, text, useActivePage, index, parent);
}

CPopupControlOptionsPage::CPopupControlOptionsPage(QWidget *parent) : CSiteListPage(PopupSetup(), parent)
{
    const Options &options = GetPopupControlOptions();
    DialogTemplate tpl(this);
    tpl.resizeDialog(280, 236);
    ShowOptionsIcon(tpl.add(IDC_ICON, new QLabel, QRect(7, 6, 20, 20)), PopupPageIcon);
    m_allowAll = tpl.add(IDC_ALLOW_ALL, new QRadioButton(GetLangString(Text::AllowAllPopups)), QRect(34, 4, 230, 10));
    m_blockAll = tpl.add(IDC_BLOCK_ALL, new QRadioButton(GetLangString(Text::BlockAllPopups)), QRect(34, 16, 230, 10));
    m_blockUnrequested = tpl.add(IDC_BLOCK_UNREQUESTED, new QRadioButton(GetLangString(Text::BlockUnrequestedPopups)),
                                 QRect(34, 28, 230, 10));
    auto *modes = new QButtonGroup(this);
    // The button ids are the record's mode values, so an id from the group can be stored as the
    // mode without translation.
    modes->addButton(m_allowAll, Options::AllowAll);
    modes->addButton(m_blockAll, Options::BlockAll);
    modes->addButton(m_blockUnrequested, Options::BlockUnrequested);
    BuildList(tpl, QRect(7, 42, 266, 74), 120);
    m_allowTopmost = AddFlag(tpl, IDC_ALLOW_TOPMOST, Text::AllowTopmostPopups, QRect(7, 148, 266, 10), options.IsAllowTopmost());
    m_allowManual = AddFlag(tpl, IDC_ALLOW_MANUAL, Text::AllowManualPopups, QRect(7, 160, 266, 10), options.IsAllowManualPopup());
    auto *group = tpl.add(IDC_GROUP, new QGroupBox(GetLangString(Text::PopupWindowsGroup)), QRect(7, 172, 266, 60));
    // Puts the frame at the bottom of the stacking order, so it cannot cover the check boxes that
    // share its rectangle.
    group->lower();
    m_minimizeAuto = AddFlag(tpl, IDC_MINIMIZE_AUTO, Text::MinimizeAutoPopups, QRect(14, 184, 250, 10), options.IsMinimizeAutoPopup());
    m_minimizeAll = AddFlag(tpl, IDC_MINIMIZE_ALL, Text::MinimizeAllPopups, QRect(14, 196, 250, 10), options.IsMinimizeAllPopup());
    m_blockDialogs = AddFlag(tpl, IDC_BLOCK_DIALOGS, Text::BlockPageDialogs, QRect(14, 208, 250, 10), options.IsBlockWebpageDialog());
    m_noNotice = AddFlag(tpl, IDC_NO_NOTICE, Text::NoPopupNotice, QRect(14, 220, 250, 10), options.IsNoPopupNotify());
    DialogHelpers::SetWindowFont(this, nullptr);

    // The page shows the mode the user chose, not a temporary block.
    const int chosen = options.GetChosenMode();
    // A mode other than the two blocking ones falls back to AllowAll. This also guarantees that
    // the group has a button for m_mode, as the next line uses the pointer unchecked.
    m_mode = chosen == Options::BlockAll || chosen == Options::BlockUnrequested ? chosen : Options::AllowAll;
    modes->button(m_mode)->setChecked(true);
    // Needs the list and all flag boxes to exist, so it has to stay after their creation.
    EnableControls();
    // idClicked comes only from the user's clicks, so checking the initial button above does not
    // mark the page modified.
    connect(modes, &QButtonGroup::idClicked, this, &CPopupControlOptionsPage::SetMode);
    // A second handler beside the one from AddFlag: that one marks the page modified, this one
    // updates the box for automatic popups, which depends on this switch.
    connect(m_minimizeAll, &QCheckBox::clicked, this, &CPopupControlOptionsPage::EnableControls);
}

QCheckBox *CPopupControlOptionsPage::AddFlag(DialogTemplate &tpl, int id, int text, const QRect &rect, bool on)
{
    auto *box = tpl.add(id, new QCheckBox(GetLangString(text)), rect);
    box->setChecked(on);
    // Uses clicked rather than toggled, so that setting a box from code does not count as a change
    // by the user.
    connect(box, &QCheckBox::clicked, this, [this] { SetModified(); });
    return box;
}

void CPopupControlOptionsPage::SetMode(int mode)
{
    m_mode = mode;
    SetModified();
    EnableControls();
}

void CPopupControlOptionsPage::EnableControls()
{
    // Allow-all leaves only the minimising switches; block-all greys both.
    const bool listSwitch = m_mode == Options::BlockUnrequested;
    // Example: with BlockUnrequested and "minimise all" checked, the list, both allow flags and
    // "minimise all" are enabled, but "minimise automatic" is greyed because the wider switch
    // covers it. The page dialog and notice flags are not touched here and stay enabled in every
    // mode.
    const bool otherSwitch = m_mode != Options::BlockAll;
    EnableList(listSwitch, false);
    m_allowTopmost->setEnabled(listSwitch);
    m_allowManual->setEnabled(listSwitch);
    m_minimizeAll->setEnabled(otherSwitch);
    m_minimizeAuto->setEnabled(otherSwitch && !m_minimizeAll->isChecked());
}

bool CPopupControlOptionsPage::OnApply()
{
    // Greyed boxes are written with their check state too, so a flag that has no use in the
    // present mode keeps its value for a later change of mode.
    Options &options = GetPopupControlOptions();
    options.SetMode(m_mode);
    options.SetAllowTopmost(m_allowTopmost->isChecked());
    options.SetAllowManualPopup(m_allowManual->isChecked());
    options.SetMinimizeAutoPopup(m_minimizeAuto->isChecked());
    options.SetMinimizeAllPopup(m_minimizeAll->isChecked());
    options.SetBlockWebpageDialog(m_blockDialogs->isChecked());
    options.SetNoPopupNotify(m_noNotice->isChecked());
    SavePopupControlOptions();
    CTalOptionsDlg::SetOptionsApplied(true);
    SetModified(false);
    return true;
}
