#include "options/CTalOptionsDlg.h"

#include "options/CBrowserLockOptionsPage.h"
#include "options/CGeneralOptionsPage.h"
#include "options/CHistoryOptionsPage.h"
#include "options/CWindowsOptionsPage.h"

#include <array>

namespace {

std::array<COptionsRecord *, 4> Records()
{
    return {&CGeneralOptionsPage::GetOptions(), &GetHistoryOptions(), &CWindowsOptionsPage::GetOptions(),
            &CBrowserLockOptionsPage::GetOptions()};
}

} // namespace

CTalOptionsDlg::CTalOptionsDlg(QWidget *parent) : QDialog(parent)
{
    setModal(false);
}

// A missing section keeps its record's defaults, so every record loads.
bool CTalOptionsDlg::LoadOptions()
{
    for (COptionsRecord *record : Records())
        record->Load();
    return true;
}

bool CTalOptionsDlg::SaveOptions()
{
    bool saved = true;
    for (COptionsRecord *record : Records())
        saved = record->Save() && saved;
    return saved;
}

void CTalOptionsDlg::OpenAtPage(int page)
{
    m_page = page;
    show();
}

void CTalOptionsDlg::EndSheet(int code)
{
    if (IsOpen())
        done(code);
}
