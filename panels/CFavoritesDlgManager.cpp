/*
 * Takes one favourite record through the two add forms until the user confirms or cancels. Run
 * works on its own copy, and RunShort and RunExpanded call each other when the user switches, so
 * the last form's result comes back through both. The confirmed values end up in m_record, where
 * the caller reads them after ResultOk.
 */
#include "panels/CFavoritesDlgManager.h"

#include "panels/CFavoritesDlg.h"
#include "panels/CFavoritesMinDlg.h"

using WinMsgCom::CFileProperties;

CFavoritesDlgManager &CFavoritesDlgManager::Instance()
{
    static CFavoritesDlgManager manager;
    return manager;
}

void CFavoritesDlgManager::Reset()
{
    m_lastShort = false;
    m_showSiteIcon = true;
    CFavoritesDlg::ForgetLastRect();
    CFavoritesMinDlg::ForgetLastRect();
}

int CFavoritesDlgManager::Run(const CFileProperties *record, QWidget *owner, CFavouritesStore *store)
{
    if (!record)
        return ResultCancel;
    m_record = *record;
    // The choice remembered from the last run replaces the flag the caller's record came with.
    m_record.SetWebsiteIcon(m_showSiteIcon);
    m_owner = owner;
    m_store = store;
    const int result = m_lastShort ? RunShort() : RunExpanded();
    m_showSiteIcon = m_record.IsWebsiteIcon();
    return result;
}

// Switching forms drops what was typed in the form being left; the other
// form comes up where this one was.
int CFavoritesDlgManager::RunExpanded()
{
    // Read before the flag changes: true here means the short form was just left, and an empty
    // rect means there is no form to replace.
    const QRect target = m_lastShort ? CFavoritesMinDlg::LastRect() : QRect();
    m_lastShort = false;
    CFavoritesDlg dialog(m_owner, m_store);
    const int result = dialog.DoModal(m_record, CFavoritesDlg::AddMode, target);
    if (result == CFavoritesDlg::ResultCancel)
        return ResultCancel;
    if (result == CFavoritesDlg::ResultOk) {
        m_record = dialog.GetRecord();
        return ResultOk;
    }
    return RunShort();
}

int CFavoritesDlgManager::RunShort()
{
    const QRect target = m_lastShort ? QRect() : CFavoritesDlg::LastRect();
    m_lastShort = true;
    CFavoritesMinDlg dialog(m_owner);
    const int result = dialog.DoModal(m_record.GetName(), m_record.GetHref(), target);
    if (result == CFavoritesMinDlg::ResultCancel)
        return ResultCancel;
    if (result == CFavoritesMinDlg::ResultSwitch)
        return RunExpanded();
    m_record.SetName(dialog.GetTitle());
    m_record.SetHref(dialog.GetAddress());
    return ResultOk;
}
