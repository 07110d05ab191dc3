/*
 * Copies the auto-complete record at construction and writes that copy back in OnApply, then
 * commits it; it builds no controls.
 */
#include "options/CAutoCompleteOptionsPage.h"

#include "core/options/COptionsModel.h"

CAutoCompleteOptionsPage::CAutoCompleteOptionsPage(QWidget *parent)
    : COptionsPage(QStringLiteral("Auto Complete"), parent), m_values(GetAutoCompleteOptions())
{
}

bool CAutoCompleteOptionsPage::OnApply()
{
    GetAutoCompleteOptions() = m_values;
    GetOptionsModel().Commit(GetAutoCompleteOptions());
    return true;
}
