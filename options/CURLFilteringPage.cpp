/*
 * Fits the general site-list page to the URL filter and adds two check boxes. FilterSetup gives
 * the base class its texts, file extension and the callbacks through which it reaches the blocked
 * addresses, and the constructor lays out the controls around the list. Changes go directly into
 * the shared options record, so OnApply has only to save it.
 */
#include "options/CURLFilteringPage.h"

#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "options/CSiteEntryPrompt.h"
#include "options/CTalOptionsDlg.h"

#include <QCheckBox>
#include <QLabel>

namespace {

constexpr int FilteringPageIcon = 22;

CSiteListPage::Setup FilterSetup()
{
    CSiteListPage::Setup setup;
    setup.title = Text::UrlFilteringPage;
    setup.header = Text::AddressColumn;
    setup.editCaption = Text::EditAddress;
    setup.editPrompt = Text::AddressColumn;
    setup.icon = FilteringPageIcon;
    setup.extension = QStringLiteral(".burl");
    setup.sectionLine = QStringLiteral("<database id=\"url_filter\">");
    setup.itemPrefix = QStringLiteral("<obj id=\"blocked_site\"");
    // The explicit return type keeps the reference; without it the lambda would return a copy and
    // edits would miss the record's own list.
    setup.list = [] () -> QStringList & { return GetURLFilterOptions().GetUrls(); };
    // The sheet's window is looked up when an address is added, not when the page is built. The
    // false means that the active page's address is not offered.
    setup.add = [](QString &text, int *index) { return AddBlockedUrl(text, false, index, CTalOptionsDlg::GetSheetWindow()); };
    return setup;
}

} // namespace

bool AddBlockedUrl(QString &text, bool useActivePage, int *index, QWidget *parent)
{
    const CSiteEntryPrompt::Texts texts{Text::EditBlockedAddress, Text::AddressColumn, FilteringPageIcon};
    return CSiteEntryPrompt::Add(GetURLFilterOptions().GetUrls(), texts, text, useActivePage, index, parent);
}

CURLFilteringPage::CURLFilteringPage(QWidget *parent) : CSiteListPage(FilterSetup(), parent)
{
    DialogTemplate tpl(this);
    tpl.resizeDialog(280, 236);
    ShowOptionsIcon(tpl.add(IDC_ICON, new QLabel, QRect(7, 6, 20, 20)), FilteringPageIcon);
    tpl.add(IDC_LIST_LABEL, new QLabel(GetLangString(Text::BlockTheseAddresses)), QRect(34, 10, 230, 10));
    BuildList(tpl, QRect(7, 28, 266, 140), 172);
    m_noNotice = tpl.add(IDC_NO_NOTICE, new QCheckBox(GetLangString(Text::NoBlockedAddressNotice)), QRect(7, 204, 260, 10));
    m_filterOff = tpl.add(IDC_FILTER_OFF, new QCheckBox(GetLangString(Text::TurnFilteringOff)), QRect(7, 218, 260, 10));
    DialogHelpers::SetWindowFont(this, nullptr);

    const Options &options = GetURLFilterOptions();
    // The box says the opposite of the flag: with notices on it is unchecked.
    m_noNotice->setChecked(!options.IsBlockedNotify());
    m_filterOff->setChecked(options.IsFilteringDisabled());
    EnableList(!options.IsFilteringDisabled(), true);
    m_noNotice->setEnabled(!options.IsFilteringDisabled());
    // Both flags are in force at once, as the list's edits are.
    connect(m_filterOff, &QCheckBox::clicked, this, [this] {
        SetModified();
        Options &filter = GetURLFilterOptions();
        // Flips the record's flag instead of reading the box. The two agree because the box starts
        // from the flag and each click turns both once.
        filter.SetFilteringDisabled(!filter.IsFilteringDisabled());
        EnableList(!filter.IsFilteringDisabled(), true);
    });
    connect(m_noNotice, &QCheckBox::clicked, this, [this] {
        SetModified();
        Options &filter = GetURLFilterOptions();
        filter.SetBlockedNotify(!filter.IsBlockedNotify());
    });
}

bool CURLFilteringPage::OnApply()
{
    SaveURLFilterOptions();
    // Has the gui database file written when the sheet closes.
    CTalOptionsDlg::SetOptionsApplied(true);
    SetModified(false);
    return true;
}
