/*
 * Owns the options records as members of one static object and hands out references to them.
 * Loading and saving walk the list from Records; saving first puts each record into its database's
 * lines and only then writes the databases. An options page changes a record through its reference
 * and calls Commit, which works on that record alone.
 */
#include "core/options/COptionsModel.h"

#include "core/options/OptionsSaveGate.h"
#include "core/storage/CDatabaseManager.h"

#include <set>

std::vector<COptionsRecord *> COptionsModel::Records()
{
    return {&m_general,   &m_autoUpdate, &m_taskbar, &m_popupControl, &m_urlFilter, &m_webSearch, &m_sessions,
            &m_history,   &m_browserLock, &m_userAgent, &m_windows,    &m_downloads, &m_clock};
}

std::vector<COptionsRecord *> COptionsModel::Unstored()
{
    return {&m_autoComplete, &m_cache};
}

void COptionsModel::LoadAll()
{
    // Results are not looked at; a record that fails to load does not stop the rest.
    for (COptionsRecord *record : Records())
        record->Load();
}

bool COptionsModel::SaveAll()
{
    if (IsOptionsSaveHeld())
        return false;
    bool saved = true;
    // A set, because records share databases: each is written once, after all its records are in.
    std::set<int> databases;
    for (COptionsRecord *record : Records()) {
        // Save stands before &&, so a record is still saved after an earlier one failed.
        saved = record->Save() && saved;
        databases.insert(record->GetDatabaseType());
    }
    for (const int database : databases)
        saved = SaveDatabase(database, true) && saved;
    return saved;
}

bool COptionsModel::Commit(COptionsRecord &record)
{
    const bool saved = record.SaveUnlessStarting();
    // Emitted even when the save failed or was held, since the record in memory has changed
    // anyway.
    emit record.Notifier()->changed();
    return saved;
}

COptionsModel &GetOptionsModel()
{
    // Built once, at the first call; the accessors below return references into it that stay valid
    // until the program ends.
    static COptionsModel model;
    return model;
}

GeneralOptions &GetGeneralOptions()
{
    return GetOptionsModel().General();
}

AutoUpdateOptions &GetAutoUpdateOptions()
{
    return GetOptionsModel().AutoUpdate();
}

TaskbarOptions &GetTaskbarOptions()
{
    return GetOptionsModel().Taskbar();
}

CClockOption &GetClockOptions()
{
    return GetOptionsModel().Clock();
}

PopupControlOptions &GetPopupControlOptions()
{
    return GetOptionsModel().PopupControl();
}

URLFilteringOptions &GetURLFilterOptions()
{
    return GetOptionsModel().URLFilter();
}

WebSearchOptions &GetWebSearchOptions()
{
    return GetOptionsModel().WebSearch();
}

SessionsOptions &GetSessionsOptions()
{
    return GetOptionsModel().Sessions();
}

HistoryOptions &GetHistoryOptions()
{
    return GetOptionsModel().History();
}

BrowserLockOptions &GetBrowserLockOptions()
{
    return GetOptionsModel().BrowserLock();
}

UserAgentOptions &GetUserAgentOptions()
{
    return GetOptionsModel().UserAgent();
}

WindowsOptions &GetWindowsOptions()
{
    return GetOptionsModel().Windows();
}

DownloadsOptions &GetDownloadsOptions()
{
    return GetOptionsModel().Downloads();
}

AutoCompleteOptions &GetAutoCompleteOptions()
{
    return GetOptionsModel().AutoComplete();
}

CacheOptions &GetCacheOptions()
{
    return GetOptionsModel().Cache();
}
